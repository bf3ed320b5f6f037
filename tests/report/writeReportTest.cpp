/*
 * Checks the text made of one set of results in five output formats. The path is the same
 * throughout: results, a list of rules, the catalog and options go into BuildReport, and
 * WriteReport turns the report into text. The line formats and XML are compared whole or by a
 * fragment, and JSON is parsed again and probed by JSON pointer. A shared sample holds the awkward
 * input, and several tests rely on the order of its findings. Further tests cover the change from
 * byte columns to UTF-16 columns, which needs real files on disk, and output handed on in chunks.
 */
#include <gtest/gtest.h>
#include <simdjson.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "checks/check.h"
#include "report/readResults.h"
#include "report/writeReport.h"
#include "tests/testing/tempDir.h"

namespace mw::report {
namespace {

// The built-in catalog is handed out as a pointer, so the tests share it by reference. The check
// is an EXPECT because gtest's ASSERT macros return without a value and so only compile in a
// function that returns void.
const CheckCatalog& catalog() {
  const CheckCatalog* c = nullptr;
  EXPECT_TRUE(BuiltinCatalog().get(c).ok());
  return *c;
}

// Findings that need every escape: a message with %, quotes, markup, a
// comma and a colon, a CR LF; a file outside the root whose name has a
// space; a file name with ':' and ','; no position at all; a control
// character and a byte that is not UTF-8; and an analysis that did not run.
Report sample() {
  // The tests address these findings by index: 0 to 4 in SARIF and GitLab output, with the error
  // after them as GitLab issue 5. A finding put in the middle would shift the expected values in
  // those tests.
  Results r;
  r.findings.push_back({"example.com/m/models", "GormRelationsCheck",
                        "/m/models/a.go:3:2",
                        "100% \"x\" <y> & 'z', a:b\r\nend"});
  r.findings.push_back({"example.com/m/models", "GormRelationsCheck",
                        "/other/b c.go:4:5", "plain"});
  r.findings.push_back({"example.com/m/models", "GormRelationsCheck",
                        "/m/x:y,z.go:7:1",
                        "field Friends should have a constraint"});
  r.findings.push_back(
      {"example.com/m/models", "GormRelationsCheck", "-", "nopos"});
  // A hex escape in C++ takes in as many hex digits as follow it. The space after \x01 is what
  // keeps the b of "bad" out of the escape.
  r.findings.push_back({"example.com/m/models", "GormNullSafety",
                        "/m/models/a.go:9:2",
                        std::string("bell\x01 bad\xff end")});
  r.errors.push_back({"example.com/m/broken", "GormNullSafety",
                      "analysis skipped due to errors in package"});
  ReportOptions options;
  options.root = "/m";
  options.docs_uri = "https://docs.example/checks.md";
  // The order of this list sets the rule indexes, GormNullSafety 0 and GormRelationsCheck 1, and
  // the order of the JUnit suites, although the first finding belongs to the second analyzer.
  const RuleInfo suite[] = {{"GormNullSafety", "null doc"},
                            {"GormRelationsCheck", "rel doc"}};
  return BuildReport(r, suite, catalog(), options);
}

// Message text has percent signs, CR and LF encoded, while a comma or colon stays as it is. In a
// property those two separate fields, so x:y,z.go becomes x%3Ay%2Cz.go. Without a position there
// are no file, line and col properties, and an error puts its package in front of the text.
// Control characters and invalid bytes pass through unchanged.
TEST(WriteGithubActions, EscapesDataAndProperties) {
  EXPECT_EQ(
      WriteReport(Format::kGithub, sample()),
      "::error file=models/a.go,line=3,col=2,title=GormRelationsCheck::"
      "100%25 \"x\" <y> & 'z', a:b%0D%0Aend\n"
      "::error file=/other/b "
      "c.go,line=4,col=5,title=GormRelationsCheck::plain\n"
      "::error file=x%3Ay%2Cz.go,line=7,col=1,title=GormRelationsCheck::"
      "field Friends should have a constraint\n"
      "::error title=GormRelationsCheck::nopos\n"
      "::error file=models/a.go,line=9,col=2,title=GormNullSafety::bell\x01 "
      "bad\xff end\n"
      "::error title=GormNullSafety::example.com/m/broken: analysis skipped "
      "due to "
      "errors in package\n");
}

TEST(WriteCheckstyle, GroupsByFileAndEscapesForXml) {
  EXPECT_EQ(
      WriteReport(Format::kCheckstyle, sample()),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<checkstyle version=\"4.3\">\n"
      "  <file name=\"models/a.go\">\n"
      "    <error line=\"3\" column=\"2\" severity=\"error\" message=\"100% "
      "&quot;x&quot; "
      "&lt;y&gt; &amp; &apos;z&apos;, a:b&#13;&#10;end\" "
      "source=\"GormRelationsCheck\"/>\n"
      "    <error line=\"9\" column=\"2\" severity=\"error\" "
      "message=\"bell\xEF\xBF\xBD "
      "bad\xEF\xBF\xBD end\" source=\"GormNullSafety\"/>\n"
      "  </file>\n"
      "  <file name=\"/other/b c.go\">\n"
      "    <error line=\"4\" column=\"5\" severity=\"error\" message=\"plain\" "
      "source=\"GormRelationsCheck\"/>\n"
      "  </file>\n"
      "  <file name=\"x:y,z.go\">\n"
      "    <error line=\"7\" column=\"1\" severity=\"error\" message=\"field "
      "Friends should "
      "have a constraint\" source=\"GormRelationsCheck\"/>\n"
      "  </file>\n"
      "  <file name=\"example.com/m/models\">\n"
      "    <error line=\"0\" severity=\"error\" message=\"nopos\" "
      "source=\"GormRelationsCheck\"/>\n"
      "  </file>\n"
      "  <file name=\"example.com/m/broken\">\n"
      "    <error line=\"0\" severity=\"error\" message=\"analysis skipped due "
      "to errors in "
      "package\" source=\"GormNullSafety\"/>\n"
      "  </file>\n"
      "</checkstyle>\n");
}

// The totals add up from the suites: 2 and 4 tests make 6, of which 5 are findings counted as
// failures and 1 is the analysis that did not run. The same message is escaped in two ways. The
// attribute needs references for both CR and LF, while the element text keeps LF raw and escapes
// only CR, which an XML parser would otherwise fold into the line feed.
TEST(WriteJunit, OneSuitePerAnalyzerWithFailuresAndErrors) {
  EXPECT_EQ(
      WriteReport(Format::kJunit, sample()),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<testsuites name=\"modelwarden\" tests=\"6\" failures=\"5\" "
      "errors=\"1\">\n"
      "  <testsuite name=\"GormNullSafety\" tests=\"2\" failures=\"1\" "
      "errors=\"1\">\n"
      "    <testcase classname=\"example.com/m/models\" "
      "name=\"models/a.go:9:2\" "
      "file=\"models/a.go\" line=\"9\">\n"
      "      <failure message=\"bell\xEF\xBF\xBD bad\xEF\xBF\xBD end\" "
      "type=\"GormNullSafety\">"
      "models/a.go:9:2: bell\xEF\xBF\xBD bad\xEF\xBF\xBD end</failure>\n"
      "    </testcase>\n"
      "    <testcase classname=\"example.com/m/broken\" "
      "name=\"example.com/m/broken\">\n"
      "      <error message=\"analysis skipped due to errors in package\" "
      "type=\"GormNullSafety\">example.com/m/broken: analysis skipped due to "
      "errors in "
      "package</error>\n"
      "    </testcase>\n"
      "  </testsuite>\n"
      "  <testsuite name=\"GormRelationsCheck\" tests=\"4\" failures=\"4\" "
      "errors=\"0\">\n"
      "    <testcase classname=\"example.com/m/models\" "
      "name=\"models/a.go:3:2\" "
      "file=\"models/a.go\" line=\"3\">\n"
      "      <failure message=\"100% &quot;x&quot; &lt;y&gt; &amp; "
      "&apos;z&apos;, "
      "a:b&#13;&#10;end\" type=\"GormRelationsCheck\">models/a.go:3:2: 100% "
      "&quot;x&quot; "
      "&lt;y&gt; &amp; &apos;z&apos;, a:b&#13;\nend</failure>\n"
      "    </testcase>\n"
      "    <testcase classname=\"example.com/m/models\" name=\"/other/b "
      "c.go:4:5\" "
      "file=\"/other/b c.go\" line=\"4\">\n"
      "      <failure message=\"plain\" type=\"GormRelationsCheck\">/other/b "
      "c.go:4:5: "
      "plain</failure>\n"
      "    </testcase>\n"
      "    <testcase classname=\"example.com/m/models\" name=\"x:y,z.go:7:1\" "
      "file=\"x:y,z.go\" line=\"7\">\n"
      "      <failure message=\"field Friends should have a constraint\" "
      "type=\"GormRelationsCheck\">x:y,z.go:7:1: field Friends should have a "
      "constraint</failure>\n"
      "    </testcase>\n"
      "    <testcase classname=\"example.com/m/models\" "
      "name=\"example.com/m/models\">\n"
      "      <failure message=\"nopos\" "
      "type=\"GormRelationsCheck\">example.com/m/models: "
      "nopos</failure>\n"
      "    </testcase>\n"
      "  </testsuite>\n"
      "</testsuites>\n");
  // An analyzer without findings still shows as having run.
  const Report empty = BuildReport(
      {}, std::vector<RuleInfo>{{"GormNullSafety", ""}}, catalog(), {});
  // The closed testcase element has no failure or error inside, which is how JUnit marks a pass.
  EXPECT_NE(
      WriteReport(Format::kJunit, empty).find(
          "<testcase classname=\"modelwarden\" name=\"GormNullSafety\"/>"),
      std::string::npos);
}

// The returned element points into memory that the parser owns. The parser has to outlive it, and
// the next parse with the same parser makes earlier elements invalid, which is why the caller
// supplies the parser.
simdjson::dom::element parse(simdjson::dom::parser& parser,
                             const std::string& text) {
  simdjson::dom::element doc;
  EXPECT_EQ(parser.parse(text).get(doc), simdjson::SUCCESS) << text;
  return doc;
}

// Follows a JSON pointer to a string and copies it out of the parser's memory. A missing path or
// another type fails the test and gives an empty string.
std::string str(simdjson::dom::element e, std::string_view pointer) {
  std::string_view s;
  EXPECT_EQ(e.at_pointer(pointer).get_string().get(s), simdjson::SUCCESS)
      << pointer;
  return std::string(s);
}

// Gives -1 after a failed lookup, a value that no test here expects.
int64_t num(simdjson::dom::element e, std::string_view pointer) {
  int64_t n = -1;
  EXPECT_EQ(e.at_pointer(pointer).get_int64().get(n), simdjson::SUCCESS)
      << pointer;
  return n;
}

// The startColumn of each result of the SARIF made of `r`, under `root`.
std::vector<int64_t> sarifColumns(const Results& r, const std::string& root) {
  // Result i is taken to belong to finding i. That holds only if no finding repeats another and
  // each has a position, since a result without one has no region to read.
  ReportOptions options;
  options.root = root;
  options.docs_uri = "file:///d/checks.md";
  simdjson::dom::parser parser;
  const auto doc =
      parse(parser, WriteReport(Format::kSarif, BuildReport(r, {}, catalog(), options)));
  std::vector<int64_t> columns;
  for (size_t i = 0; i < r.findings.size(); i++) {
    columns.push_back(
        num(doc, "/runs/0/results/" + std::to_string(i) +
                     "/locations/0/physicalLocation/region/startColumn"));
  }
  return columns;
}

TEST(WriteSarif, ResultsCarryRuleLocationAndHelp) {
  simdjson::dom::parser parser;
  const std::string text = WriteReport(Format::kSarif, sample());
  const auto doc = parse(parser, text);
  EXPECT_EQ(str(doc, "/version"), "2.1.0");
  // Rules stand in the order of the suite. A rule's help link is docs_uri with the analyzer's name
  // in lower case as the anchor.
  EXPECT_EQ(str(doc, "/runs/0/tool/driver/rules/0/id"), "GormNullSafety");
  EXPECT_EQ(str(doc, "/runs/0/tool/driver/rules/1/helpUri"),
            "https://docs.example/checks.md#gormrelationscheck");
  EXPECT_EQ(str(doc, "/runs/0/originalUriBaseIds/SRCROOT/uri"), "file:///m/");
  // Inside the root: relative to SRCROOT; outside: an absolute file URI;
  // special characters percent-encoded.
  EXPECT_EQ(str(doc,
                "/runs/0/results/0/locations/0/physicalLocation/"
                "artifactLocation/uri"),
            "models/a.go");
  EXPECT_EQ(str(doc,
                "/runs/0/results/0/locations/0/physicalLocation/"
                "artifactLocation/uriBaseId"),
            "SRCROOT");
  EXPECT_EQ(
      num(doc,
          "/runs/0/results/0/locations/0/physicalLocation/region/startLine"),
      3);
  // The test creates no such file, so there is no line to recount and the byte column stands.
  EXPECT_EQ(
      num(doc,
          "/runs/0/results/0/locations/0/physicalLocation/region/startColumn"),
      2);
  EXPECT_EQ(str(doc, "/runs/0/results/0/message/text"),
            "100% \"x\" <y> & 'z', a:b\r\nend");
  EXPECT_EQ(str(doc,
                "/runs/0/results/1/locations/0/physicalLocation/"
                "artifactLocation/uri"),
            "file:///other/b%20c.go");
  // The colon has to be encoded here, because a relative URI whose first segment holds a colon
  // would read as one with a scheme.
  EXPECT_EQ(str(doc,
                "/runs/0/results/2/locations/0/physicalLocation/"
                "artifactLocation/uri"),
            "x%3Ay%2Cz.go");
  // This message matches a catalog entry, so its link goes to that entry and not to the analyzer's
  // anchor.
  EXPECT_EQ(str(doc, "/runs/0/results/2/properties/helpUri"),
            "https://docs.example/checks.md#missing-constraint");
  EXPECT_EQ(num(doc, "/runs/0/results/2/ruleIndex"), 1);
  // For the finding without a position the locations key is left out, not written as an empty
  // list.
  EXPECT_EQ(doc.at_pointer("/runs/0/results/3/locations").error(),
            simdjson::NO_SUCH_FIELD);
  EXPECT_EQ(num(doc, "/runs/0/results/4/ruleIndex"), 0);
  // In a JSON pointer ~1 stands for a slash, so the key is modelwarden/v1.
  EXPECT_EQ(str(doc, "/runs/0/results/4/fingerprints/modelwarden~1v1").size(),
            64u);
  // The analysis that did not run is a notification, and the run did not
  // succeed.
  bool ok = true;
  // The flag starts as true, so that only a false read from the document can pass the check below.
  EXPECT_EQ(doc.at_pointer("/runs/0/invocations/0/executionSuccessful")
                .get_bool()
                .get(ok),
            simdjson::SUCCESS);
  EXPECT_FALSE(ok);
  EXPECT_EQ(
      str(doc,
          "/runs/0/invocations/0/toolExecutionNotifications/0/message/text"),
      "example.com/m/broken: analysis skipped due to errors in package");
  EXPECT_EQ(str(doc,
                "/runs/0/invocations/0/toolExecutionNotifications/0/"
                "associatedRule/id"),
            "GormNullSafety");
  EXPECT_EQ(str(doc,
                "/runs/0/invocations/0/toolExecutionNotifications/0/properties/"
                "helpUri"),
            "https://docs.example/checks.md#analysis-skipped");
}

// A report of findings under GORM's rules: every check is a rule with what
// code scanning shows (name, descriptions, markdown help, link), the tool
// names its version, and each result points at its check's rule; a
// finding of the built-in rules in the same report keeps its analyzer's.
TEST(WriteSarif, ChecksAreRulesAndResultsPointAtThem) {
  // Both findings come from the same analyzer and differ in the category, so it is the category
  // that selects the rule. Neither has a position, so no file is involved.
  Results r;
  r.findings.push_back(
      {"example.com/m", "GormNullSafety", "-", "a built-in finding"});
  r.findings.push_back(
      {"example.com/m", "GormNullSafety", "-", "field Email of model User: ...",
       "comma-joined-settings",
       "https://wiki.example/c.md#gorm-comma-joined-settings"});
  ReportOptions options;
  options.root = "/m";
  options.docs_uri = "https://docs.example/checks.md";
  options.tool_version = "1.2.3";
  const RuleInfo suite[] = {{"GormNullSafety", "null doc"},
                            {"GormRelationsCheck", "rel doc"}};
  const std::string text =
      WriteReport(Format::kSarif, BuildReport(r, suite, catalog(), options));
  simdjson::dom::parser parser;
  const auto doc = parse(parser, text);
  EXPECT_EQ(str(doc, "/runs/0/tool/driver/version"), "1.2.3");
  // The two analyzers of the suite take rules 0 and 1, and the checks follow in the order of their
  // enum. The 2 has to change along with the size of the suite.
  const size_t index =
      2 + static_cast<size_t>(checks::Check::kCommaJoinedSettings);
  const std::string rule = "/runs/0/tool/driver/rules/" + std::to_string(index);
  EXPECT_EQ(str(doc, rule + "/id"), "comma-joined-settings");
  // The name is the id in Pascal case, without its hyphens.
  EXPECT_EQ(str(doc, rule + "/name"), "CommaJoinedSettings");
  EXPECT_EQ(str(doc, rule + "/shortDescription/text"),
            "Settings joined with commas");
  EXPECT_EQ(str(doc, rule + "/fullDescription/text"),
            "Settings are written `uniqueIndex,size:191`. GORM splits the "
            "tag at `;` only, so it reads one setting named "
            "`UNIQUEINDEX,SIZE`.");
  // The plain text of the help keeps the markdown marks for bold.
  EXPECT_NE(str(doc, rule + "/help/text").find("**Fix.**"), std::string::npos);
  EXPECT_TRUE(str(doc, rule + "/help/markdown").starts_with("```go\n\""));
  // The link comes from the finding's own url: docs_uri would have given an address under
  // docs.example.
  EXPECT_EQ(str(doc, rule + "/helpUri"),
            "https://wiki.example/c.md#gorm-comma-joined-settings");
  EXPECT_EQ(str(doc, "/runs/0/results/0/ruleId"), "GormNullSafety");
  EXPECT_EQ(num(doc, "/runs/0/results/0/ruleIndex"), 0);
  EXPECT_EQ(str(doc, "/runs/0/results/1/ruleId"), "comma-joined-settings");
  EXPECT_EQ(num(doc, "/runs/0/results/1/ruleIndex"),
            static_cast<int64_t>(index));
  EXPECT_EQ(str(doc, "/runs/0/results/1/properties/helpUri"),
            "https://wiki.example/c.md#gorm-comma-joined-settings");

  // Without findings of checks, no version and only the analyzers' rules:
  // the document is as it was before checks had names.
  Results builtin;
  // The options still carry tool_version, so its absence below shows that the version is written
  // only when a check's finding is in the report.
  builtin.findings.push_back(r.findings[0]);
  // Parsing again with the same parser ends the life of doc, so its last use has to stand above
  // this line.
  const auto plain = parse(
      parser, WriteReport(Format::kSarif,
                          BuildReport(builtin, suite, catalog(), options)));
  EXPECT_EQ(plain.at_pointer("/runs/0/tool/driver/version").error(),
            simdjson::NO_SUCH_FIELD);
  // Out of bounds, unlike a missing field, shows that the rules array exists and ends before index
  // 2.
  EXPECT_EQ(plain.at_pointer("/runs/0/tool/driver/rules/2").error(),
            simdjson::INDEX_OUT_OF_BOUNDS);
}

// modelwarden counts columns in bytes; SARIF in UTF-16 code units, which
// differ once a line holds non-ASCII text before the column.
TEST(WriteSarif, ColumnsCountUtf16Units) {
  testing::TempDir dir;
  ASSERT_TRUE(dir.ok());
  // Before "struct": "type " (5), "Ünï" (5 bytes, 3 units), " " (1);
  // before "x": a tab and U+1D538 (4 bytes, a surrogate pair).
  const std::string file = dir.Write(
      "m.go",
      "package m\ntype \xC3\x9Cn\xC3\xAF struct{}\n\t\xF0\x9D\x94\xB8x\n");
  struct Case {
    std::string posn;
    int64_t want_column;
  };
  // In the first case 11 bytes stand before "struct", but 5 + 3 + 1 = 9 units, so byte column 12
  // becomes 10. In the second the tab and the surrogate pair make 3 units, so 6 becomes 4.
  const Case kCases[] = {
      {file + ":2:12", 10},
      {file + ":3:6", 4},
      {file + ":1:3", 3},                 // ASCII: the same
      {file + ":9:4", 4},                 // no such line: bytes stand
      {dir.Path("gone.go") + ":1:7", 7},  // no such file: bytes stand
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.posn);
    Results r;
    r.findings.push_back({"p", "GormRelationsCheck", c.posn, "m"});
    EXPECT_EQ(sarifColumns(r, dir.path()), std::vector<int64_t>{c.want_column});
  }
}

// Many findings in one file, in no order: each line is read once, lines
// that run on past a read's buffer and a last line without a line feed
// included.
TEST(WriteSarif, ColumnsOfManyFindingsInOneFile) {
  testing::TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string wide(100000, 'x');  // longer than one read
  const std::string file =
      dir.Write("m.go", "\xC3\x9C\xC3\x9C\n" + wide + "\xC3\x9C\xC3\x9Cz\n\n" +
                            "\xF0\x9D\x94\xB8y");
  struct Case {
    std::string posn;
    int64_t want_column;
  };
  const Case kCases[] = {
      {file + ":4:5", 3},  // the last line, with no line feed
      {file + ":2:100005", 100003}, {file + ":1:5", 3},
      {file + ":2:100006", 100004},  // the same line, another column
      {file + ":1:3", 2},           {file + ":2:9", 9},
      {file + ":1:6", 6},  // past the line's end: bytes stand
      {file + ":3:1", 1},  // an empty line
      {file + ":5:1", 1},  // past the file's end: bytes stand
      {file + ":4:5", 3},  // asked again
  };
  Results r;
  for (const Case& c : kCases) {  // messages differ: no finding repeats
    r.findings.push_back({"p", "GormRelationsCheck", c.posn,
                          "m" + std::to_string(r.findings.size())});
  }
  std::vector<int64_t> want;
  for (const Case& c : kCases) want.push_back(c.want_column);
  // The expected columns are in the order of the findings, so the results must come back in that
  // order whatever the order in which the lines are read.
  EXPECT_EQ(sarifColumns(r, dir.path()), want);
}

// A finding near the start of a huge file costs the bytes up to its line:
// the rest of the file (a terabyte, sparse) is never read.
TEST(WriteSarif, ColumnsReadNoFurtherThanTheirLine) {
  testing::TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string file = dir.Write("big.go", "package m\n\xC3\x9Cx\n");
  // Growing a file by truncate adds zero bytes without storing them. There is no line feed among
  // them, so a search for the end of a third line would run through the whole terabyte. The 1 is
  // an off_t because a shift by 40 does not fit an int.
  ASSERT_EQ(::truncate(file.c_str(), off_t{1} << 40), 0)
      << std::strerror(errno);
  Results r;
  r.findings.push_back({"p", "GormRelationsCheck", file + ":2:3", "m"});
  // The two bytes before the x are one unit, so byte column 3 becomes 2.
  EXPECT_EQ(sarifColumns(r, dir.path()), std::vector<int64_t>{2});
}

TEST(WriteGitlab, IssuesWithFingerprintsAndAPathForEach) {
  simdjson::dom::parser parser;
  const auto doc = parse(parser, WriteReport(Format::kGitlab, sample()));
  simdjson::dom::array issues;
  ASSERT_EQ(doc.get_array().get(issues), simdjson::SUCCESS);
  // Five findings and one error: an analysis that did not run is an issue as well, with a higher
  // severity than a finding.
  ASSERT_EQ(issues.size(), 6u);
  EXPECT_EQ(str(doc, "/0/location/path"), "models/a.go");
  EXPECT_EQ(num(doc, "/0/location/lines/begin"), 3);
  EXPECT_EQ(str(doc, "/0/check_name"), "GormRelationsCheck");
  EXPECT_EQ(str(doc, "/0/severity"), "major");
  EXPECT_EQ(str(doc, "/3/location/path"), "example.com/m/models");
  EXPECT_EQ(num(doc, "/3/location/lines/begin"), 1);
  EXPECT_EQ(str(doc, "/5/description"),
            "example.com/m/broken: analysis skipped due to errors in package");
  EXPECT_EQ(str(doc, "/5/severity"), "critical");
  std::set<std::string> fingerprints;
  for (size_t i = 0; i < 6; i++)
    fingerprints.insert(str(doc, "/" + std::to_string(i) + "/fingerprint"));
  // A set drops duplicates, so a size of 6 means that no two issues share a fingerprint. GitLab
  // tells issues apart by it.
  EXPECT_EQ(fingerprints.size(), 6u);
}

TEST(WriteReport, AnEmptyDocumentIsAnEmptyReportInEveryFormat) {
  ReportOptions options;
  options.root = "/m";
  options.docs_uri = "file:///d/checks.md";
  const RuleInfo suite[] = {{"GormNullSafety", "d"}};
  const Report empty = BuildReport({}, suite, catalog(), options);
  // GitHub's format has no frame around its commands, so nothing to report means no output at all.
  // The other formats checked here still give a complete document.
  EXPECT_EQ(WriteReport(Format::kGithub, empty), "");
  EXPECT_EQ(WriteReport(Format::kGitlab, empty), "[]\n");
  EXPECT_EQ(WriteReport(Format::kCheckstyle, empty),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<checkstyle "
            "version=\"4.3\">\n</checkstyle>\n");
  simdjson::dom::parser parser;
  const auto doc = parse(parser, WriteReport(Format::kSarif, empty));
  simdjson::dom::array results;
  // The results key has to be there with an empty array; a missing key would fail this lookup.
  ASSERT_EQ(doc.at_pointer("/runs/0/results").get_array().get(results),
            simdjson::SUCCESS);
  EXPECT_EQ(results.size(), 0u);
  for (std::string_view name :
       {"sarif", "github", "checkstyle", "gitlab", "junit"}) {
    EXPECT_TRUE(FormatByName(name).has_value()) << name;
  }
  // Format names are case-sensitive.
  EXPECT_FALSE(FormatByName("SARIF").has_value());
}

// A report handed on in chunks is the same text as the report at once,
// whatever the size of a chunk.
TEST(WriteReport, ChunksMakeTheWholeText) {
  const Report report = sample();
  for (Format format : {Format::kSarif, Format::kGithub, Format::kCheckstyle,
                        Format::kGitlab, Format::kJunit}) {
    const std::string whole = WriteReport(format, report);
    // A chunk of 1 makes the sink hand text on as early as it can, and kChunk is the sink's own
    // constant.
    for (size_t chunk : {size_t{1}, size_t{100}, ReportSink::kChunk}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(format)) + " in chunks of " +
                   std::to_string(chunk));
      std::string joined;
      size_t drains = 0;
      // The callback holds references to joined and drains, so both are declared before the sink
      // and outlive it.
      ReportSink sink(
          [&](std::string_view piece) {
            EXPECT_FALSE(piece.empty());
            joined.append(piece);
            drains++;
          },
          chunk);
      WriteReport(format, report, sink);
      // The sink is still alive here, so WriteReport itself must have handed on the last, partly
      // filled chunk before it returned.
      EXPECT_EQ(joined, whole);
      if (chunk == 1) {
        // More than two calls show that the text really left in pieces and was not held back until
        // the end.
        EXPECT_GT(drains, 2u);
      }
    }
  }
}

}  // namespace
}  // namespace mw::report
