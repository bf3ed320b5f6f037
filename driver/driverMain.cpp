/*
 * Takes a run from the process arguments to its exit status. Main builds the console, argument
 * list and package runner, and Dispatch validates the suite, parses the flags and picks a mode
 * from the remaining arguments. The modes return their status instead of exiting, so Main can
 * check for lost output last.
 */
#include "driver/driverMain.h"

#include <cstdlib>
#include <vector>

#include "driver/commandLine.h"
#include "driver/exitStatus.h"
#include "driver/help.h"
#include "driver/standalone.h"
#include "driver/vetTool.h"

namespace mw::driver {

namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

int Dispatch(const Console& console, const std::string& argv0,
             std::span<const std::string> args,
             std::span<const analysis::Analyzer* const> suite,
             loader::GoListRunner& runner) {
  if (Status s = ValidateSuite(suite); !s.ok()) {
    console.Log(s.message());
    return kExitError;
  }

  ParsedCommandLine parsed = ParseCommandLine(console, argv0, args, suite);
  // A set status means that parsing has already written its output, so nothing more is printed
  // here.
  if (parsed.exit_status.has_value()) return *parsed.exit_status;
  const CommandLine& cl = parsed.command_line;

  if (cl.remaining.empty()) {
    console.Err(UsageText(console.program_name()));
    return kExitError;
  }
  // Tested before the .cfg suffix, and only on the first argument: "help x.cfg" asks for help on a
  // name.
  if (cl.remaining[0] == "help") {
    std::span<const std::string> names(cl.remaining);
    names = names.subspan(1);
    if (names.empty()) {
      console.Out(HelpText(console.program_name(), cl.selected,
                           cl.help_listing));
      return kExitOk;
    }
    return PrintHelpForNames(console, cl.selected, names);
  }
  // Byte for byte: "x.CFG" is a package pattern.
  if (cl.remaining.size() == 1 && EndsWith(cl.remaining[0], ".cfg")) {
    VetOptions vet;
    vet.program_name = console.program_name();
    vet.json = cl.options.json;
    // The context count is a 64-bit flag; beyond int it means "all lines".
    long long c = cl.options.context;
    // Clamped before the cast so that the value fits an int: 5000000000 becomes 1000000000, and -7
    // becomes -1.
    vet.context_lines = c > 1000000000 ? 1000000000 : c < -1 ? -1 : static_cast<int>(c);
    vet.out_fd = console.out_fd();
    vet.err_fd = console.err_fd();
    vet.suite = suite;
    return RunVetToolUnit(cl.remaining[0], cl.selected, vet);
  }
  // A copy, because the parsed command line is const here and the full suite has to be added
  // beside the selected analyzers.
  StandaloneOptions options = cl.options;
  options.suite = suite;
  return RunStandalone(console, cl.selected, cl.remaining, options, runner);
}

void Main(int argc, char** argv,
          std::span<const analysis::Analyzer* const> suite) {
  std::string argv0 = argc > 0 ? argv[0] : "";
  Console console(ProgramNameOf(argv0));
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  loader::SpawnGoListRunner runner;
  // Dispatch is an argument of FinishOutput and so completes first, which lets the check cover all
  // that it wrote. std::exit does not destroy Main's locals.
  std::exit(
      FinishOutput(console, Dispatch(console, argv0, args, suite, runner)));
}

}  // namespace mw::driver
