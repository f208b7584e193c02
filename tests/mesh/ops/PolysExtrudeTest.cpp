// Offset and extrusion of polygons, thickness of face surfaces, explode and subdivision, checked
// against closed-volume sums, hand-computed UVs and point counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "../PolyFixtures.h"
#include "OpsFixtures.h"
#include "geometry/Remap.h"
#include "geometry/surfaces/FSurf.h"
#include "options/Options.h"

namespace polys_extrude_test {

using namespace opsfix;

namespace {

using VA = VectorArray<Vec3<double>, double>;

// One direction per point, indexed like the points. It has to be built after the last point is
// added and again once the point count changes, as the offset test does on each pass.
VA Dirs(const Polys& m, V3 d) {
  VA a;
  for (int i = 0; i < m.pnts.Count(); ++i) a.Add(d, 8);
  return a;
}

// Adds the outline rotated to begin at corner start, keeping its turning direction, so a case can
// choose which kind of corner comes first in the list.
int AddOutline(Polys& m, const std::vector<polyfix::P2>& pts, int start) {
  DynamicArray<int> ids;
  const int n = int(pts.size());
  for (int k = 0; k < n; ++k) {
    const polyfix::P2& p = pts[(k + start) % n];
    ids.Add(NewPnt(m, V3(p.x, p.y, 0)), 8);
  }
  EXPECT_TRUE(m.AddPol(ids, 4));
  return m.pols.count - 1;
}

}  // namespace

// ---------------------------------------------------------------- offset

TEST(PolysOffset, DuplicatesEveryPointAndCopiesTheListedPolygons) {
  meshfix::FaceStore store;
  Polys m(store);
  const int quad = AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  const int tri = AddLoop(m, {V3(2, 0, 0), V3(3, 0, 0), V3(2, 1, 0)});
  NewPnt(m, V3(5, 5, 5));  // used by nobody, duplicated all the same
  m.pols.items[tri]->SetElemSketchMat(7, 3, 2, 9);
  TagUv(m);
  m.topoPol.AllocPntPolI();
  const int n = m.pnts.Count();
  const std::vector<int> quadBefore = List(m, quad);

  // The first pass copies all polygons in place (null list, distance 0), the second only the
  // triangle, raised by 2. The second starts from the first's result, so the points go from 8 to
  // 16 to 32 and the polygons from 2 to 4 to 5.
  for (double d : {0.0, 2.0}) {
    // Both counts must be read before the call: the copy of point j is base + j, and the first new
    // polygon is number pols.
    const int base = m.pnts.Count(), pols = m.pols.count;
    const VA dirs = Dirs(m, V3(0, 0, 1));
    DynamicArray<int> out;
    DynamicArray<int> only = meshfix::Ids({tri});
    m.OffsetPolysUV(out, d == 0 ? nullptr : &only, d, dirs);
    ASSERT_EQ(m.pnts.Count(), 2 * base);
    for (int j = 0; j < base; ++j) EXPECT_EQ(m.pnts.Pos(base + j), m.pnts.Pos(j) + V3(0, 0, d)) << j;
    ASSERT_EQ(out.count, d == 0 ? 2 : 1);
    for (int k = 0; k < out.count; ++k) {
      const int src = d == 0 ? k : tri;
      const Pol& c = *m.pols.items[out.items[k]];
      EXPECT_EQ(out.items[k], pols + k);
      for (int i = 0; i < c.points.count; ++i) EXPECT_EQ(c.points.items[i], m.pols.items[src]->points.items[i] + base);
      EXPECT_EQ(c.elem, m.pols.items[src]->elem);
      EXPECT_EQ(c.spare, m.pols.items[src]->spare);
      EXPECT_EQ(meshfix::Vec(*m.uvMaps.items[0]->List(out.items[k])), meshfix::Vec(*m.uvMaps.items[0]->List(src)));
    }
    EXPECT_TRUE(m.topoPol.IsAlloc()) << "the table grew with the points";
    DynamicArray<int> at;
    m.topoPol.PntIncidPolys(m.pols.items[out.items[0]]->points.items[0], at);
    // The point was created by this offset, so the copied polygon must be its sole user. An entry
    // missing from the grown table would show up here.
    EXPECT_EQ(meshfix::Vec(at), std::vector<int>{out.items[0]});
  }
  EXPECT_EQ(List(m, quad), quadBefore) << "the source stays";
  EXPECT_EQ(m.pnts.Count(), 4 * n);
}

// ---------------------------------------------------------------- extrusion of polygons

TEST(PolysExtrude, ClosedOutwardSolidOfBaseAreaTimesHeight) {
  struct Case {
    const char* name;
    std::vector<polyfix::P2> outline;
    int start;
    double area, h;
  };
  const std::vector<polyfix::P2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The bases are listed from a convex corner, a reflex corner and a point on a straight edge. At
  // the last two the first corner's cross product is reversed or zero, so the facing has to come
  // from the whole outline.
  for (const Case& c : {Case{"quad", square, 0, 1, 2}, Case{"quad down", square, 0, 1, -0.5},
                        Case{"L from convex corner", polyfix::LHexagon(), 0, 3, 1.5},
                        Case{"L from reflex corner", polyfix::LHexagon(), 3, 3, 1.5},
                        Case{"L from reflex corner down", polyfix::LHexagon(), 3, 3, -1},
                        Case{"quad from a point on an edge", polyfix::WithEdgePoints(square, {0}), 1, 1, 1},
                        Case{"L from a point on an edge down", polyfix::WithEdgePoints(polyfix::LHexagon(), {2}), 3,
                             3, -1}}) {
    SCOPED_TRACE(c.name);
    meshfix::FaceStore store;
    Polys m(store);
    const int base = AddOutline(m, c.outline, c.start);
    const int n = int(c.outline.size());
    DynamicArray<int> caps, sides;
    m.ExtrudePolysUV(&caps, &sides, c.h, nullptr, nullptr, false, nullptr, 0);
    ASSERT_EQ(caps.count, 1);
    EXPECT_EQ(sides.count, n);
    // The base, one cap and one wall per outline edge: 6 polygons for a plain quad, 8 for the L.
    EXPECT_EQ(m.pols.count, 2 + n);
    const Closure k = CheckClosed(m);
    EXPECT_TRUE(k.closed);
    // A closed surface facing outwards has a positive volume whichever way it was extruded: the L
    // raised by 1.5 gives 4.5, and lowered by 1 gives 3.
    EXPECT_NEAR(k.volume, c.area * std::fabs(c.h), 1e-12) << "positive: every face points out";
    // The base starts out facing +Z. Raising the cap puts the solid above it, so the base must be
    // turned over; lowering the cap leaves it as it was.
    EXPECT_NEAR(Facing(m, base).z, c.h > 0 ? -1 : 1, 1e-12);
    EXPECT_NEAR(Facing(m, caps.items[0]).z, c.h > 0 ? 1 : -1, 1e-12);
  }
}

TEST(PolysExtrude, SharedEdgeGetsNoWall) {
  meshfix::FaceStore store;
  Polys m(store);
  for (int k = 0; k < 6; ++k) NewPnt(m, V3(k % 3, k / 3, 0));
  AddIds(m, {0, 1, 4, 3});
  AddIds(m, {1, 2, 5, 4});
  DynamicArray<int> caps, sides;
  m.ExtrudePolysUV(&caps, &sides, 1, nullptr, nullptr, false, nullptr, 0);
  EXPECT_EQ(caps.count, 2);
  // Two quads have 8 sides. The common edge 1-4 accounts for two of them, which leaves 6 walls.
  EXPECT_EQ(sides.count, 6);
  for (int k = 0; k < sides.count; ++k) {
    const std::vector<int> l = List(m, sides.items[k]);
    // A wall on the common edge would contain both base points 1 and 4. No wall on an outer edge
    // does, as none of those edges joins the two.
    const bool shared = std::count(l.begin(), l.end(), 1) && std::count(l.begin(), l.end(), 4);
    EXPECT_FALSE(shared) << "wall " << k;
  }
  const Closure c = CheckClosed(m);
  EXPECT_TRUE(c.closed);
  EXPECT_NEAR(c.volume, 2, 1e-12);
}

TEST(PolysExtrude, RemovedBasesLeaveNullSlots) {
  meshfix::FaceStore store;
  Polys m(store);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  TagUv(m);
  DynamicArray<int> caps, sides;
  m.ExtrudePolysUV(&caps, &sides, 1, nullptr, nullptr, true, nullptr, 0);
  // The polygon and its UV entry are emptied together and nothing is shifted, so the indices in
  // caps and sides remain usable.
  EXPECT_EQ(m.pols.items[0], nullptr);
  EXPECT_EQ(m.uvMaps.items[0]->pols.items[0], nullptr);
  ASSERT_EQ(sides.count, 4);
  EXPECT_NEAR(Facing(m, caps.items[0]).z, 1, 1e-12);
  // The walls face out: the open box of walls and cap encloses the unit cube from the outside.
  for (int k = 0; k < 4; ++k) {
    const Pol& w = *m.pols.items[sides.items[k]];
    V3 centre;
    for (int i = 0; i < 4; ++i) centre = centre + w.Pos(i) * 0.25;
    // The vector from the cube's centre to the wall's centre points outwards, so a positive dot
    // product means the wall faces out.
    EXPECT_GT(Facing(m, sides.items[k]).Dot(centre - V3(0.5, 0.5, 0.5)), 0) << "wall " << k;
  }
}

TEST(PolysExtrude, WallUVsFollowTheRunningLengths) {
  // A 2 x 3 base raised by 1: the perimeter runs 0, 2, 5, 7, 10, so with U size 2 the walls read
  // U = 0, 1, 2.5, 3.5, 5 along the base and V = 0 at the base, 1 / 0.5 = 2 at the cap.
  for (int across : {0, 1}) {
    SCOPED_TRACE(across);
    meshfix::FaceStore store;
    Polys m(store);
    AddLoop(m, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 3, 0), V3(0, 3, 0)});
    m.uvMaps.AddEmptyMap("uv", 1);
    st_UV_OPTIONS opt{};
    opt.Active = 1;
    opt.RealWorld = 1;
    opt.StretchMode = 4;
    // The sizes go with the grid's directions: U down its first index.
    opt.SizeU = across ? 0.5 : 2;
    opt.SizeV = across ? 2 : 0.5;
    DynamicArray<int> caps, sides;
    m.ExtrudePolysUV(&caps, &sides, 1, nullptr, nullptr, false, &opt, across);
    // The call writes to the caller's options: mode 4 goes in and 1 comes back. The options are
    // therefore set up afresh on each pass.
    EXPECT_EQ(opt.StretchMode, 1);
    ASSERT_EQ(sides.count, 4);
    const double along[5] = {0, 1, 2.5, 3.5, 5};
    const double up = 2;
    const UVMapD& map = *m.uvMaps.items[0];
    for (int l = 0; l < 4; ++l) {
      const Pol& w = *m.pols.items[sides.items[l]];
      const DynamicArray<int>* uv = map.List(sides.items[l]);
      ASSERT_TRUE(uv && uv->count == 4) << "wall " << l;
      for (int i = 0; i < 4; ++i) {
        const int p = w.points.items[i];
        // The cap point above base point j is j + 4, so the remainder gives the place along the
        // perimeter for both ends of a wall's upright edge.
        const int pos = p % 4;  // base points 0..3, cap points 4..7
        // The last wall closes the loop from point 3 back to point 0. There point 0 must read the
        // full length, U = 5, while in wall 0 the same point reads 0. The UV is thus chosen by
        // wall as well as by point.
        const double u = pos == 0 && l == 3 ? along[4] : along[pos];
        const V2 got = map.values.items[uv->items[i]];
        // Across the wall the grid rows run along the base; otherwise its columns do.
        const V2 want = across ? V2(p < 4 ? 0 : up, u) : V2(u, p < 4 ? 0 : up);
        EXPECT_NEAR(got.x, want.x, 1e-12) << "wall " << l << " point " << p;
        EXPECT_NEAR(got.y, want.y, 1e-12) << "wall " << l << " point " << p;
      }
    }
  }
}

// ---------------------------------------------------------------- surfaces

namespace {

// The mesh owns the new surface; the returned pointer is for access and must not be deleted. The
// box is refreshed after the polygon and elem are set and before the surface is handed over.
FSurf* AddFace(Polys& m, std::initializer_list<int> ids, int elem = -1) {
  FSurf* f = new FSurf(m.pnts);
  DynamicArray<int> l = meshfix::Ids(ids);
  f->AllocPolygon(l);
  f->elem = elem;
  f->RefreshBoxRecur();
  m.surfs.AddOwned(static_cast<Surf*>(f), 4);
  return f;
}

// Starts from an empty table, so it can run on any mesh once its surfaces are in place. TwoSquares
// uses it for the source, and the thickness test uses it again for the result.
void BuildSurfTopo(Polys& m) {
  m.topoSurf.Reset();
  m.topoSurf.AllocPntSurfI();
  m.topoSurf.AllocEdges();
}

// Two unit squares in z = 0 sharing the edge 1-4, both turning anticlockwise about +Z.
void TwoSquares(Polys& m) {
  for (int k = 0; k < 6; ++k) NewPnt(m, V3(k % 3, k / 3, 0));
  AddFace(m, {0, 1, 4, 3}, 0);
  AddFace(m, {1, 2, 5, 4}, 1);
  BuildSurfTopo(m);
}

}  // namespace

TEST(PolysExtrudeNurbs, BelowTheThresholdNothingHappens) {
  meshfix::FaceStore store;
  Polys m(store), out(store);
  TwoSquares(m);
  Remap<double> remap(out.pnts, m.pnts, 0);
  DynamicArray<int> list;
  m.ExtrudeNurbs(out, remap, list, 1, 5e-11);
  // A thickness this small must leave no trace, not even the copies of the source faces that a
  // real extrusion appends.
  EXPECT_EQ(out.surfs.count, 0);
  EXPECT_EQ(list.count, 0);
}

TEST(PolysExtrudeNurbs, NeighboursShareTheirEdgeAndCloseTheBody) {
  for (double t : {1.0, -1.0}) {
    SCOPED_TRACE(t);
    meshfix::FaceStore store;
    Polys m(store), out(store);
    TwoSquares(m);
    Remap<double> remap(out.pnts, m.pnts, 0);
    DynamicArray<int> list;
    m.ExtrudeNurbs(out, remap, list, 1, t);
    EXPECT_EQ(meshfix::Vec(list), (std::vector<int>{0, 1}));
    // Per face its offset copy and three walls, then the two sources.
    ASSERT_EQ(out.surfs.count, 2 * 4 + 2);
    BuildSurfTopo(out);
    // Every unique edge of the body is used by exactly two surfaces: the shared edge got no wall
    // and the two offset copies meet on one copy of it.
    for (int u = 0; u < out.topoSurf.edges.count; ++u) {
      DynamicArray<SIEO> uses;
      out.topoSurf.EdgPntIncidNurbs(uses, *out.topoSurf.edges.items[u]);
      EXPECT_EQ(uses.count, 2) << "edge " << u;
    }
    // Six source points and six offset points. Offsetting the two faces separately would double
    // the ends of the common edge and give 14.
    EXPECT_EQ(out.pnts.Count(), 12);
    // The offset faces look away from the body, the source copies the other way.
    Vec3<double> n;
    // With four surfaces per face, the offset copies land in slots 0 and 4, and the source copies
    // follow in 8 and 9.
    for (int s : {0, 4}) {
      ASSERT_TRUE(out.surfs.items[s]->CalcNorm(n));
      EXPECT_NEAR(n.z, t > 0 ? 1 : -1, 1e-9) << s;
    }
    for (int s : {8, 9}) {
      ASSERT_TRUE(out.surfs.items[s]->CalcNorm(n));
      EXPECT_NEAR(n.z, t > 0 ? -1 : 1, 1e-9) << s;
    }
  }
}

TEST(PolysExplode, OnlyTouchingItemsAreCopiedWithPointsOfTheirOwn) {
  {
    meshfix::FaceStore store;
    Polys m(store), out(store);
    AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
    AddLoop(m, {V3(2, 0, 0), V3(3, 0, 0), V3(2, 1, 0)});
    DynamicArray<int> pols, surfs;
    // The triangles have no point in common, so there is nothing to separate: the result is 0 and
    // the output mesh stays empty.
    EXPECT_EQ(m.Explode(out, pols, surfs), 0);
    EXPECT_EQ(out.pols.count, 0);
    EXPECT_EQ(out.pnts.Count(), 0);
  }
  {
    meshfix::FaceStore store;
    Polys m(store), out(store);
    // The bits of k give the corners of a unit square. The point elements 10 to 13 are set so that
    // the reset to -1 in the copies can be seen.
    for (int k = 0; k < 4; ++k) m.pnts.AddElemPoint(V3(k & 1, k >> 1, 0), 10 + k, 4);
    AddIds(m, {0, 1, 2});
    AddIds(m, {1, 3, 2});
    TagUv(m);
    DynamicArray<int> pols, surfs;
    EXPECT_EQ(m.Explode(out, pols, surfs), 2);
    EXPECT_EQ(meshfix::Vec(pols), (std::vector<int>{0, 1}));
    ASSERT_EQ(out.pols.count, 2);
    EXPECT_EQ(out.pnts.Count(), 6);
    EXPECT_EQ(List(out, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(List(out, 1), (std::vector<int>{3, 4, 5}));
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(out.pnts.pnts.items[i].elemPntI, -1);
      EXPECT_EQ(out.pnts.pnts.items[i].state, kPntStateNew);
    }
    // The second copy holds points 3, 4 and 5 for the source's 1, 3 and 2, so its middle point is
    // source point 3 at (1, 1, 0).
    EXPECT_EQ(out.pnts.Pos(4), V3(1, 1, 0));
    ExpectUvAligned(out);
  }
  {
    meshfix::FaceStore store;
    Polys m(store), out(store);
    TwoSquares(m);
    DynamicArray<int> pols, surfs;
    EXPECT_EQ(m.Explode(out, pols, surfs), 2);
    EXPECT_EQ(meshfix::Vec(surfs), (std::vector<int>{0, 1}));
    ASSERT_EQ(out.surfs.count, 2);
    EXPECT_EQ(out.pnts.Count(), 8) << "each square on four points of its own";
    std::vector<int> ids;
    for (int s = 0; s < 2; ++s)
      for (int e = 0; e < 4; ++e) {
        const BaseSegment<double>& g = *(*out.surfs.items[s])[0].items[e];
        EXPECT_GE(g.Pnt(0), 0);
        // The start points of the four edges are the square's four corners, so the eight numbers
        // gathered cover both squares.
        ids.push_back(g.Pnt(0));
      }
    std::sort(ids.begin(), ids.end());
    // Eight distinct numbers out of eight show that no point is shared between the squares or
    // repeated within one.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()) - ids.begin(), 8);
  }
}

namespace {

// Answers a subdivision by recording its division count; a count above 1 changes it.
class DivSurf : public meshfix::TestSurf {
 public:
  // Borrowed from the test, which reads the recorded counts after the call.
  std::vector<int>* divs;
  DivSurf(const ::Points<double>& pts, std::vector<int>* d) : TestSurf(pts), divs(d) {}
  int SubDivide(Container<Surf>&, ::Points<double>&, Container<Container<NurbsSegment<double>>>& slots,
                SurfTopoD const& topo, int div, double, int) override {
    EXPECT_EQ(slots.count, topo.edges.count);
    divs->push_back(div);
    return div > 1;
  }
};

}  // namespace

TEST(PolysSubDivide, UnselectedSurfacesAreDividedByOne) {
  meshfix::FaceStore store;
  store.selected = {false, true};
  Polys m(store), out(store);
  std::vector<int> divs;
  for (int k = 0; k < 4; ++k) NewPnt(m, V3(k & 1, k >> 1, 0));
  for (int e : {0, 1}) {
    DivSurf* s = new DivSurf(m.pnts, &divs);
    s->AddSeg(0, new LineSegment<double>(m.pnts, 0, 1));
    s->AddSeg(0, new LineSegment<double>(m.pnts, 1, 3));
    s->AddSeg(0, new LineSegment<double>(m.pnts, 3, 0));
    s->elem = e;
    m.surfs.AddOwned(static_cast<Surf*>(s), 4);
  }
  DynamicArray<int> changed;
  m.SubDivideNurbs(out, changed, 3, 1e-6);
  // The unselected surface is still visited, with a count of 1 in place of the requested 3. It
  // reports no change, so only surface 1 enters the changed list.
  EXPECT_EQ(divs, (std::vector<int>{1, 3}));
  EXPECT_EQ(meshfix::Vec(changed), std::vector<int>{1});
}

}  // namespace polys_extrude_test
