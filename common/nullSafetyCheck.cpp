/*
 * Judges a field's null setting in two steps: the tag text is parsed and reduced to one answer,
 * then that answer is compared with the field's type expression. The second step takes the answer
 * as an argument, so a caller must run the first one before it. Errors from the tag reader and
 * from contradictory settings get their final prefix on the way out.
 */
#include "common/nullSafetyCheck.h"

#include <optional>
#include <string>

#include "support/goFormat.h"

namespace mw::common {

namespace ast = gofront::ast;

namespace {

constexpr std::string_view kInvalidStructureTag = "Invalid structure tag: %s";
constexpr std::string_view kNullSafetyError = "Null safety error: %s";
constexpr std::string_view kBothNullAndNotNull =
    "tags \"null\" and \"not null\" are specified at one field";
constexpr std::string_view kPolicyMismatch =
    "Null safety error in \"%s\" model, field \"%s\": column nullable policy "
    "doesn't match to tag nullable policy";

}  // namespace

Result<Nullability> isGormValueNullable(std::span<const StructTagEntry> tags) {
  const StructTagEntry* gorm = FindStructTag(tags, "gorm");
  if (gorm == nullptr) return Nullability::kNoAnswer;
  // The item written first in the value lands in the name and later ones in the options, so both
  // are searched: `size:10,null` has the name "size:10" and the option "null".
  const bool is_null = gorm->name == "null" || HasStructTagOption(*gorm, "null");
  const bool is_not_null =
      gorm->name == "not null" || HasStructTagOption(*gorm, "not null");
  if (is_null && is_not_null) {
    return Status::InvalidArgument(std::string(kBothNullAndNotNull));
  }
  // Saying nothing about null is a definite "not nullable": GORM then makes
  // the column from a value type's zero, so a pointer field there is wrong.
  return is_null ? Nullability::kNullable : Nullability::kNotNullable;
}

bool isPointerType(const ast::Expr* type_expr) {
  return ast::As<ast::StarExpr>(type_expr) != nullptr;
}

Result<Nullability> TagNullability(std::string_view struct_tags) {
  Result<std::optional<StructTagList>> parsed = ParseStructTag(struct_tags);
  if (!parsed.ok()) {
    return Status::InvalidArgument(
        GoFormat(kInvalidStructureTag, parsed.status().message()));
  }
  // A text of spaces only ends here; the empty text gives an empty list instead, which holds no
  // gorm entry and so leads to the same answer.
  if (!parsed.value().has_value()) return Nullability::kNoAnswer;

  Result<Nullability> answer = isGormValueNullable(*parsed.value());
  if (!answer.ok()) {
    return Status::InvalidArgument(
        GoFormat(kNullSafetyError, answer.status().message()));
  }
  return answer;
}

Status CheckFieldNullability(const ast::Field* field,
                             std::string_view field_name,
                             std::string_view struct_name,
                             Nullability answer) {
  // This must precede the comparison, where kNoAnswer would count as not nullable and make each
  // pointer field without a gorm tag an error.
  if (answer == Nullability::kNoAnswer) return Status::Ok();
  const bool nullable_column = isPointerType(field->type);
  const bool nullable_tag = answer == Nullability::kNullable;
  if (nullable_column == nullable_tag) return Status::Ok();
  return Status::InvalidArgument(
      GoFormat(kPolicyMismatch, struct_name, field_name));
}

}  // namespace mw::common
