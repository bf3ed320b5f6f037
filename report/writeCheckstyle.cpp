#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/writeReport.h"
#include "report/xmlEscape.h"

namespace mw::report {

void WriteCheckstyle(const Report& report, ReportSink& sink) {
  // One <file> per file in the order files first appear; a finding without
  // a file, and an analysis that did not run, stand under their package.
  // Each file's items are gathered as indexes first (findings, then the
  // errors after them), so that the text is written once, file by file.
  std::vector<std::string_view> names;
  std::unordered_map<std::string_view, std::vector<size_t>> items;
  auto add = [&](std::string_view name, size_t item) {
    auto [it, added] = items.try_emplace(name);
    if (added) names.push_back(name);
    it->second.push_back(item);
  };
  for (size_t i = 0; i < report.findings.size(); i++) {
    const ReportFinding& f = report.findings[i];
    add(f.path.empty() ? f.package : f.path, i);
  }
  for (size_t i = 0; i < report.errors.size(); i++) {
    add(report.errors[i].package, report.findings.size() + i);
  }
  std::string& out = *sink.out();
  out += kXmlDeclaration;
  out += "<checkstyle version=\"4.3\">\n";
  for (std::string_view name : names) {
    out += "  <file name=\"";
    AppendXmlAttribute(&out, name);
    out += "\">\n";
    for (size_t item : items[name]) {
      sink.Step();
      if (item < report.findings.size()) {
        const ReportFinding& f = report.findings[item];
        out += "    <error line=\"" + std::to_string(f.pos.line) + "\"";
        if (f.pos.column > 0)
          out += " column=\"" + std::to_string(f.pos.column) + "\"";
        out += " severity=\"error\" message=\"";
        AppendXmlAttribute(&out, f.message);
        out += "\" source=\"";
        AppendXmlAttribute(&out, f.analyzer);
        out += "\"/>\n";
      } else {
        const ReportError& e = report.errors[item - report.findings.size()];
        out += "    <error line=\"0\" severity=\"error\" message=\"";
        AppendXmlAttribute(&out, e.text);
        out += "\" source=\"";
        AppendXmlAttribute(&out, e.analyzer);
        out += "\"/>\n";
      }
    }
    out += "  </file>\n";
  }
  out += "</checkstyle>\n";
}

}  // namespace mw::report
