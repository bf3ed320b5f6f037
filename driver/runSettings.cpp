#include "driver/runSettings.h"

#include <unordered_set>

#include "support/goFormat.h"

namespace mw::driver {

RunSettings::RunSettings(std::span<loader::Package* const> roots,
                         std::span<const analysis::Analyzer* const> suite,
                         config::ConfigFiles* files)
    : roots_(roots) {
  if (files == nullptr) files = &own_files_;
  std::unordered_set<const config::ConfigEntry*> reported;
  for (const loader::Package* pkg : roots) {
    if (pkg->module == nullptr) continue;
    const config::ConfigEntry* e =
        files->ForPackage(pkg->dir, pkg->module->dir);
    if (e == nullptr) continue;
    Governing& g = governing_[pkg];
    if (e->file.has_value()) {
      g.file = &*e->file;
      continue;
    }
    g.unusable = e->path;
    if (reported.insert(e).second) errors_.push_back(e->error.message());
  }
  findDirectives(suite);
}

RunSettings::RunSettings(std::span<loader::Package* const> roots,
                         std::span<const analysis::Analyzer* const> suite,
                         const config::ConfigFile* file)
    : roots_(roots) {
  if (file != nullptr) {
    for (const loader::Package* pkg : roots) governing_[pkg].file = file;
  }
  findDirectives(suite);
}

void RunSettings::findDirectives(
    std::span<const analysis::Analyzer* const> suite) {
  std::vector<const gofront::ast::File*> files;
  std::unordered_set<const gofront::ast::File*> seen;
  for (const loader::Package* pkg : roots_) {
    if (pkg->ill_typed || SkipReason(*pkg).has_value()) continue;
    for (const gofront::ast::File* f : pkg->syntax) {
      if (seen.insert(f).second) files.push_back(f);
    }
  }
  std::vector<std::string_view> names;
  for (const analysis::Analyzer* a : suite) names.push_back(a->name);
  ignores_ = analysis::IgnoreDirectives::Find(files, names);
}

const config::ConfigFile* RunSettings::FileOf(
    const loader::Package& pkg) const {
  auto it = governing_.find(&pkg);
  return it == governing_.end() ? nullptr : it->second.file;
}

const analysis::Config* RunSettings::ConfigOf(
    const loader::Package& pkg) const {
  const config::ConfigFile* file = FileOf(pkg);
  return file == nullptr ? nullptr : &file->analysis;
}

std::optional<std::string> RunSettings::SkipReason(
    const loader::Package& pkg) const {
  auto it = governing_.find(&pkg);
  if (it == governing_.end() || it->second.file != nullptr) return std::nullopt;
  return GoFormat(kSkippedDueToConfigFile, it->second.unusable);
}

const analysis::IgnoreDirectives* RunSettings::IgnoresOf(
    const loader::Package& pkg) const {
  if (ignores_.empty()) return nullptr;
  for (const gofront::ast::File* f : pkg.syntax) {
    if (ignores_.HasDirectives(f)) return &ignores_;
  }
  return nullptr;
}

bool NeedsBodies(config::ConfigFiles& files, const loader::Package& pkg) {
  if (pkg.module == nullptr) return false;
  const config::ConfigEntry* e = files.ForPackage(pkg.dir, pkg.module->dir);
  return e != nullptr && e->file.has_value() &&
         e->file->analysis.models == analysis::Config::Models::kGorm;
}

}  // namespace mw::driver
