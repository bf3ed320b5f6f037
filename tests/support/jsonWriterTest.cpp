// JsonValue and AppendJsonString: the exact text Go's encoding/json writes
// (the escape table below was checked against json.Marshal; the random
// comparison with Go itself is in oracleComparison.cpp).

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "support/jsonWriter.h"

namespace mw {
namespace {

// Compares the JSON writer's output with fixed texts, first for string escaping, then for whole
// trees in the indented and the compact layout, and last for a stream against the equivalent tree.
// Trees are built from the top down: GetOrAdd, Add and Append return a reference to the stored
// child, which is then filled in place. Keys keep the order in which they were added until
// SortKeys is called. The small helper turns the appending escape function into one that returns a
// string, so that a row can be checked in one expression.
std::string quoted(std::string_view s) {
  std::string out;
  AppendJsonString(&out, s);
  return out;
}

TEST(AppendJsonString, EscapesAsGoDoes) {
  struct Case {
    std::string_view name, in, want;
  };
  const Case kCases[] = {
      {"empty", "", R"("")"},
      {"plain", "hello world", R"("hello world")"},
      {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
      {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other controls as \\u00xx lowercase",
       std::string_view("\x00\x01\x1b\x1f\v", 5), R"("\u0000\u0001\u001b\u001f\u000b")"},
      {"DEL stays", "\x7f", "\"\x7f\""},
      {"HTML characters", "<a href=x&y>", R"("\u003ca href=x\u0026y\u003e")"},
      {"line and paragraph separators", "a\u2028b\u2029c", R"("a\u2028b\u2029c")"},
      {"neighbours of U+2028 stay", "\u2027\u202a", "\"\u2027\u202a\""},
      {"valid multi-byte runes stay", "\u00e9\u4e16\U0001F600\ufffd",
       "\"\u00e9\u4e16\U0001F600\ufffd\""},
      {"each bad byte is \\ufffd", "a\xff\xfe" "b", R"("a\ufffd\ufffdb")"},
      {"truncated sequence at the end", "x\xe2\x82", R"("x\ufffd\ufffd")"},
      {"truncated sequence before ASCII", "\xe2\x82<", R"("\ufffd\ufffd\u003c")"},
      {"overlong encoding", "\xc0\xaf", R"("\ufffd\ufffd")"},
      {"encoded surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
      {"a message ending in a newline", "Unnamed model\n", R"("Unnamed model\n")"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quoted(c.in), c.want);
  }
}

// The diagnostic tree of one run, built the way the driver builds it.
JsonValue diagnosticTree() {
  // The references below point into this tree, so what is set through the innermost one is part of
  // the value returned.
  JsonValue root = JsonValue::Object();
  JsonValue& pkg = root.GetOrAdd("example.com/shop/models", JsonValue::Object());
  JsonValue& diags = pkg.GetOrAdd("GormRelationsCheck", JsonValue::Array());
  JsonValue& d = diags.Append(JsonValue::Object());
  d.Set("posn", JsonValue::String("/home/dev/shop/models/user.go:14:2"));
  d.Set("message", JsonValue::String("Invalid relation in field `Company`"));
  // A second lookup of the same package must find the first entry.
  root.GetOrAdd("example.com/shop/models", JsonValue::Object())
      .Set("GormNullSafety", JsonValue::Object());
  return root;
}

TEST(JsonText, LayoutMatchesMarshalIndentAndMarshal) {
  JsonValue error_entry = JsonValue::Object();
  error_entry.Set("error",
                  JsonValue::String("analysis skipped due to errors in package"));
  JsonValue nested = JsonValue::Object();
  // The object is added empty and filled through the returned reference, so the key "A" ends up
  // inside the stored "p" and not in a temporary.
  nested.GetOrAdd("p", JsonValue::Object()).Set("A", error_entry);
  // Empty containers stay on one line as {} and [] even in the indented layout, and the comma and
  // line break around them must still be right.
  nested.Set("empty_object", JsonValue::Object());
  nested.Set("empty_array", JsonValue::Array());

  JsonValue scalars = JsonValue::Array();
  // A default-constructed value is null.
  scalars.Append(JsonValue());
  scalars.Append(JsonValue::Bool(true));
  scalars.Append(JsonValue::Bool(false));
  scalars.Append(JsonValue::Int(0));
  // The smallest int64 has no positive counterpart, so a writer that negates a number before
  // printing its digits would overflow here.
  scalars.Append(JsonValue::Int(std::numeric_limits<int64_t>::min()));
  scalars.Append(JsonValue::Int(std::numeric_limits<int64_t>::max()));
  scalars.Append(JsonValue::String("s"));

  struct Case {
    std::string_view name;
    JsonValue value;
    std::string_view indented, compact;
  };
  // The indented layout uses one tab for each level and a space after the colon, and the compact
  // one has neither. The trees are copied into the rows.
  const Case kCases[] = {
      {"empty object", JsonValue::Object(), "{}", "{}"},
      {"empty array", JsonValue::Array(), "[]", "[]"},
      {"null", JsonValue(), "null", "null"},
      {"diagnostic tree", diagnosticTree(),
       "{\n\t\"example.com/shop/models\": {\n\t\t\"GormRelationsCheck\": [\n"
       "\t\t\t{\n\t\t\t\t\"posn\": \"/home/dev/shop/models/user.go:14:2\",\n"
       "\t\t\t\t\"message\": \"Invalid relation in field `Company`\"\n"
       "\t\t\t}\n\t\t],\n\t\t\"GormNullSafety\": {}\n\t}\n}",
       "{\"example.com/shop/models\":{\"GormRelationsCheck\":[{\"posn\":"
       "\"/home/dev/shop/models/user.go:14:2\",\"message\":\"Invalid relation "
       "in field `Company`\"}],\"GormNullSafety\":{}}}"},
      {"nested and empty containers", nested,
       "{\n\t\"p\": {\n\t\t\"A\": {\n\t\t\t\"error\": \"analysis skipped due "
       "to errors in package\"\n\t\t}\n\t},\n\t\"empty_object\": {},\n"
       "\t\"empty_array\": []\n}",
       "{\"p\":{\"A\":{\"error\":\"analysis skipped due to errors in "
       "package\"}},\"empty_object\":{},\"empty_array\":[]}"},
      {"scalars", scalars,
       "[\n\tnull,\n\ttrue,\n\tfalse,\n\t0,\n\t-9223372036854775808,\n"
       "\t9223372036854775807,\n\t\"s\"\n]",
       "[null,true,false,0,-9223372036854775808,9223372036854775807,\"s\"]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Without a style argument the indented layout is used, and the AppendJson call below relies
    // on the same default.
    EXPECT_EQ(JsonText(c.value), c.indented);
    EXPECT_EQ(JsonText(c.value, JsonStyle::kCompact), c.compact);
    // AppendJson appends after what is there.
    std::string out = "x";
    AppendJson(&out, c.value);
    EXPECT_EQ(out, "x" + std::string(c.indented));
  }
}

TEST(JsonValue, ObjectKeysKeepOrderAndSortByBytes) {
  JsonValue obj = JsonValue::Object();
  // The keys go in out of order, so the expected text shows both that "b" keeps its first position
  // after its value changes from 1 to 3 and that nothing sorts them unasked.
  obj.Set("b", JsonValue::Int(1));
  obj.Set("a", JsonValue::Int(2));
  obj.Set("b", JsonValue::Int(3));  // replaces in place
  EXPECT_EQ(JsonText(obj, JsonStyle::kCompact), R"({"b":3,"a":2})");
  // This has to be an ASSERT, since the next line dereferences the pointer that Find returns.
  ASSERT_NE(obj.Find("a"), nullptr);
  EXPECT_EQ(obj.Find("a")->int_value(), 2);
  EXPECT_EQ(obj.Find("c"), nullptr);

  // Go orders map keys by bytes: upper case before lower case, and bytes
  // above 0x7F (UTF-8 lead bytes) after all ASCII.
  JsonValue keys = JsonValue::Object();
  // The accented key is added first and must come out last. Its lead byte is 0xC3, which as a
  // signed char would be negative and sort before ASCII. "A1" is added before "A" to check that a
  // prefix sorts ahead of the longer key.
  for (std::string_view k : {"\u00e9", "z", "Z", "a", "_", "A1", "A"}) {
    keys.Set(k, JsonValue::Object());
  }
  // Adding "2" before "1" makes it visible whether a sort has reached the nested object.
  keys.Find("z")->Set("2", JsonValue::Int(2));
  keys.Find("z")->Set("1", JsonValue::Int(1));
  // Sorting works in place, so the shallow sort runs on a copy and leaves the original unsorted
  // for the recursive one.
  JsonValue shallow = keys;
  shallow.SortKeys();
  EXPECT_EQ(JsonText(shallow, JsonStyle::kCompact),
            "{\"A\":{},\"A1\":{},\"Z\":{},\"_\":{},\"a\":{},\"z\":{\"2\":2,"
            "\"1\":1},\"\u00e9\":{}}");
  keys.SortKeys(/*recursive=*/true);
  EXPECT_EQ(JsonText(keys, JsonStyle::kCompact),
            "{\"A\":{},\"A1\":{},\"Z\":{},\"_\":{},\"a\":{},\"z\":{\"1\":1,"
            "\"2\":2},\"\u00e9\":{}}");
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// A stream writes the bytes AppendJson writes for the tree its calls
// describe, nested containers, empty ones and a starting depth included.
TEST(JsonStream, WritesWhatTheTreeWouldBe) {
  // The second depth checks text that is to be placed inside an outer document, where the lines
  // start further to the right.
  for (int depth : {0, 4}) {
    SCOPED_TRACE(depth);
    // The members must be added in the same order as the stream calls below, because neither side
    // sorts its keys.
    JsonValue tree = JsonValue::Object();
    tree.Add("name", JsonValue::String("a\"b<"));
    tree.Add("count", JsonValue::Int(-3));
    tree.Add("none", JsonValue::Object());
    JsonValue& list = tree.Add("list", JsonValue::Array());
    list.Append(JsonValue::Int(1));
    list.Append(JsonValue::Array());
    JsonValue& inner = list.Append(JsonValue::Object());
    inner.Add("x", JsonValue::Array()).Append(JsonValue::String(""));
    std::string want;
    AppendJson(&want, tree, JsonStyle::kIndented, depth);

    std::string got;
    // The stream writes into the string it is given, which is compared only after the outermost
    // object is closed.
    JsonStream s(&got, depth);
    s.BeginObject();
    s.Key("name");
    s.String("a\"b<");
    s.Key("count");
    s.Int(-3);
    s.Key("none");
    // An object that is closed right after it is opened must give {} with no line break, which the
    // stream can only know once the end call comes.
    s.BeginObject();
    s.EndObject();
    s.Key("list");
    s.BeginArray();
    s.Int(1);
    // This empty array follows a number, so it needs a comma before it, and the object after it
    // needs one too.
    s.BeginArray();
    s.EndArray();
    s.BeginObject();
    s.Key("x");
    s.BeginArray();
    s.String("");
    s.EndArray();
    s.EndObject();
    s.EndArray();
    s.EndObject();
    EXPECT_EQ(got, want);
  }
}

}  // namespace
}  // namespace mw
