#include "report/buildReport.h"

#include <openssl/evp.h>

#include <charconv>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "checks/check.h"

namespace mw::report {

namespace {

// The number that ends `s` after its last colon, and where that colon is.
bool takeNumber(std::string_view s, size_t* colon, uint32_t* n) {
  const size_t at = s.rfind(':');
  if (at == std::string_view::npos) return false;
  const std::string_view digits = s.substr(at + 1);
  if (digits.empty()) return false;
  const auto [end, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), *n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  *colon = at;
  return true;
}

std::string sha256Hex(std::string_view data) {
  static constexpr char kHex[] = "0123456789abcdef";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(),
                 nullptr) != 1) {
    // libcrypto fails here only without memory; a fingerprint of the plain
    // text would not be stable across versions, so none is better.
    return "";
  }
  std::string hex(2 * len, '0');
  for (unsigned int i = 0; i < len; i++) {
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 15];
  }
  return hex;
}

// Three texts that together identify a finding (analyzer, position and
// message; or analyzer, path and message), viewed where they are kept.
struct Triple {
  std::string_view a, b, c;
  bool operator==(const Triple&) const = default;
};

struct TripleHash {
  size_t operator()(const Triple& t) const {
    const std::hash<std::string_view> h;
    size_t seed = h(t.a);
    for (std::string_view part : {t.b, t.c}) {
      seed ^= h(part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
  }
};

// Whether an absolute path is already what lexically_normal would make
// of it: no empty, "." or ".." segment, no slash at the end.
bool isNormalAbsolute(std::string_view p) {
  if (p.empty() || p[0] != '/') return false;
  if (p.size() == 1) return true;
  if (p.back() == '/') return false;
  size_t at = 1;
  while (at <= p.size()) {
    size_t slash = p.find('/', at);
    if (slash == std::string_view::npos) slash = p.size();
    const std::string_view seg = p.substr(at, slash - at);
    if (seg.empty() || seg == "." || seg == "..") return false;
    at = slash + 1;
  }
  return true;
}

// Each part goes in with its length in front, so that no two different
// lists of parts hash the same text, whatever bytes they hold.
std::string fingerprint(std::initializer_list<std::string_view> parts) {
  std::string key = "modelwarden/v1";
  for (std::string_view part : parts) {
    key += ' ';
    key += std::to_string(part.size());
    key += ':';
    key += part;
  }
  return sha256Hex(key);
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// "comma-joined-settings" -> "CommaJoinedSettings": SARIF's name of a rule
// is an identifier for people, in the style of its examples.
std::string displayName(std::string_view check) {
  std::string out;
  bool upper = true;
  for (char c : check) {
    if (c == '-') {
      upper = true;
      continue;
    }
    out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return out;
}

// The first letter upper-cased: a summary as a sentence's start.
std::string sentence(std::string_view s) {
  std::string out(s);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') {
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  }
  return out;
}

// The paragraph of an entry's text that starts with `label`, without the
// label, its lines joined with spaces.
std::string paragraph(std::string_view body, std::string_view label) {
  const size_t at = body.find(label);
  if (at == std::string_view::npos) return "";
  std::string_view rest = body.substr(at + label.size());
  rest = rest.substr(0, rest.find("\n\n"));
  std::string out;
  for (char c : rest) out += c == '\n' ? ' ' : c;
  while (!out.empty() && out.front() == ' ') out.erase(0, 1);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The entry's text with one blank line between paragraphs (its fenced
// blocks, which the text leaves out, leave several) and none at either
// end.
std::string trimmedBody(std::string_view body) {
  std::string out;
  for (char c : body) {
    if (c == '\n' && (out.empty() || out.ends_with("\n\n"))) continue;
    out += c;
  }
  while (out.ends_with("\n\n")) out.pop_back();
  return out;
}

// The rule of a check: its row of the checks table and its entry.
RuleInfo checkRule(const checks::CheckInfo& c, const CheckCatalog& catalog,
                   std::string_view base) {
  RuleInfo r;
  r.name = std::string(c.name);
  r.doc = sentence(c.summary);
  r.display_name = displayName(c.name);
  r.help_uri = std::string(base) + "#" + std::string(c.anchor);
  if (const CatalogEntry* e = catalog.ByAnchor(c.anchor)) {
    r.full_description = paragraph(e->body, "**What it means.**");
    r.help_text = trimmedBody(e->body);
    r.help_markdown = e->markdown;
  }
  if (r.full_description.empty()) r.full_description = r.doc;
  if (r.help_text.empty()) r.help_text = r.full_description;
  return r;
}

}  // namespace

Position ParsePosition(std::string_view posn) {
  Position p;
  if (posn == "-") return p;
  size_t colon;
  uint32_t last;
  if (!takeNumber(posn, &colon, &last)) {
    p.file = std::string(posn);
    return p;
  }
  const std::string_view before = posn.substr(0, colon);
  size_t colon2;
  uint32_t line;
  if (takeNumber(before, &colon2, &line)) {
    p.file = std::string(before.substr(0, colon2));
    p.line = line;
    p.column = last;
  } else {
    p.file = std::string(before);
    p.line = last;
  }
  return p;
}

std::string NormalizeRoot(std::string_view dir, std::string_view cwd) {
  std::filesystem::path p(dir);
  if (p.is_relative()) p = std::filesystem::path(cwd) / p;
  std::string s = p.lexically_normal().generic_string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string AnalyzerAnchor(std::string_view analyzer) {
  return lower(analyzer);
}

std::string LocationText(const ReportFinding& f) {
  if (f.path.empty()) return f.package;
  std::string s = f.path;
  if (f.pos.line > 0) s += ":" + std::to_string(f.pos.line);
  if (f.pos.column > 0) s += ":" + std::to_string(f.pos.column);
  return s;
}

Report BuildReport(const Results& results, std::span<const RuleInfo> suite,
                   const CheckCatalog& catalog, const ReportOptions& options) {
  Report report;
  report.docs_uri = options.docs_uri;
  report.tool_version = options.tool_version;
  report.root = options.root;
  report.rules.assign(suite.begin(), suite.end());
  auto noteRule = [&](const std::string& analyzer) {
    for (const RuleInfo& r : report.rules) {
      if (r.name == analyzer) return;
    }
    report.rules.push_back({analyzer, ""});
  };
  auto helpUri = [&](TemplateKind kind, std::string_view text,
                     std::string_view analyzer) {
    const CatalogEntry* e = catalog.Find(kind, text);
    return options.docs_uri + "#" +
           (e != nullptr ? e->anchor : AnalyzerAnchor(analyzer));
  };

  // The page the findings of checks link into, from the first that
  // carries a link.
  std::string checks_base;
  const std::string root_prefix =
      options.root == "/" ? "/" : options.root + "/";
  // Views into `results` and into the kept findings: `report.findings`
  // is reserved whole, so its elements do not move.
  std::unordered_set<Triple, TripleHash> seen;
  std::unordered_map<Triple, size_t, TripleHash> occurrences;
  seen.reserve(results.findings.size());
  report.findings.reserve(results.findings.size());
  for (const Finding& f : results.findings) {
    if (!seen.insert({f.analyzer, f.posn, f.message}).second) continue;
    noteRule(f.analyzer);
    ReportFinding r;
    r.analyzer = f.analyzer;
    const std::optional<checks::Check> check =
        f.category.empty() ? std::nullopt : checks::CheckByName(f.category);
    r.rule = check.has_value() ? f.category : f.analyzer;
    r.package = f.package;
    r.message = f.message;
    r.pos = ParsePosition(f.posn);
    if (!r.pos.file.empty()) {
      if (r.pos.file.starts_with('/')) {
        const std::string normal =
            isNormalAbsolute(r.pos.file)
                ? r.pos.file
                : std::filesystem::path(r.pos.file)
                      .lexically_normal()
                      .generic_string();
        if (normal.starts_with(root_prefix) &&
            normal.size() > root_prefix.size()) {
          r.path = normal.substr(root_prefix.size());
        } else {
          r.path = normal;
          r.outside_root = true;
        }
      } else {
        r.path = r.pos.file;
      }
    }
    if (check.has_value()) {
      report.has_checks = true;
      if (!f.url.empty()) {
        r.help_uri = f.url;
        if (checks_base.empty()) {
          checks_base = f.url.substr(0, f.url.find('#'));
        }
      } else {
        r.help_uri =
            options.docs_uri + "#" + std::string(checks::InfoOf(*check).anchor);
      }
    } else {
      r.help_uri = helpUri(TemplateKind::kMessage, r.message, r.analyzer);
    }
    ReportFinding& kept = report.findings.emplace_back(std::move(r));
    const size_t n =
        occurrences[{kept.analyzer, kept.path, kept.message}]++;
    kept.fingerprint = fingerprint(
        {"finding", kept.analyzer, kept.path, kept.message, std::to_string(n)});
  }
  for (const ActionError& e : results.errors) {
    noteRule(e.analyzer);
    report.errors.push_back(
        {e.analyzer, e.package, e.text,
         helpUri(TemplateKind::kError, e.text, e.analyzer),
         fingerprint({"error", e.analyzer, e.package, e.text})});
  }
  if (report.has_checks) {
    if (checks_base.empty()) checks_base = options.docs_uri;
    for (const checks::CheckInfo& c : checks::kChecks) {
      report.rules.push_back(checkRule(c, catalog, checks_base));
    }
  }
  return report;
}

}  // namespace mw::report
