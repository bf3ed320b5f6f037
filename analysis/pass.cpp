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

bool Pass::ReportArgs(gofront::Pos pos, std::string_view format,
                      std::span<const FormatArg> args) {
  if (silenced(pos)) return false;
  std::string message = GoSprintf(format, args);
  auto [first, last] = made_at_.equal_range(pos);
  for (auto it = first; it != last; ++it) {
    if ((*diagnostics_)[it->second].message == message) return false;
  }
  made_at_.emplace(pos, diagnostics_->size());
  Diagnostic& d = diagnostics_->emplace_back();
  d.pos = pos;
  d.message = std::move(message);
  return true;
}

}  // namespace mw::analysis
