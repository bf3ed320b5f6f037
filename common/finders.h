// Finding a model of the table by name or by a field's type, as the
// relations checks do to follow a field to its related model.
//
// Stateless; a table is only read here. Results are copies of the table's
// entries that share its field maps (see common/models.h).

#ifndef MODELWARDEN_COMMON_FINDERS_H_
#define MODELWARDEN_COMMON_FINDERS_H_

#include <optional>
#include <string_view>

#include "common/models.h"
#include "gofront/ast.h"

namespace mw::common {

// A copy of the table's entry named `model_name` (exact, case-sensitive),
// or none.
std::optional<Model> GetRelatedModel(std::string_view model_name,
                                     const ModelTable& models);

// The model named by the base type name of `model_type` (ResolveBaseType),
// or none: `*User`, `[]User`, `[]*User` and `[3]User` all lead to User; a
// qualified `pkg.T` leads to a model named pkg, if there is one.
std::optional<Model> GetModelFromType(const gofront::ast::Expr* model_type,
                                      const ModelTable& models);

}  // namespace mw::common

#endif  // MODELWARDEN_COMMON_FINDERS_H_
