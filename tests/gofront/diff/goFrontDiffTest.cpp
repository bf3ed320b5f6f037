// Differential tests: our scanner, parser, walk, ExprString and CommentText
// against Go's own go/scanner, go/parser, go/ast and go/types over every .go
// file of the Go distribution's src tree (testdata included, so plenty of
// odd and broken files). The Go side is the pair of small tools in tools/,
// built here with the local `go`; the C++ side is structDump.cpp. Both print
// one block per file and the blocks must match; a failure lists the first
// disagreeing files with the first differing line of each.
//
// testdata/ next to this file adds cases the Go tree has few of: //line
// directives before struct types, comments and tags in every position,
// carriage returns, errors that go/parser's two error modes report
// differently.
//
// The comparison is with whichever go command runs: CTest runs these tests
// once with the machine's own Go and once more with GOTOOLCHAIN=go1.27.3,
// so that each release's go/parser is compared over its own source tree,
// our parser following that release's grammar.
//
// Slow (each test reads the whole tree); labelled so the sanitizer run
// skips them. MW_GO_DIFF_ROOT names another tree to compare instead of
// $GOROOT/src.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/gofront/diff/structDump.h"
#include "tests/testing/runShell.h"

namespace mw::gofront::diff {
namespace {

namespace fs = std::filesystem;

// Files whose disagreement is understood and accepted, with the reason.
struct Exception {
  std::string_view path_suffix;
  std::string_view reason;
};
const std::vector<Exception> kExceptions = {};

bool isException(const std::string& path) {
  for (const Exception& e : kExceptions) {
    if (path.ends_with(e.path_suffix)) return true;
  }
  return false;
}

std::string envOr(const char* name, std::string fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

struct DiffInput {
  std::vector<std::string> roots;  // the trees to compare
  std::string list_file;           // their .go files, one per line
  std::shared_ptr<void> remove_list;  // removes list_file with the last copy
  std::vector<std::string> files;
  std::string tools_dir;           // where the Go tools are built
  std::string go_version;          // of the go command: "go1.27.3"
  int go_release = kNewestGoRelease;  // its minor version, for our parser
  std::string error;               // why the setup failed
  bool no_go = false;              // no `go` on this machine
};

// The minor version of a Go release ("go1.27.3" -> 27), or the newest
// grammar's for a version we cannot read (a development build).
int releaseOf(std::string_view version) {
  if (!version.starts_with("go1.")) return kNewestGoRelease;
  int minor = 0;
  for (char c : version.substr(4)) {
    if (c < '0' || c > '9') break;
    minor = minor * 10 + (c - '0');
  }
  return minor > 0 ? std::min(minor, kNewestGoRelease) : kNewestGoRelease;
}

// Finds the trees, lists their .go files (sorted) and builds the Go tools.
DiffInput prepare() {
  DiffInput s;
  std::string env;
  if (!testing::RunShell("go env GOROOT GOVERSION 2>&1", &env)) {
    // No go command at all is a machine without Go; a go command that
    // fails (a toolchain that GOTOOLCHAIN names and that cannot be had)
    // must not pass for that.
    std::string ignored;
    s.no_go = !testing::RunShell("command -v go", &ignored);
    s.error = "go env failed: " + env;
    return s;
  }
  size_t nl = env.find('\n');
  std::string goroot = env.substr(0, nl);
  s.go_version = nl == std::string::npos ? "" : env.substr(nl + 1);
  while (!s.go_version.empty() &&
         std::isspace(static_cast<unsigned char>(s.go_version.back()))) {
    s.go_version.pop_back();
  }
  s.go_release = releaseOf(s.go_version);
  std::printf("comparing with %s over %s/src\n", s.go_version.c_str(),
              goroot.c_str());
  // CTest sets both directories; a direct run falls back to the build's.
  std::string source_dir = envOr("MW_SOURCE_DIR", MW_DIFF_SOURCE_DIR);
  s.roots = {envOr("MW_GO_DIFF_ROOT", goroot + "/src"),
             source_dir + "/tests/gofront/diff/testdata"};
  // One folder per Go release: the runs for two releases may be at work
  // at the same time.
  s.tools_dir =
      envOr("MW_BINARY_DIR", MW_DIFF_BINARY_DIR) + "/tools/" + s.go_version;
  std::error_code ec;
  fs::create_directories(s.tools_dir, ec);

  for (std::string_view tool : {"goparsedump", "gotokencount"}) {
    std::string out;
    std::string cmd = "cd '" + source_dir + "/tools/" + std::string(tool) +
                      "' && go build -o '" + s.tools_dir + "/" +
                      std::string(tool) + "' . 2>&1";
    if (!testing::RunShell(cmd, &out)) {
      s.error = "building " + std::string(tool) + " failed: " + out;
      return s;
    }
  }

  for (const std::string& root : s.roots) {
    fs::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      const fs::directory_entry& entry = *it;
      if (entry.path().extension() == ".go" && entry.is_regular_file(ec)) {
        s.files.push_back(entry.path().string());
      }
    }
    if (ec) {
      s.error = "listing " + root + ": " + ec.message();
      return s;
    }
  }
  std::sort(s.files.begin(), s.files.end());
  // Per process: the tests of one release run at the same time too.
  s.list_file = s.tools_dir + "/files-" + std::to_string(::getpid()) + ".txt";
  s.remove_list = std::shared_ptr<void>(
      nullptr, [path = s.list_file](void*) { std::remove(path.c_str()); });
  std::ofstream list(s.list_file);
  for (const std::string& f : s.files) list << f << '\n';
  if (!list) s.error = "cannot write " + s.list_file;
  return s;
}

// Splits goparsedump output into one block per file, keyed by path.
std::map<std::string, std::string> splitBlocks(const std::string& dump) {
  std::map<std::string, std::string> blocks;
  std::string* current = nullptr;
  size_t pos = 0;
  while (pos < dump.size()) {
    size_t nl = dump.find('\n', pos);
    if (nl == std::string::npos) nl = dump.size();
    std::string_view line(dump.data() + pos, nl - pos);
    if (line.starts_with("FILE ")) current = &blocks[std::string(line.substr(5))];
    if (current != nullptr) current->append(line).push_back('\n');
    pos = nl + 1;
  }
  return blocks;
}

// The first line where a and b differ, for the failure listing.
std::string firstDifference(const std::string& go, const std::string& ours) {
  size_t i = 0;
  while (i < go.size() && i < ours.size() && go[i] == ours[i]) ++i;
  size_t start = go.rfind('\n', i == 0 ? 0 : i - 1);
  start = start == std::string::npos ? 0 : start + 1;
  auto lineAt = [start](const std::string& s) {
    size_t e = s.find('\n', start);
    return start >= s.size() ? std::string("<end>")
                             : s.substr(start, e == std::string::npos
                                                   ? std::string::npos
                                                   : e - start);
  };
  return "    go:   " + lineAt(go) + "\n    ours: " + lineAt(ours) + "\n";
}

// Compares per-file texts and reports "N agreeing / M compared".
void compareAll(const DiffInput& s, const std::map<std::string, std::string>& go,
                const std::function<std::string(const std::string&)>& ours) {
  size_t agreeing = 0, compared = 0, excused = 0;
  std::string listing;
  size_t listed = 0;
  for (const std::string& path : s.files) {
    auto it = go.find(path);
    std::string want = it != go.end() ? it->second : std::string("<missing>\n");
    std::string got = ours(path);
    ++compared;
    if (got == want) {
      ++agreeing;
    } else if (isException(path)) {
      ++excused;
    } else if (listed++ < 25) {
      listing += path + "\n" + firstDifference(want, got);
    }
  }
  std::printf("%zu agreeing / %zu compared (%zu accepted exceptions)\n",
              agreeing, compared, excused);
  EXPECT_EQ(agreeing + excused, compared)
      << "first disagreements (go vs ours):\n" << listing;
}

std::string tokenLineKey(const std::string& line) {
  size_t sp = line.find(' ');
  return line.substr(0, sp);
}

// Both of go/parser's error modes: with AllErrors (what go/packages-based
// loaders use) and without, where go/parser drops errors on the line of
// the previous one and stops after ten (what go vet's unit checker uses).
void compareParses(bool all_errors, bool drop_bodies = false) {
  DiffInput s = prepare();
  if (s.no_go) GTEST_SKIP() << "no go command";
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_FALSE(s.files.empty()) << "no .go files to compare";
  std::string dump;
  ASSERT_TRUE(testing::RunShell("'" + s.tools_dir + "/goparsedump' " +
                                    (all_errors ? "-allerrors " : "") + "< '" +
                                    s.list_file + "'",
                                &dump));
  compareAll(s, splitBlocks(dump),
             [all_errors, drop_bodies, &s](const std::string& path) {
               return DumpStructs(path, all_errors, drop_bodies, s.go_release);
             });
}

TEST(ParseFile, AgreesWithGoParserAllErrorsOnGoSources) {
  compareParses(/*all_errors=*/true);
}

TEST(ParseFile, AgreesWithGoParserOneErrorPerLineOnGoSources) {
  compareParses(/*all_errors=*/false);
}

// As the package loader parses: function bodies checked but not kept. The
// structs declared in bodies, and every error, must still be the same.
TEST(ParseFile, AgreesWithGoParserWithoutFunctionBodies) {
  compareParses(/*all_errors=*/true, /*drop_bodies=*/true);
}

// Every node of every file that parses: its kind, Pos() and End(), in the
// order of our Walk against go/ast.Inspect's, and for every expression its
// ExprString against go/types.ExprString, as one hash per file.
// `parseDump -nodelist f.go` and `goparsedump -nodelist f.go` show a
// disagreement line by line.
TEST(Walk, NodesAndExtentsAgreeWithGoAstInspectOnGoSources) {
  DiffInput s = prepare();
  if (s.no_go) GTEST_SKIP() << "no go command";
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_FALSE(s.files.empty()) << "no .go files to compare";
  std::string dump;
  ASSERT_TRUE(testing::RunShell(
      "'" + s.tools_dir + "/goparsedump' -nodes < '" + s.list_file + "'",
      &dump));
  compareAll(s, splitBlocks(dump), [&s](const std::string& path) {
    return DumpNodes(path, /*all_errors=*/false, /*full=*/false, s.go_release);
  });
}

TEST(Scanner, TokenCountsAgreeWithGoScannerOnGoSources) {
  DiffInput s = prepare();
  if (s.no_go) GTEST_SKIP() << "no go command";
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_FALSE(s.files.empty()) << "no .go files to compare";
  std::string counts;
  ASSERT_TRUE(testing::RunShell(
      "'" + s.tools_dir + "/gotokencount' < '" + s.list_file + "'", &counts));
  std::map<std::string, std::string> go;
  size_t pos = 0;
  while (pos < counts.size()) {
    size_t nl = counts.find('\n', pos);
    if (nl == std::string::npos) nl = counts.size();
    std::string line = counts.substr(pos, nl - pos + 1);
    go[tokenLineKey(line)] = line;
    pos = nl + 1;
  }
  compareAll(s, go, &CountTokens);
}

}  // namespace
}  // namespace mw::gofront::diff
