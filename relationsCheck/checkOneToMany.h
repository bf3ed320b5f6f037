// The one-to-many pass of the relations analyzer: every field that refers to
// one single other model must belong to a sound one-to-many relation (the
// other model refers back through a slice, with sound keys) or to a sound
// belongs-to relation.
//
// Runs on the pass's thread and only reads the model table; the one shared
// state it touches is the pass's set of reported positions
// (checkManyToOne.h). Trace lines go to the pass's trace output, one write
// per line.

#ifndef MODELWARDEN_RELATIONSCHECK_CHECKONETOMANY_H_
#define MODELWARDEN_RELATIONSCHECK_CHECKONETOMANY_H_

#include "analysis/pass.h"
#include "common/models.h"

namespace mw::relationsCheck {

// Checks every field of every model that is neither a slice nor a
// many-to-many field, in the table's order.
void CheckOneToMany(analysis::Pass& pass, const common::ModelTable& models);

// True when `related_model` has a back-reference to `model`
// (findBackReferenceInOneToMany) whose keys checkManyToOne finds sound.
// Prints the back-reference trace lines when there is one.
bool isOneToMany(analysis::Pass& pass, const common::Model& model,
                 const common::Model& related_model);

// The first field of `related_model`, in field order, that is a slice
// without a many2many parameter whose base type name is `model`'s name; or
// nullptr. Valid while related_model's field map lives.
const common::Field* findBackReferenceInOneToMany(
    const common::Model& model, const common::Model& related_model);

}  // namespace mw::relationsCheck

#endif  // MODELWARDEN_RELATIONSCHECK_CHECKONETOMANY_H_
