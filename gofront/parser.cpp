// The parser's entry points, token and comment handling, errors, and the
// declarations and file productions. Types, expressions and statements are
// in parserTypes.cpp, parserExprs.cpp and parserStmts.cpp.

#include "gofront/parser.h"

#include <pthread.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <tuple>

#include "gofront/buildConstraint.h"
#include "gofront/checkScopeDepth.h"
#include "gofront/parserState.h"

namespace mw::gofront {

Parser::Parser(File* file, Arena& arena, std::string_view src,
               const ParseOptions& options)
    : file_(file),
      arena_(&arena),
      keep_(arena),
      drop_bodies_(options.drop_function_bodies),
      all_errors_(options.all_errors),
      go_release_(options.go_release),
      scanner_(file, src, Scanner::Mode::kScanComments,
               [this](Pos pos, std::string_view msg) {
                 if (!bailed_) errors_.push_back({pos, std::string(msg)});
               }) {
  scratch_.reserve(256);
}

// ------------------------------------------------------- tokens, comments

// A //go:build line before the package clause gives the file's minimum Go
// version; as in go/parser, each line that parses replaces what an earlier
// one gave, and one that does not parse changes nothing.
void Parser::noteBuildConstraint() {
  if (!lit_.starts_with("//go:build")) return;
  Result<BuildExpr> expr = BuildExpr::Parse(lit_);
  if (!expr.ok()) return;
  std::string v = expr.value().GoVersion();
  go_version_ = v.empty() ? std::string_view() : keep_.CopyString(v);
}

int Parser::lineFor(Pos pos) const {
  // kNoPos (before the first token) is on no line.
  if (pos == kNoPos) return 0;
  return static_cast<int>(file_->LineAt(file_->OffsetOf(pos)));
}

ast::Comment* Parser::consumeComment(int* endline) {
  ArenaScope keep(*this, keep_);  // File::comments lists every comment
  // A /*-comment may end on a later line than it starts.
  *endline = lineFor(pos_);
  if (lit_[1] == '*') {
    *endline += static_cast<int>(std::count(lit_.begin(), lit_.end(), '\n'));
  }
  auto* c = make<ast::Comment>();
  c->slash = pos_;
  c->SetText(stripCR(lit_, lit_.size() > 1 && lit_[1] == '*'), keep_);
  next0();
  return c;
}

// Comments on adjacent lines (at most n line breaks apart) form one group.
ast::CommentGroup* Parser::consumeCommentGroup(int n, int* endline) {
  ArenaScope keep(*this, keep_);
  size_t m = mark();
  *endline = lineFor(pos_);
  while (tok_ == TokenKind::kComment && lineFor(pos_) <= *endline + n) {
    push(consumeComment(endline));
  }
  auto* g = make<ast::CommentGroup>();
  g->list = finish<ast::Comment>(m);
  comments_.push_back(g);
  return g;
}

// After next0() found a comment: collects the comment groups up to the
// next token, noting the lead comment (a group on the lines right before
// the token) and the line comment (a group after the previous token on its
// line).
void Parser::collectComments(Pos prev) {
  ast::CommentGroup* comment = nullptr;
  int endline = 0;
  if (lineFor(pos_) == lineFor(prev)) {
    // On the previous token's line: not a lead comment, maybe a line one.
    comment = consumeCommentGroup(0, &endline);
    if (lineFor(pos_) != endline || tok_ == TokenKind::kSemicolon ||
        tok_ == TokenKind::kEOF) {
      line_comment_ = comment;
    }
  }
  endline = -1;
  while (tok_ == TokenKind::kComment) {
    comment = consumeCommentGroup(1, &endline);
  }
  if (endline + 1 == lineFor(pos_)) lead_comment_ = comment;
}

// ------------------------------------------------------------------ errors

void Parser::error(Pos pos, std::string_view msg) {
  if (bailed_) return;
  if (!all_errors_ && !errors_.empty()) {
    // Without all errors, go/parser keeps one error per line (a second one
    // is likely spurious) and gives up once it has more than ten.
    if (file_->PositionFor(errors_.back().pos, true).line ==
        file_->PositionFor(pos, true).line) {
      return;
    }
    if (errors_.size() > 10) {
      bailed_ = true;
      tok_ = TokenKind::kEOF;
      lit_ = std::string_view();
      return;
    }
  }
  errors_.push_back({pos, std::string(msg)});
}

void Parser::errorExpected(Pos pos, std::string_view what) {
  std::string msg = "expected ";
  msg += what;
  if (pos == pos_) {
    // At the current token: say what was found instead.
    if (tok_ == TokenKind::kSemicolon && lit_ == "\n") {
      msg += ", found newline";
    } else if (IsLiteral(tok_)) {
      msg += ", found ";
      msg += lit_;
    } else {
      msg += ", found '";
      msg += TokenString(tok_);
      msg += "'";
    }
  }
  error(pos, msg);
}

static std::string quoted(TokenKind tok) {
  std::string s = "'";
  s += TokenString(tok);
  s += "'";
  return s;
}

Pos Parser::expect(TokenKind tok) {
  Pos pos = pos_;
  if (tok_ != tok) errorExpected(pos, quoted(tok));
  next();  // make progress
  return pos;
}

Pos Parser::expect2(TokenKind tok) {
  Pos pos = kNoPos;
  if (tok_ == tok) {
    pos = pos_;
  } else {
    errorExpected(pos_, quoted(tok));
  }
  next();
  return pos;
}

// Like expect, with a better message for the common missing ',' before a
// line break in a multi-line list.
Pos Parser::expectClosing(TokenKind tok, std::string_view context) {
  if (tok_ != tok && tok_ == TokenKind::kSemicolon && lit_ == "\n") {
    error(pos_, "missing ',' before newline in " + std::string(context));
    next();
  }
  return expect(tok);
}

// Consumes a ';' and returns the line comment that belongs to the
// statement or spec it ends.
ast::CommentGroup* Parser::expectSemi() {
  switch (tok_) {
    case TokenKind::kRParen:
    case TokenKind::kRBrace:
      return nullptr;  // optional before a closing ')' or '}'
    case TokenKind::kComma:
      // A ',' instead of a ';' is accepted with a complaint.
      errorExpected(pos_, "';'");
      [[fallthrough]];
    case TokenKind::kSemicolon: {
      ast::CommentGroup* comment = nullptr;
      if (lit_ == ";") {
        next();  // explicit ';': the comment follows it
        comment = line_comment_;
      } else {
        comment = line_comment_;  // inserted ';': the comment precedes it
        next();
      }
      return comment;
    }
    default:
      errorExpected(pos_, "';'");
      advance(kStmtStart);
      return nullptr;
  }
}

bool Parser::atComma(std::string_view context, TokenKind follow) {
  if (tok_ == TokenKind::kComma) return true;
  if (tok_ != follow) {
    std::string msg = "missing ','";
    if (tok_ == TokenKind::kSemicolon && lit_ == "\n") msg += " before newline";
    msg += " in ";
    msg += context;
    error(pos_, msg);
    return true;  // "insert" the comma and go on
  }
  return false;
}

// Skips tokens up to one in `to` (or EOF) for error recovery. Stops at
// most 10 times at one position without progress, so that recovery loops
// between productions always end.
void Parser::advance(const TokenSet& to) {
  for (; tok_ != TokenKind::kEOF; next()) {
    if (to.Has(tok_)) {
      if (pos_ == sync_pos_ && sync_cnt_ < 10) {
        ++sync_cnt_;
        return;
      }
      if (pos_ > sync_pos_) {
        sync_pos_ = pos_;
        sync_cnt_ = 0;
        return;
      }
    }
  }
}

void Parser::bail() {
  error(pos_, "exceeded max nesting depth");
  bailed_ = true;
  tok_ = TokenKind::kEOF;
  lit_ = std::string_view();
}

bool Parser::FirstError(SyntaxError* out) const {
  if (errors_.empty()) return false;
  // go/parser sorts its errors by adjusted file name, line and column, then
  // by message, and reports the first.
  const ErrorEntry* best = nullptr;
  Position best_pos;
  for (const ErrorEntry& e : errors_) {
    Position p = file_->PositionFor(e.pos, true);
    if (best == nullptr ||
        std::tie(p.filename, p.line, p.column, e.msg) <
            std::tie(best_pos.filename, best_pos.line, best_pos.column,
                     best->msg)) {
      best = &e;
      best_pos = p;
    }
  }
  if (out != nullptr) {
    out->pos = best->pos;
    out->message = best->msg;
  }
  return true;
}

// ---------------------------------------------------------- small helpers

ast::BadExpr* Parser::badExpr(Pos from, Pos to) {
  auto* x = make<ast::BadExpr>();
  x->from = from;
  x->to = to;
  return x;
}

std::string_view Parser::stripCR(std::string_view text, bool comment) {
  if (text.find('\r') == std::string_view::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t j = 0; j < text.size(); ++j) {
    char ch = text[j];
    // In a general comment, a '\r' between '*' and '/' stays: dropping it
    // would close the comment early (unless the '*' is the opening one).
    bool keep = comment && out.size() > 2 && out.back() == '*' &&
                j + 1 < text.size() && text[j + 1] == '/';
    if (ch != '\r' || keep) out.push_back(ch);
  }
  return arena_->CopyString(out);
}

ast::BasicLit* Parser::basicLit() {
  auto* x = make<ast::BasicLit>();
  x->value_pos = pos_;
  x->kind = tok_;
  std::string_view value = lit_;
  Pos value_end = kNoPos;
  if (tok_ == TokenKind::kString && !lit_.empty() && lit_[0] == '`') {
    // go/scanner drops carriage returns from raw strings.
    value = stripCR(lit_, false);
    if (value.size() != lit_.size()) {
      value_end = pos_ + static_cast<Pos>(lit_.size());
    }
  }
  x->SetValue(value, value_end, *arena_);
  return x;
}

ast::Ident* Parser::newIdent(Pos pos, std::string_view name) {
  auto* x = make<ast::Ident>();
  x->name_pos = pos;
  x->SetName(name, *arena_);
  return x;
}

// x[e] for one expression, x[e0, e1, ...] for more.
ast::Expr* Parser::packIndexExpr(ast::Expr* x, Pos lbrack,
                                 std::span<ast::Expr*> exprs, Pos rbrack) {
  if (exprs.size() == 1) {
    auto* ix = make<ast::IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = exprs[0];
    ix->rbrack = rbrack;
    return ix;
  }
  auto* ix = make<ast::IndexListExpr>();
  ix->x = x;
  ix->lbrack = lbrack;
  ix->indices = exprs;
  ix->rbrack = rbrack;
  return ix;
}

// ------------------------------------------------------ identifiers, lists

ast::Ident* Parser::ParseIdent() {
  Pos pos = pos_;
  std::string_view name = "_";
  if (tok_ == TokenKind::kIdent) {
    name = lit_;
    next();
  } else {
    expect(TokenKind::kIdent);
  }
  return newIdent(pos, name);
}

// IdentifierList = identifier { "," identifier } .
std::span<ast::Ident*> Parser::ParseIdentList() {
  size_t m = mark();
  push(ParseIdent());
  while (tok_ == TokenKind::kComma) {
    next();
    push(ParseIdent());
  }
  return finish<ast::Ident>(m);
}

// ExpressionList = Expression { "," Expression } .
std::span<ast::Expr*> Parser::ParseExprList() {
  size_t m = mark();
  push(ParseExpr());
  while (tok_ == TokenKind::kComma) {
    next();
    push(ParseExpr());
  }
  return finish<ast::Expr>(m);
}

std::span<ast::Expr*> Parser::ParseList(bool in_rhs) {
  bool old = in_rhs_;
  in_rhs_ = in_rhs;
  std::span<ast::Expr*> list = ParseExprList();
  in_rhs_ = old;
  return list;
}

// ------------------------------------------------------------ declarations

// ImportSpec = [ "." | PackageName ] ImportPath .
ast::Spec* Parser::ParseImportSpec(ast::CommentGroup* doc) {
  ast::Ident* ident = nullptr;
  if (tok_ == TokenKind::kIdent) {
    ident = ParseIdent();
  } else if (tok_ == TokenKind::kPeriod) {
    ident = newIdent(pos_, ".");
    next();
  }
  Pos pos = pos_;
  ast::BasicLit* lit = nullptr;
  if (tok_ == TokenKind::kString) {
    lit = basicLit();
    next();
  } else if (IsLiteral(tok_)) {
    error(pos, "import path must be a string");
    next();
  } else {
    error(pos, "missing import path");
    advance(kExprEnd);
  }
  ast::CommentGroup* comment = expectSemi();

  if (lit == nullptr) {
    // No path: an empty one at the error, as go/parser leaves it.
    lit = make<ast::BasicLit>();
    lit->value_pos = pos;
    lit->kind = TokenKind::kString;
  }
  auto* spec = make<ast::ImportSpec>();
  spec->doc = doc;
  spec->name = ident;
  spec->path = lit;
  spec->comment = comment;
  imports_.push_back(spec);
  return spec;
}

// ConstSpec = IdentifierList [ [ Type ] "=" ExpressionList ] .
// VarSpec   = IdentifierList ( Type [ "=" ExpressionList ] | "=" ExpressionList ) .
ast::Spec* Parser::ParseValueSpec(ast::CommentGroup* doc, TokenKind keyword) {
  auto* spec = make<ast::ValueSpec>();
  spec->doc = doc;
  spec->names = ParseIdentList();
  if (keyword == TokenKind::kConst) {
    // Type and values are always optional here, for tolerance.
    if (tok_ != TokenKind::kEOF && tok_ != TokenKind::kSemicolon &&
        tok_ != TokenKind::kRParen) {
      spec->type = TryIdentOrType();
      if (tok_ == TokenKind::kAssign) {
        next();
        spec->values = ParseList(true);
      }
    }
  } else {
    if (tok_ != TokenKind::kAssign) spec->type = ParseType();
    if (tok_ == TokenKind::kAssign) {
      next();
      spec->values = ParseList(true);
    }
  }
  spec->comment = expectSemi();
  return spec;
}

void Parser::ParseGenericType(ast::TypeSpec* spec, Pos open_pos,
                              ast::Ident* name0, ast::Expr* typ0) {
  std::span<ast::Field*> list =
      ParseParameterList(name0, typ0, TokenKind::kRBrack, false);
  Pos close_pos = expect(TokenKind::kRBrack);
  auto* fl = make<ast::FieldList>();
  fl->opening = open_pos;
  fl->list = list;
  fl->closing = close_pos;
  spec->type_params = fl;
  if (tok_ == TokenKind::kAssign) {
    spec->assign = pos_;  // generic alias
    next();
  }
  spec->type = ParseType();
}

namespace {

// Whether x is certainly a type element (and no value expression):
// composite type literals, ~T, and unions or parentheses holding one.
bool isTypeElem(const ast::Expr* x) {
  switch (x->kind) {
    case ast::NodeKind::kArrayType:
    case ast::NodeKind::kStructType:
    case ast::NodeKind::kFuncType:
    case ast::NodeKind::kInterfaceType:
    case ast::NodeKind::kMapType:
    case ast::NodeKind::kChanType:
      return true;
    case ast::NodeKind::kBinaryExpr: {
      auto* b = static_cast<const ast::BinaryExpr*>(x);
      return isTypeElem(b->x) || isTypeElem(b->y);
    }
    case ast::NodeKind::kUnaryExpr:
      return static_cast<const ast::UnaryExpr*>(x)->op == TokenKind::kTilde;
    case ast::NodeKind::kParenExpr:
      return isTypeElem(static_cast<const ast::ParenExpr*>(x)->x);
    default:
      return false;
  }
}

}  // namespace

// Splits x into a type parameter name and its constraint when x can be
// read as `name constraint` (P *T, P []E, P ~int|string, P (T)); only when
// the constraint is certainly a type, or `force` says a ',' follows.
// Returns the name (nullptr if x does not split) and sets *type to the
// constraint (nullptr for a lone name).
static ast::Ident* extractName(Parser& p, ast::Expr* x, bool force,
                               ast::Expr** type) {
  *type = x;
  switch (x->kind) {
    case ast::NodeKind::kIdent:
      *type = nullptr;
      return static_cast<ast::Ident*>(x);
    case ast::NodeKind::kBinaryExpr: {
      auto* b = static_cast<ast::BinaryExpr*>(x);
      if (b->op == TokenKind::kMul) {
        auto* name = AsMut<ast::Ident>(b->x);
        if (name != nullptr && (force || isTypeElem(b->y))) {
          auto* star = p.make<ast::StarExpr>();
          star->star = b->op_pos;
          star->x = b->y;
          *type = star;
          return name;
        }
      } else if (b->op == TokenKind::kOr) {
        ast::Expr* lhs = nullptr;
        ast::Ident* name = extractName(p, b->x, force || isTypeElem(b->y), &lhs);
        if (name != nullptr && lhs != nullptr) {
          auto* op = p.make<ast::BinaryExpr>();
          *op = *b;
          op->x = lhs;
          *type = op;
          return name;
        }
      }
      break;
    }
    case ast::NodeKind::kCallExpr: {
      auto* c = static_cast<ast::CallExpr*>(x);
      auto* name = AsMut<ast::Ident>(c->fun);
      if (name != nullptr && c->args.size() == 1 && c->ellipsis == kNoPos &&
          (force || isTypeElem(c->args[0]))) {
        auto* paren = p.make<ast::ParenExpr>();
        paren->lparen = c->lparen;
        paren->x = c->args[0];
        paren->rparen = c->rparen;
        *type = paren;
        return name;
      }
      break;
    }
    default:
      break;
  }
  return nullptr;
}

// TypeSpec  = AliasDecl | TypeDef .
// AliasDecl = identifier [ TypeParameters ] "=" Type .
// TypeDef   = identifier [ TypeParameters ] Type .
ast::Spec* Parser::ParseTypeSpec(ast::CommentGroup* doc) {
  // Kept also when it is declared in a body that is not.
  ArenaScope keep(*this, keep_);
  auto* spec = make<ast::TypeSpec>();
  // Recorded before its type is parsed, so that a spec comes before the
  // ones nested in it (inside function literals of its type's expressions).
  type_specs_.push_back(spec);
  spec->doc = doc;
  spec->name = ParseIdent();

  if (tok_ == TokenKind::kLBrack) {
    // An array or slice type, or a type parameter list: `T [N]E` and
    // `T[P any] E` both start with name "[".
    Pos lbrack = pos_;
    next();
    if (tok_ == TokenKind::kIdent) {
      // Parse an expression x and see whether it reads as a parameter name
      // with a constraint. A name followed by '[' can only start a
      // constraint (P []E), as index expressions are no constant lengths.
      ast::Expr* x = ParseIdent();
      if (tok_ != TokenKind::kLBrack) {
        ++expr_lev_;
        ast::Expr* lhs = ParsePrimaryExpr(x);
        x = ParseBinaryExpr(lhs, kLowestPrec + 1);
        --expr_lev_;
      }
      // A lone name followed by ']' is an array length; anything followed
      // by ',' is a parameter list.
      ast::Expr* ptype = nullptr;
      ast::Ident* pname =
          extractName(*this, x, tok_ == TokenKind::kComma, &ptype);
      if (pname != nullptr &&
          (ptype != nullptr || tok_ != TokenKind::kRBrack)) {
        ParseGenericType(spec, lbrack, pname, ptype);
      } else {
        spec->type = ParseArrayType(lbrack, x);
      }
    } else {
      spec->type = ParseArrayType(lbrack, nullptr);
    }
  } else {
    if (tok_ == TokenKind::kAssign) {
      spec->assign = pos_;  // alias
      next();
    }
    spec->type = ParseType();
  }
  spec->comment = expectSemi();
  return spec;
}

// Declaration = ConstDecl | TypeDecl | VarDecl .
// ConstDecl   = "const" ( ConstSpec | "(" { ConstSpec ";" } ")" ) .
// (TypeDecl, VarDecl and ImportDecl alike.)
ast::GenDecl* Parser::ParseGenDecl(TokenKind keyword) {
  auto* decl = make<ast::GenDecl>();
  decl->doc = lead_comment_;
  decl->tok_pos = expect(keyword);
  decl->tok = keyword;
  auto parseSpec = [this, keyword](ast::CommentGroup* doc) -> ast::Spec* {
    switch (keyword) {
      case TokenKind::kImport:
        return ParseImportSpec(doc);
      case TokenKind::kType:
        return ParseTypeSpec(doc);
      default:
        return ParseValueSpec(doc, keyword);
    }
  };
  if (tok_ == TokenKind::kLParen) {
    decl->lparen = pos_;
    next();
    size_t m = mark();
    while (tok_ != TokenKind::kRParen && tok_ != TokenKind::kEOF) {
      push(parseSpec(lead_comment_));
    }
    decl->specs = finish<ast::Spec>(m);
    decl->rparen = expect(TokenKind::kRParen);
    expectSemi();
    if (keyword == TokenKind::kType) {
      int generic = 0;
      for (const ast::Spec* s : decl->specs) {
        auto* ts = ast::As<ast::TypeSpec>(s);
        generic += ts != nullptr && ts->type_params != nullptr;
      }
      max_generic_specs_ = std::max(max_generic_specs_, generic);
    }
  } else {
    decl->specs = single<ast::Spec>(parseSpec(nullptr));
  }
  return decl;
}

// FunctionDecl = "func" FunctionName [ TypeParameters ] Signature [ FunctionBody ] .
// MethodDecl   = "func" Receiver MethodName [ TypeParameters ] Signature [ FunctionBody ] .
// (Methods may have type parameters since Go 1.27.)
ast::FuncDecl* Parser::ParseFuncDecl() {
  auto* decl = make<ast::FuncDecl>();
  decl->doc = lead_comment_;
  Pos pos = expect(TokenKind::kFunc);
  if (tok_ == TokenKind::kLParen) decl->recv = ParseParameters(false);
  decl->name = ParseIdent();

  ast::FieldList* tparams = nullptr;
  if (tok_ == TokenKind::kLBrack) {
    tparams = ParseTypeParameters();
    if (decl->recv != nullptr && tparams != nullptr && go_release_ < 27) {
      // Before Go 1.27: parsed for a better message and recovery only.
      error(tparams->opening, "method must have no type parameters");
      tparams = nullptr;
    }
  }
  auto* type = make<ast::FuncType>();
  type->func_pos = pos;
  type->type_params = tparams;
  type->params = ParseParameters(false);
  type->results = ParseParameters(true);
  decl->type = type;

  switch (tok_) {
    case TokenKind::kLBrace:
      decl->body = parseFuncBody();
      expectSemi();
      break;
    case TokenKind::kSemicolon:
      next();
      if (tok_ == TokenKind::kLBrace) {
        // The body's '{' on the next line.
        error(pos_, "unexpected semicolon or newline before {");
        decl->body = parseFuncBody();
        expectSemi();
      }
      break;
    default:
      expectSemi();
  }
  return decl;
}

ast::BlockStmt* Parser::parseFuncBody() {
  if (!drop_bodies_) return ParseBody();
  {
    ArenaScope scratch(*this, body_arena_);
    ParseBody();
  }
  body_arena_.Reset();
  return nullptr;
}

ast::Decl* Parser::ParseDecl(const TokenSet& sync) {
  switch (tok_) {
    case TokenKind::kImport:
    case TokenKind::kConst:
    case TokenKind::kVar:
    case TokenKind::kType:
      return ParseGenDecl(tok_);
    case TokenKind::kFunc:
      return ParseFuncDecl();
    default: {
      Pos pos = pos_;
      errorExpected(pos, "declaration");
      advance(sync);
      auto* bad = make<ast::BadDecl>();
      bad->from = pos;
      bad->to = pos_;
      return bad;
    }
  }
}

// ------------------------------------------------------------------ stack

namespace {

// The lowest address of the calling thread's stack, or 0 if unknown. The
// main thread's is found through /proc (slow), so it is kept per thread.
uintptr_t stackLow() {
  thread_local uintptr_t low = 1;  // 1: not asked yet
  if (low == 1) {
    low = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
        low = reinterpret_cast<uintptr_t>(addr);
      }
      pthread_attr_destroy(&attr);
    }
  }
  return low;
}

}  // namespace

// The parser may go down to kStackReserve above the end of the thread's
// stack (stacks grow down); on a thread with little stack, to half of what
// is left.
void Parser::setStackLimit() {
  uintptr_t here = frameAddress();
  uintptr_t low = stackLow();
  uintptr_t budget = kDefaultStackBudget;
  if (low != 0 && here > low) {
    uintptr_t avail = here - low;
    budget = avail > 2 * kStackReserve ? avail - kStackReserve : avail / 2;
  }
  stack_limit_ = here > budget ? here - budget : 0;
}

// ------------------------------------------------------------------ files

// SourceFile = PackageClause ";" { ImportDecl ";" } { TopLevelDecl ";" } .
const ast::File* Parser::ParseFile() {
  setStackLimit();
  next();
  // Errors in the first token or the package clause: most likely no Go
  // file at all, so go no further.
  if (!errors_.empty()) return nullptr;

  auto* f = make<ast::File>();
  f->doc = lead_comment_;
  f->package_pos = expect(TokenKind::kPackage);
  f->name = ParseIdent();
  expectSemi();
  if (!errors_.empty()) return nullptr;

  size_t m = mark();
  while (tok_ == TokenKind::kImport) push(ParseGenDecl(TokenKind::kImport));
  TokenKind prev = TokenKind::kImport;
  while (tok_ != TokenKind::kEOF) {
    // Late imports are accepted, with a complaint.
    if (tok_ == TokenKind::kImport && prev != TokenKind::kImport) {
      error(pos_, "imports must appear before other declarations");
    }
    prev = tok_;
    push(ParseDecl(kDeclStart));
  }
  f->decls = finish<ast::Decl>(m);
  f->file_start = file_->base();
  f->file_end = file_->base() + file_->size();

  auto copy = [this](std::vector<ast::Node*>& v, auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    size_t mm = mark();
    for (ast::Node* n : v) push(n);
    return finish<T>(mm);
  };
  f->imports = copy(imports_, static_cast<ast::ImportSpec*>(nullptr));
  f->comments = copy(comments_, static_cast<ast::CommentGroup*>(nullptr));
  f->type_specs = copy(type_specs_, static_cast<ast::TypeSpec*>(nullptr));
  f->type_specs_listed = true;
  f->go_version = go_version_;

  // go/parser's object resolution, which runs after every parse that was
  // not abandoned, gives up beyond 1000 nested scopes. A nesting level of
  // the parse opens at most three scopes (a switch with an init statement
  // and its case), so most files need no count.
  if (!bailed_ && max_nest_lev_ * 4 + max_generic_specs_ >= 1000) {
    Pos where = kNoPos;
    if (!CheckScopeDepth(f, &where)) {
      errors_.push_back(
          {where, "exceeded max scope depth during object resolution"});
    }
  }
  return f;
}

const ast::Expr* Parser::ParseExprOnly() {
  setStackLimit();
  next();
  ast::Expr* x = ParseRhs();
  // An inserted ';' may end the text; anything else after the expression
  // is an error.
  if (tok_ == TokenKind::kSemicolon && lit_ == "\n") next();
  expect(TokenKind::kEOF);
  return x;
}

// ------------------------------------------------------------ entry points

namespace {

// The number of '\n' bytes in s. Every file of a load passes through
// here before it is scanned; std::count's vector code widens each match to
// 64 bits and runs at a fraction of this speed.
size_t countNewlines(std::string_view s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  size_t n = 0;
#if defined(__SSE2__)
  const __m128i nl = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    // Each byte lane counts its matches; 255 rounds cannot overflow it.
    const char* stop = p + std::min<ptrdiff_t>((end - p) / 16, 255) * 16;
    __m128i lanes = _mm_setzero_si128();
    for (; p < stop; p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, nl));
    }
    __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    n += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; p < end; ++p) n += *p == '\n';
  return n;
}

// Adds the file to the set, or says why it cannot be.
File* addFile(FileSet& fset, std::string_view filename, std::string_view src,
              SyntaxError* error) {
  File* file = nullptr;
  if (src.size() < UINT32_MAX) {
    // The exact line count: a line table sized by guess wastes a quarter
    // of itself on average, megabytes over a large load.
    const auto lines = static_cast<uint32_t>(countNewlines(src) + 1);
    file = fset.AddFile(filename, static_cast<uint32_t>(src.size()), lines);
  }
  if (file == nullptr && error != nullptr) {
    error->pos = kNoPos;
    error->message = "too much source in one load (positions overflow)";
  }
  return file;
}

}  // namespace

const ast::File* ParseFile(FileSet& fset, Arena& arena,
                           std::string_view filename, std::string_view src,
                           SyntaxError* error) {
  return ParseFile(fset, arena, filename, src, error, ParseOptions());
}

const ast::File* ParseFile(FileSet& fset, Arena& arena,
                           std::string_view filename, std::string_view src,
                           SyntaxError* error, const ParseOptions& options) {
  File* file = addFile(fset, filename, src, error);
  if (file == nullptr) return nullptr;
  return ParseFile(*file, arena, src, error, options);
}

const ast::File* ParseFile(File& file, Arena& arena, std::string_view src,
                           SyntaxError* error, const ParseOptions& options) {
  assert(file.size() == src.size());
  if (file.line_count() == 1) {
    file.ReserveLines(static_cast<uint32_t>(countNewlines(src) + 1));
  }
  Parser p(&file, arena, src, options);
  const ast::File* f = p.ParseFile();
  if (p.FirstError(error)) return nullptr;
  return f;
}

const ast::Expr* ParseExpr(FileSet& fset, Arena& arena,
                           std::string_view filename, std::string_view src,
                           SyntaxError* error) {
  File* file = addFile(fset, filename, src, error);
  if (file == nullptr) return nullptr;
  Parser p(file, arena, src, ParseOptions());
  const ast::Expr* x = p.ParseExprOnly();
  if (p.FirstError(error)) return nullptr;
  return x;
}

}  // namespace mw::gofront
