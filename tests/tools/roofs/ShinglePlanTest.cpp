#include "tools/roofs/ShinglePlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace shingle_plan_test {

namespace {

constexpr double kTol = 1.5873015873015873e-6;

std::vector<double> Of(const DynamicArray<double>& a) { return std::vector<double>(a.items, a.items + a.count); }

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const char* why) {
  ASSERT_EQ(got.size(), want.size()) << why;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << why << " " << i;
}

// Shingles 0.5 wide (left and right pieces too), overlap 0.05, over a box 4 wide.
ColumnPlanInput Row(bool left, bool right) {
  ColumnPlanInput in;
  in.width = 4;
  in.wS = in.wL = in.wR = 0.5;
  in.overlayX = 0.05;
  in.leftBorder = in.hasLeft = left;
  in.rightBorder = in.hasRight = right;
  return in;
}

TEST(ShinglePlan, ColumnCases) {
  ColumnPlan p;
  // A: seven middle columns, the overlap recomputed so the right piece ends at the width.
  ASSERT_TRUE(PlanColumns(p, Row(true, true), kTol));
  EXPECT_EQ(p.kind, 'A');
  EXPECT_DOUBLE_EQ(p.ox, 0.0625);
  std::vector<double> a;
  for (int i = 0; i < 9; ++i) a.push_back(i * 0.4375);
  ExpectNear(Of(p.x), a, "A");
  EXPECT_NEAR(p.x.items[8] + 0.5, 4, 1e-12);

  // A stretched: the overlap stays and the pieces widen by sx.
  ColumnPlanInput s = Row(true, true);
  s.scaling = true;
  ASSERT_TRUE(PlanColumns(p, s, kTol));
  const double sx = (4 + 8 * 0.05) / (0.5 * 7 + 1);
  EXPECT_DOUBLE_EQ(p.sx, sx);
  EXPECT_DOUBLE_EQ(p.ox, 0.05);
  EXPECT_NEAR(p.x.items[8] + 0.5 * sx, 4, 1e-12);  // the stretched right piece ends at the width

  // B: from the left, steps of 0.45 while below the width.
  ASSERT_TRUE(PlanColumns(p, Row(true, false), kTol));
  EXPECT_EQ(p.kind, 'B');
  std::vector<double> b = {0};
  for (double x = 0.45; x < 4; x += 0.45) b.push_back(x);
  ExpectNear(Of(p.x), b, "B");

  // C: from the right, shifted so the right piece ends at the width.
  ASSERT_TRUE(PlanColumns(p, Row(false, true), kTol));
  EXPECT_EQ(p.kind, 'C');
  ASSERT_EQ(p.x.count, 10);
  EXPECT_NEAR(p.x.items[9] + 0.5, 4, 1e-12);
  EXPECT_NEAR(p.x.items[0], 4 - 0.5 - 9 * 0.45, 1e-12);

  // D: regular; a drift adds a column at ox - wS and selects D even with both borders.
  ASSERT_TRUE(PlanColumns(p, Row(false, false), kTol));
  EXPECT_EQ(p.kind, 'D');
  EXPECT_EQ(p.x.count, 9);
  ColumnPlanInput d = Row(true, true);
  d.driftX = 1;
  ASSERT_TRUE(PlanColumns(p, d, kTol));
  EXPECT_EQ(p.kind, 'D');
  ASSERT_EQ(p.x.count, 10);
  EXPECT_DOUBLE_EQ(p.x.items[0], 0.05 - 0.5);
  EXPECT_DOUBLE_EQ(p.x.items[1], 0);
}

TEST(ShinglePlan, RowsAndRuns) {
  LinePlan p;
  const double H = std::sqrt(2.0);
  // Five rows of 0.4 exactly spanning the slope: the top row ends at the height.
  ASSERT_TRUE(PlanLine(p, H, 0.4, 0.1, false, false, kTol));
  ASSERT_EQ(p.at.count, 5);
  EXPECT_NEAR(p.at.items[4] + 0.4, H, 1e-12);
  EXPECT_DOUBLE_EQ(p.overlap, (H - 2) / -4);
  // The overlap kept: the top row passes the height.
  ASSERT_TRUE(PlanLine(p, H, 0.4, 0.1, false, true, kTol));
  ExpectNear(Of(p.at), {0, 0.3, 0.6, 0.9, 1.2}, "kept overlap");
  EXPECT_GT(p.at.items[4] + 0.4, H);
  // Stretched: the overlap stays and the pieces grow.
  ASSERT_TRUE(PlanLine(p, H, 0.4, 0.1, true, false, kTol));
  EXPECT_DOUBLE_EQ(p.scale, (H + 4 * 0.1) / 2);
  EXPECT_NEAR(p.at.items[4] + 0.4 * p.scale, H, 1e-12);
  // A ridge of 4 with pieces 0.3: ceil(4 / 0.3) = 14 pieces covering 4 exactly.
  ASSERT_TRUE(PlanLine(p, 4, 0.3, 0, false, false, kTol));
  ASSERT_EQ(p.at.count, 14);
  EXPECT_NEAR(p.at.items[13] + 0.3, 4, 1e-12);
  // One piece: no overlap to share, placed at 0.
  ASSERT_TRUE(PlanLine(p, 0.3, 0.4, 0.1, false, false, kTol));
  ExpectNear(Of(p.at), {0}, "one piece");
  EXPECT_EQ(p.overlap, 0.1);
  // A length not above the overlap: no rows.
  ASSERT_TRUE(PlanLine(p, 0.1, 0.4, 0.1, false, false, kTol));
  EXPECT_EQ(p.at.count, 0);
}

TEST(ShinglePlan, PlansThatCannotEndLayNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* why;
    double length, h, overlap;
  };
  const Case lines[] = {
      {"step zero", 4, 0.1, 0.1},   {"step negative", 4, 0.1, 0.2}, {"step 1e-12", 4, 0.1 + 1e-12, 0.1},
      {"NaN height", 4, nan, 0},    {"NaN length", nan, 0.4, 0},    {"infinite length", inf, 0.4, 0},
      {"too many pieces", 1e7, 1e-5, 0},
  };
  for (const Case& c : lines) {
    LinePlan p;
    EXPECT_FALSE(PlanLine(p, c.length, c.h, c.overlap, false, false, kTol)) << c.why;
    EXPECT_EQ(p.at.count, 0) << c.why;
  }
  for (int k = 0; k < 4; ++k) {
    ColumnPlanInput in = Row(k & 1, k & 2);
    for (double ox : {0.5, 0.6, 0.5 - 1e-12, nan}) {
      in.overlayX = ox;
      ColumnPlan p;
      EXPECT_FALSE(PlanColumns(p, in, kTol)) << k << " " << ox;
      EXPECT_EQ(p.x.count, 0);
    }
    in.overlayX = 0;
    in.width = 1e9;
    ColumnPlan p;
    EXPECT_FALSE(PlanColumns(p, in, kTol)) << k << " too many";
    EXPECT_EQ(p.x.count, 0);
  }
}

}  // namespace

}  // namespace shingle_plan_test
