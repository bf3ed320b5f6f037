/*
 * Prints groups of findings and reports what a caller needs for the exit status. The outcome's
 * flags come from a pass over the groups before anything is printed, so neither dropped duplicates
 * nor failed writes affect them. One of two printers then runs: the JSON one files every group in
 * a tree, while the plain one writes error lines at once and gathers findings in a buffer.
 */
#include "driver/printFindings.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "driver/jsonOutput.h"
#include "driver/plainOutput.h"

namespace mw::driver {

namespace {

// The key by which a standalone run prints a finding once. File names view
// the FileSet and messages the groups, both alive while printing.
struct FindingKey {
  gofront::Position start;
  gofront::Position end;
  std::string_view analyzer;
  std::string_view message;

  // The tuple holds references, so comparing copies no strings. A set takes two keys as equal when
  // neither is less, so a field left out here would make findings that differ only in it count as
  // duplicates.
  auto tied() const {
    return std::tie(start.filename, start.offset, start.line, start.column,
                    end.filename, end.offset, end.line, end.column, analyzer,
                    message);
  }
  bool operator<(const FindingKey& o) const { return tied() < o.tied(); }
};

// Both printers answer whether every write succeeded.
bool printJson(const Console& console, std::span<const FindingGroup> groups,
               const gofront::FileSet& fset) {
  JsonTree tree;
  for (const FindingGroup& g : groups) {
    // Only a view of the group's text; Add makes its own copy.
    std::optional<std::string_view> error;
    if (g.error.has_value()) error = *g.error;
    tree.Add(fset, g.package->id, g.analyzer->name, g.diagnostics, error);
  }
  return tree.Print(console.out_fd()).ok();
}

bool printPlain(const Console& console, std::span<const FindingGroup> groups,
                const gofront::FileSet& fset, const PrintOptions& options) {
  bool ok = true;
  const bool once = options.mode == Mode::kStandalone;
  std::set<FindingKey> seen;
  SourceCache sources;
  std::string buffer;
  for (const FindingGroup& g : groups) {
    if (g.error.has_value()) {
      const std::string line =
          options.mode == Mode::kVetTool
              ? console.LogText(*g.error)
              : std::string(g.analyzer->name) + ": " + *g.error + "\n";
      // The call stands before "&& ok" so that the line is written even after an earlier failure.
      // The other way round, one failed write would suppress every later one.
      ok = console.Err(line) && ok;
      continue;
    }
    for (const analysis::Diagnostic& d : g.diagnostics) {
      const gofront::Position start = fset.PositionFor(d.pos, true);
      // Resolved even when no context lines are wanted, because the end is part of the key.
      const gofront::Position end = fset.PositionFor(d.end, true);
      // In vet-tool mode the first operand is false and nothing is inserted. Otherwise, when two
      // groups hold the same message from one analyzer at the same start and end, the second
      // insert gives false and the finding is skipped; another message there is printed.
      if (once &&
          !seen.insert({start, end, g.analyzer->name, d.message}).second) {
        continue;
      }
      PrintPlainDiagnostic(&buffer, start, end, options.context, d, &sources);
    }
  }
  if (!buffer.empty()) ok = console.Err(buffer) && ok;
  return ok;
}

}  // namespace

RunOutcome PrintFindings(const Console& console,
                         std::span<const FindingGroup> groups,
                         const gofront::FileSet& fset,
                         const PrintOptions& options) {
  RunOutcome outcome;
  for (const FindingGroup& g : groups) {
    if (g.error.has_value()) {
      // A group with an error counts only as failed, even if it also has diagnostics, which
      // matches the printers: both ignore them.
      outcome.any_action_error = true;
    } else if (!g.diagnostics.empty()) {
      outcome.any_diagnostic = true;
    }
  }
  outcome.write_failed = options.json
                             ? !printJson(console, groups, fset)
                             : !printPlain(console, groups, fset, options);
  return outcome;
}

}  // namespace mw::driver
