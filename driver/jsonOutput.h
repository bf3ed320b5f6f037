// The JSON results tree: package ID -> analyzer name -> either the array of
// the action's diagnostics or an {"error": text} object.
//
// Positions are resolved when a result is added, so the tree holds only
// text and numbers and does not refer to the FileSet afterwards. Keys print
// in ascending byte order; the keys of each diagnostic object in the fixed
// order category, posn, message, url, suggested_fixes, related (empty ones
// left out). There is no de-duplication: a diagnostic that a package and
// its test variant both produce appears under both IDs.
//
// Threads: a JsonTree is a plain value, used by one thread at a time.

#ifndef MODELWARDEN_DRIVER_JSONOUTPUT_H_
#define MODELWARDEN_DRIVER_JSONOUTPUT_H_

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/pass.h"
#include "gofront/position.h"
#include "support/status.h"

namespace mw::driver {

class JsonTree {
 public:
  // With an error, files {"error": *error} under (package_id, analyzer) and
  // ignores the diagnostics; else, when there is at least one diagnostic,
  // files them in the given order; else changes nothing. A second add for
  // the same pair replaces the first.
  void Add(const gofront::FileSet& fset, std::string_view package_id,
           std::string_view analyzer,
           std::span<const analysis::Diagnostic> diagnostics,
           std::optional<std::string_view> error);

  bool empty() const { return packages_.empty(); }

  // The tree as indented JSON text (one tab per level) and a final newline;
  // an empty tree is "{}\n".
  std::string Text() const;

  // Writes Text() to the file descriptor as the program's output (a
  // failure is remembered as lost output); gives "write error: <reason>"
  // or OK.
  Status Print(int fd) const;

 private:
  struct Edit {
    std::string filename;
    int64_t start = 0;
    int64_t end = 0;
    std::string new_text;
  };
  struct Fix {
    std::string message;
    std::vector<Edit> edits;
  };
  struct Related {
    std::string posn;
    std::string message;
  };
  struct Diag {
    std::string category;
    std::string posn;
    std::string message;
    std::string url;
    std::vector<Fix> fixes;
    std::vector<Related> related;
  };
  struct Entry {
    std::optional<std::string> error;
    std::vector<Diag> diagnostics;
  };

  // std::map orders std::string keys by unsigned bytes, as the output needs.
  std::map<std::string, std::map<std::string, Entry>> packages_;
};

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_JSONOUTPUT_H_
