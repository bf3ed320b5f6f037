/*
 * Turns the suggested fixes of finding groups into new file contents. ApplyFixes converts
 * positions to byte offsets, gathers the edits by file name and has ApplyEdits splice each file's
 * text in memory. Writing is a separate last loop, entered only once every file has been read,
 * compared with its analysed text and edited without error.
 */
#include "driver/applyFixes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "driver/filterFindings.h"
#include "driver/console.h"
#include "support/goFormat.h"
#include "support/readWholeFile.h"

namespace mw::driver {

namespace {

Status WriteFile(const std::string& name, std::string_view text) {
  // O_TRUNC keeps the file's mode and owner, which a rename would not.
  int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    return Status::IoError(PathErrorText("open", name, errno));
  }
  bool ok = WriteAll(fd, text);
  // Saved before close, which can overwrite errno. A failed close is reported only when the write
  // succeeded, so the first error wins.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    return Status::IoError(PathErrorText("write", name, err));
  }
  return Status::Ok();
}

}  // namespace

Result<std::string> ApplyEdits(std::string_view filename, std::string_view text,
                               std::vector<FileEdit> edits) {
  // Sorting puts equal edits side by side, which std::unique needs, and lets one pass over the
  // text suffice. At equal starts the smaller end comes first: an insertion at 5 precedes a
  // replacement of [5, 8), and the two do not conflict.
  std::sort(edits.begin(), edits.end(), [](const FileEdit& a, const FileEdit& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.end != b.end) return a.end < b.end;
    return a.new_text < b.new_text;
  });
  edits.erase(std::unique(edits.begin(), edits.end()), edits.end());

  std::string out;
  out.reserve(text.size());
  uint32_t done = 0;  // text before this offset is copied or replaced
  for (size_t i = 0; i < edits.size(); ++i) {
    const FileEdit& e = edits[i];
    // Checked before any substr call, so `done` never passes the end of the text.
    if (e.start > e.end || e.end > text.size()) {
      return Status::InvalidArgument(GoFormat(
          "invalid edit to %s: bytes %d-%d of %d", filename, e.start, e.end,
          text.size()));
    }
    // Two different insertions at one offset have no defined order, so they
    // conflict like overlapping replacements.
    if (i > 0) {
      const FileEdit& prev = edits[i - 1];
      bool both_insert_here =
          prev.start == prev.end && e.start == e.end && prev.start == e.start;
      // After a replacement of [5, 8), an edit starting at 7 conflicts but one starting at 8 is
      // accepted. This also keeps the unsigned e.start - done below from wrapping.
      if (e.start < done || both_insert_here) {
        return Status::InvalidArgument(GoFormat(
            "conflicting edits to %s: bytes %d-%d and %d-%d", filename,
            prev.start, prev.end, e.start, e.end));
      }
    }
    // With "abcdef", replacing [1, 3) by "X" and inserting "Y" at 4 appends "a", "X", "d", "Y" and
    // finally "ef": "aXdYef".
    out.append(text.substr(done, e.start - done));
    out.append(e.new_text);
    done = e.end;
  }
  out.append(text.substr(done));
  return out;
}

Status ApplyFixes(std::span<const FindingGroup> groups,
                  const gofront::FileSet& fset, const AnalysedText& analysed) {
  std::map<std::string, std::vector<FileEdit>> by_file;
  for (const FindingGroup& g : groups) {
    for (const analysis::Diagnostic& d : g.diagnostics) {
      for (const analysis::SuggestedFix& fix : d.suggested_fixes) {
        for (const analysis::TextEdit& e : fix.edits) {
          const gofront::File* file = fset.FileOf(e.pos);
          // An edit without an end is an insertion at its start.
          gofront::Pos end = e.end == gofront::kNoPos ? e.pos : e.end;
          if (file == nullptr || fset.FileOf(end) != file) {
            return Status::InvalidArgument(GoFormat(
                "invalid fix %q: edit outside a parsed file", fix.message));
          }
          by_file[std::string(file->name())].push_back(
              FileEdit{file->OffsetOf(e.pos), file->OffsetOf(end), e.new_text});
        }
      }
    }
  }
  // Compute every new text first, so that a conflict in one file leaves
  // all files untouched.
  std::vector<std::pair<std::string, std::string>> results;
  for (auto& [name, edits] : by_file) {
    std::string text;
    if (Status s = ReadWholeFile(name).get(text); !s.ok()) return s;
    // A file whose analysed text is unknown skips the comparison and is edited as it is on disk.
    if (analysed) {
      const std::optional<std::string_view> was = analysed(name);
      if (was.has_value() && *was != text) {
        return Status::InvalidArgument(GoFormat(
            "%s changed since it was analysed; no fix was applied", name));
      }
    }
    std::string fixed;
    if (Status s = ApplyEdits(name, text, std::move(edits)).get(fixed);
        !s.ok()) {
      return s;
    }
    // Edits that reproduce the existing text cause no write, so such a file is not truncated and
    // rewritten.
    if (fixed != text) results.emplace_back(name, std::move(fixed));
  }
  for (const auto& [name, text] : results) {
    if (Status s = WriteFile(name, text); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace mw::driver
