// Parser: which files parse, the first error of those that do not (by
// inline markers), the shape of struct types and generic declarations, and
// deep nesting.

#include "gofront/parser.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "gofront/ast.h"
#include "gofront/scanner.h"
#include "gofront/sourceFile.h"
#include "support/arena.h"

namespace mw::gofront {
namespace {

// Bundles a parse result with what it depends on: the nodes live in the arena, and positions can
// be resolved only through this file set. When file is null, error tells why; otherwise error has
// no meaning. A test must keep the Parsed object for as long as it looks at nodes or at names and
// comment texts taken from them.
struct Parsed {
  FileSet fset;
  Arena arena;
  SourceFile src;
  const ast::File* file = nullptr;
  SyntaxError error;
};

// Parses text as the file "p.go"; the result keeps everything alive.
std::unique_ptr<Parsed> parse(std::string_view text,
                              const ParseOptions& options = {}) {
  // The object is on the heap, so its members keep their addresses when the pointer is returned to
  // the test.
  auto p = std::make_unique<Parsed>();
  // The parser is given the text held in p->src and not the caller's view, since many tests pass a
  // temporary string that ends with the calling statement while the tree is used well after it.
  p->src = SourceFile("p.go", text);
  p->file =
      ParseFile(p->fset, p->arena, "p.go", p->src.text(), &p->error, options);
  return p;
}

// Sources that must parse with default options. Only syntax counts here, so undeclared names such
// as T, g or seq are fine. The entries with type parameters on methods, such as Map[T any], also
// pin the default release: it has to be one whose grammar keeps them, as 27 does and 26 does not.
const char* const kValid[] = {
    "package p\n",
    "package p;",
    "\xef\xbb\xbfpackage p",
    "// doc\npackage p // line\n",
    "package p; import \"fmt\"; func f() { fmt.Println(\"Hello, World!\") };",
    "package p; import ( . \"fmt\"; _ \"os\"; m \"math\" )",
    "package p; func f() { if f(T{}) {} };",
    "package p; func f() { _ = <-chan int(nil) };",
    "package p; func f() { _ = (<-chan int)(nil) };",
    "package p; func f() { _ = (<-chan <-chan int)(nil) };",
    "package p; func f() { _ = <-chan <-chan <-chan <-chan <-int(nil) };",
    "package p; func f(func() func() func());",
    "package p; func f(...T);",
    "package p; func f(float, ...int);",
    "package p; func f(x int, a ...int) { f(0, a...); f(1, a...,) };",
    "package p; func f(int,) {};",
    "package p; func f(x ...int,) {};",
    "package p; func f(a, b, c int, d string) (x, y int, err error) { return }",
    "package p; type T []int; var a []bool; func f() { if a[T{42}[0]] {} };",
    "package p; type T []int; func f() { for _ = range []int{T{42}[0]} {} };",
    "package p; var a = T{{1, 2}, {3, 4}}",
    "package p; var _ = map[string][]int{\"a\": {1}, \"b\": nil}",
    "package p; func f() { select { case <- c: case c <- d: case c <- <- d: "
    "case <-c <- d: case x, ok := <-c: default: } };",
    "package p; func f() { if ; true {} };",
    "package p; func f() { switch ; {} };",
    "package p; func f() { for _ = range \"foo\" + \"bar\" {} };",
    "package p; func f() { g(s[:], s[i:], s[:j], s[i:j], s[i:j:k], s[:j:k]) };",
    "package p; var ( _ = (struct {*T}).m; _ = (interface {T}).m )",
    "package p; func ((T),) m() {}",
    "package p; func ((*T),) m() {}",
    "package p; func _(x []int) { for range x {} }",
    "package p; func _() { for k, v := range seq { _, _ = k, v } }",
    "package p; func _() { for i := range 10 { _ = i } }",
    "package p; func _() { L: for { break L; continue L; goto L } }",
    "package p; func _() { switch { case x: fallthrough; default: } }",
    "package p; func _() { switch x := y.(type) { case int, string: case nil: } }",
    "package p; func _() { switch y.(type) {} }",
    "package p; func _() { go f(); defer g() }",
    "package p; func _() { x, y := 1, 2; x += y; x++; y--; c <- x; x &^= 1 }",
    "package p; func _() { if x := (T{}); x.ok {} }",
    "package p; func _() { if x := (T{}).f; x {} else if y {} else {} }",
    "package p; func _() { for x := range (T{}) {} }",
    "package p; const ( a = iota; b; c string = \"\" )",
    "package p; var x, y, z = 1, 2, 3",
    "package p; func _() { var x int; const c = 1; type t struct{}; _, _ = x, t{} }",
    "package p; var _ = func() int { return 0 }()",
    "package p; var _ = 0x1p-2 + 1_000i + 'x' + 0o17 + 0b1",
    "package p; type T[P any] struct{ f P }",
    "package p; type T[P1, P2 any, P3 interface{ ~int | ~string }] int",
    "package p; type T[P *C,] int",
    "package p; type T[P *[]int] int",
    "package p; type T[P ~int] int",
    "package p; type T[P interface{}|int] int",
    "package p; type T[P []E, E any] int",
    "package p; type A [N]int",
    "package p; type A [N*M]int",
    "package p; type A [P(N)]int",
    "package p; type A = B",
    "package p; type A[P any] = B[P]",
    "package p; func f[P any, Q ~int](x P) Q { var y Q; return y }",
    "package p; var _ = f[int, string]",
    "package p; var _ = m[int]{}",
    "package p; var _ = pkg.G[int, []string]{}",
    "package p; type S struct { T[int]; *U[string, int]; pkg.V[int] }",
    "package p; type I interface { ~int | ~string; M(); comparable; fmt.Stringer; "
    "G[int] }",
    "package p; func (r *R[P]) m() {}",
    "package p; func (T) _[A, B C[A, B]](a A) B",
    "package p; func (b *Box) Map[T any](f func(*Box) T) T { return f(b) }",
    "package p; func _() { _ = []int{1, 2,\n3,\n} }",
    "package p; type _ struct { a, b int `json:\"a\"`; c \"tag\" }",
    "package p; var _ chan<- <-chan int",
    "package p; func _() { _ = x.(T); _ = x.(*pkg.T) }",
    "package p; func _() { var _ [...]int = [...]int{1} }",
    "package p\n\n//line other.go:10\nfunc f() {}\n",
};

TEST(ParseFile, AcceptsValidFiles) {
  for (const char* src : kValid) {
    SCOPED_TRACE(src);
    auto p = parse(src);
    // On failure the message shows where the parser stopped and why; for a file that parses, this
    // part is not evaluated.
    EXPECT_NE(p->file, nullptr) << p->fset.PositionTextOf(p->error.pos)
                                << ": " << p->error.message;
  }
}

// Invalid files mark their first error inline, as go/parser's tests do:
//   /* ERROR "re" */        at the token before the comment
//   /* ERROR HERE "re" */   at the comment itself
//   /* ERROR AFTER "re" */  just after the comment
// The regular expression must match the message.
struct Marker {
  // A byte offset from the start of the source, not a position of some file set, so that it can be
  // compared with a result from another file set.
  uint32_t offset = 0;
  std::string re;
};

bool findMarker(std::string_view src, Marker* out) {
  // Group 1 is the optional HERE or AFTER, group 2 the pattern between the quotes. The pattern
  // ends at the next double quote, so an expected message cannot contain one. Being static, the
  // expression is compiled once for all sources.
  static const std::regex kErrorRx(R"(^/\* *ERROR *(HERE|AFTER)? *\"([^\"]*)\")");
  FileSet fset;
  File* file = fset.AddFile("m.go", static_cast<uint32_t>(src.size()));
  SourceFile sf("m.go", src);
  // There is no error callback: many of the sources hold illegal characters on purpose, and
  // reporting those is the job of the parse that follows.
  Scanner s(file, sf.text(), Scanner::Mode::kScanComments, nullptr);
  uint32_t prev = 0;
  for (;;) {
    Pos pos = kNoPos;
    std::string_view lit;
    TokenKind k = s.Scan(&pos, &lit);
    if (k == TokenKind::kEOF) return false;
    uint32_t off = file->OffsetOf(pos);
    if (k == TokenKind::kComment) {
      // The match refers into text, so both groups have to be read while text is still in scope;
      // assigning m[2] to out->re makes a string of its own.
      std::cmatch m;
      std::string text(lit);
      if (std::regex_search(text.c_str(), m, kErrorRx)) {
        if (m[1] == "HERE") {
          out->offset = off;
        } else if (m[1] == "AFTER") {
          out->offset = off + static_cast<uint32_t>(lit.size());
        } else {
          // Group 1 is empty when it took no part in the match, which leads here: the error
          // belongs to the token before the comment. Earlier comments do not move prev, because
          // they leave the loop body through the continue below.
          out->offset = prev;
        }
        out->re = m[2];
        return true;
      }
      continue;
    }
    if (k == TokenKind::kSemicolon && lit == "\n") continue;  // inserted
    prev = off;
  }
}

// Sources that must fail, with one marker each. The quoted text is a regular expression looked for
// anywhere in the message, so a part of the message is enough, and characters with a special
// meaning stand in brackets, such as [{] or [+]. The marker names the first error in sorted order,
// which need not be the one the parser meets first.
const char* const kInvalid[] = {
    "foo /* ERROR \"expected 'package', found foo\" */",
    // Two errors at EOF; go/parser sorts equal positions by message.
    "package /* ERROR AFTER \"expected ';', found 'EOF'\" */",
    "# /* ERROR \"illegal character U[+]0023 '#'\" */",
    // Errors from the very first character, read before any token.
    "\xff /* ERROR \"illegal UTF-8 encoding\" */",
    "\xef\xbb\xbf\xef\xbb\xbf /* ERROR \"illegal byte order mark\" */",
    "package p; func f() {/* ERROR AFTER \"expected ';', found 'EOF'\" */",
    "package p; func f() { if { /* ERROR \"missing condition in if statement\" */ } };",
    "package p; func f() { if ; /* ERROR \"missing condition in if statement\" */ {} };",
    "package p; func f() { if f(); /* ERROR \"missing condition in if statement\" */ {} };",
    "package p; func f() { if x/* ERROR AFTER \"unexpected newline, expecting [{] after if clause\" */\n {} };",
    "package p; func f() { if x; /* ERROR \"missing condition in if statement\" */ {} };",
    "package p; func f() { if _ = range /* ERROR \"expected operand, found 'range'\" */ x; true {} };",
    "package p; func f() { switch _ /* ERROR \"expected switch expression, found assignment\" */ = range x; true {} };",
    "package p; func f() { for _ = range x ; /* ERROR \"expected '[{]', found ';'\" */ ; {} };",
    "package p; func f() { for ; ; _ = range /* ERROR \"expected operand\" */ x {} };",
    // The error at '_' comes after the one at 'range' but sorts first.
    "package p; func f() { for ; _ /* ERROR \"expected boolean or range expression, found assignment [(]missing parentheses around composite literal[?][)]\" */ = range x ; {} };",
    "package p; func f() { switch t = /* ERROR \"expected ':=', found '='\" */ t.(type) {} };",
    "package p; func f() { switch t /* ERROR \"expected switch expression\" */ , t = t.(type) {} };",
    "package p; func f() { switch t /* ERROR \"expected switch expression\" */ = t.(type), t {} };",
    "package p; func f() { _ = x[] /* ERROR \"expected operand, found ']'\" */ };",
    "package p; func f() { go f/* ERROR HERE \"expression in go must be function call\" */ };",
    "package p; func f() { defer func() {}/* ERROR HERE \"expression in defer must be function call\" */ };",
    "package p; func f() { go (/* ERROR \"expression in go must not be parenthesized\" */ f()) };",
    "package p; func f() { f(x func /* ERROR \"missing ',' in argument list\" */ (){}) };",
    "package p; func f() { f(a,\n b/* ERROR AFTER \"missing ',' before newline in argument list\" */\n) };",
    "package p; var _ = T{1/* ERROR AFTER \"missing ',' before newline in composite literal\" */\n}",
    "package p; type _ struct { ( /* ERROR \"cannot parenthesize embedded type\" */ fmt.Stringer) }",
    "package p; type _ struct { *( /* ERROR \"cannot parenthesize embedded type\" */ fmt.Stringer) }",
    "package p; type _ struct { a b c /* ERROR \"expected ';', found c\" */ }",
    "package p; type _ struct { a int, /* ERROR \"expected ';', found ','\" */ b int }",
    "package p; type _ struct { 1 /* ERROR \"expected '[}]', found 1\" */ }",
    "package p; func f() { _ = s[i:j: /* ERROR \"final index required in 3-index slice\" */ ] }",
    "package p; func f() { _ = s[i: /* ERROR \"middle index required in 3-index slice\" */ :k] }",
    "package p; func f() { for x /* ERROR \"boolean or range expression\" */ = []string {} }",
    "package p; func f() { for i /* ERROR \"boolean or range expression\" */ , x := []string {} }",
    "package p; func f() { for a, b, c /* ERROR \"expected at most 2 expressions\" */ := range x {} }",
    "package p; func f() { _ = (<-<- /* ERROR \"expected 'chan'\" */ chan int)(nil) };",
    "package p; func f() { if x := g(); x /* ERROR \"expected boolean expression, found assignment\" */ = 0 {} };",
    "package p; func f() { if var x /* ERROR \"var declaration not allowed in if initializer\" */ = 0; x {} };",
    "package p; func f() { if true {} else ; /* ERROR \"expected if statement or block, found ';'\" */ };",
    "package p; func f() { x.y: /* ERROR \"illegal label declaration\" */ };",
    "package p; func f() { a /* ERROR \"expected 1 expression\" */ , b };",
    "package p; func f() { _ = x.[ /* ERROR \"expected selector or type assertion, found '.'\" */ ] };",
    "package p; func f() { x := 1; x = } /* ERROR \"expected operand, found '[}]'\" */",
    "package p; func f()\n{ /* ERROR \"unexpected semicolon or newline before [{]\" */ }",
    "package p; type T[P any, Q] /* ERROR \"missing type constraint\" */ struct{}",
    "package p; type T[P, Q] /* ERROR \"missing type constraint\" */ struct{}",
    "package p; type T[P any, * /* ERROR \"missing type parameter name\" */ Q] struct{}",
    "package p; func f[] /* ERROR \"empty type parameter list\" */ () {}",
    "package p; type I interface { m[ /* ERROR \"interface method must have no type parameters\" */ P any]() }",
    "package p; var _ func[ /* ERROR \"function type must have no type parameters\" */ P any](P)",
    "package p; func f(a int, b) /* ERROR \"missing parameter type\" */ {}",
    "package p; func f(a int, [ /* ERROR \"missing parameter name\" */ ]string) {}",
    "package p; func f(... /* ERROR \"can only use ... with final parameter\" */ int, x int)",
    "package p; func f() (... /* ERROR \"invalid use of ...\" */ int)",
    "package p; import 42 /* ERROR \"import path must be a string\" */",
    "package p; import ; /* ERROR \"missing import path\" */",
    "package p; var _ = 1; import /* ERROR \"imports must appear before other declarations\" */ \"fmt\"",
    "package p; var _ = [1, /* ERROR \"unexpected comma; expecting ]\" */ ]int{}",
    "package p; var _ = G[] /* ERROR \"expected operand\" */ ",
    "package p; type _ = pkg.G[] /* ERROR \"expected type argument list\" */ ",
    "package p; var _ = (struct /* ERROR \"cannot parenthesize type in composite literal\" */ {}){}",
    "package p; 1 /* ERROR \"expected declaration, found 1\" */",
    "package p; func f() { ) /* ERROR \"expected statement, found '[)]'\" */ }",
    "package p; func f() { var x int = 0 08 /* ERROR \"expected ';', found 08\" */ }",
};

TEST(ParseFile, ReportsTheFirstErrorAtItsMarker) {
  for (const char* src : kInvalid) {
    SCOPED_TRACE(src);
    Marker want;
    // A source without a marker is a mistake in the table; stopping here keeps want.offset at 0
    // from being compared as if it were an expectation.
    ASSERT_TRUE(findMarker(src, &want)) << "no ERROR marker";
    auto p = parse(src);
    EXPECT_EQ(p->file, nullptr);
    // The error position belongs to the file set of this parse. It is turned into an offset within
    // its file, the form findMarker gives; the null check comes before the file pointer is used.
    const File* file = p->fset.FileOf(p->error.pos);
    ASSERT_NE(file, nullptr) << p->error.message;
    EXPECT_EQ(file->OffsetOf(p->error.pos), want.offset) << p->error.message;
    // The pattern may match any part of the message, unlike the tests further down that compare
    // whole messages.
    EXPECT_TRUE(std::regex_search(p->error.message, std::regex(want.re)))
        << p->error.message << " !~ " << want.re;
  }
}

// Go 1.27's go/parser keeps a method's type parameters; Go 1.26's
// reported them at their '['. Interface methods and function types still
// may not have any.
TEST(ParseFile, MethodTypeParametersByRelease) {
  struct Case {
    std::string_view src;
    int release;
    std::string_view want;  // the error at the first '[', or the names kept
  };
  // The same Map declaration stands here for release 27 and for 26, so the release alone decides
  // between the kept name and the error. The last two cases show that 27 relaxes the rule for
  // method declarations only.
  const Case kCases[] = {
      {"package p; func (b *Box) Map[T any](f func(*Box) T) T", 27, "T"},
      {"package p; func (T) m[A, B C[A, B]](a A) B", 27, "A,B"},
      {"package p; func (b *Box) Map[T any](f func(*Box) T) T", 26,
       "method must have no type parameters"},
      {"package p; type I interface { m[P any]() }", 27,
       "interface method must have no type parameters"},
      {"package p; func (T) m() { _ = func[P any]() {} }", 27,
       "function type must have no type parameters"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.src);
    ParseOptions options;
    options.go_release = c.release;
    auto p = parse(c.src, options);
    // No flag says which outcome a case expects. If a case that should parse fails, its message is
    // compared with names like "T" and differs; if one that should fail parses, the checks below
    // the branch catch it.
    if (p->file == nullptr) {
      EXPECT_EQ(p->error.message, c.want);
      // Each source has its offending '[' as the first one. In the release 26 case, "package p; "
      // takes 11 bytes and "func (b *Box) Map" 17 more, so the error must be at offset 28.
      EXPECT_EQ(p->fset.PositionFor(p->error.pos, false).offset,
                c.src.find('['));
      continue;
    }
    ASSERT_EQ(p->file->decls.size(), 1u);
    const auto* fn = ast::As<ast::FuncDecl>(p->file->decls[0]);
    ASSERT_NE(fn, nullptr);
    ASSERT_NE(fn->type->type_params, nullptr);
    // Names are joined over all fields: "A, B C[A, B]" is one field with two names and one
    // constraint, and gives "A,B".
    std::string names;
    for (const ast::Field* f : fn->type->type_params->list) {
      for (const ast::Ident* id : f->names) {
        if (!names.empty()) names += ',';
        names += id->name();
      }
    }
    EXPECT_EQ(names, c.want);
  }
}

// With all errors (the default, as the package loader parses), equal
// positions sort by message; without, go/parser keeps only the first error
// of a line. An empty file shows the difference: three errors at 1:1.
TEST(ParseFile, ErrorModes) {
  struct Case {
    std::string_view name, src;
    bool all_errors;
    std::string_view want;
  };
  const Case kCases[] = {
      {"all errors", "", true, "p.go:1:1: expected ';', found 'EOF'"},
      {"first per line", "", false, "p.go:1:1: expected 'package', found 'EOF'"},
      {"first per line, later lines still count",
       "package p\nvar x = ]\nvar y = )\n", false,
       "p.go:2:9: expected operand, found ']'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FileSet fset;
    Arena arena;
    SourceFile sf("p.go", c.src);
    SyntaxError err;
    ParseOptions options;
    options.all_errors = c.all_errors;
    EXPECT_EQ(ParseFile(fset, arena, "p.go", sf.text(), &err, options), nullptr);
    // Position and message are compared as one string, so a right message at a wrong place fails
    // too.
    EXPECT_EQ(fset.PositionTextOf(err.pos) + ": " + err.message, c.want);
  }
}

// ---------------------------------------------------------------- shapes

// A compact S-expression of a type expression or field, for comparing
// tree shapes as strings.
void dump(const ast::Node* n, std::string* out);

// The blank comes before each element and not between them, so the caller needs no separator of
// its own and an empty list adds nothing.
void dumpList(std::span<ast::Expr* const> list, std::string* out) {
  for (const ast::Expr* x : list) {
    *out += ' ';
    dump(x, out);
  }
}

// Joins the comments of a group with '|', delimiters such as // included, so the test can see
// where one comment ends and the next begins. The group must not be null; the callers check that
// first.
std::string commentText(const ast::CommentGroup* g) {
  std::string s;
  for (const ast::Comment* c : g->list) {
    if (!s.empty()) s += '|';
    s += c->text();
  }
  return s;
}

// Writes names, type, tag and comments in this order. An embedded field has no names, so "T" gives
// (Field T) while "A, B int" gives (Field A B int): the last element before a tag or comment is
// the type.
void dumpField(const ast::Field* f, std::string* out) {
  *out += "(Field";
  for (const ast::Ident* name : f->names) {
    *out += ' ';
    *out += name->name();
  }
  *out += ' ';
  dump(f->type, out);
  // The tag keeps its quotes or backquotes, which sets it apart from the type before it. Tag and
  // comments are left out when absent, so the expected texts stay short.
  if (f->tag != nullptr) {
    *out += ' ';
    *out += f->tag->value();
  }
  if (f->doc != nullptr) *out += " doc=" + commentText(f->doc);
  if (f->comment != nullptr) *out += " line=" + commentText(f->comment);
  *out += ')';
}

void dumpFields(const ast::FieldList* fl, std::string* out) {
  // An absent list and an empty one both add nothing: struct{} comes out as (StructType).
  if (fl == nullptr) return;
  for (const ast::Field* f : fl->list) {
    *out += ' ';
    dumpField(f, out);
  }
}

// Recurses over the tree and appends to *out. Leaves are written as their source text, other nodes
// as their kind followed by the children in parentheses, so two trees with different grouping give
// different strings. It needs one call per level and is meant for the small trees in these tests.
void dump(const ast::Node* n, std::string* out) {
  using K = ast::NodeKind;
  // A missing child is written as "_" to keep its place: []T gives (ArrayType _ T) and [N]T gives
  // (ArrayType N T).
  if (n == nullptr) {
    *out += "_";
    return;
  }
  // This first switch handles the nodes that are written without the kind in parentheses and
  // returns at once. What passes it gets an opening parenthesis, the children from the second
  // switch, and a closing one.
  switch (n->kind) {
    case K::kIdent:
      *out += static_cast<const ast::Ident*>(n)->name();
      return;
    case K::kBasicLit:
      *out += static_cast<const ast::BasicLit*>(n)->value();
      return;
    case K::kField:
      dumpField(static_cast<const ast::Field*>(n), out);
      return;
    default:
      break;
  }
  *out += '(';
  *out += ast::NodeKindName(n->kind);
  switch (n->kind) {
    case K::kStarExpr:
      *out += ' ';
      dump(static_cast<const ast::StarExpr*>(n)->x, out);
      break;
    case K::kParenExpr:
      *out += ' ';
      dump(static_cast<const ast::ParenExpr*>(n)->x, out);
      break;
    case K::kSelectorExpr: {
      auto* x = static_cast<const ast::SelectorExpr*>(n);
      *out += ' ';
      dump(x->x, out);
      *out += ' ';
      dump(x->sel, out);
      break;
    }
    case K::kArrayType: {
      auto* x = static_cast<const ast::ArrayType*>(n);
      *out += ' ';
      dump(x->len, out);
      *out += ' ';
      dump(x->elt, out);
      break;
    }
    case K::kEllipsis:
      // The element is left out when absent, not shown as "_", so the length of [...]int is plain
      // (Ellipsis).
      if (auto* e = static_cast<const ast::Ellipsis*>(n)->elt) {
        *out += ' ';
        dump(e, out);
      }
      break;
    case K::kMapType: {
      auto* x = static_cast<const ast::MapType*>(n);
      *out += ' ';
      dump(x->key, out);
      *out += ' ';
      dump(x->value, out);
      break;
    }
    case K::kChanType: {
      // The direction is a word before the element type, so chan<- <-chan int reads (ChanType send
      // (ChanType recv int)) and shows which arrow belongs to which channel.
      auto* x = static_cast<const ast::ChanType*>(n);
      *out += x->dir == ast::ChanDir::kSend   ? " send "
              : x->dir == ast::ChanDir::kRecv ? " recv "
                                              : " both ";
      dump(x->value, out);
      break;
    }
    case K::kIndexExpr: {
      auto* x = static_cast<const ast::IndexExpr*>(n);
      *out += ' ';
      dump(x->x, out);
      *out += ' ';
      dump(x->index, out);
      break;
    }
    // Several type arguments make a node kind of their own: G[int] is an IndexExpr, H[int, string]
    // an IndexListExpr with its arguments written flat after the base.
    case K::kIndexListExpr: {
      auto* x = static_cast<const ast::IndexListExpr*>(n);
      *out += ' ';
      dump(x->x, out);
      dumpList(x->indices, out);
      break;
    }
    // The operator comes before its operands, so precedence shows in the nesting: "~int | string"
    // gives (BinaryExpr | (UnaryExpr ~ int) string), with ~ bound to int alone.
    case K::kBinaryExpr: {
      auto* x = static_cast<const ast::BinaryExpr*>(n);
      *out += ' ';
      *out += TokenString(x->op);
      *out += ' ';
      dump(x->x, out);
      *out += ' ';
      dump(x->y, out);
      break;
    }
    case K::kUnaryExpr: {
      auto* x = static_cast<const ast::UnaryExpr*>(n);
      *out += ' ';
      *out += TokenString(x->op);
      *out += ' ';
      dump(x->x, out);
      break;
    }
    case K::kCallExpr: {
      auto* x = static_cast<const ast::CallExpr*>(n);
      *out += ' ';
      dump(x->fun, out);
      dumpList(x->args, out);
      break;
    }
    case K::kStructType:
      dumpFields(static_cast<const ast::StructType*>(n)->fields, out);
      break;
    case K::kInterfaceType:
      dumpFields(static_cast<const ast::InterfaceType*>(n)->methods, out);
      break;
    case K::kFuncType: {
      auto* x = static_cast<const ast::FuncType*>(n);
      dumpFields(x->params, out);
      // The arrow appears only if there is a result list, which keeps parameters and results
      // apart: func(int) error gives (FuncType (Field int) -> (Field error)). Type parameters of a
      // function type are not written.
      if (x->results != nullptr) {
        *out += " ->";
        dumpFields(x->results, out);
      }
      break;
    }
    case K::kTypeSpec: {
      auto* x = static_cast<const ast::TypeSpec*>(n);
      *out += ' ';
      dump(x->name, out);
      // Brackets set type parameters apart from the type. Without them it would be hard to tell
      // which way the parser read an ambiguous source: [P *C,] int gives "[ (Field P (StarExpr C))
      // ] int", while [P *C]int gives an ArrayType whose length is a product.
      if (x->type_params != nullptr) {
        *out += " [";
        dumpFields(x->type_params, out);
        *out += " ]";
      }
      // The position of the '=' is what marks an alias; a plain type definition has none.
      if (x->assign != kNoPos) *out += " =";
      *out += ' ';
      dump(x->type, out);
      if (x->doc != nullptr) *out += " doc=" + commentText(x->doc);
      if (x->comment != nullptr) *out += " line=" + commentText(x->comment);
      break;
    }
    default:
      break;
  }
  *out += ')';
}

// The TypeSpecs of a file, dumped one per line.
std::string dumpTypeSpecs(const ast::File* f) {
  std::string out;
  for (const ast::Decl* d : f->decls) {
    // As() gives null for a function declaration. Types declared inside function bodies are not
    // looked for here.
    auto* g = ast::As<ast::GenDecl>(d);
    if (g == nullptr) continue;
    for (const ast::Spec* s : g->specs) {
      // Import, const and var declarations are GenDecls as well, so the kind of the specification
      // has to be checked too.
      if (s->kind != ast::NodeKind::kTypeSpec) continue;
      // The newline goes between entries, so a file with one type gives a string without a
      // trailing newline.
      if (!out.empty()) out += '\n';
      dump(s, &out);
    }
  }
  return out;
}

TEST(ParseFile, StructTypeShapes) {
  struct Case {
    std::string_view name, src, want;
  };
  // Each expected string is compared whole, so an extra doc, line comment or tag fails a case just
  // as a missing one does. That is how the comment case proves that the text between "C," and "D
  // int" is attached to no field. Several cases come in pairs that differ by a comma or an
  // operand, where a name after '[' may start an array length or a type parameter list.
  const Case kCases[] = {
      {"pointer field", "type S struct{ A *int }",
       "(TypeSpec S (StructType (Field A (StarExpr int))))"},
      {"names share a type", "type S struct{ A, B []*pkg.T }",
       "(TypeSpec S (StructType (Field A B (ArrayType _ (StarExpr "
       "(SelectorExpr pkg T))))))"},
      {"tags keep their delimiters",
       "type S struct{ A int `gorm:\"not null\"`; B string \"json:\\\"b\\\"\" }",
       "(TypeSpec S (StructType (Field A int `gorm:\"not null\"`) (Field B "
       "string \"json:\\\"b\\\"\")))"},
      {"embedded fields", "type S struct{ T; *U; pkg.V `t`; *pkg.W }",
       "(TypeSpec S (StructType (Field T) (Field (StarExpr U)) (Field "
       "(SelectorExpr pkg V) `t`) (Field (StarExpr (SelectorExpr pkg W)))))"},
      {"array, map, chan, func and nested struct",
       "type S struct{ A [4]int; M map[string][]byte; C <-chan int; "
       "F func(int) error; N struct{ X int } }",
       "(TypeSpec S (StructType (Field A (ArrayType 4 int)) (Field M (MapType "
       "string (ArrayType _ byte))) (Field C (ChanType recv int)) (Field F "
       "(FuncType (Field int) -> (Field error))) (Field N (StructType (Field "
       "X int)))))"},
      {"field of array type vs embedded instance",
       "type S struct{ A [N]T; G[int]; H[int, string]; B []T }",
       "(TypeSpec S (StructType (Field A (ArrayType N T)) (Field (IndexExpr G "
       "int)) (Field (IndexListExpr H int string)) (Field B (ArrayType _ "
       "T))))"},
      {"doc and line comments",
       "type S struct {\n"
       "\t// doc of A\n"
       "\t// more doc\n"
       "\tA int `json:\"a\"` // line A\n"
       "\n"
       "\t// not a doc: a blank line follows\n"
       "\n"
       "\tB *string /* line B */\n"
       "\tC, /* not a line comment: a token follows */ D int\n"
       "}",
       "(TypeSpec S (StructType (Field A int `json:\"a\"` doc=// doc of A|// "
       "more doc line=// line A) (Field B (StarExpr string) line=/* line B */) "
       "(Field C D int)))"},
      {"generic type", "type T[P any, Q ~int | string] struct{ F P }",
       "(TypeSpec T [ (Field P any) (Field Q (BinaryExpr | (UnaryExpr ~ int) "
       "string)) ] (StructType (Field F P)))"},
      {"a name and ']' is an array length", "type A [N]int",
       "(TypeSpec A (ArrayType N int))"},
      {"P *C is a product unless a ',' follows", "type A [P *C]int",
       "(TypeSpec A (ArrayType (BinaryExpr * P C) int))"},
      {"P *C, is a type parameter", "type A[P *C,] int",
       "(TypeSpec A [ (Field P (StarExpr C)) ] int)"},
      {"P *[]int is a type parameter", "type A[P *[]int] int",
       "(TypeSpec A [ (Field P (StarExpr (ArrayType _ int))) ] int)"},
      {"P (C) with a type element is a type parameter",
       "type A[P ([]int)] int",
       "(TypeSpec A [ (Field P (ParenExpr (ArrayType _ int))) ] int)"},
      {"P(N) is a call, as an array length", "type A [P(N)]int",
       "(TypeSpec A (ArrayType (CallExpr P N) int))"},
      {"alias and generic alias", "type A = B\ntype G[P any] = H[P]",
       "(TypeSpec A = B)\n(TypeSpec G [ (Field P any) ] = (IndexExpr H P))"},
      {"spec comments in a group",
       "type (\n\t// doc of A\n\tA int // line A\n\tB string\n)",
       "(TypeSpec A int doc=// doc of A line=// line A)\n(TypeSpec B "
       "string)"},
      {"a lone spec's doc belongs to its declaration",
       "// doc\ntype A struct{} // line\n",
       "(TypeSpec A (StructType) line=// line)"},
      {"interface elements",
       "type I interface{ M(x int) bool; fmt.Stringer; ~int | string }",
       "(TypeSpec I (InterfaceType (Field M (FuncType (Field x int) -> "
       "(Field bool))) (Field (SelectorExpr fmt Stringer)) (Field "
       "(BinaryExpr | (UnaryExpr ~ int) string))))"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The package clause and the final newline are added here, so the sources in the table hold
    // declarations only.
    auto p = parse("package p\n" + std::string(c.src) + "\n");
    ASSERT_NE(p->file, nullptr) << p->error.message;
    EXPECT_EQ(dumpTypeSpecs(p->file), c.want);
  }
}

// Like go/scanner, raw strings and comments lose their carriage returns;
// a literal still ends where its source ends.
TEST(ParseFile, CarriageReturns) {
  auto p = parse(
      "package p\r\n"
      "// a\rb\r\n"
      "type S struct {\r\n"
      "\tA int `gorm:\"x\ry\"` /* c\r*\r/ */\r\n"
      "}\r\n");
  ASSERT_NE(p->file, nullptr) << p->error.message;
  std::string got = dumpTypeSpecs(p->file);
  EXPECT_EQ(got, "(TypeSpec S (StructType (Field A int `gorm:\"xy\"` "
                 "line=/* c*\r/ */)))");
  auto* g = ast::As<ast::GenDecl>(p->file->decls[0]);
  auto* st = ast::As<ast::StructType>(ast::As<ast::TypeSpec>(g->specs[0])->type);
  const ast::BasicLit* tag = st->fields->list[0]->tag;
  ASSERT_NE(tag, nullptr);
  // The tag starts at column 8 and takes 12 bytes in the source, carriage return included, so it
  // ends at column 20. An end computed from the 11 bytes of its value would be column 19.
  EXPECT_EQ(p->fset.PositionTextOf(tag->End()), "p.go:4:20");
  // Both carriage returns of this comment are dropped, the one inside it and the one before the
  // newline.
  EXPECT_EQ(commentText(p->file->comments[0]), "// ab");
}

// Field positions are what diagnostics point at: the first name, or for an
// embedded field where its type begins (a pointer's '*').
TEST(ParseFile, FieldPositions) {
  auto p = parse("package p\ntype S struct {\n\tA, B int\n\t*pkg.T\n\tU `t`\n}\n");
  ASSERT_NE(p->file, nullptr);
  auto* g = ast::As<ast::GenDecl>(p->file->decls[0]);
  auto* ts = ast::As<ast::TypeSpec>(g->specs[0]);
  auto* st = ast::As<ast::StructType>(ts->type);
  ASSERT_NE(st, nullptr);
  std::vector<std::string> got;
  // Start and end go into one string per field. The end is the position just past the last byte.
  for (const ast::Field* f : st->fields->list) {
    got.push_back(p->fset.PositionTextOf(f->Pos()) + "-" +
                  p->fset.PositionTextOf(f->End()));
  }
  // In "A, B int" the tab is column 1, A is column 2 and int fills columns 7 to 9, hence 2 to 10.
  // The pointer field starts at its '*' in column 2. The last field ends after its tag, at column
  // 7, and not after the type U.
  EXPECT_EQ(got, (std::vector<std::string>{"p.go:3:2-p.go:3:10",
                                          "p.go:4:2-p.go:4:8",
                                          "p.go:5:2-p.go:5:7"}));
  EXPECT_EQ(p->fset.PositionTextOf(st->struct_pos), "p.go:2:8");
  EXPECT_EQ(p->fset.PositionTextOf(st->End()), "p.go:6:2");
}

// Names keep their exact text and extent at every length, including the
// lengths around the point where an identifier's name moves out of line.
TEST(ParseFile, IdentifiersOfEveryLength) {
  // The big lengths lie just below, at and above 0xffffff, the largest number that fits in 24
  // bits; the small ones cover ordinary names.
  for (size_t n : {size_t{1}, size_t{40}, size_t{0xfffffe}, size_t{0xffffff},
                   size_t{0x1000000} + 5}) {
    SCOPED_TRACE(n);
    const std::string name = "x" + std::string(n - 1, 'a');
    // The second name y shows that the parser found its way past the long one, and that the
    // columns after it are still right.
    auto p = parse("package p\nvar " + name + ", y int\n");
    ASSERT_NE(p->file, nullptr) << p->error.message;
    auto* g = ast::As<ast::GenDecl>(p->file->decls[0]);
    auto* vs = ast::As<ast::ValueSpec>(g->specs[0]);
    ASSERT_NE(vs, nullptr);
    ASSERT_EQ(vs->names.size(), 2u);
    EXPECT_EQ(vs->names[0]->name().size(), n);
    // A failing EXPECT_EQ would print two strings of up to 16 MB; the plain comparison only
    // reports false.
    EXPECT_TRUE(vs->names[0]->name() == name);
    EXPECT_EQ(vs->names[0]->End(), vs->names[0]->Pos() + n);
    EXPECT_EQ(vs->names[1]->name(), "y");
    // The long name starts at column 5 after "var ", and a comma and a blank follow it. For n = 1
    // the text is "var x, y" and y is at 5 + 1 + 2 = 8.
    EXPECT_EQ(p->fset.PositionTextOf(vs->names[1]->Pos()),
              "p.go:2:" + std::to_string(5 + n + 2));
  }
}

// A literal keeps its text (carriage returns of raw strings dropped) and
// its extent in the source at every length, on both sides of the point
// where the text moves out of the node.
TEST(ParseFile, LiteralsOfEveryLength) {
  struct Case {
    std::string source;  // the literal as written
    std::string value;   // what the tree holds
  };
  std::vector<Case> cases;
  // The delimiters count toward the length of the text. With 0xfffc the quoted literal has 0xfffe
  // bytes and the raw value 0xffff; with 0xfffd they have 0xffff and 0x10000. So the two forms
  // together cover both sides of 0xffff closely.
  for (size_t n : {size_t{0}, size_t{10}, size_t{0xfffc}, size_t{0xfffd},
                   size_t{0x10000} + 7}) {
    const std::string body(n, 'q');
    cases.push_back({"\"" + body + "\"", "\"" + body + "\""});
    // The raw form has a carriage return before its newline that the value lacks, so source and
    // value differ in length by one byte in these cases.
    cases.push_back({"`" + body + "\r\n`", "`" + body + "\n`"});
  }
  // A number keeps its spelling; it is not converted to decimal.
  cases.push_back({"0x1F", "0x1F"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.size());
    auto p = parse("package p\nvar x, y = " + c.source + ", 1\n");
    ASSERT_NE(p->file, nullptr) << p->error.message;
    auto* g = ast::As<ast::GenDecl>(p->file->decls[0]);
    auto* vs = ast::As<ast::ValueSpec>(g->specs[0]);
    ASSERT_NE(vs, nullptr);
    ASSERT_EQ(vs->values.size(), 2u);
    auto* lit = ast::As<ast::BasicLit>(vs->values[0]);
    ASSERT_NE(lit, nullptr);
    EXPECT_TRUE(lit->value() == c.value);
    // The extent is measured in the source. For a raw literal with n = 10 the source has 14 bytes
    // and the value 13, so adding the value's size to Pos() would end one byte short.
    EXPECT_EQ(lit->End(), lit->Pos() + c.source.size());
    // The literal after the long one must be intact too, which shows that scanning went on at the
    // right byte.
    EXPECT_EQ(ast::As<ast::BasicLit>(vs->values[1])->value(), "1");
  }
}

// A comment keeps its text and extent on both sides of the length at which
// the text moves out of the node.
TEST(ParseFile, CommentsOfEveryLength) {
  // Here n counts the whole comment with its two slashes, so it must be at least 2: below that, n
  // - 2 would wrap around to a huge size. The value 2 itself is the empty comment "//".
  for (size_t n : {size_t{2}, size_t{0xfffffe}, size_t{0xffffff},
                   size_t{0x1000000} + 3}) {
    SCOPED_TRACE(n);
    const std::string comment = "//" + std::string(n - 2, 'c');
    // The blank line keeps the second comment out of the first one's group, so two groups are
    // expected, and the second shows that scanning went on correctly after the long comment.
    auto p = parse("package p\n" + comment + "\n\n/* x */\n");
    ASSERT_NE(p->file, nullptr) << p->error.message;
    ASSERT_EQ(p->file->comments.size(), 2u);
    const ast::Comment* c = p->file->comments[0]->list[0];
    EXPECT_EQ(c->text().size(), n);
    EXPECT_TRUE(c->text() == comment);
    EXPECT_EQ(c->End(), c->Pos() + n);
    EXPECT_EQ(p->file->comments[1]->list[0]->text(), "/* x */");
  }
}

TEST(ParseFile, KeepsAllCommentGroupsAndTheBuildVersion) {
  auto p = parse(
      "//go:build linux && (go1.21 || go1.22)\n"
      "\n"
      "// Package p.\n"
      "package p\n"
      "\n"
      "/* a */ /* b */\n"
      "// c\n"
      "\n"
      "// d\n"
      "func f() { // e\n"
      "}\n");
  ASSERT_NE(p->file, nullptr);
  std::vector<std::string> groups;
  for (const ast::CommentGroup* g : p->file->comments) {
    groups.push_back(commentText(g));
  }
  // Blank lines separate groups: a, b and c share one because no blank line lies between them,
  // while d starts a new one. The comment after the function's opening brace is in the list too,
  // though it is neither a doc nor a field's line comment.
  EXPECT_EQ(groups, (std::vector<std::string>{
                        "//go:build linux && (go1.21 || go1.22)",
                        "// Package p.", "/* a */|/* b */|// c", "// d",
                        "// e"}));
  ASSERT_NE(p->file->doc, nullptr);
  // Only the group that ends right above the package clause is the doc; the build line is cut off
  // from it by a blank line.
  EXPECT_EQ(commentText(p->file->doc), "// Package p.");
  auto* fn = ast::As<ast::FuncDecl>(p->file->decls[0]);
  ASSERT_NE(fn, nullptr);
  ASSERT_NE(fn->doc, nullptr);
  EXPECT_EQ(commentText(fn->doc), "// d");
  // linux sets no version, and an || needs only the lower of its two sides, so go1.21 is what
  // remains of the expression.
  EXPECT_EQ(p->file->go_version, "go1.21");
}

// What a parse without function bodies keeps: the bodies' type
// specifications (with their comments) and every comment group, as a full
// parse finds them; errors in bodies still fail the file. Under
// AddressSanitizer a kept node that points into a dropped body is caught.
TEST(ParseFile, DropsFunctionBodiesButKeepsTheirTypesAndErrors) {
  std::string src =
      "package p\n"
      "type A struct{ X int `gorm:\"x\"` }\n"
      "func f() {\n"
      "\t// lead\n"
      "\ttype B struct {\n"
      "\t\tY *A // y\n"
      "\t}\n"
      "\tfor i := 0; i < 3; i++ { g(func() { type C = struct{ Z [2]B } }) }\n";
  // These statements make the body's own nodes outweigh everything that has to be kept, so the
  // memory comparison further down has a clear margin.
  for (int i = 0; i < 2000; ++i) src += "\tx = append(x, T{a: 1, b: []int{2}})\n";
  src +=
      "}\n"
      "func (r *R) m() { type E[P any] struct{ p P } }\n"
      "var v = func() { type D struct{ d int } }\n";

  // Renders name, type and doc of each specification in list order. The names and types are read
  // from the kept nodes, so this also touches the memory that has to survive the dropping of the
  // bodies.
  auto specs = [](const ast::File* file) {
    std::vector<std::string> out;
    for (const ast::TypeSpec* spec : file->type_specs) {
      std::string s = std::string(spec->name->name()) + " ";
      dump(spec->type, &s);
      if (spec->doc != nullptr) s += " doc=" + commentText(spec->doc);
      out.push_back(s);
    }
    return out;
  };
  auto groups = [](const ast::File* file) {
    std::vector<std::string> out;
    for (const ast::CommentGroup* g : file->comments) {
      out.push_back(commentText(g));
    }
    return out;
  };

  ParseOptions options;
  options.drop_function_bodies = true;
  auto full = parse(src);
  // Both parses get the same source, and the full one serves as the reference for what the other
  // has to keep.
  auto dropped = parse(src, options);
  ASSERT_NE(full->file, nullptr) << full->error.message;
  ASSERT_NE(dropped->file, nullptr) << dropped->error.message;
  const ast::File* file = dropped->file;
  // Vectors are compared element by element, so the order of the specifications has to agree as
  // well.
  EXPECT_EQ(specs(file), specs(full->file));
  // The five are A, B, C, E and D: one at the top, one in a body, one in a function literal within
  // that body, one in a method and one in a literal that initializes a variable. The count also
  // rules out that both lists agree by being empty.
  EXPECT_EQ(specs(file).size(), 5u);
  EXPECT_EQ(groups(file), groups(full->file));
  for (const ast::Decl* decl : file->decls) {
    if (const auto* fn = ast::As<ast::FuncDecl>(decl)) {
      // A dropped body is null, just as for a function declared without one; the signature stays.
      EXPECT_EQ(fn->body, nullptr);
      EXPECT_NE(fn->type, nullptr);
    }
  }
  // The 2,000 statements take no memory of their own.
  EXPECT_LT(dropped->arena.MemoryUsage() * 4, full->arena.MemoryUsage());

  // The errors lie in a body, in a body after a local type, in a second function whose body is
  // never closed, and in a declaration that follows a dropped body. Each checks that dropping does
  // not lose an error or move it.
  const std::string_view kBroken[] = {
      "package p\nfunc f() { x := }\n",
      "package p\nfunc f() { type T struct{ a int }; x = }\nfunc g() {}\n",
      "package p\nfunc f() {}\nfunc g() { type T struct{ a }\n",
      "package p\nfunc f() { g() }\ntype T struct { x int; y ]\n",
  };
  for (std::string_view text : kBroken) {
    SCOPED_TRACE(text);
    auto want = parse(text);
    auto got = parse(text, options);
    // Without an error in the reference parse the comparisons below would say nothing.
    ASSERT_EQ(want->file, nullptr);
    EXPECT_EQ(got->file, nullptr);
    // The positions come from two file sets, but can be compared directly because each set holds
    // only this one file of the same size.
    EXPECT_EQ(got->error.pos, want->error.pos);
    EXPECT_EQ(got->error.message, want->error.message);
  }
}

// Comments on consecutive lines are one group, also at the very start of
// the file, where no token precedes them; the group right before the
// package clause is the file's doc.
TEST(ParseFile, GroupsCommentsAtTheStartOfTheFile) {
  auto p = parse("// Copyright\n// License\n\n// Doc\n// more\npackage p\n");
  ASSERT_NE(p->file, nullptr);
  // The blank line after "License" makes two groups out of four comment lines. The first is an
  // ordinary group and must not become the doc.
  ASSERT_EQ(p->file->comments.size(), 2u);
  EXPECT_EQ(commentText(p->file->comments[0]), "// Copyright|// License");
  ASSERT_NE(p->file->doc, nullptr);
  EXPECT_EQ(commentText(p->file->doc), "// Doc|// more");
}

// The file's Go version comes from a //go:build line before the package
// clause, as go/build/constraint's GoVersion reads the expression.
TEST(ParseFile, GoVersionFromBuildConstraint) {
  struct Case {
    std::string_view src, want;
  };
  // An && takes the higher version of its sides and an || the lower: go1.5 && go1.7 gives go1.7,
  // go1.20 || go1.22 gives go1.20. A negated version gives none, and a negation is carried inward:
  // !(go1.18 || !go1.20) means !go1.18 && go1.20, hence go1.20. A line that does not parse, such
  // as "go1.21 &&" or a double "!!", sets no version, but the file still loads.
  const Case kCases[] = {
      {"//go:build go1.21 && linux\n\npackage p\n", "go1.21"},
      {"//go:build linux\n\npackage p\n", ""},
      {"//go:build go1.20 || go1.22\n\npackage p\n", "go1.20"},
      {"//go:build !go1.21\n\npackage p\n", ""},
      {"//go:build go1\n\npackage p\n", "go1"},
      {"//go:build go1.99999999999999999999\n\npackage p\n", ""},
      {"//go:build (go1.18 && !windows) || (go1.19 && windows)\n\npackage p\n",
       "go1.18"},
      {"//go:build !(go1.18 || !go1.20)\n\npackage p\n", "go1.20"},
      {"// +build go1.5\n\npackage p\n", ""},
      {"package p\n//go:build go1.21\n", ""},
      {"//go:build go1.21 &&\n\npackage p\n", ""},
      {"// Doc.\n//go:build go1.3\n\npackage p\n", "go1.3"},
      {"//go:build xgo1.21\n\npackage p\n", "go1.21"},
      {"//go:build !!go1.21\n\npackage p\n", ""},
      {"//go:build\tgo1.4\r\n\npackage p\n", "go1.4"},
      // Each line that parses replaces what the one before gave.
      {"//go:build go1.21\n//go:build linux\n\npackage p\n", ""},
      {"//go:build go1.21\n//go:build linux &&\n\npackage p\n", "go1.21"},
      {"//go:build go1.21\n\n//go:build go1.5 && go1.7\n/* x */ package p\n",
       "go1.7"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.src);
    auto p = parse(c.src);
    // A constraint that cannot be read is no syntax error, so each file in the table has to parse
    // whatever version it gives.
    ASSERT_NE(p->file, nullptr) << p->error.message;
    EXPECT_EQ(p->file->go_version, c.want);
  }
}

// A //go:build line too large for go/build/constraint gives the file no
// version, as in go/parser, and is not read any deeper than that limit:
// two million open parentheses once overflowed the stack here.
TEST(ParseFile, HugeBuildConstraintIsIgnored) {
  // The second form puts a negation at each level, so recursion through '!' is covered as well as
  // recursion through parentheses.
  for (std::string_view open : {"(", "!("}) {
    SCOPED_TRACE(open);
    std::string src = "//go:build ";
    // The parentheses are not closed again. What matters is that the parse returns and treats the
    // line as an ordinary comment.
    for (int i = 0; i < 2'000'000; ++i) src += open;
    src += "go1.21\n\npackage p\n";
    auto p = parse(src);
    ASSERT_NE(p->file, nullptr) << p->error.message;
    EXPECT_EQ(p->file->go_version, "");
  }
}

// Nesting too deep for the stack is an error, not a crash: brackets of
// every kind, a million deep.
TEST(ParseFile, DeepNestingIsAnError) {
  struct Case {
    std::string_view name, open, close, prefix, suffix;
  };
  // A source is the prefix, a million times open, the suffix, then a million times close. Forms
  // without a closing part, such as "[]" or "*", leave close empty. The minus has a blank after it
  // because two in a row would be scanned as the token "--" and not as two unary operators.
  const Case kCases[] = {
      {"parentheses", "(", ")", "package p; var _ = ", ""},
      {"brackets (slice types)", "[]", "", "package p; var _ ", "int"},
      {"composite literals", "{", "}", "package p; var _ = [][]int", ""},
      {"blocks", "{", "}", "package p; func f() ", ""},
      {"unary operators", "- ", "", "package p; var _ = ", "1"},
      {"pointer types", "*", "", "package p; var _ ", "int"},
      {"struct types", "struct{f ", "}", "package p; var _ ", "int"},
      {"func literals", "func(){", "}", "package p; var _ = ", ""},
  };
  const int kDepth = 1000000;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string src(c.prefix);
    // The largest source is the struct one, with 9 + 1 bytes per level or about 10 million in all;
    // reserving first avoids repeated copying. The 16 spare bytes are for the suffix.
    src.reserve(src.size() + kDepth * (c.open.size() + c.close.size()) + 16);
    for (int i = 0; i < kDepth; ++i) src += c.open;
    src += c.suffix;
    for (int i = 0; i < kDepth; ++i) src += c.close;
    auto p = parse(src);
    EXPECT_EQ(p->file, nullptr);
    // The message is the same for all the forms and is compared whole, so an ordinary syntax error
    // does not pass for the depth check.
    EXPECT_EQ(p->error.message, "exceeded max nesting depth");
  }
}

// The stack check adapts to the thread: on a small stack deep input is
// still an error, not a crash.
TEST(ParseFile, DeepNestingOnASmallStack) {
  // Carries the source into the thread and the outcome back, since a pthread start routine takes a
  // single pointer. parsed starts as true, the failing value, so a thread that did not store its
  // result cannot pass the test.
  struct Job {
    std::string src;
    bool parsed = true;
    std::string message;
  } job;
  job.src = "package p; var _ = " + std::string(200000, '(') + "1" +
            std::string(200000, ')');
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  // The 512 KiB have to be set before the thread is created. pthreads are used directly because
  // std::thread offers no way to choose a stack size.
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 * 1024), 0);
  pthread_t thread;
  // The lambda captures nothing, which lets it convert to the plain function pointer that
  // pthread_create expects.
  auto run = [](void* arg) -> void* {
    auto* j = static_cast<Job*>(arg);
    auto p = parse(j->src);
    j->parsed = p->file != nullptr;
    // The message is copied into the job because the parse result is destroyed when the thread
    // function returns.
    j->message = p->error.message;
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
  // The job lives on this function's stack and is written by the thread, so the join has to come
  // before the checks read it and before the test returns.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_FALSE(job.parsed);
  EXPECT_EQ(job.message, "exceeded max nesting depth");
}

// go/parser's object resolution fails files with more than 1000 nested
// scopes; the loader and go vet both run it, so such files do not load.
// Limits and positions below are go/parser's.
TEST(ParseFile, ScopeDepthLimitOfObjectResolution) {
  auto repeat = [](std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // The limit of 1000 includes the package scope. A function adds one that its outermost braces
  // share, and each inner pair adds another: n braces make n + 1 scopes. With 1000 the last brace
  // is one too many; it stands at column 10 + 999 = 1009, after the 9 bytes of "func f() ".
  auto blocks = [&](int n) {
    return "package p\nfunc f() " + repeat("{", n) + repeat("}", n) + "\n";
  };
  auto fors = [&](int n) {
    return "package p\nfunc f() {\n" + repeat("for i := range x {\n", n) +
           repeat("}\n", n) + "}\n";
  };
  auto generics = [&](int n) {
    std::string s = "package p\ntype (\n";
    for (int i = 0; i < n; ++i) s += "T" + std::to_string(i) + "[P any] int\n";
    return s + ")\n";
  };
  // Each literal adds one scope to the package's and there is no enclosing function, so 999 still
  // fit. Each level takes 11 bytes and the first starts at column 9, so the 1000th is at 9 + 999 *
  // 11 = 10998.
  auto funcLits = [&](int n) {
    return "package p\nvar _ = " + repeat("func(){_ = ", n) + "1" +
           repeat("}", n) + "\n";
  };
  auto switches = [&](int n) {
    return "package p\nfunc f() {\n" +
           repeat("switch x := 0; x {\ncase 1:\n", n) + repeat("}\n", n) +
           "}\n";
  };
  struct Case {
    std::string name, src, want;  // want: "" when the file loads
  };
  // The name of the file and the position come first in the compared text, so the constant begins
  // with the colon.
  const std::string kMsg = ": exceeded max scope depth during object resolution";
  const Case kCases[] = {
      {"999 blocks in a function", blocks(999), ""},
      {"1000 blocks in a function", blocks(1000), "p.go:2:1009" + kMsg},
      {"499 range loops", fors(499), ""},
      {"500 range loops", fors(500), "p.go:502:1" + kMsg},
      {"999 generic types in one group", generics(999), ""},
      {"1000 generic types in one group", generics(1000), "p.go:1002:1" + kMsg},
      {"999 function literals", funcLits(999), ""},
      {"1000 function literals", funcLits(1000), "p.go:2:10998" + kMsg},
      {"switch with init and case: three scopes a level", switches(333),
       "p.go:668:1" + kMsg},
      {"scope error sorts before a later syntax error",
       blocks(1000) + "var = 1\n", "p.go:2:1009" + kMsg},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto p = parse(c.src);
    // An empty want stands for a file that loads, so the cases right at the limit can sit beside
    // those just past it.
    if (c.want.empty()) {
      EXPECT_NE(p->file, nullptr) << p->error.message;
    } else {
      EXPECT_EQ(p->file, nullptr);
      EXPECT_EQ(p->fset.PositionTextOf(p->error.pos) + ": " + p->error.message,
                c.want);
    }
  }
}

// Nesting that real programs reach parses, and so do long flat chains,
// which go/parser also accepts (they cost no stack).
TEST(ParseFile, ModerateNestingAndLongChainsParse) {
  std::string nested = "package p; var _ = ";
  for (int i = 0; i < 200; ++i) nested += "f(";
  nested += "1";
  for (int i = 0; i < 200; ++i) nested += ")";
  // The sum and the chain of calls group to the left, so their trees are tens of thousands of
  // levels deep although the parser reads them in a loop. Whatever else runs on the tree during
  // ParseFile must cope with that depth too, without counting it as nesting.
  std::string sum = "package p; var _ = 1";
  for (int i = 0; i < 50000; ++i) sum += " + 1";
  std::string chain = "package p; var _ = x";
  for (int i = 0; i < 30000; ++i) chain += ".f()";
  for (const std::string& src : {nested, sum, chain}) {
    auto p = parse(src);
    EXPECT_NE(p->file, nullptr) << p->error.message;
  }
}

TEST(ParseExpr, TypeExpressions) {
  struct Case {
    std::string_view src, want;
  };
  const Case kCases[] = {
      {"*pkg.T", "(StarExpr (SelectorExpr pkg T))"},
      {"[]map[K]V", "(ArrayType _ (MapType K V))"},
      {"[...]int", "(ArrayType (Ellipsis) int)"},
      {"chan<- <-chan int", "(ChanType send (ChanType recv int))"},
      {"G[int, string]", "(IndexListExpr G int string)"},
      {"(T)", "(ParenExpr T)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.src);
    // Each case has its own file set and arena, and they have to stay alive until dump() has read
    // the tree.
    FileSet fset;
    Arena arena;
    SourceFile sf("x", c.src);
    SyntaxError err;
    const ast::Expr* x = ParseExpr(fset, arena, "x", sf.text(), &err);
    ASSERT_NE(x, nullptr) << err.message;
    std::string got;
    dump(x, &got);
    EXPECT_EQ(got, c.want);
  }
  FileSet fset;
  Arena arena;
  SourceFile sf("x", "a b");
  SyntaxError err;
  // An expression has to use up the whole text: "a" alone would be complete, so the leftover b is
  // reported as an error and no partial result is returned.
  EXPECT_EQ(ParseExpr(fset, arena, "x", sf.text(), &err), nullptr);
  EXPECT_EQ(err.message, "expected 'EOF', found b");
}

}  // namespace
}  // namespace mw::gofront
