// Test helper: the type expression of one struct field, parsed from a type
// written as text. Shared by the type-expression text and node rendering
// tests.

#ifndef MODELWARDEN_TESTS_GOFRONT_FIELDTYPE_H_
#define MODELWARDEN_TESTS_GOFRONT_FIELDTYPE_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "gofront/ast.h"
#include "gofront/parser.h"
#include "gofront/position.h"
#include "support/arena.h"

namespace mw::gofront {

// Parses `type T struct{ F <type> }` and hands out F's type expression; the
// type starts at position 28, as in Go for the same text.
class FieldType {
 public:
  explicit FieldType(std::string_view type)
      : src_("package p\ntype T struct{ F " + std::string(type) + " }") {
    SyntaxError error;
    const ast::File* f = ParseFile(fset_, arena_, "x.go", src_, &error);
    if (f == nullptr) {
      ADD_FAILURE() << "does not parse: " << src_ << ": " << error.message;
      return;
    }
    const auto* decl = ast::As<ast::GenDecl>(f->decls[0]);
    const auto* spec = ast::As<ast::TypeSpec>(decl->specs[0]);
    expr_ = ast::As<ast::StructType>(spec->type)->fields->list[0]->type;
  }
  const ast::Expr* get() const { return expr_; }

 private:
  std::string src_;
  FileSet fset_;
  Arena arena_;
  const ast::Expr* expr_ = nullptr;
};

}  // namespace mw::gofront

#endif  // MODELWARDEN_TESTS_GOFRONT_FIELDTYPE_H_
