// The command line of modelwarden-report: reads the document of
// `modelwarden -json` on standard input and writes one report format on
// standard output.
//
//   modelwarden-report -format NAME [-root DIR] [-docs URI]
//                      [-set-exit-status] <results.json
//
// Exit status: 0 when the report was written; with -set-exit-status, once
// it is written, 1 when it holds an analysis that did not run and else 3
// when it holds a finding (as modelwarden itself exits), so that a CI step
// fails without reading the report; 1 when the input is not a
// document of modelwarden -json (empty, truncated, foreign, of the wrong
// shape), standard input cannot be read or the report cannot be written,
// and then standard output gets nothing (or, for a failed write, whatever
// the system took before it failed); 2 for a bad command line. The report
// is built (its input read and checked) before its first byte is written,
// and then written as its text is made.
//
// Flags are read as Go's flag package reads them (-format x, --format=x).
// Runs on the calling thread; the descriptors are parameters so that tests
// can run it in-process.

#ifndef MODELWARDEN_REPORT_REPORTMAIN_H_
#define MODELWARDEN_REPORT_REPORTMAIN_H_

#include <span>
#include <string>

#include "report/buildReport.h"

namespace mw::report {

struct ReportEnvironment {
  std::string program_name = "modelwarden-report";
  std::string cwd;               // relative -root values are taken from here
  std::string default_docs_uri;  // -docs when not given
  std::string version;           // modelwarden's, named in SARIF
  int in_fd = 0;
  int out_fd = 1;
  int err_fd = 2;
};

// Runs the command with `args` (the arguments after the program path) and
// returns the exit status.
int ReportMain(std::span<const std::string> args,
               std::span<const RuleInfo> suite, const ReportEnvironment& env);

}  // namespace mw::report

#endif  // MODELWARDEN_REPORT_REPORTMAIN_H_
