// Fuzz target for the Go front end: any bytes, parsed as a Go file, must
// give a tree or one syntax error, never a crash, a hang or a read outside
// the input. A tree is then walked whole, and every node goes through what
// the analyzers do with nodes: ExprString, the generic rendering (both
// verbs) and CommentText, so those meet the odd trees the parser builds too.
// Properties checked on the way: every position lies inside the file, every
// node ends no earlier than it starts, and a syntax error has a position
// inside the file. Each input is parsed as it is and again behind a
// package clause, and each time also without function bodies (as the
// loader parses), which must give the same error or the same type
// specifications and comments.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gofront/ast.h"
#include "gofront/comments.h"
#include "gofront/exprString.h"
#include "gofront/nodeRendering.h"
#include "gofront/parser.h"
#include "gofront/position.h"
#include "gofront/sourceFile.h"
#include "gofront/walk.h"
#include "support/arena.h"

namespace {

using namespace mw::gofront;

void check(bool ok) {
  if (!ok) std::abort();
}

void checkPos(Pos p, Pos base, Pos end) {
  check(p == kNoPos || (p >= base && p <= end));
}

// The parse without function bodies agrees with the full one on what it
// keeps.
void checkWithoutBodies(const SourceFile& src, const ast::File* full,
                        const SyntaxError& full_error) {
  FileSet fset;
  mw::Arena arena;
  SyntaxError error;
  ParseOptions options;
  options.drop_function_bodies = true;
  const ast::File* file =
      ParseFile(fset, arena, "fuzz.go", src.text(), &error, options);
  check((file == nullptr) == (full == nullptr));
  if (file == nullptr) {
    check(error.pos == full_error.pos && error.message == full_error.message);
    return;
  }
  check(file->type_specs.size() == full->type_specs.size());
  for (size_t i = 0; i < file->type_specs.size(); ++i) {
    const ast::TypeSpec* a = file->type_specs[i];
    const ast::TypeSpec* b = full->type_specs[i];
    check(a->Pos() == b->Pos() && a->End() == b->End());
    check(ExprString(a->type) == ExprString(b->type));
    check(CommentText(a->comment) == CommentText(b->comment));
  }
  check(file->comments.size() == full->comments.size());
  for (size_t i = 0; i < file->comments.size(); ++i) {
    check(CommentText(file->comments[i]) == CommentText(full->comments[i]));
  }
}

// Parses text as one file and checks the result.
void parseAndCheck(std::string_view text) {
  // SourceFile supplies the '\0' after the text that the scanner relies on.
  SourceFile src("fuzz.go", text);
  const size_t size = text.size();
  FileSet fset;
  mw::Arena arena;
  SyntaxError error;
  const ast::File* file = ParseFile(fset, arena, "fuzz.go", src.text(), &error);
  checkWithoutBodies(src, file, error);
  const Pos base = 1;  // the first file of a set
  const Pos end = base + static_cast<Pos>(size);
  if (file == nullptr) {
    check(!error.message.empty());
    checkPos(error.pos, base, end);
    return;
  }
  std::string sink;
  ast::Walk(file, [&](const ast::Node* n) {
    Pos p = n->Pos();
    Pos e = n->End();
    checkPos(p, base, end);
    checkPos(e, base, end);
    check(p == kNoPos || e == kNoPos || p <= e);
    if (ast::IsExprKind(n->kind)) {
      sink = ExprString(static_cast<const ast::Expr*>(n));
      sink = RenderNode(n, 's');
      sink = RenderNode(n, 'v');
    } else if (const auto* g = ast::As<ast::CommentGroup>(n)) {
      sink = CommentText(g);
    }
    return true;
  });
  for (const ast::CommentGroup* g : file->comments) {
    std::string comment = CommentText(g);
    check(comment.empty() || comment.back() == '\n');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  parseAndCheck(text);
  // Most mutations break the package clause, where parsing stops; behind a
  // valid clause the same bytes reach declarations, types and statements.
  parseAndCheck("package p\n" + std::string(text));
  return 0;
}
