// Profiles and traces of a standalone run (-cpuprofile, -trace, -memprofile).
//
// - CPU profile: gperftools' sampling profiler (ProfilerStart/ProfilerStop),
//   written in the pprof format: `pprof --web modelwarden cpu.prof` or
//   `go tool pprof modelwarden cpu.prof`.
// - Heap profile: tcmalloc's heap profiler (the program links tcmalloc as its
//   malloc). Profiling starts when the file is opened and the profile of the
//   live heap is taken at the end of the run (GetHeapProfile), in the
//   legacy pprof heap format that pprof and `go tool pprof` read. The
//   periodic dumps that the heap profiler makes on its own go to a private
//   temporary directory that is removed at the end.
// - Execution trace: a Chrome trace-event JSON document with spans for the
//   load, the go list run and the parsing within it, and one per action, on
//   the thread that ran it; open it in https://ui.perfetto.dev or
//   chrome://tracing.
//
// Files are created (or truncated) with mode 0666 less the umask, in the
// order cpuprofile, trace, memprofile, when the run starts; they are
// finished in the order memprofile, trace, cpuprofile when it ends.
//
// Threads: Profiles is used by the main thread only; a TraceRecorder may
// record spans from any thread.

#ifndef MODELWARDEN_DRIVER_PROFILING_H_
#define MODELWARDEN_DRIVER_PROFILING_H_

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/console.h"
#include "support/status.h"
#include "support/threadSafety.h"

namespace mw::driver {

// Collects spans of a run and writes them as Chrome trace events.
class TraceRecorder {
 public:
  using Clock = std::chrono::steady_clock;

  TraceRecorder() : origin_(Clock::now()) {}

  // Records a span [start, end) named `name` in category `category`, on the
  // calling thread.
  void Span(std::string_view name, std::string_view category,
            Clock::time_point start, Clock::time_point end);

  // The document: {"traceEvents":[...]} with complete ("X") events whose
  // times are microseconds since the recorder was made.
  std::string Document() const;

 private:
  struct Event {
    std::string name;
    std::string category;
    int64_t start_ns;
    int64_t duration_ns;
    uint64_t tid;
  };

  Clock::time_point origin_;
  mutable Mutex mu_;
  std::vector<Event> events_ MW_GUARDED_BY(mu_);
};

class Profiles {
 public:
  Profiles() = default;
  ~Profiles();
  Profiles(const Profiles&) = delete;
  Profiles& operator=(const Profiles&) = delete;

  // Creates the named files (empty names are skipped) and starts CPU
  // profiling, tracing and heap profiling. The error names the file and the
  // reason; the caller logs it and ends the process with status 1.
  Status Start(const std::string& cpuprofile, const std::string& trace,
               const std::string& memprofile);

  // The recorder for -trace, or nullptr without it.
  TraceRecorder* recorder() { return recorder_.get(); }

  // Writes the heap profile, writes and closes the trace (then logs the
  // viewing note), stops CPU profiling. A heap profile that cannot be
  // written gives "Writing memory profile: %v"; the caller logs it and ends
  // with status 1. Safe to call once; later calls do nothing.
  Status Finish(const Console& console);

 private:
  bool cpu_running_ = false;
  std::string trace_name_;
  int trace_fd_ = -1;
  std::unique_ptr<TraceRecorder> recorder_;
  std::string mem_name_;
  int mem_fd_ = -1;
  std::string heap_dir_;  // scratch directory of the heap profiler's dumps
};

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_PROFILING_H_
