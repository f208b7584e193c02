// The corner of a rounding cross-section from two rail frames, by which of them lie on a
// neighbouring strip's line.

#include <gtest/gtest.h>

#include "geometry/curves/EdgSpot.h"

namespace edg_spot_test {

using V3 = Vec3<double>;

EdgSpot<double> Spot(V3 p, V3 y, V3 z, bool aligned, double param) {
  EdgSpot<double> s;
  s.pnt = p;
  s.Y = y;
  s.Z = z;
  s.aligned = aligned;
  s.alignParam = param;
  return s;
}

void ExpectNear(V3 a, V3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-12) << what;
  EXPECT_NEAR(a.y, b.y, 1e-12) << what;
  EXPECT_NEAR(a.z, b.z, 1e-12) << what;
}

TEST(EdgSpot, CalcProjPointsByAlignment) {
  // s1 on the floor z = 0 looking towards -x; s2 on the wall x = 0 looking down. s1's ray meets
  // the wall at (0, 0, 0); s2's ray meets the floor at (0, 5, 0): the two answers differ.
  const V3 rayA(0, 0, 0), rayB(0, 5, 0);
  struct Case {
    const char* name;
    bool a1, a2;
    double p1, p2;
    V3 outA, outB;
  };
  const Case cases[] = {
      {"neither", false, false, 0, 0, rayA, rayB},
      {"second aligned", false, true, 0, 0, rayA, rayA},
      {"first aligned", true, false, 0, 0, rayB, rayB},
      {"both, first negative", true, true, -1, 2, rayB, rayB},
      {"both, second negative", true, true, 1, -2, rayA, rayA},
      {"both, first larger", true, true, 3, 2, rayB, rayB},
      {"both, second larger", true, true, 2, 3, rayA, rayA},
      {"both, equal", true, true, 2, 2, rayA, rayB},
  };
  for (const Case& c : cases) {
    const EdgSpot<double> s1 = Spot(V3(3, 0, 0), V3(-1, 0, 0), V3(0, 0, 1), c.a1, c.p1);
    const EdgSpot<double> s2 = Spot(V3(0, 5, 4), V3(0, 0, -1), V3(1, 0, 0), c.a2, c.p2);
    V3 a, b;
    EdgSpot<double>::CalcProjPoints(a, b, s1, s2);
    ExpectNear(a, c.outA, c.name);
    ExpectNear(b, c.outB, c.name);
  }
}

TEST(EdgSpot, CalcProjPointsUsesDirUnlessAlignedAndFallsBackToTheRaysNearestPoint) {
  // The direction replaces Y: s1 now looks along -x+y and meets the wall at (0, 3, 0).
  EdgSpot<double> s1 = Spot(V3(3, 0, 0), V3(-1, 0, 0), V3(0, 0, 1), false, 0);
  s1.hasDir = true;
  s1.dir = V3(-1, 1, 0);
  EdgSpot<double> s2 = Spot(V3(0, 5, 4), V3(0, 0, -1), V3(1, 0, 0), false, 0);
  V3 a, b;
  EdgSpot<double>::CalcProjPoints(a, b, s1, s2);
  ExpectNear(a, V3(0, 3, 0), "dir");
  // Aligned, Y holds again.
  s1.aligned = true;
  s2.aligned = false;
  EdgSpot<double>::CalcProjPoints(a, b, s1, s2);
  ExpectNear(b, V3(0, 5, 0), "aligned keeps Y");
  // A ray parallel to the other plane: the point of the ray nearest the other ray. s1 runs
  // along +y at height 2 in a plane parallel to s2's ray, which runs along +x through (0, 4, 2).
  const EdgSpot<double> p1 = Spot(V3(1, 0, 2), V3(0, 1, 0), V3(1, 0, 0), false, 0);
  const EdgSpot<double> p2 = Spot(V3(0, 4, 2), V3(1, 0, 0), V3(0, 0, 1), false, 0);
  EdgSpot<double>::CalcProjPoints(a, b, p1, p2);
  ExpectNear(a, V3(1, 4, 2), "parallel to the plane");
}

}  // namespace edg_spot_test
