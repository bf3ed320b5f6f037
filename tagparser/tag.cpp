/*
 * Looks up a sub-tag's parameters by exact, case-sensitive name; the three other look-ups all go
 * through one linear scan, so they agree on which parameters exist.
 */
#include "tagparser/tag.h"

namespace mw::tagparser {

const TagParam* Tag::FindParam(std::string_view param_name) const {
  for (const TagParam& p : params) {
    // Points into `params`, so changing that vector can invalidate it.
    if (p.Name == param_name) return &p;
  }
  return nullptr;
}

std::string Tag::GetParamOr(std::string_view param_name,
                            std::string_view default_value) const {
  const TagParam* p = FindParam(param_name);
  return p != nullptr ? p->Value : std::string(default_value);
}

std::optional<TagParam> Tag::GetParam(std::string_view param_name) const {
  const TagParam* p = FindParam(param_name);
  if (p == nullptr) return std::nullopt;
  return *p;
}

bool Tag::HasParam(std::string_view param_name) const {
  return FindParam(param_name) != nullptr;
}

}  // namespace mw::tagparser
