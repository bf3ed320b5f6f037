#include "nullSafetyCheck/tagFix.h"

#include <utility>
#include <vector>

namespace mw::nullSafetyCheck {
namespace {

// The span [begin, end) of the gorm key's value in a raw tag literal's
// text, between its double quotes; nullopt when the tag has no gorm key,
// more than one, a malformed pair before it, or a backslash in it.
std::optional<std::pair<size_t, size_t>> gormValue(std::string_view tag) {
  std::optional<std::pair<size_t, size_t>> found;
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (i == tag.size()) break;
    const size_t key = i;
    while (i < tag.size() && tag[i] > ' ' && tag[i] != ':' && tag[i] != '"' &&
           tag[i] != 0x7f) {
      ++i;
    }
    if (i == key || i + 1 >= tag.size() || tag[i] != ':' ||
        tag[i + 1] != '"') {
      return std::nullopt;
    }
    const std::string_view name = tag.substr(key, i - key);
    i += 2;
    const size_t begin = i;
    bool escaped = false;
    while (i < tag.size() && tag[i] != '"') {
      if (tag[i] == '\\') {
        escaped = true;
        ++i;
      }
      ++i;
    }
    if (i >= tag.size()) return std::nullopt;
    if (name == "gorm") {
      if (found.has_value() || escaped) return std::nullopt;
      found.emplace(begin, i);
    }
    ++i;
  }
  return found;
}

// The edit of one setting: bytes [begin, end) of the literal become text.
struct SettingEdit {
  size_t begin = 0;
  size_t end = 0;
  std::string text;
};

std::optional<SettingEdit> settingEdit(std::string_view literal,
                                       std::string_view written,
                                       std::string_view replacement) {
  if (literal.size() < 2 || literal.front() != '`' || literal.back() != '`' ||
      written.empty()) {
    return std::nullopt;
  }
  const std::string_view tag = literal.substr(1, literal.size() - 2);
  const std::optional<std::pair<size_t, size_t>> span = gormValue(tag);
  if (!span.has_value()) return std::nullopt;
  const std::string_view value =
      tag.substr(span->first, span->second - span->first);
  // The items between semicolons; the one written so, exactly once.
  std::vector<std::pair<size_t, size_t>> items;
  size_t start = 0;
  for (size_t i = 0; i <= value.size(); ++i) {
    if (i == value.size() || value[i] == ';') {
      items.emplace_back(start, i);
      start = i + 1;
    }
  }
  size_t match = items.size();
  for (size_t k = 0; k < items.size(); ++k) {
    if (value.substr(items[k].first, items[k].second - items[k].first) !=
        written) {
      continue;
    }
    if (match != items.size()) return std::nullopt;
    match = k;
  }
  if (match == items.size()) return std::nullopt;
  auto [from, to] = items[match];
  if (replacement.empty()) {
    // The item and one semicolon beside it.
    if (to < value.size()) {
      ++to;
    } else if (from > 0) {
      --from;
    }
  }
  // Only the setting's own bytes change, so that fixes of other settings
  // of the same tag do not overlap with it.
  const size_t base = 1 + span->first;
  return SettingEdit{base + from, base + to, std::string(replacement)};
}

}  // namespace

std::optional<std::string> ReplaceSettingInLiteral(
    std::string_view literal, std::string_view written,
    std::string_view replacement) {
  const std::optional<SettingEdit> e =
      settingEdit(literal, written, replacement);
  if (!e.has_value()) return std::nullopt;
  std::string out(literal.substr(0, e->begin));
  out += e->text;
  out += literal.substr(e->end);
  return out;
}

std::optional<analysis::SuggestedFix> ReplaceSetting(
    const gofront::ast::BasicLit& tag, std::string_view written,
    std::string_view replacement) {
  std::optional<SettingEdit> e = settingEdit(tag.value(), written, replacement);
  if (!e.has_value()) return std::nullopt;
  analysis::SuggestedFix fix;
  fix.message = replacement.empty()
                    ? "remove " + std::string(written)
                    : "write " + std::string(replacement);
  const gofront::Pos at = tag.Pos();
  fix.edits.push_back(analysis::TextEdit{
      at + static_cast<gofront::Pos>(e->begin),
      at + static_cast<gofront::Pos>(e->end), std::move(e->text)});
  return fix;
}

}  // namespace mw::nullSafetyCheck
