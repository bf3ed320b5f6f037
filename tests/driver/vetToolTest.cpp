// Vet-tool mode on hand-written unit configurations: what is printed, the
// facts file and the exit status, for each way a unit can end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/pass.h"
#include "driver/vetTool.h"
#include "gofront/ast.h"
#include "tests/testing/boundedRun.h"
#include "tests/testing/tempDir.h"

namespace mw::driver {
namespace {

std::atomic<int> g_runs{0};

// Reports at the package name of the unit's LAST file.
Status runFirst(analysis::Pass& pass) {
  ++g_runs;
  const gofront::ast::File* last = pass.files().back();
  pass.Report(last->name->name_pos, "first: package %s", last->name->name());
  return Status::Ok();
}

// Reports at the package name of the unit's FIRST file, so its position
// comes before First's; the message keeps its trailing newline.
Status runSecond(analysis::Pass& pass) {
  ++g_runs;
  pass.Report(pass.files().front()->name->name_pos, "second: %d files\n",
              static_cast<int>(pass.files().size()));
  return Status::Ok();
}

Status runFailing(analysis::Pass&) {
  ++g_runs;
  return Status::Internal("failing: cannot go on");
}

Status runTracing(analysis::Pass& pass) {
  ++g_runs;
  pass.Trace("tracing: saw the unit\n");
  return Status::Ok();
}

// Reports the settings it was given at the package name of the FIRST file,
// and the same again at every field of every struct type of the unit.
Status runSettings(analysis::Pass& pass) {
  ++g_runs;
  const analysis::Config& c = pass.config();
  std::string seen =
      std::string(c.models == analysis::Config::Models::kGorm ? "gorm" : "all") +
      "/" + (c.rules == analysis::Config::Rules::kGorm ? "gorm" : "builtin");
  for (const std::string& setting : c.settings) seen += "/" + setting;
  pass.Report(pass.files().front()->name->name_pos, "settings: %s", seen);
  for (const gofront::ast::File* f : pass.files()) {
    for (const gofront::ast::TypeSpec* spec : f->type_specs) {
      const auto* st = gofront::ast::As<gofront::ast::StructType>(spec->type);
      if (st == nullptr || st->fields == nullptr) continue;
      for (const gofront::ast::Field* field : st->fields->list) {
        pass.Report(field->Pos(), "field");
      }
    }
  }
  return Status::Ok();
}

const analysis::Analyzer kFirst{"First", "reports first", "", runFirst, false};
const analysis::Analyzer kSettings{"Settings", "reports its settings", "",
                                   runSettings, false};
const analysis::Analyzer kSecond{"Second", "reports second", "", runSecond,
                                 false};
const analysis::Analyzer kFailing{"Failing", "fails", "", runFailing, false};
const analysis::Analyzer kTracing{"Tracing", "traces", "", runTracing, false};

constexpr std::string_view kFileA =
    "package p\n"
    "\n"
    "import (\n"
    "\t\"fmt\"\n"
    "\t\"unsafe\"\n"
    ")\n"
    "\n"
    "var _ = fmt.Sprint\n"
    "var _ unsafe.Pointer\n";
constexpr std::string_view kFileB =
    "package p\n"
    "\n"
    "import \"example.com/p/base\"\n"
    "\n"
    "type T struct{ base.B }\n";

// A unit of two files that imports fmt, unsafe and example.com/p/base, all
// resolvable; facts of fmt are in an empty file, base has none. $D stands
// for the test's directory.
constexpr std::string_view kGoodConfig = R"({
  "ID": "example.com/p [example.com/p.test]",
  "Compiler": "gc",
  "Dir": "$D",
  "ImportPath": "example.com/p",
  "GoFiles": ["$D/a.go", "$D/b.go"],
  "ImportMap": {"fmt": "fmt", "unsafe": "unsafe", "example.com/p/base": "example.com/p/base"},
  "PackageFile": {"fmt": "$D/fmt.a", "example.com/p/base": "$D/base.a"},
  "Standard": {"fmt": true, "unsafe": true},
  "PackageVetx": {"fmt": "$D/fmt.vetx"},
  "VetxOnly": false,
  "VetxOutput": "$D/vet.out",
  "GoVersion": "go1.22",
  "SucceedOnTypecheckFailure": false
})";

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Replaces `"Key": <old value>` in a one-key-per-line configuration.
std::string withKey(std::string_view config, std::string_view key,
                    std::string_view json_value) {
  std::string text(config);
  const std::string needle = "\"" + std::string(key) + "\": ";
  const size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << key;
  if (at == std::string::npos) return text;
  const size_t start = at + needle.size();
  size_t end = text.find('\n', start);
  if (text[end - 1] == ',') --end;
  text.replace(start, end - start, json_value);
  return text;
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class VetToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    Write("a.go", kFileA);
    Write("b.go", kFileB);
    Write("fmt.a", "export data of fmt");
    Write("base.a", "export data of base");
    Write("fmt.vetx", "");
  }
  std::string Path(std::string_view name) const { return dir_.Path(name); }
  std::string Expand(std::string_view text) const {
    return replaceAll(std::string(text), "$D", dir_.path());
  }

  void Write(std::string_view name, std::string_view text) {
    dir_.Write(name, text);
  }
  bool Exists(std::string_view name) const {
    return std::filesystem::exists(Path(name));
  }
  std::string Read(std::string_view name) const { return dir_.Read(name); }

  // Writes `config` (with $D expanded) as unit.cfg and runs the unit.
  Outcome Run(std::string_view config,
              std::vector<const analysis::Analyzer*> analyzers = {&kFirst,
                                                                  &kSecond},
              bool json = false, int context = -1) {
    Write("unit.cfg", Expand(config));
    return RunFile(Path("unit.cfg"), analyzers, json, context);
  }

  Outcome RunFile(const std::string& cfg,
                  std::vector<const analysis::Analyzer*> analyzers,
                  bool json = false, int context = -1) {
    const int out_fd = ::open(Path("captured.out").c_str(),
                              O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err_fd = ::open(Path("captured.err").c_str(),
                              O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    VetOptions options;
    options.program_name = "modelwarden";
    options.json = json;
    options.context_lines = context;
    options.out_fd = out_fd;
    options.err_fd = err_fd;
    Outcome o;
    o.status = RunVetToolUnit(cfg, analyzers, options);
    ::close(out_fd);
    ::close(err_fd);
    o.out = Read("captured.out");
    o.err = Read("captured.err");
    return o;
  }

  testing::TempDir dir_;
};

// Plain output lists the analyzers' findings in suite order, each in report
// order, whatever their positions, and fails the unit.
TEST_F(VetToolTest, PlainOutputFollowsSuiteOrderNotPositions) {
  Write("vet.out", "stale facts");
  Outcome o = Run(kGoodConfig);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, Expand("$D/b.go:1:9: first: package p\n"
                          "$D/a.go:1:9: second: 2 files\n"
                          "\n"));
  ASSERT_TRUE(Exists("vet.out"));
  EXPECT_EQ(Read("vet.out"), "");  // truncated: we have no facts
}

TEST_F(VetToolTest, JsonOutputFilesBothAnalyzersUnderTheUnitId) {
  Outcome o = Run(kGoodConfig, {&kFirst, &kSecond}, /*json=*/true);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, Expand("{\n"
                          "\t\"example.com/p [example.com/p.test]\": {\n"
                          "\t\t\"First\": [\n"
                          "\t\t\t{\n"
                          "\t\t\t\t\"posn\": \"$D/b.go:1:9\",\n"
                          "\t\t\t\t\"message\": \"first: package p\"\n"
                          "\t\t\t}\n"
                          "\t\t],\n"
                          "\t\t\"Second\": [\n"
                          "\t\t\t{\n"
                          "\t\t\t\t\"posn\": \"$D/a.go:1:9\",\n"
                          "\t\t\t\t\"message\": \"second: 2 files\\n\"\n"
                          "\t\t\t}\n"
                          "\t\t]\n"
                          "\t}\n"
                          "}\n"));
  EXPECT_EQ(Read("vet.out"), "");
}

TEST_F(VetToolTest, CleanUnitPrintsNothingAndWritesEmptyFacts) {
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "plain");
    std::filesystem::remove(Path("vet.out"));
    Outcome o = Run(kGoodConfig, {}, json);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, json ? "{}\n" : "");
    ASSERT_TRUE(Exists("vet.out"));
    EXPECT_EQ(Read("vet.out"), "");
  }
}

// VetxOnly: the unit is analysed only for facts, and no analyzer of ours
// has facts, so none runs; the empty facts file is still written.
TEST_F(VetToolTest, VetxOnlyRunsNothingPrintsNothingAndWritesFacts) {
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "plain");
    std::filesystem::remove(Path("vet.out"));
    const int runs_before = g_runs;
    Outcome o = Run(withKey(kGoodConfig, "VetxOnly", "true"),
                    {&kFirst, &kSecond, &kFailing}, json);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(g_runs, runs_before);
    ASSERT_TRUE(Exists("vet.out"));
    EXPECT_EQ(Read("vet.out"), "");
  }
}

// An analyzer's error is a log line before every diagnostic in plain
// output, and an error object in JSON; it does not stop the others.
TEST_F(VetToolTest, AnalyzerErrorsAreLoggedFirstAndKeptInJson) {
  Outcome plain = Run(kGoodConfig, {&kSecond, &kFailing});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.err, Expand("modelwarden: failing: cannot go on\n"
                              "$D/a.go:1:9: second: 2 files\n\n"));

  Outcome errorOnly = Run(kGoodConfig, {&kFailing});
  EXPECT_EQ(errorOnly.status, 1);
  EXPECT_EQ(errorOnly.err, "modelwarden: failing: cannot go on\n");

  Outcome json = Run(kGoodConfig, {&kFailing}, /*json=*/true);
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out,
            "{\n\t\"example.com/p [example.com/p.test]\": {\n"
            "\t\t\"Failing\": {\n\t\t\t\"error\": \"failing: cannot go on\"\n\t\t}\n"
            "\t}\n}\n");
}

TEST_F(VetToolTest, ContextLinesFollowEachDiagnostic) {
  Outcome o = Run(kGoodConfig, {&kSecond}, /*json=*/false, /*context=*/1);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, Expand("$D/a.go:1:9: second: 2 files\n\n"
                          "1\tpackage p\n"
                          "2\t\n"));
}

// Trace lines go to standard output, except with -json, where standard
// output must stay one JSON document.
TEST_F(VetToolTest, TraceLinesKeepJsonOutputClean) {
  Outcome plain = Run(kGoodConfig, {&kTracing});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "tracing: saw the unit\n");
  EXPECT_EQ(plain.err, "");

  Outcome json = Run(kGoodConfig, {&kTracing}, /*json=*/true);
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out, "{}\n");
  EXPECT_EQ(json.err, "tracing: saw the unit\n");
}

// Newer go commands name a file for the tool's standard output and read
// the JSON findings only from there.
TEST_F(VetToolTest, StdoutKeyRedirectsTheJsonTree) {
  Write("vet.stdout", "stale output");
  Outcome o = Run(withKey(kGoodConfig, "GoVersion", "\"go1.22\", \"Stdout\": \"$D/vet.stdout\""),
                  {&kSecond, &kTracing}, /*json=*/true);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "tracing: saw the unit\n");
  EXPECT_NE(Read("vet.stdout").find("\"Second\": ["), std::string::npos);
  EXPECT_EQ(Read("vet.stdout").back(), '\n');
  EXPECT_EQ(Read("vet.stdout").find("stale"), std::string::npos);
}

// Units that import nothing but unsafe and cgo's "C", or that use gccgo's
// own search for the standard library, need no export data files.
TEST_F(VetToolTest, ImportsThatNeedNoExportData) {
  struct Case {
    std::string_view name, source, config;
  };
  const Case kCases[] = {
      {"unsafe and C", "package p\n\nimport \"unsafe\"\nimport \"C\"\n",
       R"({"ID": "p", "Compiler": "gc", "ImportPath": "p", "GoFiles": ["$D/c.go"],
           "ImportMap": {"unsafe": "unsafe"}, "VetxOutput": "$D/vet.out"})"},
      {"gccgo standard package", "package p\n\nimport \"fmt\"\n",
       R"({"ID": "p", "Compiler": "gccgo", "ImportPath": "p", "GoFiles": ["$D/c.go"],
           "ImportMap": {"fmt": "fmt"}, "Standard": {"fmt": true},
           "VetxOutput": "$D/vet.out"})"},
      {"vendored import mapped", "package p\n\nimport `example.com/v`\n",
       R"({"ID": "p", "Compiler": "gc", "ImportPath": "p", "GoFiles": ["$D/c.go"],
           "ImportMap": {"example.com/v": "example.com/p/vendor/example.com/v"},
           "PackageFile": {"example.com/p/vendor/example.com/v": "$D/fmt.a"},
           "PackageVetx": {"example.com/p/vendor/example.com/v": "$D/fmt.vetx"},
           "VetxOutput": "$D/vet.out"})"},
      {"key names in other case", "package p\n",
       R"({"id": "p", "COMPILER": "gc", "importPath": "p", "goFiles": ["$D/c.go"],
           "vetxoutput": "$D/vet.out"})"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Write("c.go", c.source);
    std::filesystem::remove(Path("vet.out"));
    Outcome o = Run(c.config, {&kSecond}, /*json=*/true);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("\"second: 1 files\\n\""), std::string::npos) << o.out;
    EXPECT_TRUE(Exists("vet.out"));
  }
}

// Every failure of the unit is one log line and status 1; nothing else is
// printed, not even the findings of analyzers that ran.
TEST_F(VetToolTest, FailuresEndTheRunWithOneLogLine) {
  struct Case {
    std::string_view name;
    std::string config;
    std::string_view want;  // the log line's text, $D expanded
    bool facts_written;
  };
  const std::string good(kGoodConfig);
  const Case kCases[] = {
      {"malformed configuration", "{\"ID\": \"p\", \"GoFiles\": [",
       "cannot decode JSON config file $D/unit.cfg: unexpected end of JSON input",
       false},
      {"wrong JSON type", withKey(good, "GoFiles", "[\"$D/a.go\", 7]"),
       "cannot decode JSON config file $D/unit.cfg: json: cannot unmarshal number "
       "into Go struct field Config.GoFiles of type string",
       false},
      {"no Go files", withKey(good, "GoFiles", "[]"),
       "package has no files: example.com/p", false},
      {"missing GoFiles key", R"({"ImportPath": "example.com/q"})",
       "package has no files: example.com/q", false},
      {"unknown compiler", withKey(good, "Compiler", "\"llgo\""),
       "unsupported compiler \"llgo\": export data can be read for \"gc\" and "
       "\"gccgo\" only",
       false},
      {"source file missing", withKey(good, "GoFiles", "[\"$D/a.go\", \"$D/gone.go\"]"),
       "open $D/gone.go: ", false},
      {"import not in ImportMap",
       withKey(good, "ImportMap", R"({"fmt": "fmt", "unsafe": "unsafe"})"),
       "$D/b.go:3:8: could not import example.com/p/base (can't resolve import "
       "\"example.com/p/base\")",
       false},
      {"first failing import wins, in file order",
       withKey(good, "ImportMap", R"({})"),
       "$D/a.go:4:2: could not import fmt (can't resolve import \"fmt\")", false},
      {"unsafe must be mapped too",
       withKey(good, "ImportMap", R"({"fmt": "fmt", "example.com/p/base": "example.com/p/base"})"),
       "$D/a.go:5:2: could not import unsafe (can't resolve import \"unsafe\")", false},
      {"no export data file", withKey(good, "PackageFile", R"({"fmt": "$D/fmt.a"})"),
       "$D/b.go:3:8: could not import example.com/p/base (no package file for "
       "\"example.com/p/base\")",
       false},
      {"standard package under gc still needs its file",
       withKey(good, "PackageFile", R"({"example.com/p/base": "$D/base.a"})"),
       "$D/a.go:4:2: could not import fmt (no package file for \"fmt\")", false},
      {"export data file unreadable",
       withKey(good, "PackageFile",
               R"({"fmt": "$D/nothing.a", "example.com/p/base": "$D/base.a"})"),
       "$D/a.go:4:2: could not import fmt (open $D/nothing.a: no such file or "
       "directory)",
       false},
      {"export data file is a directory",
       withKey(good, "PackageFile", R"({"fmt": "$D", "example.com/p/base": "$D/base.a"})"),
       "$D/a.go:4:2: could not import fmt (read $D: is a directory)", false},
      {"facts file unreadable", withKey(good, "PackageVetx", R"({"fmt": "$D/gone.vetx"})"),
       "in example.com/p, can't import facts for package \"fmt\": open $D/gone.vetx: "
       "no such file or directory",
       false},
      {"facts we cannot decode", withKey(good, "PackageVetx", R"({"fmt": "$D/fmt.a"})"),
       "decoding facts for \"fmt\": ", false},
      {"facts file in a missing directory",
       withKey(good, "VetxOutput", "\"$D/no/such/dir/vet.out\""),
       "failed to export analysis facts: open $D/no/such/dir/vet.out: no such file "
       "or directory",
       false},
      {"no facts file named", withKey(good, "VetxOutput", "\"\""),
       "failed to export analysis facts: open : no such file or directory", false},
      {"standard output file in a missing directory",
       withKey(good, "VetxOutput", "\"$D/vet.out\", \"Stdout\": \"$D/none/vet.stdout\""),
       "open $D/none/vet.stdout: no such file or directory", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path("vet.out"));
    Outcome o = Run(c.config);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    const std::string want = "modelwarden: " + Expand(c.want);
    // A few texts end in the system's or decoder's own words: compare the
    // part we own, then require one line.
    EXPECT_EQ(o.err.substr(0, want.size()), want);
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    EXPECT_EQ(Exists("vet.out"), c.facts_written);
  }
}

// Every file that a configuration names is opened without waiting, and
// only a regular file is read: a FIFO (which nothing may ever write), a
// device or a directory ends the unit with one log line naming it. A FIFO
// to write to fails when nobody reads it. Each run has a deadline, so that
// one that blocks fails the test instead of hanging it.
TEST_F(VetToolTest, FilesThatAreNotRegularAreRefused) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(Path("fifo.cfg").c_str(), 0600), 0);
  struct Case {
    std::string_view name;
    std::string config;     // empty: run the FIFO fifo.cfg as the configuration
    std::string_view want;  // the log line's text, $D expanded
  };
  const std::string good(kGoodConfig);
  const std::string base = R"("example.com/p/base": "$D/base.a")";
  const Case kCases[] = {
      {"configuration is a FIFO", "", "read $D/fifo.cfg: not a regular file"},
      {"source file is a FIFO",
       withKey(good, "GoFiles", R"(["$D/a.go", "$D/fifo"])"),
       "read $D/fifo: not a regular file"},
      {"source file is a device", withKey(good, "GoFiles", R"(["/dev/null"])"),
       "read /dev/null: not a regular file"},
      {"source file is a directory", withKey(good, "GoFiles", R"(["$D"])"),
       "read $D: is a directory"},
      {"export data is a FIFO",
       withKey(good, "PackageFile", "{\"fmt\": \"$D/fifo\", " + base + "}"),
       "$D/a.go:4:2: could not import fmt (read $D/fifo: not a regular file)"},
      {"export data is a device",
       withKey(good, "PackageFile", "{\"fmt\": \"/dev/null\", " + base + "}"),
       "$D/a.go:4:2: could not import fmt (read /dev/null: not a regular "
       "file)"},
      {"facts file is a FIFO",
       withKey(good, "PackageVetx", R"({"fmt": "$D/fifo"})"),
       "in example.com/p, can't import facts for package \"fmt\": read "
       "$D/fifo: not a regular file"},
      {"facts output is a FIFO nobody reads",
       withKey(good, "VetxOutput", R"("$D/fifo")"),
       "failed to export analysis facts: open $D/fifo: no such device or "
       "address"},
      {"standard output file is a FIFO nobody reads",
       withKey(good, "VetxOutput", R"("$D/vet.out", "Stdout": "$D/fifo")"),
       "open $D/fifo: no such device or address"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.config.empty()) Write("unit.cfg", Expand(c.config));
    const std::string cfg = Path(c.config.empty() ? "fifo.cfg" : "unit.cfg");
    // No analyzer: the child process has none of the pool's workers.
    const int status =
        testing::RunBounded(10, [&](FILE*) { return RunFile(cfg, {}).status; });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Read("captured.out"), "");
    EXPECT_EQ(Read("captured.err"), "modelwarden: " + Expand(c.want) + "\n");
  }
}

TEST_F(VetToolTest, MissingConfigurationFileGivesTheSystemsError) {
  Outcome o = RunFile(Path("absent.cfg"), {&kFirst});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "modelwarden: open " + Path("absent.cfg") +
                       ": no such file or directory\n");
  Outcome dir = RunFile(dir_.path(), {&kFirst});
  EXPECT_EQ(dir.status, 1);
  EXPECT_EQ(dir.err, "modelwarden: read " + dir_.path() + ": is a directory\n");
}

// A syntax error ends the unit with the parser's first error; with
// SucceedOnTypecheckFailure (and likewise for an import that fails) it ends
// quietly: no analyzer, no facts read or written, nothing but an empty JSON
// tree.
TEST_F(VetToolTest, ParseAndImportErrorsAndSucceedOnTypecheckFailure) {
  Write("bad.go", "package p\n\nfunc f( {\n}\n");
  const std::string badFile = withKey(kGoodConfig, "GoFiles", "[\"$D/a.go\", \"$D/bad.go\"]");
  const std::string badImport = withKey(kGoodConfig, "ImportMap", "{}");

  Outcome syntax = Run(badFile);
  EXPECT_EQ(syntax.status, 1);
  EXPECT_EQ(syntax.err, Expand("modelwarden: $D/bad.go:3:9: expected ')', found '{'\n"));
  EXPECT_FALSE(Exists("vet.out"));

  for (const std::string& config : {badFile, badImport}) {
    for (bool json : {false, true}) {
      SCOPED_TRACE(std::string(json ? "json " : "plain ") + config.substr(0, 0));
      // Facts that would fail to read show that none are read.
      const std::string quiet = withKey(
          withKey(config, "SucceedOnTypecheckFailure", "true"), "PackageVetx",
          R"({"fmt": "$D/gone.vetx"})");
      const int runs_before = g_runs;
      Outcome o = Run(quiet, {&kFirst, &kSecond}, json);
      EXPECT_EQ(o.status, 0);
      EXPECT_EQ(o.err, "");
      EXPECT_EQ(o.out, json ? "{}\n" : "");
      EXPECT_EQ(g_runs, runs_before);
      EXPECT_FALSE(Exists("vet.out"));
    }
  }
}

// The unit's modelwarden.toml, found from its Dir up to the go.mod, gives
// the passes their settings and drops the findings of excluded files;
// ignore directives silence, and their problems come first. A unit of the
// standard library reads no file.
TEST_F(VetToolTest, ConfigurationFileAndIgnoreDirectives) {
  Write("go.mod", "module example.com/p\n");
  Write("modelwarden.toml",
        "models = \"gorm\"\nrules = \"gorm\"\nsettings = [\"softDelete\"]\n"
        "exclude = [\"b.go\"]\n");
  Write("a.go",
        "package p\n"
        "type T struct {\n"
        "\tA int //modelwarden:ignore Settings on purpose\n"
        "\tB int //modelwarden:ignore First names another analyzer\n"
        "\tC int //modelwarden:ignore Setings typo\n"
        "}\n");
  const std::string config(kGoodConfig);
  Outcome o = Run(config, {&kFirst, &kSettings});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  // First's report lies in b.go: excluded.
  // Under GORM's rules a name may be a check's, and the problem is a
  // finding of its own check.
  EXPECT_EQ(o.err, Expand("$D/a.go:5:8: //modelwarden:ignore names "
                          "\"Setings\", which is neither an analyzer (First "
                          "and Settings) nor a check of GORM's rules "
                          "(ignore-directive-unknown-name)\n"
                          "$D/a.go:1:9: settings: gorm/gorm/SOFTDELETE\n"
                          "$D/a.go:4:2: field\n"
                          "$D/a.go:5:2: field\n"));

  Outcome json = Run(config, {&kFirst, &kSettings}, /*json=*/true);
  EXPECT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"IgnoreDirective\": [\n"), std::string::npos)
      << json.out;

  // The standard library's go.mod makes no module: the file is not read,
  // so built-in settings and nothing excluded; the directives still count
  // (here with Settings alone as the suite, First is unknown).
  Write("go.mod", "// the standard library\nmodule std\n");
  Outcome no_module = Run(kGoodConfig, {&kSettings});
  EXPECT_EQ(no_module.err,
            Expand("$D/a.go:4:8: //modelwarden:ignore names unknown analyzer "
                   "\"First\" (the analyzers are Settings)\n"
                   "$D/a.go:5:8: //modelwarden:ignore names unknown analyzer "
                   "\"Setings\" (the analyzers are Settings)\n"
                   "$D/a.go:1:9: settings: all/builtin\n"
                   "$D/a.go:4:2: field\n"
                   "$D/a.go:5:2: field\n"
                   "$D/b.go:5:16: field\n"));
}

// A file that cannot be used fails the unit before anything runs, with or
// without -json; a VetxOnly unit runs no analyzer and does not read it.
TEST_F(VetToolTest, UnusableConfigurationFileFailsTheUnit) {
  Write("go.mod", "module example.com/p\n");
  Write("modelwarden.toml", "exclude = [\"a//b\"]\n");
  const std::string config(kGoodConfig);
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "plain");
    const int runs_before = g_runs;
    Outcome o = Run(config, {&kFirst, &kSecond}, json);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, Expand("modelwarden: $D/modelwarden.toml:1:12: key "
                            "\"exclude\": pattern \"a//b\": empty path "
                            "element\n"));
    EXPECT_EQ(g_runs, runs_before);
    EXPECT_FALSE(Exists("vet.out"));
  }
  Outcome facts_only = Run(withKey(config, "VetxOnly", "true"));
  EXPECT_EQ(facts_only.status, 0);
  EXPECT_EQ(facts_only.err, "");
  EXPECT_TRUE(Exists("vet.out"));
}


// Under GORM's configuration a unit's facts list its package and pass on
// the packages its imports' facts list; a unit without it passes them on
// and adds nothing, so without any GORM configuration every file is empty.
TEST_F(VetToolTest, FactsListThePackagesBelowUnderGormsConfiguration) {
  Write("go.mod", "module example.com/p\n");
  const std::string below =
      "modelwarden facts 1\n"
      "package \"example.com/p/base\" \"base\"\n"
      "file \"/src/base/a b.go\"\n"
      "file \"/src/base/\\\"q\\\".go\"\n";
  const std::string own = Expand(
      "package \"example.com/p\" \"p\"\n"
      "file \"$D/a.go\"\n"
      "file \"$D/b.go\"\n");
  const std::string config =
      withKey(kGoodConfig, "PackageVetx",
              R"({"fmt": "$D/fmt.vetx", "example.com/p/base": "$D/base.vetx"})");
  struct Case {
    std::string_view name;
    std::string_view toml;  // "" for none
    std::string_view base_facts;
    bool vetx_only;
    std::string want;
  };
  const Case cases[] = {
      {"built-in rules, nothing below", "", "", false, ""},
      {"facts only, nothing below", "", "", true, ""},
      {"built-in rules pass on", "", below, false, below},
      {"gorm rules", "rules = \"gorm\"\n", "", false,
       "modelwarden facts 1\n" + own},
      {"gorm models, facts only", "models = \"gorm\"\n", below, true,
       below + own},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.toml.empty()) {
      std::filesystem::remove(Path("modelwarden.toml"));
    } else {
      Write("modelwarden.toml", c.toml);
    }
    Write("base.vetx", c.base_facts);
    std::filesystem::remove(Path("vet.out"));
    Outcome o = Run(c.vetx_only ? withKey(config, "VetxOnly", "true") : config,
                    {});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(Read("vet.out"), c.want);
  }
}

// Facts that are not ours, or ours cut or mangled, end the unit with an
// error that names the package.
TEST_F(VetToolTest, FactsOfAnotherFormatAreAnError) {
  const std::string config = withKey(kGoodConfig, "PackageVetx",
                                     R"({"example.com/p/base": "$D/base.vetx"})");
  struct Case {
    std::string_view facts;
    std::string_view want;
  };
  const Case cases[] = {
      {"\x89gob",
       "modelwarden: decoding facts for \"example.com/p/base\": 4 bytes of "
       "facts, but no analyzer of this tool declares fact types\n"},
      {"modelwarden facts 1\nfile \"/a.go\"\n",
       "modelwarden: decoding facts for \"example.com/p/base\": line 2: "
       "malformed record\n"},
      {"modelwarden facts 1\npackage \"x\" \"x\"\npackage \"y\n",
       "modelwarden: decoding facts for \"example.com/p/base\": line 3: "
       "malformed record\n"},
      {"modelwarden facts 1\npackage \"\" \"x\"\n",
       "modelwarden: decoding facts for \"example.com/p/base\": line 2: "
       "malformed record\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facts);
    Write("base.vetx", c.facts);
    Outcome o = Run(config, {});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, c.want);
  }
}

}  // namespace
}  // namespace mw::driver
