// The struct tag parser of the built-in rules, with which the relations
// analyzer's model table reads `gorm` tags (common/modelsParser.h); the
// built-in null-safety rules read tags with common/structTag.h, and GORM's
// rules as GORM does (gormschema/readTag.h). Reads a whole tag text
// (Parse) as keys, each with a double-quoted content, and each content
// (ParseSubtag) as a sub-tag.
//
//   json:"name,omitempty" gorm:"column:user_name;default:'a;b';not null"
//
// Keys are separated by spaces; a double-quoted group keeps its spaces. In a
// sub-tag, items are separated by semicolons; apostrophes and double quotes
// group, and a backslash escapes a quote, a semicolon or another backslash.
// Errors are values whose text the caller shows (the model table reports
// them as invalid struct tags).
//
// Pure functions of their arguments: no state, safe from any thread.

#ifndef MODELWARDEN_TAGPARSER_STORAGE_H_
#define MODELWARDEN_TAGPARSER_STORAGE_H_

#include <optional>
#include <string_view>
#include <vector>

#include "support/status.h"
#include "tagparser/tag.h"

namespace mw::tagparser {

// The result of Parse: the sub-tag of every key.
struct Storage {
  // One Tag per key, in the order the keys stand in the tag; keys are
  // unique and each Tag's `name` is its key, so this is a map keyed by
  // Tag::name.
  std::vector<Tag> tags;

  // A copy of the Tag stored under `name` (exact, case-sensitive), or none.
  std::optional<Tag> GetTag(std::string_view name) const;
};

// Parses one key's content, e.g. `column:id;not null`. `trim_spaces` says
// whether items are trimmed when the content is split; names and values of
// parameters and options are always trimmed. On error there is no Tag.
Result<Tag> ParseSubtag(std::string_view value, bool trim_spaces);

// Parses a tag text without the delimiters of its string literal, escape
// sequences as written. An empty text or one of spaces gives an empty
// Storage. The first error in reading order ends the parse.
Result<Storage> Parse(std::string_view tag_content);

}  // namespace mw::tagparser

#endif  // MODELWARDEN_TAGPARSER_STORAGE_H_
