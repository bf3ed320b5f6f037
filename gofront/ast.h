// The Go syntax tree, after go/ast.
//
// Node types and members mirror go/ast so the two can be read side by side:
// go/ast's `Lbrace` is `lbrace` here, `Struct` is `struct_pos` (a keyword
// needs a suffix in C++), `Else` is `else_stmt`. Every node starts with its
// NodeKind, so code switches on `node->kind` and downcasts with As<T>().
//
// Ownership: the parser allocates every node in one Arena (see
// support/arena.h); nodes are trivially destructible and die with the arena.
// Names, literal spellings and comment texts are views into the file's
// source buffer (gofront/sourceFile.h), so a tree must not outlive either.
// Child lists are spans into the same arena. Absent children are nullptr.
//
// Threads: a finished tree is immutable and may be read from any number of
// threads. Analyzers never change nodes; they keep side tables instead.

#ifndef MODELWARDEN_GOFRONT_AST_H_
#define MODELWARDEN_GOFRONT_AST_H_

#include <cassert>
#include <cstdint>
#include <span>
#include <string_view>

#include "gofront/position.h"
#include "gofront/token.h"
#include "support/arena.h"

namespace mw::gofront::ast {

// X-macro of the concrete node types, grouped expressions, statements,
// specs, declarations, others. The group bounds give IsExpr() and friends.
#define MW_GOFRONT_AST_NODES(X) \
  X(BadExpr)                    \
  X(Ident)                      \
  X(Ellipsis)                   \
  X(BasicLit)                   \
  X(FuncLit)                    \
  X(CompositeLit)               \
  X(ParenExpr)                  \
  X(SelectorExpr)               \
  X(IndexExpr)                  \
  X(IndexListExpr)              \
  X(SliceExpr)                  \
  X(TypeAssertExpr)             \
  X(CallExpr)                   \
  X(StarExpr)                   \
  X(UnaryExpr)                  \
  X(BinaryExpr)                 \
  X(KeyValueExpr)               \
  X(ArrayType)                  \
  X(StructType)                 \
  X(FuncType)                   \
  X(InterfaceType)              \
  X(MapType)                    \
  X(ChanType)                   \
  X(BadStmt)                    \
  X(DeclStmt)                   \
  X(EmptyStmt)                  \
  X(LabeledStmt)                \
  X(ExprStmt)                   \
  X(SendStmt)                   \
  X(IncDecStmt)                 \
  X(AssignStmt)                 \
  X(GoStmt)                     \
  X(DeferStmt)                  \
  X(ReturnStmt)                 \
  X(BranchStmt)                 \
  X(BlockStmt)                  \
  X(IfStmt)                     \
  X(CaseClause)                 \
  X(SwitchStmt)                 \
  X(TypeSwitchStmt)             \
  X(CommClause)                 \
  X(SelectStmt)                 \
  X(ForStmt)                    \
  X(RangeStmt)                  \
  X(ImportSpec)                 \
  X(ValueSpec)                  \
  X(TypeSpec)                   \
  X(BadDecl)                    \
  X(GenDecl)                    \
  X(FuncDecl)                   \
  X(Comment)                    \
  X(CommentGroup)               \
  X(Field)                      \
  X(FieldList)                  \
  X(File)

enum class NodeKind : uint8_t {
#define MW_GOFRONT_AST_KIND(name) k##name,
  MW_GOFRONT_AST_NODES(MW_GOFRONT_AST_KIND)
#undef MW_GOFRONT_AST_KIND
};

// "StructType", "Ident", ...: the go/ast type name of a kind.
constexpr std::string_view NodeKindName(NodeKind k) {
  constexpr std::string_view kNames[] = {
#define MW_GOFRONT_AST_NAME(name) #name,
      MW_GOFRONT_AST_NODES(MW_GOFRONT_AST_NAME)
#undef MW_GOFRONT_AST_NAME
  };
  return kNames[static_cast<unsigned>(k)];
}

constexpr bool IsExprKind(NodeKind k) {
  return k >= NodeKind::kBadExpr && k <= NodeKind::kChanType;
}

// The common head of every node. Pos() is the position of the node's first
// byte, End() the position just after its last byte, as in go/ast.
struct Node {
  NodeKind kind;

  gofront::Pos Pos() const;
  gofront::Pos End() const;

 protected:
  explicit constexpr Node(NodeKind k) : kind(k) {}
};

struct Expr : Node {
 protected:
  using Node::Node;
};
struct Stmt : Node {
 protected:
  using Node::Node;
};
struct Spec : Node {
 protected:
  using Node::Node;
};
struct Decl : Node {
 protected:
  using Node::Node;
};

// Downcast: the node as a T, or nullptr when it is something else (or null).
template <class T>
const T* As(const Node* n) {
  return n != nullptr && n->kind == T::kKind ? static_cast<const T*>(n)
                                             : nullptr;
}

// Each concrete node declares its kind and a default constructor, so hand-made
// trees in tests can be built member by member.
// Nodes are the bulk of a parse's memory. In each node the one-byte token
// kinds and the positions come first, where they fill the space after the
// kind byte, and pointers and lists after them: member order is layout, not
// source order.
#define MW_GOFRONT_NODE_HEAD(name, base)               \
  static constexpr NodeKind kKind = NodeKind::k##name; \
  constexpr name() : base(kKind) {}

// ----------------------------------------------------------------- comments

// One `//` or `/*` comment; text is the comment as written, markers
// included, without carriage returns (as go/scanner gives it; a `*\r/`
// inside a general comment keeps its `\r`). A `//` comment ends before its
// newline. As in go/ast, End() is slash + the text's length.
// Like an identifier's name, the text's length sits beside the kind (16
// bytes a comment instead of 24); a text of 16 MB or more is kept out of
// line, in the arena.
struct Comment : Node {
  MW_GOFRONT_NODE_HEAD(Comment, Node)

 private:
  static constexpr uint32_t kLongText = 0xffffff;
  uint8_t length_high_ = 0;
  uint16_t length_low_ = 0;

 public:
  gofront::Pos slash = kNoPos;

 private:
  const char* text_ = "";  // kLongText: a std::string_view in the arena

 public:
  std::string_view text() const {
    const uint32_t n = uint32_t{length_high_} << 16 | length_low_;
    if (n != kLongText) return {text_, n};
    return *reinterpret_cast<const std::string_view*>(text_);
  }
  // For texts shorter than 16 MB (hand-made trees).
  void SetText(std::string_view text) {
    assert(text.size() < kLongText);
    setText(text.data(), static_cast<uint32_t>(text.size()));
  }
  // Any text; a long one's view is kept in `arena`.
  void SetText(std::string_view text, Arena& arena) {
    if (text.size() < kLongText) return SetText(text);
    setText(reinterpret_cast<const char*>(arena.New<std::string_view>(text)),
            kLongText);
  }

  gofront::Pos Pos() const { return slash; }
  gofront::Pos End() const {
    return slash + static_cast<gofront::Pos>(text().size());
  }

 private:
  void setText(const char* text, uint32_t n) {
    text_ = text;
    length_high_ = static_cast<uint8_t>(n >> 16);
    length_low_ = static_cast<uint16_t>(n);
  }
};
static_assert(sizeof(void*) != 8 || sizeof(Comment) == 16);

// Comments with no blank line between them (and no token) form one group.
struct CommentGroup : Node {
  MW_GOFRONT_NODE_HEAD(CommentGroup, Node)
  std::span<Comment*> list;  // never empty in a parsed tree

  gofront::Pos Pos() const { return list.empty() ? kNoPos : list.front()->Pos(); }
  gofront::Pos End() const { return list.empty() ? kNoPos : list.back()->End(); }
};

// ------------------------------------------------------- fields and lists

struct BasicLit;
struct Ident;

// A struct field, a method of an interface, a parameter or a result.
struct Field : Node {
  MW_GOFRONT_NODE_HEAD(Field, Node)
  CommentGroup* doc = nullptr;
  std::span<Ident*> names;  // empty for an embedded field or unnamed parameter
  Expr* type = nullptr;
  BasicLit* tag = nullptr;  // nullptr if none; value keeps its delimiters
  CommentGroup* comment = nullptr;  // the line comment after the field

  // The first name's position, else where the type begins (for *T the '*').
  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

// Fields in parentheses, braces or brackets (opening/closing are kNoPos
// when the list has none, e.g. a single unparenthesized result).
struct FieldList : Node {
  MW_GOFRONT_NODE_HEAD(FieldList, Node)
  gofront::Pos opening = kNoPos;
  std::span<Field*> list;
  gofront::Pos closing = kNoPos;

  gofront::Pos Pos() const;
  gofront::Pos End() const;
  // The number of parameters or fields: names count one each, an unnamed
  // field counts one.
  int NumFields() const;
};

// -------------------------------------------------------------- expressions

// Source that did not parse as an expression.
struct BadExpr : Expr {
  MW_GOFRONT_NODE_HEAD(BadExpr, Expr)
  gofront::Pos from = kNoPos;
  gofront::Pos to = kNoPos;

  gofront::Pos Pos() const { return from; }
  gofront::Pos End() const { return to; }
};

// Identifiers are the most numerous node (1.6 million in the standard
// library), so the name's length lives in the three bytes after the kind
// that padding would take, and an Ident is 16 bytes instead of 24. A name
// too long for them (16 MB and more) is kept out of line, in the arena.
struct Ident : Expr {
  MW_GOFRONT_NODE_HEAD(Ident, Expr)

 private:
  static constexpr uint32_t kLongName = 0xffffff;
  uint8_t length_high_ = 0;
  uint16_t length_low_ = 0;

 public:
  gofront::Pos name_pos = kNoPos;

 private:
  const char* text_ = "";  // kLongName: a std::string_view in the arena

 public:
  std::string_view name() const {
    const uint32_t n = uint32_t{length_high_} << 16 | length_low_;
    if (n != kLongName) return {text_, n};
    return *reinterpret_cast<const std::string_view*>(text_);
  }
  // For names shorter than 16 MB (hand-made trees).
  void SetName(std::string_view name) {
    assert(name.size() < kLongName);
    setName(name.data(), static_cast<uint32_t>(name.size()));
  }
  // Any name; a long one's view is kept in `arena`.
  void SetName(std::string_view name, Arena& arena) {
    if (name.size() < kLongName) return SetName(name);
    setName(reinterpret_cast<const char*>(arena.New<std::string_view>(name)),
            kLongName);
  }

 private:
  void setName(const char* text, uint32_t n) {
    text_ = text;
    length_high_ = static_cast<uint8_t>(n >> 16);
    length_low_ = static_cast<uint16_t>(n);
  }

 public:
  gofront::Pos Pos() const { return name_pos; }
  gofront::Pos End() const {
    return name_pos + static_cast<gofront::Pos>(name().size());
  }
};
static_assert(sizeof(void*) != 8 || sizeof(Ident) == 16);

// `...` in a parameter list (elt set) or an array length `[...]T` (no elt).
struct Ellipsis : Expr {
  MW_GOFRONT_NODE_HEAD(Ellipsis, Expr)
  gofront::Pos ellipsis = kNoPos;
  Expr* elt = nullptr;

  gofront::Pos Pos() const { return ellipsis; }
  gofront::Pos End() const;
};

// A literal of kind kInt, kFloat, kImag, kChar or kString; value is its
// source text as written (quotes and escapes included, not decoded), except
// that, as in go/ast, a raw string loses its carriage returns: then value
// is shorter than the source and value_end marks the literal's real end.
// Literals come second in number: like an identifier's name, a literal's
// length sits beside the kind, and a BasicLit is 16 bytes. A literal of
// 64 KB or more, or one whose text lost carriage returns (so that its end
// is not value_pos plus its length), keeps text and end out of line.
struct BasicLit : Expr {
  MW_GOFRONT_NODE_HEAD(BasicLit, Expr)
  TokenKind kind = TokenKind::kIllegal;

 private:
  static constexpr uint16_t kOutOfLine = 0xffff;
  struct OutOfLine {
    std::string_view value;
    gofront::Pos value_end;
  };
  uint16_t length_ = 0;

 public:
  gofront::Pos value_pos = kNoPos;

 private:
  const char* text_ = "";  // kOutOfLine: an OutOfLine in the arena

 public:
  std::string_view value() const {
    if (length_ != kOutOfLine) return {text_, length_};
    return reinterpret_cast<const OutOfLine*>(text_)->value;
  }
  // kNoPos when the literal ends at value_pos + value().size().
  gofront::Pos value_end() const {
    if (length_ != kOutOfLine) return kNoPos;
    return reinterpret_cast<const OutOfLine*>(text_)->value_end;
  }
  // For short literals that end where their text does (hand-made trees).
  void SetValue(std::string_view value) {
    assert(value.size() < kOutOfLine);
    text_ = value.data();
    length_ = static_cast<uint16_t>(value.size());
  }
  // Any literal; `arena` holds what does not fit in the node.
  void SetValue(std::string_view value, gofront::Pos value_end,
                Arena& arena) {
    if (value.size() < kOutOfLine && value_end == kNoPos)
      return SetValue(value);
    text_ = reinterpret_cast<const char*>(
        arena.New<OutOfLine>(OutOfLine{value, value_end}));
    length_ = kOutOfLine;
  }

  gofront::Pos Pos() const { return value_pos; }
  gofront::Pos End() const {
    if (gofront::Pos end = value_end(); end != kNoPos) return end;
    return value_pos + static_cast<gofront::Pos>(value().size());
  }
};
static_assert(sizeof(void*) != 8 || sizeof(BasicLit) == 16);

struct FuncType;
struct BlockStmt;

struct FuncLit : Expr {
  MW_GOFRONT_NODE_HEAD(FuncLit, Expr)
  FuncType* type = nullptr;
  BlockStmt* body = nullptr;

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

struct CompositeLit : Expr {
  MW_GOFRONT_NODE_HEAD(CompositeLit, Expr)
  bool incomplete = false;
  gofront::Pos lbrace = kNoPos;
  Expr* type = nullptr;  // nullptr for an elided type inside another literal
  std::span<Expr*> elts;
  gofront::Pos rbrace = kNoPos;

  gofront::Pos Pos() const;
  gofront::Pos End() const { return rbrace + 1; }
};

struct ParenExpr : Expr {
  MW_GOFRONT_NODE_HEAD(ParenExpr, Expr)
  gofront::Pos lparen = kNoPos;
  Expr* x = nullptr;
  gofront::Pos rparen = kNoPos;

  gofront::Pos Pos() const { return lparen; }
  gofront::Pos End() const { return rparen + 1; }
};

// x.sel: a qualified identifier, a field or a method.
struct SelectorExpr : Expr {
  MW_GOFRONT_NODE_HEAD(SelectorExpr, Expr)
  Expr* x = nullptr;
  Ident* sel = nullptr;

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

// x[index]: an index, or a generic instantiation with one type argument.
struct IndexExpr : Expr {
  MW_GOFRONT_NODE_HEAD(IndexExpr, Expr)
  gofront::Pos lbrack = kNoPos;
  Expr* x = nullptr;
  Expr* index = nullptr;
  gofront::Pos rbrack = kNoPos;

  gofront::Pos Pos() const;
  gofront::Pos End() const { return rbrack + 1; }
};

// x[a, b, ...]: a generic instantiation with several type arguments.
struct IndexListExpr : Expr {
  MW_GOFRONT_NODE_HEAD(IndexListExpr, Expr)
  Expr* x = nullptr;
  gofront::Pos lbrack = kNoPos;
  std::span<Expr*> indices;
  gofront::Pos rbrack = kNoPos;

  gofront::Pos Pos() const;
  gofront::Pos End() const { return rbrack + 1; }
};

struct SliceExpr : Expr {
  MW_GOFRONT_NODE_HEAD(SliceExpr, Expr)
  Expr* x = nullptr;
  gofront::Pos lbrack = kNoPos;
  Expr* low = nullptr;
  Expr* high = nullptr;
  Expr* max = nullptr;
  bool slice3 = false;  // x[a:b:c]
  gofront::Pos rbrack = kNoPos;

  gofront::Pos Pos() const;
  gofront::Pos End() const { return rbrack + 1; }
};

// x.(type) or x.(T); type is nullptr for the `.(type)` of a type switch.
struct TypeAssertExpr : Expr {
  MW_GOFRONT_NODE_HEAD(TypeAssertExpr, Expr)
  Expr* x = nullptr;
  gofront::Pos lparen = kNoPos;
  Expr* type = nullptr;
  gofront::Pos rparen = kNoPos;

  gofront::Pos Pos() const;
  gofront::Pos End() const { return rparen + 1; }
};

struct CallExpr : Expr {
  MW_GOFRONT_NODE_HEAD(CallExpr, Expr)
  gofront::Pos lparen = kNoPos;
  Expr* fun = nullptr;
  std::span<Expr*> args;
  gofront::Pos ellipsis = kNoPos;  // position of a final `...`, or kNoPos
  gofront::Pos rparen = kNoPos;

  gofront::Pos Pos() const;
  gofront::Pos End() const { return rparen + 1; }
};

// *x: a pointer type or an indirection.
struct StarExpr : Expr {
  MW_GOFRONT_NODE_HEAD(StarExpr, Expr)
  gofront::Pos star = kNoPos;
  Expr* x = nullptr;

  gofront::Pos Pos() const { return star; }
  gofront::Pos End() const;
};

// op x, for + - ! ^ & <- and ~ (the last in constraints).
struct UnaryExpr : Expr {
  MW_GOFRONT_NODE_HEAD(UnaryExpr, Expr)
  gofront::Pos op_pos = kNoPos;
  TokenKind op = TokenKind::kIllegal;
  Expr* x = nullptr;

  gofront::Pos Pos() const { return op_pos; }
  gofront::Pos End() const;
};

struct BinaryExpr : Expr {
  MW_GOFRONT_NODE_HEAD(BinaryExpr, Expr)
  TokenKind op = TokenKind::kIllegal;
  gofront::Pos op_pos = kNoPos;
  Expr* x = nullptr;
  Expr* y = nullptr;

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

// key: value inside a composite literal.
struct KeyValueExpr : Expr {
  MW_GOFRONT_NODE_HEAD(KeyValueExpr, Expr)
  gofront::Pos colon = kNoPos;
  Expr* key = nullptr;
  Expr* value = nullptr;

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

// [len]elt, or []elt (a slice) when len is nullptr; len is an Ellipsis for
// [...]elt.
struct ArrayType : Expr {
  MW_GOFRONT_NODE_HEAD(ArrayType, Expr)
  gofront::Pos lbrack = kNoPos;
  Expr* len = nullptr;
  Expr* elt = nullptr;

  gofront::Pos Pos() const { return lbrack; }
  gofront::Pos End() const;
};

struct StructType : Expr {
  MW_GOFRONT_NODE_HEAD(StructType, Expr)
  gofront::Pos struct_pos = kNoPos;
  FieldList* fields = nullptr;
  bool incomplete = false;  // fields were left out (never set by our parser)

  gofront::Pos Pos() const { return struct_pos; }
  gofront::Pos End() const;
};

// func[T any](params) results. func_pos is the `func` keyword, or kNoPos
// for a method of an interface, which is written without it.
struct FuncType : Expr {
  MW_GOFRONT_NODE_HEAD(FuncType, Expr)
  gofront::Pos func_pos = kNoPos;
  FieldList* type_params = nullptr;
  FieldList* params = nullptr;
  FieldList* results = nullptr;

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

struct InterfaceType : Expr {
  MW_GOFRONT_NODE_HEAD(InterfaceType, Expr)
  gofront::Pos interface_pos = kNoPos;
  FieldList* methods = nullptr;  // methods, embedded types and type sets
  bool incomplete = false;

  gofront::Pos Pos() const { return interface_pos; }
  gofront::Pos End() const;
};

struct MapType : Expr {
  MW_GOFRONT_NODE_HEAD(MapType, Expr)
  gofront::Pos map_pos = kNoPos;
  Expr* key = nullptr;
  Expr* value = nullptr;

  gofront::Pos Pos() const { return map_pos; }
  gofront::Pos End() const;
};

enum class ChanDir : uint8_t { kSend = 1, kRecv = 2, kBoth = 3 };

// chan T, chan<- T, <-chan T. arrow is kNoPos for a bidirectional channel.
struct ChanType : Expr {
  MW_GOFRONT_NODE_HEAD(ChanType, Expr)
  gofront::Pos begin = kNoPos;
  gofront::Pos arrow = kNoPos;
  ChanDir dir = ChanDir::kBoth;
  Expr* value = nullptr;

  gofront::Pos Pos() const { return begin; }
  gofront::Pos End() const;
};

// --------------------------------------------------------------- statements

struct BadStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(BadStmt, Stmt)
  gofront::Pos from = kNoPos;
  gofront::Pos to = kNoPos;

  gofront::Pos Pos() const { return from; }
  gofront::Pos End() const { return to; }
};

struct GenDecl;

struct DeclStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(DeclStmt, Stmt)
  Decl* decl = nullptr;  // a GenDecl (or a BadDecl)

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

// An explicit `;` or one implied by a newline or a closing brace.
struct EmptyStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(EmptyStmt, Stmt)
  gofront::Pos semicolon = kNoPos;
  bool implicit = false;

  gofront::Pos Pos() const { return semicolon; }
  gofront::Pos End() const { return implicit ? semicolon : semicolon + 1; }
};

struct LabeledStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(LabeledStmt, Stmt)
  Ident* label = nullptr;
  gofront::Pos colon = kNoPos;
  Stmt* stmt = nullptr;

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

struct ExprStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(ExprStmt, Stmt)
  Expr* x = nullptr;

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

struct SendStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(SendStmt, Stmt)
  Expr* chan = nullptr;
  gofront::Pos arrow = kNoPos;
  Expr* value = nullptr;

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

struct IncDecStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(IncDecStmt, Stmt)
  Expr* x = nullptr;
  gofront::Pos tok_pos = kNoPos;
  TokenKind tok = TokenKind::kInc;  // kInc or kDec

  gofront::Pos Pos() const;
  gofront::Pos End() const { return tok_pos + 2; }
};

struct AssignStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(AssignStmt, Stmt)
  TokenKind tok = TokenKind::kAssign;  // = := or an op=
  gofront::Pos tok_pos = kNoPos;
  std::span<Expr*> lhs;
  std::span<Expr*> rhs;

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

struct CallExpr;

struct GoStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(GoStmt, Stmt)
  gofront::Pos go_pos = kNoPos;
  CallExpr* call = nullptr;

  gofront::Pos Pos() const { return go_pos; }
  gofront::Pos End() const;
};

struct DeferStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(DeferStmt, Stmt)
  gofront::Pos defer_pos = kNoPos;
  CallExpr* call = nullptr;

  gofront::Pos Pos() const { return defer_pos; }
  gofront::Pos End() const;
};

struct ReturnStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(ReturnStmt, Stmt)
  gofront::Pos return_pos = kNoPos;
  std::span<Expr*> results;

  gofront::Pos Pos() const { return return_pos; }
  gofront::Pos End() const;
};

// break, continue, goto or fallthrough, with an optional label.
struct BranchStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(BranchStmt, Stmt)
  gofront::Pos tok_pos = kNoPos;
  TokenKind tok = TokenKind::kBreak;
  Ident* label = nullptr;

  gofront::Pos Pos() const { return tok_pos; }
  gofront::Pos End() const;
};

struct BlockStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(BlockStmt, Stmt)
  gofront::Pos lbrace = kNoPos;
  std::span<Stmt*> list;
  gofront::Pos rbrace = kNoPos;  // kNoPos when the closing brace is missing

  gofront::Pos Pos() const { return lbrace; }
  gofront::Pos End() const;
};

struct IfStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(IfStmt, Stmt)
  gofront::Pos if_pos = kNoPos;
  Stmt* init = nullptr;
  Expr* cond = nullptr;
  BlockStmt* body = nullptr;
  Stmt* else_stmt = nullptr;  // a BlockStmt or an IfStmt

  gofront::Pos Pos() const { return if_pos; }
  gofront::Pos End() const;
};

// A case of an expression or type switch; list is empty for `default`.
struct CaseClause : Stmt {
  MW_GOFRONT_NODE_HEAD(CaseClause, Stmt)
  gofront::Pos case_pos = kNoPos;
  std::span<Expr*> list;
  gofront::Pos colon = kNoPos;
  std::span<Stmt*> body;

  gofront::Pos Pos() const { return case_pos; }
  gofront::Pos End() const;
};

struct SwitchStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(SwitchStmt, Stmt)
  gofront::Pos switch_pos = kNoPos;
  Stmt* init = nullptr;
  Expr* tag = nullptr;
  BlockStmt* body = nullptr;  // CaseClauses only

  gofront::Pos Pos() const { return switch_pos; }
  gofront::Pos End() const;
};

struct TypeSwitchStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(TypeSwitchStmt, Stmt)
  gofront::Pos switch_pos = kNoPos;
  Stmt* init = nullptr;
  Stmt* assign = nullptr;  // x := y.(type) or y.(type)
  BlockStmt* body = nullptr;

  gofront::Pos Pos() const { return switch_pos; }
  gofront::Pos End() const;
};

// A case of a select; comm is nullptr for `default`.
struct CommClause : Stmt {
  MW_GOFRONT_NODE_HEAD(CommClause, Stmt)
  gofront::Pos case_pos = kNoPos;
  Stmt* comm = nullptr;
  gofront::Pos colon = kNoPos;
  std::span<Stmt*> body;

  gofront::Pos Pos() const { return case_pos; }
  gofront::Pos End() const;
};

struct SelectStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(SelectStmt, Stmt)
  gofront::Pos select_pos = kNoPos;
  BlockStmt* body = nullptr;  // CommClauses only

  gofront::Pos Pos() const { return select_pos; }
  gofront::Pos End() const;
};

struct ForStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(ForStmt, Stmt)
  gofront::Pos for_pos = kNoPos;
  Stmt* init = nullptr;
  Expr* cond = nullptr;
  Stmt* post = nullptr;
  BlockStmt* body = nullptr;

  gofront::Pos Pos() const { return for_pos; }
  gofront::Pos End() const;
};

// for key, value := range x { ... }; tok is kIllegal when there is neither
// key nor value (`for range x`).
struct RangeStmt : Stmt {
  MW_GOFRONT_NODE_HEAD(RangeStmt, Stmt)
  gofront::Pos for_pos = kNoPos;
  Expr* key = nullptr;
  Expr* value = nullptr;
  gofront::Pos tok_pos = kNoPos;
  TokenKind tok = TokenKind::kIllegal;
  gofront::Pos range_pos = kNoPos;
  Expr* x = nullptr;
  BlockStmt* body = nullptr;

  gofront::Pos Pos() const { return for_pos; }
  gofront::Pos End() const;
};

// -------------------------------------------------------------------- specs

struct ImportSpec : Spec {
  MW_GOFRONT_NODE_HEAD(ImportSpec, Spec)
  CommentGroup* doc = nullptr;
  Ident* name = nullptr;  // local name, `.` or `_`; nullptr if none
  BasicLit* path = nullptr;
  CommentGroup* comment = nullptr;
  gofront::Pos end_pos = kNoPos;  // overrides End() when set

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

// One spec of a const or var declaration.
struct ValueSpec : Spec {
  MW_GOFRONT_NODE_HEAD(ValueSpec, Spec)
  CommentGroup* doc = nullptr;
  std::span<Ident*> names;
  Expr* type = nullptr;
  std::span<Expr*> values;
  CommentGroup* comment = nullptr;

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

struct TypeSpec : Spec {
  MW_GOFRONT_NODE_HEAD(TypeSpec, Spec)
  CommentGroup* doc = nullptr;
  Ident* name = nullptr;  // always set by the parser; hand-made trees may omit it
  FieldList* type_params = nullptr;
  gofront::Pos assign = kNoPos;  // the `=` of an alias, or kNoPos
  Expr* type = nullptr;
  CommentGroup* comment = nullptr;  // the line comment after the type spec

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

// ------------------------------------------------------------- declarations

struct BadDecl : Decl {
  MW_GOFRONT_NODE_HEAD(BadDecl, Decl)
  gofront::Pos from = kNoPos;
  gofront::Pos to = kNoPos;

  gofront::Pos Pos() const { return from; }
  gofront::Pos End() const { return to; }
};

// import, const, type or var, with one spec or a parenthesized list
// (lparen kNoPos when there are no parentheses).
struct GenDecl : Decl {
  MW_GOFRONT_NODE_HEAD(GenDecl, Decl)
  TokenKind tok = TokenKind::kVar;
  gofront::Pos tok_pos = kNoPos;
  CommentGroup* doc = nullptr;
  gofront::Pos lparen = kNoPos;
  gofront::Pos rparen = kNoPos;
  std::span<Spec*> specs;

  gofront::Pos Pos() const { return tok_pos; }
  gofront::Pos End() const;
};

struct FuncDecl : Decl {
  MW_GOFRONT_NODE_HEAD(FuncDecl, Decl)
  CommentGroup* doc = nullptr;
  FieldList* recv = nullptr;  // nullptr for a function, set for a method
  Ident* name = nullptr;
  FuncType* type = nullptr;   // its func_pos is the `func` keyword
  BlockStmt* body = nullptr;  // nullptr for a declaration without body

  gofront::Pos Pos() const;
  gofront::Pos End() const;
};

// -------------------------------------------------------------------- files

struct File : Node {
  MW_GOFRONT_NODE_HEAD(File, Node)
  CommentGroup* doc = nullptr;
  gofront::Pos package_pos = kNoPos;
  Ident* name = nullptr;
  std::span<Decl*> decls;
  gofront::Pos file_start = kNoPos;  // the file's first and end positions
  gofront::Pos file_end = kNoPos;
  std::span<ImportSpec*> imports;
  std::span<CommentGroup*> comments;  // every comment group, in source order
  // Every type specification of the file, nested ones (in function bodies
  // and literals) included, in source order, which is the order a walk
  // meets them. Lets the analyzers find type declarations without walking
  // every expression. Filled by the parser; hand-made trees may leave it
  // empty and say so with type_specs_listed. Not walked, like `comments`.
  std::span<TypeSpec*> type_specs;
  bool type_specs_listed = false;  // whether type_specs is the full list
  std::string_view go_version;  // from a //go:build line, e.g. "go1.21"

  gofront::Pos Pos() const { return package_pos; }
  gofront::Pos End() const;
};

#undef MW_GOFRONT_NODE_HEAD

// ------------------------------------------------------ inline definitions

// n->Pos() and n->End(), or kNoPos for an absent node: hand-made trees may
// leave children out, and asking for their positions must not crash.
inline gofront::Pos PosOf(const Node* n) {
  return n != nullptr ? n->Pos() : kNoPos;
}
inline gofront::Pos EndOf(const Node* n) {
  return n != nullptr ? n->End() : kNoPos;
}

inline gofront::Pos Field::Pos() const {
  if (!names.empty()) return names.front()->Pos();
  if (type != nullptr) return PosOf(type);
  return kNoPos;
}
inline gofront::Pos Field::End() const {
  if (tag != nullptr) return EndOf(tag);
  if (type != nullptr) return EndOf(type);
  if (!names.empty()) return names.back()->End();
  return kNoPos;
}

inline gofront::Pos FieldList::Pos() const {
  if (opening != kNoPos) return opening;
  if (!list.empty()) return list.front()->Pos();
  return kNoPos;
}
inline gofront::Pos FieldList::End() const {
  if (closing != kNoPos) return closing + 1;
  if (!list.empty()) return list.back()->End();
  return kNoPos;
}
inline int FieldList::NumFields() const {
  int n = 0;
  for (const Field* f : list) {
    n += f->names.empty() ? 1 : static_cast<int>(f->names.size());
  }
  return n;
}

inline gofront::Pos Ellipsis::End() const {
  return elt != nullptr ? EndOf(elt) : ellipsis + 3;
}
inline gofront::Pos FuncLit::Pos() const { return PosOf(type); }
inline gofront::Pos FuncLit::End() const { return EndOf(body); }
inline gofront::Pos CompositeLit::Pos() const {
  return type != nullptr ? PosOf(type) : lbrace;
}
inline gofront::Pos SelectorExpr::Pos() const { return PosOf(x); }
inline gofront::Pos SelectorExpr::End() const { return EndOf(sel); }
inline gofront::Pos IndexExpr::Pos() const { return PosOf(x); }
inline gofront::Pos IndexListExpr::Pos() const { return PosOf(x); }
inline gofront::Pos SliceExpr::Pos() const { return PosOf(x); }
inline gofront::Pos TypeAssertExpr::Pos() const { return PosOf(x); }
inline gofront::Pos CallExpr::Pos() const { return PosOf(fun); }
inline gofront::Pos StarExpr::End() const { return EndOf(x); }
inline gofront::Pos UnaryExpr::End() const { return EndOf(x); }
inline gofront::Pos BinaryExpr::Pos() const { return PosOf(x); }
inline gofront::Pos BinaryExpr::End() const { return EndOf(y); }
inline gofront::Pos KeyValueExpr::Pos() const { return PosOf(key); }
inline gofront::Pos KeyValueExpr::End() const { return EndOf(value); }
inline gofront::Pos ArrayType::End() const { return EndOf(elt); }
inline gofront::Pos StructType::End() const { return EndOf(fields); }
inline gofront::Pos FuncType::Pos() const {
  if (func_pos != kNoPos || params == nullptr) return func_pos;
  return PosOf(params);
}
inline gofront::Pos FuncType::End() const {
  if (results != nullptr) return EndOf(results);
  return EndOf(params);
}
inline gofront::Pos InterfaceType::End() const { return EndOf(methods); }
inline gofront::Pos MapType::End() const { return EndOf(value); }
inline gofront::Pos ChanType::End() const { return EndOf(value); }

inline gofront::Pos DeclStmt::Pos() const { return PosOf(decl); }
inline gofront::Pos DeclStmt::End() const { return EndOf(decl); }
inline gofront::Pos LabeledStmt::Pos() const { return PosOf(label); }
inline gofront::Pos LabeledStmt::End() const { return EndOf(stmt); }
inline gofront::Pos ExprStmt::Pos() const { return PosOf(x); }
inline gofront::Pos ExprStmt::End() const { return EndOf(x); }
inline gofront::Pos SendStmt::Pos() const { return PosOf(chan); }
inline gofront::Pos SendStmt::End() const { return EndOf(value); }
inline gofront::Pos IncDecStmt::Pos() const { return PosOf(x); }
inline gofront::Pos AssignStmt::Pos() const {
  return lhs.empty() ? tok_pos : PosOf(lhs.front());
}
inline gofront::Pos AssignStmt::End() const {
  return rhs.empty() ? tok_pos : EndOf(rhs.back());
}
inline gofront::Pos GoStmt::End() const { return EndOf(call); }
inline gofront::Pos DeferStmt::End() const { return EndOf(call); }
inline gofront::Pos ReturnStmt::End() const {
  return results.empty() ? return_pos + 6 : results.back()->End();
}
inline gofront::Pos BranchStmt::End() const {
  if (label != nullptr) return EndOf(label);
  return tok_pos + static_cast<gofront::Pos>(TokenString(tok).size());
}
inline gofront::Pos BlockStmt::End() const {
  if (rbrace != kNoPos) return rbrace + 1;
  if (!list.empty()) return list.back()->End();
  return lbrace + 1;
}
inline gofront::Pos IfStmt::End() const {
  return else_stmt != nullptr ? EndOf(else_stmt) : EndOf(body);
}
inline gofront::Pos CaseClause::End() const {
  return body.empty() ? colon + 1 : body.back()->End();
}
inline gofront::Pos SwitchStmt::End() const { return EndOf(body); }
inline gofront::Pos TypeSwitchStmt::End() const { return EndOf(body); }
inline gofront::Pos CommClause::End() const {
  return body.empty() ? colon + 1 : body.back()->End();
}
inline gofront::Pos SelectStmt::End() const { return EndOf(body); }
inline gofront::Pos ForStmt::End() const { return EndOf(body); }
inline gofront::Pos RangeStmt::End() const { return EndOf(body); }

inline gofront::Pos ImportSpec::Pos() const {
  return name != nullptr ? PosOf(name) : PosOf(path);
}
inline gofront::Pos ImportSpec::End() const {
  return end_pos != kNoPos ? end_pos : EndOf(path);
}
inline gofront::Pos ValueSpec::Pos() const {
  return names.empty() ? kNoPos : PosOf(names.front());
}
inline gofront::Pos ValueSpec::End() const {
  if (!values.empty()) return values.back()->End();
  if (type != nullptr) return EndOf(type);
  return names.empty() ? kNoPos : EndOf(names.back());
}
inline gofront::Pos TypeSpec::Pos() const {
  if (name != nullptr) return PosOf(name);
  return type != nullptr ? PosOf(type) : kNoPos;
}
inline gofront::Pos TypeSpec::End() const {
  return type != nullptr ? EndOf(type) : kNoPos;
}
inline gofront::Pos GenDecl::End() const {
  if (rparen != kNoPos) return rparen + 1;
  return specs.empty() ? tok_pos : specs.front()->End();
}
inline gofront::Pos FuncDecl::Pos() const { return PosOf(type); }
inline gofront::Pos FuncDecl::End() const {
  return body != nullptr ? EndOf(body) : EndOf(type);
}
inline gofront::Pos File::End() const {
  if (!decls.empty()) return decls.back()->End();
  return name != nullptr ? EndOf(name) : package_pos;
}

// Node::Pos/End dispatch on the kind to the concrete type's own.
inline gofront::Pos Node::Pos() const {
  switch (kind) {
#define MW_GOFRONT_AST_POS(name) \
  case NodeKind::k##name:        \
    return static_cast<const name*>(this)->Pos();
    MW_GOFRONT_AST_NODES(MW_GOFRONT_AST_POS)
#undef MW_GOFRONT_AST_POS
  }
  return kNoPos;
}
inline gofront::Pos Node::End() const {
  switch (kind) {
#define MW_GOFRONT_AST_END(name) \
  case NodeKind::k##name:        \
    return static_cast<const name*>(this)->End();
    MW_GOFRONT_AST_NODES(MW_GOFRONT_AST_END)
#undef MW_GOFRONT_AST_END
  }
  return kNoPos;
}

}  // namespace mw::gofront::ast

#endif  // MODELWARDEN_GOFRONT_AST_H_
