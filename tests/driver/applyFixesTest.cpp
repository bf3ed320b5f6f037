// -fix: edits per file applied together; duplicates merge, overlaps fail.

#include "driver/applyFixes.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "driver/filterFindings.h"
#include "tests/testing/tempDir.h"

namespace mw::driver {
namespace {

// Checks how suggested edits turn into new file text, first in memory and then on disk. ApplyEdits
// gets ranges over a ten-digit string, and its table gives the new text or a part of the error.
// The fixture then writes a small file, registers it in a FileSet and wraps edits as fixes of a
// diagnostic, which ApplyFixes applies to the file itself. Where the file still exists afterwards,
// it is read back to show that it was rewritten or left alone.
TEST(ApplyEdits, Cases) {
  struct Case {
    std::string_view name;
    // Each edit is start, end and new text, with the end excluded. In the second case {7, 9, "ab"}
    // replaces "78", {1, 3, ""} deletes "12" and {4, 4, "+"} inserts before the 4, which gives
    // 03+456ab9.
    std::vector<FileEdit> edits;
    std::string_view want;       // the new text, when no error
    std::string_view want_error; // a part of the error text
  };
  // "0123456789"
  const Case kCases[] = {
      {"no edits", {}, "0123456789", ""},
      {"replacements in any order",
       {{7, 9, "ab"}, {1, 3, ""}, {4, 4, "+"}}, "03+456ab9", ""},
      {"duplicates count once", {{2, 4, "x"}, {2, 4, "x"}}, "01x456789", ""},
      {"adjacent edits", {{0, 2, "a"}, {2, 4, "b"}}, "ab456789", ""},
      {"insertion next to a replacement", {{2, 2, "<"}, {2, 4, "x"}},
       "01<x456789", ""},
      {"whole text", {{0, 10, ""}}, "", ""},
      {"overlap", {{1, 5, "a"}, {4, 6, "b"}}, "", "conflicting edits to f.go"},
      {"two insertions at one offset", {{3, 3, "a"}, {3, 3, "b"}}, "",
       "conflicting edits"},
      {"beyond the end", {{8, 11, ""}}, "", "invalid edit to f.go"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<std::string> r = ApplyEdits("f.go", "0123456789", c.edits);
    // The error text decides the branch, not want, so the whole-text case can expect an empty
    // result and still count as a success.
    if (c.want_error.empty()) {
      ASSERT_TRUE(r.ok()) << r.status().message();
      EXPECT_EQ(r.value(), c.want);
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_NE(r.status().message().find(c.want_error), std::string::npos)
          << r.status().message();
    }
  }
}

class ApplyFixesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps gtest from running the test body, so no test uses file_ while
    // it is null.
    ASSERT_TRUE(dir_.ok());
    path_ = dir_.Write("a.go", "package a\n");
    // The size must match the text written: "package a\n" is 10 bytes. The package name is at
    // offset 8, so the range 8 to 9 in the tests covers just that letter.
    file_ = fset_.AddFile(path_, 10);
    pkg_.id = "a";
  }
  std::string Read() { return dir_.Read("a.go"); }
  // The group points at the fixture's analyzer_ and pkg_, so it must not outlive the fixture.
  // Groups from two calls differ only in their edits.
  FindingGroup WithFix(std::vector<analysis::TextEdit> edits) {
    analysis::Diagnostic d;
    d.pos = file_->PosAt(0);
    d.message = "m";
    d.suggested_fixes.push_back({"fix", std::move(edits)});
    FindingGroup g;
    g.analyzer = &analyzer_;
    g.package = &pkg_;
    g.diagnostics.push_back(std::move(d));
    return g;
  }

  analysis::Analyzer analyzer_{"A", "doc", "", nullptr, false};
  loader::Package pkg_;
  testing::TempDir dir_;
  std::string path_;
  gofront::FileSet fset_;
  gofront::File* file_ = nullptr;
};

TEST_F(ApplyFixesTest, WritesTheFixedFile) {
  // The same fix from a package and its test variant is applied once.
  std::vector<FindingGroup> groups;
  groups.push_back(WithFix({{file_->PosAt(8), file_->PosAt(9), "b"}}));
  groups.push_back(WithFix({{file_->PosAt(8), file_->PosAt(9), "b"}}));
  ASSERT_TRUE(ApplyFixes(groups, fset_).ok());
  EXPECT_EQ(Read(), "package b\n");
}

TEST_F(ApplyFixesTest, ConflictLeavesTheFileAlone) {
  std::vector<FindingGroup> groups;
  groups.push_back(WithFix({{file_->PosAt(8), file_->PosAt(9), "b"}}));
  // Same range but another text, so this is no duplicate, and the clash shows only when edits from
  // both groups are put together.
  groups.push_back(WithFix({{file_->PosAt(8), file_->PosAt(9), "c"}}));
  Status s = ApplyFixes(groups, fset_);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find(path_), std::string::npos);
  EXPECT_EQ(Read(), "package a\n");
}

// Go's os package words the failure, with the reason in lower case.
TEST_F(ApplyFixesTest, UnreadableFileIsAnError) {
  std::vector<FindingGroup> groups;
  groups.push_back(WithFix({{file_->PosAt(8), file_->PosAt(9), "b"}}));
  // Removed after it was registered, so the positions still resolve to a path and offsets and only
  // the read fails.
  std::remove(path_.c_str());
  Status s = ApplyFixes(groups, fset_);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.message(), "open " + path_ + ": no such file or directory");
}

// A file edited after the run read it keeps the edit; no file is written,
// not even one that did not change.
TEST_F(ApplyFixesTest, FileChangedSinceAnalysedIsLeftAlone) {
  const std::string other = dir_.Write("b.go", "package b\n");
  gofront::File* b = fset_.AddFile(other, 10);
  std::vector<FindingGroup> groups;
  // One fix with edits in two files: the stale a.go must also hold back the edit to b.go, whose
  // text still matches.
  groups.push_back(WithFix({{file_->PosAt(8), file_->PosAt(9), "x"},
                            {b->PosAt(8), b->PosAt(9), "y"}}));
  const AnalysedText analysed = [&](const std::string& name)
      -> std::optional<std::string_view> {
    if (name == other) return "package b\n";
    return "package q\n";  // a.go read then; it says package a now
  };
  Status s = ApplyFixes(groups, fset_, analysed);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.message(),
            path_ + " changed since it was analysed; no fix was applied");
  EXPECT_EQ(Read(), "package a\n");
  EXPECT_EQ(dir_.Read("b.go"), "package b\n");
  // Unchanged, both are written.
  const AnalysedText same = [&](const std::string& name)
      -> std::optional<std::string_view> {
    return name == other ? "package b\n" : "package a\n";
  };
  // The same groups can be used again because the refused call wrote nothing, so their offsets
  // still fit both files.
  ASSERT_TRUE(ApplyFixes(groups, fset_, same).ok());
  EXPECT_EQ(Read(), "package x\n");
  EXPECT_EQ(dir_.Read("b.go"), "package y\n");
}

TEST_F(ApplyFixesTest, NoFixesTouchesNothing) {
  FindingGroup g = WithFix({});
  // WithFix({}) still makes a fix, only one without edits; clearing the list leaves a diagnostic
  // with no fix at all.
  g.diagnostics[0].suggested_fixes.clear();
  std::remove(path_.c_str());  // would fail if it were read
  std::vector<FindingGroup> groups = {g};
  EXPECT_TRUE(ApplyFixes(groups, fset_).ok());
}

}  // namespace
}  // namespace mw::driver
