#include "report/writeReport.h"
#include "support/jsonWriter.h"

namespace mw::report {

namespace {

JsonValue issue(std::string_view description, std::string_view check,
                std::string_view fingerprint, std::string_view severity,
                std::string_view path, uint32_t line) {
  JsonValue i = JsonValue::Object();
  i.Add("description", JsonValue::String(std::string(description)));
  i.Add("check_name", JsonValue::String(std::string(check)));
  i.Add("fingerprint", JsonValue::String(std::string(fingerprint)));
  i.Add("severity", JsonValue::String(std::string(severity)));
  JsonValue& location = i.Add("location", JsonValue::Object());
  location.Add("path", JsonValue::String(std::string(path)));
  // GitLab needs a line; a finding without one is shown at the first.
  location.Add("lines", JsonValue::Object())
      .Add("begin", JsonValue::Int(line > 0 ? line : 1));
  return i;
}

}  // namespace

std::string WriteGitlab(const Report& report) {
  JsonValue issues = JsonValue::Array();
  for (const ReportFinding& f : report.findings) {
    issues.Append(issue(f.message, f.analyzer, f.fingerprint, "major",
                        f.path.empty() ? f.package : f.path, f.pos.line));
  }
  // An analysis that did not run hides whatever it would have found.
  for (const ReportError& e : report.errors) {
    issues.Append(issue(e.package + ": " + e.text, e.analyzer, e.fingerprint,
                        "critical", e.package, 0));
  }
  std::string out = JsonText(issues, JsonStyle::kIndented);
  out += '\n';
  return out;
}

}  // namespace mw::report
