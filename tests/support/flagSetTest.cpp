// FlagSet against Go's flag package: the syntax steps, the error texts, the
// integer and boolean forms of strconv, and PrintDefaults' layout. The
// expected listings and number results were produced by Go's flag and
// strconv packages on the same flags and inputs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "support/flagSet.h"

namespace mw {
namespace {

// The enable flags' value: unset, true or false; boolean-like.
class TriState final : public FlagValue {
 public:
  // A refused text returns before state_ is touched, so a failed Set leaves the earlier value in
  // place. The message returned here ends up at the tail of Parse's error text.
  Status Set(std::string_view text) override {
    const std::optional<bool> b = ParseGoBool(text);
    if (!b) return Status::InvalidArgument("want true or false");
    state_ = *b ? 1 : 2;
    return Status::Ok();
  }
  // Unset reads as "true", the same as ZeroString, so the listing prints no default for an
  // untouched flag. Once set to false the two differ, and the kCurrent listing adds "(default
  // false)".
  std::string String() const override { return state_ == 2 ? "false" : "true"; }
  std::string ZeroString() const override { return "true"; }
  bool IsBoolFlag() const override { return true; }

 private:
  // 0 is unset, 1 true, 2 false.
  int state_ = 0;
};

// -V: boolean-like, acts as soon as it is read.
class VersionFlag final : public FlagValue {
 public:
  // Any text is accepted: -V=full stores "full", and a bare -V stores "true", which is the text a
  // boolean-like flag gets when it has no =value.
  Status Set(std::string_view text) override {
    value_.assign(text);
    return Status::Ok();
  }
  std::string String() const override { return value_; }
  std::string ZeroString() const override { return ""; }
  bool IsBoolFlag() const override { return true; }
  // Ends Parse right after Set succeeds. In "-V=full -nope ./..." the unknown -nope is therefore
  // never looked at and comes back among the remaining arguments.
  bool StopsParsing() const override { return true; }

 private:
  std::string value_;
};

// A value that refuses even "true", for Go's "invalid boolean flag" text.
class Stubborn final : public FlagValue {
 public:
  Status Set(std::string_view) override {
    return Status::InvalidArgument("never");
  }
  std::string String() const override { return ""; }
  std::string ZeroString() const override { return ""; }
  bool IsBoolFlag() const override { return true; }
};

// The program's own flag table.
struct ProgramFlags {
  // These are registered by address in the constructor. Declared ahead of set, they are built
  // before it and destroyed after it.
  TriState null_safety, relations;
  VersionFlag version;
  FlagSet set;

  // Names are registered in byte order already, capitals first, so the listing of this table does
  // not show any sorting. The listing test with the -I and -L flags registers its names out of
  // order for that.
  ProgramFlags() {
    set.Var(&null_safety, "GormNullSafety", "enable GormNullSafety analysis");
    set.Var(&relations, "GormRelationsCheck",
            "enable GormRelationsCheck analysis");
    set.Var(&version, "V", "print version and exit");
    set.Bool("all", false, "no effect (deprecated)");
    set.Int("c", -1, "display offending line with this many lines of context");
    set.String("cpuprofile", "", "write CPU profile to this file");
    set.String("debug", "", "debug flags, any subset of \"fpstv\"");
    set.Bool("fix", false, "apply all suggested fixes");
    set.Bool("flags", false, "print analyzer flags in JSON");
    set.Bool("json", false, "emit JSON output");
    set.String("memprofile", "", "write memory profile to this file");
    set.Bool("source", false, "no effect (deprecated)");
    set.String("tags", "", "no effect (deprecated)");
    // The one Bool here that starts as true, and so the one whose registered listing carries
    // "(default true)".
    set.Bool("test", true,
             "indicates whether test files should be analyzed, too");
    set.String("trace", "", "write trace log to this file");
    set.Bool("v", false, "no effect (deprecated)");
  }

  // The flags that were set, as name=value in byte order of names.
  std::string state() const {
    // Visit passes over flags that were not set, so defaults do not show up here. A flag set to an
    // empty value does, as in "debug= tags=".
    std::string out;
    set.Visit([&](const Flag& f) {
      if (!out.empty()) out.push_back(' ');
      out += f.name + "=" + f.value->String();
    });
    return out;
  }
};

// The brackets keep argument boundaries visible: an empty argument shows as [] and no arguments at
// all as an empty string.
std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += "[" + s + "]";
  return out;
}

TEST(FlagSetParse, SyntaxAndErrors) {
  struct Case {
    std::string_view name;
    std::vector<std::string> args;
    ParseOutcome outcome;
    std::string_view error;  // or stopped_by for kStopped
    std::string_view state;      // flags set, name=value
    std::string_view remaining;  // [arg][arg]...
  };
  using O = ParseOutcome;
  // The remaining column also pins down what a failure consumes. An argument with bad syntax is
  // left in place, so "---json" comes back as [---json]. An unknown flag, a bad value or a help
  // request is consumed, so "-nope=1 x" leaves only [x].
  const Case kCases[] = {
      {"no arguments", {}, O::kOk, "", "", ""},
      {"a pattern ends the flags", {"-json", "./...", "-c", "2"}, O::kOk, "",
       "json=true", "[./...][-c][2]"},
      {"two dashes and =value", {"--json=false", "--c=3", "p"}, O::kOk, "",
       "c=3 json=false", "[p]"},
      {"boolean takes no separate value", {"-test", "false"}, O::kOk, "",
       "test=true", "[false]"},
      {"integer takes the next argument", {"-c", "0x3"}, O::kOk, "", "c=3", ""},
      {"next argument taken even if it looks like a flag", {"-debug", "-json"},
       O::kOk, "", "debug=-json", ""},
      {"empty values", {"-debug=", "-tags", ""}, O::kOk, "", "debug= tags=", ""},
      {"value keeps later =", {"-debug=a=b"}, O::kOk, "", "debug=a=b", ""},
      {"last value wins", {"-c", "1", "-c=2", "-json", "-json=0"}, O::kOk, "",
       "c=2 json=false", ""},
      {"-- ends the flags and is dropped", {"-json", "--", "-c", "1"}, O::kOk,
       "", "json=true", "[-c][1]"},
      {"lone - ends the flags and stays", {"-", "-json"}, O::kOk, "", "",
       "[-][-json]"},
      {"tri-state words", {"-GormNullSafety=0", "-GormRelationsCheck"}, O::kOk,
       "", "GormNullSafety=false GormRelationsCheck=true", ""},
      {"three dashes", {"---json"}, O::kError, "bad flag syntax: ---json", "",
       "[---json]"},
      {"empty name with =", {"-=x"}, O::kError, "bad flag syntax: -=x", "",
       "[-=x]"},
      {"two dashes and =", {"--=", "a"}, O::kError, "bad flag syntax: --=", "",
       "[--=][a]"},
      {"unknown flag", {"-json", "-nope=1", "x"}, O::kError,
       "flag provided but not defined: -nope", "json=true", "[x]"},
      {"bad boolean", {"-json=maybe"}, O::kError,
       "invalid boolean value \"maybe\" for -json: parse error", "", ""},
      {"empty boolean", {"-json="}, O::kError,
       "invalid boolean value \"\" for -json: parse error", "", ""},
      {"bad tri-state", {"-GormNullSafety=maybe"}, O::kError,
       "invalid boolean value \"maybe\" for -GormNullSafety: want true or false",
       "", ""},
      {"bad integer", {"-c=abc"}, O::kError,
       "invalid value \"abc\" for flag -c: parse error", "", ""},
      {"integer out of range", {"-c", "99999999999999999999"}, O::kError,
       "invalid value \"99999999999999999999\" for flag -c: value out of range",
       "", ""},
      {"value quoted Go-style", {"-c=\t\"\xff"}, O::kError,
       "invalid value \"\\t\\\"\\xff\" for flag -c: parse error", "", ""},
      {"missing argument", {"-json", "-c"}, O::kError,
       "flag needs an argument: -c", "json=true", ""},
      {"-h asks for help", {"-json", "-h", "x"}, O::kHelp, "", "json=true",
       "[x]"},
      {"--help=x asks for help", {"--help=x"}, O::kHelp, "", "", ""},
      {"-V stops at once", {"-V=full", "-nope", "./..."}, O::kStopped, "V",
       "V=full", "[-nope][./...]"},
      {"-V alone is true", {"-V"}, O::kStopped, "V", "V=true", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, because values and set marks stay in the flags after a parse and
    // would leak into the next case's state.
    ProgramFlags flags;
    const ParseResult r = flags.set.Parse(c.args);
    EXPECT_EQ(r.outcome, c.outcome);
    // The error column is compared with stopped_by for kStopped and with error otherwise, so kOk
    // and kHelp cases also check that no error text was produced.
    EXPECT_EQ(c.outcome == O::kStopped ? r.stopped_by : r.error, c.error);
    // Flags read before a failure keep their values, while the failing one is not counted as set:
    // "-json -nope=1 x" gives json=true, and "-json=maybe" gives an empty state.
    EXPECT_EQ(flags.state(), c.state);
    EXPECT_EQ(joined(r.remaining), c.remaining);
  }
}

// Registering "help" takes only that name away from the built-in help request. The unregistered -h
// on the same set still yields kHelp.
TEST(FlagSetParse, HelpIsAnOrdinaryFlagWhenRegistered) {
  FlagSet set;
  bool* help = set.Bool("help", false, "show help");
  Stubborn stubborn;
  set.Var(&stubborn, "s", "refuses");
  std::vector<std::string> args = {"-help"};
  EXPECT_EQ(set.Parse(args).outcome, ParseOutcome::kOk);
  EXPECT_TRUE(*help);
  args = {"-h"};
  EXPECT_EQ(set.Parse(args).outcome, ParseOutcome::kHelp);
  args = {"-s"};
  // A bare boolean flag that refuses its implied "true" gets this wording. With an explicit =value
  // the text is "invalid boolean value ... for -name" instead.
  EXPECT_EQ(set.Parse(args).error, "invalid boolean flag s: never");
}

TEST(FlagSet, ValuesLookupAndSet) {
  FlagSet set;
  // The returned pointers refer to the live values: they read the defaults now and the parsed
  // values after Parse, with no second lookup.
  bool* b = set.Bool("b", true, "");
  int64_t* n = set.Int("n", 7, "");
  std::string* s = set.String("s", "x", "");
  EXPECT_TRUE(*b);
  EXPECT_EQ(*n, 7);
  EXPECT_EQ(*s, "x");
  // "-0b11" starts with a dash but is still taken as the value of -n, since an integer flag
  // without =value consumes the next argument whatever it looks like. Binary 11 is 3, hence -3.
  const std::vector<std::string> args = {"-b=F", "-n", "-0b11", "-s", "y"};
  ASSERT_EQ(set.Parse(args).outcome, ParseOutcome::kOk);
  EXPECT_FALSE(*b);
  EXPECT_EQ(*n, -3);
  EXPECT_EQ(*s, "y");
  // Fatal on failure, because the next line dereferences the result.
  ASSERT_NE(set.Lookup("n"), nullptr);
  EXPECT_EQ(set.Lookup("n")->def_value, "7");  // the registered text stays
  EXPECT_EQ(set.Lookup("nope"), nullptr);

  FlagSet fresh;
  int64_t* m = fresh.Int("m", 0, "");
  fresh.Bool("unused", false, "");
  // Set outside Parse goes through the same number parsing (octal 17 is 8 + 7 = 15) and marks the
  // flag as set, which WasSet confirms below.
  EXPECT_TRUE(fresh.Set("m", "0o17").ok());
  EXPECT_EQ(*m, 15);
  EXPECT_TRUE(fresh.WasSet("m"));
  EXPECT_FALSE(fresh.WasSet("unused"));
  // Set returns the value's bare message. The part naming the flag and quoting the text is added
  // by Parse.
  EXPECT_EQ(fresh.Set("m", "x").message(), "parse error");
  EXPECT_EQ(fresh.Set("q", "1").message(), "no such flag -q");
}

TEST(ParseGoInt, MatchesStrconvParseIntBase0) {
  struct Case {
    std::string_view in;
    int64_t want;
    std::string_view error;
  };
  // The prefix picks the base, and a plain leading 0 means octal, so "017" is 15 and "08" fails on
  // its digit 8. An underscore must stand between digits or between a base prefix and a digit:
  // "0X_1F" is 16 + 15 = 31 and "0_7" is 7, while "_1", "1_" and "1__0" fail.
  const Case kCases[] = {
      {"0", 0, ""},
      {"-0x10", -16, ""},
      {"0o17", 15, ""},
      {"017", 15, ""},
      {"0b101", 5, ""},
      {"0B1", 1, ""},
      {"0X_1F", 31, ""},
      {"1_000", 1000, ""},
      {"+7", 7, ""},
      {"9223372036854775807", std::numeric_limits<int64_t>::max(), ""},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min(), ""},
      {"9223372036854775808", 0, "value out of range"},
      {"-9223372036854775809", 0, "value out of range"},
      {"18446744073709551616", 0, "value out of range"},
      // Go reports the overflow before it reaches the bad digit.
      {"99999999999999999999x", 0, "value out of range"},
      {"", 0, "parse error"},
      {"+", 0, "parse error"},
      {"-", 0, "parse error"},
      {"0x", 0, "parse error"},
      {"08", 0, "parse error"},
      {"1__0", 0, "parse error"},
      {"_1", 0, "parse error"},
      {"1_", 0, "parse error"},
      {"0x_", 0, "parse error"},
      {"0_7", 7, ""},
      {"--1", 0, "parse error"},
      {" 1", 0, "parse error"},
      {"1e3", 0, "parse error"},
      {"0b2", 0, "parse error"},
      {"0x1g", 0, "parse error"},
      {"00", 0, ""},
      {"-0", 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    // No case wants -1, so a get that reports success without writing the value is caught, even
    // where 0 is expected.
    int64_t got = -1;
    const Status s = ParseGoInt(c.in).get(got);
    EXPECT_EQ(s.message(), c.error);
    // On an error only the message is checked; the want of 0 in those rows is a filler.
    if (c.error.empty()) {
      EXPECT_EQ(got, c.want);
    }
  }
}

TEST(ParseGoUint, MatchesStrconvParseUintBase0) {
  struct Case {
    std::string_view in;
    uint64_t want;
    std::string_view error;
  };
  // The base prefixes and underscores work as for signed integers, but the range goes up to 2^64 -
  // 1, so the next number, 18446744073709551616, is the first one out of range.
  const Case kCases[] = {
      {"42", 42, ""},
      {"0x1F", 31, ""},
      {"0b101", 5, ""},
      {"017", 15, ""},
      {"1_000", 1000, ""},
      {"18446744073709551615", std::numeric_limits<uint64_t>::max(), ""},
      {"18446744073709551616", 0, "value out of range"},
      // No sign, not even a plus.
      {"+1", 0, "parse error"},
      {"-1", 0, "parse error"},
      {"_1", 0, "parse error"},
      {"", 0, "parse error"},
      {" 1", 0, "parse error"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    // Differs from the want of every successful row, so a value that was not written shows up.
    uint64_t got = 1;
    const Status s = ParseGoUint(c.in).get(got);
    EXPECT_EQ(s.message(), c.error);
    if (c.error.empty()) {
      EXPECT_EQ(got, c.want);
    }
  }
}

TEST(ParseGoFloat, MatchesStrconvParseFloat) {
  struct Case {
    std::string_view in;
    double want;
    std::string_view error;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // In hexadecimal forms the p exponent is a power of two: 0x1p-2 is 1/4 = 0.25, and 0x1.8p1 is
  // 1.5 * 2 = 3.
  const Case kCases[] = {
      {"0.5", 0.5, ""},
      {".5", 0.5, ""},
      {"5.", 5, ""},
      {"1e10", 1e10, ""},
      {"1.5e+3", 1500, ""},
      {"1_000.5", 1000.5, ""},
      {"0x1p-2", 0.25, ""},
      {"0x1.8p1", 3, ""},
      {"0x_1p0", 1, ""},
      {"inf", inf, ""},
      {"-Infinity", -inf, ""},
      {"+INF", inf, ""},
      // Underflow is no error; overflow is.
      {"1e-400", 0, ""},
      {"1e400", 0, "value out of range"},
      {"0x1", 0, "parse error"},  // a hexadecimal mantissa needs its p
      {"+nan", 0, "parse error"},
      {"infi", 0, "parse error"},
      {"1e", 0, "parse error"},
      {"1_", 0, "parse error"},
      {"abc", 0, "parse error"},
      {"", 0, "parse error"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    double got = -1;
    const Status s = ParseGoFloat(c.in).get(got);
    EXPECT_EQ(s.message(), c.error);
    if (c.error.empty()) {
      // Exact comparison is intended: parsing must give the same double as the compiler's literal,
      // and infinities compare equal to themselves.
      EXPECT_EQ(got, c.want);
    }
  }
  // NaN is unequal even to itself, so it cannot go through the table's EXPECT_EQ. Starting from 0
  // shows that get wrote the result.
  double nan = 0;
  ASSERT_TRUE(ParseGoFloat("NaN").get(nan).ok());
  EXPECT_TRUE(std::isnan(nan));
}

TEST(ParseGoBool, AcceptsExactlyGosWords) {
  for (std::string_view t : {"1", "t", "T", "TRUE", "true", "True"}) {
    EXPECT_EQ(ParseGoBool(t), std::optional<bool>(true)) << t;
  }
  for (std::string_view f : {"0", "f", "F", "FALSE", "false", "False"}) {
    EXPECT_EQ(ParseGoBool(f), std::optional<bool>(false)) << f;
  }
  // Near misses: mixed case, a trailing space and a padded digit are refused, so there is no
  // trimming or case folding.
  for (std::string_view bad : {"", "yes", "tRUE", "true ", "01", "y"}) {
    EXPECT_EQ(ParseGoBool(bad), std::nullopt) << bad;
  }
}

TEST(FlagSetListing, MatchesPrintDefaults) {
  ProgramFlags program;
  // The usage text goes on a line of its own, except after a one-letter flag without a type name,
  // such as -V and -v, where it follows a tab. A default is printed only when it differs from the
  // type's zero value, so -c shows -1 but the empty strings and false show nothing.
  const std::string kRegistered =
      "  -GormNullSafety\n    \tenable GormNullSafety analysis\n"
      "  -GormRelationsCheck\n    \tenable GormRelationsCheck analysis\n"
      "  -V\tprint version and exit\n"
      "  -all\n    \tno effect (deprecated)\n"
      "  -c int\n    \tdisplay offending line with this many lines of context"
      " (default -1)\n"
      "  -cpuprofile string\n    \twrite CPU profile to this file\n"
      "  -debug string\n    \tdebug flags, any subset of \"fpstv\"\n"
      "  -fix\n    \tapply all suggested fixes\n"
      "  -flags\n    \tprint analyzer flags in JSON\n"
      "  -json\n    \temit JSON output\n"
      "  -memprofile string\n    \twrite memory profile to this file\n"
      "  -source\n    \tno effect (deprecated)\n"
      "  -tags string\n    \tno effect (deprecated)\n"
      "  -test\n    \tindicates whether test files should be analyzed, too"
      " (default true)\n"
      "  -trace string\n    \twrite trace log to this file\n"
      "  -v\tno effect (deprecated)\n";
  EXPECT_EQ(program.set.Listing(), kRegistered);

  // Help lists the values given on the command line as defaults, while the
  // usage listing keeps the registered ones.
  const std::vector<std::string> args = {"-test=false", "-c", "5",
                                         "-GormRelationsCheck=false",
                                         "-debug=tv"};
  ASSERT_EQ(program.set.Parse(args).outcome, ParseOutcome::kOk);
  EXPECT_EQ(program.set.Listing(), kRegistered);
  // With current values, -c shows 5 and -debug shows "tv" in quotes. -test loses its default
  // altogether, because it is now false, the zero value of a boolean.
  EXPECT_EQ(
      program.set.Listing(ListingDefaults::kCurrent),
      "  -GormNullSafety\n    \tenable GormNullSafety analysis\n"
      "  -GormRelationsCheck\n    \tenable GormRelationsCheck analysis"
      " (default false)\n"
      "  -V\tprint version and exit\n"
      "  -all\n    \tno effect (deprecated)\n"
      "  -c int\n    \tdisplay offending line with this many lines of context"
      " (default 5)\n"
      "  -cpuprofile string\n    \twrite CPU profile to this file\n"
      "  -debug string\n    \tdebug flags, any subset of \"fpstv\""
      " (default \"tv\")\n"
      "  -fix\n    \tapply all suggested fixes\n"
      "  -flags\n    \tprint analyzer flags in JSON\n"
      "  -json\n    \temit JSON output\n"
      "  -memprofile string\n    \twrite memory profile to this file\n"
      "  -source\n    \tno effect (deprecated)\n"
      "  -tags string\n    \tno effect (deprecated)\n"
      "  -test\n    \tindicates whether test files should be analyzed, too\n"
      "  -trace string\n    \twrite trace log to this file\n"
      "  -v\tno effect (deprecated)\n");
}

// A list-like value of our own: Go names its type "value".
class ListValue final : public FlagValue {
 public:
  // The initial text is what the listing later shows as the registered default.
  explicit ListValue(std::string initial) : text_(std::move(initial)) {}
  // Repeated flags add up instead of replacing each other: starting from "a,b", setting "c" gives
  // "a,b,c". The comma is left out only while the list is still empty.
  Status Set(std::string_view text) override {
    if (!text_.empty()) text_.push_back(',');
    text_.append(text);
    return Status::Ok();
  }
  std::string String() const override { return text_; }
  // Compared with String to decide on a default: the list starting empty shows none, and the one
  // starting as "a,b" shows "(default a,b)", unquoted because it is not a String flag.
  std::string ZeroString() const override { return ""; }

 private:
  std::string text_;
};

TEST(FlagSetListing, BackQuotesMultiLineUsageAndFilter) {
  FlagSet set;
  ListValue includes(""), libs("a,b");
  // The back-quoted word replaces the type name after -out, and the quotes are dropped from the
  // usage text. The default is printed escaped, with its quote and tab as \" and \t.
  set.String("out", "a\"b\tc", "write the `file` here");
  set.String("x", "", "a usage with a single ` quote");
  // The default is printed in decimal whatever the literal's base, so 16. The second usage line
  // gets the same indent as the first.
  set.Int("n", 0x10, "first line\nsecond line");
  set.Var(&includes, "I", "add an include dir");
  set.Var(&libs, "L", "library list");
  // With an empty usage only the default remains, and the space before its parenthesis stays.
  set.Bool("q", true, "");
  set.String("an.flag", "", "an analyzer flag");
  EXPECT_EQ(set.Listing(),
            "  -I value\n    \tadd an include dir\n"
            "  -L value\n    \tlibrary list (default a,b)\n"
            "  -an.flag string\n    \tan analyzer flag\n"
            "  -n int\n    \tfirst line\n    \tsecond line (default 16)\n"
            "  -out file\n    \twrite the file here (default \"a\\\"b\\tc\")\n"
            "  -q\t (default true)\n"
            "  -x string\n    \ta usage with a single ` quote\n");
  // The predicate picks the flags to list; of the seven registered here, only an.flag has a dot in
  // its name.
  EXPECT_EQ(set.Listing(ListingDefaults::kRegistered,
                        [](const Flag& f) {
                          return f.name.find('.') != std::string::npos;
                        }),
            "  -an.flag string\n    \tan analyzer flag\n");
}

}  // namespace
}  // namespace mw
