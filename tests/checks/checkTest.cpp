// The table of the named checks: every name leads back to its check, names
// are what teams write in modelwarden.toml and directives, and links are
// the base, '#' and the anchor.

#include "checks/check.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace mw::checks {
namespace {

// name -> check -> name for every check; names are unique, and are written
// the way the `checks` key and directives read them (lower case, digits and
// '-', no leading '-', which turns a check off).
TEST(CheckByName, RoundTripsEveryName) {
  std::set<std::string_view> names, anchors;
  for (const CheckInfo& c : kChecks) {
    SCOPED_TRACE(c.name);
    const std::optional<Check> back = CheckByName(c.name);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(InfoOf(*back).name, c.name);
    EXPECT_TRUE(names.insert(c.name).second) << "name used twice";
    EXPECT_TRUE(anchors.insert(c.anchor).second) << "anchor used twice";
    EXPECT_EQ(c.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
              std::string_view::npos);
    EXPECT_NE(c.name.front(), '-');
    EXPECT_NE(c.name, "all");  // the `checks` key's word for every check
  }
  for (std::string_view unknown :
       {"", "all", "-sql-tag", "gorm-sql-tag", "SQL-TAG", "sql-tag "}) {
    EXPECT_FALSE(CheckByName(unknown).has_value()) << unknown;
  }
}

TEST(CheckUrl, BaseHashAnchor) {
  EXPECT_EQ(CheckUrl("", Check::kCommaJoinedSettings),
            std::string(kDefaultChecksUrl) + "#gorm-comma-joined-settings");
  EXPECT_EQ(CheckUrl("https://wiki.example.com/checks", Check::kSqlTag),
            "https://wiki.example.com/checks#gorm-sql-tag");
}

}  // namespace
}  // namespace mw::checks
