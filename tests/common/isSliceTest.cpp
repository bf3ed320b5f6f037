/*
 * Builds syntax nodes by hand and checks that only an array type without a length counts as a
 * slice; a pointer or parentheses around one, another kind of expression, or null does not.
 */
#include "common/isSlice.h"

#include <gtest/gtest.h>

#include <string_view>

namespace mw::common {
namespace {

namespace ast = gofront::ast;

TEST(IsSlice, Kinds) {
  ast::Ident user;
  user.SetName("User");
  ast::BasicLit three;
  three.kind = gofront::TokenKind::kInt;
  three.SetValue("3");
  // `[...]` has a length node too, an Ellipsis, so it must not pass for a missing length.
  ast::Ellipsis dots;

  ast::ArrayType slice;  // []User
  // `len` stays null here, and that alone tells a slice from the two array forms below.
  slice.elt = &user;
  ast::ArrayType array;  // [3]User
  array.len = &three;
  array.elt = &user;
  ast::ArrayType open_array;  // [...]User
  open_array.len = &dots;
  open_array.elt = &user;
  ast::StarExpr ptr_to_slice;  // *[]User
  ptr_to_slice.x = &slice;
  ast::ParenExpr paren_slice;  // ([]User)
  paren_slice.x = &slice;
  ast::ArrayType slice_of_slices;  // [][]User
  slice_of_slices.elt = &slice;

  struct Case {
    std::string_view name;
    const ast::Expr* expr;
    bool want;
  };
  const Case kCases[] = {
      {"slice", &slice, true},
      {"slice of slices", &slice_of_slices, true},
      {"array with a length", &array, false},
      {"array with [...]", &open_array, false},
      {"pointer to slice", &ptr_to_slice, false},
      {"parenthesized slice", &paren_slice, false},
      {"identifier", &user, false},
      {"no expression", nullptr, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSlice(c.expr), c.want);
  }
}

}  // namespace
}  // namespace mw::common
