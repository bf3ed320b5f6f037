#include "driver/executeActions.h"

#include <chrono>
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
  Executor(const gofront::FileSet& fset, const ExecuteOptions& options)
      : fset_(fset), options_(options) {}

  // Runs one action; `memo`, when given, is shared with the actions run
  // before and after it on the same thread.
  void Run(Action& action, analysis::PackageMemo* memo) {
    const auto start = TraceRecorder::Clock::now();
    execute(action, memo);
    if (options_.recorder != nullptr) {
      options_.recorder->Span(
          std::string(action.analyzer->name) + "@" + action.package->id,
          "action", start, TraceRecorder::Clock::now());
    }
  }

 private:
  void execute(Action& action, analysis::PackageMemo* memo) {
    if (action.package->ill_typed && !action.analyzer->run_despite_errors) {
      action.error = std::string(kSkippedDueToErrors);
    }
    if (action.error.has_value()) return;
    const auto start = std::chrono::steady_clock::now();
    {
      std::optional<analysis::BufferedTraceOutput> buffered;
      if (options_.trace != nullptr) buffered.emplace(options_.trace);
      analysis::Pass pass(*action.analyzer, action.package->syntax, fset_,
                          &action.diagnostics,
                          buffered.has_value() ? &*buffered : nullptr,
                          action.config, &reported_);
      pass.SetIgnoreDirectives(action.ignores);
      pass.SetMemo(memo);
      Status s = action.analyzer->run(pass);
      if (!s.ok()) action.error = s.message();
    }
    action.duration = std::chrono::steady_clock::now() - start;
  }

  const gofront::FileSet& fset_;
  const ExecuteOptions& options_;
  // The relations analyzer's alreadyReported: one set for the run, its
  // only home (see Pass::reported_positions).
  analysis::ReportedPositions reported_;
};

}  // namespace

void ExecuteActions(std::span<Action> actions, const gofront::FileSet& fset,
                    const ExecuteOptions& options) {
  Executor executor(fset, options);
  if (options.sequential) {
    for (Action& action : actions) executor.Run(action, nullptr);
    return;
  }
  // One task per import path, in the order of the graph.
  std::unordered_map<std::string_view, size_t> task_of;
  std::vector<std::vector<Action*>> tasks;
  for (Action& action : actions) {
    auto [it, added] = task_of.emplace(action.package->pkg_path, tasks.size());
    if (added) tasks.emplace_back();
    tasks[it->second].push_back(&action);
  }
  TaskGroup group(&TaskPool::Default());
  for (const std::vector<Action*>& task : tasks) {
    group.Run([&executor, &task] {
      analysis::PackageMemo memo;
      for (Action* action : task) executor.Run(*action, &memo);
    });
  }
  group.Wait();
}

}  // namespace mw::driver
