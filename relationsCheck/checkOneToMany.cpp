#include "relationsCheck/checkOneToMany.h"

#include <optional>
#include <string_view>

#include "common/finders.h"
#include "common/isSlice.h"
#include "common/resolveBaseType.h"
#include "gofront/exprString.h"
#include "gofront/nodeRendering.h"
#include "relationsCheck/checkBelongsTo.h"
#include "relationsCheck/checkManyToOne.h"
#include "support/goFormat.h"

namespace mw::relationsCheck {

namespace {

constexpr std::string_view kUnresolvedBaseType =
    "Failed to resolve field base type: `%s`";
constexpr std::string_view kInvalidRelation = "Invalid relation in field `%s`";

constexpr std::string_view kTraceBackReference = "Found back reference\n";
constexpr std::string_view kTraceBackrefType = "Backref type: %s\n";
constexpr std::string_view kTraceModel = "Model: %s\n";
constexpr std::string_view kTraceRelatedModel = "Related model: %s\n";
constexpr std::string_view kTraceOneToMany =
    "Found 1:M relation in model `%s` with model `%s`\n";
constexpr std::string_view kTraceBelongsTo =
    "Found belongs to relation in model `%s` with model `%s`\n";

}  // namespace

const common::Field* findBackReferenceInOneToMany(
    const common::Model& model, const common::Model& related_model) {
  for (const common::Field& field : related_model.Fields) {
    if (!common::IsSlice(field.Type)) continue;
    if (field.Tags->HasParam("many2many")) continue;
    std::optional<std::string_view> base = common::ResolveBaseType(field.Type);
    if (base.has_value() && *base == model.Name) return &field;
  }
  return nullptr;
}

bool isOneToMany(analysis::Pass& pass, const common::Model& model,
                 const common::Model& related_model) {
  const common::Field* back_reference =
      findBackReferenceInOneToMany(model, related_model);
  if (back_reference == nullptr) return false;

  // One write per line: concurrent passes may interleave between lines,
  // never inside one.
  pass.Trace(kTraceBackReference);
  pass.Trace(GoFormat(kTraceBackrefType,
                      gofront::ExprString(back_reference->Type)));
  pass.Trace(GoFormat(kTraceModel, model.Name));
  pass.Trace(GoFormat(kTraceRelatedModel, related_model.Name));

  // The slice is held by related_model and points at model, so the roles
  // swap for the key check.
  return !checkManyToOne(pass, *back_reference, related_model, model);
}

void CheckOneToMany(analysis::Pass& pass, const common::ModelTable& models) {
  for (const common::Model& model : models) {
    for (const common::Field& field : model.Fields) {
      // Slices are the "many" side: they only matter as back-references.
      // Many-to-many fields belong to CheckMany2Many. A pointer to a slice
      // or an array is no slice here and is checked.
      if (common::IsSlice(field.Type)) continue;
      if (field.Tags->HasParam("many2many")) continue;

      std::optional<std::string_view> base = common::ResolveBaseType(field.Type);
      if (!base.has_value()) {
        pass.Report(field.Pos, kUnresolvedBaseType, gofront::NodeArg(field.Type));
        continue;
      }
      std::optional<common::Model> related =
          common::GetModelFromType(field.Type, models);
      if (!related.has_value()) continue;  // a basic type, another package

      if (isOneToMany(pass, model, *related)) {
        pass.Trace(GoFormat(kTraceOneToMany, model.Name, *base));
        continue;
      }
      if (IsBelongsTo(field, model, *related)) {
        pass.Trace(GoFormat(kTraceBelongsTo, model.Name, *base));
        continue;
      }
      pass.Report(field.Pos, kInvalidRelation, field.Name);
    }
  }
}

}  // namespace mw::relationsCheck
