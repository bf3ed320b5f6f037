#include "report/writeReport.h"
#include "report/xmlEscape.h"

namespace mw::report {

namespace {

void appendCase(std::string* out, std::string_view classname,
                std::string_view name, std::string_view file, uint32_t line) {
  *out += "    <testcase classname=\"";
  AppendXmlAttribute(out, classname);
  *out += "\" name=\"";
  AppendXmlAttribute(out, name);
  *out += "\"";
  if (!file.empty()) {
    *out += " file=\"";
    AppendXmlAttribute(out, file);
    *out += "\"";
    if (line > 0) *out += " line=\"" + std::to_string(line) + "\"";
  }
}

// <failure> or <error> with the message as attribute and the whole line,
// as the plain-text output shows it, as its text.
void appendOutcome(std::string* out, std::string_view element,
                   std::string_view message, std::string_view type,
                   std::string_view where) {
  *out += ">\n      <";
  *out += element;
  *out += " message=\"";
  AppendXmlAttribute(out, message);
  *out += "\" type=\"";
  AppendXmlAttribute(out, type);
  *out += "\">";
  AppendXmlText(out, std::string(where) + ": " + std::string(message));
  *out += "</";
  *out += element;
  *out += ">\n    </testcase>\n";
}

}  // namespace

std::string WriteJunit(const Report& report) {
  std::string suites;
  size_t tests = 0, failures = 0, errors = 0;
  for (const RuleInfo& rule : report.rules) {
    std::string cases;
    size_t t = 0, f = 0, e = 0;
    for (const ReportFinding& finding : report.findings) {
      if (finding.analyzer != rule.name) continue;
      const std::string where = LocationText(finding);
      appendCase(&cases, finding.package, where, finding.path,
                 finding.pos.line);
      appendOutcome(&cases, "failure", finding.message, rule.name, where);
      t++;
      f++;
    }
    for (const ReportError& error : report.errors) {
      if (error.analyzer != rule.name) continue;
      appendCase(&cases, error.package, error.package, "", 0);
      appendOutcome(&cases, "error", error.text, rule.name, error.package);
      t++;
      e++;
    }
    if (t == 0) {
      // The analyzer ran and found nothing: one passing case says so.
      appendCase(&cases, "modelwarden", rule.name, "", 0);
      cases += "/>\n";
      t = 1;
    }
    suites += "  <testsuite name=\"";
    AppendXmlAttribute(&suites, rule.name);
    suites += "\" tests=\"" + std::to_string(t) + "\" failures=\"" +
              std::to_string(f) + "\" errors=\"" + std::to_string(e) + "\">\n";
    suites += cases;
    suites += "  </testsuite>\n";
    tests += t;
    failures += f;
    errors += e;
  }
  std::string out(kXmlDeclaration);
  out += "<testsuites name=\"modelwarden\" tests=\"" + std::to_string(tests) +
         "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
         std::to_string(errors) + "\">\n";
  out += suites;
  out += "</testsuites>\n";
  return out;
}

}  // namespace mw::report
