// PathGlob: the wildcards of the `exclude` patterns, element by element,
// "**" across elements, directories that hold a path, and the patterns that
// are refused.

#include <gtest/gtest.h>

#include <string_view>

#include "support/pathGlob.h"

namespace mw {
namespace {

TEST(PathGlob, Matches) {
  struct Case {
    std::string_view pattern, path;
    bool want;
  };
  const Case kCases[] = {
      // Literal paths, and the directories that hold a path.
      {"models/user.go", "models/user.go", true},
      {"models/user.go", "models/user.gox", false},
      {"models", "models/user.go", true},
      {"models", "models/sub/user.go", true},
      {"models", "modelsx/user.go", false},
      {"mod", "models/user.go", false},
      {"models/sub", "models/user.go", false},
      // A trailing slash: directories only.
      {"gen/", "gen/a.go", true},
      {"gen/", "gen", false},
      {"gen", "gen", true},
      // '*' stays within one element and may match nothing.
      {"*.go", "a.go", true},
      {"*.go", ".go", true},
      {"*.go", "sub/a.go", false},
      {"*", "sub/a.go", true},  // "sub" holds the path
      {"*/a.go", "sub/a.go", true},
      {"*/a.go", "x/sub/a.go", false},
      {"a*b*c", "abc", true},
      {"a*b*c", "axxbyybc", true},
      {"a*b*c", "axxbyyb", false},
      {"*_gen.go", "user_gen.go", true},
      {"*_gen.go", "user_gen.go.txt", false},
      // "**": any number of elements, none included.
      {"**/*.go", "a.go", true},
      {"**/*.go", "x/y/z/a.go", true},
      {"**/testdata", "x/testdata/a.go", true},
      {"**/testdata", "testdata/a.go", true},
      {"**/testdata/*.go", "x/testdata/a.go", true},
      {"**/testdata/*.go", "x/testdata/deeper/a.go", false},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "a/x/y/c", false},
      {"a/**/b/*.go", "a/b/c/b/d.go", true},
      {"a/**", "a/x.go", true},
      {"a/**", "b/x.go", false},
      {"**", "anything/at/all.go", true},
      {"**/", "top.go", false},
      {"**/", "dir/top.go", true},
      // '?' takes one rune, also a multi-byte one.
      {"?.go", "a.go", true},
      {"?.go", "ab.go", false},
      {"?.go", "é.go", true},
      {"??.go", "é.go", false},
      // Classes, ranges, negation, escapes.
      {"v[0-9].go", "v7.go", true},
      {"v[0-9].go", "vx.go", false},
      {"v[!0-9].go", "vx.go", true},
      {"v[^0-9].go", "v7.go", false},
      {"[a-]x", "-x", true},
      {"[é]", "é", true},
      {"[α-ω]", "λ", true},
      {"\\*.go", "*.go", true},
      {"\\*.go", "a.go", false},
      {"[\\]]", "]", true},
      // Case matters, as in file names on Linux.
      {"Models", "models/a.go", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + std::string(c.path));
    Result<PathGlob> g = PathGlob::Compile(c.pattern);
    ASSERT_TRUE(g.ok()) << g.status().message();
    EXPECT_EQ(g.value().Matches(c.path), c.want);
  }
}

TEST(PathGlob, RefusedPatterns) {
  struct Case {
    std::string_view pattern, want;
  };
  const Case kCases[] = {
      {"", "empty pattern"},
      {"/abs/x.go",
       "absolute path (patterns are relative to the file's directory)"},
      {"a//b", "empty path element"},
      {"a/./b", "\".\" and \"..\" elements are not allowed"},
      {"../x", "\".\" and \"..\" elements are not allowed"},
      {"a/**b", "\"**\" must be a whole path element"},
      {"***", "\"**\" must be a whole path element"},
      {"a[bc", "unclosed character class"},
      {"a[\\", "unclosed character class"},
      {"a[b-\\", "unclosed character class"},
      {"[]a]", "empty character class"},
      {"[!]", "empty character class"},
      {"[z-a]", "reversed character range"},
      {"a\\", "trailing backslash"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pattern);
    Result<PathGlob> g = PathGlob::Compile(c.pattern);
    ASSERT_FALSE(g.ok());
    EXPECT_EQ(g.status().message(), c.want);
  }
}

}  // namespace
}  // namespace mw
