#include "relationsCheck/constraints.h"

#include <string_view>

#include "support/goCase.h"
#include "tagparser/tag.h"

namespace mw::relationsCheck {

namespace {

constexpr std::string_view kNoConstraint = "field %s should have a constraint";
constexpr std::string_view kBadConstraintTrigger =
    "field have invalid constraint on `OnDelete trigger`";
constexpr std::string_view kBadOnDeleteParam =
    "field have invalid constraint on `OnDelete` trigger";

// GORM upper-cases the action with strings.ToUpper, so "caſcade" reads as
// "CASCADE".
bool isCascade(std::string_view action) {
  return GoToUpper(action) == "CASCADE";
}

}  // namespace

bool CheckCascadeDelete(analysis::Pass& pass, const common::Field& field) {
  const tagparser::TagParam* constraint = field.Tags->FindParam("constraint");
  if (constraint == nullptr) {
    pass.Report(field.Pos, kNoConstraint, field.Name);
    return true;
  }

  // The value reads trigger:action, e.g. OnDelete:CASCADE; parts after a
  // second colon are ignored. A value without a colon is all trigger with
  // an empty action: "OnDelete" alone names the trigger without cascading
  // (invalid), anything else is some other trigger and the check goes on
  // to the OnDelete parameter.
  const std::string_view value = constraint->Value;
  const size_t colon = value.find(':');
  const std::string_view trigger = value.substr(0, colon);
  std::string_view action;
  if (colon != std::string_view::npos) {
    action = value.substr(colon + 1);
    action = action.substr(0, action.find(':'));
  }
  if (GoToLower(trigger) == "ondelete" && !isCascade(action)) {
    pass.Report(field.Pos, kBadConstraintTrigger);
    return true;
  }

  if (const tagparser::TagParam* on_delete = field.Tags->FindParam("OnDelete")) {
    if (isCascade(on_delete->Value)) return false;
    pass.Report(field.Pos, kBadOnDeleteParam);
    return true;
  }
  return false;
}

}  // namespace mw::relationsCheck
