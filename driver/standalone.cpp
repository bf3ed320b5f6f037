#include "driver/standalone.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "driver/applyFixes.h"
#include "driver/earlyActions.h"
#include "driver/exitStatus.h"
#include "driver/jsonOutput.h"
#include "driver/plainOutput.h"
#include "driver/runSettings.h"
#include "driver/timing.h"
#include "support/goFormat.h"
#include "support/taskPool.h"

namespace mw::driver {

namespace {

bool HasLetter(std::string_view debug, char letter) {
  return debug.find(letter) != std::string_view::npos;
}

std::string JoinPatterns(std::span<const std::string> patterns) {
  std::string joined;
  for (const std::string& p : patterns) {
    if (!joined.empty()) joined.push_back(' ');
    joined.append(p);
  }
  return joined;
}

// Depth-first over imports so that a package's errors come after those of
// everything it imports; `seen` holds packages already visited, `modules`
// the modules whose error has been printed.
void VisitErrors(const loader::Package* pkg,
                 std::set<const loader::Package*>& seen,
                 std::set<const loader::Module*>& modules, std::string* out,
                 int* lines) {
  if (!seen.insert(pkg).second) return;
  // The imports map is ordered by import path, as the order requires.
  for (const auto& [path, imported] : pkg->imports) {
    if (imported != nullptr) VisitErrors(imported, seen, modules, out, lines);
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
using DedupKey = std::tuple<std::string_view, uint32_t, uint32_t, uint32_t,
                            std::string_view, uint32_t, uint32_t, uint32_t,
                            std::string_view, std::string_view>;

struct DedupKeyHash {
  size_t operator()(const DedupKey& k) const {
    auto mix = [](size_t h, size_t v) {
      return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    };
    // The file name and the offsets almost always tell keys apart; the
    // message's length stands in for the message.
    size_t h = std::hash<std::string_view>{}(std::get<0>(k));
    h = mix(h, std::get<1>(k));
    h = mix(h, std::get<5>(k));
    h = mix(h, std::get<4>(k).size());
    return mix(h, std::get<9>(k).size());
  }
};

// Whether `config` asks for the built-in behaviour (nullptr does).
bool isBuiltin(const analysis::Config* config) {
  return config == nullptr ||
         (config->models == analysis::Config::Models::kAll &&
          config->rules == analysis::Config::Rules::kBuiltin &&
          config->settings.empty());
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
    VisitErrors(pkg, seen, modules, out, &lines);
  }
  return lines;
}

std::vector<Action> BuildActions(
    std::span<const analysis::Analyzer* const> selected,
    std::span<loader::Package* const> roots) {
  std::vector<Action> actions;
  actions.reserve(selected.size() * roots.size());
  for (const analysis::Analyzer* analyzer : selected) {
    for (const loader::Package* pkg : roots) {
      Action& a = actions.emplace_back();
      a.analyzer = analyzer;
      a.package = pkg;
    }
  }
  return actions;
}

void ExecuteAction(Action& action, const gofront::FileSet& fset,
                   analysis::TraceOutput* trace, EarlyActions* early,
                   TraceRecorder* recorder) {
  if (action.package->ill_typed && !action.analyzer->run_despite_errors) {
    action.error = std::string(kSkippedDueToErrors);
  }
  if (action.error.has_value()) {
    ResolveResults(action, fset);
    return;
  }
  // Early runs had the built-in settings and no directives.
  if (early != nullptr && isBuiltin(action.config) &&
      action.ignores == nullptr &&
      early->Adopt(action, fset, trace, recorder)) {
    return;
  }
  RunPass(action, action.package->syntax, fset, trace);
}

void RunPass(Action& action, std::span<const gofront::ast::File* const> files,
             const gofront::FileSet& fset, analysis::TraceOutput* trace,
             analysis::HeldClaims* held) {
  auto start = std::chrono::steady_clock::now();
  {
    std::optional<analysis::BufferedTraceOutput> buffered;
    if (trace != nullptr) buffered.emplace(trace);
    analysis::Pass pass(*action.analyzer, files, fset, &action.diagnostics,
                        buffered.has_value() ? &*buffered : nullptr,
                        action.config);
    pass.HoldClaims(held);
    pass.SetIgnoreDirectives(action.ignores);
    Status s = action.analyzer->run(pass);
    if (!s.ok()) action.error = s.message();
  }
  action.duration = std::chrono::steady_clock::now() - start;
  ResolveResults(action, fset);
}

void ResolveResults(Action& action, const gofront::FileSet& fset) {
  action.resolved.clear();
  action.lines.clear();
  if (action.error.has_value()) return;
  action.resolved.reserve(action.diagnostics.size());
  for (const analysis::Diagnostic& d : action.diagnostics) {
    Action::Resolved& r = action.resolved.emplace_back();
    r.start = fset.PositionFor(d.pos, true);
    r.end = fset.PositionFor(d.end, true);
    r.line_begin = action.lines.size();
    PrintPlainDiagnostic(&action.lines, r.start, r.end, /*context=*/-1, d,
                         nullptr);
    r.line_end = action.lines.size();
  }
  // Results wait for the printing, an early one also for the listing: keep
  // no room to grow.
  action.diagnostics.shrink_to_fit();
  action.lines.shrink_to_fit();
}

void ExecuteActions(std::span<Action> actions, const gofront::FileSet& fset,
                    bool sequential, analysis::TraceOutput* trace,
                    TraceRecorder* recorder, EarlyActions* early) {
  auto execute = [&](Action& action) {
    auto start = TraceRecorder::Clock::now();
    ExecuteAction(action, fset, trace, early, recorder);
    if (recorder != nullptr) {
      recorder->Span(std::string(action.analyzer->name) + "@" +
                         action.package->id,
                     "action", start, TraceRecorder::Clock::now());
    }
  };
  // Without a pool the group runs each task at once, in submission order,
  // which is the root order that the debug letter p asks for.
  TaskGroup group(sequential ? nullptr : &TaskPool::Default());
  if (sequential) {
    for (Action& action : actions) {
      group.Run([&execute, &action] { execute(action); });
    }
    group.Wait();
    return;
  }
  // On the pool, one task per import path runs the actions on the package
  // and on its variants in the order of `actions` (each analyzer's in root
  // order, one analyzer after the other): a package and its test variant
  // share files, so both can reach a position that an analyzer reports
  // only once in the process, by whichever pass claims it first, and this
  // order makes it the same pass on every run. Nothing waits, the later
  // actions find the trees still in the processor's caches (measured: 6%
  // less time on a module of 1,000 packages), and there are fewer, larger
  // tasks to hand out.
  std::unordered_map<std::string_view, size_t> task_of;  // by import path
  std::vector<std::vector<Action*>> tasks;
  for (Action& action : actions) {
    auto [it, added] = task_of.emplace(action.package->pkg_path, tasks.size());
    if (added) tasks.emplace_back();
    tasks[it->second].push_back(&action);
  }
  for (const std::vector<Action*>& task : tasks) {
    group.Run([&execute, &task] {
      for (Action* action : task) execute(*action);
    });
  }
  group.Wait();
}

bool PrintPlainResults(const Console& console,
                       std::span<const Action> actions,
                       const gofront::FileSet& fset, long long context) {
  bool ok = true;
  size_t diagnostics = 0, bytes = 0;
  for (const Action& action : actions) {
    diagnostics += action.diagnostics.size();
    bytes += action.lines.size();
  }
  std::unordered_set<DedupKey, DedupKeyHash> seen(diagnostics);
  SourceCache sources;
  std::string buffer;
  buffer.reserve(bytes);
  for (const Action& action : actions) {
    if (action.error.has_value()) {
      std::string line = std::string(action.analyzer->name) + ": " +
                         *action.error + "\n";
      ok = console.Err(line) && ok;
      continue;
    }
    const bool resolved =
        action.resolved.size() == action.diagnostics.size();
    for (size_t i = 0; i < action.diagnostics.size(); i++) {
      const analysis::Diagnostic& d = action.diagnostics[i];
      gofront::Position start, end;
      if (resolved) {
        start = action.resolved[i].start;
        end = action.resolved[i].end;
      } else {
        start = fset.PositionFor(d.pos, true);
        end = fset.PositionFor(d.end, true);
      }
      DedupKey key(start.filename, start.offset, start.line, start.column,
                   end.filename, end.offset, end.line, end.column,
                   action.analyzer->name, d.message);
      if (!seen.insert(key).second) continue;
      if (resolved) {
        const Action::Resolved& r = action.resolved[i];
        buffer.append(action.lines, r.line_begin, r.line_end - r.line_begin);
        AppendContextLinesFor(&buffer, start, end, context, d, sources);
      } else {
        PrintPlainDiagnostic(&buffer, start, end, context, d, &sources);
      }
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

// Everything of the run after the profiles are open; the caller finishes
// the profiles on every way out of here.
int RunAfterProfilesOpen(const Console& console,
                         std::span<const analysis::Analyzer* const> selected,
                         std::span<const std::string> patterns,
                         const StandaloneOptions& options,
                         loader::GoListRunner& runner,
                         TraceRecorder* recorder) {
  const bool verbose = HasLetter(options.debug, 'v');
  if (verbose) {
    console.Log(GoFormat("load [%s]", JoinPatterns(patterns)));
  }

  loader::LoadOptions load_options;
  load_options.tests = options.tests;
  // The analyzers read type declarations only.
  load_options.drop_function_bodies = true;
  // Analyse what the loader guesses while go list runs, unless the actions
  // must run one after another in root order. Shared with the loader's idle
  // workers, which may still be in a run when this function returns.
  const bool sequential = HasLetter(options.debug, 'p');
  std::shared_ptr<EarlyActions> early;
  if (!sequential) {
    early = std::make_shared<EarlyActions>(selected);
    load_options.on_guessed_package =
        [early](const gofront::FileSet& fset,
                std::span<const gofront::ast::File* const> files) {
          early->Run(fset, files);
        };
  }
  TimedRunner timed(runner, recorder);
  auto load_start = TraceRecorder::Clock::now();
  Result<loader::LoadResult> loaded =
      loader::Load(patterns, load_options, timed);
  if (early != nullptr) early->Close();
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
    console.Log(GoFormat("%s matched no packages", JoinPatterns(patterns)));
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
  ExecuteActions(actions, *load.fset, sequential, &trace, recorder,
                 early.get());
  if (early != nullptr) early->DropUntaken();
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

  if (HasLetter(options.debug, 't')) {
    if (!HasLetter(options.debug, 'p')) {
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
  kept->push_back(std::move(early));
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
  if (HasLetter(options.debug, 'v')) run_console.SetTimestamps(true);

  int status = RunAfterProfilesOpen(run_console, selected, patterns, options,
                                    runner, profiles.recorder());
  if (Status s = profiles.Finish(run_console); !s.ok()) {
    run_console.Log(s.message());
    std::exit(kExitError);
  }
  return status;
}

}  // namespace mw::driver
