// The report formats of modelwarden-report, each a function from a built
// report to the whole text of the report (the caller writes it only once it
// is complete, so a failure never leaves half a report).
//
// Plain functions; safe from any thread. WriteSarif reads the reported
// source files to count columns the way SARIF does.

#ifndef MODELWARDEN_REPORT_WRITEREPORT_H_
#define MODELWARDEN_REPORT_WRITEREPORT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/buildReport.h"

namespace mw::report {

enum class Format : uint8_t { kSarif, kGithub, kCheckstyle, kGitlab, kJunit };

// The format of a --format name, or nullopt.
std::optional<Format> FormatByName(std::string_view name);

// The names --format takes, for the usage text: "sarif, github, ...".
std::string_view FormatNames();

// SARIF 2.1.0: one run whose rules are the analyzers; every finding a
// result with its rule, message, root-relative file URI, line and column,
// fingerprint and help link; every error a tool execution notification.
std::string WriteSarif(const Report& report);

// GitHub Actions workflow commands: "::error file=...,line=...,col=...,
// title=ANALYZER::message", one per finding and error.
std::string WriteGithubActions(const Report& report);

// Checkstyle XML: a <file> per file (per package for errors) with an
// <error> per finding.
std::string WriteCheckstyle(const Report& report);

// GitLab Code Quality: a JSON list of issues with fingerprints.
std::string WriteGitlab(const Report& report);

// JUnit XML: a test suite per analyzer, a failing test case per finding, an
// erroring one per error, one passing case for an analyzer with neither.
std::string WriteJunit(const Report& report);

// The writer of a format.
std::string WriteReport(Format format, const Report& report);

}  // namespace mw::report

#endif  // MODELWARDEN_REPORT_WRITEREPORT_H_
