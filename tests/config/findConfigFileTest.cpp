// ConfigFiles: the nearest file wins, the module's root bounds the search,
// a package without a module reads none, and each file is read once.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "config/findConfigFile.h"
#include "tests/testing/tempDir.h"

namespace mw::config {
namespace {

class ConfigFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }

  // Makes the directories of `name` and writes it.
  std::string Write(std::string_view name, std::string_view text) {
    std::filesystem::path p = dir_.Path(name);
    std::filesystem::create_directories(p.parent_path());
    return dir_.Write(name, text);
  }
  std::string Dir(std::string_view name) {
    std::string p = dir_.Path(name);
    std::filesystem::create_directories(p);
    return p;
  }
  // The path of the file found, relative to the scratch directory, or
  // "none".
  std::string Found(const ConfigEntry* e) {
    if (e == nullptr) return "none";
    return e->path.substr(dir_.path().size() + 1);
  }

  testing::TempDir dir_;
};

TEST_F(ConfigFilesTest, ForPackage) {
  // outer/                  modelwarden.toml above the module: never read
  //   mod/                  the module's root, with its own file
  //     a/b/                modelwarden.toml nearest to a/b and below
  //     c/                  governed by the root's file
  //   bare/                 another module without any file
  Write("outer/modelwarden.toml", "rules = \"gorm\"\n");
  Write("outer/mod/modelwarden.toml", "models = \"gorm\"\n");
  Write("outer/mod/a/b/modelwarden.toml", "exclude = [\"x\"]\n");
  Dir("outer/mod/a/b/deep");
  Dir("outer/mod/c");
  Dir("outer/bare/p");
  // A directory of the name does not count.
  Dir("outer/mod/c/modelwarden.toml");
  const std::string mod = dir_.Path("outer/mod");

  struct Case {
    std::string_view name, dir;
    std::string module_dir;
    std::string_view want;
  };
  const Case kCases[] = {
      {"nearest wins", "outer/mod/a/b", mod, "outer/mod/a/b/modelwarden.toml"},
      {"found above", "outer/mod/a/b/deep", mod,
       "outer/mod/a/b/modelwarden.toml"},
      {"the module's own", "outer/mod/a", mod, "outer/mod/modelwarden.toml"},
      {"a directory of the name is no file", "outer/mod/c", mod,
       "outer/mod/modelwarden.toml"},
      {"at the root", "outer/mod", mod, "outer/mod/modelwarden.toml"},
      {"nothing inside the module", "outer/bare/p", dir_.Path("outer/bare"),
       "none"},
      {"no module", "outer/mod/a", "", "none"},
      {"package outside its module's directory", "outer/bare/p", mod, "none"},
      {"a sibling whose name extends the root's", "outer/mod/a",
       dir_.Path("outer/mo"), "none"},
      // Cleaned first: ".." cannot lead the walk out of the module.
      {"a package dir with \"..\"", "outer/mod/../bare/p", mod, "none"},
      {"a root with \"..\"", "outer/mod/a/b/deep",
       dir_.Path("outer/mod/a/../a/b"), "outer/mod/a/b/modelwarden.toml"},
  };
  ConfigFiles files;
  for (int round = 0; round < 2; ++round) {  // the second from the caches
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (round ? " (again)" : ""));
      EXPECT_EQ(Found(files.ForPackage(dir_.Path(c.dir), c.module_dir)),
                c.want);
    }
  }
  // Two files were read, once each, however often they were asked for.
  EXPECT_EQ(files.files_read(), 2u);
  const ConfigEntry* e = files.ForPackage(dir_.Path("outer/mod/c"), mod);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->file.has_value());
  EXPECT_EQ(e->file->analysis.models, analysis::Config::Models::kGorm);
  EXPECT_EQ(e, files.ForPackage(dir_.Path("outer/mod/a"), mod));
}

TEST_F(ConfigFilesTest, ForUnitStopsAtTheNearestGoMod) {
  Write("ws/modelwarden.toml", "rules = \"gorm\"\n");
  Write("ws/go.mod", "module ws\n");
  Write("ws/inner/go.mod", "module ws/inner\n");  // a nested module
  Dir("ws/inner/p");
  Dir("ws/q/r");
  Write("nomod/modelwarden.toml", "");
  Dir("nomod/p");
  // The standard library's modules (std, cmd) are none as go list sees it.
  Write("goroot/src/modelwarden.toml", "");
  Write("goroot/src/go.mod", "// comment\nmodule std\n\ngo 1.26\n");
  Dir("goroot/src/fmt");
  Write("goroot/src/cmd/modelwarden.toml", "");
  Write("goroot/src/cmd/go.mod", "module \"cmd\"\n");
  Dir("goroot/src/cmd/vet");
  // A directory named go.mod is no module's root.
  Dir("ws/q/go.mod");
  struct Case {
    std::string_view name, dir, want;
  };
  const Case kCases[] = {
      {"nested module: the outer file is outside it", "ws/inner/p", "none"},
      {"within the module", "ws/q/r", "ws/modelwarden.toml"},
      {"no go.mod above", "nomod/p", "none"},
      {"the standard library", "goroot/src/fmt", "none"},
      {"the standard library's commands", "goroot/src/cmd/vet", "none"},
  };
  ConfigFiles files;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(files.ForUnit(dir_.Path(c.dir))), c.want);
  }
  // A relative directory is taken from the current one, and ".." resolved.
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(dir_.Path("ws/q").c_str()), 0);
  const ConfigEntry* rel = files.ForUnit("r/../r");
  ASSERT_EQ(::chdir(cwd), 0);
  EXPECT_EQ(Found(rel), "ws/modelwarden.toml");
  EXPECT_EQ(files.ForUnit(""), nullptr);
}

// A file that is there but cannot be used is an entry with an error, so
// that the packages below it are not analysed with other settings.
TEST_F(ConfigFilesTest, UnusableFilesAreErrors) {
  Write("m/bad/modelwarden.toml", "models = [\n");
  Dir("m/bad/p");
  Dir("m/fifo");
  ASSERT_EQ(::mkfifo(dir_.Path("m/fifo/modelwarden.toml").c_str(), 0644), 0);
  const std::string root = dir_.Path("m");
  ConfigFiles files;

  const ConfigEntry* bad = files.ForPackage(dir_.Path("m/bad/p"), root);
  ASSERT_NE(bad, nullptr);
  EXPECT_FALSE(bad->file.has_value());
  EXPECT_EQ(bad->error.message(),
            dir_.Path("m/bad/modelwarden.toml") +
                ":1:12: invalid TOML: error while parsing array: encountered "
                "end-of-file");

  // A FIFO would block the read for ever.
  const ConfigEntry* fifo = files.ForPackage(dir_.Path("m/fifo"), root);
  ASSERT_NE(fifo, nullptr);
  EXPECT_EQ(
      fifo->error.message(),
      "read " + dir_.Path("m/fifo/modelwarden.toml") + ": not a regular file");

  if (::geteuid() != 0) {  // root reads whatever the mode says
    std::string locked = Write("m/locked/modelwarden.toml", "");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const ConfigEntry* e = files.ForPackage(dir_.Path("m/locked"), root);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->error.message(), "open " + locked + ": permission denied");
  }
}

}  // namespace
}  // namespace mw::config
