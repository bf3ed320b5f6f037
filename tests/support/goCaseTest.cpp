// GoToUpper and GoToLower against strings.ToUpper and strings.ToLower: the
// expected texts were printed by Go 1.26 (Unicode 15.0).

#include "support/goCase.h"

#include <gtest/gtest.h>

#include <string_view>

namespace mw {
namespace {

TEST(GoCase, MatchesGo) {
  struct Case {
    std::string_view name, in, upper, lower;
  };
  const Case kCases[] = {
      {"ASCII", "Hello, World! 123", "HELLO, WORLD! 123", "hello, world! 123"},
      {"Latin-1", "café", "CAFÉ", "café"},
      {"upper-case Latin-1", "CAFÉ", "CAFÉ", "café"},
      // Simple mappings only: sharp s has no single upper-case rune, and
      // the capital sharp s lower-cases to it.
      {"sharp s", "straße", "STRAßE", "straße"},
      {"capital sharp s", "STRASSEẞ", "STRASSEẞ", "strasseß"},
      {"title case", "ǅ", "Ǆ", "ǆ"},
      {"long s", "ſ", "S", "ſ"},
      {"Kelvin sign", "\u212A", "\u212A", "k"},
      {"dotted capital I", "İ", "İ", "i"},
      {"dotless i", "ı", "I", "ı"},
      {"no final sigma", "ΣΑΣ σας", "ΣΑΣ ΣΑΣ", "σασ σας"},
      {"title case without an upper case", "ῼ", "ῼ", "ῳ"},
      {"ligature", "ﬀ", "ﬀ", "ﬀ"},
      {"n with apostrophe", "ŉ", "ŉ", "ŉ"},
      {"Georgian", "ა", "Ა", "ა"},
      {"Cherokee", "ꭰ", "Ꭰ", "ꭰ"},
      {"outside the BMP", "𐐨𐐀", "𐐀𐐀", "𐐨𐐨"},
      // Invalid UTF-8 becomes U+FFFD byte by byte, even where no letter
      // changes.
      {"invalid byte", "a\xff" "b", "A\uFFFDB", "a\uFFFDb"},
      {"truncated sequence", "\xc3", "\uFFFD", "\uFFFD"},
      {"encoded surrogate", "\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD",
       "\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD",
       "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a real U+FFFD", "\uFFFD", "\uFFFD", "\uFFFD"},
      {"empty", "", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GoToUpper(c.in), c.upper);
    EXPECT_EQ(GoToLower(c.in), c.lower);
  }
}

}  // namespace
}  // namespace mw
