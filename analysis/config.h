// Config: what a package's configuration file asks of the analyzers. The
// default value is the built-in behaviour, which a run without any
// configuration file keeps byte for byte.
//
// Ownership: the driver owns every Config for the whole run and hands each
// pass a pointer to the one that governs its package; passes only read it.

#ifndef MODELWARDEN_ANALYSIS_CONFIG_H_
#define MODELWARDEN_ANALYSIS_CONFIG_H_

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/gormVersion.h"
#include "checks/check.h"

namespace mw::analysis {

struct Config {
  // Which struct types are models: every struct type declaration, or only
  // those GORM would map to a table.
  enum class Models : uint8_t { kAll, kGorm };
  // Whose conventions the analyzers check: our built-in ones, or GORM's own.
  enum class Rules : uint8_t { kBuiltin, kGorm };

  Models models = Models::kAll;
  Rules rules = Rules::kBuiltin;
  // Further `gorm` tag settings to accept under the GORM rules (those a
  // plugin reads), upper-cased as GORM compares them.
  std::vector<std::string> settings;
  // The gorm.io/gorm release the package's module builds with, which GORM's
  // rules follow; nullopt when it is not known (judged as the newest
  // release ported, kNewestGormVersion). Set by the driver, not by the file.
  std::optional<GormVersion> gorm_version;
  // The module builds with GORM v1 (github.com/jinzhu/gorm) and not with
  // gorm.io/gorm: GORM's rules, which follow gorm.io/gorm, report nothing
  // about its models. Set by the driver.
  bool gorm_v1_only = false;

  // The checks of GORM's rules that the `checks` key turns off (by
  // checks::Check); none by default.
  std::bitset<checks::kCheckCount> disabled_checks;
  // The page that a finding's URL points into (`checks_url`); empty: the
  // published one, checks::kDefaultChecksUrl.
  std::string checks_url;

  bool CheckEnabled(checks::Check c) const {
    return !disabled_checks.test(static_cast<size_t>(c));
  }

  // Whether it asks for GORM's models or GORM's rules: then GORM's view of
  // the package is built, and the types of imported packages are read.
  bool UsesGorm() const {
    return models == Models::kGorm || rules == Rules::kGorm;
  }

  // The release GORM's rules judge the package's models by.
  GormVersion GormRelease() const {
    return gorm_version.value_or(kNewestGormVersion);
  }

  // The built-in behaviour, for passes that are given no configuration.
  static const Config& Default() {
    static const Config kDefault;
    return kDefault;
  }
};

}  // namespace mw::analysis

#endif  // MODELWARDEN_ANALYSIS_CONFIG_H_
