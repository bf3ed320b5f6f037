// ReportedPositions: a set of positions that only grows, for an analyzer
// that reports a position at most once in the whole process, by whichever
// of the concurrent passes claims it first. The driver creates the set and
// hands it to every pass (Pass::reported_positions).
//
// Threads: the set guards itself with its own mutex; any number of passes
// may use it at once.

#ifndef MODELWARDEN_ANALYSIS_REPORTEDPOSITIONS_H_
#define MODELWARDEN_ANALYSIS_REPORTEDPOSITIONS_H_

#include <cstddef>
#include <unordered_set>

#include "gofront/position.h"
#include "support/threadSafety.h"

namespace mw::analysis {

class ReportedPositions {
 public:
  bool Contains(gofront::Pos pos) const;
  // Inserts pos and answers whether it was new, in one step under the lock:
  // of several passes claiming one position at once exactly one wins.
  bool Claim(gofront::Pos pos);
  size_t size() const;

 private:
  mutable Mutex mu_;
  std::unordered_set<gofront::Pos> positions_ MW_GUARDED_BY(mu_);
};

}  // namespace mw::analysis

#endif  // MODELWARDEN_ANALYSIS_REPORTEDPOSITIONS_H_
