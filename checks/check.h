// Check: the named checks of GORM's rules (checks.def is their one table).
// Each finding that an analyzer makes under `rules = "gorm"` belongs to one
// check, whose name it carries in every output and by which
// modelwarden.toml's `checks` key and //modelwarden:ignore turn it off. The
// analyzers, the configuration reader, the driver's output and
// modelwarden-report all read the same table, and docs/checks.md indexes
// its entries by these names (the page's test keeps the two equal).
//
// The table is constant data; any thread may read it.

#ifndef MODELWARDEN_CHECKS_CHECK_H_
#define MODELWARDEN_CHECKS_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mw::checks {

enum class Check : uint8_t {
#define MW_CHECK(id, name, anchor, analyzer, summary) id,
#include "checks/checks.def"
#undef MW_CHECK
};

struct CheckInfo {
  Check check;
  std::string_view name;      // "comma-joined-settings"
  std::string_view anchor;    // its entry in docs/checks.md
  std::string_view analyzer;  // the analyzer that reports it
  std::string_view summary;   // one line, lower case, no final period
};

inline constexpr CheckInfo kChecks[] = {
#define MW_CHECK(id, name, anchor, analyzer, summary) \
  {Check::id, name, anchor, analyzer, summary},
#include "checks/checks.def"
#undef MW_CHECK
};

inline constexpr size_t kCheckCount = std::size(kChecks);

// Where the checks page is published: the base of a finding's URL when
// modelwarden.toml sets no `checks_url`.
inline constexpr std::string_view kDefaultChecksUrl =
    "https://github.com/modelwarden/modelwarden/blob/main/docs/checks.md";

// The row of a check.
inline constexpr const CheckInfo& InfoOf(Check c) {
  return kChecks[static_cast<size_t>(c)];
}

// The check of a name, or nullopt.
std::optional<Check> CheckByName(std::string_view name);

// The link to a check's entry: `base` (kDefaultChecksUrl when empty), '#'
// and the check's anchor.
std::string CheckUrl(std::string_view base, Check c);

}  // namespace mw::checks

#endif  // MODELWARDEN_CHECKS_CHECK_H_
