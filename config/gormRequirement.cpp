#include "config/gormRequirement.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/readWholeFile.h"

namespace mw::config {
namespace {

constexpr std::string_view kGorm = "gorm.io/gorm";
constexpr std::string_view kGormV1 = "github.com/jinzhu/gorm";

// The words of one go.mod line, comments dropped; a quoted word is
// unquoted (go.mod quotes paths only with plain double quotes).
std::vector<std::string_view> words(std::string_view line) {
  if (size_t c = line.find("//"); c != std::string_view::npos) {
    line = line.substr(0, c);
  }
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) break;
      out.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' &&
           line[end] != '\r') {
      ++end;
    }
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

// A replacement's target is a directory when it is a file path.
bool isDirectory(std::string_view path) {
  return path.starts_with("./") || path.starts_with("../") ||
         path.starts_with("/") || path == "." || path == "..";
}

// Calls f(verb, words) for each directive of a go.mod text, the words
// after the verb; a block's lines take the block's verb.
template <typename F>
void forEachDirective(std::string_view go_mod, F f) {
  std::string_view block;  // the verb of the block we are in, if any
  while (!go_mod.empty()) {
    const size_t nl = go_mod.find('\n');
    std::string_view line = go_mod.substr(0, nl);
    go_mod.remove_prefix(nl == std::string_view::npos ? go_mod.size() : nl + 1);
    std::vector<std::string_view> w = words(line);
    if (w.empty()) continue;
    std::string_view verb = block;
    if (block.empty()) {
      verb = w.front();
      w.erase(w.begin());
      if (w.size() == 1 && w.front() == "(") {
        block = verb;
        continue;
      }
    } else if (w.size() == 1 && w.front() == ")") {
      block = {};
      continue;
    }
    f(verb, w);
  }
}

}  // namespace

std::optional<analysis::GormVersion> GormRequirementOf(
    std::string_view go_mod) {
  std::string_view required;  // the required version's text
  bool has_require = false;
  // The replacement that applies: one for the required version beats one
  // for every version, as the go command has it.
  struct Replacement {
    bool found = false;
    std::string_view version;  // empty: a directory
  } any_version, this_version;
  std::vector<std::pair<std::string_view, Replacement>> versioned;

  forEachDirective(go_mod, [&](std::string_view verb,
                               const std::vector<std::string_view>& w) {
    if (w.empty() || w.front() != kGorm) return;
    if (verb == "require" && w.size() >= 2) {
      required = w[1];
      has_require = true;
    } else if (verb == "replace") {
      // gorm.io/gorm [version] => target [version]
      size_t arrow = 1;
      while (arrow < w.size() && w[arrow] != "=>") ++arrow;
      if (arrow + 1 >= w.size() || arrow > 2) return;
      Replacement r;
      r.found = true;
      if (!isDirectory(w[arrow + 1]) && arrow + 2 < w.size()) {
        r.version = w[arrow + 2];
      }
      if (arrow == 2) {
        versioned.emplace_back(w[1], r);
      } else {
        any_version = r;
      }
    }
  });
  if (!has_require) return std::nullopt;
  for (const auto& [version, r] : versioned) {
    if (version == required) this_version = r;
  }
  const Replacement& r = this_version.found ? this_version : any_version;
  if (r.found) {
    if (r.version.empty()) return std::nullopt;
    return analysis::ParseGormVersion(r.version);
  }
  return analysis::ParseGormVersion(required);
}

bool RequiresOnlyGormV1(std::string_view go_mod) {
  bool v1 = false, v2 = false;
  forEachDirective(go_mod, [&](std::string_view verb,
                               const std::vector<std::string_view>& w) {
    if (verb != "require" || w.empty()) return;
    v1 = v1 || w.front() == kGormV1;
    v2 = v2 || w.front() == kGorm;
  });
  return v1 && !v2;
}

GormRequirement FindGormRequirement(std::string_view dir) {
  namespace fs = std::filesystem;
  if (dir.empty()) return {};
  std::error_code ec;
  fs::path d = fs::absolute(fs::path(dir), ec);
  if (ec) return {};
  d = d.lexically_normal();
  for (;;) {
    const fs::path go_mod = d / "go.mod";
    struct stat st;
    if (::stat(go_mod.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      std::string text;
      if (!ReadWholeFile(go_mod.string()).get(text).ok()) return {};
      return {GormRequirementOf(text), RequiresOnlyGormV1(text)};
    }
    if (!d.has_relative_path()) return {};
    fs::path parent = d.parent_path();
    if (parent == d) return {};
    d = std::move(parent);
  }
}

}  // namespace mw::config
