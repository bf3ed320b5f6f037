// The load that asks go list -compiled only about the packages that use cgo
// must load exactly what one go list -compiled call over everything loads
// (the call go/packages makes): the same packages in the same order, the
// same files, imports, errors and modules, and the same packages skipped.
// Compared with the real go command on the standard library, the example
// module, a generated module and a module of cgo packages: one that builds,
// with a test variant and a dependency recompiled for another package's
// test, one whose C header is missing, and their importers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gofront/ast.h"
#include "loader/load.h"
#include "tests/loader/loaderTestUtil.h"
#include "tests/testing/tempDir.h"

namespace mw::loader {
namespace {

namespace fs = std::filesystem;
using testing::ScopedChdir;

bool has(const std::vector<std::string>& args, std::string_view flag) {
  return std::find(args.begin(), args.end(), flag) != args.end();
}

// Runs the real go command and keeps the arguments of every call.
class RecordingRunner : public GoListRunner {
 public:
  Result<GoListOutput> Run(std::span<const std::string> args) override {
    calls_.emplace_back(args.begin(), args.end());
    return real_.Run(args);
  }
  const std::vector<std::vector<std::string>>& calls() const { return calls_; }

 private:
  SpawnGoListRunner real_;
  std::vector<std::vector<std::string>> calls_;
};

// The reference: the first listing is made with -compiled, over every
// package, and whatever the loader asks with -compiled afterwards is
// answered from that same listing, so every package is described by the
// one call alone.
class OneCompiledCall : public GoListRunner {
 public:
  Result<GoListOutput> Run(std::span<const std::string> args) override {
    if (!first_.has_value()) {
      std::vector<std::string> with(args.begin(), args.end());
      EXPECT_FALSE(has(with, "-compiled"));
      with.insert(with.begin() + 3, "-compiled");
      first_ = real_.Run(with);
      return *first_;
    }
    EXPECT_TRUE(has({args.begin(), args.end()}, "-compiled"));
    return *first_;
  }

 private:
  SpawnGoListRunner real_;
  std::optional<Result<GoListOutput>> first_;
};

// Everything of a load that the driver reads, as text, one package a line
// group, in the load's order.
std::string describe(const LoadResult& r) {
  std::ostringstream out;
  for (const std::string& w : r.warnings) out << "warning " << w << "\n";
  for (const Package* p : r.roots) out << "root " << p->id << "\n";
  for (const auto& p : r.packages) {
    out << "package " << p->id << " name=" << p->name << " path=" << p->pkg_path
        << " dir=" << p->dir << " for_test=" << p->for_test
        << " standard=" << p->standard << " root=" << p->root
        << " ill_typed=" << p->ill_typed << "\n";
    for (const std::string& f : p->compiled_go_files)
      out << "  file " << f << "\n";
    for (const gofront::ast::File* f : p->syntax)
      out << "  tree " << r.fset->PositionFor(f->Pos()).filename << "\n";
    for (const PackageError& e : p->errors)
      out << "  error " << e.pos << ": " << e.msg << "\n";
    for (const auto& [path, imported] : p->imports)
      out << "  import " << path << " = " << imported->id << "\n";
    if (p->module != nullptr) {
      out << "  module " << p->module->path << " main=" << p->module->main
          << " error=" << p->module->error << "\n";
    }
  }
  return out.str();
}

struct Loaded {
  std::string text;
  std::vector<std::vector<std::string>> calls;
  size_t packages = 0;
};

Loaded loadBothWays(const fs::path& dir,
                    const std::vector<std::string>& patterns, bool tests,
                    std::string* reference) {
  ScopedChdir cd(dir);
  LoadOptions options;
  options.tests = tests;
  OneCompiledCall one;
  Result<LoadResult> want = Load(patterns, options, one);
  EXPECT_TRUE(want.ok()) << want.status().message();
  *reference = want.ok() ? describe(want.value()) : "";
  RecordingRunner recording;
  Result<LoadResult> got = Load(patterns, options, recording);
  EXPECT_TRUE(got.ok()) << got.status().message();
  Loaded l;
  if (got.ok()) {
    l.text = describe(got.value());
    l.packages = got.value().packages.size();
  }
  l.calls = recording.calls();
  return l;
}

fs::path sourceDir() {
  const char* root = std::getenv("MW_SOURCE_DIR");
  return root != nullptr ? fs::path(root) : fs::path(MW_SOURCE_DIR_DEFAULT);
}

// The first difference of two descriptions, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream sa(a), sb(b);
  std::string la, lb;
  for (int line = 1;; line++) {
    const bool ga = static_cast<bool>(std::getline(sa, la));
    const bool gb = static_cast<bool>(std::getline(sb, lb));
    if (!ga && !gb) return "";
    if (!ga || !gb || la != lb) {
      return "line " + std::to_string(line) + ":\n  one call: " + la +
             "\n  ours:     " + lb;
    }
  }
}

class CompiledListing : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories(fs::path(dir_.Path(rel)).parent_path());
    std::ofstream(dir_.Path(rel), std::ios::binary) << text;
  }
  // Loads both ways and compares; returns our calls.
  std::vector<std::vector<std::string>> compare(
      const fs::path& dir, const std::vector<std::string>& patterns,
      bool tests) {
    std::string want;
    Loaded got = loadBothWays(dir, patterns, tests, &want);
    EXPECT_GT(got.packages, 0u);
    EXPECT_EQ(firstDifference(want, got.text), "");
    return got.calls;
  }
  mw::testing::TempDir dir_;
};

TEST_F(CompiledListing, StandardLibrary) {
  for (bool tests : {true, false}) {
    SCOPED_TRACE(tests);
    std::vector<std::vector<std::string>> calls =
        compare(dir_.path(), {"std"}, tests);
    // std has cgo packages (net, os/user, runtime/cgo) and, with tests,
    // dependencies recompiled for other packages' tests.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(has(calls[1], "-test"), tests);
    EXPECT_FALSE(has(calls[1], "-deps"));
    EXPECT_FALSE(has(calls[1], "std"));
  }
}

TEST_F(CompiledListing, ExampleAndGeneratedModules) {
  const std::string script = (sourceDir() / "bench/gen_module.py").string();
  const std::string generated = dir_.Path("synth");
  ASSERT_EQ(std::system(("python3 '" + script + "' --packages 60 '" +
                         generated + "' >/dev/null")
                            .c_str()),
            0);
  for (const fs::path& dir :
       {sourceDir() / "examples/shop", fs::path(generated)}) {
    SCOPED_TRACE(dir.string());
    // Without cgo there is nothing to ask about compiled files.
    EXPECT_EQ(compare(dir, {"./..."}, true).size(), 1u);
  }
}

// A module of cgo packages, loaded with and without tests:
//   c      uses cgo and has an in-package test: "c [c.test]" compiles
//          cgo's output with the test file;
//   q      is pure Go; its in-package test imports c2, which uses cgo and
//          imports q: a cycle that go list reports, and it builds nothing
//          of "c2 [q.test]";
//   r      is pure Go with tests in and outside its package; the outside
//          one imports c3, which uses cgo and imports r, so go list
//          recompiles c3 as "c3 [r.test]" against r's test variant;
//   cbad   includes a C header that does not exist: cgo fails, and user,
//          which imports it, is skipped with it.
TEST_F(CompiledListing, CgoPackages) {
  write("go.mod", "module example.com/m\n\ngo 1.22\n");
  write("c/c.go",
        "package c\n\n// int add(int a, int b) { return a + b; }\n"
        "import \"C\"\n\ntype Model struct{ Id uint }\n\n"
        "func Add(a, b int) int { return int(C.add(C.int(a), C.int(b))) }\n");
  write("c/plain.go", "package c\n\ntype Other struct{ Id uint }\n");
  write("c/c_test.go",
        "package c\n\nimport \"testing\"\n\n"
        "func TestAdd(t *testing.T) { _ = Add(1, 2) }\n");
  write("q/q.go", "package q\n\ntype Q struct{ Id uint }\n");
  write("q/q_test.go",
        "package q\n\nimport (\n\t\"testing\"\n\n\t\"example.com/m/c2\"\n)\n\n"
        "func TestQ(t *testing.T) { _ = c2.Two() }\n");
  write("c2/c2.go",
        "package c2\n\n// int two(void) { return 2; }\nimport \"C\"\n\n"
        "import \"example.com/m/q\"\n\nvar _ q.Q\n\n"
        "func Two() int { return int(C.two()) }\n");
  write("r/r.go", "package r\n\ntype R struct{ Id uint }\n");
  write("r/r_test.go",
        "package r\n\nimport \"testing\"\n\nfunc TestR(t *testing.T) {}\n");
  write("r/x_test.go",
        "package r_test\n\nimport (\n\t\"testing\"\n\n\t\"example.com/m/c3\"\n)\n\n"
        "func TestX(t *testing.T) { _ = c3.Three() }\n");
  write("c3/c3.go",
        "package c3\n\n// int three(void) { return 3; }\nimport \"C\"\n\n"
        "import \"example.com/m/r\"\n\nvar _ r.R\n\n"
        "func Three() int { return int(C.three()) }\n");
  write("cbad/cbad.go",
        "package cbad\n\n// #include \"missing_header.h\"\nimport \"C\"\n\n"
        "func F() {}\n");
  write("user/user.go",
        "package user\n\nimport \"example.com/m/cbad\"\n\n"
        "type User struct{ Id uint }\n\nfunc G() { cbad.F() }\n");
  for (bool tests : {true, false}) {
    SCOPED_TRACE(tests);
    std::string want;
    Loaded got = loadBothWays(dir_.path(), {"./..."}, tests, &want);
    EXPECT_EQ(firstDifference(want, got.text), "");
    // The fixture must really exercise cgo: c's compiled files include
    // cgo's output, and cbad failed.
    EXPECT_NE(got.text.find("file " + dir_.Path("c/plain.go") + "\n  file /"),
              std::string::npos)
        << got.text;
    EXPECT_NE(got.text.find("missing_header.h"), std::string::npos);
    if (tests) {
      // c3's variant for r's test lists cgo's output (files outside the
      // module, in the build cache), as c3 itself does.
      const size_t at = got.text.find(
          "package example.com/m/c3 [example.com/m/r.test] ");
      ASSERT_NE(at, std::string::npos) << got.text;
      const std::string block =
          got.text.substr(at, got.text.find("\npackage ", at) - at);
      EXPECT_NE(block.find("\n  file "), std::string::npos) << block;
      EXPECT_EQ(block.find("\n  file " + dir_.path()), std::string::npos)
          << block;
    }
    ASSERT_EQ(got.calls.size(), 2u);
    EXPECT_TRUE(has(got.calls[1], "-compiled"));
    EXPECT_EQ(has(got.calls[1], "-test"), tests);
    EXPECT_FALSE(has(got.calls[1], "-deps"));
    EXPECT_FALSE(has(got.calls[1], "./..."));
  }
}

}  // namespace
}  // namespace mw::loader
