// Console: where the driver writes, and its log lines.
//
// A log line is "<program>: <text>\n" on standard error. After the debug
// letter v has taken effect the prefix becomes the local time of day with
// microseconds ("14:03:27.418233 ") instead of the program name, as Go's
// log package prints with Ltime|Lmicroseconds and an empty prefix.
//
// Every write is a loop of write(2) calls on the file descriptor, so a text
// is written whole (a log line in one piece unless the pipe is short). A
// write that fails is remembered (support/writeAll.h), and FinishOutput
// turns it into a log line and a failing exit status at the end of the run.
// The descriptors are parameters so that tests can capture the output.
//
// Threads: the write operations may be called from any thread; SetTimestamps
// only from the main thread before the actions start.

#ifndef MODELWARDEN_DRIVER_CONSOLE_H_
#define MODELWARDEN_DRIVER_CONSOLE_H_

#include <string>
#include <string_view>

#include "support/writeAll.h"

namespace mw::driver {

class Console {
 public:
  explicit Console(std::string program_name, int out_fd = 1, int err_fd = 2)
      : program_name_(std::move(program_name)),
        out_fd_(out_fd),
        err_fd_(err_fd) {}

  const std::string& program_name() const { return program_name_; }
  int out_fd() const { return out_fd_; }
  int err_fd() const { return err_fd_; }

  // Switches log lines to the time-stamp prefix (debug letter v).
  void SetTimestamps(bool on) { timestamps_ = on; }

  // Writes one log line; a newline is added unless text ends with one.
  void Log(std::string_view text) const;
  // The text that Log would write, for tests and for callers that buffer.
  std::string LogText(std::string_view text) const;

  bool Out(std::string_view text) const { return WriteOutput(out_fd_, text); }
  bool Err(std::string_view text) const { return WriteOutput(err_fd_, text); }

 private:
  std::string program_name_;
  int out_fd_;
  int err_fd_;
  bool timestamps_ = false;
};

// The exit status of a run that would end with `status`, once its output
// is written: `status` when nothing was lost, else 1, after the log line
// "write error: <reason>" as Go's tools word it (on standard error, if that
// still works). A broken pipe stays quiet: the reader has gone, as when
// SIGPIPE ends the process, which it does unless the process ignores it.
int FinishOutput(const Console& console, int status);

// The last element of a slash-separated path ("/usr/bin/modelwarden" ->
// "modelwarden"), as Go's filepath.Base gives it.
std::string ProgramNameOf(std::string_view argv0);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_CONSOLE_H_
