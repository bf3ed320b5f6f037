/*
 * Checks the reader that turns the JSON of an analysis run into flat lists of findings and errors.
 * A document nests packages, then analyzers, then either a list of diagnostics or one error
 * object, and the reader copies the two outer keys into what it returns. The first test follows a
 * good document through to the fields; the second feeds input that goes wrong at successive depths
 * and expects a refusal that names the place.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "report/readResults.h"

namespace mw::report {
namespace {

TEST(ReadResults, ReadsFindingsAndErrorsInDocumentOrder) {
  constexpr std::string_view kDoc = R"({
	"example.com/a": {
		"GormNullSafety": {
			"error": "analysis skipped due to errors in package"
		}
	},
	"example.com/b": {
		"GormRelationsCheck": [
			{
				"category": "c",
				"posn": "/m/b/x.go:3:2",
				"message": "Unnamed model\n",
				"suggested_fixes": [],
				"related": []
			},
			{
				"posn": "-",
				"message": "second"
			},
			{
				"category": "sql-tag",
				"posn": "/m/b/x.go:4:2",
				"message": "third",
				"url": "https://example.com/checks.md#gorm-sql-tag"
			}
		]
	}
}
)";
  Results r;
  // The raw string holds \n as a JSON escape, so the line feed in the first message comes from
  // decoding the JSON.
  ASSERT_TRUE(ReadResults(kDoc).get(r).ok());
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].package, "example.com/a");
  EXPECT_EQ(r.errors[0].analyzer, "GormNullSafety");
  EXPECT_EQ(r.errors[0].text, "analysis skipped due to errors in package");
  // Findings and errors go to separate lists, so document order holds within each list. The second
  // finding has no category and no url, and both read as empty strings.
  ASSERT_EQ(r.findings.size(), 3u);
  EXPECT_EQ(r.findings[0].posn, "/m/b/x.go:3:2");
  EXPECT_EQ(r.findings[0].message, "Unnamed model\n");
  EXPECT_EQ(r.findings[0].category, "c");
  EXPECT_EQ(r.findings[1].message, "second");
  EXPECT_EQ(r.findings[1].category, "");
  EXPECT_EQ(r.findings[1].url, "");
  // A finding of a named check: its name and its link.
  EXPECT_EQ(r.findings[2].category, "sql-tag");
  EXPECT_EQ(r.findings[2].url, "https://example.com/checks.md#gorm-sql-tag");

  // The same r is filled again: a read replaces the earlier findings and errors and does not add
  // to them.
  ASSERT_TRUE(ReadResults("{}\n").get(r).ok());
  EXPECT_TRUE(r.findings.empty());
  EXPECT_TRUE(r.errors.empty());
}

// Whatever is not a document of modelwarden -json is refused with a message
// that says what and where; nothing of it becomes a report.
TEST(ReadResults, RefusesWhatIsNotOurDocument) {
  struct Case {
    std::string_view name, input, want;
  };
  // The cases run from the bytes as a whole down to single keys. Diagnostics count from 1, and
  // where both lack a message the first one is named. Unknown keys are refused, not skipped.
  const Case kCases[] = {
      {"empty", "", "the input is empty"},
      {"blank", " \n\t", "the input is empty"},
      {"truncated", "{\"p\": {\"A\": [{\"posn\": \"x.go:1:1\"",
       "not valid JSON"},
      {"two documents", "{} {}", "not valid JSON"},
      {"not JSON", "x.go:1:2: Unnamed model", "not valid JSON"},
      {"invalid UTF-8",
       "{\"p\": {\"A\": [{\"posn\": \"\xff\", \"message\": \"m\"}]}}",
       "not valid JSON"},
      {"a list", "[]", "the document is a list, not an object of packages"},
      {"package not an object", "{\"p\": []}",
       "package \"p\": a list, not an object"},
      {"analyzer a string", "{\"p\": {\"A\": \"x\"}}",
       "package \"p\", analyzer \"A\": a string, not a list of diagnostics or "
       "an error object"},
      {"error not a string", "{\"p\": {\"A\": {\"error\": 1}}}",
       "\"error\" is a number"},
      {"error with more keys", "{\"p\": {\"A\": {\"error\": \"e\", \"x\": 1}}}",
       "unexpected key \"x\" in an error object"},
      {"empty error object", "{\"p\": {\"A\": {}}}",
       "exactly the key \"error\""},
      {"diagnostic not an object", "{\"p\": {\"A\": [1]}}",
       "diagnostic 1: a diagnostic is a number"},
      {"no posn", "{\"p\": {\"A\": [{\"message\": \"m\"}]}}",
       "diagnostic 1: a diagnostic has no \"posn\""},
      {"no message", "{\"p\": {\"A\": [{\"posn\": \"-\"}, {\"posn\": \"-\"}]}}",
       "diagnostic 1: a diagnostic has no \"message\""},
      {"message not a string",
       "{\"p\": {\"A\": [{\"posn\": \"-\", \"message\": null}]}}",
       "\"message\" is null, not a string"},
      {"foreign key",
       "{\"p\": {\"A\": [{\"posn\": \"-\", \"message\": \"m\", \"severity\": "
       "\"x\"}]}}",
       "unexpected key \"severity\" in a diagnostic"},
      {"related not a list",
       "{\"p\": {\"A\": [{\"posn\": \"-\", \"message\": \"m\", \"related\": "
       "{}}]}}",
       "\"related\" is an object, not a list"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<Results> r = ReadResults(c.input);
    // This has to come before the message is looked at, since only a failed read has one to
    // compare.
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.status().message().find(c.want), std::string::npos)
        << r.status().message();
  }
}

}  // namespace
}  // namespace mw::report
