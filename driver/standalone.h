// The standalone run: load the packages that the patterns match, print the
// loader's errors, run every selected analyzer on every loaded package (one
// action each), print the results as plain text or JSON, and give the exit
// status.
//
// Ownership: the LoadResult (packages, trees, FileSet) lives for the whole
// run; actions point into it and into the suite, which lives for the whole
// process. Each action owns its diagnostics.
//
// Threads: actions run on the task pool, all submitted at once, or one by
// one on the calling thread (debug letter p). An action's diagnostics are
// touched only by its own task until every action has finished; the results
// are printed on the main thread afterwards. Each action collects the trace
// lines that its analyzer writes and hands them, in whole texts, to one
// shared TraceOutput.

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
#include "driver/profiling.h"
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

// Plain-text results: an action's error line is written to the console's
// standard error at once; diagnostics are de-duplicated by (start, end,
// analyzer, message), collected with their context lines and written in
// one write at the end. Returns false when a write failed.
bool PrintPlainResults(const Console& console,
                       std::span<const Action> actions,
                       const gofront::FileSet& fset, long long context);

// The JSON tree of the root actions, printed on the console's standard
// output. Returns false when the write failed.
bool PrintJsonResults(const Console& console, std::span<const Action> actions,
                      const gofront::FileSet& fset);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_STANDALONE_H_
