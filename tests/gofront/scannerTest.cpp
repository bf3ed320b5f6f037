// Scanner: tokens with their literals and positions, automatic semicolons,
// line directives, and the error messages of malformed input.

#include "gofront/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gofront/position.h"
#include "gofront/sourceFile.h"
#include "gofront/token.h"

namespace mw::gofront {
namespace {

using T = TokenKind;

struct ScanError {
  uint32_t offset;
  std::string msg;
};

// Scans all of `src` (with comments) and returns the tokens; errors and
// the file go to the out-parameters.
struct Scanned {
  struct Tok {
    TokenKind kind;
    uint32_t offset;
    std::string lit;
  };
  std::vector<Tok> toks;
  std::vector<ScanError> errors;
};

Scanned scanAll(FileSet& fset, std::string_view name, const SourceFile& src,
                File** file_out = nullptr) {
  File* file = fset.AddFile(name, static_cast<uint32_t>(src.size()));
  if (file_out != nullptr) *file_out = file;
  Scanned out;
  Scanner s(file, src.text(), Scanner::Mode::kScanComments,
            [&](Pos pos, std::string_view msg) {
              out.errors.push_back({file->OffsetOf(pos), std::string(msg)});
            });
  for (;;) {
    Pos pos = kNoPos;
    std::string_view lit;
    TokenKind k = s.Scan(&pos, &lit);
    if (k == T::kEOF) break;
    out.toks.push_back({k, file->OffsetOf(pos), std::string(lit)});
  }
  return out;
}

// Every kind of token, each with its source text. Literals and keywords
// come back with their text as literal; operators with an empty one.
struct TokenCase {
  TokenKind kind;
  std::string_view text;
};
const TokenCase kTokens[] = {
    {T::kComment, "/* a comment */"},
    {T::kComment, "// a comment \n"},
    {T::kComment, "/*\r*/"},
    {T::kComment, "/**\r/*/"},
    {T::kComment, "//\r\n"},

    {T::kIdent, "foobar"},
    {T::kIdent, "a\u06f0\u06f1\u06f8"},  // Arabic-Indic digits
    {T::kIdent, "foo\u0966\u096a"},      // Devanagari digits
    {T::kIdent, "bar\uff19\uff18"},      // fullwidth digits
    {T::kIdent, "\u015d"},
    {T::kIdent, "\u015dfoo"},
    {T::kIdent, "_x9"},

    {T::kInt, "0"},
    {T::kInt, "1"},
    {T::kInt, "123456789012345678890"},
    {T::kInt, "01234567"},
    {T::kInt, "0xcafebabe"},
    {T::kInt, "0XCAFE_BABE"},
    {T::kInt, "0b1010"},
    {T::kInt, "0o17"},
    {T::kInt, "1_000_000"},
    {T::kInt, "0_7"},
    {T::kFloat, "0."},
    {T::kFloat, ".0"},
    {T::kFloat, "3.14159265"},
    {T::kFloat, "1e0"},
    {T::kFloat, "1e+100"},
    {T::kFloat, "2.71828e-1000"},
    {T::kFloat, "0x1p-2"},
    {T::kFloat, "0x1.8p1"},
    {T::kFloat, "0x.8p0"},
    {T::kFloat, "089.5"},  // octal-looking digits are fine in a float
    {T::kImag, "0i"},
    {T::kImag, "012345678901234567889i"},
    {T::kImag, "0.i"},
    {T::kImag, ".0i"},
    {T::kImag, "1e-100i"},
    {T::kImag, "0x1p-2i"},

    {T::kChar, "'a'"},
    {T::kChar, "'\\000'"},
    {T::kChar, "'\\xFF'"},
    {T::kChar, "'\\uff16'"},
    {T::kChar, "'\\U0000ff16'"},
    {T::kChar, "'\\''"},
    {T::kChar, "'\u00e4'"},

    {T::kString, "`foobar`"},
    {T::kString, "`foo\n\tbar`"},
    {T::kString, "`\r`"},
    {T::kString, "`a\\`"},
    {T::kString, "\"foobar\""},
    {T::kString, "\"\\\"\\n\\x00\\u12ab\""},

    {T::kAdd, "+"},         {T::kSub, "-"},        {T::kMul, "*"},
    {T::kQuo, "/"},         {T::kRem, "%"},        {T::kAnd, "&"},
    {T::kOr, "|"},          {T::kXor, "^"},        {T::kShl, "<<"},
    {T::kShr, ">>"},        {T::kAndNot, "&^"},    {T::kAddAssign, "+="},
    {T::kSubAssign, "-="},  {T::kMulAssign, "*="}, {T::kQuoAssign, "/="},
    {T::kRemAssign, "%="},  {T::kAndAssign, "&="}, {T::kOrAssign, "|="},
    {T::kXorAssign, "^="},  {T::kShlAssign, "<<="}, {T::kShrAssign, ">>="},
    {T::kAndNotAssign, "&^="}, {T::kLAnd, "&&"},   {T::kLOr, "||"},
    {T::kArrow, "<-"},      {T::kInc, "++"},       {T::kDec, "--"},
    {T::kEql, "=="},        {T::kLss, "<"},        {T::kGtr, ">"},
    {T::kAssign, "="},      {T::kNot, "!"},        {T::kNeq, "!="},
    {T::kLeq, "<="},        {T::kGeq, ">="},       {T::kDefine, ":="},
    {T::kEllipsis, "..."},  {T::kLParen, "("},     {T::kLBrack, "["},
    {T::kLBrace, "{"},      {T::kComma, ","},      {T::kPeriod, "."},
    {T::kRParen, ")"},      {T::kRBrack, "]"},     {T::kRBrace, "}"},
    {T::kSemicolon, ";"},   {T::kColon, ":"},      {T::kTilde, "~"},

    {T::kBreak, "break"},   {T::kCase, "case"},    {T::kChan, "chan"},
    {T::kConst, "const"},   {T::kContinue, "continue"},
    {T::kDefault, "default"}, {T::kDefer, "defer"}, {T::kElse, "else"},
    {T::kFallthrough, "fallthrough"}, {T::kFor, "for"}, {T::kFunc, "func"},
    {T::kGo, "go"},         {T::kGoto, "goto"},    {T::kIf, "if"},
    {T::kImport, "import"}, {T::kInterface, "interface"}, {T::kMap, "map"},
    {T::kPackage, "package"}, {T::kRange, "range"}, {T::kReturn, "return"},
    {T::kSelect, "select"}, {T::kStruct, "struct"}, {T::kSwitch, "switch"},
    {T::kType, "type"},     {T::kVar, "var"},
};

// Go's Scan would insert a ';' after some of these tokens at a newline;
// the separator "(" keeps every token on a line of its own without that.
TEST(Scanner, TokensLiteralsAndPositions) {
  std::string src;
  struct Want {
    TokenKind kind;
    uint32_t offset;
    uint32_t line;
    uint32_t column;
    std::string lit;
  };
  std::vector<Want> want;
  uint32_t line = 1;
  for (const TokenCase& c : kTokens) {
    std::string_view text = c.text;
    auto offset = static_cast<uint32_t>(src.size());
    size_t line_start = src.rfind('\n');
    uint32_t column = static_cast<uint32_t>(
        offset - (line_start == std::string::npos ? 0 : line_start + 1) + 1);
    std::string lit;
    if (c.kind == T::kComment) {
      // A //-comment's text ends before its newline (and before a '\r'
      // that precedes it).
      lit = std::string(text);
      if (lit.starts_with("//") && lit.ends_with("\n")) lit.pop_back();
      if (lit.starts_with("//") && lit.ends_with("\r")) lit.pop_back();
    } else if (IsLiteral(c.kind) || IsKeyword(c.kind) ||
               c.kind == T::kSemicolon) {
      lit = std::string(text);
    }
    want.push_back({c.kind, offset, line, column, lit});
    src += text;
    for (char ch : text) line += ch == '\n';
    // The separator: whitespace that never triggers a ';' here, because
    // a "(" follows every token.
    src += " (\t\n";
    ++line;
    want.push_back({T::kLParen, 0, 0, 0, ""});
  }

  SourceFile sf("tokens.go", src);
  FileSet fset;
  File* file = nullptr;
  Scanned got = scanAll(fset, "tokens.go", sf, &file);
  EXPECT_TRUE(got.errors.empty()) << got.errors[0].msg;

  // Drop the semicolons inserted after "(": none are, but tokens that
  // insert one before a newline would show up here as extra tokens.
  size_t j = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i].kind == T::kLParen && want[i].line == 0) {
      ASSERT_LT(j, got.toks.size());
      EXPECT_EQ(got.toks[j].kind, T::kLParen) << "after token " << i - 1;
      ++j;
      continue;
    }
    SCOPED_TRACE(std::string(TokenString(want[i].kind)) + " " + want[i].lit);
    ASSERT_LT(j, got.toks.size());
    const Scanned::Tok& t = got.toks[j++];
    EXPECT_EQ(t.kind, want[i].kind);
    EXPECT_EQ(t.lit, want[i].lit);
    EXPECT_EQ(t.offset, want[i].offset);
    Position p = file->PositionFor(file->PosAt(t.offset), false);
    EXPECT_EQ(p.line, want[i].line);
    EXPECT_EQ(p.column, want[i].column);
  }
  EXPECT_EQ(j, got.toks.size());
}

// TokenString spells every kind as go/token does; LookupKeyword maps every
// keyword spelling back to its kind and nothing else to a keyword.
TEST(Token, KeywordRoundTrip) {
  for (int i = 0; i < kTokenKindCount; ++i) {
    auto k = static_cast<TokenKind>(i);
    TokenKind back = LookupKeyword(TokenString(k));
    SCOPED_TRACE(TokenString(k));
    EXPECT_EQ(back, IsKeyword(k) ? k : T::kIdent);
  }
  for (std::string_view s : {"Break", "iff", "range_", "s", "structs", "go1",
                             "", "fallthroughs", "interfac"}) {
    EXPECT_EQ(LookupKeyword(s), T::kIdent) << s;
  }
  EXPECT_EQ(TokenString(T::kIdent), "IDENT");
  EXPECT_EQ(TokenString(T::kEOF), "EOF");
  EXPECT_EQ(TokenString(T::kAndNotAssign), "&^=");
}

// Renders the token stream: literal classes by name, '$' for an inserted
// ';' (literal "\n"), '#' for a written one, others by spelling.
std::string render(const Scanned& s) {
  std::string out;
  for (const Scanned::Tok& t : s.toks) {
    if (!out.empty()) out += ' ';
    if (t.kind == T::kSemicolon) {
      out += t.lit == "\n" ? "$" : "#";
    } else {
      out += TokenString(t.kind);
    }
  }
  return out;
}

// The Go spec's "Semicolons" rule: at a newline (or EOF) after an
// identifier, a literal, one of the keywords break continue fallthrough
// return, or one of ++ -- ) ] }.
TEST(Scanner, SemicolonInsertion) {
  struct Case {
    std::string_view name, src, want;
  };
  const Case kCases[] = {
      {"identifier", "foo\n", "IDENT $"},
      {"identifier at EOF", "foo", "IDENT $"},
      {"blank lines collapse", "foo\n\n\nbar\n", "IDENT $ IDENT $"},
      {"literals", "1\n1.5\n2i\n'a'\n\"s\"\n`r`\n",
       "INT $ FLOAT $ IMAG $ CHAR $ STRING $ STRING $"},
      {"keywords that end statements",
       "break\ncontinue\nfallthrough\nreturn\n",
       "break $ continue $ fallthrough $ return $"},
      {"other keywords do not", "if\nfunc\nstruct\n", "if func struct"},
      {"closing brackets and inc/dec", ")\n]\n}\nx++\nx--\n",
       ") $ ] $ } $ IDENT ++ $ IDENT -- $"},
      {"operators do not", "+\n(\n[\n{\n,\n.\n", "+ ( [ { , ."},
      {"written semicolons", "foo;bar;", "IDENT # IDENT #"},
      {"line comment keeps the pending ';'", "foo // c\n",
       "IDENT COMMENT $"},
      {"general comment on one line", "foo /* c */\n", "IDENT COMMENT $"},
      {"general comment spanning lines", "foo /* a\n b */ bar",
       "IDENT COMMENT $ IDENT $"},
      {"comment at EOF", "foo /* c */", "IDENT COMMENT $"},
      {"comment after an operator", "x + // c\ny\n", "IDENT + COMMENT IDENT $"},
      {"BOM at the start is ignored", "\xef\xbb\xbfpackage p\n",
       "package IDENT $"},
      {"empty", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FileSet fset;
    SourceFile sf("semi.go", c.src);
    Scanned got = scanAll(fset, "semi.go", sf);
    EXPECT_EQ(render(got), c.want);
    EXPECT_TRUE(got.errors.empty());
  }
}

// An inserted ';' sits at the newline that caused it: the end of the line,
// or the first newline inside a /*...*/ comment.
TEST(Scanner, InsertedSemicolonPositions) {
  struct Case {
    std::string_view name, src;
    uint32_t want_offset;
  };
  const Case kCases[] = {
      {"end of line", "foo  \nbar", 5},
      {"inside a comment", "foo /* a\n\n */", 8},
      {"after a line comment", "foo // x\n", 8},
      {"at EOF", "foo", 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FileSet fset;
    SourceFile sf("semi.go", c.src);
    Scanned got = scanAll(fset, "semi.go", sf);
    bool found = false;
    for (const Scanned::Tok& t : got.toks) {
      if (t.kind == T::kSemicolon) {
        EXPECT_EQ(t.offset, c.want_offset);
        found = true;
        break;
      }
    }
    EXPECT_TRUE(found);
  }
}

// Each segment ends with one identifier whose adjusted position is checked,
// after go/scanner's line directive tests: //line only at the start of a
// line, /*line*/ anywhere; relative names are relative to the file's
// directory; a directive without a column leaves columns unknown.
TEST(Scanner, LineDirectives) {
  struct Segment {
    std::string_view src;
    std::string_view filename;
    uint32_t line;
    uint32_t column;
  };
  const Segment kSegments[] = {
      {"  line1", "dir/x.go", 1, 3},
      {"\nline2", "dir/x.go", 2, 1},
      {"\nline3  //line File1.go:100", "dir/x.go", 3, 1},  // not at line start
      {"\nline4", "dir/x.go", 4, 1},
      {"\n//line File1.go:100\n  line100", "dir/File1.go", 100, 0},
      {"\n//line  \t :42\n  line1", "dir/ \t ", 42, 0},
      {"\n//line File2.go:200\n  line200", "dir/File2.go", 200, 0},
      {"\n//line foo\t:42\n  line42", "dir/foo\t", 42, 0},
      {"\n //line foo:42\n  line44", "dir/foo\t", 44, 0},  // not at line start
      {"\n//line foo 42\n  line46", "dir/foo\t", 46, 0},   // no ':': ignored
      {"\n//line /bar:42\n  line42", "/bar", 42, 0},
      {"\n//line ./foo:42\n  line42", "dir/foo", 42, 0},
      {"\n//line a/b/../c/File1.go:100\n  line100", "dir/a/c/File1.go", 100, 0},
      {"\n//line ../up.go:7\n  line7", "up.go", 7, 0},
      {"\n//line c:\\bar:42\n  line42", "dir/c:\\bar", 42, 0},
      {"\n//line :42\n  line42", "", 42, 0},
      {"\n//line gen.go:10:5\nline10", "dir/gen.go", 10, 5},
      {"\n//line :20:3\n  line20", "dir/gen.go", 20, 5},  // keeps the name
      {"\n/*line gen2.go:30*/line30", "dir/gen2.go", 30, 0},
      {"\n  /*line gen3.go:40:9*/  line40", "dir/gen3.go", 40, 11},
      {"\n/*line :50:1*/line50", "dir/gen3.go", 50, 1},
      {"\n/*line :51:1*/ /*line :60:1*/line60", "dir/gen3.go", 60, 1},
      {"\n/*line foo*/line61", "dir/gen3.go", 61, 13},  // no ':': ignored
  };
  std::string src;
  for (const Segment& s : kSegments) src += s.src;
  SourceFile sf("dir/x.go", src);
  FileSet fset;
  File* file = nullptr;
  Scanned got = scanAll(fset, "dir/x.go", sf, &file);
  EXPECT_TRUE(got.errors.empty()) << got.errors[0].msg;
  size_t i = 0;
  for (const Scanned::Tok& t : got.toks) {
    if (t.kind != T::kIdent) continue;
    ASSERT_LT(i, std::size(kSegments));
    const Segment& s = kSegments[i++];
    SCOPED_TRACE(t.lit);
    Position p = file->PositionFor(file->PosAt(t.offset), true);
    EXPECT_EQ(p.filename, s.filename);
    EXPECT_EQ(p.line, s.line);
    EXPECT_EQ(p.column, s.column);
  }
  EXPECT_EQ(i, std::size(kSegments));
}

// Malformed input: the first error's offset and message, as go/scanner
// reports them.
TEST(Scanner, Errors) {
  struct Case {
    std::string_view name, src;
    uint32_t offset;
    std::string_view msg;
  };
  const Case kCases[] = {
      {"control character", "\a", 0, "illegal character U+0007"},
      {"printable ASCII", "#", 0, "illegal character U+0023 '#'"},
      {"non-ASCII symbol", "x \u2026", 2, "illegal character U+2026 '\u2026'"},
      {"non-printable space", "\u00a0", 0, "illegal character U+00A0"},
      {"curly quote", "\u201cx\u201d", 0,
       "curly quotation mark '\u201c' (use neutral '\"')"},
      {"NUL", std::string_view("a\0b", 3), 1, "illegal character NUL"},
      {"invalid UTF-8", "a \xff", 2, "illegal UTF-8 encoding"},
      {"truncated UTF-8", "a \xe2\x82", 2, "illegal UTF-8 encoding"},
      {"surrogate half in UTF-8", "\xed\xa0\x80", 0, "illegal UTF-8 encoding"},
      {"UTF-16 file", "\xff\xfep\x00", 0, "illegal UTF-8 encoding (got UTF-16)"},
      {"BOM inside the file", "a\xef\xbb\xbf", 1, "illegal byte order mark"},
      {"empty rune", "''", 0, "illegal rune literal"},
      {"two-character rune", "'ab'", 0, "illegal rune literal"},
      {"rune not terminated", "'a\n'", 0, "rune literal not terminated"},
      {"unknown escape", "'\\z'", 2, "unknown escape sequence"},
      {"escape at EOF", "\"\\", 2, "escape sequence not terminated"},
      {"bad hex digit", "'\\x0g'", 4,
       "illegal character U+0067 'g' in escape sequence"},
      {"octal escape too big", "'\\400'", 2,
       "escape sequence is invalid Unicode code point"},
      {"surrogate escape", "\"\\uD800\"", 2,
       "escape sequence is invalid Unicode code point"},
      {"rune escape too big", "'\\U00110000'", 2,
       "escape sequence is invalid Unicode code point"},
      {"string not terminated", "\"abc", 0, "string literal not terminated"},
      {"string across lines", "\"abc\ndef\"", 0,
       "string literal not terminated"},
      {"raw string not terminated", "`abc", 0,
       "raw string literal not terminated"},
      {"comment not terminated", "x /* abc", 2, "comment not terminated"},
      {"octal digit", "078", 2, "invalid digit '8' in octal literal"},
      {"binary digit", "0b102", 4, "invalid digit '2' in binary literal"},
      {"hex without digits", "0x", 2, "hexadecimal literal has no digits"},
      {"binary without digits", "0b_", 3, "binary literal has no digits"},
      {"trailing separator", "1_", 1, "'_' must separate successive digits"},
      {"double separator", "1__2", 2, "'_' must separate successive digits"},
      {"separator after prefix is fine, before point not", "0x_1_.0p0", 4,
       "'_' must separate successive digits"},
      {"hex float without exponent", "0x1.0", 5,
       "hexadecimal mantissa requires a 'p' exponent"},
      {"radix point in binary", "0b1.0", 3, "invalid radix point in binary literal"},
      {"exponent without digits", "1e+", 3, "exponent has no digits"},
      {"decimal exponent on binary", "0b1e1", 3,
       "'e' exponent requires decimal mantissa"},
      {"binary exponent on decimal", "1p4", 1,
       "'p' exponent requires hexadecimal mantissa"},
      {"line number not a number", "//line foo:x\n", 11,
       "invalid line number: x"},
      {"line number zero", "//line foo:0\n", 11, "invalid line number: 0"},
      {"line number too big", "//line foo:1073741825\n", 11,
       "invalid line number: 1073741825"},
      {"column zero", "//line foo:1:0\n", 13, "invalid column number: 0"},
      {"empty line number", "/*line :*/", 8, "invalid line number: "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FileSet fset;
    SourceFile sf("e.go", c.src);
    Scanned got = scanAll(fset, "e.go", sf);
    ASSERT_FALSE(got.errors.empty());
    EXPECT_EQ(got.errors[0].offset, c.offset);
    EXPECT_EQ(got.errors[0].msg, c.msg);
  }
}

// Scanning never stops early and never reads past the text, whatever the
// bytes: every prefix of a tricky text scans to EOF.
TEST(Scanner, EveryPrefixReachesEOF) {
  const std::string text =
      "package p /* c */ // d\nx := `raw` + \"s\\\"\" + 'r' + 0x1p-2i "
      "\xe2\x82\xac \xff 1_ .5 ... &^= '\\u12";
  for (size_t n = 0; n <= text.size(); ++n) {
    SourceFile sf("p.go", std::string_view(text).substr(0, n));
    FileSet fset;
    Scanned got = scanAll(fset, "p.go", sf);
    for (const Scanned::Tok& t : got.toks) {
      if (t.kind == T::kSemicolon && t.lit == "\n") continue;
      ASSERT_LE(t.offset + t.lit.size(), n);
    }
  }
}

}  // namespace
}  // namespace mw::gofront
