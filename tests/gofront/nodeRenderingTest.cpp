// The generic rendering of type expression nodes. Where fmt's output has no
// memory addresses in it, the expected text is Go's own
// (fmt.Sprintf("%s", field.Type) for the same source, same positions);
// where Go prints an address we pin our deterministic replacement.

#include "gofront/nodeRendering.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gofront/ast.h"
#include "gofront/parser.h"
#include "support/arena.h"
#include "support/goFormat.h"
#include "tests/gofront/fieldType.h"

namespace mw::gofront {
namespace {

TEST(RenderNode, MatchesGoFmtWhereGoPrintsNoAddress) {
  struct Case {
    std::string_view src, want_s, want_v;
  };
  const Case kCases[] = {
      {"*int", "&{%!s(token.Pos=28) int}", "&{28 int}"},
      {"[]int", "&{%!s(token.Pos=28) <nil> int}", "&{28 <nil> int}"},
      {"map[string]int", "&{%!s(token.Pos=28) string int}",
       "&{28 string int}"},
      {"chan int",
       "&{%!s(token.Pos=28) %!s(token.Pos=0) %!s(ast.ChanDir=3) int}",
       "&{28 0 3 int}"},
      {"<-chan int",
       "&{%!s(token.Pos=28) %!s(token.Pos=28) %!s(ast.ChanDir=2) int}",
       "&{28 28 2 int}"},
      {"chan<- int",
       "&{%!s(token.Pos=28) %!s(token.Pos=32) %!s(ast.ChanDir=1) int}",
       "&{28 32 1 int}"},
      {"x.Y", "&{x Y}", "&{x Y}"},
      {"(int)", "&{%!s(token.Pos=28) int %!s(token.Pos=32)}", "&{28 int 32}"},
      {"G[int]", "&{G %!s(token.Pos=29) int %!s(token.Pos=33)}",
       "&{G 29 int 33}"},
      {"G[int, string]",
       "&{G %!s(token.Pos=29) [int string] %!s(token.Pos=41)}",
       "&{G 29 [int string] 41}"},
      // With %s Go prints these nested nodes in full: their members are
      // plain values, and a token is its go/token number (5 is INT).
      {"[2]int", "&{%!s(token.Pos=28) %!s(*ast.BasicLit=&{29 30 5 2}) int}",
       ""},
      {"struct{}",
       "&{%!s(token.Pos=28) %!s(*ast.FieldList=&{34 [] 35}) %!s(bool=false)}",
       ""},
      {"interface{}",
       "&{%!s(token.Pos=28) %!s(*ast.FieldList=&{37 [] 38}) %!s(bool=false)}",
       ""},
      {"func()",
       "&{%!s(token.Pos=28) %!s(*ast.FieldList=<nil>) "
       "%!s(*ast.FieldList=&{32 [] 33}) %!s(*ast.FieldList=<nil>)}",
       "&{28 <nil> &{32 [] 33} <nil>}"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.src);
    FieldType t(c.src);
    EXPECT_EQ(RenderNode(t.get(), 's'), c.want_s);
    if (!c.want_v.empty()) {
      EXPECT_EQ(RenderNode(t.get(), 'v'), c.want_v);
    }
  }
}

// Go prints the address of a node nested two levels down; we print the node
// itself (identifiers by name), so a message reads the same on every run.
TEST(RenderNode, PrintsNestedNodesInsteadOfAddresses) {
  struct Case {
    std::string_view src, want_s;
  };
  const Case kCases[] = {
      {"*x.Y", "&{%!s(token.Pos=28) %!s(*ast.SelectorExpr=&{x Y})}"},
      {"[]*int", "&{%!s(token.Pos=28) <nil> %!s(*ast.StarExpr=&{30 int})}"},
      {"G[*int]",
       "&{G %!s(token.Pos=29) %!s(*ast.StarExpr=&{30 int}) "
       "%!s(token.Pos=34)}"},
      {"[a+b]int",
       "&{%!s(token.Pos=28) %!s(*ast.BinaryExpr=&{a 30 12 b}) int}"},
      // go/token numbers ~ 88: it comes after the keywords there.
      {"interface{ ~int }",
       "&{%!s(token.Pos=28) %!s(*ast.FieldList=&{37 "
       "[&{<nil> [] &{39 88 int} <nil> <nil>}] 44}) %!s(bool=false)}"},
      {"func(a int) error",
       "&{%!s(token.Pos=28) %!s(*ast.FieldList=<nil>) "
       "%!s(*ast.FieldList=&{32 [&{<nil> [a] int <nil> <nil>}] 38}) "
       "%!s(*ast.FieldList=&{0 [&{<nil> [] error <nil> <nil>}] 0})}"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.src);
    FieldType t(c.src);
    EXPECT_EQ(RenderNode(t.get(), 's'), c.want_s);
  }
}

TEST(RenderNode, AbsentNodeAndIdentifier) {
  ast::Ident id;
  id.SetName("Company");
  EXPECT_EQ(RenderNode(nullptr, 's'), "%!s(<nil>)");
  EXPECT_EQ(RenderNode(nullptr, 'v'), "<nil>");
  EXPECT_EQ(RenderNode(&id, 's'), "Company");
}

TEST(RenderNode, DeepNestingIsCutShort) {
  constexpr size_t kDepth = 10'000;
  std::vector<ast::StarExpr> stars(kDepth);
  ast::Ident base;
  base.SetName("T");
  for (size_t i = 0; i < kDepth; ++i) {
    stars[i].star = static_cast<Pos>(i + 1);
    stars[i].x = i + 1 < kDepth ? static_cast<ast::Expr*>(&stars[i + 1])
                                : static_cast<ast::Expr*>(&base);
  }
  std::string text = RenderNode(&stars[0], 's');
  EXPECT_TRUE(text.starts_with("&{%!s(token.Pos=1) %!s(*ast.StarExpr=&{2 &{3 "))
      << text.substr(0, 80);
  EXPECT_NE(text.find("&{...}"), std::string::npos);
  EXPECT_LT(text.size(), 2000u);
}

// Analyzers pass nodes to the formatter; the message binds around them.
TEST(NodeArg, RendersThroughGoFormat) {
  FieldType t("map[string]int");
  EXPECT_EQ(GoFormat("Failed to resolve field base type: `%s`", NodeArg(t.get())),
            "Failed to resolve field base type: `&{%!s(token.Pos=28) string int}`");
  EXPECT_EQ(GoFormat("%v", NodeArg(t.get())), "&{28 string int}");
}

}  // namespace
}  // namespace mw::gofront
