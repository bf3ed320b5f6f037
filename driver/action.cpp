/*
 * Lays out a run as one flat vector: first an action per selected analyzer and root package, then
 * the prerequisites these turn out to need. Actions name their dependencies by index, which stays
 * right while the vector grows.
 */
#include "driver/action.h"

#include <map>
#include <utility>

namespace mw::driver {

namespace {

// Adds to the graph what `actions[at]` needs: an action per prerequisite
// (and theirs in turn) whose result the package's settings need, each once
// per package.
void addPrerequisites(
    std::vector<Action>& actions, size_t at,
    std::map<std::pair<const analysis::Analyzer*, const loader::Package*>,
             size_t>& made) {
  // Elements are reached through actions[at] each time, because the push_back here and in the
  // recursion can reallocate the vector and leave a held reference dangling.
  for (const analysis::Analyzer* p : actions[at].analyzer->prerequisites) {
    const analysis::Config& config = actions[at].config != nullptr
                                         ? *actions[at].config
                                         : analysis::Config::Default();
    if (p->needed != nullptr && !p->needed(config)) continue;
    // actions.size() is the index push_back will give a new action: with 6 present, it gets 6. The
    // map iterator survives entries added by the recursion.
    auto [it, added] =
        made.try_emplace({p, actions[at].package}, actions.size());
    if (added) {
      Action prerequisite;
      prerequisite.analyzer = p;
      prerequisite.package = actions[at].package;
      prerequisite.config = actions[at].config;
      prerequisite.ignores = actions[at].ignores;
      prerequisite.root = false;
      actions.push_back(std::move(prerequisite));
      addPrerequisites(actions, it->second, made);
    }
    actions[at].deps.push_back(it->second);
  }
}

}  // namespace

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
  std::map<std::pair<const analysis::Analyzer*, const loader::Package*>, size_t>
      made;
  // Taken before prerequisites are appended, so the loop visits roots only.
  const size_t root_count = actions.size();
  for (size_t i = 0; i < root_count; ++i) {
    // A root with an error stays in the result but pulls in no prerequisites.
    if (!actions[i].error.has_value()) addPrerequisites(actions, i, made);
  }
  return actions;
}

}  // namespace mw::driver
