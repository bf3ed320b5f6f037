// The base type name of a type expression: the name by which a field's type
// points at a model (`[]*User` and `*[3]User` point at User).
//
// Stateless; safe from any thread. The returned view points into the
// identifier's source buffer and lives as long as the syntax tree: a caller
// that keeps the name beyond that takes a copy.

#ifndef MODELWARDEN_COMMON_RESOLVEBASETYPE_H_
#define MODELWARDEN_COMMON_RESOLVEBASETYPE_H_

#include <optional>
#include <string_view>

#include "gofront/ast.h"

namespace mw::common {

// Goes through pointer, parenthesized, array and slice types to the
// innermost identifier and gives its name. A qualified identifier gives its
// package name (`time.Time` gives time). Every other kind (map, channel,
// function, interface and struct types, generic instantiations, ...) and
// nullptr give nullopt.
std::optional<std::string_view> ResolveBaseType(const gofront::ast::Expr* expr);

}  // namespace mw::common

#endif  // MODELWARDEN_COMMON_RESOLVEBASETYPE_H_
