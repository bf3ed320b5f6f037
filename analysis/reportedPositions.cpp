#include "analysis/reportedPositions.h"

#include <algorithm>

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

bool ReportedPositions::Contains(const Pass& pass, gofront::Pos pos) const {
  const HeldClaims* held = pass.held_claims();
  return Contains(pos) || (held != nullptr && held->Holds(this, pos));
}

bool ReportedPositions::Claim(Pass& pass, gofront::Pos pos) {
  HeldClaims* held = pass.held_claims();
  if (held == nullptr) return Claim(pos);
  if (Contains(pass, pos)) return false;
  held->claims.push_back({this, pos, pass.reported()});
  return true;
}

void ReportedPositions::ClearForTesting() {
  std::lock_guard<std::mutex> lock(mu_);
  positions_.clear();
}

bool HeldClaims::Holds(const ReportedPositions* set, gofront::Pos pos) const {
  return std::any_of(claims.begin(), claims.end(), [&](const Claim& c) {
    return c.set == set && c.pos == pos;
  });
}

std::vector<size_t> HeldClaims::Commit(
    std::span<const Diagnostic> diagnostics) {
  std::vector<size_t> lost;
  for (const Claim& c : claims) {
    if (c.set->Claim(c.pos)) continue;
    // The report that followed the claim, if the pass made one.
    if (c.report < diagnostics.size() && diagnostics[c.report].pos == c.pos) {
      lost.push_back(c.report);
    }
  }
  std::sort(lost.begin(), lost.end());
  return lost;
}

}  // namespace mw::analysis
