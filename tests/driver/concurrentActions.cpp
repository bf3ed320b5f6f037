// Actions run all at once on the pool: every action keeps its own
// diagnostics in report order, and trace lines written through the shared
// output stay whole. Run under ThreadSanitizer (label concurrency).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <thread>

#include "driver/standalone.h"

namespace mw::driver {
namespace {

constexpr int kReports = 50;

Status ReportMany(common::Pass& pass) {
  for (int i = 0; i < kReports; ++i) {
    pass.Report(gofront::kNoPos, "%s report %d", pass.analyzer().name, i);
    pass.Trace(std::string(pass.analyzer().name) + " trace line " +
               std::to_string(i) + " of a pass\n");
  }
  return Status::Ok();
}

const common::Analyzer kFirst{"First", "doc", "", ReportMany, false};
const common::Analyzer kSecond{"Second", "doc", "", ReportMany, false};

TEST(ConcurrentActions, EachActionKeepsItsOwnReports) {
  std::vector<loader::Package> packages(64);
  std::vector<loader::Package*> roots;
  for (size_t i = 0; i < packages.size(); ++i) {
    packages[i].id = "p" + std::to_string(i);
    packages[i].ill_typed = i % 7 == 0;  // some are skipped
    roots.push_back(&packages[i]);
  }
  const common::Analyzer* suite[] = {&kFirst, &kSecond};
  std::vector<Action> actions = BuildActions(suite, roots);
  gofront::FileSet fset;
  FILE* trace_file = std::tmpfile();
  ASSERT_NE(trace_file, nullptr);
  common::FdTraceOutput trace(fileno(trace_file));
  TraceRecorder recorder;

  ExecuteActions(actions, fset, /*sequential=*/false, &trace, &recorder);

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

Status TraceMany(common::Pass& pass) {
  for (int i = 0; i < kTraceLines; ++i) {
    pass.Trace(std::string(pass.analyzer().name) + " line " +
               std::to_string(i) + " ........................\n");
  }
  return Status::Ok();
}

const common::Analyzer kTracer{"Tracer", "doc", "", TraceMany, false};

TEST(ConcurrentActions, TraceThroughAPipeStaysWholeAndInOrder) {
  std::vector<loader::Package> packages(8);
  std::vector<loader::Package*> roots;
  for (size_t i = 0; i < packages.size(); ++i) {
    packages[i].id = "p" + std::to_string(i);
    roots.push_back(&packages[i]);
  }
  const common::Analyzer* suite[] = {&kTracer};
  std::vector<Action> actions = BuildActions(suite, roots);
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
    common::FdTraceOutput trace(fds[1]);
    ExecuteActions(actions, fset, /*sequential=*/false, &trace, nullptr);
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
  EXPECT_EQ(count, packages.size() * kTraceLines);
}

}  // namespace
}  // namespace mw::driver
