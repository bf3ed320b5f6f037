// The check for a type specification without a name, shared by the model
// table and the null-safety analyzer.
//
// Stateless; safe from any thread.

#ifndef MODELWARDEN_COMMON_UNNAMEDCHECKS_H_
#define MODELWARDEN_COMMON_UNNAMEDCHECKS_H_

#include <string_view>

#include "gofront/ast.h"
#include "support/status.h"

namespace mw::common {

// The message of an unnamed model; callers report it as the template, with
// no arguments, at the struct type's `struct` keyword.
inline constexpr std::string_view kUnnamedModel = "Unnamed model\n";

// The message, with the model's name and the type node, of an embedded
// field whose type has no base type name, so no name to store it under;
// both analyzers report it at the field.
inline constexpr std::string_view kUnresolvedFieldType =
    "Failed to resolve model \"%s\" field type: %s";

// An error with the text "Unnamed model\n" when `type_spec` has no name
// identifier (or is nullptr), else OK. Go's parser always sets the name;
// trees made otherwise may lack it.
Status CheckUnnamedModel(const gofront::ast::TypeSpec* type_spec);

}  // namespace mw::common

#endif  // MODELWARDEN_COMMON_UNNAMEDCHECKS_H_
