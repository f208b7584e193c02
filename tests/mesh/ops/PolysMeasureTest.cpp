#include <gtest/gtest.h>

#include <cmath>

#include "OpsFixtures.h"
#include "geometry/pick/GeomPick.h"

namespace polys_measure_test {

using namespace opsfix;
using meshfix::FaceStore;
using meshfix::Ids;
using meshfix::TestSurf;

namespace {

void ExpectNear(const V3& a, const V3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-12) << what;
  EXPECT_NEAR(a.y, b.y, 1e-12) << what;
  EXPECT_NEAR(a.z, b.z, 1e-12) << what;
}

// Position of the edge of polygon pol that runs between points a and b, either way.
int EdgeOf(const Polys& m, int pol, int a, int b) {
  const DynamicArray<int>& l = m.pols.items[pol]->points;
  for (int k = 0; k < l.count; ++k) {
    const int p = l.items[k], q = l.items[(k + 1) % l.count];
    if ((p == a && q == b) || (p == b && q == a)) return k;
  }
  return -1;
}

// A polygon over new points, turned to face n (reversed with its start kept when it does not),
// then listed from position start.
int AddFacing(Polys& m, const std::vector<V3>& pos, V3 n, int start) {
  DynamicArray<int> l;
  for (const V3& p : pos) l.Add(NewPnt(m, p), 8);
  V3 nw;
  for (size_t k = 1; k + 1 < pos.size(); ++k) nw += V3::CrossRight(pos[k] - pos[0], pos[k + 1] - pos[0]);
  if (nw.Dot(n) < 0) FlipPolNorm(l);
  DynamicArray<int> r;
  for (int k = 0; k < l.count; ++k) r.Add(l.items[(k + start) % l.count], 8);
  EXPECT_TRUE(m.AddPol(r, 4));
  return m.pols.count - 1;
}

}  // namespace

TEST(PolysMeasure, EdgeNormalStaysFinite) {
  FaceStore s;
  Polys m(s);
  struct Case {
    V3 a, b, want;
  };
  for (Case c : {Case{V3(0, 0, 1), V3(1, 0, 0), V3(1, 0, 1)}, Case{V3(0, 0, 1), V3(0, 0, 1), V3(0, 0, 1)},
                 Case{V3(0, 0, 1), V3(0, 0, -1), V3(0, 0, 1)}}) {
    V3 n;
    m.EdgeNormal(n, c.a, c.b, nullptr);
    ExpectNear(n, c.want, "no hint");
  }
  V3 hint(0, 1, 0), n;
  m.EdgeNormal(n, V3(0, 0, 1), V3(1, 0, 0), &hint);
  ExpectNear(n, V3(1, 0, 1), "hint across the edge");
  hint = V3(1, 0, 0);
  m.EdgeNormal(n, V3(0, 0, 1), V3(0, 0, -1), &hint);  // opposite normals: no solution
  ExpectNear(n, V3(0, 0, 1), "singular hint");
}

TEST(PolysMeasure, ObjectNormalsAtCubeCornersAndEdges) {
  FaceStore s;
  Polys m(s);
  Cube(m);
  V3 n;
  m.pointNormal(n, 7);
  ExpectNear(n, V3(1, 1, 1), "corner (1, 1, 1)");
  m.pointNormal(n, 0);
  ExpectNear(n, V3(-1, -1, -1), "corner (0, 0, 0)");
  // Strictly inside the top face's edge from (0, 0, 1) to (1, 0, 1): the top and the y = 0 face.
  n = V3(9, 9, 9);
  EXPECT_TRUE(m.objectNormal(n, PolPick<double>(1, 0, 0, -1, 0.5)));
  ExpectNear(n, V3(0, -1, 1), "edge");
  VectorArray<Vec3<double>, double> all;
  m.CalculatePointsNormals(all);
  ASSERT_EQ(all.count, 8);
  ExpectNear(all.items[5], V3(1, -1, 1), "corner (1, 0, 1)");
  VectorArray<Vec3<double>, double> faces;
  DynamicArray<int> list = Ids({0, 5});
  m.CalculatePolysNormals(faces, list);
  ASSERT_EQ(faces.count, 2);
  ExpectNear(faces.items[0], V3(0, 0, -1), "bottom");
  ExpectNear(faces.items[1], V3(1, 0, 0), "x = 1");
  // Scaling directions at the top's edge shared with y = 0.
  m.CalcEdgeScaleNormal(n, 1, 0, -1);
  ExpectNear(n, V3(0, -1, 1), "mean of both faces");
  m.CalcEdgeScaleNormal(n, 1, 0, 2);
  ExpectNear(n, V3(0, 0, 1), "in the other face, towards the top's normal");
}

TEST(PolysMeasure, FinFoldedBackGivesAFiniteNormal) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddIds(m, {0, 3, 2, 1});
  V3 n;
  m.pointNormal(n, 0);
  EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
  EXPECT_EQ(n.Length(), 1);
}

TEST(PolysMeasure, AngleAcrossAnEdgeWhicheverCornerStartsTheList) {
  const V3 r0(0, 0, 1), r1(0, 1, 1);
  struct Case {
    const char* name;
    double sign;  // 1 a ridge, -1 a valley
    double want;
  };
  for (Case c : {Case{"ridge", 1, 3 * M_PI / 2}, Case{"valley", -1, M_PI / 2}}) {
    // Both faces face up and out of the solid under them; the valley is the ridge upside down.
    const V3 up(0, 0, c.sign);
    const V3 A0(-1, 0, 1 - c.sign), A1(-1, 1, 1 - c.sign), B0(1, 0, 1 - c.sign), B1(1, 1, 1 - c.sign);
    for (int sa = 0; sa < 4; ++sa)
      for (int sb = 0; sb < 6; ++sb) {
        FaceStore s;
        Polys m(s);
        const int a = AddFacing(m, {A0, r0, r1, A1}, V3(-c.sign, 0, 1), sa);
        // An L-shaped face on the other slope, sharing the ridge, listed from every corner.
        auto onB = [&](double u, double v) { return r0 + V3(0, 1, 0) * u + (B0 - r0) * v; };
        const int b = AddFacing(m, {onB(0, 0), onB(1, 0), onB(1, 0.5), onB(0.5, 0.5), onB(0.5, 1), onB(0, 1)},
                                V3(c.sign, 0, 1), sb);
        const int ea = EdgeOf(m, a, 1, 2), eb = EdgeOf(m, b, 4, 5);
        ASSERT_GE(ea, 0);
        ASSERT_GE(eb, 0);
        EXPECT_NEAR(m.CalculateTwoPolygonsAngle(a, b, ea, eb), c.want, 1e-12) << c.name << " " << sa << " " << sb;
      }
  }
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddLoop(m, {V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0)});
  EXPECT_NEAR(m.CalculateTwoPolygonsAngle(0, 1, 1, 3), M_PI, 1e-12) << "coplanar";
}

TEST(PolysMeasure, AreasVolumesAndOpenEdges) {
  FaceStore s;
  Polys m(s);
  EXPECT_TRUE(m.IsPolVolumeObj()) << "an empty mesh";
  Cube(m);
  m.topoPol.AllocPntPolI();
  EXPECT_TRUE(m.IsPolVolumeObj());
  EXPECT_DOUBLE_EQ(m.CalculatePolygonArea(0), 1);
  DynamicArray<int> out;
  m.ExportOrientedPoly(out, V3(0, 0, 1), M_PI, 0);
  EXPECT_EQ(meshfix::Vec(out), (std::vector<int>{2, 3, 4, 5})) << "neither the top (0) nor the bottom (pi)";
  out.count = 0;
  BBox<double> box;
  box.Set2Pnt(V3(1.5, 0.2, 0.2), V3(2, 0.8, 0.8));
  m.CalculateOverlapPolI(out, box, 0.5);
  EXPECT_EQ(meshfix::Vec(out), (std::vector<int>{0, 1, 2, 3, 5})) << "x = 0 lies 1.5 away";
  out.count = 0;
  m.CalculateOverlapPolI(out, box, 0.4);
  EXPECT_EQ(out.count, 0);

  DynamicArray<int> top = Ids({1});
  m.SetPolNull(top);
  m.ShrinkPolNull();
  m.topoPol.pntPols.Reset();
  m.topoPol.AllocPntPolI();
  EXPECT_FALSE(m.IsPolVolumeObj());
  VectorArray<Vec3<double>, double> a, b;
  m.ExportOpenEdges(a, b);
  EXPECT_EQ(a.count, 4);

  FaceStore s2;
  Polys f(s2);
  AddLoop(f, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0)});
  const int two = AddLoop(f, {V3(0, 0, 0), V3(1, 0, 0)});
  DynamicArray<int> reflex = Ids({3, 4, 5, 0, 1, 2});
  f.pols.items[0]->points = reflex;
  EXPECT_DOUBLE_EQ(f.CalculatePolygonArea(0), 3);
  EXPECT_EQ(f.CalculatePolygonArea(two), 0);
}

// The solid check against its definition, edge by edge over the record lists: an edge is open
// when its polygon is the only one running along it an odd number of times.
TEST(PolysMeasure, SolidCheckAgreesWithTheEdgeRecords) {
  // Each edge asked both ways: the one-edge query against the full record list.
  auto byRecords = [](const Polys& m) {
    DynamicArray<SIEP> recs;
    bool closed = true;
    for (int j = 0; j < m.pols.count; ++j) {
      const Pol* p = m.pols.items[j];
      for (int e = 0; p && e < p->points.count; ++e) {
        const int a = p->points.items[e], b = p->points.items[(e + 1) % p->points.count];
        recs.Reset();
        m.topoPol.TwoPntIncidPolys(a, b, recs, true);
        const bool open = recs.count == 1 && recs.items[0].elem == j;
        EXPECT_EQ(m.topoPol.IsEdgeOnlyOf(j, a, b), open) << j << " " << e;
        // A polygon of one point is not asked: its edge from the point to itself is no side.
        if (open && p->points.count >= 2) closed = false;
      }
    }
    return closed;
  };
  // Cube edge 0-1 shared by n two-sided fins (one-sided: the last fin's back left out).
  static const auto fins = [](Polys& m, int n, bool twoSided) {
    Cube(m);
    for (int k = 0; k < n; ++k) {
      const int a = NewPnt(m, V3(0.5, -1 - k, 0)), b = NewPnt(m, V3(0.5, -1 - k, -1));
      AddIds(m, {0, 1, a, b});
      if (twoSided || k + 1 < n) AddIds(m, {b, a, 1, 0});
    }
  };
  // A fan of n triangles round point 0; both sides when twoSided, else one triangle left out.
  static const auto fan = [](Polys& m, int n, bool twoSided) {
    NewPnt(m, V3(0, 0, 0));
    for (int k = 0; k < n; ++k) NewPnt(m, V3(std::cos(2 * M_PI * k / n), std::sin(2 * M_PI * k / n), 0));
    for (int k = 0; k < n; ++k) {
      const int a = 1 + k, b = 1 + (k + 1) % n;
      AddIds(m, {0, a, b});
      if (twoSided || k > 0) AddIds(m, {0, b, a});
    }
  };
  static const auto triangle = [](Polys& m, std::initializer_list<std::initializer_list<int>> pairs) {
    for (V3 q : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}) NewPnt(m, q);
    AddIds(m, {0, 1, 2});
    for (auto ids : pairs) AddIds(m, ids);
  };
  struct Case {
    const char* what;
    void (*build)(Polys&);
    bool want;
    void (*afterTable)(Polys&) = nullptr;  // a change the table does not follow
  };
  const Case cases[] = {
      {"a cube", [](Polys& m) { Cube(m); }, true},
      {"a two-sided fin on a cube's edge: four polygons along it",
       [](Polys& m) {
         Cube(m);
         const int a = NewPnt(m, V3(0.5, -1, 0)), b = NewPnt(m, V3(0.5, -1, -1));
         AddIds(m, {0, 1, a, b});
         AddIds(m, {b, a, 1, 0});
       },
       true},
      {"a one-sided fin on a cube's edge", [](Polys& m) {
         Cube(m);
         const int a = NewPnt(m, V3(0.5, -1, 0));
         AddIds(m, {0, 1, a});
       },
       false},
      {"a quad bridged to an inner loop, both sides: the bridge cancels itself",
       [](Polys& m) {
         for (V3 q : {V3(0, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(0, 3, 0), V3(1, 1, 0), V3(1, 2, 0), V3(2, 2, 0),
                      V3(2, 1, 0)})
           NewPnt(m, q);
         AddIds(m, {0, 1, 2, 3, 0, 4, 5, 6, 7, 4});
         AddIds(m, {4, 7, 6, 5, 4, 0, 3, 2, 1, 0});
       },
       true},
      {"a closed fan of forty triangles round one point", [](Polys& m) { fan(m, 20, true); }, true},
      {"a fan round one point missing one triangle", [](Polys& m) { fan(m, 20, false); }, false},
      {"a fan of six missing one triangle", [](Polys& m) { fan(m, 6, false); }, false},
      {"six two-sided fins on one edge: fourteen polygons along it", [](Polys& m) { fins(m, 6, true); }, true},
      {"six fins on one edge, the last one-sided", [](Polys& m) { fins(m, 6, false); }, false},
      // A two-point polygon runs along its one edge both ways but has one record for it.
      {"a triangle with a two-point polygon on each edge", [](Polys& m) { triangle(m, {{1, 0}, {2, 1}, {0, 2}}); },
       true},
      {"a triangle with two-point polygons on two edges", [](Polys& m) { triangle(m, {{1, 0}, {2, 1}}); }, false},
      {"a triangle with two two-point polygons on one edge", [](Polys& m) { triangle(m, {{1, 0}, {0, 1}}); }, false},
      {"a cube and a one-point polygon on a corner",
       [](Polys& m) {
         Cube(m);
         m.pols.items[AddIds(m, {0, 1})]->points = Ids({0});
       },
       true},
      {"a cube with a face running twice through a corner",
       [](Polys& m) {
         Cube(m);
         m.pols.items[0]->points = Ids({0, 2, 2, 3, 1});
       },
       true},
      {"a cube that lost a face after the table was built", [](Polys& m) { Cube(m); }, false,
       [](Polys& m) {
         delete m.pols.items[1];
         m.pols.items[1] = nullptr;
       }},
      {"a cube with a face reversed after the table was built", [](Polys& m) { Cube(m); }, true,
       [](Polys& m) { m.pols.items[1]->points = Ids({4, 6, 7, 5}); }},
  };
  for (const Case& c : cases) {
    FaceStore s;
    Polys m(s);
    c.build(m);
    m.topoPol.AllocPntPolI();
    if (c.afterTable) c.afterTable(m);
    EXPECT_EQ(byRecords(m), c.want) << c.what;
    EXPECT_EQ(m.IsPolVolumeObj(), c.want) << c.what;
  }
}

TEST(PolysMeasure, EdgeSharedWithAFaceSurfaceIsNotOpenWhenSurfacesCount) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  const int e = NewPnt(m, V3(2, 0, 0)), f = NewPnt(m, V3(2, 1, 0));
  m.surfs.AddOwned(static_cast<Surf*>(TestSurf::Lines(m.pnts, {1, e, f, 2})), 1);
  m.topoPol.AllocPntPolI();
  m.topoSurf.AllocPntSurfI();
  EXPECT_FALSE(m.IsPolEdgOpen(0, 1, true));
  EXPECT_TRUE(m.IsPolEdgOpen(0, 1, false));
  EXPECT_TRUE(m.IsPolEdgOpen(0, 0, true));
  EXPECT_FALSE(m.IsSurfEdgOpen(0, 0, 3, true)) << "the polygon lies on the surface's edge";
  EXPECT_TRUE(m.IsSurfEdgOpen(0, 0, 3, false));
  EXPECT_TRUE(m.IsSurfEdgOpen(0, 0, 0, true));
  VectorArray<Vec3<double>, double> a, b;
  m.ExportOpenEdges(a, b);
  EXPECT_EQ(a.count, 3);
}

}  // namespace polys_measure_test
