// ParseModels: builds a package's model table from the pass's syntax trees
// and reports what keeps a struct type from being a sound model.
//
// Every type specification whose type is itself a struct type is a model:
// at the top level, inside function bodies, aliases and generic types alike
// (type parameters are ignored). A struct type inside another type
// expression (`type P *struct{...}`, a field of struct type) is none. With
// `models = "gorm"` only those GORM maps to tables are
// (gormschema/modelSelection.h).
//
// Reports, each through the pass, none of which stops the walk:
//   "Unnamed model\n"                               at the `struct` keyword
//   "Failed to resolve model \"%s\" field type: %s" at an embedded field
//   "Invalid struct tag: %s\n"                      at the field; ends the struct
//   "Id field should be presented model \"%s\""     at the `struct` keyword
//
// Keeps nothing between calls but the readings of tag texts, each made once
// per worker for the run (support/textMemo.h); one call per pass, on the
// pass's thread.

#ifndef MODELWARDEN_COMMON_MODELSPARSER_H_
#define MODELWARDEN_COMMON_MODELSPARSER_H_

#include "analysis/pass.h"
#include "common/models.h"
#include "gofront/ast.h"

namespace mw::common {

// Adds the models of the pass's files to `models` (the caller's table,
// usually empty), replacing entries of the same name. With GORM's models
// it reads the package's view: the pass's analyzer names GormViewAnalyzer
// among its prerequisites (gormschema/viewAnalyzer.h).
void ParseModels(analysis::Pass& pass, ModelTable& models);

}  // namespace mw::common

#endif  // MODELWARDEN_COMMON_MODELSPARSER_H_
