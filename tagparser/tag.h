// The records of a parsed struct tag: one sub-tag (Tag) with its parameters
// (TagParam) and options, and the look-ups the analyzers read them with.
//
// A sub-tag is the content of one key of a struct tag, e.g. the
// `column:name;type:varchar(100);not null` of gorm:"...": items separated by
// semicolons, each either a parameter (name:value, the value also split at
// commas into Args) or an option (an item without a colon).
//
// Records are plain values that own their texts. Nothing changes a Tag after
// parsing, so a copy behaves exactly like the stored original. Safe to read
// from any number of threads.

#ifndef MODELWARDEN_TAGPARSER_TAG_H_
#define MODELWARDEN_TAGPARSER_TAG_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mw::tagparser {

// One name:value item of a sub-tag.
struct TagParam {
  std::string Name;   // the part before the first colon, trimmed
  std::string Value;  // the rest, trimmed, one enclosing quote pair removed
  // Value split at every comma, untrimmed; never empty ("" gives {""}).
  std::vector<std::string> Args;

  bool operator==(const TagParam&) const = default;
};

// One parsed sub-tag. The empty Tag (what a field without a gorm key
// carries) has no parameters, so every look-up on it finds nothing.
struct Tag {
  std::string name;   // the key the sub-tag was found under; "" from ParseSubtag
  std::string value;  // the first option, "" when there is none
  // The parameters in the order they were written; names are unique, so
  // this is a map keyed by TagParam::Name. Tags hold a handful of
  // parameters, which a vector searches faster than any hash map.
  std::vector<TagParam> params;
  std::vector<std::string> options;  // in order, duplicates and "" kept

  // The Value of parameter `param_name` when there is one (also when it is
  // empty), else `default_value`.
  std::string GetParamOr(std::string_view param_name,
                         std::string_view default_value) const;
  // A copy of parameter `param_name`, or none.
  std::optional<TagParam> GetParam(std::string_view param_name) const;
  bool HasParam(std::string_view param_name) const;

  // The parameter `param_name` in place, or nullptr; valid while the Tag lives.
  const TagParam* FindParam(std::string_view param_name) const;

  bool operator==(const Tag&) const = default;
};

}  // namespace mw::tagparser

#endif  // MODELWARDEN_TAGPARSER_TAG_H_
