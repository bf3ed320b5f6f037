// The null-safety analyzer under `rules = "gorm"`: what GORM (gorm.io/gorm
// v1.31) does with a model's columns that is wrong at run time or silently
// not what the author wrote, field declaration by field declaration:
//   - `not null` on a field that can be nil (a pointer, a sql.Null* type);
//   - `default:null` on a field that cannot hold NULL;
//   - a setting GORM does not read: a typo, a v1 name v2 ignores, several
//     settings joined with ',' where GORM splits at ';' (names listed under
//     `settings` in the configuration are accepted);
//   - a value GORM cannot read as its kind (a size that is no number, a
//     default the field's kind rejects, an unknown `-` or `<-` value, a
//     constraint action or index option GORM does not know);
//   - a relation's setting on a column, which GORM ignores there;
//   - a struct tag GORM cannot read its settings from (malformed, a second
//     gorm key, a v1 `sql` key), and settings on fields GORM ignores
//     (unexported fields and embedded unexported structs).
// Commas are legitimate inside values (type:decimal(10,2), index options,
// check:, constraint actions) and are judged as GORM splits them.
//
// Runs on the pass's thread. Beyond the call it keeps nothing of its own;
// it reads GORM's view of the package, which it shares with the relations
// analyzer's pass (gormschema/view.h).

#ifndef MODELWARDEN_NULLSAFETYCHECK_CHECKGORMCOLUMNS_H_
#define MODELWARDEN_NULLSAFETYCHECK_CHECKGORMCOLUMNS_H_

#include "analysis/pass.h"

namespace mw::nullSafetyCheck {

void CheckGormColumns(analysis::Pass& pass);

}  // namespace mw::nullSafetyCheck

#endif  // MODELWARDEN_NULLSAFETYCHECK_CHECKGORMCOLUMNS_H_
