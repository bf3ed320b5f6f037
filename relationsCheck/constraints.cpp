#include "relationsCheck/constraints.h"

#include <utf8proc.h>

#include <string_view>

#include "support/utf8.h"
#include "tagparser/tag.h"

namespace mw::relationsCheck {

namespace {

constexpr std::string_view kNoConstraint = "field %s should have a constraint";
constexpr std::string_view kBadConstraintTrigger =
    "field have invalid constraint on `OnDelete trigger`";
constexpr std::string_view kBadOnDeleteParam =
    "field have invalid constraint on `OnDelete` trigger";

using CaseMap = utf8proc_int32_t (*)(utf8proc_int32_t);

// Whether `text`, mapped code point by code point with `map` (Unicode
// simple case mapping), equals the ASCII text `want`. So "caſcade" upper-
// cases to "CASCADE", as Go's strings.ToUpper has it. A byte that is not
// valid UTF-8 reads as U+FFFD, which maps to no ASCII letter.
bool equalsMapped(std::string_view text, std::string_view want, CaseMap map) {
  size_t matched = 0;
  while (!text.empty()) {
    const DecodedRune d = DecodeRune(text);
    text.remove_prefix(d.size);
    const utf8proc_int32_t mapped =
        map(static_cast<utf8proc_int32_t>(d.rune));
    if (matched >= want.size() ||
        mapped != static_cast<unsigned char>(want[matched])) {
      return false;
    }
    ++matched;
  }
  return matched == want.size();
}

bool isCascade(std::string_view action) {
  return equalsMapped(action, "CASCADE", &utf8proc_toupper);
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
  if (equalsMapped(trigger, "ondelete", &utf8proc_tolower) &&
      !isCascade(action)) {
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
