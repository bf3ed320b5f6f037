// Walking a syntax tree, after go/ast's Walk and Inspect.
//
// Walk(root, visit) visits root and every node below it depth-first, in
// source order, each node before its children (comment groups attached as
// doc or line comments included, in go/ast.Walk's order). visit returns true
// to descend into the node's children, false to skip them.
//
// The walk keeps its own stack instead of recursing, so a deeply nested
// tree cannot overflow the thread's stack. It reads the tree only; any
// number of walks may run at once on one tree.

#ifndef MODELWARDEN_GOFRONT_WALK_H_
#define MODELWARDEN_GOFRONT_WALK_H_

#include <algorithm>
#include <vector>

#include "gofront/ast.h"

namespace mw::gofront::ast {

// Calls f(child) for each non-null direct child of n, in source order.
template <typename F>
void ForEachChild(const Node* n, F&& f) {
  auto one = [&f](const Node* c) {
    if (c != nullptr) f(c);
  };
  auto all = [&f](const auto& list) {
    for (const Node* c : list) {
      if (c != nullptr) f(c);
    }
  };
  switch (n->kind) {
    case NodeKind::kComment:
    case NodeKind::kBadExpr:
    case NodeKind::kIdent:
    case NodeKind::kBasicLit:
    case NodeKind::kBadStmt:
    case NodeKind::kEmptyStmt:
    case NodeKind::kBadDecl:
      return;
    case NodeKind::kCommentGroup:
      all(static_cast<const CommentGroup*>(n)->list);
      return;
    case NodeKind::kField: {
      auto* x = static_cast<const Field*>(n);
      one(x->doc);
      all(x->names);
      one(x->type);
      one(x->tag);
      one(x->comment);
      return;
    }
    case NodeKind::kFieldList:
      all(static_cast<const FieldList*>(n)->list);
      return;
    case NodeKind::kEllipsis:
      one(static_cast<const Ellipsis*>(n)->elt);
      return;
    case NodeKind::kFuncLit: {
      auto* x = static_cast<const FuncLit*>(n);
      one(x->type);
      one(x->body);
      return;
    }
    case NodeKind::kCompositeLit: {
      auto* x = static_cast<const CompositeLit*>(n);
      one(x->type);
      all(x->elts);
      return;
    }
    case NodeKind::kParenExpr:
      one(static_cast<const ParenExpr*>(n)->x);
      return;
    case NodeKind::kSelectorExpr: {
      auto* x = static_cast<const SelectorExpr*>(n);
      one(x->x);
      one(x->sel);
      return;
    }
    case NodeKind::kIndexExpr: {
      auto* x = static_cast<const IndexExpr*>(n);
      one(x->x);
      one(x->index);
      return;
    }
    case NodeKind::kIndexListExpr: {
      auto* x = static_cast<const IndexListExpr*>(n);
      one(x->x);
      all(x->indices);
      return;
    }
    case NodeKind::kSliceExpr: {
      auto* x = static_cast<const SliceExpr*>(n);
      one(x->x);
      one(x->low);
      one(x->high);
      one(x->max);
      return;
    }
    case NodeKind::kTypeAssertExpr: {
      auto* x = static_cast<const TypeAssertExpr*>(n);
      one(x->x);
      one(x->type);
      return;
    }
    case NodeKind::kCallExpr: {
      auto* x = static_cast<const CallExpr*>(n);
      one(x->fun);
      all(x->args);
      return;
    }
    case NodeKind::kStarExpr:
      one(static_cast<const StarExpr*>(n)->x);
      return;
    case NodeKind::kUnaryExpr:
      one(static_cast<const UnaryExpr*>(n)->x);
      return;
    case NodeKind::kBinaryExpr: {
      auto* x = static_cast<const BinaryExpr*>(n);
      one(x->x);
      one(x->y);
      return;
    }
    case NodeKind::kKeyValueExpr: {
      auto* x = static_cast<const KeyValueExpr*>(n);
      one(x->key);
      one(x->value);
      return;
    }
    case NodeKind::kArrayType: {
      auto* x = static_cast<const ArrayType*>(n);
      one(x->len);
      one(x->elt);
      return;
    }
    case NodeKind::kStructType:
      one(static_cast<const StructType*>(n)->fields);
      return;
    case NodeKind::kFuncType: {
      auto* x = static_cast<const FuncType*>(n);
      one(x->type_params);
      one(x->params);
      one(x->results);
      return;
    }
    case NodeKind::kInterfaceType:
      one(static_cast<const InterfaceType*>(n)->methods);
      return;
    case NodeKind::kMapType: {
      auto* x = static_cast<const MapType*>(n);
      one(x->key);
      one(x->value);
      return;
    }
    case NodeKind::kChanType:
      one(static_cast<const ChanType*>(n)->value);
      return;
    case NodeKind::kDeclStmt:
      one(static_cast<const DeclStmt*>(n)->decl);
      return;
    case NodeKind::kLabeledStmt: {
      auto* x = static_cast<const LabeledStmt*>(n);
      one(x->label);
      one(x->stmt);
      return;
    }
    case NodeKind::kExprStmt:
      one(static_cast<const ExprStmt*>(n)->x);
      return;
    case NodeKind::kSendStmt: {
      auto* x = static_cast<const SendStmt*>(n);
      one(x->chan);
      one(x->value);
      return;
    }
    case NodeKind::kIncDecStmt:
      one(static_cast<const IncDecStmt*>(n)->x);
      return;
    case NodeKind::kAssignStmt: {
      auto* x = static_cast<const AssignStmt*>(n);
      all(x->lhs);
      all(x->rhs);
      return;
    }
    case NodeKind::kGoStmt:
      one(static_cast<const GoStmt*>(n)->call);
      return;
    case NodeKind::kDeferStmt:
      one(static_cast<const DeferStmt*>(n)->call);
      return;
    case NodeKind::kReturnStmt:
      all(static_cast<const ReturnStmt*>(n)->results);
      return;
    case NodeKind::kBranchStmt:
      one(static_cast<const BranchStmt*>(n)->label);
      return;
    case NodeKind::kBlockStmt:
      all(static_cast<const BlockStmt*>(n)->list);
      return;
    case NodeKind::kIfStmt: {
      auto* x = static_cast<const IfStmt*>(n);
      one(x->init);
      one(x->cond);
      one(x->body);
      one(x->else_stmt);
      return;
    }
    case NodeKind::kCaseClause: {
      auto* x = static_cast<const CaseClause*>(n);
      all(x->list);
      all(x->body);
      return;
    }
    case NodeKind::kSwitchStmt: {
      auto* x = static_cast<const SwitchStmt*>(n);
      one(x->init);
      one(x->tag);
      one(x->body);
      return;
    }
    case NodeKind::kTypeSwitchStmt: {
      auto* x = static_cast<const TypeSwitchStmt*>(n);
      one(x->init);
      one(x->assign);
      one(x->body);
      return;
    }
    case NodeKind::kCommClause: {
      auto* x = static_cast<const CommClause*>(n);
      one(x->comm);
      all(x->body);
      return;
    }
    case NodeKind::kSelectStmt:
      one(static_cast<const SelectStmt*>(n)->body);
      return;
    case NodeKind::kForStmt: {
      auto* x = static_cast<const ForStmt*>(n);
      one(x->init);
      one(x->cond);
      one(x->post);
      one(x->body);
      return;
    }
    case NodeKind::kRangeStmt: {
      auto* x = static_cast<const RangeStmt*>(n);
      one(x->key);
      one(x->value);
      one(x->x);
      one(x->body);
      return;
    }
    case NodeKind::kImportSpec: {
      auto* x = static_cast<const ImportSpec*>(n);
      one(x->doc);
      one(x->name);
      one(x->path);
      one(x->comment);
      return;
    }
    case NodeKind::kValueSpec: {
      auto* x = static_cast<const ValueSpec*>(n);
      one(x->doc);
      all(x->names);
      one(x->type);
      all(x->values);
      one(x->comment);
      return;
    }
    case NodeKind::kTypeSpec: {
      auto* x = static_cast<const TypeSpec*>(n);
      one(x->doc);
      one(x->name);
      one(x->type_params);
      one(x->type);
      one(x->comment);
      return;
    }
    case NodeKind::kGenDecl: {
      auto* x = static_cast<const GenDecl*>(n);
      one(x->doc);
      all(x->specs);
      return;
    }
    case NodeKind::kFuncDecl: {
      auto* x = static_cast<const FuncDecl*>(n);
      one(x->doc);
      one(x->recv);
      one(x->name);
      one(x->type);
      one(x->body);
      return;
    }
    case NodeKind::kFile: {
      // File.comments is not walked: every group in it that belongs to a
      // node has been reached through that node already (as go/ast does).
      auto* x = static_cast<const File*>(n);
      one(x->doc);
      one(x->name);
      all(x->decls);
      return;
    }
  }
}

// Visits root and its descendants; see the file comment.
template <typename Visit>
void Walk(const Node* root, Visit&& visit) {
  if (root == nullptr) return;
  std::vector<const Node*> stack;
  stack.reserve(64);
  stack.push_back(root);
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    if (!visit(n)) continue;
    // Children are pushed in source order and then reversed, so the first
    // child is on top and is visited next.
    size_t mark = stack.size();
    ForEachChild(n, [&stack](const Node* c) { stack.push_back(c); });
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
}

}  // namespace mw::gofront::ast

namespace mw::gofront {
using ast::ForEachChild;
using ast::Walk;
}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_WALK_H_
