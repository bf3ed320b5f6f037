#include "support/utf8.h"

#include <utf8proc.h>

namespace mw {
namespace {

constexpr DecodedRune kInvalid{kRuneError, 1};

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

bool isAsciiSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

DecodedRune DecodeRune(std::string_view s) {
  if (s.empty()) return {kRuneError, 0};
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {b0, 1};
  // C0 and C1 could only start overlong two-byte forms; F5 and up would
  // encode beyond U+10FFFF.
  if (b0 < 0xC2 || b0 > 0xF4) return kInvalid;
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  if (b0 < 0xE0) {
    if (s.size() < 2 || !isContinuation(at(1))) return kInvalid;
    return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (at(1) & 0x3F)), 2};
  }
  // Checking the second byte's range is enough to rule out the overlong
  // forms (after E0 and F0), the surrogates (after ED) and code points
  // beyond U+10FFFF (after F4).
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 == 0xE0) lo = 0xA0;
  if (b0 == 0xED) hi = 0x9F;
  if (b0 == 0xF0) lo = 0x90;
  if (b0 == 0xF4) hi = 0x8F;
  if (s.size() < 2 || at(1) < lo || at(1) > hi) return kInvalid;
  if (b0 < 0xF0) {
    if (s.size() < 3 || !isContinuation(at(2))) return kInvalid;
    return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((at(1) & 0x3F) << 6) |
                                  (at(2) & 0x3F)),
            3};
  }
  if (s.size() < 4 || !isContinuation(at(2)) || !isContinuation(at(3))) {
    return kInvalid;
  }
  return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((at(1) & 0x3F) << 12) |
                                ((at(2) & 0x3F) << 6) | (at(3) & 0x3F)),
          4};
}

DecodedRune DecodeLastRune(std::string_view s) {
  if (s.empty()) return {kRuneError, 0};
  const size_t end = s.size();
  const auto last = static_cast<unsigned char>(s[end - 1]);
  if (last < 0x80) return {last, 1};
  // A rune is at most four bytes, so its first byte is no further back
  // than that; continuation bytes are skipped to find it.
  const size_t lim = end >= 4 ? end - 4 : 0;
  size_t start = end - 1;
  while (start > lim && isContinuation(static_cast<unsigned char>(s[start]))) {
    --start;
  }
  const DecodedRune d = DecodeRune(s.substr(start));
  if (start + d.size != end) return kInvalid;
  return d;
}

bool ValidRune(char32_t r) {
  return r <= kMaxRune && !(r >= 0xD800 && r <= 0xDFFF);
}

void AppendRune(std::string* out, char32_t r) {
  if (!ValidRune(r)) r = kRuneError;
  if (r < 0x80) {
    out->push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (r >> 6)));
    out->push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (r >> 12)));
    out->push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (r >> 18)));
    out->push_back(static_cast<char>(0x80 | ((r >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

size_t RuneCount(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++count) {
    i += static_cast<unsigned char>(s[i]) < 0x80 ? 1
                                                 : DecodeRune(s.substr(i)).size;
  }
  return count;
}

bool IsSpace(char32_t r) {
  if (r < 0x80) return isAsciiSpace(static_cast<unsigned char>(r));
  // Go's unicode.IsSpace is the White_Space property: besides the ASCII
  // ones, NEL, the line and paragraph separators, and the Zs category.
  if (r == 0x85 || r == 0x2028 || r == 0x2029) return true;
  if (r > kMaxRune) return false;
  return utf8proc_category(static_cast<utf8proc_int32_t>(r)) ==
         UTF8PROC_CATEGORY_ZS;
}

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty()) {
    const auto c = static_cast<unsigned char>(s.front());
    if (c < 0x80) {
      if (!isAsciiSpace(c)) break;
      s.remove_prefix(1);
      continue;
    }
    const DecodedRune d = DecodeRune(s);
    if (!IsSpace(d.rune)) break;
    s.remove_prefix(d.size);
  }
  while (!s.empty()) {
    const DecodedRune d = DecodeLastRune(s);
    if (!IsSpace(d.rune)) break;
    s.remove_suffix(d.size);
  }
  return s;
}

bool IsPrint(char32_t r) {
  if (r <= 0xFF) {
    if (r >= 0x20 && r <= 0x7E) return true;
    if (r >= 0xA1) return r != 0xAD;  // U+00AD soft hyphen is a format rune
    return false;
  }
  if (!ValidRune(r)) return false;
  const utf8proc_category_t cat =
      utf8proc_category(static_cast<utf8proc_int32_t>(r));
  return cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_SO;
}

}  // namespace mw
