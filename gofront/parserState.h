// The parser's internal state, shared by parser.cpp (files, declarations,
// comments, errors), parserTypes.cpp, parserExprs.cpp and parserStmts.cpp.
// Not part of the module's interface: include gofront/parser.h instead.
//
// The parser follows go/parser production by production, so that trees,
// error messages and error positions agree with it. Where go/parser panics
// to abandon a parse (too deep nesting), we set bailed_ instead: from then
// on the token stream reads as EOF, every production returns at once and no
// further error is recorded.
//
// Threads: one Parser per file and thread.

#ifndef MODELWARDEN_GOFRONT_PARSERSTATE_H_
#define MODELWARDEN_GOFRONT_PARSERSTATE_H_

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gofront/ast.h"
#include "gofront/parser.h"
#include "gofront/position.h"
#include "gofront/scanner.h"
#include "gofront/token.h"
#include "support/arena.h"

namespace mw::gofront {

// A set of token kinds, for error recovery.
class TokenSet {
 public:
  constexpr TokenSet(std::initializer_list<TokenKind> kinds) {
    for (TokenKind k : kinds) {
      auto i = static_cast<unsigned>(k);
      bits_[i / 64] |= uint64_t{1} << (i % 64);
    }
  }
  constexpr bool Has(TokenKind k) const {
    auto i = static_cast<unsigned>(k);
    return (bits_[i / 64] >> (i % 64)) & 1;
  }

 private:
  uint64_t bits_[2] = {0, 0};
};

// Stack the parser keeps free below itself: when less remains, it reports
// "exceeded max nesting depth". What follows a bail-out (unwinding, the
// error text) needs far less.
inline constexpr uintptr_t kStackReserve = uintptr_t{1} << 20;

// Used when the thread's stack bounds are unknown.
inline constexpr uintptr_t kDefaultStackBudget = uintptr_t{2} << 20;

class Parser {
 public:
  Parser(File* file, Arena& arena, std::string_view src,
         const ParseOptions& options);

  const ast::File* ParseFile();
  const ast::Expr* ParseExprOnly();

  // The error go/parser would list first, if any.
  bool FirstError(SyntaxError* out) const;

  // ----- internal productions (public only to keep the split files simple)

  // Parsing modes of ParseSimpleStmt.
  enum class SimpleMode : uint8_t { kBasic, kLabelOk, kRangeOk };

  // One entry of a parameter list before names and types are paired up.
  struct ParamField {
    ast::Ident* name;
    ast::Expr* type;
  };

  // Tokens and comments. next() is the hot path of the parser: the common
  // case (no comment follows) stays inline.
  void next0() {
    if (bailed_) {
      tok_ = TokenKind::kEOF;
      lit_ = std::string_view();
      return;
    }
    tok_ = scanner_.Scan(&pos_, &lit_);
    if (tok_ == TokenKind::kComment) {
      if (top_) noteBuildConstraint();
    } else {
      top_ = false;
    }
  }
  void next() {
    lead_comment_ = nullptr;
    line_comment_ = nullptr;
    Pos prev = pos_;
    next0();
    if (tok_ == TokenKind::kComment) collectComments(prev);
  }
  void noteBuildConstraint();
  void collectComments(Pos prev);
  ast::Comment* consumeComment(int* endline);
  ast::CommentGroup* consumeCommentGroup(int n, int* endline);
  int lineFor(Pos pos) const;

  // Errors.
  void error(Pos pos, std::string_view msg);
  void errorExpected(Pos pos, std::string_view what);
  Pos expect(TokenKind tok);
  Pos expect2(TokenKind tok);
  Pos expectClosing(TokenKind tok, std::string_view context);
  ast::CommentGroup* expectSemi();
  bool atComma(std::string_view context, TokenKind follow);
  void advance(const TokenSet& to);
  // Counts one level of nesting; at the limit, reports the error and bails.
  bool incNestLev() {
    ++nest_lev_;
    if (nest_lev_ > max_nest_lev_) max_nest_lev_ = nest_lev_;
    if (bailed_) return false;
    if (nest_lev_ > kMaxNestLev || frameAddress() < stack_limit_) {
      bail();
      return false;
    }
    return true;
  }
  void decNestLev() { --nest_lev_; }
  void bail();

  static uintptr_t frameAddress() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  }

  // Node allocation and list building.
  template <class T>
  T* make() {
    return arena_->New<T>();
  }
  size_t mark() const { return scratch_.size(); }
  void push(ast::Node* n) { scratch_.push_back(n); }
  template <class T>
  std::span<T*> finish(size_t mark) {
    size_t n = scratch_.size() - mark;
    if (n == 0) return {};
    T** out = static_cast<T**>(arena_->Allocate(sizeof(T*) * n, alignof(T*)));
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<T*>(scratch_[mark + i]);
    scratch_.resize(mark);
    return {out, n};
  }
  template <class T>
  std::span<T*> single(T* x) {
    T** out = static_cast<T**>(arena_->Allocate(sizeof(T*), alignof(T*)));
    out[0] = x;
    return {out, 1};
  }
  ast::BadExpr* badExpr(Pos from, Pos to);
  // The current literal token as a BasicLit (raw strings without '\r').
  ast::BasicLit* basicLit();
  // Text without its '\r' bytes, copied into the arena when it had any.
  std::string_view stripCR(std::string_view text, bool comment);
  ast::Ident* newIdent(Pos pos, std::string_view name);
  ast::Expr* packIndexExpr(ast::Expr* x, Pos lbrack, std::span<ast::Expr*> exprs,
                           Pos rbrack);

  // Identifiers and lists (parser.cpp).
  ast::Ident* ParseIdent();
  std::span<ast::Ident*> ParseIdentList();
  std::span<ast::Expr*> ParseExprList();
  std::span<ast::Expr*> ParseList(bool in_rhs);

  // Types (parserTypes.cpp).
  ast::Expr* ParseType();
  ast::Expr* ParseQualifiedIdent(ast::Ident* ident);
  ast::Expr* ParseTypeName(ast::Ident* ident);
  ast::ArrayType* ParseArrayType(Pos lbrack, ast::Expr* len);
  ast::Expr* ParseArrayFieldOrTypeInstance(ast::Ident* x, ast::Ident** name);
  ast::Field* ParseFieldDecl();
  ast::StructType* ParseStructType();
  ast::StarExpr* ParsePointerType();
  ast::Ellipsis* ParseDotsType();
  ParamField ParseParamDecl(ast::Ident* name, bool type_sets_ok);
  std::span<ast::Field*> ParseParameterList(ast::Ident* name0, ast::Expr* typ0,
                                            TokenKind closing, bool dddok);
  ast::FieldList* ParseTypeParameters();
  ast::FieldList* ParseParameters(bool result);
  ast::FuncType* ParseFuncType();
  ast::Field* ParseMethodSpec();
  ast::Expr* EmbeddedElem(ast::Expr* x);
  ast::Expr* EmbeddedTerm();
  ast::InterfaceType* ParseInterfaceType();
  ast::MapType* ParseMapType();
  ast::ChanType* ParseChanType();
  ast::Expr* ParseTypeInstance(ast::Expr* typ);
  ast::Expr* TryIdentOrType();

  // Expressions (parserExprs.cpp).
  ast::Expr* ParseFuncTypeOrLit();
  ast::Expr* ParseOperand();
  ast::Expr* ParseSelector(ast::Expr* x);
  ast::Expr* ParseTypeAssertion(ast::Expr* x);
  ast::Expr* ParseIndexOrSliceOrInstance(ast::Expr* x);
  ast::CallExpr* ParseCallOrConversion(ast::Expr* fun);
  ast::Expr* ParseValue();
  ast::Expr* ParseElement();
  ast::Expr* ParseLiteralValue(ast::Expr* type);
  ast::Expr* ParsePrimaryExpr(ast::Expr* x);
  ast::Expr* ParseUnaryExpr();
  ast::Expr* ParseBinaryExpr(ast::Expr* x, int prec1);
  ast::Expr* ParseExpr();
  ast::Expr* ParseRhs();

  // Statements (parserStmts.cpp).
  std::span<ast::Stmt*> ParseStmtList();
  ast::BlockStmt* ParseBody();
  ast::BlockStmt* ParseBlockStmt();
  ast::Stmt* ParseSimpleStmt(SimpleMode mode, bool* is_range);
  ast::CallExpr* ParseCallExpr(std::string_view call_type);
  ast::Stmt* ParseGoStmt();
  ast::Stmt* ParseDeferStmt();
  ast::ReturnStmt* ParseReturnStmt();
  ast::BranchStmt* ParseBranchStmt(TokenKind tok);
  ast::Expr* makeExpr(ast::Stmt* s, std::string_view want);
  void ParseIfHeader(ast::Stmt** init, ast::Expr** cond);
  ast::IfStmt* ParseIfStmt();
  ast::CaseClause* ParseCaseClause();
  bool isTypeSwitchGuard(ast::Stmt* s);
  ast::Stmt* ParseSwitchStmt();
  ast::CommClause* ParseCommClause();
  ast::SelectStmt* ParseSelectStmt();
  ast::Stmt* ParseForStmt();
  ast::Stmt* ParseStmt();

  // Declarations (parser.cpp).
  ast::Spec* ParseImportSpec(ast::CommentGroup* doc);
  ast::Spec* ParseValueSpec(ast::CommentGroup* doc, TokenKind keyword);
  void ParseGenericType(ast::TypeSpec* spec, Pos open_pos, ast::Ident* name0,
                        ast::Expr* typ0);
  ast::Spec* ParseTypeSpec(ast::CommentGroup* doc);
  ast::GenDecl* ParseGenDecl(TokenKind keyword);
  ast::FuncDecl* ParseFuncDecl();
  // A function declaration's body; nullptr when bodies are dropped.
  ast::BlockStmt* parseFuncBody();
  ast::Decl* ParseDecl(const TokenSet& sync);

  // ----- state
  File* file_;
  // Where nodes go: the caller's arena (keep_), or body_arena_ while a
  // function body that is not kept is parsed. What must outlive the body
  // (type specifications, comments) switches back to keep_ (ArenaScope).
  Arena* arena_;
  Arena& keep_;
  Arena body_arena_;
  bool drop_bodies_ = false;

  Pos pos_ = kNoPos;
  TokenKind tok_ = TokenKind::kIllegal;
  std::string_view lit_;
  bool bailed_ = false;
  bool all_errors_ = true;
  int go_release_ = kNewestGoRelease;

  std::vector<ast::Node*> comments_;  // CommentGroups
  ast::CommentGroup* lead_comment_ = nullptr;
  ast::CommentGroup* line_comment_ = nullptr;
  bool top_ = true;  // no non-comment token seen yet
  std::string_view go_version_;

  struct ErrorEntry {
    Pos pos;
    std::string msg;
  };
  std::vector<ErrorEntry> errors_;

  Pos sync_pos_ = kNoPos;
  int sync_cnt_ = 0;
  int expr_lev_ = 0;
  bool in_rhs_ = false;
  std::vector<ast::Node*> imports_;
  std::vector<ast::Node*> type_specs_;  // in the order they begin
  int nest_lev_ = 0;
  // For the scope depth check: how deep the parse went, and the most
  // generic type specs in one declaration (their scopes add up).
  int max_nest_lev_ = 0;
  int max_generic_specs_ = 0;
  uintptr_t stack_limit_ = 0;  // lowest frame address allowed
  void setStackLimit();

  std::vector<ast::Node*> scratch_;
  std::vector<ParamField> param_scratch_;

  // Last: its constructor already reads the first character and may report
  // an error, which needs the members above.
  Scanner scanner_;
};

// Token sets for error recovery, as go/parser's stmtStart, declStart and
// exprEnd.
inline constexpr TokenSet kStmtStart = {
    TokenKind::kBreak,  TokenKind::kConst,  TokenKind::kContinue,
    TokenKind::kDefer,  TokenKind::kFallthrough, TokenKind::kFor,
    TokenKind::kGo,     TokenKind::kGoto,   TokenKind::kIf,
    TokenKind::kReturn, TokenKind::kSelect, TokenKind::kSwitch,
    TokenKind::kType,   TokenKind::kVar};
inline constexpr TokenSet kDeclStart = {TokenKind::kImport, TokenKind::kConst,
                                        TokenKind::kType, TokenKind::kVar};
inline constexpr TokenSet kExprEnd = {TokenKind::kComma,  TokenKind::kColon,
                                      TokenKind::kSemicolon, TokenKind::kRParen,
                                      TokenKind::kRBrack, TokenKind::kRBrace};

// Counts one nesting level for the lifetime of a production, as go/parser's
// `defer decNestLev(incNestLev(p))`.
class NestGuard {
 public:
  explicit NestGuard(Parser& p) : p_(p) { p_.incNestLev(); }
  ~NestGuard() { p_.decNestLev(); }
  NestGuard(const NestGuard&) = delete;
  NestGuard& operator=(const NestGuard&) = delete;

 private:
  Parser& p_;
};

// Allocates the parser's nodes in `arena` for the lifetime of a production.
class ArenaScope {
 public:
  ArenaScope(Parser& p, Arena& arena) : p_(p), saved_(p.arena_) {
    p_.arena_ = &arena;
  }
  ~ArenaScope() { p_.arena_ = saved_; }
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

 private:
  Parser& p_;
  Arena* saved_;
};

// Strips parentheses: ((x)) is x.
inline ast::Expr* unparen(ast::Expr* x) {
  while (auto* p = const_cast<ast::ParenExpr*>(ast::As<ast::ParenExpr>(x))) x = p->x;
  return x;
}

// A mutable downcast for the parser's own nodes.
template <class T>
T* AsMut(ast::Node* n) {
  return n != nullptr && n->kind == T::kKind ? static_cast<T*>(n) : nullptr;
}

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_PARSERSTATE_H_
