// -V=full: the line by which the go command identifies its vet tool and
// keys its build cache: the program's absolute path and the SHA-256 of the
// executable's bytes.
//
// Pure functions apart from reading the executable; safe from any thread.

#ifndef MODELWARDEN_DRIVER_VERSIONLINE_H_
#define MODELWARDEN_DRIVER_VERSIONLINE_H_

#include <string>
#include <string_view>

#include "support/status.h"

namespace mw::driver {

// The absolute path of the running executable (/proc/self/exe).
Result<std::string> ExecutablePath();

// SHA-256 of the whole file, as 32 raw bytes; an error when it cannot be
// opened or read.
Result<std::string> FileSha256(const std::string& path);

// "<path> version devel comments-go-here buildID=<64 hex digits>\n".
std::string VersionLine(std::string_view path, std::string_view digest);

}  // namespace mw::driver

#endif  // MODELWARDEN_DRIVER_VERSIONLINE_H_
