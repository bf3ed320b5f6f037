#include "driver/plainOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace mw::driver {

namespace {

// Reads the whole file; empty text when it cannot be opened or read, since
// a missing source file must not stop the printing of its diagnostics.
std::string ReadWholeFile(const std::string& filename) {
  std::string text;
  int fd = ::open(filename.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      text.clear();
      break;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace

std::string_view SourceCache::Text(const std::string& filename) {
  auto it = files_.find(filename);
  if (it == files_.end()) {
    it = files_.emplace(filename, ReadWholeFile(filename)).first;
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
    if (nl == std::string_view::npos) break;
    begin = nl + 1;
    ++number;
  }
}

void PrintPlainDiagnostic(std::string* out, const gofront::FileSet& fset,
                          long long context, const common::Diagnostic& diag,
                          SourceCache& sources) {
  gofront::Position start = fset.PositionFor(diag.pos, true);
  out->append(gofront::PositionText(start));
  out->append(": ");
  out->append(diag.message);
  out->push_back('\n');
  if (context < 0) return;

  long long end_line = start.line;
  if (diag.end != gofront::kNoPos) {
    gofront::Position end = fset.PositionFor(diag.end, true);
    if (end.line > 0) end_line = end.line;
  }
  std::string name(start.filename);
  AppendContextLines(out, sources.Text(name), start.line, end_line, context);
}

}  // namespace mw::driver
