/*
 * Executes a graph of actions, either in graph order on the calling thread or as one pool task per
 * import path. ExecuteActions builds a single Executor that all tasks share; its Run recurses into
 * an action's prerequisites, calls execute and then counts down the dependents each prerequisite
 * still has. Failures travel as the error in an action's slot, which its dependents read before
 * they use its result. The graph must have no cycles, and prerequisites must share their
 * dependents' import path.
 */
#include "driver/executeActions.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/reportedPositions.h"
#include "support/taskPool.h"

namespace mw::driver {

namespace {

class Executor {
 public:
  Executor(std::span<Action> actions, const gofront::FileSet& fset,
           const ExecuteOptions& options)
      : actions_(actions),
        fset_(fset),
        options_(options),
        done_(actions.size(), 0),
        waiting_(actions.size(), 0) {
    // Counts dependents, not prerequisites: if actions 1 and 2 both depend on 0, waiting_[0]
    // starts at 2.
    for (const Action& a : actions) {
      for (size_t d : a.deps) ++waiting_[d];
    }
  }

  // Runs actions_[i] after its prerequisites, unless it has run. Only the
  // thread of the task of the action's import path gets here.
  void Run(size_t i) {
    if (done_[i] != 0) return;
    // Prerequisites that have run return at once from the check above, so a shared one is executed
    // for its first dependent only.
    for (size_t d : actions_[i].deps) Run(d);
    const auto start = TraceRecorder::Clock::now();
    execute(actions_[i]);
    if (options_.recorder != nullptr) {
      const Action& a = actions_[i];
      options_.recorder->Span(
          std::string(a.analyzer->name) + "@" + a.package->id, "action", start,
          TraceRecorder::Clock::now());
    }
    // One byte per action, not a packed vector<bool>, so tasks on different threads can set
    // neighbouring entries without a data race.
    done_[i] = 1;
    for (size_t d : actions_[i].deps) {
      // The last dependent frees the result, even when that dependent failed or was skipped. An
      // action without dependents is never counted down and keeps its result.
      if (--waiting_[d] == 0) actions_[d].result.reset();
    }
  }

 private:
  void execute(Action& action) {
    if (action.package->ill_typed && !action.analyzer->run_despite_errors) {
      action.error = std::string(kSkippedDueToErrors);
    }
    if (action.error.has_value()) return;
    std::vector<analysis::PrerequisiteResult> inputs;
    std::vector<std::string> failed;
    for (size_t d : action.deps) {
      const Action& dep = actions_[d];
      if (dep.error.has_value()) {
        failed.push_back(std::string(dep.analyzer->name) + "@" +
                         dep.package->id);
      }
      inputs.push_back({dep.analyzer, dep.result.get()});
    }
    if (!failed.empty()) {
      // Sorted, so the message does not depend on the order of deps.
      std::sort(failed.begin(), failed.end());
      std::string joined;
      for (const std::string& f : failed) {
        if (!joined.empty()) joined += ", ";
        joined += f;
      }
      action.error = "failed prerequisites: " + joined;
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    {
      // Declared before the pass and so destroyed after it, as the pass holds a pointer to it.
      // Both are gone when the duration is read below.
      std::optional<analysis::BufferedTraceOutput> buffered;
      if (options_.trace != nullptr) buffered.emplace(options_.trace);
      analysis::Pass pass(*action.analyzer, action.package->syntax, fset_,
                          &action.diagnostics,
                          buffered.has_value() ? &*buffered : nullptr,
                          action.config, &reported_);
      pass.SetIgnoreDirectives(action.ignores);
      // Only the passes under GORM's configuration read them.
      if (pass.config().UsesGorm()) {
        pass.SetImportedPackages(options_.imported);
      }
      pass.SetPrerequisiteResults(inputs);
      Status s = action.analyzer->run(pass);
      if (!s.ok()) action.error = s.message();
      // Taken after a failed run too; dependents check the error first and never use such a
      // result.
      action.result = pass.TakeResult();
    }
    action.duration = std::chrono::steady_clock::now() - start;
  }

  std::span<Action> actions_;
  const gofront::FileSet& fset_;
  const ExecuteOptions& options_;
  // The relations analyzer's alreadyReported: one set for the run, its
  // only home (see Pass::reported_positions).
  analysis::ReportedPositions reported_;
  // Per action, each written only by its task's thread: whether it has
  // run, and how many of its dependents have not.
  std::vector<uint8_t> done_;
  std::vector<size_t> waiting_;
};

}  // namespace

void ExecuteActions(std::span<Action> actions, const gofront::FileSet& fset,
                    const ExecuteOptions& options) {
  Executor executor(actions, fset, options);
  if (options.sequential) {
    for (size_t i = 0; i < actions.size(); ++i) executor.Run(i);
    return;
  }
  // One task per import path, in the order of the graph.
  std::unordered_map<std::string_view, size_t> task_of;
  std::vector<std::vector<size_t>> tasks;
  for (size_t i = 0; i < actions.size(); ++i) {
    // tasks.size() is the index the new task gets if the path is new. Paths a, b, a give the tasks
    // {0, 2} and {1}.
    auto [it, added] =
        task_of.emplace(actions[i].package->pkg_path, tasks.size());
    if (added) tasks.emplace_back();
    tasks[it->second].push_back(i);
  }
  TaskGroup group(&TaskPool::Default());
  for (const std::vector<size_t>& task : tasks) {
    // The lambdas refer to elements of tasks, so the vector is complete before the first one
    // starts and must outlive the Wait below.
    group.Run([&executor, &task] {
      for (size_t i : task) executor.Run(i);
    });
  }
  group.Wait();
}

}  // namespace mw::driver
