// Both analyzers under GORM's rules and models, run by several threads at
// once over the same trees, as the driver's workers run the passes of many
// packages: each thread keeps caches of its own (tag readings, column
// names), the process shares only read-only tables, and every pass finds
// what a lone pass finds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/config.h"
#include "nullSafetyCheck/nullSafetyCheck.h"
#include "relationsCheck/relationsCheck.h"
#include "tests/testing/passHarness.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

TEST(GormRules, ConcurrentPassesAgree) {
  testing::Sources sources;
  std::vector<std::vector<const gofront::ast::File*>> packages;
  std::vector<fs::path> dirs;
  for (const auto& entry : fs::directory_iterator(MW_GORM_FIXTURES_DIR)) {
    if (entry.is_directory()) dirs.push_back(entry.path());
  }
  std::sort(dirs.begin(), dirs.end());
  for (const fs::path& dir : dirs) {
    std::vector<const gofront::ast::File*>& files = packages.emplace_back();
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() != ".go") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      files.push_back(sources.Parse(
          dir.filename().string() + "/" + entry.path().filename().string(),
          text.str()));
    }
  }
  analysis::Config config;
  config.models = analysis::Config::Models::kGorm;
  config.rules = analysis::Config::Rules::kGorm;

  auto runAll = [&] {
    std::vector<std::string> out;
    for (const auto& files : packages) {
      for (const analysis::Analyzer* a : {&nullSafetyCheck::NullSafetyAnalyzer,
                                          &relationsCheck::RelationsAnalyzer}) {
        std::vector<std::string> d = sources.Run(*a, files, nullptr, &config);
        out.insert(out.end(), d.begin(), d.end());
      }
    }
    return out;
  };
  const std::vector<std::string> alone = runAll();
  ASSERT_FALSE(alone.empty());

  constexpr int kThreads = 4;
  std::vector<std::vector<std::string>> got(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      got[t] = runAll();
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(got[t], alone) << "thread " << t;
}

}  // namespace
}  // namespace mw
