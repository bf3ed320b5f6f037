// Small text operations that Go code writes with its strings and strconv
// packages, for the places that mirror such code: strings.Join, and the
// run of decimal digits that strconv.Atoi reads.
//
// Plain functions of their arguments: safe from any thread.

#ifndef MODELWARDEN_SUPPORT_GOSTRINGS_H_
#define MODELWARDEN_SUPPORT_GOSTRINGS_H_

#include <string>
#include <string_view>

namespace mw {

// strings.Join: the elements of `elems` (anything that iterates over
// texts) with `sep` between each two; an empty element still gets its
// separators.
template <typename Range>
std::string GoJoin(const Range& elems, std::string_view sep) {
  std::string out;
  bool first = true;
  for (const auto& e : elems) {
    if (!first) out.append(sep);
    first = false;
    out.append(std::string_view(e));
  }
  return out;
}

// Whether `s` is one or more ASCII decimal digits (no sign; Unicode's
// other digits are not decimal digits to strconv).
constexpr bool IsDecimalDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_GOSTRINGS_H_
