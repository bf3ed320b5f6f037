// Load parsing many files at once on pools of several sizes. Labelled
// `concurrency`, so the ThreadSanitizer build runs it: the parse tasks share
// the FileSet and the result's storage.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "gofront/ast.h"
#include "gofront/position.h"
#include "loader/load.h"
#include "loader/parseFiles.h"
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

// A listing of more files than one batch holds: the files are queued in
// several batches while the packages are made (the last few after them),
// and still every root gets every tree of its own, each file parsed once.
TEST(LoadConcurrency, ManyFilesAreQueuedInBatchesAndNoneIsLost) {
  const mw::testing::TempDir scratch;
  ASSERT_TRUE(scratch.ok());
  const fs::path dir = scratch.path();
  std::string json;
  size_t distinct = 0;
  auto package = [&](const std::string& id, const std::string& name,
                     const std::vector<std::string>& files) {
    std::string list;
    for (const std::string& f : files) {
      if (!fs::exists(dir / f)) {
        std::ofstream(dir / f) << "package " << name << "\n";
        distinct++;
      }
      list += std::string(list.empty() ? "" : ",") + "\"" + f + "\"";
    }
    json += "{\"ImportPath\": \"" + id + "\", \"Name\": \"" + name +
            "\", \"Dir\": \"" + dir.string() + "\", \"CompiledGoFiles\": [" +
            list + "]}\n";
  };
  for (int p = 0; p < 3; p++) {
    const std::string id = "m/p" + std::to_string(p);
    const std::string name = "p" + std::to_string(p);
    std::vector<std::string> files;
    for (int f = 0; f < 450; f++)
      files.push_back(name + "_" + std::to_string(f) + ".go");
    package(id, name, files);
    // The test variant: the same files and one of its own.
    files.push_back(name + "_test.go");
    package(id + " [" + id + ".test]", name, files);
  }
  package("m/last", "last", {"last_a.go", "last_b.go"});

  TaskPool pool(2);
  GoListOutput out;
  out.stdout_text = json;
  testing::FakeGoListRunner runner(out);
  Result<LoadResult> r =
      Load(std::vector<std::string>{"m/..."}, LoadOptions{true, &pool}, runner);
  ASSERT_TRUE(r.ok()) << r.status().message();
  const LoadResult& res = r.value();
  ASSERT_EQ(res.roots.size(), 7u);
  std::set<const gofront::ast::File*> trees;
  for (const Package* p : res.roots) {
    ASSERT_EQ(p->syntax.size(), p->compiled_go_files.size()) << p->id;
    for (size_t f = 0; f < p->syntax.size(); f++) {
      trees.insert(p->syntax[f]);
      EXPECT_EQ(res.fset->PositionFor(p->syntax[f]->Pos()).filename,
                p->compiled_go_files[f]);
    }
  }
  EXPECT_EQ(trees.size(), distinct);
}

// Files are sized by the caller and the workers together when they are
// many, and parsed biggest first; but each gets its position range in the
// order it was queued, so the same files give the same positions on any
// pool, whichever worker parses which file first.
TEST(LoadConcurrency, PositionsFollowTheQueueOrderOnAnyPool) {
  const mw::testing::TempDir scratch;
  ASSERT_TRUE(scratch.ok());
  constexpr int kFiles = 300;  // several parts of the size reading
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; i++) {
    const fs::path name =
        fs::path(scratch.path()) / ("f" + std::to_string(i) + ".go");
    std::ofstream out(name);
    out << "package p\n";
    // Sizes all differ, in no order.
    for (int line = 0; line < (i * 37) % kFiles; line++) out << "var _ = 1\n";
    names.push_back(name.string());
  }
  std::vector<gofront::Pos> want;  // each file's base, in queue order
  gofront::Pos next = 1;
  for (const std::string& name : names) {
    want.push_back(next);
    next += static_cast<gofront::Pos>(fs::file_size(name)) + 1;
  }
  for (unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    gofront::FileSet fset;
    TaskPool pool(threads);
    FileParser parser(fset, pool);
    // Two batches, as the loader queues them.
    parser.Queue(std::span<const std::string>(names).first(kFiles / 3));
    parser.Queue(names);
    parser.Wait();
    for (size_t i = 0; i < names.size(); i++) {
      const ParsedFile* parsed = parser.Find(names[i]);
      ASSERT_NE(parsed, nullptr);
      ASSERT_NE(parsed->tree, nullptr) << names[i];
      EXPECT_EQ(parsed->tree->Pos(), want[i]) << names[i];
      EXPECT_EQ(fset.PositionFor(parsed->tree->Pos()).filename, names[i]);
    }
  }
}

}  // namespace
}  // namespace mw::loader
