// Fixes of one gorm setting: the edit is made only where it is certain,
// and then touches nothing but that setting in the tag literal.

#include "nullSafetyCheck/tagFix.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace mw::nullSafetyCheck {
namespace {

TEST(ReplaceSettingInLiteral, Cases) {
  struct Case {
    std::string_view name, literal, written, replacement;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"one item", "`gorm:\"index,size:64\"`", "index,size:64",
       "index;size:64", "`gorm:\"index;size:64\"`"},
      {"other keys and items stay", "`json:\"e\" gorm:\"not null;unique_index:ix\" x:\"y\"`",
       "unique_index:ix", "uniqueIndex:ix",
       "`json:\"e\" gorm:\"not null;uniqueIndex:ix\" x:\"y\"`"},
      {"an escaped quote in a key before gorm",
       "`x:\"a\\\"b\" gorm:\"size: 9\"`", "size: 9", "size:9",
       "`x:\"a\\\"b\" gorm:\"size:9\"`"},
      {"removed in the middle", "`gorm:\"a;PRELOAD;b\"`", "PRELOAD", "",
       "`gorm:\"a;b\"`"},
      {"removed at the end", "`gorm:\"a;PRELOAD\"`", "PRELOAD", "",
       "`gorm:\"a\"`"},
      {"removed alone", "`gorm:\"PRELOAD\"`", "PRELOAD", "", "`gorm:\"\"`"},
      // Nothing certain: no fix.
      {"an interpreted string tag", "\"gorm:\\\"index,size:64\\\"\"",
       "index,size:64", "index;size:64", std::nullopt},
      {"a backslash in the gorm value", "`gorm:\"default:a\\\\;index,size:1\"`",
       "index,size:1", "index;size:1", std::nullopt},
      {"the item twice", "`gorm:\"PRELOAD;PRELOAD\"`", "PRELOAD", "",
       std::nullopt},
      {"written inside another item only", "`gorm:\"type:a,b;c\"`", "a,b",
       "a;b", std::nullopt},
      {"no gorm key", "`json:\"index,size:64\"`", "index,size:64", "x",
       std::nullopt},
      {"two gorm keys", "`gorm:\"a\" gorm:\"b\"`", "a", "c", std::nullopt},
      {"a malformed pair before", "`json: \"x\" gorm:\"a\"`", "a", "c",
       std::nullopt},
      {"an unterminated value", "`gorm:\"a`", "a", "c", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceSettingInLiteral(c.literal, c.written, c.replacement),
              c.want);
  }
}

}  // namespace
}  // namespace mw::nullSafetyCheck
