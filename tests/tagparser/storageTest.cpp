// Parse and ParseSubtag: the whole struct tag grammar, from the tag text as
// the model table passes it (literal delimiters removed, escapes as
// written) to the parsed keys, parameters with their arguments, and options.

#include "tagparser/storage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

namespace mw::tagparser {
namespace {

// Texts are written in double quotes with \ and " escaped, so that empty
// texts, spaces and quote characters show unambiguously.
std::string shown(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // Every backslash of a parsed text therefore shows twice in the expected dumps: a value that
    // ends in one backslash is printed as "a\\".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// One line per key, then one line per parameter (with its Args) and per
// option, in the parsed order.
std::string dumpTag(const Tag& tag) {
  // The value is the tag's first option, or empty when there is none, so it normally repeats the
  // first option line below it.
  std::string out = "tag " + shown(tag.name) + " value " + shown(tag.value) + "\n";
  for (const TagParam& p : tag.params) {
    out += "  param " + shown(p.Name) + "=" + shown(p.Value) + " args";
    // Each argument is quoted on its own, so an empty one shows as "" between its neighbours, as
    // in "a" "" "b", instead of vanishing into the spaces.
    for (const std::string& a : p.Args) out += " " + shown(a);
    out += "\n";
  }
  for (const std::string& o : tag.options) out += "  option " + shown(o) + "\n";
  return out;
}

// Success and failure become one text, so a single want field serves both. A dump starts with "tag
// ", so it cannot be taken for an error, and a text without keys gives an empty string.
std::string dumpParse(std::string_view input) {
  Result<Storage> r = Parse(input);
  if (!r.ok()) return "error: " + r.status().message();
  std::string out;
  for (const Tag& tag : r.value().tags) out += dumpTag(tag);
  return out;
}

// The want field is compared with the whole output of dumpParse, so an extra, missing or reordered
// line fails the case.
struct Case {
  std::string_view name;
  std::string_view input;
  std::string_view want;
};

// The grammar's reference examples, each written out in full.
constexpr Case kWorkedExamples[] = {
    {"parameters and an option", R"t(gorm:"column:user_name;type:varchar(100);not null")t",
     R"t(tag "gorm" value "not null"
  param "column"="user_name" args "user_name"
  param "type"="varchar(100)" args "varchar(100)"
  option "not null"
)t"},
    {"two keys", R"t(json:"name,omitempty" gorm:"foreignKey:CompanyId;references:Id")t",
     R"t(tag "json" value "name,omitempty"
  option "name,omitempty"
tag "gorm" value ""
  param "foreignKey"="CompanyId" args "CompanyId"
  param "references"="Id" args "Id"
)t"},
    {"only the first colon splits",
     R"t(gorm:"many2many:user_languages;constraint:OnDelete:CASCADE")t",
     R"t(tag "gorm" value ""
  param "many2many"="user_languages" args "user_languages"
  param "constraint"="OnDelete:CASCADE" args "OnDelete:CASCADE"
)t"},
    {"apostrophes group a semicolon; commas give args",
     R"t(gorm:"default:'a;b';index:idx_name,unique")t",
     R"t(tag "gorm" value ""
  param "default"="a;b" args "a;b"
  param "index"="idx_name,unique" args "idx_name" "unique"
)t"},
    {"escaped semicolon", R"t(gorm:"comment:a\;b")t",
     R"t(tag "gorm" value ""
  param "comment"="a;b" args "a;b"
)t"},
    {"escaped double quotes enclose a value", R"t(gorm:"default:\"x\"")t",
     R"t(tag "gorm" value ""
  param "default"="x" args "x"
)t"},
    {"escaped double quotes group nothing", R"t(gorm:"default:\"a;b\"")t",
     R"t(tag "gorm" value "b\""
  param "default"="\"a" args "\"a"
  option "b\""
)t"},
    {"escaped backslash keeps the semicolon a delimiter", R"t(gorm:"x:a\\;b")t",
     R"t(tag "gorm" value "b"
  param "x"="a\\" args "a\\"
  option "b"
)t"},
    {"blank and empty items", R"t(gorm:"  ; primaryKey ;;")t",
     R"t(tag "gorm" value ""
  option ""
  option "primaryKey"
)t"},
    {"trimmed value; empty quoted value", R"t(gorm:"size: 10 ; default:''")t",
     R"t(tag "gorm" value ""
  param "size"="10" args "10"
  param "default"="" args ""
)t"},
    {"empty content", R"t(gorm:"")t", "tag \"gorm\" value \"\"\n"},
    {"space inside the quotes does not split", R"t(gorm:"a b")t",
     R"t(tag "gorm" value "a b"
  option "a b"
)t"},
    {"empty key", R"t(:"x")t",
     R"t(tag "" value "x"
  option "x"
)t"},
    {"repeated key", R"t(gorm:"a" gorm:"b")t", R"t(error: duplicated tags with name "gorm")t"},
    {"parameter without a name", R"t(gorm:":x")t",
     R"t(error: invalid param with empty name and value "x")t"},
    {"repeated parameter", R"t(gorm:"a:1;a:2")t", R"t(error: duplicated param "a" in tag)t"},
    {"apostrophe opens a sub-tag group", R"t(json:"it's")t",
     "error: unclosed backtick in tag"},
    {"unclosed top-level quote", R"t(gorm:"x)t", "error: unclosed backtick in tag"},
    {"content too short", R"t(gorm:x)t", "error: Invalid `gorm` tag syntax"},
    {"apostrophes do not quote a content", R"t(gorm:'x')t",
     "error: `gorm` tag value must be in quotation marks"},
    {"escaped quotes do not quote a content", R"t(gorm:\"x\")t",
     "error: `gorm` tag value must be in quotation marks"},
};

// Two rows repay a trace. In default:\"a;b\" the escaped quotes open no group, so the semicolon
// splits it into the parameter value "a and the option b", each with a stray quote. In "  ;
// primaryKey ;;" the blank first item is kept as an empty option and so becomes the tag's value,
// while the items of no length at all after primaryKey add nothing.
TEST(Parse, WorkedExamples) {
  for (const Case& c : kWorkedExamples) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dumpParse(c.input), c.want) << "input: " << c.input;
  }
}

// Only spaces part the keys. With a tab, all of "a"<tab>json:"b" is the content of gorm; its outer
// quotes come off and the first colon splits the rest into the name a"<tab>json and the value "b.
// In x:\\\;y the first two backslashes give one and the third escapes the semicolon, so the value
// is \;y. The Unicode row breaks its literal before 10 because the escape \xA0 would otherwise
// take those digits too.
constexpr Case kEdgeCases[] = {
    {"lone escaped apostrophe is kept", R"t(gorm:"default:\'")t",
     R"t(tag "gorm" value ""
  param "default"="'" args "'"
)t"},
    {"escaped quotes of two kinds are no pair", R"t(gorm:"default:\'a\"")t",
     R"t(tag "gorm" value ""
  param "default"="'a\"" args "'a\""
)t"},
    {"unescaped lone quote in a value", R"t(gorm:"default:'a")t",
     "error: unclosed backtick in tag"},
    {"quote groups nest", R"t(gorm:"default:'x\"y;z\"w'")t",
     R"t(tag "gorm" value ""
  param "default"="x\"y;z\"w" args "x\"y;z\"w"
)t"},
    {"an option keeps its quotes", R"t(gorm:"'x'")t",
     R"t(tag "gorm" value "'x'"
  option "'x'"
)t"},
    {"empty argument in the middle", R"t(gorm:"index:a,,b")t",
     R"t(tag "gorm" value ""
  param "index"="a,,b" args "a" "" "b"
)t"},
    {"repeated options kept in order", R"t(gorm:"unique;not null;unique")t",
     R"t(tag "gorm" value "unique"
  option "unique"
  option "not null"
  option "unique"
)t"},
    {"three backslashes before a semicolon", R"t(gorm:"x:\\\;y")t",
     R"t(tag "gorm" value ""
  param "x"="\\;y" args "\\;y"
)t"},
    {"four backslashes are two pairs", R"t(gorm:"x:a\\\\;b")t",
     R"t(tag "gorm" value "b"
  param "x"="a\\\\" args "a\\\\"
  option "b"
)t"},
    {"a tab does not separate keys", "gorm:\"a\"\tjson:\"b\"",
     "tag \"gorm\" value \"\"\n  param \"a\\\"\tjson\"=\"\\\"b\" args \"\\\"b\"\n"},
    {"keys are case-sensitive", R"t(Gorm:"a" gorm:"b")t",
     R"t(tag "Gorm" value "a"
  option "a"
tag "gorm" value "b"
  option "b"
)t"},
    {"empty name after trimming; value unquoted", R"t(gorm:" :'y'")t",
     R"t(error: invalid param with empty name and value "y")t"},
    {"top-level split fails before any content", R"t(gorm:"a:1;a:2" json:"x)t",
     "error: unclosed backtick in tag"},
    {"content error of a repeated key comes first", R"t(gorm:"a" gorm:"b:1;b:2")t",
     R"t(error: duplicated param "b" in tag)t"},
    {"an earlier key's error wins", R"t(gorm:x json:'y')t", "error: Invalid `gorm` tag syntax"},
    {"empty text", "", ""},
    {"spaces only", "   ", ""},
    {"spaces around keys", R"t(  gorm:"a"   json:"b"  )t",
     R"t(tag "gorm" value "a"
  option "a"
tag "json" value "b"
  option "b"
)t"},
    {"a blank item between keys is passed over", "gorm:\"a\" \t json:\"b\"",
     R"t(tag "gorm" value "a"
  option "a"
tag "json" value "b"
  option "b"
)t"},
    {"a bare word has no key", R"t(gorm:"a" readonly)t",
     R"t(error: missing `:` after key "readonly")t"},
    {"a space between key and content", R"t(gorm :"a")t",
     R"t(error: missing `:` after key "gorm")t"},
    {"a space after the colon", R"t(gorm: "a")t", "error: Invalid `gorm` tag syntax"},
    {"Unicode white space is trimmed",
     "gorm:\"size:\xC2\xA0" "10\xE3\x80\x80;\xE2\x80\xA8primaryKey\xC2\x85\"",
     R"t(tag "gorm" value "primaryKey"
  param "size"="10" args "10"
  option "primaryKey"
)t"},
    {"zero-width space and invalid bytes are not trimmed",
     "gorm:\"\xE2\x80\x8Bx\xA0\"",
     "tag \"gorm\" value \"\xE2\x80\x8Bx\xA0\"\n  option \"\xE2\x80\x8Bx\xA0\"\n"},
};

// Several rows fix which error is reported when a text has more than one. The whole text is split
// into keys first, so an unclosed quote at the end hides a repeated parameter at the start. Then
// the keys are taken from left to right, and a key's content is parsed before its name is checked
// for repetition.
TEST(Parse, EdgeCases) {
  for (const Case& c : kEdgeCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dumpParse(c.input), c.want) << "input: " << c.input;
  }
}

// Hostile inputs must stay linear: each is 200,000 bytes, and a quadratic
// step would take minutes instead of milliseconds.
TEST(Parse, LongInputsStayLinear) {
  constexpr size_t kN = 200000;
  std::string many_keys;
  std::string many_params = "gorm:\"";
  // This makes 12,500 different names for each text. A check for repeats that compared every name
  // with all earlier ones would need about 78 million comparisons.
  for (size_t i = 0; i < kN / 16; i++) {
    many_keys += "k" + std::to_string(i) + ":\"x\" ";
    many_params += "p" + std::to_string(i) + ":1;";
  }
  // The closing quote must stay the last character: the repeated parameter case below cuts off
  // exactly one character, appends p0:2 and closes the content again.
  many_params += "\"";
  std::string nested;  // '"'"... : every quote opens a group inside the last
  // The two quote characters alternate because a quote equal to the innermost open one would close
  // that group. The text thus reaches a depth of 200,000, which would also strain a parser that
  // recursed for each group.
  for (size_t i = 0; i < kN / 2; i++) nested += "'\"";
  struct Long {
    std::string_view name;
    std::string input;
    bool subtag_only;        // fed to ParseSubtag instead of Parse
    std::string want_error;  // empty: parses
  };
  // The parity of the counts matters. An even run of backslashes pairs off completely and leaves
  // the closing quote unescaped; the odd run has one left over, and the x after it keeps that one
  // away from the quote. An odd number of double quotes leaves the last group open, while the even
  // number of apostrophes closes every group. Reversing the nested text closes the groups from the
  // innermost outwards.
  const Long kLong[] = {
      {"backslashes", "gorm:\"" + std::string(kN, '\\') + "\"", false, ""},
      {"lone backslashes", "gorm:\"x" + std::string(kN + 1, '\\') + "x\"", false, ""},
      {"double quotes", std::string(kN + 1, '"'), false, "unclosed backtick in tag"},
      {"apostrophes in a sub-tag", "gorm:\"" + std::string(kN, '\'') + "\"", false, ""},
      {"nested open groups", nested, true, "unclosed backtick in tag"},
      {"nested groups closed", nested + std::string(nested.rbegin(), nested.rend()), true, ""},
      {"semicolons", "gorm:\"" + std::string(kN, ';') + "\"", false, ""},
      {"many keys", many_keys, false, ""},
      {"many parameters", many_params, false, ""},
      {"repeated parameter at the end",
       many_params.substr(0, many_params.size() - 1) + "p0:2\"", false,
       "duplicated param \"p0\" in tag"},
  };
  for (const Long& c : kLong) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const Status s = c.subtag_only ? ParseSubtag(c.input, true).status()
                                   : Parse(c.input).status();
    // The time is taken before the checks, so it covers the parse alone. The limit is judged only
    // once the parse has returned: a slow one is reported, not cut short.
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(s.message(), c.want_error);
    EXPECT_LT(took, std::chrono::seconds(5));
  }
}

// The first option supplies the value although a parameter and another option follow, and it is
// still listed among the options. A sub-tag has no key in front of it, which leaves the name
// empty.
TEST(ParseSubtag, ValueIsFirstOptionAndNameIsEmpty) {
  Result<Tag> r = ParseSubtag("primaryKey;column:id;autoIncrement", true);
  ASSERT_TRUE(r.ok()) << r.status().message();
  EXPECT_EQ(dumpTag(r.value()), R"t(tag "" value "primaryKey"
  param "column"="id" args "id"
  option "primaryKey"
  option "autoIncrement"
)t");
}

TEST(ParseSubtag, ParameterPartsAreTrimmedEvenWithoutTrimmedItems) {
  // Without trimming the items are " x : 'a' ", " \t " and " opt ". The name and value are still
  // trimmed after the split at the colon, and that has to come before unquoting, since the space
  // in front of 'a' would keep the quotes from being outermost. The blank item ends as an empty
  // option and, being the first one, gives the empty value.
  Result<Tag> r = ParseSubtag(" x : 'a' ; \t ; opt ", false);
  ASSERT_TRUE(r.ok()) << r.status().message();
  EXPECT_EQ(dumpTag(r.value()), R"t(tag "" value ""
  param "x"="a" args "a"
  option ""
  option "opt"
)t");
}

TEST(Storage, GetTagFindsExactKeyOnly) {
  Result<Storage> r = Parse(R"t(json:"id" gorm:"column:id")t");
  ASSERT_TRUE(r.ok()) << r.status().message();
  const Storage& s = r.value();
  std::optional<Tag> gorm = s.GetTag("gorm");
  // This must be ASSERT, because the lines below dereference the optional and that is undefined
  // when it is empty.
  ASSERT_TRUE(gorm.has_value());
  EXPECT_EQ(gorm->name, "gorm");
  // The fallback "?" occurs nowhere in the tag, so a failed lookup cannot pass for the real value.
  EXPECT_EQ(gorm->GetParamOr("column", "?"), "id");
  // The misses differ from the stored key by case, by a missing last letter and by being empty, so
  // a lookup that ignored case or accepted a prefix would fail here.
  EXPECT_FALSE(s.GetTag("Gorm").has_value());
  EXPECT_FALSE(s.GetTag("gor").has_value());
  EXPECT_FALSE(s.GetTag("").has_value());
}

}  // namespace
}  // namespace mw::tagparser
