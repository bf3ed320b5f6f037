// The null-safety analyzer, "GormNullSafety". Its run dispatches on the
// rule set of the package's configuration (`rules` in modelwarden.toml,
// analysis::Config::rules):
//   - the built-in rules (the default): each tagged field of a model is a
//     pointer exactly when its gorm settings say "null" (common/
//     nullSafetyCheck.h); the analyzer walks the syntax trees itself, with
//     the struct-tag reader of common/structTag.h, and builds no model
//     table;
//   - GORM's rules: CheckGormColumns (checkGormColumns.h) judges the
//     columns GORM maps, from the GORM view of the package that the pass
//     reads as a prerequisite's result (gormschema/viewAnalyzer.h).
// Which structs are models (all, or GORM's) is the configuration's other
// key, read through gormschema::ForEachModelOf.
//
// Threads: passes over different packages run at the same time; they read
// the trees and the shared view only, and the readings of tag texts, each
// made once per worker for the run (support/textMemo.h).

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
