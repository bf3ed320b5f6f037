// Go's strings.ToUpper and strings.ToLower, for every text that must be
// upper- or lower-cased the way GORM (or any Go code we mirror) does it:
// tag setting names, their values, the extra settings a configuration file
// lists.
//
// Each rune is mapped on its own, as unicode.ToUpper and unicode.ToLower
// map it (Unicode's simple case mapping, one rune to one rune): "ß" stays
// "ß" in upper case, "ǅ" becomes "Ǆ", and "ΣΑΣ" lower-cases to "σασ"
// without a final sigma. A byte that is not valid UTF-8 becomes U+FFFD, as
// strings.Map writes it. The mappings come from utf8proc; its Unicode
// version can differ from the one Go was built with, and then runes whose
// case was newly defined map differently (both are at Unicode 15.0 today).
//
// Plain functions of their arguments: no state, safe from any thread.

#ifndef MODELWARDEN_SUPPORT_GOCASE_H_
#define MODELWARDEN_SUPPORT_GOCASE_H_

#include <string>
#include <string_view>

namespace mw {

std::string GoToUpper(std::string_view s);
std::string GoToLower(std::string_view s);

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_GOCASE_H_
