/*
 * Resolves both keys of a one-to-many relation from the slice field's tags or defaults, looks them
 * up, then tests the text of their types. The first failure ends the check, so one call makes at
 * most one report: a missing key at the slice field, a bad type at the key field itself.
 */
#include "relationsCheck/checkManyToOne.h"

#include <string>
#include <string_view>

#include "gofront/exprString.h"

namespace mw::relationsCheck {

namespace {

constexpr std::string_view kMissingForeignKey =
    "Expected foreignKey `%s` in model `%s` for 1:M relation with model `%s`";
constexpr std::string_view kMissingReferences =
    "Expected references `%s` in model `%s` for 1:M relation with model `%s`";
constexpr std::string_view kBadForeignKeyType =
    "Foreign key `%s` has invalid type";
constexpr std::string_view kBadReferencesType =
    "References key `%s` has invalid type";

// GORM keys are integer columns. The test is a plain search of the type's
// text, so uint, *int64 and map[string]int pass and string fails.
bool isIntegerKeyType(std::string_view type_text) {
  return type_text.find("int") != std::string_view::npos;
}

}  // namespace

bool checkManyToOne(analysis::Pass& pass, const common::Field& nested_field,
                    const common::Model& model,
                    const common::Model& related_model) {
  // The run's alreadyReported set.
  analysis::ReportedPositions& reported = pass.reported_positions();
  // For a model User with no foreignKey setting, the key sought in related_model is UserId.
  const std::string foreign_key =
      nested_field.Tags->GetParamOr("foreignKey", model.Name + "Id");
  const std::string references =
      nested_field.Tags->GetParamOr("references", "Id");

  if (reported.Contains(nested_field.Pos)) return true;

  const common::Field* foreign_key_field =
      related_model.Fields.Find(foreign_key);
  if (foreign_key_field == nullptr) {
    // Another pass may claim the position after the Contains test above, so only the pass that
    // wins Claim prints; the result is true either way.
    if (reported.Claim(nested_field.Pos)) {
      pass.Report(nested_field.Pos, kMissingForeignKey, foreign_key,
                  related_model.Name, model.Name);
    }
    return true;
  }
  const common::Field* references_field = model.Fields.Find(references);
  if (references_field == nullptr) {
    if (reported.Claim(nested_field.Pos)) {
      pass.Report(nested_field.Pos, kMissingReferences, references, model.Name,
                  related_model.Name);
    }
    return true;
  }

  const std::string foreign_key_type =
      gofront::ExprString(foreign_key_field->Type);
  const std::string references_type =
      gofront::ExprString(references_field->Type);

  // Both positions are tested before either type, so a references key already reported also keeps
  // a bad foreign key type from being reported here.
  if (reported.Contains(foreign_key_field->Pos) ||
      reported.Contains(references_field->Pos)) {
    return true;
  }
  if (!isIntegerKeyType(foreign_key_type)) {
    if (reported.Claim(foreign_key_field->Pos)) {
      pass.Report(foreign_key_field->Pos, kBadForeignKeyType,
                  foreign_key_type);
    }
    return true;
  }
  // Reached only when the foreign key passed: if both keys are strings, this call reports the
  // foreign key alone.
  if (!isIntegerKeyType(references_type)) {
    if (reported.Claim(references_field->Pos)) {
      pass.Report(references_field->Pos, kBadReferencesType, references_type);
    }
    return true;
  }
  return false;
}

}  // namespace mw::relationsCheck
