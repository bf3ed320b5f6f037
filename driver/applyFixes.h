// -fix: applies the suggested fixes that diagnostics carry to the source
// files.
//
// All edits of all fixes of the printed findings are gathered per file. An edit that occurs more than once (a package and its test variant
// report the same fix on the file they share) counts once. Edits that
// overlap, or two different insertions at one offset, conflict: then no
// file is written and the error names the file. Otherwise each file that
// has edits is read once and written back with all of them applied. A run
// without suggested fixes reads and writes nothing (our analyzers attach
// none).
//
// Threads: main thread only, after the findings have been filtered.

#ifndef MODELWARDEN_DRIVER_APPLYFIXES_H_
#define MODELWARDEN_DRIVER_APPLYFIXES_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gofront/position.h"
#include "support/status.h"

namespace mw::driver {

struct FindingGroup;

// One replacement of the bytes [start, end) of a file.
struct FileEdit {
  uint32_t start = 0;
  uint32_t end = 0;
  std::string new_text;

  bool operator==(const FileEdit&) const = default;
};

// Applies the edits to text (a copy); an edit outside the text or a
// conflict between two edits is an error that names `filename`.
Result<std::string> ApplyEdits(std::string_view filename, std::string_view text,
                               std::vector<FileEdit> edits);

// The text a file had when it was analysed, by its name; nullopt when it
// is not known.
using AnalysedText =
    std::function<std::optional<std::string_view>(const std::string& name)>;

// Applies the fixes of the groups' findings (see above). With `analysed`,
// a file whose text is no longer the one analysed (it was edited since
// the run read it) is an error, and no file is written: the fixes'
// offsets would land in other text.
Status ApplyFixes(std::span<const FindingGroup> groups,
                  const gofront::FileSet& fset,
                  const AnalysedText& analysed = {});

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_APPLYFIXES_H_
