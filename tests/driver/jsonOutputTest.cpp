// The JSON results tree: layout, key order, omitted keys and escapes, as
// Go's encoding/json MarshalIndent(tree, "", "\t") writes the same tree.

#include "driver/jsonOutput.h"

#include <gtest/gtest.h>

#include "gofront/position.h"

namespace mw::driver {
namespace {

using analysis::Diagnostic;

class JsonTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = fset_.AddFile("/x/a.go", 20);
    a_->AddLine(10);
    b_ = fset_.AddFile("/x/b.go", 30);
    b_->AddLine(5);
    b_->AddLine(10);
  }

  gofront::FileSet fset_;
  gofront::File* a_ = nullptr;
  gofront::File* b_ = nullptr;
};

// The expected text was produced by Go's encoding/json from the same data:
// byte order of keys ("B" before "b/pkg", "A" before "Z"), omitted empty
// category/fixes/related, a fix without edits as null, HTML-safe escapes,
// U+2028, control bytes and invalid UTF-8.
TEST_F(JsonTreeTest, MatchesGoMarshalIndent) {
  Diagnostic full;
  full.pos = a_->PosAt(1);
  full.category = "cat";
  full.message = "m <&>\n";
  analysis::SuggestedFix fix1;
  fix1.message = "fix1";
  fix1.edits.push_back({a_->PosAt(3), a_->PosAt(5), "new"});
  fix1.edits.push_back({a_->PosAt(7), gofront::kNoPos, ""});
  analysis::SuggestedFix fix2;
  fix2.message = "fix2";
  full.suggested_fixes = {fix1, fix2};
  full.related.push_back({b_->PosAt(13), gofront::kNoPos, "rel"});
  full.related.push_back({gofront::kNoPos, gofront::kNoPos, "r2"});

  Diagnostic nopos;
  nopos.message = "\u2028\x01";
  Diagnostic bad_utf8;
  bad_utf8.pos = a_->PosAt(11);
  bad_utf8.message = "q\xff";

  JsonTree tree;
  std::vector<Diagnostic> z = {full};
  std::vector<Diagnostic> x = {nopos, bad_utf8};
  tree.Add(fset_, "b/pkg", "Z", z, std::nullopt);
  // An error wins over diagnostics.
  tree.Add(fset_, "b/pkg", "A", z, "analysis skipped due to errors in package");
  tree.Add(fset_, "B", "X", x, std::nullopt);
  // Neither error nor diagnostics: nothing is added.
  tree.Add(fset_, "C", "X", {}, std::nullopt);

  EXPECT_EQ(tree.Text(), R"json({
	"B": {
		"X": [
			{
				"posn": "-",
				"message": "\u2028\u0001"
			},
			{
				"posn": "/x/a.go:2:2",
				"message": "q\ufffd"
			}
		]
	},
	"b/pkg": {
		"A": {
			"error": "analysis skipped due to errors in package"
		},
		"Z": [
			{
				"category": "cat",
				"posn": "/x/a.go:1:2",
				"message": "m \u003c\u0026\u003e\n",
				"suggested_fixes": [
					{
						"message": "fix1",
						"edits": [
							{
								"filename": "/x/a.go",
								"start": 3,
								"end": 5,
								"new": "new"
							},
							{
								"filename": "/x/a.go",
								"start": 7,
								"end": 7,
								"new": ""
							}
						]
					},
					{
						"message": "fix2",
						"edits": null
					}
				],
				"related": [
					{
						"posn": "/x/b.go:3:4",
						"message": "rel"
					},
					{
						"posn": "-",
						"message": "r2"
					}
				]
			}
		]
	}
}
)json");
}

// A finding of a named check: its name is the category, and its link the
// "url" after the message (a key Go's own output does not have).
TEST_F(JsonTreeTest, CheckNameAndLink) {
  Diagnostic d;
  d.pos = a_->PosAt(1);
  d.category = "sql-tag";
  d.message = "m";
  d.url = "https://example.com/checks.md#gorm-sql-tag";
  JsonTree tree;
  std::vector<Diagnostic> list = {d};
  tree.Add(fset_, "p", "GormNullSafety", list, std::nullopt);
  EXPECT_EQ(tree.Text(), R"json({
	"p": {
		"GormNullSafety": [
			{
				"category": "sql-tag",
				"posn": "/x/a.go:1:2",
				"message": "m",
				"url": "https://example.com/checks.md#gorm-sql-tag"
			}
		]
	}
}
)json");
}

TEST_F(JsonTreeTest, EmptyTreeIsBraces) {
  JsonTree tree;
  tree.Add(fset_, "p", "GormNullSafety", {}, std::nullopt);
  EXPECT_TRUE(tree.empty());
  EXPECT_EQ(tree.Text(), "{}\n");
}

// The example of one relations diagnostic, tab by tab.
TEST_F(JsonTreeTest, OneDiagnosticLayout) {
  Diagnostic d;
  d.pos = a_->PosAt(12);
  d.message = "Invalid relation in field `Company`";
  JsonTree tree;
  std::vector<Diagnostic> ds = {d};
  tree.Add(fset_, "example.com/shop/models", "GormRelationsCheck", ds,
           std::nullopt);
  EXPECT_EQ(tree.Text(),
            "{\n"
            "\t\"example.com/shop/models\": {\n"
            "\t\t\"GormRelationsCheck\": [\n"
            "\t\t\t{\n"
            "\t\t\t\t\"posn\": \"/x/a.go:2:3\",\n"
            "\t\t\t\t\"message\": \"Invalid relation in field `Company`\"\n"
            "\t\t\t}\n"
            "\t\t]\n"
            "\t}\n"
            "}\n");
}

}  // namespace
}  // namespace mw::driver
