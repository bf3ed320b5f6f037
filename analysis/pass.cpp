/*
 * Filters and records an analyzer's findings, hands on its trace text and looks up prerequisite
 * results. ReportArgs runs a finding through the configuration, the directives, file ownership and
 * the repeat test before appending it. Its index made_at_ must stay in step with the diagnostics
 * list.
 */
#include "analysis/pass.h"

#include <cstdio>
#include <cstdlib>

#include "gofront/ast.h"
#include "support/writeAll.h"

namespace mw::analysis {

void FdTraceOutput::Write(std::string_view text) {
  MutexLock lock(mu_);
  // A failure is remembered as lost output; the run ends with it.
  WriteOutput(fd_, text);
}

void BufferedTraceOutput::Write(std::string_view text) {
  buffer_.append(text);
  // Tested after the whole text is appended, so a flush never splits one; the buffer may exceed
  // kFlushAt.
  if (buffer_.size() >= kFlushAt) Flush();
}

void BufferedTraceOutput::Flush() {
  if (buffer_.empty()) return;
  out_->Write(buffer_);
  buffer_.clear();
}

bool Pass::ReportArgs(gofront::Pos pos, std::string_view format,
                      std::span<const FormatArg> args,
                      std::optional<checks::Check> check) {
  if (check.has_value() && !config_->CheckEnabled(*check)) return false;
  if (silenced(pos, check)) return false;
  if (imported_ != nullptr && pos != gofront::kNoPos && !OwnsPosition(pos)) {
    return false;
  }
  // Formatted only now, since the tests above need no message but the repeat test does.
  std::string message = GoSprintf(format, args);
  auto [first, last] = made_at_.equal_range(pos);
  for (auto it = first; it != last; ++it) {
    if ((*diagnostics_)[it->second].message == message) return false;
  }
  // The size before appending is the new element's index. An index survives the vector's growth,
  // where a pointer would not.
  made_at_.emplace(pos, diagnostics_->size());
  Diagnostic& d = diagnostics_->emplace_back();
  d.pos = pos;
  d.message = std::move(message);
  if (check.has_value()) {
    d.category = std::string(checks::InfoOf(*check).name);
    d.url = checks::CheckUrl(config_->checks_url, *check);
  }
  return true;
}

bool Pass::OwnsPosition(gofront::Pos pos) const {
  for (const gofront::ast::File* file : files_) {
    // The end is inclusive, so a position just past the last byte still belongs to the file.
    if (file->file_start <= pos && pos <= file->file_end) return true;
  }
  return false;
}

void* Pass::resultOf(const Analyzer& prerequisite) const {
  for (const PrerequisiteResult& r : prerequisite_results_) {
    // Matched by address, so callers must pass the same Analyzer object, not a copy.
    if (r.analyzer == &prerequisite) return r.value;
  }
  for (const Analyzer* a : analyzer_.prerequisites) {
    if (a == &prerequisite) return nullptr;  // not needed here
  }
  // A programmer's error: go/analysis has ResultOf hold only the results
  // of the analyzers named in Requires.
  std::fprintf(stderr,
               "analyzer %.*s reads the result of %.*s, which it does "
               "not name among its prerequisites\n",
               static_cast<int>(analyzer_.name.size()), analyzer_.name.data(),
               static_cast<int>(prerequisite.name.size()),
               prerequisite.name.data());
  std::abort();
}

}  // namespace mw::analysis
