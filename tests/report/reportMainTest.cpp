// modelwarden-report as a user runs it: exit statuses, what reaches standard
// output and standard error.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "report/reportMain.h"
#include "tests/testing/runProgram.h"

namespace mw::report {
namespace {

const std::string kBinary =
    std::string(MW_BINARY_DIR_DEFAULT) + "/modelwarden-report";

constexpr std::string_view kDoc = R"({
	"example.com/m": {
		"GormRelationsCheck": [
			{
				"posn": "/m/a.go:3:2",
				"message": "field Friends should have a constraint"
			}
		]
	}
}
)";

testing::ProgramRun run(std::vector<std::string> args, std::string_view input,
                        const std::string& out_path = {}) {
  args.insert(args.begin(), kBinary);
  return testing::RunProgram(args, "/", input, {}, out_path);
}

// Bad input never leaves half a report behind: status 1, nothing on
// standard output, one line on standard error that says what is wrong.
TEST(ReportMain, BadInputWritesNothing) {
  struct Case {
    std::string_view name, input, want_err;
  };
  const Case kCases[] = {
      {"empty", "",
       "standard input is not a document of modelwarden -json: the input is "
       "empty"},
      {"truncated", kDoc.substr(0, kDoc.size() / 2), "not valid JSON"},
      {"plain output instead of -json",
       "/m/a.go:3:2: field Friends should have a constraint\n",
       "not valid JSON"},
      {"wrong shape",
       "{\"example.com/m\": {\"GormRelationsCheck\": [{\"posn\": 3}]}}",
       "package \"example.com/m\", analyzer \"GormRelationsCheck\", diagnostic "
       "1: \"posn\" is a "
       "number, not a string"},
  };
  for (const Case& c : kCases) {
    for (std::string_view format :
         {"sarif", "github", "checkstyle", "gitlab", "junit"}) {
      SCOPED_TRACE(std::string(c.name) + " as " + std::string(format));
      const testing::ProgramRun r =
          run({"-format", std::string(format)}, c.input);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err.rfind("modelwarden-report: ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(c.want_err), std::string::npos) << r.err;
      EXPECT_EQ(r.err.back(), '\n');
    }
  }
}

TEST(ReportMain, CommandLine) {
  struct Case {
    std::string_view name;
    std::vector<std::string> args;
    int want_status;
    std::string_view want_err;  // "" when standard error stays empty
  };
  const Case kCases[] = {
      {"no format",
       {},
       2,
       "-format is required (one of sarif, github, checkstyle, gitlab, junit)"},
      {"unknown format", {"-format", "xml"}, 2, "unknown format \"xml\""},
      {"unknown flag",
       {"-frmat", "sarif"},
       2,
       "flag provided but not defined: -frmat"},
      {"argument",
       {"-format", "sarif", "results.json"},
       2,
       "unexpected argument \"results.json\""},
      {"help", {"-h"}, 0, "usage: modelwarden-report -format NAME"},
      {"double dash", {"--format=github", "--root", "/m"}, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const testing::ProgramRun r = run(c.args, kDoc);
    EXPECT_EQ(r.status, c.want_status) << r.err;
    if (c.want_err.empty()) {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(
          r.out,
          "::error file=a.go,line=3,col=2,title=GormRelationsCheck::field "
          "Friends "
          "should have a constraint\n");
    } else {
      EXPECT_NE(r.err.find(c.want_err), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
    }
  }
}

// A relative -root is taken from the directory the program runs in.
TEST(ReportMain, RelativeRootIsTakenFromTheWorkingDirectory) {
  const testing::ProgramRun r = testing::RunProgram(
      {kBinary, "-format", "github", "-root", "m/.."}, "/", kDoc);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("::error file=m/a.go,", 0), 0u) << r.out;
}

// With -set-exit-status the status says what the report holds, after the
// whole report is written: findings 3, an analysis that did not run 1
// (whatever else it holds), nothing 0.
TEST(ReportMain, SetExitStatus) {
  constexpr std::string_view kClean = "{\n\t\"example.com/m\": {}\n}\n";
  constexpr std::string_view kError = R"({
	"example.com/m": {
		"GormRelationsCheck": {
			"error": "analysis skipped due to errors in package"
		}
	}
}
)";
  struct Case {
    std::string_view name, input;
    int want_status;
  };
  const Case kCases[] = {
      {"findings", kDoc, 3},
      {"no findings", kClean, 0},
      {"an analysis that did not run", kError, 1},
  };
  for (const Case& c : kCases) {
    for (std::string_view format : {"sarif", "github", "junit"}) {
      SCOPED_TRACE(std::string(c.name) + " as " + std::string(format));
      const testing::ProgramRun with =
          run({"-format", std::string(format), "-set-exit-status"}, c.input);
      const testing::ProgramRun without =
          run({"-format", std::string(format)}, c.input);
      EXPECT_EQ(with.status, c.want_status) << with.err;
      EXPECT_EQ(without.status, 0) << without.err;
      EXPECT_EQ(with.err, "");
      EXPECT_EQ(with.out, without.out);
      // The report is written whole (workflow commands are none at all
      // when there is nothing to say).
      if (format != "github") {
        EXPECT_FALSE(with.out.empty());
      }
    }
  }
}

TEST(ReportMain, FailedWriteIsAnError) {
  const testing::ProgramRun r = run({"-format", "sarif"}, kDoc, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "modelwarden-report: write /dev/stdout: no space left on device\n");
}

}  // namespace
}  // namespace mw::report
