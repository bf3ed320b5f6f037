// DecodeRune, DecodeLastRune, AppendRune and RuneCount against Go's
// unicode/utf8 results, and the decoder against utf8proc's validity rules
// over every short byte sequence.

#include "support/utf8.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mw {
namespace {

// Both decoder tests share this row. A sequence that fails to decode is expected as kRuneError
// with size 1, and size 0 belongs to empty input alone. The size therefore tells a failure from an
// encoded U+FFFD, which gives the same rune with size 3.
struct DecodeCase {
  std::string_view name, in;
  char32_t rune;
  size_t size;
};

// The decoder comes in as a function pointer so that forward and backward decoding are held to the
// same checks. EXPECT lets the remaining rows run after one fails.
void expectDecodes(DecodedRune (*decode)(std::string_view),
                   std::span<const DecodeCase> cases) {
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedRune d = decode(c.in);
    EXPECT_EQ(d.rune, c.rune);
    EXPECT_EQ(d.size, c.size);
  }
}

TEST(DecodeRune, MatchesGoUtf8) {
  // A string_view made from a plain literal ends at its first NUL, so the NUL row passes its
  // length of 2. A hex escape swallows every hex digit after it, which is why the 'A' in the bad
  // third byte row is written \x41. An error has size 1 even where more bytes looked good: in E2
  // 82 41 a caller resumes at 82, not at 41.
  const DecodeCase kCases[] = {
      {"empty", "", kRuneError, 0},
      {"ASCII, rest ignored", "a\xff", 'a', 1},
      {"NUL", std::string_view("\0x", 2), 0, 1},
      {"smallest two-byte", "\xC2\x80", 0x80, 2},
      {"largest two-byte", "\xDF\xBF", 0x7FF, 2},
      {"smallest three-byte", "\xE0\xA0\x80", 0x800, 3},
      {"last before surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
      {"first after surrogates", "\xEE\x80\x80", 0xE000, 3},
      {"encoded U+FFFD is a real rune", "\xEF\xBF\xBD", 0xFFFD, 3},
      {"largest three-byte", "\xEF\xBF\xBF", 0xFFFF, 3},
      {"smallest four-byte", "\xF0\x90\x80\x80", 0x10000, 4},
      {"largest rune", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"lone continuation byte", "\x80", kRuneError, 1},
      {"overlong two-byte", "\xC0\x80", kRuneError, 1},
      {"overlong C1", "\xC1\xBF", kRuneError, 1},
      {"overlong three-byte", "\xE0\x9F\xBF", kRuneError, 1},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", kRuneError, 1},
      {"surrogate half", "\xED\xA0\x80", kRuneError, 1},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", kRuneError, 1},
      {"F5 starts nothing", "\xF5\x80\x80\x80", kRuneError, 1},
      {"FF", "\xFF", kRuneError, 1},
      {"truncated two-byte", "\xC3", kRuneError, 1},
      {"truncated three-byte", "\xE2\x82", kRuneError, 1},
      {"truncated four-byte", "\xF0\x9F\x98", kRuneError, 1},
      {"bad third byte", "\xE2\x82\x41", kRuneError, 1},
      {"bad fourth byte", "\xF0\x9F\x98\xC0", kRuneError, 1},
  };
  expectDecodes(&DecodeRune, kCases);
}

TEST(DecodeLastRune, MatchesGoUtf8) {
  // The rune must end exactly at the end of the text. In C3 A9 A9 the pair C3 A9 stops one byte
  // short, so the last A9 is an error of its own. A rune has at most four bytes, so a start byte
  // five back cannot own the last one.
  const DecodeCase kCases[] = {
      {"empty", "", kRuneError, 0},
      {"ASCII", "\xffz", 'z', 1},
      {"two-byte at the end", "x\xC3\xA9", 0xE9, 2},
      {"four-byte at the end", "\xF0\x9F\x98\x80", 0x1F600, 4},
      {"lone start byte", "ab\xC3", kRuneError, 1},
      {"continuation after ASCII", "a\x80", kRuneError, 1},
      {"one continuation byte too many", "\xC3\xA9\xA9", kRuneError, 1},
      {"only continuation bytes", "\x80\x80\x80\x80\x80", kRuneError, 1},
      {"start byte five back is out of reach", "\xF0\x80\x80\x80\x80",
       kRuneError, 1},
      {"overlong at the end", "a\xC0\x80", kRuneError, 1},
      {"surrogate at the end", "\xED\xA0\x80", kRuneError, 1},
  };
  expectDecodes(&DecodeLastRune, kCases);
}

// Every rune AppendRune writes decodes to itself with the length Go gives
// it; surrogates and runes beyond U+10FFFF come back as U+FFFD.
TEST(AppendRune, RoundTripsEveryCodePoint) {
  // The bound takes in two values past kMaxRune, so the replacement of runes that are too large is
  // covered along with the surrogates.
  for (char32_t r = 0; r <= kMaxRune + 2; ++r) {
    const auto code = static_cast<uint32_t>(r);  // for failure messages
    std::string s;
    AppendRune(&s, r);
    const bool valid = ValidRune(r);
    // The ranges are spelled out here so that ValidRune is checked against them before its answer
    // is used to choose the expected rune.
    EXPECT_EQ(valid, r <= kMaxRune && (r < 0xD800 || r > 0xDFFF)) << code;
    const char32_t want = valid ? r : kRuneError;
    // The length follows from the rune that is written, not from r. A surrogate such as 0xD800 and
    // a value past the top are both written as U+FFFD, which is below 0x10000 and takes 3 bytes.
    const size_t want_size = want < 0x80      ? 1
                             : want < 0x800   ? 2
                             : want < 0x10000 ? 3
                                              : 4;
    // ASSERT ends the test at the first bad code point; with EXPECT one broken range could print a
    // failure for each of its runes.
    ASSERT_EQ(s.size(), want_size) << code;
    const DecodedRune d = DecodeRune(s);
    ASSERT_EQ(d.rune, want) << code;
    ASSERT_EQ(d.size, want_size) << code;
    // The leading "x" makes the backward decoder stop at the rune's start byte instead of at the
    // beginning of the string.
    ASSERT_EQ(DecodeLastRune("x" + s).rune, want) << code;
  }
  std::string s;
  // As a signed 32-bit number this value is -1, so a signed comparison with kMaxRune would wrongly
  // let it pass.
  AppendRune(&s, 0xFFFFFFFF);
  EXPECT_EQ(s, "\xEF\xBF\xBD");
}

// Which sequences are valid is settled by the Unicode standard; utf8proc
// applies the same table, so both must accept exactly the same inputs.
TEST(DecodeRune, AcceptsWhatUtf8procAccepts) {
  // An ASSERT inside the lambda returns from the lambda only, so the loops below go on to the next
  // string after a mismatch.
  auto check = [](const std::string& s) {
    utf8proc_int32_t cp = 0;
    const utf8proc_ssize_t n = utf8proc_iterate(
        reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
        static_cast<utf8proc_ssize_t>(s.size()), &cp);
    const DecodedRune d = DecodeRune(s);
    // utf8proc reports an invalid sequence as a negative number, where DecodeRune gives kRuneError
    // and steps over one byte. The strings below are never empty, so size 1 holds for every
    // failure.
    if (n <= 0) {
      ASSERT_EQ(d.rune, kRuneError);
      ASSERT_EQ(d.size, 1u);
    } else {
      ASSERT_EQ(d.rune, static_cast<char32_t>(cp));
      ASSERT_EQ(d.size, static_cast<size_t>(n));
    }
  };
  // Every one-, two- and three-byte string, and four-byte ones whose last
  // two bytes are at the edges of the continuation range or just outside.
  const unsigned char kEdges[] = {0x00, 0x7F, 0x80, 0xBF, 0xC0, 0xFF};
  std::string s;
  for (int a = 0; a < 256; ++a) {
    s.assign(1, static_cast<char>(a));
    check(s);
    for (int b = 0; b < 256; ++b) {
      // With an ASCII first byte this also shows that the second byte is left alone: both sides
      // must report size 1 whatever b is.
      s.assign({static_cast<char>(a), static_cast<char>(b)});
      check(s);
      if (a < 0xE0) continue;  // shorter sequences need no third byte
      for (int c = 0; c < 256; ++c) {
        s.assign({static_cast<char>(a), static_cast<char>(b),
                  static_cast<char>(c)});
        check(s);
      }
      // Only first bytes from F0 up can call for a fourth byte. The edge values keep this to 16 *
      // 256 * 36 = 147,456 strings, where trying every byte would take 268 million. The second
      // byte still runs through all values, because it decides overlong forms (F0 8F) and runes
      // past the top (F4 90).
      if (a < 0xF0) continue;
      for (unsigned char c : kEdges) {
        for (unsigned char d : kEdges) {
          s.assign({static_cast<char>(a), static_cast<char>(b),
                    static_cast<char>(c), static_cast<char>(d)});
          check(s);
        }
      }
    }
  }
}

TEST(RuneCount, CountsInvalidBytesOneEach) {
  struct Case {
    std::string_view name, in;
    size_t want;
  };
  // The mixed row has 1 + 2 + 3 + 4 = 10 bytes and 4 runes. In the invalid row FF counts one, C3
  // counts one because 41 does not continue it, 41 is 'A', and the truncated E2 82 counts as two,
  // which makes 5.
  const Case kCases[] = {
      {"empty", "", 0},
      {"ASCII", "abc", 3},
      {"mixed widths", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 4},
      {"invalid bytes", "\xff\xC3\x41\xE2\x82", 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RuneCount(c.in), c.want);
  }
}

// strings.TrimSpace reads UTF-8 and trims unicode.IsSpace runes.
TEST(TrimSpace, GoWhiteSpace) {
  struct Case {
    std::string_view name, in, want;
  };
  // Trimming goes by decoded runes, not bytes. A lone A0 or 85 has the number of a space rune but
  // decodes as an error, so it stays. In x 80 C2 A0 the final C2 A0 is removed, then the stray 80
  // stops the trimming. C0 A0 would be 0x20 if overlong forms were accepted.
  const Case kCases[] = {
      {"ASCII white space", " \t\n\v\f\rx y\r\n", "x y"},
      {"NEL and no-break space", "\xC2\x85\xC2\xA0x\xC2\xA0\xC2\x85", "x"},
      {"ogham, en quad, hair space", "\xE1\x9A\x80\xE2\x80\x80x\xE2\x80\x8A",
       "x"},
      {"line and paragraph separators", "\xE2\x80\xA8x\xE2\x80\xA9", "x"},
      {"narrow nbsp, math space, ideographic space",
       "\xE2\x80\xAF\xE2\x81\x9Fx\xE3\x80\x80", "x"},
      {"zero width space is no space", "\xE2\x80\x8Bx\xE2\x80\x8B",
       "\xE2\x80\x8Bx\xE2\x80\x8B"},
      {"mongolian vowel separator is no space", "\xE1\xA0\x8Ex",
       "\xE1\xA0\x8Ex"},
      {"a lone Latin-1 byte is invalid UTF-8", "\xA0x\x85", "\xA0x\x85"},
      {"a truncated sequence is kept", "x\xE2\x80", "x\xE2\x80"},
      {"continuation bytes before a space", "x\x80\xC2\xA0", "x\x80"},
      {"overlong space is no space", "\xC0\xA0x", "\xC0\xA0x"},
      {"all white space", " \xC2\xA0\t", ""},
      {"empty", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TrimSpace(c.in), c.want);
  }
}

}  // namespace
}  // namespace mw
