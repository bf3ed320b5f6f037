#include "driver/action.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/taskPool.h"

namespace mw::driver {

std::vector<Action> BuildActions(
    std::span<const analysis::Analyzer* const> selected,
    std::span<loader::Package* const> roots) {
  std::vector<Action> actions;
  actions.reserve(selected.size() * roots.size());
  for (const analysis::Analyzer* analyzer : selected) {
    for (const loader::Package* pkg : roots) {
      Action& a = actions.emplace_back();
      a.analyzer = analyzer;
      a.package = pkg;
    }
  }
  return actions;
}

void ExecuteAction(Action& action, const gofront::FileSet& fset,
                   analysis::TraceOutput* trace,
                   analysis::ReportedPositions& reported,
                   analysis::PackageMemo* memo) {
  if (action.package->ill_typed && !action.analyzer->run_despite_errors) {
    action.error = std::string(kSkippedDueToErrors);
  }
  if (action.error.has_value()) return;
  auto start = std::chrono::steady_clock::now();
  {
    std::optional<analysis::BufferedTraceOutput> buffered;
    if (trace != nullptr) buffered.emplace(trace);
    analysis::Pass pass(*action.analyzer, action.package->syntax, fset,
                        &action.diagnostics,
                        buffered.has_value() ? &*buffered : nullptr,
                        action.config, &reported);
    pass.SetIgnoreDirectives(action.ignores);
    pass.SetMemo(memo);
    Status s = action.analyzer->run(pass);
    if (!s.ok()) action.error = s.message();
  }
  action.duration = std::chrono::steady_clock::now() - start;
}

void ExecuteActions(std::span<Action> actions, const gofront::FileSet& fset,
                    bool sequential, analysis::TraceOutput* trace,
                    TraceRecorder* recorder,
                    analysis::ReportedPositions& reported) {
  auto execute = [&](Action& action, analysis::PackageMemo* memo) {
    auto start = TraceRecorder::Clock::now();
    ExecuteAction(action, fset, trace, reported, memo);
    if (recorder != nullptr) {
      recorder->Span(
          std::string(action.analyzer->name) + "@" + action.package->id,
          "action", start, TraceRecorder::Clock::now());
    }
  };
  // Without a pool the group runs each task at once, in submission order,
  // which is the root order that the debug letter p asks for.
  TaskGroup group(sequential ? nullptr : &TaskPool::Default());
  if (sequential) {
    for (Action& action : actions) {
      group.Run([&execute, &action] { execute(action, nullptr); });
    }
    group.Wait();
    return;
  }
  // On the pool, one task per import path runs the actions on the package
  // and on its variants in the order of `actions` (each analyzer's in root
  // order, one analyzer after the other): a package and its test variant
  // share files, so both can reach a position that an analyzer reports
  // only once in the process, by whichever pass claims it first, and this
  // order makes it the same pass on every run. Nothing waits, the later
  // actions find the trees still in the processor's caches (measured: 6%
  // less time on a module of 1,000 packages), there are fewer, larger
  // tasks to hand out, and the analyzers share what they build of each
  // package through the task's memo.
  std::unordered_map<std::string_view, size_t> task_of;  // by import path
  std::vector<std::vector<Action*>> tasks;
  for (Action& action : actions) {
    auto [it, added] = task_of.emplace(action.package->pkg_path, tasks.size());
    if (added) tasks.emplace_back();
    tasks[it->second].push_back(&action);
  }
  for (const std::vector<Action*>& task : tasks) {
    group.Run([&execute, &task] {
      analysis::PackageMemo memo;
      for (Action* action : task) execute(*action, &memo);
    });
  }
  group.Wait();
}

}  // namespace mw::driver
