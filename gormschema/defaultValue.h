// How GORM reads a field's `default` setting as a value of the field's
// kind: strconv.ParseBool, ParseInt(s, 0, 64), ParseUint(s, 0, 64) or
// ParseFloat(s, 64) on the trimmed text, unless the text is a function call
// (it has "(" and ")"), "null" in any case, or empty. A text the parser
// rejects makes schema.Parse fail.
//
// Pure functions: safe from any thread.

#ifndef MODELWARDEN_GORMSCHEMA_DEFAULTVALUE_H_
#define MODELWARDEN_GORMSCHEMA_DEFAULTVALUE_H_

#include <optional>
#include <string>
#include <string_view>

#include "gormschema/packageTypes.h"

namespace mw::gormschema {

// Whether GORM leaves a (trimmed) default text unparsed.
bool IsUnparsedDefault(std::string_view value);

// The strconv error GORM gets for the trimmed default text `value` of a
// field of kind `kind` ("strconv.ParseInt: parsing \"abc\": invalid
// syntax"); nullopt when it parses, or when GORM does not parse defaults of
// that kind.
std::optional<std::string> DefaultValueError(GoKind kind,
                                             std::string_view value);

// The name GORM gives the kind in its message ("int", "uint", ...).
std::string_view DefaultKindName(GoKind kind);

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_DEFAULTVALUE_H_
