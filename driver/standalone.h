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
#include "driver/console.h"
#include "driver/profiling.h"
#include "loader/goList.h"
#include "loader/load.h"

namespace mw::driver {

inline constexpr std::string_view kSkippedDueToErrors =
    "analysis skipped due to errors in package";
// The error of an action whose package's configuration file (%s) cannot
// be used.
inline constexpr std::string_view kSkippedDueToConfigFile =
    "analysis skipped due to errors in %s";

// One analyzer applied to one loaded package.
struct Action {
  const analysis::Analyzer* analyzer = nullptr;
  const loader::Package* package = nullptr;
  // The settings of the configuration file that governs the package;
  // nullptr: the built-in behaviour.
  const analysis::Config* config = nullptr;
  // The ignore directives, when the package's files hold some.
  const analysis::IgnoreDirectives* ignores = nullptr;
  bool root = true;
  std::vector<analysis::Diagnostic> diagnostics;  // in report order
  std::optional<std::string> error;
  std::chrono::nanoseconds duration{0};

  // Each diagnostic's resolved ends and its plain-text line (the slice
  // [line_begin, line_end) of `lines`), made by the action's own task after
  // the run, so that printing on the main thread is a de-duplication and a
  // copy. Empty for an action that did not run through ExecuteAction
  // (printing then resolves on its own).
  struct Resolved {
    gofront::Position start;
    gofront::Position end;
    size_t line_begin = 0;
    size_t line_end = 0;
  };
  std::vector<Resolved> resolved;  // one per diagnostic, in the same order
  std::string lines;
};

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

// One action per selected analyzer and root package, analyzer-major.
std::vector<Action> BuildActions(
    std::span<const analysis::Analyzer* const> selected,
    std::span<loader::Package* const> roots);

class EarlyActions;

// Runs one action: skips ill-typed packages (unless the analyzer runs
// despite errors) and actions that already have an error (a configuration
// file that cannot be used), else takes the result over from `early` (when
// not null) if it has one and the action has the built-in settings and no
// ignore directives, else runs the analyzer over a pass.
void ExecuteAction(Action& action, const gofront::FileSet& fset,
                   analysis::TraceOutput* trace, EarlyActions* early = nullptr,
                   TraceRecorder* recorder = nullptr);

// Runs the action's analyzer over `files` (its package's trees) and fills
// in the results: diagnostics, error, duration and resolved lines. With
// `held` the pass holds its claims there (see analysis/reportedPositions.h).
void RunPass(Action& action, std::span<const gofront::ast::File* const> files,
             const gofront::FileSet& fset, analysis::TraceOutput* trace,
             analysis::HeldClaims* held = nullptr);

// Fills action.resolved and action.lines from its diagnostics (the last
// step of ExecuteAction).
void ResolveResults(Action& action, const gofront::FileSet& fset);

// Runs every action: on the pool, one task per import path (the actions on
// a package and its variants, in order), or one by one in order on the
// calling thread when sequential. Records a span per action in
// `recorder` when it is not null. Actions take over what `early` (when not
// null) already has.
void ExecuteActions(std::span<Action> actions, const gofront::FileSet& fset,
                    bool sequential, analysis::TraceOutput* trace,
                    TraceRecorder* recorder, EarlyActions* early = nullptr);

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
