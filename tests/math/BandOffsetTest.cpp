#include "math/BandOffset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace band_offset_test {

namespace {

using V3 = Vec3<double>;
using VA = VectorArray<V3, double>;

VA Path(std::initializer_list<V3> ps) {
  VA a;
  for (const V3& p : ps) a.Add(p, 8);
  return a;
}

CSys<double> ViewAxis1() {
  CSys<double> cs;
  cs.I = V3(1, 0, 0);
  cs.J = V3(0, 0, 1);
  cs.K = V3(0, 1, 0);
  return cs;
}

void ExpectNear(const V3& a, const V3& b) { EXPECT_LT((a - b).Length(), 1e-12) << a.x << "," << a.y << "," << a.z; }

TEST(CSysOffset, OpenPathPlacements) {
  CSys<double> cs = ViewAxis1();
  VA path = Path({{0, 0, 0}, {10, 0, 0}});
  struct C { int placement; V3 a0, a1, b0, b1; };
  const C cases[] = {
      {1, {0, 0, -2}, {10, 0, -2}, {0, 0, 0}, {10, 0, 0}},
      {2, {0, 0, -1}, {10, 0, -1}, {0, 0, 1}, {10, 0, 1}},
      {0, {0, 0, 0}, {10, 0, 0}, {0, 0, 2}, {10, 0, 2}},
      {7, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {10, 0, 0}},
  };
  for (const C& c : cases) {
    VA a, b;
    cs.Offset(a, b, path, c.placement, 2.0);
    ASSERT_EQ(a.count, 2);
    ASSERT_EQ(b.count, 2);
    ExpectNear(a[0], c.a0);
    ExpectNear(a[1], c.a1);
    ExpectNear(b[0], c.b0);
    ExpectNear(b[1], c.b1);
  }
}

TEST(CSysOffset, MitredCornerAndClosedSquare) {
  CSys<double> cs = ViewAxis1();
  VA a, b;
  cs.Offset(a, b, Path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}), 1, 1.0);
  ExpectNear(a[1], V3(11, 0, -1));
  ExpectNear(a[2], V3(11, 0, 10));  // the open end is cut square
  // A closed square: first and last edge points equal and mitred; the band stays at full width.
  VA sq = Path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}});
  cs.Offset(a, b, sq, 2, 2.0);
  ASSERT_EQ(a.count, 5);
  ExpectNear(a[0], a[4]);
  ExpectNear(b[0], b[4]);
  ExpectNear(a[0], V3(-1, 0, -1));
  ExpectNear(b[0], V3(1, 0, 1));
  ExpectNear(a[2], V3(11, 0, 11));
}

TEST(CSysOffset, DegeneratePaths) {
  CSys<double> cs = ViewAxis1();
  VA a, b;
  // A reversal gives no side direction: both edge points stay on the path point.
  cs.Offset(a, b, Path({{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}), 1, 1.0);
  ExpectNear(a[1], V3(10, 0, 0));
  // A segment along K has no side either.
  cs.Offset(a, b, Path({{0, 0, 0}, {0, 5, 0}}), 1, 1.0);
  ExpectNear(a[0], V3(0, 0, 0));
  // A repeated point: the factor is 1/cos(0.5) and the direction is the other leg's.
  cs.Offset(a, b, Path({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}}), 1, 1.0);
  ExpectNear(a[1], V3(10, 0, -1 / std::cos(0.5)));
  VA empty;
  a.Add(V3(1, 1, 1), 4);
  cs.Offset(a, b, empty, 1, 1.0);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(b.count, 0);
  V3 d;
  EXPECT_NEAR(NormalizeVector3PntFwd(d, V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)), std::sqrt(2.0), 1e-12);
  ExpectNear(d, V3(1, 1, 0) * (1 / std::sqrt(2.0)));
}

}  // namespace

}  // namespace band_offset_test
