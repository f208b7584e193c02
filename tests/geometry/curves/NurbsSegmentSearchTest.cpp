/*
 * Checks the searches for perpendicular feet and tangent points from a query point to a curve. The
 * circle test gathers the hits over the separate arcs, turns them into sorted angles and compares
 * them with plain trigonometry, while the line test covers cases with one answer or none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/curves/NurbsSegment.h"

namespace nurbs_segment_search_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The angles (degrees, 0..360) of all hits on a circle of radius 2 about the origin.
std::vector<double> Hits(const Vec3<double>& q, e_PAxis axis, bool perp) {
  Container<BaseSegment<double>> circle;
  NurbsSegment<double>::CircleCS(circle, 2);
  std::vector<double> out;
  for (int k = 0; k < circle.count; ++k) {
    Container<SegCut<double>> cuts;
    auto* s = static_cast<NurbsSegment<double>*>(circle.items[k]);
    if (perp)
      s->CalcNearPerp(cuts, q, BRay<double>(), axis);
    else
      s->CalcNearTan(cuts, q, BRay<double>(), axis);
    for (int j = 0; j < cuts.count; ++j) {
      const Vec3<double>& p = cuts.items[j]->Pnt();
      EXPECT_NEAR(std::hypot(p.x, p.y), 2, 1e-9);
      double a = std::atan2(p.y, p.x) * 180 / kPi;
      out.push_back(a < 0 ? a + 360 : a);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(NurbsSegmentSearch, PerpendicularFeetAndTangentPointsOnACircle) {
  const Vec3<double> q(4, 1, 0);
  // For q = (4, 1), phi is about 14.04 and open about 60.98 degrees, so the feet lie at 14.04 and
  // 194.04 and the tangent points at 75.02 and 313.06. None falls on a multiple of 90, where two
  // arcs meet and could both report it.
  const double phi = std::atan2(1.0, 4.0) * 180 / kPi, open = std::acos(2 / std::sqrt(17.0)) * 180 / kPi;
  std::vector<double> feet = Hits(q, 7, true);
  ASSERT_EQ(feet.size(), 2u);
  EXPECT_NEAR(feet[0], phi, 1e-3);
  EXPECT_NEAR(feet[1], phi + 180, 1e-3);
  std::vector<double> tan = Hits(q, 7, false);
  ASSERT_EQ(tan.size(), 2u);
  EXPECT_NEAR(tan[0], phi + open, 1e-3);
  EXPECT_NEAR(tan[1], phi - open + 360, 1e-3);
  // Seen from above, the height of the query does not count.
  std::vector<double> plan = Hits(Vec3<double>(4, 1, 5), 2, true);
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_NEAR(plan[0], phi, 1e-3);
}

TEST(NurbsSegmentSearch, IntervalsOutsideTheRangeAndStraightSegments) {
  NurbsSegment<double> l(Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0));
  SegCut<double> c;
  EXPECT_FALSE(l.IteratePerpPnt(c, Vec3<double>(1, 1, 0), 2, 3));  // clamped to nothing
  EXPECT_FALSE(c.IsPnt());
  EXPECT_TRUE(l.IteratePerpPnt(c, Vec3<double>(1, 1, 0), 0, 1));
  // The foot of (1, 1, 0) is (1, 0, 0), a quarter of the way along a line of length 4.
  EXPECT_NEAR(c.t, 0.25, 1e-6);
  // The tangent of a straight line is the line itself, which misses the query point.
  EXPECT_FALSE(l.IterateTanPnt(c, Vec3<double>(1, 1, 0), 0, 1));
  Container<SegCut<double>> cuts;
  EXPECT_FALSE(l.CalcNearTan(cuts, Vec3<double>(1, 1, 0), BRay<double>(), 7));
}

}  // namespace nurbs_segment_search_test
