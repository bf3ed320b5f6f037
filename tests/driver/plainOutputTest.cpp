// Plain-text diagnostics and the source-context lines of -c.

#include "driver/plainOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "gofront/position.h"
#include "tests/testing/tempDir.h"

namespace mw::driver {
namespace {

TEST(AppendContextLines, Windows) {
  struct Case {
    std::string_view name;
    std::string_view text;
    long long start, end, context;
    std::string_view want;
  };
  const Case kCases[] = {
      {"negative context prints nothing", "a\nb\n", 1, 1, -1, ""},
      {"zero context prints the line itself", "a\nb\nc", 2, 2, 0, "2\tb\n"},
      {"first line, two lines of context", "l1\nl2\nl3\nl4\nl5\n", 1, 1, 2,
       "1\tl1\n2\tl2\n3\tl3\n"},
      // A text that ends with "\n" has an empty last line after it.
      {"last line before the final newline", "a\nb\n", 2, 2, 1,
       "1\ta\n2\tb\n3\t\n"},
      {"carriage return stays in its line", "a\r\nb\r\n", 1, 1, 0, "1\ta\r\n"},
      {"empty text has one empty line", "", 1, 1, 3, "1\t\n"},
      {"end line widens the window", "a\nb\nc\nd\ne", 2, 4, 0,
       "2\tb\n3\tc\n4\td\n"},
      {"line beyond the text prints nothing", "a\nb", 7, 7, 1, ""},
      {"huge context is clipped to the text", "a\nb", 1, 1, 1LL << 40,
       "1\ta\n2\tb\n"},
      {"largest context does not overflow", "a\nb", 2, 2,
       std::numeric_limits<long long>::max(), "1\ta\n2\tb\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string out;
    AppendContextLines(&out, c.text, c.start, c.end, c.context);
    EXPECT_EQ(out, c.want);
  }
}

class PrintPlainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    path_ = dir_.Path("user.go");
    Write("package models\n\ntype User struct {\n\tName *string\n}\n");
    // The FileSet knows the file's lines as the scanner would record them.
    file_ = fset_.AddFile(path_, 51);
    for (uint32_t off : {15u, 16u, 35u, 49u, 51u}) file_->AddLine(off);
  }
  void Write(const std::string& text) { dir_.Write("user.go", text); }

  testing::TempDir dir_;
  std::string path_;
  gofront::FileSet fset_;
  gofront::File* file_ = nullptr;
};

TEST_F(PrintPlainTest, LineThenContext) {
  analysis::Diagnostic d;
  d.pos = file_->PosAt(36);  // line 4, column 2
  d.message = "Null safety error";
  SourceCache sources;
  std::string out;
  PrintPlainDiagnostic(&out, fset_, 1, d, sources);
  EXPECT_EQ(out, path_ + ":4:2: Null safety error\n" +
                     "3\ttype User struct {\n4\t\tName *string\n5\t}\n");

  // Without -c only the line; a message's trailing newline stays, which
  // leaves an empty line after it.
  out.clear();
  d.message = "Unnamed model\n";
  PrintPlainDiagnostic(&out, fset_, -1, d, sources);
  EXPECT_EQ(out, path_ + ":4:2: Unnamed model\n\n");
}

// A finding of a named check ends its line with the name, as staticcheck
// ends its lines with "(SA4006)"; the context lines follow as before.
TEST_F(PrintPlainTest, CheckNameEndsTheLine) {
  analysis::Diagnostic d;
  d.pos = file_->PosAt(36);
  d.message = "field Name of model User: m";
  d.category = "not-null-nullable";
  d.url = "https://example.com/checks.md#gorm-not-null-nullable";
  SourceCache sources;
  std::string out;
  PrintPlainDiagnostic(&out, fset_, 0, d, sources);
  EXPECT_EQ(out, path_ +
                     ":4:2: field Name of model User: m (not-null-nullable)\n" +
                     "4\t\tName *string\n");
}

TEST_F(PrintPlainTest, EachFileIsReadOnce) {
  analysis::Diagnostic d;
  d.pos = file_->PosAt(0);
  d.message = "m";
  SourceCache sources;
  std::string first, second;
  PrintPlainDiagnostic(&first, fset_, 0, d, sources);
  Write("changed on disk\n");
  PrintPlainDiagnostic(&second, fset_, 0, d, sources);
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("1\tpackage models\n"), std::string::npos);
}

TEST_F(PrintPlainTest, UnreadableFileCountsAsEmpty) {
  analysis::Diagnostic d;
  d.pos = file_->PosAt(0);
  d.message = "m";
  std::remove(path_.c_str());
  SourceCache sources;
  std::string out;
  PrintPlainDiagnostic(&out, fset_, 2, d, sources);
  // Empty text has one empty line: line 1 is printed, empty.
  EXPECT_EQ(out, path_ + ":1:1: m\n1\t\n");
}

TEST_F(PrintPlainTest, NoPositionPrintsDash) {
  analysis::Diagnostic d;
  d.message = "m";
  SourceCache sources;
  std::string out;
  PrintPlainDiagnostic(&out, fset_, -1, d, sources);
  EXPECT_EQ(out, "-: m\n");
}

}  // namespace
}  // namespace mw::driver
