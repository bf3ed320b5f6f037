// The cgroup CPU limit as read from /proc/self/cgroup, /proc/self/mountinfo
// and the limit files, given here as texts.

#include "support/cpuLimit.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace mw {
namespace {

// Feeds CgroupCpuLimit literal cgroup and mountinfo texts, with a map standing in for the limit
// files, so the results do not depend on the host. The two mount tables here are shared by the
// case table of the first test. The second test then checks how ProcessorsFor turns such a limit
// into a processor count.
constexpr const char* kHybridMounts =
    "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup "
    "rw,cpu,cpuacct\n"
    "35 32 0:32 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n"
    "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

// The cgroup2 mount has root "/", so cgroup /ci/job7 is looked up at
// /sys/fs/cgroup/ci/job7/cpu.max. The ext4 line is there to be passed over.
constexpr const char* kV2Mounts =
    "25 1 0:22 / / rw - ext4 /dev/sda1 rw\n"
    "30 25 0:26 / /sys/fs/cgroup rw,nosuid shared:9 - cgroup2 cgroup2 "
    "rw,nsdelegate\n";

TEST(CgroupCpuLimit, ReadsTheLimitOfTheProcesssOwnCgroup) {
  const struct {
    const char* what;
    std::string cgroups, mountinfo;
    std::map<std::string, std::string> files;
    // Quota divided by period, as in 150000 / 100000 = 1.5. An absent quota and an unreadable or
    // garbled file both give nullopt.
    std::optional<double> want;
  } cases[] = {
      {"v2 with a quota", "0::/ci/job7\n", kV2Mounts,
       {{"/sys/fs/cgroup/ci/job7/cpu.max", "150000 100000\n"}}, 1.5},
      {"v2 without one", "0::/ci/job7\n", kV2Mounts,
       {{"/sys/fs/cgroup/ci/job7/cpu.max", "max 100000\n"}}, std::nullopt},
      {"v2 in a cgroup namespace", "0::/\n", kV2Mounts,
       {{"/sys/fs/cgroup/cpu.max", "200000 100000\n"}}, 2.0},
      {"v2 mounted from a cgroup below the root",
       "0::/docker/abc\n",
       "40 30 0:26 /docker/abc /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n",
       {{"/sys/fs/cgroup/cpu.max", "50000 100000"}}, 0.5},
      {"v2 cgroup outside what is mounted", "0::/other\n",
       "40 30 0:26 /docker/abc /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n",
       {}, std::nullopt},
      {"v1 cpu controller before the unified hierarchy",
       "4:cpu,cpuacct:/build\n3:cpuset:/\n0::/\n", kHybridMounts,
       {{"/sys/fs/cgroup/cpu,cpuacct/build/cpu.cfs_quota_us", "300000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/build/cpu.cfs_period_us", "100000\n"},
        {"/sys/fs/cgroup/unified/cpu.max", "100000 100000\n"}},
       3.0},
      {"v1 without a quota", "4:cpu,cpuacct:/\n0::/\n", kHybridMounts,
       {{"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      {"cpuacct alone is not cpu", "2:cpuacct:/\n", kHybridMounts, {},
       std::nullopt},
      {"the limit file cannot be read", "0::/ci\n", kV2Mounts, {},
       std::nullopt},
      {"garbled limit", "0::/ci\n", kV2Mounts,
       {{"/sys/fs/cgroup/ci/cpu.max", "lots 100000\n"}}, std::nullopt},
      {"no cgroups at all", "", "", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto& files = c.files;
    // A path missing from the map reads as a failed file, so a case that wants a number passes
    // only if the right path was built.
    const FileReader read =
        [&files](const std::string& path) -> std::optional<std::string> {
      auto it = files.find(path);
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(CgroupCpuLimit(c.cgroups, c.mountinfo, read), c.want);
  }
}

// The limit is rounded up, raised to two, then capped by the allowed count: 2.2 gives 3, 0.3 gives
// 2, 12.0 with 8 allowed gives 8, and 0.5 with 1 allowed stays 1. Zero allowed still gives 1.
TEST(ProcessorsFor, TheLimitRoundedUpButNotUnderTwo) {
  const struct {
    unsigned allowed;
    std::optional<double> limit;
    unsigned want;
  } cases[] = {
      {8, std::nullopt, 8}, {8, 1.5, 2}, {8, 2.0, 2}, {8, 2.2, 3},
      {8, 0.3, 2},          {8, 12.0, 8}, {1, 0.5, 1}, {2, 1.0, 2},
      {0, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProcessorsFor(c.allowed, c.limit), c.want)
        << c.allowed << " allowed, limit "
        << (c.limit ? std::to_string(*c.limit) : "none");
  }
  // The real count depends on the machine, so only its lower bound can be checked.
  EXPECT_GE(UsableProcessors(), 1u);
}

}  // namespace
}  // namespace mw
