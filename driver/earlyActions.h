// EarlyActions: the analysis of guessed packages while go list still runs.
//
// The loader parses the files that the patterns most likely name while go
// list runs, on idle workers (see loader/load.h), and hands over each set of
// them that likely makes up one package. EarlyActions runs every selected
// analyzer over such a set at once, on the same idle worker, and keeps the
// results. An analyzer's run depends on nothing but the package's trees, in
// order, so an action whose package turns out to have exactly those trees
// takes the result over instead of running: after the listing only what
// the guess missed, or what the idle workers had no time for, is analysed.
//
// An early run must leave no trace in what the process shares before it is
// taken over: it holds its claims on sets of reported positions (see
// analysis/reportedPositions.h), and the action that adopts it makes them,
// dropping the reports whose position another pass claimed meanwhile.
//
// Threads: Run is called on idle workers, any number at once; Close and
// Adopt on others. A Run under way when Close is called may still finish
// later; its results are kept but no action waits for them (it runs
// instead). An early run's trace text is held back and written by the
// action that adopts it, so that only trace lines of packages that are
// analysed appear, each package's in one piece.

#ifndef MODELWARDEN_DRIVER_EARLYACTIONS_H_
#define MODELWARDEN_DRIVER_EARLYACTIONS_H_

#include <atomic>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "analysis/pass.h"
#include "analysis/reportedPositions.h"
#include "driver/profiling.h"
#include "driver/standalone.h"
#include "gofront/position.h"

namespace mw::driver {

class EarlyActions {
 public:
  explicit EarlyActions(std::span<const analysis::Analyzer* const> analyzers)
      : analyzers_(analyzers.begin(), analyzers.end()) {}
  EarlyActions(const EarlyActions&) = delete;
  EarlyActions& operator=(const EarlyActions&) = delete;

  // Runs every analyzer over `files` and keeps the results.
  void Run(const gofront::FileSet& fset,
           std::span<const gofront::ast::File* const> files);

  // No Run begins an analyzer any more: go list has answered.
  void Close() { closed_.store(true); }

  // When `action`'s analyzer ran early over exactly the trees of its
  // package, makes that run's held claims, hands `action` its diagnostics
  // (less those of lost claims), error, duration and resolved lines, writes
  // its trace text to `trace` (when not null), records its span in
  // `recorder` (when not null) and returns true; each early result once.
  // Otherwise changes nothing and returns false.
  bool Adopt(Action& action, const gofront::FileSet& fset,
             analysis::TraceOutput* trace, TraceRecorder* recorder);

  // Frees the results that no action took (packages the guess got wrong).
  // The actions are over; Runs still under way keep theirs, unused.
  void DropUntaken();

  // How many actions took an early result so far.
  size_t adopted() const { return adopted_.load(); }

 private:
  struct Outcome {
    Action action;  // analyzer and results; no package
    analysis::HeldClaims claims;
    std::string trace;
    TraceRecorder::Clock::time_point start, end;
    bool adopted = false;
  };

  const std::vector<const analysis::Analyzer*> analyzers_;
  std::atomic<bool> closed_{false};
  std::atomic<size_t> adopted_{0};
  std::mutex mu_;
  // By the trees they ran over, in order.
  std::map<std::vector<const gofront::ast::File*>, std::vector<Outcome>>
      outcomes_;  // guarded by mu_
};

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_EARLYACTIONS_H_
