// SARIF counts columns in UTF-16 code units; modelwarden counts bytes.
// Utf16Columns turns the byte columns of a report's findings into UTF-16
// columns by reading each named file once, and only as far as the last
// line a finding names: a finding in a huge file costs the bytes up to its
// line, not the file.
//
// Built once on one thread, then read-only.

#ifndef MODELWARDEN_REPORT_UTF16COLUMNS_H_
#define MODELWARDEN_REPORT_UTF16COLUMNS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "report/buildReport.h"

namespace mw::report {

class Utf16Columns {
 public:
  // Reads what the findings' positions need.
  explicit Utf16Columns(const std::vector<ReportFinding>& findings);

  // The UTF-16 column of byte column `column` on `line` of `file`. Where
  // the file or the line cannot be read, or the column lies past the line's
  // end, the byte column stands.
  uint32_t Of(const std::string& file, uint32_t line, uint32_t column) const;

  // Of one file: per line, the byte columns asked for and their UTF-16
  // columns.
  using Lines = std::map<uint32_t, std::map<uint32_t, uint32_t>>;

 private:
  std::map<std::string, Lines, std::less<>> files_;
};

}  // namespace mw::report

#endif  // MODELWARDEN_REPORT_UTF16COLUMNS_H_
