// The inner steps of the tag parser (used by storage.cpp and its tests; not
// for the analyzers): the splitter that both levels of the tag grammar rest
// on, the backslash-pair finder it uses, the item reader that builds a Tag,
// the two unquoting rules of this grammar (not Go's: Go's string literals
// are decoded by support/goUnquote.h), and white-space trimming.
//
// The splitter serves two configurations:
//   top level  quotes `"`      delimiter ' '  trimmed  escapes kept
//   sub-tag    quotes `'` `"`  delimiter ';'  trimmed  escapes deleted
//
// Pure functions of their arguments: no state, safe from any thread.

#ifndef MODELWARDEN_TAGPARSER_PARSER_H_
#define MODELWARDEN_TAGPARSER_PARSER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "support/status.h"
#include "tagparser/tag.h"

namespace mw::tagparser {

// The names seen so far in one tag or sub-tag, to find a repeated one.
// Real tags hold a few names, which a linear scan handles best; past
// kLinearLimit names it switches to a hash set, so that a hostile tag with
// thousands of distinct names stays linear. The views must outlive the set.
class NameSet {
 public:
  // Adds `name`; false when it was already there.
  bool Insert(std::string_view name);

 private:
  static constexpr size_t kLinearLimit = 16;
  std::vector<std::string_view> names_;
  std::unordered_set<std::string_view> set_;
};

// Offsets of the backslash pairs of a text, taken from the left without
// overlap: `\\\` is one pair and a lone backslash, `\\\\` two pairs.
struct EscapedBackslashes {
  std::vector<size_t> escaped;  // the first backslash of each pair
  std::vector<size_t> ignored;  // the second backslash of each pair
};
EscapedBackslashes findEscapedBackslashesIndexes(std::string_view s);

// Cuts `content` into items at the characters of `delimiters` outside quote
// groups. `backticks` lists the quote characters; groups nest, and quote
// characters stay in the items. A backslash before a quote character or a
// delimiter escapes it; with `delete_escaped_symbols` the backslash of an
// escaped quote and the second of a backslash pair are dropped. Finally a
// backslash before a delimiter is removed from every item. Fails with
// "unclosed backtick in tag" when a group is still open at the end.
Result<std::vector<std::string>> splitTagItems(std::string_view content,
                                               bool trim_spaces,
                                               std::string_view backticks,
                                               std::string_view delimiters,
                                               bool delete_escaped_symbols);

// Builds a Tag named `name` from split items: an item with a colon is a
// parameter (split at its first colon), any other an option. Fails on a
// parameter without a name and on a repeated parameter name.
Result<Tag> parseTagItems(std::string_view name,
                          const std::vector<std::string>& items,
                          char args_delimiter, bool trim_spaces);

// The text between the double quotes that must enclose a key's content
// (a view into `content`). Fails when `content` is shorter than two bytes
// or not enclosed in double quotes; `name` (the key) goes into the message.
Result<std::string_view> unquoteTagContent(std::string_view name,
                                           std::string_view content);

// `value` without one enclosing pair of apostrophes or double quotes, when
// it has one; else `value` itself.
std::string_view unquoteParamValue(std::string_view value);

}  // namespace mw::tagparser

#endif  // MODELWARDEN_TAGPARSER_PARSER_H_
