// GORM's view of one package as the checks under GORM's rules see it: the
// package's types, the models its configuration selects, and the schemas
// GORM parses from them (in kCheck mode, parsed as the checks ask). Both
// analyzers need the same view; GormViewAnalyzer (viewAnalyzer.h)
// builds it once per package for both.
//
// Ownership: views the pass's syntax trees, which outlive it. Used by one
// thread at a time.

#ifndef MODELWARDEN_GORMSCHEMA_VIEW_H_
#define MODELWARDEN_GORMSCHEMA_VIEW_H_

#include "analysis/pass.h"
#include "gormschema/modelSelection.h"
#include "gormschema/packageBodies.h"
#include "gormschema/packageTypes.h"
#include "gormschema/schema.h"

namespace mw::gormschema {

struct GormView {
  explicit GormView(const analysis::Pass& pass);
  GormView(const GormView&) = delete;
  GormView& operator=(const GormView&) = delete;

  // Calls f(schema, st, file) for each model of the package, in walk
  // order (see ForEachModel), that GORM can parse from syntax.
  template <typename F>
  void ForEachSchema(const analysis::Pass& pass, F f) {
    ForEachModel(pass, is_model,
                 [&](const gofront::ast::TypeSpec& spec,
                     const gofront::ast::StructType& st,
                     const gofront::ast::File& file) {
                   if (std::optional<StructSource> source =
                           package.SourceOf(spec, st, file)) {
                     f(*parser.Parse(*source), st, file);
                   }
                 });
  }

  // The bodies, only where GORM's models are asked for: the models the
  // code hands to GORM are found in them.
  const PackageBodies bodies;
  const GormPackage package;
  const ModelFilter is_model;
  GormSchemaParser parser;
};

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_VIEW_H_
