// The timing report of -debug=t: longest first, cut after nine tenths of
// the total, the rest summed as "all others".

#include "driver/timing.h"

#include <gtest/gtest.h>

namespace mw::driver {
namespace {

using std::chrono::nanoseconds;

TEST(TimingReport, CutOffAndRest) {
  struct Case {
    std::string_view name;
    std::vector<TimedAction> timed;
    std::string_view want;
  };
  const Case kCases[] = {
      {"no actions", {}, ""},
      // Total 1000ns, cut-off 900: 500+300 = 800 < 900, +150 = 950 stops.
      {"stops at nine tenths",
       {{"A@p", nanoseconds(150)},
        {"B@p", nanoseconds(500)},
        {"C@q", nanoseconds(300)},
        {"D@q", nanoseconds(50)}},
       "500ns\tB@p\n300ns\tC@q\n150ns\tA@p\n50ns\tall others\n"},
      // Exactly nine tenths reached: the line that reaches it is the last.
      {"reaching the cut-off exactly",
       {{"A@p", nanoseconds(900)}, {"B@p", nanoseconds(100)}},
       "900ns\tA@p\n100ns\tall others\n"},
      // Total 19: cut-off 19*9/10 = 17 in whole nanoseconds, so 10+9
      // lists both and leaves nothing.
      {"integer cut-off", {{"A@p", nanoseconds(10)}, {"B@p", nanoseconds(9)}},
       "10ns\tA@p\n9ns\tB@p\n"},
      {"all zero", {{"A@p", nanoseconds(0)}, {"B@p", nanoseconds(0)}},
       "0s\tA@p\n"},
      {"durations in Go's units",
       {{"A@p", nanoseconds(1'500'000'000)}, {"B@p", nanoseconds(2'500)}},
       "1.5s\tA@p\n2.5µs\tall others\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TimingReport(c.timed), c.want);
  }
}

}  // namespace
}  // namespace mw::driver
