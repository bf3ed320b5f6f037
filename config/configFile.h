// ConfigFile: one modelwarden.toml, parsed and checked.
//
// The file is TOML with six top-level keys, each optional:
//
//   models     = "all" | "gorm"        which struct types are models
//   rules      = "builtin" | "gorm"    whose conventions are checked
//   exclude    = ["glob", ...]         files whose findings are dropped
//   settings   = ["NAME", ...]         extra GORM settings to accept
//   checks     = ["all", "-NAME", ...] the checks of GORM's rules that run
//   checks_url = "https://..."         where findings link to their check
//
// `checks` is read as staticcheck reads its own: the items apply in order
// to an empty set, "all" adding every check, "NAME" one check and "-NAME"
// taking one away; without the key every check runs.
//
// Anything else is an error: a file that does not parse or nests too
// deeply for toml++ (findDeepNesting.h), a key of another name, a value of
// the wrong type, a value that is not one of those listed, a pattern that
// PathGlob refuses, a setting name GORM could never read, a name that is
// no check, a checks_url that is no http, https or file URL or that has a
// fragment.
// Each error is one line that names the file, the line and column, and the
// key: "/m/modelwarden.toml:2:10: key \"models\": ...". There is no
// fallback: a file with an error governs no analysis at all.
//
// A ConfigFile is a plain value that owns its texts; after it is made it is
// only read, by any number of threads.

#ifndef MODELWARDEN_CONFIG_CONFIGFILE_H_
#define MODELWARDEN_CONFIG_CONFIGFILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "analysis/config.h"
#include "support/pathGlob.h"
#include "support/status.h"

namespace mw::config {

inline constexpr std::string_view kConfigFileName = "modelwarden.toml";

struct ConfigFile {
  std::string path;  // as it was read
  std::string dir;   // the directory that holds it, without a trailing '/'
  analysis::Config analysis;
  std::vector<PathGlob> exclude;  // relative to dir

  // Whether the findings in the file `file_name` are dropped. `file_name`
  // is the file's real name (not one that a //line directive gives), an
  // absolute path without empty, "." or ".." elements; a file outside dir
  // is never excluded.
  bool Excludes(std::string_view file_name) const;
};

// Parses `text`, the contents of the file at `path` (an absolute, clean
// path: its directory anchors the exclude patterns).
Result<ConfigFile> ParseConfigFile(std::string_view path,
                                   std::string_view text);

}  // namespace mw::config

#endif  // MODELWARDEN_CONFIG_CONFIGFILE_H_
