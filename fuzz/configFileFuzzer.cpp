// Fuzz target for modelwarden.toml and its exclude patterns: any bytes, read
// as a configuration file, give settings or one error that names the file;
// read as a pattern, they are refused or match paths; never a crash or a
// hang.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/configFile.h"
#include "support/pathGlob.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr std::string_view kPath = "/m/modelwarden.toml";
constexpr std::string_view kPaths[] = {"a.go", "gen/a_mock.go", "x/y/z/w.go",
                                       "é/[x].go", "a"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  mw::Result<mw::config::ConfigFile> file =
      mw::config::ParseConfigFile(kPath, text);
  if (file.ok()) {
    for (const mw::PathGlob& g : file.value().exclude) {
      for (std::string_view p : kPaths) g.Matches(p);
    }
    for (const std::string& s : file.value().analysis.settings) {
      check(!s.empty() && s.find(';') == std::string::npos &&
            s.find(':') == std::string::npos);
    }
  } else {
    const std::string& msg = file.status().message();
    check(msg.substr(0, kPath.size()) == kPath);
  }

  mw::Result<mw::PathGlob> glob = mw::PathGlob::Compile(text);
  if (glob.ok()) {
    for (std::string_view p : kPaths) glob.value().Matches(p);
    glob.value().Matches(text);  // not a clean path: still no crash
  } else {
    check(!glob.status().message().empty());
  }
  return 0;
}
