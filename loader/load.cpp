#include "loader/load.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "gofront/ast.h"
#include "loader/parseFiles.h"
#include "support/goStrings.h"
#include "support/utf8.h"

namespace mw::loader {

struct LoadResult::Storage {
  std::deque<Module> modules;  // a deque keeps Module* stable as it grows
  std::unique_ptr<FileParser> parser;  // owns the source buffers and trees
};

LoadResult::LoadResult() = default;
LoadResult::~LoadResult() = default;
LoadResult::LoadResult(LoadResult&&) noexcept = default;
LoadResult& LoadResult::operator=(LoadResult&&) noexcept = default;

LoadMemory LoadResult::MemoryUsage() const {
  if (storage == nullptr || storage->parser == nullptr) return {};
  return storage->parser->MemoryUsage();
}

std::optional<std::string_view> LoadResult::SourceText(
    const std::string& name) const {
  if (storage == nullptr || storage->parser == nullptr) return std::nullopt;
  const ParsedFile* f = storage->parser->Find(name);
  if (f == nullptr || f->failed) return std::nullopt;
  return f->source.text();
}

namespace {

namespace fs = std::filesystem;

std::vector<std::string> nonEmptyLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!TrimSpace(line).empty()) {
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

// The working directory as the go command sees it: like Go's os.Getwd, the
// value of $PWD when that names the current directory (a path through a
// symbolic link stays as the user typed it), else the resolved one. go
// list builds its absolute and relative file names from it, so ours must
// too for a position to be right.
fs::path workingDirectory() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  const char* pwd = std::getenv("PWD");
  if (pwd != nullptr && pwd[0] == '/' && fs::equivalent(pwd, cwd, ec) && !ec) {
    return fs::path(pwd);
  }
  return cwd;
}

// go list prints an error's position as file:line:col with the file name
// relative to the current directory when that is shorter. Our positions
// name files absolutely, so the same place reads the same everywhere.
std::string absolutePos(std::string_view pos, const fs::path& cwd) {
  if (pos.empty()) return {};
  std::string_view file = pos;
  for (int i = 0; i < 2; i++) {
    size_t colon = file.rfind(':');
    if (colon == std::string_view::npos ||
        !IsDecimalDigits(file.substr(colon + 1))) {
      break;
    }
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
  std::string msg(TrimSpace(e.err));
  if (msg == "import cycle not allowed" && !e.import_stack.empty()) {
    msg += ": import stack: [" + GoJoin(e.import_stack, " ") + "]";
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

// The listing of one go list run, or why there is none: go could not run,
// or it failed without printing packages (what it said on standard error
// is the whole story then: no go.mod, a bad pattern, a broken toolchain).
Result<std::vector<ListedPackage>> listingOf(
    const GoListOutput& out, Result<std::vector<ListedPackage>> decoded) {
  if (out.exit_code != 0 && (!decoded.ok() || decoded.value().empty())) {
    std::string msg(TrimSpace(out.stderr_text));
    if (msg.empty())
      msg = "go list exited with status " + std::to_string(out.exit_code);
    return Status::IoError(std::move(msg));
  }
  return decoded;
}

// The packages of a load by ID (the first of a repeated ID).
using PackagesByID = std::unordered_map<std::string, Package*>;

// The go list call that names the compiled files of the packages `wanted`
// (indexes into `listed`, in order), as the one call with -compiled over
// `patterns` would: each package by its import path, with -test when its
// own test variant ("p [p.test]") is wanted, whose files interleave with
// the test files. A dependency recompiled for another package's test
// ("d [q.test]") is described from d's own record (see mergeCompiled), so
// no -deps is needed. Files named on the command line make the package
// "command-line-arguments", which only those same arguments name again:
// then the call is the whole listing's.
struct CompiledCall {
  std::vector<std::string> patterns;
  GoListCall call;
};

CompiledCall compiledCall(const std::vector<ListedPackage>& listed,
                          std::span<const size_t> wanted,
                          std::span<const std::string> patterns, bool tests) {
  constexpr std::string_view kFilesPackage = "command-line-arguments";
  CompiledCall c;
  c.call.compiled = true;
  c.call.deps = false;
  std::unordered_set<std::string> named;
  for (size_t i : wanted) {
    const ListedPackage& lp = listed[i];
    const std::string path = lp.import_path.substr(0, lp.import_path.find(' '));
    if (path == kFilesPackage || lp.for_test == kFilesPackage) {
      c.patterns.assign(patterns.begin(), patterns.end());
      c.call.tests = tests;
      c.call.deps = true;
      return c;
    }
    if (lp.for_test == path) c.call.tests = true;
    if (named.insert(path).second) c.patterns.push_back(path);
  }
  return c;
}

// The record of "d [q.test]", a dependency recompiled for q's test, that
// the one -compiled call gives: the first listing's, with the imports that
// cgo's output adds (runtime/cgo, syscall, unsafe), each as q's test
// variant of it where the listing has one, as go list maps the variant's
// other imports; and, unless the variant has errors of its own or of its
// imports (go list builds no such package), with d's compiled files and
// cgo's error, since cgo's output does not depend on the test it is built
// for. `packages` are the load's, one for each ID of the first listing.
ListedPackage recompiledVariant(const ListedPackage& variant,
                                const ListedPackage& base,
                                const PackagesByID& packages) {
  ListedPackage v = variant;
  std::unordered_set<std::string> have;
  for (const std::string& id : v.imports)
    have.insert(id.substr(0, id.find(' ')));
  const std::string suffix = " [" + v.for_test + ".test]";
  for (const std::string& id : base.imports) {
    if (!have.insert(id).second) continue;
    if (std::string mapped = id + suffix; packages.count(mapped) > 0) {
      v.imports.push_back(mapped);
      v.import_map.emplace_back(id, std::move(mapped));
    } else {
      v.imports.push_back(id);
    }
  }
  if (v.has_error || !v.deps_errors.empty()) return v;
  v.compiled_go_files = base.compiled_go_files;
  if (base.has_error) {
    v.has_error = true;
    v.error = base.error;
  }
  return v;
}

// Takes over, for each package `wanted`, the record that the compiled
// listing gives for its ID (for a recompiled dependency, the one derived
// from its package's record); only whether the package was named on the
// command line stays the first listing's. A package the compiled listing
// lacks keeps its record and gets an error, so that it is not analysed on
// a guess of its files. `packages` are those made from `listed`, by ID.
void mergeCompiled(std::vector<ListedPackage>& listed,
                   std::span<const size_t> wanted,
                   const std::vector<ListedPackage>& compiled,
                   const PackagesByID& packages) {
  std::unordered_map<std::string_view, const ListedPackage*> by_id;
  for (const ListedPackage& lp : compiled) by_id.emplace(lp.import_path, &lp);
  for (size_t i : wanted) {
    ListedPackage& lp = listed[i];
    const bool dep_only = lp.dep_only;
    const std::string path = lp.import_path.substr(0, lp.import_path.find(' '));
    if (auto it = by_id.find(lp.import_path); it != by_id.end()) {
      lp = *it->second;
    } else if (auto base = by_id.find(path); !lp.for_test.empty() &&
                                             lp.for_test != path &&
                                             base != by_id.end()) {
      lp = recompiledVariant(lp, *base->second, packages);
    } else {
      if (!lp.has_error) {
        lp.has_error = true;
        lp.error = {"", "go list -compiled did not list " + lp.import_path, {}};
      }
      continue;
    }
    lp.dep_only = dep_only;
  }
}

// Makes the packages of a load from the listing: their files, errors and
// modules, and queues the files of the roots for parsing as it goes.
class PackageMaker {
 public:
  PackageMaker(LoadResult& result, FileParser& parser, const fs::path& cwd,
               std::function<bool(const Package&)> keep_bodies)
      : result_(result),
        parser_(parser),
        cwd_(cwd),
        keep_bodies_(std::move(keep_bodies)) {}

  // Makes one package per listed record, in the listing's order, and
  // describes each that does not use cgo. Returns the indexes of those
  // that do: their files are known only from a -compiled listing.
  std::vector<size_t> Make(const std::vector<ListedPackage>& listed) {
    std::vector<size_t> uses_cgo;
    result_.packages.reserve(listed.size());
    for (size_t i = 0; i < listed.size(); i++) {
      const ListedPackage& lp = listed[i];
      auto pkg = std::make_unique<Package>();
      pkg->id = lp.import_path;
      pkg->pkg_path = lp.import_path.substr(0, lp.import_path.find(' '));
      pkg->name = lp.name;
      pkg->dir = lp.dir;
      pkg->for_test = lp.for_test;
      pkg->standard = lp.standard;
      pkg->root = !lp.dep_only;
      if (pkg->root) result_.roots.push_back(pkg.get());
      by_id_.emplace(pkg->id, pkg.get());  // the first of a repeated ID wins
      result_.packages.push_back(std::move(pkg));
      if (lp.uses_cgo) {
        uses_cgo.push_back(i);
      } else {
        Describe(i, lp);
      }
    }
    QueueRootFiles();
    return uses_cgo;
  }

  // The files, go list's error and the module of package i; for a root,
  // its files are queued (in a few large batches: the workers start on the
  // first while the rest are made, and the tasks and their arenas stay per
  // worker, not per package).
  void Describe(size_t i, const ListedPackage& lp) {
    Package& pkg = *result_.packages[i];
    // The test program "p.test" has only GoFiles (its generated main in the
    // build cache), and so has every package that a listing without
    // -compiled describes; cgo's output is among CompiledGoFiles.
    const auto& files =
        lp.compiled_go_files.empty() ? lp.go_files : lp.compiled_go_files;
    // unsafe's one file is a stub for documentation, not compiled source.
    if (pkg.pkg_path != "unsafe") {
      for (const std::string& f : files) {
        if (isCompiledGoFile(f))
          pkg.compiled_go_files.push_back(joinPath(lp.dir, f, cwd_));
      }
    }
    if (lp.has_error) {
      pkg.errors.push_back(
          {absolutePos(lp.error.pos, cwd_), listErrorMessage(lp.error)});
    }
    if (lp.has_module) pkg.module = internModule(lp.module);
    if (pkg.root) {
      root_files_.insert(root_files_.end(), pkg.compiled_go_files.begin(),
                         pkg.compiled_go_files.end());
      root_keep_bodies_.resize(root_files_.size(),
                               keep_bodies_ && keep_bodies_(pkg) ? 1 : 0);
      if (root_files_.size() - queued_ >= kQueueBatch) QueueRootFiles();
    }
  }

  const PackagesByID& by_id() const { return by_id_; }

  void QueueRootFiles() {
    parser_.Queue(std::span<const std::string>(root_files_).subspan(queued_),
                  std::span<const uint8_t>(root_keep_bodies_).subspan(queued_));
    queued_ = root_files_.size();
  }

  // Imports lists the IDs the package imports; ImportMap says which source
  // path stands for an ID where the two differ (test variants, vendoring).
  void LinkImports(const std::vector<ListedPackage>& listed) {
    for (size_t i = 0; i < listed.size(); i++) {
      const ListedPackage& lp = listed[i];
      Package& pkg = *result_.packages[i];
      std::unordered_set<std::string_view> mapped;
      for (const auto& [path, id] : lp.import_map) {
        auto it = by_id_.find(id);
        if (it == by_id_.end()) continue;
        pkg.imports[path] = it->second;
        mapped.insert(id);
      }
      for (const std::string& id : lp.imports) {
        // cgo's "C" is no package.
        if (id == "C" || mapped.count(id) > 0) continue;
        auto it = by_id_.find(id);
        if (it != by_id_.end()) pkg.imports.emplace(id, it->second);
      }
    }
  }

  // Hands each root its trees, and the errors of reading and parsing them.
  void AddTrees() {
    for (Package* pkg : result_.roots) {
      for (const std::string& f : pkg->compiled_go_files) {
        const ParsedFile& file = *parser_.Find(f);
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
  }

  // Errors of dependencies make a package ill-typed through its imports,
  // so they are not copied. Only when no listed import carries them (a
  // dependency that go list left out) are they the package's own, so that
  // none is lost.
  void AddDepsErrors(const std::vector<ListedPackage>& listed) {
    markIllTyped(result_.packages);
    bool added = false;
    for (size_t i = 0; i < listed.size(); i++) {
      Package& pkg = *result_.packages[i];
      if (pkg.ill_typed || listed[i].deps_errors.empty()) continue;
      for (const GoListError& e : listed[i].deps_errors) {
        pkg.errors.push_back({absolutePos(e.pos, cwd_), listErrorMessage(e)});
      }
      added = true;
    }
    if (added) markIllTyped(result_.packages);
  }

 private:
  static constexpr size_t kQueueBatch = 512;

  const Module* internModule(const GoListModule& m) {
    std::string key = m.path + '\n' + m.version + '\n' +
                      (m.has_error ? "e" + m.error : "");
    auto it = modules_.find(key);
    if (it != modules_.end()) return it->second;
    Module& mod = result_.storage->modules.emplace_back();
    mod.path = m.path;
    mod.dir = m.dir;
    mod.version = m.version;
    mod.main = m.main;
    mod.has_error = m.has_error;
    mod.error = std::string(TrimSpace(m.error));
    modules_.emplace(std::move(key), &mod);
    return &mod;
  }

  LoadResult& result_;
  FileParser& parser_;
  const fs::path& cwd_;
  PackagesByID by_id_;
  std::unordered_map<std::string, const Module*> modules_;
  // Parse each distinct root file once; a package and its test variant
  // share the tree.
  std::vector<std::string> root_files_;
  std::vector<uint8_t> root_keep_bodies_;  // for each of root_files_
  size_t queued_ = 0;  // root_files_[0, queued_) are queued
  std::function<bool(const Package&)> keep_bodies_;
};

// Runs go list -compiled for the packages at `uses_cgo` and takes over
// what it says of them (see compiledCall and mergeCompiled).
Status listCompiled(std::span<const std::string> patterns, bool tests,
                    std::span<const size_t> uses_cgo, GoListRunner& runner,
                    std::vector<ListedPackage>& listed,
                    const PackagesByID& packages) {
  const CompiledCall c = compiledCall(listed, uses_cgo, patterns, tests);
  Result<GoListOutput> run = runner.Run(GoListArgs(c.patterns, c.call));
  if (!run.ok()) return run.status();
  std::vector<ListedPackage> compiled;
  if (Status s = listingOf(run.value(), DecodeGoList(run.value().stdout_text))
                     .get(compiled);
      !s.ok()) {
    return s;
  }
  mergeCompiled(listed, uses_cgo, compiled, packages);
  return Status::Ok();
}

}  // namespace

Result<LoadResult> Load(std::span<const std::string> patterns,
                        const LoadOptions& options, GoListRunner& runner) {
  LoadResult result;
  result.fset = std::make_unique<gofront::FileSet>();
  result.storage = std::make_unique<LoadResult::Storage>();
  gofront::ParseOptions parse;
  parse.drop_function_bodies = options.drop_function_bodies;
  result.storage->parser = std::make_unique<FileParser>(
      *result.fset,
      options.pool != nullptr ? *options.pool : TaskPool::Default(), parse);
  FileParser& parser = *result.storage->parser;
  const fs::path cwd = workingDirectory();

  // The listing is decoded as it arrives: go list takes a while to print
  // it, and what is decoded by its end leaves the load sooner.
  GoListDecoder decoder;
  Result<GoListOutput> run = runner.RunStreaming(
      GoListArgs(patterns, {.tests = options.tests}),
      [&decoder](std::string_view piece) { decoder.Feed(piece); });
  if (!run.ok()) return run.status();
  std::vector<ListedPackage> listed;
  if (Status s = listingOf(run.value(), decoder.Finish()).get(listed); !s.ok())
    return s;
  // With a listing, go list's standard error holds warnings (a pattern that
  // matched nothing) and nothing that belongs to a package: keep it for the
  // caller, who decides whether to show it.
  result.warnings = nonEmptyLines(run.value().stderr_text);
  run = GoListOutput();  // freed for the parse and the analysis

  PackageMaker maker(result, parser, cwd,
                     options.drop_function_bodies ? options.keep_bodies
                                                  : nullptr);
  const std::vector<size_t> uses_cgo = maker.Make(listed);
  if (!uses_cgo.empty()) {
    // While go list -compiled runs, the other roots' files are parsed.
    if (Status s = listCompiled(patterns, options.tests, uses_cgo, runner,
                                listed, maker.by_id());
        !s.ok()) {
      return s;
    }
    for (size_t i : uses_cgo) maker.Describe(i, listed[i]);
    maker.QueueRootFiles();
  }
  maker.LinkImports(listed);
  parser.Wait();
  maker.AddTrees();
  maker.AddDepsErrors(listed);
  return result;
}

}  // namespace mw::loader
