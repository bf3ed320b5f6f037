// The Go parser, after go/parser.
//
// ParseFile reads one source file into a syntax tree (gofront/ast.h) with
// all comments kept, attaching doc and line comments to fields, specs and
// declarations as go/parser does. A file that does not parse yields no
// tree; the first syntax error (the one at the smallest position) is
// returned instead, worded as go/parser words it ("expected ';', found
// 'EOF'", "illegal character U+0023 '#'", ...).
//
// Nesting is limited as in go/parser: its nesting counter (parentheses,
// brackets, braces, unary operators, statements, and each link of a long
// chain such as a+b+... or x.f().g()...) may not pass kMaxNestLev. On top
// of that the parser stops when less than 1 MB of the thread's stack is
// left (half of what it finds when the stack is small). Both are reported
// as "exceeded max nesting depth": no input overflows the stack.
//
// Threads: ParseFile may run on several threads at once for different files
// of one FileSet, each with its own Arena. The returned tree lives in the
// arena and views src, so both must outlive it.

#ifndef MODELWARDEN_GOFRONT_PARSER_H_
#define MODELWARDEN_GOFRONT_PARSER_H_

#include <string>
#include <string_view>

#include "gofront/ast.h"
#include "gofront/position.h"
#include "support/arena.h"

namespace mw::gofront {

inline constexpr int kMaxNestLev = 100000;

// The newest Go release whose go/parser grammar we follow, as its minor
// version (Go 1.27).
inline constexpr int kNewestGoRelease = 27;

struct SyntaxError {
  Pos pos = kNoPos;
  std::string message;
};

// Which errors count, as go/parser's modes decide it. The package loader
// of `go list`-based tools parses with all errors (go/parser's AllErrors);
// `go vet`'s unit checker parses without, and then go/parser drops an error
// on the line of the previous one and gives up after ten: the first error
// can differ.
struct ParseOptions {
  bool all_errors = true;
  // Function bodies are parsed, and their errors count, but not kept: each
  // FuncDecl's body is left null. The type specifications declared in them
  // stay and are listed in File::type_specs, as are all comments in
  // File::comments. For callers that read declarations only: bodies are
  // most of a tree.
  bool drop_function_bodies = false;
  // Whose go/parser to follow, by the minor version of its release. Go
  // 1.27 accepts type parameters on methods; before, go/parser reported
  // "method must have no type parameters". go/parser does not look at a
  // file's language version for this, and neither do we: the newest
  // grammar is the default, and an older one is there to compare with
  // that release's go/parser.
  int go_release = kNewestGoRelease;
};

// Parses src as the Go file `filename`, adding it to fset. src.data()[
// src.size()] must be readable and '\0'. Returns nullptr and fills *error
// (when error is not null) when the file has a syntax error; also nullptr
// when the file set is full (more than 4 GiB of source).
const ast::File* ParseFile(FileSet& fset, Arena& arena,
                           std::string_view filename, std::string_view src,
                           SyntaxError* error);
const ast::File* ParseFile(FileSet& fset, Arena& arena,
                           std::string_view filename, std::string_view src,
                           SyntaxError* error, const ParseOptions& options);
// The same for a file already added to its set, with exactly src.size()
// bytes: a caller that parses many files at once adds them first, in an
// order of its own, so that their positions do not depend on which thread
// parses which file first.
const ast::File* ParseFile(File& file, Arena& arena, std::string_view src,
                           SyntaxError* error, const ParseOptions& options);

// Parses src as one expression (a type expression is an expression too),
// as go/parser's ParseExprFrom does; for tests and tools. Same contract as
// ParseFile.
const ast::Expr* ParseExpr(FileSet& fset, Arena& arena,
                           std::string_view filename, std::string_view src,
                           SyntaxError* error);

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_PARSER_H_
