// GoSprintf and GoQuote against Go's fmt and strconv. Every expected text
// below was produced by Go's fmt.Sprintf / strconv.Quote with the same
// format and arguments.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "support/goFormat.h"

namespace mw {
namespace {

// Runs a Go-style formatter over tables of formats and arguments and compares its whole output
// with the text Go gives. A row carries its format, arguments and wanted text, and one loop sends
// it through both GoSprintf and GoAppendf, so the two entry points are held to the same results.
// Smaller tests then cover the variadic GoFormat, arguments that a caller's function renders, and
// GoQuote. The tests share no state, and the views in a row refer to string literals, which
// outlive the tables.
struct Case {
  std::string_view name;
  std::string_view format;
  std::vector<FormatArg> args;
  std::string_view want;
};

// Some rows depend on how the argument position moves. In "%[2]s %[1]s %s" with a and b, [2] takes
// b, [1] takes a and moves the position on to the second argument, so the plain %s takes b again:
// "b a b". Using an index also turns off the report of unused arguments, which is why "%[2]s" with
// three arguments gives just "b".
TEST(GoSprintf, MatchesGoFmt) {
  // The C++ type of an argument selects its Go kind: 1 is an int, 1ull a uint, true a bool and a
  // literal a string, so changing a suffix changes the case. Text with a NUL byte needs an
  // explicit length, because a view made from a plain literal stops at the first NUL. The 29 in
  // the %q row is such a byte count and must change with the text. The smallest long long comes
  // from numeric_limits because C++ has no negative literals and its digits alone don't fit the
  // type.
  const Case kCases[] = {
      {"plain text and %%", "100%% of %s", {"rows"}, "100% of rows"},
      {"percent ignores width", "%5%|%-3%", {}, "%|%"},
      {"string width pads left", "[%8s]", {"abc"}, "[     abc]"},
      {"string minus pads right", "[%-12s]", {"abc"}, "[abc         ]"},
      {"width counts runes not bytes", "[%6s]", {"h\303\251\303\251"}, "[   h\303\251\303\251]"},
      {"zero flag pads strings with zeros", "[%05s]", {"ab"}, "[000ab]"},
      {"minus beats zero", "[%-05s]", {"ab"}, "[ab   ]"},
      {"precision cuts runes", "[%.3s]", {"h\303\251llo"}, "[h\303\251l]"},
      {"precision without digits is zero", "[%.s]", {"abc"}, "[]"},
      {"width and precision", "[%6.2s]", {"abcdef"}, "[    ab]"},
      {"invalid UTF-8 counts per byte", "[%4s]", {"\377\376"}, "[  \377\376]"},
      {"v of string", "%v|%+v|%#v", {"a\"b", "x", "q\n"}, "a\"b|x|\"q\\n\""},
      {"hex of string", "%x|%X|% x|%#x|% #x", {"hi\377", "hi\377", "abc", "abc", "abc"}, "6869ff|6869FF|61 62 63|0x616263|0x61 0x62 0x63"},
      {"hex of string with width and precision", "[%8x]|[%-8x]|[%.1x]|[%5x]", {"ab", "ab", "ab", ""}, "[    6162]|[6162    ]|[61]|[     ]"},
      {"q of string", "%q", {std::string_view("tab\there \"q\" \\ \000\177\302\255\303\251\342\200\250\360\237\230\200\377", 29)}, "\"tab\\there \\\"q\\\" \\\\ \\x00\\x7f\\u00ad\303\251\\u2028\360\237\230\200\\xff\""},
      {"plus q is ASCII", "%+q", {"\303\251\360\237\230\200\001"}, "\"\\u00e9\\U0001f600\\x01\""},
      {"sharp q uses back quotes", "%#q|%#q|%#q", {"a\"b", "a`b", "tab\tok"}, "`a\"b`|\"a`b\"|`tab\tok`"},
      {"q with width and precision", "[%10q]|[%-6q]|[%.2q]", {"ab", "x", "abcdef"}, "[      \"ab\"]|[\"x\"   ]|[\"ab\"]"},
      {"d of ints", "%d|%d|%d|%d", {0, -42, 9223372036854775807, std::numeric_limits<long long>::min()}, "0|-42|9223372036854775807|-9223372036854775808"},
      {"d of uints", "%d|%v", {18446744073709551615ull, 7ull}, "18446744073709551615|7"},
      {"int flags", "%+d|% d|%+d|% d|%05d|%-5d|%05d|%+05d", {5, 5, -5, -5, 42, 42, -42, 42}, "+5| 5|-5|-5|00042|42   |-0042|+0042"},
      {"int precision", "%.3d|%6.3d|%06.3d|%.0d|[%3.0d]|%-6.3d", {7, -7, 7, 0, 0, 7}, "007|  -007|   007||[   ]|007   "},
      {"int hex and others", "%x|%X|%#x|%#X|%02x|%b|%#b|%o|%#o|%O|%x", {255, 255, 255, 255, 5, 5, 5, 8, 8, 8, -255}, "ff|FF|0xff|0XFF|05|101|0b101|10|010|0o10|-ff"},
      {"v with sharp of ints", "%#v|%#v", {-3, 255ull}, "-3|0xff"},
      {"int as rune", "%c|%q|%+q|%q|%q|%q|%c", {9786, 9786, 9786, 39, 7, 1114112, 55296}, "\342\230\272|'\342\230\272'|'\\u263a'|'\\''|'\\a'|'\357\277\275'|\357\277\275"},
      {"int U", "%U|%#U|%#U|%.6U|%08U", {65, 65, 7, 128512, 65}, "U+0041|U+0041 'A'|U+0007|U+01F600|  U+0041"},
      {"bool", "%v|%t|%6v|%-6t|%05t", {true, false, true, false, true}, "true|false|  true|false |0true"},
      {"bytes", "%x|%02x|%X|%s|%v|%d|%q|% x|%#v", {FormatArg::Bytes(std::string_view("\336\255\001", 3)), FormatArg::Bytes(std::string_view("\336\255\001", 3)), FormatArg::Bytes(std::string_view("\336\255", 2)), FormatArg::Bytes(std::string_view("hi", 2)), FormatArg::Bytes(std::string_view("hi", 2)), FormatArg::Bytes(std::string_view("\001\002", 2)), FormatArg::Bytes(std::string_view("a\000", 2)), FormatArg::Bytes(std::string_view("\001\002", 2)), FormatArg::Bytes(std::string_view("\001\002", 2))}, "dead01|dead01|DEAD|hi|[104 105]|[1 2]|\"a\\x00\"|01 02|[]byte{0x1, 0x2}"},
      {"bytes per element verbs", "%c|%3d|%z", {FormatArg::Bytes(std::string_view("ab", 2)), FormatArg::Bytes(std::string_view("\001\002", 2)), FormatArg::Bytes(std::string_view("\001\002", 2))}, "[a b]|[  1   2]|[%!z(uint8=1) %!z(uint8=2)]"},
      {"T verb", "%T %T %T %T %T|%-8T|", {"s", 1, 1ull, true, FormatArg::Bytes(std::string_view("\001", 1)), 1}, "string int uint bool []uint8|int     |"},
      {"bad verb for kind", "%d|%s|%x|%t|%z", {"hi", 3, true, 3, "x"}, "%!d(string=hi)|%!s(int=3)|%!x(bool=true)|%!t(int=3)|%!z(string=x)"},
      {"bad verb keeps width", "[%5t]", {3}, "[%!t(int=    3)]"},
      {"missing arguments", "%s %d %v|%[2]s", {"a"}, "a %!d(MISSING) %!v(MISSING)|%!s(BADINDEX)"},
      {"extra arguments", "%s", {"a", 1, "b", true, 2ull, FormatArg::Bytes(std::string_view("\001", 1))}, "a%!(EXTRA int=1, string=b, bool=true, uint=2, []uint8=[1])"},
      {"extra with no verbs", "hello", {"x"}, "hello%!(EXTRA string=x)"},
      {"no verb at end", "abc%", {}, "abc%!(NOVERB)"},
      {"no verb after flags", "abc%-5", {"a"}, "abc%!(NOVERB)%!(EXTRA string=a)"},
      {"explicit index", "%[2]s %[1]s %s", {"a", "b"}, "b a b"},
      {"index then continue", "%[1]s-%s-%s", {"a", "b", "c"}, "a-b-c"},
      {"usage style index", "Usage: %[1]s [-flag] [package]\n\n%[1]s help\n", {"prog"}, "Usage: prog [-flag] [package]\n\nprog help\n"},
      {"index suppresses extra check", "%[2]s", {"a", "b", "c"}, "b"},
      {"bad index", "%[3]s|%[0]d|%[x]v|%[1s|%[]d", {"a", "b"}, "%!s(BADINDEX)|%!d(BADINDEX)|%!v(BADINDEX)|%!d(BADINDEX)"},
      {"index with width or precision is bad", "%[1]2d|%[1].2d|%3[1]d|%.2[1]d", {7}, "%!d(BADINDEX)|%!d(BADINDEX)|  7|07"},
      {"star width and precision", "[%*d]|[%-*d]|[%.*s]|[%*s]", {5, 42, 5, 42, 2, "abcd", -4, "x"}, "[   42]|[42   ]|[ab]|[x   ]"},
      {"bad star", "[%*d]|[%.*d]", {"w", 1, "p", 2}, "[%!(BADWIDTH)1]|[%!(BADPREC)2]"},
      {"star with index", "[%[2]*[1]d]", {7, 4}, "[   7]"},
      {"non-ASCII verb", "%\303\244|%\303\244", {1}, "%!\303\244(int=1)|%!\303\244(MISSING)"},
      {"huge width goes to end", "%99999999d tail", {1}, "%!(NOVERB)%!(EXTRA int=1)"},
      {"trailing flags only", "%+", {}, "%!(NOVERB)"},
      {"precision dot at end", "%.", {1}, "%!.(int=1)"},
      {"flags with percent", "%-+ #0%", {}, "%"},
  };
  for (const Case& c : kCases) {
    // Rows share the same two expectation lines, so a failure can be told apart by the row name
    // that this adds to the message.
    SCOPED_TRACE(c.name);
    // EXPECT rather than ASSERT lets the remaining rows run after one of them fails.
    EXPECT_EQ(GoSprintf(c.format, c.args), c.want);
    // GoAppendf appends and must not disturb what is already there.
    std::string out = "pre:";
    // Starting with four bytes in the buffer also catches padding worked out from the size of the
    // whole buffer instead of the size of the new piece.
    GoAppendf(&out, c.format, c.args);
    // The view is turned into a string first because a literal and a string_view can't be joined
    // with +.
    EXPECT_EQ(out, "pre:" + std::string(c.want));
  }
}

// Here the arguments go in directly, without a vector of FormatArg, so each must be converted to
// the right kind on its own: std::string, int, unsigned, literal, bytes and bool in one call.
TEST(GoFormat, VariadicArgumentsKeepTheirKinds) {
  const std::string owned = "owned";
  EXPECT_EQ(GoFormat("%s %d %v %q %x %v", owned, -3, 7u, "a\"b",
                     FormatArg::Bytes("\x01\xab"), false),
            "owned -3 7 \"a\\\"b\" 01ab false");
  EXPECT_EQ(GoFormat("no args"), "no args");
  // With no arguments at all, a verb must still be reported as missing its argument rather than
  // read past the end.
  EXPECT_EQ(GoFormat("%s"), "%!s(MISSING)");
}

// A syntax node renders itself; the printer hands it the verb and names its
// type in markers.
void renderNode(const void* value, char verb, std::string* out) {
  // The text is appended to what the formatter has already written, so clearing or assigning the
  // string here would lose the output before this argument.
  out->append("&{");
  // The cast is right only because the test passes a const char* as the value. The append reads up
  // to the terminating NUL, so the text has to have one.
  out->append(static_cast<const char*>(value));
  out->push_back(' ');
  out->push_back(verb);
  out->push_back('}');
}

TEST(GoFormat, CustomValues) {
  const char* node = "X";
  // The value travels as an untyped pointer next to the function that knows its real type. The
  // name is what %T prints, and it also labels the value in the list of extra arguments.
  const FormatArg arg = FormatArg::Custom(node, renderNode, "*ast.Ident");
  struct CustomCase {
    std::string_view name, format, want;
  };
  const CustomCase kCases[] = {
      {"verb reaches the renderer", "%v|%s|%d", "&{X v}|&{X s}|&{X d}"},
      {"type name for %T", "%T", "*ast.Ident"},
      {"extra argument shows type", "", "%!(EXTRA *ast.Ident=&{X v})"},
  };
  for (const CustomCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The number of arguments has to match the verbs of the row: three for the first format and
    // one for the others. For the empty format that one argument is left over on purpose and is
    // rendered with v. A new row with another number of verbs needs a change here, or it will show
    // MISSING or EXTRA markers.
    const size_t uses = c.format == "%v|%s|%d" ? 3 : 1;
    std::vector<FormatArg> args(uses, arg);
    EXPECT_EQ(GoSprintf(c.format, args), c.want);
  }
}

TEST(GoQuote, MatchesStrconvQuote) {
  struct QuoteCase {
    std::string_view name, in, want;
  };
  // A correctly encoded U+FFFD has to stay as it is while an undecodable byte becomes \x, so the
  // quoting can't tell errors by the decoded rune alone. In "\xff\xc3(\xe2\x82" the lead byte c3
  // lacks its continuation: it is escaped by itself and the "(" after it is kept. Runes up to
  // U+FFFF are escaped with four digits and higher ones with eight, as in \U0010ffff.
  const QuoteCase kCases[] = {
      {"empty", "", "\"\""},
      {"plain ASCII", "Hello, world", "\"Hello, world\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"named escapes", "\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\""},
      {"other controls are \\x", std::string_view("\x00\x1b\x7f", 3),
       "\"\\x00\\x1b\\x7f\""},
      {"C1 control and soft hyphen", "\u0085\u00ad", "\"\\u0085\\u00ad\""},
      {"no-break space is not printable", "\u00a0|\u3000", "\"\\u00a0|\\u3000\""},
      {"letters, marks, symbols print", "\u00e9\u0301\u4e16\u20ac\U0001F600",
       "\"\u00e9\u0301\u4e16\u20ac\U0001F600\""},
      {"format runes are escaped", "\u200b\u2028\ufeff", "\"\\u200b\\u2028\\ufeff\""},
      {"unassigned and private use", "\U000e0080\ue000\U0010ffff",
       "\"\\U000e0080\\ue000\\U0010ffff\""},
      {"encoded U+FFFD stays", "\ufffd", "\"\ufffd\""},
      {"bad bytes are \\x", "\xff\xc3(\xe2\x82", "\"\\xff\\xc3(\\xe2\\x82\""},
      {"overlong and surrogate encodings", "\xc0\xaf\xed\xa0\x80",
       "\"\\xc0\\xaf\\xed\\xa0\\x80\""},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},
  };
  for (const QuoteCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GoQuote(c.in), c.want);
  }
}

}  // namespace
}  // namespace mw
