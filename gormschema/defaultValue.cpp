/*
 * Checks a default text by running the parser for the field's kind and, on failure, rebuilds the
 * wording of Go's strconv error. DefaultValueError first lets through the texts IsUnparsedDefault
 * exempts, then picks a parser by kind; numError and reasonOf word the failure. The parsed value
 * is dropped: callers get an error text or nullopt.
 */
#include "gormschema/defaultValue.h"

#include "gormschema/readTag.h"
#include "support/flagSet.h"
#include "support/goCase.h"
#include "support/goFormat.h"

namespace mw::gormschema {
namespace {

// strconv's reasons, as its errors end.
constexpr char kSyntax[] = "invalid syntax";
constexpr char kRange[] = "value out of range";

std::string numError(std::string_view func, std::string_view text,
                     std::string_view reason) {
  return "strconv." + std::string(func) + ": parsing " + GoQuote(text) + ": " +
         std::string(reason);
}

// Failures are told apart by the message's exact wording: anything but "parse error" is reported
// as out of range.
std::string_view reasonOf(const Status& s) {
  return s.message() == "parse error" ? kSyntax : kRange;
}

}  // namespace

// The parentheses may stand anywhere, in either order, so "a)b(" counts too; blanks are not
// trimmed here, so " " is not empty.
bool IsUnparsedDefault(std::string_view value) {
  return (value.find('(') != std::string_view::npos &&
          value.find(')') != std::string_view::npos) ||
         GoToLower(value) == "null" || value.empty();
}

std::string_view DefaultKindName(GoKind kind) {
  switch (kind) {
    case GoKind::kBool:
      return "bool";
    case GoKind::kInt:
      return "int";
    case GoKind::kUint:
      return "uint";
    case GoKind::kFloat:
      return "float";
    default:
      return "";
  }
}

std::optional<std::string> DefaultValueError(GoKind kind,
                                             std::string_view value) {
  if (IsUnparsedDefault(value)) return std::nullopt;
  switch (kind) {
    case GoKind::kBool:
      if (ParseGoBool(value).has_value()) return std::nullopt;
      // ParseGoBool gives no status to pass to reasonOf, so syntax is the only reason reported.
      return numError("ParseBool", value, kSyntax);
    case GoKind::kInt: {
      Result<int64_t> r = ParseGoInt(value);
      if (r.ok()) return std::nullopt;
      return numError("ParseInt", value, reasonOf(r.status()));
    }
    case GoKind::kUint: {
      Result<uint64_t> r = ParseGoUint(value);
      if (r.ok()) return std::nullopt;
      return numError("ParseUint", value, reasonOf(r.status()));
    }
    case GoKind::kFloat: {
      Result<double> r = ParseGoFloat(value);
      if (r.ok()) return std::nullopt;
      return numError("ParseFloat", value, reasonOf(r.status()));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace mw::gormschema
