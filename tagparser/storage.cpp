#include "tagparser/storage.h"

#include <string>
#include <utility>

#include "support/goFormat.h"
#include "tagparser/parser.h"

namespace mw::tagparser {

namespace {

constexpr std::string_view kMissingColon = "missing `:` after key \"%s\"";
constexpr std::string_view kDuplicatedKey = "duplicated tags with name \"%s\"";

}  // namespace

std::optional<Tag> Storage::GetTag(std::string_view name) const {
  for (const Tag& tag : tags) {
    if (tag.name == name) return tag;
  }
  return std::nullopt;
}

Result<Tag> ParseSubtag(std::string_view value, bool trim_spaces) {
  std::vector<std::string> items;
  if (Status s = splitTagItems(value, trim_spaces, "'\"", ";",
                               /*delete_escaped_symbols=*/true)
                     .get(items);
      !s.ok()) {
    return s;
  }
  // Parameter names and values are trimmed whatever the split did: GORM
  // never distinguishes `size: 10` from `size:10`.
  Tag tag;
  if (Status s = parseTagItems("", items, ',', /*trim_spaces=*/true).get(tag);
      !s.ok()) {
    return s;
  }
  if (!tag.options.empty()) tag.value = tag.options.front();
  return tag;
}

Result<Storage> Parse(std::string_view tag_content) {
  std::vector<std::string> items;
  if (Status s = splitTagItems(tag_content, /*trim_spaces=*/true, "\"", " ",
                               /*delete_escaped_symbols=*/false)
                     .get(items);
      !s.ok()) {
    return s;
  }
  Storage storage;
  NameSet keys;  // views into items
  for (const std::string& item : items) {
    // Only the space separates keys; other white space between two keys
    // leaves an item that trims to nothing. It names no key and carries no
    // content, so it is passed over rather than rejected.
    if (item.empty()) continue;
    const size_t colon = item.find(':');
    if (colon == std::string::npos) {
      // Our own wording: a bare word (or a key cut from its content by a
      // space) has no key:"content" form, so the tag is rejected.
      return Status::InvalidArgument(GoFormat(kMissingColon, item));
    }
    const std::string_view key = std::string_view(item).substr(0, colon);
    std::string_view content;
    if (Status s = unquoteTagContent(key, std::string_view(item).substr(colon + 1))
                       .get(content);
        !s.ok()) {
      return s;
    }
    Tag tag;
    if (Status s = ParseSubtag(content, /*trim_spaces=*/true).get(tag); !s.ok()) {
      return s;
    }
    // A repeated key is only found after its content parsed, so a broken
    // repeated content reports its own error first.
    if (!keys.Insert(key)) {
      return Status::InvalidArgument(GoFormat(kDuplicatedKey, key));
    }
    tag.name = key;
    storage.tags.push_back(std::move(tag));
  }
  return storage;
}

}  // namespace mw::tagparser
