/*
 * Answers exact questions from constant tables and guesses at near misses by edit distance.
 * GormSettingName comes first; a key it does not find goes to ExplainUnknownSetting, which tries
 * the explanations from the surest to the weakest and returns at the first that fits: a comma
 * list, a v1 name, a removed setting, then a misspelling. Table keys are upper case and compared
 * exactly, so callers must upper-case theirs. IgnoreValueNearMiss shares the distance function but
 * works in lower case.
 */
#include "gormschema/knownSettings.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "gormschema/readTag.h"
#include "support/goCase.h"
#include "support/utf8.h"

namespace mw::gormschema {
namespace {

// `key` is the form that lookups compare, `name` the spelling that goes into messages and
// replacements.
struct Setting {
  std::string_view key, name;
};

// Every key that gorm.io/gorm (schema, migrator, soft delete) looks up in a
// field's settings, and the harmless "null" (a column's default anyway).
constexpr Setting kSettings[] = {
    {"COLUMN", "column"},
    {"PRIMARYKEY", "primaryKey"},
    {"PRIMARY_KEY", "primary_key"},
    {"AUTOINCREMENT", "autoIncrement"},
    {"AUTOINCREMENTINCREMENT", "autoIncrementIncrement"},
    {"NOT NULL", "not null"},
    {"NOTNULL", "notNull"},
    {"NULL", "null"},
    {"UNIQUE", "unique"},
    {"UNIQUEINDEX", "uniqueIndex"},
    {"INDEX", "index"},
    {"CHECK", "check"},
    {"COMMENT", "comment"},
    {"DEFAULT", "default"},
    {"SIZE", "size"},
    {"PRECISION", "precision"},
    {"SCALE", "scale"},
    {"TYPE", "type"},
    {"SERIALIZER", "serializer"},
    {"JSON", "json"},
    {"AUTOCREATETIME", "autoCreateTime"},
    {"AUTOUPDATETIME", "autoUpdateTime"},
    {"-", "-"},
    {"->", "->"},
    {"<-", "<-"},
    {"EMBEDDED", "embedded"},
    {"EMBEDDEDPREFIX", "embeddedPrefix"},
    {"FOREIGNKEY", "foreignKey"},
    {"REFERENCES", "references"},
    {"MANY2MANY", "many2many"},
    {"JOINFOREIGNKEY", "joinForeignKey"},
    {"JOINREFERENCES", "joinReferences"},
    {"BELONGSTO", "belongsTo"},
    {"POLYMORPHIC", "polymorphic"},
    {"POLYMORPHICTYPE", "polymorphicType"},
    {"POLYMORPHICID", "polymorphicId"},
    {"POLYMORPHICVALUE", "polymorphicValue"},
    {"CONSTRAINT", "constraint"},
    {"ZEROVALUE", "zeroValue"},
};

// GORM v1 settings that v2 reads under another name.
constexpr Setting kRenamed[] = {
    {"UNIQUE_INDEX", "uniqueIndex"},
    {"AUTO_INCREMENT", "autoIncrement"},
    {"EMBEDDED_PREFIX", "embeddedPrefix"},
    {"ASSOCIATION_FOREIGNKEY", "references"},
    {"JOINTABLE_FOREIGNKEY", "joinForeignKey"},
    {"ASSOCIATION_JOINTABLE_FOREIGNKEY", "joinReferences"},
    {"POLYMORPHIC_VALUE", "polymorphicValue"},
};

// GORM v1 settings that v2 has no setting for (it has methods instead).
constexpr std::array<std::string_view, 5> kRemoved = {
    "ASSOCIATION_AUTOUPDATE",
    "ASSOCIATION_AUTOCREATE",
    "ASSOCIATION_SAVE_REFERENCE",
    "SAVE_ASSOCIATIONS",
    "PRELOAD",
};

// The edit distance of a and b (insertions, deletions, substitutions and
// swaps of neighbours), giving up above `limit`.
size_t editDistance(std::string_view a, std::string_view b, size_t limit) {
  // The difference in length is a lower bound of the distance: with limit 2, sizes 4 and 7 give 3
  // at once. This is the only early exit, so a result may still exceed the limit and callers must
  // compare it. Adding the limit instead of subtracting sizes keeps the unsigned values from
  // wrapping.
  if (a.size() > b.size() + limit || b.size() > a.size() + limit) {
    return limit + 1;
  }
  // d[i][j] is the distance between the first i letters of a and the first j of b; row and column
  // 0 stand for an empty prefix, reached by insertions or deletions alone.
  std::vector<std::vector<size_t>> d(a.size() + 1,
                                     std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] =
          std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Swapped neighbours count as one edit: for SIEZ and SIZE the last cell takes d[2][2] + 1 =
      // 1, where two substitutions would make 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

std::string withoutUnderscores(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != '_' && c != ' ') out.push_back(c);
  }
  return out;
}

}  // namespace

std::optional<std::string_view> GormSettingName(std::string_view key) {
  // Built on the first call, which C++ makes safe between threads, and never freed, so it is
  // usable even during exit. The views returned point at string literals and do not expire.
  static const auto* const kByKey = [] {
    auto* m = new std::unordered_map<std::string_view, std::string_view>;
    for (const Setting& s : kSettings) m->emplace(s.key, s.name);
    return m;
  }();
  auto it = kByKey->find(key);
  if (it == kByKey->end()) return std::nullopt;
  return it->second;
}

UnknownSetting ExplainUnknownSetting(std::string_view key,
                                     std::string_view written) {
  UnknownSetting out;
  // `uniqueIndex,size:191`: each piece before the first ':' a setting.
  if (key.find(',') != std::string_view::npos) {
    bool all_known = true;
    size_t start = 0;
    for (;;) {
      const size_t comma = key.find(',', start);
      // At the last piece comma is npos and the count runs past the end, which substr cuts to what
      // is left. A trailing comma gives an empty piece, which is no known setting, so the key is
      // not taken for a list.
      const std::string_view piece =
          TrimSpace(key.substr(start, comma - start));
      if (!GormSettingName(piece).has_value()) all_known = false;
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    if (all_known) {
      out.kind = UnknownSetting::Kind::kCommaList;
      // Only commas before the first ':' separate settings; later ones belong to a value.
      // `uniqueIndex,size:191` becomes `uniqueIndex;size:191`, and `index,check:a,b` becomes
      // `index;check:a,b`. Without a colon, npos makes the loop cover the whole text.
      const size_t colon = written.find(':');
      out.replacement = std::string(written);
      for (size_t i = 0; i < std::min(colon, out.replacement.size()); ++i) {
        if (out.replacement[i] == ',') out.replacement[i] = ';';
      }
      return out;
    }
  }
  // Must precede the near-miss search: UNIQUE_INDEX without its underscore equals UNIQUEINDEX and
  // would be reported as a misspelling instead of a v1 name.
  for (const Setting& s : kRenamed) {
    if (s.key == key) {
      out.kind = UnknownSetting::Kind::kRenamed;
      out.replacement = std::string(s.name);
      return out;
    }
  }
  for (std::string_view removed : kRemoved) {
    if (removed == key) {
      out.kind = UnknownSetting::Kind::kRemoved;
      return out;
    }
  }
  // A near miss: one or two letters off, underscores and blanks aside.
  const std::string bare = withoutUnderscores(key);
  if (bare.size() >= 4) {
    // One above the largest limit, so the first name within its limit is always taken.
    size_t best = 3;
    for (const Setting& s : kSettings) {
      const std::string known = withoutUnderscores(s.key);
      // Skips "-", "->" and "<-", which a short key could reach in a few edits.
      if (known.size() < 4) continue;
      // In a name of four or five letters two edits change too much, so SIZE allows one and COLUMN
      // two.
      const size_t limit = known.size() <= 5 ? 1 : 2;
      const size_t d = editDistance(bare, known, limit);
      // A strictly closer name replaces the earlier guess and is unique again; an equally close
      // one keeps the first in table order but clears `unique`.
      if (d <= limit && d < best) {
        best = d;
        out.kind = UnknownSetting::Kind::kMisspelled;
        out.replacement = std::string(s.name);
        out.unique = true;
      } else if (d <= limit && d == best) {
        out.unique = false;
      }
    }
  }
  return out;
}

std::optional<std::string_view> IgnoreValueNearMiss(std::string_view value) {
  // "all" and "-" are too short to guess at; "migrate", "migrations" and
  // "migraton" all mean migration.
  const std::string_view migration = "migration";
  const std::string v = GoToLower(TrimSpace(value));
  if (v.size() < 5) return std::nullopt;
  // The prefix test is needed for "migrate", which is three edits from "migration"; the distance
  // catches slips near the start, such as "imgration" at one. An exact "migration" passes too, so
  // this suits only values already found to be unread.
  if (!v.starts_with("migrat") && editDistance(v, migration, 2) > 2) {
    return std::nullopt;
  }
  return migration;
}

// Case and outer blanks do not matter, but inner spacing must match: " set null " is accepted,
// while two blanks between the words are not.
bool IsConstraintAction(std::string_view action) {
  const std::string a = GoToUpper(TrimSpace(action));
  return a == "CASCADE" || a == "SET NULL" || a == "SET DEFAULT" ||
         a == "RESTRICT" || a == "NO ACTION";
}

}  // namespace mw::gormschema
