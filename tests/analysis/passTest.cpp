// Pass::Report under a run that reads imported packages: a finding at a
// position of another package's file is dropped, since that package is
// judged where it is checked; the pass's own positions, and findings
// without one, are kept. Without imported packages nothing is dropped.
// And the findings of the named checks of GORM's rules.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/ignoreDirectives.h"
#include "analysis/pass.h"
#include "gofront/ast.h"
#include "gofront/parser.h"
#include "support/arena.h"

namespace mw::analysis {
namespace {

namespace ast = gofront::ast;

class NoPackages : public ImportedPackages {};

const Analyzer kAnalyzer{.name = "Test"};

TEST(PassImportedPackages, DropsFindingsOutsideThePackagesFiles) {
  gofront::FileSet fset;
  Arena arena;
  const ast::File* own = gofront::ParseFile(
      fset, arena, "own.go", "package own\n\ntype A struct{ X int }\n", nullptr);
  const ast::File* other = gofront::ParseFile(
      fset, arena, "other.go", "package other\n\ntype B struct{ Y int }\n",
      nullptr);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  const ast::File* files[] = {own};
  const gofront::Pos in_own = own->decls[0]->Pos();
  const gofront::Pos in_other = other->decls[0]->Pos();
  const NoPackages imported;

  struct Case {
    const char* name;
    const ImportedPackages* imported;
    gofront::Pos pos;
    bool kept;
  };
  const Case cases[] = {
      {"own file", &imported, in_own, true},
      {"own file's end", &imported, own->file_end, true},
      {"another package's file", &imported, in_other, false},
      {"no position", &imported, gofront::kNoPos, true},
      {"without imported packages", nullptr, in_other, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Diagnostic> diagnostics;
    Pass pass(kAnalyzer, files, fset, &diagnostics, nullptr);
    pass.SetImportedPackages(c.imported);
    EXPECT_EQ(pass.Report(c.pos, "finding"), c.kept);
    EXPECT_EQ(diagnostics.size(), c.kept ? 1u : 0u);
  }
}

// A finding of a named check carries the check's name and link (under the
// configuration's base URL), and goes no further when the configuration
// turns the check off or a directive names the check or the analyzer; a
// directive naming another check leaves it alone.
TEST(PassChecks, NameLinkAndWhatDropsAFinding) {
  gofront::FileSet fset;
  Arena arena;
  constexpr std::string_view kSrc =
      "package p\n\n"
      "type A struct{ X int } //modelwarden:ignore sql-tag generated\n\n"
      "type B struct{ Y int } //modelwarden:ignore Test generated\n\n"
      "type C struct{ Z int }\n";
  const ast::File* file =
      gofront::ParseFile(fset, arena, "p.go", kSrc, nullptr);
  ASSERT_NE(file, nullptr);
  const ast::File* files[] = {file};
  GormRuleFiles gorm_files;
  gorm_files.emplace(file, &Config::Default());
  const std::string_view suite[] = {"Test"};
  const IgnoreDirectives ignores =
      IgnoreDirectives::Find(files, suite, gorm_files);
  auto at = [&](std::string_view text) {
    return file->file_start + static_cast<gofront::Pos>(kSrc.find(text));
  };
  const gofront::Pos in_a = at("X int");
  const gofront::Pos in_b = at("Y int");
  const gofront::Pos in_c = at("Z int");

  Config sql_off;
  sql_off.disabled_checks.set(static_cast<size_t>(checks::Check::kSqlTag));
  Config published;
  published.checks_url = "https://wiki.example.com/checks.md";

  struct Case {
    const char* name;
    const Config* config;
    gofront::Pos pos;
    checks::Check check;
    bool kept;
    std::string_view url;
  };
  const Case cases[] = {
      {"default link", &Config::Default(), in_c, checks::Check::kSqlTag, true,
       "https://github.com/modelwarden/modelwarden/blob/main/docs/"
       "checks.md#gorm-sql-tag"},
      {"published page", &published, in_c, checks::Check::kBadDefault, true,
       "https://wiki.example.com/checks.md#gorm-bad-default"},
      {"turned off", &sql_off, in_c, checks::Check::kSqlTag, false, ""},
      {"another check than the one turned off", &sql_off, in_c,
       checks::Check::kBadDefault, true,
       "https://github.com/modelwarden/modelwarden/blob/main/docs/"
       "checks.md#gorm-bad-default"},
      {"directive names the check", &Config::Default(), in_a,
       checks::Check::kSqlTag, false, ""},
      {"directive names another check", &Config::Default(), in_a,
       checks::Check::kBadDefault, true,
       "https://github.com/modelwarden/modelwarden/blob/main/docs/"
       "checks.md#gorm-bad-default"},
      {"directive names the analyzer", &Config::Default(), in_b,
       checks::Check::kBadDefault, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Diagnostic> diagnostics;
    Pass pass(kAnalyzer, files, fset, &diagnostics, nullptr, c.config);
    pass.SetIgnoreDirectives(&ignores);
    EXPECT_EQ(pass.Report(c.pos, c.check, "finding %d", 1), c.kept);
    ASSERT_EQ(diagnostics.size(), c.kept ? 1u : 0u);
    if (!c.kept) continue;
    EXPECT_EQ(diagnostics[0].message, "finding 1");
    EXPECT_EQ(diagnostics[0].category, checks::InfoOf(c.check).name);
    EXPECT_EQ(diagnostics[0].url, c.url);
  }
  // A finding of no check carries neither.
  std::vector<Diagnostic> plain;
  Pass pass(kAnalyzer, files, fset, &plain, nullptr);
  EXPECT_TRUE(pass.Report(in_c, "finding"));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].category, "");
  EXPECT_EQ(plain[0].url, "");
}

}  // namespace
}  // namespace mw::analysis
