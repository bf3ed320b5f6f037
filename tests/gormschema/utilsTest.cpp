// The helpers of GORM's schema/utils.go: ParseTagSetting, CheckTruth,
// toColumns and removeSettingFromTag, against what gorm.io/gorm v1.31.2
// gives for the same texts.

#include "gormschema/utils.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mw::gormschema {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

TEST(TagSettings, ParsesAsGormDoes) {
  struct Case {
    std::string_view in;
    Entries want;
  };
  const Case kCases[] = {
      {"primaryKey;size:255", {{"PRIMARYKEY", "PRIMARYKEY"}, {"SIZE", "255"}}},
      // A comma does not separate settings: one unknown key.
      {"uniqueIndex,size:191", {{"UNIQUEINDEX,SIZE", "191"}}},
      // Keys are trimmed, values are not.
      {"size: 255", {{"SIZE", " 255"}}},
      {"foreignkey:CompanyID ; references:ID",
       {{"FOREIGNKEY", "CompanyID "}, {"REFERENCES", "ID"}}},
      // A separator after a backslash belongs to the item.
      {"comment:a\\;b;size:10", {{"COMMENT", "a;b"}, {"SIZE", "10"}}},
      {"a\\;b\\;c", {{"A;B;C", "A;B;C"}}},
      {"a\\", {{"A\\", "A\\"}}},
      // Only the first colon splits; commas stay in values.
      {"constraint:OnDelete:SET NULL,OnUpdate:CASCADE",
       {{"CONSTRAINT", "OnDelete:SET NULL,OnUpdate:CASCADE"}}},
      {"type:decimal(10,2)", {{"TYPE", "decimal(10,2)"}}},
      {"index:idx_a,sort:desc,priority:2",
       {{"INDEX", "idx_a,sort:desc,priority:2"}}},
      {"default:\\\"x\\\"", {{"DEFAULT", "\"x\""}}},
      // Keys compare without case; the last one written wins.
      {"not null;NOT NULL;Not Null:x", {{"NOT NULL", "x"}}},
      {" ; ;", {}},
      {":x", {{"", "x"}}},
      {"-", {{"-", "-"}}},
      {"->:false;<-:create", {{"->", "false"}, {"<-", "create"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(TagSettings(c.in, ';').SortedEntries(), c.want);
  }
}

// Before v1.31.1 `\"` stays as written and a backslash that ends the text
// makes ParseTagSetting index past its list (what v1.31.0 panics with).
TEST(TagSettings, ReadsBackslashesAsReleasesBeforeV1_31_1Did) {
  struct Case {
    std::string_view in;
    Entries want;
    std::string_view panic;
  };
  const Case kCases[] = {
      {"default:\\\"x\\\"", {{"DEFAULT", "\\\"x\\\""}}, ""},
      {"comment:a\\;b;size:10", {{"COMMENT", "a;b"}, {"SIZE", "10"}}, ""},
      {"a\\", {{"A\\", "A\\"}},
       "runtime error: index out of range [1] with length 1"},
      {"size:1;comment:a\\;b\\", {{"COMMENT", "a;b\\"}, {"SIZE", "1"}},
       "runtime error: index out of range [3] with length 3"},
      {"a\\;", {{"A;", "A;"}}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    const TagSettings old(c.in, ';', TagEscapes::kBeforeV1_31_1);
    EXPECT_EQ(old.SortedEntries(), c.want);
    EXPECT_EQ(old.panic(), c.panic);
    EXPECT_EQ(TagSettings(c.in, ';').panic(), "");
  }
}

TEST(TagSettings, KeepsWrittenItemsInOrder) {
  const TagSettings s("Size:10; not null ;size:20", ';');
  ASSERT_EQ(s.items().size(), 3u);
  EXPECT_EQ(s.items()[0].written, "Size:10");
  EXPECT_EQ(s.items()[1].key, "NOT NULL");
  EXPECT_FALSE(s.items()[1].has_value);
  EXPECT_EQ(*s.Find("SIZE"), "20");
}

// Find answers as GORM's map does, whether the list is short or long, and
// after Set changes or adds a key.
TEST(TagSettings, FindsWhatTheMapHolds) {
  std::string long_list;
  for (int i = 0; i < 20; ++i) {
    long_list += "k" + std::to_string(i % 7) + ":" + std::to_string(i) + ";";
  }
  for (const std::string& text :
       {std::string("size:1;SIZE:2;not null;size:3;type:int"), long_list}) {
    SCOPED_TRACE(text);
    TagSettings s(text, ';');
    for (const auto& [key, value] : s.SortedEntries()) {
      ASSERT_NE(s.Find(key), nullptr) << key;
      EXPECT_EQ(*s.Find(key), value) << key;
    }
    EXPECT_EQ(s.Find("ABSENT"), nullptr);
    EXPECT_EQ(s.Find("size"), nullptr);  // keys are stored upper-cased
    s.Set("SIZE", "9");
    s.Set("K3", "x");
    s.Set("NEW", "y");
    EXPECT_EQ(s.Get("SIZE"), "9");
    EXPECT_EQ(s.Get("K3"), "x");
    EXPECT_EQ(s.Get("NEW"), "y");
  }
  EXPECT_EQ(TagSettings(long_list, ';').Get("K3"), "17");
}

TEST(CheckTruth, AnyValueButFalse) {
  EXPECT_FALSE(CheckTruth(""));
  EXPECT_FALSE(CheckTruth("false"));
  EXPECT_FALSE(CheckTruth("FALSE"));
  EXPECT_TRUE(CheckTruth("PRIMARYKEY"));
  EXPECT_TRUE(CheckTruth("no"));
}

TEST(ToColumns, SplitsAndTrims) {
  EXPECT_EQ(ToColumns(""), std::vector<std::string>{});
  EXPECT_EQ(ToColumns("UserID"), std::vector<std::string>{"UserID"});
  EXPECT_EQ(ToColumns(" A , B"), (std::vector<std::string>{"A", "B"}));
  // Empty names stay, as GORM keeps them (and then finds no such field).
  EXPECT_EQ(ToColumns("A,,B,"), (std::vector<std::string>{"A", "", "B", ""}));
}

// GORM drops column, autoincrement, index, unique and uniqueindex from a
// join table key's tag with one regular expression per name; what the
// expression does to names inside longer words is part of what GORM does.
TEST(RemoveSettingFromTag, AsGormsRegularExpression) {
  constexpr std::string_view kNames[] = {"column", "autoincrement", "index",
                                         "unique", "uniqueindex"};
  struct Case {
    std::string_view in, want;
  };
  const Case kCases[] = {
      {R"(gorm:"primaryKey;column:user_id")", R"(gorm:"primaryKey;")"},
      {R"(gorm:"column:id;primaryKey")", R"(gorm:"primaryKey")"},
      {R"(gorm:"primaryKey;autoIncrement;index:idx_a,unique")",
       R"(gorm:"primaryKey;")"},
      {R"(gorm:"primaryKey;uniqueIndex;size:10")",
       R"(gorm:"primaryKey;uniquesize:10")"},
      {R"(GORM:"primaryKey;COLUMN:x")", R"(GORM:"primaryKey;")"},
      {R"(json:"column" gorm:"primaryKey;column:x")",
       R"(json:"column" gorm:"primaryKey;")"},
      {R"(gorm:"primaryKey;column:a" xml:"b" gorm:"column:c;")",
       R"(gorm:"primaryKey;" xml:"b" gorm:"")"},
      {R"(gorm:"primaryKey;mycolumn:x;size:1")",
       R"(gorm:"primaryKey;mysize:1")"},
      {"gorm:\"primaryKey;column:x\n;size:1\"",
       "gorm:\"primaryKey;column:x\n;size:1\""},
      {R"(gorm:"primaryKey;column")", R"(gorm:"primaryKey;")"},
      {R"(gorm:"primaryKey")", R"(gorm:"primaryKey")"},
      {R"(json:"a")", R"(json:"a")"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(RemoveSettingFromTag(c.in, kNames), c.want) << c.in;
  }
}

}  // namespace
}  // namespace mw::gormschema
