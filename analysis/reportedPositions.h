// ReportedPositions: a set of positions that only grows, for an analyzer
// that reports a position at most once in the whole process, by whichever
// of the concurrent passes claims it first.
//
// A pass whose results may yet be thrown away (one run before go list has
// answered, see driver/earlyActions.h) must not claim for good: with held
// claims (Pass::HoldClaims) its claims go to its HeldClaims instead, and it
// sees them as its own alone. Whoever takes its results over makes the
// claims then (HeldClaims::Commit) and drops each diagnostic whose position
// another pass has claimed in the meantime.
//
// Threads: the set guards itself with its own mutex; a HeldClaims belongs
// to one pass, and later to the one thread that takes its results over.

#ifndef MODELWARDEN_ANALYSIS_REPORTEDPOSITIONS_H_
#define MODELWARDEN_ANALYSIS_REPORTEDPOSITIONS_H_

#include <cstddef>
#include <mutex>
#include <span>
#include <unordered_set>
#include <vector>

#include "analysis/pass.h"
#include "gofront/position.h"

namespace mw::analysis {

class ReportedPositions {
 public:
  bool Contains(gofront::Pos pos) const;
  // Inserts pos and answers whether it was new, in one step under the lock:
  // of several passes claiming one position at once exactly one wins.
  bool Claim(gofront::Pos pos);
  size_t size() const;

  // The same for `pass`: with held claims, a position the pass holds counts
  // as contained, and a claim is held instead of made.
  bool Contains(const Pass& pass, gofront::Pos pos) const;
  bool Claim(Pass& pass, gofront::Pos pos);

  // Empties the set. The program never does: it is for tests, whose
  // separate file sets reuse the same position numbers.
  void ClearForTesting();

 private:
  mutable std::mutex mu_;
  std::unordered_set<gofront::Pos> positions_;  // guarded by mu_
};

// The claims one pass holds, in the order it made them.
struct HeldClaims {
  struct Claim {
    ReportedPositions* set;
    gofront::Pos pos;
    size_t report;  // how many diagnostics the pass had made before
  };
  std::vector<Claim> claims;

  bool Holds(const ReportedPositions* set, gofront::Pos pos) const;

  // Makes every held claim. Returns, ascending, the indexes into the pass's
  // `diagnostics` of the reports made at a position that another pass
  // claimed first: the pass would not have made them.
  std::vector<size_t> Commit(std::span<const Diagnostic> diagnostics);
};

}  // namespace mw::analysis

#endif  // MODELWARDEN_ANALYSIS_REPORTEDPOSITIONS_H_
