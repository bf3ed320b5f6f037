#include "driver/vetTool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "config/findConfigFile.h"
#include "driver/analyzePackages.h"
#include "driver/console.h"
#include "driver/exitStatus.h"
#include "driver/filterFindings.h"
#include "driver/printFindings.h"
#include "driver/runSettings.h"
#include "driver/vetConfig.h"
#include "driver/vetFacts.h"
#include "gofront/ast.h"
#include "gofront/parser.h"
#include "gofront/sourceFile.h"
#include "gormschema/importedTypes.h"
#include "support/arena.h"
#include "support/goFormat.h"
#include "support/goUnquote.h"
#include "support/readWholeFile.h"
#include "support/uniqueFd.h"
#include "support/writeAll.h"

namespace mw::driver {
namespace {

// Creates or truncates `path` (mode 0666 less the umask) and opens it for
// writing, as os.Create does. The open does not wait: a FIFO that nobody
// reads fails at once ("no such device or address") instead of holding the
// run; one that has a reader is written as usual.
Result<int> createFile(const std::string& path) {
  int fd = ::open(
      path.c_str(),
      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return Status::IoError(PathErrorText("open", path, errno));
  // Writes to a pipe or a device then block as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd);
    return Status::IoError(PathErrorText("open", path, err));
  }
  return fd;
}

// Whether the export data file of an import can be opened, and is a
// regular file. We do not decode export data (there is no type checker to
// feed it to), but a file that the compiler's importer could not even open
// is still an import that fails.
Status checkReadable(const std::string& path) {
  int fd = -1;
  if (Status s = OpenRegularFile(path).get(fd); !s.ok()) return s;
  UniqueFd owned(fd);
  return Status::Ok();
}

// The parsed unit: positions, trees and the texts the trees view.
struct Unit {
  gofront::FileSet fset;
  Arena arena;
  std::vector<gofront::SourceFile> sources;
  std::vector<const gofront::ast::File*> files;
  loader::Package package;  // the unit as the pipeline sees it
};

// Reads and parses every file of GoFiles, in order; the first failure is
// the error (a file that cannot be read, or the parser's first error as
// "position: message").
Status parseUnit(const VetConfig& config, bool keep_bodies, Unit* unit) {
  unit->sources.reserve(config.GoFiles.size());
  for (const std::string& name : config.GoFiles) {
    gofront::SourceFile source;
    if (Status s = gofront::ReadSourceFile(name).get(source); !s.ok()) return s;
    unit->sources.push_back(std::move(source));
    gofront::SyntaxError error;
    gofront::ParseOptions options;
    // The analyzers read declarations; GORM's models are also found where
    // the code hands them to GORM, in the bodies.
    options.drop_function_bodies = !keep_bodies;
    const gofront::ast::File* file =
        gofront::ParseFile(unit->fset, unit->arena, name,
                           unit->sources.back().text(), &error, options);
    if (file == nullptr) {
      // Without a position the file set is full: the file names the place.
      const std::string where = error.pos == gofront::kNoPos
                                    ? name
                                    : unit->fset.PositionTextOf(error.pos);
      return Status::InvalidArgument(where + ": " + error.message);
    }
    unit->files.push_back(file);
  }
  return Status::Ok();
}

// The import path that an import spec's literal names, or the reason it
// names none, as go/types words it.
Result<std::string> importPathOf(const gofront::ast::BasicLit& lit) {
  std::string_view raw = lit.value();
  std::string path;
  if (raw.size() >= 2 && raw.front() == '`' && raw.back() == '`') {
    path.assign(raw.substr(1, raw.size() - 2));
  } else if (std::optional<std::string> s = UnquoteInterpreted(raw)) {
    path = std::move(*s);
  } else {
    return Status::InvalidArgument("invalid import path (invalid syntax)");
  }
  if (path.empty()) {
    return Status::InvalidArgument("invalid import path (empty string)");
  }
  return path;
}

// Resolves one import path to its package path as the compiler's importer
// would, or gives the importer's reason for failing.
Result<std::string> resolveImport(const VetConfig& config, const std::string& importPath) {
  auto mapped = config.ImportMap.find(importPath);
  if (mapped == config.ImportMap.end()) {
    return Status::NotFound(GoFormat("can't resolve import %q", importPath));
  }
  const std::string& packagePath = mapped->second;
  // Package unsafe is built into the type checker: no export data.
  if (packagePath == "unsafe") return packagePath;
  auto file = config.PackageFile.find(packagePath);
  if (file == config.PackageFile.end()) {
    auto standard = config.Standard.find(packagePath);
    if (config.Compiler == "gccgo" && standard != config.Standard.end() &&
        standard->second) {
      return packagePath;  // gccgo finds its own standard library
    }
    return Status::NotFound(GoFormat("no package file for %q", packagePath));
  }
  if (Status s = checkReadable(file->second); !s.ok()) return s;
  return packagePath;
}

// Stands in for the type check: every import of every file, in file and
// source order, must resolve. Returns the package paths of the unit's direct
// imports, each once, in order of first import (whose facts are read next).
// The first failure is a type error, placed at the import's path.
Result<std::vector<std::string>> checkImports(const VetConfig& config,
                                              const Unit& unit) {
  std::vector<std::string> imported;
  std::set<std::string> seen;
  for (const gofront::ast::File* file : unit.files) {
    for (const gofront::ast::ImportSpec* spec : file->imports) {
      if (spec->path == nullptr || spec->path->value().empty()) continue;
      const std::string where = unit.fset.PositionTextOf(spec->path->Pos());
      std::string importPath;
      if (Status s = importPathOf(*spec->path).get(importPath); !s.ok()) {
        return Status::InvalidArgument(where + ": " + s.message());
      }
      // cgo's pseudo-package: the go command hands us cgo's generated files,
      // and "C" never has export data.
      if (importPath == "C") continue;
      std::string packagePath;
      if (Status s = resolveImport(config, importPath).get(packagePath); !s.ok()) {
        return Status::InvalidArgument(
            where + ": " +
            GoFormat("could not import %s (%s)", importPath, s.message()));
      }
      if (seen.insert(packagePath).second) imported.push_back(packagePath);
    }
  }
  return imported;
}

// Reads the facts files of the direct imports into *records (vetFacts.h).
Status readImportFacts(const VetConfig& config,
                       const std::vector<std::string>& imported,
                       PackageRecords* records) {
  for (const std::string& packagePath : imported) {
    auto vetx = config.PackageVetx.find(packagePath);
    if (vetx == config.PackageVetx.end()) continue;  // no facts
    std::string data;
    if (Status s = ReadWholeFile(vetx->second).get(data); !s.ok()) {
      return Status::IoError(GoFormat("in %s, can't import facts for package %q: %v",
                                      config.ImportPath, packagePath, s.message()));
    }
    if (Status s = records->Decode(packagePath, data); !s.ok()) return s;
  }
  return Status::Ok();
}

// Writes the unit's facts file.
Status writeFacts(const VetConfig& config, const PackageRecords& records) {
  int fd = -1;
  if (Status s = createFile(config.VetxOutput).get(fd); !s.ok()) {
    return Status::IoError(GoFormat("failed to export analysis facts: %v", s.message()));
  }
  const std::string text = records.Encode();
  int err = WriteAll(fd, text) ? 0 : errno;
  const char* op = "write";
  if (::close(fd) != 0 && err == 0) {
    err = errno;
    op = "close";
  }
  if (err != 0) {
    return Status::IoError(GoFormat("failed to export analysis facts: %v",
                                    PathErrorText(op, config.VetxOutput, err)));
  }
  return Status::Ok();
}

// The packages that a unit under GORM's configuration reads types from:
// those its imports' facts list (never its own).
std::unique_ptr<gormschema::ImportedTypes> importedTypes(
    const VetConfig& config, const PackageRecords& records, Unit* unit) {
  std::vector<gormschema::ListedPackage> listed;
  listed.reserve(records.records().size());
  for (const PackageRecord& r : records.records()) {
    if (r.path == config.ImportPath) continue;
    gormschema::ListedPackage& out = listed.emplace_back();
    out.path = r.path;
    out.name = r.name;
    out.files = r.files;
  }
  return std::make_unique<gormschema::ImportedTypes>(std::move(listed),
                                                     unit->fset);
}

// Everything up to the printing: steps that can end the run with a log line.
// On success *findings holds what to print (nothing when the analysis ended
// quietly on a parse or type error, or ran no analyzer).
// `gorm`: the unit is under GORM's configuration (its facts list it, and
// its analysis reads the types of the packages its imports' facts list).
Status analyseUnit(const VetConfig& config,
                   std::span<const analysis::Analyzer* const> selected,
                   std::span<const analysis::Analyzer* const> suite,
                   const config::ConfigFile* governing, bool gorm,
                   analysis::TraceOutput* trace, Unit* unit,
                   std::vector<FindingGroup>* findings) {
  Status parsed = parseUnit(
      config,
      governing != nullptr &&
          governing->analysis.models == analysis::Config::Models::kGorm,
      unit);
  std::vector<std::string> imported;
  Status checked = parsed.ok() ? checkImports(config, *unit).get(imported) : parsed;
  if (!checked.ok()) {
    // The compiler reports these too; go vet asks us to keep quiet then.
    if (config.SucceedOnTypecheckFailure) return Status::Ok();
    return checked;
  }
  // With VetxOnly only analyzers that produce facts run; ours produce none.
  std::span<const analysis::Analyzer* const> running =
      config.VetxOnly ? std::span<const analysis::Analyzer* const>() : selected;
  PackageRecords records;
  if (Status s = readImportFacts(config, imported, &records); !s.ok()) {
    return s;
  }
  // One root package, named as the go command names the unit.
  loader::Package& pkg = unit->package;
  pkg.id = config.ID;
  pkg.pkg_path = config.ImportPath;
  pkg.dir = config.Dir;
  pkg.syntax = unit->files;
  pkg.root = true;
  loader::Package* const roots[] = {&pkg};
  if (!running.empty()) {
    std::unique_ptr<gormschema::ImportedTypes> imported_types;
    if (gorm) imported_types = importedTypes(config, records, unit);
    const RunSettings settings(roots, suite, governing);
    ExecuteOptions execute;
    execute.trace = trace;
    execute.imported = imported_types.get();
    *findings =
        AnalyzePackages(running, settings, unit->fset, execute).findings;
  }
  if (gorm) {
    records.Add(PackageRecord{config.ImportPath,
                              std::string(unit->files.front()->name->name()),
                              config.GoFiles});
  }
  return writeFacts(config, records);
}

// Whether the unit's configuration is GORM's: then its facts list it. A
// unit analysed for facts only looks its configuration up for this alone,
// and a broken one gives no facts (the units that report are told).
bool underGorm(const VetConfig& config, const config::ConfigFile* governing,
               config::ConfigFiles* files) {
  if (config.VetxOnly) {
    const config::ConfigEntry* e = files->ForUnit(config.Dir);
    governing = e != nullptr && e->error.ok() ? &*e->file : nullptr;
  }
  return governing != nullptr && governing->analysis.UsesGorm();
}

}  // namespace

int RunVetToolUnit(const std::string& cfgPath,
                   std::span<const analysis::Analyzer* const> selected,
                   const VetOptions& options) {
  Console console(options.program_name, options.out_fd, options.err_fd);
  auto fail = [&console](const Status& s) {
    console.Log(s.message());
    return 1;
  };

  std::string text;
  if (Status s = ReadWholeFile(cfgPath).get(text); !s.ok()) return fail(s);
  VetConfig config;
  if (Status s = DecodeVetConfig(text).get(config); !s.ok()) {
    return fail(Status::InvalidArgument(
        GoFormat("cannot decode JSON config file %s: %v", cfgPath, s.message())));
  }
  if (config.GoFiles.empty()) {
    // The go command never vets a package without files (unsafe aside).
    return fail(Status::InvalidArgument(
        GoFormat("package has no files: %s", config.ImportPath)));
  }
  if (config.Compiler != "gc" && config.Compiler != "gccgo") {
    return fail(Status::InvalidArgument(GoFormat(
        "unsupported compiler %q: export data can be read for \"gc\" and \"gccgo\" only",
        config.Compiler)));
  }

  // The unit's configuration file, if it has one; only analyzers use it.
  config::ConfigFiles config_files;
  const config::ConfigFile* governing = nullptr;
  // Found by the go.mod, not by the configuration's module keys, which
  // differ between go commands (ModulePath, or a Module object).
  if (!config.VetxOnly) {
    if (const config::ConfigEntry* e = config_files.ForUnit(config.Dir)) {
      if (!e->error.ok()) return fail(e->error);
      governing = &*e->file;
    }
  }

  // Newer go commands name a file for our standard output and read the
  // JSON findings from there; the process's standard output is theirs.
  std::optional<UniqueFd> redirected;
  int out_fd = options.out_fd;
  if (!config.Stdout.empty()) {
    int fd = -1;
    if (Status s = createFile(config.Stdout).get(fd); !s.ok()) return fail(s);
    redirected.emplace(fd);
    out_fd = fd;
  }
  // Trace lines must not break the JSON document on standard output.
  analysis::FdTraceOutput trace(options.json ? options.err_fd : out_fd);

  Unit unit;
  std::vector<FindingGroup> findings;
  if (Status s = analyseUnit(
          config, selected, options.suite.empty() ? selected : options.suite,
          governing, underGorm(config, governing, &config_files), &trace,
          &unit, &findings);
      !s.ok()) {
    return fail(s);
  }
  if (config.VetxOnly) return 0;

  const Console out(options.program_name, out_fd, options.err_fd);
  PrintOptions print;
  print.mode = Mode::kVetTool;
  print.json = options.json;
  print.context = options.context_lines;
  // A tree that cannot be written is lost output: the end of the run says
  // so.
  return ExitStatus(Mode::kVetTool, options.json,
                    PrintFindings(out, findings, unit.fset, print));
}

}  // namespace mw::driver
