// docs/checks.md against the code and the built tool.
//
// How templates are found in the code (the convention every message
// follows): each is a `constexpr std::string_view k... = "...";` constant
// (adjacent literals allowed) in a .h or .cpp file of an analyzer folder,
// that is every top-level folder of the product except the framework ones
// listed in kFrameworkFolders. Every such constant counts as a template;
// Report(), Trace(), GoFormat() and the Status factories take no literal
// format there. A new message therefore fails ChecksPage.CoversEveryTemplate
// until the page has an entry for it; the page's header comment says how
// an entry is written.
//
// The examples of the page are run with the built modelwarden: each entry's
// `go example` becomes models.go of a fresh module (beside its section's
// modelwarden.toml, if the section has one), and what modelwarden
// prints must be the entry's `text output` exactly, and must be tied back
// to the entry by the catalogue's look-up, as modelwarden-report ties it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/ignoreDirectives.h"
#include "checks/check.h"
#include "driver/action.h"
#include "driver/runSettings.h"
#include "nullSafetyCheck/nullSafetyCheck.h"
#include "relationsCheck/relationsCheck.h"
#include "report/buildReport.h"
#include "report/checkCatalog.h"
#include "support/goFormat.h"
#include "support/readWholeFile.h"
#include "tests/testing/runProgram.h"
#include "tests/testing/tempDir.h"

namespace mw::report {
namespace {

namespace fs = std::filesystem;

// Folders that hold no analyzer's messages, and folders that are not part
// of the product.
const std::set<std::string> kFrameworkFolders = {
    "support", "checks", "gofront", "loader", "analysis",
    "config",  "driver", "report",  "cmd"};
const std::set<std::string> kNotProduct = {"tests", "fuzz",  "bench",
                                           "tools", "docs",  "examples",
                                           "build", "cmake", "scripts"};

std::string sourceDir() {
  const char* env = std::getenv("MW_SOURCE_DIR");
  return env != nullptr ? env : MW_SOURCE_DIR_DEFAULT;
}

std::string readPage() {
  std::string page;
  EXPECT_TRUE(ReadWholeFile(sourceDir() + "/docs/checks.md").get(page).ok());
  return page;
}

struct CodeTemplate {
  std::string text;
  std::string where;  // file:line
};

struct CodeScan {
  std::vector<CodeTemplate> templates;
  std::vector<std::string> problems;  // inline formats, undecodable literals
};

size_t lineOf(std::string_view text, size_t offset) {
  return static_cast<size_t>(
             std::count(text.begin(), text.begin() + offset, '\n')) +
         1;
}

size_t skipSpaceAndComments(std::string_view s, size_t i) {
  for (;;) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) i++;
    if (s.substr(i, 2) == "//") {
      i = s.find('\n', i);
      if (i == std::string_view::npos) return s.size();
    } else if (s.substr(i, 2) == "/*") {
      i = s.find("*/", i);
      if (i == std::string_view::npos) return s.size();
      i += 2;
    } else {
      return i;
    }
  }
}

// Reads the C++ string literal at s[i] (an opening quote); decodes the
// escapes a template uses. False for anything it cannot decode.
bool readLiteral(std::string_view s, size_t* i, std::string* out) {
  size_t j = *i + 1;
  while (j < s.size() && s[j] != '"') {
    if (s[j] == '\n') return false;
    if (s[j] != '\\') {
      *out += s[j++];
      continue;
    }
    if (j + 1 >= s.size()) return false;
    switch (s[j + 1]) {
      case '\\':
        *out += '\\';
        break;
      case '"':
        *out += '"';
        break;
      case '\'':
        *out += '\'';
        break;
      case 'n':
        *out += '\n';
        break;
      case 't':
        *out += '\t';
        break;
      case 'r':
        *out += '\r';
        break;
      default:
        return false;
    }
    j += 2;
  }
  if (j >= s.size()) return false;
  *i = j + 1;
  return true;
}

// Calls whose format must be a named constant, not a literal.
constexpr std::string_view kFormatCalls[] = {
    "Report(",           "Trace(",
    "GoFormat(",         "Status::InvalidArgument(",
    "Status::NotFound(", "Status::IoError(",
    "Status::Internal("};

void scanFile(const fs::path& path, const std::string& rel, CodeScan* scan) {
  std::string text;
  if (!ReadWholeFile(path.string()).get(text).ok()) {
    scan->problems.push_back("cannot read " + rel);
    return;
  }
  const std::string_view s = text;
  constexpr std::string_view kDecl = "constexpr std::string_view k";
  for (size_t at = s.find(kDecl); at != std::string_view::npos;
       at = s.find(kDecl, at + 1)) {
    const std::string where = rel + ":" + std::to_string(lineOf(s, at));
    size_t i = s.find('=', at);
    const size_t semi = s.find(';', at);
    if (i == std::string_view::npos || semi < i)
      continue;  // a declaration only
    i = skipSpaceAndComments(s, i + 1);
    std::string value;
    bool any = false;
    while (i < s.size() && s[i] == '"') {
      if (!readLiteral(s, &i, &value)) {
        scan->problems.push_back(
            where + ": a template literal with an escape the page cannot hold");
        break;
      }
      any = true;
      i = skipSpaceAndComments(s, i);
    }
    if (!any || i >= s.size() || s[i] != ';') {
      scan->problems.push_back(where +
                               ": a template constant is string literals only");
      continue;
    }
    scan->templates.push_back({value, where});
  }
  for (std::string_view call : kFormatCalls) {
    for (size_t at = s.find(call); at != std::string_view::npos;
         at = s.find(call, at + 1)) {
      // Skip declarations and longer names that end in the same word.
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(s[at - 1])) ||
                     s[at - 1] == '_')) {
        continue;
      }
      int depth = 1;
      for (size_t i = at + call.size(); i < s.size() && depth > 0; i++) {
        const char c = s[i];
        if (c == '(') depth++;
        if (c == ')') depth--;
        if (c == '\'') i += s[i + 1] == '\\' ? 3 : 2;
        if (c == '"') {
          if (depth == 1) {
            scan->problems.push_back(rel + ":" + std::to_string(lineOf(s, at)) +
                                     ": a literal format in " +
                                     std::string(call) +
                                     "...); make it a named constant");
            break;
          }
          std::string ignored;
          size_t j = i;
          if (readLiteral(s, &j, &ignored)) i = j - 1;
        }
      }
    }
  }
}

CodeScan scanCode() {
  CodeScan scan;
  const fs::path root = sourceDir();
  std::error_code ec;
  for (const fs::directory_entry& top : fs::directory_iterator(root, ec)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.starts_with(".") ||
        kFrameworkFolders.count(name) != 0 || kNotProduct.count(name) != 0) {
      continue;
    }
    for (const fs::directory_entry& f :
         fs::recursive_directory_iterator(top.path(), ec)) {
      const std::string ext = f.path().extension().string();
      if (f.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
        scanFile(f.path(), fs::relative(f.path(), root).string(), &scan);
      }
    }
  }
  return scan;
}

const CheckCatalog& pageCatalog() {
  static const Result<CheckCatalog> kCatalog = CheckCatalog::Parse(readPage());
  EXPECT_TRUE(kCatalog.ok()) << kCatalog.status().message();
  static const CheckCatalog kEmpty;
  return kCatalog.ok() ? kCatalog.value() : kEmpty;
}

// The page is read by modelwarden-report from its built-in copy; a build
// that did not pick up an edit would tie messages to stale anchors.
TEST(ChecksPage, ParsesAndIsTheCopyBuiltIn) {
  const std::string page = readPage();
  ASSERT_FALSE(page.empty());
  Result<CheckCatalog> parsed = CheckCatalog::Parse(page);
  ASSERT_TRUE(parsed.ok()) << parsed.status().message();
  EXPECT_GT(parsed.value().entries().size(), 0u);
  EXPECT_EQ(BuiltinChecksPage(), page);
}

TEST(ChecksPage, CoversEveryTemplate) {
  const CodeScan scan = scanCode();
  for (const std::string& p : scan.problems) ADD_FAILURE() << p;
  ASSERT_FALSE(scan.templates.empty())
      << "no template found under " << sourceDir();

  std::map<std::string, std::string> in_code;  // template -> first place
  for (const CodeTemplate& t : scan.templates) in_code.emplace(t.text, t.where);
  // The error texts: the driver's, for an analysis that did not run.
  in_code.emplace(driver::kSkippedDueToErrors, "driver/action.h");
  in_code.emplace(driver::kSkippedDueToConfigFile, "driver/runSettings.h");
  // The problems of ignore directives, which the framework reports.
  for (std::string_view t :
       {analysis::kIgnoreMalformed, analysis::kIgnoreEmptyName,
        analysis::kIgnoreUnknownAnalyzer, analysis::kIgnoreUnknownName,
        analysis::kIgnoreNoReason, analysis::kIgnoreAlone,
        analysis::kIgnoreSpaced}) {
    in_code.emplace(t, "analysis/ignoreDirectives.h");
  }
  std::map<std::string, std::string> in_page;  // template -> anchor
  for (const CatalogEntry& e : pageCatalog().entries()) {
    for (const std::string& t : e.templates) in_page.emplace(t, e.anchor);
  }
  for (const auto& [text, where] : in_code) {
    EXPECT_EQ(in_page.count(text), 1u)
        << where << ": the template " << GoQuote(text)
        << " has no entry in docs/checks.md (see the page's header comment)";
  }
  for (const auto& [text, anchor] : in_page) {
    EXPECT_EQ(in_code.count(text), 1u)
        << "docs/checks.md#" << anchor << ": the template " << GoQuote(text)
        << " is not in the code any more";
  }
}

TEST(ChecksPage, EveryEntryIsComplete) {
  const std::string page = readPage();
  const CheckCatalog& catalog = pageCatalog();
  for (const CatalogEntry& e : catalog.entries()) {
    SCOPED_TRACE("docs/checks.md#" + e.anchor);
    EXPECT_EQ(
        e.anchor.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
        std::string::npos)
        << "anchors are lower case, digits and '-'";
    for (std::string_view label :
         {"**What it means.**", "**Why it matters at run time.**",
          "**Fix.**"}) {
      EXPECT_NE(e.body.find(label), std::string::npos) << "missing " << label;
    }
    if (e.kind == TemplateKind::kMessage || e.kind == TemplateKind::kError) {
      EXPECT_EQ(e.templates.size(), 1u)
          << "one message per entry, so one anchor each";
    }
    const bool has_example = !e.example.empty();
    EXPECT_NE(has_example, e.no_example)
        << "an entry has an example with its output, or says why it has none";
    EXPECT_EQ(has_example, !e.output.empty())
        << "an example comes with its output";
    if (e.has_inner) {
      EXPECT_TRUE(e.no_example) << "its inner entries are its examples";
    }
  }
  // The rules of SARIF reports link to the analyzers' own sections.
  for (const analysis::Analyzer* a : {&nullSafetyCheck::NullSafetyAnalyzer,
                                      &relationsCheck::RelationsAnalyzer}) {
    EXPECT_TRUE(catalog.HasAnchor(AnalyzerAnchor(a->name))) << a->name;
  }
  // Links inside the page lead somewhere.
  for (size_t at = page.find("](#"); at != std::string::npos;
       at = page.find("](#", at + 1)) {
    const size_t end = page.find(')', at);
    const std::string anchor = page.substr(at + 3, end - at - 3);
    EXPECT_TRUE(catalog.HasAnchor(anchor))
        << "a link to #" << anchor << " leads nowhere";
  }
}

// The name of the check that ends a plain-text line under GORM's rules
// (" (comma-joined-settings)"), and the line without it; "" and the line
// when it ends with none.
std::pair<std::string, std::string> splitCheckName(const std::string& line) {
  const size_t open = line.rfind(" (");
  if (open == std::string::npos || !line.ends_with(')')) return {"", line};
  const std::string name = line.substr(open + 2, line.size() - open - 3);
  if (!checks::CheckByName(name).has_value()) return {"", line};
  return {name, line.substr(0, open)};
}

// The message of a plain-text diagnostic line "models.go:L:C: text", with
// the newline that a following empty line shows it had.
std::vector<std::string> messagesOf(const std::vector<std::string>& lines,
                                    size_t i) {
  const std::string& line = lines[i];
  std::vector<std::string> out;
  size_t at = line.find(": ");
  if (at == std::string::npos) return out;
  std::string text = splitCheckName(line.substr(at + 2)).second;
  out.push_back(text);
  if (i + 1 < lines.size() && lines[i + 1].empty()) out.push_back(text + "\n");
  return out;
}

std::vector<std::string> splitText(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return lines;
}

// The name of the check whose entry is at `anchor`, or "".
std::string checkNameOf(std::string_view anchor) {
  for (const checks::CheckInfo& c : checks::kChecks) {
    if (c.anchor == anchor) return std::string(c.name);
  }
  return "";
}

// The rows of the table under the "check-names" heading: "| [`name`](#anchor)
// | analyzer | summary |".
struct IndexRow {
  std::string name, anchor, analyzer, summary;
};
std::vector<IndexRow> indexRows(const std::string& page) {
  std::vector<IndexRow> rows;
  const size_t section = page.find("<a id=\"check-names\"></a>");
  if (section == std::string::npos) return rows;
  const size_t end = page.find("\n## ", section);
  const std::vector<std::string> lines =
      splitText(page.substr(section, end - section));
  const std::regex row(
      R"(^\| \[`([^`]+)`\]\(#([^)]+)\) \| ([A-Za-z]+) \| (.+) \|$)");
  for (const std::string& line : lines) {
    std::smatch m;
    if (std::regex_match(line, m, row)) {
      rows.push_back({m[1].str(), m[2].str(), m[3].str(), m[4].str()});
    }
  }
  return rows;
}

// The page's index of check names is the checks table, row for row, and
// each row leads to an entry of its analyzer under GORM's rules (or of the
// ignore directives).
TEST(ChecksPage, IndexIsTheChecksTable) {
  const std::vector<IndexRow> rows = indexRows(readPage());
  ASSERT_EQ(rows.size(), checks::kCheckCount);
  const CheckCatalog& catalog = pageCatalog();
  for (size_t i = 0; i < rows.size(); i++) {
    const checks::CheckInfo& c = checks::kChecks[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rows[i].name, c.name);
    EXPECT_EQ(rows[i].anchor, c.anchor);
    EXPECT_EQ(rows[i].analyzer, c.analyzer);
    EXPECT_EQ(rows[i].summary, c.summary);
    const CatalogEntry* entry = nullptr;
    for (const CatalogEntry& e : catalog.entries()) {
      if (e.anchor == c.anchor) entry = &e;
    }
    ASSERT_NE(entry, nullptr) << "no entry #" << c.anchor;
    const std::string want_section =
        c.analyzer == "IgnoreDirective"
            ? std::string("Ignore directives")
            : std::string(c.analyzer) + ", rules = \"gorm\"";
    EXPECT_EQ(entry->section, want_section);
  }
  // And every entry of GORM's rules has its check.
  for (const CatalogEntry& e : catalog.entries()) {
    if (e.section.ends_with(", rules = \"gorm\"")) {
      EXPECT_NE(checkNameOf(e.anchor), "")
          << "#" << e.anchor << " has no check";
    }
  }
}

TEST(ChecksPage, ExamplesPrintTheirOutput) {
  const std::string modelwarden =
      std::string(MW_BINARY_DIR_DEFAULT) + "/modelwarden";
  ASSERT_TRUE(fs::exists(modelwarden)) << modelwarden;
  const CheckCatalog& catalog = pageCatalog();
  size_t examples = 0;
  for (const CatalogEntry& e : catalog.entries()) {
    if (e.example.empty()) continue;
    SCOPED_TRACE("docs/checks.md#" + e.anchor);
    examples++;
    testing::TempDir module;
    ASSERT_TRUE(module.ok());
    module.Write("go.mod", "module example.com/m\n\ngo 1.22\n");
    module.Write("models.go", e.example);
    if (!e.config.empty()) module.Write("modelwarden.toml", e.config);
    const testing::ProgramRun run = testing::RunProgram(
        {modelwarden, "./..."}, module.path(), "",
        {"GOTOOLCHAIN=local", "GOPROXY=off", "GOFLAGS=", "GOWORK=off"});
    const std::string out =
        testing::ReplaceAll(e.kind == TemplateKind::kTrace ? run.out : run.err,
                            module.path() + "/", "");
    std::string want;
    for (const std::string& line : e.output) want += line + "\n";
    EXPECT_EQ(out, want);
    const int want_status = e.kind == TemplateKind::kMessage ? 3
                            : e.kind == TemplateKind::kError ? 1
                                                             : 0;
    EXPECT_EQ(run.status, want_status) << run.err;

    // Each template of the entry shows in the output, and the look-up that
    // gives reports their help links finds this entry for it.
    const std::vector<std::string> lines = splitText(out);
    for (size_t t = 0; t < e.patterns.size(); t++) {
      bool found = false;
      for (size_t i = 0; i < lines.size() && !found; i++) {
        std::vector<std::string> candidates;
        if (e.kind == TemplateKind::kTrace) {
          candidates.push_back(lines[i] + "\n");
        } else {
          candidates = messagesOf(lines, i);
        }
        for (const std::string& m : candidates) {
          if (MatchesTemplate(e.patterns[t], m) &&
              catalog.Find(e.kind, m) == &e) {
            found = true;
            // Under GORM's rules the line names the check whose entry
            // this is; under the built-in rules it names none.
            const bool gorm_rules =
                e.config.find("rules = \"gorm\"") != std::string::npos;
            EXPECT_EQ(splitCheckName(lines[i]).first,
                      gorm_rules ? checkNameOf(e.anchor) : "")
                << lines[i];
          }
        }
      }
      EXPECT_TRUE(found) << "no output line is " << GoQuote(e.patterns[t])
                         << " tied to this entry";
    }
  }
  EXPECT_GT(examples, 0u);
}

}  // namespace
}  // namespace mw::report
