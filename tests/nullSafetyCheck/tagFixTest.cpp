// Fixes of one gorm setting: the edit is made only where it is certain,
// and then touches nothing but that setting in the tag literal.

#include "nullSafetyCheck/tagFix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "gofront/ast.h"
#include "gofront/parser.h"
#include "support/arena.h"

namespace mw::nullSafetyCheck {
namespace {

// Feeds whole tag literals, quotes included, to the replacement and expects either the whole new
// literal or nullopt for no fix. Comparing the full text also shows that the other keys and
// settings came through unchanged.
TEST(ReplaceSettingInLiteral, Cases) {
  struct Case {
    // `written` is the setting as it stands in the tag, and an empty `replacement` removes it.
    std::string_view name, literal, written, replacement;
    std::optional<std::string> want;
  };
  // The setting must match one whole item between semicolons: "a,b" is not found in "type:a,b;c".
  // Removal takes one semicolon along, so "a;PRELOAD;b" becomes "a;b" and "a;PRELOAD" becomes "a".
  // An item or a gorm key that occurs twice gives no fix, as either one could be meant.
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

// The struct tag of a one-field struct with the fix applied, or nullopt
// when there is no fix.
std::optional<std::string> movedSql(std::string_view tag) {
  // The tag is put into a real source and parsed, so that the literal has file positions for the
  // edits to refer to.
  const std::string src = "package p\ntype T struct {\n\tF int " +
                          std::string(tag) + "\n}\n";
  gofront::FileSet fset;
  // The parsed tree is used until the end of the function, so the arena handed to the parser is
  // declared at this level.
  Arena arena;
  gofront::SyntaxError err;
  const gofront::ast::File* f = gofront::ParseFile(fset, arena, "p.go", src, &err);
  if (f == nullptr) {
    // Records a failure, because nullopt alone would look like a passed case where no fix is
    // expected.
    ADD_FAILURE() << err.message;
    return std::nullopt;
  }
  // The front() calls here and below rely on the source above, which declares one type with one
  // tagged field.
  const auto* st =
      gofront::ast::As<gofront::ast::StructType>(f->type_specs.front()->type);
  const gofront::ast::BasicLit& lit = *st->fields->list.front()->tag;
  std::optional<analysis::SuggestedFix> fix = MoveSqlIntoGorm(lit);
  if (!fix.has_value()) return std::nullopt;
  // Apply from the back, so that earlier offsets hold.
  std::vector<analysis::TextEdit> edits = fix->edits;
  std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) {
    return a.pos > b.pos;
  });
  // The text includes the opening quote, so index 0 is at lit.Pos().
  std::string text(lit.value());
  for (const analysis::TextEdit& e : edits) {
    // Edits carry file positions, and subtracting the literal's start turns them into indexes of
    // `text`. Equal pos and end would be a pure insertion.
    text.replace(e.pos - lit.Pos(), e.end - e.pos, e.new_text);
  }
  return text;
}

TEST(MoveSqlIntoGorm, Cases) {
  struct Case {
    std::string_view name, tag;
    std::optional<std::string> want;
  };
  // A semicolon joins the two values only if the gorm value has text: "size:9" becomes "size:9;not
  // null", but an empty value becomes just "type:text". The sql pair goes together with the blanks
  // that set it apart, two of them in the second case. Without a gorm key the sql key is renamed
  // and its value stays.
  const Case cases[] = {
      {"no gorm key: the pair is renamed", "`sql:\"not null\" json:\"x\"`",
       "`gorm:\"not null\" json:\"x\"`"},
      {"appended, the sql pair last", "`gorm:\"size:9\"  sql:\"not null\"`",
       "`gorm:\"size:9;not null\"`"},
      {"appended, the sql pair first",
       "`sql:\"index\" gorm:\"size:9\" json:\"a\"`",
       "`gorm:\"size:9;index\" json:\"a\"`"},
      {"an empty gorm value", "`gorm:\"\" sql:\"type:text\"`",
       "`gorm:\"type:text\"`"},
      {"an interpreted string", "\"sql:\\\"index\\\"\"", std::nullopt},
      {"a backslash in sql", "`sql:\"default:'a\\\\b'\"`", std::nullopt},
      {"a backslash in gorm", "`gorm:\"default:\\\\\" sql:\"index\"`",
       std::nullopt},
      {"two sql keys", "`sql:\"a\" sql:\"b\"`", std::nullopt},
      {"an empty sql value", "`sql:\"\" gorm:\"a\"`", std::nullopt},
      {"a malformed pair", "`sql:\"a\" json: \"b\"`", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(movedSql(c.tag), c.want);
  }
}

}  // namespace
}  // namespace mw::nullSafetyCheck
