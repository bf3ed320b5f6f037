#include "driver/standalone.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <tuple>

#include "driver/action.h"
#include "driver/applyFixes.h"
#include "driver/exitStatus.h"
#include "driver/jsonOutput.h"
#include "driver/plainOutput.h"
#include "driver/runSettings.h"
#include "driver/timing.h"
#include "support/goFormat.h"
#include "support/goStrings.h"
#include "support/taskPool.h"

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

// The de-duplication key of a plain-text diagnostic: both ends resolved,
// the analyzer and the message. A package and its test variant share their
// files' positions, so their common findings meet here. File names view
// the FileSet and messages the actions, both alive while printing.
struct DedupKey {
  gofront::Position start;
  gofront::Position end;
  std::string_view analyzer;
  std::string_view message;

  auto tied() const {
    return std::tie(start.filename, start.offset, start.line, start.column,
                    end.filename, end.offset, end.line, end.column, analyzer,
                    message);
  }
  bool operator<(const DedupKey& o) const { return tied() < o.tied(); }
};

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

bool PrintPlainResults(const Console& console,
                       std::span<const Action> actions,
                       const gofront::FileSet& fset, long long context) {
  bool ok = true;
  std::set<DedupKey> seen;
  SourceCache sources;
  std::string buffer;
  for (const Action& action : actions) {
    if (action.error.has_value()) {
      std::string line = std::string(action.analyzer->name) + ": " +
                         *action.error + "\n";
      ok = console.Err(line) && ok;
      continue;
    }
    for (const analysis::Diagnostic& d : action.diagnostics) {
      const gofront::Position start = fset.PositionFor(d.pos, true);
      const gofront::Position end = fset.PositionFor(d.end, true);
      if (!seen.insert({start, end, action.analyzer->name, d.message}).second)
        continue;
      PrintPlainDiagnostic(&buffer, start, end, context, d, &sources);
    }
  }
  if (!buffer.empty()) ok = console.Err(buffer) && ok;
  return ok;
}

bool PrintJsonResults(const Console& console, std::span<const Action> actions,
                      const gofront::FileSet& fset) {
  JsonTree tree;
  for (const Action& action : actions) {
    if (!action.root) continue;
    std::optional<std::string_view> error;
    if (action.error.has_value()) error = *action.error;
    tree.Add(fset, action.package->id, action.analyzer->name,
             action.diagnostics, error);
  }
  return tree.Print(console.out_fd()).ok();
}

namespace {

// The run between opening and finishing the profiles: load, print the
// loader's errors, run the actions, print their results; returns the exit
// status. The caller finishes the profiles on every way out of here.
int loadAnalyzeAndPrint(const Console& console,
                        std::span<const analysis::Analyzer* const> selected,
                        std::span<const std::string> patterns,
                        const StandaloneOptions& options,
                        loader::GoListRunner& runner, TraceRecorder* recorder) {
  const bool verbose = hasLetter(options.debug, 'v');
  if (verbose) {
    console.Log(GoFormat("load [%s]", GoJoin(patterns, " ")));
  }

  loader::LoadOptions load_options;
  load_options.tests = options.tests;
  // The analyzers read type declarations only.
  load_options.drop_function_bodies = true;
  const bool sequential = hasLetter(options.debug, 'p');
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
    return kExitError;
  }
  const loader::LoadResult& load = loaded.value();
  if (load.roots.empty()) {
    console.Log(GoFormat("%s matched no packages", GoJoin(patterns, " ")));
    return kExitError;
  }

  RunOutcome outcome;
  std::string loader_errors;
  outcome.loader_error_lines = AppendLoaderErrors(load.roots, &loader_errors);
  if (!loader_errors.empty()) console.Err(loader_errors);

  RunSettings settings(load.roots,
                       options.suite.empty() ? selected : options.suite);
  for (const std::string& e : settings.errors()) console.Log(e);
  outcome.config_error_lines = static_cast<int>(settings.errors().size());

  if (verbose) console.Log("building graph of analysis passes");
  std::vector<Action> actions = BuildActions(selected, load.roots);
  settings.Configure(actions);

  // Trace lines of the analyzers go to standard output, except with -json,
  // where standard output must hold nothing but the JSON document.
  analysis::FdTraceOutput trace(options.json ? console.err_fd()
                                             : console.out_fd());
  // The relations analyzer's alreadyReported: one set for the whole run.
  analysis::ReportedPositions reported;
  ExecuteActions(actions, *load.fset, sequential, &trace, recorder, reported);
  // The directives' problems come first in root order; the timing report
  // is about the analyzers' actions only.
  std::vector<Action> directive_actions = settings.Apply(actions, *load.fset);
  const size_t directive_count = directive_actions.size();
  actions.insert(actions.begin(),
                 std::make_move_iterator(directive_actions.begin()),
                 std::make_move_iterator(directive_actions.end()));

  if (options.fix) {
    if (Status s = ApplyFixes(actions, *load.fset); !s.ok()) {
      console.Log(s.message());
      return kExitError;
    }
  }

  for (const Action& a : actions) {
    if (a.error.has_value()) outcome.any_action_error = true;
    if (a.root && !a.diagnostics.empty()) outcome.any_diagnostic = true;
  }
  int status;
  if (options.json) {
    outcome.write_failed = !PrintJsonResults(console, actions, *load.fset);
    status = JsonExitStatus(outcome);
  } else {
    outcome.write_failed =
        !PrintPlainResults(console, actions, *load.fset, options.context);
    status = PlainExitStatus(outcome);
  }

  if (hasLetter(options.debug, 't')) {
    if (!hasLetter(options.debug, 'p')) {
      console.Log(
          "Warning: times are mostly GC/scheduler noise; use -debug=tp to "
          "disable parallelism");
    }
    console.Err(TimingReport(std::span<const Action>(actions).subspan(directive_count)));
  }
  // The trees, sources and findings are hundreds of thousands of
  // allocations; freeing them one by one only delays the exit, and the
  // process's end gives the memory back at once. Kept reachable, so leak
  // checkers see nothing lost.
  static auto* const kept = new std::vector<std::shared_ptr<void>>;
  kept->push_back(std::make_shared<loader::LoadResult>(std::move(loaded).value()));
  kept->push_back(std::make_shared<std::vector<Action>>(std::move(actions)));
  return status;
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
