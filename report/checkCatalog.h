// CheckCatalog: the message templates that docs/checks.md documents, read
// from the page itself, and the way back from a printed message to the
// entry that explains it.
//
// The page is the one list of templates that both modelwarden-report (for
// its help links) and the page's tests use; the tests keep it equal to the
// templates in the analyzers' code. What the parser reads of the page:
//
//   - "## " headings open a section (an analyzer under one rule set, the
//     trace lines, the errors); "### " and "#### " headings that carry an
//     anchor `<a id="NAME"></a>` and are followed by a template block are
//     entries. Every `<a id>` of the page is an anchor, entry or not.
//   - A template block is a fenced block whose info string is `go message`
//     (a diagnostic), `go trace` (a trace line on standard output) or
//     `go error` (the error of an analysis that did not run). Each of its
//     lines is one template written as a Go interpreted string literal, so
//     that quotes and a trailing newline are exact.
//   - An entry's example is its `go example` block (a whole Go file), and
//     what modelwarden prints for it is its `text output` block. An entry
//     that cannot be produced from Go source says so in a paragraph that
//     starts with "**No example.**". A `toml config` block right under a
//     "## " heading (before the section's first entry) is the
//     modelwarden.toml beside the examples of that section.
//   - A "#### " entry under a "### " entry whose one template has one verb
//     is an inner entry: its message is the outer template with that verb
//     replaced by the inner template ("Invalid struct tag: %s\n" around
//     "unclosed backtick in tag").
//
// Fenced blocks open with three backquotes at the start of a line and
// close with a line of exactly three backquotes.
//
// A catalogue is an immutable value once parsed; its const methods are safe
// to call from any thread.

#ifndef MODELWARDEN_REPORT_CHECKCATALOG_H_
#define MODELWARDEN_REPORT_CHECKCATALOG_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace mw::report {

enum class TemplateKind : uint8_t {
  kMessage,  // a diagnostic's message
  kTrace,    // a trace line of the relations analyzer
  kError,    // the error object of an action that did not run
};

struct CatalogEntry {
  std::string anchor;
  std::string title;    // the heading's text without its anchor
  std::string section;  // the text of the "## " heading above it
  int level = 3;        // 3, or 4
  int line = 0;         // the heading's line in the page, from 1
  TemplateKind kind = TemplateKind::kMessage;
  // The templates as the page writes them (decoded), and the whole
  // messages they print: for an inner entry each is set into its outer
  // entry's template; otherwise the same as `templates`.
  std::vector<std::string> templates;
  std::vector<std::string> patterns;
  int outer = -1;  // index of the outer entry of an inner entry, else -1
  bool has_inner = false;
  std::string example;              // the example's Go source, or empty
  std::string config;               // its modelwarden.toml, or empty
  std::vector<std::string> output;  // lines of the output block
  bool no_example = false;          // the page says why there is none
  std::string body;                 // the entry's text up to the next heading
  // The entry as the page writes it, from below its heading up to the next
  // heading, fenced blocks included (their info strings cut to the
  // language: ```go, ```text, ```toml), without blank lines at either end.
  std::string markdown;
};

class CheckCatalog {
 public:
  // Reads a page in the form above. Fails, naming the page's line, on a
  // template block outside an entry, an undecodable template, an inner
  // entry whose outer template has no single verb, or a repeated anchor.
  static Result<CheckCatalog> Parse(std::string_view page);

  const std::vector<CatalogEntry>& entries() const { return entries_; }
  // The entry whose heading carries `anchor`, or null.
  const CatalogEntry* ByAnchor(std::string_view anchor) const;
  // Whether the page has `<a id="anchor">`.
  bool HasAnchor(std::string_view anchor) const;

  // The entry of `kind` one of whose patterns `text` fits; when several
  // fit, the one whose pattern has the most literal text (an inner entry
  // before its outer one), the first in the page on a tie. Null when none
  // fits.
  const CatalogEntry* Find(TemplateKind kind, std::string_view text) const;

 private:
  // One of an entry's patterns, taken apart: the literal text between its
  // verbs, in page order.
  struct Pattern {
    size_t entry = 0;  // index into entries_
    TemplateKind kind = TemplateKind::kMessage;
    std::vector<std::string> pieces;
    size_t literal_length = 0;
  };

  std::vector<CatalogEntry> entries_;
  std::vector<std::string> anchors_;
  std::vector<Pattern> patterns_;
};

// Whether `format`, a Go printf template, prints `text` for some arguments:
// every verb stands for any text (the empty text too), "%%" for a percent.
bool MatchesTemplate(std::string_view format, std::string_view text);

// The number of bytes of `format` that are not verbs: how specific it is.
size_t LiteralLength(std::string_view format);

// The number of verbs in `format` ("%%" is none).
size_t VerbCount(std::string_view format);

// The page built into this program, and its catalogue (parsed once; a
// page that does not parse is an error of the build, reported here).
std::string_view BuiltinChecksPage();
Result<const CheckCatalog*> BuiltinCatalog();

}  // namespace mw::report

#endif  // MODELWARDEN_REPORT_CHECKCATALOG_H_
