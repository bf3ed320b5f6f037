// Source positions, after Go's go/token.
//
// A Pos is one integer that names a byte in one file of a load. The FileSet
// gives each added file an interval [base, base+size] of positions (size+1
// values, since the end of the file has a position too); the first base is 1
// and 0 is kNoPos. A Pos therefore says by itself which file it belongs to,
// compares with <, and is 4 bytes. Line and column are computed only when a
// position is printed.
//
// //line and /*line */ directives are recorded per file by the scanner and
// honoured by the adjusted view (PositionFor(pos, true)); the unadjusted view
// ignores them.
//
// Threads: AddFile takes the set's mutex, and so does a look-up that is not
// in the file of the set's last look-up (Go's FileSet keeps the same
// cache: diagnostics come in runs from one file). A File's line
// table is written only by the thread that scans it, before any other thread
// reads it (loading finishes before analysis starts).

#ifndef MODELWARDEN_GOFRONT_POSITION_H_
#define MODELWARDEN_GOFRONT_POSITION_H_

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/threadSafety.h"

namespace mw::gofront {

using Pos = uint32_t;
inline constexpr Pos kNoPos = 0;

// A resolved position. filename views memory owned by the FileSet.
struct Position {
  std::string_view filename;
  uint32_t offset = 0;  // byte offset in the file, from 0
  uint32_t line = 0;    // from 1; 0 means no position
  uint32_t column = 0;  // byte offset in the line + 1; 0 means unknown

  bool IsValid() const { return line > 0; }
};

// "file:line:column", without ":line" when line is 0 (and without the colon
// when the file name is empty), without ":column" when column is 0; "-" when
// the whole text would be empty.
std::string PositionText(const Position& p);

class File {
 public:
  // `lines`: how many lines the file has, when the caller knows; else the
  // table is sized from the average of Go source, some 30 bytes a line.
  File(std::string name, Pos base, uint32_t size, uint32_t lines = 0)
      : name_(std::move(name)), base_(base), size_(size) {
    lines_.reserve(lines != 0 ? lines : size / 24 + 1);
    lines_.push_back(0);
  }

  std::string_view name() const { return name_; }
  Pos base() const { return base_; }
  uint32_t size() const { return size_; }
  uint32_t line_count() const { return static_cast<uint32_t>(lines_.size()); }

  // Makes room for a line table of `lines` lines, once the file's text is
  // known (a file added before it was read has a table sized by guess).
  void ReserveLines(uint32_t lines) { lines_.reserve(lines); }

  // Records that a line starts at `offset`; offsets must increase. Called by
  // the scanner as it passes each '\n'.
  void AddLine(uint32_t offset);

  // Records a line directive: from `offset` on, positions read as
  // `filename`:`line`:`column` (column 0: columns are not remapped), as
  // go/token's AddLineColumnInfo does.
  void AddLineColumnInfo(uint32_t offset, std::string filename, uint32_t line,
                         uint32_t column);

  Pos PosAt(uint32_t offset) const { return base_ + offset; }
  uint32_t OffsetOf(Pos p) const { return p - base_; }

  Position PositionFor(Pos p, bool adjusted) const;

  // The line (from 1) of the byte at `offset`, ignoring line directives.
  // Fast for offsets near the end of the table, which is where a scanner
  // that is filling it asks.
  uint32_t LineAt(uint32_t offset) const;

 private:
  struct LineInfo {
    uint32_t offset;
    std::string_view filename;  // into line_names_
    uint32_t line;
    uint32_t column;
  };

  std::string name_;
  Pos base_;
  uint32_t size_;
  std::vector<uint32_t> lines_;      // offset of the first byte of each line
  std::vector<LineInfo> line_infos_;  // line directives, by offset
  // Directive file names; a deque so that views of them stay valid while
  // more are added (Positions hand these views out).
  std::deque<std::string> line_names_;
};

class FileSet {
 public:
  FileSet() = default;
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  // Adds a file of `size` bytes and returns it; nullptr when the positions
  // would overflow a Pos (more than 4 GiB of source in one load).
  File* AddFile(std::string_view filename, uint32_t size, uint32_t lines = 0);

  // The file that holds p, or nullptr (kNoPos, or not a position of this set).
  const File* FileOf(Pos p) const;

  // Resolves p; the zero Position for kNoPos or a foreign position.
  Position PositionFor(Pos p, bool adjusted = true) const;

  // PositionText(PositionFor(p, true)).
  std::string PositionTextOf(Pos p) const;

 private:
  mutable Mutex mu_;
  // The file of the last look-up; files never move nor leave the set.
  mutable std::atomic<const File*> last_{nullptr};
  Pos next_base_ MW_GUARDED_BY(mu_) = 1;
  std::vector<std::unique_ptr<File>> files_
      MW_GUARDED_BY(mu_);  // ascending base
};

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_POSITION_H_
