// FileParser: reads and parses distinct source files on the task pool, each
// file once, and keeps the buffers and trees alive. Internal to the loader.
//
// Files can be queued in several batches from several threads; a name
// queued twice is parsed once. Within a batch normal workers take the
// biggest files first, idle ones the smallest.
// Each task parses into an arena of its own, so there are as many arenas as
// tasks, not as files. The loader queues the files it guesses from the
// patterns while go list still runs (see GuessPackageFiles), then the files
// go list named that the guess missed; a guessed file go list does not name
// is parsed for nothing but harms nobody. Guessed files are parsed on idle
// workers; once go list has answered, PromoteGuesses hands what is left of
// them to the normal workers, since on a busy machine an idle worker may
// wait long for a processor. The guessed files are also grouped by
// directory: when a directory's last one is done, an idle worker calls
// OnGuessedDirParsed's function with the group (see LoadOptions).
//
// Ownership: the parser owns the source buffers, the arenas and the jobs;
// trees point into them, so it must outlive every tree it hands out. The
// FileSet it adds files to must outlive it.
//
// Threads: Queue may be called from any thread; Find only after Wait.

#ifndef MODELWARDEN_LOADER_PARSEFILES_H_
#define MODELWARDEN_LOADER_PARSEFILES_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gofront/parser.h"
#include "gofront/position.h"
#include "gofront/sourceFile.h"
#include "loader/load.h"
#include "support/arena.h"
#include "support/taskPool.h"

namespace mw::loader {

struct GuessedDir;

// What became of one file.
struct ParsedFile {
  std::string name;  // absolute
  uintmax_t size = 0;
  gofront::SourceFile source;
  const gofront::ast::File* tree = nullptr;  // nullptr when failed
  bool failed = false;
  PackageError error;                // when failed: the read or syntax error
  std::atomic<bool> dropped{false};  // no longer wanted: skip if not started
  std::atomic<bool> taken{false};    // a task has it
  std::atomic<bool> done{false};     // parsed, failed or skipped
  GuessedDir* dir = nullptr;  // a guessed file's directory, else nullptr
};

// The files that one guess named in one directory, and how many of them
// are not done yet.
struct GuessedDir {
  std::vector<ParsedFile*> files;  // in the order the guess named them
  std::atomic<size_t> left{0};
};

class FileParser {
 public:
  // Files queued by Queue are parsed on `pool`, those of QueueGuess on
  // `guess_pool`, all with `options`.
  FileParser(gofront::FileSet& fset, TaskPool& pool, TaskPool& guess_pool,
             const gofront::ParseOptions& options = {});
  ~FileParser();  // lets the tasks still running finish
  FileParser(const FileParser&) = delete;
  FileParser& operator=(const FileParser&) = delete;

  // Starts parsing every file of `names` not queued before; returns at once.
  void Queue(std::span<const std::string> names) {
    queue(names, pool_, group_);
  }
  // The same for files that are only likely to be wanted, on the guess
  // pool.
  void QueueGuess(std::span<const std::string> names) {
    queue(names, guess_pool_, guess_group_);
  }

  // What an idle worker calls once it has finished the last guessed file
  // of a directory, with that directory's files, some of which may have
  // failed or been dropped. Set before the first QueueGuess.
  using GuessedDirFunc = std::function<void(std::span<ParsedFile* const>)>;
  void OnGuessedDirParsed(GuessedDirFunc f) { on_guessed_dir_ = std::move(f); }

  // Hands the guessed files that no task has started yet to the normal
  // pool; the guess pool's tasks take no further file. Once per batch.
  void PromoteGuesses();

  // How many files are done so far, and whether a guessed file waits for
  // an idle worker: together they tell a starved guess pool.
  uint64_t FilesDone() const { return files_done_.load(); }
  bool GuessesWaiting() const;

  // Lets queued files that no task has started yet be skipped.
  void Cancel() { cancelled_ = true; }

  // Lets queued files not among `names` that no task has started yet be
  // skipped: go list has answered, and the guess included them in vain.
  void DropAllBut(std::span<const std::string> names);

  // Returns when every queued file that is still wanted, and every dropped
  // one a task had started, is done: no file is parsed after that. One
  // thread at a time.
  void Wait();

  // The file queued as `name`, or nullptr. Only after Wait.
  const ParsedFile* Find(const std::string& name) const;

  // Bytes reserved by the arenas and held by the source buffers. Only
  // after Wait.
  LoadResult::Memory MemoryUsage() const;

 private:
  struct Batch;
  void queue(std::span<const std::string> names, TaskPool& pool,
             TaskGroup& group);
  // Fills in the sizes of `files`, which no task has yet, sharing the work
  // out over `pool` when it is not null and has workers to spare.
  static void readSizes(std::span<ParsedFile* const> files, TaskPool* pool);
  // Puts the files of a guess into groups by directory. Holds mu_.
  void groupByDirectory(std::span<ParsedFile* const> files);
  // Starts up to one task per worker of `pool` that parse the files of
  // `batch` not taken yet, each into an arena of its own.
  void startTasks(const std::shared_ptr<Batch>& batch, TaskPool& pool,
                  TaskGroup& group);
  // `guess`: a task of the guess pool, which stops once the batch is
  // promoted.
  void drain(Batch& batch, Arena& arena, bool guess);
  void parseOne(ParsedFile& file, Arena& arena);

  gofront::FileSet& fset_;
  const gofront::ParseOptions options_;
  TaskPool& pool_;
  TaskPool& guess_pool_;
  std::atomic<bool> cancelled_{false};
  std::atomic<uint64_t> files_done_{0};
  mutable std::mutex mu_;
  std::deque<ParsedFile>
      files_;  // guarded by mu_ (the deque; each file by its task)
  // Keys view the files' names.
  std::unordered_map<std::string_view, ParsedFile*> by_name_;  // guarded by mu_
  std::vector<std::unique_ptr<Arena>> arenas_;   // guarded by mu_ (the vector)
  std::vector<std::shared_ptr<Batch>> batches_;  // guarded by mu_
  std::deque<GuessedDir> dirs_;                  // guarded by mu_ (the deque)
  GuessedDirFunc on_guessed_dir_;
  std::mutex done_mu_;
  std::condition_variable done_cv_;  // awaited_ became done
  const ParsedFile* awaited_ = nullptr;  // guarded by done_mu_
  // Last: destroyed (waited for) first.
  TaskGroup guess_group_;
  TaskGroup group_;
};

// The .go files that relative or absolute directory patterns ("." "./x"
// "./x/..." "../y" "/abs/z/...") name, by the go command's rules for
// walking directories: no directory whose name starts with "." or "_", no
// "testdata", no nested module; no file whose name starts with "." or "_";
// test files only when `tests`. Other patterns (import paths, "std") add
// nothing. At most `limit` files. A guess: build constraints are not read.
// The walk ends early, with what it has, once `*stop` is set.
std::vector<std::string> GuessPackageFiles(
    std::span<const std::string> patterns, bool tests,
    const std::filesystem::path& cwd, size_t limit,
    const std::atomic<bool>* stop = nullptr);

// The .go files of the standard library when `patterns` holds "std": the
// directories under goroot/src but cmd (and, by the rules above, no
// testdata, no hidden directory, no nested module); test files only when
// `tests`; no file whose name limits it to a GOOS or GOARCH other than
// `goos`/`goarch` (x_windows.go, x_arm64_test.go), and none whose
// //go:build line rules it out for that platform and the release named in
// goroot/VERSION (tags other than the platform's, unix, gc, cgo and go1.N
// count as off). At most `limit` files; none when goroot is empty. Ends
// early, with what it has, once `*stop` is set.
std::vector<std::string> GuessStdFiles(std::span<const std::string> patterns,
                                       bool tests,
                                       const std::filesystem::path& goroot,
                                       std::string_view goos,
                                       std::string_view goarch, size_t limit,
                                       const std::atomic<bool>* stop = nullptr);

// Where the go command keeps the standard library, as a guess: $GOROOT,
// else the directory above the one holding `go` (symbolic links resolved)
// found on $PATH; empty when that has no src directory.
std::filesystem::path GuessGoRoot();

}  // namespace mw::loader

#endif  // MODELWARDEN_LOADER_PARSEFILES_H_
