// Differential test of our view of GORM against gorm.io/gorm v1.31.2: for
// every fixture package under tests/testdata/gorm, and for the models GORM
// ships for its own tests (gorm.io/gorm/utils/tests), tools/gormoracle
// prints what schema.Parse concludes about each struct type and we print
// what our view concludes; the two must agree on every field (name, column,
// primary key, permissions, settings), the primary key, every relationship
// (kind, keys, polymorphic type and value, join table) and the error text.
// Where our view says it cannot know (a type of another package), the value
// is not compared; the fixtures and GORM's models use none.
//
// The fixtures are also compared at older releases, our view following the
// same release: one on each side of every release where GORM's parsing
// changed in a way the port follows (gormschema/releases.h).
//
// Needs the go command and gorm.io/gorm (the module proxy on first use);
// skipped without the go command.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/gormVersion.h"
#include "gofront/parser.h"
#include "gofront/sourceFile.h"
#include "support/arena.h"
#include "support/jsonWriter.h"
#include "gormschema/importedTypes.h"
#include "tests/gormschema/gormViewDump.h"
#include "tests/testing/fixturePackages.h"
#include "tests/testing/runShell.h"

namespace mw::gormschema {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Our dump of the files, as GORM's error texts would name their package.
std::vector<fs::path> goFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".go") && !name.ends_with("_test.go")) {
      out.push_back(entry.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string ourDump(const std::vector<fs::path>& paths,
                    const analysis::GormVersion& release) {
  gofront::FileSet fset;
  Arena arena;
  std::vector<std::unique_ptr<gofront::SourceFile>> sources;
  std::vector<const gofront::ast::File*> files;
  for (const fs::path& path : paths) {
    sources.push_back(
        std::make_unique<gofront::SourceFile>(path.string(), readFile(path)));
    gofront::SyntaxError err;
    const gofront::ast::File* f = gofront::ParseFile(
        fset, arena, path.string(), sources.back()->text(), &err);
    if (f == nullptr) {
      ADD_FAILURE() << path << ": " << err.message;
      return "";
    }
    files.push_back(f);
  }
  const std::string package_path =
      "oracle/" + std::string(files.front()->name->name());
  const ImportedTypes imported(
      testing::FixturePackagesBelow(paths.front().parent_path(), package_path),
      fset);
  return JsonText(DumpGormView(files, package_path, release, &imported));
}

std::vector<fs::path> fixtureDirs() {
  std::vector<fs::path> dirs;
  for (const auto& entry : fs::directory_iterator(MW_GORM_FIXTURES_DIR)) {
    if (entry.is_directory()) dirs.push_back(entry.path());
  }
  std::sort(dirs.begin(), dirs.end());
  return dirs;
}

class GormOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::system("command -v go >/dev/null 2>&1") != 0) return;
    tool_ = std::string(MW_GORMORACLE_BINARY_DIR) + "/gormoracle";
    const std::string build =
        "cd '" MW_GORMORACLE_SOURCE_DIR
        "' && GOTOOLCHAIN=local GOFLAGS=-mod=mod go build -o '" +
        tool_ + "' . 2>&1";
    std::string out;
    built_ = testing::RunShell(build, &out);
    if (!built_) build_log_ = build + "\n" + out;
  }

  void SetUp() override {
    if (std::system("command -v go >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "the go command is not installed";
    }
    ASSERT_TRUE(built_) << build_log_;
  }

  // GORM's dump of the files, machine addresses made constant.
  std::string gormDump(const std::vector<fs::path>& files,
                       const std::string& name,
                       const analysis::GormVersion& release) {
    const std::string out = std::string(MW_GORMORACLE_BINARY_DIR) +
                            "/gormoracle_" + name + "_" + release.String() +
                            ".json";
    std::string cmd = "GOTOOLCHAIN=local '" + tool_ + "' -o '" + out +
                      "' -gorm " + release.String();
    // A fixture with packages in folders below it is named as its folder,
    // which the tool copies with them.
    const fs::path dir = files.front().parent_path();
    bool below = false;
    for (const auto& entry : fs::directory_iterator(dir)) {
      below = below || entry.is_directory();
    }
    if (below) {
      cmd += " '" + dir.string() + "'";
    } else {
      for (const fs::path& f : files) cmd += " '" + f.string() + "'";
    }
    cmd += " 2>&1";
    std::string log;
    EXPECT_TRUE(testing::RunShell(cmd, &log)) << cmd << "\n" << log;
    // fmt prints a pointer it cannot show otherwise as its address.
    static const std::regex kAddress("(unsupported data type: )0x[0-9a-f]+");
    return std::regex_replace(readFile(out), kAddress, "$010x0");
  }

  void expectAgreement(
      const std::vector<fs::path>& files, const std::string& name,
      const analysis::GormVersion& release = analysis::kNewestGormVersion) {
    SCOPED_TRACE(name + " at " + release.String());
    const std::string gorm = gormDump(files, name, release);
    const std::string ours = ourDump(files, release);
    const std::string diff = CompareGormDumps(ours, gorm);
    EXPECT_EQ(diff, "") << "ours:\n" << ours << "\ngorm:\n" << gorm;
  }

  static inline std::string tool_;
  static inline bool built_ = false;
  static inline std::string build_log_;
};

TEST_F(GormOracle, Fixtures) {
  const std::vector<fs::path> dirs = fixtureDirs();
  ASSERT_FALSE(dirs.empty());
  for (const fs::path& dir : dirs) {
    expectAgreement(goFiles(dir), dir.filename().string());
  }
}

// The last release before each change the port follows, and the first
// with it.
constexpr analysis::GormVersion kBoundaries[] = {
    {1, 24, 0},  {1, 24, 6},  {1, 25, 0}, {1, 25, 5},
    {1, 25, 6},  {1, 25, 10}, {1, 25, 11}, {1, 26, 1},
    {1, 30, 0},  {1, 31, 0},  {1, 31, 1},
};

// One release from each stretch between two changes.
constexpr analysis::GormVersion kStretches[] = {
    {1, 24, 0}, {1, 25, 5}, {1, 25, 10}, {1, 26, 1}, {1, 31, 0},
};

// The models that tell the releases apart, on both sides of each change.
TEST_F(GormOracle, ReleasesFixtureAtEveryBoundary) {
  const fs::path dir = fs::path(MW_GORM_FIXTURES_DIR) / "releases";
  for (const analysis::GormVersion& release : kBoundaries) {
    expectAgreement(goFiles(dir), "releases", release);
  }
}

// Every other fixture at one release of each stretch: what did not change
// stays as it was.
TEST_F(GormOracle, FixturesAtOlderReleases) {
  for (const fs::path& dir : fixtureDirs()) {
    if (dir.filename() == "releases") continue;
    for (const analysis::GormVersion& release : kStretches) {
      // The functions fixture hands models to gorm.G, the generics API
      // that v1.30.0 brought.
      if (dir.filename() == "functions" &&
          release < analysis::GormVersion{1, 30, 0}) {
        continue;
      }
      expectAgreement(goFiles(dir), dir.filename().string(), release);
    }
  }
}

// A has-many chain longer than any nesting we would follow on the stack:
// GORM parses each model's relations to the end of the chain.
TEST_F(GormOracle, LongRelationChain) {
  const fs::path dir = fs::path(MW_GORMORACLE_BINARY_DIR) / "chain";
  fs::create_directories(dir);
  std::ofstream out(dir / "chain.go", std::ios::binary | std::ios::trunc);
  out << "package chain\n";
  constexpr int kModels = 250;
  for (int i = 1; i <= kModels; ++i) {
    out << "type T" << i << " struct {\n\tID uint\n\tPrevID uint\n";
    if (i < kModels) {
      out << "\tNext []T" << i + 1 << " `gorm:\"foreignKey:PrevID\"`\n";
    }
    out << "}\n";
  }
  out.close();
  expectAgreement({dir / "chain.go"}, "long_relation_chain");
}

// The models gorm.io/gorm tests itself with: every relation kind, custom
// keys, polymorphic and self-referencing relations.
TEST_F(GormOracle, GormTestModels) {
  std::string dir;
  ASSERT_TRUE(testing::RunShell("cd '" MW_GORMORACLE_SOURCE_DIR
                         "' && GOTOOLCHAIN=local GOFLAGS=-mod=mod go list -m "
                         "-f '{{.Dir}}' gorm.io/gorm",
                         &dir));
  while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) {
    dir.pop_back();
  }
  expectAgreement({fs::path(dir) / "utils" / "tests" / "models.go"},
                  "gorm_utils_tests");
}

}  // namespace
}  // namespace mw::gormschema
