// GuessPackageFiles: which files the loader starts parsing before go list
// has answered. A guess that includes too much only wastes work, but one
// that walks into testdata, hidden directories or other modules wastes a
// lot, and one that reads import paths as directories could read anything.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "loader/parseFiles.h"
#include "tests/testing/tempDir.h"

namespace mw::loader {
namespace {

namespace fs = std::filesystem;

// Builds one small module in a temporary directory and compares the guess for each case with a
// list written by hand. The results are made relative and sorted first, so the order in which
// files are returned is not part of the test.
TEST(GuessPackageFiles, FollowsTheGoCommandsDirectoryRules) {
  const mw::testing::TempDir dir;
  ASSERT_TRUE(dir.ok());
  const fs::path root = dir.path();
  // Beyond a.go, a_test.go and b/b.go, the entries under a/ each stand for a reason to leave a
  // file out: a leading dot or underscore on a file or a directory, another extension, testdata,
  // vendor, and a nested go.mod, which starts another module and so takes n.go out of ./a/... too.
  const std::vector<std::string> kFiles = {
      "go.mod",        "a/a.go",      "a/a_test.go",     "a/.hidden.go",
      "a/_skip.go",    "a/notes.txt", "a/b/b.go",        "a/testdata/t.go",
      "a/.git/g.go",   "a/_old/o.go", "a/vendor/v/v.go", "a/nested/go.mod",
      "a/nested/n.go", "c/c.go",      "top.go",
  };
  // Even go.mod and notes.txt get this Go text, so the expected lists rest on names and places,
  // not on a module path.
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
  // A trailing /... walks down, while ./a and . stay in one directory: "." gives top.go but
  // nothing from a/ or c/. In "./a..." the dots follow a letter, not a slash, so it is a wildcard
  // and yields nothing. A missing directory gives an empty list, not an error.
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
    // The limit of 1000 is far above the fifteen files written, so it cannot cut a case short.
    std::vector<std::string> got =
        GuessPackageFiles(c.patterns, c.tests, root, 1000);
    // lexically_relative compares text without touching the disk, so this works only while the
    // returned paths begin with root as it is spelled here.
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

// The standard library guess: every package directory of GOROOT/src but the
// cmd module, and no file that go list would leave out for its name alone.
TEST(GuessStdFiles, TakesTheStandardLibraryForThisPlatform) {
  const mw::testing::TempDir dir;
  ASSERT_TRUE(dir.ok());
  const fs::path goroot = dir.path();
  // Platform words count after an underscore at the end of the name, once _test is taken off:
  // exec_linux_test.go is a Linux file, but linux.go is for all platforms. "unix" in file_unix.go
  // is no such word. src/other has a go.mod of its own, so o.go is never wanted.
  const std::vector<std::string> kFiles = {
      "src/go.mod",
      "src/fmt/print.go",
      "src/fmt/print_test.go",
      "src/fmt/testdata/t.go",
      "src/os/file_unix.go",
      "src/os/file_linux.go",
      "src/os/file_windows.go",
      "src/os/linux.go",  // no '_': no constraint
      "src/os/exec_linux_test.go",
      "src/os/_old.go",
      "src/runtime/sys_linux_amd64.go",
      "src/runtime/sys_linux_arm64.go",
      "src/runtime/asm_amd64.go",
      "src/runtime/asm_arm64.go",
      "src/runtime/os_android.go",
      "src/runtime/os_darwin.go",
      "src/vendor/golang.org/x/net/a.go",
      "src/cmd/go/main.go",
      "src/internal/cmd/c.go",  // only the top-level cmd is another module
      "src/.git/g.go",
      "src/other/go.mod",
      "src/other/o.go",
  };
  // This loop must come before the writes below: it creates src/os, and an ofstream does not
  // create a missing directory.
  for (const std::string& f : kFiles) {
    fs::create_directories((goroot / f).parent_path());
    std::ofstream(goroot / f) << "package x\n";
  }
  // The release decides the version constraints: with go1.26, go1.21 holds, while go1.27 and
  // !go1.10 do not.
  std::ofstream(goroot / "VERSION") << "go1.26.8\ntime 2026-08-28\n";
  // Build constraint lines, read for the release above and the platform.
  const std::vector<std::pair<std::string, std::string>> kHeaders = {
      {"src/os/ignored.go", "//go:build ignore\n\npackage os\n"},
      {"src/os/old.go", "// Copyright\n\n//go:build !go1.10\n\npackage os\n"},
      {"src/os/new.go",
       "//go:build go1.21 && (linux || windows) && !race\n\npackage os\n"},
      {"src/os/bsd.go", "//go:build darwin || freebsd\n\npackage os\n"},
      {"src/os/future.go", "//go:build go1.27\n\npackage os\n"},
      {"src/os/late.go", "package os\n\n//go:build ignore\n"},
      {"src/os/odd.go", "//go:build linux &&\n\npackage os\n"},
  };
  // late.go is wanted because a constraint after the package clause is just a comment. odd.go is
  // wanted because an expression that does not parse leaves its file in the guess.
  for (const auto& [f, text] : kHeaders) std::ofstream(goroot / f) << text;
  struct Case {
    std::string name;
    std::vector<std::string> patterns;
    bool tests;
    std::string goos, goarch;
    std::vector<std::string> want;  // relative to goroot/src, sorted
  };
  // Android also satisfies linux, so the second case takes file_linux.go, sys_linux_arm64.go and
  // new.go next to os_android.go; the reverse does not hold, and the first case lacks
  // os_android.go. Naming a single standard package such as fmt does not start the guess.
  const Case kCases[] = {
      {"linux/amd64 with tests",
       {"std"},
       true,
       "linux",
       "amd64",
       {"fmt/print.go", "fmt/print_test.go", "internal/cmd/c.go",
        "os/exec_linux_test.go", "os/file_linux.go", "os/file_unix.go",
        "os/late.go", "os/linux.go", "os/new.go", "os/odd.go",
        "runtime/asm_amd64.go", "runtime/sys_linux_amd64.go",
        "vendor/golang.org/x/net/a.go"}},
      {"android/arm64 without tests, among other patterns",
       {"./...", "std"},
       false,
       "android",
       "arm64",
       {"fmt/print.go", "internal/cmd/c.go", "os/file_linux.go",
        "os/file_unix.go", "os/late.go", "os/linux.go", "os/new.go",
        "os/odd.go", "runtime/asm_arm64.go",
        "runtime/os_android.go", "runtime/sys_linux_arm64.go",
        "vendor/golang.org/x/net/a.go"}},
      {"no std pattern", {"fmt", "./..."}, true, "linux", "amd64", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got =
        GuessStdFiles(c.patterns, c.tests, goroot, c.goos, c.goarch, 1000);
    for (std::string& g : got)
      g = fs::path(g).lexically_relative(goroot / "src").string();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.want);
  }
  // Without a GOROOT the result must be empty; joining an empty path with "src" would name a
  // directory relative to the working directory.
  EXPECT_TRUE(GuessStdFiles(std::vector<std::string>{"std"}, true, fs::path(),
                            "linux", "amd64", 1000)
                  .empty());
  // Thirteen files qualify with these arguments, so exactly three shows that the limit both stops
  // the search and is filled.
  EXPECT_EQ(GuessStdFiles(std::vector<std::string>{"std"}, true, goroot,
                          "linux", "amd64", 3)
                .size(),
            3u);
}

}  // namespace
}  // namespace mw::loader
