// Package, Module and PackageError: what the loader knows of one listed Go
// package, as the driver and the analyzers read it.
//
// Ownership: a LoadResult (load.h) owns every Package and Module of a load
// and the trees a Package points to; the pointers between them stay valid
// while it lives. Nothing changes after Load returns: any number of threads
// may read a Package then.

#ifndef MODELWARDEN_LOADER_PACKAGE_H_
#define MODELWARDEN_LOADER_PACKAGE_H_

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace mw::gofront::ast {
struct File;
}

namespace mw::loader {

// One error of a package: the position text ("file:line:col", empty when the
// error has no position) and the message.
struct PackageError {
  std::string pos;
  std::string msg;
};

struct Module {
  std::string path;
  // The module's root directory, absolute, as go list prints it; empty
  // when the module has none (a vendored dependency).
  std::string dir;
  // The version the build uses (Replace's when replaced); empty for the
  // main module and for a replacement by a directory.
  std::string version;
  bool main = false;
  bool has_error = false;
  std::string error;  // the module's error text when has_error
};

struct Package {
  // As go list names it: the import path, or "p [p.test]", "p_test
  // [p.test]" and "p.test" for the variants that tests add.
  std::string id;
  std::string name;
  std::string pkg_path;  // the import path without the variant suffix
  std::string dir;
  // The Go files as compiled (build constraints applied, cgo processed), in
  // go list's order, as absolute names. Filled for every package.
  std::vector<std::string> compiled_go_files;
  // One tree per compiled file, same order; filled for roots only. A file
  // that failed to read or parse beyond repair is left out.
  std::vector<const gofront::ast::File*> syntax;
  // In order: go list's error for the package, then errors of reading and
  // parsing its files in file order.
  std::vector<PackageError> errors;
  // errors is not empty, or a package this one imports is ill-typed.
  bool ill_typed = false;
  // Import path as written in the source -> imported package, in ascending
  // byte order of path. Imports go list could not find are absent.
  std::map<std::string, Package*> imports;
  const Module* module = nullptr;  // nullptr when the package has none
  bool root = false;
  std::string for_test;  // for test variants: the package under test
  bool standard = false;
};

// Bytes held by a load's syntax trees (their arenas) and source buffers.
struct LoadMemory {
  size_t arenas = 0;
  size_t sources = 0;
};

}  // namespace mw::loader

#endif  // MODELWARDEN_LOADER_PACKAGE_H_
