// GuessPackageFiles: which files the loader starts parsing before go list
// has answered. A guess that includes too much only wastes work, but one
// that walks into testdata, hidden directories or other modules wastes a
// lot, and one that reads import paths as directories could read anything.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "loader/parseFiles.h"
#include "tests/testing/tempDir.h"

namespace mw::loader {
namespace {

namespace fs = std::filesystem;

TEST(GuessPackageFiles, FollowsTheGoCommandsDirectoryRules) {
  const mw::testing::TempDir dir;
  ASSERT_TRUE(dir.ok());
  const fs::path root = dir.path();
  const std::vector<std::string> kFiles = {
      "go.mod",        "a/a.go",      "a/a_test.go",     "a/.hidden.go",
      "a/_skip.go",    "a/notes.txt", "a/b/b.go",        "a/testdata/t.go",
      "a/.git/g.go",   "a/_old/o.go", "a/vendor/v/v.go", "a/nested/go.mod",
      "a/nested/n.go", "c/c.go",      "top.go",
  };
  for (const std::string& f : kFiles) {
    fs::create_directories((root / f).parent_path());
    std::ofstream(root / f) << "package x\n";
  }
  struct Case {
    std::string name;
    std::vector<std::string> patterns;
    bool tests;
    std::vector<std::string> want;  // relative to root, sorted
  };
  const Case kCases[] = {
      {"recursive", {"./a/..."}, true, {"a/a.go", "a/a_test.go", "a/b/b.go"}},
      {"recursive without tests", {"./a/..."}, false, {"a/a.go", "a/b/b.go"}},
      {"one directory", {"./a"}, true, {"a/a.go", "a/a_test.go"}},
      {"current directory", {"."}, false, {"top.go"}},
      {"everything",
       {"./..."},
       false,
       {"a/a.go", "a/b/b.go", "c/c.go", "top.go"}},
      {"several", {"./c", "./a/b"}, false, {"a/b/b.go", "c/c.go"}},
      {"absolute", {(root / "c").string()}, false, {"c/c.go"}},
      {"import paths and wildcards are go list's",
       {"example.com/m/a", "std", "./a...", "all"},
       true,
       {}},
      {"missing directory", {"./nothere/..."}, true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got =
        GuessPackageFiles(c.patterns, c.tests, root, 1000);
    for (std::string& g : got)
      g = fs::path(g).lexically_relative(root).string();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.want);
  }
  // The limit holds.
  EXPECT_EQ(GuessPackageFiles(std::vector<std::string>{"./..."}, true, root, 2)
                .size(),
            2u);
}

}  // namespace
}  // namespace mw::loader
