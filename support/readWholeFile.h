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

#include <string>
#include <string_view>

#include "support/status.h"

namespace mw {

// The reason for errno `err` as Go's syscall.Errno gives it: the C
// library's text with its first letter in lower case.
std::string ErrnoText(int err);

// "<op> <path>: <reason>", the text of Go's *os.PathError.
std::string PathErrorText(std::string_view op, std::string_view path, int err);

// The whole contents of the file at `path`, as os.ReadFile gives them. A
// failure is an IoError "open <path>: <reason>" or "read <path>: <reason>"
// (a directory opens, then fails to read with "is a directory").
Result<std::string> ReadWholeFile(const std::string& path);

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_READWHOLEFILE_H_
