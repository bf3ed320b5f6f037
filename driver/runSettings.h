// RunSettings: what the configuration files and the ignore directives ask
// of a run, in either mode.
//
// Each root package is governed by one configuration file or by none. A
// standalone run finds the file of each root package here (each file read
// once, see config/findConfigFile.h; files named on the command line are
// governed as a vet unit in their directory would be); in vet-tool mode
// the driver finds the
// unit's own, and a unit whose file cannot be used ends before anything
// runs. A package under a file that cannot be used is not analysed: its
// actions get the error "analysis skipped due to errors in <file>" and do
// not run, so that no package is analysed with settings other than those
// asked for. The file's own error is a log line, printed once.
//
// The ignore directives are read from the files of every root package that
// can be analysed, each file once (a file shared by a package and its test
// variant gives its findings and its problems to both).
//
// Under a file that asks for GORM's models or rules, the settings also
// carry the gorm.io/gorm release the module builds with: standalone, the
// version of the listed gorm.io/gorm packages' module (Replace's when
// replaced), else what the main module's go.mod requires; in vet-tool mode
// what the unit's go.mod requires. Other runs never look for it.
//
// Without any configuration file and any directive the settings ask for
// nothing: the run is the same as without them.
//
// Ownership: refers to the root packages and owns the configuration files
// it read; it must outlive the actions, which point at its settings.
// Threads: made on the main thread, read-only afterwards, so that actions
// may read their settings while they run.

#ifndef MODELWARDEN_DRIVER_RUNSETTINGS_H_
#define MODELWARDEN_DRIVER_RUNSETTINGS_H_

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/config.h"
#include "analysis/ignoreDirectives.h"
#include "analysis/pass.h"
#include "config/configFile.h"
#include "config/findConfigFile.h"
#include "loader/package.h"

namespace mw::driver {

// The error of an action whose package's configuration file (%s) cannot
// be used.
inline constexpr std::string_view kSkippedDueToConfigFile =
    "analysis skipped due to errors in %s";

class RunSettings {
 public:
  // Standalone: finds the configuration file of every root package.
  // `suite` is every analyzer of the suite, selected or not: the names a
  // directive may give. `listed`: every package of the listing, where the
  // gorm.io/gorm version is looked for. `files`, when given, holds the
  // files the run has looked up so far (see NeedsBodies), which are not
  // read again.
  RunSettings(std::span<loader::Package* const> roots,
              std::span<const analysis::Analyzer* const> suite,
              std::span<const std::unique_ptr<loader::Package>> listed = {},
              config::ConfigFiles* files = nullptr);
  // Vet-tool mode: `file`, a usable file or nullptr, governs every root.
  RunSettings(std::span<loader::Package* const> roots,
              std::span<const analysis::Analyzer* const> suite,
              const config::ConfigFile* file);
  RunSettings(const RunSettings&) = delete;
  RunSettings& operator=(const RunSettings&) = delete;

  std::span<loader::Package* const> roots() const { return roots_; }

  // The errors of the configuration files that cannot be used, one log
  // line's text each, in the order of the first root package under each.
  const std::vector<std::string>& errors() const { return errors_; }

  // The analysis settings of the file that governs `pkg`; nullptr: the
  // built-in behaviour (no file, or one that cannot be used).
  const analysis::Config* ConfigOf(const loader::Package& pkg) const;
  // The usable file that governs `pkg`, or nullptr.
  const config::ConfigFile* FileOf(const loader::Package& pkg) const;
  // The error of the actions on `pkg` when its file cannot be used.
  std::optional<std::string> SkipReason(const loader::Package& pkg) const;
  // The ignore directives, when the files of `pkg` hold some.
  const analysis::IgnoreDirectives* IgnoresOf(const loader::Package& pkg) const;
  // Every directive read.
  const analysis::IgnoreDirectives& ignores() const { return ignores_; }

 private:
  // The file that governs a package: usable, or the path of one that is
  // not.
  struct Governing {
    const config::ConfigFile* file = nullptr;
    std::string unusable;
  };

  void findDirectives(std::span<const analysis::Analyzer* const> suite);
  // Gives the files that ask for GORM's models or rules settings that
  // carry the gorm.io/gorm version `find` tells (asked once, if at all).
  template <typename Find>
  void stampGormVersion(Find find);

  std::span<loader::Package* const> roots_;
  config::ConfigFiles own_files_;  // standalone: the files read, unless
                                  // the caller keeps them
  std::unordered_map<const loader::Package*, Governing>
      governing_;  // packages under no file are absent
  std::vector<std::string> errors_;
  analysis::IgnoreDirectives ignores_;
  // The settings of the files that ask for GORM's models or rules, with
  // the gorm.io/gorm version; other files' settings are their own.
  std::unordered_map<const config::ConfigFile*, analysis::Config> stamped_;
};

// Whether the loader should keep the function bodies of a root package:
// its configuration file (looked up in `files`) asks for GORM's models,
// which are also found where the code hands them to GORM.
bool NeedsBodies(config::ConfigFiles& files, const loader::Package& pkg);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_RUNSETTINGS_H_
