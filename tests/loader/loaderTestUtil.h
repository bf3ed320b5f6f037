// Helpers shared by the loader's tests: a GoListRunner that replays captured
// output, access to the captured streams in tests/testdata/golist, and a
// scoped change of the working directory (go list prints error positions
// relative to it, and the real runner runs go there).

#ifndef MODELWARDEN_TESTS_LOADER_LOADERTESTUTIL_H_
#define MODELWARDEN_TESTS_LOADER_LOADERTESTUTIL_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loader/goList.h"

namespace mw::loader::testing {

// Replays one canned run and remembers the arguments it was given.
class FakeGoListRunner : public GoListRunner {
 public:
  explicit FakeGoListRunner(Result<GoListOutput> output)
      : output_(std::move(output)) {}
  Result<GoListOutput> Run(std::span<const std::string> args) override {
    args_.assign(args.begin(), args.end());
    return output_;
  }
  const std::vector<std::string>& args() const { return args_; }

 private:
  Result<GoListOutput> output_;
  std::vector<std::string> args_;
};

inline std::filesystem::path GoListTestdata() {
  if (const char* root = std::getenv("MW_SOURCE_DIR")) {
    return std::filesystem::path(root) / "tests/testdata/golist";
  }
  return std::filesystem::path(__FILE__).parent_path().parent_path() /
         "testdata/golist";
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// A captured stream `name`.json whose fixture directory was replaced by
// $ROOT when it was captured; $ROOT becomes the fixture directory `name`.
inline std::string CapturedStream(const std::string& name) {
  std::string text = ReadText(GoListTestdata() / (name + ".json"));
  const std::string root = (GoListTestdata() / name).string();
  for (size_t at = text.find("$ROOT"); at != std::string::npos;
       at = text.find("$ROOT", at + root.size())) {
    text.replace(at, 5, root);
  }
  return text;
}

class ScopedChdir {
 public:
  explicit ScopedChdir(const std::filesystem::path& dir) {
    std::error_code ec;
    old_ = std::filesystem::current_path(ec);
    std::filesystem::current_path(dir, ec);
    EXPECT_FALSE(ec) << "cannot change to " << dir << ": " << ec.message();
  }
  ~ScopedChdir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }

 private:
  std::filesystem::path old_;
};

}  // namespace mw::loader::testing

#endif  // MODELWARDEN_TESTS_LOADER_LOADERTESTUTIL_H_
