// The primitive generators: golden lists of the box, cylinder, sphere, arc section and pipe,
// closed-mesh and volume sweeps against volumes computed here from the shapes' own formulas, the
// NURBS forms evaluated on their surfaces, and the UV steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cells/EnumCells.h"
#include "document/BoxPrim.h"
#include "document/CylPrim.h"
#include "document/PipePrim.h"
#include "document/PrimObj.h"
#include "document/TCirMode.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "options/Options.h"

namespace prim_obj_test {

namespace {

using V3 = Vec3<double>;
using Lists = std::vector<std::vector<int>>;
constexpr double kPi = 3.14159265358979323846;

// An enumeration value as the generators take it.
template <class E>
struct En : E {
  // Takes any number, so a test can also pass a value past the last enumerator, such as circle
  // mode 4.
  explicit En(int v) { this->value = v; }
};
const En<ec_PolysType> kPolys(0), kNurbs(1);

// Active is zero here, and the generators then add no UV map.
st_UV_OPTIONS NoUv() { return st_UV_OPTIONS{}; }
st_UV_OPTIONS UvOn() {
  st_UV_OPTIONS uv{};
  uv.Active = 1;
  // The generators overwrite this mode, the box with 1 and the round shapes with 2. Starting from
  // 5 makes that change visible to the tests.
  uv.StretchMode = 5;
  return uv;
}

Lists PolLists(const _PrimObj& o) {
  Lists v;
  for (int k = 0; k < o.polys.pols.count; ++k) {
    const Pol& p = *o.polys.pols.items[k];
    v.emplace_back(p.points.items, p.points.items + p.points.count);
  }
  return v;
}

// The list read from any start: the generators' lists are rings.
bool SameRing(std::vector<int> a, const std::vector<int>& b) {
  if (a.size() != b.size()) return false;
  // Tries each rotation but never the opposite direction, so the turning sense of a face is still
  // checked: {1, 2, 0} matches {0, 1, 2}, while {2, 1, 0} does not. Two empty lists skip the loop
  // and count as equal.
  for (size_t k = 0; k < a.size(); ++k) {
    if (a == b) return true;
    std::rotate(a.begin(), a.begin() + 1, a.end());
  }
  return a.empty();
}

void ExpectRings(const _PrimObj& o, const Lists& want, const std::string& what) {
  const Lists got = PolLists(o);
  // Polygon order matters here, unlike the start corner within a polygon. A wrong count leaves the
  // helper at once, before the loop could read past the end of the shorter list.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_TRUE(SameRing(got[k], want[k])) << what << " polygon " << k;
  }
}

// The spare number of each polygon in list order. The tests use it to tell face groups apart: a
// cylinder's walls carry 8 and its caps 1, and the two end faces of an arc section carry 16 and
// 32.
std::vector<int> Fourths(const _PrimObj& o) {
  std::vector<int> v;
  for (int k = 0; k < o.polys.pols.count; ++k) v.push_back(o.polys.pols.items[k]->spare);
  return v;
}

// Every directed edge once and its reverse once: a closed, consistently turned surface.
bool EdgesPaired(const _PrimObj& o, std::string* why) {
  // Counts directed edges, so two neighbours that run along a shared edge the same way are
  // reported, as is an open border. A keyhole cap passes although it touches itself: its bridge
  // runs once from the outer to the inner ring and once back, which makes a proper pair.
  std::map<std::pair<int, int>, int> uses;
  for (const auto& l : PolLists(o))
    for (size_t k = 0; k < l.size(); ++k) ++uses[{l[k], l[(k + 1) % l.size()]}];
  for (const auto& [e, n] : uses) {
    auto back = uses.find({e.second, e.first});
    if (n != 1 || back == uses.end() || back->second != 1) {
      *why = std::to_string(e.first) + "->" + std::to_string(e.second) + " used " + std::to_string(n);
      return false;
    }
  }
  // An object without polygons has no edges and does not count as closed, so a generator that
  // built nothing cannot pass the sweeps.
  return !uses.empty();
}

// The divergence theorem over fan triangles of each polygon.
double SignedVolume(const _PrimObj& o) {
  // Each fan triangle adds a · (b × c), six times the signed volume of its tetrahedron with the
  // origin. The sum is positive when the lists run counterclockwise seen from outside and negative
  // when they run clockwise. Parts of a fan that fall outside a keyhole cap cancel by sign, so
  // such faces need no special care. The mesh must be closed for the result to mean a volume.
  double v = 0;
  for (const auto& l : PolLists(o)) {
    const V3 a = o.polys.pnts.Pos(l[0]);
    for (size_t k = 1; k + 1 < l.size(); ++k) {
      const V3 b = o.polys.pnts.Pos(l[k]), c = o.polys.pnts.Pos(l[k + 1]);
      v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
  }
  return v / 6;
}

// Area of the ellipse-inscribed polygon of n corners, signed by the radii.
double RingArea(double rx, double ry, int n) { return 0.5 * n * rx * ry * std::sin(2 * kPi / n); }

BBox<double> PointBox(const _PrimObj& o) {
  BBox<double> b;
  // Starts inside out, so the first point sets both corners. Without points the box stays
  // inverted, with min above max.
  b.min = V3(1e300, 1e300, 1e300);
  b.max = -b.min;
  for (int k = 0; k < o.polys.pnts.Count(); ++k) {
    const V3 p = o.polys.pnts.Pos(k);
    b.min = V3(std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z));
    b.max = V3(std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z));
  }
  return b;
}

// Takes the size without the sign, so reference volumes can be summed without caring about the
// order of the corners.
double TetraFromOrigin(const V3& a, const V3& b, const V3& c) {
  return std::fabs(a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                   a.z * (b.x * c.y - b.y * c.x)) /
         6;
}

}  // namespace

// ---- box and pyramid ----

TEST(PrimBox, PolygonBoxesAndPyramidsByHeightSign) {
  struct Case {
    int kind;
    double x, y, h;
    int points;
    Lists pols;
    bool flat;
  };
  // A height of 5e-6 still counts as flat and 2e-5 as solid, so the limit lies between them. The
  // solid pyramids hold nine points although their faces use five, the base 0 to 3 and the apex 8.
  // A negative height swaps the direction of the lists, for example the base from {0, 1, 3, 2} to
  // {0, 2, 3, 1}, which keeps the faces turned the same way relative to the body.
  for (const Case& c :
       {Case{0, 2, 4, 0, 4, Lists{{0, 2, 3, 1}}, true}, Case{1, -2, 4, 5e-6, 4, Lists{{0, 2, 3, 1}}, true},
        Case{0, 2, 2, 2e-5, 8,
             Lists{{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {1, 5, 7, 3}, {3, 7, 6, 2}, {2, 6, 4, 0}},
             false},
        Case{0, 2, 2, -1, 8,
             Lists{{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}},
             false},
        Case{1, 2, 2, 1, 9, Lists{{0, 1, 3, 2}, {0, 8, 1}, {1, 8, 3}, {3, 8, 2}, {2, 8, 0}}, false},
        Case{2, 2, 2, 1, 9, Lists{{0, 1, 3, 2}, {0, 8, 1}, {1, 8, 3}, {3, 8, 2}, {2, 8, 0}}, false},
        Case{3, 2, 2, -1, 9, Lists{{0, 2, 3, 1}, {0, 1, 8}, {1, 3, 8}, {3, 2, 8}, {2, 0, 8}}, false}}) {
    LwElements store;
    _PrimObj o(store);
    st_UV_OPTIONS uv = NoUv();
    o.AllocBox(kPolys, En<ec_BoxPrim>(c.kind), c.x, c.y, c.h, 7, nullptr, uv);
    EXPECT_EQ(o.flat, c.flat) << c.h;
    ASSERT_EQ(o.polys.pnts.Count(), c.points) << c.h;
    // Compared exactly rather than as rings, so the start corner of each face is fixed too.
    EXPECT_EQ(PolLists(o), c.pols) << c.kind << " " << c.h;
    for (int k = 0; k < o.polys.pols.count; ++k) EXPECT_EQ(o.polys.pols.items[k]->sketch, 7);
    EXPECT_EQ(o.polys.uvMaps.count, 0);
  }
  LwElements store;
  _PrimObj o(store);
  st_UV_OPTIONS uv = NoUv();
  o.AllocBox(kPolys, En<ec_BoxPrim>(0), 2, 4, 0, 7, nullptr, uv);
  // The rectangle is centred on the origin and its corners run along x first, then y: sizes 2 and
  // 4 give -1 and 1 in x, -2 and 2 in y.
  const V3 want[4] = {{-1, -2, 0}, {1, -2, 0}, {-1, 2, 0}, {1, 2, 0}};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(o.polys.pnts.Pos(k), want[k]);
  EXPECT_EQ(o.polys.pols.items[0]->spare, 1);
  // A zero size and a NaN must both be refused. A NaN makes every ordered comparison false, so a
  // plain test for "too small" would let it through.
  _PrimObj none(store), nan(store);
  none.AllocBox(kPolys, En<ec_BoxPrim>(0), 0, 1, 1, 7, nullptr, uv);
  nan.AllocBox(kPolys, En<ec_BoxPrim>(0), 1, std::nan(""), 1, 7, nullptr, uv);
  EXPECT_EQ(none.polys.pnts.Count() + nan.polys.pnts.Count(), 0);
}

// Negative sizes keep the points and turn the UV grids: the UV of corner p0 on the base.
TEST(PrimBox, NegativeSizesReverseTheUvGrids) {
  struct Case {
    double x, y;
    Vec2<double> p0;
  };
  // Point 0 stays at (-1, -1.5, 0) in the four cases, so the sign shows in the UVs alone: x = -2
  // moves u of that corner from 0 to 1, and y = -3 does the same for v.
  for (const Case& c : {Case{2, 3, {0, 0}}, Case{-2, 3, {1, 0}}, Case{2, -3, {0, 1}}, Case{-2, -3, {1, 1}}}) {
    LwElements store;
    _PrimObj o(store);
    st_UV_OPTIONS uv = UvOn();
    o.AllocBox(kPolys, En<ec_BoxPrim>(0), c.x, c.y, 1, 2, nullptr, uv);
    EXPECT_EQ(uv.StretchMode, 1) << "left so for the caller";
    ASSERT_EQ(o.polys.uvMaps.count, 1);
    const UVMapD& m = *o.polys.uvMaps.items[0];
    // No map name was passed, and the map is then called "1".
    EXPECT_STREQ(m.name.Text(), "1");
    EXPECT_EQ(o.polys.pnts.Pos(0), V3(-1, -1.5, 0));
    const Pol& base = *o.polys.pols.items[0];
    ASSERT_EQ(m.pols.count, 6);
    for (int k = 0; k < 6; ++k) {
      ASSERT_EQ(m.pols.items[k]->count, 4) << "every face mapped";
      for (int j = 0; j < 4; ++j) EXPECT_GE(m.pols.items[k]->items[j], 0);
    }
    // The UV list of a polygon runs parallel to its point list, so the place of point 0 in the
    // base face is also the place of its UV index. The search keeps the check independent of the
    // corner the face starts at.
    const int at = int(std::find(base.points.items, base.points.items + 4, 0) - base.points.items);
    EXPECT_EQ(m.values.items[m.pols.items[0]->items[at]], c.p0) << c.x << " " << c.y;
  }
}

TEST(PrimBox, PyramidSidesMappedOnTheirCornerFrames) {
  LwElements store;
  _PrimObj o(store);
  st_UV_OPTIONS uv = UvOn();
  // A positive height puts the base first and the side {0, 8, 1} second, so polygon 1 is the
  // triangle read below.
  o.AllocBox(kPolys, En<ec_BoxPrim>(1), 4, 2, 3, 0, "walls", uv);
  ASSERT_EQ(o.polys.uvMaps.count, 1);
  const UVMapD& m = *o.polys.uvMaps.items[0];
  EXPECT_STREQ(m.name.Text(), "walls");
  // Triangle (0, 8, 1) on the frame (p0, p1, p4): p0 (0, 0), apex (0.5, 1), p1 (1, 0).
  const Vec2<double> want[3] = {{0, 0}, {0.5, 1}, {1, 0}};
  ASSERT_EQ(m.pols.items[1]->count, 3);
  for (int j = 0; j < 3; ++j) {
    const Vec2<double> got = m.values.items[m.pols.items[1]->items[j]];
    EXPECT_NEAR(got.x, want[j].x, 1e-12);
    EXPECT_NEAR(got.y, want[j].y, 1e-12);
  }
}

TEST(PrimBox, NurbsBoxAndPyramid) {
  for (int kind : {0, 1, 2}) {
    for (double h : {3.0, -3.0}) {
      LwElements store;
      _PrimObj o(store);
      st_UV_OPTIONS uv = NoUv();
      o.AllocBox(kNurbs, En<ec_BoxPrim>(kind), 2, 4, h, 5, nullptr, uv);
      const bool box = kind == 0;
      ASSERT_EQ(o.polys.surfs.count, box ? 6 : 5) << kind;
      // The surface form creates just the four base corners and the apex, so the apex is point 4
      // here, not point 8 as in the polygon form.
      EXPECT_EQ(o.polys.pnts.Count(), box ? 8 : 5);
      EXPECT_EQ(o.polys.pols.count, 0);
      for (int s = 0; s < o.polys.surfs.count; ++s) {
        ASSERT_TRUE(o.polys.surfs.items[s]->IsNSurf());
        const NurbsSurface<double>& n = *static_cast<const NSurf&>(*o.polys.surfs.items[s]).surf.object;
        EXPECT_EQ(n.grid.nU, 2);
        EXPECT_EQ(n.grid.nV, 2);
        EXPECT_EQ(o.polys.surfs.items[s]->sketch, 5);
        // A triangular side is a 2 by 2 patch with one edge shrunk to the apex, so two of its four
        // control points share id 4. Surface 0 is the base and has none.
        int apex = 0;
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 2; ++j) apex += n.grid[i][j].pntId == 4;
        if (!box) {
          EXPECT_EQ(apex, s > 0 ? 2 : 0) << "side " << s << " closes on the apex";
        }
      }
      BBox<double> b = PointBox(o);
      // The height extent is 3 for both signs of h.
      EXPECT_NEAR(b.max.z - b.min.z, 3, 1e-12);
    }
  }
  LwElements store;
  _PrimObj flat(store);
  st_UV_OPTIONS uv = NoUv();
  flat.AllocBox(kNurbs, En<ec_BoxPrim>(0), 2, 4, 0, 5, nullptr, uv);
  EXPECT_TRUE(flat.flat);
  EXPECT_EQ(flat.polys.surfs.count, 1);
}

TEST(PrimBox, OtherTypesOnlyColour) {
  LwElements store;
  _PrimObj o(store);
  o.polys.pnts.AddNewPoint(V3(0, 0, 0), 4);
  o.polys.pnts.AddNewPoint(V3(1, 0, 0), 4);
  o.polys.pnts.AddNewPoint(V3(0, 1, 0), 4);
  const int tri[3] = {0, 1, 2};
  o.polys.AddPol(tri, 3, 1);
  st_UV_OPTIONS uv = NoUv();
  // The three sizes would be accepted for a box, so it is the type alone that keeps one from being
  // built. The triangle already present still takes colour 9.
  o.AllocBox(En<ec_PolysType>(2), En<ec_BoxPrim>(0), 1, 1, 1, 9, nullptr, uv);
  EXPECT_EQ(o.polys.pnts.Count(), 3);
  EXPECT_EQ(o.polys.pols.items[0]->sketch, 9);
}

// The tools' road: a generated box written by Draw lands in the host with its UV map.
TEST(PrimBox, DrawWritesTheBoxWithItsUvs) {
  // The global function is shared by the whole process; it is kept here and put back before the
  // test ends, so that later tests do not reach a host that is gone.
  const LwGlobalFunc old = globalm;
  memhost::Host host;
  globalm = &memhost::Host::Global;
  host.SetLayers(1, {1});
  memhost::Edit* edit = host.BeginEdit(0, false);
  {
    // The store works on the operations of the open edit, so the inner block ends the store and
    // the object before the edit is committed.
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    _PrimObj o(store);
    st_UV_OPTIONS uv = UvOn();
    o.AllocBox(kPolys, En<ec_BoxPrim>(0), 2, 3, 1, 4, "box", uv);
    o.Draw(false, 0, 1.0, 0, nullptr, CSys<double>(), false, 1e-6, &uv);
  }
  host.CommitEdit(edit);
  EXPECT_EQ(host.LivePoints(0).size(), 8u);
  const auto pols = host.LivePolygons(0);
  ASSERT_EQ(pols.size(), 6u);
  int uvMap = -1;
  const auto& maps = host.object().vmaps;
  for (size_t k = 0; k < maps.size(); ++k)
    if (maps[k]->name == "box") uvMap = int(k);
  ASSERT_GE(uvMap, 0);
  int valued = 0;
  for (const memhost::Polygon* p : pols)
    for (st_GCoreVertex* v : p->points) {
      const memhost::Point* pt = host.PointOf(v);
      // A UV may be held by the polygon for this one corner or by the point for the faces around
      // it, so either place counts. Six faces with four corners give 24, although the box has just
      // eight points.
      valued += host.object().Values(*p).count({uvMap, v}) || (pt && host.object().Values(*pt).count(uvMap));
    }
  EXPECT_EQ(valued, 24) << "every corner of every face has its UV";
  globalm = old;
  EXPECT_EQ(host.Failures(), "");
}

// ---- cylinder, cone, tube ----

TEST(PrimCylinder, SidesOneCylinderReversedAtTheEnd) {
  LwElements store;
  _PrimObj o(store);
  st_UV_OPTIONS uv = NoUv();
  // One side per quarter turn gives rings of four points: the bottom ring B is 0 to 3 and the top
  // ring Tr is 4 to 7. The first wall is then B[0], Tr[0], Tr[1], B[1] = 0, 4, 5, 1, which reads
  // 1, 5, 4, 0 after the final reversal.
  o.AllocCylinder(kPolys, En<ec_CylPrim>(0), En<ec_TCirMode>(0), 1, nullptr, 2, 0, 1, 3, nullptr, uv);
  ASSERT_EQ(o.polys.pnts.Count(), 8);
  const V3 ring[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR((o.polys.pnts.Pos(k) - ring[k]).Length(), 0, 1e-15);
    EXPECT_NEAR((o.polys.pnts.Pos(4 + k) - ring[k] - V3(0, 0, 2)).Length(), 0, 1e-15);
  }
  // Walls (B[k-1], Tr[k-1], Tr[k], B[k]), the bottom cap B twice reversed, the top cap Tr once,
  // then every list reversed.
  ExpectRings(o, Lists{{1, 5, 4, 0}, {2, 6, 5, 1}, {3, 7, 6, 2}, {0, 4, 7, 3}, {3, 2, 1, 0}, {4, 5, 6, 7}},
              "cyl");
  EXPECT_EQ(Fourths(o), (std::vector<int>{8, 8, 8, 8, 1, 1}));
  EXPECT_FALSE(o.flat);
  EXPECT_EQ(o.polys.pols.items[0]->sketch, 3);
}

TEST(PrimCylinder, TubeCapsConeAndFlat) {
  LwElements store;
  st_UV_OPTIONS uv = NoUv();
  // Keyhole cap: B, then B[0], I[0] and I backwards.
  _PrimObj tube(store);
  // The offset is added to the radius: 1 - 0.2 puts the second ring, points 4 to 7, at 0.8. The
  // cap has ten entries because 0 and 4 appear twice, once at each end of the bridge between the
  // rings.
  tube.AllocCylinder(kPolys, En<ec_CylPrim>(2), En<ec_TCirMode>(1), 1, nullptr, 0, -0.2, 1, 0, nullptr, uv);
  EXPECT_TRUE(tube.flat);
  ASSERT_EQ(tube.polys.pnts.Count(), 8);
  EXPECT_NEAR(tube.polys.pnts.Pos(4).Length(), 0.8, 1e-15);
  ExpectRings(tube, Lists{{0, 1, 2, 3, 0, 4, 7, 6, 5, 4}}, "keyhole reversed for o < 0, and back at the end");
  _PrimObj wide(store);
  // A positive offset puts the second ring outside the first, at 1.5, so the cap must run the
  // other way round to keep its facing.
  wide.AllocCylinder(kPolys, En<ec_CylPrim>(2), En<ec_TCirMode>(0), 1, nullptr, 0, 0.5, 1, 0, nullptr, uv);
  ExpectRings(wide, Lists{{4, 5, 6, 7, 4, 0, 3, 2, 1, 0}},
              "keyhole kept for o > 0, reversed once at the end");
  EXPECT_NEAR(wide.polys.pnts.Pos(4).Length(), 1.5, 1e-15);
  _PrimObj plain(store);
  plain.AllocCylinder(kPolys, En<ec_CylPrim>(2), En<ec_TCirMode>(0), 1, nullptr, 2, -1, 1, 0, nullptr, uv);
  EXPECT_EQ(plain.polys.pnts.Count(), 8) << "min radius + o = 0: no inner ring";
  ExpectRings(plain,
              Lists{{1, 5, 4, 0}, {2, 6, 5, 1}, {3, 7, 6, 2}, {0, 4, 7, 3}, {3, 2, 1, 0}, {4, 5, 6, 7}},
              "disc caps");
  _PrimObj cone(store);
  // Four ring points and the apex, point 4, in which the walls meet as triangles.
  cone.AllocCylinder(kPolys, En<ec_CylPrim>(1), En<ec_TCirMode>(0), 1, nullptr, 2, 0, 1, 0, nullptr, uv);
  EXPECT_EQ(cone.polys.pnts.Count(), 5);
  ExpectRings(cone, Lists{{1, 4, 0}, {2, 4, 1}, {3, 4, 2}, {0, 4, 3}, {3, 2, 1, 0}}, "no top cap");
  _PrimObj ellipse(store);
  const double second = 2;
  // Mode 3 reads the y radius through the pointer. Two sides per quarter give eight points a ring,
  // some of them on the axes, so the box reaches the full diameters 2 and 4.
  ellipse.AllocCylinder(kPolys, En<ec_CylPrim>(0), En<ec_TCirMode>(3), 1, &second, 1, 0, 2, 0, nullptr, uv);
  BBox<double> b = PointBox(ellipse);
  EXPECT_NEAR(b.max.x - b.min.x, 2, 1e-12);
  EXPECT_NEAR(b.max.y - b.min.y, 4, 1e-12);
  EXPECT_EQ(ellipse.polys.pnts.Count(), 16);
}

TEST(PrimCylinder, NothingForBadSidesModesAndRadius) {
  LwElements store;
  st_UV_OPTIONS uv = UvOn();
  for (int sides : {0, -1}) {
    _PrimObj o(store);
    o.AllocCylinder(kPolys, En<ec_CylPrim>(0), En<ec_TCirMode>(0), 1, nullptr, 1, 0, sides, 0, nullptr, uv);
    EXPECT_EQ(o.polys.pnts.Count(), 0);
  }
  _PrimObj noRadii(store), mode4(store), small(store);
  // Three separate refusals: mode 3 without its second radius, a mode past the last one, and a
  // radius below the smallest size.
  noRadii.AllocCylinder(kPolys, En<ec_CylPrim>(0), En<ec_TCirMode>(3), 1, nullptr, 1, 0, 2, 0, nullptr, uv);
  mode4.AllocCylinder(kPolys, En<ec_CylPrim>(0), En<ec_TCirMode>(4), 1, nullptr, 1, 0, 2, 0, nullptr, uv);
  small.AllocCylinder(kPolys, En<ec_CylPrim>(0), En<ec_TCirMode>(0), 5e-6, nullptr, 1, 0, 2, 0, nullptr, uv);
  EXPECT_EQ(noRadii.polys.pnts.Count() + mode4.polys.pnts.Count() + small.polys.pnts.Count(), 0);
}

TEST(PrimCylinder, UvsOnCapsAndWalls) {
  LwElements store;
  _PrimObj o(store);
  st_UV_OPTIONS uv = UvOn();
  o.AllocCylinder(kPolys, En<ec_CylPrim>(2), En<ec_TCirMode>(0), 1, nullptr, 2, -0.3, 3, 0, nullptr, uv);
  EXPECT_EQ(uv.StretchMode, 2);
  ASSERT_EQ(o.polys.uvMaps.count, 1);
  const UVMapD& m = *o.polys.uvMaps.items[0];
  EXPECT_STREQ(m.name.Text(), "1");
  ASSERT_EQ(m.pols.count, o.polys.pols.count);
  for (int k = 0; k < o.polys.pols.count; ++k) {
    ASSERT_EQ(m.pols.items[k]->count, o.polys.pols.items[k]->points.count);
    // An index of 0 or more is required at each corner, so no cap or wall corner may be left
    // without a value.
    for (int j = 0; j < m.pols.items[k]->count; ++j) EXPECT_GE(m.pols.items[k]->items[j], 0) << k << " " << j;
  }
  // A flat disc keeps the planar UVs of its cap: corner (1, 0, 0) sits at (1, 0.5).
  _PrimObj disc(store);
  disc.AllocCylinder(kPolys, En<ec_CylPrim>(0), En<ec_TCirMode>(0), 1, nullptr, 0, 0, 2, 0, "d", uv);
  const UVMapD& d = *disc.polys.uvMaps.items[0];
  const Pol& cap = *disc.polys.pols.items[0];
  // The cap list is reversed at the end of the build, so point 0 is searched for rather than
  // assumed to come first. The planar map takes -1 to 1 onto 0 to 1, hence (1, 0) lands on (1,
  // 0.5).
  const int at = int(std::find(cap.points.items, cap.points.items + cap.points.count, 0) - cap.points.items);
  const Vec2<double> got = d.values.items[d.pols.items[0]->items[at]];
  EXPECT_NEAR(got.x, 1, 1e-12);
  EXPECT_NEAR(got.y, 0.5, 1e-12);
}

TEST(PrimCylinder, NurbsForms) {
  LwElements store;
  st_UV_OPTIONS uv = NoUv();
  const double second = 2;
  _PrimObj ellipse(store);
  ellipse.AllocCylinder(kNurbs, En<ec_CylPrim>(0), En<ec_TCirMode>(3), 1, &second, 1, 0, 2, 4, nullptr, uv);
  ASSERT_GT(ellipse.polys.surfs.count, 1);
  // Mode 3 must carry the second radius into the surface form as well: radii 1 and 2 with height 1
  // span 2 by 4 by 1.
  BBox<double> b = PointBox(ellipse);
  EXPECT_NEAR(b.max.x - b.min.x, 2, 1e-9);
  EXPECT_NEAR(b.max.y - b.min.y, 4, 1e-9);
  EXPECT_NEAR(b.max.z - b.min.z, 1, 1e-9);
  for (int s = 0; s < ellipse.polys.surfs.count; ++s) EXPECT_EQ(ellipse.polys.surfs.items[s]->sketch, 4);

  _PrimObj disc(store), tube(store), cone(store);
  disc.AllocCylinder(kNurbs, En<ec_CylPrim>(0), En<ec_TCirMode>(0), 1, nullptr, 0, 0, 2, 4, nullptr, uv);
  EXPECT_EQ(disc.polys.surfs.count, 1);
  V3 n;
  ASSERT_TRUE(disc.polys.surfs.items[0]->CalcNorm(n));
  EXPECT_GT(n.z, 0) << "aligned to +Z";
  tube.AllocCylinder(kNurbs, En<ec_CylPrim>(2), En<ec_TCirMode>(0), 1, nullptr, 0, -0.25, 2, 4, nullptr, uv);
  ASSERT_EQ(tube.polys.surfs.count, 1);
  // Two loops on a single surface: the rim and the ring at radius 0.75.
  EXPECT_EQ(tube.polys.surfs.items[0]->IhCount(), 2) << "an annulus";
  cone.AllocCylinder(kNurbs, En<ec_CylPrim>(1), En<ec_TCirMode>(0), 1, nullptr, 2, 0, 2, 4, nullptr, uv);
  ASSERT_GT(cone.polys.surfs.count, 1);
  b = PointBox(cone);
  EXPECT_NEAR(b.max.z, 2, 1e-12);
}

// ---- sphere ----

TEST(PrimSphere, GridCountsAndPoles) {
  struct Case {
    int sides, points, triangles, quads;
  };
  // With M = 4 * sides columns and L = 2 * sides rows there are 2 + M * (L - 1) points, 2 * M
  // triangles at the poles and M * (L - 2) quads between them. Two sides give M = 8 and L = 4, so
  // 26 points, 16 triangles and 16 quads.
  for (const Case& c : {Case{1, 6, 8, 0}, Case{2, 26, 16, 16}, Case{3, 62, 24, 48}}) {
    LwElements store;
    _PrimObj o(store);
    st_UV_OPTIONS uv = UvOn();
    o.AllocSphere(kPolys, En<ec_TCirMode>(0), 2, nullptr, 0, c.sides, 6, "s", uv);
    EXPECT_FALSE(o.flat);
    EXPECT_EQ(uv.StretchMode, 2);
    ASSERT_EQ(o.polys.pnts.Count(), c.points) << c.sides;
    // The poles come first, south as point 0 and north as point 1. With a z radius of 0 they take
    // the plain radius, here 2.
    EXPECT_EQ(o.polys.pnts.Pos(0), V3(0, 0, -2));
    EXPECT_EQ(o.polys.pnts.Pos(1), V3(0, 0, 2));
    int tri = 0, quad = 0;
    for (const auto& l : PolLists(o)) (l.size() == 3 ? tri : quad) += 1;
    EXPECT_EQ(tri, c.triangles);
    EXPECT_EQ(quad, c.quads);
    for (int v : Fourths(o)) EXPECT_EQ(v, 1);
    const UVMapD& m = *o.polys.uvMaps.items[0];
    for (int k = 0; k < o.polys.pols.count; ++k)
      for (int j = 0; j < m.pols.items[k]->count; ++j) EXPECT_GE(m.pols.items[k]->items[j], 0);
  }
  LwElements store;
  _PrimObj first(store);
  st_UV_OPTIONS uv = NoUv();
  // One side leaves a single ring, points 2 to 5, between the poles. Each column adds a south and
  // then a north triangle, and the last column wraps from point 5 back to 2.
  first.AllocSphere(kPolys, En<ec_TCirMode>(0), 1, nullptr, 0, 1, 0, nullptr, uv);
  ExpectRings(first,
              Lists{{0, 2, 3}, {2, 1, 3}, {0, 3, 4}, {3, 1, 4}, {0, 4, 5}, {4, 1, 5}, {0, 5, 2}, {5, 1, 2}},
              "sides 1");
  for (int sides : {0, -1}) {
    _PrimObj none(store);
    none.AllocSphere(kPolys, En<ec_TCirMode>(0), 1, nullptr, 0, sides, 0, nullptr, uv);
    EXPECT_EQ(none.polys.pnts.Count(), 0) << sides;
    EXPECT_EQ(none.polys.pols.count, 0);
  }
  _PrimObj z(store);
  z.AllocSphere(kPolys, En<ec_TCirMode>(0), 1, nullptr, -3, 1, 0, nullptr, uv);
  EXPECT_EQ(z.polys.pnts.Pos(1), V3(0, 0, 3)) << "zRadius -3 gives rz 3";
}

// A radius below the smallest size builds nothing in either form and leaves the object as it
// was; the smallest size itself builds.
TEST(PrimSphere, RadiusBelowTheSmallestSizeBuildsNothing) {
  for (const En<ec_PolysType>* type : {&kPolys, &kNurbs})
    for (double r : {_PrimObj::kSizeT, _PrimObj::kSizeT * 0.999, 0.0, -1.0, std::nan("")}) {
      SCOPED_TRACE(testing::Message() << type->value << " " << r);
      LwElements store;
      _PrimObj o(store);
      // Set to true beforehand because a successful build clears it, while a refusal must leave it
      // alone.
      o.flat = true;
      st_UV_OPTIONS uv = UvOn();
      o.AllocSphere(*type, En<ec_TCirMode>(0), r, nullptr, 0, 2, 6, "s", uv);
      // The comparison is false for NaN as well, so NaN is expected to build nothing, like 0 and
      // -1.
      const bool builds = r >= _PrimObj::kSizeT;
      EXPECT_EQ(o.polys.pnts.Count() > 0, builds);
      EXPECT_EQ(o.polys.pols.count + o.polys.surfs.count > 0, builds);
      EXPECT_EQ(o.flat, !builds);
    }
}

TEST(PrimSphere, NurbsOctantsOnTheSphereAndEllipsoid) {
  struct Case {
    int mode;
    double r, second, z;
    V3 radii;
  };
  for (const Case& c : {Case{0, 1, 0, 0, V3(1, 1, 1)}, Case{3, 1, 2, 3, V3(1, 2, 3)}}) {
    LwElements store;
    _PrimObj o(store);
    st_UV_OPTIONS uv = NoUv();
    // Seven sides are asked for and there are still eight surfaces, one for each octant. In the
    // first case the z radius of 0 falls back to the radius; in the second, 1, 2 and 3 become the
    // radii along x, y and z.
    o.AllocSphere(kNurbs, En<ec_TCirMode>(c.mode), c.r, &c.second, c.z, 7, 2, nullptr, uv);
    ASSERT_EQ(o.polys.surfs.count, 8);
    EXPECT_EQ(o.polys.pnts.Count(), 27);
    double worst = 0;
    for (int s = 0; s < 8; ++s) {
      const NurbsSurface<double>& n = *static_cast<const NSurf&>(*o.polys.surfs.items[s]).surf.object;
      EXPECT_EQ(o.polys.surfs.items[s]->sketch, 2);
      for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
          V3 p;
          n.CalcPnt(p, n.UMin() + (n.UMax() - n.UMin()) * i / 8, n.VMin() + (n.VMax() - n.VMin()) * j / 8);
          // Dividing by the radii maps the ellipsoid onto the unit sphere, so the distance of the
          // length from 1 is the error for both cases. The samples cover each patch including its
          // borders, not just its control points.
          const V3 q(p.x / c.radii.x, p.y / c.radii.y, p.z / c.radii.z);
          worst = std::max(worst, std::fabs(q.Length() - 1));
        }
    }
    EXPECT_LT(worst, 1e-12) << c.mode;
  }
}

// ---- arc section ----

TEST(PrimArcSection, SamplesAndFlatPie) {
  struct Case {
    double A;
    int sides, n;
  };
  // The point count is sides times the quarter turns begun, plus one. A quarter with 3 sides gives
  // 3 * 1 + 1 = 4; three eighths of a turn with 2 sides gives 2 * 2 + 1 = 5.
  for (const Case& c : {Case{kPi / 2, 3, 4}, Case{-3 * kPi / 4, 2, 5}}) {
    LwElements store;
    _PrimObj o(store);
    st_UV_OPTIONS uv = NoUv();
    o.AllocArcSection(kPolys, 2, c.A, 0, 0, c.sides, 1, nullptr, uv);
    EXPECT_TRUE(o.flat);
    ASSERT_EQ(o.polys.pnts.Count(), c.n + 2) << "both centres";
    // Points 0 and 1 are the centres of the two levels and the arc starts at point 2. With height
    // 0 both centres lie at the origin, and the flat face uses point 0.
    EXPECT_EQ(o.polys.pnts.Pos(1), V3(0, 0, 0));
    for (int j = 0; j < c.n; ++j) {
      const double t = c.A * j / (c.n - 1);
      EXPECT_NEAR((o.polys.pnts.Pos(2 + j) - V3(2 * std::cos(t), 2 * std::sin(t), 0)).Length(), 0, 1e-15)
          << j;
    }
    // For the quarter this builds 2, 3, 4, 5, 0: along the arc and back through the centre.
    std::vector<int> pie;
    for (int j = 0; j < c.n; ++j) pie.push_back(2 + j);
    pie.push_back(0);
    // Reversed when A > 0, then once more at the end.
    if (c.A < 0) std::reverse(pie.begin(), pie.end());
    ExpectRings(o, Lists{pie}, "flat pie");
  }
  for (int sides : {0, -1}) {
    LwElements store;
    _PrimObj o(store);
    st_UV_OPTIONS uv = UvOn();
    o.AllocArcSection(kPolys, 2, kPi / 2, 0, 1, sides, 1, nullptr, uv);
    EXPECT_EQ(o.polys.pnts.Count(), 0) << sides;
  }
}

TEST(PrimArcSection, SolidAnnulusFaces) {
  LwElements store;
  _PrimObj o(store);
  st_UV_OPTIONS uv = UvOn();
  o.AllocArcSection(kPolys, 2, kPi / 2, 0.5, 1, 3, 1, "a", uv);
  const int n = 4;
  // Two arcs on two levels, with n points each; an annulus needs no centre points.
  EXPECT_EQ(o.polys.pnts.Count(), 4 * n);
  std::vector<int> want = {1, 1};
  // Each step along the arc adds two walls, one for each arc. With n = 4 that makes six walls,
  // between the two caps in front and the two end faces behind.
  for (int k = 0; k + 1 < n; ++k) want.insert(want.end(), {8, 8});
  want.insert(want.end(), {16, 32});
  EXPECT_EQ(Fourths(o), want);
  EXPECT_EQ(uv.StretchMode, 2);
  const UVMapD& m = *o.polys.uvMaps.items[0];
  for (int k = 0; k < o.polys.pols.count; ++k) {
    ASSERT_EQ(m.pols.items[k]->count, o.polys.pols.items[k]->points.count);
    for (int j = 0; j < m.pols.items[k]->count; ++j) EXPECT_GE(m.pols.items[k]->items[j], 0) << k;
  }
  // The flat annulus: Q forward, O backward, reversed when A < 0 and once more at the end.
  _PrimObj flat(store);
  st_UV_OPTIONS none = NoUv();
  // One side over a quarter leaves n = 2, so the whole annulus is a single face with four corners.
  flat.AllocArcSection(kPolys, 2, -kPi / 2, 0.5, 0, 1, 1, nullptr, none);
  ExpectRings(flat, Lists{{0, 2, 3, 1}}, "flat annulus");
}

TEST(PrimArcSection, NurbsPieAndAnnulus) {
  LwElements store;
  st_UV_OPTIONS uv = NoUv();
  _PrimObj pie(store), ring(store), solid(store);
  pie.AllocArcSection(kNurbs, 2, kPi / 2, 0, 0, 3, 1, nullptr, uv);
  ASSERT_EQ(pie.polys.surfs.count, 1);
  EXPECT_EQ(pie.polys.surfs.items[0]->EdgCount(0), 3) << "the arc closed through the centre";
  ring.AllocArcSection(kNurbs, 2, kPi / 2, 0.5, 0, 3, 1, nullptr, uv);
  ASSERT_EQ(ring.polys.surfs.count, 1);
  EXPECT_EQ(ring.polys.surfs.items[0]->EdgCount(0), 4) << "the arc, its offset and two connecting lines";
  BBox<double> b = PointBox(ring);
  // The width goes outwards from the given radius: 2 + 0.5.
  EXPECT_NEAR(b.max.x, 2.5, 1e-9);
  solid.AllocArcSection(kNurbs, 2, kPi / 2, 0, 3, 3, 1, nullptr, uv);
  EXPECT_GT(solid.polys.surfs.count, 2);
  b = PointBox(solid);
  EXPECT_NEAR(b.max.z, 3, 1e-12);
}

// ---- sweeps: closed meshes and their volumes ----

TEST(PrimSweep, BoxesAreClosedAndFaceIntoTheBody) {
  for (int kind : {0, 1, 3})
    for (double x : {2.0, -2.0})
      for (double y : {3.0, -0.5})
        for (double h : {1.5, -4.0}) {
          LwElements store;
          _PrimObj o(store);
          st_UV_OPTIONS uv = NoUv();
          o.AllocBox(kPolys, En<ec_BoxPrim>(kind), x, y, h, 0, nullptr, uv);
          const std::string what = std::to_string(kind) + " " + std::to_string(x) + " " + std::to_string(y) +
                                   " " + std::to_string(h);
          std::string why;
          EXPECT_TRUE(EdgesPaired(o, &why)) << what << ": " << why;
          // A pyramid fills a third of its box: sizes 2, 3 and 1.5 give 9 for the box and 3 for
          // the pyramid. The volume is expected negative for each mix of signs, so negative sizes
          // may not turn the faces over.
          const double v = std::fabs(x * y * h) / (kind == 0 ? 1 : 3);
          EXPECT_NEAR(SignedVolume(o), -v, 1e-12) << what;
        }
}

TEST(PrimSweep, CylindersConesTubesAreClosedAndFaceOut) {
  struct Shape {
    int kind, mode;
    double second, offset;
  };
  // The offsets -1 and 5e-6 are the edge cases of the tube: the first leaves an inner radius of 0
  // and the second puts both rings in the same place, so both must come out as plain closed
  // cylinders.
  for (const Shape& s : {Shape{0, 0, 0, 0}, Shape{1, 1, 0, 0}, Shape{2, 2, 0, -0.3}, Shape{2, 0, 0, 0.4},
                         Shape{2, 0, 0, -1}, Shape{2, 0, 0, 5e-6}, Shape{0, 3, 2, 0}, Shape{2, 3, 2, -0.25},
                         Shape{0, 3, -2, 0}, Shape{1, 3, -0.5, 0}})
    for (double h : {2.0, -1.0})
      for (int sides = 1; sides <= 6; ++sides) {
        LwElements store;
        _PrimObj o(store);
        st_UV_OPTIONS uv = UvOn();
        o.AllocCylinder(kPolys, En<ec_CylPrim>(s.kind), En<ec_TCirMode>(s.mode), 1, &s.second, h, s.offset,
                        sides, 0, nullptr, uv);
        const std::string what = std::to_string(s.kind) + "/" + std::to_string(s.mode) + " second " +
                                 std::to_string(s.second) + " o " + std::to_string(s.offset) + " h " +
                                 std::to_string(h) + " sides " + std::to_string(sides);
        std::string why;
        EXPECT_TRUE(EdgesPaired(o, &why)) << what << ": " << why;
        const int N = 4 * sides;
        const double rx = 1, ry = s.mode == 3 ? s.second : 1;
        // The mesh is a prism over a polygon, so the exact circle area would be wrong here. With
        // one side N is 4 and the area is 0.5 * 4 * sin(90 degrees) = 2, which makes 4 for a
        // cylinder of height 2 and 4/3 for the cone.
        double area = RingArea(rx, ry, N);
        // The second ring counts under the same conditions under which it is built. For the offset
        // 0.4 it is the larger one and the difference turns negative, which is why the absolute
        // value is taken below.
        if (s.kind == 2 && std::fabs(s.offset) > 1e-5 && std::min(rx, ry) + s.offset > 1e-5)
          area -= RingArea(rx + s.offset, ry + s.offset, N);
        const double v = std::fabs(area) * std::fabs(h) / (s.kind == 1 ? 3 : 1);
        // A negative second radius mirrors the ring: every face turns into the body.
        EXPECT_NEAR(SignedVolume(o), ry < 0 ? -v : v, 1e-12) << what;
      }
}

TEST(PrimSweep, SpheresAreClosedAndFaceIntoTheBody) {
  for (int mode : {0, 3})
    for (double z : {0.0, -1.5})
      for (int sides = 1; sides <= 6; ++sides) {
        LwElements store;
        _PrimObj o(store);
        st_UV_OPTIONS uv = UvOn();
        // Unlike the cylinder, the sphere uses just the size of a negative second radius: the
        // expected ry is 0.75 and the facing does not change. Mode 0 ignores the value.
        const double second = -0.75;
        o.AllocSphere(kPolys, En<ec_TCirMode>(mode), 1.25, &second, z, sides, 0, nullptr, uv);
        std::string why;
        EXPECT_TRUE(EdgesPaired(o, &why)) << mode << " " << z << " " << sides << ": " << why;
        // Fans of tetrahedra from the centre over the latitude-longitude cells.
        const double rx = 1.25, ry = mode == 3 ? 0.75 : 1.25, rz = z != 0 ? 1.5 : ry;
        const int M = 4 * sides, L = 2 * sides;
        // Corner k = 0 is the south pole and k = L the north pole; j runs around the axis.
        auto at = [&](int j, int k) {
          const double phi = 2 * kPi * j / M, lambda = kPi / L * k - kPi / 2;
          return V3(std::cos(lambda) * rx * std::cos(phi), std::cos(lambda) * ry * std::sin(phi),
                    std::sin(lambda) * rz);
        };
        double v = 0;
        for (int j = 0; j < M; ++j)
          for (int k = 0; k < L; ++k) {
            const V3 a = at(j, k), b = at(j, k + 1), c = at(j + 1, k + 1), d = at(j + 1, k);
            // At the south pole a and d coincide, at the north pole b and c do, so one triangle of
            // these cells is dropped. In between, the lower and upper edges of a cell are
            // parallel, so its corners lie in one plane and the choice of diagonal does not change
            // the volume.
            if (k > 0) v += TetraFromOrigin(a, c, d);
            if (k < L - 1) v += TetraFromOrigin(a, b, c);
          }
        EXPECT_NEAR(SignedVolume(o), -v, 1e-12) << mode << " " << z << " " << sides;
      }
}

TEST(PrimSweep, ArcSectionsAreClosedAndFaceOut) {
  for (double A : {kPi / 2, -3 * kPi / 4, 2.0, -5.0})
    for (double I : {0.0, 0.5})
      for (double H : {1.0, -2.0})
        for (int sides = 1; sides <= 6; ++sides) {
          LwElements store;
          _PrimObj o(store);
          st_UV_OPTIONS uv = UvOn();
          o.AllocArcSection(kPolys, 1.5, A, I, H, sides, 0, nullptr, uv);
          const std::string what = std::to_string(A) + " I " + std::to_string(I) + " H " + std::to_string(H) +
                                   " sides " + std::to_string(sides);
          std::string why;
          EXPECT_TRUE(EdgesPaired(o, &why)) << what << ": " << why;
          // The same count as the generator's samples. An angle of -5 begins four quarters, so two
          // sides give n = 9 and eight steps.
          const int n = sides * int(std::ceil(std::fabs(A) / (kPi / 2))) + 1;
          // Fans of triangles from the centre: the pie, less the inner pie for an annulus.
          const double wedge = 0.5 * (n - 1) * std::sin(std::fabs(A) / (n - 1));
          const double outer = I != 0 ? 1.5 + I : 1.5, inner = I != 0 ? 1.5 : 0;
          const double v = wedge * (outer * outer - inner * inner) * std::fabs(H);
          // Neither a negative angle nor a negative height may turn the faces, so the volume is
          // expected positive throughout.
          EXPECT_NEAR(SignedVolume(o), v, 1e-12) << what;
        }
}

// ---- pipe ----

TEST(PrimPipe, CornerRadiiOfARoundRail) {
  DynamicArray<double> w, out;
  for (double v : {1.0, 2.0, 3.0, 4.0}) w.Add(v, 4);
  // The result leaves out the first weight, so entry k belongs to rail point k + 1.
  _PrimObj::CalcPipeCornerRadii(out, w, false);
  EXPECT_EQ(std::vector<double>(out.items, out.items + out.count), (std::vector<double>{2, 3, 4}));
  // A closed rail also has a corner at its start, whose weight 1 comes last. The call reuses the
  // filled array and must replace its content: four values are expected, not seven.
  _PrimObj::CalcPipeCornerRadii(out, w, true);
  EXPECT_EQ(std::vector<double>(out.items, out.items + out.count), (std::vector<double>{2, 3, 4, 1}));
}

TEST(PrimPipe, CircleSectionRing) {
  LwElements store;
  _PrimObj o(store);
  st_UV_OPTIONS uv = NoUv();
  VectorArray<V3, double> rail;
  rail.Add(V3(0, 0, 0), 2);
  rail.Add(V3(10, 0, 0), 2);
  DynamicArray<double> w;
  // The empty weight list is accepted for a straight rail of two points.
  o.AllocPipe(kPolys, En<ec_PipeShape>(1), 2, 2, En<ec_PipePrim>(0), 1, rail, w, V3(0, 0, 0), false, 4,
              nullptr, uv, 1e-6);
  ASSERT_GE(o.polys.pnts.Count(), 16);
  // The first frame's ring: 8 points at 45 degrees about the rail start, radius width / 2.
  for (int k = 0; k < 8; ++k) {
    const V3 a = o.polys.pnts.Pos(k), b = o.polys.pnts.Pos((k + 1) % 8);
    EXPECT_NEAR(a.Length(), 1, 1e-12) << k;
    EXPECT_NEAR(a.x, 0, 1e-12);
    // Both vectors have length 1, so their dot product is the cosine of the angle between them.
    // The clamp keeps a rounding error just past 1 from turning the arc cosine into NaN.
    EXPECT_NEAR(std::acos(std::clamp(a.Dot(b), -1.0, 1.0)), kPi / 4, 1e-12) << k;
  }
  EXPECT_FALSE(o.flat);
}

TEST(PrimPipe, OpenAndClosedRailsAreClosedMeshes) {
  VectorArray<V3, double> rail;
  // The last point leaves the plane of the others, so the section has to follow a rail that bends
  // in space.
  for (const V3& p : {V3(0, 0, 0), V3(10, 0, 0), V3(10, 8, 0), V3(0, 8, 3)}) rail.Add(p, 4);
  DynamicArray<double> w;
  for (double v : {1.0, 2.0, 1.5, 0.5}) w.Add(v, 4);
  for (int kind : {0, 1, 2})
    for (int shape : {0, 1})
      for (bool closed : {false, true}) {
        LwElements store;
        _PrimObj o(store);
        st_UV_OPTIONS uv = UvOn();
        o.AllocPipe(kPolys, En<ec_PipeShape>(shape), 1, 2, En<ec_PipePrim>(kind), 4, rail, w, V3(0, 0, 0),
                    closed, 6, nullptr, uv, 1e-6);
        const std::string what =
            std::to_string(kind) + " " + std::to_string(shape) + (closed ? " closed" : " open");
        ASSERT_GT(o.polys.pols.count, 0) << what;
        std::string why;
        EXPECT_TRUE(EdgesPaired(o, &why)) << what << ": " << why;
        EXPECT_EQ(uv.StretchMode, 2);
        int walls = 0, caps = 0;
        for (int k = 0; k < o.polys.pols.count; ++k) {
          const Pol& p = *o.polys.pols.items[k];
          EXPECT_EQ(p.sketch, 6);
          // An open pipe adds its two caps after the walls, so they are the last two polygons; a
          // closed one has none.
          const bool cap = !closed && k >= o.polys.pols.count - 2;
          if (cap)
            ++caps;
          else
            ++walls;
          // Walls carry 8 for the round section alone; the walls of the four-cornered section are
          // marked 1, like the caps.
          EXPECT_EQ(p.spare, cap || shape == 0 ? 1 : 8) << what;
          if (cap) {
            EXPECT_EQ(p.points.count, shape == 1 ? 8 : 4) << what;
          }
          const DynamicArray<int>& l = *o.polys.uvMaps.items[0]->pols.items[k];
          ASSERT_EQ(l.count, p.points.count) << what << " polygon " << k;
          for (int j = 0; j < l.count; ++j) EXPECT_GE(l.items[j], 0) << what << " polygon " << k;
        }
        // For a closed pipe the caps are 0, so this still asks for at least one wall.
        EXPECT_GT(walls, caps);
      }
}

TEST(PrimPipe, NurbsPipeAndRefusals) {
  VectorArray<V3, double> rail;
  for (const V3& p : {V3(0, 0, 0), V3(10, 0, 0), V3(10, 8, 0)}) rail.Add(p, 3);
  DynamicArray<double> w;
  for (double v : {1.0, 2.0, 1.0}) w.Add(v, 3);
  st_UV_OPTIONS uv = NoUv();
  for (int kind : {0, 1, 2})
    for (int shape : {0, 1}) {
      LwElements store;
      _PrimObj o(store);
      // A triangle is put into the object first, to show that the colour step also reaches
      // polygons the pipe did not create.
      for (const V3& p : {V3(0, 0, 5), V3(1, 0, 5), V3(0, 1, 5)}) o.polys.pnts.AddNewPoint(p, 3);
      const int tri[3] = {0, 1, 2};
      o.polys.AddPol(tri, 3, 1);
      o.AllocPipe(kNurbs, En<ec_PipeShape>(shape), 1, 2, En<ec_PipePrim>(kind), 2, rail, w, V3(0, 0, 0),
                  false, 8, nullptr, uv, 1e-6);
      EXPECT_GT(o.polys.surfs.count, 0) << kind << " " << shape;
      EXPECT_EQ(o.polys.pols.items[0]->sketch, 8) << "the colour step runs whatever the type";
      for (int s = 0; s < o.polys.surfs.count; ++s) EXPECT_EQ(o.polys.surfs.items[s]->sketch, 8);
    }
  LwElements store;
  _PrimObj few(store);
  DynamicArray<double> one1;
  // One weight for a rail of three points: the missing ones must not stop the build.
  one1.Add(2.0, 1);
  few.AllocPipe(kNurbs, En<ec_PipeShape>(1), 1, 2, En<ec_PipePrim>(1), 2, rail, one1, V3(0, 0, 0), false, 8,
                nullptr, uv, 1e-6);
  EXPECT_GT(few.polys.surfs.count, 0) << "fewer weights than rail points";
  _PrimObj thin(store), one(store);
  // The width is below the smallest size; the second object gets a rail of a single point, which
  // has no segment to sweep along.
  thin.AllocPipe(kPolys, En<ec_PipeShape>(0), 5e-6, 2, En<ec_PipePrim>(0), 1, rail, w, V3(0, 0, 0), false, 8,
                 nullptr, uv, 1e-6);
  VectorArray<V3, double> single;
  single.Add(V3(0, 0, 0), 1);
  one.AllocPipe(kPolys, En<ec_PipeShape>(0), 1, 2, En<ec_PipePrim>(0), 1, single, w, V3(0, 0, 0), false, 8,
                nullptr, uv, 1e-6);
  EXPECT_EQ(thin.polys.pnts.Count() + one.polys.pnts.Count(), 0);
}

// ---- curve copies ----

TEST(PrimObj, SliceCurveGetsPointsOfItsOwn) {
  Curs src;
  VectorArray<V3, double> a, b;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0)}) a.Add(p, 2);
  for (const V3& p : {V3(5, 5, 0), V3(6, 5, 0), V3(6, 6, 0)}) b.Add(p, 3);
  // The two curves share one point set of five in the source, so the second curve's points are 2
  // to 4 there and have to be renumbered in a copy that takes just three.
  src.AddPolyLine(a, false, -1, 1);
  src.AddPolyLine(b, false, 3, 1);
  LwElements store;
  _PrimObj o(store);
  o.AllocSliceCurve(src, 1);
  // The source has curves 0 and 1, so 2 and -1 are out of range and must add nothing.
  o.AllocSliceCurve(src, 2);
  o.AllocSliceCurve(src, -1);
  ASSERT_EQ(o.curs.curves.count, 1);
  EXPECT_EQ(o.curs.points->Count(), 3);
  EXPECT_EQ(o.curs.C(0).segs.count, 2);
  EXPECT_EQ(o.curs.C(0).sketchColor, 3);
  // Reads the end point through the copied segment's own index, which fails if the copy kept the
  // numbering of the source.
  EXPECT_EQ(o.curs.points->Pos(o.curs.C(0).segs.items[1]->Pnt(1)), V3(6, 6, 0));
}

}  // namespace prim_obj_test
