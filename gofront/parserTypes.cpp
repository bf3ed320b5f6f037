// Type productions of the parser: struct, pointer, array, map, channel,
// function and interface types, parameter lists and generic instances.

#include "gofront/parserState.h"

namespace mw::gofront {


// Type = TypeName [ TypeArgs ] | TypeLit | "(" Type ")" .
ast::Expr* Parser::ParseType() {
  ast::Expr* typ = TryIdentOrType();
  if (typ == nullptr) {
    Pos pos = pos_;
    errorExpected(pos, "type");
    advance(kExprEnd);
    return badExpr(pos, pos_);
  }
  return typ;
}

// QualifiedIdent = PackageName "." identifier .
ast::Expr* Parser::ParseQualifiedIdent(ast::Ident* ident) {
  ast::Expr* typ = ParseTypeName(ident);
  if (tok_ == TokenKind::kLBrack) typ = ParseTypeInstance(typ);
  return typ;
}

// TypeName = identifier | QualifiedIdent .
ast::Expr* Parser::ParseTypeName(ast::Ident* ident) {
  if (ident == nullptr) ident = ParseIdent();
  if (tok_ == TokenKind::kPeriod) {
    next();
    auto* sel = make<ast::SelectorExpr>();
    sel->x = ident;
    sel->sel = ParseIdent();
    return sel;
  }
  return ident;
}

// ArrayType   = "[" ArrayLength "]" ElementType .
// SliceType   = "[" "]" ElementType .
// The '[' is consumed; len, when set, is the length already parsed.
ast::ArrayType* Parser::ParseArrayType(Pos lbrack, ast::Expr* len) {
  if (len == nullptr) {
    ++expr_lev_;
    if (tok_ == TokenKind::kEllipsis) {
      // [...]T is accepted anywhere, for tolerance.
      auto* e = make<ast::Ellipsis>();
      e->ellipsis = pos_;
      len = e;
      next();
    } else if (tok_ != TokenKind::kRBrack) {
      len = ParseRhs();
    }
    --expr_lev_;
  }
  if (tok_ == TokenKind::kComma) {
    // Trailing commas belong to type parameter lists, not array lengths.
    error(pos_, "unexpected comma; expecting ]");
    next();
  }
  expect(TokenKind::kRBrack);
  auto* a = make<ast::ArrayType>();
  a->lbrack = lbrack;
  a->len = len;
  a->elt = ParseType();
  return a;
}

// After a field or parameter name x and '[': either x [N]E / x []E (x is a
// name, the result an array type) or x[T1, T2] (an instantiated type, and
// *name is set to nullptr).
ast::Expr* Parser::ParseArrayFieldOrTypeInstance(ast::Ident* x,
                                                 ast::Ident** name) {
  Pos lbrack = expect(TokenKind::kLBrack);
  Pos trailing_comma = kNoPos;
  size_t m = mark();
  if (tok_ != TokenKind::kRBrack) {
    ++expr_lev_;
    push(ParseRhs());
    while (tok_ == TokenKind::kComma) {
      Pos comma = pos_;
      next();
      if (tok_ == TokenKind::kRBrack) {
        trailing_comma = comma;
        break;
      }
      push(ParseRhs());
    }
    --expr_lev_;
  }
  std::span<ast::Expr*> args = finish<ast::Expr>(m);
  Pos rbrack = expect(TokenKind::kRBrack);

  *name = x;
  if (args.empty()) {
    // x []E
    auto* a = make<ast::ArrayType>();
    a->lbrack = lbrack;
    a->elt = ParseType();
    return a;
  }
  if (args.size() == 1) {
    ast::Expr* elt = TryIdentOrType();
    if (elt != nullptr) {
      // x [P]E
      if (trailing_comma != kNoPos) {
        error(trailing_comma, "unexpected comma; expecting ]");
      }
      auto* a = make<ast::ArrayType>();
      a->lbrack = lbrack;
      a->len = args[0];
      a->elt = elt;
      return a;
    }
  }
  // x[P], x[P1, P2], ...
  *name = nullptr;
  return packIndexExpr(x, lbrack, args, rbrack);
}

// FieldDecl     = (IdentifierList Type | EmbeddedField) [ Tag ] .
// EmbeddedField = [ "*" ] TypeName [ TypeArgs ] .
// Tag           = string_lit .
ast::Field* Parser::ParseFieldDecl() {
  auto* field = make<ast::Field>();
  field->doc = lead_comment_;

  switch (tok_) {
    case TokenKind::kIdent: {
      ast::Ident* name = ParseIdent();
      if (tok_ == TokenKind::kPeriod || tok_ == TokenKind::kString ||
          tok_ == TokenKind::kSemicolon || tok_ == TokenKind::kRBrace) {
        // An embedded type.
        field->type = name;
        if (tok_ == TokenKind::kPeriod) field->type = ParseQualifiedIdent(name);
      } else {
        // name1, name2, ... T
        size_t m = mark();
        push(name);
        while (tok_ == TokenKind::kComma) {
          next();
          push(ParseIdent());
        }
        size_t count = scratch_.size() - m;
        // One name and '[': an embedded T[P1, P2] or a field of array type.
        if (count == 1 && tok_ == TokenKind::kLBrack) {
          scratch_.resize(m);
          ast::Ident* kept = nullptr;
          field->type = ParseArrayFieldOrTypeInstance(name, &kept);
          if (kept != nullptr) field->names = single<ast::Ident>(kept);
        } else {
          field->names = finish<ast::Ident>(m);
          field->type = ParseType();
        }
      }
      break;
    }
    case TokenKind::kMul: {
      Pos star = pos_;
      next();
      ast::Expr* typ = nullptr;
      if (tok_ == TokenKind::kLParen) {
        // *(T)
        error(pos_, "cannot parenthesize embedded type");
        next();
        typ = ParseQualifiedIdent(nullptr);
        if (tok_ == TokenKind::kRParen) next();  // missing ')' is no news
      } else {
        typ = ParseQualifiedIdent(nullptr);
      }
      auto* s = make<ast::StarExpr>();
      s->star = star;
      s->x = typ;
      field->type = s;
      break;
    }
    case TokenKind::kLParen: {
      error(pos_, "cannot parenthesize embedded type");
      next();
      if (tok_ == TokenKind::kMul) {
        // (*T)
        auto* s = make<ast::StarExpr>();
        s->star = pos_;
        next();
        s->x = ParseQualifiedIdent(nullptr);
        field->type = s;
      } else {
        // (T)
        field->type = ParseQualifiedIdent(nullptr);
      }
      if (tok_ == TokenKind::kRParen) next();
      break;
    }
    default: {
      Pos pos = pos_;
      errorExpected(pos, "field name or embedded type");
      advance(kExprEnd);
      field->type = badExpr(pos, pos_);
    }
  }

  if (tok_ == TokenKind::kString) {
    field->tag = basicLit();
    next();
  }
  field->comment = expectSemi();
  return field;
}

// StructType = "struct" "{" { FieldDecl ";" } "}" .
ast::StructType* Parser::ParseStructType() {
  auto* st = make<ast::StructType>();
  st->struct_pos = expect(TokenKind::kStruct);
  auto* fields = make<ast::FieldList>();
  fields->opening = expect(TokenKind::kLBrace);
  size_t m = mark();
  // A field cannot start with '(', but accepting it gives a better
  // message (ParseFieldDecl complains).
  while (tok_ == TokenKind::kIdent || tok_ == TokenKind::kMul ||
         tok_ == TokenKind::kLParen) {
    push(ParseFieldDecl());
  }
  fields->list = finish<ast::Field>(m);
  fields->closing = expect(TokenKind::kRBrace);
  st->fields = fields;
  return st;
}

// PointerType = "*" BaseType .
ast::StarExpr* Parser::ParsePointerType() {
  auto* s = make<ast::StarExpr>();
  s->star = expect(TokenKind::kMul);
  s->x = ParseType();
  return s;
}

// "..." Type, as the last parameter's type.
ast::Ellipsis* Parser::ParseDotsType() {
  auto* e = make<ast::Ellipsis>();
  e->ellipsis = expect(TokenKind::kEllipsis);
  e->elt = ParseType();
  return e;
}

// ParameterDecl = [ IdentifierList ] [ "..." ] Type .
// In type parameter lists (type_sets_ok) a constraint may be a union of
// ~terms.
Parser::ParamField Parser::ParseParamDecl(ast::Ident* name,
                                          bool type_sets_ok) {
  ParamField f{nullptr, nullptr};
  TokenKind ptok = tok_;
  if (name != nullptr) {
    tok_ = TokenKind::kIdent;  // take the name case below
  } else if (type_sets_ok && tok_ == TokenKind::kTilde) {
    return {nullptr, EmbeddedElem(nullptr)};
  }

  switch (tok_) {
    case TokenKind::kIdent:
      if (name != nullptr) {
        f.name = name;
        tok_ = ptok;
      } else {
        f.name = ParseIdent();
      }
      switch (tok_) {
        case TokenKind::kIdent:
        case TokenKind::kMul:
        case TokenKind::kArrow:
        case TokenKind::kFunc:
        case TokenKind::kChan:
        case TokenKind::kMap:
        case TokenKind::kStruct:
        case TokenKind::kInterface:
        case TokenKind::kLParen:
          // name type
          f.type = ParseType();
          break;
        case TokenKind::kLBrack: {
          // name "[" type1, ..., typeN "]" or name "[" n "]" type
          ast::Ident* kept = nullptr;
          f.type = ParseArrayFieldOrTypeInstance(f.name, &kept);
          f.name = kept;
          break;
        }
        case TokenKind::kEllipsis:
          // name "..." type; no union may follow
          f.type = ParseDotsType();
          return f;
        case TokenKind::kPeriod:
          // a qualified type name
          f.type = ParseQualifiedIdent(f.name);
          f.name = nullptr;
          break;
        case TokenKind::kTilde:
          if (type_sets_ok) {
            f.type = EmbeddedElem(nullptr);
            return f;
          }
          break;
        case TokenKind::kOr:
          if (type_sets_ok) {
            // name "|" typeset
            f.type = EmbeddedElem(f.name);
            f.name = nullptr;
            return f;
          }
          break;
        default:
          break;
      }
      break;
    case TokenKind::kMul:
    case TokenKind::kArrow:
    case TokenKind::kFunc:
    case TokenKind::kLBrack:
    case TokenKind::kChan:
    case TokenKind::kMap:
    case TokenKind::kStruct:
    case TokenKind::kInterface:
    case TokenKind::kLParen:
      f.type = ParseType();
      break;
    case TokenKind::kEllipsis:
      f.type = ParseDotsType();
      return f;
    default:
      // go/parser says ')' here also in type parameter lists.
      errorExpected(pos_, "')'");
      advance(kExprEnd);
  }
  // [name] type "|" ...
  if (type_sets_ok && tok_ == TokenKind::kOr && f.type != nullptr) {
    f.type = EmbeddedElem(f.type);
  }
  return f;
}

// ParameterList = ParameterDecl { "," ParameterDecl } .
// Names and types are collected first and paired up at the end, since
// `a, b int` and `int, string` only tell apart once the list is read.
std::span<ast::Field*> Parser::ParseParameterList(ast::Ident* name0,
                                                  ast::Expr* typ0,
                                                  TokenKind closing,
                                                  bool dddok) {
  bool tparams = closing == TokenKind::kRBrack;
  Pos pos0 = pos_;
  if (name0 != nullptr) {
    pos0 = name0->Pos();
  } else if (typ0 != nullptr) {
    pos0 = typ0->Pos();
  }

  size_t base = param_scratch_.size();
  int named = 0;  // parameters with a name and a type
  int typed = 0;  // parameters with a type
  while (name0 != nullptr ||
         (tok_ != closing && tok_ != TokenKind::kEOF)) {
    ParamField par{nullptr, nullptr};
    if (typ0 != nullptr) {
      if (tparams) typ0 = EmbeddedElem(typ0);
      par = {name0, typ0};
    } else {
      par = ParseParamDecl(name0, tparams);
    }
    name0 = nullptr;
    typ0 = nullptr;
    if (par.name != nullptr || par.type != nullptr) {
      param_scratch_.push_back(par);
      if (par.name != nullptr && par.type != nullptr) ++named;
      if (par.type != nullptr) ++typed;
    }
    if (!atComma("parameter list", closing)) break;
    next();
  }

  size_t n = param_scratch_.size() - base;
  if (n == 0) return {};
  // Work on a copy: nested lists below may grow param_scratch_.
  std::vector<ParamField> list(param_scratch_.begin() + static_cast<std::ptrdiff_t>(base),
                               param_scratch_.end());
  param_scratch_.resize(base);

  if (named == 0) {
    // No pair: every lone name is a type name.
    for (ParamField& par : list) {
      if (par.name != nullptr) {
        par.type = par.name;
        par.name = nullptr;
      }
    }
    if (tparams) {
      Pos err_pos = kNoPos;
      std::string msg;
      if (named == typed) {
        err_pos = pos_;  // at the closing ']'
        msg = "missing type constraint";
      } else {
        err_pos = pos0;
        msg = "missing type parameter name";
        if (list.size() == 1) msg += " or invalid array length";
      }
      error(err_pos, msg);
    }
  } else if (named != static_cast<int>(list.size())) {
    // Some are named: all must be. Types are distributed right to left
    // (a, b int); what stays without a name or a type is an error.
    Pos err_pos = kNoPos;
    ast::Expr* typ = nullptr;
    for (size_t i = list.size(); i-- > 0;) {
      ParamField& par = list[i];
      if (par.type != nullptr) {
        typ = par.type;
        if (par.name == nullptr) {
          err_pos = typ->Pos();
          par.name = newIdent(err_pos, "_");
        }
      } else if (typ != nullptr) {
        par.type = typ;
      } else {
        err_pos = par.name->Pos();
        par.type = badExpr(err_pos, pos_);
      }
    }
    if (err_pos != kNoPos) {
      std::string msg;
      if (named == typed) {
        // Parameters without types, at the end of the list.
        err_pos = pos_;
        msg = tparams ? "missing type constraint" : "missing parameter type";
      } else if (tparams) {
        msg = "missing type parameter name";
        if (list.size() == 1) msg += " or invalid array length";
      } else {
        msg = "missing parameter name";
      }
      error(err_pos, msg);
    }
  }

  // `...` only as the type of the final parameter (and not at all in
  // results or type parameters); report the first misuse.
  bool first = true;
  for (size_t i = 0; i < list.size(); ++i) {
    auto* t = AsMut<ast::Ellipsis>(list[i].type);
    if (t != nullptr && (!dddok || i + 1 < list.size())) {
      if (first) {
        first = false;
        error(t->ellipsis, dddok ? "can only use ... with final parameter"
                                 : "invalid use of ...");
      }
      list[i].type = badExpr(t->Pos(), t->End());
    }
  }

  size_t m = mark();
  if (named == 0) {
    // Types only: one field each.
    for (const ParamField& par : list) {
      auto* field = make<ast::Field>();
      field->type = par.type;
      push(field);
    }
    return finish<ast::Field>(m);
  }
  // Names sharing one type (the same node) form one field.
  size_t i = 0;
  while (i < list.size()) {
    size_t j = i;
    size_t nm = mark();
    while (j < list.size() && list[j].type == list[i].type) {
      push(list[j].name);
      ++j;
    }
    auto* field = make<ast::Field>();
    field->names = finish<ast::Ident>(nm);
    field->type = list[i].type;
    push(field);
    i = j;
  }
  return finish<ast::Field>(m);
}

// TypeParameters = "[" TypeParamList [ "," ] "]" .
ast::FieldList* Parser::ParseTypeParameters() {
  Pos lbrack = expect(TokenKind::kLBrack);
  std::span<ast::Field*> list;
  if (tok_ != TokenKind::kRBrack) {
    list = ParseParameterList(nullptr, nullptr, TokenKind::kRBrack, false);
  }
  Pos rbrack = expect(TokenKind::kRBrack);
  if (list.empty()) {
    error(rbrack, "empty type parameter list");
    return nullptr;
  }
  auto* fl = make<ast::FieldList>();
  fl->opening = lbrack;
  fl->list = list;
  fl->closing = rbrack;
  return fl;
}

// Parameters = "(" [ ParameterList [ "," ] ] ")" .
// Result     = Parameters | Type .
ast::FieldList* Parser::ParseParameters(bool result) {
  if (!result || tok_ == TokenKind::kLParen) {
    auto* fl = make<ast::FieldList>();
    fl->opening = expect(TokenKind::kLParen);
    if (tok_ != TokenKind::kRParen) {
      fl->list =
          ParseParameterList(nullptr, nullptr, TokenKind::kRParen, !result);
    }
    fl->closing = expect(TokenKind::kRParen);
    return fl;
  }
  if (ast::Expr* typ = TryIdentOrType()) {
    auto* field = make<ast::Field>();
    field->type = typ;
    auto* fl = make<ast::FieldList>();
    fl->list = single<ast::Field>(field);
    return fl;
  }
  return nullptr;
}

// FunctionType = "func" Signature .
// Signature    = Parameters [ Result ] .
ast::FuncType* Parser::ParseFuncType() {
  auto* ft = make<ast::FuncType>();
  ft->func_pos = expect(TokenKind::kFunc);
  if (tok_ == TokenKind::kLBrack) {
    // Parsed for tolerance, with a complaint.
    ast::FieldList* tparams = ParseTypeParameters();
    if (tparams != nullptr) {
      error(tparams->opening, "function type must have no type parameters");
    }
  }
  ft->params = ParseParameters(false);
  ft->results = ParseParameters(true);
  return ft;
}

// MethodSpec = MethodName Signature | InterfaceTypeName .
ast::Field* Parser::ParseMethodSpec() {
  auto* field = make<ast::Field>();
  field->doc = lead_comment_;
  ast::Expr* x = ParseTypeName(nullptr);
  auto* ident = AsMut<ast::Ident>(x);
  if (ident == nullptr) {
    // An embedded, possibly instantiated, qualified type.
    field->type = x;
    if (tok_ == TokenKind::kLBrack) field->type = ParseTypeInstance(x);
    return field;
  }
  if (tok_ == TokenKind::kLBrack) {
    // A generic method m[T any] (an error) or an embedded instance T[A].
    Pos lbrack = pos_;
    next();
    ++expr_lev_;
    ast::Expr* x0 = ParseExpr();
    --expr_lev_;
    auto* name0 = AsMut<ast::Ident>(x0);
    if (name0 != nullptr && tok_ != TokenKind::kComma &&
        tok_ != TokenKind::kRBrack) {
      // Interface methods take no type parameters; parse them for a
      // better message and recovery.
      (void)ParseParameterList(name0, nullptr, TokenKind::kRBrack, false);
      expect(TokenKind::kRBrack);
      error(lbrack, "interface method must have no type parameters");
      auto* ft = make<ast::FuncType>();
      ft->params = ParseParameters(false);
      ft->results = ParseParameters(true);
      field->names = single<ast::Ident>(ident);
      field->type = ft;
    } else {
      size_t m = mark();
      push(x0);
      if (atComma("type argument list", TokenKind::kRBrack)) {
        ++expr_lev_;
        next();
        while (tok_ != TokenKind::kRBrack && tok_ != TokenKind::kEOF) {
          push(ParseType());
          if (!atComma("type argument list", TokenKind::kRBrack)) break;
          next();
        }
        --expr_lev_;
      }
      std::span<ast::Expr*> list = finish<ast::Expr>(m);
      Pos rbrack = expectClosing(TokenKind::kRBrack, "type argument list");
      field->type = packIndexExpr(ident, lbrack, list, rbrack);
    }
  } else if (tok_ == TokenKind::kLParen) {
    // An ordinary method.
    auto* ft = make<ast::FuncType>();
    ft->params = ParseParameters(false);
    ft->results = ParseParameters(true);
    field->names = single<ast::Ident>(ident);
    field->type = ft;
  } else {
    field->type = x;  // an embedded type
  }
  return field;
}

// TypeElem = TypeTerm { "|" TypeTerm } .
ast::Expr* Parser::EmbeddedElem(ast::Expr* x) {
  if (x == nullptr) x = EmbeddedTerm();
  while (tok_ == TokenKind::kOr) {
    auto* t = make<ast::BinaryExpr>();
    t->op_pos = pos_;
    t->op = TokenKind::kOr;
    next();
    t->x = x;
    t->y = EmbeddedTerm();
    x = t;
  }
  return x;
}

// TypeTerm = Type | UnderlyingType .
// UnderlyingType = "~" Type .
ast::Expr* Parser::EmbeddedTerm() {
  if (tok_ == TokenKind::kTilde) {
    auto* t = make<ast::UnaryExpr>();
    t->op_pos = pos_;
    t->op = TokenKind::kTilde;
    next();
    t->x = ParseType();
    return t;
  }
  ast::Expr* t = TryIdentOrType();
  if (t == nullptr) {
    Pos pos = pos_;
    errorExpected(pos, "~ term or type");
    advance(kExprEnd);
    return badExpr(pos, pos_);
  }
  return t;
}

// InterfaceType = "interface" "{" { InterfaceElem ";" } "}" .
// InterfaceElem = MethodElem | TypeElem .
ast::InterfaceType* Parser::ParseInterfaceType() {
  auto* it = make<ast::InterfaceType>();
  it->interface_pos = expect(TokenKind::kInterface);
  auto* methods = make<ast::FieldList>();
  methods->opening = expect(TokenKind::kLBrace);
  size_t m = mark();
  for (;;) {
    if (tok_ == TokenKind::kIdent) {
      ast::Field* f = ParseMethodSpec();
      if (f->names.empty()) f->type = EmbeddedElem(f->type);
      f->comment = expectSemi();
      push(f);
    } else if (tok_ == TokenKind::kTilde) {
      auto* f = make<ast::Field>();
      f->type = EmbeddedElem(nullptr);
      f->comment = expectSemi();
      push(f);
    } else if (ast::Expr* t = TryIdentOrType()) {
      auto* f = make<ast::Field>();
      f->type = EmbeddedElem(t);
      f->comment = expectSemi();
      push(f);
    } else {
      break;
    }
  }
  methods->list = finish<ast::Field>(m);
  methods->closing = expect(TokenKind::kRBrace);
  it->methods = methods;
  return it;
}

// MapType = "map" "[" KeyType "]" ElementType .
ast::MapType* Parser::ParseMapType() {
  auto* mt = make<ast::MapType>();
  mt->map_pos = expect(TokenKind::kMap);
  expect(TokenKind::kLBrack);
  mt->key = ParseType();
  expect(TokenKind::kRBrack);
  mt->value = ParseType();
  return mt;
}

// ChannelType = ( "chan" | "chan" "<-" | "<-" "chan" ) ElementType .
ast::ChanType* Parser::ParseChanType() {
  auto* ct = make<ast::ChanType>();
  ct->begin = pos_;
  ct->dir = ast::ChanDir::kBoth;
  if (tok_ == TokenKind::kChan) {
    next();
    if (tok_ == TokenKind::kArrow) {
      ct->arrow = pos_;
      next();
      ct->dir = ast::ChanDir::kSend;
    }
  } else {
    ct->arrow = expect(TokenKind::kArrow);
    expect(TokenKind::kChan);
    ct->dir = ast::ChanDir::kRecv;
  }
  ct->value = ParseType();
  return ct;
}

// TypeArgs = "[" TypeList [ "," ] "]" .
ast::Expr* Parser::ParseTypeInstance(ast::Expr* typ) {
  Pos opening = expect(TokenKind::kLBrack);
  ++expr_lev_;
  size_t m = mark();
  while (tok_ != TokenKind::kRBrack && tok_ != TokenKind::kEOF) {
    push(ParseType());
    if (!atComma("type argument list", TokenKind::kRBrack)) break;
    next();
  }
  --expr_lev_;
  std::span<ast::Expr*> list = finish<ast::Expr>(m);
  Pos closing = expectClosing(TokenKind::kRBrack, "type argument list");
  if (list.empty()) {
    errorExpected(closing, "type argument list");
    auto* ix = make<ast::IndexExpr>();
    ix->x = typ;
    ix->lbrack = opening;
    ix->index = badExpr(opening + 1, closing);
    ix->rbrack = closing;
    return ix;
  }
  return packIndexExpr(typ, opening, list, closing);
}

// A type, or nullptr (and nothing consumed) when none starts here.
ast::Expr* Parser::TryIdentOrType() {
  NestGuard guard(*this);
  switch (tok_) {
    case TokenKind::kIdent: {
      ast::Expr* typ = ParseTypeName(nullptr);
      if (tok_ == TokenKind::kLBrack) typ = ParseTypeInstance(typ);
      return typ;
    }
    case TokenKind::kLBrack: {
      Pos lbrack = expect(TokenKind::kLBrack);
      return ParseArrayType(lbrack, nullptr);
    }
    case TokenKind::kStruct:
      return ParseStructType();
    case TokenKind::kMul:
      return ParsePointerType();
    case TokenKind::kFunc:
      return ParseFuncType();
    case TokenKind::kInterface:
      return ParseInterfaceType();
    case TokenKind::kMap:
      return ParseMapType();
    case TokenKind::kChan:
    case TokenKind::kArrow:
      return ParseChanType();
    case TokenKind::kLParen: {
      auto* p = make<ast::ParenExpr>();
      p->lparen = pos_;
      next();
      p->x = ParseType();
      p->rparen = expect(TokenKind::kRParen);
      return p;
    }
    default:
      return nullptr;
  }
}

}  // namespace mw::gofront
