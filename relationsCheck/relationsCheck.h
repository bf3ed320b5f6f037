// The relations analyzer, "GormRelationsCheck". Its run dispatches on the
// rule set of the package's configuration (`rules` in modelwarden.toml,
// analysis::Config::rules):
//   - the built-in rules (the default): builds the package's model table
//     (ParseModels, common/modelsParser.h, tags read by tagparser/) and
//     checks the relations between its models, first the many-to-many
//     relations and their delete constraints (CheckMany2Many below), then
//     the one-to-many and belongs-to relations (checkOneToMany.h);
//   - GORM's rules: CheckGormRelations (checkGormRelations.h) judges each
//     relation as GORM's schema parser resolves it, from the GORM view of
//     the package that the pass reads as a prerequisite's result
//     (gormschema/viewAnalyzer.h). Everything else declared here serves
//     the built-in rules.
//
// Threads: the driver runs one pass per package, several at once. Under
// the built-in rules each run owns its model table and its list of
// processed relation names; the only state shared between runs is the
// driver's set of reported positions, the alreadyReported of the key
// checks (checkManyToOne.h). Under GORM's rules the pass reads GORM's view
// of the package, made once for both analyzers (gormschema/view.h). Both rule sets read tag texts through memos kept
// per worker for the run (support/textMemo.h). Trace lines are written
// through the pass, one whole line per write.

#ifndef MODELWARDEN_RELATIONSCHECK_RELATIONSCHECK_H_
#define MODELWARDEN_RELATIONSCHECK_RELATIONSCHECK_H_

#include <string_view>

#include "analysis/pass.h"
#include "common/models.h"
#include "support/status.h"

namespace mw::relationsCheck {

// The descriptor the suite lists second.
extern const analysis::Analyzer RelationsAnalyzer;

// Built-in rules: ParseModels, then CheckMany2Many, then CheckOneToMany;
// GORM's rules: CheckGormRelations. Always OK: every problem becomes a
// report.
Status run(analysis::Pass& pass);

// Checks each many-to-many relation of the package once, on the first
// field met (in table order) that names it; later fields naming it are
// skipped.
void CheckMany2Many(analysis::Pass& pass, const common::ModelTable& models);

// The first field of `related_model`, in field order, whose many2many
// parameter is exactly `relation_name`, or nullptr. In a self-reference it
// may be the reference itself. Valid while related_model's field map lives.
const common::Field* FindBackReferenceInM2M(std::string_view relation_name,
                                            const common::Model& related_model);

// Checks that both fields of a many-to-many relation are slices of each
// other's model: `reference` is held by the model `model_name`,
// `back_reference` by `related_model_name`. Makes at most one report; true
// when it made one.
bool CheckTypesOfM2M(analysis::Pass& pass, std::string_view model_name,
                     std::string_view related_model_name,
                     std::string_view relation_name,
                     const common::Field& reference,
                     const common::Field& back_reference);

}  // namespace mw::relationsCheck

#endif  // MODELWARDEN_RELATIONSCHECK_RELATIONSCHECK_H_
