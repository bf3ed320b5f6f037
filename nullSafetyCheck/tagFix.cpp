#include "nullSafetyCheck/tagFix.h"

#include <utility>
#include <vector>

namespace mw::nullSafetyCheck {
namespace {

// One key:"value" pair of a raw tag literal's text: offsets in that text.
struct TagPair {
  std::string_view key;
  size_t begin = 0;        // the key's first byte
  size_t value_begin = 0;  // after the opening quote
  size_t value_end = 0;    // at the closing quote
  bool escaped = false;    // a backslash in the value
};

// The pairs of a tag in order; nullopt when the tag does not read as
// key:"value" pairs separated by blanks (reflect would stop there).
std::optional<std::vector<TagPair>> pairsOf(std::string_view tag) {
  std::vector<TagPair> out;
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (i == tag.size()) break;
    TagPair pair;
    pair.begin = i;
    while (i < tag.size() && tag[i] > ' ' && tag[i] != ':' && tag[i] != '"' &&
           tag[i] != 0x7f) {
      ++i;
    }
    if (i == pair.begin || i + 1 >= tag.size() || tag[i] != ':' ||
        tag[i + 1] != '"') {
      return std::nullopt;
    }
    pair.key = tag.substr(pair.begin, i - pair.begin);
    i += 2;
    pair.value_begin = i;
    while (i < tag.size() && tag[i] != '"') {
      if (tag[i] == '\\') {
        pair.escaped = true;
        ++i;
      }
      ++i;
    }
    if (i >= tag.size()) return std::nullopt;
    pair.value_end = i++;
    out.push_back(pair);
  }
  return out;
}

// The text of a raw tag literal between its backquotes, or nullopt.
std::optional<std::string_view> rawTag(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '`' || literal.back() != '`') {
    return std::nullopt;
  }
  return literal.substr(1, literal.size() - 2);
}

// The one pair of `key` among `pairs` (nullptr: none); false when there are
// several.
bool onlyPair(const std::vector<TagPair>& pairs, std::string_view key,
              const TagPair** found) {
  *found = nullptr;
  for (const TagPair& p : pairs) {
    if (p.key != key) continue;
    if (*found != nullptr) return false;
    *found = &p;
  }
  return true;
}

// The span [begin, end) of the gorm key's value in a raw tag literal's
// text, between its double quotes; nullopt when the tag has no gorm key,
// more than one, a malformed pair, or a backslash in it.
std::optional<std::pair<size_t, size_t>> gormValue(std::string_view tag) {
  const std::optional<std::vector<TagPair>> pairs = pairsOf(tag);
  const TagPair* gorm = nullptr;
  if (!pairs.has_value() || !onlyPair(*pairs, "gorm", &gorm) ||
      gorm == nullptr || gorm->escaped) {
    return std::nullopt;
  }
  return std::make_pair(gorm->value_begin, gorm->value_end);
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
  const std::optional<std::string_view> raw = rawTag(literal);
  if (!raw.has_value() || written.empty()) return std::nullopt;
  const std::string_view tag = *raw;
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

std::optional<analysis::SuggestedFix> MoveSqlIntoGorm(
    const gofront::ast::BasicLit& tag) {
  const std::optional<std::string_view> raw = rawTag(tag.value());
  if (!raw.has_value()) return std::nullopt;
  const std::optional<std::vector<TagPair>> pairs = pairsOf(*raw);
  const TagPair* sql = nullptr;
  const TagPair* gorm = nullptr;
  if (!pairs.has_value() || !onlyPair(*pairs, "sql", &sql) || sql == nullptr ||
      sql->escaped || !onlyPair(*pairs, "gorm", &gorm) ||
      (gorm != nullptr && gorm->escaped)) {
    return std::nullopt;
  }
  const std::string_view settings =
      raw->substr(sql->value_begin, sql->value_end - sql->value_begin);
  if (settings.empty()) return std::nullopt;
  // Offsets in the literal (after its opening backquote).
  const gofront::Pos at = tag.Pos() + 1;
  auto pos = [at](size_t offset) {
    return at + static_cast<gofront::Pos>(offset);
  };
  analysis::SuggestedFix fix;
  fix.message = "move " + std::string(settings) + " into the gorm tag";
  if (gorm == nullptr) {
    // sql:"..." becomes gorm:"...".
    fix.edits.push_back(
        analysis::TextEdit{pos(sql->begin), pos(sql->value_begin - 2), "gorm"});
    return fix;
  }
  // The sql pair goes with the blanks after it (or, last, those before).
  size_t from = sql->begin;
  size_t to = sql->value_end + 1;
  if (to < raw->size()) {
    while (to < raw->size() && (*raw)[to] == ' ') ++to;
  } else {
    while (from > 0 && (*raw)[from - 1] == ' ') --from;
  }
  const bool empty = gorm->value_begin == gorm->value_end;
  fix.edits.push_back(analysis::TextEdit{
      pos(gorm->value_end), pos(gorm->value_end),
      (empty ? "" : ";") + std::string(settings)});
  fix.edits.push_back(analysis::TextEdit{pos(from), pos(to), ""});
  return fix;
}

}  // namespace mw::nullSafetyCheck
