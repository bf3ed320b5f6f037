// Load parsing many files at once on pools of several sizes. Labelled
// `concurrency`, so the ThreadSanitizer build runs it: the parse tasks share
// the FileSet and the result's storage.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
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

// Holds the only worker of a pool until released (or destroyed).
class BlockedPool {
 public:
  BlockedPool() {
    pool_.Submit([gate = gate_.get_future().share()] { gate.wait(); });
  }
  ~BlockedPool() { Release(); }
  void Release() {
    if (!released_) gate_.set_value();
    released_ = true;
  }
  TaskPool& pool() { return pool_; }

 private:
  std::promise<void> gate_;
  bool released_ = false;
  TaskPool pool_{1};  // last: destroyed (joined) first, after the release
};

std::vector<std::string> writeFiles(const fs::path& dir, int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) {
    const fs::path f = dir / ("f" + std::to_string(i) + ".go");
    std::ofstream(f) << "package p\ntype T" << i << " struct{ A int }\n";
    names.push_back(f.string());
  }
  return names;
}

// On a busy machine the idle workers may get no processor time at all. A
// load must not wait for them: the guessing walk that has not begun when go
// list answers is called off, and guessed files no idle worker has taken
// are parsed by the normal workers.
TEST(LoadConcurrency, AStarvedGuessPoolHoldsNothingUp) {
  const mw::testing::TempDir scratch;
  ASSERT_TRUE(scratch.ok());
  const fs::path dir = scratch.path();
  const std::vector<std::string> names = writeFiles(dir, 20);

  {
    SCOPED_TRACE("the walk never begins");
    BlockedPool guess;
    TaskPool pool(2);
    testing::ScopedChdir cd(dir);
    std::string files;
    for (const std::string& n : names)
      files += std::string(files.empty() ? "" : ",") + "\"" + n + "\"";
    GoListOutput out;
    out.stdout_text = "{\"ImportPath\": \"m/p\", \"Name\": \"p\", \"Dir\": \"" +
                      dir.string() + "\", \"CompiledGoFiles\": [" + files + "]}";
    testing::FakeGoListRunner runner(out);
    LoadOptions options;
    options.pool = &pool;
    options.guess_pool = &guess.pool();
    Result<LoadResult> r = Load(std::vector<std::string>{"./..."}, options, runner);
    ASSERT_TRUE(r.ok()) << r.status().message();
    ASSERT_EQ(r.value().roots.size(), 1u);
    EXPECT_EQ(r.value().roots[0]->syntax.size(), names.size());
    guess.Release();
  }
  {
    SCOPED_TRACE("guessed files wait behind a busy idle worker");
    BlockedPool guess;
    TaskPool pool(2);
    gofront::FileSet fset;
    FileParser parser(fset, pool, guess.pool());
    parser.QueueGuess(names);
    parser.PromoteGuesses();
    parser.Wait();
    for (const std::string& n : names) {
      const ParsedFile* f = parser.Find(n);
      ASSERT_NE(f, nullptr) << n;
      EXPECT_NE(f->tree, nullptr) << n << ": " << f->error.msg;
    }
    // Each file was added to the set once: the next base is just past them.
    gofront::Pos next = 1;
    for (const std::string& n : names)
      next += static_cast<gofront::Pos>(fs::file_size(n)) + 1;
    EXPECT_EQ(fset.AddFile("probe", 0)->base(), next);
    guess.Release();
  }
}

// Returns the listing once `ready` says so, or after a few seconds.
class WaitingRunner : public GoListRunner {
 public:
  WaitingRunner(GoListOutput out, std::function<bool()> ready)
      : out_(std::move(out)), ready_(std::move(ready)) {}
  Result<GoListOutput> Run(std::span<const std::string>) override {
    const auto give_up =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready_() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Time for calls that should not come at all to come.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return out_;
  }

 private:
  GoListOutput out_;
  std::function<bool()> ready_;
};

// While go list runs, the guessed files of each directory are handed over
// as the packages go list makes of them: the non-test files, those with the
// in-package tests, the external tests; in name order, as the trees that
// the listed packages then get. A directory whose package clauses do not
// agree, with a file that does not parse, or one that uses cgo (whose
// compiled files are cgo's output) gives nothing.
TEST(LoadConcurrency, GuessedPackagesAreHandedOverWhileGoListRuns) {
  const mw::testing::TempDir scratch;
  ASSERT_TRUE(scratch.ok());
  const fs::path dir = scratch.path();
  const auto write = [&dir](const std::string& rel, const std::string& text) {
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  };
  write("go.mod", "module m\n");
  write("a/z.go", "package a\n");
  write("a/b.go", "package a\n");
  write("a/in_test.go", "package a\n");
  write("a/ex_test.go", "package a_test\n");
  write("mixed/m.go", "package mixed\n");
  write("mixed/gen.go", "package main\n");
  write("broken/x.go", "package broken\nfunc {\n");
  write("cgo/c.go", "package cgo\nimport \"C\"\n");
  const std::string a = (dir / "a").string();
  const auto listed = [&a](const std::string& id, const std::string& name,
                           const std::string& files) {
    return "{\"ImportPath\": \"" + id + "\", \"Name\": \"" + name +
           "\", \"Dir\": \"" + a + "\", \"CompiledGoFiles\": [" + files +
           "]}\n";
  };
  GoListOutput out;
  out.stdout_text =
      listed("m/a", "a", "\"b.go\", \"z.go\"") +
      listed("m/a [m/a.test]", "a", "\"b.go\", \"z.go\", \"in_test.go\"") +
      listed("m/a_test [m/a.test]", "a_test", "\"ex_test.go\"");

  std::mutex mu;
  std::vector<std::vector<const gofront::ast::File*>> handed;
  std::vector<std::vector<std::string>> names;
  size_t after_load = 0;
  bool loaded = false;
  LoadOptions options;
  TaskPool pool(2), guess_pool(2);
  options.pool = &pool;
  options.guess_pool = &guess_pool;
  options.on_guessed_package =
      [&](const gofront::FileSet& fset,
          std::span<const gofront::ast::File* const> files) {
        std::lock_guard<std::mutex> lock(mu);
        if (loaded) ++after_load;
        handed.emplace_back(files.begin(), files.end());
        std::vector<std::string>& n = names.emplace_back();
        for (const gofront::ast::File* f : files) {
          n.push_back(fs::path(fset.PositionFor(f->Pos()).filename)
                          .filename()
                          .string());
        }
      };
  WaitingRunner runner(out, [&] {
    std::lock_guard<std::mutex> lock(mu);
    return handed.size() >= 3;
  });
  testing::ScopedChdir cd(dir);
  Result<LoadResult> r = Load(std::vector<std::string>{"./..."}, options, runner);
  ASSERT_TRUE(r.ok()) << r.status().message();
  {
    std::lock_guard<std::mutex> lock(mu);
    loaded = true;
  }
  // A call that should not come would come now.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  std::lock_guard<std::mutex> lock(mu);
  EXPECT_EQ(after_load, 0u);
  EXPECT_EQ(std::set<std::vector<std::string>>(names.begin(), names.end()),
            (std::set<std::vector<std::string>>{
                {"b.go", "z.go"},
                {"b.go", "z.go", "in_test.go"},
                {"ex_test.go"}}));
  ASSERT_EQ(r.value().roots.size(), 3u);
  std::set<std::vector<const gofront::ast::File*>> trees(handed.begin(),
                                                         handed.end());
  for (const Package* p : r.value().roots) {
    EXPECT_EQ(trees.count(p->syntax), 1u) << p->id;
  }
}

// Files that no guess foresaw are sized by the caller and the workers
// together when they are many, then handed out biggest first: with one
// parsing worker the parse order, seen in the files' position bases,
// follows size. With two workers each file is still parsed once.
TEST(LoadConcurrency, UnforeseenFilesAreSizedAndParsedBiggestFirst) {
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
  for (unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(threads);
    gofront::FileSet fset;
    TaskPool pool(threads);
    TaskPool idle(1, TaskPool::Priority::kIdle);
    FileParser parser(fset, pool, idle);
    parser.Queue(names);
    parser.Wait();
    std::vector<std::pair<gofront::Pos, uintmax_t>> by_base;  // base, size
    std::set<const gofront::File*> files;
    for (const std::string& name : names) {
      const ParsedFile* parsed = parser.Find(name);
      ASSERT_NE(parsed, nullptr);
      ASSERT_NE(parsed->tree, nullptr) << name;
      EXPECT_EQ(parsed->size, fs::file_size(name)) << name;
      const gofront::File* file = fset.FileOf(parsed->tree->Pos());
      ASSERT_NE(file, nullptr);
      files.insert(file);
      by_base.emplace_back(file->base(), parsed->size);
    }
    EXPECT_EQ(files.size(), names.size());  // each parsed once
    if (threads != 1) continue;
    std::sort(by_base.begin(), by_base.end());
    for (size_t i = 1; i < by_base.size(); i++)
      EXPECT_GT(by_base[i - 1].second, by_base[i].second) << i;
  }
}

}  // namespace
}  // namespace mw::loader
