/*
 * Passes one local Analysis through building, executing and filtering; the actions are executed in
 * place, so the filter reads the same vector that execution has filled.
 */
#include "driver/analyzePackages.h"

namespace mw::driver {

Analysis AnalyzePackages(std::span<const analysis::Analyzer* const> selected,
                         const RunSettings& settings,
                         const gofront::FileSet& fset,
                         const ExecuteOptions& options) {
  Analysis out;
  out.actions = BuildActions(selected, settings.roots(), &settings);
  ExecuteActions(out.actions, fset, options);
  out.findings = FilterFindings(out.actions, settings, fset);
  return out;
}

}  // namespace mw::driver
