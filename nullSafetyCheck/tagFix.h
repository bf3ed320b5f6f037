// Suggested fixes that rewrite one setting of a field's gorm tag, for the
// findings whose mend is certain (a misspelled or renamed setting, settings
// joined with commas, blanks GORM does not trim), and one that moves the
// settings of a GORM v1 sql tag into the gorm tag.
//
// A fix edits the tag literal and nothing else, and is offered only where
// the edit cannot go wrong: a raw (backquoted) tag whose gorm value holds
// no backslash, in which the setting is written exactly once as a whole
// item between semicolons. Anything else (an interpreted string tag,
// escapes, the same item twice) gets no fix; the finding stays as it is.

#ifndef MODELWARDEN_NULLSAFETYCHECK_TAGFIX_H_
#define MODELWARDEN_NULLSAFETYCHECK_TAGFIX_H_

#include <optional>
#include <string>
#include <string_view>

#include "analysis/pass.h"
#include "gofront/ast.h"

namespace mw::nullSafetyCheck {

// The fix that writes `replacement` in place of the setting written as
// `written` in the gorm value of `tag`; an empty replacement removes the
// setting with the semicolon that separates it. nullopt where no fix is
// certain (see above).
std::optional<analysis::SuggestedFix> ReplaceSetting(
    const gofront::ast::BasicLit& tag, std::string_view written,
    std::string_view replacement);

// The same edit on the text of a raw tag literal (backquotes included):
// the new literal, or nullopt.
std::optional<std::string> ReplaceSettingInLiteral(std::string_view literal,
                                                   std::string_view written,
                                                   std::string_view replacement);

// The fix of a `sql:"..."` pair, whose settings GORM v2 reads only in the
// gorm tag: they are appended to the gorm value (after a ';') and the
// pair goes, or the pair becomes the gorm pair when there is none. nullopt
// where that is not certain (see above; also a second sql or gorm key).
std::optional<analysis::SuggestedFix> MoveSqlIntoGorm(
    const gofront::ast::BasicLit& tag);

}  // namespace mw::nullSafetyCheck

#endif  // MODELWARDEN_NULLSAFETYCHECK_TAGFIX_H_
