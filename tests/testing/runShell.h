// RunShell: runs a shell command line and captures its standard output,
// for tests that drive Go tools (go env, go build, the oracles under
// tools/). For tests only.

#ifndef MODELWARDEN_TESTS_TESTING_RUNSHELL_H_
#define MODELWARDEN_TESTS_TESTING_RUNSHELL_H_

#include <stdio.h>

#include <string>

namespace mw::testing {

// Appends the command's standard output to *out; false when it could not
// be run or exited with a status other than 0.
inline bool RunShell(const std::string& command, std::string* out) {
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return false;
  char buf[1 << 16];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  return pclose(p) == 0;
}

}  // namespace mw::testing

#endif  // MODELWARDEN_TESTS_TESTING_RUNSHELL_H_
