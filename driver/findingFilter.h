// FindingFilter: drops the findings in a file that the governing
// configuration file excludes, in both modes. (Those that an ignore
// directive silences never leave their pass: see analysis::Pass::Report.)
//
// A file is matched against the `exclude` patterns by its real name, the
// file that the repository holds, not the name a //line directive gives
// its positions: a generated file that points its positions at its source
// is excluded as the generated file. Findings without a position are never
// dropped.
//
// Ownership: refers to the FileSet, which must outlive it. Threads: one
// thread at a time (it caches each file's answer).

#ifndef MODELWARDEN_DRIVER_FINDINGFILTER_H_
#define MODELWARDEN_DRIVER_FINDINGFILTER_H_

#include <map>
#include <utility>
#include <vector>

#include "analysis/pass.h"
#include "config/configFile.h"
#include "gofront/position.h"

namespace mw::driver {

class FindingFilter {
 public:
  explicit FindingFilter(const gofront::FileSet& fset) : fset_(fset) {}

  // Drops from `diagnostics` those whose file `config` excludes (no file:
  // nothing is excluded), keeping the others in order. Returns whether any
  // was dropped.
  bool Apply(const config::ConfigFile* config,
             std::vector<analysis::Diagnostic>& diagnostics);

 private:
  bool excluded(const config::ConfigFile& config, gofront::Pos pos);

  const gofront::FileSet& fset_;
  std::map<std::pair<const config::ConfigFile*, const gofront::File*>, bool>
      excluded_;
};

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_FINDINGFILTER_H_
