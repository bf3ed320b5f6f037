/*
 * Checks the parser of the markdown page that describes diagnostics, and the matching of printed
 * text against the Go format strings on it. One small page feeds both the test of the parsed
 * entries and the test of their markdown, so a change to it can move indexes, blank lines and
 * expected text in both. Lookup is tested on top of parsing: a kind and a text go in, and the
 * anchor of the entry that fits comes out. Pages that break a rule of the format are written
 * inline and must be refused with a message that names the cause.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "report/checkCatalog.h"

namespace mw::report {
namespace {

TEST(MatchesTemplate, VerbsStandForAnyText) {
  struct Case {
    std::string_view format, text;
    bool want;
  };
  // A verb may match nothing, as the empty backquotes and "xyz" show, but the literal text must be
  // there in full: a missing last backquote or line feed, or an extra "!" at the end, is a
  // mismatch. A doubled percent sign is one literal percent sign, and a verb may carry an argument
  // index, a flag or a width.
  const Case kCases[] = {
      {"Invalid relation in field `%s`", "Invalid relation in field `Company`",
       true},
      {"Invalid relation in field `%s`", "Invalid relation in field ``", true},
      {"Invalid relation in field `%s`", "Invalid relation in field `Company",
       false},
      {"field %s should have a constraint",
       "field A B should have a constraint", true},
      {"Unnamed model\n", "Unnamed model\n", true},
      {"Unnamed model\n", "Unnamed model", false},
      // Pieces are found in order, and the last one anchors the end.
      {"%s and %s", "a and b and c", true},
      {"x%sy%sz", "xyz", true},
      {"x%sy%sz", "xzy", false},
      {"ab%sba", "aba", false},  // prefix and suffix must not overlap
      {"100%% %s", "100% done", true},
      {"%q and %[1]s and %-12v", "\"a\" and a and b", true},
      {"%d%%", "12%", true},
      {"no verbs", "no verbs!", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.format) + " | " + std::string(c.text));
    EXPECT_EQ(MatchesTemplate(c.format, c.text), c.want);
  }
  // Literal length counts the bytes the text must hold: a, b, c and one percent sign for the pair
  // make 4. The pair is not a verb, so the second format has 3.
  EXPECT_EQ(LiteralLength("a%sbc%%"), 4u);
  EXPECT_EQ(VerbCount("%s %q %% %[2]v"), 3u);
}

// The raw string keeps backslashes, so the \n and \" in the templates reach the parser as Go
// escapes that it has to decode. By index the entries are wrap 0, dup 1, plain 2, traces 3 and
// skipped 4; the deeper heading puts dup inside wrap.
constexpr std::string_view kPage = R"(# checks

## <a id="rules"></a>Some analyzer

### <a id="wrap"></a>Wrapper

```go message
"Invalid struct tag: %s\n"
```

#### <a id="dup"></a>Duplicated key

```go message
"duplicated tags with name \"%s\""
```

```go example
package models
```

```text output
models.go:1:1: Invalid struct tag: duplicated tags with name "gorm"

```

### <a id="plain"></a>Plain

```go message
"field %s should have a constraint"
```

**No example.** Never.

### <a id="traces"></a>Traces

```go trace
"Model: %s\n"
"Related model: %s\n"
```

## Errors

```toml config
rules = "gorm"
```

### <a id="skipped"></a>Skipped

```go error
"analysis skipped due to errors in package"
```
)";

TEST(CheckCatalog, ReadsEntriesAndSetsInnerOnesIntoTheirWrapper) {
  Result<CheckCatalog> parsed = CheckCatalog::Parse(kPage);
  ASSERT_TRUE(parsed.ok()) << parsed.status().message();
  const CheckCatalog& c = parsed.value();
  ASSERT_EQ(c.entries().size(), 5u);
  const CatalogEntry& dup = c.entries()[1];
  EXPECT_EQ(dup.anchor, "dup");
  EXPECT_EQ(dup.section, "Some analyzer");
  // The index of the enclosing entry in entries(), here wrap.
  EXPECT_EQ(dup.outer, 0);
  EXPECT_TRUE(c.entries()[0].has_inner);
  ASSERT_EQ(dup.patterns.size(), 1u);
  // The inner template takes the place of the wrapper's one verb, and the wrapper's line feed
  // stays at the end.
  EXPECT_EQ(dup.patterns[0],
            "Invalid struct tag: duplicated tags with name \"%s\"\n");
  EXPECT_EQ(dup.example, "package models\n");
  // The blank line before the closing fence counts as a line of the output.
  ASSERT_EQ(dup.output.size(), 2u);
  EXPECT_EQ(dup.output[1], "");
  EXPECT_TRUE(c.entries()[2].no_example);
  EXPECT_EQ(c.entries()[3].templates.size(), 2u);
  // A section's configuration goes with its entries, and no further.
  EXPECT_EQ(dup.config, "");
  EXPECT_EQ(c.entries()[4].config, "rules = \"gorm\"\n");
  EXPECT_TRUE(c.HasAnchor("rules"));
  EXPECT_FALSE(c.HasAnchor("Rules"));

  struct Case {
    TemplateKind kind;
    std::string_view text, want_anchor;  // "" for none
  };
  const Case kCases[] = {
      // The inner entry is more specific than its wrapper.
      {TemplateKind::kMessage,
       "Invalid struct tag: duplicated tags with name \"gorm\"\n", "dup"},
      {TemplateKind::kMessage, "Invalid struct tag: unclosed backtick in tag\n",
       "wrap"},
      {TemplateKind::kMessage, "field Friends should have a constraint",
       "plain"},
      {TemplateKind::kMessage, "something else", ""},
      // Kinds are apart: a trace template never names a diagnostic.
      {TemplateKind::kMessage, "Model: User\n", ""},
      {TemplateKind::kTrace, "Related model: User\n", "traces"},
      {TemplateKind::kError, "analysis skipped due to errors in package",
       "skipped"},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.text);
    // Null stands for an empty want_anchor, so one table covers hits and misses.
    const CatalogEntry* e = c.Find(k.kind, k.text);
    EXPECT_EQ(e == nullptr ? "" : e->anchor, k.want_anchor);
  }
}

// An entry's markdown is the page's text of it, blocks included, up to the
// next heading of any level (an inner entry's too), without the blank lines
// around it; block info strings are cut to their language.
TEST(CheckCatalog, EntryMarkdown) {
  Result<CheckCatalog> parsed = CheckCatalog::Parse(kPage);
  ASSERT_TRUE(parsed.ok()) << parsed.status().message();
  const CheckCatalog& c = parsed.value();
  // The template keeps its Go escapes as the page writes them, while patterns hold them decoded.
  EXPECT_EQ(c.ByAnchor("wrap")->markdown,
            "```go\n\"Invalid struct tag: %s\\n\"\n```\n");
  EXPECT_EQ(c.ByAnchor("dup")->markdown,
            "```go\n\"duplicated tags with name \\\"%s\\\"\"\n```\n\n"
            "```go\npackage models\n```\n\n"
            "```text\nmodels.go:1:1: Invalid struct tag: duplicated tags with "
            "name \"gorm\"\n\n```\n");
  EXPECT_EQ(c.ByAnchor("plain")->markdown,
            "```go\n\"field %s should have a constraint\"\n```\n\n"
            "**No example.** Never.\n");
  EXPECT_EQ(c.ByAnchor("rules"), nullptr);  // an anchor, but no entry
}

TEST(CheckCatalog, RefusesMalformedPages) {
  struct Case {
    std::string_view name, page, want;
  };
  const Case kCases[] = {
      {"template without an entry", "## S\n\n```go message\n\"x\"\n```\n",
       "line 3: a template block needs an anchored"},
      {"heading without anchor", "### Title\n```go message\n\"x\"\n```\n",
       "line 2: a template block needs"},
      {"not a literal", "### <a id=\"a\"></a>T\n```go message\nx\n```\n",
       "line 2: a template is one Go string literal"},
      {"unknown escape",
       "### <a id=\"a\"></a>T\n```go message\n\"\\x41\"\n```\n",
       "a template is one Go string literal"},
      {"unclosed block", "### <a id=\"a\"></a>T\n```go message\n\"x\"\n",
       "line 2: a fenced block"},
      {"repeated anchor", "<a id=\"a\"></a>\n\n<a id=\"a\"></a>\n",
       "line 3: anchor \"a\" is used twice"},
      {"wrapper with two verbs",
       "### <a id=\"w\"></a>W\n```go message\n\"%s: %s\"\n```\n#### <a "
       "id=\"i\"></a>I\n"
       "```go message\n\"x\"\n```\n",
       "line 5: the entry above \"i\" must have one template with one verb"},
      {"configuration under an entry",
       "## S\n### <a id=\"a\"></a>T\n```go message\n\"x\"\n```\n"
       "```toml config\nrules = \"gorm\"\n```\n",
       "line 6: a configuration block stands under a \"## \" heading"},
      {"kinds mixed in an entry",
       "### <a id=\"a\"></a>T\n```go message\n\"x\"\n```\n```go "
       "trace\n\"y\"\n```\n",
       "one kind"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<CheckCatalog> parsed = CheckCatalog::Parse(c.page);
    ASSERT_FALSE(parsed.ok());
    // The expected text is a part of the message, so the wording around it is free to change.
    EXPECT_NE(parsed.status().message().find(c.want), std::string::npos)
        << parsed.status().message();
  }
}

}  // namespace
}  // namespace mw::report
