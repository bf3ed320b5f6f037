#include "analysis/gormVersion.h"

namespace mw::analysis {
namespace {

// One decimal number at the front of *s, consumed; no leading zeros (as
// semantic versions have none), at most 9 digits.
std::optional<int> number(std::string_view* s) {
  size_t n = 0;
  while (n < s->size() && (*s)[n] >= '0' && (*s)[n] <= '9') ++n;
  if (n == 0 || n > 9 || (n > 1 && (*s)[0] == '0')) return std::nullopt;
  int v = 0;
  for (size_t i = 0; i < n; ++i) v = v * 10 + ((*s)[i] - '0');
  s->remove_prefix(n);
  return v;
}

}  // namespace

std::string GormVersion::String() const {
  return "v" + std::to_string(major) + "." + std::to_string(minor) + "." +
         std::to_string(patch);
}

std::optional<GormVersion> ParseGormVersion(std::string_view text) {
  if (text.empty() || text.front() != 'v') return std::nullopt;
  text.remove_prefix(1);
  GormVersion v;
  int* parts[] = {&v.major, &v.minor, &v.patch};
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0) {
      if (text.empty() || text.front() != '.') return std::nullopt;
      text.remove_prefix(1);
    }
    std::optional<int> n = number(&text);
    if (!n.has_value()) return std::nullopt;
    *parts[i] = *n;
  }
  // A pre-release ("-...") or build metadata ("+...") may follow.
  if (!text.empty() && text.front() != '-' && text.front() != '+') {
    return std::nullopt;
  }
  return v;
}

}  // namespace mw::analysis
