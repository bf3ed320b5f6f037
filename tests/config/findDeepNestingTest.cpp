// FindDeepNesting: every way a TOML text nests (table headers, dotted keys,
// arrays, inline tables and their mixtures) is counted up to the bound and
// refused past it, at the place toml++ would name; strings and comments
// count for nothing.

#include "config/findDeepNesting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace mw::config {
namespace {

// `n` copies of `s`.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A key of `n` segments "a.a.a...".
std::string dotted(int n) { return "a" + repeat(".a", n - 1); }

// `n` inline tables, each under a key of `segments` segments, around
// "x = 1": a.a = {a.a = {... x = 1 }}.
std::string inlineTables(int n, int segments) {
  return repeat(dotted(segments) + " = {", n) + "x = 1" + repeat("}", n);
}

constexpr int kMax = kMaxNesting;

TEST(FindDeepNesting, Shapes) {
  struct Case {
    std::string name, text;
    std::optional<TomlPlace> want;
  };
  const Case kCases[] = {
      {"a configuration",
       "models = \"gorm\"\nexclude = [\"gen/**\"]  # generated\n"
       "settings = []\n",
       std::nullopt},
      // Dotted keys: each segment is a level, the 257th is too deep.
      {"dotted key at the bound", dotted(kMax) + " = 1\n", std::nullopt},
      {"dotted key past the bound", dotted(kMax + 1) + " = 1\n",
       TomlPlace{1, 2 * kMax + 1}},
      {"spaced and quoted segments",
       "b . \"q.q\" . 'l' " + repeat(". a ", kMax - 3) + ". z = 1\n",
       TomlPlace{1, 16 + 4 * (kMax - 3) + 3}},
      {"far past the bound", dotted(200'000) + " = 1\n",
       TomlPlace{1, 2 * kMax + 1}},
      // Table headers, and the keys under them, which add their own.
      {"table header past the bound", "[" + dotted(kMax + 1) + "]\n",
       TomlPlace{1, 2 * kMax + 2}},
      {"array-of-tables header past the bound",
       "x = 1\n[[ " + dotted(kMax + 1) + " ]]\n", TomlPlace{2, 2 * kMax + 4}},
      {"keys under a header, at the bound",
       "[" + dotted(200) + "]\n" + dotted(kMax - 200) + " = 1\n", std::nullopt},
      {"keys under a header, past the bound",
       "[" + dotted(200) + "]\n" + dotted(kMax - 199) + " = 1\n",
       TomlPlace{2, 2 * (kMax - 200) + 1}},
      {"a header starts again from the top",
       "[" + dotted(kMax) + "]\n[b]\n" + dotted(kMax - 1) + " = 1\n",
       std::nullopt},
      // Arrays and inline tables: each bracket is a level.
      {"arrays at the bound", "a = " + repeat("[", kMax - 1), std::nullopt},
      {"arrays past the bound", "a = " + repeat("[", kMax) + repeat("]", kMax),
       TomlPlace{1, 4 + kMax}},
      {"arrays over lines", "a = [\n" + repeat("  [ # [\n", kMax),
       TomlPlace{kMax, 3}},
      // a = {a = {...: the 129th key is the 257th level.
      {"inline tables past the bound", inlineTables(kMax, 1) + "\n",
       TomlPlace{1, 5 * 128 + 1}},
      // Two keys of 85 segments and their tables make 172 levels; the last
      // segment of the third key is the 257th.
      {"dotted keys in inline tables", inlineTables(3, 85) + "\n",
       TomlPlace{1, 2 * 173 + 2 * 84 + 1}},
      {"256 inline tables, each under 255 segments",
       inlineTables(kMax, kMax - 1) + "\n", TomlPlace{1, 2 * (kMax - 1) + 4}},
      {"arrays of inline tables",
       "a = " + repeat("[{b = ", 86) + "1" + repeat("}]", 86) + "\n",
       TomlPlace{1, 4 + 6 * 85 + 1}},
      // Strings and comments hold no structure. Each case stands one level
      // short of the bound, where a bracket counted would be too deep, and
      // the array it opens must close for the last line to stay within it.
      {"brackets, braces and dots in strings",
       dotted(kMax - 1) +
           " = [\"[{a.a\", '[', \"\"\"\n[\n\\\"\"\"\"\"\", '''\n{'''']\nb = " +
           repeat("[", kMax - 1) + "\n",
       std::nullopt},
      {"brackets in comments",
       dotted(kMax - 1) + " = [ # [\n 1 ] # {\n[b] # [\nc = " +
           repeat("[", kMax - 2) + "\n",
       std::nullopt},
      {"an escaped quote does not end a basic string",
       dotted(kMax - 1) + " = [\"\\\" [\"]\nb = " + repeat("[", kMax - 1),
       std::nullopt},
      {"a multi-line string ends at the first three quotes",
       "a = \"\"\"x\"\"\" \nb = " + repeat("[", kMax), TomlPlace{2, 4 + kMax}},
      // A date and a time apart are one value: "00.5" is no key of two
      // segments, one level past the key "a" at the bound.
      {"a date and a time",
       "t.a = " + repeat("{a = ", 127) + "1979-05-27 07:32:00.5" +
           repeat("}", 127) + "\n",
       std::nullopt},
      // Places as toml++ counts them: code points, after a byte order mark.
      {"columns in code points", "# é\r\n\"é\"." + dotted(kMax) + " = 1\n",
       TomlPlace{2, 2 * kMax + 3}},
      {"a byte order mark", "\xEF\xBB\xBF" + dotted(kMax + 1) + " = 1\n",
       TomlPlace{1, 2 * kMax + 1}},
      // Malformed texts are read on: nothing deep gets past.
      {"an unterminated string ends at the line",
       "a = \"[[[\n" + dotted(kMax + 1) + " = 1\n", TomlPlace{2, 2 * kMax + 1}},
      {"an unterminated multi-line string hides the rest",
       "a = '''\n" + dotted(kMax + 1) + " = 1\n", std::nullopt},
      {"junk before a deep value",
       "a b c = ! " + repeat("[", 2 * kMax) + "\n" + repeat("{", 2 * kMax),
       std::nullopt},
      {"a deep value after junk in an inline table",
       "a = {!, ] = b = " + repeat("[", kMax) + "\n",
       TomlPlace{1, 16 + kMax - 2}},
      {"invalid UTF-8 is read past", "\xff\xfe = [\n" + dotted(kMax + 1),
       TomlPlace{2, 2 * kMax + 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<TomlPlace> got = FindDeepNesting(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got.has_value()) continue;
    EXPECT_EQ(got->line, c.want->line);
    EXPECT_EQ(got->column, c.want->column);
  }
}

}  // namespace
}  // namespace mw::config
