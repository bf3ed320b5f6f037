// Lexical tokens of Go, after go/token.
//
// TokenKind names every token class the scanner produces. The order groups
// literals, operators and keywords the way go/token does, so that the class
// tests below are range checks. TokenString spells each kind exactly as
// go/token's Token.String() does ("IDENT", "+", "break", ...), because the
// parser's messages quote these spellings.
//
// Everything here is constant data: safe from any thread.

#ifndef MODELWARDEN_GOFRONT_TOKEN_H_
#define MODELWARDEN_GOFRONT_TOKEN_H_

#include <cstdint>
#include <string_view>

namespace mw::gofront {

// X-macro: enumerator, spelling. Keep the groups in this order: the class
// tests depend on the first and last member of each group.
#define MW_GOFRONT_TOKENS(X)         \
  X(kIllegal, "ILLEGAL")             \
  X(kEOF, "EOF")                     \
  X(kComment, "COMMENT")             \
  /* literals */                     \
  X(kIdent, "IDENT")                 \
  X(kInt, "INT")                     \
  X(kFloat, "FLOAT")                 \
  X(kImag, "IMAG")                   \
  X(kChar, "CHAR")                   \
  X(kString, "STRING")               \
  /* operators and delimiters */     \
  X(kAdd, "+")                       \
  X(kSub, "-")                       \
  X(kMul, "*")                       \
  X(kQuo, "/")                       \
  X(kRem, "%")                       \
  X(kAnd, "&")                       \
  X(kOr, "|")                        \
  X(kXor, "^")                       \
  X(kShl, "<<")                      \
  X(kShr, ">>")                      \
  X(kAndNot, "&^")                   \
  X(kAddAssign, "+=")                \
  X(kSubAssign, "-=")                \
  X(kMulAssign, "*=")                \
  X(kQuoAssign, "/=")                \
  X(kRemAssign, "%=")                \
  X(kAndAssign, "&=")                \
  X(kOrAssign, "|=")                 \
  X(kXorAssign, "^=")                \
  X(kShlAssign, "<<=")               \
  X(kShrAssign, ">>=")               \
  X(kAndNotAssign, "&^=")            \
  X(kLAnd, "&&")                     \
  X(kLOr, "||")                      \
  X(kArrow, "<-")                    \
  X(kInc, "++")                      \
  X(kDec, "--")                      \
  X(kEql, "==")                      \
  X(kLss, "<")                       \
  X(kGtr, ">")                       \
  X(kAssign, "=")                    \
  X(kNot, "!")                       \
  X(kNeq, "!=")                      \
  X(kLeq, "<=")                      \
  X(kGeq, ">=")                      \
  X(kDefine, ":=")                   \
  X(kEllipsis, "...")                \
  X(kLParen, "(")                    \
  X(kLBrack, "[")                    \
  X(kLBrace, "{")                    \
  X(kComma, ",")                     \
  X(kPeriod, ".")                    \
  X(kRParen, ")")                    \
  X(kRBrack, "]")                    \
  X(kRBrace, "}")                    \
  X(kSemicolon, ";")                 \
  X(kColon, ":")                     \
  X(kTilde, "~")                     \
  /* keywords */                     \
  X(kBreak, "break")                 \
  X(kCase, "case")                   \
  X(kChan, "chan")                   \
  X(kConst, "const")                 \
  X(kContinue, "continue")           \
  X(kDefault, "default")             \
  X(kDefer, "defer")                 \
  X(kElse, "else")                   \
  X(kFallthrough, "fallthrough")     \
  X(kFor, "for")                     \
  X(kFunc, "func")                   \
  X(kGo, "go")                       \
  X(kGoto, "goto")                   \
  X(kIf, "if")                       \
  X(kImport, "import")               \
  X(kInterface, "interface")         \
  X(kMap, "map")                     \
  X(kPackage, "package")             \
  X(kRange, "range")                 \
  X(kReturn, "return")               \
  X(kSelect, "select")               \
  X(kStruct, "struct")               \
  X(kSwitch, "switch")               \
  X(kType, "type")                   \
  X(kVar, "var")

enum class TokenKind : uint8_t {
#define MW_GOFRONT_TOKEN_ENUM(name, spelling) name,
  MW_GOFRONT_TOKENS(MW_GOFRONT_TOKEN_ENUM)
#undef MW_GOFRONT_TOKEN_ENUM
};

inline constexpr int kTokenKindCount = static_cast<int>(TokenKind::kVar) + 1;

// The spelling go/token's Token.String() gives: the operator or keyword
// itself, or the class name ("IDENT", "EOF") for the others.
constexpr std::string_view TokenString(TokenKind t) {
  constexpr std::string_view kSpellings[] = {
#define MW_GOFRONT_TOKEN_SPELLING(name, spelling) spelling,
      MW_GOFRONT_TOKENS(MW_GOFRONT_TOKEN_SPELLING)
#undef MW_GOFRONT_TOKEN_SPELLING
  };
  auto i = static_cast<unsigned>(t);
  return i < static_cast<unsigned>(kTokenKindCount) ? kSpellings[i]
                                                    : std::string_view("token(?)");
}

constexpr bool IsLiteral(TokenKind t) {
  return t >= TokenKind::kIdent && t <= TokenKind::kString;
}
constexpr bool IsKeyword(TokenKind t) {
  return t >= TokenKind::kBreak && t <= TokenKind::kVar;
}

// Binary operator precedence, as in the Go spec's "Operator precedence":
// 5 for * / % << >> & &^, 4 for + - | ^, 3 for comparisons, 2 for &&,
// 1 for ||, 0 for anything that is not a binary operator.
constexpr int Precedence(TokenKind t) {
  switch (t) {
    case TokenKind::kLOr:
      return 1;
    case TokenKind::kLAnd:
      return 2;
    case TokenKind::kEql:
    case TokenKind::kNeq:
    case TokenKind::kLss:
    case TokenKind::kLeq:
    case TokenKind::kGtr:
    case TokenKind::kGeq:
      return 3;
    case TokenKind::kAdd:
    case TokenKind::kSub:
    case TokenKind::kOr:
    case TokenKind::kXor:
      return 4;
    case TokenKind::kMul:
    case TokenKind::kQuo:
    case TokenKind::kRem:
    case TokenKind::kShl:
    case TokenKind::kShr:
    case TokenKind::kAnd:
    case TokenKind::kAndNot:
      return 5;
    default:
      return 0;
  }
}
inline constexpr int kLowestPrec = 0;
inline constexpr int kUnaryPrec = 6;

// The keyword spelled `ident`, or kIdent when it is no keyword.
TokenKind LookupKeyword(std::string_view ident);

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_TOKEN_H_
