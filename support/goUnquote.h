// The value of a Go interpreted string literal, decoded as strconv.Unquote
// decodes it: every escape of the Go spec's "String literals" section (\a
// \b \f \n \r \t \v \\ \", octal \NNN and hex \xNN bytes, \uNNNN and
// \UNNNNNNNN runes), and each other rune copied. Struct tags, import paths
// and the strings a TableName method returns are read through it.
//
// A plain function of its argument: safe from any thread.

#ifndef MODELWARDEN_SUPPORT_GOUNQUOTE_H_
#define MODELWARDEN_SUPPORT_GOUNQUOTE_H_

#include <optional>
#include <string>
#include <string_view>

namespace mw {

// Decodes `quoted`, a "..." literal with its quotes; nullopt when it is no
// valid one (a bad escape, an unescaped quote or line feed, \' or a
// surrogate half, which only rune literals may hold). A byte that is not
// valid UTF-8 comes out as U+FFFD, as strconv writes it back rune by rune;
// \xNN and octal escapes give their byte as it is.
std::optional<std::string> UnquoteInterpreted(std::string_view quoted);

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_GOUNQUOTE_H_
