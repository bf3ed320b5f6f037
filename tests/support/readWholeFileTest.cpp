// ReadWholeFile and the error texts, against what Go's os.ReadFile reports.

#include "support/readWholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "tests/testing/boundedRun.h"
#include "tests/testing/tempDir.h"

namespace mw {
namespace {

class ReadWholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }

  testing::TempDir dir_;
};

TEST_F(ReadWholeFileTest, ReadsEveryByte) {
  struct Case {
    std::string name, data;
  };
  // Larger than one read buffer, and with NUL bytes that must not end it.
  std::string big;
  for (int i = 0; i < 200000; ++i) big.push_back(static_cast<char>(i * 7));
  const Case kCases[] = {
      {"empty", ""},
      {"NUL bytes", std::string("a\0b\0", 4)},
      {"several buffers", big},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<std::string> r = ReadWholeFile(dir_.Write(c.name, c.data));
    ASSERT_TRUE(r.ok()) << r.status().message();
    EXPECT_EQ(r.value(), c.data);
  }
}

// Go reports "open" for a path that is not there and "read" for a
// directory, which opens but cannot be read; reasons in lower case. A FIFO
// or a device is refused before any read: the open of a FIFO would wait
// for a writer, and a device may never end. Each read runs with a deadline,
// so that one that blocks fails the test.
TEST_F(ReadWholeFileTest, FailuresAsGoWordsThem) {
  struct Case {
    std::string name, path, want;
  };
  const std::string fifo = dir_.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Case kCases[] = {
      {"missing file", dir_.Path("none.go"),
       "open " + dir_.Path("none.go") + ": no such file or directory"},
      {"directory", dir_.path(), "read " + dir_.path() + ": is a directory"},
      {"empty path", "", "open : no such file or directory"},
      {"FIFO without a writer", fifo, "read " + fifo + ": not a regular file"},
      {"character device", "/dev/null", "read /dev/null: not a regular file"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Status s = testing::RunBoundedStatus(
        10, [&c] { return ReadWholeFile(c.path).status(); });
    EXPECT_EQ(s.code(), StatusCode::kIoError);
    EXPECT_EQ(s.message(), c.want);
  }
}

TEST(ErrnoText, LowerCaseAsGo) {
  EXPECT_EQ(ErrnoText(ENOENT), "no such file or directory");
  EXPECT_EQ(ErrnoText(EACCES), "permission denied");
  EXPECT_EQ(PathErrorText("write", "x/y.go", ENOSPC),
            "write x/y.go: no space left on device");
}

}  // namespace
}  // namespace mw
