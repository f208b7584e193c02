/*
 * Freezes NURBS surfaces and flat closed outlines into meshes and checks the points, polygon
 * indices, border lines, normals and influences that come out. A typical test fills a point store,
 * builds a surface or a container of curves on it, makes one Alloc call and reads the result
 * arrays directly. Surface mesh points are numbered with U fastest, i + nu * j, but control points
 * with V fastest. Influences take four id and weight slots per mesh point, at 4 * p + q.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../geometry/surfaces/SurfaceTestUtil.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/SegBuilders.h"
#include "nurbs/host/NurbsFreeze.h"

namespace nurbs_freeze_test {

namespace {

using F3 = Vec3<float>;

// A closed polyline curve through the given corners, appended to the store.
NurbsCurve<float>* Loop(Points<float>& pts, std::vector<F3> corners) {
  DynamicArray<int> ids;
  for (const F3& c : corners) ids.Add(pts.AddNewPoint(c, 16), 4);
  // The caller owns the new curve; the tests here hand it straight to AddOwned.
  return new NurbsCurve<float>(pts, ids, true);
}

// The cross product is not normalised: its length is twice the triangle's area, and zero for a
// triangle without area. Indices are read in threes, so polSize must be 3.
F3 TriNormal(const NurbsFreeze<float>& f, int t) {
  const F3& a = f.pnts.items[f.polPnts.items[3 * t]];
  const F3& b = f.pnts.items[f.polPnts.items[3 * t + 1]];
  const F3& c = f.pnts.items[f.polPnts.items[3 * t + 2]];
  return F3::CrossRight(b - a, c - a);
}

// A closed line repeats its first index at the end, so n points take n + 1 entries. The count test
// keeps an empty list from being read and a single point from passing as closed.
bool IsClosed(const DynamicArray<int>& l) { return l.count > 1 && l.items[0] == l.items[l.count - 1]; }

TEST(NurbsFreeze, BilinearSurfaceIsOneQuad) {
  Points<float> pts;
  NurbsSurface<float> s(pts);
  surftest::MakePlane(s, pts, 2, 2, 2, 3);
  NurbsFreeze<float> f;
  f.AllocNSurf(s, 16, false, true);
  ASSERT_EQ(f.pnts.count, 4);
  EXPECT_EQ(f.norms.count, 4);
  EXPECT_EQ(f.polSize, 4);
  EXPECT_EQ(f.quadsU, 1);
  EXPECT_EQ(f.quadsV, 1);
  // With points numbered i + 2 * j the corners run (0,0), (0,1), (1,1), (1,0), so the quad goes
  // along V first.
  EXPECT_EQ(std::vector<int>(f.polPnts.items, f.polPnts.items + 4), (std::vector<int>{0, 2, 3, 1}));
  ASSERT_EQ(f.lines.count, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(f.lines.items[k]->count, 2);
  // Mesh point (i, j) sits on control point (i, j), numbered i * nV + j: all its weight there.
  ASSERT_EQ(f.influenceCount, 4);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      // Mesh and control numbering differ: (1, 0) is mesh point 1 but control point 2.
      const int p = i + 2 * j;
      // Starts at -1 so that a point without a slot of exactly 1 fails instead of passing as
      // control point 0.
      int heavy = -1;
      for (int q = 0; q < 4; ++q)
        if (f.influenceW.items[4 * p + q] == 1.0f) heavy = f.influenceI.items[4 * p + q];
      EXPECT_EQ(heavy, i * 2 + j) << i << " " << j;
    }
}

TEST(NurbsFreeze, SurfacePointsMatchDeBoorAndWeightsSumToOne) {
  Points<float> pts;
  NurbsSurface<float> s(pts);
  // Cubic in U over two spans, quadratic in V, one weight off 1.
  std::vector<double> P, W;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) {
      P.insert(P.end(), {double(i), double(j), 0.3 * i * j - 0.2 * j * j});
      W.push_back(i == 2 && j == 1 ? 2.0 : 1.0);
    }
  surftest::MakeNet(s, pts, 5, 3, 3, 2, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {0, 0, 0, 1, 1, 1}, P, W);
  Points<double> dp;  // the oracle runs in double
  NurbsSurface<double> ds(dp);
  surftest::MakeNet(ds, dp, 5, 3, 3, 2, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {0, 0, 0, 1, 1, 1}, P, W);

  const int div = 4;
  NurbsFreeze<float> f;
  f.AllocNSurf(s, div, false, true);
  // div steps between neighbouring control points' peaks, at the float surface's parameters.
  DynamicArray<float> us, vs;
  s.knotU.IterateIsoT(us, div, false, false);
  s.knotV.IterateIsoT(vs, div, false, false);
  const int nu = us.count, nv = vs.count;
  ASSERT_EQ(nu, 4 * div + 1);
  ASSERT_EQ(f.pnts.count, nu * nv);
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const Vec3<double> o = surftest::Point(ds, us.items[i], vs.items[j]);
      const F3& p = f.pnts.items[i + nu * j];
      EXPECT_NEAR(p.x, o.x, 1e-5) << i << " " << j;
      EXPECT_NEAR(p.y, o.y, 1e-5);
      EXPECT_NEAR(p.z, o.z, 1e-5);
    }
  for (int p = 0; p < f.pnts.count; ++p) {
    float sum = 0;
    for (int q = 0; q < 4; ++q) {
      EXPECT_TRUE(std::isfinite(f.influenceW.items[4 * p + q]));
      sum += f.influenceW.items[4 * p + q];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f) << p;
  }
}

// All three control points of the row j = 0 lie at the origin, so a weight got by dividing by a
// length along that row would be 0 / 0. The weights must stay finite and still sum to 1 there.
TEST(NurbsFreeze, CollapsedRowGivesFiniteWeights) {
  Points<float> pts;
  NurbsSurface<float> s(pts);
  std::vector<double> P;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) P.insert(P.end(), {j == 0 ? 0.0 : double(i), j == 0 ? 0.0 : double(j), 0});
  surftest::MakeNet(s, pts, 3, 3, 2, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, P);
  NurbsFreeze<float> f;
  f.AllocNSurf(s, 3, false, true);
  // Three control points each way at 3 steps per gap give 2 * 3 + 1 = 7 parameters, and 7 * 7 = 49
  // points.
  ASSERT_EQ(f.pnts.count, 49);
  for (int p = 0; p < f.pnts.count; ++p) {
    float sum = 0;
    for (int q = 0; q < 4; ++q) {
      ASSERT_TRUE(std::isfinite(f.influenceW.items[4 * p + q])) << p;
      sum += f.influenceW.items[4 * p + q];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f) << p;
  }
}

TEST(NurbsFreeze, ClosedDirectionDrawsOnlyClampedEnds) {
  Points<float> pts;
  NurbsSurface<float> s(pts);
  std::vector<double> P;
  // The five columns stand 1.5 radians apart and end at 6, short of a full turn of about 6.28, so
  // no two of them coincide.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) P.insert(P.end(), {std::cos(i * 1.5), std::sin(i * 1.5), double(j)});
  // Unclamped, uniform in U; clamped in V.
  surftest::MakeNet(s, pts, 5, 3, 2, 2, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 1, 1, 1}, P);
  NurbsFreeze<float> f;
  f.AllocNSurf(s, 2, false, false);
  const int nu = f.quadsU + 1, nv = f.quadsV + 1;
  ASSERT_EQ(f.lines.count, 2);
  const DynamicArray<int>& a = *f.lines.items[0];
  const DynamicArray<int>& b = *f.lines.items[1];
  EXPECT_TRUE(IsClosed(a));
  EXPECT_TRUE(IsClosed(b));
  EXPECT_EQ(a.count, nu + 1);
  EXPECT_EQ(a.items[nu - 1], nu - 1);                 // the row j = 0
  EXPECT_EQ(b.items[0], nu * nv - 1);                 // the row j = nv - 1, backwards
  EXPECT_EQ(f.influenceCount, 0);
}

TEST(NurbsFreeze, FlatSquareWithHole) {
  Points<float> pts;
  Container<NurbsCurve<float>> cs;
  cs.AddOwned(Loop(pts, {F3(0, 0, 0), F3(10, 0, 0), F3(10, 10, 0), F3(0, 10, 0)}), 2);
  cs.AddOwned(Loop(pts, {F3(4, 4, 0), F3(6, 4, 0), F3(6, 6, 0), F3(4, 6, 0)}), 2);
  NurbsFreeze<float> f;
  f.AllocFSurf(cs, 4, true, true);
  ASSERT_EQ(f.polSize, 3);
  ASSERT_EQ(f.lines.count, 2);
  EXPECT_TRUE(IsClosed(*f.lines.items[0]));
  EXPECT_TRUE(IsClosed(*f.lines.items[1]));
  float area = 0;
  // The triangles must cover 10 * 10 - 2 * 2 = 96; a filled hole would give 100, and overlapping
  // triangles would count twice.
  for (int t = 0; t < f.polPnts.count / 3; ++t) area += 0.5f * TriNormal(f, t).Length();
  EXPECT_NEAR(area, 100.0f - 4.0f, 1e-3f);
  EXPECT_EQ(f.norms.count, f.pnts.count);
  EXPECT_EQ(f.influenceI.count, 4 * f.pnts.count);
}

// The curve normal comes from the outline's first corner: a reflex first corner points it against
// the way the outline turns, and the triangles follow it all the same.
TEST(NurbsFreeze, TrianglesFaceTheCurveNormal) {
  struct Case {
    const char* what;
    std::vector<F3> outline;
    float nz;
  };
  const std::vector<F3> house = {F3(0, 0, 0), F3(4, 0, 0), F3(4, 3, 0), F3(2, 5, 0), F3(0, 3, 0)};
  // The reversed iterators walk the same house the other way. The last outline as a whole turns
  // anticlockwise, but at its first corner (1, 1) the edges (-1, 0) and (0, 1) turn right, with a
  // cross product of -1, so the expected normal is -1.
  for (const Case& k : {Case{"anticlockwise", house, 1}, Case{"clockwise", {house.rbegin(), house.rend()}, -1},
                        Case{"reflex first corner", {F3(1, 1, 0), F3(1, 2, 0), F3(0, 2, 0), F3(0, 0, 0), F3(2, 0, 0),
                                                     F3(2, 1, 0)}, -1}}) {
    Points<float> pts;
    Container<NurbsCurve<float>> cs;
    cs.AddOwned(Loop(pts, k.outline), 2);
    Vec3<float> n;
    ASSERT_TRUE(cs.items[0]->CalcSurfNorm(n));
    EXPECT_NEAR(n.z, k.nz, 1e-6f) << k.what;  // right-handed
    NurbsFreeze<float> f;
    f.AllocFSurf(cs, 1, true, false);
    ASSERT_GT(f.polPnts.count, 0);
    // Strictly above zero, so a triangle without area fails too.
    for (int t = 0; t < f.polPnts.count / 3; ++t) EXPECT_GT(TriNormal(f, t).Dot(n), 0.0f) << k.what;
    EXPECT_EQ(f.norms.items[0], n);
  }
}

TEST(NurbsFreeze, SampleInfluences) {
  // A line at its middle belongs wholly to its second control point, just before it to its first.
  Points<float> pts;
  pts.AddNewPoint(F3(0, 0, 0), 2);
  pts.AddNewPoint(F3(2, 0, 0), 2);
  LineSegment<float> line(pts, 0, 1);
  int ids[4];
  float ws[4];
  NurbsFreeze<float>::CalcSegInfluence(ids, ws, line, 0.5f);
  // Slots that are not needed hold id 0 and weight 0, so an id of 0 alone does not mean that point
  // 0 has a share.
  EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(std::vector<float>(ws, ws + 4), (std::vector<float>{0, 1, 0, 0}));
  NurbsFreeze<float>::CalcSegInfluence(ids, ws, line, 0.49f);
  EXPECT_EQ(std::vector<float>(ws, ws + 4), (std::vector<float>{1, 0, 0, 0}));

  // A degree-1 segment of four points (three spans) names only its own points.
  Points<float> p2;
  ObjectArray<PntPw<float>> cps;
  cps.Alloc(4);
  const F3 at[4] = {F3(0, 0, 0), F3(3, 0, 0), F3(3, 3, 0), F3(0, 3, 0)};
  for (int k = 0; k < 4; ++k) {
    cps.items[k].pntId = p2.AddNewPoint(at[k], 4);
    cps.items[k].state = -1;
    cps.items[k].pw = Vec4<float>(at[k].x, at[k].y, at[k].z, 1);
  }
  BKnot<float> knot;
  knot.degree = 1;
  // Four points of degree 1 need 4 + 1 + 1 = 6 knots; the spans are 0 to 1, 1 to 2 and 2 to 3.
  for (float k : {0.f, 0.f, 1.f, 2.f, 3.f, 3.f}) knot.Add(k, 6);
  Container<NurbsCurve<float>> c2;
  c2.AddOwned(new NurbsCurve<float>(p2, CreateBNSegFnc(cps, knot, 0), true), 2);
  NurbsFreeze<float> g;
  g.AllocFSurf(c2, 2, false, true);
  ASSERT_GT(g.pnts.count, 0);
  ASSERT_EQ(g.influenceI.count, 4 * g.pnts.count);
  for (int p = 0; p < g.pnts.count; ++p) {
    float sum = 0;
    for (int q = 0; q < 4; ++q) {
      const int id = g.influenceI.items[4 * p + q];
      const float w = g.influenceW.items[4 * p + q];
      sum += w;
      // A sample of a degree 1 span lies between two control points, so the last two slots stay
      // empty.
      if (q >= 2) {
        EXPECT_EQ(id, 0);
        EXPECT_EQ(w, 0.0f);
      } else {
        EXPECT_TRUE(id >= 0 && id <= 3) << p << " " << q << " " << id;
      }
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
  }
}

}  // namespace

}  // namespace nurbs_freeze_test
