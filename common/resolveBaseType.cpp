#include "common/resolveBaseType.h"

namespace mw::common {

namespace ast = gofront::ast;

std::optional<std::string_view> ResolveBaseType(const ast::Expr* expr) {
  // Each form with an inner type has exactly one, so a loop replaces the
  // recursion and a deeply nested type cannot exhaust the stack.
  const ast::Expr* e = expr;
  while (e != nullptr) {
    switch (e->kind) {
      case ast::NodeKind::kIdent:
        return static_cast<const ast::Ident*>(e)->name();
      case ast::NodeKind::kStarExpr:
        e = static_cast<const ast::StarExpr*>(e)->x;
        break;
      case ast::NodeKind::kParenExpr:
        e = static_cast<const ast::ParenExpr*>(e)->x;
        break;
      case ast::NodeKind::kArrayType:
        e = static_cast<const ast::ArrayType*>(e)->elt;
        break;
      case ast::NodeKind::kSelectorExpr:
        // pkg.Type names the package: models are looked up by that name.
        e = static_cast<const ast::SelectorExpr*>(e)->x;
        break;
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace mw::common
