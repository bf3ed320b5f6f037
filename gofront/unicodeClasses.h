// Unicode character classes as Go's scanner and fmt see them.
//
// Go identifiers are letters, digits and '_' in the Go spec's Unicode sense
// (unicode.IsLetter, unicode.IsDigit); messages quote characters with %#U,
// which shows the character only when strconv.IsPrint says it is printable.
// The tables are constant data: safe from any thread.

#ifndef MODELWARDEN_GOFRONT_UNICODECLASSES_H_
#define MODELWARDEN_GOFRONT_UNICODECLASSES_H_

#include <cstdint>
#include <string>

namespace mw::gofront {

bool IsUnicodeLetter(int32_t ch);  // unicode.IsLetter
bool IsUnicodeDigit(int32_t ch);   // unicode.IsDigit
bool IsUnicodePrint(int32_t ch);   // strconv.IsPrint

// Appends ch as UTF-8 (U+FFFD for a value that is no code point).
void AppendUtf8(std::string* out, int32_t ch);

// Go's %#U: "U+0023 '#'", or just "U+0000" when ch is not printable.
std::string GoSharpU(int32_t ch);

// Decodes one UTF-8 sequence at s (with n >= 1 bytes available); sets *width
// and returns the code point, or 0xFFFD with *width 1 when the bytes are not
// valid UTF-8 (overlong forms and surrogates included), as utf8.DecodeRune.
int32_t DecodeUtf8(const unsigned char* s, size_t n, int* width);

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_UNICODECLASSES_H_
