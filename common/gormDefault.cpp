/*
 * Decides whether the text of a default value reads as its field's kind and, if not, words the
 * error in the form of Go's strconv. DefaultValueError first lets through the values that are not
 * to be parsed, then picks a parser by kind: bool, int and uint go to shared helpers, while floats
 * are judged here by floatError. Only the verdict comes out; the parsed number is dropped. No
 * state is kept between calls, but the float check overwrites errno.
 */
#include "common/gormDefault.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "common/gormTag.h"
#include "support/flagSet.h"
#include "support/goFormat.h"

namespace mw::common {
namespace {

constexpr std::string_view kSyntax = "invalid syntax";
constexpr std::string_view kRange = "value out of range";

char lower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// strconv's underscoreOK: underscores only between digits (or after a base
// prefix), never at the end.
bool underscoreOK(std::string_view s) {
  // The class of the previous character: '^' at the start, '0' for a digit or base prefix, '_' for
  // an underscore, '!' for anything else. `1_000` passes; `1__0` fails at the second underscore
  // and `1_.5` at the dot.
  char saw = '^';
  size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' &&
      (lower(s[1]) == 'b' || lower(s[1]) == 'o' || lower(s[1]) == 'x')) {
    i = 2;
    // The prefix counts as a digit, so `0x_1` is accepted.
    saw = '0';
    hex = lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if ((c >= '0' && c <= '9') || (hex && lower(c) >= 'a' && lower(c) <= 'f')) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

// Only `s` is folded, so `prefix` must be given in lower case.
size_t commonPrefixFold(std::string_view s, std::string_view prefix) {
  size_t n = 0;
  while (n < s.size() && n < prefix.size() && lower(s[n]) == prefix[n]) ++n;
  return n;
}

// strconv.ParseFloat(s, 64)'s verdict: nullopt, or the error's reason.
std::optional<std::string_view> floatError(std::string_view s) {
  if (s.empty()) return kSyntax;
  // Infinity and NaN, as strconv's special() reads them.
  {
    std::string_view t = s;
    size_t sign = 0;
    if (t[0] == '+' || t[0] == '-') {
      sign = 1;
      t.remove_prefix(1);
    }
    if (!t.empty() && lower(t[0]) == 'i') {
      size_t n = commonPrefixFold(t, "infinity");
      // Only `inf` and `infinity` are whole spellings. A partial match such as `infi` (n = 4) is
      // cut to 3, fails the length test and ends as a syntax error below for want of digits.
      if (n > 3 && n < 8) n = 3;
      if ((n == 3 || n == 8) && sign + n == s.size()) return std::nullopt;
    } else if (sign == 0 && !t.empty() && lower(t[0]) == 'n' &&
               commonPrefixFold(t, "nan") == 3 && s.size() == 3) {
      return std::nullopt;
    }
  }
  // The Go syntax of a floating-point literal, underscores allowed.
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool hex = false;
  if (i + 1 < s.size() && s[i] == '0' && lower(s[i + 1]) == 'x') {
    hex = true;
    i += 2;
  }
  bool digits = false, dot = false, underscores = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '_') {
      underscores = true;
    } else if (c == '.') {
      // A second dot ends the mantissa: `1.2.3` stops at i = 3, short of its length 5, and the `i
      // != s.size()` test rejects it.
      if (dot) break;
      dot = true;
    } else if ((c >= '0' && c <= '9') ||
               (hex && lower(c) >= 'a' && lower(c) <= 'f')) {
      digits = true;
    } else {
      break;
    }
  }
  if (!digits) return kSyntax;
  // In a hexadecimal mantissa `e` is a digit, so its exponent is marked by `p`.
  if (i < s.size() && lower(s[i]) == (hex ? 'p' : 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool exp_digits = false;
    for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '_'); ++i) {
      if (s[i] == '_') {
        underscores = true;
      } else {
        exp_digits = true;
      }
    }
    if (!exp_digits) return kSyntax;
  } else if (hex) {
    return kSyntax;  // a hexadecimal mantissa needs its p exponent
  }
  if (i != s.size()) return kSyntax;
  if (underscores && !underscoreOK(s)) return kSyntax;
  // strtod would stop at an underscore, so it gets a copy without them, after their placement has
  // been checked.
  std::string plain;
  for (char c : s) {
    if (c != '_') plain.push_back(c);
  }
  // strtod leaves errno alone on success, so a stale ERANGE has to be cleared first.
  errno = 0;
  const double v = std::strtod(plain.c_str(), nullptr);
  // ERANGE can also mean underflow, which is no error here: `1e400` is out of range, `1e-400`
  // passes.
  if (errno == ERANGE && std::isinf(v)) return kRange;
  return std::nullopt;
}

std::string numError(std::string_view func, std::string_view text,
                     std::string_view reason) {
  return "strconv." + std::string(func) + ": parsing " + GoQuote(text) + ": " +
         std::string(reason);
}

// Any message other than "parse error" counts as a range error, so this depends on the exact
// wording of the integer parsers.
std::string_view reasonOf(const Status& s) {
  return s.message() == "parse error" ? kSyntax : kRange;
}

}  // namespace

bool IsUnparsedDefault(std::string_view value) {
  return (value.find('(') != std::string_view::npos &&
          value.find(')') != std::string_view::npos) ||
         GoToLower(value) == "null" || value.empty();
}

std::string_view DefaultKindName(GoKind kind) {
  switch (kind) {
    case GoKind::kBool: return "bool";
    case GoKind::kInt: return "int";
    case GoKind::kUint: return "uint";
    case GoKind::kFloat: return "float";
    default: return "";
  }
}

std::optional<std::string> DefaultValueError(GoKind kind,
                                             std::string_view value) {
  // Has to come before the switch: floatError, for one, would call `null` or `now()` a syntax
  // error.
  if (IsUnparsedDefault(value)) return std::nullopt;
  switch (kind) {
    case GoKind::kBool:
      if (ParseGoBool(value).has_value()) return std::nullopt;
      return numError("ParseBool", value, kSyntax);
    case GoKind::kInt: {
      Result<int64_t> r = ParseGoInt(value);
      if (r.ok()) return std::nullopt;
      return numError("ParseInt", value, reasonOf(r.status()));
    }
    case GoKind::kUint: {
      Result<uint64_t> r = ParseGoUint(value);
      if (r.ok()) return std::nullopt;
      return numError("ParseUint", value, reasonOf(r.status()));
    }
    case GoKind::kFloat:
      // `1.2.3` gives `strconv.ParseFloat: parsing "1.2.3": invalid syntax`.
      if (std::optional<std::string_view> e = floatError(value)) {
        return numError("ParseFloat", value, *e);
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace mw::common
