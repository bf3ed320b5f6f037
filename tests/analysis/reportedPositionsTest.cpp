// ReportedPositions with and without held claims.

#include <gtest/gtest.h>

#include <vector>

#include "analysis/reportedPositions.h"

namespace mw::analysis {
namespace {

Status Nothing(Pass&) { return Status::Ok(); }
const Analyzer kNothing{"Nothing", "doc", "", Nothing, false};

// A pass that holds its claims sees them as its own and changes nothing in
// the set; committing them makes those still free and names the reports of
// those that another pass made first.
TEST(ReportedPositions, HeldClaimsCountOnlyOnceCommitted) {
  gofront::FileSet fset;
  ReportedPositions set;
  std::vector<Diagnostic> early_diagnostics, diagnostics;
  HeldClaims held;
  Pass early(kNothing, {}, fset, &early_diagnostics, nullptr);
  early.HoldClaims(&held);
  Pass now(kNothing, {}, fset, &diagnostics, nullptr);

  // The early pass claims 10 and 20 and reports at both, and also claims
  // 30 without a report.
  for (gofront::Pos pos : {10u, 20u}) {
    ASSERT_TRUE(set.Claim(early, pos));
    early.Report(pos, "at %d", pos);
  }
  EXPECT_TRUE(set.Claim(early, 30));
  EXPECT_FALSE(set.Claim(early, 10));  // its own already
  EXPECT_TRUE(set.Contains(early, 20));
  EXPECT_FALSE(set.Contains(20));
  EXPECT_FALSE(set.Contains(now, 20));
  EXPECT_EQ(set.size(), 0u);

  // Meanwhile another pass claims 20 and 30 for good.
  EXPECT_TRUE(set.Claim(now, 20));
  EXPECT_TRUE(set.Claim(now, 30));
  EXPECT_FALSE(set.Claim(now, 20));

  // 10 is made now; 20 was taken, and its report goes; 30 had none.
  EXPECT_EQ(held.Commit(early_diagnostics), (std::vector<size_t>{1}));
  EXPECT_TRUE(set.Contains(10));
  EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace mw::analysis
