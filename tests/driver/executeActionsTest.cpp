// A result that two analyzers share is declared as their prerequisite and
// made once per package, in every mode: a standalone run on the pool, one
// by one (debug letter p), and vet-tool mode; only where the package's
// configuration needs it; and it is released once both have read it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/configFile.h"
#include "driver/action.h"
#include "driver/executeActions.h"
#include "driver/runSettings.h"
#include "driver/vetTool.h"
#include "gofront/ast.h"
#include "tests/testing/passHarness.h"
#include "tests/testing/tempDir.h"

namespace mw::driver {
namespace {

// What the passes saw, by the data pointer of their files (one per
// package).
struct Seen {
  std::mutex mu;
  std::map<const void*, int> made;  // results made
  int released = 0;                 // results destroyed
  // What each reading analyzer found: "<name>" -> result per package.
  std::map<std::string, std::map<const void*, const void*>> read;
};
Seen g_seen;

// The shared result: made for one package's files.
struct SharedResult {
  explicit SharedResult(const void* made_for) : files(made_for) {}
  ~SharedResult() {
    std::lock_guard<std::mutex> lock(g_seen.mu);
    ++g_seen.released;
  }
  const void* files;
};

Status makeResult(analysis::Pass& pass) {
  {
    std::lock_guard<std::mutex> lock(g_seen.mu);
    ++g_seen.made[pass.files().data()];
  }
  pass.SetResult(std::make_shared<SharedResult>(pass.files().data()));
  return Status::Ok();
}

extern const analysis::Analyzer kMaker;

Status readResult(analysis::Pass& pass) {
  const SharedResult* r = pass.ResultOf<SharedResult>(kMaker);
  // A result made for another package's files would be a wrong result.
  if (r != nullptr && r->files != pass.files().data()) {
    return Status::Internal("a result of another package");
  }
  std::lock_guard<std::mutex> lock(g_seen.mu);
  g_seen.read[std::string(pass.analyzer().name)][pass.files().data()] = r;
  return Status::Ok();
}

bool underGormRules(const analysis::Config& c) {
  return c.rules == analysis::Config::Rules::kGorm;
}

const analysis::Analyzer kMaker{.name = "Maker",
                                .doc = "makes the shared result",
                                .run = makeResult,
                                .needed = underGormRules};
const analysis::Analyzer* const kNeedsMaker[] = {&kMaker};
const analysis::Analyzer kFirst{.name = "First",
                                .doc = "reads it",
                                .run = readResult,
                                .prerequisites = kNeedsMaker};
const analysis::Analyzer kSecond{.name = "Second",
                                 .doc = "reads it too",
                                 .run = readResult,
                                 .prerequisites = kNeedsMaker};
const analysis::Analyzer* const kSuite[] = {&kFirst, &kSecond};

void resetSeen() {
  std::lock_guard<std::mutex> lock(g_seen.mu);
  g_seen.made.clear();
  g_seen.released = 0;
  g_seen.read.clear();
}

// Checks what the passes over `packages` (their files' data pointers) saw:
// with `made`, one result each, read by both analyzers and released
// afterwards; without, no result and nothing read but nulls.
void expectShared(const std::vector<const void*>& packages, bool made) {
  std::lock_guard<std::mutex> lock(g_seen.mu);
  ASSERT_EQ(g_seen.read.size(), 2u);
  for (const void* files : packages) {
    EXPECT_EQ(g_seen.made[files], made ? 1 : 0);
    const void* first = g_seen.read["First"][files];
    EXPECT_EQ(g_seen.read["Second"][files], first);
    EXPECT_EQ(first != nullptr, made);
  }
  EXPECT_EQ(g_seen.released, made ? static_cast<int>(packages.size()) : 0);
}

TEST(PrerequisiteResults, MadeOncePerPackageInEveryMode) {
  testing::Sources sources;
  const gofront::ast::File* a = sources.Parse("a.go", "package p\n");
  const gofront::ast::File* a_test = sources.Parse("a_test.go", "package p\n");
  const gofront::ast::File* b = sources.Parse("b.go", "package q\n");
  // A package, its test variant (which shares its file), another package.
  std::vector<loader::Package> packages(3);
  packages[0].id = packages[0].pkg_path = packages[1].pkg_path = "p";
  packages[1].id = "p [p.test]";
  packages[2].id = packages[2].pkg_path = "q";
  packages[0].syntax = {a};
  packages[1].syntax = {a, a_test};
  packages[2].syntax = {b};
  std::vector<loader::Package*> roots;
  std::vector<const void*> files;
  for (loader::Package& p : packages) {
    roots.push_back(&p);
    files.push_back(p.syntax.data());
  }

  config::ConfigFile gorm;
  gorm.analysis.rules = analysis::Config::Rules::kGorm;
  const config::ConfigFile* const kFiles[] = {&gorm, nullptr};
  for (const config::ConfigFile* file : kFiles) {
    for (bool sequential : {false, true}) {
      SCOPED_TRACE(std::string(file != nullptr ? "needed" : "not needed") +
                   (sequential ? ", one by one" : ", on the pool"));
      resetSeen();
      RunSettings settings(roots, kSuite, file);
      std::vector<Action> actions = BuildActions(kSuite, roots, &settings);
      // The makers come after the root actions, one per package.
      EXPECT_EQ(actions.size(), file != nullptr ? 9u : 6u);
      ExecuteOptions options;
      options.sequential = sequential;
      ExecuteActions(actions, sources.fset(), options);
      for (const Action& action : actions) {
        EXPECT_FALSE(action.error.has_value()) << *action.error;
        EXPECT_EQ(action.result, nullptr);
      }
      expectShared(files, file != nullptr);
    }
  }
}

TEST(PrerequisiteResults, MadeOnceForAVetUnit) {
  testing::TempDir dir;
  ASSERT_TRUE(dir.ok());
  dir.Write("a.go", "package p\ntype T struct{ A int }\n");
  dir.Write("go.mod", "module example.com/p\n");
  const std::string cfg = dir.Write(
      "unit.cfg", R"({"ID": "example.com/p", "Compiler": "gc", "Dir": ")" +
                      dir.path() + R"(", "ImportPath": "example.com/p",
  "GoFiles": [")" + dir.path() +
                      R"(/a.go"], "VetxOutput": ")" + dir.path() +
                      R"(/vet.out"})");
  for (bool needed : {true, false}) {
    SCOPED_TRACE(needed ? "needed" : "not needed");
    if (needed) dir.Write("modelwarden.toml", "rules = \"gorm\"\n");
    if (!needed) ::unlink(dir.Path("modelwarden.toml").c_str());
    resetSeen();
    VetOptions options;
    options.out_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    options.err_fd = options.out_fd;
    EXPECT_EQ(RunVetToolUnit(cfg, kSuite, options), 0);
    ::close(options.out_fd);
    std::lock_guard<std::mutex> lock(g_seen.mu);
    // The unit is one package: whatever its files' pointer, one entry.
    ASSERT_EQ(g_seen.read["First"].size(), 1u);
    const auto& [files, first] = *g_seen.read["First"].begin();
    EXPECT_EQ(g_seen.read["Second"][files], first);
    EXPECT_EQ(g_seen.made[files], needed ? 1 : 0);
    EXPECT_EQ(first != nullptr, needed);
    EXPECT_EQ(g_seen.released, needed ? 1 : 0);
  }
}

// A prerequisite that fails fails its dependents, naming it, as in
// go/analysis; one skipped for errors in the package leaves them to be
// skipped for the same reason.
Status fail(analysis::Pass&) { return Status::Internal("broken"); }
const analysis::Analyzer kFailing{
    .name = "Failing", .doc = "fails", .run = fail};
const analysis::Analyzer* const kNeedsFailing[] = {&kFailing};
const analysis::Analyzer kDependent{.name = "Dependent",
                                    .doc = "needs it",
                                    .run = readResult,
                                    .prerequisites = kNeedsFailing};

TEST(PrerequisiteResults, FailedPrerequisites) {
  std::vector<loader::Package> packages(2);
  packages[0].id = packages[0].pkg_path = "p";
  packages[1].id = packages[1].pkg_path = "broken";
  packages[1].ill_typed = true;
  loader::Package* roots[] = {&packages[0], &packages[1]};
  const analysis::Analyzer* selected[] = {&kDependent};
  std::vector<Action> actions = BuildActions(selected, roots);
  ASSERT_EQ(actions.size(), 4u);
  gofront::FileSet fset;
  ExecuteActions(actions, fset, ExecuteOptions());
  EXPECT_EQ(actions[0].error.value_or(""), "failed prerequisites: Failing@p");
  EXPECT_EQ(actions[1].error.value_or(""), kSkippedDueToErrors);
}

}  // namespace
}  // namespace mw::driver
