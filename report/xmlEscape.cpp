/*
 * Escapes text for XML by decoding it one code point at a time and appending the result to the
 * caller's string. The attribute and text entry points share one loop and differ only in a flag,
 * which decides whether a line feed or tab is written as a character reference or as it stands.
 * What the output string already holds is kept.
 */
#include "report/xmlEscape.h"

#include "support/utf8.h"

namespace mw::report {

namespace {

// The Char production of XML 1.0.
bool isXmlChar(char32_t r) {
  return r == 0x09 || r == 0x0A || r == 0x0D || (r >= 0x20 && r <= 0xD7FF) ||
         (r >= 0xE000 && r <= 0xFFFD) || (r >= 0x10000 && r <= 0x10FFFF);
}

void appendEscaped(std::string* out, std::string_view s, bool attribute) {
  while (!s.empty()) {
    const DecodedRune d = DecodeRune(s);
    // Taken before the prefix is dropped, so that an ordinary character is copied with its
    // original bytes and need not be encoded again.
    const std::string_view bytes = s.substr(0, d.size);
    s.remove_prefix(d.size);
    // An invalid byte decodes as U+FFFD of size 1; a real U+FFFD has size 3.
    if ((d.rune == kRuneError && d.size == 1) || !isXmlChar(d.rune)) {
      AppendRune(out, kRuneError);
      continue;
    }
    switch (d.rune) {
      case '&':
        *out += "&amp;";
        break;
      case '<':
        *out += "&lt;";
        break;
      case '>':
        *out += "&gt;";
        break;
      case '"':
        *out += "&quot;";
        break;
      case '\'':
        *out += "&apos;";
        break;
      case '\r':
        *out += "&#13;";
        break;
      case '\n':
        *out += attribute ? "&#10;" : "\n";
        break;
      case '\t':
        *out += attribute ? "&#9;" : "\t";
        break;
      default:
        *out += bytes;
    }
  }
}

}  // namespace

void AppendXmlAttribute(std::string* out, std::string_view s) {
  appendEscaped(out, s, /*attribute=*/true);
}

void AppendXmlText(std::string* out, std::string_view s) {
  appendEscaped(out, s, /*attribute=*/false);
}

}  // namespace mw::report
