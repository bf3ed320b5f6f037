/*
 * Formats diagnostics as text appended to a caller's string, with numbered source lines after each
 * one on request. One overload resolves the positions and passes them to the other, which writes
 * the message line, chooses the end line and fetches the file's text from the cache. The walk over
 * that text then appends the lines within the wanted range.
 */
#include "driver/plainOutput.h"

#include <limits>
#include <utility>

#include "support/readWholeFile.h"

namespace mw::driver {

std::string_view SourceCache::Text(const std::string& filename) {
  // The returned view points into the map's own string. Map nodes do not move and no entry is
  // changed or erased, so the view stays valid while the cache lives, even after other files are
  // added.
  auto it = files_.find(filename);
  if (it == files_.end()) {
    // A file that cannot be read shows no context lines (its text stays
    // empty), but its diagnostics are still printed.
    std::string text;
    (void)ReadWholeFile(filename).get(text);
    it = files_.emplace(filename, std::move(text)).first;
  }
  return it->second;
}

void AppendContextLines(std::string* out, std::string_view text,
                        long long start_line, long long end_line,
                        long long context) {
  if (context < 0) return;
  // Saturate instead of overflowing: -c 9223372036854775807 means "all".
  constexpr long long kMax = std::numeric_limits<long long>::max();
  long long first = start_line - context;
  long long last = context > kMax - end_line ? kMax : end_line + context;
  if (first < 1) first = 1;
  // Walk the lines once; line numbers start at 1 and every '\n' starts a
  // new line, so "a\n" has lines "a" and "".
  long long number = 1;
  size_t begin = 0;
  for (;;) {
    size_t nl = text.find('\n', begin);
    std::string_view line = text.substr(
        begin, nl == std::string_view::npos ? std::string_view::npos
                                            : nl - begin);
    if (number > last) break;
    if (number >= first) {
      out->append(std::to_string(number));
      out->push_back('\t');
      out->append(line);
      out->push_back('\n');
    }
    // Tested after the line is appended, so a last line without a newline is still printed.
    if (nl == std::string_view::npos) break;
    begin = nl + 1;
    ++number;
  }
}

void PrintPlainDiagnostic(std::string* out, const gofront::FileSet& fset,
                          long long context, const analysis::Diagnostic& diag,
                          SourceCache& sources) {
  gofront::Position start = fset.PositionFor(diag.pos, true);
  // Stays at its default when unresolved. The other overload looks at diag.end before it reads
  // this line number.
  gofront::Position end;
  if (context >= 0 && diag.end != gofront::kNoPos)
    end = fset.PositionFor(diag.end, true);
  PrintPlainDiagnostic(out, start, end, context, diag, &sources);
}

void PrintPlainDiagnostic(std::string* out, const gofront::Position& start,
                          const gofront::Position& end, long long context,
                          const analysis::Diagnostic& diag,
                          SourceCache* sources) {
  out->append(gofront::PositionText(start));
  out->append(": ");
  out->append(diag.message);
  if (!diag.category.empty()) {
    out->append(" (");
    out->append(diag.category);
    out->push_back(')');
  }
  out->push_back('\n');
  if (context < 0) return;
  long long end_line = start.line;
  if (diag.end != gofront::kNoPos && end.line > 0) end_line = end.line;
  AppendContextLines(out, sources->Text(std::string(start.filename)),
                     start.line, end_line, context);
}

}  // namespace mw::driver
