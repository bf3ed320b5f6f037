// The pieces of a standalone run: loader error order, actions, plain-text
// results with de-duplication, JSON results and exit statuses.

#include "driver/standalone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "driver/executeActions.h"
#include "driver/exitStatus.h"
#include "driver/printFindings.h"
#include "tests/driver/capturedConsole.h"

namespace mw::driver {
namespace {

using loader::Module;
using loader::Package;

// Drives the stages of a standalone run on hand-built packages, so no Go source is read: loader
// errors to text, analyzers and packages to actions, actions to diagnostics, findings to console
// output, and outcomes to exit statuses. Each stage gets its input directly, so a failure points
// at one stage. MakePackage marks a package ill-typed exactly when it has errors of its own; a
// test that needs one broken through an import sets the flag itself. Packages refer to imports and
// modules by pointer, so those objects have to outlive the calls that use them.
Package MakePackage(std::string id, std::vector<loader::PackageError> errors) {
  Package p;
  p.id = std::move(id);
  p.errors = std::move(errors);
  p.ill_typed = !p.errors.empty();
  return p;
}

// Imports are finished before their importer and visited in byte order of
// import path; a package shared by two roots prints once; a module's error
// follows the first of its packages that is finished, once.
TEST(AppendLoaderErrors, DepthFirstImportOrderEachOnce) {
  Module broken;
  broken.has_error = true;
  broken.error = "go: example.com/m: bad go.mod";
  Package c = MakePackage("c", {{"/m/c/c.go:3:1", "expected declaration"}});
  // Both c and z/dep point at this module. The walk finishes c first, so the module error follows
  // c's line and is not repeated after z/dep.
  c.module = &broken;
  // An error with an empty position is printed with "-" in its place, giving "-: b has no files".
  Package b = MakePackage("b", {{"", "b has no files"}});
  b.imports["c"] = &c;
  Package z = MakePackage("z/dep", {{"/m/z/z.go:1:9", "bad import"}});
  z.module = &broken;
  Package a = MakePackage("a", {{"/m/a/a.go:2:2", "undefined: x"}});
  // "Z/up" sorts before "b" (upper case first in byte order).
  Package upper = MakePackage("Z/up", {{"/m/Z/up.go:1:1", "upper"}});
  // The imports are added in the reverse of the expected order, so output that followed insertion
  // would fail. By first byte, Z (0x5A) precedes b (0x62), which precedes z (0x7A).
  a.imports["z/dep"] = &z;
  a.imports["b"] = &b;
  a.imports["Z/up"] = &upper;
  // The second root shares b with the first. By then b and c are already printed, so this root
  // adds just its own error line.
  Package at = MakePackage("a [a.test]", {{"/m/a/a_test.go:5:1", "t"}});
  at.imports["b"] = &b;

  std::vector<Package*> roots = {&a, &at};
  std::string out;
  int lines = AppendLoaderErrors(roots, &out);
  EXPECT_EQ(out,
            "/m/Z/up.go:1:1: upper\n"
            "/m/c/c.go:3:1: expected declaration\n"
            "go: example.com/m: bad go.mod\n"
            "-: b has no files\n"
            "/m/z/z.go:1:9: bad import\n"
            "/m/a/a.go:2:2: undefined: x\n"
            "/m/a/a_test.go:5:1: t\n");
  // Six packages with one error each, plus the shared module's error once, make seven.
  EXPECT_EQ(lines, 7);
}

TEST(AppendLoaderErrors, CleanPackagesPrintNothing) {
  Package a = MakePackage("a", {});
  std::vector<Package*> roots = {&a};
  std::string out;
  EXPECT_EQ(AppendLoaderErrors(roots, &out), 0);
  EXPECT_EQ(out, "");
}

// Fake analyzers for the execution tests; each records what it saw.
std::mutex g_mu;
// Guarded by g_mu, since a concurrent run may call the analyzers from several threads. It lives
// across tests and rounds, so a test that reads it has to clear it first.
std::vector<std::string> g_order;

Status ReportTwice(analysis::Pass& pass) {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    g_order.push_back(std::string(pass.analyzer().name));
  }
  pass.Report(gofront::kNoPos, "first %s", "x");
  // The verb has no argument on purpose: the formatter must mark it as Go's fmt does, with
  // %!d(MISSING), rather than fail or drop the report.
  pass.Report(gofront::kNoPos, "stray %d");
  return Status::Ok();
}
// Leaves no entry in g_order, so the expected run order below does not mention it.
Status Fails(analysis::Pass&) { return Status::Internal("boom"); }

const analysis::Analyzer kReporter{"Reporter", "reports", "", ReportTwice,
                                   false};
const analysis::Analyzer kFailer{"Failer", "fails", "", Fails, false};
// Shares its run function with kReporter and differs in the last flag, which lets an analyzer run
// on packages that have errors.
const analysis::Analyzer kTolerant{"Tolerant", "runs anyway", "", ReportTwice,
                                   true};

// Actions are grouped by analyzer, then by package, so an action's index is analyzer index times
// package count plus package index. With two packages, kFailer on p is 1 * 2 + 0 = 2. The
// execution test below relies on this layout.
TEST(BuildActions, AnalyzerMajor) {
  Package p = MakePackage("p", {});
  Package q = MakePackage("q", {});
  const analysis::Analyzer* suite[] = {&kReporter, &kFailer};
  Package* roots[] = {&p, &q};
  std::vector<Action> actions = BuildActions(suite, roots);
  // Fatal on a mismatch, because the loop below indexes four elements.
  ASSERT_EQ(actions.size(), 4u);
  const std::pair<const analysis::Analyzer*, const Package*> want[] = {
      {&kReporter, &p}, {&kReporter, &q}, {&kFailer, &p}, {&kFailer, &q}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(actions[i].analyzer, want[i].first);
    EXPECT_EQ(actions[i].package, want[i].second);
    EXPECT_TRUE(actions[i].root);
  }
}

// Three analyzers on three packages give nine actions: 0 to 2 are Reporter, 3 to 5 Failer and 6 to
// 8 Tolerant, each on clean, broken and importer in that order. Both ways of running must give the
// same outcomes.
TEST(ExecuteActions, OutcomesOfEachKind) {
  for (bool sequential : {false, true}) {
    SCOPED_TRACE(sequential ? "one by one" : "concurrent");
    Package clean = MakePackage("clean", {});
    Package broken = MakePackage("broken", {{"", "syntax error"}});
    // Ill-typed through an import only: also skipped.
    Package importer = MakePackage("importer", {});
    importer.ill_typed = true;
    const analysis::Analyzer* suite[] = {&kReporter, &kFailer, &kTolerant};
    Package* roots[] = {&clean, &broken, &importer};
    std::vector<Action> actions = BuildActions(suite, roots);
    gofront::FileSet fset;
    {
      std::lock_guard<std::mutex> lock(g_mu);
      // Without this the sequential round would still see the names recorded by the concurrent
      // one.
      g_order.clear();
    }
    ExecuteOptions options;
    options.sequential = sequential;
    ExecuteActions(actions, fset, options);

    // Reporter on clean: both reports, formatted, the stray verb marked.
    ASSERT_FALSE(actions[0].error.has_value());
    ASSERT_EQ(actions[0].diagnostics.size(), 2u);
    EXPECT_EQ(actions[0].diagnostics[0].message, "first x");
    EXPECT_EQ(actions[0].diagnostics[1].message, "stray %!d(MISSING)");
    // Reporter and Failer on the two ill-typed packages. The skip message in place of "boom" at 4
    // and 5 shows that Failer was not called there.
    for (int i : {1, 2, 4, 5}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(actions[i].error.value_or(""), kSkippedDueToErrors);
      EXPECT_TRUE(actions[i].diagnostics.empty());
    }
    // Failer on the clean package does run, and the message of its status becomes the action's
    // error.
    EXPECT_EQ(actions[3].error.value_or(""), "boom");
    // An analyzer that runs despite errors is run on every package.
    for (int i : {6, 7, 8}) {
      EXPECT_FALSE(actions[i].error.has_value());
      EXPECT_EQ(actions[i].diagnostics.size(), 2u);
    }
    // Order is checked for the sequential round alone, since threads may interleave otherwise.
    // Reporter runs once, on clean, and Tolerant runs on all three packages.
    if (sequential) {
      std::lock_guard<std::mutex> lock(g_mu);
      EXPECT_EQ(g_order, (std::vector<std::string>{"Reporter", "Tolerant",
                                                   "Tolerant", "Tolerant"}));
    }
  }
}

// Supplies one 100-byte file, a package with its test variant, and a package with an error.
// Findings are then built by hand from byte offsets, so the printing tests run no analyzer.
class ResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = fset_.AddFile("/m/p/p.go", 100);
    file_->AddLine(50);
    p_ = MakePackage("p", {});
    pt_ = MakePackage("p [p.test]", {});
    q_ = MakePackage("q", {{"", "e"}});
  }
  analysis::Diagnostic Diag(uint32_t offset, std::string message,
                            uint32_t end = 0) {
    analysis::Diagnostic d;
    d.pos = file_->PosAt(offset);
    // Zero means no end position, so this helper cannot make a diagnostic that ends at offset 0.
    if (end != 0) d.end = file_->PosAt(end);
    d.message = std::move(message);
    return d;
  }
  // The group keeps the addresses of the analyzer and package, so callers pass objects that
  // outlive it, here namespace constants and fixture members.
  FindingGroup MakeGroup(const analysis::Analyzer& a, const Package& p,
                          std::vector<analysis::Diagnostic> ds) {
    FindingGroup group;
    group.analyzer = &a;
    group.package = &p;
    group.diagnostics = std::move(ds);
    return group;
  }

  gofront::FileSet fset_;
  gofront::File* file_ = nullptr;
  Package p_, pt_, q_;
};

// Standalone: a package and its test variant give the same key and print
// once; the same message at the same place from two analyzers prints twice;
// a different end position makes a different key; an error line names the
// analyzer. Vet-tool mode prints every finding, and an error as a log line.
// Either way error lines come before all diagnostic lines, which are
// written in one piece at the end.
TEST_F(ResultsTest, PlainOutputOfEachMode) {
  std::vector<FindingGroup> groups;
  // Standalone mode drops the second m1 as a repeat and keeps the last one, whose end differs. The
  // m1 of the test variant is dropped too, while Failer's is kept, which leaves four of the six
  // diagnostics.
  groups.push_back(MakeGroup(
      kReporter, p_,
      {Diag(0, "m1"), Diag(0, "m1"), Diag(51, "m2\n"), Diag(0, "m1", 5)}));
  groups.push_back(MakeGroup(kReporter, pt_, {Diag(0, "m1")}));
  FindingGroup skipped = MakeGroup(kFailer, q_, {});
  skipped.error = std::string(kSkippedDueToErrors);
  groups.push_back(std::move(skipped));
  groups.push_back(MakeGroup(kFailer, p_, {Diag(0, "m1")}));

  struct Case {
    std::string_view name;
    Mode mode;
    std::string_view want;
  };
  const Case kCases[] = {
      {"standalone", Mode::kStandalone,
       "Failer: analysis skipped due to errors in package\n"
       "/m/p/p.go:1:1: m1\n"
       "/m/p/p.go:2:2: m2\n"
       "\n"
       "/m/p/p.go:1:1: m1\n"
       "/m/p/p.go:1:1: m1\n"},
      {"vet tool", Mode::kVetTool,
       "modelwarden: analysis skipped due to errors in package\n"
       "/m/p/p.go:1:1: m1\n"
       "/m/p/p.go:1:1: m1\n"
       "/m/p/p.go:2:2: m2\n"
       "\n"
       "/m/p/p.go:1:1: m1\n"
       "/m/p/p.go:1:1: m1\n"
       "/m/p/p.go:1:1: m1\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps one mode's output out of the next comparison.
    CapturedConsole cap;
    PrintOptions options;
    options.mode = c.mode;
    const RunOutcome outcome =
        PrintFindings(cap.console(), groups, fset_, options);
    EXPECT_FALSE(outcome.write_failed);
    EXPECT_TRUE(outcome.any_action_error);
    EXPECT_TRUE(outcome.any_diagnostic);
    EXPECT_EQ(cap.err(), c.want);
    EXPECT_EQ(cap.out(), "");
  }
}

// JSON keeps every diagnostic under every package ID, without
// de-duplication, and files action errors as error objects.
TEST_F(ResultsTest, JsonKeepsVariantsApart) {
  std::vector<FindingGroup> groups;
  groups.push_back(MakeGroup(kReporter, p_, {Diag(0, "m1")}));
  groups.push_back(MakeGroup(kReporter, pt_, {Diag(0, "m1")}));
  // The group has an error and no diagnostics, so its analyzer maps to an object with "error"
  // where the others map to an array.
  FindingGroup skipped = MakeGroup(kReporter, q_, {});
  skipped.error = std::string(kSkippedDueToErrors);
  groups.push_back(std::move(skipped));

  CapturedConsole cap;
  PrintOptions json;
  json.json = true;
  ASSERT_FALSE(PrintFindings(cap.console(), groups, fset_, json).write_failed);
  EXPECT_EQ(cap.out(),
            "{\n"
            "\t\"p\": {\n"
            "\t\t\"Reporter\": [\n"
            "\t\t\t{\n"
            "\t\t\t\t\"posn\": \"/m/p/p.go:1:1\",\n"
            "\t\t\t\t\"message\": \"m1\"\n"
            "\t\t\t}\n"
            "\t\t]\n"
            "\t},\n"
            "\t\"p [p.test]\": {\n"
            "\t\t\"Reporter\": [\n"
            "\t\t\t{\n"
            "\t\t\t\t\"posn\": \"/m/p/p.go:1:1\",\n"
            "\t\t\t\t\"message\": \"m1\"\n"
            "\t\t\t}\n"
            "\t\t]\n"
            "\t},\n"
            "\t\"q\": {\n"
            "\t\t\"Reporter\": {\n"
            "\t\t\t\"error\": \"analysis skipped due to errors in package\"\n"
            "\t\t}\n"
            "\t}\n"
            "}\n");
  // In JSON the action error appears in the tree and is not logged as well.
  EXPECT_EQ(cap.err(), "");
}

TEST(ExitStatus, PlainAndJson) {
  struct Case {
    std::string_view name;
    RunOutcome outcome;
    // Expected statuses for standalone plain, JSON in either mode, and vet-tool plain. JSON needs
    // one column because both modes must agree there.
    int plain, json, vet_plain;
  };
  // The outcome fields are, in order, failed write, action error, diagnostic and number of loader
  // errors. Standalone plain output ranks a failed write or action error first, then findings,
  // then loader errors. JSON fails on a failed write or loader errors alone, as findings and
  // action errors are already in the tree. Vet-tool plain output turns findings into kExitError
  // and ignores loader errors.
  const Case kCases[] = {
      {"clean", {}, kExitOk, kExitOk, kExitOk},
      {"findings", {false, false, true, 0}, kExitFindings, kExitOk,
       kExitError},
      {"action error outranks findings", {false, true, true, 0}, kExitError,
       kExitOk, kExitError},
      {"action error alone", {false, true, false, 0}, kExitError, kExitOk,
       kExitError},
      {"findings outrank loader errors", {false, false, true, 2},
       kExitFindings, kExitError, kExitError},
      {"loader errors only", {false, false, false, 1}, kExitError, kExitError,
       kExitOk},
      {"skipped packages with loader errors", {false, true, true, 1},
       kExitError, kExitError, kExitError},
      {"failed write", {true, false, false, 0}, kExitError, kExitError,
       kExitError},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlainExitStatus(c.outcome), c.plain);
    EXPECT_EQ(JsonExitStatus(c.outcome), c.json);
    EXPECT_EQ(ExitStatus(Mode::kStandalone, false, c.outcome), c.plain);
    EXPECT_EQ(ExitStatus(Mode::kStandalone, true, c.outcome), c.json);
    EXPECT_EQ(ExitStatus(Mode::kVetTool, false, c.outcome), c.vet_plain);
    EXPECT_EQ(ExitStatus(Mode::kVetTool, true, c.outcome), c.json);
  }
}

}  // namespace
}  // namespace mw::driver
