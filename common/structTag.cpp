#include "common/structTag.h"

#include "support/goUnquote.h"

namespace mw::common {
namespace {

// Splits a decoded value at every comma; empty pieces are kept.
StructTagEntry splitValue(std::string key, std::string_view value) {
  StructTagEntry entry;
  entry.key = std::move(key);
  size_t comma = value.find(',');
  entry.name = std::string(value.substr(0, comma));
  while (comma != std::string_view::npos) {
    value.remove_prefix(comma + 1);
    comma = value.find(',');
    entry.options.emplace_back(value.substr(0, comma));
  }
  return entry;
}

bool isKeyByte(unsigned char c) {
  // Control characters, space, the colon, the quote and DEL end a key;
  // bytes from 0x80 up (UTF-8 sequences) belong to it.
  return c > ' ' && c != ':' && c != '"' && c != 0x7F;
}

}  // namespace

Result<std::optional<StructTagList>> ParseStructTag(std::string_view text) {
  StructTagList list;
  if (text.empty()) return std::optional<StructTagList>(std::move(list));
  std::string_view t = text;
  while (!t.empty()) {
    // Only the space itself separates pairs; a tab starts a (bad) key.
    size_t skip = 0;
    while (skip < t.size() && t[skip] == ' ') ++skip;
    t.remove_prefix(skip);
    if (t.empty()) break;

    size_t i = 0;
    while (i < t.size() && isKeyByte(static_cast<unsigned char>(t[i]))) ++i;
    if (i == 0) return Status::InvalidArgument(std::string(kBadTagKey));
    if (i + 1 >= t.size() || t[i] != ':') {
      return Status::InvalidArgument(std::string(kBadTagPair));
    }
    if (t[i + 1] != '"') {
      return Status::InvalidArgument(std::string(kBadTagValue));
    }
    std::string key(t.substr(0, i));
    t.remove_prefix(i + 1);

    // The value runs to the next quote that no backslash escapes.
    size_t j = 1;
    while (j < t.size() && t[j] != '"') {
      if (t[j] == '\\') ++j;
      ++j;
    }
    if (j >= t.size()) {
      return Status::InvalidArgument(std::string(kBadTagValue));
    }
    std::optional<std::string> value = UnquoteInterpreted(t.substr(0, j + 1));
    if (!value) return Status::InvalidArgument(std::string(kBadTagValue));
    t.remove_prefix(j + 1);
    list.push_back(splitValue(std::move(key), *value));
  }
  if (list.empty()) return std::optional<StructTagList>();
  return std::optional<StructTagList>(std::move(list));
}

const StructTagEntry* FindStructTag(std::span<const StructTagEntry> tags,
                                    std::string_view key) {
  for (const StructTagEntry& entry : tags) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

bool HasStructTagOption(const StructTagEntry& entry, std::string_view option) {
  for (const std::string& o : entry.options) {
    if (o == option) return true;
  }
  return false;
}

}  // namespace mw::common
