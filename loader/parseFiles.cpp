#include "loader/parseFiles.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "support/threadSafety.h"

namespace mw::loader {

namespace fs = std::filesystem;

// The files of one Queue call, biggest first, and the part of them that no
// task has taken yet.
struct FileParser::Batch {
  std::vector<ParsedFile*> order;
  std::atomic<size_t> next{0};

  ParsedFile* Take() {
    const size_t i = next.fetch_add(1, std::memory_order_relaxed);
    return i < order.size() ? order[i] : nullptr;
  }
};

FileParser::FileParser(gofront::FileSet& fset, TaskPool& pool,
                       const gofront::ParseOptions& options)
    : fset_(fset), options_(options), pool_(pool), group_(&pool) {}

FileParser::~FileParser() { group_.Wait(); }

void FileParser::Queue(std::span<const std::string> names,
                       std::span<const uint8_t> keep_bodies) {
  auto batch = std::make_shared<Batch>();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (by_name_.find(name) != by_name_.end()) continue;
    ParsedFile& file = files_.emplace_back();
    file.name = name;
    file.keep_bodies = i < keep_bodies.size() && keep_bodies[i] != 0;
    by_name_.emplace(file.name, &file);
    batch->order.push_back(&file);
  }
  if (batch->order.empty()) return;
  readSizes(batch->order);
  for (ParsedFile* file : batch->order) {
    // A file too large for a Pos gets no range; parseOne says why.
    if (file->size < UINT32_MAX)
      file->file = fset_.AddFile(file->name, static_cast<uint32_t>(file->size));
  }
  std::stable_sort(batch->order.begin(), batch->order.end(),
                   [](const ParsedFile* a, const ParsedFile* b) {
                     return a->size > b->size;
                   });
  // One task per worker, each with an arena of its own: an arena per file
  // would waste most of a block on every small file.
  const size_t tasks = std::min<size_t>(pool_.size(), batch->order.size());
  for (size_t t = 0; t < tasks; t++) {
    Arena* arena = arenas_.emplace_back(std::make_unique<Arena>()).get();
    group_.Run([this, batch, arena] { drain(*batch, *arena); });
  }
}

void FileParser::readSizes(std::span<ParsedFile* const> files) {
  // A stat call is a path lookup: for thousands of files that is
  // milliseconds before the first parse. The caller and the pool's free
  // workers take parts in turn; a worker busy with a parse joins later or
  // never, and then finds nothing left, so the caller waits only for parts
  // already taken.
  static constexpr size_t kPart = 128;
  struct Shared {
    std::span<ParsedFile* const> files;
    std::atomic<size_t> next{0};
    Mutex mu;
    CondVar cv;  // done reached parts
    size_t done MW_GUARDED_BY(mu) = 0;
  };
  auto shared = std::make_shared<Shared>();
  shared->files = files;
  const size_t parts = (files.size() + kPart - 1) / kPart;
  auto work = [shared, parts] {
    for (;;) {
      const size_t i = shared->next.fetch_add(1);
      if (i >= parts) return;
      const std::span<ParsedFile* const> part = shared->files.subspan(
          i * kPart, std::min(kPart, shared->files.size() - i * kPart));
      for (ParsedFile* file : part) {
        std::error_code ec;
        const uintmax_t size = fs::file_size(file->name, ec);
        file->size = ec ? 0 : size;
      }
      MutexLock lock(shared->mu);
      if (++shared->done == parts) shared->cv.SignalAll();
    }
  };
  for (unsigned t = 0; t < pool_.size() && t + 1 < parts; t++)
    pool_.Submit(work);
  work();
  MutexLock lock(shared->mu);
  while (shared->done != parts) shared->cv.Wait(shared->mu);
}

void FileParser::drain(Batch& batch, Arena& arena) {
  while (ParsedFile* file = batch.Take()) parseOne(*file, arena);
}

void FileParser::parseOne(ParsedFile& file, Arena& arena) {
  Result<gofront::SourceFile> read = gofront::ReadSourceFile(file.name);
  if (!read.ok()) {
    file.failed = true;
    file.error = {"", read.status().message()};
    return;
  }
  file.source = std::move(read).value();
  gofront::ParseOptions own_options;
  const gofront::ParseOptions* options = &options_;
  if (file.keep_bodies && options_.drop_function_bodies) {
    own_options = options_;
    own_options.drop_function_bodies = false;
    options = &own_options;
  }
  gofront::SyntaxError syntax_error;
  if (file.file != nullptr && file.file->size() == file.source.size()) {
    file.tree = gofront::ParseFile(*file.file, arena, file.source.text(),
                                   &syntax_error, *options);
  } else {
    // The file changed size since it was sized (or did not fit): it gets a
    // range after all others. Positions then depend on when it is parsed,
    // but only while the sources change under the load.
    file.tree = gofront::ParseFile(fset_, arena, file.name, file.source.text(),
                                   &syntax_error, *options);
  }
  if (file.tree != nullptr) return;
  file.failed = true;
  // ParseFile fails without a position only when the file set is full.
  file.error = {syntax_error.pos == gofront::kNoPos
                    ? file.name
                    : fset_.PositionTextOf(syntax_error.pos),
                syntax_error.message};
}

void FileParser::Wait() { group_.Wait(); }

const ParsedFile* FileParser::Find(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

LoadMemory FileParser::MemoryUsage() const {
  LoadMemory m;
  for (const auto& arena : arenas_) m.arenas += arena->MemoryUsage();
  for (const ParsedFile& f : files_) m.sources += f.source.size();
  return m;
}

}  // namespace mw::loader
