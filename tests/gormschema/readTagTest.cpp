// GORM's reading of a field's tag: reflect.StructTag.Lookup("gorm") and the
// tag literal's value, against what Go's reflect gives for the same texts.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "gormschema/readTag.h"

namespace mw::gormschema {
namespace {

TEST(LookupStructTag, ReadsAsReflectDoes) {
  struct Case {
    std::string_view tag;
    std::optional<std::string> want;
  };
  const Case kCases[] = {
      {R"(gorm:"size:10" json:"x")", "size:10"},
      {R"(json:"x" gorm:"a;b")", "a;b"},
      // reflect stops at the first malformed pair.
      {R"(gorm: "size:10")", std::nullopt},
      {R"(json:x gorm:"a")", std::nullopt},
      {R"(json:"a" bad gorm:"x")", std::nullopt},
      {R"(gorm:"unterminated)", std::nullopt},
      // The first of two keys wins.
      {R"(gorm:"a" gorm:"b")", "a"},
      {R"(gorm:"a\"b")", "a\"b"},
      {R"(  gorm:"a")", "a"},
      {R"(json:"x"gorm:"y")", "y"},
      {R"(gorm:"\x41")", "A"},
      {"", std::nullopt},
      {R"(gorm:"")", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(LookupStructTag(c.tag, "gorm"), c.want);
  }
}

TEST(DecodeTagLiteral, RawAndInterpreted) {
  EXPECT_EQ(DecodeTagLiteral("`gorm:\"a\"\r`"), "gorm:\"a\"");
  EXPECT_EQ(DecodeTagLiteral(R"("gorm:\"a\"")"), "gorm:\"a\"");
  EXPECT_EQ(DecodeTagLiteral(R"("bad \q")"), std::nullopt);
}

}  // namespace
}  // namespace mw::gormschema
