#include "driver/action.h"

namespace mw::driver {

std::vector<Action> BuildActions(
    std::span<const analysis::Analyzer* const> selected,
    std::span<loader::Package* const> roots, const RunSettings* settings) {
  std::vector<Action> actions;
  actions.reserve(selected.size() * roots.size());
  for (const analysis::Analyzer* analyzer : selected) {
    for (const loader::Package* pkg : roots) {
      Action& a = actions.emplace_back();
      a.analyzer = analyzer;
      a.package = pkg;
      if (settings == nullptr) continue;
      a.config = settings->ConfigOf(*pkg);
      a.ignores = settings->IgnoresOf(*pkg);
      a.error = settings->SkipReason(*pkg);
    }
  }
  return actions;
}

}  // namespace mw::driver
