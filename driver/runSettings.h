// RunSettings: what the configuration files and the ignore directives ask
// of a standalone run.
//
// Before the actions run, the file that governs each root package is
// found (each file read once, see config/findConfigFile.h), and each action
// gets its package's analysis settings; under a file that cannot be used
// it gets the error "analysis skipped due to errors in <file>" instead and
// does not run, so that no package is analysed with settings other than
// those asked for. The file's own error is a log line, printed once.
//
// Each action gets the directives of its package's files, and its passes
// drop the findings they silence. After the actions have run, the
// findings that lie in a file the package's configuration excludes are
// dropped; and the problems of the directives themselves become
// actions of their own, under the name IgnoreDirective, one for each root
// package that was analysed and has some, to be printed before the
// analyzers' (a file shared by a package and its test variant gives its
// problems to both, as it gives its findings).
//
// Without any configuration file and any directive nothing here changes
// an action: the run is the same as without RunSettings.
//
// Ownership: refers to the root packages and owns the configuration files
// read; it must outlive the actions, which point at its settings. Threads:
// the main thread only; actions read their settings while they run.

#ifndef MODELWARDEN_DRIVER_RUNSETTINGS_H_
#define MODELWARDEN_DRIVER_RUNSETTINGS_H_

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/ignoreDirectives.h"
#include "analysis/pass.h"
#include "config/findConfigFile.h"
#include "driver/action.h"
#include "loader/load.h"

namespace mw::driver {

class RunSettings {
 public:
  // Finds the configuration file of every root package. `suite` is every
  // analyzer of the suite, selected or not: the names a directive may give.
  RunSettings(std::span<loader::Package* const> roots,
              std::span<const analysis::Analyzer* const> suite);

  // The errors of the configuration files that cannot be used, one log
  // line's text each, in the order of the first root package under each.
  const std::vector<std::string>& errors() const { return errors_; }

  // Gives each action the settings of its package's file, or the error
  // that skips it, and the ignore directives of its package's files.
  void Configure(std::span<Action> actions) const;

  // After the actions have run: drops excluded findings from them and
  // returns the IgnoreDirective actions, in root order.
  std::vector<Action> Apply(std::span<Action> actions,
                            const gofront::FileSet& fset) const;

 private:
  std::span<loader::Package* const> roots_;
  config::ConfigFiles files_;
  std::unordered_map<const loader::Package*, const config::ConfigEntry*>
      governing_;  // packages under no file are absent
  std::vector<std::string> errors_;
  // Of the files of every root package that can be analysed.
  analysis::IgnoreDirectives ignores_;
};

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_RUNSETTINGS_H_
