/*
 * Checks polygons built from a point store and an index list: how they are projected into a plane
 * frame, boxed by edge, oriented, copied and queried. Most tests fill a Store, turn corners into
 * an index list with Loop, construct the polygon and compare its public fields or query results
 * with values worked out by hand. Construction can reorder the caller's index list, so the tests
 * on direction read that list again afterwards. The inside test is also compared with an
 * independent winding sum on random loops.
 */
#include "geometry/Polygon2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "geometry/Points.h"
#include "geometry/PolygonFnc2D.h"
#include "math/CalcSurfNormFnc.h"

namespace polygon2_d_test {

namespace {

using Pol2 = Polygon2D<Points<double>, double>;

// Owns the points that the index lists refer to, so it is declared before the polygons that use
// it. Indices from Loop have meaning only together with this store's pts.
struct Store {
  Points<double> pts;
  DynamicArray<int> Loop(std::initializer_list<Vec3<double>> ps) {
    DynamicArray<int> ids;
    for (const auto& p : ps) ids.Add(pts.AddNewPoint(p, 16), 16);
    return ids;
  }
};

CSys<double> XYFrame() {
  CSys<double> cs;
  cs.I = Vec3<double>(1, 0, 0);
  cs.J = Vec3<double>(0, 1, 0);
  cs.K = Vec3<double>(0, 0, -1);
  return cs;
}

TEST(Polygon2D, TwoIndicesNeedAFrame) {
  Store s;
  DynamicArray<int> ids = s.Loop({{0, 0, 0}, {1, 0, 0}});
  // Two points have no corner to take a normal from, so without a frame the polygon stays empty:
  // no points, no valid box and no link to the list.
  Pol2 bare(s.pts, ids, true, true, false, nullptr, false);
  EXPECT_EQ(bare.count, 0);
  EXPECT_FALSE(bare.box.valid);
  EXPECT_EQ(bare.indices, nullptr);
  CSys<double> cs = XYFrame();
  Pol2 framed(s.pts, ids, true, true, false, &cs, false);
  EXPECT_EQ(framed.count, 2);
  // Two points still close into a loop: edge 0 runs from point 0 to point 1 and edge 1 runs back,
  // because (1 + 1) mod 2 = 0.
  EXPECT_EQ(framed.edgeBoxes.count, 2);
  // The polygon holds the address of the caller's list, not a copy, so the list must outlive any
  // use of indices.
  EXPECT_EQ(framed.indices, &ids);
}

TEST(Polygon2D, OwnFrameBoxesAndCopy) {
  Store s;
  // A square standing in the x-z plane at y = 3.
  DynamicArray<int> ids = s.Loop({{0, 3, 0}, {2, 3, 0}, {2, 3, 2}, {0, 3, 2}});
  Pol2 p(s.pts, ids, true, true, false, nullptr, false);
  ASSERT_EQ(p.count, 4);
  EXPECT_TRUE(p.orientKnown);
  EXPECT_TRUE(p.orientCounted);
  // Its own frame has J = Cross(K, I) with K the corner normal: the loop turns clockwise there.
  EXPECT_FALSE(p.isAcw);
  // Extents are compared instead of corners, so the check does not depend on where the polygon's
  // own frame puts its origin.
  EXPECT_NEAR(p.box.max.x - p.box.min.x, 2, 1e-12);
  EXPECT_NEAR(p.box.max.y - p.box.min.y, 2, 1e-12);
  // One box per edge, edge j from point j to point (j + 1) mod n.
  ASSERT_EQ(p.edgeBoxes.count, 4);
  for (int j = 0; j < 4; ++j) {
    const Vec2<double>& u = p[j];
    const Vec2<double>& v = p[(j + 1) % 4];
    EXPECT_EQ(p.edgeBoxes.items[j].min, Vec2<double>(std::min(u.x, v.x), std::min(u.y, v.y))) << j;
    EXPECT_EQ(p.edgeBoxes.items[j].max, Vec2<double>(std::max(u.x, v.x), std::max(u.y, v.y))) << j;
  }
  std::unique_ptr<Pol2> c(p.Clone());
  const Pol2 copied(p);
  for (const Pol2* k : {static_cast<const Pol2*>(c.get()), &copied}) {
    EXPECT_EQ(k->count, 4);
    for (int j = 0; j < 4; ++j) EXPECT_EQ((*k)[j], p[j]);
    EXPECT_EQ(k->isAcw, p.isAcw);
    EXPECT_EQ(k->orientKnown, p.orientKnown);
    EXPECT_EQ(k->orientCounted, p.orientCounted);
    ASSERT_EQ(k->edgeBoxes.count, 4);
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(k->edgeBoxes.items[j].min, p.edgeBoxes.items[j].min);
      EXPECT_EQ(k->edgeBoxes.items[j].max, p.edgeBoxes.items[j].max);
    }
    // A copy has its own points and boxes but no link to the index list, so it does not depend on
    // that list's lifetime.
    EXPECT_EQ(k->indices, nullptr);
  }
}

TEST(Polygon2D, HoleTurnsAgainstItsOutline) {
  Store s;
  CSys<double> cs = XYFrame();
  for (bool outlineAcw : {true, false}) {
    DynamicArray<int> acwHole = s.Loop({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}});
    // The constructor may reverse acwHole in place, so the original order is saved for comparison.
    DynamicArray<int> before = acwHole;
    Pol2 h(s.pts, acwHole, false, true, true, &cs, outlineAcw);
    EXPECT_FALSE(h.orientKnown);
    EXPECT_FALSE(h.orientCounted);
    // The direction is computed afresh from the plane points, since neither orientation flag is
    // set for this hole. The cast selects the overload for a plain point array.
    EXPECT_EQ(CalcAcwOrient2dFnc(static_cast<const VectorArray<Vec2<double>, double>&>(h)), !outlineAcw);
    // Reversal keeps the first entry, so a list a, b, c, d becomes a, d, c, b. Entries 0 and 2 are
    // the same either way, and entry 1 is the one that shows the change.
    bool reversed = acwHole.items[1] != before.items[1];
    EXPECT_EQ(reversed, outlineAcw);
    EXPECT_EQ(acwHole.items[0], before.items[0]);
    // Plane points follow the reversed list.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(h[k].x, s.pts.Pos(acwHole.items[k]).x);
  }
}

TEST(Polygon2D, AlignedToTheFrameNormal) {
  Store s;
  // Clockwise seen with K = (0, 0, -1) ... i.e. its own normal points to +z; the frame asks for -z.
  DynamicArray<int> ids = s.Loop({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  CSys<double> cs = XYFrame();
  cs.K = Vec3<double>(0, 0, 1);
  Pol2 a(s.pts, ids, true, true, true, &cs, false);
  Vec3<double> n;
  // Entries 0, 1 and 3 are the first corner and its two neighbours, read after construction so
  // that the normal reflects the final order of the list.
  ASSERT_TRUE(CalcSurfNormFnc(n, s.pts.Pos(ids.items[0]), s.pts.Pos(ids.items[1]), s.pts.Pos(ids.items[3])));
  EXPECT_GT(n.Dot(cs.K), 0);
}

TEST(Polygon2D, PointInsideAndCrossings) {
  Store s;
  DynamicArray<int> ids = s.Loop({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  CSys<double> cs = XYFrame();
  Pol2 p(s.pts, ids, true, true, false, &cs, false);
  EXPECT_TRUE(p.IsPntInsidePolygon2D(Vec2<double>(0.5, 0.5), 1e-6));
  // A point on the boundary, here a corner, counts as not inside.
  EXPECT_FALSE(p.IsPntInsidePolygon2D(Vec2<double>(1, 1), 1e-6));
  EXPECT_FALSE(p.IsPntInsidePolygon2D(Vec2<double>(3, 0.5), 1e-6));
  // From below or left of the box, a ray that grazes a corner on its way out was counted once.
  const Vec2<double> q(p.box.max.x + 1000 * 1e-6, p.box.max.y + 1234 * 1e-6);
  for (const Vec2<double>& corner : {Vec2<double>(0, 1), Vec2<double>(1, 0), Vec2<double>(0, 0)})
    EXPECT_FALSE(p.IsPntInsidePolygon2D(corner + (corner - q), 1e-6)) << corner.x << " " << corner.y;
  // Through each vertex in turn, the loop's first vertex included: one crossing.
  const Vec2<double> out[4] = {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}};
  // The segment from the centre to out[v] leaves through vertex v, where two edges meet. Counting
  // both would give 2 and flip an even-odd decision.
  for (int v = 0; v < 4; ++v)
    EXPECT_EQ(IntersectPolygonOpenEdge2D<double>(p, p.edgeBoxes, Vec2<double>(0.5, 0.5), out[v], 1e-6), 1)
        << v;
  // Starting within tol of the boundary does not count that crossing.
  EXPECT_EQ(
      IntersectPolygonOpenEdge2D<double>(p, p.edgeBoxes, Vec2<double>(1, 0.5), Vec2<double>(3, 0.5), 1e-6),
      0);
  EXPECT_EQ(
      IntersectPolygonOpenEdge2D<double>(p, p.edgeBoxes, Vec2<double>(-1, 0.5), Vec2<double>(3, 0.5), 1e-6),
      2);
  // Without the boxes (a bare point loop) they are formed from the points: the same counts.
  const DynamicArray<BBox2D<double>> none;
  for (int v = 0; v < 4; ++v)
    EXPECT_EQ(IntersectPolygonOpenEdge2D<double>(p, none, Vec2<double>(0.5, 0.5), out[v], 1e-6), 1) << v;
  EXPECT_EQ(IntersectPolygonOpenEdge2D<double>(p, none, Vec2<double>(-1, 0.5), Vec2<double>(3, 0.5), 1e-6),
            2);
}

TEST(Polygon2D, RandomLoopsInsideMatchesWindingNumber) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0, 1);
  CSys<double> cs = XYFrame();
  for (int iter = 0; iter < 100; ++iter) {
    Store s;
    DynamicArray<int> ids;
    // u stays below 1, so n runs from 3 to 14.
    int n = 3 + int(u(rng) * 12);
    for (int k = 0; k < n; ++k) {
      // Corner k stays within the first 0.8 of its own sector of 2 * pi / n, so the angles
      // strictly increase and the loop does not cross itself. Radii from 0.3 to 1.3 make many
      // corners reflex.
      double a = 2 * M_PI * (k + 0.8 * u(rng)) / n, r = 0.3 + u(rng);
      ids.Add(s.pts.AddNewPoint(Vec3<double>(r * std::cos(a), r * std::sin(a), 0), 16), 16);
    }
    Pol2 p(s.pts, ids, true, true, false, &cs, false);
    for (int t = 0; t < 30; ++t) {
      Vec2<double> q(2.6 * u(rng) - 1.3, 2.6 * u(rng) - 1.3);
      double w = 0;
      for (int j = 0; j < n; ++j) {
        Vec2<double> a = p[j] - q, b = p[(j + 1) % n] - q;
        // Adds the signed angle that edge j spans as seen from q. The total is about 2 * pi in
        // size when q is inside and about 0 when it is outside, so pi separates the two; fabs
        // makes the loop's direction irrelevant.
        w += std::atan2(a.x * b.y - a.y * b.x, a.Dot(b));
      }
      EXPECT_EQ(p.IsPntInsidePolygon2D(q, 1e-9), std::fabs(w) > M_PI);
    }
  }
}

TEST(Polygon2D, InnerAngles) {
  Store s;
  CSys<double> cs = XYFrame();
  DynamicArray<int> sq = s.Loop({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  Pol2 p(s.pts, sq, true, true, false, &cs, false);
  DynamicArray<double> a;
  // Room for 9 values is reserved first, to show that the result is cut to exactly one slot per
  // corner, whatever the array held before.
  EXPECT_TRUE(a.ReAlloc(9));
  p.CalculateInnerAngles(a);
  EXPECT_EQ(a.count, 4);
  EXPECT_EQ(a.capacity, 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a.items[i], M_PI / 2, 1e-12);
  DynamicArray<int> ell = s.Loop({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
  Pol2 l(s.pts, ell, true, true, false, &cs, false);
  ASSERT_TRUE(l.isAcw);
  // Corner 3 is (1, 1), the notch of the L. The anticlockwise loop turns right there, so the inner
  // angle is 360 - 90 = 270 degrees.
  EXPECT_NEAR(l.CalculateInnerAngle(3), 3 * M_PI / 2, 1e-12);
  EXPECT_NEAR(l.CalculateInnerAngle(0), M_PI / 2, 1e-12);
}

TEST(Polygon2D, FloatFormOverPositions) {
  VectorArray<Vec3<float>, float> pos;
  for (Vec3<float> p : {Vec3<float>(0, 0, 0), Vec3<float>(1, 0, 0), Vec3<float>(1, 1, 0)}) pos.Add(p, 4);
  DynamicArray<int> ids;
  for (int i : {0, 1, 2}) ids.Add(i, 4);
  // Positions come straight from a plain array here, so the index list refers to its slots and no
  // Points object is needed.
  Polygon2D<VectorArray<Vec3<float>, float>, float> p(pos, ids, true, true, false, nullptr, false);
  EXPECT_EQ(p.count, 3);
  EXPECT_TRUE(p.orientKnown);
  // The triangle is anticlockwise in world x and y, yet clockwise in the frame derived from its
  // own corner normal, as with the standing square above.
  EXPECT_FALSE(p.isAcw);
  EXPECT_EQ(p.edgeBoxes.count, 3);
}

}  // namespace

}  // namespace polygon2_d_test
