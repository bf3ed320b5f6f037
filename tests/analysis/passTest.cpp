// Pass::Report under a run that reads imported packages: a finding at a
// position of another package's file is dropped, since that package is
// judged where it is checked; the pass's own positions, and findings
// without one, are kept. Without imported packages nothing is dropped.

#include "analysis/pass.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace mw::analysis
