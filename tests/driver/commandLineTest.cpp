// The command line: flag syntax and messages, the usage listing, the
// selection rule, -flags, -V and the dispatch (usage, help, patterns). The
// expected listing and flag description were printed by Go's flag and
// encoding/json packages for the same sixteen flags.

#include "driver/commandLine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "driver/driverMain.h"
#include "driver/exitStatus.h"
#include "tests/driver/capturedConsole.h"

namespace mw::driver {
namespace {

// Drives the command line at two depths and compares what it prints byte for byte. Parse calls
// ParseCommandLine alone: an exit status in its result means the run is over, and without one the
// CommandLine holds the selection, the options and the remaining arguments. RunDispatch goes
// through Dispatch with a FakeRunner in place of the go command, so it can also count the package
// loads. Both write to a CapturedConsole, which is read back once the call has returned.
Status NoRun(analysis::Pass&) { return Status::Ok(); }

// The names and docs of these two analyzers are repeated in kListing, kFlagsJson and the help
// texts below, so a change here must be made there too.
const analysis::Analyzer kNullSafety{
    "GormNullSafety",
    "reports problems with nullable fields with unsatisfied tag", "", NoRun,
    false};
const analysis::Analyzer kRelations{"GormRelationsCheck",
                                    "report about invalid relations in models",
                                    "", NoRun, false};
// The expected results that name both analyzers have them in this order.
const analysis::Analyzer* const kSuite[] = {&kNullSafety, &kRelations};

// Flags are sorted by byte value, so upper case comes first. A one-letter boolean such as -V keeps
// its usage on the same line, while -c, which takes a value, does not. A default is shown only
// when it differs from the type's zero value, hence -1 for -c and true for -test but nothing for
// -json.
constexpr std::string_view kListing =
    "  -GormNullSafety\n"
    "    \tenable GormNullSafety analysis\n"
    "  -GormRelationsCheck\n"
    "    \tenable GormRelationsCheck analysis\n"
    "  -V\tprint version and exit\n"
    "  -all\n"
    "    \tno effect (deprecated)\n"
    "  -c int\n"
    "    \tdisplay offending line with this many lines of context (default -1)\n"
    "  -cpuprofile string\n"
    "    \twrite CPU profile to this file\n"
    "  -debug string\n"
    "    \tdebug flags, any subset of \"fpstv\"\n"
    "  -fix\n"
    "    \tapply all suggested fixes\n"
    "  -flags\n"
    "    \tprint analyzer flags in JSON\n"
    "  -json\n"
    "    \temit JSON output\n"
    "  -memprofile string\n"
    "    \twrite memory profile to this file\n"
    "  -source\n"
    "    \tno effect (deprecated)\n"
    "  -tags string\n"
    "    \tno effect (deprecated)\n"
    "  -test\n"
    "    \tindicates whether test files should be analyzed, too (default true)\n"
    "  -trace string\n"
    "    \twrite trace log to this file\n"
    "  -v\tno effect (deprecated)\n";

// Holds fewer flags than kListing: -cpuprofile, -debug, -fix, -memprofile and -trace are left out,
// and so are the defaults. Bool is false for -c and -tags, which need a value. There is no newline
// after the closing bracket, and the test compares the whole text.
constexpr std::string_view kFlagsJson =
    "[\n"
    "\t{\n"
    "\t\t\"Name\": \"GormNullSafety\",\n"
    "\t\t\"Bool\": true,\n"
    "\t\t\"Usage\": \"enable GormNullSafety analysis\"\n"
    "\t},\n"
    "\t{\n"
    "\t\t\"Name\": \"GormRelationsCheck\",\n"
    "\t\t\"Bool\": true,\n"
    "\t\t\"Usage\": \"enable GormRelationsCheck analysis\"\n"
    "\t},\n"
    "\t{\n"
    "\t\t\"Name\": \"V\",\n"
    "\t\t\"Bool\": true,\n"
    "\t\t\"Usage\": \"print version and exit\"\n"
    "\t},\n"
    "\t{\n"
    "\t\t\"Name\": \"all\",\n"
    "\t\t\"Bool\": true,\n"
    "\t\t\"Usage\": \"no effect (deprecated)\"\n"
    "\t},\n"
    "\t{\n"
    "\t\t\"Name\": \"c\",\n"
    "\t\t\"Bool\": false,\n"
    "\t\t\"Usage\": \"display offending line with this many lines of context\"\n"
    "\t},\n"
    "\t{\n"
    "\t\t\"Name\": \"flags\",\n"
    "\t\t\"Bool\": true,\n"
    "\t\t\"Usage\": \"print analyzer flags in JSON\"\n"
    "\t},\n"
    "\t{\n"
    "\t\t\"Name\": \"json\",\n"
    "\t\t\"Bool\": true,\n"
    "\t\t\"Usage\": \"emit JSON output\"\n"
    "\t},\n"
    "\t{\n"
    "\t\t\"Name\": \"source\",\n"
    "\t\t\"Bool\": true,\n"
    "\t\t\"Usage\": \"no effect (deprecated)\"\n"
    "\t},\n"
    "\t{\n"
    "\t\t\"Name\": \"tags\",\n"
    "\t\t\"Bool\": false,\n"
    "\t\t\"Usage\": \"no effect (deprecated)\"\n"
    "\t},\n"
    "\t{\n"
    "\t\t\"Name\": \"test\",\n"
    "\t\t\"Bool\": true,\n"
    "\t\t\"Usage\": \"indicates whether test files should be analyzed, too\"\n"
    "\t},\n"
    "\t{\n"
    "\t\t\"Name\": \"v\",\n"
    "\t\t\"Bool\": true,\n"
    "\t\t\"Usage\": \"no effect (deprecated)\"\n"
    "\t}\n"
    "]";

struct Parsed {
  ParsedCommandLine parsed;
  std::string out, err;
};

// args leaves out the program name. argv0 is passed separately and heads the usage listing, while
// the console has its own name, "modelwarden", which starts the log lines.
Parsed Parse(std::vector<std::string> args,
             std::string argv0 = "/usr/bin/modelwarden") {
  CapturedConsole cap;
  Parsed p{ParseCommandLine(cap.console(), argv0, args, kSuite), "", ""};
  p.out = cap.out();
  p.err = cap.err();
  return p;
}

// The views point into the analyzers, not into cl. Those of kSuite live at namespace scope, so the
// names stay valid after the parse result is gone.
std::vector<std::string_view> Names(const CommandLine& cl) {
  std::vector<std::string_view> names;
  for (const analysis::Analyzer* a : cl.selected) names.push_back(a->name);
  return names;
}

// The three spellings act alike: the listing goes to standard error, yet the status is kExitOk.
// The word help is different, as it is handled by Dispatch and prints to standard output.
TEST(ParseCommandLine, HelpFlagsPrintTheUsageListing) {
  for (std::string flag : {"-h", "-help", "--help"}) {
    SCOPED_TRACE(flag);
    // -test=false before -h does not change the listed default.
    Parsed p = Parse({"-test=false", flag, "./..."});
    EXPECT_EQ(p.parsed.exit_status, kExitOk);
    EXPECT_EQ(p.err, "Usage of /usr/bin/modelwarden:\n" + std::string(kListing));
    EXPECT_EQ(p.out, "");
  }
}

TEST(ParseCommandLine, FlagErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string_view want;
  };
  // The analyzer flags word a bad boolean in their own way, "want true or false", while -json
  // gives the plain "parse error". Twenty nines do not fit in 64 bits, so that value is out of
  // range rather than malformed. A bare -c fails only because no argument follows it, and "-="
  // because the name before the '=' is empty.
  const Case kCases[] = {
      {{"-GormNullSafety=maybe"},
       "invalid boolean value \"maybe\" for -GormNullSafety: want true or false"},
      {{"-c=abc"}, "invalid value \"abc\" for flag -c: parse error"},
      {{"-c=99999999999999999999"},
       "invalid value \"99999999999999999999\" for flag -c: value out of range"},
      {{"-c"}, "flag needs an argument: -c"},
      {{"-json=7", "./..."}, "invalid boolean value \"7\" for -json: parse error"},
      {{"-x"}, "flag provided but not defined: -x"},
      {{"---x"}, "bad flag syntax: ---x"},
      {{"-="}, "bad flag syntax: -="},
      // A bad flag before -V wins: the flags act from left to right.
      {{"-nope", "-V=full"}, "flag provided but not defined: -nope"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args[0]);
    // A program path unlike the console's name shows that the usage heading comes from argv0.
    Parsed p = Parse(c.args, "./mw");
    EXPECT_EQ(p.parsed.exit_status, kExitBadCommandLine);
    // The message carries no program prefix, and the full listing follows it.
    EXPECT_EQ(p.err, std::string(c.want) + "\nUsage of ./mw:\n" +
                         std::string(kListing));
  }
}

TEST(ParseCommandLine, Selection) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string_view> want;
  };
  // One analyzer set to true means that only those set to true run. If none is true but some are
  // false, all but the false ones run, and with no such flag all run. So -GormRelationsCheck=false
  // with -GormNullSafety selects just GormNullSafety, and setting both to false leaves an empty
  // selection, which is not an error here.
  const Case kCases[] = {
      {{"p"}, {"GormNullSafety", "GormRelationsCheck"}},
      {{"-GormNullSafety", "p"}, {"GormNullSafety"}},
      {{"-GormNullSafety=false", "p"}, {"GormRelationsCheck"}},
      {{"-GormNullSafety=0", "p"}, {"GormRelationsCheck"}},
      {{"-GormRelationsCheck=false", "-GormNullSafety", "p"},
       {"GormNullSafety"}},
      {{"-GormNullSafety=F", "-GormRelationsCheck=FALSE", "p"}, {}},
      {{"-GormNullSafety=true", "-GormRelationsCheck=True", "p"},
       {"GormNullSafety", "GormRelationsCheck"}},
      // The last of two values counts.
      {{"-GormNullSafety=false", "-GormNullSafety=t", "p"}, {"GormNullSafety"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args[0]);
    Parsed p = Parse(c.args);
    // Fatal, because command_line is only meaningful when parsing did not end the run.
    ASSERT_FALSE(p.parsed.exit_status.has_value()) << p.err;
    EXPECT_EQ(Names(p.parsed.command_line), c.want);
  }
}

TEST(ParseCommandLine, ValuesAndRemainingArguments) {
  struct Case {
    std::string_view name;
    std::vector<std::string> args;
    std::vector<std::string> remaining;
    bool tests, json;
    long long context;
  };
  // Parsing stops at the first argument that is not a flag, so in "-json ./... -c 2" the last two
  // stay in remaining and the context keeps its default of -1. An ignored flag still takes its
  // value: "a,b" belongs to -tags and must not turn up as a pattern.
  const Case kCases[] = {
      {"defaults", {"./..."}, {"./..."}, true, false, -1},
      // A boolean takes a value only after '=': "false" is a pattern.
      {"boolean without =", {"-test", "false", "./..."}, {"false", "./..."},
       true, false, -1},
      {"boolean with =", {"-test=false", "-json=true", "p"}, {"p"}, false,
       true, -1},
      {"hex context", {"-c", "0x3", "p"}, {"p"}, true, false, 3},
      {"flags end at the first pattern", {"-json", "./...", "-c", "2"},
       {"./...", "-c", "2"}, true, true, -1},
      {"double dash is dropped", {"--c=2", "--", "-p"}, {"-p"}, true, false, 2},
      {"single dash is a pattern", {"-", "x"}, {"-", "x"}, true, false, -1},
      {"ignored flags", {"-source", "-v", "-all", "-tags", "a,b", "p"}, {"p"},
       true, false, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Parsed p = Parse(c.args);
    ASSERT_FALSE(p.parsed.exit_status.has_value()) << p.err;
    const CommandLine& cl = p.parsed.command_line;
    EXPECT_EQ(cl.remaining, c.remaining);
    EXPECT_EQ(cl.options.tests, c.tests);
    EXPECT_EQ(cl.options.json, c.json);
    EXPECT_EQ(cl.options.context, c.context);
  }
}

TEST(ParseCommandLine, FlagsDescription) {
  // Printed after all flags are read, before the patterns are looked at.
  Parsed p = Parse({"-json", "-flags", "./..."});
  EXPECT_EQ(p.parsed.exit_status, kExitOk);
  EXPECT_EQ(p.out, kFlagsJson);
  EXPECT_EQ(p.err, "");
}

// The word help is not a flag, so parsing succeeds and leaves the listing in help_listing for
// later printing. Each value read so far takes the place of the flag's default.
TEST(ParseCommandLine, HelpListingShowsParsedValues) {
  Parsed p = Parse({"-test=false", "-c", "5", "-GormRelationsCheck=false",
                    "-debug", "a\"b", "help"});
  ASSERT_FALSE(p.parsed.exit_status.has_value());
  const std::string& l = p.parsed.command_line.help_listing;
  // An analyzer flag that was never given shows no default, so being unset is kept apart from
  // being set to false.
  EXPECT_NE(l.find("  -GormRelationsCheck\n    \tenable GormRelationsCheck "
                   "analysis (default false)\n"),
            std::string::npos);
  EXPECT_NE(l.find("lines of context (default 5)\n"), std::string::npos);
  // String defaults are quoted and escaped: the value a"b is printed as "a\"b".
  EXPECT_NE(l.find("debug flags, any subset of \"fpstv\" (default \"a\\\"b\")\n"),
            std::string::npos);
  // With -test=false the value is the zero value of a boolean, so "(default true)" vanishes and
  // the next flag follows at once.
  EXPECT_NE(l.find("analyzed, too\n  -trace"), std::string::npos);
}

TEST(ParseCommandLine, Version) {
  // Any value but "full" ends the run with status 1, "-V" alone reading as
  // -V=true.
  for (std::string arg : {"-V", "-V=true", "-V=short"}) {
    SCOPED_TRACE(arg);
    Parsed p = Parse({arg, "./..."});
    EXPECT_EQ(p.parsed.exit_status, kExitError);
    // Drops the three characters of "-V=", so "-V=short" leaves "short".
    std::string value = arg == "-V" ? "true" : arg.substr(3);
    EXPECT_EQ(p.err, "modelwarden: unsupported flag value: -V=" + value +
                         " (use -V=full)\n");
  }

  // -V=full acts as soon as it is read: later bad flags are never seen.
  Parsed p = Parse({"-V=full", "-nope", "./..."});
  EXPECT_EQ(p.parsed.exit_status, kExitOk);
  EXPECT_EQ(p.err, "");
  char self[4096];
  // readlink adds no terminating null, so the path has to be built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
  ASSERT_GT(n, 0);
  std::string path(self, static_cast<size_t>(n));
  std::smatch m;
  // The whole output must match, newline included, and '.' matches no line break, so just one line
  // is allowed. m refers into p.out, which must stay alive and unchanged until m[1] is read.
  ASSERT_TRUE(std::regex_match(
      p.out, m,
      std::regex("(.*) version devel comments-go-here buildID=[0-9a-f]{64}\n")))
      << p.out;
  // The version line names the running test binary, not the argv0 that Parse passed in.
  EXPECT_EQ(m[1].str(), path);
}

// A runner that serves a fixed go list result without running go.
class FakeRunner : public loader::GoListRunner {
 public:
  explicit FakeRunner(Result<loader::GoListOutput> out) : out_(std::move(out)) {}
  // The patterns are ignored and out_ is copied, so a repeated call gets the same result and is
  // counted again.
  Result<loader::GoListOutput> Run(std::span<const std::string>) override {
    ++runs;
    return out_;
  }
  int runs = 0;

 private:
  Result<loader::GoListOutput> out_;
};

struct Dispatched {
  int status;
  std::string out, err;
  int loads;
};

// The default listing is a success with no packages in it, which is why a run with patterns ends
// in "matched no packages" unless the test supplies something else.
Dispatched RunDispatch(
    std::vector<std::string> args,
    std::span<const analysis::Analyzer* const> suite = kSuite,
    Result<loader::GoListOutput> listing = loader::GoListOutput{}) {
  CapturedConsole cap("modelwarden");
  FakeRunner runner(std::move(listing));
  int status = Dispatch(cap.console(), "/usr/local/bin/modelwarden", args,
                        suite, runner);
  return {status, cap.out(), cap.err(), runner.runs};
}

TEST(Dispatch, UsageHelpAndPatterns) {
  const std::string kUsage =
      "modelwarden is a tool for static analysis of Go programs.\n"
      "\n"
      "Usage: modelwarden [-flag] [package]\n"
      "\n"
      "Run 'modelwarden help' for more detail,\n"
      " or 'modelwarden help name' for details and flags of a specific "
      "analyzer.\n";
  struct Case {
    std::string_view name;
    std::vector<std::string> args;
    int status;
    std::string out, err;
    int loads;
  };
  // The loads column shows how far a run gets: usage and help end before the runner is called, and
  // patterns reach it once. Help prints as it goes, so the text for GormNullSafety is already on
  // standard output when the next name fails. In the third help case GormRelationsCheck is in the
  // suite but was not selected, and so counts as not registered.
  const Case kCases[] = {
      {"no pattern", {}, kExitError, "", kUsage, 0},
      {"flags only", {"-json"}, kExitError, "", kUsage, 0},
      {"help for a name",
       {"help", "GormRelationsCheck"},
       kExitOk,
       "GormRelationsCheck: report about invalid relations in models\n",
       "",
       0},
      {"help stops at an unknown name",
       {"help", "GormNullSafety", "nope\"x"},
       kExitError,
       "GormNullSafety: reports problems with nullable fields with "
       "unsatisfied tag\n",
       "modelwarden: Analyzer \"nope\\\"x\" not registered\n",
       0},
      {"help knows only the selected analyzers",
       {"-GormNullSafety", "help", "GormRelationsCheck"},
       kExitError,
       "",
       "modelwarden: Analyzer \"GormRelationsCheck\" not registered\n",
       0},
      {"matched no packages",
       {"./a/...", "./b"},
       kExitError,
       "",
       "modelwarden: ./a/... ./b matched no packages\n",
       1},
      // Only a single argument ending in ".cfg" is a vet configuration.
      {"two cfg arguments are patterns",
       {"a.cfg", "b.cfg"},
       kExitError,
       "",
       "modelwarden: a.cfg b.cfg matched no packages\n",
       1},
      {"upper-case CFG is a pattern",
       {"x.CFG"},
       kExitError,
       "",
       "modelwarden: x.CFG matched no packages\n",
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Dispatched d = RunDispatch(c.args);
    EXPECT_EQ(d.status, c.status);
    EXPECT_EQ(d.out, c.out);
    EXPECT_EQ(d.err, c.err);
    EXPECT_EQ(d.loads, c.loads);
  }
}

TEST(Dispatch, HelpText) {
  Dispatched d = RunDispatch({"-c", "2", "help"});
  EXPECT_EQ(d.status, kExitOk);
  std::string listing(kListing);
  // help shows the parsed value of -c as its default.
  size_t at = listing.find("(default -1)");
  // Fatal, because replace would throw if the position were npos.
  ASSERT_NE(at, std::string::npos);
  // 12 is the length of "(default -1)". The rest of the listing must be the same as in the -h
  // output.
  listing.replace(at, 12, "(default 2)");
  EXPECT_EQ(d.out,
            "modelwarden is a tool for static analysis of Go programs.\n"
            "\n"
            "modelwarden examines Go source code and reports suspicious "
            "constructs,\n"
            "such as Printf calls whose arguments do not align with the "
            "format\n"
            "string. It uses heuristics that do not guarantee all reports "
            "are\n"
            "genuine problems, but it can find errors not caught by the "
            "compilers.\n"
            "\n"
            "Registered analyzers:\n"
            "\n"
            "    GormNullSafety reports problems with nullable fields with "
            "unsatisfied tag\n"
            "    GormRelationsCheck report about invalid relations in models\n"
            "\n"
            "By default all analyzers are run.\n"
            "To select specific analyzers, use the -NAME flag for each one,\n"
            " or -NAME=false to run all analyzers not explicitly disabled.\n"
            "\n"
            "Core flags:\n"
            "\n" +
                listing +
                "\n"
                "To see details and flags of a specific analyzer, run "
                "'modelwarden help name'.\n");
  EXPECT_EQ(d.err, "");
}

TEST(Dispatch, LoadFailureIsALogLine) {
  // The runner's error text must come through unchanged, with only the program name before it and
  // a newline after it.
  Dispatched d = RunDispatch({"./..."}, kSuite,
                             Status::IoError("exec: \"go\": not found"));
  EXPECT_EQ(d.status, kExitError);
  EXPECT_EQ(d.err, "modelwarden: exec: \"go\": not found\n");
}

// Prerequisites for the suite's validation: a cycle of two, one without a
// doc, and one that two analyzers share.
Status NoOp(analysis::Pass&) { return Status::Ok(); }
// The two analyzers point at each other, so one address is needed before its object is defined.
// Without extern this line would itself define a const object and need an initializer.
extern const analysis::Analyzer kCycleA;
const analysis::Analyzer* const kNeedsCycleA[] = {&kCycleA};
const analysis::Analyzer kCycleB{
    .name = "CycleB", .doc = "doc", .run = NoOp, .prerequisites = kNeedsCycleA};
const analysis::Analyzer* const kNeedsCycleB[] = {&kCycleB};
const analysis::Analyzer kCycleA{
    .name = "CycleA", .doc = "doc", .run = NoOp, .prerequisites = kNeedsCycleB};
// Leads into the cycle without being part of it, so the expected error names CycleA and CycleB but
// not User.
const analysis::Analyzer kCycleUser{
    .name = "User", .doc = "doc", .run = NoOp, .prerequisites = kNeedsCycleA};
const analysis::Analyzer kUndocumentedResult{.name = "Result", .run = NoOp};
const analysis::Analyzer* const kNeedsUndocumented[] = {&kUndocumentedResult};
// Valid in itself: only its prerequisite lacks a doc, so the error appears only if validation
// follows prerequisites.
const analysis::Analyzer kNeedsBad{.name = "NeedsBad",
                                   .doc = "doc",
                                   .run = NoOp,
                                   .prerequisites = kNeedsUndocumented};
// Shares its name with kUndocumentedResult, but no suite below reaches both.
const analysis::Analyzer kResult{.name = "Result", .doc = "doc", .run = NoOp};
const analysis::Analyzer* const kNeedsResult[] = {&kResult};
const analysis::Analyzer kFirstUser{
    .name = "First", .doc = "doc", .run = NoOp, .prerequisites = kNeedsResult};
// Brings kResult in a second time. Reaching it by two paths must be taken neither for a duplicate
// nor for a cycle.
const analysis::Analyzer kSecondUser{
    .name = "Second", .doc = "doc", .run = NoOp, .prerequisites = kNeedsResult};

TEST(Dispatch, SuiteValidation) {
  const analysis::Analyzer digit{"1st", "doc", "", NoRun, false};
  const analysis::Analyzer quote{"a\"b", "doc", "", NoRun, false};
  const analysis::Analyzer empty{"", "doc", "", NoRun, false};
  const analysis::Analyzer unicode{"größe_2", "doc", "", NoRun, false};
  const analysis::Analyzer undocumented{"A", "", "", NoRun, false};
  const analysis::Analyzer no_run{"B", "doc", "", nullptr, false};
  struct Case {
    std::string_view name;
    std::vector<const analysis::Analyzer*> suite;
    std::string_view want;  // empty: valid, usage follows
  };
  // Names may hold letters beyond ASCII, underscores and digits, but not a digit first: "größe_2"
  // passes and "1st" does not. The quote case puts a valid analyzer first, so the check has to go
  // on past it.
  const Case kCases[] = {
      {"digit first", {&digit}, "invalid analyzer name \"1st\""},
      {"quote", {&kNullSafety, &quote}, "invalid analyzer name \"a\\\"b\""},
      {"empty name", {&empty}, "invalid analyzer name \"\""},
      {"unicode letters are fine", {&unicode}, ""},
      {"undocumented", {&undocumented}, "analyzer \"A\" is undocumented"},
      {"no run", {&no_run}, "analyzer \"B\" has nil Run"},
      {"duplicate", {&kRelations, &kNullSafety, &kRelations},
       "duplicate analyzer: GormRelationsCheck"},
      {"prerequisites are checked too", {&kNeedsBad},
       "analyzer \"Result\" is undocumented"},
      {"a cycle of prerequisites", {&kCycleUser},
       "cycle detected involving the following analyzers: CycleA CycleB"},
      {"a prerequisite of two analyzers", {&kFirstUser, &kSecondUser}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // No arguments are given, so a valid suite ends in the usage text. An invalid one must be
    // reported instead, which means validation comes before the check for missing patterns.
    Dispatched d = RunDispatch({}, c.suite);
    // Both outcomes have the same status, so only the text tells a valid suite from a rejected
    // one.
    EXPECT_EQ(d.status, kExitError);
    if (c.want.empty()) {
      // Position 0 means that the usage text comes first, with no validation error ahead of it.
      EXPECT_EQ(d.err.find("modelwarden is a tool"), 0u) << d.err;
    } else {
      EXPECT_EQ(d.err, "modelwarden: " + std::string(c.want) + "\n");
    }
  }
}

}  // namespace
}  // namespace mw::driver
