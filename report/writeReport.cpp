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
  static const std::string kNames = [] {
    std::vector<std::string_view> names;
    for (const FormatInfo& f : kFormats) names.push_back(f.name);
    return GoJoin(names, ", ");
  }();
  return kNames;
}

std::string WriteReport(Format format, const Report& report) {
  switch (format) {
    case Format::kSarif:
      return WriteSarif(report);
    case Format::kGithub:
      return WriteGithubActions(report);
    case Format::kCheckstyle:
      return WriteCheckstyle(report);
    case Format::kGitlab:
      return WriteGitlab(report);
    case Format::kJunit:
      return WriteJunit(report);
  }
  return "";
}

}  // namespace mw::report
