// The exit statuses of modelwarden, and how a run computes its own from
// what it printed, kept together so that every way out of the program
// agrees.
//
// Standalone, plain text: 0 clean, 3 findings, 1 errors (an action error or
// a loader error line outranks findings). Standalone, JSON: 0 unless loader
// error lines were printed, since the findings are in the document. The
// error lines of configuration files that cannot be used count as loader
// error lines do. A bad command line is 2. Vet-tool mode ends with 0 or 1:
// in plain text 1 whenever it printed a finding or an error, as go vet
// expects of its tools; with JSON as a standalone run (a unit prints no
// loader or configuration error lines: those end it earlier).
//
// Pure functions; safe from any thread.

#ifndef MODELWARDEN_DRIVER_EXITSTATUS_H_
#define MODELWARDEN_DRIVER_EXITSTATUS_H_

#include <cstdint>

namespace mw::driver {

inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitBadCommandLine = 2;
inline constexpr int kExitFindings = 3;

// The two ways modelwarden runs, where their output must differ.
enum class Mode : uint8_t { kStandalone, kVetTool };

// What a run knows when its results have been printed.
struct RunOutcome {
  bool write_failed = false;      // printing the results failed
  bool any_action_error = false;  // some action has an error (e.g. skipped)
  bool any_diagnostic = false;    // some printed group has a diagnostic
  int loader_error_lines = 0;     // lines printed for the loader's errors
  int config_error_lines = 0;     // log lines of unusable configuration files
};

// Exit status after plain-text output: a failed write, then action errors,
// then findings, then loader errors decide, in that order.
inline int PlainExitStatus(const RunOutcome& o) {
  if (o.write_failed) return kExitError;
  if (o.any_action_error) return kExitError;
  if (o.any_diagnostic) return kExitFindings;
  if (o.loader_error_lines > 0 || o.config_error_lines > 0) return kExitError;
  return kExitOk;
}

// Exit status after JSON output: findings and action errors are in the
// document and do not count; loader error lines on stderr do.
inline int JsonExitStatus(const RunOutcome& o) {
  if (o.write_failed) return kExitError;
  if (o.loader_error_lines > 0 || o.config_error_lines > 0) return kExitError;
  return kExitOk;
}

// The exit status of a run in `mode` after plain-text or JSON output.
inline int ExitStatus(Mode mode, bool json, const RunOutcome& o) {
  if (json) return JsonExitStatus(o);
  if (mode == Mode::kStandalone) return PlainExitStatus(o);
  const bool printed = o.any_action_error || o.any_diagnostic;
  return o.write_failed || printed ? kExitError : kExitOk;
}

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_EXITSTATUS_H_
