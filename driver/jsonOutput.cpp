#include "driver/jsonOutput.h"

#include "driver/console.h"
#include "support/jsonWriter.h"

namespace mw::driver {

namespace {

void Indent(std::string* out, int level) { out->append(level, '\t'); }

void Key(std::string* out, int level, std::string_view key) {
  Indent(out, level);
  AppendJsonString(out, key);
  out->append(": ");
}

}  // namespace

void JsonTree::Add(const gofront::FileSet& fset, std::string_view package_id,
                   std::string_view analyzer,
                   std::span<const common::Diagnostic> diagnostics,
                   std::optional<std::string_view> error) {
  Entry entry;
  if (error.has_value()) {
    entry.error = std::string(*error);
  } else if (!diagnostics.empty()) {
    for (const common::Diagnostic& d : diagnostics) {
      Diag out;
      out.category = d.category;
      out.posn = fset.PositionTextOf(d.pos);
      out.message = d.message;
      for (const common::SuggestedFix& f : d.suggested_fixes) {
        Fix fix;
        fix.message = f.message;
        for (const common::TextEdit& e : f.edits) {
          gofront::Position start = fset.PositionFor(e.pos, false);
          gofront::Position end = fset.PositionFor(e.end, false);
          // An edit without an end replaces nothing: an insertion.
          if (e.end == gofront::kNoPos) end = start;
          fix.edits.push_back(Edit{std::string(start.filename), start.offset,
                                   end.offset, e.new_text});
        }
        out.fixes.push_back(std::move(fix));
      }
      for (const common::RelatedInformation& r : d.related) {
        out.related.push_back(Related{fset.PositionTextOf(r.pos), r.message});
      }
      entry.diagnostics.push_back(std::move(out));
    }
  } else {
    return;
  }
  packages_[std::string(package_id)][std::string(analyzer)] = std::move(entry);
}

std::string JsonTree::Text() const {
  std::string out;
  if (packages_.empty()) return "{}\n";
  out.append("{\n");
  size_t pi = 0;
  for (const auto& [id, analyzers] : packages_) {
    Key(&out, 1, id);
    out.append("{\n");
    size_t ai = 0;
    for (const auto& [name, entry] : analyzers) {
      Key(&out, 2, name);
      if (entry.error.has_value()) {
        out.append("{\n");
        Key(&out, 3, "error");
        AppendJsonString(&out, *entry.error);
        out.append("\n");
        Indent(&out, 2);
        out.append("}");
      } else {
        out.append("[\n");
        for (size_t di = 0; di < entry.diagnostics.size(); ++di) {
          const Diag& d = entry.diagnostics[di];
          Indent(&out, 3);
          out.append("{\n");
          if (!d.category.empty()) {
            Key(&out, 4, "category");
            AppendJsonString(&out, d.category);
            out.append(",\n");
          }
          Key(&out, 4, "posn");
          AppendJsonString(&out, d.posn);
          out.append(",\n");
          Key(&out, 4, "message");
          AppendJsonString(&out, d.message);
          if (!d.fixes.empty()) {
            out.append(",\n");
            Key(&out, 4, "suggested_fixes");
            out.append("[\n");
            for (size_t fi = 0; fi < d.fixes.size(); ++fi) {
              const Fix& f = d.fixes[fi];
              Indent(&out, 5);
              out.append("{\n");
              Key(&out, 6, "message");
              AppendJsonString(&out, f.message);
              out.append(",\n");
              Key(&out, 6, "edits");
              // Go marshals a fix without edits as a nil slice.
              if (f.edits.empty()) {
                out.append("null");
              } else {
                out.append("[\n");
                for (size_t ei = 0; ei < f.edits.size(); ++ei) {
                  const Edit& e = f.edits[ei];
                  Indent(&out, 7);
                  out.append("{\n");
                  Key(&out, 8, "filename");
                  AppendJsonString(&out, e.filename);
                  out.append(",\n");
                  Key(&out, 8, "start");
                  out.append(std::to_string(e.start));
                  out.append(",\n");
                  Key(&out, 8, "end");
                  out.append(std::to_string(e.end));
                  out.append(",\n");
                  Key(&out, 8, "new");
                  AppendJsonString(&out, e.new_text);
                  out.append("\n");
                  Indent(&out, 7);
                  out.append(ei + 1 < f.edits.size() ? "},\n" : "}\n");
                }
                Indent(&out, 6);
                out.append("]");
              }
              out.append("\n");
              Indent(&out, 5);
              out.append(fi + 1 < d.fixes.size() ? "},\n" : "}\n");
            }
            Indent(&out, 4);
            out.append("]");
          }
          if (!d.related.empty()) {
            out.append(",\n");
            Key(&out, 4, "related");
            out.append("[\n");
            for (size_t ri = 0; ri < d.related.size(); ++ri) {
              Indent(&out, 5);
              out.append("{\n");
              Key(&out, 6, "posn");
              AppendJsonString(&out, d.related[ri].posn);
              out.append(",\n");
              Key(&out, 6, "message");
              AppendJsonString(&out, d.related[ri].message);
              out.append("\n");
              Indent(&out, 5);
              out.append(ri + 1 < d.related.size() ? "},\n" : "}\n");
            }
            Indent(&out, 4);
            out.append("]");
          }
          out.append("\n");
          Indent(&out, 3);
          out.append(di + 1 < entry.diagnostics.size() ? "},\n" : "}\n");
        }
        Indent(&out, 2);
        out.append("]");
      }
      out.append(++ai < analyzers.size() ? ",\n" : "\n");
    }
    Indent(&out, 1);
    out.append("}");
    out.append(++pi < packages_.size() ? ",\n" : "\n");
  }
  out.append("}\n");
  return out;
}

Status JsonTree::Print(int fd) const {
  if (!WriteAll(fd, Text())) {
    return Status::IoError("write error on JSON output");
  }
  return Status::Ok();
}

}  // namespace mw::driver
