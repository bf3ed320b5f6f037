// modelwarden-report: turns the JSON document of `modelwarden -json` into
// SARIF, GitHub Actions commands, Checkstyle, GitLab Code Quality or JUnit.
//
// The rules it lists are the analyzers of modelwarden's suite, in the
// suite's order; help links point into the checks page installed beside
// the program, or the source tree's copy when run from a build tree.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "nullSafetyCheck/nullSafetyCheck.h"
#include "relationsCheck/relationsCheck.h"
#include "report/reportMain.h"

namespace {

// The checks page as a file URI: the installed copy (MW_DOCS_FROM_BINDIR,
// relative to this executable's folder) when there is one, else the page
// of the source tree this program was built from.
std::string defaultDocsUri() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed =
        (exe.parent_path() / MW_DOCS_FROM_BINDIR / "checks.md")
            .lexically_normal();
    if (fs::is_regular_file(installed, ec))
      return "file://" + installed.generic_string();
  }
  return "file://" MW_SOURCE_DOCS "/checks.md";
}

}  // namespace

int main(int argc, char** argv) {
  static const mw::analysis::Analyzer* const kSuite[] = {
      &mw::nullSafetyCheck::NullSafetyAnalyzer,
      &mw::relationsCheck::RelationsAnalyzer,
  };
  std::vector<mw::report::RuleInfo> rules;
  for (const mw::analysis::Analyzer* a : kSuite) {
    rules.push_back({std::string(a->name), std::string(a->doc)});
  }
  mw::report::ReportEnvironment env;
  if (argc > 0)
    env.program_name = std::filesystem::path(argv[0]).filename().string();
  std::error_code ec;
  env.cwd = std::filesystem::current_path(ec).string();
  env.default_docs_uri = defaultDocsUri();
  env.version = MW_VERSION;
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return mw::report::ReportMain(args, rules, env);
}
