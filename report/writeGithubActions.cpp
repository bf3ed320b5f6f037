#include "report/writeReport.h"

namespace mw::report {

namespace {

// The runner reads a command's data up to the end of its line and decodes
// %25, %0D and %0A; a property value ends at ',' and its name at ':', so
// those two are encoded as well (%2C, %3A).
void appendData(std::string* out, std::string_view s, bool property) {
  for (char c : s) {
    switch (c) {
      case '%':
        *out += "%25";
        break;
      case '\r':
        *out += "%0D";
        break;
      case '\n':
        *out += "%0A";
        break;
      case ':':
        *out += property ? "%3A" : ":";
        break;
      case ',':
        *out += property ? "%2C" : ",";
        break;
      default:
        *out += c;
    }
  }
}

void appendProperty(std::string* out, bool* first, std::string_view name,
                    std::string_view value) {
  *out += *first ? " " : ",";
  *first = false;
  *out += name;
  *out += '=';
  appendData(out, value, /*property=*/true);
}

}  // namespace

void WriteGithubActions(const Report& report, ReportSink& sink) {
  std::string& out = *sink.out();
  for (const ReportFinding& f : report.findings) {
    sink.Step();
    out += "::error";
    bool first = true;
    if (!f.path.empty()) {
      appendProperty(&out, &first, "file", f.path);
      if (f.pos.line > 0)
        appendProperty(&out, &first, "line", std::to_string(f.pos.line));
      if (f.pos.column > 0)
        appendProperty(&out, &first, "col", std::to_string(f.pos.column));
    }
    appendProperty(&out, &first, "title", f.analyzer);
    out += "::";
    appendData(&out, f.message, /*property=*/false);
    out += '\n';
  }
  for (const ReportError& e : report.errors) {
    out += "::error";
    bool first = true;
    appendProperty(&out, &first, "title", e.analyzer);
    out += "::";
    appendData(&out, e.package + ": " + e.text, /*property=*/false);
    out += '\n';
  }
}

}  // namespace mw::report
