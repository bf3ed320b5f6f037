// Expression productions of the parser: operands, primary expressions,
// composite literals, unary and binary expressions.

#include "gofront/parserState.h"

namespace mw::gofront {

// FunctionLit = "func" Signature FunctionBody .
ast::Expr* Parser::ParseFuncTypeOrLit() {
  ast::FuncType* typ = ParseFuncType();
  if (tok_ != TokenKind::kLBrace) return typ;  // a function type only
  ++expr_lev_;
  ast::BlockStmt* body = ParseBody();
  --expr_lev_;
  auto* lit = make<ast::FuncLit>();
  lit->type = typ;
  lit->body = body;
  return lit;
}

// Operand = Literal | OperandName [ TypeArgs ] | "(" Expression ")" .
// May also return a type (including [...]T); callers check.
ast::Expr* Parser::ParseOperand() {
  switch (tok_) {
    case TokenKind::kIdent:
      return ParseIdent();
    case TokenKind::kInt:
    case TokenKind::kFloat:
    case TokenKind::kImag:
    case TokenKind::kChar:
    case TokenKind::kString: {
      ast::BasicLit* x = basicLit();
      next();
      return x;
    }
    case TokenKind::kLParen: {
      auto* x = make<ast::ParenExpr>();
      x->lparen = pos_;
      next();
      ++expr_lev_;
      x->x = ParseRhs();  // types may be parenthesized: (some type)
      --expr_lev_;
      x->rparen = expect(TokenKind::kRParen);
      return x;
    }
    case TokenKind::kFunc:
      return ParseFuncTypeOrLit();
    default:
      break;
  }
  if (ast::Expr* typ = TryIdentOrType()) {
    // A type for a composite literal or a conversion (never an Ident: that
    // case is handled above).
    return typ;
  }
  Pos pos = pos_;
  errorExpected(pos, "operand");
  advance(kStmtStart);
  return badExpr(pos, pos_);
}

// Selector = "." identifier .
ast::Expr* Parser::ParseSelector(ast::Expr* x) {
  auto* sel = make<ast::SelectorExpr>();
  sel->x = x;
  sel->sel = ParseIdent();
  return sel;
}

// TypeAssertion = "." "(" Type ")" ; "(type)" in a type switch guard.
ast::Expr* Parser::ParseTypeAssertion(ast::Expr* x) {
  auto* ta = make<ast::TypeAssertExpr>();
  ta->x = x;
  ta->lparen = expect(TokenKind::kLParen);
  if (tok_ == TokenKind::kType) {
    next();  // type switch: type stays nullptr
  } else {
    ta->type = ParseType();
  }
  ta->rparen = expect(TokenKind::kRParen);
  return ta;
}

// Index = "[" Expression [ "," ] "]" .
// Slice = "[" [ Expression ] ":" [ Expression ] "]" |
//         "[" [ Expression ] ":" Expression ":" Expression "]" .
// TypeArgs = "[" TypeList [ "," ] "]" .
ast::Expr* Parser::ParseIndexOrSliceOrInstance(ast::Expr* x) {
  Pos lbrack = expect(TokenKind::kLBrack);
  if (tok_ == TokenKind::kRBrack) {
    // x[] is accepted with a complaint.
    errorExpected(pos_, "operand");
    Pos rbrack = pos_;
    next();
    auto* ix = make<ast::IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = badExpr(rbrack, rbrack);
    ix->rbrack = rbrack;
    return ix;
  }
  ++expr_lev_;

  ast::Expr* index[3] = {nullptr, nullptr, nullptr};
  Pos colons[2] = {kNoPos, kNoPos};
  size_t m = mark();
  bool instance = false;
  if (tok_ != TokenKind::kColon) {
    // An index or a type argument: not a type context either way.
    index[0] = ParseRhs();
  }
  int ncolons = 0;
  if (tok_ == TokenKind::kColon) {
    while (tok_ == TokenKind::kColon && ncolons < 2) {
      colons[ncolons] = pos_;
      ++ncolons;
      next();
      if (tok_ != TokenKind::kColon && tok_ != TokenKind::kRBrack &&
          tok_ != TokenKind::kEOF) {
        index[ncolons] = ParseRhs();
      }
    }
  } else if (tok_ == TokenKind::kComma) {
    instance = true;
    push(index[0]);
    while (tok_ == TokenKind::kComma) {
      next();
      if (tok_ != TokenKind::kRBrack && tok_ != TokenKind::kEOF) {
        push(ParseType());
      }
    }
  }
  std::span<ast::Expr*> args = finish<ast::Expr>(m);
  --expr_lev_;
  Pos rbrack = expect(TokenKind::kRBrack);

  if (ncolons > 0) {
    auto* s = make<ast::SliceExpr>();
    if (ncolons == 2) {
      s->slice3 = true;
      // Checked here, not later, so gofmt cannot pass such programs.
      if (index[1] == nullptr) {
        error(colons[0], "middle index required in 3-index slice");
        index[1] = badExpr(colons[0] + 1, colons[1]);
      }
      if (index[2] == nullptr) {
        error(colons[1], "final index required in 3-index slice");
        index[2] = badExpr(colons[1] + 1, rbrack);
      }
    }
    s->x = x;
    s->lbrack = lbrack;
    s->low = index[0];
    s->high = index[1];
    s->max = index[2];
    s->rbrack = rbrack;
    return s;
  }
  if (!instance) {
    auto* ix = make<ast::IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = index[0];
    ix->rbrack = rbrack;
    return ix;
  }
  return packIndexExpr(x, lbrack, args, rbrack);
}

// Arguments = "(" [ ( ExpressionList | Type [ "," ExpressionList ] ) [ "..." ] [ "," ] ] ")" .
ast::CallExpr* Parser::ParseCallOrConversion(ast::Expr* fun) {
  auto* call = make<ast::CallExpr>();
  call->fun = fun;
  call->lparen = expect(TokenKind::kLParen);
  ++expr_lev_;
  size_t m = mark();
  while (tok_ != TokenKind::kRParen && tok_ != TokenKind::kEOF &&
         call->ellipsis == kNoPos) {
    push(ParseRhs());  // builtins may take a type: make(T, n)
    if (tok_ == TokenKind::kEllipsis) {
      call->ellipsis = pos_;
      next();
    }
    if (!atComma("argument list", TokenKind::kRParen)) break;
    next();
  }
  call->args = finish<ast::Expr>(m);
  --expr_lev_;
  call->rparen = expectClosing(TokenKind::kRParen, "argument list");
  return call;
}

// Element = Expression | LiteralValue .
ast::Expr* Parser::ParseValue() {
  if (tok_ == TokenKind::kLBrace) return ParseLiteralValue(nullptr);
  return ParseExpr();
}

// KeyedElement = [ Key ":" ] Element .
ast::Expr* Parser::ParseElement() {
  ast::Expr* x = ParseValue();
  if (tok_ == TokenKind::kColon) {
    auto* kv = make<ast::KeyValueExpr>();
    kv->key = x;
    kv->colon = pos_;
    next();
    kv->value = ParseValue();
    x = kv;
  }
  return x;
}

// LiteralValue = "{" [ ElementList [ "," ] ] "}" .
ast::Expr* Parser::ParseLiteralValue(ast::Expr* type) {
  NestGuard guard(*this);
  auto* lit = make<ast::CompositeLit>();
  lit->type = type;
  lit->lbrace = expect(TokenKind::kLBrace);
  ++expr_lev_;
  size_t m = mark();
  if (tok_ != TokenKind::kRBrace) {
    // ElementList = KeyedElement { "," KeyedElement } .
    while (tok_ != TokenKind::kRBrace && tok_ != TokenKind::kEOF) {
      push(ParseElement());
      if (!atComma("composite literal", TokenKind::kRBrace)) break;
      next();
    }
  }
  lit->elts = finish<ast::Expr>(m);
  --expr_lev_;
  lit->rbrace = expectClosing(TokenKind::kRBrace, "composite literal");
  return lit;
}

// PrimaryExpr = Operand | Conversion | MethodExpr | PrimaryExpr Selector |
//               PrimaryExpr Index | PrimaryExpr Slice |
//               PrimaryExpr TypeAssertion | PrimaryExpr Arguments .
ast::Expr* Parser::ParsePrimaryExpr(ast::Expr* x) {
  if (x == nullptr) x = ParseOperand();
  // Every suffix counts one nesting level (the result nests that deep),
  // released when the chain ends.
  int n = 0;
  struct Release {
    Parser& p;
    int& n;
    ~Release() { p.nest_lev_ -= n; }
  } release{*this, n};
  for (;;) {
    ++n;
    incNestLev();
    switch (tok_) {
      case TokenKind::kPeriod:
        next();
        if (tok_ == TokenKind::kIdent) {
          x = ParseSelector(x);
        } else if (tok_ == TokenKind::kLParen) {
          x = ParseTypeAssertion(x);
        } else {
          Pos pos = pos_;
          errorExpected(pos, "selector or type assertion");
          // Not past a '}': it may close the enclosing block.
          if (tok_ != TokenKind::kRBrace) next();
          auto* sel = make<ast::SelectorExpr>();
          sel->x = x;
          sel->sel = newIdent(pos, "_");
          x = sel;
        }
        break;
      case TokenKind::kLBrack:
        x = ParseIndexOrSliceOrInstance(x);
        break;
      case TokenKind::kLParen:
        x = ParseCallOrConversion(x);
        break;
      case TokenKind::kLBrace: {
        // A composite literal, or the block of an if/for/switch header:
        // in a header (expr_lev_ < 0) a plain type name before '{' ends
        // the expression.
        ast::Expr* t = unparen(x);
        switch (t->kind) {
          case ast::NodeKind::kBadExpr:
          case ast::NodeKind::kIdent:
          case ast::NodeKind::kSelectorExpr:
          case ast::NodeKind::kIndexExpr:
          case ast::NodeKind::kIndexListExpr:
            if (expr_lev_ < 0) return x;
            break;
          case ast::NodeKind::kArrayType:
          case ast::NodeKind::kStructType:
          case ast::NodeKind::kMapType:
            break;
          default:
            return x;
        }
        if (t != x) {
          error(t->Pos(), "cannot parenthesize type in composite literal");
        }
        x = ParseLiteralValue(x);
        break;
      }
      default:
        return x;
    }
  }
}

// UnaryExpr = PrimaryExpr | unary_op UnaryExpr .
ast::Expr* Parser::ParseUnaryExpr() {
  NestGuard guard(*this);
  switch (tok_) {
    case TokenKind::kAdd:
    case TokenKind::kSub:
    case TokenKind::kNot:
    case TokenKind::kXor:
    case TokenKind::kAnd:
    case TokenKind::kTilde: {
      auto* u = make<ast::UnaryExpr>();
      u->op_pos = pos_;
      u->op = tok_;
      next();
      u->x = ParseUnaryExpr();
      return u;
    }
    case TokenKind::kArrow: {
      // A receive <-x, or a channel type <-chan T: only known once the
      // operand is parsed. For a channel type the arrow moves onto it:
      //   <- (chan T)     =>  (<-chan T)
      //   <- (chan<- T)   =>  (<-chan (<-T))
      Pos arrow = pos_;
      next();
      ast::Expr* x = ParseUnaryExpr();
      if (auto* typ = AsMut<ast::ChanType>(x)) {
        ast::ChanDir dir = ast::ChanDir::kSend;
        while (typ != nullptr && dir == ast::ChanDir::kSend) {
          if (typ->dir == ast::ChanDir::kRecv) {
            // <-type is <-(<-chan T): there is one arrow too many.
            errorExpected(typ->arrow, "'chan'");
          }
          Pos typ_arrow = typ->arrow;
          typ->begin = arrow;
          typ->arrow = arrow;
          arrow = typ_arrow;
          dir = typ->dir;
          typ->dir = ast::ChanDir::kRecv;
          typ = AsMut<ast::ChanType>(typ->value);
        }
        if (dir == ast::ChanDir::kSend) errorExpected(arrow, "channel type");
        return x;
      }
      auto* u = make<ast::UnaryExpr>();
      u->op_pos = arrow;
      u->op = TokenKind::kArrow;
      u->x = x;
      return u;
    }
    case TokenKind::kMul: {
      // A pointer type or an indirection.
      auto* s = make<ast::StarExpr>();
      s->star = pos_;
      next();
      s->x = ParseUnaryExpr();
      return s;
    }
    default:
      return ParsePrimaryExpr(nullptr);
  }
}

// Expression = UnaryExpr | Expression binary_op Expression .
ast::Expr* Parser::ParseBinaryExpr(ast::Expr* x, int prec1) {
  if (x == nullptr) x = ParseUnaryExpr();
  int n = 0;
  struct Release {
    Parser& p;
    int& n;
    ~Release() { p.nest_lev_ -= n; }
  } release{*this, n};
  for (;;) {
    ++n;
    incNestLev();
    TokenKind op = tok_;
    // On a right-hand side, '=' is read as '==' (with an error from
    // expect), which gives a better message for `if x = y {`.
    if (in_rhs_ && op == TokenKind::kAssign) op = TokenKind::kEql;
    int oprec = Precedence(op);
    if (oprec < prec1) return x;
    auto* b = make<ast::BinaryExpr>();
    b->op_pos = expect(op);
    b->op = op;
    b->x = x;
    b->y = ParseBinaryExpr(nullptr, oprec + 1);
    x = b;
  }
}

// The result may be a type, even a raw one ([...]int).
ast::Expr* Parser::ParseExpr() { return ParseBinaryExpr(nullptr, kLowestPrec + 1); }

ast::Expr* Parser::ParseRhs() {
  bool old = in_rhs_;
  in_rhs_ = true;
  ast::Expr* x = ParseExpr();
  in_rhs_ = old;
  return x;
}

}  // namespace mw::gofront
