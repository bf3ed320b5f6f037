// The null-safety analyzer, "GormNullSafety": checks each model's fields
// against what their gorm tags say about NULL. run follows the rule set
// that the package's configuration chooses (`rules` in modelwarden.toml):
//   - the built-in rules (the default): each tagged field is a pointer
//     exactly when its gorm settings say "null" (common/nullSafetyCheck.h,
//     tags read by common/structTag.h). The analyzer walks the syntax trees
//     itself and builds no model table; a struct type is judged when the
//     configuration's `models` makes it a model (gormschema/
//     modelSelection.h).
//   - GORM's rules (`rules = "gorm"`): what gorm.io/gorm does with each
//     model's columns, judged on GORM's view of the package
//     (CheckGormColumns, checkGormColumns.h).
//
// State: a call keeps what it makes to itself, but for what passes share
// on purpose: under GORM's rules, GORM's view of the package, made by the
// first of the two analyzers' passes over the package and found by the
// second (gormschema/view.h); and the readings of tag texts, each made
// once per worker for the run (support/textMemo.h). Passes over different
// packages may run at the same time without coordination. The analyzer
// reads the trees only and writes nothing but reports.

#ifndef MODELWARDEN_NULLSAFETYCHECK_NULLSAFETYCHECK_H_
#define MODELWARDEN_NULLSAFETYCHECK_NULLSAFETYCHECK_H_

#include "analysis/pass.h"
#include "support/status.h"

namespace mw::nullSafetyCheck {

// The descriptor the suite lists first.
extern const analysis::Analyzer NullSafetyAnalyzer;

// Checks every model of the pass's files by the configuration's rule set
// (see above); under the built-in rules each struct type gets at most one
// null-safety report. Always returns OK.
Status run(analysis::Pass& pass);

}  // namespace mw::nullSafetyCheck

#endif  // MODELWARDEN_NULLSAFETYCHECK_NULLSAFETYCHECK_H_
