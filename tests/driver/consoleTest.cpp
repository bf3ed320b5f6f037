// Log lines and the program name.

#include "driver/console.h"

#include <gtest/gtest.h>

#include <regex>

namespace mw::driver {
namespace {

TEST(ProgramNameOf, LastElement) {
  struct Case {
    std::string_view argv0, want;
  };
  const Case kCases[] = {
      {"/usr/local/bin/modelwarden", "modelwarden"},
      {"./mw", "mw"},
      {"modelwarden", "modelwarden"},
      {"bin/tools/", "tools"},
      {"///", "/"},
      {"", "."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.argv0);
    EXPECT_EQ(ProgramNameOf(c.argv0), c.want);
  }
}

TEST(Console, LogLinePrefixes) {
  Console console("modelwarden");
  EXPECT_EQ(console.LogText("load failed"), "modelwarden: load failed\n");
  // A text that ends with a newline gets no second one.
  EXPECT_EQ(console.LogText("a\nb\n"), "modelwarden: a\nb\n");
  console.SetTimestamps(true);
  EXPECT_TRUE(std::regex_match(
      console.LogText("load [./...]"),
      std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\.[0-9]{6} load "
                 "\\[\\./\\.\\.\\.\\]\n")))
      << console.LogText("load [./...]");
}

}  // namespace
}  // namespace mw::driver
