/*
 * Runs analyzers ahead of time over guessed sets of trees and lets later actions take the results
 * over. Run fills a local list without the lock, then files it in outcomes_ under the exact list
 * of trees. Adopt looks an action up by its package's trees and its analyzer, marks the match
 * under mu_ and moves the results across. DropUntaken erases the outcomes that were never marked.
 */
#include "driver/earlyActions.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace mw::driver {

namespace {

// Holds an early run's trace text until an action adopts the run.
class HeldTrace : public analysis::TraceOutput {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace

void EarlyActions::Run(const gofront::FileSet& fset,
                       std::span<const gofront::ast::File* const> files) {
  std::vector<Outcome> outcomes;
  outcomes.reserve(analyzers_.size());
  for (const analysis::Analyzer* analyzer : analyzers_) {
    // Checked between analyzers, not inside one: if Close comes during the second of three, two
    // outcomes are still stored and Adopt finds none for the third.
    if (closed_.load()) break;
    Outcome& o = outcomes.emplace_back();
    o.action.analyzer = analyzer;
    HeldTrace trace;
    o.start = TraceRecorder::Clock::now();
    RunPass(o.action, files, fset, &trace, &o.claims);
    o.end = TraceRecorder::Clock::now();
    o.trace = trace.Take();
  }
  if (outcomes.empty()) return;
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<Outcome>& kept =
      outcomes_[std::vector<const gofront::ast::File*>(files.begin(), files.end())];
  for (Outcome& o : outcomes) kept.push_back(std::move(o));
}

bool EarlyActions::Adopt(Action& action, const gofront::FileSet& fset,
                         analysis::TraceOutput* trace,
                         TraceRecorder* recorder) {
  Outcome* found = nullptr;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = outcomes_.find(action.package->syntax);
    if (it == outcomes_.end()) return false;
    for (Outcome& o : it->second) {
      // Two Runs over the same trees leave two outcomes per analyzer; the flag, set under the
      // lock, keeps one outcome from going to two actions.
      if (o.action.analyzer == action.analyzer && !o.adopted) {
        o.adopted = true;
        found = &o;
        break;
      }
    }
  }
  if (found == nullptr) return false;
  // Adopted outcomes are never touched again, so the lock is not needed
  // any more (and the map's elements do not move).
  Action& early = found->action;
  action.diagnostics = std::move(early.diagnostics);
  action.error = std::move(early.error);
  action.duration = early.duration;
  action.resolved = std::move(early.resolved);
  action.lines = std::move(early.lines);
  const std::vector<size_t> lost = found->claims.Commit(action.diagnostics);
  if (!lost.empty()) {
    // From the back, so that an erase does not shift the indices still to come: with lost {1, 3},
    // 3 goes first and 1 still names the same diagnostic. This relies on ascending indices.
    for (auto it = lost.rbegin(); it != lost.rend(); ++it) {
      action.diagnostics.erase(action.diagnostics.begin() +
                               static_cast<std::ptrdiff_t>(*it));
    }
    ResolveResults(action, fset);
  }
  if (trace != nullptr && !found->trace.empty()) trace->Write(found->trace);
  if (recorder != nullptr) {
    recorder->Span(std::string(action.analyzer->name) + "@" +
                       action.package->id + " (early)",
                   "early action", found->start, found->end);
  }
  adopted_.fetch_add(1);
  return true;
}

void EarlyActions::DropUntaken() {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto it = outcomes_.begin(); it != outcomes_.end();) {
    std::vector<Outcome>& v = it->second;
    v.erase(std::remove_if(v.begin(), v.end(),
                           [](const Outcome& o) { return !o.adopted; }),
            v.end());
    // Erasing a map entry invalidates its iterator, so the loop goes on from the one that erase
    // returns.
    it = v.empty() ? outcomes_.erase(it) : std::next(it);
  }
}

}  // namespace mw::driver
