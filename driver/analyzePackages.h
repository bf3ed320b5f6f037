// AnalyzePackages: the stages that both modes run, in order, on their root
// packages: build the action graph of the selected analyzers (action.h),
// execute it (executeActions.h) and filter the findings (filterFindings.h).
// What follows is the caller's, and is where the modes differ: a
// standalone run may apply the fixes, vet-tool mode writes the facts file;
// both then print with PrintFindings (printFindings.h), which gives what
// the exit status needs.
//
// Ownership: the actions and findings point into the settings' root
// packages and the suite, which must outlive them.
// Threads: called on the main thread; see executeActions.h for the rest.

#ifndef MODELWARDEN_DRIVER_ANALYZEPACKAGES_H_
#define MODELWARDEN_DRIVER_ANALYZEPACKAGES_H_

#include <span>
#include <vector>

#include "analysis/pass.h"
#include "driver/action.h"
#include "driver/executeActions.h"
#include "driver/filterFindings.h"
#include "driver/runSettings.h"
#include "gofront/position.h"

namespace mw::driver {

struct Analysis {
  // Every action executed, prerequisites included: their errors and
  // durations (the timing report of the debug letter t).
  std::vector<Action> actions;
  // What is printed, in order.
  std::vector<FindingGroup> findings;
};

// Runs `selected` on the settings' root packages.
Analysis AnalyzePackages(std::span<const analysis::Analyzer* const> selected,
                         const RunSettings& settings,
                         const gofront::FileSet& fset,
                         const ExecuteOptions& options);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_ANALYZEPACKAGES_H_
