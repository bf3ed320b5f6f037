// Reading source files into sentinel-terminated buffers; see sourceFile.h.

#include "gofront/sourceFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/readWholeFile.h"

namespace mw::gofront {

SourceFile::SourceFile(std::string path, std::string_view contents)
    : path_(std::move(path)),
      bytes_(new char[contents.size() + 1]),
      size_(contents.size()) {
  if (!contents.empty()) std::memcpy(bytes_.get(), contents.data(), size_);
  bytes_[size_] = '\0';
}

namespace {

// Go's os package words failures as "<op> <path>: <reason>", the reason in
// lower case; users know that form from the go command, so we keep it.
Status osError(std::string_view op, const std::string& path, int err) {
  return Status::IoError(PathErrorText(op, path, err));
}

}  // namespace

Result<SourceFile> ReadSourceFile(const std::string& path) {
  // Regular files only: a FIFO or a device named as a source file must not
  // stop the run.
  int fd = -1;
  uint64_t size = 0;
  if (Status s = OpenRegularFile(path, &size).get(fd); !s.ok()) return s;
  // The size is a hint: the file may change while we read it, and some
  // files (in /proc) report 0. Read until the system says end of file,
  // straight into the buffer the SourceFile keeps (one spare byte for the
  // sentinel).
  // One byte more than the size, so that the read which finds the end has
  // room and the buffer need not grow (and be copied) just to learn that.
  size_t cap = size > 0 ? static_cast<size_t>(size) + 1 : 4096;
  // new char[] rather than make_unique: no need to zero what read() fills.
  std::unique_ptr<char[]> buf(new char[cap + 1]);
  size_t used = 0;
  for (;;) {
    if (used == cap) {
      size_t bigger = cap * 2;
      std::unique_ptr<char[]> grown(new char[bigger + 1]);
      std::memcpy(grown.get(), buf.get(), used);
      buf = std::move(grown);
      cap = bigger;
    }
    ssize_t n = ::read(fd, buf.get() + used, cap - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return osError("read", path, err);
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  ::close(fd);
  buf[used] = '\0';
  SourceFile file;
  file.path_ = path;
  file.bytes_ = std::move(buf);
  file.size_ = used;
  return file;
}

}  // namespace mw::gofront
