// The command line: the sixteen flags, the analyzer enable flags and the
// selection rule, the usage listing, -flags and -V.
//
// Flags are read with Go's flag syntax (support/flagSet.h) from a table of
// their own in commandLine.cpp. Parsing happens once, before anything else
// of a run; some flags end the process right there (-h, -help, -V, -flags,
// any syntax error), which ParseCommandLine reports as an exit status for
// the caller to end with, after it has written what belongs to it.
//
// Threads: main thread only.

#ifndef MODELWARDEN_DRIVER_COMMANDLINE_H_
#define MODELWARDEN_DRIVER_COMMANDLINE_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pass.h"
#include "driver/console.h"
#include "driver/standalone.h"
#include "support/flagSet.h"

namespace mw::driver {

// What parsing leaves for the dispatch.
struct CommandLine {
  // A sub-list of the suite, in suite order.
  std::vector<const analysis::Analyzer*> selected;
  // The arguments after the flags: "help" and names, one *.cfg file, or
  // package patterns.
  std::vector<std::string> remaining;
  StandaloneOptions options;
  // The core flags listed with their values after parsing as defaults, for
  // `help`.
  std::string help_listing;
};

struct ParsedCommandLine {
  // Set when the process must end now with this status (its output is
  // already written); otherwise `command_line` holds the result.
  std::optional<int> exit_status;
  CommandLine command_line;
};

// Parses args (the arguments after the program path). argv0 is the program
// path exactly as invoked; the usage listing names it whole.
ParsedCommandLine ParseCommandLine(
    const Console& console, std::string_view argv0,
    std::span<const std::string> args,
    std::span<const analysis::Analyzer* const> suite);

// The -flags description: a JSON array, one object {Name, Bool, Usage} per
// flag in name order, without the flags that go vet must not pass to us
// (debug, cpuprofile, memprofile, trace, fix); no final newline.
std::string FlagsDescription(const FlagSet& flags);

// Applies the selection rule: any enable flag true selects exactly those;
// else any false deselects those; else all. `enabled[i]` belongs to
// suite[i]: nullopt unset, true or false.
std::vector<const analysis::Analyzer*> SelectAnalyzers(
    std::span<const analysis::Analyzer* const> suite,
    std::span<const std::optional<bool>> enabled);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_COMMANDLINE_H_
