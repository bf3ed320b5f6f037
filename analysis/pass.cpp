#include "analysis/pass.h"

#include <unistd.h>

#include <cerrno>

namespace mw::analysis {

void FdTraceOutput::Write(std::string_view text) {
  std::lock_guard<std::mutex> lock(mu_);
  while (!text.empty()) {
    ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nothing sensible to do with a broken trace stream
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void BufferedTraceOutput::Write(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kFlushAt) Flush();
}

void BufferedTraceOutput::Flush() {
  if (buffer_.empty()) return;
  out_->Write(buffer_);
  buffer_.clear();
}

void Pass::ReportArgs(gofront::Pos pos, std::string_view format,
                      std::span<const FormatArg> args) {
  Diagnostic d;
  d.pos = pos;
  d.message = GoSprintf(format, args);
  diagnostics_->push_back(std::move(d));
}

}  // namespace mw::analysis
