// Go's time.Duration text: "0s", "312ns", "1.5µs", "1.234567ms", "4.75s",
// "1m2.5s", "1h0m0s". Used by timing reports, which must read exactly like
// the Go tools' own. Stateless and safe from any thread.

#ifndef MODELWARDEN_SUPPORT_GODURATION_H_
#define MODELWARDEN_SUPPORT_GODURATION_H_

#include <cstdint>
#include <string>

namespace mw {

// time.Duration(nanoseconds).String(): below one second a single unit (ns,
// µs, ms) with up to 9, 3 or 6 decimals; from one second on h, m and s with
// the seconds' decimals; trailing zero decimals are dropped.
std::string GoDurationString(int64_t nanoseconds);

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_GODURATION_H_
