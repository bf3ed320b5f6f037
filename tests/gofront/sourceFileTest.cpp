// SourceFile: contents with a '\0' sentinel, and read errors that name the
// path and the reason.

#include "gofront/sourceFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/testing/boundedRun.h"

namespace mw::gofront {
namespace {

std::string tempDir() {
  std::string dir = std::filesystem::temp_directory_path().string() +
                    "/mw_sourcefile_" + std::to_string(::getpid());
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

TEST(SourceFile, FromStringHasSentinel) {
  const std::string_view cases[] = {"", "package p\n", std::string_view("a\0b", 3)};
  for (std::string_view text : cases) {
    SourceFile f("x.go", text);
    EXPECT_EQ(f.text(), text);
    EXPECT_EQ(f.text().data()[f.text().size()], '\0');
  }
}

TEST(ReadSourceFile, ReadsWholeFileAndKeepsViewsAcrossMoves) {
  std::string dir = tempDir();
  std::string path = dir + "/big.go";
  // Larger than any single read, with NUL and non-UTF-8 bytes kept as is.
  std::string content = "package p\n";
  for (int i = 0; i < 100000; ++i) content += "// line " + std::to_string(i) + "\n";
  content += std::string("\0\xff", 2);
  {
    std::ofstream out(path, std::ios::binary);
    out << content;
  }
  Result<SourceFile> r = ReadSourceFile(path);
  ASSERT_TRUE(r.ok()) << r.status().message();
  SourceFile f = std::move(r).value();
  std::string_view view = f.text();
  SourceFile moved = std::move(f);
  EXPECT_EQ(moved.text().data(), view.data());  // bytes did not move
  EXPECT_EQ(moved.text(), content);
  EXPECT_EQ(moved.text().data()[moved.size()], '\0');
  EXPECT_EQ(moved.path(), path);
  std::filesystem::remove_all(dir);
}

// Only regular files are read: a FIFO named as a source file would block
// the open, a device might never end. Each read has a deadline.
TEST(ReadSourceFile, ErrorsNameThePathAndReason) {
  std::string dir = tempDir();
  struct Case {
    std::string name, path, want;
  };
  const std::string fifo = dir + "/pipe.go";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Case kCases[] = {
      {"missing", dir + "/nope.go",
       "open " + dir + "/nope.go: no such file or directory"},
      {"directory", dir, "read " + dir + ": is a directory"},
      {"FIFO", fifo, "read " + fifo + ": not a regular file"},
      {"device", "/dev/null", "read /dev/null: not a regular file"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Status s = testing::RunBoundedStatus(
        10, [&c] { return ReadSourceFile(c.path).status(); });
    EXPECT_EQ(s.code(), StatusCode::kIoError);
    EXPECT_EQ(s.message(), c.want);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mw::gofront
