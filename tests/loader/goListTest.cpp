// go list's command line, the real spawner, and the decoder of its JSON
// stream.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "loader/goList.h"
#include "tests/loader/loaderTestUtil.h"
#include "tests/testing/tempDir.h"

namespace mw::loader {
namespace {

// Patterns come after "--", so one that starts with "-" stays a pattern;
// each flag appears exactly when the call asks for it.
TEST(GoListArgs, PatternsFollowDoubleDash) {
  const std::vector<std::string> patterns = {"./...", "-toolexec=evil", "--"};
  const std::string json = "-json=" + std::string(kGoListFields);
  struct Case {
    GoListCall call;
    std::vector<std::string> want_flags;
  };
  const Case kCases[] = {
      {{}, {"-deps"}},
      {{.tests = true}, {"-test", "-deps"}},
      {{.tests = true, .deps = false, .compiled = true},
       {"-compiled", "-test"}},
      {{.deps = false}, {}},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> want = {"list", "-e", json};
    want.insert(want.end(), c.want_flags.begin(), c.want_flags.end());
    want.insert(want.end(), {"--", "./...", "-toolexec=evil", "--"});
    EXPECT_EQ(GoListArgs(patterns, c.call), want);
  }
}

// A program standing in for go: echoes its arguments one per line on
// standard output, floods both pipes with more than a pipe holds (a runner
// that reads one pipe to its end before the other deadlocks here), and
// exits with status 3.
class SpawnGoListRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    program_ = dir_.Write("fakego",
                          "#!/bin/sh\n"
                          "head -c 300000 /dev/zero | tr '\\0' e >&2\n"
                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
                          "head -c 300000 /dev/zero | tr '\\0' o\n"
                          "exit 3\n");
    ::chmod(program_.c_str(), 0755);
  }
  mw::testing::TempDir dir_;
  std::string program_;
};

// Arguments reach the program verbatim: no shell sees them, so quoting,
// substitution and separators in a pattern do nothing.
TEST_F(SpawnGoListRunnerTest, PassesArgumentsVerbatimAndReadsBothPipes) {
  const std::string marker = dir_.Path("injected");
  const std::vector<std::string> args = {"list", "$(touch " + marker + ")",
                                         "a b; touch " + marker, "'\"`x`"};
  SpawnGoListRunner runner(program_);
  Result<GoListOutput> run = runner.Run(args);
  ASSERT_TRUE(run.ok()) << run.status().message();
  const GoListOutput& out = run.value();
  EXPECT_EQ(out.exit_code, 3);
  std::string echoed;
  for (const std::string& a : args) echoed += a + "\n";
  EXPECT_EQ(out.stdout_text, echoed + std::string(300000, 'o'));
  EXPECT_EQ(out.stderr_text, std::string(300000, 'e'));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// A program that is not on PATH is a failure to run, not a failed run.
TEST(SpawnGoListRunner, MissingProgramIsAnError) {
  SpawnGoListRunner runner("modelwarden-no-such-go");
  Result<GoListOutput> run = runner.Run(std::vector<std::string>{"list"});
  ASSERT_FALSE(run.ok());
  EXPECT_EQ(run.status().message(),
            "cannot run go list: \"modelwarden-no-such-go\" not found on PATH");
}

// The version a module builds with: its own, or its replacement's in
// either key order; none for a replacement by a directory.
TEST(DecodeGoList, ModuleVersionFollowsReplace) {
  const std::string json = R"(
{"ImportPath": "a", "Module": {"Path": "gorm.io/gorm", "Version": "v1.25.5"}}
{"ImportPath": "b", "Module": {"Path": "gorm.io/gorm", "Version": "v1.31.2",
  "Replace": {"Path": "gorm.io/gorm", "Version": "v1.25.6"}}}
{"ImportPath": "c", "Module": {"Replace": {"Path": "gorm.io/gorm",
  "Version": "v1.24.0"}, "Path": "gorm.io/gorm", "Version": "v1.31.2"}}
{"ImportPath": "d", "Module": {"Path": "gorm.io/gorm", "Version": "v1.31.2",
  "Replace": {"Path": "../gorm", "Dir": "/src/gorm"}}}
)";
  Result<std::vector<ListedPackage>> r = DecodeGoList(json);
  ASSERT_TRUE(r.ok()) << r.status().message();
  std::vector<std::string> versions;
  for (const ListedPackage& p : r.value()) versions.push_back(p.module.version);
  EXPECT_EQ(versions,
            (std::vector<std::string>{"v1.25.5", "v1.25.6", "v1.24.0", ""}));
  EXPECT_FALSE(DecodeGoList(R"({"Module": {"Replace": "x"}})").ok());
}

// Every field the loader reads, in the shapes go list prints them; fields
// it does not read are skipped whatever their type.
TEST(DecodeGoList, ReadsEveryField) {
  const std::string json = R"({
	"Dir": "/m/p",
	"ImportPath": "m/p_test [m/p.test]",
	"Name": "p_test",
	"Doc": "ignored",
	"Target": {"nested": [1, 2, {"x": null}]},
	"GoFiles": ["x_test.go"],
	"CompiledGoFiles": ["x_test.go", "/cache/ab-d"],
	"Imports": ["m/p [m/p.test]", "testing"],
	"ImportMap": {"m/p": "m/p [m/p.test]"},
	"DepOnly": true,
	"ForTest": "m/p",
	"Module": {"Path": "m", "Dir": "/m", "Main": true, "Error": {"Err": "bad go.mod\n"}},
	"Error": {"ImportStack": ["m/a", "m/b"], "Pos": "p/x.go:1:2", "Err": "boom"},
	"DepsErrors": [{"Pos": "", "Err": "dep boom"}],
	"Incomplete": true,
	"Standard": false
}
{"ImportPath": "testing", "Standard": true}
)";
  Result<std::vector<ListedPackage>> r = DecodeGoList(json);
  ASSERT_TRUE(r.ok()) << r.status().message();
  const std::vector<ListedPackage>& pkgs = r.value();
  ASSERT_EQ(pkgs.size(), 2u);
  const ListedPackage& p = pkgs[0];
  EXPECT_EQ(p.import_path, "m/p_test [m/p.test]");
  EXPECT_EQ(p.name, "p_test");
  EXPECT_EQ(p.dir, "/m/p");
  EXPECT_EQ(p.go_files, std::vector<std::string>{"x_test.go"});
  EXPECT_EQ(p.compiled_go_files,
            (std::vector<std::string>{"x_test.go", "/cache/ab-d"}));
  EXPECT_EQ(p.imports, (std::vector<std::string>{"m/p [m/p.test]", "testing"}));
  ASSERT_EQ(p.import_map.size(), 1u);
  EXPECT_EQ(p.import_map[0],
            (std::pair<std::string, std::string>{"m/p", "m/p [m/p.test]"}));
  EXPECT_TRUE(p.dep_only);
  EXPECT_EQ(p.for_test, "m/p");
  EXPECT_TRUE(p.has_module);
  EXPECT_EQ(p.module.path, "m");
  EXPECT_EQ(p.module.dir, "/m");
  EXPECT_TRUE(p.module.main);
  EXPECT_TRUE(p.module.has_error);
  EXPECT_EQ(p.module.error, "bad go.mod\n");
  EXPECT_TRUE(p.has_error);
  EXPECT_EQ(p.error.pos, "p/x.go:1:2");
  EXPECT_EQ(p.error.err, "boom");
  EXPECT_EQ(p.error.import_stack, (std::vector<std::string>{"m/a", "m/b"}));
  ASSERT_EQ(p.deps_errors.size(), 1u);
  EXPECT_EQ(p.deps_errors[0].err, "dep boom");
  EXPECT_TRUE(p.incomplete);
  EXPECT_FALSE(p.standard);

  EXPECT_EQ(pkgs[1].import_path, "testing");
  EXPECT_TRUE(pkgs[1].standard);
  EXPECT_FALSE(pkgs[1].has_error);
  EXPECT_FALSE(pkgs[1].has_module);
}

// Anything but a stream of package objects fails the whole decode, with the
// cause and where it was found; an empty listing is no error.
TEST(DecodeGoList, RejectsWhatIsNotAListing) {
  struct Case {
    std::string_view name, json, want;  // want: "" means OK with no package
  };
  const Case kCases[] = {
      {"empty", "", ""},
      {"blank", " \n\t\n", ""},
      {"not json", "go: downloading example.com/x v1.0.0\n",
       "cannot decode go list output: "},
      {"cut inside the second object",
       R"({"ImportPath": "a"}{"ImportPath": "b)",
       "cannot decode go list output: the output ends inside a JSON value (at "
       "byte 19)"},
      {"cut after a key", "{\"ImportPath\": \"a\"}\n{\"Name\":",
       "cannot decode go list output: the output ends inside a JSON value (at "
       "byte 20)"},
      {"text after the last object", R"({"ImportPath": "a"} trailing)",
       "cannot decode go list output: "},
      {"array", R"([{"ImportPath": "a"}])",
       "cannot decode go list output: a listed package is not a JSON object "
       "(at byte 0)"},
      {"wrong type", R"({"ImportPath": "a"} {"Imports": "b"})",
       "cannot decode go list output: field Imports is not a list (at byte "
       "20)"},
      {"wrong element type", R"({"GoFiles": ["a.go", 3]})",
       "cannot decode go list output: field GoFiles is not a list of strings "
       "(at byte 0)"},
      {"wrong bool", R"({"DepOnly": "yes"})",
       "cannot decode go list output: field DepOnly is not a boolean (at byte "
       "0)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<std::vector<ListedPackage>> r = DecodeGoList(c.json);
    if (c.want.empty()) {
      ASSERT_TRUE(r.ok()) << r.status().message();
      EXPECT_TRUE(r.value().empty());
      continue;
    }
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().message().substr(0, c.want.size()), c.want)
        << r.status().message();
  }
}

// go list nests a few levels at most; the reader stops at 1024 (the
// package object counts), and deeper input is an error like any other
// malformed listing, read without recursion however deep it goes.
TEST(DecodeGoList, NestingPastTheReadersLimitIsAnError) {
  auto listing = [](int levels) {
    return "{\"ImportPath\": \"a\", \"Target\": " + std::string(levels, '[') +
           std::string(levels, ']') + "}\n{\"ImportPath\": \"b\"}\n";
  };
  Result<std::vector<ListedPackage>> at = DecodeGoList(listing(1023));
  ASSERT_TRUE(at.ok()) << at.status().message();
  EXPECT_EQ(at.value().size(), 2u);
  for (int levels : {1024, 1'000'000}) {
    SCOPED_TRACE(levels);
    Result<std::vector<ListedPackage>> r = DecodeGoList(listing(levels));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().message(),
              "cannot decode go list output: The JSON document was too deep "
              "(too many nested objects and arrays) (at byte 0)");
  }
}

// A package object larger than the decoder's batch (a package of many
// thousand files) between small ones still decodes, with nothing lost.
TEST(DecodeGoList, ObjectLargerThanABatch) {
  std::string files;
  for (int i = 0; i < 60000; i++)
    files += std::string(i ? "," : "") + "\"f" + std::to_string(i) + ".go\"";
  const std::string json = R"({"ImportPath": "a"})"
                           "\n"
                           R"({"ImportPath": "big", "GoFiles": [)" +
                           files + "]}\n" + R"({"ImportPath": "c"})";
  ASSERT_GT(json.size(), size_t{1} << 19);
  Result<std::vector<ListedPackage>> r = DecodeGoList(json);
  ASSERT_TRUE(r.ok()) << r.status().message();
  ASSERT_EQ(r.value().size(), 3u);
  EXPECT_EQ(r.value()[1].go_files.size(), 60000u);
  EXPECT_EQ(r.value()[1].go_files.back(), "f59999.go");
  EXPECT_EQ(r.value()[2].import_path, "c");
}

// The captured listing of a whole module decodes, and a truncated copy of
// it fails instead of yielding the packages before the cut.
TEST(DecodeGoList, CapturedStreamWholeAndTruncated) {
  const std::string json = testing::CapturedStream("module");
  Result<std::vector<ListedPackage>> whole = DecodeGoList(json);
  ASSERT_TRUE(whole.ok()) << whole.status().message();
  EXPECT_GT(whole.value().size(), 20u);
  EXPECT_EQ(whole.value().back().import_path, "example.com/shop/models.test");

  Result<std::vector<ListedPackage>> cut =
      DecodeGoList(json.substr(0, json.size() / 2));
  ASSERT_FALSE(cut.ok());
  EXPECT_NE(cut.status().message().find("ends inside a JSON value"),
            std::string::npos)
      << cut.status().message();
}

// A listing fed in pieces, as it arrives from the pipe, decodes to what the
// whole text does, wherever the pieces end: inside a name, between "}" and
// its newline, between two packages. Errors in well-formed JSON come with
// the same text and offset; text that is not JSON fails either way.
TEST(GoListDecoder, PiecesDecodeAsTheWholeText) {
  const std::string module = testing::CapturedStream("module");
  const std::string bad_type =
      "{\n\t\"ImportPath\": \"z\",\n\t\"Imports\": \"b\"\n}\n";
  struct Case {
    std::string_view name;
    std::string json;
    bool same_error = true;
  };
  const Case kCases[] = {
      {"whole module", module},
      {"cut in the middle", module.substr(0, module.size() / 2)},
      {"cut before the last newline", module.substr(0, module.size() - 1)},
      {"a field of the wrong type after good packages", module + bad_type},
      {"a field of the wrong type between good packages",
       module + bad_type + module},
      {"a stray brace after the last package", module + "}\nxyz\n", false},
      {"one line, no package's end to split at",
       R"({"ImportPath": "a"} {"ImportPath": "b", "Imports": ["a"]})"},
      {"blank", "\n\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<std::vector<ListedPackage>> want = DecodeGoList(c.json);
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{61},
                         size_t{4096}, size_t{65536}}) {
      SCOPED_TRACE(piece);
      GoListDecoder decoder;
      for (size_t at = 0; at < c.json.size(); at += piece)
        decoder.Feed(std::string_view(c.json).substr(at, piece));
      Result<std::vector<ListedPackage>> got = decoder.Finish();
      ASSERT_EQ(got.ok(), want.ok()) << got.status().message();
      if (!want.ok()) {
        if (c.same_error) {
          EXPECT_EQ(got.status().message(), want.status().message());
        }
        continue;
      }
      ASSERT_EQ(got.value().size(), want.value().size());
      for (size_t i = 0; i < want.value().size(); i++) {
        const ListedPackage& g = got.value()[i];
        const ListedPackage& w = want.value()[i];
        EXPECT_EQ(g.import_path, w.import_path);
        EXPECT_EQ(g.compiled_go_files, w.compiled_go_files);
        EXPECT_EQ(g.imports, w.imports);
        EXPECT_EQ(g.import_map, w.import_map);
        EXPECT_EQ(g.dep_only, w.dep_only);
      }
    }
  }
  // The error in the middle is found at the bad package, not at the end.
  Result<std::vector<ListedPackage>> mid =
      DecodeGoList(module + bad_type + module);
  ASSERT_FALSE(mid.ok());
  EXPECT_EQ(mid.status().message(),
            "cannot decode go list output: field Imports is not a list (at "
            "byte " + std::to_string(module.size()) + ")");
}

}  // namespace
}  // namespace mw::loader
