#include "support/pathGlob.h"

#include <cstddef>

#include "support/utf8.h"

namespace mw {

namespace {

constexpr size_t kNone = std::string_view::npos;

// One rune of an element or a pattern, after an optional backslash. Sets
// *next past it. The pattern was checked, so an escape is never last.
char32_t literalAt(std::string_view s, size_t i, size_t* next) {
  if (s[i] == '\\') ++i;
  DecodedRune r = DecodeRune(s.substr(i));
  *next = i + r.size;
  return r.rune;
}

// Checks the class that starts at pat[i] == '[' and sets *end past its ']'.
Status checkClass(std::string_view pat, size_t i, size_t* end) {
  ++i;
  if (i < pat.size() && (pat[i] == '!' || pat[i] == '^')) ++i;
  const Status unclosed = Status::InvalidArgument("unclosed character class");
  bool empty = true;
  while (i < pat.size() && pat[i] != ']') {
    if (pat[i] == '\\' && i + 1 == pat.size()) return unclosed;
    size_t next;
    char32_t lo = literalAt(pat, i, &next);
    i = next;
    if (i + 1 < pat.size() && pat[i] == '-' && pat[i + 1] != ']') {
      if (pat[i + 1] == '\\' && i + 2 == pat.size()) return unclosed;
      char32_t hi = literalAt(pat, i + 1, &next);
      if (hi < lo) return Status::InvalidArgument("reversed character range");
      i = next;
    }
    empty = false;
  }
  if (i >= pat.size()) return unclosed;
  if (empty) return Status::InvalidArgument("empty character class");
  *end = i + 1;
  return Status::Ok();
}

// Whether the class at pat[*i] == '[' holds rune c; moves *i past it.
bool matchClass(std::string_view pat, size_t* i, char32_t c) {
  size_t j = *i + 1;
  bool negated = pat[j] == '!' || pat[j] == '^';
  if (negated) ++j;
  bool in = false;
  while (pat[j] != ']') {
    size_t next;
    char32_t lo = literalAt(pat, j, &next);
    char32_t hi = lo;
    j = next;
    if (pat[j] == '-' && pat[j + 1] != ']') {
      hi = literalAt(pat, j + 1, &next);
      j = next;
    }
    if (lo <= c && c <= hi) in = true;
  }
  *i = j + 1;
  return in != negated;
}

Status checkElement(std::string_view elem) {
  if (elem.empty()) return Status::InvalidArgument("empty path element");
  if (elem == "." || elem == "..") {
    return Status::InvalidArgument("\".\" and \"..\" elements are not allowed");
  }
  if (elem != "**" && elem.find("**") != kNone) {
    return Status::InvalidArgument("\"**\" must be a whole path element");
  }
  for (size_t i = 0; i < elem.size();) {
    if (elem[i] == '\\') {
      if (i + 1 == elem.size())
        return Status::InvalidArgument("trailing backslash");
      size_t next;
      literalAt(elem, i, &next);
      i = next;
    } else if (elem[i] == '[') {
      if (Status s = checkClass(elem, i, &i); !s.ok()) return s;
    } else {
      ++i;
    }
  }
  return Status::Ok();
}

// Whether the single (checked) element pattern `pat` matches `name`. Each
// atom but '*' takes exactly one rune, so on a mismatch it is enough to let
// the last '*' take one more rune and try again (no deeper backtracking).
bool matchElement(std::string_view pat, std::string_view name) {
  size_t p = 0, n = 0;
  size_t star_p = kNone, star_n = 0;
  while (n < name.size()) {
    if (p < pat.size()) {
      if (pat[p] == '*') {
        star_p = ++p;
        star_n = n;
        continue;
      }
      DecodedRune c = DecodeRune(name.substr(n));
      size_t q = p;
      bool ok;
      if (pat[p] == '?') {
        ok = true;
        q = p + 1;
      } else if (pat[p] == '[') {
        ok = matchClass(pat, &q, c.rune);
      } else {
        size_t next;
        literalAt(pat, p, &next);
        // Literal runes compare as their bytes (an invalid byte included).
        size_t from = pat[p] == '\\' ? p + 1 : p;
        ok = name.substr(n, c.size) == pat.substr(from, next - from);
        q = next;
      }
      if (ok) {
        p = q;
        n += c.size;
        continue;
      }
    }
    if (star_p == kNone) return false;
    star_n += DecodeRune(name.substr(star_n)).size;
    n = star_n;
    p = star_p;
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

// Whether the element patterns match the path elements one for one, "**"
// taking any number of them; the same last-star scheme as matchElement.
bool matchElements(const std::vector<std::string>& pats,
                   const std::vector<std::string_view>& names) {
  size_t p = 0, n = 0;
  size_t star_p = kNone, star_n = 0;
  while (n < names.size()) {
    if (p < pats.size()) {
      if (pats[p] == "**") {
        star_p = ++p;
        star_n = n;
        continue;
      }
      if (matchElement(pats[p], names[n])) {
        ++p;
        ++n;
        continue;
      }
    }
    if (star_p == kNone) return false;
    n = ++star_n;
    p = star_p;
  }
  while (p < pats.size() && pats[p] == "**") ++p;
  return p == pats.size();
}

}  // namespace

Result<PathGlob> PathGlob::Compile(std::string_view pattern) {
  if (pattern.empty()) return Status::InvalidArgument("empty pattern");
  if (pattern.front() == '/') {
    return Status::InvalidArgument(
        "absolute path (patterns are relative to the file's directory)");
  }
  PathGlob g;
  g.pattern_ = std::string(pattern);
  std::string_view rest = pattern;
  if (rest.back() == '/') {
    g.directories_only_ = true;
    rest.remove_suffix(1);
  }
  while (true) {
    size_t slash = rest.find('/');
    std::string_view elem = rest.substr(0, slash);
    if (Status s = checkElement(elem); !s.ok()) return s;
    g.elements_.emplace_back(elem);
    if (slash == kNone) break;
    rest.remove_prefix(slash + 1);
  }
  return g;
}

bool PathGlob::Matches(std::string_view path) const {
  std::vector<std::string_view> names;
  while (true) {
    size_t slash = path.find('/');
    names.push_back(path.substr(0, slash));
    if (slash == kNone) break;
    path.remove_prefix(slash + 1);
  }
  // The path itself (unless only directories count), then each directory
  // that holds it, longest first.
  for (size_t k = directories_only_ ? names.size() - 1 : names.size(); k > 0;
       --k) {
    names.resize(k);
    if (matchElements(elements_, names)) return true;
  }
  return false;
}

}  // namespace mw
