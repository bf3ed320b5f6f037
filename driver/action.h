// Action: one analyzer applied to one package, and the graph of them that
// a run executes (in either mode).
//
// The graph holds one root action per selected analyzer and root package,
// analyzer-major: the order in which their findings are printed. After
// them come the actions of the prerequisites (analysis::Analyzer::
// prerequisites, go/analysis' Requires): one per prerequisite and package
// that some root action on the package needs under the package's
// settings, run once before every action that depends on it. A
// prerequisite makes a result and no findings.
//
// Ownership: an action points into the packages (the LoadResult, or the
// vet unit), the suite and the RunSettings, all alive for the whole run,
// and owns its diagnostics, its result and its error.
//
// Threads: see executeActions.h.

#ifndef MODELWARDEN_DRIVER_ACTION_H_
#define MODELWARDEN_DRIVER_ACTION_H_

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/config.h"
#include "analysis/ignoreDirectives.h"
#include "analysis/pass.h"
#include "driver/runSettings.h"
#include "loader/package.h"

namespace mw::driver {

inline constexpr std::string_view kSkippedDueToErrors =
    "analysis skipped due to errors in package";

struct Action {
  const analysis::Analyzer* analyzer = nullptr;
  const loader::Package* package = nullptr;
  // The settings of the configuration file that governs the package;
  // nullptr: the built-in behaviour.
  const analysis::Config* config = nullptr;
  // The ignore directives, when the package's files hold some.
  const analysis::IgnoreDirectives* ignores = nullptr;
  // A selected analyzer on a root package, whose findings are printed;
  // false for a prerequisite.
  bool root = true;
  // The actions of the analyzer's prerequisites on the same package, as
  // indices into the graph.
  std::vector<size_t> deps;
  std::vector<analysis::Diagnostic> diagnostics;  // in report order
  // What a prerequisite made, kept until its last dependent has run.
  std::shared_ptr<void> result;
  std::optional<std::string> error;
  std::chrono::nanoseconds duration{0};
};

// The graph of a run (see above). Under `settings` each action gets its
// package's settings and directives, or the error of a configuration file
// that cannot be used (then it does not run, and needs no
// prerequisites); without, every package has the built-in behaviour.
std::vector<Action> BuildActions(
    std::span<const analysis::Analyzer* const> selected,
    std::span<loader::Package* const> roots,
    const RunSettings* settings = nullptr);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_ACTION_H_
