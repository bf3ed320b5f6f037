// A scratch directory for tests that need real files: made fresh under /tmp
// and removed, with everything written into it, when the object goes.
//
// One TempDir belongs to one test; its methods are not for concurrent use.

#ifndef MODELWARDEN_TESTS_TESTING_TEMPDIR_H_
#define MODELWARDEN_TESTS_TESTING_TEMPDIR_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace mw::testing {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/mw-test-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
      ADD_FAILURE() << "cannot make a scratch directory: "
                    << std::strerror(errno);
      return;
    }
    path_ = tmpl;
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // False when the directory could not be made; a fixture asserts this
  // first, so that no test writes elsewhere.
  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

  // The path of `name` inside the directory.
  std::string Path(std::string_view name) const {
    return path_ + "/" + std::string(name);
  }

  // Creates or truncates `name` with exactly `data`; returns its path.
  std::string Write(std::string_view name, std::string_view data) const {
    std::string path = Path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    EXPECT_TRUE(out.good()) << "cannot write " << path;
    return path;
  }

  // The whole contents of `name`; empty when it cannot be read.
  std::string Read(std::string_view name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};

}  // namespace mw::testing

#endif  // MODELWARDEN_TESTS_TESTING_TEMPDIR_H_
