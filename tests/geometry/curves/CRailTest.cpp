/*
 * Sweeps small profiles along polyline rails and checks the frames, miters, sizes and mesh that
 * result. The order of calls matters: AllocCoordSys builds the frames of the rail, SetDimAll or
 * SetDimAngleFromHnd then gives them sizes, and ExtrudeShapePnts comes last, filling the mesh,
 * grid and cap frames held in a Sweep. The expected positions are worked out by hand from simple
 * rails: a straight line, a right angle, a closed square and a path that turns back on itself.
 * Newell and Centre read the finished mesh to tell which way a polygon faces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/CRail.h"
#include "geometry/curves/Curs.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "tests/geometry/curves/CurFixtures.h"
#include "tests/mesh/MeshFixtures.h"

namespace c_rail_test {

namespace {

using namespace curfix;
using V2 = Vec2<double>;

// polys is built over store, and members are initialised in the order they are declared, so store
// has to stay first.
struct Sweep {
  meshfix::FaceStore store;
  Polys polys{store};
  DynamicGrid<int> grid;
  DynamicArray<PlanarUVCS<double>> capUV;
};

VectorArray<V2, double> Shape(std::initializer_list<V2> pts) {
  VectorArray<V2, double> s;
  for (V2 p : pts) s.Add(p, 8);
  return s;
}

// The result is a reference obtained through s, so the set has to outlive its use as a rail.
const Cur& Rail(Curs& s, std::initializer_list<V> pts, bool closed) {
  VectorArray<Vec3<double>, double> p;
  for (V v : pts) p.Add(v, 8);
  return s.C(s.AddPolyLine(p, closed, -1, 4));
}

// Right-handed Newell normal of a polygon of the mesh.
V Newell(const Polys& m, int pol) {
  const DynamicArray<int>& l = m.pols.items[pol]->points;
  V n(0, 0, 0);
  for (int k = 0; k < l.count; ++k) {
    const V a = m.pnts.Pos(l.items[k]), b = m.pnts.Pos(l.items[(k + 1) % l.count]);
    // The sum is left unnormalised: its length is twice the area, so a counterclockwise unit
    // square in XY gives (0, 0, 2). Callers use only the sign of a dot product with it. It also
    // holds for concave polygons, which the L-shaped caps need.
    n = n + V((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  return n;
}

// The plain mean of the corners; the polygon must have at least one, as the sum is divided by
// their number.
V Centre(const Polys& m, int pol) {
  const DynamicArray<int>& l = m.pols.items[pol]->points;
  V c(0, 0, 0);
  for (int k = 0; k < l.count; ++k) c = c + m.pnts.Pos(l.items[k]);
  return c * (1.0 / l.count);
}

// Counterclockwise and centred on the rail, so each corner is 1 from both profile axes. The type
// is deduced as std::initializer_list, whose backing array lasts as long as this variable.
const auto kSquare = {V2(-1, -1), V2(1, -1), V2(1, 1), V2(-1, 1)};

TEST(CRail, StraightRailCopiesTheProfile) {
  Curs s;
  CRail r;
  r.AllocCoordSys(Rail(s, {V(0, 0, 0), V(10, 0, 0)}, false), 2, false);
  ASSERT_EQ(r.frames.count, 2);
  for (int j = 0; j < 2; ++j) {
    EXPECT_LT((r.frames.items[j].K - V(1, 0, 0)).Length(), 1e-12);
    EXPECT_EQ(r.miters.items[j], V(0, 0, 0));
    // Cross(I, J) = -K in the system's product: a right-handed frame round the travel direction.
    V c;
    c.Cross(r.frames.items[j].I, r.frames.items[j].J);
    EXPECT_LT((c + r.frames.items[j].K).Length(), 1e-12);
  }
  V2 one(1, 1);
  r.SetDimAll(one);
  Sweep w;
  auto shape = Shape(kSquare);
  r.ExtrudeShapePnts(w.polys, w.grid, w.capUV, shape, true, V2(0, 0), false, false);
  // One row per frame, and one column per profile point plus a fifth that repeats the first to
  // close the section.
  ASSERT_EQ(w.grid.nU, 2);
  ASSERT_EQ(w.grid.nV, 5);
  for (int k = 0; k < 4; ++k)
    EXPECT_LT((w.polys.pnts.Pos(w.grid[1][k]) - w.polys.pnts.Pos(w.grid[0][k]) - V(10, 0, 0)).Length(), 1e-12);
  EXPECT_EQ(w.grid[0][4], w.grid[0][0]);
  EXPECT_EQ(w.polys.pols.count, 4);
}

TEST(CRail, RightAngleCornerKeepsTheWidth) {
  Curs s;
  CRail r;
  r.AllocCoordSys(Rail(s, {V(0, 0, 0), V(10, 0, 0), V(10, 10, 0)}, false), 2, false);
  ASSERT_EQ(r.frames.count, 3);
  EXPECT_LT((r.frames.items[1].K - V(1, 1, 0) * (1 / std::sqrt(2.0))).Length(), 1e-12);
  // The section at the corner lies in the plane that bisects the two legs, so it must be stretched
  // by 1 / cos 45° = 1.414 for the body to keep its width on both.
  EXPECT_NEAR(r.miters.items[1].Length(), std::sqrt(2.0), 1e-12);
  V2 one(1, 1);
  r.SetDimAll(one);
  Sweep w;
  auto shape = Shape(kSquare);
  r.ExtrudeShapePnts(w.polys, w.grid, w.capUV, shape, true, V2(0, 0), false, false);
  // Every corner point lies 1 from the axis of both legs: the body is 2 wide on each.
  for (int k = 0; k < 4; ++k) {
    const V p = w.polys.pnts.Pos(w.grid[1][k]);
    EXPECT_NEAR(std::fabs(p.y), 1, 1e-12) << k;
    EXPECT_NEAR(std::fabs(p.x - 10), 1, 1e-12) << k;
    EXPECT_NEAR(std::fabs(p.z), 1, 1e-12) << k;
  }
}

TEST(CRail, ClosedSquareRailHasNoCaps) {
  Curs s;
  CRail r;
  r.AllocCoordSys(Rail(s, {V(0, 0, 0), V(10, 0, 0), V(10, 10, 0), V(0, 10, 0)}, true), 2, true);
  ASSERT_EQ(r.frames.count, 4);
  V2 one(1, 1);
  r.SetDimAll(one);
  Sweep w;
  auto shape = Shape(kSquare);
  r.ExtrudeShapePnts(w.polys, w.grid, w.capUV, shape, true, V2(0, 0), true, false);
  // Four frames give five rows: the last repeats the point indices of the first, so the seam is
  // joined. That makes 4 spans of 4 sides, the 16 polygons below.
  ASSERT_EQ(w.grid.nU, 5);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(w.grid[4][k], w.grid[0][k]);
  EXPECT_EQ(w.polys.pols.count, 16);
  EXPECT_EQ(w.capUV.count, 0);
}

// Either way round, the right-hand normals of the sides point away from the rail, and the caps
// (also of an L-shaped profile) face back at the start and on at the end.
TEST(CRail, SidesFaceOutwardAndCapsFaceAlongTheRail) {
  const std::vector<V2> square(kSquare);
  const std::vector<V2> ell = {V2(-1, -1), V2(1, -1), V2(1, 0), V2(0, 0), V2(0, 1), V2(-1, 1)};
  for (const auto* prof : {&square, &ell})
    for (bool reverse : {false, true}) {
      SCOPED_TRACE(testing::Message() << "points " << prof->size() << " reversed " << reverse);
      Curs s;
      CRail r;
      r.AllocCoordSys(Rail(s, {V(0, 0, 0), V(10, 0, 0)}, false), 2, false);
      V2 dim(2, 3);
      r.SetDimAll(dim);
      VectorArray<V2, double> shape;
      // Reversed, the points are read from the back: of 4 points, k = 0 takes number 3.
      for (size_t k = 0; k < prof->size(); ++k) shape.Add((*prof)[reverse ? prof->size() - 1 - k : k], 8);
      Sweep w;
      r.ExtrudeShapePnts(w.polys, w.grid, w.capUV, shape, true, V2(0, 0), true, true);
      const int sides = int(prof->size());
      ASSERT_EQ(w.polys.pols.count, sides + 2);
      // The L is left out because its centre test fails at the notch: the side from (1, 0) to (0,
      // 0) has a normal at right angles to the line from the rail to its centre, so the product is
      // 0.
      if (prof == &square)
        for (int p = 0; p < sides; ++p) {
          const V c = Centre(w.polys, p);
          EXPECT_GT(Newell(w.polys, p).Dot(V(0, c.y, c.z)), 0) << "side " << p;
          EXPECT_EQ(w.polys.pols.items[p]->spare, 8);
        }
      ASSERT_EQ(w.capUV.count, 2);
      for (int q = 0; q < 2; ++q) {
        const int p = w.capUV.items[q].pol;
        // Caps follow the sides in the polygon list, the start cap first.
        ASSERT_EQ(p, sides + q);
        EXPECT_EQ(w.polys.pols.items[p]->spare, 1);
        // K points along the travel, so the product must be negative at the start (q = 0) and
        // positive at the end; the factor turns both into one test.
        EXPECT_LT(Newell(w.polys, p).Dot(r.frames.items[q].K) * (q == 0 ? 1 : -1), 0) << "cap " << q;
        const CSys<double>& f = r.frames.items[q];
        EXPECT_LT((w.capUV.items[q].origin - (f.O - f.I - f.J * 1.5)).Length(), 1e-12);
        EXPECT_LT((w.capUV.items[q].uPnt - w.capUV.items[q].origin - f.I * 2).Length(), 1e-12);
        EXPECT_LT((w.capUV.items[q].vPnt - w.capUV.items[q].origin - f.J * 3).Length(), 1e-12);
      }
    }
}

TEST(CRail, SizesFromHandlesAndForAll) {
  Curs s;
  CRail r;
  r.AllocCoordSys(Rail(s, {V(0, 0, 0), V(1, 0, 0), V(2, 0, 0), V(3, 0, 0)}, false), 2, false);
  ASSERT_EQ(r.frames.count, 4);
  VectorArray<Vec3<double>, double> pos;
  VectorArray<V2, double> dims;
  DynamicArray<double> angles;
  pos.Add(V(0, 0, 0), 2);
  pos.Add(V(3, 0, 0), 2);
  dims.Add(V2(1, 1), 2);
  dims.Add(V2(4, 7), 2);
  angles.Add(0, 2);
  angles.Add(0.3, 2);
  const int idx[2] = {0, 1};
  // The handles sit at the two ends of a rail with points at x = 0, 1, 2 and 3, so the values are
  // interpolated in thirds: the point at x = 2 gets the size (3, 5) and the angle 0.2.
  r.SetDimAngleFromHnd(1, pos, dims, angles, idx, 2);
  ASSERT_EQ(r.dims.count, 4);
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(r.dims.items[j].x, 1 + j, 1e-12);
    EXPECT_NEAR(r.dims.items[j].y, 1 + 2 * j, 1e-12);
    EXPECT_NEAR(r.angles.items[j], 0.1 * j, 1e-12);
  }
  V2 all(2, 3);
  // Setting one size for all also has to clear the angles left by the handles.
  r.SetDimAll(all);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(r.dims.items[j], all);
    EXPECT_EQ(r.angles.items[j], 0);
  }
}

TEST(CRail, UTurnAndEmptyRailsStayFinite) {
  Curs s;
  CRail r;
  // The directions before and after the middle point cancel to zero, so no bisector exists there;
  // scaling that sum to unit length would spread NaN into the mesh.
  Cur* back = Poly(s.store, {V(0, 0, 0), V(1, 0, 0), V(0, 0, 0)}, false);
  r.AllocCoordSys(*back, 2, false);
  ASSERT_EQ(r.frames.count, 3);
  V2 one(1, 1);
  r.SetDimAll(one);
  Sweep w;
  auto shape = Shape(kSquare);
  r.ExtrudeShapePnts(w.polys, w.grid, w.capUV, shape, true, V2(0, 0), true, false);
  for (int i = 0; i < w.polys.pnts.Count(); ++i) {
    const V p = w.polys.pnts.Pos(i);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
  }
  delete back;

  // A curve without segments gives no frames, and the later calls must accept that and add no
  // points.
  Cur empty(s.store);
  CRail e;
  e.AllocCoordSys(empty, 2, false);
  EXPECT_EQ(e.frames.count, 0);
  e.SetDimAll(one);
  Sweep w2;
  e.ExtrudeShapePnts(w2.polys, w2.grid, w2.capUV, shape, true, V2(0, 0), true, false);
  EXPECT_EQ(w2.polys.pnts.Count(), 0);
}

}  // namespace

}  // namespace c_rail_test
