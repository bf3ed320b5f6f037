#include "loader/load.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "gofront/ast.h"
#include "loader/guessWatch.h"
#include "loader/parseFiles.h"

namespace mw::loader {

struct LoadResult::Storage {
  std::deque<Module> modules;  // a deque keeps Module* stable as it grows
  std::unique_ptr<FileParser> parser;  // owns the source buffers and trees
};

LoadResult::LoadResult() = default;
LoadResult::~LoadResult() = default;
LoadResult::LoadResult(LoadResult&&) noexcept = default;
LoadResult& LoadResult::operator=(LoadResult&&) noexcept = default;

LoadResult::Memory LoadResult::MemoryUsage() const {
  if (storage == nullptr || storage->parser == nullptr) return {};
  return storage->parser->MemoryUsage();
}

namespace {

namespace fs = std::filesystem;

std::string_view trimSpace(std::string_view s) {
  const char* kSpace = " \t\r\n";
  size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(kSpace);
  return s.substr(b, e - b + 1);
}

std::vector<std::string> nonEmptyLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!trimSpace(line).empty()) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.remove_suffix(1);
      }
      lines.emplace_back(line);
    }
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

// Whether `path` is already in lexically normal form: no empty, "." or ".."
// element and no trailing slash. go list prints such names almost always.
bool isCleanPath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = path[0] == '/' ? 1 : 0;
  if (start == path.size()) return true;  // "/"
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view elem = path.substr(start, slash == std::string_view::npos
                                                   ? std::string_view::npos
                                                   : slash - start);
    if (elem.empty() || elem == "." || elem == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

std::string joinPath(const std::string& dir, const std::string& file,
                     const fs::path& cwd) {
  // Thousands of names per load: spare the general path machinery the
  // common case of a clean name in a clean absolute directory.
  if (!file.empty() && file[0] == '/' && isCleanPath(file)) return file;
  if (!file.empty() && file[0] != '/' && !dir.empty() && dir[0] == '/' &&
      isCleanPath(dir) && isCleanPath(file)) {
    std::string joined;
    joined.reserve(dir.size() + 1 + file.size());
    joined.append(dir);
    if (joined.back() != '/') joined.push_back('/');
    joined.append(file);
    return joined;
  }
  fs::path p(file);
  if (p.is_relative()) p = (dir.empty() ? cwd : fs::path(dir)) / p;
  return p.lexically_normal().string();
}

bool isDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
}

// The working directory as the go command sees it: like Go's os.Getwd, the
// value of $PWD when that names the current directory (a path through a
// symbolic link stays as the user typed it), else the resolved one. go
// list builds its absolute and relative file names from it, so ours must
// too for a guessed file to be recognised and a position to be right.
fs::path workingDirectory() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  const char* pwd = std::getenv("PWD");
  if (pwd != nullptr && pwd[0] == '/' && fs::equivalent(pwd, cwd, ec) && !ec) {
    return fs::path(pwd);
  }
  return cwd;
}

// The platform this program was built for, in the go command's words: the
// standard library files a guess expects go list to name.
#if defined(__APPLE__)
constexpr std::string_view kHostOS = "darwin";
#elif defined(__FreeBSD__)
constexpr std::string_view kHostOS = "freebsd";
#else
constexpr std::string_view kHostOS = "linux";
#endif
#if defined(__aarch64__)
constexpr std::string_view kHostArch = "arm64";
#elif defined(__i386__)
constexpr std::string_view kHostArch = "386";
#else
constexpr std::string_view kHostArch = "amd64";
#endif

// $name when set and not empty, else `fallback`.
std::string_view envOr(const char* name, std::string_view fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] != 0 ? std::string_view(v) : fallback;
}

// go list prints an error's position as file:line:col with the file name
// relative to the current directory when that is shorter. Our positions
// name files absolutely, so the same place reads the same everywhere.
std::string absolutePos(std::string_view pos, const fs::path& cwd) {
  if (pos.empty()) return {};
  std::string_view file = pos;
  for (int i = 0; i < 2; i++) {
    size_t colon = file.rfind(':');
    if (colon == std::string_view::npos || !isDigits(file.substr(colon + 1)))
      break;
    file = file.substr(0, colon);
  }
  if (file.empty() || fs::path(file).is_absolute()) return std::string(pos);
  std::string abs = (cwd / fs::path(file)).lexically_normal().string();
  return abs + std::string(pos.substr(file.size()));
}

// The message as go list gives it, trimmed (go list may end it with a
// newline). A bare "import cycle not allowed" gains the import stack, which
// otherwise would say nothing of where the cycle is.
std::string listErrorMessage(const GoListError& e) {
  std::string msg(trimSpace(e.err));
  if (msg == "import cycle not allowed" && !e.import_stack.empty()) {
    msg += ": import stack: [";
    for (size_t i = 0; i < e.import_stack.size(); i++) {
      if (i > 0) msg += ' ';
      msg += e.import_stack[i];
    }
    msg += ']';
  }
  return msg;
}

// Files that are not Go source do not belong in the list: go list has put
// assembly and C files among the compiled files. Files from the build cache
// (cgo output, the test main) have no extension and stay.
bool isCompiledGoFile(std::string_view name) {
  std::string_view base = name.substr(name.rfind('/') + 1);
  size_t dot = base.rfind('.');
  // A leading dot starts a name, not an extension (".go" has none).
  if (dot == std::string_view::npos || dot == 0 || base == "..") return true;
  return base.substr(dot) == ".go";
}

const Module* internModule(
    const GoListModule& m, LoadResult::Storage& storage,
    std::unordered_map<std::string, const Module*>& seen) {
  std::string key = m.path + '\n' + (m.has_error ? "e" + m.error : "");
  auto it = seen.find(key);
  if (it != seen.end()) return it->second;
  Module& mod = storage.modules.emplace_back();
  mod.path = m.path;
  mod.dir = m.dir;
  mod.main = m.main;
  mod.has_error = m.has_error;
  mod.error = std::string(trimSpace(m.error));
  seen.emplace(std::move(key), &mod);
  return &mod;
}

// Marks every package that has errors, or imports (directly or not) one
// that has, as ill-typed: a walk over the reverse import edges from the
// packages with errors. Cycles need no care: a package is queued once.
void markIllTyped(std::vector<std::unique_ptr<Package>>& packages) {
  std::unordered_map<const Package*, std::vector<Package*>> importers;
  std::vector<Package*> queue;
  for (auto& p : packages) {
    for (auto& [path, dep] : p->imports) importers[dep].push_back(p.get());
    if (!p->errors.empty() && !p->ill_typed) {
      p->ill_typed = true;
      queue.push_back(p.get());
    }
  }
  while (!queue.empty()) {
    Package* p = queue.back();
    queue.pop_back();
    auto it = importers.find(p);
    if (it == importers.end()) continue;
    for (Package* importer : it->second) {
      if (importer->ill_typed) continue;
      importer->ill_typed = true;
      queue.push_back(importer);
    }
  }
}

// The walk that guesses the files to parse while go list runs, and then
// watches their parse on the idle workers. The loader never waits for a
// walk that has not begun when go list has answered: it calls it off. A
// walk under way stops at its next directory and then queues nothing; the
// watch ends at once. The loader waits for that.
class GuessWalk {
 public:
  // Called by the walk's task; false: called off, do nothing.
  bool Begin() {
    std::lock_guard<std::mutex> lock(mu_);
    if (state_ != State::kPending) return false;
    state_ = State::kRunning;
    return true;
  }
  void End() {
    std::lock_guard<std::mutex> lock(mu_);
    state_ = State::kDone;
    done_.notify_all();
  }
  // Waits `d` or until Stop; returns whether stopped.
  bool SleepFor(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> lock(mu_);
    return wake_.wait_for(lock, d, [this] { return stop_.load(); });
  }
  // Called by the loader once go list has answered.
  void Stop() {
    std::unique_lock<std::mutex> lock(mu_);
    stop_ = true;
    wake_.notify_all();
    if (state_ == State::kPending) {
      state_ = State::kCalledOff;
      return;
    }
    done_.wait(lock, [this] { return state_ == State::kDone; });
  }
  const std::atomic<bool>* stop_flag() const { return &stop_; }

 private:
  enum class State { kPending, kRunning, kDone, kCalledOff };
  std::mutex mu_;
  std::condition_variable done_;
  std::condition_variable wake_;
  State state_ = State::kPending;  // guarded by mu_
  std::atomic<bool> stop_{false};
};

// Whether the file imports "C": go list then names cgo's output as the
// package's compiled files, not the file itself.
bool importsC(const gofront::ast::File& file) {
  for (const gofront::ast::ImportSpec* spec : file.imports) {
    if (spec->path != nullptr && spec->path->value() == "\"C\"") return true;
  }
  return false;
}

// Splits the parsed files of one guessed directory into the packages that
// go list most likely makes of them and hands each to `f`. Nothing when a
// file failed, was dropped, uses cgo, or the package clauses do not fit the
// rules (one name for the non-test files; test files of that name, or that
// name with "_test").
void reportGuessedPackages(std::span<ParsedFile* const> dir,
                           const gofront::FileSet& fset,
                           const LoadOptions::GuessedPackageFunc& f) {
  std::vector<const ParsedFile*> files(dir.begin(), dir.end());
  for (const ParsedFile* file : files) {
    if (file->tree == nullptr || file->tree->name == nullptr ||
        importsC(*file->tree)) {
      return;
    }
  }
  std::sort(files.begin(), files.end(),
            [](const ParsedFile* a, const ParsedFile* b) {
              return a->name < b->name;
            });
  std::vector<const gofront::ast::File*> lib, internal, external;
  for (const ParsedFile* file : files) {
    if (!file->name.ends_with("_test.go")) lib.push_back(file->tree);
  }
  if (lib.empty()) return;
  const std::string_view name = lib.front()->name->name();
  for (const gofront::ast::File* tree : lib) {
    if (tree->name->name() != name) return;
  }
  f(fset, lib);
  for (const ParsedFile* file : files) {
    if (!file->name.ends_with("_test.go")) continue;
    const std::string_view test_name = file->tree->name->name();
    if (test_name == name) {
      internal.push_back(file->tree);
    } else if (test_name.size() == name.size() + 5 &&
               test_name.starts_with(name) && test_name.ends_with("_test")) {
      external.push_back(file->tree);
    } else {
      return;
    }
  }
  if (!internal.empty()) {
    lib.insert(lib.end(), internal.begin(), internal.end());
    f(fset, lib);
  }
  if (!external.empty()) f(fset, external);
}

gofront::ParseOptions parseOptions(const LoadOptions& options) {
  gofront::ParseOptions parse;
  parse.drop_function_bodies = options.drop_function_bodies;
  return parse;
}

}  // namespace

Result<LoadResult> Load(std::span<const std::string> patterns,
                        const LoadOptions& options, GoListRunner& runner) {
  LoadResult result;
  result.fset = std::make_unique<gofront::FileSet>();
  result.storage = std::make_unique<LoadResult::Storage>();
  TaskPool& pool =
      options.pool != nullptr ? *options.pool : TaskPool::Default();
  TaskPool& guess_pool = options.guess_pool != nullptr ? *options.guess_pool
                                                       : TaskPool::Idle();
  result.storage->parser =
      std::make_unique<FileParser>(*result.fset, pool, guess_pool,
                                   parseOptions(options));
  FileParser& parser = *result.storage->parser;

  const fs::path cwd = workingDirectory();

  // Set once go list has answered: guessed packages are no longer handed
  // out. Shared with the parser's idle tasks, which may outlive this call.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  if (options.on_guessed_package) {
    parser.OnGuessedDirParsed(
        [answered, &fset = *result.fset, f = options.on_guessed_package](
            std::span<ParsedFile* const> dir) {
          if (!answered->load()) reportGuessedPackages(dir, fset, f);
        });
  }

  // go list prints nothing until it has loaded everything, and it leaves
  // part of the machine idle meanwhile: parse the files that the patterns
  // most likely name in that time, on idle workers so that go list is not
  // slowed down. What go list then names is parsed only if the guess missed
  // it.
  auto walk = std::make_shared<GuessWalk>();
  if (options.guess_files) {
    // The walk is short and mostly system calls: a normal worker. The task
    // owns copies of what it reads: once called off, it may run after the
    // load is over.
    pool.Submit([walk, &parser,
                 patterns = std::vector<std::string>(patterns.begin(),
                                                     patterns.end()),
                 tests = options.tests, cwd] {
      if (!walk->Begin()) return;
      std::vector<std::string> files = GuessPackageFiles(
          patterns, tests, cwd, kMaxGuessedFiles, walk->stop_flag());
      if (std::find(patterns.begin(), patterns.end(), "std") != patterns.end()) {
        std::vector<std::string> std_files = GuessStdFiles(
            patterns, tests, GuessGoRoot(), envOr("GOOS", kHostOS),
            envOr("GOARCH", kHostArch), kMaxGuessedFiles, walk->stop_flag());
        files.insert(files.end(), std::make_move_iterator(std_files.begin()),
                     std::make_move_iterator(std_files.end()));
      }
      if (!walk->stop_flag()->load()) parser.QueueGuess(files);
      // Idle workers get no processor while other programs keep the
      // machine busy. When they finish no file for a while, the normal
      // workers take over the guess, as they would with go list's answer.
      GuessWatch watch(kGuessStarvedAfter);
      watch.Starved(parser.FilesDone(), GuessWatch::Clock::now());
      while (!walk->SleepFor(kGuessWatchPeriod) && parser.GuessesWaiting()) {
        if (watch.Starved(parser.FilesDone(), GuessWatch::Clock::now())) {
          parser.PromoteGuesses();
          break;
        }
      }
      walk->End();
    });
  }
  // The listing is decoded as it arrives: go list takes a while to print
  // it, and what is decoded by its end leaves the load sooner.
  GoListDecoder decoder;
  Result<GoListOutput> run =
      runner.RunStreaming(GoListArgs(patterns, options.tests),
                          [&decoder](std::string_view piece) {
                            decoder.Feed(piece);
                          });
  answered->store(true);
  walk->Stop();
  if (!run.ok()) return run.status();
  parser.PromoteGuesses();
  GoListOutput out = std::move(run).value();

  Result<std::vector<ListedPackage>> decoded = decoder.Finish();
  if (out.exit_code != 0 && (!decoded.ok() || decoded.value().empty())) {
    // No listing: what go said on standard error is the whole story (no
    // go.mod, a bad pattern syntax, a broken toolchain).
    std::string msg(trimSpace(out.stderr_text));
    if (msg.empty())
      msg = "go list exited with status " + std::to_string(out.exit_code);
    return Status::IoError(std::move(msg));
  }
  std::vector<ListedPackage> listed;
  if (Status s = std::move(decoded).get(listed); !s.ok()) return s;

  // With a listing, go list's standard error holds warnings (a pattern that
  // matched nothing) and nothing that belongs to a package: keep it for the
  // caller, who decides whether to show it.
  result.warnings = nonEmptyLines(out.stderr_text);
  // The output and then the listing are freed as soon as they are used up,
  // so that the parse and the analysis reuse their memory.
  out = GoListOutput();

  std::unordered_map<std::string, Package*> by_id;
  std::unordered_map<std::string, const Module*> modules;
  // Parse each distinct root file once; a package and its test variant
  // share the tree. The files are queued while the packages are made, in a
  // few large batches: the workers start on the first while the rest are
  // made and the import graph is built, and the tasks (and their arenas)
  // stay per worker, not per package. Files the guess already has are not
  // queued again.
  constexpr size_t kQueueBatch = 512;
  std::vector<std::string> root_files;
  size_t queued = 0;  // root_files[0, queued) are queued
  auto queueRootFiles = [&] {
    parser.Queue(std::span<const std::string>(root_files).subspan(queued));
    queued = root_files.size();
  };
  result.packages.reserve(listed.size());
  for (const ListedPackage& lp : listed) {
    auto pkg = std::make_unique<Package>();
    pkg->id = lp.import_path;
    pkg->pkg_path = lp.import_path.substr(0, lp.import_path.find(' '));
    pkg->name = lp.name;
    pkg->dir = lp.dir;
    pkg->for_test = lp.for_test;
    pkg->standard = lp.standard;
    pkg->root = !lp.dep_only;
    // The test program "p.test" has only GoFiles (its generated main in the
    // build cache); every other package lists what it compiles.
    const auto& files =
        lp.compiled_go_files.empty() ? lp.go_files : lp.compiled_go_files;
    // unsafe's one file is a stub for documentation, not compiled source.
    if (pkg->pkg_path != "unsafe") {
      for (const std::string& f : files) {
        if (isCompiledGoFile(f))
          pkg->compiled_go_files.push_back(joinPath(lp.dir, f, cwd));
      }
    }
    if (lp.has_error) {
      pkg->errors.push_back(
          {absolutePos(lp.error.pos, cwd), listErrorMessage(lp.error)});
    }
    if (lp.has_module)
      pkg->module = internModule(lp.module, *result.storage, modules);
    if (pkg->root) {
      result.roots.push_back(pkg.get());
      root_files.insert(root_files.end(), pkg->compiled_go_files.begin(),
                        pkg->compiled_go_files.end());
      if (root_files.size() - queued >= kQueueBatch) queueRootFiles();
    }
    by_id.emplace(pkg->id, pkg.get());  // the first of a repeated ID wins
    result.packages.push_back(std::move(pkg));
  }
  queueRootFiles();
  // Guessed files that go list does not name are not wanted.
  parser.DropAllBut(root_files);
  root_files = std::vector<std::string>();

  // Imports lists the IDs the package imports; ImportMap says which source
  // path stands for an ID where the two differ (test variants, vendoring).
  for (size_t i = 0; i < listed.size(); i++) {
    const ListedPackage& lp = listed[i];
    Package& pkg = *result.packages[i];
    std::unordered_set<std::string_view> mapped;
    for (const auto& [path, id] : lp.import_map) {
      auto it = by_id.find(id);
      if (it == by_id.end()) continue;
      pkg.imports[path] = it->second;
      mapped.insert(id);
    }
    for (const std::string& id : lp.imports) {
      if (id == "C" || mapped.count(id) > 0) continue;  // cgo's C is no package
      auto it = by_id.find(id);
      if (it != by_id.end()) pkg.imports.emplace(id, it->second);
    }
  }

  std::vector<std::vector<GoListError>> deps_errors(listed.size());
  for (size_t i = 0; i < listed.size(); i++) {
    deps_errors[i] = std::move(listed[i].deps_errors);
  }
  listed = std::vector<ListedPackage>();

  parser.Wait();
  for (Package* pkg : result.roots) {
    for (const std::string& f : pkg->compiled_go_files) {
      const ParsedFile& file = *parser.Find(f);
      if (file.tree != nullptr) pkg->syntax.push_back(file.tree);
      if (!file.failed) continue;
      // go list itself reports a syntax error in the import block; the
      // same error from our parse would only repeat it.
      bool repeated = std::any_of(
          pkg->errors.begin(), pkg->errors.end(), [&](const PackageError& e) {
            return e.pos == file.error.pos && e.msg == file.error.msg;
          });
      if (!repeated) pkg->errors.push_back(file.error);
    }
  }

  markIllTyped(result.packages);
  // Errors of dependencies make a package ill-typed through its imports,
  // so they are not copied. Only when no listed import carries them (a
  // dependency that go list left out) are they the package's own, so that
  // none is lost.
  bool added = false;
  for (size_t i = 0; i < deps_errors.size(); i++) {
    Package& pkg = *result.packages[i];
    if (pkg.ill_typed || deps_errors[i].empty()) continue;
    for (const GoListError& e : deps_errors[i]) {
      pkg.errors.push_back({absolutePos(e.pos, cwd), listErrorMessage(e)});
    }
    added = true;
  }
  if (added) markIllTyped(result.packages);
  return result;
}

}  // namespace mw::loader
