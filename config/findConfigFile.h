// ConfigFiles: which modelwarden.toml governs a package, each file read
// once however many packages it governs.
//
// The file that governs a package is the nearest one found from the
// package's directory upwards, within the package's module: a file in a
// directory above the module's root is never read, and a package without
// a module (the standard library's, or one listed in GOPATH mode) has none.
// A standalone run knows each package's module directory from go list; in
// vet-tool mode the go command names only the package's directory, and the
// module's root is the nearest directory above it that holds a go.mod (as
// the go command finds it), unless that is the standard library's.
//
// Only a name that is not a directory counts as a file, for modelwarden.toml
// as for go.mod. A file that is there but cannot be read, or does not parse,
// is an entry with an error: it still governs the packages below it (so that
// none of them is analysed with settings that were not asked for).
//
// Ownership: a ConfigFiles owns its entries; the pointers it hands out stay
// valid while it lives. Threads: one thread at a time (the driver looks the
// packages up on its main thread before any action runs).

#ifndef MODELWARDEN_CONFIG_FINDCONFIGFILE_H_
#define MODELWARDEN_CONFIG_FINDCONFIGFILE_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "config/configFile.h"
#include "support/status.h"

namespace mw::config {

// One configuration file found: its settings, or why it cannot be used.
struct ConfigEntry {
  std::string path;
  std::optional<ConfigFile> file;  // set exactly when error is OK
  Status error;                    // the whole message, the file named in it
};

class ConfigFiles {
 public:
  // The entry of the file that governs a package in `package_dir` whose
  // module's root is `module_dir` (absolute, as go list prints them), or
  // nullptr: no file, no module directory, or the package is not inside it.
  const ConfigEntry* ForPackage(std::string_view package_dir,
                                std::string_view module_dir);

  // The entry of the file that governs a unit in `dir` in vet-tool mode:
  // the nearest file from `dir` up to the nearest directory holding a
  // go.mod, or nullptr when there is none, no go.mod is found, or the
  // go.mod is the standard library's (module std or cmd). A relative `dir`
  // is taken from the current directory.
  const ConfigEntry* ForUnit(std::string_view dir);

  // How many files were read (or found unreadable).
  size_t files_read() const { return files_.size(); }

 private:
  // The entry for a file in `dir` (read the first time), or nullptr.
  const ConfigEntry* fileIn(const std::string& dir);
  // Whether `dir` holds a go.mod (a name that cannot be looked at holds
  // none, as for the go command).
  bool holdsGoMod(const std::string& dir);

  // By file path; entries never move.
  std::map<std::string, std::unique_ptr<ConfigEntry>> files_;
  // By module root and directory ("root\0dir"): the governing entry, also
  // when it is none.
  std::unordered_map<std::string, const ConfigEntry*> nearest_;
};

}  // namespace mw::config

#endif  // MODELWARDEN_CONFIG_FINDCONFIGFILE_H_
