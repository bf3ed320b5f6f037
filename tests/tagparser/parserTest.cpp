// The inner steps of the tag parser where Parse alone does not show them:
// backslash pairing, the splitter without trimming, and Go's white space.

#include "tagparser/parser.h"

#include <gtest/gtest.h>

namespace mw::tagparser {
namespace {

TEST(findEscapedBackslashesIndexes, PairsFromTheLeftWithoutOverlap) {
  struct Case {
    std::string_view name, s;
    // The first backslash of each pair goes into escaped and the second into ignored; one left
    // without a partner appears in neither.
    std::vector<size_t> escaped, ignored;
  };
  // In the last row the backslashes stand at 1 to 5. They pair as (1,2) and (3,4), and the one at
  // 5 is left to act on the character after it.
  const Case kCases[] = {
      {"none", R"(a\b)", {}, {}},
      {"one pair", R"(\\)", {0}, {1}},
      {"three make a pair and a lone one", R"(\\\)", {0}, {1}},
      {"four make two pairs", R"(\\\\)", {0, 2}, {1, 3}},
      {"pairs apart", R"(a\\b\\)", {1, 4}, {2, 5}},
      {"five", R"(x\\\\\y)", {1, 3}, {2, 4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EscapedBackslashes got = findEscapedBackslashesIndexes(c.s);
    EXPECT_EQ(got.escaped, c.escaped);
    EXPECT_EQ(got.ignored, c.ignored);
  }
}

TEST(splitTagItems, TrimmingAndEscapes) {
  struct Case {
    std::string_view name, content;
    bool trim, del;
    std::vector<std::string> want;
  };
  // The del flag governs escaped quotes and backslash pairs only: an escaped delimiter loses its
  // backslash even with del false, so a\;b;c gives "a;b" and "c". A delimiter inside a quote group
  // does not split, and the group's quotes remain for a later step to remove.
  const Case kCases[] = {
      {"untrimmed items keep their spaces", " a ; b ", false, true, {" a ", " b "}},
      {"trimmed items", " a ; b ", true, true, {"a", "b"}},
      {"blank item trims to empty", " \t ;x", true, true, {"", "x"}},
      {"blank item untrimmed", " \t ;x", false, true, {" \t ", "x"}},
      {"escaped quote loses its backslash when deleting", R"(a\'b)", true, true, {"a'b"}},
      {"escaped quote keeps its backslash otherwise", R"(a\'b)", true, false, {R"(a\'b)"}},
      {"second backslash of a pair dropped when deleting", R"(a\\b)", true, true, {R"(a\b)"}},
      {"pair kept otherwise", R"(a\\b)", true, false, {R"(a\\b)"}},
      {"escaped delimiter loses its backslash", R"(a\;b;c)", true, false, {"a;b", "c"}},
      {"quotes stay in items", R"('a;b';"c")", true, true, {"'a;b'", "\"c\""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<std::vector<std::string>> r = splitTagItems(c.content, c.trim, "'\"", ";", c.del);
    ASSERT_TRUE(r.ok()) << r.status().message();
    EXPECT_EQ(r.value(), c.want);
  }
}

TEST(unquoteParamValue, OnePairAtMost) {
  struct Case {
    std::string_view in, want;
  };
  // Both ends must hold the same quote character, and they must be two characters: a lone ' is its
  // own first and last character yet stays. From ''a'' only the outer pair goes, leaving 'a'.
  const Case kCases[] = {
      {"'a'", "a"},     {"\"a\"", "a"},   {"''a''", "'a'"}, {"'a\"", "'a\""},
      {"'", "'"},       {"''", ""},       {"a'", "a'"},     {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(unquoteParamValue(c.in), c.want);
  }
}

}  // namespace
}  // namespace mw::tagparser
