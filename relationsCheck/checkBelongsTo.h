// The belongs-to test: whether a field that refers to one other model has
// its key fields where GORM looks for them.
//
// Stateless; reads the model table only; safe from any thread.

#ifndef MODELWARDEN_RELATIONSCHECK_CHECKBELONGSTO_H_
#define MODELWARDEN_RELATIONSCHECK_CHECKBELONGSTO_H_

#include "common/models.h"

namespace mw::relationsCheck {

// `field` is a field of `model` whose related model is `related_model`. True
// when model has the references field (default: related_model's name +
// "Id") and related_model has the foreignKey field (default "Id"). The key
// types are not looked at; nothing is reported.
bool IsBelongsTo(const common::Field& field, const common::Model& model,
                 const common::Model& related_model);

}  // namespace mw::relationsCheck

#endif  // MODELWARDEN_RELATIONSCHECK_CHECKBELONGSTO_H_
