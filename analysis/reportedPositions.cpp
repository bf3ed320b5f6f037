/*
 * Records positions in a hash set, taking the lock separately for each call.
 */
#include "analysis/reportedPositions.h"

namespace mw::analysis {

bool ReportedPositions::Contains(gofront::Pos pos) const {
  MutexLock lock(mu_);
  // A false answer may be outdated once returned; only Claim settles ownership.
  return positions_.count(pos) != 0;
}

bool ReportedPositions::Claim(gofront::Pos pos) {
  MutexLock lock(mu_);
  return positions_.insert(pos).second;
}

size_t ReportedPositions::size() const {
  MutexLock lock(mu_);
  return positions_.size();
}

}  // namespace mw::analysis
