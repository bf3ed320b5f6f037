/*
 * Turns a run's actions into the text of a timing report: one overload labels each action with its
 * analyzer and package ID, the other sorts the entries and writes lines until the cut-off is
 * reached.
 */
#include "driver/timing.h"

#include <algorithm>

#include "driver/action.h"
#include "support/goDuration.h"

namespace mw::driver {

std::string TimingReport(std::vector<TimedAction> timed) {
  std::stable_sort(timed.begin(), timed.end(),
                   [](const TimedAction& a, const TimedAction& b) {
                     return a.duration > b.duration;
                   });
  int64_t total = 0;
  for (const TimedAction& t : timed) total += t.duration.count();
  // The cut-off is computed in whole nanoseconds, as Go's integer
  // Duration arithmetic does (total*9/10 truncates).
  const int64_t cutoff = total * 9 / 10;
  int64_t sum = 0;
  std::string out;
  for (const TimedAction& t : timed) {
    sum += t.duration.count();
    out.append(GoDurationString(t.duration.count()));
    out.push_back('\t');
    out.append(t.name);
    out.push_back('\n');
    // The entry that reaches the cut-off is still listed: durations 60, 35 and 5 give a cut-off of
    // 90, so 60 and 35 are written and 5 is left for the last line.
    if (sum >= cutoff) break;
  }
  if (total > sum) {
    out.append(GoDurationString(total - sum));
    out.append("\tall others\n");
  }
  return out;
}

std::string TimingReport(std::span<const Action> actions) {
  std::vector<TimedAction> timed;
  timed.reserve(actions.size());
  for (const Action& a : actions) {
    timed.push_back(TimedAction{
        std::string(a.analyzer->name) + "@" + a.package->id, a.duration});
  }
  return TimingReport(std::move(timed));
}

}  // namespace mw::driver
