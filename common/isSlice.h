// Whether a type expression is itself a slice type.
//
// Stateless; safe from any thread.

#ifndef MODELWARDEN_COMMON_ISSLICE_H_
#define MODELWARDEN_COMMON_ISSLICE_H_

#include "gofront/ast.h"

namespace mw::common {

// True exactly for `[]T`: an array type without a length. False for `[3]T`,
// `[...]T`, `*[]T`, `([]T)`, every other kind and nullptr.
bool IsSlice(const gofront::ast::Expr* expr);

}  // namespace mw::common

#endif  // MODELWARDEN_COMMON_ISSLICE_H_
