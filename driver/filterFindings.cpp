#include "driver/filterFindings.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace mw::driver {

namespace {

// Whether a configuration file excludes the file of a position, each
// (configuration, file) pair decided once.
class Exclusions {
 public:
  explicit Exclusions(const gofront::FileSet& fset) : fset_(fset) {}

  // Drops the diagnostics in files that `config` excludes (none: nothing
  // is), keeping the others in order.
  void Apply(const config::ConfigFile* config,
             std::vector<analysis::Diagnostic>& diagnostics) {
    if (config == nullptr || config->exclude.empty()) return;
    diagnostics.erase(std::remove_if(diagnostics.begin(), diagnostics.end(),
                                     [&](const analysis::Diagnostic& d) {
                                       return excluded(*config, d.pos);
                                     }),
                      diagnostics.end());
  }

 private:
  bool excluded(const config::ConfigFile& config, gofront::Pos pos) {
    const gofront::File* file = fset_.FileOf(pos);
    if (file == nullptr) return false;
    auto [it, added] = excluded_.try_emplace({&config, file}, false);
    if (added) {
      // The loader names files absolute and clean; the go command's vet
      // configuration may not, so the name is made so here.
      std::error_code ec;
      std::filesystem::path p =
          std::filesystem::absolute(std::string(file->name()), ec);
      if (!ec) it->second = config.Excludes(p.lexically_normal().string());
    }
    return it->second;
  }

  const gofront::FileSet& fset_;
  std::map<std::pair<const config::ConfigFile*, const gofront::File*>, bool>
      excluded_;
};

}  // namespace

std::vector<FindingGroup> FilterFindings(std::span<Action> actions,
                                         const RunSettings& settings,
                                         const gofront::FileSet& fset) {
  Exclusions exclusions(fset);
  std::vector<FindingGroup> groups;
  std::unordered_set<const loader::Package*> analysed;
  for (const Action& action : actions) {
    if (action.root && !action.error.has_value()) {
      analysed.insert(action.package);
    }
  }
  const analysis::IgnoreDirectives& ignores = settings.ignores();
  if (!ignores.empty()) {
    for (const loader::Package* pkg : settings.roots()) {
      if (!analysed.contains(pkg)) continue;
      FindingGroup group;
      group.analyzer = &analysis::IgnoreDirectiveAnalyzer;
      group.package = pkg;
      for (const gofront::ast::File* f : pkg->syntax) {
        std::span<const analysis::Diagnostic> problems = ignores.ProblemsIn(f);
        group.diagnostics.insert(group.diagnostics.end(), problems.begin(),
                                 problems.end());
      }
      exclusions.Apply(settings.FileOf(*pkg), group.diagnostics);
      if (!group.diagnostics.empty()) groups.push_back(std::move(group));
    }
  }
  for (Action& action : actions) {
    if (!action.root) continue;
    FindingGroup& group = groups.emplace_back();
    group.analyzer = action.analyzer;
    group.package = action.package;
    group.error = action.error;
    group.diagnostics = std::move(action.diagnostics);
    // The findings of an action that failed are not printed.
    if (action.error.has_value()) continue;
    exclusions.Apply(settings.FileOf(*action.package), group.diagnostics);
  }
  return groups;
}

}  // namespace mw::driver
