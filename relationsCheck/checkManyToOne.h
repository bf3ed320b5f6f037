// The key check of a one-to-many relation.
//
// Several packages (and the test variants of one package, which share its
// files and positions) are analysed at the same time, and more than one of
// them can lead to the same key field. A key report is made only by the
// pass that claims its position first in the set of reported positions
// that the driver shares between all passes (Pass::reported_positions), so
// a position gets at most one key report in the whole run. A claimed
// position also ends the check of the relation, so what is printed
// depends on the claim; that is why this stays in the analyzer and is no
// filter on findings afterwards.
//
// Threads: everything here runs on the pass's thread and only reads the
// model table; the set of reported positions guards itself.

#ifndef MODELWARDEN_RELATIONSCHECK_CHECKMANYTOONE_H_
#define MODELWARDEN_RELATIONSCHECK_CHECKMANYTOONE_H_

#include "analysis/pass.h"
#include "common/models.h"

namespace mw::relationsCheck {

// Checks the keys of the one-to-many relation in which `nested_field`, a
// slice field of `model`, points back at `related_model`: the foreignKey
// (default: model's name + "Id") must be a field of related_model, the
// references key (default "Id") a field of model, and both must have a type
// whose text contains "int". Returns true when the relation has a problem,
// reported now or at a position reported before; false when it is sound.
bool checkManyToOne(analysis::Pass& pass, const common::Field& nested_field,
                    const common::Model& model,
                    const common::Model& related_model);

}  // namespace mw::relationsCheck

#endif  // MODELWARDEN_RELATIONSCHECK_CHECKMANYTOONE_H_
