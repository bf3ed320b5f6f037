/*
 * Checks how analyzer results turn into a report: position strings are split into file, line and
 * column, roots are made absolute, and findings and errors gain paths, fingerprints, help links
 * and rules. The BuildReport tests fill a Results by hand, pass it through the build helper and
 * inspect the Report that comes back. That helper fixes the docs page and a suite of two
 * analyzers, so expected rule indexes and links depend on it. The check catalog is loaded once and
 * shared between the tests.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "checks/check.h"
#include "report/buildReport.h"

namespace mw::report {
namespace {

// Numbers are taken from the end of the string, and a part that is absent reads as 0. In the last
// row 99999999999 exceeds the uint32_t maximum of 4294967295, so it stays in the file name, and
// the 1 after it becomes the line, not the column.
TEST(ParsePosition, ReadsTheFormsModelwardenPrints) {
  struct Case {
    std::string_view posn, file;
    uint32_t line, column;
  };
  const Case kCases[] = {
      {"/m/models/user.go:14:2", "/m/models/user.go", 14, 2},
      {"/m/user.go:14", "/m/user.go", 14, 0},
      {"/m/user.go", "/m/user.go", 0, 0},
      {"-", "", 0, 0},
      // Colons in a file name stay in it; only trailing numbers count.
      {"/m/a:b/c.go:3:4", "/m/a:b/c.go", 3, 4},
      {"/m/v2:x.go:7", "/m/v2:x.go", 7, 0},
      {"/m/x.go:99999999999:1", "/m/x.go:99999999999", 1, 0},
  };
  for (const Case& c : kCases) {
    // The rows share the same expectations, so the trace is what tells which input failed.
    SCOPED_TRACE(c.posn);
    const Position p = ParsePosition(c.posn);
    EXPECT_EQ(p.file, c.file);
    EXPECT_EQ(p.line, c.line);
    EXPECT_EQ(p.column, c.column);
  }
}

// The second argument is the directory a relative root is resolved against: "sub/../x/" is joined
// to /work/m, sub/.. cancels out and the trailing slash goes, leaving /work/m/x. An absolute root
// ignores that directory, and "/" keeps its only slash.
TEST(NormalizeRoot, MakesTheRootAbsoluteAndClean) {
  EXPECT_EQ(NormalizeRoot(".", "/work/m"), "/work/m");
  EXPECT_EQ(NormalizeRoot("sub/../x/", "/work/m"), "/work/m/x");
  EXPECT_EQ(NormalizeRoot("/abs//dir/.", "/work/m"), "/abs/dir");
  EXPECT_EQ(NormalizeRoot("/", "/work/m"), "/");
}

// The lambda runs on the first call only, and later calls return the same catalog. It uses
// EXPECT_TRUE because the fatal ASSERT form needs a function returning void, while this one
// returns a pointer.
const CheckCatalog& catalog() {
  static const CheckCatalog* c = [] {
    const CheckCatalog* p = nullptr;
    EXPECT_TRUE(BuiltinCatalog().get(p).ok());
    return p;
  }();
  return *c;
}

// The two suite entries take rule indexes 0 and 1, so an analyzer seen only in the results lands
// at index 2. Adding an entry here shifts the rule counts and indexes expected further down.
Report build(const Results& results, std::string_view root = "/m") {
  ReportOptions options;
  options.root = std::string(root);
  options.docs_uri = "https://docs.example/checks.md";
  const RuleInfo suite[] = {{"GormNullSafety", "null doc"},
                            {"GormRelationsCheck", "rel doc"}};
  return BuildReport(results, suite, catalog(), options);
}

// The root must match whole path components, after "." and ".." are resolved. A name that is not
// absolute, or the "-" position, does not count as outside the root.
TEST(BuildReport, MakesPathsRelativeToTheRoot) {
  struct Case {
    std::string_view root, posn, want_path;
    bool outside;
  };
  const Case kCases[] = {
      {"/m", "/m/models/user.go:1:2", "models/user.go", false},
      {"/m", "/m/./models/../models/user.go:1:2", "models/user.go", false},
      {"/m", "/mx/user.go:1:2", "/mx/user.go",
       true},  // a prefix is not a parent
      {"/m", "/other/user.go:1:2", "/other/user.go", true},
      {"/", "/m/user.go:1:2", "m/user.go", false},
      {"/m", "user.go:1:2", "user.go", false},  // a //line name stays as it is
      {"/m", "-", "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.root) + " " + std::string(c.posn));
    Results r;
    // Category and url are left out here, so they keep their defaults and the finding belongs to
    // its analyzer.
    r.findings.push_back({"p", "GormRelationsCheck", std::string(c.posn), "m"});
    const Report rep = build(r, c.root);
    // Stops the test before findings[0] is read from an empty list.
    ASSERT_EQ(rep.findings.size(), 1u);
    EXPECT_EQ(rep.findings[0].path, c.want_path);
    EXPECT_EQ(rep.findings[0].outside_root, c.outside);
  }
}

// The first two findings differ only in package and become one, which keeps the name "p". The
// third has the same position and message but another analyzer, so three findings give two. The
// errors are not merged: both stay, with different fingerprints.
TEST(BuildReport, MergesTheTestVariantsCopiesAndKeepsEveryError) {
  Results r;
  r.findings.push_back({"p", "GormNullSafety", "/m/a.go:3:2", "msg"});
  r.findings.push_back({"p [p.test]", "GormNullSafety", "/m/a.go:3:2", "msg"});
  r.findings.push_back(
      {"p [p.test]", "GormRelationsCheck", "/m/a.go:3:2", "msg"});
  r.errors.push_back(
      {"q", "GormNullSafety", "analysis skipped due to errors in package"});
  r.errors.push_back({"q [q.test]", "GormNullSafety",
                      "analysis skipped due to errors in package"});
  const Report rep = build(r);
  ASSERT_EQ(rep.findings.size(), 2u);
  EXPECT_EQ(rep.findings[0].package, "p");
  EXPECT_EQ(rep.findings[1].analyzer, "GormRelationsCheck");
  EXPECT_EQ(rep.errors.size(), 2u);
  EXPECT_NE(rep.errors[0].fingerprint, rep.errors[1].fingerprint);
}

TEST(BuildReport, FingerprintsSurviveMovesAndTellRepeatsApart) {
  // Returns the fingerprints in report order, so comparing two results also checks that the order
  // of findings held.
  auto fingerprints = [](std::initializer_list<Finding> findings) {
    Results r;
    r.findings.assign(findings);
    std::vector<std::string> out;
    // The loop binds to a member of the temporary Report, which keeps the whole Report alive until
    // the loop ends.
    for (const ReportFinding& f : build(r).findings)
      out.push_back(f.fingerprint);
    return out;
  };
  const auto before = fingerprints({{"p", "GormRelationsCheck", "/m/a.go:3:2",
                                     "field A should have a constraint"},
                                    {"p", "GormRelationsCheck", "/m/a.go:9:2",
                                     "field A should have a constraint"},
                                    {"p", "GormRelationsCheck", "/m/a.go:12:2",
                                     "field B should have a constraint"}});
  // The same findings after lines were inserted above them.
  const auto moved = fingerprints({{"p", "GormRelationsCheck", "/m/a.go:13:2",
                                    "field A should have a constraint"},
                                   {"p", "GormRelationsCheck", "/m/a.go:19:2",
                                    "field A should have a constraint"},
                                   {"p", "GormRelationsCheck", "/m/a.go:22:2",
                                    "field B should have a constraint"}});
  // Each line number grew by 10, from 3, 9 and 12 to 13, 19 and 22, so a fingerprint that used the
  // line would differ here.
  EXPECT_EQ(before, moved);
  ASSERT_EQ(before.size(), 3u);
  // The set drops duplicates, so a size of 3 shows that the two findings with the same file and
  // message still got different fingerprints.
  EXPECT_EQ(std::set<std::string>(before.begin(), before.end()).size(), 3u);
  for (const std::string& f : before) {
    EXPECT_EQ(f.size(), 64u);
    EXPECT_EQ(f.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
  // Another file, another analyzer or another root-relative path: another
  // fingerprint.
  const auto other_file =
      fingerprints({{"p", "GormRelationsCheck", "/m/b.go:3:2",
                     "field A should have a constraint"}});
  const auto other_rule = fingerprints({{"p", "GormNullSafety", "/m/a.go:3:2",
                                         "field A should have a constraint"}});
  EXPECT_NE(other_file[0], before[0]);
  EXPECT_NE(other_rule[0], before[0]);
}

// A known message is matched despite its variable parts, such as the field name Friends or a
// trailing newline. An unknown one falls back to the analyzer's name in lower case, even when the
// analyzer is not in the suite.
TEST(BuildReport, LinksEachMessageToItsEntry) {
  struct Case {
    std::string_view analyzer, message, want_anchor;
  };
  const Case kCases[] = {
      {"GormRelationsCheck", "field Friends should have a constraint",
       "missing-constraint"},
      {"GormRelationsCheck",
       "Invalid struct tag: duplicated tags with name \"gorm\"\n",
       "tag-duplicated-key"},
      {"GormNullSafety",
       "Invalid structure tag: bad syntax for struct tag pair",
       "struct-tag-bad-pair"},
      // A message the page does not know links to its analyzer's section.
      {"GormNullSafety", "a message of a newer version", "gormnullsafety"},
      {"SomeOtherAnalyzer", "x", "someotheranalyzer"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    Results r;
    r.findings.push_back(
        {"p", std::string(c.analyzer), "/m/a.go:1:1", std::string(c.message)});
    const Report rep = build(r);
    EXPECT_EQ(rep.findings[0].help_uri,
              "https://docs.example/checks.md#" + std::string(c.want_anchor));
  }
  // The error's analyzer is already in the suite and adds no rule, while SomeOtherAnalyzer does: 2
  // + 1 = 3.
  Results r;
  r.findings.push_back({"p", "SomeOtherAnalyzer", "-", "x"});
  r.errors.push_back(
      {"p", "GormNullSafety", "analysis skipped due to errors in package"});
  const Report rep = build(r);
  EXPECT_EQ(rep.errors[0].help_uri,
            "https://docs.example/checks.md#analysis-skipped");
  // The suite's analyzers first, then the ones the document adds.
  ASSERT_EQ(rep.rules.size(), 3u);
  EXPECT_EQ(rep.rules[2].name, "SomeOtherAnalyzer");
}

// Under GORM's rules a finding's category names its check: the check is
// its rule, its link the url modelwarden gave it, and the report lists
// every check as a rule after the analyzers, linked into the page the
// findings link into, with the help of the check's entry. A category that
// names no check leaves the finding its analyzer's.
TEST(BuildReport, FindingsOfChecksPointAtTheirRules) {
  // Three cases: a known category with a url, an unknown category with a url, and a known category
  // with an empty url.
  Results r;
  r.findings.push_back({"p", "GormNullSafety", "/m/a.go:1:1",
                        "field A of model T: ...", "sql-tag",
                        "https://wiki.example/c.md#gorm-sql-tag"});
  r.findings.push_back({"p", "GormNullSafety", "/m/a.go:2:1", "m",
                        "no-such-check", "https://wiki.example/c.md#x"});
  r.findings.push_back({"p", "IgnoreDirective", "/m/a.go:3:1", "d",
                        "ignore-directive-no-reason", ""});
  const Report rep = build(r);
  ASSERT_EQ(rep.findings.size(), 3u);
  EXPECT_EQ(rep.findings[0].rule, "sql-tag");
  EXPECT_EQ(rep.findings[0].help_uri, "https://wiki.example/c.md#gorm-sql-tag");
  EXPECT_EQ(rep.findings[1].rule, "GormNullSafety");
  // Without a url of its own: the -docs page, at the check's anchor.
  EXPECT_EQ(rep.findings[2].rule, "ignore-directive-no-reason");
  EXPECT_EQ(rep.findings[2].help_uri,
            "https://docs.example/checks.md#ignore-directive-no-reason");
  // The fingerprint is still the analyzer's, so alerts keep their identity.
  Results same = r;
  // With category and url cleared, the finding falls under its analyzer's rule, yet its
  // fingerprint must not change.
  same.findings[0].category.clear();
  same.findings[0].url.clear();
  EXPECT_EQ(build(same).findings[0].fingerprint, rep.findings[0].fingerprint);

  EXPECT_TRUE(rep.has_checks);
  // The 3 is the two suite analyzers plus IgnoreDirective, which only a finding brings in. The
  // checks follow in kChecks order, so check i sits at index 3 + i.
  ASSERT_EQ(rep.rules.size(), 3 + checks::kCheckCount);
  EXPECT_EQ(rep.rules[2].name, "IgnoreDirective");
  for (size_t i = 0; i < checks::kCheckCount; i++) {
    const checks::CheckInfo& c = checks::kChecks[i];
    const RuleInfo& rule = rep.rules[3 + i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rule.name, c.name);
    // The page comes from the findings' urls, up to the "#", and not from docs_uri; the anchor is
    // the check's own. This holds for checks without a finding too.
    EXPECT_EQ(rule.help_uri,
              "https://wiki.example/c.md#" + std::string(c.anchor));
    EXPECT_FALSE(rule.full_description.empty());
    EXPECT_NE(rule.help_markdown.find("**Fix.**"), std::string::npos);
  }
  // Using the enum value as an index relies on the enumerators having the same order as kChecks.
  const RuleInfo& sql =
      rep.rules[3 + static_cast<size_t>(checks::Check::kSqlTag)];
  EXPECT_EQ(sql.display_name, "SqlTag");
  EXPECT_EQ(sql.doc, "A sql struct tag, which GORM v2 ignores");
  EXPECT_TRUE(sql.full_description.starts_with(
      "The field has a `sql:\"...\"` struct tag"))
      << sql.full_description;
  // The plain-text help never has two blank lines in a row.
  EXPECT_EQ(sql.help_text.find("\n\n\n"), std::string::npos);

  // Findings of the built-in rules only: the analyzers, as before.
  Results builtin;
  // No category is set, so the check rules stay out and only the two suite analyzers are listed.
  builtin.findings.push_back({"p", "GormNullSafety", "/m/a.go:1:1", "m"});
  const Report plain = build(builtin);
  EXPECT_FALSE(plain.has_checks);
  EXPECT_EQ(plain.rules.size(), 2u);
  EXPECT_EQ(plain.findings[0].rule, "GormNullSafety");
}

}  // namespace
}  // namespace mw::report
