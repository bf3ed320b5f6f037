// GoDurationString against Go's time.Duration.String (expected texts were
// printed by Go for the same values).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

#include "support/goDuration.h"

namespace mw {
namespace {

// Checks the text GoDurationString gives for a signed count of nanoseconds, one table row per unit
// boundary, sign and extreme. Below a second a single unit is used, with decimals as needed; from
// there on hours, minutes and seconds are combined.
TEST(GoDurationString, MatchesGo) {
  struct Case {
    std::string_view name;
    int64_t ns;
    std::string_view want;
  };
  // As an example, 62500000000 ns is 62.5 s, so "1m2.5s", with trailing zeros of the fraction
  // dropped. The most negative value has a magnitude one above the largest int64_t, so it cannot
  // simply be negated in that type.
  const Case kCases[] = {
      {"zero has a unit", 0, "0s"},
      {"nanoseconds", 1, "1ns"},
      {"nanoseconds below a microsecond", 999, "999ns"},
      {"whole microsecond drops the point", 1000, "1\u00B5s"},
      {"microseconds with decimals", 1500, "1.5\u00B5s"},
      {"microseconds", 850000, "850\u00B5s"},
      {"three microsecond decimals", 999999, "999.999\u00B5s"},
      {"whole millisecond", 1000000, "1ms"},
      {"six millisecond decimals", 1234567, "1.234567ms"},
      {"just below a second", 999999999, "999.999999ms"},
      {"whole second", 1000000000, "1s"},
      {"seconds with decimals", 4750000000, "4.75s"},
      {"minutes appear from 60s", 62500000000, "1m2.5s"},
      {"hour keeps zero minutes and seconds", 3600000000000, "1h0m0s"},
      {"nine second decimals", 3661000000001, "1h1m1.000000001s"},
      {"negative nanosecond", -1, "-1ns"},
      {"negative microseconds", -1500, "-1.5\u00B5s"},
      {"negative seconds", -4750000000, "-4.75s"},
      {"largest", std::numeric_limits<int64_t>::max(),
       "2562047h47m16.854775807s"},
      {"most negative", std::numeric_limits<int64_t>::min(),
       "-2562047h47m16.854775808s"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GoDurationString(c.ns), c.want);
  }
}

}  // namespace
}  // namespace mw
