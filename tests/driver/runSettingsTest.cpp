// RunSettings in a standalone run: each action gets the settings of the file
// that governs its package (and the pass sees them), a file that cannot be
// used skips its packages, and once the findings are filtered silenced and
// excluded findings are gone and the directives' problems are groups of
// their own.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/ignoreDirectives.h"
#include "driver/action.h"
#include "driver/executeActions.h"
#include "driver/filterFindings.h"
#include "driver/runSettings.h"
#include "gofront/ast.h"
#include "tests/testing/passHarness.h"
#include "tests/testing/tempDir.h"

namespace mw::driver {
namespace {

namespace ast = gofront::ast;

// What the recording analyzer's passes saw, by package file name.
std::mutex g_mu;
std::vector<std::string> g_seen;

// Records its settings, then reports at every field of every struct type
// ("field NAME"), silenced or not, so that what is dropped shows.
Status runRecorder(analysis::Pass& pass) {
  const analysis::Config& c = pass.config();
  std::string seen =
      std::string(c.models == analysis::Config::Models::kGorm ? "models=gorm"
                                                              : "models=all") +
      (c.rules == analysis::Config::Rules::kGorm ? " rules=gorm"
                                                 : " rules=builtin");
  for (const std::string& s : c.settings) seen += " " + s;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    g_seen.push_back(seen);
  }
  for (const ast::File* f : pass.files()) {
    for (const ast::TypeSpec* spec : f->type_specs) {
      const auto* st = ast::As<ast::StructType>(spec->type);
      if (st == nullptr || st->fields == nullptr) continue;
      for (const ast::Field* field : st->fields->list) {
        pass.Report(field->Pos(), "field %s", field->names.front()->name());
      }
    }
  }
  return Status::Ok();
}

const analysis::Analyzer kRecorder{"Recorder", "records", "", runRecorder,
                                   false};
const analysis::Analyzer kOther{"Other", "another", "", runRecorder, false};

class RunSettingsTest : public ::testing::Test {
 protected:
  // The findings of an action or a group as plain-text lines.
  std::string Lines(std::span<const analysis::Diagnostic> diagnostics) {
    std::string out;
    for (const analysis::Diagnostic& d : diagnostics) {
      out += sources_.fset().PositionTextOf(d.pos) + ": " + d.message + "\n";
    }
    return out;
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    std::lock_guard<std::mutex> lock(g_mu);
    g_seen.clear();
  }
  std::string Write(std::string_view name, std::string_view text) {
    std::filesystem::create_directories(
        std::filesystem::path(dir_.Path(name)).parent_path());
    return dir_.Write(name, text);
  }
  // A root package in directory `dir` of the module at m/ (none: no
  // module), made of the files parsed from `files`.
  loader::Package& Package(std::string id, std::string_view dir, bool in_module,
                           std::vector<const ast::File*> files = {}) {
    auto p = std::make_unique<loader::Package>();
    p->id = std::move(id);
    p->pkg_path = p->id.substr(0, p->id.find(' '));
    p->dir = dir_.Path(dir);
    p->module = in_module ? &module_ : nullptr;
    p->syntax = std::move(files);
    p->root = true;
    packages_.push_back(std::move(p));
    roots_.push_back(packages_.back().get());
    return *packages_.back();
  }
  const ast::File* Parse(std::string_view name, std::string_view src) {
    return sources_.Parse(Write(name, src), src);
  }

  testing::TempDir dir_;
  testing::Sources sources_;
  loader::Module module_;
  std::vector<std::unique_ptr<loader::Package>> packages_;
  std::vector<loader::Package*> roots_;
};

TEST_F(RunSettingsTest, EachActionGetsItsPackagesFile) {
  module_.dir = dir_.Path("m");
  Write("m/modelwarden.toml",
        "models = \"gorm\"\nrules = \"gorm\"\nsettings = [\"softDelete\"]\n");
  const std::string bad = Write("m/bad/modelwarden.toml", "rules = 1\n");
  Write("m/plain/modelwarden.toml", "");
  const ast::File* f = Parse("m/p/p.go", "package p\ntype T struct{ A int }\n");
  const ast::File* g =
      Parse("m/bad/b.go", "package b\ntype T struct{ B int }\n");
  const ast::File* h =
      Parse("m/plain/c.go", "package c\ntype T struct{ C int }\n");
  const ast::File* s = Parse("std/s.go", "package s\ntype T struct{ S int }\n");
  Package("m/p", "m/p", true, {f});
  Package("m/bad", "m/bad", true, {g});
  Package("m/bad [m/bad.test]", "m/bad", true, {g});
  Package("m/plain", "m/plain", true, {h});
  Package("std", "std", false, {s});

  const analysis::Analyzer* suite[] = {&kRecorder};
  RunSettings settings(roots_, suite);
  // The broken file is named once, though it governs two packages.
  ASSERT_EQ(settings.errors().size(), 1u);
  EXPECT_EQ(settings.errors()[0],
            bad + ":1:9: key \"rules\" is an integer, want a string");

  std::vector<Action> actions = BuildActions(suite, roots_, &settings);
  ExecuteOptions sequential;
  sequential.sequential = true;
  ExecuteActions(actions, sources_.fset(), sequential);
  const std::string skipped = "analysis skipped due to errors in " + bad;
  ASSERT_EQ(actions.size(), 5u);
  EXPECT_FALSE(actions[0].error.has_value());
  EXPECT_EQ(actions[1].error, skipped);
  EXPECT_EQ(actions[2].error, skipped);
  EXPECT_TRUE(actions[1].diagnostics.empty());
  EXPECT_FALSE(actions[3].error.has_value());
  EXPECT_FALSE(actions[4].error.has_value());
  // The broken file's packages did not run; the others saw their settings,
  // an empty file and no module both the built-in ones.
  std::lock_guard<std::mutex> lock(g_mu);
  EXPECT_EQ(g_seen, (std::vector<std::string>{
                        "models=gorm rules=gorm SOFTDELETE",
                        "models=all rules=builtin",
                        "models=all rules=builtin",
                    }));
}

TEST_F(RunSettingsTest, SilencedAndExcludedFindingsAreDropped) {
  module_.dir = dir_.Path("m");
  Write("m/modelwarden.toml", "exclude = [\"p/gen_*.go\"]\n");
  const ast::File* a =
      Parse("m/p/a.go",
            "package p\n"
            "type T struct {\n"
            "\tA int //modelwarden:ignore Recorder on purpose\n"
            "\tB int //modelwarden:ignore Other the other one\n"
            "\tC int //modelwarden:ignore Recorder\n"
            "}\n");
  const ast::File* gen =
      Parse("m/p/gen_x.go", "package p\ntype G struct{ X int }\n");
  const ast::File* t = Parse("m/p/a_test.go",
                             "package p\n"
                             "type U struct{ D int }\n");
  // Excluded: its directive problem is dropped along with its findings.
  const ast::File* gen2 = Parse(
      "m/p/gen_y.go",
      "package p\ntype H struct{ Y int //modelwarden:ignore Nope typo\n}\n");
  Package("m/p", "m/p", true, {a, gen, gen2});
  Package("m/p [m/p.test]", "m/p", true, {a, gen, gen2, t});

  const analysis::Analyzer* suite[] = {&kRecorder, &kOther};
  const analysis::Analyzer* selected[] = {&kRecorder};
  RunSettings settings(roots_, suite);
  ASSERT_TRUE(settings.errors().empty());
  std::vector<Action> actions = BuildActions(selected, roots_, &settings);
  ExecuteOptions sequential;
  sequential.sequential = true;
  ExecuteActions(actions, sources_.fset(), sequential);
  std::vector<FindingGroup> groups =
      FilterFindings(actions, settings, sources_.fset());

  const std::string pa = dir_.Path("m/p/a.go");
  const std::string pt = dir_.Path("m/p/a_test.go");
  // One problem group per package first, the shared file's problem in
  // both; then the analyzer's.
  ASSERT_EQ(groups.size(), 4u);
  const std::string want_problem =
      pa +
      ":5:8: //modelwarden:ignore directive without a reason: write why "
      "after the analyzer names\n";
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(groups[i].analyzer, &analysis::IgnoreDirectiveAnalyzer);
    EXPECT_EQ(groups[i].package, roots_[i]);
    EXPECT_EQ(Lines(groups[i].diagnostics), want_problem);
  }
  // A is silenced, B is silenced only for the other analyzer (which is
  // not selected: no problem), C's directive has no reason: C stays.
  EXPECT_EQ(groups[2].analyzer, &kRecorder);
  EXPECT_EQ(Lines(groups[2].diagnostics),
            pa + ":4:2: field B\n" + pa + ":5:2: field C\n");
  EXPECT_EQ(Lines(groups[3].diagnostics), pa + ":4:2: field B\n" + pa +
                                              ":5:2: field C\n" + pt +
                                              ":2:16: field D\n");
}

// Without any file or directive, nothing changes.
TEST_F(RunSettingsTest, NothingToApply) {
  module_.dir = dir_.Path("m");
  const ast::File* a = Parse("m/p/a.go", "package p\ntype T struct{ A int }\n");
  Package("m/p", "m/p", true, {a});
  const analysis::Analyzer* suite[] = {&kRecorder};
  RunSettings settings(roots_, suite);
  std::vector<Action> actions = BuildActions(suite, roots_, &settings);
  EXPECT_EQ(actions[0].config, nullptr);
  EXPECT_EQ(actions[0].ignores, nullptr);
  ExecuteOptions sequential;
  sequential.sequential = true;
  ExecuteActions(actions, sources_.fset(), sequential);
  std::vector<FindingGroup> groups =
      FilterFindings(actions, settings, sources_.fset());
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(Lines(groups[0].diagnostics),
            dir_.Path("m/p/a.go") + ":2:16: field A\n");
}

}  // namespace
}  // namespace mw::driver
