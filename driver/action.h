// Action: one analyzer applied to one loaded package, and its execution.
//
// The standalone run builds one action per selected analyzer and root
// package (analyzer-major: the root order), executes them all, and prints
// their results in that order (standalone.h).
//
// Ownership: an action points into the LoadResult (its package) and the
// suite (its analyzer), both alive for the whole run, and owns its
// diagnostics and error.
//
// Threads: actions run on the task pool, all submitted at once, or one by
// one on the calling thread (debug letter p). An action's results are
// touched only by its own task until every action has finished; the set
// of reported positions and the trace output are shared and guard
// themselves.

#ifndef MODELWARDEN_DRIVER_ACTION_H_
#define MODELWARDEN_DRIVER_ACTION_H_

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/config.h"
#include "analysis/ignoreDirectives.h"
#include "analysis/pass.h"
#include "analysis/reportedPositions.h"
#include "driver/profiling.h"
#include "gofront/position.h"
#include "loader/package.h"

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
};

// One action per selected analyzer and root package, analyzer-major.
std::vector<Action> BuildActions(
    std::span<const analysis::Analyzer* const> selected,
    std::span<loader::Package* const> roots);

// Runs one action: skips ill-typed packages (unless the analyzer runs
// despite errors) and actions that already have an error (a configuration
// file that cannot be used), else runs the analyzer over a pass of its
// package that shares `reported` with every other pass of the run.
// `memo`, when given, is shared with the passes run before and after this
// one on the same thread (see analysis::PackageMemo).
void ExecuteAction(Action& action, const gofront::FileSet& fset,
                   analysis::TraceOutput* trace,
                   analysis::ReportedPositions& reported,
                   analysis::PackageMemo* memo = nullptr);

// Runs every action: on the pool, one task per import path (the actions on
// a package and its variants, in order), or one by one in order on the
// calling thread when sequential. Records a span per action in
// `recorder` when it is not null.
void ExecuteActions(std::span<Action> actions, const gofront::FileSet& fset,
                    bool sequential, analysis::TraceOutput* trace,
                    TraceRecorder* recorder,
                    analysis::ReportedPositions& reported);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_ACTION_H_
