// Actions run all at once on the pool: every action keeps its own
// diagnostics in report order, and trace lines written through the shared
// output stay whole. Run under ThreadSanitizer (label concurrency).

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <sstream>
#include <thread>

#include "driver/executeActions.h"
#include "driver/standalone.h"
#include "gofront/ast.h"
#include "gofront/parser.h"
#include "support/arena.h"

namespace mw::driver {
namespace {

constexpr int kReports = 50;

Status ReportMany(analysis::Pass& pass) {
  for (int i = 0; i < kReports; ++i) {
    pass.Report(gofront::kNoPos, "%s report %d", pass.analyzer().name, i);
    pass.Trace(std::string(pass.analyzer().name) + " trace line " +
               std::to_string(i) + " of a pass\n");
  }
  return Status::Ok();
}

const analysis::Analyzer kFirst{"First", "doc", "", ReportMany, false};
const analysis::Analyzer kSecond{"Second", "doc", "", ReportMany, false};

// Packages p0, p1, ... (each its own import path) and the roots naming
// them, in that order.
struct Packages {
  explicit Packages(size_t n) : list(n) {
    for (size_t i = 0; i < n; ++i) {
      list[i].id = "p" + std::to_string(i);
      list[i].pkg_path = list[i].id;
      roots.push_back(&list[i]);
    }
  }
  std::vector<loader::Package> list;
  std::vector<loader::Package*> roots;
};

TEST(ConcurrentActions, EachActionKeepsItsOwnReports) {
  Packages packages(64);
  for (size_t i = 0; i < packages.list.size(); ++i) {
    packages.list[i].ill_typed = i % 7 == 0;  // some are skipped
  }
  const analysis::Analyzer* suite[] = {&kFirst, &kSecond};
  std::vector<Action> actions = BuildActions(suite, packages.roots);
  gofront::FileSet fset;
  FILE* trace_file = std::tmpfile();
  ASSERT_NE(trace_file, nullptr);
  analysis::FdTraceOutput trace(fileno(trace_file));
  TraceRecorder recorder;

  ExecuteOptions options;
  options.trace = &trace;
  options.recorder = &recorder;
  ExecuteActions(actions, fset, options);

  int ran = 0;
  for (const Action& a : actions) {
    SCOPED_TRACE(std::string(a.analyzer->name) + "@" + a.package->id);
    if (a.package->ill_typed) {
      EXPECT_EQ(a.error.value_or(""), kSkippedDueToErrors);
      EXPECT_TRUE(a.diagnostics.empty());
      continue;
    }
    ++ran;
    ASSERT_FALSE(a.error.has_value());
    ASSERT_EQ(a.diagnostics.size(), static_cast<size_t>(kReports));
    for (int i = 0; i < kReports; ++i) {
      EXPECT_EQ(a.diagnostics[i].message,
                std::string(a.analyzer->name) + " report " + std::to_string(i));
    }
  }

  // Every trace line arrives whole: count them per text.
  std::fflush(trace_file);
  std::rewind(trace_file);
  std::map<std::string, int> lines;
  char buf[256];
  while (std::fgets(buf, sizeof buf, trace_file) != nullptr) ++lines[buf];
  std::fclose(trace_file);
  ASSERT_EQ(lines.size(), 2u * kReports);
  for (const auto& [line, count] : lines) {
    EXPECT_EQ(count, ran / 2) << line;
  }
  // The recorder saw one span per action, from whichever thread ran it.
  std::string doc = recorder.Document();
  size_t spans = 0;
  for (size_t at = doc.find("\"cat\":\"action\""); at != std::string::npos;
       at = doc.find("\"cat\":\"action\"", at + 1)) {
    ++spans;
  }
  EXPECT_EQ(spans, actions.size());
}

// Enough trace text per pass to be handed on in several pieces, each far
// bigger than what a pipe keeps whole by itself.
constexpr int kTraceLines = 3000;

Status TraceMany(analysis::Pass& pass) {
  for (int i = 0; i < kTraceLines; ++i) {
    pass.Trace(std::string(pass.analyzer().name) + " line " +
               std::to_string(i) + " ........................\n");
  }
  return Status::Ok();
}

const analysis::Analyzer kTracer{"Tracer", "doc", "", TraceMany, false};

TEST(ConcurrentActions, TraceThroughAPipeStaysWholeAndInOrder) {
  Packages packages(8);
  const analysis::Analyzer* suite[] = {&kTracer};
  std::vector<Action> actions = BuildActions(suite, packages.roots);
  gofront::FileSet fset;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // A slow reader keeps the pipe full, so that writers must wait in the
  // middle of their writes.
  std::string received;
  std::thread reader([&received, fd = fds[0]] {
    char buf[1024];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
      received.append(buf, static_cast<size_t>(n));
      std::this_thread::yield();
    }
  });
  {
    analysis::FdTraceOutput trace(fds[1]);
    ExecuteOptions options;
    options.trace = &trace;
    ExecuteActions(actions, fset, options);
  }
  ::close(fds[1]);
  reader.join();
  ::close(fds[0]);

  // Every line is whole, and each pass's lines come in the order written
  // (the passes all have one name, so the lines are counted per number:
  // each number must arrive once per pass, and no earlier than the one
  // before it has arrived as often).
  std::vector<int> seen(kTraceLines, 0);
  std::istringstream in(received);
  std::string line;
  size_t count = 0;
  while (std::getline(in, line)) {
    ++count;
    int n = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "Tracer line %d ....", &n), 1) << line;
    ASSERT_TRUE(n >= 0 && n < kTraceLines) << line;
    ASSERT_EQ(line, "Tracer line " + std::to_string(n) +
                        " ........................") << line;
    ++seen[n];
    if (n > 0) {
      ASSERT_LE(seen[n], seen[n - 1]) << line;
    }
  }
  EXPECT_EQ(count, packages.list.size() * kTraceLines);
}

// Trees of small files, one per source text, in one FileSet.
class Trees {
 public:
  const gofront::ast::File* Parse(const std::string& src) {
    sources_.push_back(src);
    const std::string name = "/m/f" + std::to_string(sources_.size()) + ".go";
    const gofront::ast::File* f =
        gofront::ParseFile(fset, arena_, name, sources_.back(), nullptr);
    EXPECT_NE(f, nullptr) << src;
    return f;
  }
  gofront::FileSet fset;

 private:
  Arena arena_;
  std::deque<std::string> sources_;
};

// Reports each file's package clause once in the run, as the relations
// analyzer reports key fields: only the pass that claims the position in
// the set the driver shares.
Status ClaimFiles(analysis::Pass& pass) {
  for (const gofront::ast::File* f : pass.files()) {
    if (pass.reported_positions().Claim(f->Pos()))
      pass.Report(f->Pos(), "claimed");
  }
  return Status::Ok();
}

// The first pass to run takes its time before it claims.
std::atomic<int> slow_claimer_runs{0};

Status ClaimFilesSlowlyFirst(analysis::Pass& pass) {
  if (slow_claimer_runs.fetch_add(1) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ClaimFiles(pass);
}

const analysis::Analyzer kSlowClaimer{"Claimer", "doc", "",
                                      ClaimFilesSlowlyFirst, false};

// A package and its test variant reach the same positions; the variant
// first in root order reports them, however long it takes, so that every
// run prints the same.
TEST(ConcurrentActions, TheFirstVariantInRootOrderClaimsFirst) {
  Trees t;
  const gofront::ast::File* shared = t.Parse("package p\n");
  const gofront::ast::File* test = t.Parse("\npackage p\n");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    slow_claimer_runs = 0;
    std::vector<loader::Package> packages(2);
    packages[0].id = "m/p";
    packages[0].syntax = {shared};
    packages[1].id = "m/p [m/p.test]";
    packages[1].syntax = {shared, test};
    std::vector<loader::Package*> roots;
    for (loader::Package& p : packages) {
      p.pkg_path = "m/p";
      roots.push_back(&p);
    }
    const analysis::Analyzer* suite[] = {&kSlowClaimer};
    std::vector<Action> actions = BuildActions(suite, roots);
    ExecuteActions(actions, t.fset, ExecuteOptions());
    ASSERT_EQ(actions[0].diagnostics.size(), 1u);
    EXPECT_EQ(actions[0].diagnostics[0].pos, shared->Pos());
    ASSERT_EQ(actions[1].diagnostics.size(), 1u);
    EXPECT_EQ(actions[1].diagnostics[0].pos, test->Pos());
  }
}

}  // namespace
}  // namespace mw::driver
