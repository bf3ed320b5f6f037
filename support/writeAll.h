// Writing whole texts to file descriptors, and remembering output that was
// lost.
//
// Everything the program prints for its user (results, help, log lines,
// trace lines) goes through WriteOutput, which remembers the first write of
// the process that failed. The end of the run reads that record, says so
// and fails, instead of exiting 0 after losing what the user asked for
// (a full disk, a closed descriptor). Files whose writers report their own
// failures (profiles, rewritten sources) use plain WriteAll.
//
// Threads: both may be called from any thread; the record is atomic.

#ifndef MODELWARDEN_SUPPORT_WRITEALL_H_
#define MODELWARDEN_SUPPORT_WRITEALL_H_

#include <string_view>

namespace mw {

// Writes all of `text` to `fd`, retrying after interrupted and short
// writes, and waiting when the descriptor is non-blocking and full (a pipe
// that a parent process made non-blocking). False when the system refused,
// with errno saying why.
bool WriteAll(int fd, std::string_view text);

// WriteAll for the program's output: a failure is also remembered, the
// first one of the process (see LostOutputErrno).
bool WriteOutput(int fd, std::string_view text);

// The errno of the first WriteOutput of the process that failed, 0 if none
// did.
int LostOutputErrno();

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_WRITEALL_H_
