// Load: the Go packages that patterns match, listed by `go list` and parsed.
//
// Load asks go list (see goList.h) for the matched packages and all their
// dependencies, then parses the files of the root packages (those go list
// printed with DepOnly false: the matched packages and, with tests, their
// test variants). Dependencies are listed but not parsed: they serve only the
// ill-typed rule and the imports map.
//
// Every root file is read and parsed once, on the task pool, biggest files
// first, into one FileSet shared by the whole load (for directory patterns
// and std the parse starts on a guess while go list still runs, see
// parseFiles.h, and the caller may analyse the guessed packages then, see
// LoadOptions::on_guessed_package); a
// file that a package and its test variant share (same absolute name) is parsed
// once and the same tree is handed to both, so its positions are the same in
// both.
//
// Ownership: the LoadResult owns everything: the FileSet, the source
// buffers, the syntax trees (in the parse tasks' arenas), the modules and the
// packages. Pointers between packages, to modules and to trees stay valid
// while the LoadResult lives, also when it is moved. After Load returns,
// nothing changes any more and any number of threads may read it.

#ifndef MODELWARDEN_LOADER_LOAD_H_
#define MODELWARDEN_LOADER_LOAD_H_

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gofront/position.h"
#include "loader/goList.h"
#include "support/status.h"
#include "support/taskPool.h"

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

struct LoadResult {
  LoadResult();
  ~LoadResult();
  LoadResult(LoadResult&&) noexcept;
  LoadResult& operator=(LoadResult&&) noexcept;

  // Positions of every parsed file.
  std::unique_ptr<gofront::FileSet> fset;
  // Every listed package, in go list's order (dependencies first).
  std::vector<std::unique_ptr<Package>> packages;
  // The matched packages and their test variants, in go list's order. Empty
  // when the patterns matched nothing (go list then only warns).
  std::vector<Package*> roots;
  // Lines go list wrote on standard error although it succeeded (warnings
  // such as "go: warning: \"./x/...\" matched no packages"). Load does not
  // print them; the caller decides.
  std::vector<std::string> warnings;

  // Bytes held by the syntax trees' arenas and by the source buffers.
  struct Memory {
    size_t arenas = 0;
    size_t sources = 0;
  };
  Memory MemoryUsage() const;

  // Source buffers, arenas and modules behind the pointers above.
  struct Storage;
  std::unique_ptr<Storage> storage;
};

struct LoadOptions {
  bool tests = true;  // ask for test variants (go list -test)
  // Where files are parsed; nullptr: TaskPool::Default().
  TaskPool* pool = nullptr;
  // Where the guessed files are parsed while go list runs; nullptr:
  // TaskPool::Idle(), so that the guess does not slow go list down.
  TaskPool* guess_pool = nullptr;
  // Start parsing the .go files of directory patterns ("./...") while go
  // list runs. Only what go list names is used either way.
  bool guess_files = true;
  // Parse without keeping function bodies (see gofront::ParseOptions), for
  // callers that read declarations only. Errors in bodies still count.
  bool drop_function_bodies = false;
  // Called on an idle worker while go list runs, once for each set of
  // guessed files that likely makes up one package, when all of them have
  // parsed without error: a directory's non-test files, those followed by
  // its in-package test files, and its external test files, each in name
  // order, as go list would name them. A package whose trees turn out the
  // same, one for one, is made of exactly these files. Not called once go
  // list has answered; a call under way then may still finish after Load
  // returns, but not after the LoadResult is destroyed.
  using GuessedPackageFunc =
      std::function<void(const gofront::FileSet& fset,
                         std::span<const gofront::ast::File* const> files)>;
  GuessedPackageFunc on_guessed_package = nullptr;
};

// At most this many files are parsed on a guess.
inline constexpr size_t kMaxGuessedFiles = 20000;

// How often the guess's progress is looked at while go list runs.
inline constexpr std::chrono::milliseconds kGuessWatchPeriod{50};

// When the idle workers finish no guessed file for this long while go list
// runs, the guess goes to the normal workers (see GuessWatch). go list
// itself keeps a small machine busy in bursts (up to 150 ms on two cores,
// std listed): taking the guess over then would only slow go list down.
inline constexpr std::chrono::milliseconds kGuessStarvedAfter{500};

// Lists and parses. Fails as a whole only when there is no listing: go cannot
// be run, go list fails without printing packages (its standard error,
// trimmed, is the message, e.g. "go: go.mod file not found in current
// directory or any parent directory; see 'go help modules'"), or its output
// cannot be decoded. Problems of single packages are their errors.
Result<LoadResult> Load(std::span<const std::string> patterns,
                        const LoadOptions& options, GoListRunner& runner);

}  // namespace mw::loader

#endif  // MODELWARDEN_LOADER_LOAD_H_
