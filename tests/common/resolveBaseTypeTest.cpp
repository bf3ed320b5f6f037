/*
 * Tests which name ResolveBaseType finds at the bottom of a type expression. Nodes builds the
 * expressions by hand and owns them, so the cases can nest its calls freely and pass raw pointers
 * around. The first test walks a table of type shapes and expects either a name or no value; the
 * second checks that nesting depth does not exhaust the stack. The builder has to be declared
 * before the expressions and outlive the calls that read them.
 */
#include "common/resolveBaseType.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace mw::common {
namespace {

namespace ast = gofront::ast;

// Type expressions built by hand, so that every kind can be written without
// a source file. Nodes live as long as the builder.
class Nodes {
 public:
  template <class T>
  T* New() {
    auto node = std::make_shared<T>();
    // Converting to shared_ptr<void> keeps the deleter of T, so nodes of different types share one
    // list and are still destroyed as what they are. Growing the vector moves the owners, not the
    // nodes, so pointers handed out earlier stay valid.
    keep_.push_back(node);
    return node.get();
  }
  ast::Ident* Id(std::string_view name) {
    auto* n = New<ast::Ident>();
    n->SetName(name);
    return n;
  }
  ast::StarExpr* Star(ast::Expr* x) {
    auto* n = New<ast::StarExpr>();
    n->x = x;
    return n;
  }
  ast::ParenExpr* Paren(ast::Expr* x) {
    auto* n = New<ast::ParenExpr>();
    n->x = x;
    return n;
  }
  ast::ArrayType* Array(ast::Expr* len, ast::Expr* elt) {
    auto* n = New<ast::ArrayType>();
    n->len = len;
    n->elt = elt;
    return n;
  }
  // A null length is what tells a slice []T from an array [3]T.
  ast::ArrayType* Slice(ast::Expr* elt) { return Array(nullptr, elt); }
  ast::BasicLit* Int(std::string_view v) {
    auto* n = New<ast::BasicLit>();
    n->kind = gofront::TokenKind::kInt;
    n->SetValue(v);
    return n;
  }
  ast::SelectorExpr* Sel(std::string_view pkg, std::string_view name) {
    auto* n = New<ast::SelectorExpr>();
    // For time.Time the package goes into x and the type into sel. ResolveBaseType is expected to
    // answer "time", the package, not "Time".
    n->x = Id(pkg);
    n->sel = Id(name);
    return n;
  }
  ast::MapType* Map(ast::Expr* key, ast::Expr* value) {
    auto* n = New<ast::MapType>();
    n->key = key;
    n->value = value;
    return n;
  }
  ast::IndexExpr* Inst(ast::Expr* x, ast::Expr* arg) {
    auto* n = New<ast::IndexExpr>();
    n->x = x;
    n->index = arg;
    return n;
  }

 private:
  std::vector<std::shared_ptr<void>> keep_;
};

TEST(ResolveBaseType, Kinds) {
  Nodes n;
  struct Case {
    std::string_view name;
    const ast::Expr* expr;
    std::optional<std::string_view> want;
  };
  auto* list2 = n.New<ast::IndexListExpr>();
  list2->x = n.Id("Pair");
  // A local of the test body, so the arguments live as long as the cases that use list2.
  ast::Expr* list2_args[] = {n.Id("User"), n.Id("int")};
  list2->indices = list2_args;
  auto* ellipsis = n.New<ast::Ellipsis>();
  ellipsis->elt = n.Id("User");

  // Pointers, slices, arrays and parentheses are peeled in any mix: *[]*User gives "User". A map,
  // a generic instance or another kind of type ends the search without a name, also when it is
  // found under a pointer or slice.
  const Case kCases[] = {
      {"no expression", nullptr, std::nullopt},
      {"identifier", n.Id("User"), "User"},
      {"pointer", n.Star(n.Id("User")), "User"},
      {"slice of pointers", n.Slice(n.Star(n.Id("User"))), "User"},
      {"array with a length", n.Array(n.Int("3"), n.Id("User")), "User"},
      {"parenthesized", n.Paren(n.Id("User")), "User"},
      {"pointer to slice of pointers",
       n.Star(n.Slice(n.Star(n.Id("User")))), "User"},
      {"qualified identifier gives the package", n.Sel("time", "Time"),
       "time"},
      {"pointer to slice of qualified identifier",
       n.Star(n.Slice(n.Sel("gorm", "Model"))), "gorm"},
      {"map", n.Map(n.Id("string"), n.Id("User")), std::nullopt},
      {"slice of maps", n.Slice(n.Map(n.Id("string"), n.Id("User"))),
       std::nullopt},
      {"pointer to map", n.Star(n.Map(n.Id("string"), n.Id("User"))),
       std::nullopt},
      {"generic, one argument", n.Inst(n.Id("List"), n.Id("User")),
       std::nullopt},
      {"generic, two arguments", list2, std::nullopt},
      {"pointer to generic", n.Star(n.Inst(n.Id("List"), n.Id("User"))),
       std::nullopt},
      {"struct type", n.New<ast::StructType>(), std::nullopt},
      {"interface type", n.New<ast::InterfaceType>(), std::nullopt},
      {"function type", n.New<ast::FuncType>(), std::nullopt},
      {"channel type", n.New<ast::ChanType>(), std::nullopt},
      {"ellipsis", ellipsis, std::nullopt},
      {"pointer to nothing", n.Star(nullptr), std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResolveBaseType(c.expr), c.want);
  }
}

TEST(ResolveBaseType, DeepNestingNeedsNoStack) {
  // A pathological but legal type: a million pointer levels.
  Nodes n;
  ast::Expr* e = n.Id("User");
  // Every round wraps the previous node, so e ends as the outermost star. Children are raw
  // pointers and the owners sit in a flat list, so freeing the chain does not recurse either.
  for (int i = 0; i < 1000000; ++i) e = n.Star(e);
  EXPECT_EQ(ResolveBaseType(e), "User");
}

}  // namespace
}  // namespace mw::common
