// Both analyzers under `models = "gorm"` and `rules = "gorm"` over the
// fixture packages of tests/testdata/gorm, in the manner of Go's
// analysistest: a comment `// want "regex" ...` at the end of a line expects
// one finding on that line per regex, and every finding must be expected.
// Clean GORM code (every relation kind, gorm.Model, custom bases,
// serializers, structs that are no models) gives no finding at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/config.h"
#include "nullSafetyCheck/nullSafetyCheck.h"
#include "relationsCheck/relationsCheck.h"
#include "tests/testing/passHarness.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

struct Want {
  std::string file;
  int line;
  std::string pattern;
  bool met = false;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The expectations of one file: each Go string literal after "// want" on a
// line.
std::vector<Want> wantsOf(const std::string& name, const std::string& text) {
  std::vector<Want> out;
  std::istringstream lines(text);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    const size_t at = line.find("// want ");
    if (at == std::string::npos) continue;
    std::string_view rest = std::string_view(line).substr(at + 8);
    while (!rest.empty()) {
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      if (rest.empty()) break;
      const char quote = rest.front();
      size_t end = 1;
      std::string pattern;
      while (end < rest.size() && rest[end] != quote) {
        if (quote == '"' && rest[end] == '\\' && end + 1 < rest.size()) ++end;
        pattern.push_back(rest[end++]);
      }
      out.push_back(Want{name, n, pattern});
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
  }
  return out;
}

struct Outcome {
  std::vector<std::string> diags;  // "file:line:col: message"
  std::vector<std::string> trace;
  std::vector<Want> wants;
};

Outcome analyze(const fs::path& dir, const analysis::Config& config) {
  Outcome out;
  testing::Sources sources;
  std::vector<const gofront::ast::File*> files;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".go") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    const std::string name = path.filename().string();
    const std::string text = readFile(path);
    files.push_back(sources.Parse(name, text));
    std::vector<Want> wants = wantsOf(name, text);
    out.wants.insert(out.wants.end(), wants.begin(), wants.end());
  }
  testing::TraceLog trace;
  for (const analysis::Analyzer* a :
       {&nullSafetyCheck::NullSafetyAnalyzer, &relationsCheck::RelationsAnalyzer}) {
    std::vector<std::string> got = sources.Run(*a, files, &trace, &config);
    out.diags.insert(out.diags.end(), got.begin(), got.end());
  }
  out.trace = trace.writes();
  return out;
}

// Matches findings to expectations; every finding needs one, every
// expectation needs one.
void expectWanted(Outcome& out) {
  for (const std::string& d : out.diags) {
    const size_t c1 = d.find(':');
    const size_t c2 = d.find(':', c1 + 1);
    const size_t c3 = d.find(':', c2 + 1);
    const std::string file = d.substr(0, c1);
    const int line = std::stoi(d.substr(c1 + 1, c2 - c1 - 1));
    const std::string message = d.substr(c3 + 2);
    bool matched = false;
    for (Want& w : out.wants) {
      if (w.met || w.file != file || w.line != line) continue;
      if (std::regex_search(message, std::regex(w.pattern))) {
        w.met = matched = true;
        break;
      }
    }
    EXPECT_TRUE(matched) << "unexpected finding: " << d;
  }
  for (const Want& w : out.wants) {
    EXPECT_TRUE(w.met) << w.file << ":" << w.line << ": no finding matches \""
                       << w.pattern << "\"";
  }
}

analysis::Config gormConfig(analysis::Config::Models models) {
  analysis::Config config;
  config.models = models;
  config.rules = analysis::Config::Rules::kGorm;
  return config;
}

TEST(GormRules, Fixtures) {
  std::vector<fs::path> dirs;
  for (const auto& entry : fs::directory_iterator(MW_GORM_FIXTURES_DIR)) {
    if (entry.is_directory()) dirs.push_back(entry.path());
  }
  std::sort(dirs.begin(), dirs.end());
  for (const fs::path& dir : dirs) {
    SCOPED_TRACE(dir.filename().string());
    Outcome out = analyze(dir, gormConfig(analysis::Config::Models::kGorm));
    expectWanted(out);
    // GORM's rules write no trace lines.
    EXPECT_EQ(out.trace, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace mw
