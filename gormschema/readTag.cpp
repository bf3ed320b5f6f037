/*
 * Turns a struct tag, as written or already decoded, into one memoized TagReading. A literal first
 * goes through DecodeTagLiteral; from there both entry points share `read`, which scans the text
 * twice with nextTagPair, once to list the keys and once to find `gorm`, and then parses that
 * value into settings and facts. The facts hold pointers and views into the settings beside them,
 * so a reading has to be filled where it will stay. The memo is picked by entry point and by
 * backslash reading, so equal text read in two ways gives two results.
 */
#include "gormschema/readTag.h"

#include <utility>

#include "support/goUnquote.h"
#include "support/textMemo.h"

namespace mw::gormschema {
namespace {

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
  // A pair needs a non-empty key followed at once by `:"`. The bound on i + 1 comes first so that
  // t[i + 1] exists: for `gorm:` i is 4 and the size 5, so the text counts as malformed.
  if (i == 0 || i + 1 >= t.size() || t[i] != ':' || t[i + 1] != '"') {
    *malformed = true;
    return false;
  }
  *key = t.substr(0, i);
  t.remove_prefix(i + 1);
  i = 1;
  while (i < t.size() && t[i] != '"') {
    // A backslash takes the next byte with it, so `\"` does not end the value. If it is the last
    // byte, i ends up past the size, which is why the check below is `>=`.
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
    // The first pair with the key wins, even when its value fails to unquote; a later duplicate is
    // not tried.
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

namespace {

// Reads the decoded tag `decoded` into `r`, in its final place (the facts
// point into it).
void read(std::string decoded, TagEscapes escapes, TagReading& r) {
  r.keys = ListStructTagKeys(decoded);
  r.gorm = LookupStructTag(decoded, "gorm");
  r.settings = TagSettings(r.gorm.value_or(std::string()), ';', escapes);
  // Moved last, since the lookups above read `decoded`. They made their own strings, so nothing
  // points into the moved text.
  r.decoded = std::move(decoded);
  const TagSettings& set = r.settings;
  SettingFacts& f = r.facts;
  if (set.empty()) return;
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
}

// Each reading of backslashes has memos of its own (a local type per
// instantiation).
template <TagEscapes kEscapes>
const TagReading& readLiteral(std::string_view literal) {
  struct TagLiterals;
  return RunMemo<TagLiterals, TagReading>().Get(
      literal, [](std::string_view text, TagReading& r) {
        // A literal that does not decode reads as an empty tag.
        read(DecodeTagLiteral(text).value_or(std::string()), kEscapes, r);
      });
}

template <TagEscapes kEscapes>
const TagReading& readDecoded(std::string_view decoded) {
  struct DecodedTags;
  return RunMemo<DecodedTags, TagReading>().Get(
      decoded, [](std::string_view text, TagReading& r) {
        read(std::string(text), kEscapes, r);
      });
}

}  // namespace

const TagReading& ReadTagLiteral(std::string_view literal,
                                 TagEscapes escapes) {
  return escapes == TagEscapes::kCurrent
             ? readLiteral<TagEscapes::kCurrent>(literal)
             : readLiteral<TagEscapes::kBeforeV1_31_1>(literal);
}

const TagReading& ReadDecodedTag(std::string_view decoded,
                                 TagEscapes escapes) {
  return escapes == TagEscapes::kCurrent
             ? readDecoded<TagEscapes::kCurrent>(decoded)
             : readDecoded<TagEscapes::kBeforeV1_31_1>(decoded);
}

}  // namespace mw::gormschema
