// Load with the real go command on small modules made in a temporary
// directory. Skipped when go is not on PATH.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gofront/ast.h"
#include "loader/load.h"
#include "tests/loader/loaderTestUtil.h"

namespace mw::loader {
namespace {

namespace fs = std::filesystem;
using testing::ScopedChdir;

bool haveGo() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  while (true) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (!dir.empty() && ::access((fs::path(dir) / "go").c_str(), X_OK) == 0)
      return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

class RealGoList : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveGo()) GTEST_SKIP() << "go is not on PATH";
    std::error_code ec;
    // Resolved, so that the names go list prints (it resolves symlinks in
    // the working directory) equal ours.
    dir_ = fs::canonical(fs::temp_directory_path(), ec) /
           ("mw-load-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel, std::ios::binary) << text;
  }
  Result<LoadResult> load(std::vector<std::string> patterns,
                          bool tests = true) {
    ScopedChdir cd(dir_);
    SpawnGoListRunner runner;
    return Load(patterns, LoadOptions{tests, nullptr}, runner);
  }
  static const Package* find(const LoadResult& r, std::string_view id) {
    for (const auto& p : r.packages) {
      if (p->id == id) return p.get();
    }
    return nullptr;
  }
  fs::path dir_;
};

// The whole road on a module with a test variant: root IDs in go list's
// order, absolute names, one tree for a file shared with the variant, and
// no roots and no test variants with tests off.
TEST_F(RealGoList, ModuleRootsFilesAndSharedTrees) {
  write("go.mod", "module example.com/m\n\ngo 1.22\n");
  write("models/user.go",
        "package models\n\nimport \"example.com/m/keys\"\n\n"
        "type User struct {\n\tId keys.ID\n}\n");
  write("models/user_test.go",
        "package models\n\nimport \"testing\"\n\n"
        "func TestUser(t *testing.T) {}\n");
  write("keys/keys.go", "package keys\n\ntype ID uint\n");
  // Files that a look at the directories finds but go list does not
  // compile: never part of a package.
  write("keys/keys_windows.go", "package keys\n\nfunc {\n");
  write("keys/gen.go", "//go:build ignore\n\npackage main\n\nfunc {\n");
  Result<LoadResult> r = load({"./..."});
  ASSERT_TRUE(r.ok()) << r.status().message();
  const LoadResult& res = r.value();
  std::vector<std::string> roots;
  for (const Package* p : res.roots) roots.push_back(p->id);
  const std::string m = "example.com/m/models";
  EXPECT_EQ(roots,
            (std::vector<std::string>{"example.com/m/keys", m,
                                      m + " [" + m + ".test]", m + ".test"}));
  const Package* plain = find(res, m);
  const Package* variant = find(res, m + " [" + m + ".test]");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(variant, nullptr);
  const std::string user = (dir_ / "models/user.go").string();
  EXPECT_EQ(plain->compiled_go_files, std::vector<std::string>{user});
  EXPECT_EQ(variant->compiled_go_files,
            (std::vector<std::string>{
                user, (dir_ / "models/user_test.go").string()}));
  ASSERT_EQ(plain->syntax.size(), 1u);
  ASSERT_EQ(variant->syntax.size(), 2u);
  EXPECT_EQ(plain->syntax[0], variant->syntax[0]);
  EXPECT_EQ(res.fset->PositionTextOf(plain->syntax[0]->Pos()), user + ":1:1");
  // The generated test main comes from the build cache and parses too.
  const Package* main = find(res, m + ".test");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->name, "main");
  EXPECT_EQ(main->syntax.size(), main->compiled_go_files.size());
  EXPECT_FALSE(main->compiled_go_files.empty());
  for (const Package* p : res.roots) {
    SCOPED_TRACE(p->id);
    EXPECT_TRUE(p->errors.empty());
    EXPECT_FALSE(p->ill_typed);
  }
  EXPECT_EQ(find(res, "example.com/m/keys")->compiled_go_files,
            std::vector<std::string>{(dir_ / "keys/keys.go").string()});

  Result<LoadResult> no_tests = load({"./..."}, false);
  ASSERT_TRUE(no_tests.ok()) << no_tests.status().message();
  roots.clear();
  for (const Package* p : no_tests.value().roots) roots.push_back(p->id);
  EXPECT_EQ(roots, (std::vector<std::string>{"example.com/m/keys", m}));
}

// In a directory reached through a symbolic link, go names files by the
// path in $PWD, as the user sees it; so do we, and each file is read once.
TEST_F(RealGoList, SymlinkedWorkingDirectory) {
  write("go.mod", "module example.com/m\n\ngo 1.22\n");
  write("a/a.go", "package a\n\ntype A struct{}\n");
  write("b/b.go", "package b\n\nfunc f() {\n\tx :=\n}\n");
  const fs::path link = dir_.string() + "-link";
  std::error_code ec;
  fs::remove(link, ec);
  fs::create_directory_symlink(dir_, link, ec);
  ASSERT_FALSE(ec) << ec.message();
  const char* old_pwd = std::getenv("PWD");
  const std::string saved = old_pwd != nullptr ? old_pwd : "";
  ::setenv("PWD", link.c_str(), 1);
  Result<LoadResult> r = [&] {
    ScopedChdir cd(link);
    SpawnGoListRunner runner;
    return Load(std::vector<std::string>{"./..."}, LoadOptions{}, runner);
  }();
  if (old_pwd != nullptr) {
    ::setenv("PWD", saved.c_str(), 1);
  } else {
    ::unsetenv("PWD");
  }
  fs::remove(link, ec);
  ASSERT_TRUE(r.ok()) << r.status().message();
  const Package* a = find(r.value(), "example.com/m/a");
  const Package* b = find(r.value(), "example.com/m/b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->compiled_go_files,
            std::vector<std::string>{(link / "a/a.go").string()});
  ASSERT_EQ(b->errors.size(), 1u);
  EXPECT_EQ(b->errors[0].pos, (link / "b/b.go").string() + ":5:1");
  uintmax_t listed_bytes = 0;
  for (const char* f : {"a/a.go", "b/b.go"})
    listed_bytes += fs::file_size(dir_ / f);
  EXPECT_EQ(r.value().MemoryUsage().sources, listed_bytes);
}

// Broken inputs that go list hands over per package, and the ones that end
// the load: each is checked by the first error of the named root (or the
// whole-load error, or the warning for a pattern that matched nothing).
TEST_F(RealGoList, ErrorCases) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string pattern;
    std::string want_load_error = "";  // the whole load fails with this text
    std::string want_root = "";        // else: this root's first error is:
    std::string want_pos = "";         // relative to the module, "" for none
    std::string want_msg = "";         // "$DIR" stands for the module directory
    std::string want_warning = "";
  };
  const std::string kMod = "module example.com/m\n\ngo 1.22\n";
  const Case kCases[] = {
      {"no go.mod",
       {{"a/a.go", "package a\n"}},
       "./a",
       "go: go.mod file not found in current directory or any parent "
       "directory; see 'go help "
       "modules'"},
      // go list reports ./... outside a module as a package named by the
      // pattern, with an error: the driver shows it like any other.
      {"no go.mod, wildcard",
       {{"a/a.go", "package a\n"}},
       "./...",
       "",
       "./...",
       "",
       "pattern ./...: directory prefix . does not contain main module or its "
       "selected "
       "dependencies"},
      {"directory without Go files",
       {{"go.mod", kMod}, {"empty/README", "x\n"}},
       "./empty",
       "",
       "./empty",
       "",
       "no Go files in $DIR/empty"},
      {"syntax error",
       {{"go.mod", kMod}, {"s/s.go", "package s\n\nfunc f() {\n\tx :=\n}\n"}},
       "./s",
       "",
       "example.com/m/s",
       "s/s.go:5:1",
       "expected operand, found '}'"},
      {"not UTF-8",
       {{"go.mod", kMod}, {"u/u.go", "package u\n\nvar s = \"\xff\"\n"}},
       "./u",
       "",
       "example.com/m/u",
       "u/u.go:3:10",
       "illegal UTF-8 encoding"},
      {"matched nothing",
       {{"go.mod", kMod}, {"a/a.go", "package a\n"}, {"x/README", "x\n"}},
       "./x/...",
       "",
       "",
       "",
       "",
       "go: warning: \"./x/...\" matched no packages"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);
    for (const auto& [rel, text] : c.files) write(rel, text);
    Result<LoadResult> r = load({c.pattern});
    if (!c.want_load_error.empty()) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.status().message(), c.want_load_error);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.status().message();
    if (!c.want_warning.empty()) {
      EXPECT_TRUE(r.value().roots.empty());
      EXPECT_EQ(r.value().warnings, std::vector<std::string>{c.want_warning});
      continue;
    }
    const Package* p = find(r.value(), c.want_root);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->root);
    EXPECT_TRUE(p->ill_typed);
    ASSERT_FALSE(p->errors.empty());
    std::string want_msg = c.want_msg;
    if (size_t at = want_msg.find("$DIR"); at != std::string::npos) {
      want_msg.replace(at, 4, dir_.string());
    }
    EXPECT_EQ(p->errors[0].msg, want_msg);
    EXPECT_EQ(p->errors[0].pos,
              c.want_pos.empty() ? "" : (dir_ / c.want_pos).string());
  }
}

}  // namespace
}  // namespace mw::loader
