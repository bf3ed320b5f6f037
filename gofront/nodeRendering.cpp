/*
 * Turns a syntax tree node into the text that formatting the go/ast node with a verb such as %s or
 * %v is meant to give. A node is first flattened into an ordered list of typed members, then a
 * renderer writes that list between "&{" and "}" and recurses into member nodes. Identifiers are
 * caught before flattening and print as their bare name. With %v values are written plainly; with
 * another verb, values that have no text form are wrapped in "%!verb(type=value)", and everything
 * inside such a wrapper is plain again. The tree is only read, and output is only appended to the
 * caller's string.
 */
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
  // With a verb other than %v, positions, booleans and channel directions need a type marker,
  // while tokens and strings are written directly. A list writes bare brackets and leaves the
  // choice to each element.
  enum class Kind : uint8_t {
    kPos,      // token.Pos
    kNode,     // a node pointer (nil allowed)
    kList,     // a slice of node pointers
    kBool,     // bool
    kToken,    // token.Token
    kChanDir,  // ast.ChanDir
    kString,   // string
  };
  // The kind decides which of the fields below means something; the others keep their defaults and
  // are not read when the member is printed.
  Kind kind = Kind::kPos;
  // For kNode: the field's static type when it is a concrete pointer
  // ("*ast.FieldList"), empty when the field is an interface (ast.Expr),
  // whose nil prints differently. For kList: unused.
  std::string_view static_type;
  Pos pos = kNoPos;
  // Not owned: the member points into the tree, which must stay alive and unchanged while it is
  // rendered.
  const ast::Node* node = nullptr;
  // Holds copies of the pointers, converted to the base node type, so that lists of different
  // element types can share one printing loop.
  std::vector<const ast::Node*> list;
  bool flag = false;
  TokenKind token = TokenKind::kIllegal;
  ast::ChanDir dir = ast::ChanDir::kBoth;
  // A view, so the characters it refers to must outlive the rendering of this member.
  std::string_view text;
};

// Collects the members of one node in call order, which is also print order. The methods differ in
// the kind they record and, for nodes, in whether a static type is kept for printing a null
// pointer.
class Members {
 public:
  void pos(Pos p) { add(Member::Kind::kPos).pos = p; }
  // An interface-typed field (ast.Expr, ast.Stmt, ast.Decl, ast.Spec).
  void iface(const ast::Node* n) { add(Member::Kind::kNode).node = n; }
  // A field of concrete pointer type; `type` is how Go names it.
  void node(const ast::Node* n, std::string_view type) {
    // The reference points into the vector and is good only until the next add, so both fields are
    // filled in before anything else is appended.
    Member& m = add(Member::Kind::kNode);
    m.node = n;
    m.static_type = type;
  }
  // An empty span still records a member, which prints as "[]"; skipping it would shift the
  // members that follow. The element type must convert to a base node pointer.
  template <class T>
  void list(std::span<T* const> items) {
    Member& m = add(Member::Kind::kList);
    m.list.assign(items.begin(), items.end());
  }
  // Template deduction does not consider the conversion from a span of mutable pointers to one of
  // const pointers, so that form needs its own overload. The explicit conversion then selects the
  // overload above, not this one again.
  template <class T>
  void list(std::span<T*> items) {
    list(std::span<T* const>(items));
  }
  void flag(bool b) { add(Member::Kind::kBool).flag = b; }
  void token(TokenKind t) { add(Member::Kind::kToken).token = t; }
  void dir(ast::ChanDir d) { add(Member::Kind::kChanDir).dir = d; }
  void text(std::string_view s) { add(Member::Kind::kString).text = s; }

  const std::vector<Member>& items() const { return items_; }

 private:
  // Appends a member with default values and returns it for the caller to fill in. The reference
  // dangles once a later append makes the vector grow, so it must not be kept.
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
  // Call order within a case is output order; the comma operator evaluates left to right, so calls
  // sharing a line keep it too. There is no default case: a kind without its own case would
  // collect nothing and print as "&{}".
  switch (n->kind) {
    case NodeKind::kBadExpr: {
      const auto* x = static_cast<const ast::BadExpr*>(n);
      m->pos(x->from), m->pos(x->to);
      return;
    }
    // Both the entry function and Renderer::value write an identifier's name and return before
    // they reach node(), which is the only caller of this function.
    case NodeKind::kIdent:  // printed by name; never asked for members
      return;
    case NodeKind::kEllipsis: {
      const auto* x = static_cast<const ast::Ellipsis*>(n);
      m->pos(x->ellipsis), m->iface(x->elt);
      return;
    }
    case NodeKind::kBasicLit: {
      const auto* x = static_cast<const ast::BasicLit*>(n);
      // The end position is not a stored field here but computed by End(); it is recorded as a
      // plain position, like the start.
      m->pos(x->value_pos), m->pos(x->End()), m->token(x->kind);
      m->text(x->value());
      return;
    }
    case NodeKind::kFuncLit: {
      const auto* x = static_cast<const ast::FuncLit*>(n);
      m->node(x->type, "*ast.FuncType"), m->node(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kCompositeLit: {
      const auto* x = static_cast<const ast::CompositeLit*>(n);
      m->iface(x->type), m->pos(x->lbrace), m->list(x->elts), m->pos(x->rbrace);
      m->flag(x->incomplete);
      return;
    }
    case NodeKind::kParenExpr: {
      const auto* x = static_cast<const ast::ParenExpr*>(n);
      m->pos(x->lparen), m->iface(x->x), m->pos(x->rparen);
      return;
    }
    case NodeKind::kSelectorExpr: {
      const auto* x = static_cast<const ast::SelectorExpr*>(n);
      m->iface(x->x), m->node(x->sel, kIdent);
      return;
    }
    case NodeKind::kIndexExpr: {
      const auto* x = static_cast<const ast::IndexExpr*>(n);
      m->iface(x->x), m->pos(x->lbrack), m->iface(x->index), m->pos(x->rbrack);
      return;
    }
    case NodeKind::kIndexListExpr: {
      const auto* x = static_cast<const ast::IndexListExpr*>(n);
      m->iface(x->x), m->pos(x->lbrack), m->list(x->indices), m->pos(x->rbrack);
      return;
    }
    case NodeKind::kSliceExpr: {
      const auto* x = static_cast<const ast::SliceExpr*>(n);
      m->iface(x->x), m->pos(x->lbrack), m->iface(x->low), m->iface(x->high);
      m->iface(x->max);
      m->flag(x->slice3), m->pos(x->rbrack);
      return;
    }
    case NodeKind::kTypeAssertExpr: {
      const auto* x = static_cast<const ast::TypeAssertExpr*>(n);
      m->iface(x->x), m->pos(x->lparen), m->iface(x->type), m->pos(x->rparen);
      return;
    }
    case NodeKind::kCallExpr: {
      const auto* x = static_cast<const ast::CallExpr*>(n);
      m->iface(x->fun), m->pos(x->lparen), m->list(x->args);
      m->pos(x->ellipsis);
      m->pos(x->rparen);
      return;
    }
    // For `*string` with the star at position 10, these two members print as "&{%!s(token.Pos=10)
    // string}" with %s and as "&{10 string}" with %v.
    case NodeKind::kStarExpr: {
      const auto* x = static_cast<const ast::StarExpr*>(n);
      m->pos(x->star), m->iface(x->x);
      return;
    }
    case NodeKind::kUnaryExpr: {
      const auto* x = static_cast<const ast::UnaryExpr*>(n);
      m->pos(x->op_pos), m->token(x->op), m->iface(x->x);
      return;
    }
    case NodeKind::kBinaryExpr: {
      const auto* x = static_cast<const ast::BinaryExpr*>(n);
      m->iface(x->x), m->pos(x->op_pos), m->token(x->op), m->iface(x->y);
      return;
    }
    case NodeKind::kKeyValueExpr: {
      const auto* x = static_cast<const ast::KeyValueExpr*>(n);
      m->iface(x->key), m->pos(x->colon), m->iface(x->value);
      return;
    }
    case NodeKind::kArrayType: {
      const auto* x = static_cast<const ast::ArrayType*>(n);
      m->pos(x->lbrack), m->iface(x->len), m->iface(x->elt);
      return;
    }
    case NodeKind::kStructType: {
      const auto* x = static_cast<const ast::StructType*>(n);
      m->pos(x->struct_pos), m->node(x->fields, kFieldList);
      m->flag(x->incomplete);
      return;
    }
    case NodeKind::kFuncType: {
      const auto* x = static_cast<const ast::FuncType*>(n);
      m->pos(x->func_pos), m->node(x->type_params, kFieldList);
      m->node(x->params, kFieldList), m->node(x->results, kFieldList);
      return;
    }
    case NodeKind::kInterfaceType: {
      const auto* x = static_cast<const ast::InterfaceType*>(n);
      m->pos(x->interface_pos), m->node(x->methods, kFieldList);
      m->flag(x->incomplete);
      return;
    }
    case NodeKind::kMapType: {
      const auto* x = static_cast<const ast::MapType*>(n);
      m->pos(x->map_pos), m->iface(x->key), m->iface(x->value);
      return;
    }
    case NodeKind::kChanType: {
      const auto* x = static_cast<const ast::ChanType*>(n);
      m->pos(x->begin), m->pos(x->arrow), m->dir(x->dir), m->iface(x->value);
      return;
    }
    case NodeKind::kBadStmt: {
      const auto* x = static_cast<const ast::BadStmt*>(n);
      m->pos(x->from), m->pos(x->to);
      return;
    }
    case NodeKind::kDeclStmt:
      m->iface(static_cast<const ast::DeclStmt*>(n)->decl);
      return;
    case NodeKind::kEmptyStmt: {
      const auto* x = static_cast<const ast::EmptyStmt*>(n);
      m->pos(x->semicolon), m->flag(x->implicit);
      return;
    }
    case NodeKind::kLabeledStmt: {
      const auto* x = static_cast<const ast::LabeledStmt*>(n);
      m->node(x->label, kIdent), m->pos(x->colon), m->iface(x->stmt);
      return;
    }
    case NodeKind::kExprStmt:
      m->iface(static_cast<const ast::ExprStmt*>(n)->x);
      return;
    case NodeKind::kSendStmt: {
      const auto* x = static_cast<const ast::SendStmt*>(n);
      m->iface(x->chan), m->pos(x->arrow), m->iface(x->value);
      return;
    }
    case NodeKind::kIncDecStmt: {
      const auto* x = static_cast<const ast::IncDecStmt*>(n);
      m->iface(x->x), m->pos(x->tok_pos), m->token(x->tok);
      return;
    }
    case NodeKind::kAssignStmt: {
      const auto* x = static_cast<const ast::AssignStmt*>(n);
      m->list(x->lhs), m->pos(x->tok_pos), m->token(x->tok), m->list(x->rhs);
      return;
    }
    case NodeKind::kGoStmt: {
      const auto* x = static_cast<const ast::GoStmt*>(n);
      m->pos(x->go_pos), m->node(x->call, "*ast.CallExpr");
      return;
    }
    case NodeKind::kDeferStmt: {
      const auto* x = static_cast<const ast::DeferStmt*>(n);
      m->pos(x->defer_pos), m->node(x->call, "*ast.CallExpr");
      return;
    }
    case NodeKind::kReturnStmt: {
      const auto* x = static_cast<const ast::ReturnStmt*>(n);
      m->pos(x->return_pos), m->list(x->results);
      return;
    }
    // A branch without a label has a null identifier here. Because its static type is
    // "*ast.Ident", it prints as "<nil>" without a marker even under %s.
    case NodeKind::kBranchStmt: {
      const auto* x = static_cast<const ast::BranchStmt*>(n);
      m->pos(x->tok_pos), m->token(x->tok), m->node(x->label, kIdent);
      return;
    }
    case NodeKind::kBlockStmt: {
      const auto* x = static_cast<const ast::BlockStmt*>(n);
      m->pos(x->lbrace), m->list(x->list), m->pos(x->rbrace);
      return;
    }
    // A missing init or else is a null interface and prints as "<nil>", but a null body, having a
    // concrete pointer type, would print under %s as "%!s(*ast.BlockStmt=<nil>)".
    case NodeKind::kIfStmt: {
      const auto* x = static_cast<const ast::IfStmt*>(n);
      m->pos(x->if_pos), m->iface(x->init), m->iface(x->cond);
      m->node(x->body, kBlockStmt);
      m->iface(x->else_stmt);
      return;
    }
    case NodeKind::kCaseClause: {
      const auto* x = static_cast<const ast::CaseClause*>(n);
      m->pos(x->case_pos), m->list(x->list), m->pos(x->colon), m->list(x->body);
      return;
    }
    case NodeKind::kSwitchStmt: {
      const auto* x = static_cast<const ast::SwitchStmt*>(n);
      m->pos(x->switch_pos), m->iface(x->init), m->iface(x->tag);
      m->node(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kTypeSwitchStmt: {
      const auto* x = static_cast<const ast::TypeSwitchStmt*>(n);
      m->pos(x->switch_pos), m->iface(x->init), m->iface(x->assign);
      m->node(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kCommClause: {
      const auto* x = static_cast<const ast::CommClause*>(n);
      m->pos(x->case_pos), m->iface(x->comm), m->pos(x->colon);
      m->list(x->body);
      return;
    }
    case NodeKind::kSelectStmt: {
      const auto* x = static_cast<const ast::SelectStmt*>(n);
      m->pos(x->select_pos), m->node(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kForStmt: {
      const auto* x = static_cast<const ast::ForStmt*>(n);
      m->pos(x->for_pos), m->iface(x->init), m->iface(x->cond);
      m->iface(x->post);
      m->node(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kRangeStmt: {
      const auto* x = static_cast<const ast::RangeStmt*>(n);
      m->pos(x->for_pos), m->iface(x->key), m->iface(x->value);
      m->pos(x->tok_pos);
      m->token(x->tok), m->pos(x->range_pos), m->iface(x->x);
      m->node(x->body, kBlockStmt);
      return;
    }
    // An import with neither doc nor name shows both null forms under %s: the doc becomes
    // "%!s(*ast.CommentGroup=<nil>)" while the name is just "<nil>".
    case NodeKind::kImportSpec: {
      const auto* x = static_cast<const ast::ImportSpec*>(n);
      m->node(x->doc, kCommentGroup), m->node(x->name, kIdent);
      m->node(x->path, kBasicLit), m->node(x->comment, kCommentGroup);
      m->pos(x->end_pos);
      return;
    }
    case NodeKind::kValueSpec: {
      const auto* x = static_cast<const ast::ValueSpec*>(n);
      m->node(x->doc, kCommentGroup), m->list(x->names), m->iface(x->type);
      m->list(x->values), m->node(x->comment, kCommentGroup);
      return;
    }
    case NodeKind::kTypeSpec: {
      const auto* x = static_cast<const ast::TypeSpec*>(n);
      m->node(x->doc, kCommentGroup), m->node(x->name, kIdent);
      m->node(x->type_params, kFieldList), m->pos(x->assign), m->iface(x->type);
      m->node(x->comment, kCommentGroup);
      return;
    }
    case NodeKind::kBadDecl: {
      const auto* x = static_cast<const ast::BadDecl*>(n);
      m->pos(x->from), m->pos(x->to);
      return;
    }
    case NodeKind::kGenDecl: {
      const auto* x = static_cast<const ast::GenDecl*>(n);
      m->node(x->doc, kCommentGroup), m->pos(x->tok_pos), m->token(x->tok);
      m->pos(x->lparen), m->list(x->specs), m->pos(x->rparen);
      return;
    }
    // A null receiver, doc or body still takes its place in the output. Under %s each is written
    // as a marker with its own type, so the type strings passed here are visible in the result.
    case NodeKind::kFuncDecl: {
      const auto* x = static_cast<const ast::FuncDecl*>(n);
      m->node(x->doc, kCommentGroup), m->node(x->recv, kFieldList);
      m->node(x->name, kIdent), m->node(x->type, "*ast.FuncType");
      m->node(x->body, kBlockStmt);
      return;
    }
    case NodeKind::kComment: {
      const auto* x = static_cast<const ast::Comment*>(n);
      m->pos(x->slash), m->text(x->text());
      return;
    }
    case NodeKind::kCommentGroup:
      m->list(static_cast<const ast::CommentGroup*>(n)->list);
      return;
    case NodeKind::kField: {
      const auto* x = static_cast<const ast::Field*>(n);
      m->node(x->doc, kCommentGroup), m->list(x->names), m->iface(x->type);
      m->node(x->tag, kBasicLit), m->node(x->comment, kCommentGroup);
      return;
    }
    case NodeKind::kFieldList: {
      const auto* x = static_cast<const ast::FieldList*>(n);
      m->pos(x->opening), m->list(x->list), m->pos(x->closing);
      return;
    }
    case NodeKind::kFile: {
      // Go's File also has Scope and Unresolved, which stay nil and empty
      // without object resolution; our tree has neither.
      const auto* x = static_cast<const ast::File*>(n);
      m->node(x->doc, kCommentGroup), m->pos(x->package_pos);
      m->node(x->name, kIdent), m->list(x->decls), m->pos(x->file_start);
      // The null pointer stands in for Scope and prints as "%!s(*ast.Scope=<nil>)" under %s or
      // "<nil>" under %v; the empty span on the next line keeps Unresolved's place as "[]".
      m->pos(x->file_end), m->node(nullptr, "*ast.Scope"), m->list(x->imports);
      m->list(std::span<ast::Ident* const>()), m->list(x->comments);
      m->text(x->go_version);
      return;
    }
  }
}

// go/token's number for t: fmt prints a token.Token as its number inside a
// "%!verb(T=...)" marker, where it calls no String method. Our kinds follow
// go/token's order without its unexported group markers.
int goTokenNumber(TokenKind t) {
  // The offsets depend on the enumerator order, so inserting or moving a token kind changes the
  // numbers. As a check, if kColon is k it maps to k+3, kTilde is k+1, and the first keyword, k+2,
  // maps to k+6, which leaves k+4 and k+5 for the two markers between them.
  int i = static_cast<int>(t);
  if (t <= TokenKind::kComment) return i;
  if (t <= TokenKind::kString) return i + 1;  // literal_beg
  if (t <= TokenKind::kColon) return i + 3;   // literal_end, operator_beg
  if (t == TokenKind::kTilde) return 88;      // go/token has it last
  // Keywords: two more markers (operator_end, keyword_beg), one less for our
  // kTilde, which stands before them.
  return i + 4;
}

// Holds the output string, which it does not own, and the verb for one rendering. Only 'v' gets
// special treatment; any other verb character follows the marker path and is copied into the
// markers.
struct Renderer {
  std::string* out;
  char verb;

  // Leaves the parenthesis open: the caller writes the value and then the closing ')'. For a
  // position under %s this gives "%!s(token.Pos=" before the number.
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
    // The root has depth 0 and each nested node adds one, so nodes at depths 0 to 64 are written
    // out and one at depth 65 becomes "&{...}". Lists add no depth, and their length is not
    // limited.
    if (depth > kMaxDepth) {
      out->append("&{...}");
      return;
    }
    Members m;
    collectMembers(n, &m);
    out->append("&{");
    bool first = true;
    // Members are separated by a blank even when one of them is an empty string, so an empty text
    // shows up as two blanks in a row or as a blank before the brace.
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
    // The name is written whether or not we are inside a marker, so identifiers look the same at
    // every depth.
    if (n->kind == NodeKind::kIdent) {
      out->append(static_cast<const ast::Ident*>(n)->name());
      return;
    }
    if (quiet || verb == 'v') {
      node(n, quiet, depth + 1);
      return;
    }
    // The marker names the node's actual kind, not the field's static type, so an interface field
    // holding a pointer type reads "*ast.StarExpr". The static type matters only for the null case
    // above.
    std::string type_name = "*ast.";
    type_name.append(ast::NodeKindName(n->kind));
    marker(type_name);
    // From here down everything is quiet, so markers never nest: only the root's own members and
    // list elements carry them. With stars at 10 and 11, `**string` gives "&{%!s(token.Pos=10)
    // %!s(*ast.StarExpr=&{11 string})}" under %s.
    node(n, /*quiet=*/true, depth + 1);
    out->push_back(')');
  }

  void member(const Member& m, bool quiet, int depth) {
    // Quiet mode and the 'v' verb both suppress markers, but they are not the same: tokens below
    // test quiet alone.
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
          // Elements are passed with an empty static type, so a null element prints as "<nil>"
          // whatever the list's element type. The depth goes through unchanged, since value() adds
          // the level.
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
        // Tokens are the one member kind where quiet differs from a top-level %v. Outside a marker
        // the token's text is written for any verb; inside one its go/token number is written
        // instead.
        if (quiet) {
          number(static_cast<uint64_t>(goTokenNumber(m.token)));
        } else {
          out->append(TokenString(m.token));
        }
        return;
      case Member::Kind::kChanDir:
        if (!plain) marker("ast.ChanDir");
        // The enumerator's own value is printed, so changing the values of ast::ChanDir would
        // change this output.
        number(static_cast<uint64_t>(m.dir));
        if (!plain) out->push_back(')');
        return;
      case Member::Kind::kString:
        out->append(m.text);
        return;
    }
  }
};

// Callback with the untyped signature that FormatArg::Custom takes. The pointer must have started
// as a const ast::Node*, as NodeArg passes it, because the cast back from void* does no adjustment
// for a derived type.
void renderForFormat(const void* value, char verb, std::string* out) {
  AppendNodeRendering(out, static_cast<const ast::Node*>(value), verb);
}

}  // namespace

// Entry point for the other two public functions. It handles the two roots that have no "&{...}"
// form, null and identifiers, and starts all others at depth 0 outside any marker. Existing text
// in *out is kept.
void AppendNodeRendering(std::string* out, const ast::Node* n, char verb) {
  Renderer r{out, verb};
  if (n == nullptr) {
    if (verb == 'v') {
      out->append("<nil>");
    } else {
      r.marker("<nil>");
      // marker() ends in '=', so "%!s(<nil>=" loses its last character before the parenthesis is
      // closed.
      out->pop_back();  // fmt writes "%!s(<nil>)", without "="
      out->push_back(')');
    }
    return;
  }
  if (n->kind == NodeKind::kIdent) {  // *ast.Ident has a String method
    out->append(static_cast<const ast::Ident*>(n)->name());
    return;
  }
  r.node(n, /*quiet=*/false, 0);
}

std::string RenderNode(const ast::Node* n, char verb) {
  std::string out;
  AppendNodeRendering(&out, n, verb);
  return out;
}

// Nothing is rendered here: the argument carries the node pointer and the callback, which gets the
// verb when it is called. The tree must therefore still be alive when the callback runs.
FormatArg NodeArg(const ast::Node* n) {
  return FormatArg::Custom(n, &renderForFormat);
}

}  // namespace mw::gofront
