// ReadResults: the JSON document that `modelwarden -json` prints, read back
// into findings and action errors for the report writers.
//
// The document is one object: package ID -> analyzer name -> either a list
// of diagnostic objects ({"posn", "message"}, optionally "category",
// "url", "end", "suggested_fixes" and "related") or one error object
// ({"error": text}) for an analysis that did not run. Anything else is
// refused with a message that says where the shape went wrong, so that a
// truncated or foreign document never turns into a partial report.
//
// Plain functions and values; safe from any thread.

#ifndef MODELWARDEN_REPORT_READRESULTS_H_
#define MODELWARDEN_REPORT_READRESULTS_H_

#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace mw::report {

struct Finding {
  std::string package;
  std::string analyzer;
  std::string posn;  // "file:line:column", as modelwarden prints it
  std::string message;
  // Under GORM's rules: the name of the finding's check and the link to
  // its entry; empty otherwise.
  std::string category = {};
  std::string url = {};
};

struct ActionError {
  std::string package;
  std::string analyzer;
  std::string text;  // e.g. "analysis skipped due to errors in package"
};

// Everything the document holds, in its own order: packages and analyzers
// as written (modelwarden writes them sorted), diagnostics in report order.
struct Results {
  std::vector<Finding> findings;
  std::vector<ActionError> errors;
};

// Reads a whole document. A failure's message says what is wrong and, for
// a wrong shape, under which package and analyzer.
Result<Results> ReadResults(std::string_view json);

}  // namespace mw::report

#endif  // MODELWARDEN_REPORT_READRESULTS_H_
