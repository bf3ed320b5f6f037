// SourceFile: the bytes of one Go source file, owned, followed by one '\0'.
//
// The scanner looks one byte past the current one without a bounds check;
// the sentinel makes that safe at the end of the text. text() excludes the
// sentinel. Syntax trees view these bytes, so a SourceFile must outlive the
// trees parsed from it. Moving a SourceFile keeps the bytes where they are
// (views stay valid). Read-only after construction: safe to share between
// threads.

#ifndef MODELWARDEN_GOFRONT_SOURCEFILE_H_
#define MODELWARDEN_GOFRONT_SOURCEFILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "support/status.h"

namespace mw::gofront {

class SourceFile;
Result<SourceFile> ReadSourceFile(const std::string& path);

class SourceFile {
 public:
  SourceFile() = default;
  // A file with the given contents (for tests and for text that does not
  // come from disk).
  SourceFile(std::string path, std::string_view contents);

  SourceFile(SourceFile&&) = default;
  SourceFile& operator=(SourceFile&&) = default;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  const std::string& path() const { return path_; }
  // The contents without the sentinel; text().data()[text().size()] == '\0'.
  std::string_view text() const {
    return bytes_ ? std::string_view(bytes_.get(), size_)
                  : std::string_view("", 0);
  }
  size_t size() const { return size_; }

 private:
  friend Result<SourceFile> ReadSourceFile(const std::string& path);

  std::string path_;
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
};

// Reads the whole file at `path`, which must be a regular file (see
// OpenRegularFile). The error names the path and the reason ("open x.go:
// no such file or directory", "read x.go: not a regular file").
Result<SourceFile> ReadSourceFile(const std::string& path);

}  // namespace mw::gofront

#endif  // MODELWARDEN_GOFRONT_SOURCEFILE_H_
