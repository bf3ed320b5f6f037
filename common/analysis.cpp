#include "common/analysis.h"

#include <unistd.h>

#include <cerrno>

namespace mw::common {

void FdTraceOutput::Write(std::string_view text) {
  // A single write keeps the text whole against concurrent writers; loop
  // only for the rare partial write to a pipe.
  while (!text.empty()) {
    ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nothing sensible to do with a broken trace stream
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void Pass::ReportArgs(gofront::Pos pos, std::string_view format,
                      std::span<const FormatArg> args) {
  Diagnostic d;
  d.pos = pos;
  d.message = GoSprintf(format, args);
  diagnostics_->push_back(std::move(d));
}

}  // namespace mw::common
