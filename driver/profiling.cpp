/*
 * Starts and finishes the profile outputs of a run and records timed spans for its trace. Start
 * opens the requested outputs one after another, and the descriptors and the running flag it sets
 * tell Finish what there is to write, stop and close. Spans from several threads gather in one
 * vector behind a mutex, and Finish renders them as a single JSON document. Calls into the
 * profiler library that print progress go through a wrapper that redirects standard error.
 */
#include "driver/profiling.h"

#include <fcntl.h>
#if MW_HEAP_PROFILER
#include <gperftools/heap-profiler.h>
#endif
#include <gperftools/profiler.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/goFormat.h"
#include "support/jsonWriter.h"
#include "support/readWholeFile.h"

namespace mw::driver {

namespace {

// 0666 less the umask, as Go's os.Create makes its files.
int CreateFile(const std::string& name) {
  // Truncating means that an earlier profile of that name is lost as soon as the run starts.
  // O_CLOEXEC keeps programs that this process executes from inheriting the descriptor.
  return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

// gperftools reports its own progress on stderr ("Starting tracking the
// heap", "PROFILE: interrupts/evictions/bytes = ..."). Our standard error
// carries diagnostics and log lines only, so its start and stop calls run
// with fd 2 pointed at /dev/null. They run on the main thread while no
// action runs, so nothing of ours is lost.
template <typename Fn>
void WithStderrSilenced(Fn fn) {
  // Text already buffered has to reach the real standard error before fd 2 is redirected.
  std::fflush(stderr);
  int saved = ::dup(2);
  int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Without both descriptors fn still runs, only with its messages visible, and whichever
  // descriptor was obtained is closed.
  if (saved < 0 || null_fd < 0) {
    if (saved >= 0) ::close(saved);
    if (null_fd >= 0) ::close(null_fd);
    fn();
    return;
  }
  ::dup2(null_fd, 2);
  ::close(null_fd);
  fn();
  // Flushed while fd 2 still points at /dev/null; otherwise text that fn left in the buffer would
  // appear after the restore.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
}

uint64_t ThreadId() {
  return static_cast<uint64_t>(::gettid());
}

}  // namespace

void TraceRecorder::Span(std::string_view name, std::string_view category,
                         Clock::time_point start, Clock::time_point end) {
  // The strings are copied and the thread ID is read before the lock is taken, so threads wait for
  // each other only during the push_back. The ID is that of the caller, so a span has to be
  // recorded on the thread it describes.
  Event e{std::string(name), std::string(category),
          std::chrono::duration_cast<std::chrono::nanoseconds>(start - origin_)
              .count(),
          std::chrono::duration_cast<std::chrono::nanoseconds>(end - start)
              .count(),
          ThreadId()};
  MutexLock lock(mu_);
  events_.push_back(std::move(e));
}

std::string TraceRecorder::Document() const {
  // Held during the whole rendering, so a span recorded meanwhile waits and is not in this
  // document.
  MutexLock lock(mu_);
  std::string out = "{\"traceEvents\":[\n";
  bool first = true;
  for (const Event& e : events_) {
    // The comma goes before each event but the first, since JSON allows none after the last.
    if (!first) out.append(",\n");
    first = false;
    out.append("{\"name\":");
    AppendJsonString(&out, e.name);
    out.append(",\"cat\":");
    AppendJsonString(&out, e.category);
    // Room for the largest values, which need fewer than 120 characters. A start of 1234567 ns
    // prints as 1234.567 and one of 5 ns as 0.005; without the zero padding the latter would read
    // 0.5.
    char nums[160];
    // Microseconds with nanosecond decimals, the unit of trace events.
    std::snprintf(nums, sizeof nums,
                  ",\"ph\":\"X\",\"ts\":%lld.%03lld,\"dur\":%lld.%03lld,"
                  "\"pid\":%d,\"tid\":%llu}",
                  static_cast<long long>(e.start_ns / 1000),
                  static_cast<long long>(e.start_ns % 1000),
                  static_cast<long long>(e.duration_ns / 1000),
                  static_cast<long long>(e.duration_ns % 1000),
                  static_cast<int>(::getpid()),
                  static_cast<unsigned long long>(e.tid));
    out.append(nums);
  }
  out.append("\n],\"displayTimeUnit\":\"ns\"}\n");
  return out;
}

Profiles::~Profiles() {
  // Finish is the normal way out; this only keeps descriptors from leaking
  // when a caller returns early.
  if (trace_fd_ >= 0) ::close(trace_fd_);
  if (mem_fd_ >= 0) ::close(mem_fd_);
}

// Returns at the first failure: if the trace file cannot be created, the memory profile's file is
// not touched, while a CPU profile already begun keeps running.
Status Profiles::Start(const std::string& cpuprofile, const std::string& trace,
                       const std::string& memprofile) {
  if (!cpuprofile.empty()) {
    // Creating the file here first gives an errno to report, which ProfilerStart does not offer in
    // its result.
    int fd = CreateFile(cpuprofile);
    if (fd < 0) return Status::IoError(PathErrorText("open", cpuprofile, errno));
    ::close(fd);
    // The profiler opens the file again itself and writes it at the end.
    bool started = false;
    WithStderrSilenced([&] { started = ProfilerStart(cpuprofile.c_str()); });
    if (!started) {
      return Status::IoError(
          GoFormat("cannot start CPU profiling to %s", cpuprofile));
    }
    // Set only after a successful start, so that Finish stops only a profiler that runs.
    cpu_running_ = true;
  }
  if (!trace.empty()) {
    trace_fd_ = CreateFile(trace);
    if (trace_fd_ < 0) return Status::IoError(PathErrorText("open", trace, errno));
    trace_name_ = trace;
    // Making the recorder fixes the zero point of the trace's times.
    recorder_ = std::make_unique<TraceRecorder>();
  }
  if (!memprofile.empty()) {
    mem_fd_ = CreateFile(memprofile);
    if (mem_fd_ < 0) return Status::IoError(PathErrorText("open", memprofile, errno));
    mem_name_ = memprofile;
#if MW_HEAP_PROFILER
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/modelwarden-heap-XXXXXX";
    if (::mkdtemp(dir) == nullptr) {
      return Status::IoError(
          GoFormat("cannot start heap profiling: %s", ErrnoText(errno)));
    }
    heap_dir_ = dir;
    std::string prefix = heap_dir_ + "/heap";
    WithStderrSilenced([&] { HeapProfilerStart(prefix.c_str()); });
    // HeapProfilerStart returns nothing, so this query is the way to learn whether it took effect.
    if (!IsHeapProfilerRunning()) {
      return Status::IoError(
          "cannot start heap profiling: tcmalloc is not the allocator");
    }
#else
    return Status::IoError(
        "cannot start heap profiling: this build has no heap profiler "
        "(sanitizer builds leave tcmalloc out)");
#endif
  }
  return Status::Ok();
}

Status Profiles::Finish(const Console& console) {
  Status result;
  if (mem_fd_ >= 0) {
    std::string text;
#if MW_HEAP_PROFILER
    // Taken before the profiler stops, as it has no heap data to give afterwards. The result is
    // allocated with malloc and belongs to the caller, hence the copy into text and the free.
    char* profile = GetHeapProfile();
    text = profile != nullptr ? profile : "";
    std::free(profile);
    WithStderrSilenced([] { HeapProfilerStop(); });
#endif
    std::error_code ignored;
    // Comes after the stop, so no further dump can land in the directory. A failed removal does
    // not affect the result.
    std::filesystem::remove_all(heap_dir_, ignored);
    bool ok = WriteAll(mem_fd_, text);
    // Saved at once, because close may change errno. A failing close is reported only if the write
    // succeeded, so the first error is the one that the message names.
    int err = errno;
    if (::close(mem_fd_) != 0 && ok) {
      ok = false;
      err = errno;
    }
    mem_fd_ = -1;
    if (!ok) {
      result = Status::IoError(GoFormat(
          "Writing memory profile: %v",
          PathErrorText("write", mem_name_, err)));
    }
  }
  if (trace_fd_ >= 0) {
    WriteAll(trace_fd_, recorder_->Document());
    ::close(trace_fd_);
    trace_fd_ = -1;
    // The note is left out when the memory profile failed.
    if (result.ok()) {
      console.Log(GoFormat("To view the trace, run:\n$ go tool trace view %s",
                           trace_name_));
    }
  }
  if (cpu_running_) {
    // Stopped last, so the CPU profile also covers the writing of the other two outputs.
    WithStderrSilenced([] { ProfilerStop(); });
    cpu_running_ = false;
  }
  return result;
}

}  // namespace mw::driver
