/*
 * Writes a report as JUnit XML in two passes: the first tallies failures and errors per analyzer,
 * the second writes the suites, since the totals stand ahead of the cases. Totals and suites both
 * follow report.rules, so a finding or error whose analyzer is not a rule name there is neither
 * counted nor written. A case is made in two halves: appendCase leaves its start tag open, and
 * appendOutcome or a bare "/>" completes it.
 */
#include <string_view>
#include <unordered_map>

#include "report/writeReport.h"
#include "report/xmlEscape.h"

namespace mw::report {

namespace {

// The caller must go on with appendOutcome, whose text begins with the missing ">", or write "/>"
// itself. A line is written only beside a file, and 0 means there is none.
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

void WriteJunit(const Report& report, ReportSink& sink) {
  // The counts head the document and each suite, so they are taken first;
  // the cases are then written as they come.
  struct Counts {
    size_t failures = 0, errors = 0;
    // Has to match the cases written below: 2 failures and 1 error give 3, while none of either
    // gives 1, for the passing case.
    size_t tests() const { return failures + errors > 0 ? failures + errors : 1; }
  };
  std::unordered_map<std::string_view, Counts> counts;
  for (const ReportFinding& finding : report.findings)
    counts[finding.analyzer].failures++;
  for (const ReportError& error : report.errors) counts[error.analyzer].errors++;
  size_t tests = 0, failures = 0, errors = 0;
  for (const RuleInfo& rule : report.rules) {
    // Adds a zero entry for a rule without findings or errors, so that its passing case enters the
    // total.
    const Counts& c = counts[rule.name];
    tests += c.tests();
    failures += c.failures;
    errors += c.errors;
  }
  std::string& out = *sink.out();
  out += kXmlDeclaration;
  out += "<testsuites name=\"modelwarden\" tests=\"" + std::to_string(tests) +
         "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
         std::to_string(errors) + "\">\n";
  for (const RuleInfo& rule : report.rules) {
    const Counts& c = counts[rule.name];
    out += "  <testsuite name=\"";
    AppendXmlAttribute(&out, rule.name);
    out += "\" tests=\"" + std::to_string(c.tests()) + "\" failures=\"" +
           std::to_string(c.failures) + "\" errors=\"" +
           std::to_string(c.errors) + "\">\n";
    for (const ReportFinding& finding : report.findings) {
      if (finding.analyzer != rule.name) continue;
      // A flush here empties the buffer but keeps the same string object, so `out` stays valid.
      sink.Step();
      const std::string where = LocationText(finding);
      appendCase(&out, finding.package, where, finding.path,
                 finding.pos.line);
      appendOutcome(&out, "failure", finding.message, rule.name, where);
    }
    for (const ReportError& error : report.errors) {
      if (error.analyzer != rule.name) continue;
      appendCase(&out, error.package, error.package, "", 0);
      appendOutcome(&out, "error", error.text, rule.name, error.package);
    }
    if (c.failures + c.errors == 0) {
      // The analyzer ran and found nothing: one passing case says so.
      appendCase(&out, "modelwarden", rule.name, "", 0);
      out += "/>\n";
    }
    out += "  </testsuite>\n";
  }
  out += "</testsuites>\n";
}

}  // namespace mw::report
