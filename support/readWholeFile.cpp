/*
 * Reads a regular file into a string and turns system call failures into one-line error texts.
 * ReadWholeFile gets its descriptor from OpenRegularFile, which turns away everything but regular
 * files, then reads to the end and closes it.
 */
#include "support/readWholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mw {

// Lowers only a leading ASCII capital: "No such file or directory" becomes "no such file or
// directory".
std::string ErrnoText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

std::string PathErrorText(std::string_view op, std::string_view path, int err) {
  std::string text(op);
  text += ' ';
  text += path;
  text += ": ";
  text += ErrnoText(err);
  return text;
}

// On success the caller owns the descriptor and must close it; every error path after the open
// closes it here.
Result<int> OpenRegularFile(const std::string& path, uint64_t* size) {
  // O_NONBLOCK so that a FIFO without a writer cannot hold the open (it has
  // no effect on a regular file's reads); O_NOCTTY so that a terminal
  // named here does not become ours.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Status::IoError(PathErrorText("open", path, errno));
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // Saved first because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return Status::IoError(PathErrorText("stat", path, err));
  }
  if (S_ISREG(st.st_mode)) {
    if (size != nullptr) *size = static_cast<uint64_t>(st.st_size);
    return fd;
  }
  ::close(fd);
  // A read-only open of a directory succeeds, so the directory is caught here.
  if (S_ISDIR(st.st_mode)) {
    return Status::IoError(PathErrorText("read", path, EISDIR));
  }
  return Status::IoError("read " + path + ": not a regular file");
}

Result<std::string> ReadWholeFile(const std::string& path) {
  int fd = -1;
  if (Status s = OpenRegularFile(path).get(fd); !s.ok()) return s;
  std::string data;
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return Status::IoError(PathErrorText("read", path, err));
    }
    // Zero bytes mean end of file; the loop relies on this, not on a size taken earlier.
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

}  // namespace mw
