// Walk: order, pruning, and reaching type declarations wherever Go allows
// them (function bodies, function literals, nested blocks).

#include "gofront/walk.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gofront/parser.h"
#include "gofront/sourceFile.h"
#include "support/arena.h"

namespace mw::gofront {
namespace {

struct Tree {
  FileSet fset;
  Arena arena;
  SourceFile src;
  const ast::File* file = nullptr;
};

std::unique_ptr<Tree> parse(std::string_view text) {
  auto t = std::make_unique<Tree>();
  t->src = SourceFile("w.go", text);
  SyntaxError err;
  t->file = ParseFile(t->fset, t->arena, "w.go", t->src.text(), &err);
  EXPECT_NE(t->file, nullptr) << err.message;
  return t;
}

std::vector<std::string> typeSpecNames(const ast::Node* root) {
  std::vector<std::string> names;
  Walk(root, [&](const ast::Node* n) {
    if (auto* ts = ast::As<ast::TypeSpec>(n)) {
      names.emplace_back(ts->name->name());
    }
    return true;
  });
  return names;
}

TEST(Walk, ReachesTypeSpecsEverywhere) {
  struct Case {
    std::string_view name, src;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"top level, grouped", "type A int\ntype ( B int; C struct{} )",
       {"A", "B", "C"}},
      {"function body", "func f() { type D struct{ X int } }", {"D"}},
      {"nested blocks and statements",
       "func f() {\n"
       "  if x { type E int } else { type F int }\n"
       "  for { switch { case true: type G int } }\n"
       "  select { default: type H int }\n"
       "  { type I int }\n"
       "  L: for range x { type J int }\n"
       "}",
       {"E", "F", "G", "H", "I", "J"}},
      {"function literal in a var", "var v = func() { type K int }", {"K"}},
      {"closure in a struct field's initializer",
       "var s = S{F: func() int { type L struct{}; return 0 }}", {"L"}},
      {"closure passed as an argument, deferred and spawned",
       "func f() { g(func() { type M int }); defer func() { type N int }(); "
       "go func() { type O int }() }",
       {"M", "N", "O"}},
      {"method body and type switch",
       "func (r R) m() { switch v := r.x.(type) { case int: type P int; _ = v } }",
       {"P"}},
      {"source order across declarations",
       "type Q int\nfunc f() { type R int }\ntype S int", {"Q", "R", "S"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto t = parse("package p\n" + std::string(c.src) + "\n");
    if (t->file == nullptr) continue;
    EXPECT_EQ(typeSpecNames(t->file), c.want);
  }
}

// Each node comes before its children, in source order; returning false
// skips a node's children but not its siblings.
TEST(Walk, PreorderAndPruning) {
  auto t = parse(
      "package p\n"
      "// doc\n"
      "type T struct {\n"
      "\tA *int `tag` // line\n"
      "}\n"
      "func f() { type U int }\n");
  ASSERT_NE(t->file, nullptr);
  std::vector<std::string> kinds;
  Walk(t->file, [&](const ast::Node* n) {
    kinds.emplace_back(ast::NodeKindName(n->kind));
    return n->kind != ast::NodeKind::kFuncDecl;  // skip f's insides
  });
  const std::vector<std::string> want = {
      "File",         "Ident",        "GenDecl",     "CommentGroup",
      "Comment",      "TypeSpec",     "Ident",       "StructType",
      "FieldList",    "Field",        "Ident",       "StarExpr",
      "Ident",        "BasicLit",     "CommentGroup", "Comment",
      "FuncDecl"};
  EXPECT_EQ(kinds, want);
}

// The walk keeps its own stack: a tree as deep as the parser allows is
// walked without recursion.
TEST(Walk, DeepTreeNeedsNoRecursion) {
  std::string src = "package p; var _ = ";
  const int kDepth = 1500;
  for (int i = 0; i < kDepth; ++i) src += "(";
  src += "1";
  for (int i = 0; i < kDepth; ++i) src += ")";
  auto t = parse(src);
  ASSERT_NE(t->file, nullptr);
  int parens = 0;
  Walk(t->file, [&](const ast::Node* n) {
    parens += n->kind == ast::NodeKind::kParenExpr;
    return true;
  });
  EXPECT_EQ(parens, kDepth);
}

// Trees built by hand (in tests of the analyzers) may leave out children
// the parser always sets: a TypeSpec without name, a StarExpr without
// operand. Walking them and asking for positions must work.
TEST(Walk, HandMadeTreesWithMissingChildren) {
  ast::StarExpr star;
  star.star = 7;
  ast::Field field;
  field.type = &star;
  ast::Field* fields[] = {&field};
  ast::FieldList list;
  list.list = fields;
  ast::StructType st;
  st.struct_pos = 3;
  st.fields = &list;
  ast::TypeSpec spec;  // no name
  spec.type = &st;
  ast::AssignStmt assign;  // no sides

  std::vector<std::string> kinds;
  Walk(&spec, [&](const ast::Node* n) {
    kinds.emplace_back(ast::NodeKindName(n->kind));
    return true;
  });
  EXPECT_EQ(kinds, (std::vector<std::string>{"TypeSpec", "StructType",
                                             "FieldList", "Field",
                                             "StarExpr"}));
  EXPECT_EQ(spec.Pos(), 3u);
  EXPECT_EQ(field.Pos(), 7u);
  EXPECT_EQ(star.End(), kNoPos);
  EXPECT_EQ(static_cast<const ast::Node&>(assign).Pos(), kNoPos);
}

TEST(Walk, NullRootVisitsNothing) {
  int visits = 0;
  Walk(nullptr, [&](const ast::Node*) {
    ++visits;
    return true;
  });
  EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace mw::gofront
