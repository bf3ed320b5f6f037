// Running `go list` and reading what it prints.
//
// The loader learns which packages the patterns match, their files and their
// imports from the go command's listing:
//
//   go list -e -json=<fields> [-test] -deps -- <patterns>
//
// run in the current directory with the process environment. -e makes go
// list report most problems per package (in the package's Error field) and
// exit 0; -deps lists every dependency before its importers; -test adds the
// test variants "p [p.test]", "p_test [p.test]" and the test program "p.test".
// -compiled, which names the files as the compiler sees them, is asked for
// only of the few packages that need it (see load.h): it makes go list
// prepare a build of every package it lists.
//
// GoListRunner is abstract so that tests feed captured output instead of
// running go. SpawnGoListRunner runs the real command with posix_spawnp and an
// argument vector, never through a shell, and puts "--" before the patterns
// so that no pattern can become a flag.
//
// DecodeGoList turns the stream of concatenated JSON objects into
// ListedPackage records. It copies every text it keeps: the records own their
// strings and outlive the buffer.
//
// Threads: a runner or a GoListDecoder is used by one thread at a time;
// DecodeGoList is a pure function.

#ifndef MODELWARDEN_LOADER_GOLIST_H_
#define MODELWARDEN_LOADER_GOLIST_H_

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/status.h"

namespace simdjson::dom {
class parser;
}

namespace mw::loader {

// What one go list run printed.
struct GoListOutput {
  std::string stdout_text;
  std::string stderr_text;
  int exit_code = 0;  // the exit status; 128+signal when killed by a signal
};

// The top-level fields the loader asks go list for (the -json= list).
inline constexpr std::string_view kGoListFields =
    "ImportPath,Name,Dir,GoFiles,CompiledGoFiles,CgoFiles,SwigFiles,"
    "SwigCXXFiles,Imports,ImportMap,DepOnly,ForTest,Module,Error,DepsErrors,"
    "Incomplete,Standard";

// The flags of one go list call.
struct GoListCall {
  bool tests = false;     // -test: add the test variants of the matches
  bool deps = true;       // -deps: list every dependency as well
  bool compiled = false;  // -compiled: fill CompiledGoFiles (runs cgo)
};

// The argument vector after the program name: list -e -json=... [-compiled]
// [-test] [-deps] -- patterns...
std::vector<std::string> GoListArgs(std::span<const std::string> patterns,
                                    const GoListCall& call);

class GoListRunner {
 public:
  virtual ~GoListRunner() = default;
  // Runs go list with `args` (as GoListArgs makes them). A non-OK status
  // means the command could not be run at all (for example go is not on
  // PATH); a command that ran and failed gives OK with its exit code.
  virtual Result<GoListOutput> Run(std::span<const std::string> args) = 0;

  // Like Run, but hands standard output to `sink` piece by piece as it
  // arrives (stdout_text stays empty), so that the listing can be decoded
  // while go list still prints it. By default, Run's whole output at once.
  using OutputSink = std::function<void(std::string_view)>;
  virtual Result<GoListOutput> RunStreaming(std::span<const std::string> args,
                                            const OutputSink& sink);
};

// Runs the real go command. `program` is looked up on PATH like a shell
// would (posix_spawnp); it is configurable for tests.
class SpawnGoListRunner : public GoListRunner {
 public:
  explicit SpawnGoListRunner(std::string program = "go")
      : program_(std::move(program)) {}
  Result<GoListOutput> Run(std::span<const std::string> args) override;
  Result<GoListOutput> RunStreaming(std::span<const std::string> args,
                                    const OutputSink& sink) override;

 private:
  std::string program_;
};

// An error as go list reports it for one package. pos is go list's own
// "file:line:col" text, relative to the current directory or absolute, or
// empty.
struct GoListError {
  std::string pos;
  std::string err;
  std::vector<std::string> import_stack;
};

struct GoListModule {
  std::string path;
  std::string dir;  // Module.Dir: where its files are; empty when none
  // The version the build uses: Module.Version, or Module.Replace.Version
  // when the module is replaced (empty for a replacement by a directory,
  // and for the main module).
  std::string version;
  bool main = false;
  bool has_error = false;
  std::string error;  // Module.Error.Err
};

// One package of the listing, with the fields the loader reads.
struct ListedPackage {
  std::string import_path;  // also the package ID: "p [p.test]" for variants
  std::string name;
  std::string dir;
  std::vector<std::string> go_files;           // relative to dir
  std::vector<std::string> compiled_go_files;  // relative to dir or absolute
  // CgoFiles, SwigFiles or SwigCXXFiles is not empty: only cgo's output
  // names the files that are compiled, and it adds imports.
  bool uses_cgo = false;
  std::vector<std::string> imports;
  std::vector<std::pair<std::string, std::string>>
      import_map;  // source path -> ID
  bool dep_only = false;
  std::string for_test;
  bool has_module = false;
  GoListModule module;
  bool has_error = false;
  GoListError error;
  std::vector<GoListError> deps_errors;
  bool incomplete = false;
  bool standard = false;
};

// Decodes the concatenated JSON objects of a go list -json run, in order. A
// text that is not such a stream (not JSON, truncated, a field of the wrong
// type) gives one error naming the cause and the byte offset.
Result<std::vector<ListedPackage>> DecodeGoList(std::string_view json);

// The same, for a listing that arrives piece by piece: Feed decodes every
// package complete so far, while go list still prints the rest, and Finish
// what is left. The packages are those of DecodeGoList on the whole text,
// and so is an error in well-formed JSON (a field of the wrong type, a
// value cut off); text that is not JSON fails too, but the cause that
// simdjson names may differ, as it depends on where a batch ends.
class GoListDecoder {
 public:
  GoListDecoder();
  ~GoListDecoder();
  GoListDecoder(const GoListDecoder&) = delete;
  GoListDecoder& operator=(const GoListDecoder&) = delete;

  void Feed(std::string_view bytes);
  Result<std::vector<ListedPackage>> Finish();

 private:
  Status decode(std::string_view json);

  std::string pending_;  // not decoded yet
  size_t scanned_ = 0;   // bytes of pending_ searched for a package's end
  size_t offset_ = 0;    // where pending_ starts in the whole text
  std::vector<ListedPackage> packages_;
  Status status_;  // the first error; nothing is decoded after it
  std::unique_ptr<simdjson::dom::parser> parser_;
};

}  // namespace mw::loader

#endif  // MODELWARDEN_LOADER_GOLIST_H_
