// ExecuteActions: the execute stage of a run, in either mode. Runs every
// action of the graph (action.h) once, each after its prerequisites, and
// leaves its diagnostics, result, error and duration in its own slot.
//
// Threads: on the task pool, one task per import path: the actions on a
// package and on its test variants run one after another on one thread,
// each prerequisite just before the first action that needs it, the
// others in graph order. Or, sequentially (debug letter p), all on the
// calling thread in graph order. Either way:
//   - a package and its test variant share files, so both can reach a
//     position that the relations analyzer reports only once in the run,
//     by whichever pass claims it first (Pass::reported_positions); this
//     order makes it the same pass on every run;
//   - a prerequisite's result is used by one thread at a time, so it may
//     be built lazily without a lock (the GORM view is). It lives from its
//     first dependent to its last: on the pool that is one task, but one
//     by one, in graph order, the analyzers take the packages in turn, so
//     every package's result is held until the last analyzer reaches it
//     (with GORM's rules, -debug=p holds every view at once: measured,
//     62 MiB instead of 26 on a module of 220 packages);
//   - the later actions on a package find its trees still in the
//     processor's caches (measured: 6% less time on a module of 1,000
//     packages), and there are fewer, larger tasks to hand out.
// An action's slot is touched only by its task until every action has
// finished. The trace output is shared and takes whole texts; each action
// collects its trace lines and hands them on in whole texts.

#ifndef MODELWARDEN_DRIVER_EXECUTEACTIONS_H_
#define MODELWARDEN_DRIVER_EXECUTEACTIONS_H_

#include <span>

#include "analysis/pass.h"
#include "driver/action.h"
#include "driver/profiling.h"
#include "gofront/position.h"

namespace mw::driver {

struct ExecuteOptions {
  bool sequential = false;                 // debug letter p
  analysis::TraceOutput* trace = nullptr;  // the analyzers' trace lines
  TraceRecorder* recorder = nullptr;       // a span per action
  // Standalone under GORM's configuration: the imported packages' types.
  const analysis::ImportedPackages* imported = nullptr;
};

// Runs the graph. An action on an ill-typed package fails with
// kSkippedDueToErrors unless its analyzer runs despite errors; one that
// has an error already (a configuration file that cannot be used) does
// not run; one whose prerequisite failed fails with "failed
// prerequisites: ..." as in go/analysis. A prerequisite's result is
// released when its last dependent has run.
void ExecuteActions(std::span<Action> actions, const gofront::FileSet& fset,
                    const ExecuteOptions& options);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_EXECUTEACTIONS_H_
