// Type-expression text: a type expression written back as Go source on one
// line, in the forms go/types.ExprString uses ("*string", "[]int",
// "map[string]int", "func(a, b int) error", "struct{A int; B string}").
//
// The relations checks search this text (the key-type test looks for "int"
// in it) and print it in their messages and trace lines, so every form must
// match Go's byte for byte; the differential test against go/types runs it
// over every field type of the Go distribution's sources.
//
// Expressions that are not types are written too, since an array length can
// be any constant expression: literals as written, binary expressions with
// one blank either side of the operator, calls, selectors, and so on. Nodes
// that have no source form here (BadExpr, KeyValueExpr, an absent
// expression) are written as Go writes them, "(ast: *ast.BadExpr)".
//
// Pure functions over a finished tree: safe from any thread.

#ifndef MODELWARDEN_GOFRONT_EXPRSTRING_H_
#define MODELWARDEN_GOFRONT_EXPRSTRING_H_

#include <string>

#include "gofront/ast.h"

namespace mw::gofront {

// The type-expression text of e ("(ast: <nil>)" for nullptr).
std::string ExprString(const ast::Expr* e);

// Appends the type-expression text of e to *out.
void AppendExprString(std::string* out, const ast::Expr* e);

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_EXPRSTRING_H_
