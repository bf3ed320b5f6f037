// The relations analyzer under `rules = "gorm"`: what GORM (gorm.io/gorm
// v1.31) does with a model's relation fields that is wrong at run time or
// silently not what the author wrote. Each model is parsed as GORM parses
// it (gormschema/schema.h) and reported on:
//   - a field GORM can map neither to a column nor to a relation (a map,
//     a slice of a non-struct, a function, an interface, an array of
//     structs), which makes schema.Parse fail;
//   - a relation no guess of GORM's resolves: no foreign key where GORM
//     looks for one, foreignKey/references naming no field, a missing
//     polymorphic type or id field, a many2many key missing from its model;
//   - `embedded` on a field that is no struct;
//   - a foreign key whose Go type differs from the key it references;
//   - a constraint with SET NULL on a foreign key that cannot hold NULL (a
//     many2many join table's keys never can);
//   - a constraint on a belongs-to field that GORM ignores because the
//     other model declares the same foreign key.
// Stays silent where syntax cannot tell (types of other packages, a model
// that embeds one). Prints no trace lines.
//
// Runs on the pass's thread. Beyond the call it keeps nothing of its own;
// it reads GORM's view of the package, which it shares with the null-safety
// analyzer's pass (gormschema/view.h).

#ifndef MODELWARDEN_RELATIONSCHECK_CHECKGORMRELATIONS_H_
#define MODELWARDEN_RELATIONSCHECK_CHECKGORMRELATIONS_H_

#include "analysis/pass.h"

namespace mw::relationsCheck {

void CheckGormRelations(analysis::Pass& pass);

}  // namespace mw::relationsCheck

#endif  // MODELWARDEN_RELATIONSCHECK_CHECKGORMRELATIONS_H_
