// The struct-tag reader that the built-in null-safety rules judge tags with
// (common/nullSafetyCheck.h). The built-in relations rules read tags with
// tagparser/, GORM's rules as GORM does (gormschema/readTag.h).
//
// A struct tag is read the way Go's reflect.StructTag reads it: a sequence
// of key:"value" pairs, optionally separated by spaces, each value an
// interpreted Go string literal. Each decoded value is then split at every
// comma into a name and its options (`gorm:"not null,size:10"` gives the
// name "not null" and the option "size:10"). Unlike reflect, malformed text
// is an error with one of three fixed texts instead of a silent stop.
//
// Everything here is a plain value; the functions keep no state and are
// safe to call from any thread. Entries own their texts.

#ifndef MODELWARDEN_COMMON_STRUCTTAG_H_
#define MODELWARDEN_COMMON_STRUCTTAG_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace mw::common {

// One key:"value" pair of a tag, its value already decoded and split.
struct StructTagEntry {
  std::string key;
  std::string name;                  // the value up to its first comma
  std::vector<std::string> options;  // the pieces after each further comma
};

using StructTagList = std::vector<StructTagEntry>;

inline constexpr std::string_view kBadTagKey = "bad syntax for struct tag key";
inline constexpr std::string_view kBadTagPair =
    "bad syntax for struct tag pair";
inline constexpr std::string_view kBadTagValue =
    "bad syntax for struct tag value";

// Parses a tag's text (without the literal's delimiters). The list holds the
// pairs in their written order; a key may occur more than once. The empty
// text gives an empty list, a text of spaces only gives no list (nullopt).
// A malformed text gives an error whose message is one of the three texts
// above.
Result<std::optional<StructTagList>> ParseStructTag(std::string_view text);

// The first entry whose key equals `key` byte for byte, or nullptr.
const StructTagEntry* FindStructTag(std::span<const StructTagEntry> tags,
                                    std::string_view key);

// True when `option` is one of the entry's options (not its name).
bool HasStructTagOption(const StructTagEntry& entry, std::string_view option);

}  // namespace mw::common

#endif  // MODELWARDEN_COMMON_STRUCTTAG_H_
