#include "gofront/nodeRendering.h"

#include <span>
#include <string_view>
#include <vector>

namespace mw::gofront {
namespace {

using ast::NodeKind;

// Nesting beyond this many nodes is cut short, so that a pathological tree
// (a thousand nested pointers) can neither exhaust the stack nor flood a
// message.
constexpr int kMaxDepth = 64;

// One member of a node, as fmt sees the go/ast field.
struct Member {
  enum class Kind : uint8_t {
    kPos,      // token.Pos
    kNode,     // a node pointer (nil allowed)
    kList,     // a slice of node pointers
    kBool,     // bool
    kToken,    // token.Token
    kChanDir,  // ast.ChanDir
    kString,   // string
  };
  Kind kind = Kind::kPos;
  // For kNode: the field's static type when it is a concrete pointer
  // ("*ast.FieldList"), empty when the field is an interface (ast.Expr),
  // whose nil prints differently. For kList: unused.
  std::string_view static_type;
  Pos pos = kNoPos;
  const ast::Node* node = nullptr;
  std::vector<const ast::Node*> list;
  bool flag = false;
  TokenKind token = TokenKind::kIllegal;
  ast::ChanDir dir = ast::ChanDir::kBoth;
  std::string_view text;
};

class Members {
 public:
  void P(Pos p) { add(Member::Kind::kPos).pos = p; }
  // An interface-typed field (ast.Expr, ast.Stmt, ast.Decl, ast.Spec).
  void I(const ast::Node* n) { add(Member::Kind::kNode).node = n; }
  // A field of concrete pointer type; `type` is how Go names it.
  void N(const ast::Node* n, std::string_view type) {
    Member& m = add(Member::Kind::kNode);
    m.node = n;
    m.static_type = type;
  }
  template <class T>
  void L(std::span<T* const> items) {
    Member& m = add(Member::Kind::kList);
    m.list.assign(items.begin(), items.end());
  }
  template <class T>
  void L(std::span<T*> items) {
    L(std::span<T* const>(items));
  }
  void B(bool b) { add(Member::Kind::kBool).flag = b; }
  void T(TokenKind t) { add(Member::Kind::kToken).token = t; }
  void D(ast::ChanDir d) { add(Member::Kind::kChanDir).dir = d; }
  void S(std::string_view s) { add(Member::Kind::kString).text = s; }

  const std::vector<Member>& items() const { return items_; }

 private:
  Member& add(Member::Kind k) {
    items_.emplace_back();
    items_.back().kind = k;
    return items_.back();
  }
  std::vector<Member> items_;
};

// go/ast's fields of each node type, in declaration order.
void collectMembers(const ast::Node* n, Members* m) {
  constexpr std::string_view kFieldList = "*ast.FieldList";
  constexpr std::string_view kCommentGroup = "*ast.CommentGroup";
  constexpr std::string_view kIdent = "*ast.Ident";
  constexpr std::string_view kBlockStmt = "*ast.BlockStmt";
  constexpr std::string_view kBasicLit = "*ast.BasicLit";
  switch (n->kind) {
    case NodeKind::kBadExpr: {
      const auto* x = static_cast<const ast::BadExpr*>(n);
      m->P(x->from), m->P(x->to);
      return;
    }
    case NodeKind::kIdent:  // printed by name; never asked for members
      return;
    case NodeKind::kEllipsis: {
      const auto* x = static_cast<const ast::Ellipsis*>(n);
      m->P(x->ellipsis), m->I(x->elt);
      return;
    }
    case NodeKind::kBasicLit: {
      const auto* x = static_cast<const ast::BasicLit*>(n);
      m->P(x->value_pos), m->P(x->End()), m->T(x->kind), m->S(x->value);
      return;
    }
    case NodeKind::kFuncLit: {
      const auto* x = static_cast<const ast::FuncLit*>(n);
      m->N(x->type, "*ast.FuncType"), m->N(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kCompositeLit: {
      const auto* x = static_cast<const ast::CompositeLit*>(n);
      m->I(x->type), m->P(x->lbrace), m->L(x->elts), m->P(x->rbrace);
      m->B(x->incomplete);
      return;
    }
    case NodeKind::kParenExpr: {
      const auto* x = static_cast<const ast::ParenExpr*>(n);
      m->P(x->lparen), m->I(x->x), m->P(x->rparen);
      return;
    }
    case NodeKind::kSelectorExpr: {
      const auto* x = static_cast<const ast::SelectorExpr*>(n);
      m->I(x->x), m->N(x->sel, kIdent);
      return;
    }
    case NodeKind::kIndexExpr: {
      const auto* x = static_cast<const ast::IndexExpr*>(n);
      m->I(x->x), m->P(x->lbrack), m->I(x->index), m->P(x->rbrack);
      return;
    }
    case NodeKind::kIndexListExpr: {
      const auto* x = static_cast<const ast::IndexListExpr*>(n);
      m->I(x->x), m->P(x->lbrack), m->L(x->indices), m->P(x->rbrack);
      return;
    }
    case NodeKind::kSliceExpr: {
      const auto* x = static_cast<const ast::SliceExpr*>(n);
      m->I(x->x), m->P(x->lbrack), m->I(x->low), m->I(x->high), m->I(x->max);
      m->B(x->slice3), m->P(x->rbrack);
      return;
    }
    case NodeKind::kTypeAssertExpr: {
      const auto* x = static_cast<const ast::TypeAssertExpr*>(n);
      m->I(x->x), m->P(x->lparen), m->I(x->type), m->P(x->rparen);
      return;
    }
    case NodeKind::kCallExpr: {
      const auto* x = static_cast<const ast::CallExpr*>(n);
      m->I(x->fun), m->P(x->lparen), m->L(x->args), m->P(x->ellipsis);
      m->P(x->rparen);
      return;
    }
    case NodeKind::kStarExpr: {
      const auto* x = static_cast<const ast::StarExpr*>(n);
      m->P(x->star), m->I(x->x);
      return;
    }
    case NodeKind::kUnaryExpr: {
      const auto* x = static_cast<const ast::UnaryExpr*>(n);
      m->P(x->op_pos), m->T(x->op), m->I(x->x);
      return;
    }
    case NodeKind::kBinaryExpr: {
      const auto* x = static_cast<const ast::BinaryExpr*>(n);
      m->I(x->x), m->P(x->op_pos), m->T(x->op), m->I(x->y);
      return;
    }
    case NodeKind::kKeyValueExpr: {
      const auto* x = static_cast<const ast::KeyValueExpr*>(n);
      m->I(x->key), m->P(x->colon), m->I(x->value);
      return;
    }
    case NodeKind::kArrayType: {
      const auto* x = static_cast<const ast::ArrayType*>(n);
      m->P(x->lbrack), m->I(x->len), m->I(x->elt);
      return;
    }
    case NodeKind::kStructType: {
      const auto* x = static_cast<const ast::StructType*>(n);
      m->P(x->struct_pos), m->N(x->fields, kFieldList), m->B(x->incomplete);
      return;
    }
    case NodeKind::kFuncType: {
      const auto* x = static_cast<const ast::FuncType*>(n);
      m->P(x->func_pos), m->N(x->type_params, kFieldList);
      m->N(x->params, kFieldList), m->N(x->results, kFieldList);
      return;
    }
    case NodeKind::kInterfaceType: {
      const auto* x = static_cast<const ast::InterfaceType*>(n);
      m->P(x->interface_pos), m->N(x->methods, kFieldList);
      m->B(x->incomplete);
      return;
    }
    case NodeKind::kMapType: {
      const auto* x = static_cast<const ast::MapType*>(n);
      m->P(x->map_pos), m->I(x->key), m->I(x->value);
      return;
    }
    case NodeKind::kChanType: {
      const auto* x = static_cast<const ast::ChanType*>(n);
      m->P(x->begin), m->P(x->arrow), m->D(x->dir), m->I(x->value);
      return;
    }
    case NodeKind::kBadStmt: {
      const auto* x = static_cast<const ast::BadStmt*>(n);
      m->P(x->from), m->P(x->to);
      return;
    }
    case NodeKind::kDeclStmt:
      m->I(static_cast<const ast::DeclStmt*>(n)->decl);
      return;
    case NodeKind::kEmptyStmt: {
      const auto* x = static_cast<const ast::EmptyStmt*>(n);
      m->P(x->semicolon), m->B(x->implicit);
      return;
    }
    case NodeKind::kLabeledStmt: {
      const auto* x = static_cast<const ast::LabeledStmt*>(n);
      m->N(x->label, kIdent), m->P(x->colon), m->I(x->stmt);
      return;
    }
    case NodeKind::kExprStmt:
      m->I(static_cast<const ast::ExprStmt*>(n)->x);
      return;
    case NodeKind::kSendStmt: {
      const auto* x = static_cast<const ast::SendStmt*>(n);
      m->I(x->chan), m->P(x->arrow), m->I(x->value);
      return;
    }
    case NodeKind::kIncDecStmt: {
      const auto* x = static_cast<const ast::IncDecStmt*>(n);
      m->I(x->x), m->P(x->tok_pos), m->T(x->tok);
      return;
    }
    case NodeKind::kAssignStmt: {
      const auto* x = static_cast<const ast::AssignStmt*>(n);
      m->L(x->lhs), m->P(x->tok_pos), m->T(x->tok), m->L(x->rhs);
      return;
    }
    case NodeKind::kGoStmt: {
      const auto* x = static_cast<const ast::GoStmt*>(n);
      m->P(x->go_pos), m->N(x->call, "*ast.CallExpr");
      return;
    }
    case NodeKind::kDeferStmt: {
      const auto* x = static_cast<const ast::DeferStmt*>(n);
      m->P(x->defer_pos), m->N(x->call, "*ast.CallExpr");
      return;
    }
    case NodeKind::kReturnStmt: {
      const auto* x = static_cast<const ast::ReturnStmt*>(n);
      m->P(x->return_pos), m->L(x->results);
      return;
    }
    case NodeKind::kBranchStmt: {
      const auto* x = static_cast<const ast::BranchStmt*>(n);
      m->P(x->tok_pos), m->T(x->tok), m->N(x->label, kIdent);
      return;
    }
    case NodeKind::kBlockStmt: {
      const auto* x = static_cast<const ast::BlockStmt*>(n);
      m->P(x->lbrace), m->L(x->list), m->P(x->rbrace);
      return;
    }
    case NodeKind::kIfStmt: {
      const auto* x = static_cast<const ast::IfStmt*>(n);
      m->P(x->if_pos), m->I(x->init), m->I(x->cond), m->N(x->body, kBlockStmt);
      m->I(x->else_stmt);
      return;
    }
    case NodeKind::kCaseClause: {
      const auto* x = static_cast<const ast::CaseClause*>(n);
      m->P(x->case_pos), m->L(x->list), m->P(x->colon), m->L(x->body);
      return;
    }
    case NodeKind::kSwitchStmt: {
      const auto* x = static_cast<const ast::SwitchStmt*>(n);
      m->P(x->switch_pos), m->I(x->init), m->I(x->tag);
      m->N(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kTypeSwitchStmt: {
      const auto* x = static_cast<const ast::TypeSwitchStmt*>(n);
      m->P(x->switch_pos), m->I(x->init), m->I(x->assign);
      m->N(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kCommClause: {
      const auto* x = static_cast<const ast::CommClause*>(n);
      m->P(x->case_pos), m->I(x->comm), m->P(x->colon), m->L(x->body);
      return;
    }
    case NodeKind::kSelectStmt: {
      const auto* x = static_cast<const ast::SelectStmt*>(n);
      m->P(x->select_pos), m->N(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kForStmt: {
      const auto* x = static_cast<const ast::ForStmt*>(n);
      m->P(x->for_pos), m->I(x->init), m->I(x->cond), m->I(x->post);
      m->N(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kRangeStmt: {
      const auto* x = static_cast<const ast::RangeStmt*>(n);
      m->P(x->for_pos), m->I(x->key), m->I(x->value), m->P(x->tok_pos);
      m->T(x->tok), m->P(x->range_pos), m->I(x->x), m->N(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kImportSpec: {
      const auto* x = static_cast<const ast::ImportSpec*>(n);
      m->N(x->doc, kCommentGroup), m->N(x->name, kIdent);
      m->N(x->path, kBasicLit), m->N(x->comment, kCommentGroup);
      m->P(x->end_pos);
      return;
    }
    case NodeKind::kValueSpec: {
      const auto* x = static_cast<const ast::ValueSpec*>(n);
      m->N(x->doc, kCommentGroup), m->L(x->names), m->I(x->type);
      m->L(x->values), m->N(x->comment, kCommentGroup);
      return;
    }
    case NodeKind::kTypeSpec: {
      const auto* x = static_cast<const ast::TypeSpec*>(n);
      m->N(x->doc, kCommentGroup), m->N(x->name, kIdent);
      m->N(x->type_params, kFieldList), m->P(x->assign), m->I(x->type);
      m->N(x->comment, kCommentGroup);
      return;
    }
    case NodeKind::kBadDecl: {
      const auto* x = static_cast<const ast::BadDecl*>(n);
      m->P(x->from), m->P(x->to);
      return;
    }
    case NodeKind::kGenDecl: {
      const auto* x = static_cast<const ast::GenDecl*>(n);
      m->N(x->doc, kCommentGroup), m->P(x->tok_pos), m->T(x->tok);
      m->P(x->lparen), m->L(x->specs), m->P(x->rparen);
      return;
    }
    case NodeKind::kFuncDecl: {
      const auto* x = static_cast<const ast::FuncDecl*>(n);
      m->N(x->doc, kCommentGroup), m->N(x->recv, kFieldList);
      m->N(x->name, kIdent), m->N(x->type, "*ast.FuncType");
      m->N(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kComment: {
      const auto* x = static_cast<const ast::Comment*>(n);
      m->P(x->slash), m->S(x->text);
      return;
    }
    case NodeKind::kCommentGroup:
      m->L(static_cast<const ast::CommentGroup*>(n)->list);
      return;
    case NodeKind::kField: {
      const auto* x = static_cast<const ast::Field*>(n);
      m->N(x->doc, kCommentGroup), m->L(x->names), m->I(x->type);
      m->N(x->tag, kBasicLit), m->N(x->comment, kCommentGroup);
      return;
    }
    case NodeKind::kFieldList: {
      const auto* x = static_cast<const ast::FieldList*>(n);
      m->P(x->opening), m->L(x->list), m->P(x->closing);
      return;
    }
    case NodeKind::kFile: {
      // Go's File also has Scope and Unresolved, which stay nil and empty
      // without object resolution; our tree has neither.
      const auto* x = static_cast<const ast::File*>(n);
      m->N(x->doc, kCommentGroup), m->P(x->package_pos);
      m->N(x->name, kIdent), m->L(x->decls), m->P(x->file_start);
      m->P(x->file_end), m->N(nullptr, "*ast.Scope"), m->L(x->imports);
      m->L(std::span<ast::Ident* const>()), m->L(x->comments);
      m->S(x->go_version);
      return;
    }
  }
}

// go/token's number for t: fmt prints a token.Token as its number inside a
// "%!verb(T=...)" marker, where it calls no String method. Our kinds follow
// go/token's order without its unexported group markers.
int goTokenNumber(TokenKind t) {
  int i = static_cast<int>(t);
  if (t <= TokenKind::kComment) return i;
  if (t <= TokenKind::kString) return i + 1;  // literal_beg
  if (t <= TokenKind::kColon) return i + 3;   // literal_end, operator_beg
  if (t == TokenKind::kTilde) return 88;      // after keyword_end, additional_beg
  // operator_end and keyword_beg, and kTilde which Go puts after the keywords.
  return i + 4;
}

struct Renderer {
  std::string* out;
  char verb;

  void marker(std::string_view type) {
    out->append("%!");
    out->push_back(verb);
    out->push_back('(');
    out->append(type);
    out->push_back('=');
  }

  void number(uint64_t v) { out->append(std::to_string(v)); }

  // "&{members}". `quiet` is fmt's state inside a marker: plain values, no
  // String methods.
  void node(const ast::Node* n, bool quiet, int depth) {
    if (depth > kMaxDepth) {
      out->append("&{...}");
      return;
    }
    Members m;
    collectMembers(n, &m);
    out->append("&{");
    bool first = true;
    for (const Member& item : m.items()) {
      if (!first) out->push_back(' ');
      first = false;
      member(item, quiet, depth);
    }
    out->push_back('}');
  }

  // A node held by a member or a list element. `type` is the field's
  // static type, empty for an interface field.
  void value(const ast::Node* n, std::string_view type, bool quiet,
             int depth) {
    if (n == nullptr) {
      // A nil interface prints "<nil>"; so does a nil *Ident, whose String
      // method handles nil; any other nil pointer is a bad value for %s.
      if (quiet || verb == 'v' || type.empty() || type == "*ast.Ident") {
        out->append("<nil>");
      } else {
        marker(type);
        out->append("<nil>)");
      }
      return;
    }
    if (n->kind == NodeKind::kIdent) {
      out->append(static_cast<const ast::Ident*>(n)->name);
      return;
    }
    if (quiet || verb == 'v') {
      node(n, quiet, depth + 1);
      return;
    }
    std::string type_name = "*ast.";
    type_name.append(ast::NodeKindName(n->kind));
    marker(type_name);
    node(n, /*quiet=*/true, depth + 1);
    out->push_back(')');
  }

  void member(const Member& m, bool quiet, int depth) {
    bool plain = quiet || verb == 'v';
    switch (m.kind) {
      case Member::Kind::kPos:
        if (!plain) marker("token.Pos");
        number(m.pos);
        if (!plain) out->push_back(')');
        return;
      case Member::Kind::kNode:
        value(m.node, m.static_type, quiet, depth);
        return;
      case Member::Kind::kList: {
        out->push_back('[');
        for (size_t i = 0; i < m.list.size(); ++i) {
          if (i > 0) out->push_back(' ');
          value(m.list[i], "", quiet, depth);
        }
        out->push_back(']');
        return;
      }
      case Member::Kind::kBool:
        if (!plain) marker("bool");
        out->append(m.flag ? "true" : "false");
        if (!plain) out->push_back(')');
        return;
      case Member::Kind::kToken:
        if (quiet) {
          number(static_cast<uint64_t>(goTokenNumber(m.token)));
        } else {
          out->append(TokenString(m.token));
        }
        return;
      case Member::Kind::kChanDir:
        if (!plain) marker("ast.ChanDir");
        number(static_cast<uint64_t>(m.dir));
        if (!plain) out->push_back(')');
        return;
      case Member::Kind::kString:
        out->append(m.text);
        return;
    }
  }
};

void renderForFormat(const void* value, char verb, std::string* out) {
  AppendNodeRendering(out, static_cast<const ast::Node*>(value), verb);
}

}  // namespace

void AppendNodeRendering(std::string* out, const ast::Node* n, char verb) {
  Renderer r{out, verb};
  if (n == nullptr) {
    if (verb == 'v') {
      out->append("<nil>");
    } else {
      r.marker("<nil>");
      out->pop_back();  // fmt writes "%!s(<nil>)", without "="
      out->push_back(')');
    }
    return;
  }
  if (n->kind == NodeKind::kIdent) {  // *ast.Ident has a String method
    out->append(static_cast<const ast::Ident*>(n)->name);
    return;
  }
  r.node(n, /*quiet=*/false, 0);
}

std::string RenderNode(const ast::Node* n, char verb) {
  std::string out;
  AppendNodeRendering(&out, n, verb);
  return out;
}

FormatArg NodeArg(const ast::Node* n) {
  return FormatArg::Custom(n, &renderForFormat);
}

}  // namespace mw::gofront
