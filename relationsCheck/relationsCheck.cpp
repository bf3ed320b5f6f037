/*
 * Judges how a package's models refer to each other, either by handing the pass to the GORM-based
 * checker or by applying the built-in rules to a model table made for that run. Under the built-in
 * rules one table feeds two walks, many-to-many first and then the remaining fields. The
 * many-to-many walk takes a field's relation name from its tag, finds the model it points at,
 * looks there for a field naming the same relation, and then compares both types and the delete
 * constraint. Problems go out through the pass as reports, so a bad relation does not stop the
 * walk.
 */
#include "relationsCheck/relationsCheck.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/finders.h"
#include "gormschema/viewAnalyzer.h"
#include "common/isSlice.h"
#include "common/modelsParser.h"
#include "common/resolveBaseType.h"
#include "gofront/nodeRendering.h"
#include "relationsCheck/checkGormRelations.h"
#include "relationsCheck/checkOneToMany.h"
#include "relationsCheck/constraints.h"
#include "tagparser/tag.h"

namespace mw::relationsCheck {

const analysis::Analyzer RelationsAnalyzer{
    .name = "GormRelationsCheck",
    .doc = "report about invalid relations in models",
    .url = "",
    .run = &run,
    .run_despite_errors = false,
    .prerequisites = gormschema::kNeedsGormView,
};

namespace {

constexpr std::string_view kUnresolvedRelatedModel =
    "Failed to resolve related model type";
constexpr std::string_view kMissingBackReference =
    "M2M relation `%s` missing back-reference in model `%s`";
constexpr std::string_view kNotASlice =
    "M2M relation `%s` with bad type `%s` (should be a slice)";
constexpr std::string_view kUnresolvedReferenceType =
    "Failed to resolve field type: `%s`";
constexpr std::string_view kUnresolvedBackReferenceType =
    "Failed to resolve type: `%s`";
// Takes the element type found first and the expected model second; swapping the arguments would
// advise the wrong type.
constexpr std::string_view kWrongElementType =
    "Invalid type `%s` in M2M relation (use []*%s or self-reference)";

}  // namespace

Status run(analysis::Pass& pass) {
  if (pass.config().rules == analysis::Config::Rules::kGorm) {
    // A GORM v1 program reads its models in v1's own way.
    if (!pass.config().gorm_v1_only) CheckGormRelations(pass);
    return Status::Ok();
  }
  // Must be filled before either check, and outlives both since they only borrow it.
  common::ModelTable models;
  common::ParseModels(pass, models);
  CheckMany2Many(pass, models);
  CheckOneToMany(pass, models);
  return Status::Ok();
}

const common::Field* FindBackReferenceInM2M(
    std::string_view relation_name, const common::Model& related_model) {
  for (const common::Field& field : related_model.Fields) {
    // The name must match in full, including letter case: `user_groups` does not pair with
    // `User_Groups`.
    const tagparser::TagParam* m2m = field.Tags->FindParam("many2many");
    if (m2m != nullptr && m2m->Value == relation_name) return &field;
  }
  return nullptr;
}

// Slice shape is tested before base types are resolved, and the first failure ends the check. With
// User.Groups []Group and Group.Users []Role, the slices pass, then Role is compared with User and
// the report lands on Group.Users.
bool CheckTypesOfM2M(analysis::Pass& pass, std::string_view model_name,
                     std::string_view related_model_name,
                     std::string_view relation_name,
                     const common::Field& reference,
                     const common::Field& back_reference) {
  if (!common::IsSlice(reference.Type)) {
    pass.Report(reference.Pos, kNotASlice, relation_name,
                gofront::NodeArg(reference.Type));
    return true;
  }
  if (!common::IsSlice(back_reference.Type)) {
    pass.Report(back_reference.Pos, kNotASlice, relation_name,
                gofront::NodeArg(back_reference.Type));
    return true;
  }
  std::optional<std::string_view> reference_base =
      common::ResolveBaseType(reference.Type);
  if (!reference_base.has_value()) {
    pass.Report(reference.Pos, kUnresolvedReferenceType,
                gofront::NodeArg(reference.Type));
    return true;
  }
  std::optional<std::string_view> back_reference_base =
      common::ResolveBaseType(back_reference.Type);
  if (!back_reference_base.has_value()) {
    pass.Report(back_reference.Pos, kUnresolvedBackReferenceType,
                gofront::NodeArg(back_reference.Type));
    return true;
  }
  // Only the element's base type name is compared: []User and []*User both
  // pass.
  if (*back_reference_base != model_name) {
    pass.Report(back_reference.Pos, kWrongElementType, *back_reference_base,
                model_name);
    return true;
  }
  if (*reference_base != related_model_name) {
    pass.Report(reference.Pos, kWrongElementType, *reference_base,
                related_model_name);
    return true;
  }
  return false;
}

void CheckMany2Many(analysis::Pass& pass, const common::ModelTable& models) {
  // Relation names already handled in this package: both sides of a
  // relation name it, and only the first side met is checked.
  std::vector<std::string> processed_relations;
  for (const common::Model& model : models) {
    for (const common::Field& field : model.Fields) {
      const tagparser::TagParam* m2m = field.Tags->FindParam("many2many");
      if (m2m == nullptr) continue;
      const std::string& relation_name = m2m->Value;
      if (std::find(processed_relations.begin(), processed_relations.end(),
                    relation_name) != processed_relations.end()) {
        continue;
      }
      // Recorded before any check can fail, so a relation whose first field is rejected is not
      // examined again from its other side.
      processed_relations.push_back(relation_name);

      // Kept in a local for the whole iteration because back_reference below points into its
      // fields.
      std::optional<common::Model> related_model =
          common::GetModelFromType(field.Type, models);
      if (!related_model.has_value()) {
        pass.Report(field.Pos, kUnresolvedRelatedModel);
        continue;
      }
      const common::Field* back_reference =
          FindBackReferenceInM2M(relation_name, *related_model);
      if (back_reference != nullptr) {
        // A type problem ends the work on this relation, so its delete constraint is not judged.
        if (CheckTypesOfM2M(pass, model.Name, related_model->Name,
                            relation_name, field, *back_reference)) {
          continue;
        }
        CheckCascadeDelete(pass, field);
        continue;
      }
      // In its own model a field always finds itself, so a missing
      // back-reference is always in another model.
      pass.Report(field.Pos, kMissingBackReference, relation_name,
                  related_model->Name);
      // Still worth checking without a back-reference, so one field can get two reports here. Its
      // slice shape is not checked on this path, as CheckTypesOfM2M needs both fields.
      CheckCascadeDelete(pass, field);
    }
  }
}

}  // namespace mw::relationsCheck
