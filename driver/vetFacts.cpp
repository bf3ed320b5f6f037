/*
 * Converts between package records and the line-based facts text, merging the texts of several
 * imports into one list. Decode parses a whole text before handing its records to Add, which drops
 * paths already held, and Encode writes the list in its order of insertion. Both directions depend
 * on the same header and quoting.
 */
#include "driver/vetFacts.h"

#include <optional>
#include <utility>

#include "support/goFormat.h"
#include "support/goUnquote.h"

namespace mw::driver {
namespace {

constexpr std::string_view kHeader = "modelwarden facts 1\n";

// Takes one Go-quoted string and the space or end that follows it from the
// front of *rest.
std::optional<std::string> takeQuoted(std::string_view* rest) {
  if (rest->empty() || rest->front() != '"') return std::nullopt;
  // An escape is skipped as two bytes so that an escaped quote does not end the string: in "a\"b"
  // the index goes 1, 2, 4, 5 and stops at the closing quote. A backslash as the last byte carries
  // it past the end, which the next check rejects.
  size_t i = 1;
  while (i < rest->size() && (*rest)[i] != '"') i += (*rest)[i] == '\\' ? 2 : 1;
  if (i >= rest->size()) return std::nullopt;
  std::optional<std::string> text = UnquoteInterpreted(rest->substr(0, i + 1));
  rest->remove_prefix(i + 1);
  if (!rest->empty()) {
    if (rest->front() != ' ') return std::nullopt;
    rest->remove_prefix(1);
  }
  return text;
}

}  // namespace

void PackageRecords::Add(PackageRecord record) {
  if (!paths_.insert(record.path).second) return;
  records_.push_back(std::move(record));
}

Status PackageRecords::Decode(std::string_view from, std::string_view data) {
  if (data.empty()) return Status::Ok();
  if (!data.starts_with(kHeader)) {
    return Status::InvalidArgument(GoFormat(
        "decoding facts for %q: %v", from,
        GoFormat("%d bytes of facts, but no analyzer of this tool declares "
                 "fact types",
                 data.size())));
  }
  data.remove_prefix(kHeader.size());
  // Records collect here first, so a malformed line leaves the object as it was before the call.
  std::vector<PackageRecord> read;
  for (int line = 2; !data.empty(); ++line) {
    const size_t nl = data.find('\n');
    std::string_view text = data.substr(0, nl);
    data.remove_prefix(nl == std::string_view::npos ? data.size() : nl + 1);
    bool ok = false;
    if (text.starts_with("package ")) {
      text.remove_prefix(8);
      std::optional<std::string> path = takeQuoted(&text);
      std::optional<std::string> name =
          path.has_value() ? takeQuoted(&text) : std::nullopt;
      ok = name.has_value() && text.empty() && !path->empty();
      if (ok) read.push_back(PackageRecord{std::move(*path), std::move(*name), {}});
    } else if (text.starts_with("file ") && !read.empty()) {
      text.remove_prefix(5);
      std::optional<std::string> file = takeQuoted(&text);
      ok = file.has_value() && text.empty();
      if (ok) read.back().files.push_back(std::move(*file));
    }
    if (!ok) {
      return Status::InvalidArgument(GoFormat(
          "decoding facts for %q: line %d: malformed record", from, line));
    }
  }
  for (PackageRecord& r : read) Add(std::move(r));
  return Status::Ok();
}

std::string PackageRecords::Encode() const {
  if (records_.empty()) return {};
  std::string out(kHeader);
  for (const PackageRecord& r : records_) {
    out += "package " + GoQuote(r.path) + " " + GoQuote(r.name) + "\n";
    for (const std::string& f : r.files) out += "file " + GoQuote(f) + "\n";
  }
  return out;
}

}  // namespace mw::driver
