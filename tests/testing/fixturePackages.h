// The packages in the folders below a GORM fixture's folder, as
// tools/gormoracle lays them out: import path <package path>/<folder>, the
// name of its package clause, its .go files (test files excluded), sorted.
// For the imported types' registry that reads them (gormschema/
// importedTypes.h).

#ifndef MODELWARDEN_TESTS_TESTING_FIXTUREPACKAGES_H_
#define MODELWARDEN_TESTS_TESTING_FIXTUREPACKAGES_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "gormschema/importedTypes.h"

namespace mw::testing {

inline std::vector<gormschema::ListedPackage> FixturePackagesBelow(
    const std::filesystem::path& dir, std::string_view package_path) {
  namespace fs = std::filesystem;
  static const std::regex kClause(R"(^package\s+(\w+))", std::regex::multiline);
  std::vector<gormschema::ListedPackage> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_directory()) continue;
    gormschema::ListedPackage pkg;
    for (const auto& file : fs::directory_iterator(entry.path())) {
      const std::string name = file.path().filename().string();
      if (name.ends_with(".go") && !name.ends_with("_test.go")) {
        pkg.files.push_back(file.path().string());
      }
    }
    if (pkg.files.empty()) continue;
    std::sort(pkg.files.begin(), pkg.files.end());
    pkg.path = std::string(package_path) + "/" +
               fs::relative(entry.path(), dir).generic_string();
    std::ifstream in(pkg.files.front());
    const std::string text((std::istreambuf_iterator<char>(in)),
                           std::istreambuf_iterator<char>());
    std::smatch m;
    if (std::regex_search(text, m, kClause)) pkg.name = m[1];
    out.push_back(std::move(pkg));
  }
  return out;
}

}  // namespace mw::testing

#endif  // MODELWARDEN_TESTS_TESTING_FIXTUREPACKAGES_H_
