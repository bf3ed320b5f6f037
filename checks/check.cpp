#include "checks/check.h"

namespace mw::checks {

// The rows stand in the enumerators' order, so InfoOf can index them.
static_assert([] {
  for (size_t i = 0; i < kCheckCount; i++) {
    if (static_cast<size_t>(kChecks[i].check) != i) return false;
  }
  return true;
}());

std::optional<Check> CheckByName(std::string_view name) {
  for (const CheckInfo& c : kChecks) {
    if (c.name == name) return c.check;
  }
  return std::nullopt;
}

std::string CheckUrl(std::string_view base, Check c) {
  std::string url(base.empty() ? kDefaultChecksUrl : base);
  url += '#';
  url += InfoOf(c).anchor;
  return url;
}

}  // namespace mw::checks
