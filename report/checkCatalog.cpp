#include "report/checkCatalog.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "support/goFormat.h"

namespace mw::report {

namespace {

struct Span {
  size_t begin, end;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The byte ranges of the verbs of a Go printf template, in order. The
// syntax is fmt's: '%', flags, an optional [n], a width (digits or '*'),
// an optional '.' and precision, another optional [n], the verb letter.
// "%%" is a literal percent, not a verb; a '%' at the very end is text.
std::vector<Span> verbSpans(std::string_view f) {
  std::vector<Span> spans;
  size_t i = 0;
  while (i < f.size()) {
    if (f[i] != '%') {
      i++;
      continue;
    }
    const size_t begin = i++;
    if (i < f.size() && f[i] == '%') {
      i++;
      continue;
    }
    auto skipIndex = [&] {
      if (i < f.size() && f[i] == '[') {
        const size_t close = f.find(']', i);
        if (close != std::string_view::npos) i = close + 1;
      }
    };
    while (i < f.size() &&
           std::string_view("#0+- ").find(f[i]) != std::string_view::npos)
      i++;
    skipIndex();
    while (i < f.size() && (isDigit(f[i]) || f[i] == '*')) i++;
    if (i < f.size() && f[i] == '.') {
      i++;
      while (i < f.size() && (isDigit(f[i]) || f[i] == '*')) i++;
    }
    skipIndex();
    if (i >= f.size()) break;
    // The verb is one rune; our templates' verbs are ASCII letters, and a
    // multi-byte rune only widens the wildcard by its continuation bytes.
    i++;
    while (i < f.size() && (static_cast<unsigned char>(f[i]) & 0xC0) == 0x80)
      i++;
    spans.push_back({begin, i});
  }
  return spans;
}

// The literal pieces between the verbs ("%%" made "%"): one more than the
// verbs.
std::vector<std::string> literalPieces(std::string_view f) {
  std::vector<std::string> pieces(1);
  size_t at = 0;
  auto addText = [&](std::string_view text) {
    for (size_t i = 0; i < text.size(); i++) {
      pieces.back() += text[i];
      if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') i++;
    }
  };
  for (const Span& s : verbSpans(f)) {
    addText(f.substr(at, s.begin - at));
    pieces.emplace_back();
    at = s.end;
  }
  addText(f.substr(at));
  return pieces;
}

// Decodes a Go interpreted string literal with the escapes a template
// needs: \\ \" \n \t \r. Anything else is refused, so that the page keeps
// to the one canonical spelling the tests compare with.
std::optional<std::string> unquoteTemplate(std::string_view lit) {
  if (lit.size() < 2 || lit.front() != '"' || lit.back() != '"')
    return std::nullopt;
  std::string out;
  for (size_t i = 1; i + 1 < lit.size(); i++) {
    char c = lit[i];
    if (c == '"') return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 2 >= lit.size()) return std::nullopt;
    switch (lit[++i]) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// "<a id="NAME"></a>" inside a heading or a line: the NAME, and the line
// without the tag.
struct AnchorTag {
  std::string id;
  std::string rest;
};
std::optional<AnchorTag> findAnchor(std::string_view line) {
  constexpr std::string_view kOpen = "<a id=\"";
  const size_t at = line.find(kOpen);
  if (at == std::string_view::npos) return std::nullopt;
  const size_t id_begin = at + kOpen.size();
  const size_t id_end = line.find('"', id_begin);
  if (id_end == std::string_view::npos) return std::nullopt;
  constexpr std::string_view kClose = "></a>";
  if (line.substr(id_end + 1, kClose.size()) != kClose) return std::nullopt;
  AnchorTag tag;
  tag.id = std::string(line.substr(id_begin, id_end - id_begin));
  tag.rest = std::string(line.substr(0, at)) +
             std::string(line.substr(id_end + 1 + kClose.size()));
  while (!tag.rest.empty() && tag.rest.back() == ' ') tag.rest.pop_back();
  while (!tag.rest.empty() && tag.rest.front() == ' ') tag.rest.erase(0, 1);
  return tag;
}

Status pageError(int line, std::string_view what) {
  return Status::InvalidArgument(
      GoFormat("checks page, line %d: %s", line, what));
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) nl = text.size();
    lines.emplace_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return lines;
}

// Whether `text` is the literal pieces of a template with any text in
// place of each verb.
bool matchPieces(const std::vector<std::string>& pieces,
                 std::string_view text) {
  const std::string& first = pieces.front();
  const std::string& last = pieces.back();
  if (pieces.size() == 1) return text == first;
  if (text.size() < first.size() + last.size()) return false;
  if (text.substr(0, first.size()) != first) return false;
  if (text.substr(text.size() - last.size()) != last) return false;
  // With only "any text" wildcards, taking each middle piece at its
  // leftmost place never loses a match.
  size_t at = first.size();
  const size_t limit = text.size() - last.size();
  for (size_t i = 1; i + 1 < pieces.size(); i++) {
    const size_t found = text.substr(0, limit).find(pieces[i], at);
    if (found == std::string_view::npos) return false;
    at = found + pieces[i].size();
  }
  return true;
}

}  // namespace

bool MatchesTemplate(std::string_view format, std::string_view text) {
  return matchPieces(literalPieces(format), text);
}

size_t LiteralLength(std::string_view format) {
  size_t n = 0;
  for (const std::string& p : literalPieces(format)) n += p.size();
  return n;
}

size_t VerbCount(std::string_view format) { return verbSpans(format).size(); }

namespace {

// A fenced block: its info string, its first line's number, its lines.
struct Block {
  std::string_view info;
  int line = 0;
  std::vector<std::string_view> lines;
};

// Reads the page one line at a time: headings open sections and entries,
// fenced blocks are handed to the reader their info string names (the rows
// of kBlockReaders below), other lines of an entry are its body.
class PageParser {
 public:
  Status ReadLine(int line_no, std::string_view line);
  // After the last line: the open block, and the inner entries' patterns.
  Status Finish();

  std::vector<CatalogEntry> entries;
  std::vector<std::string> anchors;

  // The block readers, one for each info string of kBlockReaders.
  Status readTemplates(const Block& b, TemplateKind kind);
  Status readConfig(const Block& b, TemplateKind);
  Status readExample(const Block& b, TemplateKind);
  Status readOutput(const Block& b, TemplateKind);

 private:
  Status readHeading(int line_no, int level, std::string_view text);
  Status finishBlock();
  // The entry that a template block under the current heading belongs to,
  // made by the first such block.
  Result<CatalogEntry*> templateEntry(int line_no);
  CatalogEntry* headingEntry() {
    return heading_entry_ < 0 ? nullptr
                              : &entries[static_cast<size_t>(heading_entry_)];
  }

  std::string section_;
  std::string section_config_;  // the section's modelwarden.toml, if any
  int heading_level_ = 0;
  int heading_line_ = 0;
  std::optional<AnchorTag> heading_anchor_;
  std::string heading_text_;
  int heading_entry_ = -1;      // the entry of the latest heading, if any
  int level3_entry_ = -1;       // the latest "### " entry, for inner entries
  std::optional<Block> block_;  // the block being read
};

// What each fenced block of the page is, by its info string. Blocks with
// another info string are illustrations and are not read.
struct BlockReader {
  std::string_view info;
  Status (PageParser::*read)(const Block&, TemplateKind);
  TemplateKind kind;  // for the template blocks
};

constexpr BlockReader kBlockReaders[] = {
    {"go message", &PageParser::readTemplates, TemplateKind::kMessage},
    {"go trace", &PageParser::readTemplates, TemplateKind::kTrace},
    {"go error", &PageParser::readTemplates, TemplateKind::kError},
    {"toml config", &PageParser::readConfig, TemplateKind::kMessage},
    {"go example", &PageParser::readExample, TemplateKind::kMessage},
    {"text output", &PageParser::readOutput, TemplateKind::kMessage},
};

Status PageParser::ReadLine(int line_no, std::string_view line) {
  if (block_.has_value()) {
    if (trimRight(line) == "```") return finishBlock();
    block_->lines.push_back(line);
    return Status::Ok();
  }
  if (line.starts_with("```")) {
    block_.emplace();
    block_->info = trimRight(line.substr(3));
    block_->line = line_no;
    return Status::Ok();
  }
  if (std::optional<AnchorTag> a = findAnchor(line); a.has_value()) {
    if (std::find(anchors.begin(), anchors.end(), a->id) != anchors.end()) {
      return pageError(line_no, GoFormat("anchor %q is used twice", a->id));
    }
    anchors.push_back(a->id);
  }
  size_t level = 0;
  while (level < line.size() && line[level] == '#') level++;
  if (level >= 2 && level <= 4 && level < line.size() && line[level] == ' ') {
    return readHeading(line_no, static_cast<int>(level),
                       line.substr(level + 1));
  }
  if (CatalogEntry* e = headingEntry()) {
    if (line.starts_with("**No example.**")) e->no_example = true;
    e->body.append(line);
    e->body += '\n';
  }
  return Status::Ok();
}

Status PageParser::readHeading(int line_no, int level, std::string_view text) {
  heading_level_ = level;
  heading_line_ = line_no;
  heading_entry_ = -1;
  heading_anchor_ = findAnchor(text);
  heading_text_ =
      heading_anchor_.has_value() ? heading_anchor_->rest : std::string(text);
  if (level == 2) {
    section_ = heading_text_;
    section_config_.clear();
  }
  if (level <= 3) level3_entry_ = -1;
  return Status::Ok();
}

Status PageParser::finishBlock() {
  const Block b = std::move(*block_);
  block_.reset();
  for (const BlockReader& r : kBlockReaders) {
    if (r.info == b.info) return (this->*r.read)(b, r.kind);
  }
  return Status::Ok();
}

Result<CatalogEntry*> PageParser::templateEntry(int line_no) {
  if (CatalogEntry* e = headingEntry()) return e;
  if (!heading_anchor_.has_value() || heading_level_ < 3) {
    return pageError(
        line_no,
        "a template block needs an anchored \"### \" or \"#### \" heading");
  }
  CatalogEntry& e = entries.emplace_back();
  e.anchor = heading_anchor_->id;
  e.title = heading_text_;
  e.section = section_;
  e.config = section_config_;
  e.level = heading_level_;
  e.line = heading_line_;
  if (heading_level_ == 4) e.outer = level3_entry_;
  heading_entry_ = static_cast<int>(entries.size()) - 1;
  if (heading_level_ == 3) level3_entry_ = heading_entry_;
  return &e;
}

Status PageParser::readTemplates(const Block& b, TemplateKind kind) {
  CatalogEntry* e = nullptr;
  if (Status s = templateEntry(b.line).get(e); !s.ok()) return s;
  if (!e->templates.empty() && e->kind != kind) {
    return pageError(b.line, "an entry's templates are all of one kind");
  }
  e->kind = kind;
  for (std::string_view line : b.lines) {
    std::optional<std::string> t = unquoteTemplate(trimRight(line));
    if (!t.has_value()) {
      return pageError(b.line,
                       "a template is one Go string literal per line, "
                       "with no escapes but \\\\ \\\" \\n \\t \\r");
    }
    e->templates.push_back(std::move(*t));
  }
  if (e->templates.empty()) return pageError(b.line, "empty template block");
  return Status::Ok();
}

Status PageParser::readConfig(const Block& b, TemplateKind) {
  if (heading_level_ != 2) {
    return pageError(b.line,
                     "a configuration block stands under a \"## \" "
                     "heading, before the section's first entry");
  }
  section_config_.clear();
  for (std::string_view line : b.lines) {
    section_config_.append(line);
    section_config_ += '\n';
  }
  return Status::Ok();
}

Status PageParser::readExample(const Block& b, TemplateKind) {
  CatalogEntry* e = headingEntry();
  if (e == nullptr) return Status::Ok();  // an illustration elsewhere
  for (std::string_view line : b.lines) {
    e->example.append(line);
    e->example += '\n';
  }
  return Status::Ok();
}

Status PageParser::readOutput(const Block& b, TemplateKind) {
  CatalogEntry* e = headingEntry();
  if (e == nullptr) return Status::Ok();
  for (std::string_view line : b.lines) e->output.emplace_back(line);
  return Status::Ok();
}

Status PageParser::Finish() {
  if (block_.has_value()) {
    return pageError(block_->line, "a fenced block is not closed");
  }
  // Inner entries: set into the outer template's one verb.
  for (CatalogEntry& e : entries) {
    e.patterns = e.templates;
    if (e.outer < 0) continue;
    CatalogEntry& o = entries[static_cast<size_t>(e.outer)];
    if (o.templates.size() != 1 || VerbCount(o.templates[0]) != 1) {
      return pageError(
          e.line,
          GoFormat("the entry above %q must have one template with one verb",
                   e.anchor));
    }
    if (o.kind != e.kind)
      return pageError(e.line, "an inner entry is of its outer entry's kind");
    const Span v = verbSpans(o.templates[0]).front();
    for (std::string& p : e.patterns) {
      p = o.templates[0].substr(0, v.begin) + p + o.templates[0].substr(v.end);
    }
    o.has_inner = true;
  }
  return Status::Ok();
}

// The markdown of each entry: the page's lines below its heading up to the
// next heading outside a fenced block.
void setMarkdown(const std::vector<std::string>& lines,
                 std::vector<CatalogEntry>& entries) {
  for (CatalogEntry& e : entries) {
    std::vector<std::string_view> out;
    bool fenced = false;
    for (size_t n = static_cast<size_t>(e.line); n < lines.size(); n++) {
      std::string_view line = lines[n];
      if (!fenced && (line.starts_with("## ") || line.starts_with("### ") ||
                      line.starts_with("#### "))) {
        break;
      }
      if (line.starts_with("```")) {
        if (!fenced) {
          // "go message" and "go example" are ```go to a reader.
          const std::string_view info = trimRight(line.substr(3));
          line = line.substr(0, 3 + info.substr(0, info.find(' ')).size());
        }
        fenced = !fenced;
      }
      out.push_back(line);
    }
    while (!out.empty() && trimRight(out.back()).empty()) out.pop_back();
    size_t first = 0;
    while (first < out.size() && trimRight(out[first]).empty()) first++;
    for (size_t i = first; i < out.size(); i++) {
      e.markdown.append(out[i]);
      e.markdown += '\n';
    }
  }
}

}  // namespace

Result<CheckCatalog> CheckCatalog::Parse(std::string_view page) {
  PageParser parser;
  const std::vector<std::string> lines = splitLines(page);
  for (size_t n = 0; n < lines.size(); n++) {
    if (Status s = parser.ReadLine(static_cast<int>(n) + 1, lines[n]);
        !s.ok()) {
      return s;
    }
  }
  if (Status s = parser.Finish(); !s.ok()) return s;
  setMarkdown(lines, parser.entries);
  CheckCatalog cat;
  cat.entries_ = std::move(parser.entries);
  cat.anchors_ = std::move(parser.anchors);
  // Find runs once per finding of a report: the patterns are taken apart
  // here, once.
  for (size_t i = 0; i < cat.entries_.size(); i++) {
    for (const std::string& p : cat.entries_[i].patterns) {
      Pattern& c = cat.patterns_.emplace_back();
      c.entry = i;
      c.kind = cat.entries_[i].kind;
      c.pieces = literalPieces(p);
      for (const std::string& piece : c.pieces) c.literal_length += piece.size();
    }
  }
  return cat;
}

const CatalogEntry* CheckCatalog::ByAnchor(std::string_view anchor) const {
  for (const CatalogEntry& e : entries_) {
    if (e.anchor == anchor) return &e;
  }
  return nullptr;
}

bool CheckCatalog::HasAnchor(std::string_view anchor) const {
  return std::find(anchors_.begin(), anchors_.end(), anchor) != anchors_.end();
}

const CatalogEntry* CheckCatalog::Find(TemplateKind kind,
                                       std::string_view text) const {
  const Pattern* best = nullptr;
  for (const Pattern& p : patterns_) {
    if (p.kind != kind) continue;
    if (best != nullptr && p.literal_length <= best->literal_length) continue;
    if (matchPieces(p.pieces, text)) best = &p;
  }
  return best == nullptr ? nullptr : &entries_[best->entry];
}

}  // namespace mw::report
