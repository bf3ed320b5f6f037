// Ports of the helpers in gorm.io/gorm v1.31's schema/utils.go that
// GORM's reading of a model rests on: ParseTagSetting (TagSettings),
// CheckTruth, toColumns and removeSettingFromTag.
//
// ParseTagSetting is lenient and returns no error: it splits at the
// separator (a separator right after a backslash is kept), takes the text
// before an item's first ':' as its key (upper-cased, trimmed) and the rest
// as its value (not trimmed; `\"` becomes `"` from v1.31.1), and lets a
// later item of the same key replace an earlier one. Before v1.31.1 a
// backslash that ends the text makes it panic (TagSettings::panic). The
// checks that judge settings need what was written, so the items also keep
// their order and spelling.
//
// Plain values and functions of their arguments: safe from any thread.

#ifndef MODELWARDEN_GORMSCHEMA_UTILS_H_
#define MODELWARDEN_GORMSCHEMA_UTILS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "support/textMemo.h"

namespace mw::gormschema {

// One item of a setting list as written.
struct TagSettingItem {
  std::string key;         // upper-cased and trimmed, as GORM compares it
  std::string value;       // as GORM stores it; the key again for a bare item
  bool has_value = false;  // written as key:value
  std::string written;     // the item's text, escapes resolved
};

// How ParseTagSetting reads backslashes: as v1.31.1 and later do, or as
// the releases before (see gormschema/releases.h, kTagEscapes).
enum class TagEscapes : uint8_t { kCurrent, kBeforeV1_31_1 };

// The settings of one gorm tag value (or of a nested list, such as a
// constraint's): GORM's map, plus the items in written order.
class TagSettings {
 public:
  TagSettings() = default;
  // schema.ParseTagSetting(str, sep).
  TagSettings(std::string_view str, char sep,
              TagEscapes escapes = TagEscapes::kCurrent);

  // The run-time error ParseTagSetting panics with ("" when it does not):
  // only before v1.31.1, on a text that ends in a backslash.
  const std::string& panic() const { return panic_; }

  // The value stored under `key` (upper-case), or nullptr.
  const std::string* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  // The value under `key`, "" when absent (Go's map index).
  std::string_view Get(std::string_view key) const;

  // The map's entries, ordered by key (as Go's encoding/json writes maps).
  std::vector<std::pair<std::string, std::string>> SortedEntries() const;

  // Items in written order; empty items (GORM skips them) are left out.
  const std::vector<TagSettingItem>& items() const { return items_; }
  bool empty() const { return items_.empty(); }

  // Stores key=value as GORM's map assignment does (used when embedded
  // structs pass their settings on to their fields).
  void Set(std::string_view key, std::string_view value);

 private:
  static constexpr size_t kScanned = 16;

  std::vector<TagSettingItem> items_;
  std::string panic_;
  // Index into items_ of the item that holds each key's value; a key set
  // by Set and never written has an item of its own.
  std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> index_;
};

// utils.CheckTruth: some value that is neither "" nor "false" (any case).
bool CheckTruth(std::string_view value);

// toColumns: the comma-separated names of a foreignKey or references
// setting, each trimmed; none for "".
std::vector<std::string> ToColumns(std::string_view value);

// removeSettingFromTag: the struct tag `tag` with each of the settings
// `names` dropped from its gorm key, as GORM's regular expression drops
// them (see utils.cpp). Names are matched ignoring ASCII case, which is
// Go's (?i) for the names GORM removes: none has a letter whose case
// partner lies outside ASCII (k, s).
std::string RemoveSettingFromTag(std::string_view tag,
                                 std::span<const std::string_view> names);

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_UTILS_H_
