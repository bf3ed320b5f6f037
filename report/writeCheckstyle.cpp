#include <map>
#include <vector>

#include "report/writeReport.h"
#include "report/xmlEscape.h"

namespace mw::report {

std::string WriteCheckstyle(const Report& report) {
  // One <file> per file in the order files first appear; a finding without
  // a file, and an analysis that did not run, stand under their package.
  std::vector<std::string> names;
  std::map<std::string, std::string> bodies;
  auto body = [&](const std::string& name) -> std::string& {
    auto [it, added] = bodies.try_emplace(name);
    if (added) names.push_back(name);
    return it->second;
  };
  for (const ReportFinding& f : report.findings) {
    std::string& b = body(f.path.empty() ? f.package : f.path);
    b += "    <error line=\"" + std::to_string(f.pos.line) + "\"";
    if (f.pos.column > 0)
      b += " column=\"" + std::to_string(f.pos.column) + "\"";
    b += " severity=\"error\" message=\"";
    AppendXmlAttribute(&b, f.message);
    b += "\" source=\"";
    AppendXmlAttribute(&b, f.analyzer);
    b += "\"/>\n";
  }
  for (const ReportError& e : report.errors) {
    std::string& b = body(e.package);
    b += "    <error line=\"0\" severity=\"error\" message=\"";
    AppendXmlAttribute(&b, e.text);
    b += "\" source=\"";
    AppendXmlAttribute(&b, e.analyzer);
    b += "\"/>\n";
  }
  std::string out(kXmlDeclaration);
  out += "<checkstyle version=\"4.3\">\n";
  for (const std::string& name : names) {
    out += "  <file name=\"";
    AppendXmlAttribute(&out, name);
    out += "\">\n";
    out += bodies[name];
    out += "  </file>\n";
  }
  out += "</checkstyle>\n";
  return out;
}

}  // namespace mw::report
