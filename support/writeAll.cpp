/*
 * Pushes text through a write loop and latches the first failure's errno in one process-wide
 * atomic, which reading does not reset.
 */
#include "support/writeAll.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace mw {
namespace {

std::atomic<int> g_lost_output_errno{0};

}  // namespace

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Waits without a timeout; revents goes unread because the retried write reports any error
        // itself.
        struct pollfd p = {fd, POLLOUT, 0};
        if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool WriteOutput(int fd, std::string_view text) {
  if (WriteAll(fd, text)) return true;
  int expected = 0;
  const int err = errno;
  // Swaps only while the record is 0: after ENOSPC, a later EPIPE leaves ENOSPC in place.
  g_lost_output_errno.compare_exchange_strong(expected, err);
  errno = err;
  return false;
}

int LostOutputErrno() { return g_lost_output_errno.load(); }

}  // namespace mw
