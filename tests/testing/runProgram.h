// RunProgram: runs a built program as a child process, the way a user
// would, and captures what it prints.
//
// The child gets `input` on standard input, runs in `dir` with the
// environment of the test plus `env` (NAME=VALUE), and its standard output
// and error go to files, so that neither pipe can fill up and stall it.
// For tests only: one call at a time per TempDir, on the test's thread.

#ifndef MODELWARDEN_TESTS_TESTING_RUNPROGRAM_H_
#define MODELWARDEN_TESTS_TESTING_RUNPROGRAM_H_

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/testing/tempDir.h"

namespace mw::testing {

struct ProgramRun {
  int status = -1;  // the exit status; 128 + n when killed by signal n
  std::string out;
  std::string err;
};

// `out_path`, when not empty, replaces the capture of standard output (as
// /dev/full does, to make writes fail).
inline ProgramRun RunProgram(const std::vector<std::string>& argv,
                             const std::string& dir,
                             std::string_view input = {},
                             const std::vector<std::string>& env = {},
                             const std::string& out_path = {}) {
  ProgramRun run;
  TempDir io;
  if (!io.ok()) return run;
  const std::string in_file = io.Write("stdin", input);
  const std::string out_file = out_path.empty() ? io.Path("stdout") : out_path;
  const std::string err_file = io.Path("stderr");
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return run;
  }
  if (pid == 0) {
    const int in = ::open(in_file.c_str(), O_RDONLY);
    const int out =
        ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err =
        ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 ||
        ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(dir.c_str()) != 0) {
      ::_exit(126);
    }
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) {
      ADD_FAILURE() << "waitpid failed";
      return run;
    }
  }
  run.status =
      WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (out_path.empty()) run.out = io.Read("stdout");
  run.err = io.Read("stderr");
  return run;
}

// Replaces every occurrence of `from` in `text` by `to`.
inline std::string ReplaceAll(std::string text, std::string_view from,
                              std::string_view to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace mw::testing

#endif  // MODELWARDEN_TESTS_TESTING_RUNPROGRAM_H_
