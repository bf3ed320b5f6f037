#include "gofront/exprString.h"

#include <span>
#include <string_view>

namespace mw::gofront {
namespace {

using ast::NodeKind;

void appendExpr(std::string* out, const ast::Expr* e);

void appendIdentList(std::string* out, std::span<ast::Ident* const> names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out->append(", ");
    out->append(names[i]->name());
  }
}

void appendExprList(std::string* out, std::span<ast::Expr* const> list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out->append(", ");
    appendExpr(out, list[i]);
  }
}

void appendSignature(std::string* out, const ast::FuncType* sig);

// Fields of a struct, an interface or a signature. In an interface a method
// is its name directly followed by its signature ("Read(p []byte) int"),
// which is why `iface` matters; tags are never written.
void appendFieldList(std::string* out, const ast::FieldList* list,
                     std::string_view sep, bool iface) {
  if (list == nullptr) return;
  for (size_t i = 0; i < list->list.size(); ++i) {
    const ast::Field* f = list->list[i];
    if (i > 0) out->append(sep);
    appendIdentList(out, f->names);
    if (iface) {
      if (const auto* sig = ast::As<ast::FuncType>(f->type)) {
        appendSignature(out, sig);
        continue;
      }
    }
    if (!f->names.empty()) out->push_back(' ');
    appendExpr(out, f->type);
  }
}

// "(params)" then the results: nothing, " T" for one unnamed result, or
// " (results)". Type parameters are not written, as go/types does not.
void appendSignature(std::string* out, const ast::FuncType* sig) {
  out->push_back('(');
  appendFieldList(out, sig->params, ", ", false);
  out->push_back(')');
  const ast::FieldList* res = sig->results;
  int n = res != nullptr ? res->NumFields() : 0;
  if (n == 0) return;
  out->push_back(' ');
  if (n == 1 && res->list[0]->names.empty()) {
    appendExpr(out, res->list[0]->type);
    return;
  }
  out->push_back('(');
  appendFieldList(out, res, ", ", false);
  out->push_back(')');
}

// Writes e. The last child of a form is followed by nothing, so it is taken
// by the loop instead of a recursive call: long chains such as `****T`,
// `[]map[K][]V` or `a + b + ... + z` (right operands) then need no stack.
void appendExpr(std::string* out, const ast::Expr* e) {
  for (;;) {
    if (e == nullptr) {
      out->append("(ast: <nil>)");
      return;
    }
    switch (e->kind) {
      case NodeKind::kIdent:
        out->append(static_cast<const ast::Ident*>(e)->name());
        return;
      case NodeKind::kEllipsis: {
        const auto* x = static_cast<const ast::Ellipsis*>(e);
        out->append("...");
        if (x->elt == nullptr) return;
        e = x->elt;
        continue;
      }
      case NodeKind::kBasicLit:
        out->append(static_cast<const ast::BasicLit*>(e)->value());
        return;
      case NodeKind::kFuncLit: {
        const auto* x = static_cast<const ast::FuncLit*>(e);
        out->push_back('(');
        appendExpr(out, x->type);
        out->append(" literal)");
        return;
      }
      case NodeKind::kCompositeLit: {
        // Shortened as go/types shortens it: the elements become an ellipsis.
        const auto* x = static_cast<const ast::CompositeLit*>(e);
        appendExpr(out, x->type);
        out->push_back('{');
        if (!x->elts.empty()) out->append("\u2026");
        out->push_back('}');
        return;
      }
      case NodeKind::kParenExpr:
        out->push_back('(');
        appendExpr(out, static_cast<const ast::ParenExpr*>(e)->x);
        out->push_back(')');
        return;
      case NodeKind::kSelectorExpr: {
        const auto* x = static_cast<const ast::SelectorExpr*>(e);
        appendExpr(out, x->x);
        out->push_back('.');
        if (x->sel != nullptr) out->append(x->sel->name());
        return;
      }
      case NodeKind::kIndexExpr: {
        const auto* x = static_cast<const ast::IndexExpr*>(e);
        appendExpr(out, x->x);
        out->push_back('[');
        appendExpr(out, x->index);
        out->push_back(']');
        return;
      }
      case NodeKind::kIndexListExpr: {
        const auto* x = static_cast<const ast::IndexListExpr*>(e);
        appendExpr(out, x->x);
        out->push_back('[');
        appendExprList(out, x->indices);
        out->push_back(']');
        return;
      }
      case NodeKind::kSliceExpr: {
        const auto* x = static_cast<const ast::SliceExpr*>(e);
        appendExpr(out, x->x);
        out->push_back('[');
        if (x->low != nullptr) appendExpr(out, x->low);
        out->push_back(':');
        if (x->high != nullptr) appendExpr(out, x->high);
        if (x->slice3) {
          out->push_back(':');
          if (x->max != nullptr) appendExpr(out, x->max);
        }
        out->push_back(']');
        return;
      }
      case NodeKind::kTypeAssertExpr: {
        const auto* x = static_cast<const ast::TypeAssertExpr*>(e);
        appendExpr(out, x->x);
        out->append(".(");
        appendExpr(out, x->type);
        out->push_back(')');
        return;
      }
      case NodeKind::kCallExpr: {
        const auto* x = static_cast<const ast::CallExpr*>(e);
        appendExpr(out, x->fun);
        out->push_back('(');
        appendExprList(out, x->args);
        if (x->ellipsis != kNoPos) out->append("...");
        out->push_back(')');
        return;
      }
      case NodeKind::kStarExpr:
        out->push_back('*');
        e = static_cast<const ast::StarExpr*>(e)->x;
        continue;
      case NodeKind::kUnaryExpr: {
        const auto* x = static_cast<const ast::UnaryExpr*>(e);
        out->append(TokenString(x->op));
        e = x->x;
        continue;
      }
      case NodeKind::kBinaryExpr: {
        const auto* x = static_cast<const ast::BinaryExpr*>(e);
        appendExpr(out, x->x);
        out->push_back(' ');
        out->append(TokenString(x->op));
        out->push_back(' ');
        e = x->y;
        continue;
      }
      case NodeKind::kArrayType: {
        const auto* x = static_cast<const ast::ArrayType*>(e);
        out->push_back('[');
        if (x->len != nullptr) appendExpr(out, x->len);
        out->push_back(']');
        e = x->elt;
        continue;
      }
      case NodeKind::kStructType:
        out->append("struct{");
        appendFieldList(out, static_cast<const ast::StructType*>(e)->fields,
                        "; ", false);
        out->push_back('}');
        return;
      case NodeKind::kFuncType:
        out->append("func");
        appendSignature(out, static_cast<const ast::FuncType*>(e));
        return;
      case NodeKind::kInterfaceType:
        out->append("interface{");
        appendFieldList(out, static_cast<const ast::InterfaceType*>(e)->methods,
                        "; ", true);
        out->push_back('}');
        return;
      case NodeKind::kMapType: {
        const auto* x = static_cast<const ast::MapType*>(e);
        out->append("map[");
        appendExpr(out, x->key);
        out->push_back(']');
        e = x->value;
        continue;
      }
      case NodeKind::kChanType: {
        const auto* x = static_cast<const ast::ChanType*>(e);
        switch (x->dir) {
          case ast::ChanDir::kSend:
            out->append("chan<- ");
            break;
          case ast::ChanDir::kRecv:
            out->append("<-chan ");
            break;
          case ast::ChanDir::kBoth:
            out->append("chan ");
            break;
        }
        e = x->value;
        continue;
      }
      default:
        // BadExpr, KeyValueExpr: no source form; Go names the node type.
        out->append("(ast: *ast.");
        out->append(ast::NodeKindName(e->kind));
        out->push_back(')');
        return;
    }
  }
}

}  // namespace

void AppendExprString(std::string* out, const ast::Expr* e) {
  appendExpr(out, e);
}

std::string ExprString(const ast::Expr* e) {
  std::string out;
  appendExpr(&out, e);
  return out;
}

}  // namespace mw::gofront
