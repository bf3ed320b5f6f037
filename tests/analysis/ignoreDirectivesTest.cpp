// IgnoreDirectives: which declaration a //modelwarden:ignore comment
// belongs to, which findings it silences, and the directives reported
// instead of silencing anything.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "analysis/ignoreDirectives.h"
#include "gofront/ast.h"
#include "support/goFormat.h"
#include "tests/testing/passHarness.h"

namespace mw::analysis {
namespace {

// Find gets this list to tell known analyzer names from unknown ones. The expected messages below
// quote both names in this order, so a change here changes them too.
constexpr std::string_view kSuite[] = {"GormNullSafety", "GormRelationsCheck"};
constexpr std::string_view kN = "GormNullSafety";
constexpr std::string_view kR = "GormRelationsCheck";

// A finding of `analyzer` at the first occurrence of `at` in the source,
// and whether it is silenced.
struct Query {
  // `at` is searched as plain text from the start of the source, so a query for a later repeat
  // needs extra characters: `User User }` picks the one-line struct, where `User User` with a
  // newline picks the field in Form.
  std::string_view analyzer, at;
  bool silenced;
};

// `src` and the texts in `queries` are views, so a source built as a std::string has to outlive
// its cases, as the `src` locals below do. An empty `problems` means that no report is expected.
struct Case {
  std::string_view name, src;
  std::vector<Query> queries;
  std::vector<std::string> problems;  // "line:col: message", "..." a prefix
  bool spaced_checked = false;        // the file is under GORM's rules
};

// Runs one case: parses the source, collects its directives, asks about each query's position,
// then compares the reported problems. It returns void because gtest's ASSERT macros leave the
// function with a plain return; a failed one ends this case only, and the caller's loop goes on.
void check(const Case& c) {
  SCOPED_TRACE(c.name);
  testing::Sources sources;
  const gofront::ast::File* file = sources.Parse("p.go", c.src);
  ASSERT_NE(file, nullptr);
  const gofront::ast::File* files[] = {file};
  GormRuleFiles spaced;
  // Being a key of this map puts the file under GORM's rules; an empty map leaves it under the
  // built-in ones.
  if (c.spaced_checked) spaced.emplace(file, &Config::Default());
  IgnoreDirectives d = IgnoreDirectives::Find(files, kSuite, spaced);
  for (const Query& q : c.queries) {
    size_t offset = c.src.find(q.at);
    // Without this stop, a misspelt query text would add npos to the file's start and ask about a
    // meaningless position.
    ASSERT_NE(offset, std::string_view::npos) << q.at;
    gofront::Pos pos = file->file_start + static_cast<gofront::Pos>(offset);
    EXPECT_EQ(d.Silences(q.analyzer, pos), q.silenced)
        << q.analyzer << " at " << q.at;
  }
  std::vector<std::string> got;
  for (const Diagnostic& p : d.ProblemsIn(file)) {
    std::string where = sources.fset().PositionTextOf(p.pos);
    // The position text begins with the file name, so the part up to the first colon is cut:
    // p.go:3:9 becomes 3:9.
    got.push_back(where.substr(where.find(':') + 1) + ": " + p.message);
  }
  testing::ExpectDiagnostics(got, c.problems);
}

TEST(IgnoreDirectives, WhatADirectiveCovers) {
  // Placement decides the reach. Above a field or at the end of its line, a directive covers that
  // field with its tag; above a type or after its closing brace, the whole struct; above a group,
  // the types in it. Reaches add up: in the grouped case B's field is silenced for GormNullSafety
  // by the group's comment and for GormRelationsCheck by B's own, while A's field gets only the
  // first.
  const Case kCases[] = {
      {"on the line before a field",
       "package p\n"
       "type T struct {\n"
       "\tID int\n"
       "\t//modelwarden:ignore GormNullSafety nullable on purpose\n"
       "\tA *int `gorm:\"not null\"`\n"
       "\tB *int `gorm:\"not null\"`\n"
       "}\n",
       {{kN, "A *int", true},
        {kN, "`gorm:\"not null\"`\n\tB", true},  // the field's tag
        {kR, "A *int", false},                   // another analyzer
        {kN, "B *int", false},
        {kN, "ID int", false},
        {kN, "struct", false}},
       {}},
      {"at the end of a field's line",
       "package p\n"
       "type T struct {\n"
       "\tA *int `gorm:\"not null\"` //modelwarden:ignore GormNullSafety "
       "legacy\n"
       "\tB *int\n"
       "}\n",
       {{kN, "A *int", true}, {kN, "B *int", false}},
       {}},
      {"a list, and a doc comment of several lines",
       "package p\n"
       "type T struct {\n"
       "\t// A is kept as the old schema has it.\n"
       "\t//modelwarden:ignore GormNullSafety,GormRelationsCheck old schema\n"
       "\t// (see the migration notes)\n"
       "\tA *int\n"
       "}\n",
       {{kN, "A *int", true}, {kR, "A *int", true}},
       {}},
      {"a type declaration covers its whole struct",
       "package p\n"
       "//modelwarden:ignore GormRelationsCheck not a table\n"
       "type Form struct {\n"
       "\tUser User\n"
       "\tTags []Tag `gorm:\"many2many:x\"`\n"
       "}\n"
       "type Other struct{ User User }\n",
       {{kR, "type Form", true},
        {kR, "Form struct", true},
        {kR, "struct {", true},
        {kR, "User User\n", true},
        {kR, "`gorm", true},
        {kR, "Other", false},
        {kR, "User User }", false},
        {kN, "User User\n", false}},
       {}},
      {"after the closing brace of a type",
       "package p\n"
       "type Form struct {\n"
       "\tUser User\n"
       "} //modelwarden:ignore GormRelationsCheck not a table\n"
       "type Other struct{ User User }\n",
       {{kR, "User User\n", true}, {kR, "User User }", false}},
       {}},
      {"a grouped declaration: the group's doc and a spec's own",
       "package p\n"
       "//modelwarden:ignore GormNullSafety all of them\n"
       "type (\n"
       "\tA struct{ X *int }\n"
       "\t//modelwarden:ignore GormRelationsCheck only B\n"
       "\tB struct{ Y *int }\n"
       ")\n"
       "type C struct{ Z *int }\n",
       {{kN, "X *int", true},
        {kN, "Y *int", true},
        {kR, "X *int", false},
        {kR, "Y *int", true},
        {kN, "Z *int", false}},
       {}},
      {"a field of a nested struct type",
       "package p\n"
       "type T struct {\n"
       "\tAddr struct {\n"
       "\t\t//modelwarden:ignore GormNullSafety inner only\n"
       "\t\tStreet *string\n"
       "\t\tCity *string\n"
       "\t}\n"
       "\tList []struct {\n"
       "\t\tN *int //modelwarden:ignore GormNullSafety in a slice's element\n"
       "\t}\n"
       "}\n",
       {{kN, "Street", true},
        {kN, "City", false},
        {kN, "Addr", false},
        {kN, "N *int", true}},
       {}},
      {"a directive does not reach the next field",
       "package p\n"
       "type T struct {\n"
       "\tA int //modelwarden:ignore GormNullSafety only A\n"
       "\tB *int\n"
       "}\n",
       {{kN, "A int", true}, {kN, "B *int", false}},
       {}},
      {"a type declared in a function: its line comment and field docs",
       "package p\n"
       "func f() {\n"
       "\ttype L struct {\n"
       "\t\t//modelwarden:ignore GormNullSafety local field\n"
       "\t\tA *int\n"
       "\t\tB *int\n"
       "\t} //modelwarden:ignore GormRelationsCheck local type\n"
       "}\n",
       {{kN, "A *int", true},
        {kN, "B *int", false},
        {kR, "A *int", true},
        {kR, "B *int", true}},
       {}},
  };
  for (const Case& c : kCases) check(c);
}

// Each of these is reported at the directive and silences nothing, not
// even the names in it that are right.
TEST(IgnoreDirectives, ReportedInsteadOfSilencing) {
  const std::string kUnknown =
      "//modelwarden:ignore names unknown analyzer %q (the analyzers are "
      "GormNullSafety and GormRelationsCheck)";
  // Expected when nothing follows the directive word. An empty entry in the list of names has its
  // own text, spelled out in the case below.
  const std::string kMalformed =
      "malformed //modelwarden:ignore directive: want "
      "\"//modelwarden:ignore NAME[,NAME...] reason\"";
  // Blanks alone are no reason either: one directive below ends in a space, a tab and a space and
  // gets this message too.
  const std::string kNoReason =
      "//modelwarden:ignore directive without a reason: write why after the "
      "analyzer names";
  // Expected where a blank line follows the directive, after an opening brace, above a function,
  // and above a type declared inside one. A local type does take a directive after its closing
  // brace, as the last case of WhatADirectiveCovers shows.
  const std::string kAlone =
      "//modelwarden:ignore directive belongs to no type or field "
      "declaration: write it on the lines right above one, or after it on "
      "its last line";
  // Columns start at 1 and a tab counts as one, so a comment after a tab and `A *int ` stands at
  // column 9, and one after `type T struct { ` at column 17. The list of names ends at the first
  // blank: `GormNullSafety, GormRelationsCheck x` gives the list `GormNullSafety,`, whose second
  // name is empty.
  const Case kCases[] = {
      {"no reason",
       "package p\n"
       "type T struct {\n"
       "\tA *int //modelwarden:ignore GormNullSafety\n"
       "\tB *int //modelwarden:ignore GormNullSafety \t \n"
       "}\n",
       {{kN, "A *int", false}, {kN, "B *int", false}},
       {"3:9: " + kNoReason, "4:9: " + kNoReason}},
      {"an unknown name, also beside a right one",
       "package p\n"
       "type T struct {\n"
       "\tA *int //modelwarden:ignore GormNullSafty typo\n"
       "\tB *int //modelwarden:ignore GormNullSafety,Relations mixed\n"
       "\tC *int //modelwarden:ignore gormnullsafety case matters\n"
       "}\n",
       {{kN, "A *int", false}, {kN, "B *int", false}, {kN, "C *int", false}},
       {"3:9: " + GoFormat(kUnknown, "GormNullSafty"),
        "4:9: " + GoFormat(kUnknown, "Relations"),
        "5:9: " + GoFormat(kUnknown, "gormnullsafety")}},
      {"no names, an empty name",
       "package p\n"
       "type T struct {\n"
       "\tA *int //modelwarden:ignore\n"
       "\tB *int //modelwarden:ignore GormNullSafety, GormRelationsCheck x\n"
       "\tC *int //modelwarden:ignore ,GormNullSafety x\n"
       "}\n",
       {{kN, "A *int", false}, {kN, "B *int", false}, {kN, "C *int", false}},
       {"3:9: " + kMalformed,
        "4:9: malformed //modelwarden:ignore directive: empty analyzer name "
        "in \"GormNullSafety,\"",
        "5:9: malformed //modelwarden:ignore directive: empty analyzer name "
        "in \",GormNullSafety\""}},
      {"belongs to no declaration",
       "package p\n"
       "//modelwarden:ignore GormNullSafety a blank line follows\n"
       "\n"
       "type T struct { //modelwarden:ignore GormNullSafety after the brace\n"
       "\tA *int\n"
       "}\n"
       "//modelwarden:ignore GormNullSafety a function's doc\n"
       "func f() {\n"
       "\t//modelwarden:ignore GormNullSafety above a local type\n"
       "\ttype L struct{ B *int }\n"
       "}\n",
       {{kN, "A *int", false}, {kN, "B *int", false}},
       {"2:1: " + kAlone, "4:17: " + kAlone, "7:1: " + kAlone,
        "9:2: " + kAlone}},
  };
  for (const Case& c : kCases) check(c);
}

// Comments that look like directives but are not: nothing silenced and
// nothing reported.
TEST(IgnoreDirectives, NotDirectives) {
  // A directive needs the word directly behind `//` and a word end after it;
  // `//modelwarden:ignored` and `//modelwarden:ignoreGormNullSafety` run on and do not count. The
  // spaced comment above C goes unreported because this case leaves `spaced_checked` false; the
  // next test sets it.
  const Case kCases[] = {
      {"block comments, a space after the slashes, a longer word",
       "package p\n"
       "type T struct {\n"
       "\t/*modelwarden:ignore GormNullSafety block*/\n"
       "\tA *int\n"
       "\tB *int /* modelwarden:ignore GormNullSafety block */\n"
       "\t// modelwarden:ignore GormNullSafety spaced\n"
       "\tC *int\n"
       "\tD *int //modelwarden:ignored GormNullSafety longer\n"
       "\tE *int //modelwarden:ignoreGormNullSafety glued\n"
       "}\n",
       {{kN, "A *int", false},
        {kN, "B *int", false},
        {kN, "C *int", false},
        {kN, "D *int", false},
        {kN, "E *int", false}},
       {}},
  };
  for (const Case& c : kCases) check(c);

  testing::Sources sources;
  const gofront::ast::File* file =
      sources.Parse("q.go", "package p\ntype T struct{ A *int }\n");
  ASSERT_NE(file, nullptr);
  const gofront::ast::File* files[] = {file};
  IgnoreDirectives d = IgnoreDirectives::Find(files, kSuite);
  // A file without directives must give an empty result, and a query at kNoPos, which is no
  // position in the file, must still answer false.
  EXPECT_TRUE(d.empty());
  EXPECT_FALSE(d.Silences(kN, gofront::kNoPos));
}

// Under GORM's rules a directive written with blanks after its slashes is
// reported at the comment, and still silences nothing; the other comments
// that merely look like directives stay ordinary.
TEST(IgnoreDirectives, SpacedDirectivesUnderGormRules) {
  const std::string spaced(kIgnoreSpaced);
  // The comments above A and after B and C have blanks between the slashes and the word. Those at
  // D, E and F are near misses that must stay unreported, and the one above G is a real directive
  // that must keep working among them.
  const std::string src =
      "package p\n"
      "type T struct {\n"
      "\t// modelwarden:ignore GormNullSafety spaced\n"
      "\tA *int\n"
      "\tB *int //\t modelwarden:ignore GormNullSafety tab and space\n"
      "\tC *int // modelwarden:ignore\n"
      "\tD *int // modelwarden:ignored GormNullSafety longer\n"
      "\tE *int /* modelwarden:ignore GormNullSafety block */\n"
      "\t// see modelwarden:ignore GormNullSafety prose\n"
      "\tF *int\n"
      "\t//modelwarden:ignore GormNullSafety a real one\n"
      "\tG *int\n"
      "}\n";
  // The comment after C has no analyzer names, yet it is expected as a spaced directive and not as
  // a malformed one. Under the built-in rules the same source reports nothing, while G is silenced
  // in both cases.
  const Case kCases[] = {
      {"under GORM's rules",
       src,
       {{kN, "A *int", false},
        {kN, "B *int", false},
        {kN, "F *int", false},
        {kN, "G *int", true}},
       {"3:2: " + spaced, "5:9: " + spaced, "6:9: " + spaced},
       true},
      {"under the built-in rules",
       src,
       {{kN, "A *int", false}, {kN, "G *int", true}},
       {},
       false},
  };
  for (const Case& c : kCases) check(c);
}

// Under GORM's rules a directive may name checks beside analyzers, and a
// check's name silences that check alone; under the built-in rules there
// are no checks, and a check's name is an unknown analyzer as before.
TEST(IgnoreDirectives, CheckNamesUnderGormRules) {
  // A names one check, B mixes a check with an analyzer, C misspells a check, and D gives an
  // anchor where a name is wanted.
  const std::string src =
      "package p\n"
      "type T struct {\n"
      "\tA *int //modelwarden:ignore not-null-nullable filled by a trigger\n"
      "\tB *int //modelwarden:ignore sql-tag,GormRelationsCheck legacy\n"
      "\tC *int //modelwarden:ignore not-null-nulable typo\n"
      "\tD *int //modelwarden:ignore gorm-sql-tag an anchor, not a name\n"
      "}\n";
  // The wording for a wrong name under GORM's rules, where checks may be named too; the built-in
  // rules use the one below.
  const std::string kUnknownName =
      "//modelwarden:ignore names %q, which is neither an analyzer "
      "(GormNullSafety and GormRelationsCheck) nor a check of GORM's rules";
  const std::string kUnknown =
      "//modelwarden:ignore names unknown analyzer %q (the analyzers are "
      "GormNullSafety and GormRelationsCheck)";
  // On A the named check is silenced, but neither `sql-tag` nor the analyzer GormNullSafety is.
  // Under the built-in rules `sql-tag` is unknown and spoils B's whole list, so the
  // GormRelationsCheck query on B turns from true to false.
  const Case kCases[] = {
      {"under GORM's rules",
       src,
       {{"not-null-nullable", "A *int", true},
        {"sql-tag", "A *int", false},
        {kN, "A *int", false},
        {"sql-tag", "B *int", true},
        {kR, "B *int", true},
        {"not-null-nullable", "B *int", false},
        {"not-null-nullable", "C *int", false},
        {"sql-tag", "D *int", false}},
       {"5:9: " + GoFormat(kUnknownName, "not-null-nulable"),
        "6:9: " + GoFormat(kUnknownName, "gorm-sql-tag")},
       true},
      {"under the built-in rules",
       src,
       {{"not-null-nullable", "A *int", false}, {kR, "B *int", false}},
       {"3:9: " + GoFormat(kUnknown, "not-null-nullable"),
        "4:9: " + GoFormat(kUnknown, "sql-tag"),
        "5:9: " + GoFormat(kUnknown, "not-null-nulable"),
        "6:9: " + GoFormat(kUnknown, "gorm-sql-tag")},
       false},
  };
  for (const Case& c : kCases) check(c);
}

// Under GORM's rules each problem of a directive is a finding of its own
// check: it carries the check's name and link, and the configuration's
// `checks` key may turn it off. Under the built-in rules it carries
// neither, as before.
TEST(IgnoreDirectives, ProblemsAreFindingsOfChecks) {
  testing::Sources sources;
  // Each directive here trips a different problem check, six in total; the last is cut off from
  // the variable by a blank line.
  const gofront::ast::File* file =
      sources.Parse("p.go",
                    "package p\n"
                    "type T struct {\n"
                    "\tA *int //modelwarden:ignore\n"
                    "\tB *int //modelwarden:ignore ,x reason\n"
                    "\tC *int //modelwarden:ignore Nope reason\n"
                    "\tD *int //modelwarden:ignore GormNullSafety\n"
                    "\t// modelwarden:ignore GormNullSafety spaced\n"
                    "\tE *int\n"
                    "}\n"
                    "//modelwarden:ignore GormNullSafety alone\n"
                    "\n"
                    "var v int\n");
  ASSERT_NE(file, nullptr);
  const gofront::ast::File* files[] = {file};
  Config published;
  // Set before the copy below, so that both configurations build the same links.
  published.checks_url = "https://wiki.example.com/c.md";
  Config no_reason_off = published;
  // The set is indexed by the enumerator's numeric value. Only this bit is set here, so the other
  // five problems must still be reported.
  no_reason_off.disabled_checks.set(
      static_cast<size_t>(checks::Check::kIgnoreDirectiveNoReason));

  struct Want {
    std::string_view line_col, category;
  };
  // Rows stand in source order, because the loop below compares them with the reported problems
  // index by index.
  const std::vector<Want> kAll = {
      {"3:9", "ignore-directive-malformed"},
      {"4:9", "ignore-directive-empty-name"},
      {"5:9", "ignore-directive-unknown-name"},
      {"6:9", "ignore-directive-no-reason"},
      {"7:2", "ignore-directive-spaced"},
      {"10:1", "ignore-directive-no-declaration"},
  };
  struct ConfigCase {
    std::string_view name;
    const Config* config;
    std::vector<Want> want;
  };
  std::vector<Want> without_no_reason = kAll;
  // Index 3 is the no-reason row of kAll; a row inserted before it shifts this number.
  without_no_reason.erase(without_no_reason.begin() + 3);
  const ConfigCase kCases[] = {
      {"every check on", &published, kAll},
      {"one turned off", &no_reason_off, without_no_reason},
  };
  for (const ConfigCase& c : kCases) {
    SCOPED_TRACE(c.name);
    GormRuleFiles gorm;
    gorm.emplace(file, c.config);
    IgnoreDirectives d = IgnoreDirectives::Find(files, kSuite, gorm);
    const std::span<const Diagnostic> problems = d.ProblemsIn(file);
    // Must stop on a mismatch: the loop uses one counter for both lists and would run past the end
    // of the shorter one.
    ASSERT_EQ(problems.size(), c.want.size());
    for (size_t i = 0; i < problems.size(); i++) {
      std::string where = sources.fset().PositionTextOf(problems[i].pos);
      EXPECT_EQ(where.substr(where.find(':') + 1), c.want[i].line_col);
      EXPECT_EQ(problems[i].category, c.want[i].category);
      // The expected link is the base, a `#` and the anchor looked up under the wanted check name,
      // so the rows of kAll need no anchors of their own.
      EXPECT_EQ(problems[i].url,
                "https://wiki.example.com/c.md#" +
                    std::string(
                        checks::InfoOf(*checks::CheckByName(c.want[i].category))
                            .anchor));
    }
  }
  // Without the map argument the same file falls under the built-in rules. The comment above E
  // then goes unreported, which leaves five of the six problems.
  IgnoreDirectives builtin = IgnoreDirectives::Find(files, kSuite);
  for (const Diagnostic& p : builtin.ProblemsIn(file)) {
    EXPECT_EQ(p.category, "");
    EXPECT_EQ(p.url, "");
  }
  EXPECT_EQ(builtin.ProblemsIn(file).size(), kAll.size() - 1);  // no spaced
}

}  // namespace
}  // namespace mw::analysis
