// Vet-tool mode: modelwarden run by `go vet -vettool=...` on one unit.
//
// The go command runs the tool once per compilation unit with a single
// argument, the path of a JSON configuration file (*.cfg) that lists the
// unit's Go files, how its imports map to export data files, where the facts
// files of its imports are and where to write its own. We parse the files,
// check that every import resolves, read the imports' facts, execute the
// actions of the selected analyzers on the unit as one root package, write
// the unit's facts file (always empty: no analyzer of ours declares facts),
// then filter and print the findings: the pipeline of a standalone run
// (standalone.h), printed as go vet expects (printFindings.h).
//
// We do not type-check the unit: our analyzers read only syntax, so the only
// type errors we report are imports that cannot be resolved. A unit with other
// type errors is analysed as if it were well typed.
//
// Threads: RunVetToolUnit is called on the main thread; the actions run on
// the task pool (executeActions.h), and nothing is printed before they have
// all finished. Nothing here keeps state between calls.

#ifndef MODELWARDEN_DRIVER_VETTOOL_H_
#define MODELWARDEN_DRIVER_VETTOOL_H_

#include <span>
#include <string>

#include "analysis/pass.h"

namespace mw::driver {

// What the command line hands to vet-tool mode; every other flag has no
// effect here.
struct VetOptions {
  std::string program_name;  // prefix of log lines ("modelwarden: ...")
  bool json = false;         // -json: print the JSON tree on out_fd
  int context_lines = -1;    // -c: lines of source context; < 0 means none
  int out_fd = 1;            // standard output (JSON tree, trace lines)
  int err_fd = 2;            // standard error (log lines, diagnostics)
  // Every analyzer of the suite, selected or not: the names an ignore
  // directive may give. Empty: the selected ones.
  std::span<const analysis::Analyzer* const> suite;
};

// Runs the unit that the configuration file cfgPath describes with the
// selected analyzers (suite order) and returns the exit status, 0 or 1.
// The unit's modelwarden.toml (see config/findConfigFile.h: from the
// unit's Dir up to its module's go.mod; none without a go.mod, or for the
// standard library)
// gives the analyzers their settings and excludes files; one that cannot
// be used ends the run like any other failure of the unit, with a log line
// and status 1 (not for a VetxOnly unit, which runs no analyzer). Findings
// that ignore directives silence are dropped, and the directives' problems
// are printed before the analyzers' findings (a key of their own,
// IgnoreDirective, with -json).
// Writes only to options.out_fd / options.err_fd and to the files that the
// configuration names: the facts file and, when its Stdout key is set (as
// newer go commands do, reading the JSON findings from there), the file
// that takes the place of out_fd. Analyzers' trace lines go to standard
// output, or to err_fd with -json so that standard output stays one JSON
// document.
int RunVetToolUnit(const std::string& cfgPath,
                   std::span<const analysis::Analyzer* const> selected,
                   const VetOptions& options);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_VETTOOL_H_
