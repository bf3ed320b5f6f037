#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/goStrings.h"

namespace mw {
namespace {

// strings.Join puts the separator between every two elements, empty ones
// included: a join that skips the separator while its result is still
// empty loses a leading empty element.
TEST(GoJoin, AsStringsJoin) {
  struct Case {
    std::string_view name;
    std::vector<std::string> elems;
    std::string_view sep, want;
  };
  const Case kCases[] = {
      {"none", {}, ",", ""},
      {"one", {"a"}, ",", "a"},
      {"several", {"a", "b", "c"}, ", ", "a, b, c"},
      {"leading empty element", {"", "b"}, ",", ",b"},
      {"only empty elements", {"", ""}, " ", " "},
      {"empty separator", {"a", "b"}, "", "ab"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GoJoin(c.elems, c.sep), c.want);
  }
  const std::string_view views[] = {"x", "y"};
  EXPECT_EQ(GoJoin(views, "+"), "x+y");
}

TEST(IsDecimalDigits, AsciiDigitsOnly) {
  struct Case {
    std::string_view in;
    bool want;
  };
  const Case kCases[] = {
      {"0", true},   {"0123456789", true}, {"", false},
      {"+1", false}, {"-1", false},        {"1a", false},
      {" 1", false}, {"1.5", false},       {"\u0661", false},  // Arabic one
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(IsDecimalDigits(c.in), c.want) << c.in;
  }
}

}  // namespace
}  // namespace mw
