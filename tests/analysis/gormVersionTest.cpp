/*
 * Checks that version texts parse to three numbers or to none, and that versions compare number by
 * number and print in a form the parser reads back.
 */
#include "analysis/gormVersion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace mw::analysis {
namespace {

TEST(ParseGormVersion, ReadsReleasesAndTheReleaseAPreReleaseLeadsTo) {
  struct Case {
    std::string text;
    std::optional<GormVersion> want;
  };
  // What follows a full release is dropped after `-` or `+`, so v1.25.0-rc1 gives 1.25.0; a
  // missing number or a leading zero (025) gives none.
  const Case cases[] = {
      {"v1.25.6", GormVersion{1, 25, 6}},
      {"v1.31.2", GormVersion{1, 31, 2}},
      {"v1.25.7-0.20240204074919-46816ad31dde", GormVersion{1, 25, 7}},
      {"v1.25.0-rc1", GormVersion{1, 25, 0}},
      {"v2.0.0+incompatible", GormVersion{2, 0, 0}},
      {"", std::nullopt},
      {"1.25.6", std::nullopt},
      {"v1.25", std::nullopt},
      {"v1.25.", std::nullopt},
      {"v1.025.6", std::nullopt},
      {"v1.25.6x", std::nullopt},
      {"v1.25.6.1", std::nullopt},
      {"v1.2a.6", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseGormVersion(c.text), c.want) << c.text;
  }
}

TEST(GormVersion, OrdersAsReleasesAndPrints) {
  EXPECT_LT((GormVersion{1, 25, 10}), (GormVersion{1, 25, 11}));
  EXPECT_LT((GormVersion{1, 25, 12}), (GormVersion{1, 26, 0}));
  // Compared as text, 1.9.0 would sort after 1.10.0.
  EXPECT_LT((GormVersion{1, 9, 0}), (GormVersion{1, 10, 0}));
  EXPECT_EQ((GormVersion{1, 25, 6}).String(), "v1.25.6");
  EXPECT_EQ(ParseGormVersion(kNewestGormVersion.String()), kNewestGormVersion);
}

}  // namespace
}  // namespace mw::analysis
