// BuildReport: the findings and errors of a `modelwarden -json` document,
// made ready for every report format: duplicates shared by a package and
// its test variant merged, positions taken apart, paths made relative to
// the root, each message tied to its entry of the checks page, and a
// fingerprint that survives edits elsewhere in the file.
//
// Plain functions and values; safe from any thread.

#ifndef MODELWARDEN_REPORT_BUILDREPORT_H_
#define MODELWARDEN_REPORT_BUILDREPORT_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/checkCatalog.h"
#include "report/readResults.h"

namespace mw::report {

// A rule of the formats that list rules: an analyzer of the suite, or,
// in a report of findings under GORM's rules, a named check.
struct RuleInfo {
  std::string name;  // the analyzer's name, or the check's (the rule's id)
  std::string doc;   // its one-line description
  // For a check, from its entry of the checks page: a name for people
  // ("CommaJoinedSettings"), what the entry says the finding means, the
  // entry's text and markdown, and the link to it. Empty for an analyzer.
  std::string display_name = {};
  std::string full_description = {};
  std::string help_text = {};
  std::string help_markdown = {};
  std::string help_uri = {};
};

struct ReportOptions {
  // The directory paths are made relative to: absolute, lexically normal,
  // without a trailing slash (but "/" itself).
  std::string root;
  // The checks page that help links point into, as an absolute URI.
  std::string docs_uri;
  // The version of modelwarden, for the formats that name the tool's.
  std::string tool_version;
};

// A position as modelwarden prints it: "file:line:column", "file:line",
// "file", or "-" for none. Line and column are 0 when absent.
struct Position {
  std::string file;
  uint32_t line = 0;
  uint32_t column = 0;
};
Position ParsePosition(std::string_view posn);

struct ReportFinding {
  std::string analyzer;
  // The finding's rule: its check under GORM's rules, else its analyzer.
  std::string rule;
  std::string package;  // the first package that reported it
  std::string message;
  Position pos;
  // The file relative to the root when it lies inside it; otherwise the
  // name as printed (absolute, or relative for a //line name). Empty when
  // the finding has no file.
  std::string path;
  bool outside_root = false;  // `path` is an absolute path outside the root
  // The link modelwarden gave it (under GORM's rules), else docs_uri#anchor
  // of its entry.
  std::string help_uri;
  // SHA-256 (hex) of analyzer, path, message and how many findings with
  // those three came before: no line number, so moving code keeps it.
  std::string fingerprint;
};

struct ReportError {
  std::string analyzer;
  std::string package;
  std::string text;
  std::string help_uri;
  std::string fingerprint;  // of analyzer, package and text
};

struct Report {
  // The suite's analyzers, then any others met; when a finding names a
  // check of GORM's rules, then every check, in the checks table's order.
  std::vector<RuleInfo> rules;
  bool has_checks = false;  // whether the checks are among the rules
  std::vector<ReportFinding> findings;
  std::vector<ReportError> errors;
  std::string docs_uri;
  std::string root;
  std::string tool_version;  // ReportOptions::tool_version
};

// Builds the report. A finding that the same analyzer reports at the same
// position with the same message under several packages is kept once (as
// the plain-text output prints it once); errors are all kept. A finding's
// category that names a check of GORM's rules makes the check its rule;
// the checks' help comes from their entries in `catalog`, their links
// from the first finding's url (its page, with each check's anchor), or
// docs_uri when no finding carries one.
Report BuildReport(const Results& results, std::span<const RuleInfo> suite,
                   const CheckCatalog& catalog, const ReportOptions& options);

// The root as BuildReport expects it: `dir` made absolute against `cwd`
// and lexically normal.
std::string NormalizeRoot(std::string_view dir, std::string_view cwd);

// The anchor of an analyzer's own section of the checks page.
std::string AnalyzerAnchor(std::string_view analyzer);

// "path:line:column" of a finding, leaving out what it lacks; its package
// when it has no file.
std::string LocationText(const ReportFinding& f);

}  // namespace mw::report

#endif  // MODELWARDEN_REPORT_BUILDREPORT_H_
