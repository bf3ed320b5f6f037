/*
 * Tests how a field's struct tag and the pointer-ness of its type are judged together. judge()
 * chains the two steps: TagNullability turns the tag text into an answer or an error, and
 * CheckFieldNullability then holds the type against that answer. The first test runs this chain
 * from raw tag text, while the second skips parsing and hands ready-made entries to
 * isGormValueNullable. Messages are compared in full, so a change of wording in the checker has to
 * be mirrored here.
 */
#include "common/nullSafetyCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace mw::common {
namespace {

namespace ast = gofront::ast;

// Contains the names "User" and "Name" that judge() passes in; changing them in one place alone
// breaks the mismatch cases.
constexpr std::string_view kMismatch =
    "Null safety error in \"User\" model, field \"Name\": column nullable "
    "policy doesn't match to tag nullable policy";
constexpr std::string_view kBoth =
    "Null safety error: tags \"null\" and \"not null\" are specified at one "
    "field";

// The three shapes a field's type takes here: T, *T and (*T).
struct Types {
  ast::Ident name;
  ast::StarExpr pointer;
  ast::ParenExpr paren_pointer;
  // The nodes point at members of the same object, so a copy of Types would still refer to the
  // nodes of the original. Keep one local per test and take addresses from it.
  Types() {
    name.SetName("string");
    pointer.x = &name;
    paren_pointer.x = &pointer;
  }
};

// The analyzer's judgement of one field: what the tag text says, then
// whether the field's type agrees; "" when it does.
std::string judge(const ast::Expr* type, std::string_view tags) {
  ast::Field field;
  // The field holds a pointer to non-const while the case table holds const pointers, so the cast
  // bridges the two.
  field.type = const_cast<ast::Expr*>(type);
  Result<Nullability> answer = TagNullability(tags);
  // A tag that is malformed or contradicts itself ends here, before the type is looked at:
  // gorm:"null,not null" on a pointer gives kBoth.
  if (!answer.ok()) return answer.status().message();
  Status s = CheckFieldNullability(&field, "Name", "User", answer.value());
  return s.ok() ? "" : s.message();
}

TEST(CheckFieldNullability, PointerNessAgainstTag) {
  Types t;
  struct Case {
    std::string_view name;
    const ast::Expr* type;
    std::string_view tags;  // prepared: ';' already turned into ','
    std::string_view want;  // "" for no error
  };
  // A gorm key that says neither word counts as not null, so gorm:"column:name" refuses *string
  // and accepts string. Without a gorm key there is no answer to hold the type against, and the
  // pointer passes.
  const Case kCases[] = {
      {"pointer, null", &t.pointer, R"(gorm:"null")", ""},
      {"value, null", &t.name, R"(gorm:"null")", kMismatch},
      {"pointer, not null", &t.pointer, R"(gorm:"not null")", kMismatch},
      {"value, not null", &t.name, R"(gorm:"not null")", ""},
      {"pointer, column only", &t.pointer, R"(gorm:"column:name")", kMismatch},
      {"value, column only", &t.name, R"(gorm:"column:name")", ""},
      {"pointer, empty gorm value", &t.pointer, R"(gorm:"")", kMismatch},
      {"value, empty gorm value", &t.name, R"(gorm:"")", ""},
      {"null as an option", &t.pointer, R"(gorm:"type:text,null")", ""},
      {"null with a leading space is no null", &t.pointer,
       R"(gorm:"type:text, null")", kMismatch},
      {"NULL in capitals is no null", &t.pointer, R"(gorm:"NULL")", kMismatch},
      {"parenthesized pointer is no pointer", &t.paren_pointer,
       R"(gorm:"null")", kMismatch},
      {"no gorm key", &t.pointer, R"(json:"name")", ""},
      {"empty tag", &t.pointer, "", ""},
      {"spaces only", &t.pointer, "   ", ""},
      {"first gorm key decides", &t.pointer,
       R"(gorm:"null" gorm:"not null")", ""},
      {"first gorm key decides, other way", &t.pointer,
       R"(gorm:"not null" gorm:"null")", kMismatch},
      {"gorm after json", &t.name, R"(json:"n" gorm:"null")", kMismatch},
      {"both null and not null", &t.pointer, R"(gorm:"null,not null")", kBoth},
      {"both, not null as the name", &t.name, R"(gorm:"not null,x,null")",
       kBoth},
      {"bad key", &t.pointer, "\tgorm:\"null\"",
       "Invalid structure tag: bad syntax for struct tag key"},
      {"bare key", &t.pointer, "gorm",
       "Invalid structure tag: bad syntax for struct tag pair"},
      {"unquoted value", &t.pointer, "gorm:null",
       "Invalid structure tag: bad syntax for struct tag value"},
      // The whole text is read before the gorm key is looked for.
      {"malformed key without gorm", &t.name, R"(json:"a" xml:b)",
       "Invalid structure tag: bad syntax for struct tag value"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(judge(c.type, c.tags), c.want);
  }
}

TEST(isGormValueNullable, Answers) {
  struct Case {
    std::string_view name;
    StructTagList tags;
    Nullability want;
  };
  // Words are matched whole: "nullable" as the name and "not  null" with two spaces as an option
  // are neither word, which leaves kNotNullable.
  const Case kCases[] = {
      {"no entries", {}, Nullability::kNoAnswer},
      {"gorm key differs in case", {{"Gorm", "null", {}}},
       Nullability::kNoAnswer},
      {"null as name", {{"gorm", "null", {}}}, Nullability::kNullable},
      {"null as option", {{"gorm", "size:3", {"x", "null"}}},
       Nullability::kNullable},
      {"not null", {{"gorm", "not null", {}}}, Nullability::kNotNullable},
      {"neither", {{"gorm", "nullable", {"not  null"}}},
       Nullability::kNotNullable},
      {"only the first gorm entry",
       {{"gorm", "", {}}, {"gorm", "null", {}}},
       Nullability::kNotNullable},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<Nullability> r = isGormValueNullable(c.tags);
    ASSERT_TRUE(r.ok()) << r.status().message();
    EXPECT_EQ(r.value(), c.want);
  }
  // The same conflict as in kBoth, but asked one level lower, where the message does not yet carry
  // the "Null safety error: " prefix.
  const StructTagList both = {{"gorm", "not null", {"null"}}};
  Result<Nullability> r = isGormValueNullable(both);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status().message(),
            "tags \"null\" and \"not null\" are specified at one field");
}

}  // namespace
}  // namespace mw::common
