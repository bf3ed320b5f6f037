// The scope depth limit of go/parser's object resolution.
//
// After parsing, go/parser (unless told to skip it) resolves identifiers in
// a second pass that opens a scope for every block, function, struct and
// interface type, if/for/switch/select clause and generic type spec, and
// gives up with "exceeded max scope depth during object resolution" when
// more than 1000 are open at once. Both the package loader and go vet
// parse that way, so such a file does not load. We do not resolve objects,
// but we count scopes in the same order to reject the same files.

#include "gofront/checkScopeDepth.h"

#include <algorithm>
#include <vector>

#include "gofront/walk.h"

namespace mw::gofront {

namespace {

constexpr int kMaxScopeDepth = 1000;

enum class Op : uint8_t { kVisit, kOpen, kClose, kVisitLhs };

struct Task {
  Op op;
  const ast::Node* node;
  Pos pos;
};

// Replays the scope openings of go/parser's resolver: Visit mirrors its
// node cases; other nodes have their children visited in walk order.
class ScopeCounter {
 public:
  bool Run(const ast::File* file, Pos* where) {
    for (auto it = file->decls.rbegin(); it != file->decls.rend(); ++it) {
      stack_.push_back({Op::kVisit, *it, kNoPos});
    }
    while (!stack_.empty()) {
      Task t = stack_.back();
      stack_.pop_back();
      switch (t.op) {
        case Op::kOpen:
          if (++depth_ > kMaxScopeDepth) {
            *where = t.pos;
            return false;
          }
          break;
        case Op::kClose:
          --depth_;
          break;
        case Op::kVisitLhs: {
          // Identifiers on the left of := are declared, not walked.
          const ast::Node* x = t.node;
          while (auto* p = ast::As<ast::ParenExpr>(x)) x = p->x;
          if (x != nullptr && x->kind != ast::NodeKind::kIdent) visit(x);
          break;
        }
        case Op::kVisit:
          visit(t.node);
          break;
      }
    }
    return true;
  }

 private:
  // Tasks of one node are collected in order, then pushed reversed.
  void open(Pos pos) { seq_.push_back({Op::kOpen, nullptr, pos}); }
  void close() { seq_.push_back({Op::kClose, nullptr, kNoPos}); }
  void walk(const ast::Node* n) {
    if (n != nullptr) seq_.push_back({Op::kVisit, n, kNoPos});
  }
  template <class List>
  void walkAll(const List& list) {
    for (const ast::Node* n : list) walk(n);
  }
  void walkTypes(const ast::FieldList* list) {
    if (list == nullptr) return;
    for (const ast::Field* f : list->list) walk(f->type);
  }
  void walkStmtsOf(const ast::BlockStmt* b) {
    if (b != nullptr) walkAll(b->list);
  }

  void visit(const ast::Node* n) {
    seq_.clear();
    describe(n);
    for (auto it = seq_.rbegin(); it != seq_.rend(); ++it) stack_.push_back(*it);
  }

  void describe(const ast::Node* n) {
    using K = ast::NodeKind;
    switch (n->kind) {
      case K::kIdent:
      case K::kBranchStmt:
        return;
      case K::kFuncLit: {
        auto* x = static_cast<const ast::FuncLit*>(n);
        open(x->Pos());
        walkTypes(x->type->params);
        walkTypes(x->type->results);
        walkStmtsOf(x->body);
        close();
        return;
      }
      case K::kSelectorExpr:
        walk(static_cast<const ast::SelectorExpr*>(n)->x);
        return;
      case K::kStructType:
        open(n->Pos());
        walkTypes(static_cast<const ast::StructType*>(n)->fields);
        close();
        return;
      case K::kFuncType: {
        auto* x = static_cast<const ast::FuncType*>(n);
        open(x->Pos());
        walkTypes(x->params);
        walkTypes(x->results);
        close();
        return;
      }
      case K::kInterfaceType:
        open(n->Pos());
        walkTypes(static_cast<const ast::InterfaceType*>(n)->methods);
        close();
        return;
      case K::kCompositeLit: {
        auto* x = static_cast<const ast::CompositeLit*>(n);
        walk(x->type);
        for (const ast::Expr* e : x->elts) {
          if (auto* kv = ast::As<ast::KeyValueExpr>(e)) {
            if (kv->key->kind != K::kIdent) walk(kv->key);
            walk(kv->value);
          } else {
            walk(e);
          }
        }
        return;
      }
      case K::kLabeledStmt:
        walk(static_cast<const ast::LabeledStmt*>(n)->stmt);
        return;
      case K::kAssignStmt: {
        auto* x = static_cast<const ast::AssignStmt*>(n);
        walkAll(x->rhs);
        if (x->tok != TokenKind::kDefine) walkAll(x->lhs);
        return;
      }
      case K::kBlockStmt:
        open(n->Pos());
        walkAll(static_cast<const ast::BlockStmt*>(n)->list);
        close();
        return;
      case K::kIfStmt: {
        auto* x = static_cast<const ast::IfStmt*>(n);
        open(x->Pos());
        walk(x->init);
        walk(x->cond);
        walk(x->body);
        walk(x->else_stmt);
        close();
        return;
      }
      case K::kCaseClause: {
        auto* x = static_cast<const ast::CaseClause*>(n);
        walkAll(x->list);
        open(x->Pos());
        walkAll(x->body);
        close();
        return;
      }
      case K::kSwitchStmt: {
        auto* x = static_cast<const ast::SwitchStmt*>(n);
        open(x->Pos());
        walk(x->init);
        bool tag_scope = x->tag != nullptr && x->init != nullptr;
        if (tag_scope) open(x->tag->Pos());
        walk(x->tag);
        walkStmtsOf(x->body);
        if (tag_scope) close();
        close();
        return;
      }
      case K::kTypeSwitchStmt: {
        auto* x = static_cast<const ast::TypeSwitchStmt*>(n);
        if (x->init != nullptr) {
          open(x->Pos());
          walk(x->init);
        }
        open(x->assign->Pos());
        walk(x->assign);
        walkStmtsOf(x->body);
        close();
        if (x->init != nullptr) close();
        return;
      }
      case K::kCommClause: {
        auto* x = static_cast<const ast::CommClause*>(n);
        open(x->Pos());
        walk(x->comm);
        walkAll(x->body);
        close();
        return;
      }
      case K::kSelectStmt:
        walkStmtsOf(static_cast<const ast::SelectStmt*>(n)->body);
        return;
      case K::kForStmt: {
        auto* x = static_cast<const ast::ForStmt*>(n);
        open(x->Pos());
        walk(x->init);
        walk(x->cond);
        walk(x->post);
        walk(x->body);
        close();
        return;
      }
      case K::kRangeStmt: {
        auto* x = static_cast<const ast::RangeStmt*>(n);
        open(x->Pos());
        walk(x->x);
        for (const ast::Expr* e : {x->key, x->value}) {
          if (e == nullptr) continue;
          if (x->tok == TokenKind::kDefine) {
            seq_.push_back({Op::kVisitLhs, e, kNoPos});
          } else {
            walk(e);
          }
        }
        walk(x->body);
        close();
        return;
      }
      case K::kGenDecl: {
        auto* x = static_cast<const ast::GenDecl*>(n);
        // The scopes of generic type specs stay open to the end of the
        // whole declaration, as the resolver closes them on return.
        int opened = 0;
        for (const ast::Spec* s : x->specs) {
          if (auto* vs = ast::As<ast::ValueSpec>(s)) {
            walkAll(vs->values);
            walk(vs->type);
          } else if (auto* ts = ast::As<ast::TypeSpec>(s)) {
            if (ts->type_params != nullptr) {
              open(ts->Pos());
              ++opened;
              walkTypes(ts->type_params);
            }
            walk(ts->type);
          }
        }
        for (int i = 0; i < opened; ++i) close();
        return;
      }
      case K::kFuncDecl: {
        auto* x = static_cast<const ast::FuncDecl*>(n);
        open(x->Pos());
        walkRecv(x->recv);
        if (x->type->type_params != nullptr) walkTypes(x->type->type_params);
        walkTypes(x->type->params);
        walkTypes(x->type->results);
        walkStmtsOf(x->body);
        close();
        return;
      }
      default:
        ForEachChild(n, [this](const ast::Node* c) { walk(c); });
        return;
    }
  }

  // A receiver's type parameters are declared, everything else walked.
  void walkRecv(const ast::FieldList* recv) {
    if (recv == nullptr || recv->list.empty()) return;
    const ast::Expr* typ = recv->list[0]->type;
    if (auto* star = ast::As<ast::StarExpr>(typ)) typ = star->x;
    std::vector<const ast::Node*> resolve;
    auto declareOrResolve = [&resolve](const ast::Expr* e) {
      if (e != nullptr && e->kind != ast::NodeKind::kIdent) resolve.push_back(e);
    };
    if (auto* ix = ast::As<ast::IndexExpr>(typ)) {
      resolve.push_back(ix->x);
      declareOrResolve(ix->index);
    } else if (auto* il = ast::As<ast::IndexListExpr>(typ)) {
      resolve.push_back(il->x);
      for (const ast::Expr* e : il->indices) declareOrResolve(e);
    } else {
      resolve.push_back(typ);
    }
    for (const ast::Node* e : resolve) walk(e);
    for (size_t i = 1; i < recv->list.size(); ++i) walk(recv->list[i]->type);
  }

  std::vector<Task> stack_;
  std::vector<Task> seq_;
  int depth_ = 1;  // the package scope
};

}  // namespace

bool CheckScopeDepth(const ast::File* file, Pos* where) {
  ScopeCounter counter;
  return counter.Run(file, where);
}

}  // namespace mw::gofront
