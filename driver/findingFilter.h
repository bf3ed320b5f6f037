// FindingFilter: drops the findings that the user asked not to see, in
// both modes: those that an ignore directive silences, and those in a file
// that the governing configuration file excludes.
//
// A file is matched against the `exclude` patterns by its real name, the
// file that the repository holds, not the name a //line directive gives
// its positions: a generated file that points its positions at its source
// is excluded as the generated file. Findings without a position are never
// dropped.
//
// Ownership: refers to the directives and the FileSet, which must outlive
// it. Threads: one thread at a time (it caches each file's answer).

#ifndef MODELWARDEN_DRIVER_FINDINGFILTER_H_
#define MODELWARDEN_DRIVER_FINDINGFILTER_H_

#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/ignoreDirectives.h"
#include "analysis/pass.h"
#include "config/configFile.h"
#include "gofront/position.h"

namespace mw::driver {

class FindingFilter {
 public:
  FindingFilter(const analysis::IgnoreDirectives& ignores,
                const gofront::FileSet& fset)
      : ignores_(ignores), fset_(fset) {}

  // Drops from `diagnostics` those of `analyzer` that a directive silences
  // or whose file `config` excludes (no file: nothing is excluded), keeping
  // the others in order. Returns whether any was dropped.
  bool Apply(std::string_view analyzer, const config::ConfigFile* config,
             std::vector<analysis::Diagnostic>& diagnostics);

 private:
  bool excluded(const config::ConfigFile& config, gofront::Pos pos);

  const analysis::IgnoreDirectives& ignores_;
  const gofront::FileSet& fset_;
  std::map<std::pair<const config::ConfigFile*, const gofront::File*>, bool>
      excluded_;
};

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_FINDINGFILTER_H_
