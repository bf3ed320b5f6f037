// ParseConfigFile: the six keys and their values, and every kind of error,
// each naming the file, the line and column, and the key.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "checks/check.h"
#include "config/configFile.h"
#include "support/goFormat.h"

namespace mw::config {
namespace {

// The error texts below begin with this path, and the expected directory "/m/sub" is this path
// without its last component. Changing it means changing them too.
constexpr std::string_view kPath = "/m/sub/modelwarden.toml";

// That the text is refused with exactly that error.
void expectError(std::string_view name, std::string_view text,
                 std::string_view want) {
  // Names the case in a failure report, since the line number alone is the same for the whole
  // table.
  SCOPED_TRACE(name);
  Result<ConfigFile> r = ParseConfigFile(kPath, text);
  // A failed ASSERT returns from this helper, not from the calling test, so the caller's loop goes
  // on with its next case. It also keeps status() from being compared when the text was accepted.
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status().message(), want);
}

TEST(ParseConfigFile, Values) {
  using Models = analysis::Config::Models;
  using Rules = analysis::Config::Rules;
  // The exclude and settings members hold the expected lists after parsing, not the text as
  // written: settings are expected upper-cased, patterns unchanged.
  struct Case {
    std::string_view name, text;
    Models models;
    Rules rules;
    std::vector<std::string> exclude, settings;
  };
  // The multi-line strings follow TOML's quote rules. Five closing quotes leave two in the value,
  // four closing apostrophes leave one, and a backslash at a line end drops the break and the
  // spaces after it, which gives "sur ¡deux". In the settings, "é" becomes "É" but "ß" stays,
  // because the upper-casing maps one character to one character.
  const Case kCases[] = {
      {"empty file: the built-in behaviour",
       "",
       Models::kAll,
       Rules::kBuiltin,
       {},
       {}},
      {"comments only", "# nothing\n\n", Models::kAll, Rules::kBuiltin, {}, {}},
      {"defaults written out",
       "models = \"all\"\nrules = \"builtin\"\n",
       Models::kAll,
       Rules::kBuiltin,
       {},
       {}},
      {"everything",
       "models = \"gorm\"\n"
       "rules = 'gorm'  # literal strings are strings too\n"
       "exclude = [\"gen/**\", \"**/*_mock.go\"]\n"
       "settings = [\"softDelete\", \"SERIALIZER2\", \"x-y\", \"café\", "
       "\"straße\"]\n",
       Models::kGorm,
       Rules::kGorm,
       {"gen/**", "**/*_mock.go"},
       // GORM compares setting names upper-cased as strings.ToUpper does
       // it, beyond ASCII too.
       {"SOFTDELETE", "SERIALIZER2", "X-Y", "CAFÉ", "STRAßE"}},
      // Any character in strings and comments, whatever quotes they hold.
      {"non-ASCII in strings and comments",
       "# réglages du module\n"
       "exclude = [\"générés/**\", 'l\"ittéral', \"é\\\"é\", # fin ¡\n"
       "  \"\"\"multi\n\"ligne\"é\"\"\"\"\", \"\"\"sur \\\n  ¡deux\"\"\", "
       "'''deux ''é'''']\n",
       Models::kAll,
       Rules::kBuiltin,
       {"générés/**", "l\"ittéral", "é\"é", "multi\n\"ligne\"é\"\"",
        "sur ¡deux", "deux ''é'"},
       {}},
      {"arrays over lines, trailing comma",
       "exclude = [\n  \"a\",\n  \"b\",\n]\nsettings = []\n",
       Models::kAll,
       Rules::kBuiltin,
       {"a", "b"},
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<ConfigFile> r = ParseConfigFile(kPath, c.text);
    // Stops the whole test at the first refused text, since value() has nothing to give then.
    ASSERT_TRUE(r.ok()) << r.status().message();
    const ConfigFile& f = r.value();
    EXPECT_EQ(f.path, kPath);
    // The directory comes without a trailing slash here; the root directory, tested at the end of
    // the file, is the exception.
    EXPECT_EQ(f.dir, "/m/sub");
    EXPECT_EQ(f.analysis.models, c.models);
    EXPECT_EQ(f.analysis.rules, c.rules);
    // The parsed patterns are glob objects, so their texts are collected first to compare them
    // with the expected strings.
    std::vector<std::string> exclude;
    for (const PathGlob& g : f.exclude) exclude.push_back(g.pattern());
    EXPECT_EQ(exclude, c.exclude);
    EXPECT_EQ(f.analysis.settings, c.settings);
  }
}

TEST(ParseConfigFile, Errors) {
  struct Case {
    std::string_view name, text, want;
  };
  const Case kCases[] = {
      {"not TOML", "models = \n",
       "/m/sub/modelwarden.toml:1:10: invalid TOML: error while parsing "
       "key-value pair: expected value, saw '\\n'"},
      {"a key given twice", "rules = \"gorm\"\n\nrules = \"builtin\"\n",
       "/m/sub/modelwarden.toml:3:9: invalid TOML: error while parsing "
       "key-value pair: cannot redefine existing string 'rules'"},
      {"invalid UTF-8", "\xff = 1\n",
       "/m/sub/modelwarden.toml:1:1: invalid TOML: encountered invalid utf-8 "
       "sequence"},
      // Non-ASCII characters where toml++ 3.3 tests them for white space
      // (outside strings, next to a malformed value, after a line-ending
      // backslash): errors or values, never undefined behaviour (the
      // sanitizer build stops at it).
      {"a non-ASCII character in a key",
       "rules = \"gorm\"\nmodèls = \"gorm\"\n",
       "/m/sub/modelwarden.toml:2:4: invalid TOML: error while parsing "
       "key-value pair: expected '=', saw 'è'"},
      {"after a value, columns in characters", "exclude = [\"é\"] \xc2\xa1\n",
       "/m/sub/modelwarden.toml:1:17: invalid TOML: error while parsing "
       "key-value pair: expected a comment or whitespace, saw '¡'"},
      {"a string right after a number", "rules = 1\"ў\"\n",
       "/m/sub/modelwarden.toml:1:10: invalid TOML: error while parsing "
       "decimal integer: expected digit, saw '\"'"},
      {"after a multi-line string",
       "exclude = [\"\"\"a\"\"\"\"] \xef\xbb\x9f\n",
       "/m/sub/modelwarden.toml:1:22: invalid TOML: error while parsing "
       "key-value pair: expected a comment or whitespace, saw '\xef\xbb\x9f'"},
      // toml++ asserts that a table header's first character starts a key.
      {"a table header that starts with no key", "[!models]\n",
       "/m/sub/modelwarden.toml:1:2: invalid TOML: error while parsing key: "
       "expected bare key starting character or string delimiter, saw '!'"},
      {"unknown key", "models = \"gorm\"\n  model = \"gorm\"\n",
       "/m/sub/modelwarden.toml:2:3: unknown key \"model\" (the keys are "
       "models, rules, exclude, settings, checks and checks_url)"},
      {"keys are case-sensitive", "Rules = \"gorm\"\n",
       "/m/sub/modelwarden.toml:1:1: unknown key \"Rules\" (the keys are "
       "models, rules, exclude, settings, checks and checks_url)"},
      {"a table", "[exclude]\npatterns = [\"x\"]\n",
       "/m/sub/modelwarden.toml:1:1: key \"exclude\" is a table, want an array "
       "of strings"},
      {"a dotted key makes a table", "models.kind = \"gorm\"\n",
       "/m/sub/modelwarden.toml:1:1: key \"models\" is a table, want a string"},
      {"wrong type", "rules = true\n",
       "/m/sub/modelwarden.toml:1:9: key \"rules\" is a boolean, want a "
       "string"},
      {"a single pattern without the array", "exclude = \"gen/**\"\n",
       "/m/sub/modelwarden.toml:1:11: key \"exclude\" is a string, want an "
       "array of strings"},
      {"unknown value", "models = \"structs\"\n",
       "/m/sub/modelwarden.toml:1:10: key \"models\" has unknown value "
       "\"structs\", want \"all\" or \"gorm\""},
      {"values are case-sensitive", "rules = \"GORM\"\n",
       "/m/sub/modelwarden.toml:1:9: key \"rules\" has unknown value \"GORM\", "
       "want \"builtin\" or \"gorm\""},
      {"an element of the wrong type", "settings = [\"A\",\n  7]\n",
       "/m/sub/modelwarden.toml:2:3: key \"settings\": element 2 is an "
       "integer, "
       "want a string"},
      {"a bad pattern", "exclude = [\"ok/**\", \"/abs/x.go\"]\n",
       "/m/sub/modelwarden.toml:1:21: key \"exclude\": pattern \"/abs/x.go\": "
       "absolute path (patterns are relative to the file's directory)"},
      {"a setting with ';'", "settings = [\"softDelete;flag\"]\n",
       "/m/sub/modelwarden.toml:1:13: key \"settings\": \"softDelete;flag\" is "
       "not a setting name (GORM splits settings at ';')"},
      {"a setting with ':'", "settings = [\"softDelete:flag\"]\n",
       "/m/sub/modelwarden.toml:1:13: key \"settings\": \"softDelete:flag\" is "
       "not a setting name (a setting's name ends at ':')"},
      {"a setting with space around", "settings = [\" X\"]\n",
       "/m/sub/modelwarden.toml:1:13: key \"settings\": \" X\" is not a "
       "setting "
       "name (GORM trims the space around a setting's name)"},
      {"an empty setting", "settings = [\"\"]\n",
       "/m/sub/modelwarden.toml:1:13: key \"settings\": \"\" is not a setting "
       "name (an empty name)"},
      {"checks: a name that is no check",
       "checks = [\"all\", \"-comma-joined-setting\"]\n",
       "/m/sub/modelwarden.toml:1:18: key \"checks\": "
       "\"-comma-joined-setting\" is no check (write \"all\", a check's "
       "name, or '-' and a check's name; docs/checks.md lists the names)"},
      {"checks: an anchor is no name",
       "checks = [\"gorm-comma-joined-settings\"]\n",
       "/m/sub/modelwarden.toml:1:11: key \"checks\": "
       "\"gorm-comma-joined-settings\" is no check (write \"all\", a "
       "check's name, or '-' and a check's name; docs/checks.md lists the "
       "names)"},
      {"checks: \"-all\" is not a form", "checks = [\"-all\"]\n",
       "/m/sub/modelwarden.toml:1:11: key \"checks\": \"-all\" is no check "
       "(write \"all\", a check's name, or '-' and a check's name; "
       "docs/checks.md lists the names)"},
      {"checks: an analyzer is no check", "checks = [\"GormNullSafety\"]\n",
       "/m/sub/modelwarden.toml:1:11: key \"checks\": \"GormNullSafety\" is "
       "no check (write \"all\", a check's name, or '-' and a check's name; "
       "docs/checks.md lists the names)"},
      {"checks: a string, not a list", "checks = \"all\"\n",
       "/m/sub/modelwarden.toml:1:10: key \"checks\" is a string, want an "
       "array of strings"},
      {"checks_url: no scheme", "checks_url = \"wiki.example.com/checks\"\n",
       "/m/sub/modelwarden.toml:1:14: key \"checks_url\": "
       "\"wiki.example.com/checks\": want an http, https or file URL"},
      {"checks_url: another scheme", "checks_url = \"ftp://h/checks.md\"\n",
       "/m/sub/modelwarden.toml:1:14: key \"checks_url\": "
       "\"ftp://h/checks.md\": want an http, https or file URL"},
      {"checks_url: a fragment", "checks_url = \"https://h/checks.md#top\"\n",
       "/m/sub/modelwarden.toml:1:14: key \"checks_url\": "
       "\"https://h/checks.md#top\": the URL has a fragment; each finding "
       "adds its check's"},
      {"checks_url: a blank", "checks_url = \"https://h/my checks.md\"\n",
       "/m/sub/modelwarden.toml:1:14: key \"checks_url\": "
       "\"https://h/my checks.md\": the URL holds a blank or a control "
       "character"},
      {"checks_url: nothing after the scheme", "checks_url = \"https://\"\n",
       "/m/sub/modelwarden.toml:1:14: key \"checks_url\": \"https://\": the "
       "URL names nothing after its scheme"},
      {"checks_url: a list", "checks_url = [\"https://h/c.md\"]\n",
       "/m/sub/modelwarden.toml:1:14: key \"checks_url\" is an array, want a "
       "string"},
      // The first error in the file is named, whatever the keys' order.
      {"the first of two errors", "rules = 1\nexclude = 2\n",
       "/m/sub/modelwarden.toml:1:9: key \"rules\" is an integer, want a "
       "string"},
  };
  // Texts and messages are compared whole, so a changed hint, such as the list of known keys, has
  // to be updated in several cases.
  for (const Case& c : kCases) expectError(c.name, c.text, c.want);
}

// The `checks` list as staticcheck reads its own: items apply in order to
// an empty set; without the key every check runs.
TEST(ParseConfigFile, Checks) {
  using checks::Check;
  // The checks that run: every check but `off` when `all`, else `on`.
  struct Case {
    std::string_view name, text;
    bool all;
    std::vector<Check> on, off;
  };
  // A missing key and an empty list are opposites: the first runs every check, the second none.
  // Order matters within a list. In "-sql-tag", "sql-tag", "bad-default", "-bad-default" the first
  // item removes nothing from the empty set, the second adds sql-tag, and the last takes away what
  // the third added, so sql-tag alone remains.
  const Case kCases[] = {
      {"no key: every check", "rules = \"gorm\"\n", true, {}, {}},
      {"all", "checks = [\"all\"]\n", true, {}, {}},
      {"an empty list: none", "checks = []\n", false, {}, {}},
      {"names alone: only those",
       "checks = [\"sql-tag\", \"not-null-nullable\"]\n",
       false,
       {Check::kNotNullNullable, Check::kSqlTag},
       {}},
      {"a name taken away after all",
       "checks = [\"all\", \"-comma-joined-settings\"]\n",
       true,
       {},
       {Check::kCommaJoinedSettings}},
      {"later items win",
       "checks = [\"-sql-tag\", \"sql-tag\", \"bad-default\", "
       "\"-bad-default\"]\n",
       false,
       {Check::kSqlTag},
       {}},
      {"all after a removal adds it back",
       "checks = [\"-sql-tag\", \"all\"]\n",
       true,
       {},
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<ConfigFile> r = ParseConfigFile(kPath, c.text);
    ASSERT_TRUE(r.ok()) << r.status().message();
    const analysis::Config& config = r.value().analysis;
    // Walks the table of known checks instead of the expected lists, so a check that is switched
    // on or off by mistake is noticed too, and a newly added check is covered without a change
    // here.
    for (const checks::CheckInfo& info : checks::kChecks) {
      auto in = [&](const std::vector<Check>& list) {
        return std::find(list.begin(), list.end(), info.check) != list.end();
      };
      // When all is set, the off list names the exceptions and the on list is ignored; otherwise
      // it is the other way round. For "names alone", bad-default is not in the on list, so it
      // must be disabled.
      const bool want = c.all ? !in(c.off) : in(c.on);
      EXPECT_EQ(config.CheckEnabled(info.check), want) << info.name;
    }
  }
}

TEST(ParseConfigFile, ChecksUrl) {
  struct Case {
    std::string_view text, want_url;  // the link of sql-tag
  };
  // The configured URL is the base, and the fragment "#gorm-sql-tag" is appended to it. This is
  // why a checks_url that already has a fragment is an error in the table above. The empty text
  // shows the built-in base.
  const Case kCases[] = {
      {"",
       "https://github.com/modelwarden/modelwarden/blob/main/docs/"
       "checks.md#gorm-sql-tag"},
      {"checks_url = \"https://wiki.example.com/mw/checks.md\"\n",
       "https://wiki.example.com/mw/checks.md#gorm-sql-tag"},
      {"checks_url = \"http://intranet/checks\"\n",
       "http://intranet/checks#gorm-sql-tag"},
      {"checks_url = \"file:///usr/share/doc/modelwarden/checks.md\"\n",
       "file:///usr/share/doc/modelwarden/checks.md#gorm-sql-tag"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Result<ConfigFile> r = ParseConfigFile(kPath, c.text);
    ASSERT_TRUE(r.ok()) << r.status().message();
    // The base is taken from the parsed configuration, so the case without a key also proves that
    // the default reaches the link.
    EXPECT_EQ(
        checks::CheckUrl(r.value().analysis.checks_url, checks::Check::kSqlTag),
        c.want_url);
  }
}

// `n` copies of `s`.
std::string repeat(std::string_view s, int n) {
  // A count of zero or less gives an empty string, so dotted(1) is just "a". A key from dotted(n)
  // has 2n - 1 characters, and its segment k starts 2(k - 1) characters after the first. The
  // columns expected below are worked out from this.
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A key of `n` segments "a.a.a...".
std::string dotted(int n) { return "a" + repeat(".a", n - 1); }

// Every way of nesting, far past what toml++ can build and free without
// running out of stack (the release build crashed at a key of 200,000
// segments, the sanitizer build at 20,000): refused as any bad file is,
// before toml++ reads it.
TEST(ParseConfigFile, RefusesDeepNesting) {
  // The error is expected where level 257 begins, so the exact depth does not show in the
  // positions; it just has to be far beyond the bound.
  constexpr int kDeep = 200'000;
  struct Case {
    std::string name, text;
    int line, column;
  };
  // Key segments, arrays and inline tables count one level apiece, and the position is that of
  // level 257. A plain dotted key gets there at segment 257, column 2 * 257 - 1 = 513. In
  // "settings = {" the key and the brace use two levels, so it is segment 255, 2 * 254 characters
  // after column 13. For nested arrays the key uses one, so it is bracket 256. A repeated "{a = "
  // adds two levels in five characters: after 127 rounds there are 255, the next brace is 256 and
  // the "a" behind it 257.
  const Case kCases[] = {
      {"a dotted key", dotted(kDeep) + " = 1\n", 1, 513},
      {"a table header", "[" + dotted(kDeep) + "]\n", 1, 514},
      {"an array-of-tables header", "[[" + dotted(kDeep) + "]]\n", 1, 515},
      {"a dotted key in an inline table",
       "settings = {" + dotted(kDeep) + " = 1}\n", 1, 13 + 2 * 254},
      {"nested arrays", "exclude = " + repeat("[", kDeep), 1, 11 + 255},
      {"nested inline tables", "rules = " + repeat("{a = ", kDeep), 1,
       9 + 5 * 127 + 1},
      {"inline tables under long dotted keys",
       "models = 1\n" + repeat(dotted(255) + " = {", 256) + "}\n", 2, 514},
      {"all of them",
       "[" + dotted(100) + "]\n" + dotted(100) + " = [{" + dotted(kDeep) +
           " = 1}]\n",
       2, 2 * 100 + 6 + 2 * 53 + 1},
  };
  // Several of these texts have other errors too, such as unclosed brackets or "models = 1" on the
  // first line. The nesting error is expected in their place, which shows that the depth is
  // checked before syntax and value types.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<ConfigFile> r = ParseConfigFile(kPath, c.text);
    ASSERT_FALSE(r.ok());
    // The position is formatted from the case's numbers, so the sums in the table can stay written
    // out as they were derived.
    EXPECT_EQ(r.status().message(),
              GoFormat("%s:%d:%d: nested too deeply: more than 256 levels of "
                       "tables, arrays and dotted keys",
                       kPath, c.line, c.column));
  }
}

// Up to the bound toml++ reads the text, builds its tree and frees it
// (under the sanitizer build as well), and the errors are its own or ours.
TEST(ParseConfigFile, ReadsNestingUpToTheBound) {
  // Arrays of tables, each header one segment longer: every segment is an
  // array and a table, twice as deep a tree as the header's segments.
  std::string tables;
  // Gives "[[a]]", "[[a.a]]" and so on up to 256 segments, which is the bound itself. The key of
  // the first header starts at column 3, after the two brackets, and that is where its error is
  // expected.
  for (int n = 1; n <= 256; ++n) tables += "[[" + dotted(n) + "]]\n";
  struct Case {
    std::string name, text, want;
  };
  // These texts reach the limit of 256 exactly: a key of 256 segments, four rounds of 63 segments
  // and a brace (4 * 64), and one key with 255 brackets. They still fail, but with an ordinary key
  // or type error, which proves that they got past the depth check. In the nested arrays the outer
  // bracket is at column 11, so its first element, the next bracket, is at column 12.
  const Case kCases[] = {
      {"a dotted key", dotted(256) + " = 1\n",
       "/m/sub/modelwarden.toml:1:1: unknown key \"a\" (the keys are models, "
       "rules, exclude, settings, checks and checks_url)"},
      {"arrays of tables", tables,
       "/m/sub/modelwarden.toml:1:3: unknown key \"a\" (the keys are models, "
       "rules, exclude, settings, checks and checks_url)"},
      {"inline tables under dotted keys",
       repeat(dotted(63) + " = {", 4) + repeat("}", 4) + "\n",
       "/m/sub/modelwarden.toml:1:1: unknown key \"a\" (the keys are models, "
       "rules, exclude, settings, checks and checks_url)"},
      {"nested arrays", "exclude = " + repeat("[", 255) + repeat("]", 255),
       "/m/sub/modelwarden.toml:1:12: key \"exclude\": element 1 is an "
       "array, want a string"},
  };
  for (const Case& c : kCases) expectError(c.name, c.text, c.want);
}

// Patterns are relative to the file's directory and match the real file
// name; files outside the directory are never excluded.
TEST(ConfigFileExcludes, RelativeToTheFilesDirectory) {
  // The three patterns cover a bare directory name, "**" for any depth, and "*" within one path
  // component.
  Result<ConfigFile> r = ParseConfigFile(
      kPath, "exclude = [\"gen\", \"**/*_mock.go\", \"api/*.go\"]\n");
  ASSERT_TRUE(r.ok()) << r.status().message();
  const ConfigFile& f = r.value();
  struct Case {
    std::string_view file;
    bool want;
  };
  const Case kCases[] = {
      {"/m/sub/gen/a.go", true},
      {"/m/sub/gen/deep/a.go", true},
      {"/m/sub/generated/a.go", false},
      {"/m/sub/x/y/user_mock.go", true},
      {"/m/sub/user_mock.go", true},
      {"/m/sub/api/user.go", true},
      {"/m/sub/api/v2/user.go", false},
      {"/m/sub/models/user.go", false},
      // Outside the file's directory, even where a pattern would match.
      {"/m/gen/a.go", false},
      {"/m/subx/gen/a.go", false},
      {"/other/user_mock.go", false},
      {"/m/sub", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    // Excludes takes the full path; making it relative to the directory of the file is its own
    // work.
    EXPECT_EQ(f.Excludes(c.file), c.want);
  }

  // At the root the directory is "/" and already ends in a slash. Adding another one before
  // comparing would make "//", which no path starts with, and "/gen/a.go" would no longer be
  // excluded.
  Result<ConfigFile> at_root =
      ParseConfigFile("/modelwarden.toml", "exclude = [\"gen\"]\n");
  ASSERT_TRUE(at_root.ok());
  EXPECT_EQ(at_root.value().dir, "/");
  EXPECT_TRUE(at_root.value().Excludes("/gen/a.go"));
  EXPECT_FALSE(at_root.value().Excludes("/src/a.go"));
}

}  // namespace
}  // namespace mw::config
