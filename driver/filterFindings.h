// FilterFindings: the filter stage of a run, in either mode, between
// executing the actions and printing. It turns the root actions into the
// groups of findings that are printed, in print order, and drops what the
// user asked not to see there.
//
// Here:
//   - the findings in a file that the governing configuration file
//     excludes are dropped. A file is matched against the `exclude`
//     patterns by its real name, the file that the repository holds, not
//     the name a //line directive gives its positions: a generated file
//     that points its positions at its source is excluded as the generated
//     file. Findings without a position are never dropped;
//   - the problems of the ignore directives become groups of their own,
//     under IgnoreDirectiveAnalyzer's name, one for each root package that
//     was analysed and has some (after exclusion), in root order, before
//     the analyzers' groups.
// Elsewhere, each in its one home:
//   - a finding that an ignore directive silences, or that one pass makes
//     twice, never leaves its pass (analysis::Pass::Report): an analyzer
//     that reports only the first problem of a declaration must know
//     whether it was silenced, to look at the next;
//   - a position that the relations analyzer reports once in the run is
//     claimed inside the analyzer (Pass::reported_positions), whose next
//     checks depend on the claim;
//   - a finding that a package and its test variant share is printed once
//     in plain text (printFindings.h); JSON keeps both.
//
// Ownership: the groups own their diagnostics, moved out of the actions
// (which keep their errors and durations for the timing report), and point
// at the analyzers and packages. Threads: the main thread, after every
// action has finished.

#ifndef MODELWARDEN_DRIVER_FILTERFINDINGS_H_
#define MODELWARDEN_DRIVER_FILTERFINDINGS_H_

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/pass.h"
#include "driver/action.h"
#include "driver/runSettings.h"
#include "gofront/position.h"
#include "loader/package.h"

namespace mw::driver {

// The findings of one analyzer over one package, or its error.
struct FindingGroup {
  const analysis::Analyzer* analyzer = nullptr;
  const loader::Package* package = nullptr;
  std::vector<analysis::Diagnostic> diagnostics;  // in report order
  std::optional<std::string> error;
};

std::vector<FindingGroup> FilterFindings(std::span<Action> actions,
                                         const RunSettings& settings,
                                         const gofront::FileSet& fset);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_FILTERFINDINGS_H_
