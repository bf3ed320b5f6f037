// Actions run all at once on the pool: every action keeps its own
// diagnostics in report order, and trace lines written through the shared
// output stay whole. Run under ThreadSanitizer (label concurrency).

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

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

}  // namespace
}  // namespace mw::driver
