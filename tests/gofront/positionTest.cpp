// Positions: file set intervals, line look-up, //line adjustment and the
// text form of positions.

#include "gofront/position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mw::gofront {
namespace {

// Adds a file whose line table is filled from its text the way the scanner
// fills it (a line starts after every '\n').
File* addText(FileSet& fset, std::string_view name, std::string_view text) {
  File* f = fset.AddFile(name, static_cast<uint32_t>(text.size()));
  for (uint32_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') f->AddLine(i + 1);
  }
  return f;
}

TEST(FileSet, ResolvesPositionsAcrossFileBoundaries) {
  FileSet fset;
  // a.go: bases 1..11 (10 bytes + EOF); empty.go: 12; c.go: 13..18.
  File* a = addText(fset, "a.go", "abc\ndef\nxy");
  File* empty = addText(fset, "empty.go", "");
  File* c = addText(fset, "c.go", "p\n\nq\n");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(a->base(), 1u);
  EXPECT_EQ(empty->base(), 12u);  // a's EOF position 11 is its own
  EXPECT_EQ(c->base(), 13u);

  struct Case {
    std::string_view name;
    Pos pos;
    std::string_view want;  // PositionText of the adjusted position
    uint32_t offset;
  };
  const Case kCases[] = {
      {"no position", kNoPos, "-", 0},
      {"first byte", 1, "a.go:1:1", 0},
      {"last byte of line 1 is the newline", 4, "a.go:1:4", 3},
      {"first byte of line 2", 5, "a.go:2:1", 4},
      {"last byte", 10, "a.go:3:2", 9},
      {"EOF of a.go", 11, "a.go:3:3", 10},
      {"EOF of an empty file", 12, "empty.go:1:1", 0},
      {"first byte of c.go", 13, "c.go:1:1", 0},
      {"empty line", 15, "c.go:2:1", 2},
      // As in go/token, no line starts at EOF, even after a final newline.
      {"EOF after a final newline", 18, "c.go:3:3", 5},
      {"past the last file", 19, "-", 0},
      {"far past the last file", 1000, "-", 0},
      // Back to a file looked up before (the set remembers the last one).
      {"back in a.go", 2, "a.go:1:2", 1},
  };
  for (const Case& c0 : kCases) {
    SCOPED_TRACE(c0.name);
    EXPECT_EQ(fset.PositionTextOf(c0.pos), c0.want);
    Position p = fset.PositionFor(c0.pos, false);
    if (c0.want != "-") {
      EXPECT_EQ(p.offset, c0.offset);
    }
    EXPECT_EQ(p.IsValid(), c0.want != "-");
  }
  EXPECT_EQ(fset.FileOf(11), a);
  EXPECT_EQ(fset.FileOf(12), empty);
  EXPECT_EQ(fset.FileOf(kNoPos), nullptr);
}

TEST(FileSet, AddFileRefusesOverflow) {
  FileSet fset;
  File* big = fset.AddFile("big.go", UINT32_MAX - 10);
  ASSERT_NE(big, nullptr);
  // The next base is 2^32 - 9; a file must leave room for the base after
  // its EOF position, so 7 bytes fit and 8 do not.
  EXPECT_EQ(fset.AddFile("too.go", 8), nullptr);
  File* last = fset.AddFile("fits.go", 7);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(fset.FileOf(last->base() + 7), last);
  EXPECT_EQ(fset.AddFile("empty.go", 0), nullptr);
}

TEST(File, LineTableIgnoresOffsetsThatDoNotIncrease) {
  FileSet fset;
  File* f = fset.AddFile("x.go", 10);
  f->AddLine(4);
  f->AddLine(4);   // repeated
  f->AddLine(2);   // backwards
  f->AddLine(10);  // at EOF: no line starts there
  EXPECT_EQ(f->line_count(), 2u);
  EXPECT_EQ(f->PositionFor(f->PosAt(9), false).line, 2u);
}

// A //line directive applies from the byte after the comment; it renames
// the file, renumbers lines and, when it gives a column, columns of its own
// line. The unadjusted view ignores it.
TEST(File, LineDirectivesAdjustOnlyTheAdjustedView) {
  FileSet fset;
  // Offsets: "a" 0, directive 2..17, "bb" 19, "cc" 22, "dd" 25.
  std::string text = "a\n//line gen.go:10\nbb\ncc\ndd\n";
  File* f = addText(fset, "dir/x.go", text);
  // The scanner records a directive for the byte after its line.
  f->AddLineColumnInfo(19, "dir/gen.go", 10, 0);
  // A second one, with a column, at the start of line "cc".
  f->AddLineColumnInfo(22, "other.go", 50, 7);

  struct Case {
    std::string_view name;
    uint32_t offset;
    bool adjusted;
    std::string_view want;
  };
  const Case kCases[] = {
      {"before any directive", 0, true, "dir/x.go:1:1"},
      {"the directive's own line", 2, true, "dir/x.go:2:1"},
      {"first adjusted line has no column", 19, true, "dir/gen.go:10"},
      {"unknown column lasts the whole line", 20, true, "dir/gen.go:10"},
      {"unadjusted view of the same byte", 19, false, "dir/x.go:3:1"},
      {"column of the second directive's line", 22, true, "other.go:50:7"},
      {"columns count on from the directive", 23, true, "other.go:50:8"},
      {"later lines count columns from 1 again", 26, true, "other.go:51:2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PositionText(f->PositionFor(f->PosAt(c.offset), c.adjusted)),
              c.want);
  }
}

TEST(File, LineDirectiveFilenamesStayValid) {
  FileSet fset;
  File* f = fset.AddFile("x.go", 1000);
  Position first;
  // Many directives force the directive table to grow; earlier views must
  // survive that.
  for (uint32_t i = 1; i < 200; ++i) {
    f->AddLineColumnInfo(i, "gen" + std::to_string(i) + ".go", i, 0);
    if (i == 1) first = f->PositionFor(f->PosAt(1), true);
  }
  EXPECT_EQ(first.filename, "gen1.go");
}

TEST(PositionText, Forms) {
  struct Case {
    std::string_view name;
    Position pos;
    std::string_view want;
  };
  const Case kCases[] = {
      {"full", {"a.go", 0, 14, 2}, "a.go:14:2"},
      {"no column", {"a.go", 0, 14, 0}, "a.go:14"},
      {"no file name", {"", 0, 14, 2}, "14:2"},
      {"no line: file only", {"a.go", 0, 0, 5}, "a.go"},
      {"nothing", {"", 0, 0, 0}, "-"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PositionText(c.pos), c.want);
  }
}

}  // namespace
}  // namespace mw::gofront
