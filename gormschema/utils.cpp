#include "gormschema/utils.h"

#include <algorithm>
#include <string>

#include "support/goCase.h"
#include "support/utf8.h"

namespace mw::gormschema {
namespace {

// Splits s at every `sep`, as strings.Split does (n+1 pieces for n seps).
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(s.substr(start));
  return out;
}

std::string replaceEscapedQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '"') {
      out.push_back('"');
      ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool equalFoldAt(std::string_view s, size_t pos, std::string_view word) {
  if (pos + word.size() > s.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (lowerAscii(s[pos + i]) != lowerAscii(word[i])) return false;
  }
  return true;
}

// The regular expression `(?i)(gorm:.*?)(NAME(:.*?)?)(;|("))` of GORM's
// removeSettingFromTag, replaced everywhere by "${1}${5}": drops the first
// setting NAME (with its value) after each "gorm:", and the ';' behind it.
// `.` matches no line feed. Linear in the tag's length, as Go's regexp is.
std::string removeSetting(std::string_view tag, std::string_view name) {
  const size_t n = tag.size();
  // stop[i]: the first ';', '"' or line feed at or after i.
  std::vector<size_t> stop(n + 1, n);
  for (size_t i = n; i-- > 0;) {
    const char c = tag[i];
    stop[i] = c == ';' || c == '"' || c == '\n' ? i : stop[i + 1];
  }
  std::string out;
  size_t pos = 0;
  while (pos < n) {
    size_t start = pos;
    while (start < n && !equalFoldAt(tag, start, "gorm:")) ++start;
    if (start == n) break;
    const size_t line_end = std::min(tag.find('\n', start), n);
    bool matched = false;
    for (size_t p = start + 5; p < line_end && !matched; ++p) {
      if (!equalFoldAt(tag, p, name)) continue;
      const size_t q = p + name.size();
      size_t end = 0;
      if (q < n && tag[q] == ':') {
        const size_t r = stop[q + 1];
        if (r < n && tag[r] != '\n') end = r + 1;
      }
      if (end == 0 && q < n && (tag[q] == ';' || tag[q] == '"')) end = q + 1;
      if (end != 0) {
        out.append(tag.substr(pos, p - pos));
        if (tag[end - 1] == '"') out.push_back('"');
        pos = end;
        matched = true;
      }
    }
    if (!matched) {
      // No match begins on this line; look on the next.
      out.append(tag.substr(pos, line_end - pos));
      pos = line_end;
    }
  }
  out.append(tag.substr(std::min(pos, n)));
  return out;
}

}  // namespace

TagSettings::TagSettings(std::string_view str, char sep, TagEscapes escapes) {
  const std::vector<std::string_view> names = split(str, sep);
  const bool before_v1_31_1 = escapes == TagEscapes::kBeforeV1_31_1;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string item(names[i]);
    // A separator after a backslash belongs to the item.
    while (!item.empty() && item.back() == '\\' && i + 1 < names.size()) {
      item.back() = sep;
      item.append(names[++i]);
    }
    if (before_v1_31_1 && !item.empty() && item.back() == '\\') {
      // The old loop joins the next piece even after the last one.
      panic_ = "runtime error: index out of range [" +
               std::to_string(names.size()) + "] with length " +
               std::to_string(names.size());
    }
    const size_t colon = item.find(':');
    TagSettingItem parsed;
    parsed.key = std::string(
        TrimSpace(GoToUpper(std::string_view(item).substr(0, colon))));
    if (colon != std::string::npos) {
      parsed.has_value = true;
      const std::string_view value = std::string_view(item).substr(colon + 1);
      parsed.value = before_v1_31_1 ? std::string(value)
                                    : replaceEscapedQuotes(value);
    } else if (!parsed.key.empty()) {
      parsed.value = parsed.key;
    } else {
      continue;
    }
    parsed.written = std::move(item);
    items_.push_back(std::move(parsed));
    index_[items_.back().key] = items_.size() - 1;
  }
}

const std::string* TagSettings::Find(std::string_view key) const {
  // A tag has a few items, where comparing beats hashing. The index holds
  // each key's last item.
  if (items_.size() <= kScanned) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (it->key == key) return &it->value;
    }
    return nullptr;
  }
  auto it = index_.find(key);
  return it != index_.end() ? &items_[it->second].value : nullptr;
}

std::string_view TagSettings::Get(std::string_view key) const {
  const std::string* v = Find(key);
  return v != nullptr ? std::string_view(*v) : std::string_view();
}

void TagSettings::Set(std::string_view key, std::string_view value) {
  if (auto it = index_.find(key); it != index_.end()) {
    items_[it->second].value = std::string(value);
    return;
  }
  TagSettingItem item;
  item.key = std::string(key);
  item.value = std::string(value);
  item.has_value = true;
  items_.push_back(std::move(item));
  index_.emplace(std::string(key), items_.size() - 1);
}

std::vector<std::pair<std::string, std::string>> TagSettings::SortedEntries()
    const {
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(index_.size());
  for (const auto& [k, i] : index_) out.emplace_back(k, items_[i].value);
  std::sort(out.begin(), out.end());
  return out;
}

bool CheckTruth(std::string_view value) {
  // strings.EqualFold(value, "false"): Unicode case folding, so the long s
  // (U+017F) counts as an s.
  return !value.empty() && GoToUpper(value) != "FALSE" &&
         GoToLower(value) != "false";
}

std::vector<std::string> ToColumns(std::string_view value) {
  std::vector<std::string> out;
  if (value.empty()) return out;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    out.emplace_back(TrimSpace(value.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string RemoveSettingFromTag(std::string_view tag,
                                 std::span<const std::string_view> names) {
  std::string out(tag);
  for (std::string_view name : names) out = removeSetting(out, name);
  return out;
}

}  // namespace mw::gormschema
