#include "analysis/reportedPositions.h"

namespace mw::analysis {

bool ReportedPositions::Contains(gofront::Pos pos) const {
  std::lock_guard<std::mutex> lock(mu_);
  return positions_.count(pos) != 0;
}

bool ReportedPositions::Claim(gofront::Pos pos) {
  std::lock_guard<std::mutex> lock(mu_);
  return positions_.insert(pos).second;
}

size_t ReportedPositions::size() const {
  std::lock_guard<std::mutex> lock(mu_);
  return positions_.size();
}

}  // namespace mw::analysis
