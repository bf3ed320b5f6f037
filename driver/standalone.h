// The standalone run: load the packages that the patterns match, print the
// loader's errors, then run the pipeline that vet-tool mode runs too:
// execute the actions of every selected analyzer on every loaded package
// (executeActions.h), filter their findings (filterFindings.h) and print
// them as plain text or JSON (printFindings.h); then give the exit status.
//
// Ownership: the LoadResult (packages, trees, FileSet) lives for the whole
// run; actions point into it and into the suite, which lives for the whole
// process.
//
// Threads: the main thread, but for the actions (see executeActions.h).

#ifndef MODELWARDEN_DRIVER_STANDALONE_H_
#define MODELWARDEN_DRIVER_STANDALONE_H_

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pass.h"
#include "driver/action.h"
#include "driver/console.h"
#include "driver/runSettings.h"
#include "loader/goList.h"
#include "loader/load.h"

namespace mw::driver {

// What the command line sets for a standalone run.
struct StandaloneOptions {
  bool tests = true;        // -test
  bool json = false;        // -json
  long long context = -1;   // -c
  bool fix = false;         // -fix
  std::string debug;        // -debug letters
  std::string cpuprofile;   // -cpuprofile
  std::string memprofile;   // -memprofile
  std::string trace;        // -trace
  // Every analyzer of the suite, selected or not: the names an ignore
  // directive may give. Empty: the selected ones.
  std::span<const analysis::Analyzer* const> suite;
};

// Runs the whole standalone run and returns its exit status. Ends the
// process itself only where a profile cannot be started or written.
int RunStandalone(const Console& console,
                  std::span<const analysis::Analyzer* const> selected,
                  std::span<const std::string> patterns,
                  const StandaloneOptions& options,
                  loader::GoListRunner& runner);

// Appends the loader's error lines for the packages reachable from roots:
// depth-first, imports in ascending byte order of import path before their
// importer, each package once; a module's error once, after the first of
// its packages. Returns the number of lines appended.
int AppendLoaderErrors(std::span<loader::Package* const> roots,
                       std::string* out);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_STANDALONE_H_
