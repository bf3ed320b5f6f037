// Reading a whole file, and the texts of system errors as Go writes them.
//
// Users know failures from the go command in the form of Go's os package,
// "open models.go: no such file or directory": the operation, the path and
// the reason with a lower-case first letter. Every file error we report is
// worded that way, so they all come from here.
//
// Plain functions: no state of their own, safe from any thread (strerror's
// texts on glibc are fixed strings).

#ifndef MODELWARDEN_SUPPORT_READWHOLEFILE_H_
#define MODELWARDEN_SUPPORT_READWHOLEFILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "support/status.h"

namespace mw {

// The reason for errno `err` as Go's syscall.Errno gives it: the C
// library's text with its first letter in lower case.
std::string ErrnoText(int err);

// "<op> <path>: <reason>", the text of Go's *os.PathError.
std::string PathErrorText(std::string_view op, std::string_view path, int err);

// Opens `path` for reading, close-on-exec, if it is a regular file. The
// open does not block and nothing else is accepted: a FIFO would wait for a
// writer (and its reads for data), a device such as /dev/zero never ends,
// a directory cannot be read. A failure is an IoError "open <path>:
// <reason>", "read <path>: is a directory" (os.ReadFile's words), or
// "read <path>: not a regular file". `size`, when given, receives the
// file's size at the open.
Result<int> OpenRegularFile(const std::string& path, uint64_t* size = nullptr);

// The whole contents of the regular file at `path`, as os.ReadFile gives
// them; failures as OpenRegularFile's, or "read <path>: <reason>".
Result<std::string> ReadWholeFile(const std::string& path);

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_READWHOLEFILE_H_
