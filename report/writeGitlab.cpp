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

void WriteGitlab(const Report& report, ReportSink& sink) {
  // The list as Go's MarshalIndent writes it, one issue at a time.
  std::string& out = *sink.out();
  bool first = true;
  auto append = [&](const JsonValue& issue) {
    sink.Step();
    out += first ? "[\n\t" : ",\n\t";
    first = false;
    AppendJson(&out, issue, JsonStyle::kIndented, 1);
  };
  for (const ReportFinding& f : report.findings) {
    append(issue(f.message, f.analyzer, f.fingerprint, "major",
                 f.path.empty() ? f.package : f.path, f.pos.line));
  }
  // An analysis that did not run hides whatever it would have found.
  for (const ReportError& e : report.errors) {
    append(issue(e.package + ": " + e.text, e.analyzer, e.fingerprint,
                 "critical", e.package, 0));
  }
  out += first ? "[]\n" : "\n]\n";
}

}  // namespace mw::report
