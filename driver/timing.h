// The timing report of the debug letter t: the actions' durations, longest
// first, until nine tenths of the total are listed, then the rest as
// "all others". Durations are written as Go writes a time.Duration.
//
// Pure functions; safe from any thread.

#ifndef MODELWARDEN_DRIVER_TIMING_H_
#define MODELWARDEN_DRIVER_TIMING_H_

#include <chrono>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace mw::driver {

struct Action;

// One timed action: "analyzer@packageID" and its duration.
struct TimedAction {
  std::string name;
  std::chrono::nanoseconds duration{0};
};

// The report lines ("%s\t%s\n" each, then "%s\tall others\n" when some
// were left out); equal durations keep their given order.
std::string TimingReport(std::vector<TimedAction> timed);

// The report for the actions of a run, prerequisites included (the time a
// prerequisite takes is its own, not that of the actions that read its
// result).
std::string TimingReport(std::span<const Action> actions);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_TIMING_H_
