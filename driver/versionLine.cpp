/*
 * Finds the path of the running executable, hashes a file block by block, and formats a path and a
 * digest into one line. The three functions share no state; the digest stays raw bytes until the
 * line is formatted.
 */
#include "driver/versionLine.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "support/goFormat.h"
#include "support/readWholeFile.h"

namespace mw::driver {

Result<std::string> ExecutablePath() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n < 0) {
    return Status::IoError(PathErrorText("readlink", "/proc/self/exe", errno));
  }
  // readlink cuts a long target short without reporting an error, so a completely filled buffer
  // may hold only part of the path and is refused.
  if (static_cast<size_t>(n) == buf.size()) {
    return Status::IoError("readlink /proc/self/exe: path too long");
  }
  buf.resize(static_cast<size_t>(n));
  // The kernel marks a replaced or removed executable; the name before the
  // mark is still the path it was started from.
  constexpr std::string_view kDeleted = " (deleted)";
  if (buf.size() > kDeleted.size() &&
      std::string_view(buf).substr(buf.size() - kDeleted.size()) == kDeleted) {
    buf.resize(buf.size() - kDeleted.size());
  }
  return buf;
}

Result<std::string> FileSha256(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::IoError(PathErrorText("open", path, errno));
  // The context is freed on every return by its deleter, but the descriptor has to be closed by
  // hand on each way out.
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(),
                                                       EVP_MD_CTX_free);
  if (ctx == nullptr || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
    ::close(fd);
    return Status::Internal("SHA-256 is not available");
  }
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may overwrite errno.
      int err = errno;
      ::close(fd);
      return Status::IoError(PathErrorText("read", path, err));
    }
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), buf, static_cast<size_t>(n));
  }
  ::close(fd);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &len);
  return std::string(reinterpret_cast<const char*>(digest), len);
}

std::string VersionLine(std::string_view path, std::string_view digest) {
  // Each digest byte becomes two hex digits, zero-padded: the bytes 0x0a 0xff are written as 0aff.
  return GoFormat("%s version devel comments-go-here buildID=%02x\n", path,
                  FormatArg::Bytes(digest));
}

}  // namespace mw::driver
