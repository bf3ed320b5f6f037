// RunBounded: runs a piece of a test in a child process with a deadline,
// so that code under test that blocks (an open of a FIFO, a read that never
// ends) fails the test instead of hanging the run.
//
// The child is a fork of the test process: `body` may read what the test
// set up and leave its results in files, but it must not use GoogleTest's
// assertions (they would be recorded in the child) and it should not need
// threads that the parent started. Not for concurrent use.

#ifndef MODELWARDEN_TESTS_TESTING_BOUNDEDRUN_H_
#define MODELWARDEN_TESTS_TESTING_BOUNDEDRUN_H_

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include "support/status.h"

namespace mw::testing {

// Runs `body` in a child and returns the number it returns (0..255). When
// the child has not finished after `seconds`, it is killed, a test failure
// is recorded and the result is -1; so is a child that dies of a signal.
// Output that `body` writes to `out` (a pipe to the parent) comes back in
// *out_text when that is given.
inline int RunBounded(unsigned seconds,
                      const std::function<int(FILE* out)>& body,
                      std::string* out_text = nullptr) {
  std::fflush(nullptr);
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return -1;
  }
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(seconds);  // SIGALRM ends the child if body blocks
    FILE* out = ::fdopen(fds[1], "w");
    const int status = body(out);
    std::fflush(out);
    ::_exit(status & 0xff);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  if (out_text != nullptr) *out_text = std::move(text);
  if (WIFSIGNALED(wstatus)) {
    if (WTERMSIG(wstatus) == SIGALRM) {
      ADD_FAILURE() << "still running after " << seconds << " s: it blocks";
    } else {
      ADD_FAILURE() << "the child died of signal " << WTERMSIG(wstatus);
    }
    return -1;
  }
  return WEXITSTATUS(wstatus);
}

// RunBounded for a body that ends in a Status: the child's Status (code and
// message) comes back whole. A child that blocks or dies has already failed
// the test; its result is an Internal status saying so.
inline Status RunBoundedStatus(unsigned seconds,
                               const std::function<Status()>& body) {
  std::string message;
  const int code = RunBounded(
      seconds,
      [&body](FILE* out) {
        const Status s = body();
        std::fputs(s.message().c_str(), out);
        return static_cast<int>(s.code());
      },
      &message);
  if (code < 0) return Status::Internal("the child did not finish");
  return Status(static_cast<StatusCode>(code), std::move(message));
}

}  // namespace mw::testing

#endif  // MODELWARDEN_TESTS_TESTING_BOUNDEDRUN_H_
