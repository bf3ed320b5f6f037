#include "gormschema/readTag.h"

#include <algorithm>

#include "support/goCase.h"
#include "support/goUnquote.h"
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

// One step of reflect.StructTag.Lookup's scan: the next key and its quoted
// value at the front of *tag, consumed. false when the text ends or is
// malformed (*malformed tells which).
bool nextTagPair(std::string_view* tag, std::string_view* key,
                 std::string_view* quoted, bool* malformed) {
  std::string_view t = *tag;
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  t.remove_prefix(i);
  if (t.empty()) return false;
  i = 0;
  while (i < t.size() && static_cast<unsigned char>(t[i]) > ' ' &&
         t[i] != ':' && t[i] != '"' && t[i] != 0x7f) {
    ++i;
  }
  if (i == 0 || i + 1 >= t.size() || t[i] != ':' || t[i + 1] != '"') {
    *malformed = true;
    return false;
  }
  *key = t.substr(0, i);
  t.remove_prefix(i + 1);
  i = 1;
  while (i < t.size() && t[i] != '"') {
    if (t[i] == '\\') ++i;
    ++i;
  }
  if (i >= t.size()) {
    *malformed = true;
    return false;
  }
  *quoted = t.substr(0, i + 1);
  *tag = t.substr(i + 1);
  return true;
}

}  // namespace

std::optional<std::string> DecodeTagLiteral(std::string_view literal) {
  if (literal.size() >= 2 && literal.front() == '`' && literal.back() == '`') {
    // Carriage returns are dropped from raw string literals.
    std::string out;
    for (char c : literal.substr(1, literal.size() - 2)) {
      if (c != '\r') out.push_back(c);
    }
    return out;
  }
  return UnquoteInterpreted(literal);
}

std::optional<std::string> LookupStructTag(std::string_view tag,
                                           std::string_view key) {
  std::string_view name, quoted;
  bool malformed = false;
  while (nextTagPair(&tag, &name, &quoted, &malformed)) {
    if (name == key) return UnquoteInterpreted(quoted);
  }
  return std::nullopt;
}

StructTagKeys ListStructTagKeys(std::string_view tag) {
  StructTagKeys out;
  std::string_view name, quoted;
  while (nextTagPair(&tag, &name, &quoted, &out.malformed)) {
    out.keys.emplace_back(name);
  }
  return out;
}

TagSettings::TagSettings(std::string_view str, char sep) {
  const std::vector<std::string_view> names = split(str, sep);
  for (size_t i = 0; i < names.size(); ++i) {
    std::string item(names[i]);
    // A separator after a backslash belongs to the item.
    while (!item.empty() && item.back() == '\\' && i + 1 < names.size()) {
      item.back() = sep;
      item.append(names[++i]);
    }
    const size_t colon = item.find(':');
    TagSettingItem parsed;
    parsed.key = std::string(
        TrimSpace(GoToUpper(std::string_view(item).substr(0, colon))));
    if (colon != std::string::npos) {
      parsed.has_value = true;
      parsed.value =
          replaceEscapedQuotes(std::string_view(item).substr(colon + 1));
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

namespace {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    return std::hash<std::string_view>{}(s);
  }
};
using ReadingCache =
    std::unordered_map<std::string, TagReading, TextHash, std::equal_to<>>;

TagReading read(std::string decoded) {
  TagReading r;
  r.keys = ListStructTagKeys(decoded);
  r.gorm = LookupStructTag(decoded, "gorm");
  r.settings = TagSettings(r.gorm.value_or(std::string()), ';');
  r.decoded = std::move(decoded);
  return r;
}

// Fills r.facts; r must be in its final place (the facts point into it).
const TagReading& withFacts(TagReading& r) {
  const TagSettings& set = r.settings;
  SettingFacts& f = r.facts;
  if (set.empty()) return r;
  f.column = set.Find("COLUMN");
  f.primary_key =
      CheckTruth(set.Get("PRIMARYKEY")) || CheckTruth(set.Get("PRIMARY_KEY"));
  f.auto_increment = CheckTruth(set.Get("AUTOINCREMENT"));
  f.not_null =
      CheckTruth(set.Get("NOT NULL")) || CheckTruth(set.Get("NOTNULL"));
  f.serializer = set.Get("JSON");
  if (f.serializer.empty()) f.serializer = set.Get("SERIALIZER");
  f.default_value = set.Find("DEFAULT");
  f.type = set.Find("TYPE");
  f.ignore = set.Find("-");
  f.read = set.Find("->");
  f.write = set.Find("<-");
  f.embedded = set.Has("EMBEDDED");
  f.embedded_prefix = set.Find("EMBEDDEDPREFIX");
  return r;
}

}  // namespace

const TagReading& ReadDecodedTag(std::string_view decoded) {
  thread_local ReadingCache cache;
  if (auto it = cache.find(decoded); it != cache.end()) return it->second;
  return withFacts(
      cache.emplace(std::string(decoded), read(std::string(decoded)))
          .first->second);
}

const TagReading& ReadTagLiteral(std::string_view literal) {
  thread_local ReadingCache cache;
  if (auto it = cache.find(literal); it != cache.end()) return it->second;
  return withFacts(
      cache
          .emplace(std::string(literal),
                   read(DecodeTagLiteral(literal).value_or(std::string())))
          .first->second);
}

bool CheckTruth(std::string_view value) {
  // strings.EqualFold(value, "false"): Unicode case folding, so the long s
  // (U+017F) counts as an s.
  return !value.empty() && GoToUpper(value) != "FALSE" &&
         GoToLower(value) != "false";
}

}  // namespace mw::gormschema
