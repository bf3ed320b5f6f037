// Fuzz target for the struct tag parser: any bytes, read as a whole tag
// text (Parse) and as one key's content (ParseSubtag), must give a result
// or an error, never a crash or a hang. Successful results are checked for
// the properties the analyzers rely on.

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "tagparser/storage.h"

namespace {

using mw::tagparser::Tag;
using mw::tagparser::TagParam;

void check(bool ok) {
  if (!ok) std::abort();
}

// Parameter names are unique and non-empty, every parameter has at least
// one argument, and the value is the first option.
void checkTag(const Tag& tag) {
  std::unordered_set<std::string_view> names;
  for (const TagParam& p : tag.params) {
    check(!p.Name.empty());
    check(names.insert(p.Name).second);
    check(!p.Args.empty());
  }
  check(tag.value == (tag.options.empty() ? std::string() : tag.options.front()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  mw::Result<mw::tagparser::Storage> storage = mw::tagparser::Parse(text);
  if (storage.ok()) {
    std::unordered_set<std::string_view> keys;
    for (const Tag& tag : storage.value().tags) {
      check(keys.insert(tag.name).second);
      checkTag(tag);
      check(storage.value().GetTag(tag.name).has_value());
    }
  } else {
    check(!storage.status().message().empty());
  }

  for (bool trim : {true, false}) {
    mw::Result<Tag> sub = mw::tagparser::ParseSubtag(text, trim);
    if (sub.ok()) {
      check(sub.value().name.empty());
      checkTag(sub.value());
    } else {
      check(!sub.status().message().empty());
    }
  }
  return 0;
}
