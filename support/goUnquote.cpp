#include "support/goUnquote.h"

#include <cstdint>

#include "support/utf8.h"

namespace mw {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the escape sequence after a backslash at the front of s (s starts
// with the letter after the backslash), appending its value to *out.
// Returns the number of bytes consumed, 0 for an invalid escape.
size_t decodeEscape(std::string_view s, std::string* out) {
  if (s.empty()) return 0;
  switch (s[0]) {
    case 'a': out->push_back('\a'); return 1;
    case 'b': out->push_back('\b'); return 1;
    case 'f': out->push_back('\f'); return 1;
    case 'n': out->push_back('\n'); return 1;
    case 'r': out->push_back('\r'); return 1;
    case 't': out->push_back('\t'); return 1;
    case 'v': out->push_back('\v'); return 1;
    case '\\': out->push_back('\\'); return 1;
    case '"': out->push_back('"'); return 1;
    // \' is valid only in a rune literal, never in a "..." string.
    case 'x':
    case 'u':
    case 'U': {
      const size_t digits = s[0] == 'x' ? 2 : s[0] == 'u' ? 4 : 8;
      if (s.size() < 1 + digits) return 0;
      uint32_t v = 0;
      for (size_t i = 1; i <= digits; ++i) {
        const int h = hexValue(s[i]);
        if (h < 0) return 0;
        v = (v << 4) | static_cast<uint32_t>(h);
      }
      if (s[0] == 'x') {
        // \xNN is one byte, which need not be valid UTF-8 on its own.
        out->push_back(static_cast<char>(v));
      } else {
        if (!ValidRune(v)) return 0;
        AppendRune(out, v);
      }
      return 1 + digits;
    }
    case '0': case '1': case '2': case '3':
    case '4': case '5': case '6': case '7': {
      if (s.size() < 3) return 0;
      uint32_t v = 0;
      for (size_t i = 0; i < 3; ++i) {
        if (s[i] < '0' || s[i] > '7') return 0;
        v = (v << 3) | static_cast<uint32_t>(s[i] - '0');
      }
      if (v > 255) return 0;
      out->push_back(static_cast<char>(v));
      return 3;
    }
    default:
      return 0;
  }
}

}  // namespace

std::optional<std::string> UnquoteInterpreted(std::string_view quoted) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
    return std::nullopt;
  }
  std::string_view in = quoted.substr(1, quoted.size() - 2);
  std::string out;
  out.reserve(in.size());
  while (!in.empty()) {
    const char c = in[0];
    if (c == '\n' || c == '"') return std::nullopt;
    if (c == '\\') {
      const size_t used = decodeEscape(in.substr(1), &out);
      if (used == 0) return std::nullopt;
      in.remove_prefix(1 + used);
    } else if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c);
      in.remove_prefix(1);
    } else {
      // strconv decodes each rune and writes it back, so a byte that is not
      // valid UTF-8 comes out as U+FFFD.
      const DecodedRune d = DecodeRune(in);
      AppendRune(&out, d.rune);
      in.remove_prefix(d.size);
    }
  }
  return out;
}

}  // namespace mw
