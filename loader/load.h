// Load: the Go packages that patterns match, listed by `go list` and parsed.
//
// Load asks go list (see goList.h) for the matched packages and all their
// dependencies, then parses the files of the root packages (those go list
// printed with DepOnly false: the matched packages and, with tests, their
// test variants). Dependencies are listed but not parsed: they serve only the
// ill-typed rule and the imports map.
//
// A package's files are its GoFiles, but for packages that use cgo (or
// SWIG): what they compile is cgo's output, which only go list -compiled
// names, together with the imports cgo adds and cgo's own failure. A second
// go list -compiled call, made only when there are such packages, asks about
// them alone (roots and dependencies, test variants included), while the
// other roots' files are parsed. The result is what a single -compiled
// call over every package gives, at a fraction of its cost: -compiled
// makes go list prepare a build of every package it lists.
//
// Every root file is read and parsed once, on the task pool, biggest files
// first, into one FileSet shared by the whole load; a file that a package
// and its test variant share (same absolute name) is parsed once and the
// same tree is handed to both, so its positions are the same in both.
//
// Ownership: the LoadResult owns everything: the FileSet, the source
// buffers, the syntax trees (in the parse tasks' arenas), the modules and the
// packages. Pointers between packages, to modules and to trees stay valid
// while the LoadResult lives, also when it is moved. After Load returns,
// nothing changes any more and any number of threads may read it.

#ifndef MODELWARDEN_LOADER_LOAD_H_
#define MODELWARDEN_LOADER_LOAD_H_

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gofront/position.h"
#include "loader/goList.h"
#include "loader/package.h"
#include "support/status.h"
#include "support/taskPool.h"

namespace mw::loader {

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
  LoadMemory MemoryUsage() const;
  // The text of the parsed file `name` (absolute) as it was read; nullopt
  // for a file that was not parsed.
  std::optional<std::string_view> SourceText(const std::string& name) const;

  // Source buffers, arenas and modules behind the pointers above.
  struct Storage;
  std::unique_ptr<Storage> storage;
};

struct LoadOptions {
  bool tests = true;  // ask for test variants (go list -test)
  // Where files are parsed; nullptr: TaskPool::Default().
  TaskPool* pool = nullptr;
  // Parse without keeping function bodies (see gofront::ParseOptions), for
  // callers that read declarations only. Errors in bodies still count.
  bool drop_function_bodies = false;
  // With drop_function_bodies: the root packages whose files keep their
  // bodies all the same (asked once per root package, on the calling
  // thread, when its module is known; a file that a package shares with its
  // test variant follows the first of them). Empty: none.
  std::function<bool(const Package&)> keep_bodies = nullptr;
};

// Lists and parses. Fails as a whole only when there is no listing: go cannot
// be run, go list fails without printing packages (its standard error,
// trimmed, is the message, e.g. "go: go.mod file not found in current
// directory or any parent directory; see 'go help modules'"), or its output
// cannot be decoded. Problems of single packages are their errors.
Result<LoadResult> Load(std::span<const std::string> patterns,
                        const LoadOptions& options, GoListRunner& runner);

}  // namespace mw::loader

#endif  // MODELWARDEN_LOADER_LOAD_H_
