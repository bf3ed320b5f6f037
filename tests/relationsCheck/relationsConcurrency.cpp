// Passes of the relations analyzer for a package and its test variant run
// at the same time over the same trees, as the driver runs them. A key
// field reached by all of them is reported once in the process, by
// whichever pass claims its position first; every other report is made by
// every pass; trace lines are never cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "relationsCheck/checkManyToOne.h"
#include "relationsCheck/relationsCheck.h"
#include "tests/testing/passHarness.h"

namespace mw::relationsCheck {
namespace {

using testing::Sources;
using testing::TraceLog;

// Shared by the package and its variant. Company.Users lacks its foreign
// key in User; Company.Id, the references key of Orders, is no integer.
constexpr std::string_view kModels = R"(package m

type User struct {
  Id      uint
  Company Company
}
type Order struct {
  Id        uint
  CompanyId uint
  Company   Company
}
type Company struct {
  Id       string
  Users    []User
  Orders   []Order
  Invoices []Invoice
}
)";

// Only in the test variant: one more relation that uses Company.Id.
constexpr std::string_view kVariantModels = R"(package m

type Invoice struct {
  Id        uint
  CompanyId uint
  Company   *Company
}
)";

constexpr std::string_view kMissingForeignKey =
    "a.go:14:3: Expected foreignKey `CompanyId` in model `User` for 1:M "
    "relation with model `Company`";
constexpr std::string_view kBadReferencesType =
    "a.go:13:3: References key `string` has invalid type";
constexpr std::string_view kInvalidUserCompany =
    "a.go:5:3: Invalid relation in field `Company`";

TEST(RelationsAnalyzerConcurrency, SharedPositionReportedOnce) {
  Sources sources;
  const gofront::ast::File* models = sources.Parse("a.go", kModels);
  const gofront::ast::File* variant = sources.Parse("a_test.go", kVariantModels);
  ASSERT_NE(models, nullptr);
  ASSERT_NE(variant, nullptr);
  const gofront::ast::File* package_files[] = {models};
  const gofront::ast::File* variant_files[] = {models, variant};

  constexpr int kRounds = 20;
  constexpr int kThreads = 8;
  constexpr int kPassesPerThread = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    analysis::ReportedPositions reported;
    TraceLog trace;
    std::vector<std::vector<std::string>> diags(kThreads * kPassesPerThread);
    std::latch start(kThreads);
    {
      std::vector<std::jthread> threads;
      for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
          start.arrive_and_wait();
          for (int i = 0; i < kPassesPerThread; ++i) {
            const bool use_variant = (t + i) % 2 == 1;
            std::span<const gofront::ast::File* const> files =
                use_variant ? std::span<const gofront::ast::File* const>(
                                  variant_files)
                            : std::span<const gofront::ast::File* const>(
                                  package_files);
            diags[static_cast<size_t>(t * kPassesPerThread + i)] =
                sources.Run(RelationsAnalyzer, files, &trace, nullptr, &reported);
          }
        });
      }
    }

    int missing_foreign_key = 0;
    int bad_references_type = 0;
    int invalid_user_company = 0;
    for (const std::vector<std::string>& pass_diags : diags) {
      for (const std::string& d : pass_diags) {
        if (d == kMissingForeignKey) {
          ++missing_foreign_key;
        } else if (d == kBadReferencesType) {
          ++bad_references_type;
        } else if (d == kInvalidUserCompany) {
          ++invalid_user_company;
        } else {
          ADD_FAILURE() << "unexpected diagnostic: " << d;
        }
      }
    }
    EXPECT_EQ(missing_foreign_key, 1);
    EXPECT_EQ(bad_references_type, 1);
    EXPECT_EQ(invalid_user_company, kThreads * kPassesPerThread);
    EXPECT_EQ(reported.size(), 2u);

    for (const std::string& w : trace.writes()) {
      ASSERT_FALSE(w.empty());
      EXPECT_EQ(w.back(), '\n') << w;
      EXPECT_EQ(std::count(w.begin(), w.end(), '\n'), 1) << w;
    }
  }
}

}  // namespace
}  // namespace mw::relationsCheck
