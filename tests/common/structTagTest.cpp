/*
 * Tests the parser that splits a struct tag into entries of key, name and options, and the lookups
 * on its result. render() flattens the three outcomes of ParseStructTag, namely an error, no list,
 * or a list, into one string, so a single table can cover them. The second test keeps the parsed
 * list itself, because it checks which entry FindStructTag points at and what HasStructTagOption
 * accepts.
 */
#include "common/structTag.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace mw::common {
namespace {

// Renders a parse result compactly: entries as key=name followed by
// "|option" each, joined by "; "; "<no list>" for a text of spaces only;
// "error: <text>" for a failure.
std::string render(std::string_view text) {
  Result<std::optional<StructTagList>> r = ParseStructTag(text);
  // The error test has to come before value() is read, and the test for a missing list before it
  // is dereferenced.
  if (!r.ok()) return "error: " + r.status().message();
  if (!r.value().has_value()) return "<no list>";
  std::string out;
  for (const StructTagEntry& e : *r.value()) {
    // The separator depends on earlier output, not on an index. This works because an entry adds
    // at least "=", so out is no longer empty after the first one. An empty list renders as "",
    // which keeps it apart from "<no list>".
    if (!out.empty()) out += "; ";
    out += e.key + "=" + e.name;
    for (const std::string& o : e.options) out += "|" + o;
  }
  return out;
}

TEST(ParseStructTag, ListsAndErrors) {
  struct Case {
    std::string_view name, text, want;
  };
  // The first comma piece is the name and the rest are options, empty ones included: ",," gives an
  // empty name and two empty options, rendered "gorm=||". Escapes are decoded to bytes, so \x41
  // and \101 both give "A", and \377 is the highest octal value while \400 is refused. In the DEL
  // case the literal is split after "\x7f", since C++ would otherwise read the following "a" as a
  // further hex digit.
  const Case kCases[] = {
      {"empty text", "", ""},
      {"spaces only give no list", "   ", "<no list>"},
      {"one pair", R"(gorm:"not null")", "gorm=not null"},
      {"options split at commas", R"(gorm:"column:a,null,size:3")",
       "gorm=column:a|null|size:3"},
      {"two pairs, order kept", R"(json:"id,omitempty" gorm:"null")",
       "json=id|omitempty; gorm=null"},
      {"pairs without a space between", R"(a:"x"b:"y")", "a=x; b=y"},
      {"repeated key kept twice", R"(gorm:"null" gorm:"not null")",
       "gorm=null; gorm=not null"},
      {"empty value", R"(gorm:"")", "gorm="},
      {"empty pieces count", R"(gorm:",,")", "gorm=||"},
      {"leading and trailing spaces", R"(  gorm:"x"   )", "gorm=x"},
      {"a space inside the value stays", R"(gorm:"type:int, null")",
       "gorm=type:int| null"},
      {"bytes from 0x80 belong to keys", "\xd0\xba:\"v\"", "\xd0\xba=v"},
      {"escaped quote inside the value", R"(a:"x\"y")", "a=x\"y"},
      {"escapes decoded", R"(a:"\x41\101\u00e9\U0001F600\t\\")",
       "a=AA\xc3\xa9\xf0\x9f\x98\x80\t\\"},
      {"invalid UTF-8 becomes U+FFFD", "a:\"\xff\"", "a=\xef\xbf\xbd"},
      // An escaped byte is one byte, valid UTF-8 or not.
      {"hex and octal escapes keep raw bytes", R"(a:"\xff\377")",
       "a=\xff\xff"},
      {"raw carriage return kept", "a:\"x\ry\"", "a=x\ry"},

      {"tab before the key", "\tgorm:\"null\"",
       "error: bad syntax for struct tag key"},
      {"empty key after a pair", R"(a:"1" :"2")",
       "error: bad syntax for struct tag key"},
      {"DEL starts no key", "\x7f" R"(a:"1")",
       "error: bad syntax for struct tag key"},
      {"bare key", "gorm", "error: bad syntax for struct tag pair"},
      {"colon is the last byte", "gorm:",
       "error: bad syntax for struct tag pair"},
      {"space before the colon", R"(gorm :"x")",
       "error: bad syntax for struct tag pair"},
      {"trailing garbage", R"(gorm:"x" junk)",
       "error: bad syntax for struct tag pair"},
      {"value without quotes", "gorm:null",
       "error: bad syntax for struct tag value"},
      {"unterminated value", R"(gorm:"null)",
       "error: bad syntax for struct tag value"},
      {"backslash escapes the closing quote", R"(gorm:"null\")",
       "error: bad syntax for struct tag value"},
      {"escaped value quotes of an interpreted literal",
       R"(gorm:\"null\")", "error: bad syntax for struct tag value"},
      {"unknown escape", R"(a:"\q")", "error: bad syntax for struct tag value"},
      {"apostrophe escape is for runes only", R"(a:"\'")",
       "error: bad syntax for struct tag value"},
      {"raw line feed", "a:\"x\ny\"", "error: bad syntax for struct tag value"},
      {"octal above 255", R"(a:"\400")",
       "error: bad syntax for struct tag value"},
      {"short octal", R"(a:"\12")", "error: bad syntax for struct tag value"},
      {"short hex", R"(a:"\x4")", "error: bad syntax for struct tag value"},
      {"surrogate code point", R"(a:"\uD800")",
       "error: bad syntax for struct tag value"},
      {"code point beyond U+10FFFF", R"(a:"\U00110000")",
       "error: bad syntax for struct tag value"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(render(c.text), c.want);
  }
}

TEST(ParseStructTag, LookupsTakeTheFirstEntry) {
  // Parses to three entries: json with the name "null", gorm with the name "a" and the option "not
  // null", and a second gorm with the name "null".
  Result<std::optional<StructTagList>> r =
      ParseStructTag(R"(json:"null" gorm:"a,not null" gorm:"null")");
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.value().has_value());
  const StructTagList& list = *r.value();
  const StructTagEntry* gorm = FindStructTag(list, "gorm");
  ASSERT_NE(gorm, nullptr);
  // Compares addresses, not contents: the result points into the list, so it is valid only as long
  // as the list is.
  EXPECT_EQ(gorm, &list[1]);
  EXPECT_TRUE(HasStructTagOption(*gorm, "not null"));
  // The name is no option, and options match whole and case-sensitively.
  EXPECT_FALSE(HasStructTagOption(*gorm, "a"));
  // "not" is a part of the option "not null" and still does not match.
  EXPECT_FALSE(HasStructTagOption(*gorm, "not"));
  EXPECT_FALSE(HasStructTagOption(*gorm, "NOT NULL"));
  EXPECT_EQ(FindStructTag(list, "Gorm"), nullptr);
}

}  // namespace
}  // namespace mw::common
