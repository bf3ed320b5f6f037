// The configuration file that `go vet` writes for each unit it hands to a
// vet tool, and its decoding.
//
// The go command writes the file with encoding/json from its own record;
// we read it the way encoding/json reads into a struct: a key names a field
// when it equals the field's name, or failing that when it equals it without
// regard to case (ASCII letters fold, and so do the two non-ASCII runes that
// Go folds onto ASCII letters, U+212A KELVIN SIGN onto k and U+017F LONG S
// onto s; no other Unicode folding is needed since every field name is
// ASCII). Keys of other names are ignored; a missing key leaves its field
// empty; null leaves a text or boolean alone and empties a list or map. A
// later duplicate key overwrites a text, boolean or list and adds to a map,
// as encoding/json does.
//
// A VetConfig is a plain value that owns its texts.

#ifndef MODELWARDEN_DRIVER_VETCONFIG_H_
#define MODELWARDEN_DRIVER_VETCONFIG_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace mw::driver {

// One unit as the go command describes it. Members keep the JSON keys' names.
struct VetConfig {
  std::string ID;          // key of the unit's results in JSON output
  std::string Compiler;    // "gc" or "gccgo": who wrote the export data
  std::string Dir;         // read, not used
  std::string ImportPath;  // the unit's package path
  std::string GoVersion;
  std::vector<std::string> GoFiles;  // parsed and analysed, in this order
  std::vector<std::string> NonGoFiles;
  std::vector<std::string> IgnoredFiles;
  std::string ModulePath;
  std::string ModuleVersion;
  std::map<std::string, std::string> ImportMap;    // import path -> package path
  std::map<std::string, std::string> PackageFile;  // package path -> export data
  std::map<std::string, bool> Standard;            // package path -> in std
  std::map<std::string, std::string> PackageVetx;  // package path -> facts file
  bool VetxOnly = false;     // analyse for facts only: print nothing
  std::string VetxOutput;    // where this unit's facts file goes
  // Where the go command wants the tool's standard output (the JSON tree);
  // empty: the process's own standard output. Newer go commands set it and
  // read findings only from there.
  std::string Stdout;
  bool SucceedOnTypecheckFailure = false;
};

// Decodes the text of a configuration file. The error message is the
// decoder's reason alone, in encoding/json's words where the fault is a
// value of the wrong JSON type ("json: cannot unmarshal number into Go
// struct field Config.GoFiles of type string"), a text cut short, or
// nesting deeper than encoding/json's limit of 10000 levels ("invalid
// character '[' exceeded max depth"); the caller adds the file.
Result<VetConfig> DecodeVetConfig(std::string_view json);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_VETCONFIG_H_
