#include "driver/runSettings.h"

#include <unordered_set>

#include "analysis/ignoreDirectives.h"
#include "driver/findingFilter.h"
#include "support/goFormat.h"

namespace mw::driver {

RunSettings::RunSettings(std::span<loader::Package* const> roots,
                         std::span<const analysis::Analyzer* const> suite)
    : roots_(roots) {
  std::unordered_set<const config::ConfigEntry*> reported;
  for (const loader::Package* pkg : roots) {
    if (pkg->module == nullptr) continue;
    const config::ConfigEntry* e =
        files_.ForPackage(pkg->dir, pkg->module->dir);
    if (e == nullptr) continue;
    governing_.emplace(pkg, e);
    if (!e->error.ok() && reported.insert(e).second) {
      errors_.push_back(e->error.message());
    }
  }
  // The directives of the files of every package that can be analysed,
  // each file once.
  std::vector<const gofront::ast::File*> files;
  std::unordered_set<const gofront::ast::File*> seen;
  for (const loader::Package* pkg : roots) {
    if (pkg->ill_typed) continue;
    auto it = governing_.find(pkg);
    if (it != governing_.end() && !it->second->error.ok()) continue;
    for (const gofront::ast::File* f : pkg->syntax) {
      if (seen.insert(f).second) files.push_back(f);
    }
  }
  std::vector<std::string_view> names;
  for (const analysis::Analyzer* a : suite) names.push_back(a->name);
  ignores_ = analysis::IgnoreDirectives::Find(files, names);
}

void RunSettings::Configure(std::span<Action> actions) const {
  for (Action& action : actions) {
    if (!ignores_.empty()) {
      for (const gofront::ast::File* f : action.package->syntax) {
        if (ignores_.HasDirectives(f)) action.ignores = &ignores_;
      }
    }
    auto it = governing_.find(action.package);
    if (it == governing_.end()) continue;
    const config::ConfigEntry& e = *it->second;
    if (e.file.has_value()) {
      action.config = &e.file->analysis;
    } else {
      action.error = GoFormat(kSkippedDueToConfigFile, e.path);
    }
  }
}

std::vector<Action> RunSettings::Apply(std::span<Action> actions,
                                       const gofront::FileSet& fset) const {
  auto fileOf =
      [this](const loader::Package* pkg) -> const config::ConfigFile* {
    auto it = governing_.find(pkg);
    if (it == governing_.end() || !it->second->file.has_value()) return nullptr;
    return &*it->second->file;
  };
  std::unordered_set<const loader::Package*> analysed;
  for (const Action& action : actions) {
    if (!action.error.has_value()) analysed.insert(action.package);
  }
  const analysis::IgnoreDirectives& ignores = ignores_;
  FindingFilter filter(fset);
  for (Action& action : actions) {
    if (action.error.has_value()) continue;
    filter.Apply(fileOf(action.package), action.diagnostics);
  }

  std::vector<Action> directive_actions;
  if (ignores.empty()) return directive_actions;
  for (const loader::Package* pkg : roots_) {
    if (!analysed.contains(pkg)) continue;
    Action action;
    action.analyzer = &analysis::IgnoreDirectiveAnalyzer;
    action.package = pkg;
    for (const gofront::ast::File* f : pkg->syntax) {
      std::span<const analysis::Diagnostic> problems = ignores.ProblemsIn(f);
      action.diagnostics.insert(action.diagnostics.end(), problems.begin(),
                                problems.end());
    }
    filter.Apply(fileOf(pkg), action.diagnostics);
    if (action.diagnostics.empty()) continue;
    directive_actions.push_back(std::move(action));
  }
  return directive_actions;
}

}  // namespace mw::driver
