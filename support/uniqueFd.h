// UniqueFd: owns one file descriptor and closes it once, on every way out
// of the scope that holds it.
//
// A UniqueFd belongs to one thread at a time, like the descriptor it holds.

#ifndef MODELWARDEN_SUPPORT_UNIQUEFD_H_
#define MODELWARDEN_SUPPORT_UNIQUEFD_H_

#include <unistd.h>

#include <utility>

namespace mw {

class UniqueFd {
 public:
  UniqueFd() = default;
  // Takes `fd` over; a negative value holds nothing.
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Close(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }

  // Closes the descriptor now (a second call does nothing); close(2)'s
  // result, or 0 when nothing was open.
  int Close() {
    if (fd_ < 0) return 0;
    return ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_ = -1;
};

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_UNIQUEFD_H_
