#include <unordered_map>

#include "report/utf16Columns.h"
#include "report/writeReport.h"
#include "support/jsonWriter.h"

namespace mw::report {

namespace {

constexpr std::string_view kFingerprintKey = "modelwarden/v1";
constexpr std::string_view kRootBase = "SRCROOT";
// Stands for the results while the rest of the document is made; no
// string of the document is this (a control character).
constexpr std::string_view kResultsPlaceholder = "\x01results";

// A path as a URI path: every byte but the unreserved ones and '/' is
// percent-encoded, so that no character of a file name (a space, '%', '#',
// a ':' in the first segment, non-ASCII) can change what the URI means.
std::string uriPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                      c == '_' || c == '~' || c == '/';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

JsonValue text(std::string_view s) {
  JsonValue m = JsonValue::Object();
  m.Add("text", JsonValue::String(std::string(s)));
  return m;
}

JsonValue helpProperties(const std::string& uri) {
  JsonValue p = JsonValue::Object();
  p.Add("helpUri", JsonValue::String(uri));
  return p;
}

int64_t ruleIndex(const Report& report, std::string_view analyzer) {
  for (size_t i = 0; i < report.rules.size(); i++) {
    if (report.rules[i].name == analyzer) return static_cast<int64_t>(i);
  }
  return -1;
}

// The rule a finding points at: its check's under GORM's rules, else its
// analyzer's.
std::string_view ruleOf(const ReportFinding& f) {
  return f.rule.empty() ? std::string_view(f.analyzer)
                        : std::string_view(f.rule);
}

// The rule of a named check: what code scanning shows of it.
void addCheckRule(JsonValue& rule, const RuleInfo& r) {
  rule.Add("id", JsonValue::String(r.name));
  rule.Add("name", JsonValue::String(r.display_name));
  rule.Add("shortDescription", text(r.doc));
  rule.Add("fullDescription", text(r.full_description));
  JsonValue& help = rule.Add("help", JsonValue::Object());
  help.Add("text", JsonValue::String(r.help_text));
  if (!r.help_markdown.empty()) {
    help.Add("markdown", JsonValue::String(r.help_markdown));
  }
  rule.Add("helpUri", JsonValue::String(r.help_uri));
  rule.Add("defaultConfiguration", JsonValue::Object())
      .Add("level", JsonValue::String("error"));
}

}  // namespace

void WriteSarif(const Report& report, ReportSink& sink) {
  JsonValue driver = JsonValue::Object();
  driver.Add("name", JsonValue::String("modelwarden"));
  // The version goes with the checks' rules: a report of the built-in
  // rules' findings stays as it always was.
  if (report.has_checks && !report.tool_version.empty()) {
    driver.Add("version", JsonValue::String(report.tool_version));
  }
  driver.Add("informationUri", JsonValue::String(report.docs_uri));
  JsonValue& rules = driver.Add("rules", JsonValue::Array());
  for (const RuleInfo& r : report.rules) {
    JsonValue& rule = rules.Append(JsonValue::Object());
    if (!r.display_name.empty()) {
      addCheckRule(rule, r);
      continue;
    }
    rule.Add("id", JsonValue::String(r.name));
    rule.Add("name", JsonValue::String(r.name));
    if (!r.doc.empty()) rule.Add("shortDescription", text(r.doc));
    rule.Add("helpUri",
             JsonValue::String(report.docs_uri + "#" + AnalyzerAnchor(r.name)));
  }

  JsonValue invocation = JsonValue::Object();
  invocation.Add("executionSuccessful", JsonValue::Bool(report.errors.empty()));
  if (!report.errors.empty()) {
    JsonValue& notes =
        invocation.Add("toolExecutionNotifications", JsonValue::Array());
    for (const ReportError& e : report.errors) {
      JsonValue& n = notes.Append(JsonValue::Object());
      JsonValue& where =
          n.Add("locations", JsonValue::Array()).Append(JsonValue::Object());
      JsonValue& logical = where.Add("logicalLocations", JsonValue::Array())
                               .Append(JsonValue::Object());
      logical.Add("fullyQualifiedName", JsonValue::String(e.package));
      logical.Add("kind", JsonValue::String("namespace"));
      n.Add("message", text(e.package + ": " + e.text));
      n.Add("level", JsonValue::String("error"));
      JsonValue& rule = n.Add("associatedRule", JsonValue::Object());
      rule.Add("id", JsonValue::String(e.analyzer));
      rule.Add("index", JsonValue::Int(ruleIndex(report, e.analyzer)));
      n.Add("properties", helpProperties(e.help_uri));
    }
  }

  const Utf16Columns columns(report.findings);
  // Rule indexes by id, looked up once per result.
  std::unordered_map<std::string_view, int64_t> rule_indexes;
  for (size_t i = report.rules.size(); i-- > 0;) {
    rule_indexes[report.rules[i].name] = static_cast<int64_t>(i);
  }
  auto indexOf = [&](std::string_view rule) -> int64_t {
    auto it = rule_indexes.find(rule);
    return it == rule_indexes.end() ? -1 : it->second;
  };
  // Written straight as text, one result at a time (the results are most
  // of the document), at the depth where they stand.
  auto appendResult = [&](std::string* out, const ReportFinding& f) {
    JsonStream r(out, 4);
    r.BeginObject();
    r.Key("ruleId");
    r.String(ruleOf(f));
    r.Key("ruleIndex");
    r.Int(indexOf(ruleOf(f)));
    r.Key("level");
    r.String("error");
    r.Key("message");
    r.BeginObject();
    r.Key("text");
    r.String(f.message);
    r.EndObject();
    if (!f.path.empty()) {
      r.Key("locations");
      r.BeginArray();
      r.BeginObject();
      r.Key("physicalLocation");
      r.BeginObject();
      r.Key("artifactLocation");
      r.BeginObject();
      r.Key("uri");
      if (f.outside_root) {
        r.String("file://" + uriPath(f.path));
      } else {
        r.String(uriPath(f.path));
        r.Key("uriBaseId");
        r.String(kRootBase);
      }
      r.EndObject();
      if (f.pos.line > 0) {
        r.Key("region");
        r.BeginObject();
        r.Key("startLine");
        r.Int(f.pos.line);
        if (f.pos.column > 0) {
          r.Key("startColumn");
          r.Int(columns.Of(f.pos.file, f.pos.line, f.pos.column));
        }
        r.EndObject();
      }
      r.EndObject();
      r.EndObject();
      r.EndArray();
    }
    r.Key("fingerprints");
    r.BeginObject();
    r.Key(kFingerprintKey);
    r.String(f.fingerprint);
    r.EndObject();
    r.Key("properties");
    r.BeginObject();
    r.Key("helpUri");
    r.String(f.help_uri);
    r.EndObject();
    r.EndObject();
  };

  JsonValue run = JsonValue::Object();
  run.Add("tool", JsonValue::Object()).Add("driver", std::move(driver));
  run.Add("invocations", JsonValue::Array()).Append(std::move(invocation));
  run.Add("originalUriBaseIds", JsonValue::Object())
      .Add(kRootBase, JsonValue::Object())
      .Add("uri", JsonValue::String(
                      "file://" +
                      uriPath(report.root == "/" ? "/" : report.root + "/")));
  run.Add("columnKind", JsonValue::String("utf16CodeUnits"));
  // The results are most of the document: it is written around a
  // placeholder, and the results one at a time in its place, at the depth
  // where they stand.
  run.Add("results", JsonValue::String(std::string(kResultsPlaceholder)));

  JsonValue log = JsonValue::Object();
  log.Add("$schema",
          JsonValue::String("https://json.schemastore.org/sarif-2.1.0.json"));
  log.Add("version", JsonValue::String("2.1.0"));
  log.Add("runs", JsonValue::Array()).Append(std::move(run));
  std::string doc = JsonText(log, JsonStyle::kIndented);
  doc += '\n';
  std::string placeholder;
  AppendJsonString(&placeholder, kResultsPlaceholder);
  const size_t at = doc.rfind(placeholder);
  std::string& out = *sink.out();
  out.append(doc, 0, at);
  bool first = true;
  for (const ReportFinding& f : report.findings) {
    sink.Step();
    out += first ? "[\n\t\t\t\t" : ",\n\t\t\t\t";
    first = false;
    appendResult(&out, f);
  }
  out += first ? "[]" : "\n\t\t\t]";
  out.append(doc, at + placeholder.size());
}

}  // namespace mw::report
