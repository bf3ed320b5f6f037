// Generic rendering of a syntax node: how Go's fmt prints a go/ast node
// pointer, which has no String method, with %s or %v. Several messages of
// the analyzers show a type expression this way, e.g. for `*x.T` with %s:
//
//   &{%!s(token.Pos=17) %!s(*ast.SelectorExpr=&{x T})}
//
// The shape is fmt's: "&{", the node's members in go/ast's order separated
// by single blanks, "}". The members shown are exactly go/ast's fields
// (BasicLit shows ValuePos, ValueEnd, Kind, Value; FuncType Func,
// TypeParams, Params, Results; File a nil Scope and an empty Unresolved
// list, which a tree parsed without object resolution has in Go too), each
// spelled as fmt spells it for the verb:
//   - with %s (and any verb but %v): a position as "%!s(token.Pos=17)", a
//     bool as "%!s(bool=false)", a channel direction as "%!s(ast.ChanDir=3)",
//     a token by its spelling ("INT", "+"), a literal's value and a comment's
//     text as written, an identifier as its name, an absent expression or
//     identifier as "<nil>", an absent node of a fixed type as
//     "%!s(*ast.FieldList=<nil>)", another node as
//     "%!s(*ast.StarExpr=&{...})", a list as "[a b]";
//   - with %v: positions, bools and directions as plain values, absent
//     members as "<nil>", nested nodes as "&{...}".
// Inside a "%!s(T=...)" marker fmt prints without String methods: tokens
// become go/token's numbers (INT is 5), positions plain numbers.
//
// One deliberate difference: where fmt prints a nested node pointer as its
// memory address (0xc000010018), we print the node again as "&{...}" and an
// identifier as its name, so that messages are the same on every run. Deeper
// than 64 levels a node is cut short to the literal text "&{...}".
//
// Pure functions over a finished tree: safe from any thread.

#ifndef MODELWARDEN_GOFRONT_NODERENDERING_H_
#define MODELWARDEN_GOFRONT_NODERENDERING_H_

#include <string>

#include "gofront/ast.h"
#include "support/goFormat.h"

namespace mw::gofront {

// Appends the rendering of n for `verb` ('s', 'v', ...) to *out. A null n
// is Go's nil interface: "%!s(<nil>)" with %s, "<nil>" with %v.
void AppendNodeRendering(std::string* out, const ast::Node* n, char verb);

// The rendering as a new string.
std::string RenderNode(const ast::Node* n, char verb);

// A formatter argument that renders n, for reports such as
//   pass.Report(pos, "Failed to resolve field base type: `%s`", NodeArg(t));
// n must outlive the formatting call.
FormatArg NodeArg(const ast::Node* n);

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_NODERENDERING_H_
