// Usage text, help and the suite check: the texts that tell the user what
// the program is and which analyzers it runs.
//
// Threads: main thread only (help ends the process right after).

#ifndef MODELWARDEN_DRIVER_HELP_H_
#define MODELWARDEN_DRIVER_HELP_H_

#include <span>
#include <string>
#include <string_view>

#include "analysis/pass.h"
#include "driver/console.h"
#include "support/status.h"

namespace mw::driver {

// Checks the suite before anything else runs, as go/analysis' Validate:
// every name an identifier (letters, digits, '_', no digit first), every
// analyzer and every prerequisite documented and with a run operation, no
// name twice in the suite, no analyzer among its own prerequisites (however
// indirectly). The error is the text of the log line.
Status ValidateSuite(std::span<const analysis::Analyzer* const> suite);

// The text printed when no package pattern is given.
std::string UsageText(std::string_view program_name);

// The first paragraph of a documentation text (before the first "\n\n").
std::string_view DocSummary(std::string_view doc);

// `help` without names: the introduction, the selected analyzers sorted by
// name with their summaries, how to select analyzers, and `flag_listing`
// (the core flags with their parsed values as defaults).
std::string HelpText(std::string_view program_name,
                     std::span<const analysis::Analyzer* const> selected,
                     std::string_view flag_listing);

// `help name...`: writes each analyzer's help to standard output; for a
// name that no selected analyzer has, logs "Analyzer %q not registered" and
// returns 1 (the earlier names' help stays written). Returns 0 otherwise.
int PrintHelpForNames(const Console& console,
                      std::span<const analysis::Analyzer* const> selected,
                      std::span<const std::string> names);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_HELP_H_
