// ExprString against go/types.ExprString: every expected text below is what
// Go writes for the same field type.

#include "gofront/exprString.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gofront/ast.h"
#include "gofront/parser.h"
#include "support/arena.h"
#include "tests/gofront/fieldType.h"

namespace mw::gofront {
namespace {

TEST(ExprString, WritesTypesAsGoTypesDoes) {
  struct Case {
    std::string_view src, want;
  };
  const Case kCases[] = {
      {"uint", "uint"},
      {"time.Time", "time.Time"},
      {"*string", "*string"},
      {"[]string", "[]string"},
      {"[2]int", "[2]int"},
      {"*[]*map[*K][]V", "*[]*map[*K][]V"},
      {"map[string]int", "map[string]int"},
      {"chan int", "chan int"},
      {"chan<- int", "chan<- int"},
      {"<-chan int", "<-chan int"},
      {"chan (<-chan int)", "chan (<-chan int)"},
      {"chan<- chan int", "chan<- chan int"},
      {"(int)", "(int)"},
      {"(*T)", "(*T)"},
      {"G[int]", "G[int]"},
      {"pkg.G[int, string]", "pkg.G[int, string]"},
      {"G[*int]", "G[*int]"},
      {"func()", "func()"},
      {"func() error", "func() error"},
      {"func(a, b int, c string) (x int, err error)",
       "func(a, b int, c string) (x int, err error)"},
      {"func(int, ...string) (int, error)", "func(int, ...string) (int, error)"},
      {"func() (a int)", "func() (a int)"},
      {"func(func(int) bool) func() []int", "func(func(int) bool) func() []int"},
      {"interface{}", "interface{}"},
      {"interface{ M() }", "interface{M()}"},
      {"interface{ Read(p []byte) (n int, err error); io.Closer; ~int | string }",
       "interface{Read(p []byte) (n int, err error); io.Closer; ~int | string}"},
      {"struct{}", "struct{}"},
      {"struct{ A, B int \"tag\"; *C; D struct{ E int } }",
       "struct{A, B int; *C; D struct{E int}}"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.src);
    FieldType t(c.src);
    EXPECT_EQ(ExprString(t.get()), c.want);
  }
}

// An array length is any constant expression, so every expression form can
// end up in a field's type text.
TEST(ExprString, WritesArrayLengthExpressionsAsGoTypesDoes) {
  struct Case {
    std::string_view src, want;
  };
  const Case kCases[] = {
      {"[N+1]int", "[N + 1]int"},
      {"[1<<3]byte", "[1 << 3]byte"},
      {"[(1+2)*3]int", "[(1 + 2) * 3]int"},
      {"[-1]int", "[-1]int"},
      {"['a']int", "['a']int"},
      {"[0x1_0]int", "[0x1_0]int"},
      {"[len(\"ab\")]int", "[len(\"ab\")]int"},
      {"[unsafe.Sizeof(x)]byte", "[unsafe.Sizeof(x)]byte"},
      {"[f(a...)]int", "[f(a...)]int"},
      {"[x.(T)]int", "[x.(T)]int"},
      {"[s[1:2]]int", "[s[1:2]]int"},
      {"[s[:]]int", "[s[:]]int"},
      {"[s[1:2:3]]int", "[s[1:2:3]]int"},
      {"[T{1}]int", "[T{\u2026}]int"},
      {"[T{}]int", "[T{}]int"},
      {"[func(){}]int", "[(func() literal)]int"},
      {"[a.b.c]int", "[a.b.c]int"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.src);
    FieldType t(c.src);
    EXPECT_EQ(ExprString(t.get()), c.want);
  }
}

TEST(ExprString, NamesNodesWithoutSourceFormAsGoDoes) {
  ast::BadExpr bad;
  ast::Ident key;
  key.SetName("k");
  ast::KeyValueExpr kv;
  kv.key = &key;
  kv.value = &key;
  ast::ArrayType array;  // [<bad>]<nil>: a tree that did not parse
  array.len = &bad;
  EXPECT_EQ(ExprString(nullptr), "(ast: <nil>)");
  EXPECT_EQ(ExprString(&bad), "(ast: *ast.BadExpr)");
  EXPECT_EQ(ExprString(&kv), "(ast: *ast.KeyValueExpr)");
  EXPECT_EQ(ExprString(&array), "[(ast: *ast.BadExpr)](ast: <nil>)");
}

// A million nested pointers would overflow the stack if each level were a
// call; the element chain of pointer, slice and map types must not recurse.
TEST(ExprString, LongTypeChainsNeedNoStack) {
  constexpr size_t kDepth = 1'000'000;
  std::vector<ast::StarExpr> stars(kDepth);
  ast::Ident base;
  base.SetName("T");
  for (size_t i = 0; i < kDepth; ++i) {
    stars[i].x = i + 1 < kDepth ? static_cast<ast::Expr*>(&stars[i + 1])
                                : static_cast<ast::Expr*>(&base);
  }
  std::string text = ExprString(&stars[0]);
  EXPECT_EQ(text.size(), kDepth + 1);
  EXPECT_EQ(text.substr(kDepth - 2), "**T");
}

// The other forms nest their inner expression in the middle of their
// text. go/parser accepts such nesting 100,000 deep, and our writer's call
// per level once overflowed a worker's 64 MB stack at 50,000 nested
// parentheses in a key field's type; a million of each must need no stack.
TEST(ExprString, DeeplyNestedFormsNeedNoStack) {
  constexpr size_t kDepth = 1'000'000;
  ast::Ident base;
  base.SetName("T");
  struct Case {
    std::string_view name, open, close;  // the text around each level
    std::function<ast::Expr*(ast::Expr* inner)> wrap;
  };
  std::vector<ast::ParenExpr> parens(kDepth);
  std::vector<ast::MapType> maps(kDepth);
  std::vector<ast::IndexExpr> indices(kDepth);
  std::vector<ast::FuncType> funcs(kDepth);
  std::vector<ast::FieldList> results(kDepth);
  std::vector<ast::Field> fields(kDepth);
  std::vector<ast::Field*> field_ptrs(kDepth);
  size_t used = 0;
  const Case kCases[] = {
      {"parentheses", "(", ")",
       [&](ast::Expr* inner) {
         parens[used].x = inner;
         return &parens[used++];
       }},
      {"map keys", "map[", "]T",
       [&](ast::Expr* inner) {
         maps[used].key = inner;
         maps[used].value = &base;
         return &maps[used++];
       }},
      {"index expressions", "T[", "]",
       [&](ast::Expr* inner) {
         indices[used].x = &base;
         indices[used].index = inner;
         return &indices[used++];
       }},
      {"function results", "func() ", "",
       [&](ast::Expr* inner) {
         fields[used].type = inner;
         field_ptrs[used] = &fields[used];
         results[used].list = std::span<ast::Field*>(&field_ptrs[used], 1);
         funcs[used].results = &results[used];
         return &funcs[used++];
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    used = 0;
    ast::Expr* e = &base;
    for (size_t i = 0; i < kDepth; ++i) e = c.wrap(e);
    const std::string text = ExprString(e);
    ASSERT_EQ(text.size(), kDepth * (c.open.size() + c.close.size()) + 1);
    EXPECT_EQ(text.substr(0, 2 * c.open.size()),
              std::string(c.open) + std::string(c.open));
    EXPECT_EQ(text.substr(kDepth * c.open.size(), 1 + c.close.size()),
              "T" + std::string(c.close));
  }
}

TEST(ExprString, AppendsToExistingText) {
  FieldType t("[]*Order");
  std::string out = "Backref type: ";
  AppendExprString(&out, t.get());
  EXPECT_EQ(out, "Backref type: []*Order");
}

}  // namespace
}  // namespace mw::gofront
