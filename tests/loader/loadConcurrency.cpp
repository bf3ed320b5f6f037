// Load parsing many files at once on pools of several sizes. Labelled
// `concurrency`, so the ThreadSanitizer build runs it: the parse tasks share
// the FileSet and the result's storage.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "gofront/ast.h"
#include "loader/load.h"
#include "tests/loader/loaderTestUtil.h"
#include "tests/testing/tempDir.h"

namespace mw::loader {
namespace {

namespace fs = std::filesystem;

// 60 files of growing size in 6 packages, each file also in its package's
// test variant. Whatever the pool, each file is parsed once, every tree
// resolves to its own file and line, and nothing is left out.
TEST(LoadConcurrency, ParsesEveryFileOnceOnAnyPool) {
  const mw::testing::TempDir scratch;
  ASSERT_TRUE(scratch.ok());
  const fs::path dir = scratch.path();
  std::string json;
  for (int p = 0; p < 6; p++) {
    std::string files;
    for (int f = 0; f < 10; f++) {
      const std::string name =
          "p" + std::to_string(p) + "_" + std::to_string(f) + ".go";
      std::ofstream out(dir / name);
      // Blank lines first, so the package clause's line says which file
      // the tree came from.
      out << std::string(static_cast<size_t>(p * 10 + f), '\n') << "package p"
          << p << "\n";
      for (int i = 0; i < (p * 10 + f) * 20; i++)
        out << "type T" << i << " struct{ A int }\n";
      files += std::string(files.empty() ? "" : ",") + "\"" + name + "\"";
    }
    const std::string id = "m/p" + std::to_string(p);
    for (const std::string& variant : {id, id + " [" + id + ".test]"}) {
      json += "{\"ImportPath\": \"" + variant + "\", \"Name\": \"p" +
              std::to_string(p) + "\", \"Dir\": \"" + dir.string() +
              "\", \"CompiledGoFiles\": [" + files + "]}\n";
    }
  }
  for (unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    TaskPool pool(threads);
    GoListOutput out;
    out.stdout_text = json;
    testing::FakeGoListRunner runner(out);
    Result<LoadResult> r = Load(std::vector<std::string>{"./..."},
                                LoadOptions{true, &pool}, runner);
    ASSERT_TRUE(r.ok()) << r.status().message();
    const LoadResult& res = r.value();
    ASSERT_EQ(res.roots.size(), 12u);
    std::set<const gofront::ast::File*> trees;
    for (const Package* p : res.roots) {
      ASSERT_EQ(p->syntax.size(), 10u) << p->id;
      EXPECT_TRUE(p->errors.empty()) << p->id << ": " << p->errors[0].msg;
      for (size_t f = 0; f < p->syntax.size(); f++) {
        trees.insert(p->syntax[f]);
        gofront::Position pos = res.fset->PositionFor(p->syntax[f]->Pos());
        EXPECT_EQ(pos.filename, p->compiled_go_files[f]);
        const int p_index = p->name.back() - '0';
        EXPECT_EQ(pos.line, static_cast<uint32_t>(p_index * 10 +
                                                  static_cast<int>(f) + 1));
      }
    }
    EXPECT_EQ(trees.size(), 60u);  // shared with the test variants, not copied
  }
}

}  // namespace
}  // namespace mw::loader
