#include "driver/runSettings.h"

#include <unordered_set>

#include "config/gormRequirement.h"
#include "support/goFormat.h"

namespace mw::driver {
namespace {

constexpr std::string_view kGormModule = "gorm.io/gorm";

// The configuration file that governs a root package, if any.
const config::ConfigEntry* entryOf(config::ConfigFiles& files,
                                   const loader::Package& pkg) {
  if (pkg.module != nullptr) return files.ForPackage(pkg.dir, pkg.module->dir);
  if (pkg.pkg_path == "command-line-arguments" && !pkg.standard) {
    // Files named on the command line: go list gives them no module
    // record, but they belong to the module around their directory, as a
    // vet unit in that directory would.
    return files.ForUnit(pkg.dir);
  }
  return nullptr;
}

}  // namespace

template <typename Find>
void RunSettings::stampGormVersion(Find find) {
  std::optional<config::GormRequirement> version;
  for (const auto& [pkg, g] : governing_) {
    if (g.file == nullptr || !g.file->analysis.UsesGorm() ||
        stamped_.contains(g.file)) {
      continue;
    }
    if (!version.has_value()) version = find(*pkg);
    analysis::Config& c =
        stamped_.emplace(g.file, g.file->analysis).first->second;
    c.gorm_version = version->release;
    c.gorm_v1_only = version->only_v1;
  }
}

RunSettings::RunSettings(
    std::span<loader::Package* const> roots,
    std::span<const analysis::Analyzer* const> suite,
    std::span<const std::unique_ptr<loader::Package>> listed,
    config::ConfigFiles* files)
    : roots_(roots) {
  if (files == nullptr) files = &own_files_;
  std::unordered_set<const config::ConfigEntry*> reported;
  for (const loader::Package* pkg : roots) {
    const config::ConfigEntry* e = entryOf(*files, *pkg);
    if (e == nullptr) continue;
    Governing& g = governing_[pkg];
    if (e->file.has_value()) {
      g.file = &*e->file;
      continue;
    }
    g.unusable = e->path;
    if (reported.insert(e).second) errors_.push_back(e->error.message());
  }
  // One listing is one build list: every package of it builds with the
  // same gorm.io/gorm.
  stampGormVersion([&](const loader::Package& governed)
                       -> config::GormRequirement {
    for (const std::unique_ptr<loader::Package>& p : listed) {
      if (p->module != nullptr && p->module->path == kGormModule) {
        return {analysis::ParseGormVersion(p->module->version), false};
      }
    }
    // The models' package need not import gorm.io/gorm; its module's
    // go.mod still says which release the program builds with.
    // Files named on the command line have no module record: their
    // module is the one around their directory.
    return config::FindGormRequirement(
        governed.module != nullptr ? governed.module->dir : governed.dir);
  });
  findDirectives(suite);
}

RunSettings::RunSettings(std::span<loader::Package* const> roots,
                         std::span<const analysis::Analyzer* const> suite,
                         const config::ConfigFile* file)
    : roots_(roots) {
  if (file != nullptr) {
    for (const loader::Package* pkg : roots) governing_[pkg].file = file;
  }
  stampGormVersion([](const loader::Package& governed) {
    return config::FindGormRequirement(governed.dir);
  });
  findDirectives(suite);
}

void RunSettings::findDirectives(
    std::span<const analysis::Analyzer* const> suite) {
  std::vector<const gofront::ast::File*> files;
  std::unordered_set<const gofront::ast::File*> seen;
  // Under GORM's rules directives may name checks, and a directive with a
  // space after its slashes is reported rather than left an ordinary
  // comment.
  analysis::GormRuleFiles gorm_files;
  for (const loader::Package* pkg : roots_) {
    if (pkg->ill_typed || SkipReason(*pkg).has_value()) continue;
    const analysis::Config* config = ConfigOf(*pkg);
    const bool gorm_rules =
        config != nullptr && config->rules == analysis::Config::Rules::kGorm;
    for (const gofront::ast::File* f : pkg->syntax) {
      if (seen.insert(f).second) files.push_back(f);
      if (gorm_rules) gorm_files.emplace(f, config);
    }
  }
  std::vector<std::string_view> names;
  for (const analysis::Analyzer* a : suite) names.push_back(a->name);
  ignores_ = analysis::IgnoreDirectives::Find(files, names, gorm_files);
}

const config::ConfigFile* RunSettings::FileOf(
    const loader::Package& pkg) const {
  auto it = governing_.find(&pkg);
  return it == governing_.end() ? nullptr : it->second.file;
}

const analysis::Config* RunSettings::ConfigOf(
    const loader::Package& pkg) const {
  const config::ConfigFile* file = FileOf(pkg);
  if (file == nullptr) return nullptr;
  auto it = stamped_.find(file);
  return it != stamped_.end() ? &it->second : &file->analysis;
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
  const config::ConfigEntry* e = entryOf(files, pkg);
  return e != nullptr && e->file.has_value() &&
         e->file->analysis.models == analysis::Config::Models::kGorm;
}

}  // namespace mw::driver
