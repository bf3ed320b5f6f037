/*
 * Works out how many processors to use from the affinity mask, the process's cgroup path and the
 * mount table. UsableProcessors reads these and hands the two /proc texts to CgroupCpuLimit, which
 * picks a hierarchy, asks cgroupDir where it is mounted and divides quota by period; ProcessorsFor
 * then merges that limit with the mask's count. The parsed fields are views into the texts, so the
 * texts must outlive them. A missing file or malformed number means no limit, not an error.
 */
#include "support/cpuLimit.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "support/readWholeFile.h"

namespace mw {

namespace {

// Empty fields are kept, so a field's index does not shift when a neighbour is empty: "a,,b" gives
// three fields, and an empty s gives one empty field.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (;;) {
    const size_t i = s.find(sep);
    out.push_back(s.substr(0, i));
    if (i == std::string_view::npos) return out;
    s.remove_prefix(i + 1);
  }
}

// Trailing newlines and spaces are dropped first, since kernel files end in a newline; the rest
// must be a number up to its last character. "100000\n" gives 100000, "max" gives nullopt.
std::optional<long long> parseInt(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) {
    s.remove_suffix(1);
  }
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool hasWord(std::string_view list, std::string_view word) {
  for (std::string_view w : split(list, ',')) {
    if (w == word) return true;
  }
  return false;
}

// The directory of cgroup `path` in a hierarchy mounted as mountinfo says:
// the mount shows the hierarchy from its root field on.
std::optional<std::string> cgroupDir(std::string_view mountinfo, bool v2,
                                     std::string_view path) {
  for (std::string_view line : split(mountinfo, '\n')) {
    const std::vector<std::string_view> f = split(line, ' ');
    // id parent dev root mountpoint options [optional...] - fstype source super
    const auto dash = std::find(f.begin(), f.end(), "-");
    // The optional fields vary in number, so the fields after them are found by counting from the
    // "-", which must have three more behind it.
    if (f.size() < 5 || dash == f.end() || f.end() - dash < 4) continue;
    const std::string_view fstype = dash[1], super = dash[3];
    if (v2 ? fstype != "cgroup2"
           : fstype != "cgroup" || !hasWord(super, "cpu")) {
      continue;
    }
    std::string_view root = f[3];
    if (root == "/") root = "";
    // With root "/docker/a" mounted at /sys/fs/cgroup, path "/docker/a/x" leaves "/x" and gives
    // /sys/fs/cgroup/x. Path "/docker/ab" leaves "b", which has no leading slash: a sibling of the
    // root, not a child, so the line is skipped.
    if (path.substr(0, root.size()) != root) continue;
    std::string_view rest = path.substr(root.size());
    if (!rest.empty() && rest[0] != '/') continue;
    if (rest == "/") rest = "";
    return std::string(f[4]) + std::string(rest);
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> CgroupCpuLimit(std::string_view cgroups,
                                     std::string_view mountinfo,
                                     const FileReader& read) {
  std::optional<std::string_view> v1_path, v2_path;
  for (std::string_view line : split(cgroups, '\n')) {
    // hierarchy-id:controllers:path
    const size_t a = line.find(':');
    const size_t b = a == std::string_view::npos ? a : line.find(':', a + 1);
    if (b == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, a);
    const std::string_view controllers = line.substr(a + 1, b - a - 1);
    const std::string_view path = line.substr(b + 1);
    if (id == "0" && controllers.empty()) {
      v2_path = path;
    } else if (hasWord(controllers, "cpu")) {
      v1_path = path;
    }
  }
  if (v1_path) {
    const std::optional<std::string> dir =
        cgroupDir(mountinfo, false, *v1_path);
    // Once a v1 path is found, a failure ends the search; the v2 path is not tried.
    if (!dir) return std::nullopt;
    const std::optional<std::string> quota = read(*dir + "/cpu.cfs_quota_us");
    const std::optional<std::string> period = read(*dir + "/cpu.cfs_period_us");
    if (!quota || !period) return std::nullopt;
    const std::optional<long long> q = parseInt(*quota), p = parseInt(*period);
    if (!q || !p || *q <= 0 || *p <= 0) return std::nullopt;  // -1: no limit
    return static_cast<double>(*q) / static_cast<double>(*p);
  }
  if (v2_path) {
    const std::optional<std::string> dir =
        cgroupDir(mountinfo, true, *v2_path);
    if (!dir) return std::nullopt;
    const std::optional<std::string> max = read(*dir + "/cpu.max");
    if (!max) return std::nullopt;
    // "max 100000" or "150000 100000"
    const std::vector<std::string_view> f = split(*max, ' ');
    if (f.size() != 2) return std::nullopt;
    // The second field may still carry the file's newline, which parseInt drops. "150000 100000\n"
    // gives 1.5; "max" does not parse and so means no limit.
    const std::optional<long long> q = parseInt(f[0]), p = parseInt(f[1]);
    if (!q || !p || *q <= 0 || *p <= 0) return std::nullopt;
    return static_cast<double>(*q) / static_cast<double>(*p);
  }
  return std::nullopt;
}

unsigned ProcessorsFor(unsigned allowed, std::optional<double> limit) {
  // hardware_concurrency may return 0 when the count is unknown.
  if (allowed == 0) allowed = 1;
  if (!limit) return allowed;
  // Limits of 0.5 and 1.5 give 2, and 2.5 gives 3. The next line caps this at the allowed count,
  // so one allowed processor stays one.
  const double procs = std::max(2.0, std::ceil(*limit));
  return procs < allowed ? static_cast<unsigned>(procs) : allowed;
}

unsigned UsableProcessors() {
  unsigned n = std::thread::hardware_concurrency();
#ifdef __linux__
  // The mask is sized for the machine, so that more than CPU_SETSIZE
  // processors still count.
  const size_t cpus = std::max<size_t>(n, CPU_SETSIZE);
  if (cpu_set_t* set = CPU_ALLOC(cpus); set != nullptr) {
    const size_t bytes = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(bytes, set);
    if (sched_getaffinity(0, bytes, set) == 0) {
      const int allowed = CPU_COUNT_S(bytes, set);
      if (allowed > 0) n = static_cast<unsigned>(allowed);
    }
    CPU_FREE(set);
  }
  const FileReader read =
      [](const std::string& path) -> std::optional<std::string> {
    Result<std::string> text = ReadWholeFile(path);
    if (!text.ok()) return std::nullopt;
    return std::move(text).value();
  };
  const std::optional<std::string> cgroups = read("/proc/self/cgroup");
  const std::optional<std::string> mountinfo = read("/proc/self/mountinfo");
  if (cgroups && mountinfo) {
    return ProcessorsFor(n, CgroupCpuLimit(*cgroups, *mountinfo, read));
  }
#endif
  return ProcessorsFor(n, std::nullopt);
}

}  // namespace mw
