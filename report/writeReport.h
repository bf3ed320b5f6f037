// The report formats of modelwarden-report, each a function from a built
// report to its text, written into a ReportSink that hands the text on in
// chunks as it grows: a report of many findings is never whole in memory.
// The report is built (and its input checked) before a writer starts, so
// nothing that can go wrong leaves half a report but a failed write.
//
// Plain functions; safe from any thread. WriteSarif reads the reported
// source files to count columns the way SARIF does.

#ifndef MODELWARDEN_REPORT_WRITEREPORT_H_
#define MODELWARDEN_REPORT_WRITEREPORT_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "report/buildReport.h"

namespace mw::report {

enum class Format : uint8_t { kSarif, kGithub, kCheckstyle, kGitlab, kJunit };

// The format of a --format name, or nullopt.
std::optional<Format> FormatByName(std::string_view name);

// The names --format takes, for the usage text: "sarif, github, ...".
std::string_view FormatNames();

// Where a writer puts a report's text: a buffer it appends to, handed to
// `drain` whenever it holds a chunk (writers call Step between items) and
// at the end (Flush).
class ReportSink {
 public:
  static constexpr size_t kChunk = 1 << 20;

  explicit ReportSink(std::function<void(std::string_view)> drain,
                      size_t chunk = kChunk)
      : drain_(std::move(drain)), chunk_(chunk) {}
  ReportSink(const ReportSink&) = delete;
  ReportSink& operator=(const ReportSink&) = delete;

  std::string* out() { return &buffer_; }
  void Step() {
    if (buffer_.size() >= chunk_) Flush();
  }
  void Flush() {
    if (buffer_.empty()) return;
    drain_(buffer_);
    buffer_.clear();
  }

 private:
  std::function<void(std::string_view)> drain_;
  size_t chunk_;
  std::string buffer_;
};

// SARIF 2.1.0: one run whose rules are the analyzers and, when findings
// name checks of GORM's rules, every check (with its descriptions, help
// and link, and the tool's version beside them); every finding a result
// with its rule, message, root-relative file URI, line and column,
// fingerprint and help link; every error a tool execution notification.
void WriteSarif(const Report& report, ReportSink& sink);

// GitHub Actions workflow commands: "::error file=...,line=...,col=...,
// title=ANALYZER::message", one per finding and error.
void WriteGithubActions(const Report& report, ReportSink& sink);

// Checkstyle XML: a <file> per file (per package for errors) with an
// <error> per finding.
void WriteCheckstyle(const Report& report, ReportSink& sink);

// GitLab Code Quality: a JSON list of issues with fingerprints.
void WriteGitlab(const Report& report, ReportSink& sink);

// JUnit XML: a test suite per analyzer, a failing test case per finding, an
// erroring one per error, one passing case for an analyzer with neither.
void WriteJunit(const Report& report, ReportSink& sink);

// The writer of a format; the sink is flushed at the end.
void WriteReport(Format format, const Report& report, ReportSink& sink);
// The whole text of a report at once.
std::string WriteReport(Format format, const Report& report);

}  // namespace mw::report

#endif  // MODELWARDEN_REPORT_WRITEREPORT_H_
