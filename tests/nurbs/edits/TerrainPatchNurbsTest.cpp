#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "EditFixtures.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/system/Thread.h"
#include "foundation/system/TrEvalClass.h"
#include "geometry/curves/RecordingViewport.h"
#include "math/Rand.h"
#include "nurbs/edits/TerrainPatchNurbs.h"

namespace terrain_patch_nurbs_test {

namespace {

using namespace edittest;

using TerrainPatch = EditTest;

constexpr double kTol = 9.999999747378752e-6;

double Bowl(double x, double z) { return (x * x + z * z) / 8; }

// n x n points of the bowl over [-2, 2]^2.
void AddBowl(Nurbs<double>& n, int count) {
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < count; ++j) {
      const double x = -2 + 4.0 * i / (count - 1), z = -2 + 4.0 * j / (count - 1);
      n.pnts.AddNewPoint(V3(x, Bowl(x, z), z), count * count);
    }
}

void SetOpt(TerPatchOpt& o, int mode, int cu, int cv) {
  SetTag(o, TerPatchOpt::TAG_MODE, mode);
  SetTag(o, TerPatchOpt::TAG_COUNT_U, cu);
  SetTag(o, TerPatchOpt::TAG_COUNT_V, cv);
}

const BezierSurface<double>* Surf(const Nurbs<double>& n) {
  return n.elems.count == 1 ? static_cast<const BezierSurface<double>*>(n.elems.items[0]) : nullptr;
}

// A box on the ground as six quads: x in [x0, x1], z in [0, 1], y in [0, h].
void AddBox(Nurbs<double>& n, double x0, double x1, double h) {
  const int b = n.pnts.pnts.count;
  AddPnts(n, {V3(x0, 0, 0), V3(x1, 0, 0), V3(x1, 0, 1), V3(x0, 0, 1), V3(x0, h, 0), V3(x1, h, 0), V3(x1, h, 1),
              V3(x0, h, 1)});
  const int f[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
  for (const auto& q : f) AddQuad(n, b + q[0], b + q[1], b + q[2], b + q[3]);
}

int g_count = 1;
int Processors() { return g_count; }

// The feet and the control points as raw bytes.
std::vector<unsigned char> Bits(const TerrainPatchNurbs<double>& t) {
  std::vector<unsigned char> out;
  const auto* f = reinterpret_cast<const unsigned char*>(t.feet.items);
  out.insert(out.end(), f, f + sizeof(t.feet.items[0]) * size_t(t.feet.count));
  if (const BezierSurface<double>* s = Surf(t))
    for (int i = 0; i < s->grid.nU; ++i)
      for (int j = 0; j < s->grid.nV; ++j) {
        const auto* p = reinterpret_cast<const unsigned char*>(&s->grid[i][j].pos);
        out.insert(out.end(), p, p + sizeof(V3));
      }
  return out;
}

}  // namespace

TEST_F(TerrainPatch, PointsModeFitsTheBowl) {
  Nurbs<double> n;
  AddBowl(n, 41);
  TerPatchOpt o;
  SetOpt(o, 0, 4, 4);
  const TerrainPatchNurbs<double> t(n, 1, o, kTol);
  const BezierSurface<double>* s = Surf(t);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->CountU(), 4);
  EXPECT_EQ(s->CountV(), 4);
  EXPECT_EQ(t.feet.count, 41 * 41);
  EXPECT_LT(t.passes, TerrainPatchNurbs<double>::kMaxPasses);
  EXPECT_LT(t.meanDist, kTol);
  // The control points are registered in the result's store.
  EXPECT_EQ(t.pnts.pnts.count, 16);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      V3 p;
      s->CalcPnt(p, i / 9.0, j / 9.0);
      // The passes stop on the mean distance; the corners, which few feet hold, lag behind by a
      // few 1e-4.
      EXPECT_NEAR(p.y, Bowl(p.x, p.z), 1e-3) << i << " " << j;
    }
}

TEST_F(TerrainPatch, NoSurfaceForAFlatLayerOrAFreeView) {
  struct Case {
    bool flat;
    int axis;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 6}, Case{false, 7}, Case{false, -9}}) {
    Nurbs<double> n;
    if (c.flat)
      AddPnts(n, {V3(0, 1, 0), V3(1, 1, 0), V3(1, 1, 1)});
    else
      AddBowl(n, 5);
    TerPatchOpt o;
    SetOpt(o, 0, 3, 3);
    const TerrainPatchNurbs<double> t(n, c.axis, o, kTol);
    EXPECT_EQ(t.elems.count, 0) << c.axis;
    EXPECT_EQ(t.pnts.pnts.count, 0) << c.axis;
  }
}

TEST_F(TerrainPatch, CountsBelowTwoBuildAsTwo) {
  Nurbs<double> n;
  AddBowl(n, 5);
  for (int count : {1, 0, -3}) {
    TerPatchOpt o;
    SetOpt(o, 0, count, count);
    const TerrainPatchNurbs<double> t(n, 1, o, kTol);
    ASSERT_NE(Surf(t), nullptr) << count;
    EXPECT_EQ(Surf(t)->CountU(), 2);
    EXPECT_EQ(Surf(t)->CountV(), 2);
  }
}

TEST_F(TerrainPatch, ThreadsGiveTheFeetAndSurfaceOfOneProcessor) {
  int (*saved)() = Thread::s_platfCount;
  Thread::s_platfCount = Processors;
  struct Case {
    int points;  // 0: the two boxes in Objects mode
    int counts;
  };
  for (const Case& c : {Case{15, 3}, Case{16, 3}, Case{1681, 5}, Case{0, 4}}) {
    Nurbs<double> n;
    if (c.points == 1681) {
      AddBowl(n, 41);
    } else if (c.points > 0) {
      for (int i = 0; i < c.points; ++i)
        n.pnts.AddNewPoint(V3(i % 4, std::sin(i * 0.7), i / 4), c.points);
    } else {
      AddBox(n, 0, 1, 1);
      AddBox(n, 2, 3, 2);
    }
    TerPatchOpt o;
    SetOpt(o, c.points > 0 ? 0 : 1, c.counts, c.counts);
    std::vector<unsigned char> bits[2];
    int k = 0;
    for (int procs : {1, 8}) {
      g_count = procs;
      Rand::m_lcr_value = 99;
      const TerrainPatchNurbs<double> t(n, 1, o, kTol);
      ASSERT_NE(Surf(t), nullptr) << c.points;
      EXPECT_EQ(t.feet.count, c.points > 0 ? c.points : 16);
      bits[k++] = Bits(t);
    }
    EXPECT_EQ(bits[0], bits[1]) << c.points;
  }
  Thread::s_platfCount = saved;
}

// The projections visit only the pieces and faces within reach of each ray, or solve the flat
// net directly: every foot must be the one the search over the whole surface or over every
// element finds (bit for bit where the same search runs, to round-off on the flat net), also
// for rays through piece borders, face edges and corners, and past the surface's side.
TEST_F(TerrainPatch, ProjectionsFindTheFeetOfTheWholeSearch) {
  struct Case {
    int axis;     // the principal axis of the rays
    double sign;  // their direction along it
    bool wavy;    // a bent net instead of a flat one
    bool swap;    // the first coordinate seen runs along V
  };
  for (const Case& c : {Case{1, -1, false, false}, Case{2, 1, false, true}, Case{1, -1, true, false},
                        Case{0, 1, true, false}, Case{2, -1, true, false}}) {
    const int a = (c.axis + 1) % 3, b = (c.axis + 2) % 3;
    Points<double> store;
    DynamicGrid<int> ids;
    EXPECT_TRUE(ids.Alloc(c.swap ? 5 : 6, c.swap ? 6 : 5));
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 5; ++j) {
        V3 q(0, 0, 0);
        // Unevenly spaced along the first coordinate.
        q[a] = i / 2.0 + (c.wavy ? 0 : 0.05 * i * i - 0.3);
        q[b] = j / 2.5;
        q[c.axis] = c.wavy ? std::sin(1.3 * i) * std::cos(0.9 * j) : 0;
        (c.swap ? ids[j][i] : ids[i][j]) = store.AddNewPoint(q, 30);
      }
    BezierSurface<double> s(store);
    ASSERT_TRUE(s.AllocGrid(ids));
    Points<double> from;
    // A lattice through the knot-span borders and beyond the sides.
    for (int i = -1; i <= 11; ++i)
      for (int j = -1; j <= 9; ++j) {
        V3 q(0, 0, 0);
        q[a] = i * 0.25;
        q[b] = j * 0.2;
        q[c.axis] = -5 * c.sign;
        from.AddNewPoint(q, 150);
      }
    TerrainFeet<double> feet;
    EXPECT_TRUE(feet.ReAlloc(from.pnts.count));
    V3 dir(0, 0, 0);
    dir[c.axis] = c.sign;
    TerrainProjPointsTR<double> work(s, from, dir, kTol, feet);
    TrEvalClass(work, 1);
    int found = 0;
    for (int k = 0; k < from.pnts.count; ++k) {
      SurFoot<double, V3> want;
      if (s.IterateRay(want, BRay<double>(from.Pos(k), dir), kTol)) want.pnt = from.Pos(k);
      found += want.IsFound() ? 1 : 0;
      const SurFoot<double, V3>& got = feet.items[k];
      if (c.wavy) {
        EXPECT_EQ(std::memcmp(&want, &got, sizeof(want)), 0) << c.axis << " ray " << k;
        continue;
      }
      ASSERT_EQ(got.IsFound(), want.IsFound()) << c.axis << " ray " << k;
      if (!want.IsFound()) continue;
      EXPECT_EQ(got.pnt, want.pnt);
      EXPECT_NEAR(got.uv.x, want.uv.x, 1e-12) << c.axis << " ray " << k;
      EXPECT_NEAR(got.uv.y, want.uv.y, 1e-12) << c.axis << " ray " << k;
      EXPECT_NEAR(got.dist, want.dist, 1e-12) << c.axis << " ray " << k;
    }
    EXPECT_GT(found, 60) << c.axis;
    EXPECT_LT(found, from.pnts.count) << c.axis;
  }

  // Objects: two boxes, a tilted triangle over them and a twisted patch, rays along each axis.
  Nurbs<double> n;
  AddBox(n, 0, 1, 1);
  AddBox(n, 2, 3, 2);
  const int t = n.pnts.pnts.count;
  AddPnts(n, {V3(-0.5, 2.5, -0.5), V3(3.5, 1.5, 0.2), V3(1, 3, 1.5), V3(0, 3, 2), V3(0, 2, 3), V3(3, 4, 2),
              V3(3, 3.5, 3)});
  AddTriangle(n, t, t + 1, t + 2);
  AddPatch(n, t + 3, t + 4, t + 5, t + 6);
  for (const Case& c : {Case{1, -1, false, false}, Case{1, 1, false, false}, Case{0, 1, false, false},
                        Case{2, -1, false, false}}) {
    const int a = (c.axis + 1) % 3, b = (c.axis + 2) % 3;
    DynamicArray<BRay<double>> rays;
    V3 dir(0, 0, 0);
    dir[c.axis] = c.sign;
    for (int i = -2; i <= 30; ++i)
      for (int j = -2; j <= 30; ++j) {
        V3 o(0, 0, 0);
        o[a] = i * 0.125;
        o[b] = j * 0.125;
        o[c.axis] = -10 * c.sign;
        rays.Add(BRay<double>(o, dir), 1200);
      }
    TerrainFeet<double> feet;
    EXPECT_TRUE(feet.ReAlloc(rays.count));
    for (int k = 0; k < feet.count; ++k) feet.items[k] = SurFoot<double, V3>();
    TerrainProjObjectTR<double> work(rays, n, kTol, feet);
    TrEvalClass(work, 1);
    int found = 0;
    for (int k = 0; k < rays.count; ++k) {
      SurFoot<double, V3> want;
      for (int e = 0; e < n.elems.count; ++e) {
        SurFoot<double, V3> hit;
        if (static_cast<const Surface<double>*>(n.elems.items[e])->IterateRay(hit, rays.items[k], kTol) &&
            hit.dist < want.dist) {
          want.dist = hit.dist;
          want.pnt = hit.pnt;
        }
      }
      found += want.IsFound() ? 1 : 0;
      EXPECT_EQ(std::memcmp(&want.dist, &feet.items[k].dist, sizeof(double)), 0) << c.axis << " ray " << k;
      EXPECT_EQ(std::memcmp(&want.pnt, &feet.items[k].pnt, sizeof(V3)), 0) << c.axis << " ray " << k;
    }
    EXPECT_GT(found, 60) << c.axis;
    EXPECT_LT(found, rays.count) << c.axis;
  }
}

TEST_F(TerrainPatch, ObjectsModeFitsTheTopsSeenFromTheView) {
  Nurbs<double> n;
  AddBox(n, 0, 1, 1);
  AddBox(n, 2, 3, 2);
  TerPatchOpt o;
  SetOpt(o, 1, 5, 3);
  struct Case {
    int axis;
    double over[2];  // the target over box 1 and box 2
    double between;  // where nothing lies in the view
  };
  for (const Case& c : {Case{1, {1, 2}, 0}, Case{4, {0, 0}, 2}}) {
    Rand::m_lcr_value = 7;
    const TerrainPatchNurbs<double> t(n, c.axis, o, kTol);
    const BezierSurface<double>* s = Surf(t);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(t.feet.count, 15);
    for (int k = 0; k < t.feet.count; ++k) {
      const SurFoot<double, V3>& f = t.feet.items[k];
      const double x = f.pnt.x;
      const double want = x <= 1 ? c.over[0] : x >= 2 ? c.over[1] : c.between;
      EXPECT_NEAR(f.pnt.y, want, 1e-9) << c.axis << " x " << x;
      V3 p;
      s->CalcPnt(p, f.uv.x, f.uv.y);
      EXPECT_NEAR(p.y, want, 1e-3) << c.axis << " x " << x;
    }
    // The same generator state gives the same surface, bit for bit.
    Rand::m_lcr_value = 7;
    const TerrainPatchNurbs<double> again(n, c.axis, o, kTol);
    EXPECT_EQ(Bits(t), Bits(again));
  }
}

TEST_F(TerrainPatch, DrawsTargetsAndIsoCurvesWhenAsked) {
  Nurbs<double> n;
  AddBowl(n, 5);
  TerPatchOpt o;
  SetOpt(o, 0, 3, 3);
  const TerrainPatchNurbs<double> t(n, 1, o, kTol);
  ASSERT_NE(Surf(t), nullptr);
  struct Case {
    int showPnt, showIso;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{0, 1}}) {
    SetTag(o, TerPatchOpt::TAG_SHOW_PNT, c.showPnt);
    SetTag(o, TerPatchOpt::TAG_SHOW_ISO, c.showIso);
    RecordingViewport<double> vp;
    t.Draw(vp);
    EXPECT_EQ(vp.pnts.size(), c.showPnt ? 25u : 0u);
    for (const auto& p : vp.pnts) {
      EXPECT_EQ(p.brush, 2);
      EXPECT_EQ(p.col, 1);
    }
    EXPECT_EQ(vp.lines.empty(), c.showIso == 0);
  }
}

}  // namespace terrain_patch_nurbs_test
