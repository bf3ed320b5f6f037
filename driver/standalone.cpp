#include "driver/standalone.h"

#include <cstdlib>
#include <memory>
#include <set>

#include "driver/action.h"
#include "driver/analyzePackages.h"
#include "driver/applyFixes.h"
#include "driver/executeActions.h"
#include "driver/exitStatus.h"
#include "driver/printFindings.h"
#include "driver/profiling.h"
#include "driver/runSettings.h"
#include "driver/timing.h"
#include "gormschema/importedTypes.h"
#include "support/goFormat.h"
#include "support/goStrings.h"

namespace mw::driver {

namespace {

bool hasLetter(std::string_view debug, char letter) {
  return debug.find(letter) != std::string_view::npos;
}

// Depth-first over imports so that a package's errors come after those of
// everything it imports; `seen` holds packages already visited, `modules`
// the modules whose error has been printed.
void visitErrors(const loader::Package* pkg,
                 std::set<const loader::Package*>& seen,
                 std::set<const loader::Module*>& modules, std::string* out,
                 int* lines) {
  if (!seen.insert(pkg).second) return;
  // The imports map is ordered by import path, as the order requires.
  for (const auto& [path, imported] : pkg->imports) {
    if (imported != nullptr) visitErrors(imported, seen, modules, out, lines);
  }
  for (const loader::PackageError& e : pkg->errors) {
    out->append(e.pos.empty() ? "-" : e.pos);
    out->append(": ");
    out->append(e.msg);
    out->push_back('\n');
    ++*lines;
  }
  const loader::Module* mod = pkg->module;
  if (mod != nullptr && mod->has_error && modules.insert(mod).second) {
    out->append(mod->error);
    out->push_back('\n');
    ++*lines;
  }
}

// Times the go list run inside a load for the execution trace, so that the
// trace shows the listing and the parsing that follows it apart.
class TimedRunner : public loader::GoListRunner {
 public:
  TimedRunner(loader::GoListRunner& inner, TraceRecorder* recorder)
      : inner_(inner), recorder_(recorder) {}

  Result<loader::GoListOutput> Run(std::span<const std::string> args) override {
    return timed([&] { return inner_.Run(args); });
  }
  Result<loader::GoListOutput> RunStreaming(std::span<const std::string> args,
                                            const OutputSink& sink) override {
    return timed([&] { return inner_.RunStreaming(args, sink); });
  }

  // When the last go list run ended.
  std::optional<TraceRecorder::Clock::time_point> listed() const {
    return listed_;
  }

 private:
  template <typename F>
  Result<loader::GoListOutput> timed(F run) {
    auto start = TraceRecorder::Clock::now();
    Result<loader::GoListOutput> out = run();
    auto end = TraceRecorder::Clock::now();
    listed_ = end;
    if (recorder_ != nullptr) recorder_->Span("go list", "load", start, end);
    return out;
  }

  loader::GoListRunner& inner_;
  TraceRecorder* recorder_;
  std::optional<TraceRecorder::Clock::time_point> listed_;
};

}  // namespace

int AppendLoaderErrors(std::span<loader::Package* const> roots,
                       std::string* out) {
  std::set<const loader::Package*> seen;
  std::set<const loader::Module*> modules;
  int lines = 0;
  for (const loader::Package* pkg : roots) {
    visitErrors(pkg, seen, modules, out, &lines);
  }
  return lines;
}

namespace {

// Loads the packages, timing the listing and the parsing that follows it
// for the execution trace; a failure is logged.
Result<loader::LoadResult> load(const Console& console,
                                std::span<const std::string> patterns,
                                const StandaloneOptions& options,
                                loader::GoListRunner& runner,
                                TraceRecorder* recorder,
                                config::ConfigFiles& config_files) {
  if (hasLetter(options.debug, 'v')) {
    console.Log(GoFormat("load [%s]", GoJoin(patterns, " ")));
  }
  loader::LoadOptions load_options;
  load_options.tests = options.tests;
  // The analyzers read type declarations only, except where GORM's models
  // are asked for: those are also found where the code hands them to GORM.
  load_options.drop_function_bodies = true;
  load_options.keep_bodies = [&config_files](const loader::Package& pkg) {
    return NeedsBodies(config_files, pkg);
  };
  TimedRunner timed(runner, recorder);
  auto load_start = TraceRecorder::Clock::now();
  Result<loader::LoadResult> loaded =
      loader::Load(patterns, load_options, timed);
  if (recorder != nullptr) {
    auto load_end = TraceRecorder::Clock::now();
    recorder->Span("load", "load", load_start, load_end);
    // What follows the listing is reading and parsing the files.
    if (timed.listed().has_value()) {
      recorder->Span("parse", "load", *timed.listed(), load_end);
    }
  }
  if (!loaded.ok()) {
    console.Log(loaded.status().message());
  } else if (loaded.value().roots.empty()) {
    console.Log(GoFormat("%s matched no packages", GoJoin(patterns, " ")));
    return Status::NotFound("no packages");
  }
  return loaded;
}

// The registry of imported packages' types, when some root package's
// configuration asks for GORM's models or rules (their view reads it);
// nullptr otherwise, so that other runs pay nothing.
std::unique_ptr<gormschema::ImportedTypes> importedTypes(
    const RunSettings& settings, const loader::LoadResult& pkgs) {
  bool gorm = false;
  for (const loader::Package* root : settings.roots()) {
    const analysis::Config* config = settings.ConfigOf(*root);
    if (config != nullptr && config->UsesGorm()) {
      gorm = true;
      break;
    }
  }
  if (!gorm) return nullptr;
  std::vector<gormschema::ListedPackage> listed;
  listed.reserve(pkgs.packages.size());
  for (const std::unique_ptr<loader::Package>& pkg : pkgs.packages) {
    // Test variants import what their package does; the package is read.
    if (pkg->id != pkg->pkg_path) continue;
    gormschema::ListedPackage& out = listed.emplace_back();
    out.path = pkg->pkg_path;
    out.name = pkg->name;
    out.files = pkg->compiled_go_files;
    if (pkg->root) out.syntax = pkg->syntax;
  }
  return std::make_unique<gormschema::ImportedTypes>(std::move(listed),
                                                     *pkgs.fset);
}

// The timing report of the debug letter t, on standard error.
void printTimes(const Console& console, const StandaloneOptions& options,
                std::span<const Action> actions) {
  if (!hasLetter(options.debug, 'p')) {
    console.Log(
        "Warning: times are mostly GC/scheduler noise; use -debug=tp to "
        "disable parallelism");
  }
  console.Err(TimingReport(actions));
}

// The trees, sources and findings are hundreds of thousands of
// allocations; freeing them one by one only delays the exit, and the
// process's end gives the memory back at once. Kept reachable, so leak
// checkers see nothing lost.
void keepUntilExit(std::shared_ptr<void> object) {
  static auto* const kept = new std::vector<std::shared_ptr<void>>;
  kept->push_back(std::move(object));
}

// The run between opening and finishing the profiles: load, print the
// loader's and the configuration files' errors, analyze, apply the fixes,
// print; returns the exit status. The caller finishes the profiles on
// every way out of here.
int loadAnalyzeAndPrint(const Console& console,
                        std::span<const analysis::Analyzer* const> selected,
                        std::span<const std::string> patterns,
                        const StandaloneOptions& options,
                        loader::GoListRunner& runner, TraceRecorder* recorder) {
  // The configuration files, read once: the loader asks first.
  config::ConfigFiles config_files;
  Result<loader::LoadResult> loaded =
      load(console, patterns, options, runner, recorder, config_files);
  if (!loaded.ok()) return kExitError;
  auto pkgs = std::make_shared<loader::LoadResult>(std::move(loaded).value());
  keepUntilExit(pkgs);

  RunOutcome outcome;
  std::string loader_errors;
  outcome.loader_error_lines = AppendLoaderErrors(pkgs->roots, &loader_errors);
  if (!loader_errors.empty()) console.Err(loader_errors);

  RunSettings settings(pkgs->roots,
                       options.suite.empty() ? selected : options.suite,
                       pkgs->packages, &config_files);
  for (const std::string& e : settings.errors()) console.Log(e);
  outcome.config_error_lines = static_cast<int>(settings.errors().size());

  if (hasLetter(options.debug, 'v')) {
    console.Log("building graph of analysis passes");
  }
  // Trace lines of the analyzers go to standard output, except with -json,
  // where standard output must hold nothing but the JSON document.
  analysis::FdTraceOutput trace(options.json ? console.err_fd()
                                             : console.out_fd());
  std::shared_ptr<gormschema::ImportedTypes> imported =
      importedTypes(settings, *pkgs);
  if (imported != nullptr) keepUntilExit(imported);
  ExecuteOptions execute;
  execute.imported = imported.get();
  execute.sequential = hasLetter(options.debug, 'p');
  execute.trace = &trace;
  execute.recorder = recorder;
  auto analysis = std::make_shared<Analysis>(
      AnalyzePackages(selected, settings, *pkgs->fset, execute));
  keepUntilExit(analysis);

  if (options.fix) {
    const AnalysedText analysed = [&](const std::string& name) {
      return pkgs->SourceText(name);
    };
    if (Status s = ApplyFixes(analysis->findings, *pkgs->fset, analysed);
        !s.ok()) {
      console.Log(s.message());
      return kExitError;
    }
  }
  PrintOptions print;
  print.json = options.json;
  print.context = options.context;
  const RunOutcome printed =
      PrintFindings(console, analysis->findings, *pkgs->fset, print);
  outcome.write_failed = printed.write_failed;
  outcome.any_action_error = printed.any_action_error;
  outcome.any_diagnostic = printed.any_diagnostic;

  if (hasLetter(options.debug, 't')) {
    printTimes(console, options, analysis->actions);
  }
  return ExitStatus(Mode::kStandalone, options.json, outcome);
}

}  // namespace

int RunStandalone(const Console& console,
                  std::span<const analysis::Analyzer* const> selected,
                  std::span<const std::string> patterns,
                  const StandaloneOptions& options,
                  loader::GoListRunner& runner) {
  Profiles profiles;
  if (Status s = profiles.Start(options.cpuprofile, options.trace,
                                options.memprofile);
      !s.ok()) {
    console.Log(s.message());
    std::exit(kExitError);
  }
  // From here on the log lines of the run carry the time stamp.
  Console run_console = console;
  if (hasLetter(options.debug, 'v')) run_console.SetTimestamps(true);

  int status = loadAnalyzeAndPrint(run_console, selected, patterns, options,
                                   runner, profiles.recorder());
  if (Status s = profiles.Finish(run_console); !s.ok()) {
    run_console.Log(s.message());
    std::exit(kExitError);
  }
  return status;
}

}  // namespace mw::driver
