#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "../curves/RecordingViewport.h"
#include "SurfaceTestUtil.h"
#include "geometry/pick/EventPick.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurfIterate.h"
#include "support/FakeEvent.h"

namespace grid_surface_query_test {

namespace {

#include "SurfaceFixture.inc"

using V3 = Vec3<double>;
using Foot = SurFoot<double, V3>;

Range<double> Everything() {
  Range<double> r;
  r.min = -1e300;
  r.max = 1e300;
  return r;
}

struct Net {
  Points<double> pts;
  NurbsSurface<double> s{pts};
  explicit Net(const char* name) {
    for (const SurfFix& f : kSurfFix)
      if (std::string(f.name) == name) surftest::MakeNet(s, pts, f.nU, f.nV, f.pU, f.pV, f.ku, f.kv, f.P, f.W);
  }
  Net(int nU, int nV) { surftest::MakePlane(s, pts, nU, nV); }
};

TEST(GridSurfaceQuery, TargetAboveFlatPatchCentre) {
  Net n(2, 2);
  Foot f;
  ASSERT_TRUE(n.s.IteratePnt(f, V3(0.5, 0.5, 2), Everything()));
  // The distance is flat at its minimum: parameters converge to about the root of its precision.
  EXPECT_NEAR(f.uv.x, 0.5, 1e-6);
  EXPECT_NEAR(f.uv.y, 0.5, 1e-6);
  EXPECT_NEAR(f.dist, 2, 1e-12);
  // Out of range: false, the shrunk grid's centre still copied.
  Range<double> near;
  near.min = 0;
  near.max = 0.5;
  Foot g;
  EXPECT_FALSE(IterateSurfPntFnc(g, V3(0.5, 0.5, 10), n.s, Vec2<double>(0, 0), Vec2<double>(1, 1), near));
  EXPECT_TRUE(g.IsFound());
  EXPECT_NEAR(g.pnt.z, 0, 1e-15);
  EXPECT_FALSE(n.s.IteratePnt(g, V3(0.5, 0.5, 10), near));
  EXPECT_FALSE(g.IsFound());
}

// The brute-force foot: a dense grid, then repeated local grids round the best sample.
Foot BruteFoot(const NurbsSurface<double>& s, const V3& p) {
  Foot best;
  double u0 = s.UMin(), u1 = s.UMax(), v0 = s.VMin(), v1 = s.VMax();
  for (int round = 0; round < 40; ++round) {
    const int n = round == 0 ? 200 : 10;
    Foot r;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        const double u = u0 + (u1 - u0) * i / n, v = v0 + (v1 - v0) * j / n;
        V3 q;
        s.CalcPnt(q, u, v);
        const double d = (q - p).Length();
        if (d < r.dist) r.dist = d, r.uv = Vec2<double>(u, v), r.pnt = q;
      }
    best = r;
    const double hu = (u1 - u0) / n * 2, hv = (v1 - v0) / n * 2;
    u0 = std::max(s.UMin(), r.uv.x - hu), u1 = std::min(s.UMax(), r.uv.x + hu);
    v0 = std::max(s.VMin(), r.uv.y - hv), v1 = std::min(s.VMax(), r.uv.y + hv);
  }
  return best;
}

// A point normal reads the iso parameters, which exist only after AllocIso.
TEST(GridSurfaceQuery, PointNormalNeedsIsoParameters) {
  Net n(3, 3);
  n.s.isoU.Reset();  // as a surface that never built them
  n.s.isoV.Reset();
  V3 nrm;
  EXPECT_FALSE(n.s.CalcPntNorm(nrm, PntTopo{-1, -1, 0, 0, 0, 1, 1}));
  n.s.AllocIso(1);
  ASSERT_TRUE(n.s.CalcPntNorm(nrm, PntTopo{-1, -1, 0, 0, 0, 1, 1}));
  EXPECT_NEAR(std::fabs(nrm.z), 1.0, 1e-12);
  EXPECT_FALSE(n.s.CalcPntNorm(nrm, PntTopo{-1, -1, 0, 0, 0, 1, 9}));
}

TEST(GridSurfaceQuery, RandomTargetsOnBicubicAgainstBruteForce) {
  Net n("bicubic");
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> x(-0.5, 4.5), y(-0.5, 2.9), z(-1.5, 1.5);
  int shortfalls = 0;
  const int trials = 40;
  for (int k = 0; k < trials; ++k) {
    const V3 p(x(rng), y(rng), z(rng));
    Foot f;
    ASSERT_TRUE(n.s.IteratePnt(f, p, Everything()));
    const Foot o = BruteFoot(n.s, p);
    EXPECT_GE(f.dist, o.dist - 1e-9);
    if (f.dist > o.dist + 1e-6) ++shortfalls;
  }
  RecordProperty("shortfalls", shortfalls);
  std::printf("closest point: %d of %d targets more than 1e-6 short of the brute-force foot\n", shortfalls, trials);
  EXPECT_LE(shortfalls, trials / 10);
}

// The sheet z = x * x over x in [-1, 1]: a ray along +x at height 0.25 meets it twice.
TEST(GridSurfaceQuery, RayMeetingCurvedSurfaceTwice) {
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakeNet(s, pts, 3, 2, 2, 1, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1},
                    {-1, 0, 1, -1, 1, 1, 0, 0, -1, 0, 1, -1, 1, 0, 1, 1, 1, 1});
  const BRay<double> ray(V3(-5, 0.5, 0.25), V3(1, 0, 0));
  Foot f;
  ASSERT_TRUE(s.IterateRay(f, ray, 1e-9));
  EXPECT_NEAR(f.pnt.x, -0.5, 1e-6);
  EXPECT_NEAR(f.dist, 4.5, 1e-6);
  DynamicArray<Foot> all;
  ASSERT_TRUE(s.IterateRay(all, ray, 1e-9));
  ASSERT_EQ(all.count, 2);
  EXPECT_NEAR(all.items[0].pnt.x + all.items[1].pnt.x, 0, 1e-6);
  Foot miss;
  EXPECT_FALSE(s.IterateRay(miss, BRay<double>(V3(-5, 0.5, 3), V3(1, 0, 0)), 1e-9));
}

TEST(GridSurfaceQuery, StraightIsoCurves) {
  Net n(3, 2);  // two columns: every iso-curve at fixed u is a chord
  SegCut<double> c;
  // A ray crossing the chord's line beyond P1: the foot is P1.
  ASSERT_TRUE(n.s.IterateFootPntIsoU(c, BRay<double>(V3(0.5, 3, 5), V3(0, 0, -1)), 0, 1, 0.5, 1e9));
  EXPECT_EQ(c.t, 1.0);
  EXPECT_NEAR(c.Pnt().y, 1, 1e-15);
  ASSERT_TRUE(n.s.IterateFootPntIsoU(c, BRay<double>(V3(0.5, 0.5, 5), V3(0, 0, -1)), 0.25, 0.75, 0.5, 1e9));
  EXPECT_NEAR(c.t, 0.5, 1e-12);
  EXPECT_NEAR(c.dist, 0, 1e-12);
  // A ray along the chord: no fraction, the foot is P0.
  ASSERT_TRUE(n.s.IterateFootPntIsoU(c, BRay<double>(V3(0.5, 0.5, 0), V3(0, 1, 0)), 0.25, 0.75, 0.5, 1e9));
  EXPECT_EQ(c.t, 0.25);
  EXPECT_FALSE(n.s.IterateFootPntIsoU(c, BRay<double>(V3(0.5, 0.5, 5), V3(1, 0, 0)), 0, 1, 0.5, 1));
  // Seen along +Z the height does not count.
  ASSERT_TRUE(n.s.IterateFootPntAxisIsoU(c, V3(0.5, 0.3, 100), 2, 0, 1, 0.5, 1e-9));
  EXPECT_NEAR(c.t, 0.3, 1e-12);
  EXPECT_NEAR(c.dist, 0, 1e-12);
  // Curved iso-curves go through the minimiser.
  Net b("bicubic");
  V3 target;
  b.s.CalcPnt(target, 0.5, 0.3);
  ASSERT_TRUE(b.s.IterateFootPntAxisIsoV(c, target + V3(0, 0, 7), 2, 0, 1, 0.3, 1e9));
  EXPECT_NEAR(c.t, 0.5, 1e-6);
  ASSERT_TRUE(b.s.IterateFootPntIsoV(c, BRay<double>(target + V3(0, 0, 7), V3(0, 0, -1)), 0, 1, 0.3, 1e9));
  EXPECT_NEAR(c.t, 0.5, 1e-6);
}

void GiveUvs(Points<double>& pts, NurbsSurface<double>& s, int skipU, int skipV) {
  for (int i = 0; i < s.CountU(); ++i)
    for (int j = 0; j < s.CountV(); ++j) {
      if (i == skipU && j == skipV) continue;
      const V3 p = s.grid[i][j].CalcCp();
      pts.AddUvToUvIntr(s.grid[i][j].uv, Vec2<double>(p.x, p.y), 3, 4);
    }
}

TEST(GridSurfaceQuery, NewPointUv) {
  Net n(3, 3);
  GiveUvs(n.pts, n.s, -1, -1);
  PntUv<double> uv = n.s.CalcNewPntUv(V3(0.3, 0.6, 0), 3);
  EXPECT_EQ(uv.uvMapI, 3);
  EXPECT_NEAR(uv.uv.x, 0.3, 1e-7);
  EXPECT_NEAR(uv.uv.y, 0.6, 1e-7);
  // A corner of the cell without the map.
  Net m(3, 3);
  GiveUvs(m.pts, m.s, 1, 2);
  uv = m.s.CalcNewPntUv(V3(0.8, 0.7, 0), 3);
  EXPECT_EQ(uv.uvMapI, 3);
  EXPECT_EQ(uv.uv, Vec2<double>(0, 0));
  // At a cone's apex both distances vanish: still a finite UV.
  Points<double> pts;
  NurbsSurface<double> cone(pts);
  std::vector<double> P;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double a = 1.5 * j, r = 0.5 * i;
      P.insert(P.end(), {r * std::cos(a), r * std::sin(a), double(2 - i)});
    }
  surftest::MakeNet(cone, pts, 3, 3, 2, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, P);
  GiveUvs(pts, cone, -1, -1);
  uv = cone.CalcNewPntUv(V3(0, 0, 2), 3);
  EXPECT_TRUE(std::isfinite(uv.uv.x) && std::isfinite(uv.uv.y));
}

template <class T>
Container<EventPick<T>> Snap(const NurbsSurface<T>& s, const Event<T>& e, f_SnapMask mask, T tol) {
  Container<EventPick<T>> out;
  s.CalcSnap(out, e, mask, 4, tol);
  return out;
}

TEST(GridSurfaceQuery, SnapStages) {
  Net n(3, 3);
  const f_SnapMask all = kSnapSurfCP | kSnapSurfEdg | kSnapSurf | kSnapGSurf;
  // View along +Z: view x is world -x. Near the corner control point (1, 0): it stops the edges.
  Container<EventPick<double>> out = Snap(n.s, FakeEvent<double>::Ortho(2, Vec2<double>(-0.98, 0.01)), all, 0.1);
  ASSERT_EQ(out.count, 1);
  const GeomPick<double>& p = *out.items[0]->GPick();
  ASSERT_TRUE(p.IsGSurfPick());
  EXPECT_EQ(static_cast<const GSurPick<double>&>(p).cp, Vec2<int32_t>(2, 0));
  EXPECT_EQ(p.ItemI(), 4);
  EXPECT_EQ(out.items[0]->point, V3(1, 0, 0));
  // Between control points on edge 0: an edge candidate with its parameter and normal.
  out = Snap(n.s, FakeEvent<double>::Ortho(2, Vec2<double>(-0.3, 0.02)), all, 0.1);
  ASSERT_EQ(out.count, 1);
  ASSERT_TRUE(out.items[0]->GPick()->IsESurfPick());
  EXPECT_EQ(out.items[0]->GPick()->EdgI(), 0);
  EXPECT_NEAR(out.items[0]->GPick()->EdgT(), 0.3, 1e-4);
  EXPECT_NEAR(out.items[0]->normal.z, -1, 1e-9);
  // Inside, in a principal view: no surface candidates.
  EXPECT_EQ(Snap(n.s, FakeEvent<double>::Ortho(2, Vec2<double>(-0.5, 0.5)), all, 0.1).count, 0);
  // Inside, in a free view: the surface hit.
  out = Snap(n.s, FakeEvent<double>::Persp(V3(0.5, 0.5, 10), Vec2<double>(0.4, 0.6)), all, 0.1);
  ASSERT_GE(out.count, 1);
  ASSERT_TRUE(out.items[0]->GPick()->IsGSurfPick());
  const auto& g = static_cast<const GSurPick<double>&>(*out.items[0]->GPick());
  EXPECT_NEAR(g.footUV.x, 0.4, 1e-6);
  EXPECT_NEAR(g.footUV.y, 0.6, 1e-6);
  EXPECT_FALSE(g.IsSurfCP());
  // The float instance through the same stages.
  Points<float> pf;
  NurbsSurface<float> sf(pf);
  surftest::MakePlane(sf, pf, 3, 3);
  EXPECT_EQ(Snap(sf, FakeEvent<float>::Ortho(2, Vec2<float>(-0.98f, 0.01f)), all, 0.1f).count, 1);
}

// Reads NurbsDiv from a list, one value per call; the last value stays.
struct ChangingDiv : RecordingViewport<double> {
  mutable std::vector<int> seq;
  int NurbsDiv() const override {
    const int v = seq.front();
    if (seq.size() > 1) seq.erase(seq.begin());
    return v;
  }
};

TEST(GridSurfaceDraw, EdgesIsoLinesKnots) {
  // A net of one row: edges 0 and 2 have a single point and no segment.
  Points<double> pts;
  NurbsSurface<double> one(pts);
  surftest::MakeNet(one, pts, 1, 3, 0, 2, {0}, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 1, 0, 0, 2, 1});
  ASSERT_EQ(one.edges.count, 4);
  EXPECT_EQ(one.edges.items[0], nullptr);
  EXPECT_EQ(one.edges.items[2], nullptr);
  RecordingViewport<double> vp;
  one.Draw(vp, 1);
  RecordingViewport<double> e1;
  one.edges.items[1]->Draw(e1, nullptr, 1);
  EXPECT_GT(e1.lines.size(), 0u);
  EXPECT_EQ(vp.lines.size(), 2 * e1.lines.size());

  // The iso line of a surface closed in U crosses the seam, wrapped back into the range.
  Net per("periodic");
  RecordingViewport<double> iso;
  per.s.DrawSegU(iso, 1, "A", 2);
  ASSERT_EQ(iso.lines.size(), size_t(4 * (per.s.isoU.count - 1)));
  for (size_t k = 1; k < iso.lines.size(); ++k) EXPECT_LT((iso.lines[k].a - iso.lines[k - 1].b).Length(), 1e-12);
  EXPECT_LT((iso.lines.back().b - iso.lines.front().a).Length(), 1e-12);
  ASSERT_EQ(iso.texts.size(), 1u);
  EXPECT_EQ(iso.texts[0].text, "A");

  // Each distinct knot of the closed edge once.
  RecordingViewport<double> val;
  per.s.DrawEdgKnotsVal(val, EdgTopo{-1, 0, 0, -1}, 10, 3);
  EXPECT_EQ(val.texts.size(), 5u);

  // A viewport whose division count drops to 1 after the first read: one line per interval.
  ChangingDiv cd;
  cd.seq = {4, 1};
  Net b("bicubic");
  b.s.DrawSegV(cd, 0, nullptr, 1);
  ASSERT_EQ(cd.lines.size(), size_t(b.s.isoV.count - 1));
  V3 end;
  b.s.CalcPnt(end, b.s.isoU.items[0], b.s.isoV.items[b.s.isoV.count - 1]);
  EXPECT_LT((cd.lines.back().b - end).Length(), 1e-12);
  ChangingDiv none;
  none.seq = {0};
  b.s.DrawIso(none, 1);
  EXPECT_TRUE(none.lines.empty());
}

TEST(GridSurfaceDraw, KnotHandlesStopAtFirstKnotWithoutNormal) {
  // At u = 1 both derivatives run along x: no normal there.
  Points<double> pts;
  NurbsSurface<double> s(pts);
  surftest::MakeNet(s, pts, 3, 2, 2, 1, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 2, 0, 0, 3, 0, 0});
  RecordingViewport<double> vp;
  s.DrawEdgKnots(vp, EdgTopo{-1, 0, 0, -1}, 10, 1);
  EXPECT_EQ(vp.lines.size(), 2u);
  RecordingViewport<double> nv;
  s.DrawNorm(nv, 5, 1);
  EXPECT_EQ(nv.lines.size(), 5u);  // (2, 0) has no normal
  RecordingViewport<double> tan;
  s.DrawEdgTan(tan, EdgTopo{-1, 0, 0, -1}, true, 1);
  EXPECT_EQ(tan.lines.size(), 3u);
  EXPECT_EQ(tan.pnts.size(), 6u);
  RecordingViewport<double> cp;
  s.DrawEdgCP(cp, EdgTopo{-1, 0, 1, -1}, 2, 1);
  EXPECT_EQ(cp.pnts.size(), 2u);
}

}  // namespace

}  // namespace grid_surface_query_test
