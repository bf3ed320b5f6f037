#include "support/goCase.h"

#include <utf8proc.h>

#include "support/utf8.h"

namespace mw {
namespace {

char32_t upperRune(char32_t r) {
  // utf8proc upper-cases U+00DF to U+1E9E, a mapping Unicode gives only as
  // the full one ("SS"); Go's simple mapping leaves the rune alone. It is
  // the one rune where the two differ.
  if (r == 0xDF) return r;
  return static_cast<char32_t>(
      utf8proc_toupper(static_cast<utf8proc_int32_t>(r)));
}

char32_t lowerRune(char32_t r) {
  return static_cast<char32_t>(
      utf8proc_tolower(static_cast<utf8proc_int32_t>(r)));
}

// ASCII letters from `from` to `from + 25` move by `shift`, without a
// table lookup: setting names and their values are nearly always ASCII.
std::string mapCase(std::string_view s, char from, int shift,
                    char32_t (*map)(char32_t)) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    const char c = s.front();
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c >= from && c <= from + 25 ? static_cast<char>(c + shift)
                                                : c);
      s.remove_prefix(1);
      continue;
    }
    const DecodedRune d = DecodeRune(s);
    s.remove_prefix(d.size);
    AppendRune(&out, map(d.rune));
  }
  return out;
}

}  // namespace

std::string GoToUpper(std::string_view s) {
  return mapCase(s, 'a', 'A' - 'a', &upperRune);
}

std::string GoToLower(std::string_view s) {
  return mapCase(s, 'A', 'a' - 'A', &lowerRune);
}

}  // namespace mw
