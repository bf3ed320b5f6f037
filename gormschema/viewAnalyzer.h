// GormViewAnalyzer: the prerequisite that builds GORM's view of a package
// (view.h) once, for every analyzer of the package that reads
// it. The analyzers name it among their prerequisites; the driver runs it
// once per package before them, and only where the package's
// configuration asks for GORM's models or rules, so the built-in
// behaviour neither builds a view nor runs it at all.
//
// The view is built lazily (schemas are parsed as the checks ask for
// them), so it is not safe for concurrent use: the driver runs a
// prerequisite and its dependents on one package one after another on
// one thread.

#ifndef MODELWARDEN_GORMSCHEMA_VIEWANALYZER_H_
#define MODELWARDEN_GORMSCHEMA_VIEWANALYZER_H_

#include "analysis/pass.h"
#include "gormschema/modelSelection.h"
#include "gormschema/view.h"

namespace mw::gormschema {

// Makes a GormView for the pass's package; reports nothing.
extern const analysis::Analyzer GormViewAnalyzer;

// The prerequisites of an analyzer that reads the view.
inline const analysis::Analyzer* const kNeedsGormView[] = {&GormViewAnalyzer};

// The view that GormViewAnalyzer made for the package of `pass`, whose
// analyzer names it as a prerequisite; nullptr when the pass's
// configuration needs none (every struct a model, the built-in rules).
GormView* GormViewOf(const analysis::Pass& pass);

// Calls f(spec, struct_type, file) for every struct type declaration of
// the pass that its configuration makes a model (see ForEachModel): with
// GORM's models, those of the package's view.
template <typename F>
void ForEachModelOf(const analysis::Pass& pass, F&& f) {
  if (const GormView* view = GormViewOf(pass)) {
    ForEachModel(pass, view->is_model, f);
  } else {
    ForEachModel(pass, ModelFilter(pass), f);
  }
}

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_VIEWANALYZER_H_
