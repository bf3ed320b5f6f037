// Load over captured go list streams (tests/testdata/golist) replayed by a
// fake runner: roots, IDs, files, trees, errors and the ill-typed rule, and
// the errors that fail a load as a whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gofront/ast.h"
#include "loader/load.h"
#include "tests/loader/loaderTestUtil.h"

namespace mw::loader {
namespace {

using testing::CapturedStream;
using testing::FakeGoListRunner;
using testing::GoListTestdata;
using testing::ScopedChdir;

GoListOutput listing(std::string json, std::string err = "", int code = 0) {
  GoListOutput out;
  out.stdout_text = std::move(json);
  out.stderr_text = std::move(err);
  out.exit_code = code;
  return out;
}

Result<LoadResult> loadCaptured(const std::string& name, bool tests) {
  FakeGoListRunner runner(listing(CapturedStream(name)));
  const std::vector<std::string> patterns = {"./..."};
  return Load(patterns, LoadOptions{tests, nullptr}, runner);
}

const Package* find(const LoadResult& r, std::string_view id) {
  for (const auto& p : r.packages) {
    if (p->id == id) return p.get();
  }
  return nullptr;
}

std::vector<std::string> ids(const std::vector<Package*>& pkgs) {
  std::vector<std::string> out;
  for (const Package* p : pkgs) out.push_back(p->id);
  return out;
}

// A module whose package has in-package and external tests: the roots are
// the matched packages and the three test variants, in go list's order;
// file names are absolute; a file excluded by its name (_windows) is not
// among them; user.go, shared by models and its test variant, is one tree.
TEST(Load, ModuleWithTestVariants) {
  const std::filesystem::path root = GoListTestdata() / "module";
  ScopedChdir cd(root);
  Result<LoadResult> r = loadCaptured("module", true);
  ASSERT_TRUE(r.ok()) << r.status().message();
  const LoadResult& res = r.value();

  const std::string m = "example.com/shop/models";
  EXPECT_EQ(ids(res.roots),
            (std::vector<std::string>{
                "example.com/shop/util", m, m + " [" + m + ".test]",
                m + "_test [" + m + ".test]", m + ".test"}));
  struct Want {
    std::string id, name, pkg_path;
    std::vector<std::string> files;  // relative to the fixture
  };
  const Want kWant[] = {
      {"example.com/shop/util",
       "util",
       "example.com/shop/util",
       {"util/util.go"}},
      {m, "models", m, {"models/user.go"}},
      {m + " [" + m + ".test]",
       "models",
       m,
       {"models/user.go", "models/user_test.go"}},
      {m + "_test [" + m + ".test]",
       "models_test",
       m + "_test",
       {"models/shop_test.go"}},
      {m + ".test", "main", m + ".test", {"testmain"}},
  };
  for (const Want& w : kWant) {
    SCOPED_TRACE(w.id);
    const Package* p = find(res, w.id);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->root);
    EXPECT_EQ(p->name, w.name);
    EXPECT_EQ(p->pkg_path, w.pkg_path);
    std::vector<std::string> want_files;
    for (const std::string& f : w.files)
      want_files.push_back((root / f).string());
    EXPECT_EQ(p->compiled_go_files, want_files);
    ASSERT_EQ(p->syntax.size(), want_files.size());
    for (size_t i = 0; i < p->syntax.size(); i++) {
      // The tree really is the file's: its package clause resolves to it.
      EXPECT_EQ(res.fset->PositionFor(p->syntax[i]->Pos()).filename,
                want_files[i]);
    }
    EXPECT_TRUE(p->errors.empty());
    EXPECT_FALSE(p->ill_typed);
    ASSERT_NE(p->module, nullptr);
    EXPECT_EQ(p->module->path, "example.com/shop");
    EXPECT_EQ(p->module->dir, root.string());
    EXPECT_TRUE(p->module->main);
    EXPECT_EQ(p->module, find(res, "example.com/shop/util")->module);
  }
  const Package* plain = find(res, m);
  const Package* variant = find(res, m + " [" + m + ".test]");
  EXPECT_EQ(plain->syntax[0], variant->syntax[0]);
  EXPECT_EQ(variant->for_test, m);

  // The external test imports the variant of models that holds its tests,
  // under the path written in its source.
  const Package* xtest = find(res, m + "_test [" + m + ".test]");
  ASSERT_EQ(xtest->imports.count(m), 1u);
  EXPECT_EQ(xtest->imports.at(m), variant);
  ASSERT_EQ(xtest->imports.count("testing"), 1u);
  EXPECT_EQ(xtest->imports.at("testing")->id, "testing");
  EXPECT_EQ(plain->imports.at("example.com/shop/util"),
            find(res, "example.com/shop/util"));

  // Dependencies are listed, not parsed.
  const Package* testing_pkg = find(res, "testing");
  ASSERT_NE(testing_pkg, nullptr);
  EXPECT_FALSE(testing_pkg->root);
  EXPECT_TRUE(testing_pkg->standard);
  EXPECT_FALSE(testing_pkg->compiled_go_files.empty());
  EXPECT_TRUE(testing_pkg->syntax.empty());
}

// Bodies are dropped except in the root packages the caller names: there
// each function keeps its body, elsewhere none does.
TEST(Load, KeepsBodiesWhereAsked) {
  const std::filesystem::path root = GoListTestdata() / "module";
  ScopedChdir cd(root);
  FakeGoListRunner runner(listing(CapturedStream("module")));
  LoadOptions options;
  options.drop_function_bodies = true;
  std::vector<std::string> asked;
  options.keep_bodies = [&asked](const Package& pkg) {
    asked.push_back(pkg.id);
    return pkg.name == "models_test";
  };
  Result<LoadResult> r =
      Load(std::vector<std::string>{"./..."}, options, runner);
  ASSERT_TRUE(r.ok()) << r.status().message();
  // Asked once per root package, and only about roots.
  EXPECT_EQ(asked, ids(r.value().roots));
  auto bodies = [&](std::string_view id) {
    const Package* p = find(r.value(), id);
    int with = 0, without = 0;
    for (const gofront::ast::File* f : p->syntax) {
      for (const gofront::ast::Decl* d : f->decls) {
        if (const auto* fn = gofront::ast::As<gofront::ast::FuncDecl>(d)) {
          (fn->body != nullptr ? with : without)++;
        }
      }
    }
    return std::pair(with, without);
  };
  const std::string m = "example.com/shop/models";
  EXPECT_EQ(bodies(m + "_test [" + m + ".test]"), std::pair(1, 0));
  EXPECT_EQ(bodies(m + " [" + m + ".test]"), std::pair(0, 1));
}

// Every way a package can be broken, and how its importers learn of it.
// Positions go list prints relative to the working directory become
// absolute; a syntax error that go list already reported is not repeated
// by our own parse; errors of dependencies are not copied to importers but
// make them ill-typed.
TEST(Load, PackagesWithErrors) {
  const std::filesystem::path root = GoListTestdata() / "errors";
  ScopedChdir cd(root);
  Result<LoadResult> r = loadCaptured("errors", false);
  ASSERT_TRUE(r.ok()) << r.status().message();
  const LoadResult& res = r.value();
  const std::string abs = root.string();
  const std::string b = "example.com/broken/";

  struct Want {
    std::string id;
    bool root;
    std::vector<PackageError> errors;
    bool ill_typed;
    size_t trees;
  };
  const Want kWant[] = {
      {b + "bad",
       true,
       {{abs + "/bad/bad.go:9:1", "expected operand, found '}'"}},
       true,
       0},
      {b + "user", true, {}, true, 1},
      {b + "badimport",
       true,
       {{abs + "/badimport/b.go:4:2", "string literal not terminated"}},
       true,
       0},
      {b + "cyc/a",
       true,
       {{"", "import cycle not allowed: import stack: [" + b + "cyc/a " + b +
                 "cyc/b " + b + "cyc/a]"}},
       true,
       1},
      {b + "cyc/b", true, {}, true, 1},
      {b + "nothere",
       false,
       {{abs + "/missing/m.go:3:8", "no required module provides package " + b +
                                        "nothere; to add it:\n\tgo get " + b +
                                        "nothere"}},
       true,
       0},
      {b + "missing", true, {}, true, 1},
      {b + "excluded",
       true,
       {{"", "build constraints exclude all Go files in " + abs + "/excluded"}},
       true,
       0},
  };
  for (const Want& w : kWant) {
    SCOPED_TRACE(w.id);
    const Package* p = find(res, w.id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->root, w.root);
    ASSERT_EQ(p->errors.size(), w.errors.size());
    for (size_t i = 0; i < w.errors.size(); i++) {
      EXPECT_EQ(p->errors[i].pos, w.errors[i].pos);
      EXPECT_EQ(p->errors[i].msg, w.errors[i].msg);
    }
    EXPECT_EQ(p->ill_typed, w.ill_typed);
    EXPECT_EQ(p->syntax.size(), w.trees);
  }
}

// The ill-typed rule is transitive over imports and terminates on cycles;
// packages that import nothing broken stay clean. A package whose
// dependency errors name no listed package keeps them as its own errors.
TEST(Load, IllTypedIsTransitiveAndCycleSafe) {
  const std::string json = R"(
{"ImportPath": "c", "Imports": ["b"], "Error": {"Err": "c is broken"}}
{"ImportPath": "b", "Imports": ["c"]}
{"ImportPath": "a", "Imports": ["b"]}
{"ImportPath": "d", "Imports": ["a", "e"]}
{"ImportPath": "e"}
{"ImportPath": "f", "Imports": ["e", "g"], "ImportMap": {"x/g": "g"}}
{"ImportPath": "g", "Imports": ["f"]}
{"ImportPath": "h", "Imports": ["gone"], "DepsErrors": [{"Pos": "", "Err": "gone is gone"}]}
)";
  FakeGoListRunner runner(listing(json));
  Result<LoadResult> r =
      Load(std::vector<std::string>{"./..."}, LoadOptions{}, runner);
  ASSERT_TRUE(r.ok()) << r.status().message();
  const std::map<std::string, bool> kIll = {
      {"a", true},  {"b", true},  {"c", true},  {"d", true},
      {"e", false}, {"f", false}, {"g", false}, {"h", true}};
  for (const auto& [id, ill] : kIll) {
    SCOPED_TRACE(id);
    const Package* p = find(r.value(), id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ill_typed, ill);
  }
  // ImportMap renames: g is imported by f under the path x/g.
  EXPECT_EQ(find(r.value(), "f")->imports.count("x/g"), 1u);
  EXPECT_EQ(find(r.value(), "f")->imports.count("g"), 0u);
  const Package* h = find(r.value(), "h");
  ASSERT_EQ(h->errors.size(), 1u);
  EXPECT_EQ(h->errors[0].msg, "gone is gone");
  EXPECT_TRUE(find(r.value(), "a")->errors.empty());
}

// A file that cannot be read is an error of its package (naming the file),
// not a failed load; the package's other files are still parsed.
TEST(Load, UnreadableFileIsAPackageError) {
  const std::filesystem::path dir = GoListTestdata() / "module" / "util";
  const std::string json =
      R"({"ImportPath": "u", "Name": "util", "Dir": ")" + dir.string() +
      R"(", "CompiledGoFiles": ["util.go", "vanished.go"]})";
  FakeGoListRunner runner(listing(json));
  Result<LoadResult> r =
      Load(std::vector<std::string>{"./u"}, LoadOptions{}, runner);
  ASSERT_TRUE(r.ok()) << r.status().message();
  const Package* u = find(r.value(), "u");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->syntax.size(), 1u);
  ASSERT_EQ(u->errors.size(), 1u);
  EXPECT_NE(u->errors[0].msg.find((dir / "vanished.go").string()),
            std::string::npos)
      << u->errors[0].msg;
  EXPECT_TRUE(u->ill_typed);
}

// File names become absolute and lexically clean however go list spells
// the directory and the name; only Go source (or extension-less build
// cache files) is kept among the compiled files.
TEST(Load, CompiledFileNamesAreAbsoluteAndClean) {
  struct Case {
    const char* name;
    std::string dir;
    std::vector<std::string> files;
    std::vector<std::string> want;
  };
  const std::string base = (GoListTestdata() / "module").string();
  const Case kCases[] = {
      {"clean", base + "/util", {"util.go"}, {base + "/util/util.go"}},
      {"dot and dot-dot elements",
       base + "/./models/../util",
       {"./util.go", "../util/util.go"},
       {base + "/util/util.go", base + "/util/util.go"}},
      {"doubled and trailing slashes",
       base + "//util/",
       {"util.go"},
       {base + "/util/util.go"}},
      {"absolute names stay, cleaned",
       base + "/util",
       {"/cache/ab/cd-d", "/cache//x/../y.go"},
       {"/cache/ab/cd-d", "/cache/y.go"}},
      {"assembly and C dropped",
       base + "/util",
       {"a.s", "b.c", "c.go", ".hidden", "d.", "e.go.txt"},
       {base + "/util/c.go", base + "/util/.hidden"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string list;
    for (const std::string& f : c.files) {
      list += (list.empty() ? "\"" : ", \"") + f + "\"";
    }
    const std::string json = R"({"ImportPath": "u", "Name": "util", "Dir": ")" +
                             c.dir + R"(", "CompiledGoFiles": [)" + list + "]}";
    FakeGoListRunner runner(listing(json));
    Result<LoadResult> r =
        Load(std::vector<std::string>{"./u"}, LoadOptions{}, runner);
    ASSERT_TRUE(r.ok()) << r.status().message();
    const Package* u = find(r.value(), "u");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->compiled_go_files, c.want);
  }
}

// What fails a load as a whole, and what does not: go list's own words
// when it printed no listing, a stream that cannot be decoded, and warnings
// when the patterns matched nothing.
TEST(Load, WholeLoadOutcomes) {
  const std::string kNoMod =
      "go: go.mod file not found in current directory or any parent directory; "
      "see 'go help "
      "modules'";
  struct Case {
    std::string name;
    Result<GoListOutput> run;
    std::string want_error;  // empty: the load succeeds
    std::vector<std::string> want_warnings;
  };
  const std::string truncated = CapturedStream("module").substr(0, 5000);
  Case cases[] = {
      {"go cannot run",
       Status::NotFound("cannot run go list: \"go\" not found on PATH"),
       "cannot run go list: \"go\" not found on PATH",
       {}},
      {"no go.mod", listing("", kNoMod + "\n", 1), kNoMod, {}},
      {"failed silently",
       listing("", "", 2),
       "go list exited with status 2",
       {}},
      {"failed with garbage",
       listing("{\"Imp", "go: broken\n", 1),
       "go: broken",
       {}},
      {"truncated",
       listing(truncated),
       "cannot decode go list output: the output ends",
       {}},
      {"matched nothing",
       listing("", "go: warning: \"./x/...\" matched no packages\n"),
       "",
       {"go: warning: \"./x/...\" matched no packages"}},
      {"listing despite failure",
       listing(R"({"ImportPath": "a"})", "go: odd\n", 1),
       "",
       {"go: odd"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGoListRunner runner(c.run);
    Result<LoadResult> r =
        Load(std::vector<std::string>{"./x/..."}, LoadOptions{}, runner);
    if (!c.want_error.empty()) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.status().message().substr(0, c.want_error.size()),
                c.want_error)
          << r.status().message();
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.status().message();
    EXPECT_EQ(r.value().warnings, c.want_warnings);
    EXPECT_EQ(r.value().roots.size(), r.value().packages.size());
  }
}

// Load asks go list for test variants only when told to.
TEST(Load, AsksForTestsOnlyWhenTold) {
  for (bool tests : {true, false}) {
    SCOPED_TRACE(tests);
    FakeGoListRunner runner(listing(""));
    const std::vector<std::string> patterns = {"./a", "-b"};
    Result<LoadResult> r = Load(patterns, LoadOptions{tests, nullptr}, runner);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(runner.args(), GoListArgs(patterns, {.tests = tests}));
    EXPECT_EQ(std::count(runner.args().begin(), runner.args().end(), "-test"),
              tests ? 1 : 0);
  }
}

}  // namespace
}  // namespace mw::loader
