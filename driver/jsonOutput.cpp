#include "driver/jsonOutput.h"

#include "driver/console.h"

namespace mw::driver {

namespace {

// Length of the valid UTF-8 sequence at the start of s, or 0 when the
// first byte does not begin one (overlong forms, surrogates and code
// points above U+10FFFF are invalid, as Go's utf8 package rules).
size_t ValidUtf8Length(std::string_view s) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogate halves
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  if (byte(1) < lo || byte(1) > hi) return 0;
  for (size_t i = 2; i < n; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return n;
}

void Indent(std::string* out, int level) { out->append(level, '\t'); }

void Key(std::string* out, int level, std::string_view key) {
  Indent(out, level);
  AppendJsonString(out, key);
  out->append(": ");
}

}  // namespace

void AppendJsonString(std::string* out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out->push_back('"');
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out->append("\\\""); break;
        case '\\': out->append("\\\\"); break;
        case '\b': out->append("\\b"); break;
        case '\f': out->append("\\f"); break;
        case '\n': out->append("\\n"); break;
        case '\r': out->append("\\r"); break;
        case '\t': out->append("\\t"); break;
        case '<': case '>': case '&':
          out->append("\\u00");
          out->push_back(kHex[c >> 4]);
          out->push_back(kHex[c & 0xF]);
          break;
        default:
          if (c < 0x20) {
            out->append("\\u00");
            out->push_back(kHex[c >> 4]);
            out->push_back(kHex[c & 0xF]);
          } else {
            out->push_back(static_cast<char>(c));
          }
      }
      ++i;
      continue;
    }
    size_t n = ValidUtf8Length(s.substr(i));
    if (n == 0) {
      out->append("\\ufffd");
      ++i;
      continue;
    }
    // U+2028 and U+2029 (E2 80 A8 / E2 80 A9) break JavaScript strings.
    if (n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xA8) {
      out->append(s[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
    } else {
      out->append(s.substr(i, n));
    }
    i += n;
  }
  out->push_back('"');
}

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
              if (f.edits.empty()) {
                out.append("[]");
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
