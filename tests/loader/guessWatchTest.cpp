// The rule that takes a starved guess away from the idle workers.

#include "loader/guessWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace mw::loader {
namespace {

using std::chrono::milliseconds;

// Each step feeds (files done, time since the first call) and says whether
// the watch must call the guess starved then.
struct Step {
  uint64_t done;
  int at_ms;
  bool starved;
};

TEST(GuessWatch, OnlyALongPauseIsStarvation) {
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"no file for the whole period",
       {{0, 0, false}, {0, 50, false}, {0, 499, false}, {0, 500, true}}},
      {"progress restarts the period",
       {{0, 0, false}, {0, 400, false}, {3, 450, false}, {3, 900, false},
        {3, 950, true}}},
      {"bursts shorter than the period never starve",
       {{0, 0, false}, {0, 150, false}, {1, 200, false}, {1, 350, false},
        {2, 400, false}, {2, 850, false}, {5, 900, false}}},
      {"the first call only starts the watch, whatever the count",
       {{7, 0, false}, {7, 499, false}, {7, 500, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GuessWatch watch(milliseconds(500));
    const GuessWatch::Clock::time_point t0 = GuessWatch::Clock::now();
    for (const Step& s : c.steps) {
      EXPECT_EQ(watch.Starved(s.done, t0 + milliseconds(s.at_ms)), s.starved)
          << "at " << s.at_ms << " ms with " << s.done << " done";
    }
  }
}

}  // namespace
}  // namespace mw::loader
