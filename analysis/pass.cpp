#include "analysis/pass.h"

#include "support/writeAll.h"

namespace mw::analysis {

void FdTraceOutput::Write(std::string_view text) {
  MutexLock lock(mu_);
  // A failure is remembered as lost output; the run ends with it.
  WriteOutput(fd_, text);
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
