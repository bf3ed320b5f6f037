// Status and Result<T>: how operations that can fail report it.
//
// Our code never throws. An operation that can fail returns a Status (or a
// Result<T> when it also yields a value); the caller decides what to do with
// the message. Findings in the analysed Go code are not failures: they are
// diagnostics, see analysis/pass.h.
//
// Both types are plain values and safe to copy between threads.

#ifndef MODELWARDEN_SUPPORT_STATUS_H_
#define MODELWARDEN_SUPPORT_STATUS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mw {

enum class StatusCode : uint8_t {
  kOk = 0,
  kInvalidArgument,  // bad input: a flag, a configuration, a source text
  kNotFound,         // a file, a package or a key that is not there
  kIoError,          // the system refused a read, a write or a spawn
  kInternal,         // an invariant of ours that did not hold
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // OK
  Status(StatusCode code, std::string message)
      : code_(code), message_(std::move(message)) {}

  static Status Ok() { return Status(); }
  static Status InvalidArgument(std::string msg) {
    return Status(StatusCode::kInvalidArgument, std::move(msg));
  }
  static Status NotFound(std::string msg) {
    return Status(StatusCode::kNotFound, std::move(msg));
  }
  static Status IoError(std::string msg) {
    return Status(StatusCode::kIoError, std::move(msg));
  }
  static Status Internal(std::string msg) {
    return Status(StatusCode::kInternal, std::move(msg));
  }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  // The error's text, as the user sees it; empty when ok().
  const std::string& message() const { return message_; }

 private:
  StatusCode code_ = StatusCode::kOk;
  std::string message_;
};

// A value or the Status that explains why there is none. Taken apart like
// simdjson's results: `if (Status s = r.get(value); !s.ok()) return s;`.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Status status) : status_(std::move(status)) {}  // NOLINT

  bool ok() const { return status_.ok(); }
  const Status& status() const { return status_; }

  // Moves the value out into *out when there is one; returns the status.
  Status get(T& out) && {
    if (ok()) out = std::move(*value_);
    return std::move(status_);
  }
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_STATUS_H_
