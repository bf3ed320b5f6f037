// The delete-constraint check of a many-to-many field: GORM leaves join
// table rows behind unless deleting a model cascades to them.
//
// Stateless; reads the model table only; runs on the pass's thread.

#ifndef MODELWARDEN_RELATIONSCHECK_CONSTRAINTS_H_
#define MODELWARDEN_RELATIONSCHECK_CONSTRAINTS_H_

#include "analysis/pass.h"
#include "common/models.h"

namespace mw::relationsCheck {

// Checks that `field` has a `constraint` parameter, that an OnDelete trigger
// in it cascades, and that a separate `OnDelete` parameter, if any,
// cascades too. Trigger and action compare without regard to letter case;
// nothing is trimmed. Makes at most one report; true when it made one.
bool CheckCascadeDelete(analysis::Pass& pass, const common::Field& field);

}  // namespace mw::relationsCheck

#endif  // MODELWARDEN_RELATIONSCHECK_CONSTRAINTS_H_
