// FileParser: reads and parses distinct source files on the task pool, each
// file once, and keeps the buffers and trees alive. Internal to the loader.
//
// Files are queued in batches; a name queued twice is parsed once. Within a
// batch the workers take the biggest files first, so that the longest
// parses start early and short ones fill the gaps at the end. Each task
// parses into an arena of its own, so there are as many arenas as tasks,
// not as files.
//
// Each file gets its range of positions when it is queued, in the order of
// the queued names, sized before it is parsed: position numbers depend on
// the files and the order they are queued in, never on which worker parses
// which file first (messages that render a syntax node print them).
//
// Ownership: the parser owns the source buffers, the arenas and the file
// records; trees point into them, so it must outlive every tree it hands
// out. The FileSet it adds files to must outlive it.
//
// Threads: Queue, Wait and Find are called by one thread, the loader's;
// Find only after Wait. The files are parsed on the pool's workers.

#ifndef MODELWARDEN_LOADER_PARSEFILES_H_
#define MODELWARDEN_LOADER_PARSEFILES_H_

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gofront/parser.h"
#include "gofront/position.h"
#include "gofront/sourceFile.h"
#include "loader/package.h"
#include "support/arena.h"
#include "support/taskPool.h"

namespace mw::loader {

// What became of one file.
struct ParsedFile {
  std::string name;  // absolute
  uintmax_t size = 0;
  // Its range in the file set, added when queued; nullptr when the set is
  // full.
  gofront::File* file = nullptr;
  gofront::SourceFile source;
  const gofront::ast::File* tree = nullptr;  // nullptr when failed
  bool keep_bodies = false;  // parsed with its bodies whatever the options
  bool failed = false;
  PackageError error;  // when failed: the read or syntax error
};

class FileParser {
 public:
  // Files are parsed on `pool` with `options`.
  FileParser(gofront::FileSet& fset, TaskPool& pool,
             const gofront::ParseOptions& options = {});
  ~FileParser();  // lets the tasks still running finish
  FileParser(const FileParser&) = delete;
  FileParser& operator=(const FileParser&) = delete;

  // Adds every file of `names` not queued before to the file set, in that
  // order, and starts parsing them; returns once they are added, before
  // they are parsed. `keep_bodies`, when not empty, says for each name
  // whether its file keeps its function bodies although the options drop
  // them.
  void Queue(std::span<const std::string> names,
             std::span<const uint8_t> keep_bodies = {});

  // Returns when every queued file is parsed (or failed).
  void Wait();

  // The file queued as `name`, or nullptr. Only after Wait.
  const ParsedFile* Find(const std::string& name) const;

  // Bytes reserved by the arenas and held by the source buffers. Only
  // after Wait.
  LoadMemory MemoryUsage() const;

 private:
  struct Batch;
  // Fills in the sizes of `files`, sharing the work out over the pool's
  // free workers.
  void readSizes(std::span<ParsedFile* const> files);
  void drain(Batch& batch, Arena& arena);
  void parseOne(ParsedFile& file, Arena& arena);

  gofront::FileSet& fset_;
  const gofront::ParseOptions options_;
  TaskPool& pool_;
  // Written by the loader's thread only; a task touches only the files it
  // took (the deque never moves its elements) and its own arena.
  std::deque<ParsedFile> files_;
  std::unordered_map<std::string_view, ParsedFile*> by_name_;  // views names
  std::vector<std::unique_ptr<Arena>> arenas_;
  // Last: destroyed (waited for) first.
  TaskGroup group_;
};

}  // namespace mw::loader

#endif  // MODELWARDEN_LOADER_PARSEFILES_H_
