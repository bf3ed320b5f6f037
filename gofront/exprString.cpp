#include "gofront/exprString.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

namespace mw::gofront {
namespace {

using ast::NodeKind;

// One piece of text still to write: an expression, a literal text, the
// fields of a struct, interface or parameter list, or a signature.
struct Piece {
  enum class Kind : uint8_t { kExpr, kText, kFields, kSignature };
  Kind kind;
  const ast::Node* node = nullptr;  // kExpr (may be null), kFields, kSignature
  std::string_view text;            // kText; kFields: the separator
  bool iface = false;               // kFields: an interface's methods
};

// Writes an expression from a stack of pieces instead of recursing: the
// parser accepts nesting a hundred thousand deep (parentheses, map keys,
// index expressions), far more than a thread's stack could take in calls.
// Each step writes what comes first and pushes the rest; long chains such
// as `****T` or `a + b + ... + z` keep the stack at a few pieces.
class ExprWriter {
 public:
  // `todo` is empty, and is left empty: its memory serves the next call.
  ExprWriter(std::string* out, std::vector<Piece>* todo)
      : out_(out), todo_(*todo) {}

  void Write(const ast::Expr* e) {
    todo_.push_back(expr(e));
    while (!todo_.empty()) {
      const Piece p = todo_.back();
      todo_.pop_back();
      switch (p.kind) {
        case Piece::Kind::kText:
          out_->append(p.text);
          break;
        case Piece::Kind::kExpr:
          writeExpr(static_cast<const ast::Expr*>(p.node));
          break;
        case Piece::Kind::kFields:
          writeFields(static_cast<const ast::FieldList*>(p.node), p.text,
                      p.iface);
          break;
        case Piece::Kind::kSignature:
          writeSignature(static_cast<const ast::FuncType*>(p.node));
          break;
      }
    }
  }

 private:
  static Piece expr(const ast::Expr* e) {
    return {Piece::Kind::kExpr, e, {}, false};
  }
  static Piece text(std::string_view s) {
    return {Piece::Kind::kText, nullptr, s, false};
  }
  static Piece fields(const ast::FieldList* list, std::string_view sep,
                      bool iface) {
    return {Piece::Kind::kFields, list, sep, iface};
  }
  static Piece signature(const ast::FuncType* sig) {
    return {Piece::Kind::kSignature, sig, {}, false};
  }

  // Pieces are added in writing order between begin() and end(), which
  // turns them around for the stack.
  size_t begin() const { return todo_.size(); }
  void add(const Piece& p) { todo_.push_back(p); }
  void end(size_t mark) {
    std::reverse(todo_.begin() + static_cast<std::ptrdiff_t>(mark),
                 todo_.end());
  }

  void addList(std::span<ast::Expr* const> list) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) add(text(", "));
      add(expr(list[i]));
    }
  }

  // Fields of a struct, an interface or a signature. In an interface a
  // method is its name directly followed by its signature ("Read(p []byte)
  // int"), which is why `iface` matters; tags are never written.
  void writeFields(const ast::FieldList* list, std::string_view sep,
                   bool iface) {
    if (list == nullptr) return;
    const size_t mark = begin();
    for (size_t i = 0; i < list->list.size(); ++i) {
      const ast::Field* f = list->list[i];
      if (i > 0) add(text(sep));
      for (size_t j = 0; j < f->names.size(); ++j) {
        if (j > 0) add(text(", "));
        add(text(f->names[j]->name()));
      }
      if (iface) {
        if (const auto* sig = ast::As<ast::FuncType>(f->type)) {
          add(signature(sig));
          continue;
        }
      }
      if (!f->names.empty()) add(text(" "));
      add(expr(f->type));
    }
    end(mark);
  }

  // "(params)" then the results: nothing, " T" for one unnamed result, or
  // " (results)". Type parameters are not written, as go/types does not.
  void writeSignature(const ast::FuncType* sig) {
    out_->push_back('(');
    const size_t mark = begin();
    add(fields(sig->params, ", ", false));
    add(text(")"));
    const ast::FieldList* res = sig->results;
    const int n = res != nullptr ? res->NumFields() : 0;
    if (n == 1 && res->list[0]->names.empty()) {
      add(text(" "));
      add(expr(res->list[0]->type));
    } else if (n > 0) {
      add(text(" ("));
      add(fields(res, ", ", false));
      add(text(")"));
    }
    end(mark);
  }

  void writeExpr(const ast::Expr* e) {
    if (e == nullptr) {
      out_->append("(ast: <nil>)");
      return;
    }
    const size_t mark = begin();
    switch (e->kind) {
      case NodeKind::kIdent:
        out_->append(static_cast<const ast::Ident*>(e)->name());
        break;
      case NodeKind::kEllipsis: {
        const auto* x = static_cast<const ast::Ellipsis*>(e);
        out_->append("...");
        if (x->elt != nullptr) add(expr(x->elt));
        break;
      }
      case NodeKind::kBasicLit:
        out_->append(static_cast<const ast::BasicLit*>(e)->value());
        break;
      case NodeKind::kFuncLit:
        out_->push_back('(');
        add(expr(static_cast<const ast::FuncLit*>(e)->type));
        add(text(" literal)"));
        break;
      case NodeKind::kCompositeLit: {
        // Shortened as go/types shortens it: the elements become an ellipsis.
        const auto* x = static_cast<const ast::CompositeLit*>(e);
        add(expr(x->type));
        add(text(x->elts.empty() ? "{}" : "{\u2026}"));
        break;
      }
      case NodeKind::kParenExpr:
        out_->push_back('(');
        add(expr(static_cast<const ast::ParenExpr*>(e)->x));
        add(text(")"));
        break;
      case NodeKind::kSelectorExpr: {
        const auto* x = static_cast<const ast::SelectorExpr*>(e);
        add(expr(x->x));
        add(text("."));
        if (x->sel != nullptr) add(text(x->sel->name()));
        break;
      }
      case NodeKind::kIndexExpr: {
        const auto* x = static_cast<const ast::IndexExpr*>(e);
        add(expr(x->x));
        add(text("["));
        add(expr(x->index));
        add(text("]"));
        break;
      }
      case NodeKind::kIndexListExpr: {
        const auto* x = static_cast<const ast::IndexListExpr*>(e);
        add(expr(x->x));
        add(text("["));
        addList(x->indices);
        add(text("]"));
        break;
      }
      case NodeKind::kSliceExpr: {
        const auto* x = static_cast<const ast::SliceExpr*>(e);
        add(expr(x->x));
        add(text("["));
        if (x->low != nullptr) add(expr(x->low));
        add(text(":"));
        if (x->high != nullptr) add(expr(x->high));
        if (x->slice3) {
          add(text(":"));
          if (x->max != nullptr) add(expr(x->max));
        }
        add(text("]"));
        break;
      }
      case NodeKind::kTypeAssertExpr: {
        const auto* x = static_cast<const ast::TypeAssertExpr*>(e);
        add(expr(x->x));
        add(text(".("));
        add(expr(x->type));
        add(text(")"));
        break;
      }
      case NodeKind::kCallExpr: {
        const auto* x = static_cast<const ast::CallExpr*>(e);
        add(expr(x->fun));
        add(text("("));
        addList(x->args);
        if (x->ellipsis != kNoPos) add(text("..."));
        add(text(")"));
        break;
      }
      case NodeKind::kStarExpr:
        out_->push_back('*');
        add(expr(static_cast<const ast::StarExpr*>(e)->x));
        break;
      case NodeKind::kUnaryExpr: {
        const auto* x = static_cast<const ast::UnaryExpr*>(e);
        out_->append(TokenString(x->op));
        add(expr(x->x));
        break;
      }
      case NodeKind::kBinaryExpr: {
        const auto* x = static_cast<const ast::BinaryExpr*>(e);
        add(expr(x->x));
        add(text(" "));
        add(text(TokenString(x->op)));
        add(text(" "));
        add(expr(x->y));
        break;
      }
      case NodeKind::kArrayType: {
        const auto* x = static_cast<const ast::ArrayType*>(e);
        out_->push_back('[');
        if (x->len != nullptr) add(expr(x->len));
        add(text("]"));
        add(expr(x->elt));
        break;
      }
      case NodeKind::kStructType:
        out_->append("struct{");
        add(fields(static_cast<const ast::StructType*>(e)->fields, "; ",
                   false));
        add(text("}"));
        break;
      case NodeKind::kFuncType:
        out_->append("func");
        add(signature(static_cast<const ast::FuncType*>(e)));
        break;
      case NodeKind::kInterfaceType:
        out_->append("interface{");
        add(fields(static_cast<const ast::InterfaceType*>(e)->methods, "; ",
                   true));
        add(text("}"));
        break;
      case NodeKind::kMapType: {
        const auto* x = static_cast<const ast::MapType*>(e);
        out_->append("map[");
        add(expr(x->key));
        add(text("]"));
        add(expr(x->value));
        break;
      }
      case NodeKind::kChanType: {
        const auto* x = static_cast<const ast::ChanType*>(e);
        switch (x->dir) {
          case ast::ChanDir::kSend:
            out_->append("chan<- ");
            break;
          case ast::ChanDir::kRecv:
            out_->append("<-chan ");
            break;
          case ast::ChanDir::kBoth:
            out_->append("chan ");
            break;
        }
        add(expr(x->value));
        break;
      }
      default:
        // BadExpr, KeyValueExpr: no source form; Go names the node type.
        out_->append("(ast: *ast.");
        out_->append(ast::NodeKindName(e->kind));
        out_->push_back(')');
        break;
    }
    end(mark);
  }

  std::string* out_;
  std::vector<Piece>& todo_;
};

}  // namespace

void AppendExprString(std::string* out, const ast::Expr* e) {
  // Each thread keeps its stack's memory: the walks of the differential
  // tests write every expression of a tree, millions in a run.
  thread_local std::vector<Piece> todo;
  ExprWriter(out, &todo).Write(e);
}

std::string ExprString(const ast::Expr* e) {
  std::string out;
  AppendExprString(&out, e);
  return out;
}

}  // namespace mw::gofront
