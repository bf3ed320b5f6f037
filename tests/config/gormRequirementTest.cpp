/*
 * Checks how the GORM release a module builds with is read from its go.mod. Two table tests pass
 * go.mod text straight to the parsing functions: one expects a release or nullopt, the other
 * whether GORM v1 is required alone. The last test goes through real files, where one scratch tree
 * is changed step by step, so each lookup depends on the writes and removals before it.
 */
#include "config/gormRequirement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace mw::config {
namespace {

using analysis::GormVersion;

TEST(GormRequirementOf, RequireWithReplacesApplied) {
  struct Case {
    std::string name;
    std::string go_mod;
    // nullopt when the text gives no release: gorm.io/gorm is not required, or its replacement is
    // a directory, which carries no version.
    std::optional<GormVersion> want;
  };
  // A replacement's version counts whatever its module path, so the fork gives 1.25.9. A
  // pseudo-version is cut to its three numbers: v1.25.7-0.2024... gives 1.25.7.
  const Case cases[] = {
      {"one line", "module m\n\nrequire gorm.io/gorm v1.25.5\n",
       GormVersion{1, 25, 5}},
      {"block, comments, quotes",
       "module m\nrequire (\n\tgithub.com/x/y v1.0.0 // indirect\n"
       "\t\"gorm.io/gorm\" v1.24.6 // pinned\n)\n",
       GormVersion{1, 24, 6}},
      {"other modules only", "module m\nrequire gorm.io/driver/mysql v1.5.0\n",
       std::nullopt},
      {"commented out", "module m\n// require gorm.io/gorm v1.25.5\n",
       std::nullopt},
      {"replaced by another version",
       "module m\nrequire gorm.io/gorm v1.31.2\n"
       "replace gorm.io/gorm => gorm.io/gorm v1.25.6\n",
       GormVersion{1, 25, 6}},
      {"replaced by a fork in a block",
       "module m\nrequire gorm.io/gorm v1.31.2\nreplace (\n"
       "\tgorm.io/gorm => github.com/fork/gorm v1.25.9\n)\n",
       GormVersion{1, 25, 9}},
      {"replaced by a directory",
       "module m\nrequire gorm.io/gorm v1.31.2\n"
       "replace gorm.io/gorm => ../gorm\n",
       std::nullopt},
      {"replacement of the required version beats one of every version",
       "module m\nrequire gorm.io/gorm v1.31.2\n"
       "replace gorm.io/gorm v1.31.2 => gorm.io/gorm v1.25.0\n"
       "replace gorm.io/gorm => gorm.io/gorm v1.24.0\n",
       GormVersion{1, 25, 0}},
      {"replacement of another version does not apply",
       "module m\nrequire gorm.io/gorm v1.31.2\n"
       "replace gorm.io/gorm v1.30.0 => ../gorm\n",
       GormVersion{1, 31, 2}},
      {"pseudo-version",
       "module m\nrequire gorm.io/gorm v1.25.7-0.20240204074919-46816ad31dde\n",
       GormVersion{1, 25, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GormRequirementOf(c.go_mod), c.want) << c.name;
  }
}

// GORM v1 alone: required without gorm.io/gorm, in or out of a block; a
// module that requires both, or only replaces v1, is a gorm.io/gorm one.
TEST(RequiresOnlyGormV1, RequiredWithoutGormIo) {
  struct Case {
    std::string_view name, go_mod;
    bool want;
  };
  const Case cases[] = {
      {"one line", "module m\nrequire github.com/jinzhu/gorm v1.9.16\n", true},
      {"in a block",
       "module m\nrequire (\n\tgithub.com/jinzhu/gorm v1.9.16 // indirect\n)\n",
       true},
      {"with gorm.io/gorm",
       "module m\nrequire (\n\tgithub.com/jinzhu/gorm v1.9.16\n"
       "\tgorm.io/gorm v1.25.0\n)\n",
       false},
      {"replaced only",
       "module m\nreplace github.com/jinzhu/gorm => ./gorm\n", false},
      {"neither", "module m\n", false},
      {"in a comment", "module m\n// require github.com/jinzhu/gorm v1.9.16\n",
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RequiresOnlyGormV1(c.go_mod), c.want) << c.name;
  }
}

// The go.mod of the module that holds a directory, found upwards.
TEST(FindGormRequirement, ReadsTheNearestGoMod) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's trees.
  const fs::path root = fs::temp_directory_path() /
                        ("mw-gorm-requirement-" + std::to_string(::getpid()));
  // A run that died early may have left a tree under a reused process id.
  fs::remove_all(root);
  fs::create_directories(root / "outer" / "inner" / "pkg");
  // The unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
  // before any lookup reads it.
  std::ofstream(root / "outer" / "go.mod")
      << "module o\nrequire gorm.io/gorm v1.24.0\n";
  std::ofstream(root / "outer" / "inner" / "go.mod")
      << "module i\nrequire gorm.io/gorm v1.25.6\n";
  // The parentheses around the braces keep their commas from splitting the macro's arguments.
  EXPECT_EQ(
      FindGormRequirement((root / "outer" / "inner" / "pkg").string()).release,
      (GormVersion{1, 25, 6}));
  EXPECT_EQ(FindGormRequirement((root / "outer").string()).release,
            (GormVersion{1, 24, 0}));
  // With inner's go.mod gone, the same pkg directory must now resolve to outer's 1.24.0, so an
  // answer remembered from the first lookup would fail here.
  fs::remove(root / "outer" / "inner" / "go.mod");
  EXPECT_EQ(
      FindGormRequirement((root / "outer" / "inner" / "pkg").string()).release,
      (GormVersion{1, 24, 0}));
  // Opening for output truncates, so the gorm.io/gorm requirement is gone and only v1 remains.
  std::ofstream(root / "outer" / "go.mod")
      << "module o\nrequire github.com/jinzhu/gorm v1.9.16\n";
  const GormRequirement v1 = FindGormRequirement((root / "outer").string());
  EXPECT_EQ(v1.release, std::nullopt);
  EXPECT_TRUE(v1.only_v1);
  fs::remove_all(root);
}

}  // namespace
}  // namespace mw::config
