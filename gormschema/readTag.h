// How GORM reads a field's struct tag: Go's reflect.StructTag.Get("gorm")
// on the decoded tag string, then schema.ParseTagSetting on the value.
//
// Both are lenient and never fail: a malformed struct tag makes Get stop
// and find nothing from the malformed pair on, and ParseTagSetting splits
// at the separator (a separator right after a backslash is kept), takes the
// text before an item's first ':' as its key (upper-cased, trimmed) and the
// rest as its value (not trimmed; `\"` becomes `"`), and lets a later item
// of the same key replace an earlier one. The checks that judge settings
// need what was written, so the items also keep their order and spelling.
//
// Plain values and functions of their arguments: safe from any thread.

#ifndef MODELWARDEN_GORMSCHEMA_READTAG_H_
#define MODELWARDEN_GORMSCHEMA_READTAG_H_

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mw::gormschema {

// The string a tag literal denotes: a raw literal without its back quotes
// and carriage returns, an interpreted one unquoted. nullopt when an
// interpreted literal does not decode (the parser has reported it then).
std::optional<std::string> DecodeTagLiteral(std::string_view literal);

// reflect.StructTag.Lookup: the value of `key` in the decoded tag `tag`, or
// nullopt when the key is absent or the text is malformed before it.
std::optional<std::string> LookupStructTag(std::string_view tag,
                                           std::string_view key);

// Every key of the decoded tag `tag` in order, as far as reflect can read
// it (a key may repeat); `malformed` tells whether reading stopped early.
struct StructTagKeys {
  std::vector<std::string> keys;
  bool malformed = false;
};
StructTagKeys ListStructTagKeys(std::string_view tag);

// One item of a setting list as written.
struct TagSettingItem {
  std::string key;         // upper-cased and trimmed, as GORM compares it
  std::string value;       // as GORM stores it; the key again for a bare item
  bool has_value = false;  // written as key:value
  std::string written;     // the item's text, escapes resolved
};

// The settings of one gorm tag value (or of a nested list, such as a
// constraint's): GORM's map, plus the items in written order.
class TagSettings {
 public:
  TagSettings() = default;
  // schema.ParseTagSetting(str, sep).
  TagSettings(std::string_view str, char sep);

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
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const {
      return std::hash<std::string_view>{}(s);
    }
  };

  static constexpr size_t kScanned = 16;

  std::vector<TagSettingItem> items_;
  // Index into items_ of the item that holds each key's value; a key set
  // by Set and never written has an item of its own.
  std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index_;
};

// The settings GORM's field parser asks for, looked up once. Pointers are
// into the settings' values; null when the setting is absent.
struct SettingFacts {
  const std::string* column = nullptr;
  bool primary_key = false;  // PRIMARYKEY or PRIMARY_KEY, truthy
  bool auto_increment = false;
  bool not_null = false;        // NOT NULL or NOTNULL, truthy
  std::string_view serializer;  // JSON, else SERIALIZER; "" when none
  const std::string* default_value = nullptr;
  const std::string* type = nullptr;
  const std::string* ignore = nullptr;  // "-"
  const std::string* read = nullptr;    // "->"
  const std::string* write = nullptr;   // "<-"
  bool embedded = false;
  const std::string* embedded_prefix = nullptr;
};

// Everything GORM and the checks read from one struct tag, shared by all
// the fields written with the same text.
struct TagReading {
  std::string decoded;              // the tag's string
  StructTagKeys keys;               // reflect's reading of all its keys
  std::optional<std::string> gorm;  // the gorm key's value
  TagSettings settings;             // of the gorm value
  SettingFacts facts;               // of `settings`
};

// The reading of a tag literal as written (with its delimiters), or of a
// tag's decoded text. Each distinct text is read once per thread: the
// fields of a project repeat a few tags many times, and a cache of each
// thread's own needs no lock. The reference stays valid as long as the
// thread lives (texts are copied, as trees may die first).
const TagReading& ReadTagLiteral(std::string_view literal);
const TagReading& ReadDecodedTag(std::string_view decoded);

// utils.CheckTruth: some value that is neither "" nor "false" (any case).
bool CheckTruth(std::string_view value);

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_READTAG_H_
