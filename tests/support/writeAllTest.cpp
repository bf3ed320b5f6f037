// WriteAll and WriteOutput: whole texts through short and refused writes,
// and the record of the first lost output.

#include "support/writeAll.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace mw {
namespace {

// A parent may hand us a pipe it made non-blocking; a full pipe then
// refuses writes with EAGAIN until the reader catches up, and none of the
// text may be lost meanwhile.
TEST(WriteAll, WaitsForAFullNonBlockingPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
  std::string text;
  for (int i = 0; i < (1 << 20); ++i)
    text.push_back(static_cast<char>('a' + i % 26));
  std::string got;
  std::thread reader([&got, fd = fds[0]] {
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
      got.append(buf, static_cast<size_t>(n));
      if (got.size() < (1 << 16)) ::usleep(1000);  // let the pipe fill up
    }
  });
  EXPECT_TRUE(WriteAll(fds[1], text));
  ::close(fds[1]);
  reader.join();
  ::close(fds[0]);
  EXPECT_EQ(got, text);
}

// A refused write is false with errno set; WriteOutput also keeps the
// first such errno of the process, which later failures do not replace.
TEST(WriteOutput, RemembersTheFirstLostOutput) {
  ASSERT_EQ(LostOutputErrno(), 0);
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_FALSE(WriteAll(full, "x"));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(LostOutputErrno(), 0);  // WriteAll keeps no record

  EXPECT_TRUE(WriteOutput(full, ""));  // nothing to write, nothing lost
  EXPECT_EQ(LostOutputErrno(), 0);
  EXPECT_FALSE(WriteOutput(full, "x"));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(LostOutputErrno(), ENOSPC);
  ::close(full);

  EXPECT_FALSE(WriteOutput(full, "x"));  // closed now
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(LostOutputErrno(), ENOSPC);
}

}  // namespace
}  // namespace mw
