/*
 * Decides by a file's absolute, normalized name whether a configuration excludes it, and removes
 * the diagnostics found there; Apply asks excluded for each one, which remembers the answer per
 * configuration and file.
 */
#include "driver/findingFilter.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace mw::driver {

bool FindingFilter::excluded(const config::ConfigFile& config,
                             gofront::Pos pos) {
  const gofront::File* file = fset_.FileOf(pos);
  if (file == nullptr) return false;
  // The entry starts as false, so a file whose absolute name cannot be found keeps its findings,
  // and that answer is cached too.
  auto [it, added] = excluded_.try_emplace({&config, file}, false);
  if (added) {
    // The loader names files absolute and clean; the go command's vet
    // configuration may not, so the name is made so here.
    std::error_code ec;
    std::filesystem::path p =
        std::filesystem::absolute(std::string(file->name()), ec);
    if (!ec) it->second = config.Excludes(p.lexically_normal().string());
  }
  return it->second;
}

bool FindingFilter::Apply(const config::ConfigFile* config,
                          std::vector<analysis::Diagnostic>& diagnostics) {
  if (config == nullptr || config->exclude.empty()) return false;
  auto dropped = std::remove_if(diagnostics.begin(), diagnostics.end(),
                                [&](const analysis::Diagnostic& d) {
                                  return excluded(*config, d.pos);
                                });
  // remove_if returns the end only when nothing matched, which makes this the test for "none
  // dropped".
  if (dropped == diagnostics.end()) return false;
  diagnostics.erase(dropped, diagnostics.end());
  return true;
}

}  // namespace mw::driver
