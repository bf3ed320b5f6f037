/*
 * Turns one Go file into text records that can be compared line by line with the output of Go's
 * own tools. Each public dump function starts from a path, reads the file and parses or scans it
 * against a file set local to the call, then returns all its output as one string. A file that
 * cannot be read or parsed yields a short record in place of the data, so a run over many files
 * goes on. Fields are separated by single blanks, which is why free text goes through EscapeField
 * before it is appended.
 */
#include "tests/gofront/diff/structDump.h"

#include <cstdio>

#include "gofront/ast.h"
#include "gofront/comments.h"
#include "gofront/exprString.h"
#include "gofront/parser.h"
#include "gofront/position.h"
#include "gofront/scanner.h"
#include "gofront/sourceFile.h"
#include "gofront/walk.h"
#include "support/arena.h"

namespace mw::gofront::diff {
namespace {

// The place in the file as stored: with adjusted=false a //line directive has no effect on the
// result.
std::string rawPos(const FileSet& fset, Pos p) {
  Position pos = fset.PositionFor(p, /*adjusted=*/false);
  return std::to_string(pos.line) + ":" + std::to_string(pos.column);
}

// The place after //line directives, which may rename the file as well as renumber lines, so the
// text comes from PositionText and not from the bare line and column that rawPos writes.
std::string adjustedPos(const FileSet& fset, Pos p) {
  return PositionText(fset.PositionFor(p, /*adjusted=*/true));
}

}  // namespace

std::string EscapeField(std::string_view s) {
  // An empty field would leave two blanks in a row and shift the fields after it, so it is written
  // as two quotes.
  if (s.empty()) return "\"\"";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    // Where char is signed, byte 0xe9 would be -23, fail the range test wrongly and print as
    // ffffffe9; as unsigned char it gives \xe9.
    auto c = static_cast<unsigned char>(ch);
    // The blank itself is outside the range and becomes \x20. The backslash is escaped too, so
    // that a source text \x20 comes out as \x5cx20 and stays distinct from an escaped blank.
    if (c > ' ' && c < 0x7f && c != '\\') {
      out.push_back(ch);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out.append(buf);
    }
  }
  return out;
}

std::string DumpStructs(const std::string& path, bool all_errors,
                        bool drop_bodies, int go_release) {
  std::string out = "FILE " + path + "\n";
  SourceFile src;
  if (Status s = ReadSourceFile(path).get(src); !s.ok()) {
    out.append("UNREADABLE\n");
    return out;
  }
  FileSet fset;
  Arena arena;
  SyntaxError error;
  ParseOptions options;
  options.all_errors = all_errors;
  options.drop_function_bodies = drop_bodies;
  options.go_release = go_release;
  const ast::File* file =
      ParseFile(fset, arena, path, src.text(), &error, options);
  if (file == nullptr) {
    // The error position follows //line directives, but only its line and column are printed, not
    // the file name.
    Position pos = fset.PositionFor(error.pos, /*adjusted=*/true);
    out.append("ERROR " + std::to_string(pos.line) + ":" +
               std::to_string(pos.column) + " " + EscapeField(error.message) +
               "\n");
    return out;
  }
  if (!file->go_version.empty()) {
    out.append("GOVERSION " + std::string(file->go_version) + "\n");
  }
  auto dumpSpec = [&](const ast::TypeSpec* spec) {
    const auto* st = ast::As<ast::StructType>(spec->type);
    // Only a type written directly as a struct gives a record, aliases included; []struct{} does
    // not.
    if (st == nullptr) return;
    out.append("TYPE " + rawPos(fset, st->struct_pos) + " " +
               adjustedPos(fset, st->struct_pos) + " " +
               std::string(spec->name != nullptr ? spec->name->name() : "-") +
               " " + EscapeField(CommentText(spec->comment)) + "\n");
    if (st->fields == nullptr) return;
    for (const ast::Field* f : st->fields->list) {
      std::string names;
      for (const ast::Ident* id : f->names) {
        if (!names.empty()) names.push_back(',');
        names.append(id->name());
      }
      // An embedded field has no names; "-" cannot be mistaken for one, since it is no Go
      // identifier.
      if (names.empty()) names = "-";
      out.append("FIELD " + rawPos(fset, f->Pos()) + " " +
                 adjustedPos(fset, f->Pos()) + " " + names + " " +
                 EscapeField(ExprString(f->type)) + " " +
                 (f->tag != nullptr ? EscapeField(f->tag->value()) : "-") + " " +
                 EscapeField(CommentText(f->doc)) + " " +
                 EscapeField(CommentText(f->comment)) + "\n");
    }
  };
  if (drop_bodies) {
    // The walk cannot reach the specs of dropped bodies; the file's list
    // holds them all, in the order a walk meets them.
    for (const ast::TypeSpec* spec : file->type_specs) dumpSpec(spec);
    return out;
  }
  ast::Walk(file, [&](const ast::Node* n) {
    if (const auto* spec = ast::As<ast::TypeSpec>(n)) dumpSpec(spec);
    // Returning true sends the walk on into the children, so type specifications inside function
    // bodies are met as well.
    return true;
  });
  return out;
}

std::string DumpNodes(const std::string& path, bool all_errors, bool full,
                      int go_release) {
  std::string out = "FILE " + path + "\n";
  SourceFile src;
  if (Status s = ReadSourceFile(path).get(src); !s.ok()) {
    out.append("UNREADABLE\n");
    return out;
  }
  FileSet fset;
  Arena arena;
  SyntaxError error;
  ParseOptions options;
  options.all_errors = all_errors;
  options.go_release = go_release;
  const ast::File* file =
      ParseFile(fset, arena, path, src.text(), &error, options);
  if (file == nullptr) {
    out.append("ERROR\n");
    return out;
  }
  // FNV-1a, 64 bits, as goparsedump computes it.
  uint64_t hash = 14695981039346656037ull;
  size_t count = 0;
  // One buffer serves all nodes; assign() below clears what the previous node left.
  std::string line;
  ast::Walk(file, [&](const ast::Node* n) {
    line.assign(ast::NodeKindName(n->kind));
    line.append(" " + std::to_string(n->Pos()) + " " +
                std::to_string(n->End()));
    // The kind test must come first, because the static_cast to Expr is unchecked.
    if (ast::IsExprKind(n->kind)) {
      line.push_back(' ');
      AppendExprString(&line, static_cast<const ast::Expr*>(n));
    }
    line.push_back('\n');
    if (full) out.append(line);
    // The newline is hashed with the rest, so node boundaries count. The product wraps modulo
    // 2^64, as FNV-1a needs.
    for (char c : line) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    ++count;
    return true;
  });
  char buf[64];
  // The longest result is 44 characters: 6 for the word and blank, 20 digits, a blank, 16 hex
  // digits and the newline.
  std::snprintf(buf, sizeof buf, "NODES %zu %016llx\n", count,
                static_cast<unsigned long long>(hash));
  out.append(buf);
  return out;
}

std::string CountTokens(const std::string& path) {
  SourceFile src;
  if (Status s = ReadSourceFile(path).get(src); !s.ok()) {
    return path + " UNREADABLE\n";
  }
  FileSet fset;
  File* file = fset.AddFile(path, static_cast<uint32_t>(src.size()));
  int errors = 0;
  Scanner scanner(file, src.text(), Scanner::Mode::kScanComments,
                  [&errors](Pos, std::string_view) { ++errors; });
  // Comments count as tokens because of kScanComments, and so do semicolons the scanner inserts;
  // the final kEOF does not.
  long tokens = 0;
  Pos pos;
  std::string_view lit;
  while (scanner.Scan(&pos, &lit) != TokenKind::kEOF) ++tokens;
  return path + " " + std::to_string(tokens) + " " + std::to_string(errors) +
         "\n";
}

}  // namespace mw::gofront::diff
