// UTF-8 read and written the way Go's unicode/utf8 package does it, and the
// character classes of Go's unicode package that our texts need, for the
// places that must agree with Go byte for byte: the scanner, quoting in
// messages, JSON strings, struct-tag values, tag trimming and identifier
// checks.
//
// Go never fails on bad input: a byte that starts no valid sequence (a
// stray continuation byte, a truncated sequence, an overlong form, an
// encoded surrogate or a code point beyond U+10FFFF) decodes as U+FFFD
// with size 1, so a loop steps over exactly that byte and goes on. An
// encoded U+FFFD in the text is a real rune of size 3; callers that must
// tell the two apart look at the size.
//
// Plain functions of their arguments: no state, safe from any thread.

#ifndef MODELWARDEN_SUPPORT_UTF8_H_
#define MODELWARDEN_SUPPORT_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace mw {

// U+FFFD, what invalid bytes and unencodable runes become.
inline constexpr char32_t kRuneError = 0xFFFD;
// The largest Unicode code point.
inline constexpr char32_t kMaxRune = 0x10FFFF;

struct DecodedRune {
  char32_t rune;
  size_t size;  // bytes taken; 0 only for empty input
};

// The rune at the front of s (utf8.DecodeRuneInString): {kRuneError, 1}
// for invalid UTF-8 and {kRuneError, 0} for an empty s.
DecodedRune DecodeRune(std::string_view s);

// The rune that ends s (utf8.DecodeLastRuneInString), with the same
// results for invalid and empty input. A sequence counts only if it ends
// exactly at the end of s.
DecodedRune DecodeLastRune(std::string_view s);

// Whether r can be encoded: at most U+10FFFF and no surrogate half.
bool ValidRune(char32_t r);

// Appends r encoded as UTF-8 (utf8.AppendRune); a rune that ValidRune
// rejects is written as U+FFFD.
void AppendRune(std::string* out, char32_t r);

// The number of runes in s, each invalid byte counting as one
// (utf8.RuneCountInString).
size_t RuneCount(std::string_view s);

// Whether r is white space as unicode.IsSpace says: \t \n \v \f \r, U+0085,
// the Zs category (U+0020, U+00A0, U+1680, U+2000..U+200A, U+202F, U+205F,
// U+3000), U+2028 and U+2029.
bool IsSpace(char32_t r);

// unicode.IsPrint (and strconv.IsPrint): letters, marks, numbers,
// punctuation, symbols and the ASCII space. The categories come from
// utf8proc; its Unicode version can differ from the one Go was built with,
// and then newly assigned code points can be judged differently (both are
// at Unicode 15.0 today).
bool IsPrint(char32_t r);

// s without leading and trailing white space (IsSpace), read as UTF-8 the
// way strings.TrimSpace reads it: an invalid byte is no space.
std::string_view TrimSpace(std::string_view s);

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_UTF8_H_
