/*
 * Turns a JSON document nested as packages, analyzers and diagnostics into two flat lists, where
 * each row carries its own copy of its package and analyzer names. ReadResults parses the whole
 * text first and then walks it in document order: an object goes to readError, and a list goes to
 * readDiagnostic one element at a time. Both helpers fill a row that the caller appends only after
 * success. The first wrong shape ends the walk with a message that names the place, and the rows
 * gathered so far are dropped.
 */
#include "report/readResults.h"

#include <simdjson.h>

#include "support/goFormat.h"

namespace mw::report {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

std::string_view kindName(element_type t) {
  switch (t) {
    case element_type::ARRAY:
      return "a list";
    case element_type::OBJECT:
      return "an object";
    case element_type::STRING:
      return "a string";
    case element_type::BOOL:
      return "a boolean";
    case element_type::NULL_VALUE:
      return "null";
    // The integer and floating-point kinds all land here, since the messages need only say that a
    // number stood in the wrong place.
    default:
      return "a number";
  }
}

Status shapeError(std::string_view where, std::string_view what) {
  return Status::InvalidArgument(GoFormat("%s: %s", where, what));
}

// {"error": text}: the one key, a string.
Status readError(object obj, std::string_view where, ActionError* out) {
  // The count catches what the loop alone lets through: {} ends with 0, and an object that repeats
  // "error" ends with 2, because the DOM keeps repeated keys. Both are refused below.
  size_t keys = 0;
  for (auto [key, value] : obj) {
    keys++;
    if (key != "error") {
      return shapeError(where,
                        GoFormat("unexpected key %q in an error object", key));
    }
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) {
      return shapeError(where, GoFormat("\"error\" is %s, not a string",
                                        kindName(value.type())));
    }
    out->text = std::string(text);
  }
  if (keys != 1)
    return shapeError(where, "an error object has exactly the key \"error\"");
  return Status::Ok();
}

Status readDiagnostic(element el, std::string_view where, Finding* out) {
  object obj;
  if (el.get_object().get(obj) != simdjson::SUCCESS) {
    return shapeError(where, GoFormat("a diagnostic is %s, not an object",
                                      kindName(el.type())));
  }
  // Presence is tracked apart from the text, so an empty "posn" string is accepted while a missing
  // one is refused. A repeated key is not refused here, unlike in readError: the last value wins.
  bool has_posn = false, has_message = false;
  for (auto [key, value] : obj) {
    std::string_view text;
    if (key == "posn" || key == "message" || key == "category" ||
        key == "url" || key == "end") {
      if (value.get_string().get(text) != simdjson::SUCCESS) {
        return shapeError(where, GoFormat("%q is %s, not a string", key,
                                          kindName(value.type())));
      }
      // An "end" string passes the type check above but matches no branch here, so it is accepted
      // and not stored.
      if (key == "posn") {
        out->posn = std::string(text);
        has_posn = true;
      } else if (key == "message") {
        out->message = std::string(text);
        has_message = true;
      } else if (key == "category") {
        out->category = std::string(text);
      } else if (key == "url") {
        out->url = std::string(text);
      }
    } else if (key == "suggested_fixes" || key == "related") {
      // Carried by the document's format; none of our analyzers makes
      // them, and no report format here has a place for them.
      if (value.type() != element_type::ARRAY) {
        return shapeError(where, GoFormat("%q is %s, not a list", key,
                                          kindName(value.type())));
      }
    } else {
      return shapeError(where,
                        GoFormat("unexpected key %q in a diagnostic", key));
    }
  }
  if (!has_posn) return shapeError(where, "a diagnostic has no \"posn\"");
  if (!has_message) return shapeError(where, "a diagnostic has no \"message\"");
  return Status::Ok();
}

}  // namespace

Result<Results> ReadResults(std::string_view json) {
  if (json.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return Status::InvalidArgument("the input is empty");
  }
  // simdjson may read a little past the end of its input, hence the padded copy. Elements and
  // string views point into the parser's buffers, so parser must outlive the walk and every string
  // that is kept has to be copied.
  simdjson::padded_string padded(json);
  simdjson::dom::parser parser;
  element doc;
  if (auto err = parser.parse(padded).get(doc); err != simdjson::SUCCESS) {
    return Status::InvalidArgument(
        GoFormat("not valid JSON (%s)", simdjson::error_message(err)));
  }
  object packages;
  if (doc.get_object().get(packages) != simdjson::SUCCESS) {
    return Status::InvalidArgument(GoFormat(
        "the document is %s, not an object of packages", kindName(doc.type())));
  }
  Results results;
  for (auto [package, analyzers_el] : packages) {
    object analyzers;
    if (analyzers_el.get_object().get(analyzers) != simdjson::SUCCESS) {
      // For {"p": 3} the two parts join into: package "p": a number, not an object of analyzers.
      return shapeError(GoFormat("package %q", package),
                        GoFormat("%s, not an object of analyzers",
                                 kindName(analyzers_el.type())));
    }
    for (auto [analyzer, value] : analyzers) {
      const std::string where =
          GoFormat("package %q, analyzer %q", package, analyzer);
      if (value.type() == element_type::OBJECT) {
        ActionError e{std::string(package), std::string(analyzer), {}};
        // value_unsafe skips the error check, which is sound only because the type was tested just
        // above.
        if (Status s = readError(value.get_object().value_unsafe(), where, &e);
            !s.ok())
          return s;
        results.errors.push_back(std::move(e));
        continue;
      }
      if (value.type() != element_type::ARRAY) {
        return shapeError(
            where, GoFormat("%s, not a list of diagnostics or an error object",
                            kindName(value.type())));
      }
      size_t index = 0;
      const simdjson::dom::array diagnostics = value.get_array().value_unsafe();
      for (element d : diagnostics) {
        Finding f{std::string(package), std::string(analyzer), {}, {}};
        // The message counts from 1, so a fault in the first element reads "diagnostic 1". An
        // empty list never gets here and adds no finding.
        if (Status s = readDiagnostic(
                d, GoFormat("%s, diagnostic %d", where, index + 1), &f);
            !s.ok()) {
          return s;
        }
        results.findings.push_back(std::move(f));
        index++;
      }
    }
  }
  return results;
}

}  // namespace mw::report
