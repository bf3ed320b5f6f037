/*
 * Builds log lines, settles the exit status after output errors and derives the program name. Log
 * formats through LogText and writes to the error descriptor, and FinishOutput uses Log to report
 * a lost write.
 */
#include "driver/console.h"

#include <sys/time.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "driver/exitStatus.h"
#include "support/readWholeFile.h"

namespace mw::driver {

std::string Console::LogText(std::string_view text) const {
  std::string line;
  if (timestamps_) {
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    struct tm local;
    time_t seconds = tv.tv_sec;
    ::localtime_r(&seconds, &local);
    char stamp[32];
    // Microseconds are padded to six digits, so 42 prints as ".000042".
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%06ld ", local.tm_hour,
                  local.tm_min, local.tm_sec, static_cast<long>(tv.tv_usec));
    line.append(stamp);
  } else {
    line.append(program_name_);
    line.append(": ");
  }
  line.append(text);
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  return line;
}

void Console::Log(std::string_view text) const { Err(LogText(text)); }

int FinishOutput(const Console& console, int status) {
  const int err = LostOutputErrno();
  if (err == 0) return status;
  // The status becomes a failure for a broken pipe too; only the message is left out.
  if (err != EPIPE) console.Log("write error: " + ErrnoText(err));
  return kExitError;
}

std::string ProgramNameOf(std::string_view argv0) {
  // As Go's filepath.Base: "." for nothing, trailing slashes dropped, "/"
  // for a path of slashes only.
  if (argv0.empty()) return ".";
  while (argv0.size() > 1 && argv0.back() == '/') argv0.remove_suffix(1);
  // The loop leaves one slash of "///"; without this return, the cut after the last slash would
  // leave an empty name.
  if (argv0 == "/") return "/";
  size_t slash = argv0.rfind('/');
  if (slash != std::string_view::npos) argv0.remove_prefix(slash + 1);
  return std::string(argv0);
}

}  // namespace mw::driver
