// Unicode character classes as Go's scanner sees them: Go identifiers are
// letters, digits and '_' in the Go spec's Unicode sense (unicode.IsLetter,
// unicode.IsDigit). UTF-8 and printability are support/utf8.h's.
// The tables are constant data: safe from any thread.

#ifndef MODELWARDEN_GOFRONT_UNICODECLASSES_H_
#define MODELWARDEN_GOFRONT_UNICODECLASSES_H_

#include <cstdint>

namespace mw::gofront {

bool IsUnicodeLetter(int32_t ch);  // unicode.IsLetter
bool IsUnicodeDigit(int32_t ch);   // unicode.IsDigit

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_UNICODECLASSES_H_
