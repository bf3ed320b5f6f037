// Plain-text diagnostics: the "file:line:column: message" line and the
// source-context lines that -c asks for.
//
// The printer appends to a caller-owned buffer; the standalone run writes
// that buffer to standard error in one write after all actions are done,
// vet-tool mode writes it once per unit. Source files for context lines are
// read through a SourceCache, so each file is read at most once per run.
//
// Threads: none of this is safe for concurrent use; printing happens on the
// main thread after every action has finished.

#ifndef MODELWARDEN_DRIVER_PLAINOUTPUT_H_
#define MODELWARDEN_DRIVER_PLAINOUTPUT_H_

#include <map>
#include <string>
#include <string_view>

#include "analysis/pass.h"
#include "gofront/position.h"

namespace mw::driver {

// The whole text of each file named so far, read on first use. A file that
// cannot be read counts as empty text (and is not retried).
class SourceCache {
 public:
  std::string_view Text(const std::string& filename);

 private:
  std::map<std::string, std::string, std::less<>> files_;
};

// Appends the context lines for a diagnostic whose start is on line
// `start_line` and whose end is on `end_line` of `text`: every line i in
// [start_line - context, end_line + context] that exists, as "%d\t%s\n".
// Lines are split at '\n' only (a '\r' stays part of its line), so a text
// that ends with '\n' has an empty last line and empty text has one empty
// line. Nothing is appended when context is negative.
void AppendContextLines(std::string* out, std::string_view text,
                        long long start_line, long long end_line,
                        long long context);

// Appends the diagnostic line (position text, ": ", message, then " (name)"
// for a finding of a named check, as staticcheck ends its lines, "\n") and,
// when context >= 0, its context lines read through `sources`. The end line
// is that of diag.end when it resolves to a line > 0, else the start line.
void PrintPlainDiagnostic(std::string* out, const gofront::FileSet& fset,
                          long long context, const analysis::Diagnostic& diag,
                          SourceCache& sources);
// The same for a caller that has resolved diag.pos and diag.end already
// (adjusted positions, as FileSet::PositionFor(p, true) gives them).
void PrintPlainDiagnostic(std::string* out, const gofront::Position& start,
                          const gofront::Position& end, long long context,
                          const analysis::Diagnostic& diag,
                          SourceCache* sources);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_PLAINOUTPUT_H_
