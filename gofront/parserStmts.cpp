// Statement productions of the parser.

#include <string>

#include "gofront/parserState.h"

namespace mw::gofront {

// StatementList = { Statement ";" } .
std::span<ast::Stmt*> Parser::ParseStmtList() {
  // scratch_ is one stack shared by the lists being built. mark() notes its height and finish()
  // takes what was pushed since, so a nested list must be finished before its outer list pushes
  // again.
  size_t m = mark();
  // A clause body has no braces of its own, so it also ends at the next 'case' or 'default'. The
  // ending token is left for the caller, and kEOF stops the loop when the closing '}' never comes.
  while (tok_ != TokenKind::kCase && tok_ != TokenKind::kDefault &&
         tok_ != TokenKind::kRBrace && tok_ != TokenKind::kEOF) {
    push(ParseStmt());
  }
  return finish<ast::Stmt>(m);
}

// FunctionBody = Block .
ast::BlockStmt* Parser::ParseBody() { return ParseBlockStmt(); }

// Block = "{" StatementList "}" .
ast::BlockStmt* Parser::ParseBlockStmt() {
  // The ';' after the '}' is not taken here. ParseStmt, ParseIfStmt and ParseForStmt each call
  // expectSemi once the block is done, because `} else` must not need one.
  auto* b = make<ast::BlockStmt>();
  b->lbrace = expect(TokenKind::kLBrace);
  b->list = ParseStmtList();
  b->rbrace = expect2(TokenKind::kRBrace);
  return b;
}

// SimpleStmt = EmptyStmt | ExpressionStmt | SendStmt | IncDecStmt |
//              Assignment | ShortVarDecl .
// With kRangeOk, `k, v := range x` yields an AssignStmt whose single
// right-hand side is a UnaryExpr with op kRange, and *is_range is set.
ast::Stmt* Parser::ParseSimpleStmt(SimpleMode mode, bool* is_range) {
  if (is_range != nullptr) *is_range = false;
  // The operands are read before the kind of statement is known; the token after them decides. The
  // code below uses x[0] unchecked and so relies on ParseList returning at least one expression.
  std::span<ast::Expr*> x = ParseList(false);

  switch (tok_) {
    case TokenKind::kDefine:
    case TokenKind::kAssign:
    case TokenKind::kAddAssign:
    case TokenKind::kSubAssign:
    case TokenKind::kMulAssign:
    case TokenKind::kQuoAssign:
    case TokenKind::kRemAssign:
    case TokenKind::kAndAssign:
    case TokenKind::kOrAssign:
    case TokenKind::kXorAssign:
    case TokenKind::kShlAssign:
    case TokenKind::kShrAssign:
    case TokenKind::kAndNotAssign: {
      auto* as = make<ast::AssignStmt>();
      as->lhs = x;
      as->tok_pos = pos_;
      as->tok = tok_;
      next();
      // Only '=' and ':=' can introduce a range clause. After `k += range x` the else branch runs,
      // and *is_range stays false.
      if (mode == SimpleMode::kRangeOk && tok_ == TokenKind::kRange &&
          (as->tok == TokenKind::kDefine || as->tok == TokenKind::kAssign)) {
        auto* u = make<ast::UnaryExpr>();
        u->op_pos = pos_;
        u->op = TokenKind::kRange;
        next();
        u->x = ParseRhs();
        as->rhs = single<ast::Expr>(u);
        // ParseForStmt casts the result to AssignStmt and its rhs[0] to UnaryExpr on the strength
        // of this flag alone, so it may be set only when exactly that shape was built.
        if (is_range != nullptr) *is_range = true;
      } else {
        as->rhs = ParseList(true);
      }
      return as;
    }
    default:
      break;
  }

  // Only an assignment can have several expressions on its left. `a, b++` reports an error and is
  // then parsed as `a++`.
  if (x.size() > 1) {
    errorExpected(x[0]->Pos(), "1 expression");
    // go on with the first expression
  }

  switch (tok_) {
    case TokenKind::kColon: {
      // Saved before next() moves pos_ on; both the label and the error below need the position of
      // the ':'.
      Pos colon = pos_;
      next();
      auto* label = AsMut<ast::Ident>(x[0]);
      // ParseStmt is the caller that passes kLabelOk. In an if, for or switch header the mode
      // differs, so even a plain identifier before ':' ends in the error below, as does `f():`
      // anywhere.
      if (mode == SimpleMode::kLabelOk && label != nullptr) {
        auto* ls = make<ast::LabeledStmt>();
        ls->label = label;
        ls->colon = colon;
        // The recursive call also consumes the terminator of the labeled statement. For `{ L: }`
        // it returns an implicit EmptyStmt, so stmt is set there too.
        ls->stmt = ParseStmt();
        return ls;
      }
      // Reported at the ':' so that it is the one error of its line.
      error(colon, "illegal label declaration");
      auto* bad = make<ast::BadStmt>();
      bad->from = x[0]->Pos();
      // The end is exclusive: one past the ':' makes the bad range cover it.
      bad->to = colon + 1;
      return bad;
    }
    case TokenKind::kArrow: {
      auto* s = make<ast::SendStmt>();
      s->chan = x[0];
      s->arrow = pos_;
      next();
      s->value = ParseRhs();
      return s;
    }
    case TokenKind::kInc:
    case TokenKind::kDec: {
      auto* s = make<ast::IncDecStmt>();
      s->x = x[0];
      s->tok_pos = pos_;
      s->tok = tok_;
      next();
      return s;
    }
    default: {
      auto* s = make<ast::ExprStmt>();
      s->x = x[0];
      return s;
    }
  }
}

// The call of a go or defer statement (nullptr when it is none).
ast::CallExpr* Parser::ParseCallExpr(std::string_view call_type) {
  ast::Expr* x = ParseRhs();  // may be a conversion: (some type)(x)
  ast::Expr* t = unparen(x);
  // unparen returns a different node only if there were parentheses. `go (f())` is reported, but
  // continues with the inner call, so the caller still builds a GoStmt.
  if (t != x) {
    error(x->Pos(), "expression in " + std::string(call_type) +
                        " must not be parenthesized");
    x = t;
  }
  if (auto* call = AsMut<ast::CallExpr>(x)) return call;
  if (x->kind != ast::NodeKind::kBadExpr) {
    // Only a new error is worth reporting.
    error(x->End(), "expression in " + std::string(call_type) +
                        " must be function call");
  }
  return nullptr;
}

// GoStmt = "go" Expression .
ast::Stmt* Parser::ParseGoStmt() {
  Pos pos = expect(TokenKind::kGo);
  ast::CallExpr* call = ParseCallExpr("go");
  // Taken before the null check, so that a bad operand still uses up its terminator and the
  // statement list resumes after it.
  expectSemi();
  if (call == nullptr) {
    auto* bad = make<ast::BadStmt>();
    bad->from = pos;
    bad->to = pos + 2;  // len("go")
    return bad;
  }
  auto* s = make<ast::GoStmt>();
  s->go_pos = pos;
  s->call = call;
  return s;
}

// DeferStmt = "defer" Expression .
ast::Stmt* Parser::ParseDeferStmt() {
  Pos pos = expect(TokenKind::kDefer);
  ast::CallExpr* call = ParseCallExpr("defer");
  expectSemi();
  if (call == nullptr) {
    auto* bad = make<ast::BadStmt>();
    bad->from = pos;
    bad->to = pos + 5;  // len("defer")
    return bad;
  }
  auto* s = make<ast::DeferStmt>();
  s->defer_pos = pos;
  s->call = call;
  return s;
}

// ReturnStmt = "return" [ ExpressionList ] .
ast::ReturnStmt* Parser::ParseReturnStmt() {
  auto* s = make<ast::ReturnStmt>();
  s->return_pos = pos_;
  expect(TokenKind::kReturn);
  // A bare return is followed by ';' or directly by '}', as in `{ return }`. Anything else must
  // start a result list.
  if (tok_ != TokenKind::kSemicolon && tok_ != TokenKind::kRBrace) {
    s->results = ParseList(true);
  }
  expectSemi();
  return s;
}

// BreakStmt = "break" [ Label ] . ContinueStmt = "continue" [ Label ] .
// GotoStmt = "goto" Label . FallthroughStmt = "fallthrough" .
ast::BranchStmt* Parser::ParseBranchStmt(TokenKind tok) {
  auto* s = make<ast::BranchStmt>();
  s->tok_pos = expect(tok);
  s->tok = tok;
  // goto requires a label, so ParseIdent runs whatever the token is and can report a missing name.
  // break and continue take one only if an identifier follows, and fallthrough takes none.
  if (tok == TokenKind::kGoto ||
      ((tok == TokenKind::kContinue || tok == TokenKind::kBreak) &&
       tok_ == TokenKind::kIdent)) {
    s->label = ParseIdent();
  }
  expectSemi();
  return s;
}

// The expression of an expression statement; anything else in a place
// that needs an expression is an error (often a composite literal in an
// if/for/switch header that needs parentheses).
ast::Expr* Parser::makeExpr(ast::Stmt* s, std::string_view want) {
  // Null means the part was left out, as in `for {` or `switch {`. It is passed through without an
  // error, so the node's cond or tag stays null.
  if (s == nullptr) return nullptr;
  if (auto* es = AsMut<ast::ExprStmt>(s)) return es->x;
  std::string found = s->kind == ast::NodeKind::kAssignStmt
                          ? "assignment"
                          : "simple statement";
  error(s->Pos(), "expected " + std::string(want) + ", found " + found +
                      " (missing parentheses around composite literal?)");
  // The placeholder spans the whole rejected statement, which keeps the result non-null and
  // distinct from an omitted expression.
  return badExpr(s->Pos(), s->End());
}

// The header of an if statement: [ SimpleStmt ";" ] Expression.
void Parser::ParseIfHeader(ast::Stmt** init, ast::Expr** cond) {
  *init = nullptr;
  *cond = nullptr;
  // This early return comes before expr_lev_ is changed, so there is nothing to restore.
  if (tok_ == TokenKind::kLBrace) {
    error(pos_, "missing condition in if statement");
    *cond = badExpr(pos_, pos_);
    return;
  }
  int prev_lev = expr_lev_;
  // A negative level marks a control clause, where the '{' after an operand opens the body instead
  // of a composite literal, as in `if x == T {`. The old value is restored at the end, since the
  // statement may lie in a function literal inside another expression.
  expr_lev_ = -1;

  if (tok_ != TokenKind::kSemicolon) {
    // A var declaration is accepted with a complaint.
    if (tok_ == TokenKind::kVar) {
      // Dropping the keyword lets `var x = 1` go on as the assignment `x = 1`.
      next();
      error(pos_, "var declaration not allowed in if initializer");
    }
    *init = ParseSimpleStmt(SimpleMode::kBasic, nullptr);
  }

  ast::Stmt* cond_stmt = nullptr;
  Pos semi_pos = kNoPos;
  std::string_view semi_lit;
  // The token after the first statement tells its role. In `if x := f(); x > 0 {` it is ';', so
  // the statement was the initializer and a condition is still to come. In `if x > 0 {` it is '{',
  // so the statement was the condition itself.
  if (tok_ != TokenKind::kLBrace) {
    if (tok_ == TokenKind::kSemicolon) {
      semi_pos = pos_;
      // The literal has to be saved before next() replaces it. It later tells a ';' that stands
      // for a line end from a written one.
      semi_lit = lit_;
      next();
    } else {
      // semi_pos stays kNoPos here, so the missing ';' is not followed by a second complaint about
      // a missing condition.
      expect(TokenKind::kSemicolon);
    }
    if (tok_ != TokenKind::kLBrace) {
      cond_stmt = ParseSimpleStmt(SimpleMode::kBasic, nullptr);
    }
  } else {
    // The lone statement moves from init to the condition, leaving init empty.
    cond_stmt = *init;
    *init = nullptr;
  }

  if (cond_stmt != nullptr) {
    *cond = makeExpr(cond_stmt, "boolean expression");
  } else if (semi_pos != kNoPos) {
    // With `if x := f()` and the '{' on the next line, the line end became the ';'. The message
    // then blames the newline, not the condition.
    if (semi_lit == "\n") {
      error(semi_pos, "unexpected newline, expecting { after if clause");
    } else {
      error(semi_pos, "missing condition in if statement");
    }
  }
  // Ensures that cond is non-null on every path, whatever went wrong above.
  if (*cond == nullptr) *cond = badExpr(pos_, pos_);
  expr_lev_ = prev_lev;
}

// IfStmt = "if" [ SimpleStmt ";" ] Expression Block [ "else" ( IfStmt | Block ) ] .
ast::IfStmt* Parser::ParseIfStmt() {
  // An else-if chain recurses straight into this method without passing through ParseStmt, so each
  // link needs its own guard.
  NestGuard guard(*this);
  auto* s = make<ast::IfStmt>();
  s->if_pos = expect(TokenKind::kIf);
  ParseIfHeader(&s->init, &s->cond);
  s->body = ParseBlockStmt();
  if (tok_ == TokenKind::kElse) {
    next();
    if (tok_ == TokenKind::kIf) {
      // The nested if consumes the final ';' itself. A second expectSemi here would ask for one
      // too many, while the block branch below has to make the call.
      s->else_stmt = ParseIfStmt();
    } else if (tok_ == TokenKind::kLBrace) {
      s->else_stmt = ParseBlockStmt();
      expectSemi();
    } else {
      errorExpected(pos_, "if statement or block");
      auto* bad = make<ast::BadStmt>();
      bad->from = pos_;
      bad->to = pos_;
      s->else_stmt = bad;
    }
  } else {
    expectSemi();
  }
  return s;
}

// ExprCaseClause = ExprSwitchCase ":" StatementList .
// ExprSwitchCase = "case" ExpressionList | "default" .
ast::CaseClause* Parser::ParseCaseClause() {
  auto* c = make<ast::CaseClause>();
  c->case_pos = pos_;
  if (tok_ == TokenKind::kCase) {
    next();
    c->list = ParseList(true);
  } else {
    // ParseSwitchStmt enters only at 'case' or 'default', so a token other than 'case' is
    // 'default' there.
    expect(TokenKind::kDefault);
  }
  c->colon = expect(TokenKind::kColon);
  c->body = ParseStmtList();
  return c;
}

static bool isTypeSwitchAssert(const ast::Expr* x) {
  auto* a = ast::As<ast::TypeAssertExpr>(x);
  // `x.(type)` is represented as a type assertion with a null type, whereas `x.(int)` has its type
  // set.
  return a != nullptr && a->type == nullptr;
}

// Whether s is `x.(type)` or `v := x.(type)`.
bool Parser::isTypeSwitchGuard(ast::Stmt* s) {
  if (s == nullptr) return false;
  if (auto* es = ast::As<ast::ExprStmt>(s)) return isTypeSwitchAssert(es->x);
  if (auto* as = ast::As<ast::AssignStmt>(s)) {
    // `a, b := x.(type)` is no guard. It falls through to false, and makeExpr then reports it as
    // an assignment.
    if (as->lhs.size() == 1 && as->rhs.size() == 1 &&
        isTypeSwitchAssert(as->rhs[0])) {
      if (as->tok == TokenKind::kAssign) {
        // v = x.(type) is accepted with a complaint.
        error(as->tok_pos, "expected ':=', found '='");
        return true;
      }
      return as->tok == TokenKind::kDefine;
    }
  }
  return false;
}

// SwitchStmt = ExprSwitchStmt | TypeSwitchStmt .
ast::Stmt* Parser::ParseSwitchStmt() {
  Pos pos = expect(TokenKind::kSwitch);
  ast::Stmt* s1 = nullptr;
  ast::Stmt* s2 = nullptr;
  if (tok_ != TokenKind::kLBrace) {
    int prev_lev = expr_lev_;
    expr_lev_ = -1;
    if (tok_ != TokenKind::kSemicolon) {
      s2 = ParseSimpleStmt(SimpleMode::kBasic, nullptr);
    }
    // s2 holds the first statement until a ';' proves it to be the initializer. For `switch x :=
    // f(); x {` the assignment moves to s1 and s2 becomes `x`. For `switch x := f(); {` s2 ends up
    // null, a switch without a tag.
    if (tok_ == TokenKind::kSemicolon) {
      next();
      s1 = s2;
      s2 = nullptr;
      if (tok_ != TokenKind::kLBrace) {
        s2 = ParseSimpleStmt(SimpleMode::kBasic, nullptr);
      }
    }
    // Restored before the clauses are parsed, because the control clause rule applies to the
    // header only.
    expr_lev_ = prev_lev;
  }

  // This call can report an error, so it is made once and its result kept. It accepts a null s2.
  bool type_switch = isTypeSwitchGuard(s2);
  auto* body = make<ast::BlockStmt>();
  body->lbrace = expect(TokenKind::kLBrace);
  size_t m = mark();
  // The body holds clauses only, so ParseBlockStmt does not fit. A stray token ends the loop and
  // is reported by the expect for '}'.
  while (tok_ == TokenKind::kCase || tok_ == TokenKind::kDefault) {
    push(ParseCaseClause());
  }
  body->list = finish<ast::Stmt>(m);
  body->rbrace = expect(TokenKind::kRBrace);
  expectSemi();

  if (type_switch) {
    auto* ts = make<ast::TypeSwitchStmt>();
    ts->switch_pos = pos;
    ts->init = s1;
    ts->assign = s2;
    ts->body = body;
    return ts;
  }
  auto* ss = make<ast::SwitchStmt>();
  ss->switch_pos = pos;
  ss->init = s1;
  ss->tag = makeExpr(s2, "switch expression");
  ss->body = body;
  return ss;
}

// CommClause = CommCase ":" StatementList .
// CommCase   = "case" ( SendStmt | RecvStmt ) | "default" .
ast::CommClause* Parser::ParseCommClause() {
  auto* c = make<ast::CommClause>();
  c->case_pos = pos_;
  if (tok_ == TokenKind::kCase) {
    next();
    // The left side is read first, as only the next token separates a send, a receive with targets
    // and a lone receive. In `case <-ch:` the whole receive is already this one expression.
    std::span<ast::Expr*> lhs = ParseList(false);
    if (tok_ == TokenKind::kArrow) {
      // SendStmt
      if (lhs.size() > 1) errorExpected(lhs[0]->Pos(), "1 expression");
      auto* s = make<ast::SendStmt>();
      s->chan = lhs[0];
      s->arrow = pos_;
      next();
      s->value = ParseRhs();
      c->comm = s;
    } else if (tok_ == TokenKind::kAssign || tok_ == TokenKind::kDefine) {
      // RecvStmt = [ ExpressionList "=" | IdentifierList ":=" ] RecvExpr .
      if (lhs.size() > 2) {
        errorExpected(lhs[0]->Pos(), "1 or 2 expressions");
        // Recovery keeps the first two targets: `a, b, c = <-ch` goes on as `a, b = <-ch`.
        lhs = lhs.first(2);
      }
      auto* as = make<ast::AssignStmt>();
      as->lhs = lhs;
      as->tok_pos = pos_;
      as->tok = tok_;
      next();
      as->rhs = single<ast::Expr>(ParseRhs());
      c->comm = as;
    } else {
      // A lone receive.
      if (lhs.size() > 1) errorExpected(lhs[0]->Pos(), "1 expression");
      auto* es = make<ast::ExprStmt>();
      es->x = lhs[0];
      c->comm = es;
    }
  } else {
    expect(TokenKind::kDefault);
  }
  c->colon = expect(TokenKind::kColon);
  c->body = ParseStmtList();
  return c;
}

// SelectStmt = "select" "{" { CommClause } "}" .
ast::SelectStmt* Parser::ParseSelectStmt() {
  auto* s = make<ast::SelectStmt>();
  s->select_pos = expect(TokenKind::kSelect);
  auto* body = make<ast::BlockStmt>();
  body->lbrace = expect(TokenKind::kLBrace);
  size_t m = mark();
  while (tok_ == TokenKind::kCase || tok_ == TokenKind::kDefault) {
    push(ParseCommClause());
  }
  body->list = finish<ast::Stmt>(m);
  body->rbrace = expect(TokenKind::kRBrace);
  expectSemi();
  s->body = body;
  return s;
}

// ForStmt = "for" [ Condition | ForClause | RangeClause ] Block .
ast::Stmt* Parser::ParseForStmt() {
  Pos pos = expect(TokenKind::kFor);
  ast::Stmt* s1 = nullptr;
  ast::Stmt* s2 = nullptr;
  ast::Stmt* s3 = nullptr;
  bool is_range = false;
  if (tok_ != TokenKind::kLBrace) {
    int prev_lev = expr_lev_;
    expr_lev_ = -1;
    if (tok_ != TokenKind::kSemicolon) {
      // With no left side there is nothing for ParseSimpleStmt to read. The same AssignStmt shape
      // is built by hand, with an empty lhs and kIllegal as its token, so that the code after the
      // body handles both range forms alike.
      if (tok_ == TokenKind::kRange) {
        // for range x
        auto* u = make<ast::UnaryExpr>();
        u->op_pos = pos_;
        u->op = TokenKind::kRange;
        next();
        u->x = ParseRhs();
        auto* as = make<ast::AssignStmt>();
        as->rhs = single<ast::Expr>(u);
        as->tok = TokenKind::kIllegal;
        s2 = as;
        is_range = true;
      } else {
        s2 = ParseSimpleStmt(SimpleMode::kRangeOk, &is_range);
      }
    }
    // For `for i := 0; i < n; i++ {` the first statement moves to s1, the condition becomes s2 and
    // the post statement s3. For `for x {` this block is skipped and s2 is already the condition.
    if (!is_range && tok_ == TokenKind::kSemicolon) {
      next();
      s1 = s2;
      s2 = nullptr;
      if (tok_ != TokenKind::kSemicolon) {
        s2 = ParseSimpleStmt(SimpleMode::kBasic, nullptr);
      }
      // In `for ;; {` the next() above took the first ';' and this takes the second; s1, s2 and s3
      // all stay null.
      expectSemi();
      if (tok_ != TokenKind::kLBrace) {
        s3 = ParseSimpleStmt(SimpleMode::kBasic, nullptr);
      }
    }
    expr_lev_ = prev_lev;
  }

  // The body is parsed before the range targets are counted. With too many of them the input is
  // still consumed to the closing '}', and the BadStmt can cover the entire loop.
  ast::BlockStmt* body = ParseBlockStmt();
  expectSemi();

  if (is_range) {
    auto* as = static_cast<ast::AssignStmt*>(s2);
    ast::Expr* key = nullptr;
    ast::Expr* value = nullptr;
    switch (as->lhs.size()) {
      case 0:
        break;
      case 1:
        key = as->lhs[0];
        break;
      case 2:
        key = as->lhs[0];
        value = as->lhs[1];
        break;
      default: {
        errorExpected(as->lhs.back()->Pos(), "at most 2 expressions");
        auto* bad = make<ast::BadStmt>();
        bad->from = pos;
        bad->to = body->End();
        return bad;
      }
    }
    // Unpacks the wrapper made for the range clause; the UnaryExpr and AssignStmt do not appear in
    // the resulting tree.
    auto* u = static_cast<ast::UnaryExpr*>(as->rhs[0]);
    auto* rs = make<ast::RangeStmt>();
    rs->for_pos = pos;
    rs->key = key;
    rs->value = value;
    rs->tok_pos = as->tok_pos;
    rs->tok = as->tok;
    rs->range_pos = u->op_pos;
    rs->x = u->x;
    rs->body = body;
    return rs;
  }

  auto* fs = make<ast::ForStmt>();
  fs->for_pos = pos;
  fs->init = s1;
  fs->cond = makeExpr(s2, "boolean or range expression");
  fs->post = s3;
  fs->body = body;
  return fs;
}

// Statement = Declaration | LabeledStmt | SimpleStmt | GoStmt |
//             ReturnStmt | BreakStmt | ContinueStmt | GotoStmt |
//             FallthroughStmt | Block | IfStmt | SwitchStmt | SelectStmt |
//             ForStmt | DeferStmt .
ast::Stmt* Parser::ParseStmt() {
  NestGuard guard(*this);
  switch (tok_) {
    case TokenKind::kConst:
    case TokenKind::kType:
    case TokenKind::kVar: {
      auto* s = make<ast::DeclStmt>();
      s->decl = ParseDecl(kStmtStart);
      return s;
    }
    // These tokens can start an expression. Type keywords and '[' are among them because a
    // conversion or composite literal may begin with a type, as in `[]int{1}`.
    case TokenKind::kIdent:
    case TokenKind::kInt:
    case TokenKind::kFloat:
    case TokenKind::kImag:
    case TokenKind::kChar:
    case TokenKind::kString:
    case TokenKind::kFunc:
    case TokenKind::kLParen:
    case TokenKind::kLBrack:
    case TokenKind::kStruct:
    case TokenKind::kMap:
    case TokenKind::kChan:
    case TokenKind::kInterface:
    case TokenKind::kAdd:
    case TokenKind::kSub:
    case TokenKind::kMul:
    case TokenKind::kAnd:
    case TokenKind::kXor:
    case TokenKind::kArrow:
    case TokenKind::kNot: {
      ast::Stmt* s = ParseSimpleStmt(SimpleMode::kLabelOk, nullptr);
      // A labeled statement has parsed its own statement and ';'.
      if (s->kind != ast::NodeKind::kLabeledStmt) expectSemi();
      return s;
    }
    case TokenKind::kGo:
      return ParseGoStmt();
    case TokenKind::kDefer:
      return ParseDeferStmt();
    case TokenKind::kReturn:
      return ParseReturnStmt();
    case TokenKind::kBreak:
    case TokenKind::kContinue:
    case TokenKind::kGoto:
    case TokenKind::kFallthrough:
      return ParseBranchStmt(tok_);
    case TokenKind::kLBrace: {
      ast::BlockStmt* b = ParseBlockStmt();
      expectSemi();
      return b;
    }
    case TokenKind::kIf:
      return ParseIfStmt();
    case TokenKind::kSwitch:
      return ParseSwitchStmt();
    case TokenKind::kSelect:
      return ParseSelectStmt();
    case TokenKind::kFor:
      return ParseForStmt();
    case TokenKind::kSemicolon: {
      auto* s = make<ast::EmptyStmt>();
      s->semicolon = pos_;
      // A ';' whose literal is a newline was not written in the source.
      s->implicit = lit_ == "\n";
      next();
      return s;
    }
    case TokenKind::kRBrace: {
      // The ';' before a closing '}' may be left out.
      auto* s = make<ast::EmptyStmt>();
      // The '}' is not consumed, since it belongs to the enclosing block. ParseStmtList stops
      // before it, so this case serves a label at the end of a block.
      s->semicolon = pos_;
      s->implicit = true;
      return s;
    }
    default: {
      Pos pos = pos_;
      errorExpected(pos, "statement");
      // The start was saved above, so the BadStmt spans what is skipped here.
      advance(kStmtStart);
      auto* bad = make<ast::BadStmt>();
      bad->from = pos;
      bad->to = pos_;
      return bad;
    }
  }
}

}  // namespace mw::gofront
