#include "loader/parseFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "gofront/buildConstraint.h"
#include "gofront/parser.h"

namespace mw::loader {

namespace fs = std::filesystem;

// The files of one Queue call, biggest first, and the part of them that no
// task has taken yet. Normal tasks take the biggest file left, so that the
// longest parses start early and short ones fill the gaps at the end. Idle
// tasks take the smallest: an idle worker that a busy machine leaves
// without a processor then holds up only a small file.
struct FileParser::Batch {
  std::vector<ParsedFile*> order;
  bool guess = false;                 // queued by QueueGuess
  std::atomic<bool> promoted{false};  // guess tasks take no further file

  ParsedFile* Take(bool smallest) {
    std::lock_guard<std::mutex> lock(mu);
    if (first == last) return nullptr;
    return smallest ? order[--last] : order[first++];
  }
  size_t Left() {
    std::lock_guard<std::mutex> lock(mu);
    return last - first;
  }

  std::mutex mu;
  size_t first = 0;  // guarded by mu: order[first, last) is not taken
  size_t last = 0;   // guarded by mu
};

FileParser::FileParser(gofront::FileSet& fset, TaskPool& pool,
                       TaskPool& guess_pool,
                       const gofront::ParseOptions& options)
    : fset_(fset),
      options_(options),
      pool_(pool),
      guess_pool_(guess_pool),
      guess_group_(&guess_pool),
      group_(&pool) {}

FileParser::~FileParser() {
  Cancel();
  guess_group_.Wait();
  group_.Wait();
}

void FileParser::queue(std::span<const std::string> names, TaskPool& pool,
                       TaskGroup& group) {
  auto batch = std::make_shared<Batch>();
  batch->guess = &group == &guess_group_;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const std::string& name : names) {
      if (by_name_.find(name) != by_name_.end()) continue;
      ParsedFile& file = files_.emplace_back();
      file.name = name;
      by_name_.emplace(file.name, &file);
      batch->order.push_back(&file);
    }
  }
  if (batch->order.empty()) return;
  // Not under the lock: the normal pool's workers may help, and they may
  // be waiting for the lock themselves.
  readSizes(batch->order, batch->guess ? nullptr : &pool);
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (batch->guess) groupByDirectory(batch->order);
    std::stable_sort(batch->order.begin(), batch->order.end(),
                     [](const ParsedFile* a, const ParsedFile* b) {
                       return a->size > b->size;
                     });
    batch->last = batch->order.size();
    batches_.push_back(batch);
  }
  startTasks(batch, pool, group);
}

void FileParser::readSizes(std::span<ParsedFile* const> files,
                           TaskPool* pool) {
  // A stat call is a path lookup: for thousands of files (a listing the
  // guess did not foresee) that is milliseconds before the first parse.
  // The caller and the pool's free workers take parts in turn; a worker
  // busy with a parse joins later or never, and then finds nothing left,
  // so the caller waits only for parts already taken.
  static constexpr size_t kPart = 128;
  struct Shared {
    std::span<ParsedFile* const> files;
    std::atomic<size_t> next{0};
    std::mutex mu;
    std::condition_variable cv;
    size_t done = 0;  // guarded by mu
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
      std::lock_guard<std::mutex> lock(shared->mu);
      if (++shared->done == parts) shared->cv.notify_all();
    }
  };
  if (pool != nullptr && parts > 1) {
    for (unsigned t = 0; t < pool->size() && t + 1 < parts; t++)
      pool->Submit(work);
  }
  work();
  std::unique_lock<std::mutex> lock(shared->mu);
  shared->cv.wait(lock, [&] { return shared->done == parts; });
}

void FileParser::groupByDirectory(std::span<ParsedFile* const> files) {
  std::unordered_map<std::string_view, GuessedDir*> by_dir;
  for (ParsedFile* file : files) {
    std::string_view name = file->name;
    std::string_view dir = name.substr(0, name.rfind('/') + 1);
    GuessedDir*& group = by_dir[dir];
    if (group == nullptr) group = &dirs_.emplace_back();
    group->files.push_back(file);
    group->left.fetch_add(1, std::memory_order_relaxed);
    file->dir = group;
  }
}

void FileParser::startTasks(const std::shared_ptr<Batch>& batch,
                            TaskPool& pool, TaskGroup& group) {
  std::vector<Arena*> arenas;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // One task per worker, each with an arena of its own: an arena per file
    // would waste most of a block on every small file.
    const size_t tasks = std::min<size_t>(pool.size(), batch->Left());
    for (size_t t = 0; t < tasks; t++) {
      arenas_.push_back(std::make_unique<Arena>());
      arenas.push_back(arenas_.back().get());
    }
  }
  const bool guess = &group == &guess_group_;
  for (Arena* arena : arenas) {
    group.Run([this, batch, arena, guess] { drain(*batch, *arena, guess); });
  }
}

void FileParser::drain(Batch& batch, Arena& arena, bool guess) {
  // A file is written only by the task that took it, an arena only by its
  // own task; the deque never moves its elements.
  for (;;) {
    if (cancelled_.load(std::memory_order_relaxed)) return;
    if (guess && batch.promoted.load(std::memory_order_relaxed)) return;
    ParsedFile* taken = batch.Take(/*smallest=*/guess);
    if (taken == nullptr) return;
    ParsedFile& file = *taken;
    // Taken before dropped is read: a Wait that finds a dropped file not
    // taken knows that it will not be parsed (both are sequentially
    // consistent).
    file.taken.store(true);
    if (!file.dropped.load()) parseOne(file, arena);
    bool wake;
    {
      std::lock_guard<std::mutex> lock(done_mu_);
      file.done.store(true, std::memory_order_release);
      wake = awaited_ == &file;
    }
    files_done_.fetch_add(1);
    // Waking Wait for every file would cost a futex call each.
    if (wake) done_cv_.notify_all();
    // The decrement orders the other files' parses before the call.
    if (file.dir != nullptr && file.dir->left.fetch_sub(1) == 1 &&
        on_guessed_dir_) {
      // What follows a directory's parse runs on an idle worker too, also
      // when a normal one (after PromoteGuesses) parsed its last file.
      if (guess) {
        on_guessed_dir_(file.dir->files);
      } else {
        guess_group_.Run([this, dir = file.dir] { on_guessed_dir_(dir->files); });
      }
    }
  }
}

void FileParser::PromoteGuesses() {
  std::vector<std::shared_ptr<Batch>> guesses;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& batch : batches_) {
      if (batch->guess) guesses.push_back(batch);
    }
  }
  for (const auto& batch : guesses) {
    if (batch->promoted.exchange(true)) continue;
    startTasks(batch, pool_, group_);
  }
}

bool FileParser::GuessesWaiting() const {
  std::lock_guard<std::mutex> lock(mu_);
  for (const auto& batch : batches_) {
    if (batch->guess && !batch->promoted.load() && batch->Left() > 0)
      return true;
  }
  return false;
}

void FileParser::parseOne(ParsedFile& file, Arena& arena) {
  Result<gofront::SourceFile> read = gofront::ReadSourceFile(file.name);
  if (!read.ok()) {
    file.failed = true;
    file.error = {"", read.status().message()};
    return;
  }
  file.source = std::move(read).value();
  gofront::SyntaxError syntax_error;
  file.tree = gofront::ParseFile(fset_, arena, file.name, file.source.text(),
                                 &syntax_error, options_);
  if (file.tree != nullptr) return;
  file.failed = true;
  if (syntax_error.pos == gofront::kNoPos) {
    // ParseFile fails without a position only when the file set is full.
    file.error = {file.name,
                  syntax_error.message.empty()
                      ? "cannot parse file: too much source in one load"
                      : syntax_error.message};
    return;
  }
  file.error = {fset_.PositionTextOf(syntax_error.pos), syntax_error.message};
}

void FileParser::DropAllBut(std::span<const std::string> names) {
  std::unordered_set<std::string_view> keep(names.begin(), names.end());
  std::lock_guard<std::mutex> lock(mu_);
  for (ParsedFile& file : files_) {
    if (keep.count(file.name) == 0) file.dropped.store(true);
  }
}

void FileParser::Wait() {
  std::vector<ParsedFile*> wanted;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (ParsedFile& file : files_) {
      if (!file.dropped.load() || file.taken.load()) wanted.push_back(&file);
    }
  }
  std::unique_lock<std::mutex> lock(done_mu_);
  for (ParsedFile* file : wanted) {
    awaited_ = file;
    done_cv_.wait(lock, [file] {
      return file->done.load(std::memory_order_acquire);
    });
  }
  awaited_ = nullptr;
}

const ParsedFile* FileParser::Find(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

LoadResult::Memory FileParser::MemoryUsage() const {
  LoadResult::Memory m;
  for (const auto& arena : arenas_) m.arenas += arena->MemoryUsage();
  for (const ParsedFile& f : files_) m.sources += f.source.size();
  return m;
}

namespace {

bool isGoSource(const std::string& name, bool tests) {
  if (name.empty() || name[0] == '.' || name[0] == '_') return false;
  if (!name.ends_with(".go")) return false;
  return tests || !name.ends_with("_test.go");
}

bool stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// Walks `root` and, when `recursive`, the directories below it that the go
// command's walk enters: none whose name starts with "." or "_", no
// testdata, none that holds a go.mod of its own (another module), none for
// which skip(name, depth) holds (depth 1: a directory right under root).
// Lists each directory once, and calls take(name, path, depth) for each
// regular file in it (depth 0: a file right in root), until take returns
// false or `*stop` is set.
template <typename Skip, typename Take>
void walkDirs(const fs::path& root, bool recursive,
              const std::atomic<bool>* stop, Skip skip, Take take) {
  struct Dir {
    fs::path path;
    int depth;
  };
  std::vector<Dir> pending = {{root, 0}};
  std::vector<std::pair<std::string, fs::path>> files;
  std::vector<Dir> below;
  while (!pending.empty()) {
    if (stopped(stop)) return;
    const Dir dir = std::move(pending.back());
    pending.pop_back();
    files.clear();
    below.clear();
    bool other_module = false;
    std::error_code ec;
    for (fs::directory_iterator it(dir.path, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (name == "go.mod" && dir.depth > 0) other_module = true;
      std::error_code type_ec;
      if (it->is_regular_file(type_ec)) {
        files.emplace_back(std::move(name), it->path());
      } else if (recursive && it->is_directory(type_ec) &&
                 !it->is_symlink(type_ec) && !name.empty() &&
                 name[0] != '.' && name[0] != '_' && name != "testdata" &&
                 !skip(name, dir.depth + 1)) {
        below.push_back({it->path(), dir.depth + 1});
      }
    }
    if (other_module) continue;
    for (const auto& [name, path] : files) {
      if (!take(name, path, dir.depth)) return;
    }
    pending.insert(pending.end(), std::make_move_iterator(below.begin()),
                   std::make_move_iterator(below.end()));
  }
}

}  // namespace

std::vector<std::string> GuessPackageFiles(
    std::span<const std::string> patterns, bool tests, const fs::path& cwd,
    size_t limit, const std::atomic<bool>* stop) {
  std::vector<std::string> out;
  for (const std::string& pattern : patterns) {
    if (stopped(stop) || out.size() >= limit) return out;
    std::string_view p = pattern;
    const bool recursive = p == "./..." || p.ends_with("/...");
    if (recursive) p.remove_suffix(4);  // "/..."
    if (p.empty()) p = "/";
    // Only file system patterns; "..." inside a pattern is a wildcard we
    // leave to go list.
    const bool local = p == "." || p == ".." || p.substr(0, 2) == "./" ||
                       p.substr(0, 3) == "../" || p.substr(0, 1) == "/";
    if (!local || p.find("...") != std::string_view::npos) continue;
    // "./..." matches no vendored package in module mode.
    walkDirs(
        (cwd / fs::path(p)).lexically_normal(), recursive, stop,
        [](const std::string& name, int) { return name == "vendor"; },
        [&](const std::string& name, const fs::path& path, int) {
          if (isGoSource(name, tests)) out.push_back(path.string());
          return out.size() < limit;
        });
  }
  return out;
}

namespace {

constexpr std::string_view kKnownOS[] = {
    "aix",   "android", "darwin", "dragonfly", "freebsd", "hurd",
    "illumos", "ios",   "js",     "linux",     "nacl",    "netbsd",
    "openbsd", "plan9", "solaris", "wasip1",   "windows", "zos"};
constexpr std::string_view kKnownArch[] = {
    "386",      "amd64",    "amd64p32", "arm",         "armbe",   "arm64",
    "arm64be",  "loong64",  "mips",     "mipsle",      "mips64",  "mips64le",
    "mips64p32", "mips64p32le", "ppc",  "ppc64",       "ppc64le", "riscv",
    "riscv64",  "s390",     "s390x",    "sparc",       "sparc64", "wasm"};

bool isKnown(std::span<const std::string_view> known, std::string_view s) {
  return std::find(known.begin(), known.end(), s) != known.end();
}

// Whether a file whose name ends in _`tag` is built for `goos`: android
// builds linux files, illumos solaris ones and ios darwin ones.
bool osMatches(std::string_view tag, std::string_view goos) {
  return tag == goos || (tag == "linux" && goos == "android") ||
         (tag == "solaris" && goos == "illumos") ||
         (tag == "darwin" && goos == "ios");
}

// The go command's file name constraints: after the first '_', a name
// (without .go and _test) ending in _GOOS, _GOARCH or _GOOS_GOARCH is
// built only there.
bool nameFitsPlatform(std::string_view name, std::string_view goos,
                      std::string_view goarch) {
  name.remove_suffix(3);  // ".go"
  if (name.ends_with("_test")) name.remove_suffix(5);
  size_t first = name.find('_');
  if (first == std::string_view::npos) return true;
  name.remove_prefix(first);
  std::vector<std::string_view> parts;
  for (size_t i = 0; i <= name.size();) {
    size_t j = name.find('_', i);
    if (j == std::string_view::npos) j = name.size();
    parts.push_back(name.substr(i, j - i));
    i = j + 1;
  }
  const size_t n = parts.size();
  if (n >= 2 && isKnown(kKnownOS, parts[n - 2]) &&
      isKnown(kKnownArch, parts[n - 1])) {
    return osMatches(parts[n - 2], goos) && parts[n - 1] == goarch;
  }
  if (n >= 1 && isKnown(kKnownOS, parts[n - 1]))
    return osMatches(parts[n - 1], goos);
  if (n >= 1 && isKnown(kKnownArch, parts[n - 1]))
    return parts[n - 1] == goarch;
  return true;
}

// What a //go:build line's tags mean for the guess: the target's GOOS and
// GOARCH (and what they imply), unix, gc, cgo, and every Go release up to
// `go_minor` (all of them when that is negative). Other tags (race,
// experiments, ignore ...) are off.
struct BuildTags {
  std::string_view goos, goarch;
  int go_minor = -1;

  bool Has(std::string_view tag) const {
    if (tag == goos || tag == goarch || tag == "gc" || tag == "cgo") return true;
    if (osMatches(tag, goos) && isKnown(kKnownOS, tag)) return true;
    if (tag == "unix") {
      constexpr std::string_view kUnix[] = {
          "aix",   "android", "darwin",  "dragonfly", "freebsd", "hurd",
          "illumos", "ios",   "linux",   "netbsd",    "openbsd", "solaris"};
      return isKnown(kUnix, goos);
    }
    if (tag.substr(0, 4) == "go1." && tag.size() > 4) {
      int minor = 0;
      for (char c : tag.substr(4)) {
        if (c < '0' || c > '9') return false;
        minor = minor * 10 + (c - '0');
        if (minor > 10000) return false;
      }
      return go_minor < 0 || minor <= go_minor;
    }
    return false;
  }
};

// Whether the //go:build line of the file (before its package clause)
// lets it be built; true when it has none or the line cannot be read.
bool headerAllows(const fs::path& file, const BuildTags& tags) {
  // Thousands of files per guess: one read of the head, no stdio (whose
  // stream would also ask for the file's size).
  char buf[4096];
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n < 0) return true;
  std::string_view head(buf, static_cast<size_t>(n));
  while (!head.empty()) {
    size_t nl = head.find('\n');
    std::string_view line = head.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 7) == "package") return true;
    if (gofront::IsGoBuildLine(line)) {
      Result<gofront::BuildExpr> expr = gofront::BuildExpr::Parse(line);
      return !expr.ok() || expr.value().Eval([&tags](std::string_view tag) {
        return tags.Has(tag);
      });
    }
    if (nl == std::string_view::npos) break;
    head.remove_prefix(nl + 1);
  }
  return true;
}

}  // namespace

std::vector<std::string> GuessStdFiles(std::span<const std::string> patterns,
                                       bool tests, const fs::path& goroot,
                                       std::string_view goos,
                                       std::string_view goarch, size_t limit,
                                       const std::atomic<bool>* stop) {
  std::vector<std::string> out;
  if (goroot.empty() ||
      std::find(patterns.begin(), patterns.end(), "std") == patterns.end()) {
    return out;
  }
  const fs::path src = goroot / "src";
  BuildTags tags;
  tags.goos = goos;
  tags.goarch = goarch;
  // The release's minor version from GOROOT/VERSION ("go1.26.8").
  if (std::FILE* f = std::fopen((goroot / "VERSION").c_str(), "rb")) {
    char buf[32] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    std::string_view v(buf, n);
    if (v.substr(0, 4) == "go1.") {
      int minor = 0;
      size_t i = 4;
      for (; i < v.size() && i < 8 && v[i] >= '0' && v[i] <= '9'; i++)
        minor = minor * 10 + (v[i] - '0');
      if (i > 4) tags.go_minor = minor;
    }
  }
  // Files right in src belong to no package; cmd is a module of its own
  // and no part of std.
  walkDirs(
      src, /*recursive=*/true, stop,
      [](const std::string& name, int depth) {
        return depth == 1 && name == "cmd";
      },
      [&](const std::string& name, const fs::path& path, int depth) {
        if (depth > 0 && isGoSource(name, tests) &&
            nameFitsPlatform(name, tags.goos, tags.goarch) &&
            headerAllows(path, tags)) {
          out.push_back(path.string());
        }
        return out.size() < limit;
      });
  return out;
}

fs::path GuessGoRoot() {
  std::error_code ec;
  auto hasSrc = [&ec](const fs::path& root) {
    return !root.empty() && fs::is_directory(root / "src", ec);
  };
  if (const char* env = std::getenv("GOROOT"); env != nullptr && env[0] != 0) {
    return hasSrc(env) ? fs::path(env) : fs::path();
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string_view rest = path;
  while (true) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    if (!dir.empty()) {
      fs::path go = fs::path(dir) / "go";
      if (fs::is_regular_file(go, ec)) {
        fs::path real = fs::canonical(go, ec);
        if (ec) return {};
        fs::path root = real.parent_path().parent_path();
        return hasSrc(root) ? root : fs::path();
      }
    }
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace mw::loader
