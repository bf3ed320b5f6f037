// How many processors the process can keep busy: the ones its affinity mask
// allows, lowered to its cgroup's CPU bandwidth limit, counted the way Go's
// runtime counts them for GOMAXPROCS.
#ifndef MODELWARDEN_SUPPORT_CPULIMIT_H_
#define MODELWARDEN_SUPPORT_CPULIMIT_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mw {

// Reads a file whole; nullopt when it cannot be read.
using FileReader =
    std::function<std::optional<std::string>(const std::string& path)>;

// The CPU bandwidth limit, in processors (1.5 for a quota of 150 ms per
// 100 ms), of the cgroup that /proc/self/cgroup (`cgroups`) names, found
// through /proc/self/mountinfo (`mountinfo`); nullopt when there is none or
// it cannot be read. A v1 hierarchy with the cpu controller is used before
// the v2 one. Only the process's own cgroup is read, not its parents: a
// container shows its own limit there.
std::optional<double> CgroupCpuLimit(std::string_view cgroups,
                                     std::string_view mountinfo,
                                     const FileReader& read);

// `allowed` processors (at least 1) or, when the cgroup `limit` is below
// that, the limit rounded up but not under 2: a fraction of a processor is
// still worth a worker, and one worker would idle while the other waits.
unsigned ProcessorsFor(unsigned allowed, std::optional<double> limit);

// ProcessorsFor the affinity mask's count and this process's cgroup limit.
unsigned UsableProcessors();

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_CPULIMIT_H_
