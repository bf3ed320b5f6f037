// //go:build lines against what go/build/constraint makes of them (the
// wanted values were taken from Go 1.26 and 1.27, which agree): the
// expression's value, its Go version, every error text, and the size limit
// that keeps hostile lines from exhausting the stack.

#include "gofront/buildConstraint.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace mw::gofront {
namespace {

// The tags the cases evaluate against.
bool hasTag(std::string_view tag) {
  return tag == "linux" || tag == "amd64" || tag == "go1.21" ||
         tag == "\xC3\xA9";  // é
}

struct Outcome {
  std::string error;  // empty when the line parsed
  bool value = false;
  std::string version;
};

Outcome parse(std::string_view line) {
  Outcome o;
  Result<BuildExpr> r = BuildExpr::Parse(line);
  if (!r.ok()) {
    o.error = r.status().message();
    return o;
  }
  o.value = r.value().Eval(hasTag);
  o.version = r.value().GoVersion();
  return o;
}

TEST(BuildExpr, ReadsLinesAsGoDoes) {
  struct Case {
    std::string_view line;
    std::string_view error;  // empty: the line parses to value and version
    bool value;
    std::string_view version;
  };
  const Case kCases[] = {
      {"//go:build linux && (go1.21 || go1.22)", "", true, "go1.21"},
      {"//go:build linux", "", true, ""},
      {"//go:build go1.20 || go1.22", "", false, "go1.20"},
      {"//go:build !go1.21", "", false, ""},
      {"//go:build go1", "", false, "go1"},
      {"//go:build go1.99999999999999999999", "", false, ""},
      {"//go:build (go1.18 && !windows) || (go1.19 && windows)", "", false,
       "go1.18"},
      {"//go:build !(go1.18 || !go1.20)", "", false, "go1.20"},
      {"//go:build linux || windows && !amd64", "", true, ""},
      {"//go:build ((((go1.21)))) && (((linux)))", "", true, "go1.21"},
      {"//go:build (linux || windows) && go1.3 || go1.7", "", false, "go1.3"},
      {"//go:build go1.1 && go1.5 || !(go1.3 && go1.2)", "", true, ""},
      {"//go:build a.b_c.9 && go1.21", "", false, "go1.21"},
      // The version is what follows "go1." anywhere in a tag, as Atoi
      // reads it: leading zeros count, a third number or a non-ASCII
      // digit makes no version.
      {"//go:build xgo1.21", "", false, "go1.21"},
      {"//go:build go1.0021", "", false, "go1.21"},
      {"//go:build go1.21.3", "", false, ""},
      {"//go:build go1.\xD9\xA3", "", false, ""},
      // Tags are Unicode letters and digits.
      {"//go:build \xC3\xA9 && go1.5", "", false, "go1.5"},
      {"//go:build \xC3\xA9\xD9\xA3 || go1.5", "", false, ""},
      // The prefix is followed by white space in Go's sense, or nothing.
      {"//go:build\vlinux", "", true, ""},
      {"//go:build\xC2\xA0linux\xE3\x80\x80", "", true, ""},
      {"//go:build linux\n", "", true, ""},
      {"//go:buildlinux", "not a build constraint", false, ""},
      {"//go:build linux\nx", "not a build constraint", false, ""},
      {"//go:build", "unexpected end of expression", false, ""},
      {"//go:build ", "unexpected end of expression", false, ""},
      {"//go:build go1.21 &&", "unexpected end of expression", false, ""},
      {"//go:build !", "unexpected end of expression", false, ""},
      {"//go:build !!linux", "double negation not allowed", false, ""},
      {"//go:build ! !linux", "double negation not allowed", false, ""},
      {"//go:build linux & amd64", "invalid syntax at &", false, ""},
      {"//go:build linux | amd64", "invalid syntax at |", false, ""},
      {"//go:build linux && #", "invalid syntax at #", false, ""},
      // An invalid byte is named as U+FFFD.
      {"//go:build linux && \xFF", "invalid syntax at \xEF\xBF\xBD", false, ""},
      {"//go:build (linux && \xFF", "invalid syntax at \xEF\xBF\xBD", false,
       ""},
      {"//go:build linux amd64", "unexpected token amd64", false, ""},
      {"//go:build linux)", "unexpected token )", false, ""},
      {"//go:build ()", "unexpected token )", false, ""},
      {"//go:build (linux", "missing close paren", false, ""},
      {"//go:build ((linux)", "missing close paren", false, ""},
      {"//go:build (linux &&", "missing close paren", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    Outcome o = parse(c.line);
    EXPECT_EQ(o.error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(o.value, c.value);
    EXPECT_EQ(o.version, c.version);
    EXPECT_TRUE(IsGoBuildLine(c.line));
  }
}

// Go counts every `not` production an expression enters and stops past
// 1000 of them; the same lines must be accepted and refused here, and the
// refusal must come before any deep recursion, however long the line.
TEST(BuildExpr, SizeIsLimitedAsInGo) {
  auto nested = [](std::string_view open, std::string_view close, int n) {
    std::string line = "//go:build ";
    for (int i = 0; i < n; ++i) line += open;
    line += "go1.21";
    for (int i = 0; i < n; ++i) line += close;
    return line;
  };
  auto chain = [](int n) {
    std::string line = "//go:build linux";
    for (int i = 1; i < n; ++i) line += " && linux";
    return line;
  };
  struct Case {
    std::string name, line;
    bool too_large;
  };
  const Case kCases[] = {
      {"999 parentheses", nested("(", ")", 999), false},
      {"1000 parentheses", nested("(", ")", 1000), true},
      {"999 negated parentheses", nested("!(", ")", 999), false},
      {"1000 negated parentheses", nested("!(", ")", 1000), true},
      {"1000 operands", chain(1000), false},
      {"1001 operands", chain(1001), true},
      {"two million open parentheses", nested("(", "", 2'000'000), true},
      {"a million negated parentheses", nested("!(", ")", 1'000'000), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Outcome o = parse(c.line);
    EXPECT_EQ(o.error, c.too_large ? "build expression too large" : "");
  }
}

}  // namespace
}  // namespace mw::gofront
