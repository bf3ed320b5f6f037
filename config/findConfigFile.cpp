#include "config/findConfigFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "support/readWholeFile.h"

namespace mw::config {

namespace {

// "/a/b" for "/a/b/c", "/" for "/a"; the path must be absolute and clean.
std::string parentOf(const std::string& dir) {
  size_t slash = dir.rfind('/');
  return slash == 0 ? std::string("/") : dir.substr(0, slash);
}

std::string join(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

bool isInside(std::string_view dir, std::string_view root) {
  if (root == "/") return !dir.empty() && dir.front() == '/';
  return dir == root ||
         (dir.size() > root.size() && dir.substr(0, root.size()) == root &&
          dir[root.size()] == '/');
}

// An absolute, clean form of `dir`, without a trailing '/' (but "/").
std::string cleanAbsolute(std::string_view dir) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::string(dir), ec);
  if (ec) p = std::string(dir);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The path of a go.mod's module directive ("module x" or "module \"x\""),
// or empty.
std::string_view modulePathOf(std::string_view go_mod) {
  while (!go_mod.empty()) {
    size_t nl = go_mod.find('\n');
    std::string_view line = go_mod.substr(0, nl);
    go_mod.remove_prefix(nl == std::string_view::npos ? go_mod.size() : nl + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      line.remove_prefix(1);
    }
    if (line.substr(0, 7) != "module " && line.substr(0, 7) != "module\t") {
      continue;
    }
    line.remove_prefix(7);
    size_t end = line.find_first_of(" \t\r/");
    if (!line.empty() && line.front() == '"') {
      line.remove_prefix(1);
      end = line.find('"');
    }
    return line.substr(0, end);
  }
  return {};
}

}  // namespace

const ConfigEntry* ConfigFiles::fileIn(const std::string& dir) {
  std::string path = join(dir, kConfigFileName);
  auto it = files_.find(path);
  if (it != files_.end()) return it->second.get();

  struct stat st;
  const int stat_errno = ::stat(path.c_str(), &st) != 0 ? errno : 0;
  if (stat_errno == ENOENT || stat_errno == ENOTDIR) return nullptr;
  if (stat_errno == 0 && S_ISDIR(st.st_mode)) return nullptr;
  auto entry = std::make_unique<ConfigEntry>();
  entry->path = path;
  std::string text;
  if (stat_errno != 0) {
    entry->error = Status::IoError(PathErrorText("stat", path, stat_errno));
  } else if (!S_ISREG(st.st_mode)) {
    // A FIFO or a device would block the read, or never end it.
    entry->error = Status::IoError("read " + path + ": not a regular file");
  } else if (Status s = ReadWholeFile(path).get(text); !s.ok()) {
    entry->error = std::move(s);
  } else {
    Result<ConfigFile> parsed = ParseConfigFile(path, text);
    if (parsed.ok()) {
      entry->file = std::move(parsed).value();
    } else {
      entry->error = parsed.status();
    }
  }
  const ConfigEntry* e = entry.get();
  files_.emplace(std::move(path), std::move(entry));
  return e;
}

bool ConfigFiles::holdsGoMod(const std::string& dir) {
  struct stat st;
  return ::stat(join(dir, "go.mod").c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

const ConfigEntry* ConfigFiles::ForPackage(std::string_view package_dir,
                                           std::string_view module_dir) {
  if (package_dir.empty() || module_dir.empty()) return nullptr;
  // go list prints clean paths; cleaning again makes sure that a ".." can
  // never lead the walk out of the module.
  const std::string root = cleanAbsolute(module_dir);
  const std::string dir = cleanAbsolute(package_dir);
  if (!isInside(dir, root)) return nullptr;
  const std::string prefix = root + '\0';
  // Up from dir until a directory already answered, a file, or the root;
  // then every directory passed on the way gets the same answer.
  std::vector<std::string> passed;
  std::string d = dir;
  const ConfigEntry* found = nullptr;
  while (true) {
    auto known = nearest_.find(prefix + d);
    if (known != nearest_.end()) {
      found = known->second;
      break;
    }
    passed.push_back(d);
    if ((found = fileIn(d)) != nullptr || d == root) break;
    d = parentOf(d);
  }
  for (const std::string& p : passed) nearest_.emplace(prefix + p, found);
  return found;
}

const ConfigEntry* ConfigFiles::ForUnit(std::string_view dir) {
  if (dir.empty()) return nullptr;
  const std::string d = cleanAbsolute(dir);
  std::string root = d;
  while (!holdsGoMod(root)) {
    if (root == "/") return nullptr;
    root = parentOf(root);
  }
  // The standard library's packages (module std, and cmd beside it) have
  // no module as go list reports them; their go.mod does not make one.
  std::string go_mod;
  if (ReadWholeFile(join(root, "go.mod")).get(go_mod).ok()) {
    std::string_view path = modulePathOf(go_mod);
    if (path == "std" || path == "cmd") return nullptr;
  }
  return ForPackage(d, root);
}

}  // namespace mw::config
