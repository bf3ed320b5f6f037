// UnquoteInterpreted against strconv.Unquote on "..." literals: the
// expected values and rejections are Go 1.26's.

#include "support/goUnquote.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "support/goFormat.h"
#include "support/utf8.h"

namespace mw {
namespace {

TEST(UnquoteInterpreted, MatchesGo) {
  struct Case {
    std::string_view name, in;
    std::optional<std::string_view> want;  // nullopt: strconv rejects it
  };
  const Case kCases[] = {
      {"empty", R"("")", ""},
      {"plain", R"("gorm:x")", "gorm:x"},
      {"single-letter escapes", R"("\a\b\f\n\r\t\v\\\"")",
       "\a\b\f\n\r\t\v\\\""},
      {"hex byte, not UTF-8 on its own", R"("\xff\x41")", "\xff" "A"},
      {"octal", R"("\101\377")", "A\xff"},
      {"octal above 255", R"("\400")", std::nullopt},
      {"short octal", R"("\12")", std::nullopt},
      {"short hex", R"("\x4")", std::nullopt},
      {"bad hex digit", R"("\xg0")", std::nullopt},
      {"four-digit rune", R"("\u00e9")", "é"},
      {"eight-digit rune", R"("\U0001F600")", "\U0001F600"},
      {"surrogate half", R"("\ud800")", std::nullopt},
      {"beyond U+10FFFF", R"("\U00110000")", std::nullopt},
      {"apostrophe escape is for runes only", R"("\'")", std::nullopt},
      {"unknown escape", R"("\q")", std::nullopt},
      {"backslash at the end", "\"a\\\"", std::nullopt},
      {"unescaped quote inside", R"("a"b")", std::nullopt},
      {"line feed inside", "\"a\nb\"", std::nullopt},
      // Not an interpreted literal at all (strconv.Unquote would read it
      // as a raw one): callers decode raw literals themselves.
      {"raw literal", "`a`", std::nullopt},
      {"no closing quote", R"("a)", std::nullopt},
      {"a lone quote", R"(")", std::nullopt},
      {"invalid UTF-8 becomes U+FFFD", "\"a\xff\"", "a\uFFFD"},
      {"valid UTF-8 stays", "\"ü\"", "ü"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> got = UnquoteInterpreted(c.in);
    if (!c.want.has_value()) {
      EXPECT_EQ(got, std::nullopt);
    } else {
      EXPECT_EQ(got, std::string(*c.want));
    }
  }
}

// strconv.Unquote(strconv.Quote(s)) == s for every valid UTF-8 s: our
// quoting and unquoting must be each other's inverse on the escapes Go
// writes (\x for control bytes, \u and \U for unprintable runes).
TEST(UnquoteInterpreted, UndoesGoQuote) {
  std::mt19937 rng(7);
  const char32_t kRunes[] = {'a', '"',    '\\',   '\n',    0,       0x7f,
                             0xe9, 0x2028, 0xfeff, 0x1F600, 0x10FFFF};
  for (int i = 0; i < 2000; ++i) {
    std::string s;
    const size_t n = rng() % 12;
    for (size_t k = 0; k < n; ++k) {
      AppendRune(&s, kRunes[rng() % std::size(kRunes)]);
    }
    SCOPED_TRACE(GoQuote(s));
    EXPECT_EQ(UnquoteInterpreted(GoQuote(s)), s);
  }
}

}  // namespace
}  // namespace mw
