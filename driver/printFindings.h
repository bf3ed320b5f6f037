// PrintFindings: the render stage of a run, in either mode: the filtered
// groups of findings (filterFindings.h) as plain text or as the JSON tree,
// and what the exit status (exitStatus.h) needs to know of them.
//
// Plain text: each failed group's error line, in group order, on standard
// error as it comes; then every finding ("file:line:col: message" and the
// context lines of -c) in group order, in one write at the end. JSON: the
// tree of package ID -> analyzer -> findings or {"error": ...} on standard
// output (jsonOutput.h), every group under its package's ID.
//
// The modes differ only where go vet's protocol asks them to (Mode):
//   - an error line is "<analyzer>: <error>" in a standalone run, and a log
//     line "<program>: <error>" in vet-tool mode, as unitchecker prints it;
//   - in plain text a standalone run prints a finding once however many
//     groups have it (both positions resolved, analyzer and message), since
//     a package and its test variant share files and so their findings: as
//     go/analysis' checker does, and only here, because JSON keeps both
//     under their own IDs. A vet unit is one package, and prints every
//     finding, as unitchecker does.
//
// Threads: the main thread, after every action has finished.

#ifndef MODELWARDEN_DRIVER_PRINTFINDINGS_H_
#define MODELWARDEN_DRIVER_PRINTFINDINGS_H_

#include <span>

#include "driver/console.h"
#include "driver/exitStatus.h"
#include "driver/filterFindings.h"
#include "gofront/position.h"

namespace mw::driver {

struct PrintOptions {
  Mode mode = Mode::kStandalone;
  bool json = false;
  long long context = -1;  // -c: lines of source context; < 0 none
};

// Prints the groups; the outcome says whether a write failed, and whether
// a group failed or has findings (loader and configuration lines are the
// caller's to add).
RunOutcome PrintFindings(const Console& console,
                         std::span<const FindingGroup> groups,
                         const gofront::FileSet& fset,
                         const PrintOptions& options);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_PRINTFINDINGS_H_
