// A Console whose standard output and error go to temporary files, so that
// tests can read back exactly what the driver wrote.

#ifndef MODELWARDEN_TESTS_DRIVER_CAPTUREDCONSOLE_H_
#define MODELWARDEN_TESTS_DRIVER_CAPTUREDCONSOLE_H_

#include <unistd.h>

#include <cstdio>
#include <string>

#include "driver/console.h"

namespace mw::driver {

class CapturedConsole {
 public:
  explicit CapturedConsole(std::string program = "modelwarden")
      : out_(std::tmpfile()), err_(std::tmpfile()),
        console_(std::move(program), fileno(out_), fileno(err_)) {}
  ~CapturedConsole() {
    std::fclose(out_);
    std::fclose(err_);
  }
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  const Console& console() const { return console_; }
  std::string out() const { return ReadAll(out_); }
  std::string err() const { return ReadAll(err_); }

 private:
  static std::string ReadAll(FILE* f) {
    std::string text;
    char buf[4096];
    off_t size = ::lseek(fileno(f), 0, SEEK_END);
    for (off_t at = 0; at < size;) {
      ssize_t n = ::pread(fileno(f), buf, sizeof buf, at);
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
      at += n;
    }
    return text;
  }

  FILE* out_;
  FILE* err_;
  Console console_;
};

}  // namespace mw::driver

#endif  // MODELWARDEN_TESTS_DRIVER_CAPTUREDCONSOLE_H_
