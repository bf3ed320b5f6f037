#include "report/utf16Columns.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "support/readWholeFile.h"
#include "support/uniqueFd.h"
#include "support/utf8.h"

namespace mw::report {

namespace {

using Columns = std::map<uint32_t, uint32_t>;

// Fills in the columns asked of one line, given the line's bytes (without
// its line feed), or the first of them when the line goes on past the
// widest column asked.
void countLine(std::string_view text, Columns* columns) {
  for (auto& [column, units] : *columns) {
    if (column == 0 || column - 1 > text.size()) continue;  // stays as is
    std::string_view before = text.substr(0, column - 1);
    units = 1;
    while (!before.empty()) {
      const DecodedRune d = DecodeRune(before);
      before.remove_prefix(d.size);
      units +=
          d.rune >= 0x10000 && !(d.rune == kRuneError && d.size == 1) ? 2 : 1;
    }
  }
}

// Reads `path` from the start to the end of the last line in `lines`,
// keeping of each line asked for no more bytes than its widest column
// needs.
void countFile(const std::string& path, Utf16Columns::Lines* lines) {
  int raw = -1;
  if (!OpenRegularFile(path).get(raw).ok()) return;
  const UniqueFd fd(raw);
  auto want = lines->begin();
  uint32_t line = 1;
  std::string kept;  // the wanted line's bytes so far
  size_t keep = 0;   // how many of them are needed
  auto startLine = [&] {
    kept.clear();
    keep = want == lines->end() || want->first != line
               ? 0
               : want->second.rbegin()->first;  // widest column, less one
    if (keep > 0) keep--;
  };
  startLine();
  char buf[64 * 1024];
  while (want != lines->end()) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::string_view chunk(buf, static_cast<size_t>(n));
    while (!chunk.empty() && want != lines->end()) {
      const size_t eol = chunk.find('\n');
      const std::string_view part = chunk.substr(0, eol);
      if (want->first == line && kept.size() < keep) {
        kept.append(part.substr(0, keep - kept.size()));
      }
      if (eol == std::string_view::npos) break;
      chunk.remove_prefix(eol + 1);
      if (want->first == line) {
        countLine(kept, &want->second);
        ++want;
      }
      line++;
      startLine();
    }
  }
  // The last line may have no line feed.
  if (want != lines->end() && want->first == line) {
    countLine(kept, &want->second);
  }
}

}  // namespace

Utf16Columns::Utf16Columns(const std::vector<ReportFinding>& findings) {
  for (const ReportFinding& f : findings) {
    if (f.path.empty() || f.pos.line == 0 || f.pos.column == 0) continue;
    // Until the file says otherwise, the byte column stands.
    files_[f.pos.file][f.pos.line].emplace(f.pos.column, f.pos.column);
  }
  for (auto& [file, lines] : files_) countFile(file, &lines);
}

uint32_t Utf16Columns::Of(const std::string& file, uint32_t line,
                          uint32_t column) const {
  auto f = files_.find(file);
  if (f == files_.end()) return column;
  auto l = f->second.find(line);
  if (l == f->second.end()) return column;
  auto c = l->second.find(column);
  return c == l->second.end() ? column : c->second;
}

}  // namespace mw::report
