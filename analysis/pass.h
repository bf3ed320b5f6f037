// The analysis framework that both analyzers are written against: the
// analyzer descriptor, the pass an analyzer's run receives, and the
// diagnostics that its reports produce. Of GORM it knows only the
// configuration that chooses the models and the rule set (config.h); what
// GORM means lives in the analyzers and in common/.
//
// A Pass belongs to one action (one analyzer applied to one package) and is
// used only on that action's thread, so its diagnostic list needs no lock.
// The syntax trees, the FileSet, the ignore directives, the prerequisites'
// results and the set of reported positions it points to are owned by the
// driver and outlive every pass; analyzers only read the trees. The
// TraceOutput and the set of reported positions are shared by concurrent
// passes and safe for concurrent use.
//
// Pass::Report is the one gate of an analyzer's findings: a finding that an
// ignore directive silences, or that the pass has made before, goes no
// further (the driver's later stages never see it).

#ifndef MODELWARDEN_ANALYSIS_PASS_H_
#define MODELWARDEN_ANALYSIS_PASS_H_

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/config.h"
#include "analysis/reportedPositions.h"
#include "checks/check.h"
#include "gofront/position.h"
#include "support/goFormat.h"
#include "support/status.h"
#include "support/threadSafety.h"

namespace mw::gofront::ast {
struct File;
}

namespace mw::analysis {

// One replacement of the bytes [pos, end) of a file by new_text.
struct TextEdit {
  gofront::Pos pos = gofront::kNoPos;
  gofront::Pos end = gofront::kNoPos;
  std::string new_text;
};

struct SuggestedFix {
  std::string message;
  std::vector<TextEdit> edits;
};

struct RelatedInformation {
  gofront::Pos pos = gofront::kNoPos;
  gofront::Pos end = gofront::kNoPos;
  std::string message;
};

// What one report produces. Our analyzers set pos and message; a finding of
// a named check (GORM's rules) also the check's name as its category and
// the link to its entry in the checks page as its url.
struct Diagnostic {
  gofront::Pos pos = gofront::kNoPos;
  gofront::Pos end = gofront::kNoPos;
  std::string category;
  std::string message;
  std::string url;
  std::vector<SuggestedFix> suggested_fixes;
  std::vector<RelatedInformation> related;
};

// Where analyzers write their trace lines (standard output by default).
// Each Write is one whole piece of text, written in one go, so that texts
// from concurrent passes never mix.
class TraceOutput {
 public:
  virtual ~TraceOutput() = default;
  virtual void Write(std::string_view text) = 0;
};

// Writes each text to a file descriptor, whole: the writes of one text are
// not interleaved with another's, also when it needs several write(2)s (a
// pipe keeps only writes of up to PIPE_BUF bytes whole on its own).
class FdTraceOutput : public TraceOutput {
 public:
  explicit FdTraceOutput(int fd) : fd_(fd) {}
  void Write(std::string_view text) override;

 private:
  Mutex mu_;  // one text at a time
  const int fd_;
};

// Collects one pass's trace texts and hands them on to `out` several at a
// time, in order, and the rest on Flush or destruction. A system call per
// trace line costs more than the analysis that prints it; handing over only
// whole texts keeps the lines whole. Used by one thread at a time.
class BufferedTraceOutput : public TraceOutput {
 public:
  explicit BufferedTraceOutput(TraceOutput* out) : out_(out) {}
  ~BufferedTraceOutput() override { Flush(); }
  BufferedTraceOutput(const BufferedTraceOutput&) = delete;
  BufferedTraceOutput& operator=(const BufferedTraceOutput&) = delete;

  void Write(std::string_view text) override;
  void Flush();

 private:
  static constexpr size_t kFlushAt = 16 << 10;
  TraceOutput* out_;
  std::string buffer_;
};

class Pass;
class IgnoreDirectives;  // analysis/ignoreDirectives.h

// What a standalone run knows of the packages its roots import, shared by
// every pass of the run (GORM's registry of their types,
// gormschema/importedTypes.h). Vet-tool mode has none.
class ImportedPackages {
 public:
  virtual ~ImportedPackages() = default;
};

// An analyzer's run operation. It always returns OK for our analyzers; a
// non-OK status becomes the action's error.
using RunFunc = Status (*)(Pass& pass);

// The descriptor of one analyzer: of the suite, or a prerequisite that
// makes a result for others (Pass::SetResult) and reports nothing.
struct Analyzer {
  std::string_view name = {};
  std::string_view doc = {};  // first paragraph: the one-line summary in help
  std::string_view url = {};
  RunFunc run = nullptr;
  bool run_despite_errors = false;
  // The analyzers whose results this one reads (Pass::ResultOf), as
  // go/analysis' Requires: the driver runs each once per package, before
  // every analyzer of the package that names it.
  std::span<const Analyzer* const> prerequisites = {};
  // For a prerequisite: whether a pass under `config` needs its result.
  // Where none does the driver does not run it, so a configuration that
  // needs nothing pays nothing; nullptr: always.
  bool (*needed)(const Config& config) = nullptr;
};

// What one prerequisite made for the package of a pass (null when it was
// not needed there).
struct PrerequisiteResult {
  const Analyzer* analyzer = nullptr;
  void* value = nullptr;
};

class Pass {
 public:
  // `reported`: the driver's set of positions reported once per process;
  // nullptr gives the pass a set of its own.
  Pass(const Analyzer& analyzer,
       std::span<const gofront::ast::File* const> files,
       const gofront::FileSet& fset, std::vector<Diagnostic>* diagnostics,
       TraceOutput* trace, const Config* config = nullptr,
       ReportedPositions* reported = nullptr)
      : analyzer_(analyzer),
        files_(files),
        fset_(fset),
        diagnostics_(diagnostics),
        trace_(trace),
        config_(config != nullptr ? config : &Config::Default()),
        reported_(reported) {
    if (reported_ == nullptr) reported_ = &own_reported_.emplace();
  }

  const Analyzer& analyzer() const { return analyzer_; }
  // The package's parsed files, in the loader's order. The drivers parse
  // them without function bodies (FuncDecl::body is null) unless the
  // package's configuration asks for GORM's models; every type
  // specification, those of bodies too, is in File::type_specs.
  std::span<const gofront::ast::File* const> files() const { return files_; }
  // Whether pos lies in one of the package's files.
  bool OwnsPosition(gofront::Pos pos) const;
  const gofront::FileSet& fset() const { return fset_; }
  // The configuration that governs the package (the built-in behaviour
  // unless the driver found a configuration file for it).
  const Config& config() const { return *config_; }

  // Appends a diagnostic at pos whose message is `format` formatted with
  // `args` Go-style. The format is always formatted, also with no arguments
  // (so a stray verb shows as "%!s(MISSING)").
  // Returns whether the finding was kept: it is dropped when an ignore
  // directive silences this analyzer there, or when the pass has made the
  // same message at pos before (a check may reach one finding along
  // several paths, a key shared by two relations say). An analyzer that
  // reports only the first problem of a declaration goes on past a
  // dropped one, so that a silenced problem does not hide the next.
  template <typename... Args>
  bool Report(gofront::Pos pos, std::string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return ReportArgs(pos, format,
                      std::span<const FormatArg>(list, sizeof...(Args)));
  }
  // The same for a finding of a named check: it carries the check's name
  // and link, and is dropped when the configuration turns the check off or
  // a directive names the check.
  template <typename... Args>
  bool Report(gofront::Pos pos, checks::Check check, std::string_view format,
              const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return ReportArgs(pos, format,
                      std::span<const FormatArg>(list, sizeof...(Args)), check);
  }
  bool ReportArgs(gofront::Pos pos, std::string_view format,
                  std::span<const FormatArg> args,
                  std::optional<checks::Check> check = std::nullopt);

  // Attaches a suggested fix to the finding that the last Report made
  // (call it only after a Report that returned true).
  void SuggestFix(SuggestedFix fix) {
    diagnostics_->back().suggested_fixes.push_back(std::move(fix));
  }

  // How many diagnostics the pass has made so far.
  size_t reported() const { return diagnostics_->size(); }

  // Positions that are reported at most once in the whole run, by
  // whichever concurrent pass claims them first: a package and its test
  // variant share files and so reach the same positions. The analyzer
  // asks before it reports, and what it finds changes what it checks
  // next, so this cannot be a filter on findings afterwards.
  ReportedPositions& reported_positions() const { return *reported_; }

  // The ignore directives of the package's files (none by default); see
  // Report.
  void SetIgnoreDirectives(const IgnoreDirectives* d) { ignores_ = d; }

  // The run's imported packages (nullptr: none are read). With them, a
  // finding at a position outside the package's own files (in a struct of
  // an imported package) is dropped: that package is judged on its own.
  void SetImportedPackages(const ImportedPackages* imported) {
    imported_ = imported;
  }
  const ImportedPackages* imported_packages() const { return imported_; }

  // The results of the analyzer's prerequisites for this package.
  void SetPrerequisiteResults(std::span<const PrerequisiteResult> results) {
    prerequisite_results_ = results;
  }
  // The T that `prerequisite` made for this package, or nullptr where it
  // was not needed. Aborts when the analyzer does not name `prerequisite`
  // among its prerequisites: the driver would not have run it.
  template <typename T>
  T* ResultOf(const Analyzer& prerequisite) const {
    return static_cast<T*>(resultOf(prerequisite));
  }
  // For a prerequisite: the result its dependents read through ResultOf.
  void SetResult(std::shared_ptr<void> result) { result_ = std::move(result); }
  std::shared_ptr<void> TakeResult() { return std::move(result_); }

  // Writes a trace text (one or more whole lines) in one piece.
  void Trace(std::string_view text) const {
    if (trace_ != nullptr) trace_->Write(text);
  }

 private:
  void* resultOf(const Analyzer& prerequisite) const;
  // Whether a directive silences this analyzer's findings at pos, or
  // those of `check`.
  bool silenced(gofront::Pos pos, std::optional<checks::Check> check) const;

  const Analyzer& analyzer_;
  std::span<const gofront::ast::File* const> files_;
  const gofront::FileSet& fset_;
  std::vector<Diagnostic>* diagnostics_;
  TraceOutput* trace_;
  const Config* config_;
  const ImportedPackages* imported_ = nullptr;
  ReportedPositions* reported_;
  std::optional<ReportedPositions> own_reported_;
  const IgnoreDirectives* ignores_ = nullptr;
  std::span<const PrerequisiteResult> prerequisite_results_;
  std::shared_ptr<void> result_;
  // Where the pass's diagnostics lie, by position, to find a repeat.
  std::unordered_multimap<gofront::Pos, size_t> made_at_;
};

}  // namespace mw::analysis

#endif  // MODELWARDEN_ANALYSIS_PASS_H_
