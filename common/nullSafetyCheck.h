// The built-in rules of the null-safety analyzer: whether a field's
// pointer-ness agrees with the null / not null setting of its gorm tag.
// (Under `rules = "gorm"` the analyzer judges columns as GORM does
// instead: nullSafetyCheck/checkGormColumns.h.)
//
// GORM maps a pointer field to a nullable column and a value field to a NOT
// NULL one, so a field whose gorm settings say "null" must be a pointer and
// a field with gorm settings that do not say "null" must not be one.
//
// Stateless; safe from any thread. Errors carry their full message text,
// which the analyzer reports as is.

#ifndef MODELWARDEN_COMMON_NULLSAFETYCHECK_H_
#define MODELWARDEN_COMMON_NULLSAFETYCHECK_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "common/structTag.h"
#include "gofront/ast.h"
#include "support/status.h"

namespace mw::common {

// What a tag list says about a column's nullability.
enum class Nullability : uint8_t {
  kNoAnswer,     // the tag has no gorm key: the field is not judged
  kNullable,     // "null"
  kNotNullable,  // "not null", or neither of the two
};

// Reads the first gorm entry of `tags`: its name and options are the items,
// and an item counts only when it is exactly "null" or "not null" (no
// trimming, no case folding). Both present is an error.
Result<Nullability> isGormValueNullable(std::span<const StructTagEntry> tags);

// True exactly for the form *T; a parenthesized (*T) is not one.
bool isPointerType(const gofront::ast::Expr* type_expr);

// What a prepared tag text says about nullability: the part of the
// judgement that depends on the text alone, so a caller may keep it per
// distinct text. The text is the tag's without its delimiters, every ';'
// turned into ',' (so that `type:int;null` lists "null" as an item). An
// error carries the message to report.
Result<Nullability> TagNullability(std::string_view struct_tags);

// Judges one field against `answer`, what its tag says (see
// TagNullability); `field_name` and `struct_name` are the names a message
// shows. Only the field's type expression is read. OK when the field agrees
// or is not judged; otherwise an error with the message to report.
Status CheckFieldNullability(const gofront::ast::Field* field,
                             std::string_view field_name,
                             std::string_view struct_name,
                             Nullability answer);

}  // namespace mw::common

#endif  // MODELWARDEN_COMMON_NULLSAFETYCHECK_H_
