/*
 * Turns a format name into a Format and runs the writer for it. Lookup and usage text share one
 * table, but a new format also needs its case in the WriteReport switch. The overload returning a
 * string runs the same path with a sink that appends to that string.
 */
#include "report/writeReport.h"

#include <string_view>
#include <vector>

#include "support/goStrings.h"

namespace mw::report {

namespace {

struct FormatInfo {
  std::string_view name;
  Format format;
};

constexpr FormatInfo kFormats[] = {
    {"sarif", Format::kSarif},           {"github", Format::kGithub},
    {"checkstyle", Format::kCheckstyle}, {"gitlab", Format::kGitlab},
    {"junit", Format::kJunit},
};

}  // namespace

std::optional<Format> FormatByName(std::string_view name) {
  for (const FormatInfo& f : kFormats) {
    if (f.name == name) return f.format;
  }
  return std::nullopt;
}

std::string_view FormatNames() {
  // Built once, on the first call; being static, it keeps the returned view valid afterwards.
  static const std::string kNames = [] {
    std::vector<std::string_view> names;
    for (const FormatInfo& f : kFormats) names.push_back(f.name);
    return GoJoin(names, ", ");
  }();
  return kNames;
}

void WriteReport(Format format, const Report& report, ReportSink& sink) {
  switch (format) {
    case Format::kSarif:
      WriteSarif(report, sink);
      break;
    case Format::kGithub:
      WriteGithubActions(report, sink);
      break;
    case Format::kCheckstyle:
      WriteCheckstyle(report, sink);
      break;
    case Format::kGitlab:
      WriteGitlab(report, sink);
      break;
    case Format::kJunit:
      WriteJunit(report, sink);
      break;
  }
  // Writers only call Step, which leaves anything shorter than a chunk in the buffer; without this
  // the report's tail would be lost.
  sink.Flush();
}

std::string WriteReport(Format format, const Report& report) {
  std::string text;
  ReportSink sink([&text](std::string_view chunk) { text.append(chunk); });
  WriteReport(format, report, sink);
  return text;
}

}  // namespace mw::report
