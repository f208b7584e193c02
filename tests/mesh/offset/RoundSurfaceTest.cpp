// Round cut-back distances: closed forms between planes, the searches along a NURBS surface's
// crossing iso curve, and the trimming half of a round on flat faces.

#include "mesh/offset/RoundSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "OffsetFixtures.h"
#include "cells/EnumCells.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace round_surface_test {

using namespace offsfix;

namespace {

using RS = RoundSurface<double>;
constexpr double kPi = std::numbers::pi;

V3 Normal(double a) { return V3(std::sin(a), 0, std::cos(a)); }

TEST(RoundSurface, FlatDistancesAgainstClosedForms) {
  const double r = 2;
  struct Case {
    const char* name;
    double angle;  // between the normals
    double fillet, chamfer;
  };
  const Case cases[] = {
      {"90 degrees", kPi / 2, r, r / std::sqrt(2.0)},
      {"120 degrees", 2 * kPi / 3, r / std::tan(kPi / 6), (r / 2) / std::sin(kPi / 6)},
      {"coplanar", 0, 0, 0},
      {"within 0.001 of coplanar", 0.0009, 0, 0},
      {"folded onto each other", kPi, 0, 0},
      {"within 0.001 of folded", kPi - 0.0009, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(RS::CalculateFilletFlat(Normal(0), Normal(c.angle), r), c.fillet, 1e-12) << c.name;
    EXPECT_NEAR(RS::CalculateChamferFlat(Normal(0), Normal(c.angle), r), c.chamfer, 1e-12) << c.name;
    EXPECT_TRUE(std::isfinite(RS::CalculateFilletFlat(Normal(0), Normal(c.angle), r))) << c.name;
  }
}

// A wall rising from the plane z = 0 along its edge 0 (y = 0), bulging towards -y; with up
// false it hangs below the plane (a convex edge).
struct Wall {
  meshfix::FaceStore store;
  Polys m{store};
  NSurf* s = nullptr;
  explicit Wall(bool up = true) {
    const double z = up ? 1 : -1;
    auto p = [&](V3 q) { return m.pnts.AddNewPoint(q, 16); };
    s = AddGrid(m, {{p(V3(0, 0, 0)), p(V3(0, -3, 5 * z)), p(V3(0, 0, 10 * z))},
                    {p(V3(10, 0, 0)), p(V3(10, -3, 5 * z)), p(V3(10, 0, 10 * z))}});
  }
  NurbsSurface<double>& S() { return *s->surf.object; }
};

TEST(RoundSurface, SearchesBelowTheToleranceEvaluateNothing) {
  meshfix::FaceStore store;
  Polys m{store};
  NurbsSurface<double> empty(m.pnts);  // evaluating it would read an empty net
  m.pnts.AddNewPoint(V3(0, 0, 0), 2);
  m.pnts.AddNewPoint(V3(1, 0, 0), 2);
  LineSegment<double> edge(m.pnts, 0, 1);
  Vec2<double> uv, uv2;
  Vec3<double> c;
  double d = 0;
  const BRay<double> plane(V3(0, 0, 0), V3(0, 0, 1));
  EXPECT_FALSE(RS::CalculateChamferIsoFlat(uv, d, empty, 0, plane, edge, 1e-7, 1e-6));
  EXPECT_FALSE(RS::CalculateFilletIsoFlat(c, uv, d, empty, 0, plane, edge, 1e-7, 1e-6));
  EXPECT_FALSE(RS::CalculateFilletIsoNurbs(c, uv, empty, 0, empty, 1e-7, 1e-6));
  EXPECT_FALSE(RS::CalculateChamferIsoNurbs(uv, uv2, empty, empty, 0, 0, 1e-7, 1e-6));
}

TEST(RoundSurface, FilletBetweenTwoNurbsFacesTouchesBothAtTheRadius) {
  // The box edge x = y = 0 between a front patch (y = 0) and a left one (x = 0), each with the
  // edge as its edge 0: the ball of radius r touches each face r from the edge, whichever face
  // the search walks on.
  meshfix::FaceStore store;
  Polys m{store};
  for (V3 q : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0), V3(0, 0, 3), V3(2, 0, 3), V3(2, 1, 3), V3(0, 1, 3)})
    m.pnts.AddNewPoint(q, 16);
  NurbsSurface<double>& front = *AddGrid(m, {{0, 1}, {4, 5}})->surf.object;
  NurbsSurface<double>& left = *AddGrid(m, {{4, 7}, {0, 3}})->surf.object;
  for (double r : {0.4, 0.9}) {
    Vec3<double> c;
    Vec2<double> uv;
    V3 p;
    ASSERT_TRUE(RS::CalculateFilletIsoNurbs(c, uv, front, 0, left, r, 1e-7)) << r;
    front.CalcPnt(p, uv.x, uv.y);
    EXPECT_NEAR(p.x, r, 1e-6) << r;
    ASSERT_TRUE(RS::CalculateFilletIsoNurbs(c, uv, left, 0, front, r, 1e-7)) << r;
    left.CalcPnt(p, uv.x, uv.y);
    EXPECT_NEAR(p.y, r, 1e-6) << r;
  }
}

TEST(RoundSurface, FilletBallTouchesThePlaneAndTheSurface) {
  Wall w;
  const double r = 1, tol = 1e-7;
  const int a = w.m.pnts.AddNewPoint(V3(0, 0, 0), 16), b = w.m.pnts.AddNewPoint(V3(10, 0, 0), 16);
  LineSegment<double> edge(w.m.pnts, a, b);
  Vec3<double> c;
  Vec2<double> uv;
  double dist = -1;
  ASSERT_TRUE(RS::CalculateFilletIsoFlat(c, uv, dist, w.S(), 0, BRay<double>(V3(0, 0, 0), V3(0, 0, 1)), edge, r, tol));
  EXPECT_NEAR(std::fabs(c.z), r, 1e-6);
  // Nearest surface point by dense sampling.
  double best = 1e300;
  const int n = 400;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      V3 p;
      w.S().CalcPnt(p, w.S().UMin() + (w.S().UMax() - w.S().UMin()) * i / n, w.S().VMin() + (w.S().VMax() - w.S().VMin()) * j / n);
      best = std::min(best, (p - c).Length());
    }
  EXPECT_NEAR(best, r, 1e-3);
  // The contact on the plane lies straight below the centre, dist from the edge.
  EXPECT_NEAR(dist, std::hypot(c.y, 0.0), 1e-6);
}

TEST(RoundSurface, ChamferAgainstAPlaneSpansItsWidth) {
  Wall w(false);
  const double r = 1.5, tol = 1e-7;
  const int a = w.m.pnts.AddNewPoint(V3(0, 0, 0), 16), b = w.m.pnts.AddNewPoint(V3(10, 0, 0), 16);
  LineSegment<double> edge(w.m.pnts, a, b);
  Vec2<double> uv;
  double dist = -1;
  ASSERT_TRUE(RS::CalculateChamferIsoFlat(uv, dist, w.S(), 0, BRay<double>(V3(0, 0, 0), V3(0, 0, 1)), edge, r, tol));
  // The chamfer line from the wall point reaches the plane at dist from the edge, r away.
  V3 p;
  w.S().CalcPnt(p, uv.x, uv.y);
  EXPECT_LT(p.z, 0);
  const double da = (V3(p.x, dist, 0) - p).Length(), db = (V3(p.x, -dist, 0) - p).Length();
  EXPECT_TRUE(std::fabs(da - r) < 1e-6 || std::fabs(db - r) < 1e-6) << da << " " << db;
}

TEST(RoundSurface, BlendRunsFromTheIsoCurvesStartToItsEnd) {
  Wall w;
  NurbsSurface<double>& s = w.S();
  for (int e = 0; e < 4; ++e) {
    const BaseSegment<double>* own = s.edges.items[e];
    ASSERT_NE(own, nullptr);
    NurbsSegment<double> iso;
    ASSERT_GE(s.CalcIsoSeg(iso, e, own->MidT()), 0);
    EXPECT_NEAR(RS::CalculateBlend(s, e, 0), iso.StartT(), 1e-9) << e;
    if (e == 1 || e == 2) {
      Container<LenArc<double>> arcs;
      LenArc<double>::AllocLen(arcs, iso, *iso.Knot(), 1e-10);
      EXPECT_NEAR(RS::CalculateBlend(s, e, LenArc<double>::CalcLength(arcs, iso)), iso.EndT(), 1e-6) << e;
    }
  }
  EXPECT_EQ(RS::CalculateBlend(s, 4, 1), 0);
}

// ---- the trimming half of a round ----

struct RoundRun {
  meshfix::FaceStore store;
  Polys m{store};
  Polys out{store};
  SMesh mesh{m};
  Container<HndParam> params;
  DynamicArray<int> touched;
  // A floor square and a wall square meeting at 90 degrees along (0,0,0)-(10,0,0).
  RoundRun() {
    auto p = [&](V3 q) { return m.pnts.AddNewPoint(q, 16); };
    const int a = p(V3(0, 0, 0)), b = p(V3(10, 0, 0)), c = p(V3(10, 10, 0)), d = p(V3(0, 10, 0));
    const int e = p(V3(0, 0, 10)), f = p(V3(10, 0, 10));
    AddFace(m, {a, b, c, d});
    AddFace(m, {a, e, f, b});
  }
  void Round(int mode, double r, double tol, int edge = 0) {
    PickEdge(params, 0, edge, r);
    mesh.AllocFromEdges(touched, params);
    ec_RoundMode cell;
    cell.value = mode;
    Container<NurbsSegment<double>> segs;
    mesh.Round(out, cell, segs, tol);
  }
};

TEST(SMeshRound, FlatFacesAreTrimmedByTheRoundWidth) {
  const double r = 2;
  struct Case {
    int mode;
    double trim;
  };
  for (Case c : {Case{0, r}, Case{1, r / std::sqrt(2.0)}, Case{2, r}}) {
    RoundRun run;
    run.Round(c.mode, r, 1e-6);
    // The trimmed faces come first; the removed strips are not written, the rounded strip
    // takes their place.
    std::vector<double> a = Areas(run.out);
    ASSERT_EQ(a.size(), 3u) << c.mode;
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(a[k], 10 * (10 - c.trim), 1e-9) << c.mode;
  }
}

TEST(SMeshRound, NoRoundBelowTheToleranceOrOnABorderEdge) {
  struct Case {
    const char* name;
    double r, tol;
    int edge;
  };
  for (Case c : {Case{"width below tolerance", 1e-4, 1e-3, 0}, Case{"border edge", 2, 1e-6, 1}}) {
    RoundRun run;
    run.Round(0, c.r, c.tol, c.edge);
    for (int i = 0; i < run.mesh.pols.count; ++i)
      for (int k = 0; k < run.mesh.pols.items[i]->loops.items[0]->count; ++k) {
        const SPnt& p = *run.mesh.pols.items[i]->loops.items[0]->items[k];
        EXPECT_TRUE(!p.offset.obj || p.offset.obj->dist == 0) << c.name;
      }
    std::vector<double> a = Areas(run.out);
    ASSERT_EQ(a.size(), 2u) << c.name;
    for (double x : a) EXPECT_NEAR(x, 100, 1e-9) << c.name;
  }
}

TEST(SMeshRound, AFloorFilletedAgainstANurbsWallStopsBelowTheBall) {
  meshfix::FaceStore store;
  Polys m{store};
  Polys out{store};
  auto p = [&](V3 q) { return m.pnts.AddNewPoint(q, 16); };
  const int a = p(V3(0, 0, 0)), b = p(V3(10, 0, 0));
  AddFace(m, {a, b, p(V3(10, 10, 0)), p(V3(0, 10, 0))});
  AddGrid(m, {{a, p(V3(0, -3, 5)), p(V3(0, 0, 10))}, {b, p(V3(10, -3, 5)), p(V3(10, 0, 10))}});
  SMesh mesh(m);
  Container<HndParam> params;
  DynamicArray<int> touched;
  PickEdge(params, 0, 0, 1);
  mesh.AllocFromEdges(touched, params);
  ASSERT_EQ(mesh.edgs.items[0]->spnt[0] && mesh.edgs.items[0]->spnt[1], true) << "the edge has one side only";
  ec_RoundMode fillet;
  fillet.value = 0;
  Container<NurbsSegment<double>> segs;
  mesh.Round(out, fillet, segs, 1e-7);
  // The ball of radius 1 between floor and wall touches the floor at |y| of its centre.
  LineSegment<double> edge(m.pnts, a, b);
  Vec3<double> c;
  Vec2<double> uv;
  double dist = 0;
  ASSERT_TRUE(RS::CalculateFilletIsoFlat(c, uv, dist, *static_cast<NSurf*>(m.surfs.items[1])->surf.object, 0,
                                         BRay<double>(V3(0, 0, 0), V3(0, 0, 1)), edge, 1, 1e-7));
  EXPECT_NEAR(dist, std::fabs(c.y), 1e-6);
  int floors = 0, walls = 0;
  for (int i = 0; i < out.surfs.count; ++i) {
    if (out.surfs.items[i]->IsNSurf()) {
      ++walls;
      continue;
    }
    ++floors;
    EXPECT_NEAR(FaceArea(out, *out.surfs.items[i]), 10 * (10 - dist), 1e-6);
  }
  EXPECT_EQ(floors, 1);
  EXPECT_EQ(walls, 2);  // the wall is cut where the ball touches it
}

}  // namespace

}  // namespace round_surface_test
