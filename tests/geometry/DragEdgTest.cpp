#include "geometry/DragEdg.h"

#include <gtest/gtest.h>

namespace drag_edg_test {

using V3 = Vec3<double>;

TEST(DragEdg, SingleTurnsTheNearerEndKeepingLength) {
  V3 a(0, 0, 0), b(2, 0, 0);
  EXPECT_EQ(DragEdgSinglePnt(a, b, 0.75, V3(0, 3, 0), 6), 1);
  EXPECT_EQ(a, V3(0, 0, 0));
  EXPECT_NEAR((b - V3(0, 2, 0)).Length(), 0, 1e-15);

  V3 c(0, 0, 0), d(2, 0, 0);
  EXPECT_EQ(DragEdgSinglePnt(c, d, 0.5, V3(2, 0, 5), 6), 0);
  EXPECT_NEAR((c - V3(2, 0, 2)).Length(), 0, 1e-15);

  // The target on the fixed end: the moved end collapses onto it.
  V3 e(0, 0, 0), f(2, 0, 0);
  DragEdgSinglePnt(e, f, 0.9, V3(0, 0, 0), 6);
  EXPECT_EQ(f, V3(0, 0, 0));
}

TEST(DragEdg, DualMovesInTheViewPlane) {
  V3 a(0, 0, 0), b(2, 0, 0);
  DragEdgDualPnt(a, b, 0.5, V3(1, 1, 7), 2);  // view along Z: x and y only
  EXPECT_EQ(a, V3(0, 1, 0));
  EXPECT_EQ(b, V3(2, 1, 0));
  DragEdgDualPnt(a, b, 0.0, V3(1, 1, 7), 6);
  EXPECT_EQ(a, V3(1, 1, 7));
  EXPECT_EQ(b, V3(3, 1, 7));
  DragEdgDualPnt(a, b, 0.0, V3(0, 0, 0), 1);  // view along Y: x and z only
  EXPECT_EQ(a, V3(0, 1, 0));
}

}  // namespace drag_edg_test
