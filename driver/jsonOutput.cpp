/*
 * Collects the results of analyzers in memory and prints them as one JSON document. Adding a
 * result copies it into plain structs in a nested map, while the file set is at hand to turn
 * positions into text and offsets. Rendering walks that map into a tree of JsonValue nodes and
 * turns the tree into text, and printing passes that text on in one call. Rendering leaves the map
 * unchanged, so more results can be added afterwards and show up in the next rendering.
 */
#include "driver/jsonOutput.h"

#include <cerrno>

#include "driver/console.h"
#include "support/jsonWriter.h"
#include "support/readWholeFile.h"
#include "support/writeAll.h"

namespace mw::driver {

void JsonTree::Add(const gofront::FileSet& fset, std::string_view package_id,
                   std::string_view analyzer,
                   std::span<const analysis::Diagnostic> diagnostics,
                   std::optional<std::string_view> error) {
  Entry entry;
  // The test is for presence, not for text: an error that is an empty string is still filed as an
  // error.
  if (error.has_value()) {
    entry.error = std::string(*error);
  } else if (!diagnostics.empty()) {
    for (const analysis::Diagnostic& d : diagnostics) {
      Diag out;
      out.category = d.category;
      out.posn = fset.PositionTextOf(d.pos);
      out.message = d.message;
      out.url = d.url;
      for (const analysis::SuggestedFix& f : d.suggested_fixes) {
        Fix fix;
        fix.message = f.message;
        for (const analysis::TextEdit& e : f.edits) {
          // The false asks for positions without the adjustments of line directives. Edits need
          // the real file and its byte offsets, whatever a directive claims.
          gofront::Position start = fset.PositionFor(e.pos, false);
          gofront::Position end = fset.PositionFor(e.end, false);
          // An edit without an end replaces nothing: an insertion.
          if (e.end == gofront::kNoPos) end = start;
          // Only the start's file name is kept, so an edit is taken to lie in one file. An
          // insertion at offset 40 is stored with start 40 and end 40.
          fix.edits.push_back(Edit{std::string(start.filename), start.offset,
                                   end.offset, e.new_text});
        }
        out.fixes.push_back(std::move(fix));
      }
      for (const analysis::RelatedInformation& r : d.related) {
        out.related.push_back(Related{fset.PositionTextOf(r.pos), r.message});
      }
      entry.diagnostics.push_back(std::move(out));
    }
  } else {
    // Leaving before the map is touched matters: operator[] would create the package's key, and
    // the output would show an empty object for it. An entry filed earlier for the pair also
    // stays.
    return;
  }
  packages_[std::string(package_id)][std::string(analyzer)] = std::move(entry);
}

std::string JsonTree::Text() const {
  // The maps iterate in byte order and each key once, so members go in
  // with Add, without a look-up per key.
  JsonValue root = JsonValue::Object();
  for (const auto& [id, analyzers] : packages_) {
    // The references returned by Add and Append point into their parents. Each one is filled
    // completely before its parent gets another member, so none is used after the parent has
    // grown; keep that order when adding keys.
    JsonValue& package = root.Add(id, JsonValue::Object());
    for (const auto& [name, entry] : analyzers) {
      if (entry.error.has_value()) {
        JsonValue& error = package.Add(name, JsonValue::Object());
        error.Add("error", JsonValue::String(*entry.error));
        continue;
      }
      JsonValue& list = package.Add(name, JsonValue::Array());
      for (const Diag& d : entry.diagnostics) {
        JsonValue& diag = list.Append(JsonValue::Object());
        if (!d.category.empty()) {
          diag.Add("category", JsonValue::String(d.category));
        }
        diag.Add("posn", JsonValue::String(d.posn));
        diag.Add("message", JsonValue::String(d.message));
        if (!d.url.empty()) diag.Add("url", JsonValue::String(d.url));
        if (!d.fixes.empty()) {
          JsonValue& fixes = diag.Add("suggested_fixes", JsonValue::Array());
          for (const Fix& f : d.fixes) {
            JsonValue& fix = fixes.Append(JsonValue::Object());
            fix.Add("message", JsonValue::String(f.message));
            // Go marshals a fix without edits as a nil slice: null.
            JsonValue& edits = fix.Add("edits", JsonValue());
            if (f.edits.empty()) continue;
            // Assigning through the reference turns the null into an array in place, so "edits"
            // keeps its position after "message".
            edits = JsonValue::Array();
            for (const Edit& e : f.edits) {
              JsonValue& edit = edits.Append(JsonValue::Object());
              edit.Add("filename", JsonValue::String(e.filename));
              edit.Add("start", JsonValue::Int(e.start));
              edit.Add("end", JsonValue::Int(e.end));
              edit.Add("new", JsonValue::String(e.new_text));
            }
          }
        }
        if (!d.related.empty()) {
          JsonValue& related = diag.Add("related", JsonValue::Array());
          for (const Related& r : d.related) {
            JsonValue& item = related.Append(JsonValue::Object());
            item.Add("posn", JsonValue::String(r.posn));
            item.Add("message", JsonValue::String(r.message));
          }
        }
      }
    }
  }
  std::string out = JsonText(root, JsonStyle::kIndented);
  out.push_back('\n');
  return out;
}

Status JsonTree::Print(int fd) const {
  if (!WriteOutput(fd, Text())) {
    return Status::IoError("write error: " + ErrnoText(errno));
  }
  return Status::Ok();
}

}  // namespace mw::driver
