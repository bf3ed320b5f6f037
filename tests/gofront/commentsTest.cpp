// CommentText against go/ast's CommentGroup.Text: every expected text below
// is what Go gives for the same comments (after its scanner has dropped the
// carriage returns, which our comments still hold).

#include "gofront/comments.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "gofront/ast.h"

namespace mw::gofront {
namespace {

// A comment group made of the given raw comments, markers included.
class Group {
 public:
  explicit Group(std::vector<std::string_view> texts) {
    // Sizing the vector once, before any address is taken, keeps the pointers collected below
    // valid; growing it inside the loop could move the elements.
    comments_.resize(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      comments_[i].SetText(texts[i]);
      pointers_.push_back(&comments_[i]);
    }
    group_.list = pointers_;
  }
  // The result points into this object, so the Group must outlive every use of it.
  const ast::CommentGroup* get() const { return &group_; }

 private:
  std::vector<ast::Comment> comments_;
  // These point into comments_ in input order, so a copied Group would still refer to the
  // original's comments.
  std::vector<ast::Comment*> pointers_;
  ast::CommentGroup group_;
};

TEST(CommentText, MatchesGoCommentGroupText) {
  struct Case {
    std::string_view name;
    std::vector<std::string_view> comments;
    std::string_view want;
  };
  const Case kCases[] = {
      {"line comment loses marker and first blank", {"// hello"}, "hello\n"},
      {"no blank after marker, trailing blanks trimmed", {"//hello  "}, "hello\n"},
      {"only the first blank goes", {"//  two spaces"}, " two spaces\n"},
      {"a tab is not the first blank", {"//\t tabbed"}, "\t tabbed\n"},
      {"empty comment gives empty text", {"//"}, ""},
      {"empty lines: leading and trailing dropped, runs reduced",
       {"//", "// a", "//", "//", "// b", "//"},
       "a\n\nb\n"},
      {"go: directive dropped, rest kept",
       {"//go:generate stringer", "// kept"},
       "kept\n"},
      {"directives and near-directives",
       {"//line a.go:3", "//export F", "//extern f", "//export",
        "//nolint:errcheck", "// nolint:errcheck", "//x:Y", "//X:y", "//a:",
        "//:a"},
       "export\nnolint:errcheck\nx:Y\nX:y\na:\n:a\n"},
      {"only directives give empty text",
       {"//go:embed", "//go:build linux"},
       ""},
      {"line without its blank is no directive", {"//line"}, "line\n"},
      {"block comment keeps its leading blank", {"/* block */"}, " block\n"},
      {"block comment lines trimmed and runs reduced",
       {"/*\n   first\n\n\n   second  \n*/"},
       "   first\n\n   second\n"},
      {"block directive is not dropped", {"/*go:noinline*/"}, "go:noinline\n"},
      {"empty block comment", {"/**/"}, ""},
      {"mixed styles", {"// x", "/* y */", "// z"}, "x\n y\nz\n"},
      {"CR inside a line comment is dropped", {"// a\rb\r"}, "ab\n"},
      {"CRLF in a block comment", {"/* a\r\n b */"}, " a\n b\n"},
      {"CR between * and / stays so the comment stays closed",
       {"/* c\r*\r/ d */"},
       " c*\r/ d\n"},
  };
  for (const Case& c : kCases) {
    // The expectation below does not stop the loop, so the trace tells which case failed.
    SCOPED_TRACE(c.name);
    Group g(c.comments);
    EXPECT_EQ(CommentText(g.get()), c.want);
  }
}

// A null group differs from the table's empty results, where a group exists but nothing of its
// text remains.
TEST(CommentText, NoGroupGivesEmptyText) {
  EXPECT_EQ(CommentText(nullptr), "");
}

}  // namespace
}  // namespace mw::gofront
