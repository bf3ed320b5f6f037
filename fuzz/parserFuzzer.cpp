// Fuzz target for the Go front end: any bytes, parsed as a Go file, must
// give a tree or one syntax error, never a crash, a hang or a read outside
// the input. A tree is then walked whole, and every node goes through what
// the analyzers do with nodes: ExprString, the generic rendering (both
// verbs) and CommentText, so those meet the odd trees the parser builds too.
// Properties checked on the way: every position lies inside the file, every
// node ends no earlier than it starts, and a syntax error has a position
// inside the file.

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // SourceFile supplies the '\0' after the text that the scanner relies on.
  SourceFile src("fuzz.go",
                 std::string_view(reinterpret_cast<const char*>(data), size));
  FileSet fset;
  mw::Arena arena;
  SyntaxError error;
  const ast::File* file = ParseFile(fset, arena, "fuzz.go", src.text(), &error);
  const Pos base = 1;  // the first file of a set
  const Pos end = base + static_cast<Pos>(size);
  if (file == nullptr) {
    check(!error.message.empty());
    checkPos(error.pos, base, end);
    return 0;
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
    std::string text = CommentText(g);
    check(text.empty() || text.back() == '\n');
  }
  return 0;
}
