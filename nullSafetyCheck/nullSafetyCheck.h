// The null-safety analyzer, "GormNullSafety": checks that each tagged field
// of a model is a pointer exactly when its gorm settings say "null".
//
// The analyzer walks the pass's syntax trees itself (it builds no model
// table) and keeps no state outside one call of run, so passes over
// different packages may run at the same time without coordination. It
// reads the trees only and writes nothing but reports.

#ifndef MODELWARDEN_NULLSAFETYCHECK_NULLSAFETYCHECK_H_
#define MODELWARDEN_NULLSAFETYCHECK_NULLSAFETYCHECK_H_

#include "analysis/pass.h"
#include "support/status.h"

namespace mw::nullSafetyCheck {

// The descriptor the suite lists first.
extern const analysis::Analyzer NullSafetyAnalyzer;

// Checks every struct type specification of the pass's files; each struct
// type gets at most one null-safety report. Always returns OK.
Status run(analysis::Pass& pass);

}  // namespace mw::nullSafetyCheck

#endif  // MODELWARDEN_NULLSAFETYCHECK_NULLSAFETYCHECK_H_
