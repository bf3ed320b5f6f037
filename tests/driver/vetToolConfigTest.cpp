// Decoding of the configuration file that `go vet` hands to a vet tool.

#include <gtest/gtest.h>

#include <string>

#include "driver/vetConfig.h"

namespace mw::driver {
namespace {

// A configuration as the go command writes it (trimmed), with every key.
constexpr std::string_view kFullConfig = R"({
	"ID": "example.com/shop/models [example.com/shop/models.test]",
	"Compiler": "gc",
	"Dir": "/src/shop/models",
	"ImportPath": "example.com/shop/models",
	"GoFiles": ["/src/shop/models/a.go", "/src/shop/models/b.go"],
	"NonGoFiles": ["/src/shop/models/asm.s"],
	"IgnoredFiles": ["/src/shop/models/x_windows.go"],
	"ModulePath": "example.com/shop",
	"ModuleVersion": "",
	"ImportMap": {"fmt": "fmt", "example.com/shop/base": "example.com/shop/base"},
	"PackageFile": {"fmt": "/cache/fmt.a"},
	"Standard": {"fmt": true, "unsafe": true},
	"PackageVetx": {"fmt": "/tmp/b001/vet.out"},
	"VetxOnly": true,
	"VetxOutput": "/tmp/b002/vet.out",
	"Stdout": "/tmp/b002/vet.stdout",
	"GoVersion": "go1.22",
	"FixArchive": "",
	"SucceedOnTypecheckFailure": true
})";

// Decoding reports through a status and fills c, so the check is fatal before any field is read.
// Lists are compared whole, which also fixes their order, and the at() lookups throw when an entry
// is absent, so a lost key fails the test too.
TEST(DecodeVetConfig, ReadsEveryKeyTheGoCommandWrites) {
  VetConfig c;
  ASSERT_TRUE(DecodeVetConfig(kFullConfig).get(c).ok());
  EXPECT_EQ(c.ID, "example.com/shop/models [example.com/shop/models.test]");
  EXPECT_EQ(c.Compiler, "gc");
  EXPECT_EQ(c.Dir, "/src/shop/models");
  EXPECT_EQ(c.ImportPath, "example.com/shop/models");
  EXPECT_EQ(c.GoFiles, (std::vector<std::string>{"/src/shop/models/a.go",
                                                 "/src/shop/models/b.go"}));
  EXPECT_EQ(c.NonGoFiles, std::vector<std::string>{"/src/shop/models/asm.s"});
  EXPECT_EQ(c.IgnoredFiles,
            std::vector<std::string>{"/src/shop/models/x_windows.go"});
  EXPECT_EQ(c.ModulePath, "example.com/shop");
  EXPECT_EQ(c.ModuleVersion, "");
  EXPECT_EQ(c.ImportMap.size(), 2u);
  EXPECT_EQ(c.ImportMap.at("example.com/shop/base"), "example.com/shop/base");
  EXPECT_EQ(c.PackageFile.at("fmt"), "/cache/fmt.a");
  EXPECT_EQ(c.Standard, (std::map<std::string, bool>{{"fmt", true}, {"unsafe", true}}));
  EXPECT_EQ(c.PackageVetx.at("fmt"), "/tmp/b001/vet.out");
  EXPECT_TRUE(c.VetxOnly);
  EXPECT_EQ(c.VetxOutput, "/tmp/b002/vet.out");
  EXPECT_EQ(c.Stdout, "/tmp/b002/vet.stdout");
  EXPECT_EQ(c.GoVersion, "go1.22");
  EXPECT_TRUE(c.SucceedOnTypecheckFailure);
}

// encoding/json matches a key to a field exactly, else without regard to
// case; unknown keys are skipped whatever their value.
TEST(DecodeVetConfig, MatchesKeysIgnoringCaseAndSkipsUnknownOnes) {
  VetConfig c;
  ASSERT_TRUE(DecodeVetConfig(R"({
    "gofiles": ["a.go"],
    "IMPORTPATH": "p",
    "vetxONLY": true,
    "Extra": {"deep": [1, {"x": null}]},
    "importmap": {"k": "v"},
    "GoFile": "not a field",
    "Pac\u212Aage": 1
  })")
                  .get(c)
                  .ok());
  EXPECT_EQ(c.GoFiles, std::vector<std::string>{"a.go"});
  EXPECT_EQ(c.ImportPath, "p");
  EXPECT_TRUE(c.VetxOnly);
  EXPECT_EQ(c.ImportMap.at("k"), "v");
}

// Go folds KELVIN SIGN onto k and LONG S onto s; a key written with them
// (raw UTF-8, not an escape) still names the field.
TEST(DecodeVetConfig, FoldsTheTwoNonAsciiRunesGoFoldsOntoAsciiLetters) {
  VetConfig c;
  // The literal is split after \xAA because a hex escape takes every hex digit that follows, and
  // the a of "ageFile" is one. The bytes E2 84 AA are KELVIN SIGN, C5 BF is LONG S and C3 AF is ï.
  const std::string json = "{\"Pac\xE2\x84\xAA" "ageFile\": {\"fmt\": \"f.a\"}, "
                           "\"GoFile\xC5\xBF\": [\"x.go\"], "
                           "\"Comp\xC3\xAFler\": \"gc\"}";
  ASSERT_TRUE(DecodeVetConfig(json).get(c).ok());
  EXPECT_EQ(c.PackageFile.at("fmt"), "f.a");
  EXPECT_EQ(c.GoFiles, std::vector<std::string>{"x.go"});
  EXPECT_EQ(c.Compiler, "");  // ï folds onto nothing ASCII
}

// null, duplicates and empty values behave as encoding/json's do.
TEST(DecodeVetConfig, NullAndDuplicateKeysFollowEncodingJson) {
  VetConfig c;
  // Keys take effect in the order written, and names differing in case count as the same field. So
  // "id": null comes after "first" and leaves it alone, while GOFILES replaces the two-element
  // list with its one element.
  ASSERT_TRUE(DecodeVetConfig(R"({
    "ID": "first", "id": null,
    "GoFiles": ["a.go", "b.go"], "GOFILES": ["c.go"],
    "ImportMap": {"a": "A"}, "ImportMap": {"b": "B", "n": null},
    "Standard": {"x": true}, "Standard": null,
    "VetxOnly": true, "VetxOnly": null
  })")
                  .get(c)
                  .ok());
  EXPECT_EQ(c.ID, "first");                                  // null: kept
  EXPECT_EQ(c.GoFiles, std::vector<std::string>{"c.go"});    // list replaced
  EXPECT_EQ(c.ImportMap, (std::map<std::string, std::string>{
                             {"a", "A"}, {"b", "B"}, {"n", ""}}));  // merged
  EXPECT_TRUE(c.Standard.empty());                           // null: emptied
  // As with a text, null leaves a bool at its earlier value; it does not reset it to false.
  EXPECT_TRUE(c.VetxOnly);

  VetConfig empty;
  // A top-level null is accepted and sets nothing, unlike the array and the bare text in the next
  // test, which are errors.
  ASSERT_TRUE(DecodeVetConfig("null").get(empty).ok());
  EXPECT_TRUE(empty.GoFiles.empty());
  ASSERT_TRUE(DecodeVetConfig("{}").get(empty).ok());
  EXPECT_EQ(empty.ID, "");
}

TEST(DecodeVetConfig, ValuesOfTheWrongTypeAreErrorsInEncodingJsonWords) {
  struct Case {
    std::string_view name, json, want;
  };
  // A wrong value names the type of the place it was meant for: an element of GoFiles is "string",
  // the whole field "[]string". The field is spelled as in the Go struct even if the input wrote
  // it in another case, as vetxoutput shows. Input that ends too early gets the syntax message
  // instead.
  const Case kCases[] = {
      {"number for a text", R"({"ID": 7})",
       "json: cannot unmarshal number into Go struct field Config.ID of type string"},
      {"number in a list", R"({"GoFiles": ["a.go", 3]})",
       "json: cannot unmarshal number into Go struct field Config.GoFiles of type string"},
      {"text for a list", R"({"GoFiles": "a.go"})",
       "json: cannot unmarshal string into Go struct field Config.GoFiles of type []string"},
      {"array for a map", R"({"ImportMap": ["fmt"]})",
       "json: cannot unmarshal array into Go struct field Config.ImportMap of type map[string]string"},
      {"bool in a text map", R"({"PackageVetx": {"fmt": false}})",
       "json: cannot unmarshal bool into Go struct field Config.PackageVetx of type string"},
      {"text in a bool map", R"({"Standard": {"fmt": "yes"}})",
       "json: cannot unmarshal string into Go struct field Config.Standard of type bool"},
      {"text for a bool", R"({"VetxOnly": "true"})",
       "json: cannot unmarshal string into Go struct field Config.VetxOnly of type bool"},
      {"object for a text, key in other case", R"({"vetxoutput": {}})",
       "json: cannot unmarshal object into Go struct field Config.VetxOutput of type string"},
      {"first error wins", R"({"ID": 1, "Dir": true})",
       "json: cannot unmarshal number into Go struct field Config.ID of type string"},
      {"not an object", R"(["a.go"])",
       "json: cannot unmarshal array into Go value of type Config"},
      {"a bare text", R"("x")",
       "json: cannot unmarshal string into Go value of type Config"},
      {"empty input", "", "unexpected end of JSON input"},
      {"blank input", " \n\t", "unexpected end of JSON input"},
      {"cut short", R"({"ID": "x", "GoFiles": [)", "unexpected end of JSON input"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VetConfig config;
    Status s = DecodeVetConfig(c.json).get(config);
    // Fatal, so that a case which wrongly decodes stops here and is not compared by message.
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message(), c.want);
  }
}

// encoding/json reads values nested 10000 deep (the top-level object
// counts) and refuses one level more, naming the bracket; a key it skips
// is no exception. Go 1.27's go command nests an object under "Module".
TEST(DecodeVetConfig, NestingDepthAsEncodingJsonLimitsIt) {
  // Builds a configuration whose "Module" value is inner wrapped in the given number of brackets.
  // Objects need a key at each level, so two levels of braces give {"Replace": {"Replace": null}}.
  // The enclosing object adds one to the depth: 9999 levels reach 10000, the deepest accepted, and
  // 10000 levels go one over.
  auto nested = [](char open, char close, int levels,
                   std::string_view inner = "null") {
    std::string json = "{\"GoFiles\": [\"a.go\"], \"Module\": ";
    for (int i = 0; i < levels; ++i) {
      json += open;
      if (open == '{') json += "\"Replace\": ";
    }
    json += inner;
    // Closes as many levels as were opened, so the text is well formed and depth is the sole
    // reason to refuse it.
    for (int i = 0; i < levels; ++i) json += close;
    return json + "}";
  };
  struct Case {
    // Owning strings, because nested() returns temporaries that a string_view would outlive.
    std::string name, json, want;  // want: the error, empty for none
  };
  // The empty arrays show that the opening bracket itself is refused, whatever it holds. The
  // bracket in a text sits at the limit and includes an escaped quote, so a scan that ended the
  // string there would count the next bracket as nesting. A million levels must give the same
  // error, which a decoder that recursed without a limit could not promise.
  const Case kCases[] = {
      {"Go 1.27's module object",
       R"({"GoFiles": ["a.go"], "Module": {"Path": "m", "Main": true,)"
       R"( "Replace": {"Path": "r"}, "Error": {"Err": "x"}}})",
       ""},
      {"arrays at the limit", nested('[', ']', 9999), ""},
      {"objects at the limit", nested('{', '}', 9999), ""},
      {"arrays past the limit", nested('[', ']', 10000),
       "invalid character '[' exceeded max depth"},
      {"empty arrays past the limit", nested('[', ']', 10000, ""),
       "invalid character '[' exceeded max depth"},
      {"a bracket in a text is no nesting",
       nested('[', ']', 9999, "\"[\\\"[\""), ""},
      {"objects past the limit", nested('{', '}', 10000),
       "invalid character '{' exceeded max depth"},
      {"far past the limit", nested('[', ']', 1000000),
       "invalid character '[' exceeded max depth"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VetConfig config;
    Status s = DecodeVetConfig(c.json).get(config);
    // One comparison serves both outcomes, since a successful status is expected to have an empty
    // message.
    EXPECT_EQ(s.message(), c.want);
    if (s.ok()) {
      // GoFiles comes before the nested value, so this shows that skipping "Module" keeps what was
      // already decoded.
      EXPECT_EQ(config.GoFiles, std::vector<std::string>{"a.go"});
    }
  }
}

TEST(DecodeVetConfig, MalformedJsonIsAnError) {
  // In order: a missing value, a missing colon, a trailing comma, text after a complete object, a
  // cut literal, a raw control character in a string, and a byte that starts no JSON value. The
  // escape \x01b takes the b as a hex digit, so that string holds the single byte 0x1B, which JSON
  // allows only in escaped form.
  const std::string_view kBad[] = {
      R"({"ID": })", R"({"ID" "x"})", R"({"ID": "x",})", R"({"ID": "x"} extra)",
      R"({"ID": tru})", "{\"ID\": \"a\x01b\"}", "\xff",
  };
  for (std::string_view json : kBad) {
    SCOPED_TRACE(json);
    VetConfig config;
    Status s = DecodeVetConfig(json).get(config);
    ASSERT_FALSE(s.ok());
    EXPECT_FALSE(s.message().empty());
    // The wording of syntax errors is left open here, but they must not look like type errors,
    // which carry this prefix.
    EXPECT_EQ(s.message().find("json: cannot unmarshal"), std::string::npos);
  }
}

}  // namespace
}  // namespace mw::driver
