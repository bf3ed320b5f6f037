// How GORM reads a field's struct tag, for GORM's rules and GORM's model
// selection (the built-in rules read tags with common/structTag.h and
// tagparser/): Go's reflect.StructTag.Get("gorm") on the decoded tag
// string, then schema.ParseTagSetting (utils.h) on the value. Get is
// lenient and never fails: a malformed struct tag makes it stop and find
// nothing from the malformed pair on.
//
// Plain values and functions of their arguments: safe from any thread.

#ifndef MODELWARDEN_GORMSCHEMA_READTAG_H_
#define MODELWARDEN_GORMSCHEMA_READTAG_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gormschema/utils.h"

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
// tag's decoded text (the tags GORM gives a join table's columns, "" for a
// field without one). Each distinct text is read once per worker and run
// (a RunMemo, support/textMemo.h): the fields of a project repeat a few
// tags many times, in one package and across packages. The reading stays
// in place and valid for the rest of the run, so its address stands for
// its text; texts are copied, as trees may die first.
// `escapes` chooses the release's reading of backslashes (utils.h); each
// is memoized on its own.
const TagReading& ReadTagLiteral(std::string_view literal,
                                 TagEscapes escapes = TagEscapes::kCurrent);
const TagReading& ReadDecodedTag(std::string_view decoded,
                                 TagEscapes escapes = TagEscapes::kCurrent);

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_READTAG_H_
