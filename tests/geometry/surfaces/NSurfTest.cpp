/*
 * Checks NSurf, a face made of one NURBS surface over a shared point store, against small shapes
 * whose results can be worked out by hand. The helpers build planes, tubes and segments, and the
 * tests then cover copying, picks, equality and point merging before moving on to the operations
 * that change or create surfaces: cutting, edge refinement, patching, extrusion and freezing to
 * polygons. Control points refer to the store by id, so many checks compare ids and not just
 * positions: two faces are joined only if they use the same ids. Extrusion and freezing also need
 * a topology built over the finished set of faces, and tables that are passed from one face's call
 * to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <vector>

#include "SurfaceTestUtil.h"
#include "foundation/containers/ItemObj.h"
#include "geometry/Remap.h"
#include "geometry/curves/BEdge.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "mesh/Pol.h"
#include "mesh/SurfTopo.h"

namespace n_surf_test {

namespace {

using Seg = BaseSegment<double>;
using V3 = Vec3<double>;

// Takes the raw pointer of a derived type and casts it to the container's item type, so the tests
// can write Add(surfs, new FSurf(...)). The container takes the item over, and callers must not
// delete it afterwards.
template <class T, class I>
void Add(Container<T>& c, I* item, int step = 4) {
  c.AddOwned(static_cast<T*>(item), step);
}

// An NSurf over ids already in pts (rows along U); a closed direction repeats its first row or
// column at the end.
NSurf* MakeGrid(Points<double>& pts, std::vector<std::vector<int>> const& ids) {
  // The column count comes from the first row, so ids must hold at least one row and every other
  // row must be at least as long as the first.
  DynamicGrid<int> g;
  // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and so cannot
  // be used in a function that returns a pointer.
  EXPECT_TRUE(g.Alloc(int(ids.size()), int(ids[0].size())));
  for (int i = 0; i < g.nU; ++i)
    for (int j = 0; j < g.nV; ++j) g[i][j] = ids[i][j];
  auto* n = new NSurf(pts);
  EXPECT_TRUE(n->surf.object->AllocGrid(g, nullptr));
  // The edges are built from the grid, so this has to follow AllocGrid. Tests that read
  // s[0].items[...] rely on it.
  n->surf.object->AllocEdg();
  return n;
}

// Each call adds its own points to pts, so two planes of the same size coincide in space but share
// no ids until they are merged.
NSurf* MakePlane(Points<double>& pts, int nU, int nV, double sx = 1, double sy = 1) {
  auto* n = new NSurf(pts);
  surftest::MakePlane(*n->surf.object, pts, nU, nV, sx, sy);
  return n;
}

// The first index runs along U and the second along V. The result is an index into the surface's
// point store, or -1 where no point has been assigned.
int Id(NSurf const& n, int i, int j) { return n.surf.object->grid[i][j].pntId; }

// Maps a fraction from 0 to 1 onto the segment's own parameter range, so segments with different
// ranges can be compared. With a range of 2 to 4, f = 0.25 evaluates at 2.5.
V3 PointAt(Seg const& s, double f) {
  V3 p;
  s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * f);
  return p;
}

// Largest distance between two segments sampled at the same fractions of their ranges.
double SegDeviation(Seg const& a, Seg const& b) {
  double worst = 0;
  // Takes 21 samples, both ends included. Both segments must run the same way: a reversed copy of
  // the same curve gives a large deviation, so callers reverse one of them first where needed.
  for (int k = 0; k <= 20; ++k) worst = std::max(worst, (PointAt(a, k / 20.0) - PointAt(b, k / 20.0)).Length());
  return worst;
}

// A tube of rows z = 0 .. rows - 1 round the unit circle, closed in V.
NSurf* MakeTube(Points<double>& pts, int rows) {
  std::vector<std::vector<int>> ids(rows);
  for (int i = 0; i < rows; ++i) {
    // Four points per row at quarter turns, so j = 1 gives (0, 1, i).
    for (int j = 0; j < 4; ++j)
      ids[i].push_back(pts.AddNewPoint(V3(std::cos(j * M_PI / 2), std::sin(j * M_PI / 2), i), 8));
    // The fifth column repeats the id and not just the position. The row therefore has five items
    // over four stored points, with the seam at angle 0.
    ids[i].push_back(ids[i][0]);
  }
  return MakeGrid(pts, ids);
}

// Both tables are built in the constructor, so the surfaces must already be in the container when
// a Topo is made.
struct Topo {
  SurfTopoD topo;
  Topo(Container<Surf>& surfs, Points<double>& pts) : topo(surfs, pts) {
    topo.AllocPntSurfI();
    topo.AllocEdges();
  }
};

// No two distinct ids used by the polygons sit at one position: the mesh is not torn.
bool NoTwinPoints(Container<Pol> const& pols, Points<double> const& pts) {
  // A set, because neighbouring polygons use the same id many times and an id must not be compared
  // with itself. What is left are distinct ids, and any two of them closer than 1e-9 count as a
  // tear.
  std::set<int> used;
  for (int k = 0; k < pols.count; ++k)
    for (int i = 0; i < pols.items[k]->points.count; ++i) used.insert(pols.items[k]->points.items[i]);
  std::vector<int> ids(used.begin(), used.end());
  for (size_t a = 0; a < ids.size(); ++a)
    for (size_t b = a + 1; b < ids.size(); ++b)
      if ((pts.Pos(ids[a]) - pts.Pos(ids[b])).Length() < 1e-9) return false;
  return true;
}

}  // namespace

TEST(NSurf, ConstructionCopiesAndCounts) {
  Points<double> pts;
  SObject<NSurf> n;
  n.object = MakePlane(pts, 3, 2);
  EXPECT_EQ(n.object->elem, -1);
  EXPECT_EQ(n.object->mat, -1);
  n.object->SetElemSketchMat(4, 5, 6);
  EXPECT_EQ(n.object->IhCount(), 1);
  // The argument does not have to be a valid loop number here: the face has one loop, yet asking
  // for loop 7 still gives its four edges.
  EXPECT_EQ(n.object->EdgCount(7), 4);
  EXPECT_EQ(n.object->CalcEdgCount(), 4);
  EXPECT_EQ(n.object->CalcOrient(0), 1);
  EXPECT_FALSE(n.object->IsLinear());  // degree 2 x 1
  EXPECT_TRUE(n.object->IsNSurf());
  EXPECT_FALSE(n.object->IsFSurf());

  Points<double> other;
  SObject<Surf> same, fresh;
  // Clone keeps the point ids and only switches the store they refer to, so the ids mean something
  // only if the other store holds matching points. CloneNewPnt resets them to -1 instead, leaving
  // the points to be assigned.
  same.object = n.object->Clone(other);
  fresh.object = n.object->CloneNewPnt(other);
  auto const& a = static_cast<NSurf&>(*same.object);
  auto const& b = static_cast<NSurf&>(*fresh.object);
  EXPECT_EQ(a.mat, 6);
  EXPECT_EQ(a.Points(), &other);
  EXPECT_EQ(Id(a, 2, 1), Id(*n.object, 2, 1));
  EXPECT_EQ(Id(b, 2, 1), -1);
  EXPECT_TRUE(a.IsEqual(*n.object));

  SObject<NSurf> lin;
  lin.object = MakePlane(pts, 2, 2);
  EXPECT_TRUE(lin.object->IsLinear());
  // Starts out true so that the check below proves the call wrote false into it.
  bool singular = true;
  EXPECT_FALSE(lin.object->FixSingular(singular));
  EXPECT_FALSE(singular);
  const int p = pts.AddNewPoint(V3(5, 5, 5), 1);
  SObject<NSurf> dot;
  // All four items use one id, so the whole surface shrinks to a point, and this is reported
  // through both the return value and the flag.
  dot.object = MakeGrid(pts, {{p, p}, {p, p}});
  EXPECT_TRUE(dot.object->FixSingular(singular));
  EXPECT_TRUE(singular);
  EXPECT_FALSE(lin.object->IsNaN());
  lin.object->surf.object->grid[1][1].pw.y = std::nan("");
  EXPECT_TRUE(lin.object->IsNaN());
}

TEST(NSurf, MoveNSurfGridWrapsEverySurfaceRowByRow) {
  Points<double> pts;
  DynamicGrid<SObject<NurbsSurface<double>>> grid;
  EXPECT_TRUE(grid.Alloc(2, 2));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (i + j < 2) {
        grid[i][j].object = new NurbsSurface<double>(pts);
        surftest::MakePlane(*grid[i][j].object, pts, 2, 2, 1 + i, 1 + j);
      }
  // Remembered before the move, since the move clears the holders. Finding this pointer at
  // out.items[1] shows two things at once: the order is row by row, and the surface itself is
  // handed over instead of copied.
  NurbsSurface<double>* first = grid[0][1].object;
  Container<Surf> out;
  NSurf::MoveNSurfGrid(out, grid);
  ASSERT_EQ(out.count, 3);  // the empty holder adds nothing
  EXPECT_EQ(static_cast<NSurf&>(*out.items[1]).surf.object, first);
  EXPECT_EQ(out.items[2]->mat, -1);
  // Every holder must be empty afterwards, otherwise the grid and the new faces would both own the
  // same surfaces.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(grid[i][j].object, nullptr);
}

TEST(NSurf, PerpendicularPointsOutOfEveryEdge) {
  // U along +X, V along +Y: the normal is Sv x Su = -Z and the edges run anticlockwise round
  // the parameter square, so N x T leaves the face on every side.
  Points<double> pts;
  SObject<NSurf> n;
  n.object = MakePlane(pts, 3, 3);
  // Outward directions for edges 0 to 3, which lie at vmin, umax, vmax and umin. For edge 0, N =
  // (0,0,-1) and T = (1,0,0) give N x T = (0,-1,0).
  const V3 want[4] = {V3(0, -1, 0), V3(1, 0, 0), V3(0, 1, 0), V3(-1, 0, 0)};
  for (int e = 0; e < 4; ++e) {
    BRay<double> r;
    n.object->CalcEdgPerpOut(r, n.object->CalcOrient(0), IhEdgT<double>{0, e, 0.5});
    EXPECT_NEAR((r.dir - want[e]).Length(), 0, 1e-12) << "edge " << e;
  }
  V3 nrm;
  ASSERT_TRUE(n.object->CalcNorm(nrm));
  EXPECT_NEAR(nrm.z, -1, 1e-12);
  // The normal was -Z and the wanted direction is +Z, so the surface is turned over. Only the side
  // matters, not the exact angle.
  n.object->AlignSurf(V3(0, 0, 1));
  ASSERT_TRUE(n.object->CalcNorm(nrm));
  EXPECT_NEAR(nrm.z, 1, 1e-12);
  n.object->AlignSurf(V3(1, 0, 0));  // exactly at a right angle: left as it is
  ASSERT_TRUE(n.object->CalcNorm(nrm));
  EXPECT_NEAR(nrm.z, 1, 1e-12);
}

TEST(NSurf, PickTable) {
  Points<double> pts;
  SObject<NSurf> n;
  n.object = MakePlane(pts, 3, 3, 2, 2);
  NSurf& s = *n.object;
  GSurPick<double> cp;
  cp.item = 0;
  // Addresses a control point by its grid indices and sets no surface parameters, which is why
  // CalcPnt refuses this pick further down.
  cp.cp = Vec2<int32_t>(1, 0);
  ESurPick<double> edgCp(0, 0, 1, 2, GeomPick<double>::UNSET);  // edge 1, point 2: item (2, 2)
  ESurPick<double> edgT(0, 0, 2, -1, 0.25);
  GSurPick<double> foot(0, Vec2<double>(0.5, 0.25));
  CurPick<double> cur(0, 0, 1, 0.5);

  EXPECT_EQ(s.PickPnt(cp), Id(s, 1, 0));
  EXPECT_EQ(s.PickPnt(edgCp), Id(s, 2, 2));
  // A curve pick names nothing on a surface. Reading through it gives -1, and changing a weight
  // through it has no effect.
  EXPECT_EQ(s.PickPnt(cur), -1);
  EXPECT_EQ(s.PickPntWght(cur), -1.0);
  s.ChangeWeight(cp, 2.0);
  s.ChangeWeight(cur, 3.0);
  EXPECT_EQ(s.PickPntWght(cp), 2.0);
  EXPECT_EQ(s.PickPntWght(edgCp), 1.0);
  EXPECT_EQ(s[0].items[0]->Weight(1), 2.0);  // edge 0 runs through item (1, 0)

  V3 p;
  // The weight changed above belongs to an item on edge 0, so it has no influence on edge 2. At t
  // = 0.25 that edge has come a quarter of the way back from x = 2, which is x = 1.5.
  ASSERT_TRUE(s.CalcPnt(p, edgT));
  EXPECT_NEAR((p - V3(1.5, 2, 0)).Length(), 0, 1e-12);  // edge 2 runs back along U at vmax
  EXPECT_FALSE(s.CalcPnt(p, cur));
  EXPECT_FALSE(s.CalcPnt(p, cp));  // no parameters and no edge parameter
  // A second plane with equal weights, because the heavier item on s would pull an inner point
  // towards edge 0. Here the parameters (0.5, 0.25) on a 2 by 2 plane give exactly (1, 0.5).
  SObject<NSurf> plain;
  plain.object = MakePlane(pts, 3, 3, 2, 2);
  ASSERT_TRUE(plain.object->CalcPnt(p, foot));
  EXPECT_NEAR((p - V3(1, 0.5, 0)).Length(), 0, 1e-12);
  BRay<double> r;
  ASSERT_TRUE(plain.object->CalcPntNorm(r, edgT));
  EXPECT_NEAR((r.origin - V3(1.5, 2, 0)).Length(), 0, 1e-12);
  EXPECT_NEAR(std::fabs(r.dir.z), 1, 1e-12);
  EXPECT_FALSE(plain.object->CalcPntNorm(r, cur));
}

TEST(NSurf, FlatWithinToleranceInclusive) {
  Points<double> pts;
  SObject<NSurf> n;
  n.object = MakePlane(pts, 3, 3);
  // Lifts the middle control point straight in the store with no refresh, so IsFlat has to pick up
  // the new position by itself. It measures control points and not the surface, which rises less
  // than 0.25 here.
  pts.pnts.items[Id(*n.object, 1, 1)].pos.z = 0.25;
  EXPECT_TRUE(n.object->IsFlat(0.25));
  EXPECT_FALSE(n.object->IsFlat(0.2499));
}

TEST(NSurf, EqualUpToCornerNotMirror) {
  Points<double> pts;
  // Ids 0 to 2 form the row y = 0 and ids 3 to 5 the row y = 1, each with x from 0 to 2.
  for (int k = 0; k < 6; ++k) pts.AddNewPoint(V3(k % 3, k / 3, 0.1 * k), 8);
  SObject<NSurf> a, turned, mirrored, other;
  a.object = MakeGrid(pts, {{0, 3}, {1, 4}, {2, 5}});
  // Both directions are reversed, so item (i, j) holds the id of (2 - i, 1 - j) in the first grid.
  // This half turn keeps the side the normal points to, while reversing V alone flips it, so the
  // mirrored grid is not equal.
  turned.object = MakeGrid(pts, {{5, 2}, {4, 1}, {3, 0}});    // seen from corner 2
  mirrored.object = MakeGrid(pts, {{3, 0}, {4, 1}, {5, 2}});  // V reversed
  other.object = MakeGrid(pts, {{0, 3}, {1, 4}, {2, 4}});
  EXPECT_TRUE(a.object->IsEqual(*turned.object));
  EXPECT_TRUE(turned.object->IsEqual(*a.object));
  EXPECT_FALSE(a.object->IsEqual(*mirrored.object));
  EXPECT_FALSE(a.object->IsEqual(*other.object));
  Container<Seg> square;
  Add(square, new LineSegment<double>(pts, 0, 1));
  Add(square, new LineSegment<double>(pts, 1, 4));
  Add(square, new LineSegment<double>(pts, 4, 3));
  Add(square, new LineSegment<double>(pts, 3, 0));
  // Another kind of face is not equal to an NSurf, even when it uses the same corner ids.
  FSurf flat(pts, square);
  EXPECT_FALSE(a.object->IsEqual(flat));
}

TEST(NSurf, OppositeEdgePick) {
  Points<double> pts;
  SObject<NSurf> open;
  open.object = MakePlane(pts, 3, 3);
  ESurPick<double> in(7, 0, 0, 1, 0.25), out;
  // Opposite edges run in opposite directions round the face, so t = 0.25 on edge 0 faces t = 0.75
  // on edge 2. The item number is carried over, and the point number is reset to -1 because the
  // result is given by parameter alone.
  ASSERT_TRUE(open.object->CalculateOppositeEdgPick(out, in));
  EXPECT_EQ(out.item, 7);
  EXPECT_EQ(out.edg, 2);
  EXPECT_EQ(out.edgPnt, -1);
  EXPECT_DOUBLE_EQ(out.edgT, 0.75);
  ESurPick<double> noT(7, 0, 0, 1, GeomPick<double>::UNSET);
  // A pick that has a point number but no edge parameter cannot be carried across, and the call
  // says so.
  EXPECT_FALSE(open.object->CalculateOppositeEdgPick(out, noT));

  // A tube: closed in V (the last column repeats the first).
  Points<double> tp;
  SObject<NSurf> tube;
  tube.object = MakeTube(tp, 2);
  ASSERT_TRUE(tube.object->surf.object->closedV);
  // U runs along the tube and V round it, so edges 0 and 2 are the two sides of the seam and have
  // no real opposite. Edges 1 and 3 are the end rings and do have one.
  for (int e = 0; e < 4; ++e) {
    ESurPick<double> q(0, 0, e, -1, tube.object->surf.object->VMin());
    EXPECT_EQ(tube.object->CalculateOppositeEdgPick(out, q), e == 1 || e == 3) << "edge " << e;
  }
}

TEST(NSurf, ExportPntGivesTheBoundaryRing) {
  Points<double> pts;
  SObject<NSurf> n;
  n.object = MakePlane(pts, 3, 3);
  const NSurf& s = *n.object;
  DynamicArray<int> ids;
  s.ExportPnt(ids, 0);
  // Each edge adds its points except the last, which the next edge starts with: 4 edges times 2
  // points gives 8 ids, and the inner item (1, 1) is left out.
  const std::vector<int> want = {Id(s, 0, 0), Id(s, 1, 0), Id(s, 2, 0), Id(s, 2, 1),
                                 Id(s, 2, 2), Id(s, 1, 2), Id(s, 0, 2), Id(s, 0, 1)};
  EXPECT_EQ(std::vector<int>(ids.items, ids.items + ids.count), want);

  // A collapsed edge adds nothing.
  Points<double> tp;
  const int a = tp.AddNewPoint(V3(0, 0, 1), 4), b = tp.AddNewPoint(V3(1, 0, 0), 4), c = tp.AddNewPoint(V3(1, 1, 0), 4);
  SObject<NSurf> tri;
  // The row at umin holds the same id twice, so edge 3 has no length and the ring is just a, b, c.
  tri.object = MakeGrid(tp, {{a, a}, {b, c}});
  DynamicArray<int> t;
  tri.object->ExportPnt(t, 0);
  EXPECT_EQ(std::vector<int>(t.items, t.items + t.count), (std::vector<int>{a, b, c}));
}

TEST(NSurf, IsoPointNormalsPerPointId) {
  Points<double> pts;
  SObject<NSurf> n;
  n.object = MakePlane(pts, 3, 2);
  // The outer container is indexed by point id and may hold empty slots, so the range and the slot
  // are both asserted before the entry is read.
  Container<Container<Pair<SIEP, BRay<double>>>> out;
  n.object->CalcIsoPntNorm(out, 9);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      const int id = Id(*n.object, i, j);
      ASSERT_LT(id, out.count);
      ASSERT_NE(out.items[id], nullptr);
      ASSERT_EQ(out.items[id]->count, 1);
      auto const& e = *out.items[id]->items[0];
      EXPECT_EQ(e.first.elem, 9);
      EXPECT_NEAR(std::fabs(e.second.dir.z), 1, 1e-12);
    }
  // The middle of edge 0 has its iso point at the middle of the range.
  auto const& mid = *out.items[Id(*n.object, 1, 0)]->items[0];
  EXPECT_EQ(mid.first.edg, 0);
  EXPECT_EQ(mid.first.pnt, 1);
  EXPECT_NEAR((mid.second.origin - V3(0.5, 0, 0)).Length(), 0, 1e-12);
}

TEST(NSurf, MergesPointsOfNeighbours) {
  Points<double> pts;
  SObject<NSurf> a, b, far;
  a.object = MakePlane(pts, 2, 2);
  b.object = MakePlane(pts, 2, 2);  // the same square on points of its own
  far.object = MakePlane(pts, 2, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) pts.pnts.items[Id(*far.object, i, j)].pos.x += 10;
  // The points were moved directly in the store, so the surface still holds the old positions and
  // box. Both are refreshed here, positions first, before the merge compares the two faces.
  far.object->RefreshP();
  far.object->RefreshBoxRecur();
  EXPECT_FALSE(a.object->MergeSurfPointsBB(*far.object, 1e-6));
  // The return value tells whether anything changed. The two squares coincide, so after this call
  // they use the same ids, and a repeated call has nothing to do.
  EXPECT_TRUE(b.object->MergeSurfPointsBB(*a.object, 1e-6));
  EXPECT_TRUE(b.object->IsEqual(*a.object));
  EXPECT_FALSE(b.object->MergeSurfPointsBB(*a.object, 1e-6));  // nothing left to change
  EXPECT_FALSE(a.object->MergeSurfPoints(1e-6));
}

// ---- cutting at picks ----

namespace {

using Picks = Container<ItemObj<int, ItemObj<int, ESurPick<double>>>>;

// Picks are nested two deep: the outer key is the id of the point to cut at, the inner key is the
// edge, and the innermost object is the pick with its edge parameter t. The point number is -1, so
// the pick counts as one on the edge and not on a control point.
void AddPick(Picks& picks, int id, int edg, double t) {
  auto* inner = new ItemObj<int, ESurPick<double>>(edg, new ESurPick<double>(0, 0, edg, -1, t));
  Add(picks, new ItemObj<int, ItemObj<int, ESurPick<double>>>(id, inner));
}

}  // namespace

TEST(NSurf, IncludePicksWithoutEdgePicksCopiesTheSurface) {
  Points<double> pts;
  SObject<NSurf> n;
  n.object = MakePlane(pts, 4, 3);
  Picks picks;
  // This pick names a control point and has no edge parameter, so there is nowhere to cut and a
  // single copy comes out, with the same ids and no new points.
  Add(picks, new ItemObj<int, ItemObj<int, ESurPick<double>>>(
                 5, new ItemObj<int, ESurPick<double>>(0, new ESurPick<double>(0, 0, 1, 2, GeomPick<double>::UNSET))));
  Container<NurbsSurface<double>> out;
  const int before = pts.Count();
  n.object->IncludePicks(pts, out, picks, 1e-6);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(pts.Count(), before);
  EXPECT_NEAR(surftest::MaxDeviation(*n.object->surf.object, *out.items[0], 7), 0, 1e-12);
  EXPECT_EQ(out.items[0]->grid[3][2].pntId, Id(*n.object, 3, 2));
}

TEST(NSurf, IncludePicksCutsEdgeZeroIntoThree) {
  Points<double> pts;
  SObject<NSurf> n;
  n.object = MakePlane(pts, 4, 4, 3, 3);
  // The edge runs from x = 0 to x = 3, so parameters 1/3 and 2/3 land on x = 1 and x = 2. The
  // stored points have to agree with the parameters, since the cut corners take over their ids.
  const int p1 = pts.AddNewPoint(V3(1, 0, 0), 4), p2 = pts.AddNewPoint(V3(2, 0, 0), 4);
  Picks picks;
  AddPick(picks, p1, 0, 1.0 / 3);
  AddPick(picks, p2, 0, 2.0 / 3);
  Container<NurbsSurface<double>> out;
  n.object->IncludePicks(pts, out, picks, 1e-6);
  ASSERT_EQ(out.count, 3);
  // The pieces must come out in order along U, so piece k starts at x = k.
  for (int k = 0; k < 3; ++k) {
    V3 c;
    out.items[k]->CalcPnt(c, out.items[k]->UMin(), out.items[k]->VMin());
    EXPECT_NEAR(c.x, k, 1e-9) << "piece " << k;
  }
  auto const& g0 = out.items[0]->grid;
  auto const& g1 = out.items[1]->grid;
  auto const& g2 = out.items[2]->grid;
  EXPECT_EQ(g1[0][0].pntId, p1);
  EXPECT_EQ(g2[0][0].pntId, p2);
  EXPECT_EQ(g0[g0.nU - 1][0].pntId, p1);
  EXPECT_EQ(g1[g1.nU - 1][0].pntId, p2);
  // Neighbours share their common edge, every reference a stored point.
  for (int k = 0; k + 1 < 3; ++k) {
    auto const& a = out.items[k]->grid;
    auto const& b = out.items[k + 1]->grid;
    ASSERT_EQ(a.EdgLength(e_Edg4(1)), b.EdgLength(e_Edg4(3)));
    const int m = a.EdgLength(e_Edg4(1));
    for (int j = 0; j < m; ++j) {
      EXPECT_GE(a.EdgPnt(e_Edg4(1), j).pntId, 0);
      // The two edges run in opposite directions along the cut, so item j of one meets item m - 1
      // - j of the other. With m = 4, item 0 pairs with item 3.
      EXPECT_EQ(a.EdgPnt(e_Edg4(1), j).pntId, b.EdgPnt(e_Edg4(3), m - 1 - j).pntId);
    }
  }
  EXPECT_EQ(n.object->surf.object->grid.nU, 4);  // the own surface is not cut
}

// ---- edge refinement ----

TEST(NSurf, RefineEdgeTakesAFinerSegmentOfTheSameEnds) {
  Points<double> pts;
  SObject<NSurf> n;
  n.object = MakePlane(pts, 3, 3, 2, 2);
  NSurf& s = *n.object;
  pts.pnts.items[Id(s, 1, 1)].pos.z = 1;  // a curved surface
  s.RefreshP();
  SObject<NurbsSegment<double>> fine;
  fine.object = NurbsSegment<double>::CloneNSeg(*s[0].items[0]);
  KnotInsert<double> ins;
  // One more knot turns the edge's three control points into four without changing its shape. The
  // bend only comes from moving point 1 afterwards.
  ins.Add(0.25, 1);
  ASSERT_TRUE(fine.object->InsertKnotsLegacy(ins));
  fine.object->PM(1)->MoveCp(V3(0, -0.2, 0));  // the finer edge bends
  fine.object->Reverse();                      // and runs the other way

  SObject<NurbsSurface<double>> before;
  // A snapshot for comparing the far side, taken because RefineEdge changes the surface in place.
  // The clone comes without edges, so they are built separately.
  before.object = static_cast<NurbsSurface<double>*>(s.surf.object->Clone(pts));
  before.object->AllocEdg();
  // The result is the number of the edge opposite the refined one, or -1 if the segment does not
  // fit. The inserted knot goes through the whole surface, so nU grows from 3 to 4 and the
  // opposite edge gains an item too, though its shape must not change.
  EXPECT_EQ(s.RefineEdge(pts, *fine.object, IhPntI{0, 0}), 2);
  ASSERT_EQ(s.surf.object->grid.nU, 4);
  // RefineEdge accepts the segment in either direction, but SegDeviation does not, so it is turned
  // back before comparing.
  fine.object->Reverse();
  EXPECT_NEAR(SegDeviation(*s[0].items[0], *fine.object), 0, 1e-12);
  EXPECT_NEAR(SegDeviation(*s[0].items[2], *before.object->edges.items[2]), 0, 1e-12);  // the far side stays
  for (int i = 0; i < 4; ++i) EXPECT_GE(Id(s, i, 0), 0);

  // Another edge's ends: nothing changes.
  SObject<Seg> side;
  side.object = s[0].items[1]->Clone();
  EXPECT_EQ(s.RefineEdge(pts, *side.object, IhPntI{0, 0}), -1);
  // Edges are numbered 0 to 3, so 4 is out of range and is refused as well.
  EXPECT_EQ(s.RefineEdge(pts, *side.object, IhPntI{0, 4}), -1);
  EXPECT_EQ(s.surf.object->grid.nU, 4);
  // The right edge for those ends: the opposite of edge 1 is 3.
  EXPECT_EQ(s.RefineEdge(pts, *side.object, IhPntI{0, 1}), 3);
}

TEST(NSurf, RefineEdgeRaisesALowerDegreeSegment) {
  // A straight line between the corners of a curved quadratic edge: the line is raised to the
  // surface's degree and gains its knots, so the whole column is rewritten, not its first items.
  Points<double> pts;
  std::vector<double> P;
  // Coordinates are listed as x, y, z with V running fastest. Only the two inner items of edge 0
  // are raised to z = 0.5, so the edge is an arch over the straight line between its ends.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) P.insert(P.end(), {double(i), double(j), j == 0 ? 0.5 * (i == 1 || i == 2) : 0.0});
  SObject<NSurf> n;
  n.object = new NSurf(pts);
  // Each knot list has one entry per control point plus the degree plus one: 4 + 2 + 1 = 7 along U
  // and 3 + 2 + 1 = 6 along V.
  surftest::MakeNet(*n.object->surf.object, pts, 4, 3, 2, 2, {0, 0, 0, 0.5, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, P);
  NSurf& s = *n.object;
  LineSegment<double> line(pts, Id(s, 0, 0), Id(s, 3, 0));
  EXPECT_EQ(s.RefineEdge(pts, line, IhPntI{0, 0}), 2);
  EXPECT_NEAR(SegDeviation(*s[0].items[0], line), 0, 1e-12);
  // Goes over the whole column with its new length. A leftover item from the old arch would still
  // show z = 0.5.
  for (int i = 0; i < s.surf.object->grid.nU; ++i) EXPECT_NEAR(s.surf.object->grid[i][0].CalcCp().z, 0, 1e-12);
}

TEST(NSurf, EdgeSlotsWorkWithoutBuiltEdges) {
  Points<double> pts;
  SObject<NSurf> n;
  n.object = MakePlane(pts, 3, 3, 2, 2);
  Points<double> other;
  SObject<Surf> c;
  c.object = n.object->Clone(other);
  NSurf& s = static_cast<NSurf&>(*c.object);
  ASSERT_FALSE(s.IsEdgAlloc(0));
  V3 p;
  // The clone has no edge segments yet, so this point has to be found without one: the middle of
  // edge 1 on a 2 by 2 plane is (2, 1, 0).
  s.CalcEdgPnt(p, IhEdgT<double>{0, 1, 0.5});
  EXPECT_NEAR((p - V3(2, 1, 0)).Length(), 0, 1e-12);
  // Asking for the bubble of an edge builds that edge on demand.
  BBubble<double> const& b = s.BubbleDEFER(0, 3, 6);
  EXPECT_TRUE(s.IsEdgAlloc(3));
  EXPECT_EQ(b.axis, 6);
  EXPECT_NEAR(b.centre.x, 0, 1e-12);
  EXPECT_NEAR(b.centre.y, 1, 1e-12);
  s.ReAllocEdgSeg();
  EXPECT_TRUE(s.IsEdgAlloc(0));

  // Ids through the element numbers of another store's records, then shifted.
  Points<double> elems;
  // Record k carries the element number 100 + k. The remap replaces each id with the element
  // number of the record it points to, so id 5 becomes 105, and shifting by -100 afterwards
  // restores the first ids.
  for (int k = 0; k < pts.Count(); ++k) elems.AddElemPoint(pts.Pos(k), 100 + k, 16);
  s.RemapElmPntToPnt(elems);
  EXPECT_EQ(Id(s, 2, 1), 100 + Id(*n.object, 2, 1));
  s.PntAddLegacy(-100);
  EXPECT_TRUE(s.IsEqual(*n.object));
}

// ---- patches ----

namespace {

// The smallest edge Patch can work with: a segment it owns and a flag for IsNewPnt. Patch leaves
// its result in patchSeg, which comes from the base.
struct TestBEdge : BEdge {
  SObject<Seg> seg;
  bool newPnt = false;
  explicit TestBEdge(Seg* s, bool fresh = false) : newPnt(fresh) { seg.object = s; }
  // Fills in only the origin of the ray and leaves its direction as the caller had it.
  void CalcEdgeRay(BRay<double>& r, double t) const override { seg.object->CalcPnt(r.origin, t); }
  Seg const* EdgeSeg() const override { return seg.object; }
  bool IsNewPnt() const override { return newPnt; }
};

NurbsSegment<double>* ArcSeg(Points<double>& pts, int a, V3 const& mid, int b) {
  DynamicArray<int> ids;
  DynamicArray<double> w;
  // The ends reuse existing ids so that neighbouring arcs meet on one point, while mid is stored
  // as a new point on every call. It is a control point, so the curve is drawn towards it and does
  // not pass through it.
  for (int id : {a, pts.AddNewPoint(mid, 4), b}) ids.Add(id, 3), w.Add(1.0, 3);
  return new NurbsSegment<double>(pts, ids, w, 2, false);
}

}  // namespace

TEST(NSurf, PatchFillsFourThreeAndTwoEdges) {
  Points<double> src;
  const int c0 = src.AddNewPoint(V3(0, 0, 0), 8), c1 = src.AddNewPoint(V3(2, 0, 0), 8);
  const int c2 = src.AddNewPoint(V3(2, 2, 0), 8), c3 = src.AddNewPoint(V3(0, 2, 0), 8);
  struct Case {
    const char* name;
    std::vector<Seg*> segs;
  };
  std::vector<Case> cases;
  // In each case the segments form a closed loop, each one starting on the id where the one before
  // ends. With two edges that means going from c0 to c2 and back.
  cases.push_back({"four", {ArcSeg(src, c0, V3(1, -0.5, 0.5), c1), ArcSeg(src, c1, V3(2.5, 1, 0.5), c2),
                            ArcSeg(src, c2, V3(1, 2.5, 0.5), c3), ArcSeg(src, c3, V3(-0.5, 1, 0.5), c0)}});
  cases.push_back({"three", {ArcSeg(src, c0, V3(1, -0.5, 0.5), c1), ArcSeg(src, c1, V3(2.5, 1, 0.5), c2),
                             ArcSeg(src, c2, V3(0.8, 1.2, 0.7), c0)}});
  cases.push_back({"two", {ArcSeg(src, c0, V3(1, -1, 0.5), c2), ArcSeg(src, c2, V3(1, 1, 1), c0)}});
  for (Case& c : cases) {
    for (bool fresh : {false, true}) {
      Points<double> dest;
      // The edges live in src and the patch is built in dest, so ids cannot be carried over
      // directly and the remap translates them.
      Remap<double> remap(dest, src, 0);
      Container<BEdge> edges;
      // The edge takes ownership, so it gets a clone. The original is needed for the comparison
      // below and again in the second round.
      for (Seg* s : c.segs) Add(edges, new TestBEdge(s->Clone(), fresh));
      NSurf patch(dest);
      ASSERT_TRUE(patch.Patch(remap, edges)) << c.name;
      EXPECT_EQ(patch.Points(), &dest);
      for (int k = 0; k < edges.count; ++k) {
        Seg const* got = edges.items[k]->patchSeg.object;
        ASSERT_NE(got, nullptr) << c.name << " edge " << k;
        EXPECT_NEAR(SegDeviation(*got, *c.segs[k]), 0, 1e-9) << c.name << " edge " << k;
        EXPECT_GE(got->Pnt(0), 0);
      }
      // The patch's corners are stored once: the edges meet on shared ids.
      for (int k = 0; k < edges.count; ++k) {
        Seg const* a = edges.items[k]->patchSeg.object;
        // The modulo joins the last edge back to the first, so the loop has to close on ids too.
        Seg const* b = edges.items[(k + 1) % edges.count]->patchSeg.object;
        EXPECT_EQ(a->Pnt(a->Count() - 1), b->Pnt(0)) << c.name << " joint " << k;
      }
    }
    for (Seg* s : c.segs) delete s;
  }
}

TEST(NSurf, PatchRefusesWhatItCannotFill) {
  Points<double> src;
  const int a = src.AddNewPoint(V3(0, 0, 0), 8), b = src.AddNewPoint(V3(1, 0, 0), 8);
  const int c = src.AddNewPoint(V3(5, 5, 5), 8), d = src.AddNewPoint(V3(6, 5, 5), 8);
  Container<BEdge> one, apart, five;
  Add(one, new TestBEdge(new LineSegment<double>(src, a, b)));
  Add(apart, new TestBEdge(ArcSeg(src, a, V3(0.5, 1, 0), b)));  // two edges that do not meet
  Add(apart, new TestBEdge(ArcSeg(src, c, V3(5.5, 6, 5), d)));
  for (int k = 0; k < 5; ++k) Add(five, new TestBEdge(ArcSeg(src, a, V3(0.5, 1, 0), b)));
  Points<double> dest;
  Remap<double> remap(dest, src, 0);
  NSurf patch(dest);
  EXPECT_FALSE(patch.Patch(remap, one));
  EXPECT_FALSE(patch.Patch(remap, apart));
  EXPECT_FALSE(patch.Patch(remap, five));
  // A refused patch leaves the edges without a result segment.
  EXPECT_EQ(five.items[0]->patchSeg.object, nullptr);
}

// ---- extrusion and freezing over a topology ----

namespace {

// Every point's ray points up; the face extrudes by dist along it.
DynamicArray<BRay<double>> UpRays(Points<double> const& pts) {
  // Indexed by point id, so there is one ray for each point in the store at this moment. Points
  // added later have no ray.
  DynamicArray<BRay<double>> rays;
  for (int k = 0; k < pts.Count(); ++k) {
    BRay<double> r;
    r.origin = pts.Pos(k);
    r.dir = V3(0, 0, 1);
    rays.Add(r, pts.Count());
  }
  return rays;
}

std::vector<int> EdgeIds(Seg const& s) {
  std::vector<int> ids;
  for (int k = 0; k < s.Count(); ++k) ids.push_back(s.Pnt(k));
  return ids;
}

// The unit square [0,1]^2 as a NURBS face and the square [1,2]x[0,1] as a flat face sharing the
// edge x = 1 with it.
struct MixedPair {
  Points<double> pts;
  Container<Surf> surfs;
  int p[6];
  MixedPair() {
    // Points 0 to 2 lie along y = 0 and points 3 to 5 above them along y = 1.
    const V3 at[6] = {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 1, 0), V3(1, 1, 0), V3(2, 1, 0)};
    for (int k = 0; k < 6; ++k) p[k] = pts.AddNewPoint(at[k], 8);
    Add(surfs, MakeGrid(pts, {{p[0], p[3]}, {p[1], p[4]}}));
    Container<Seg> loop;
    Add(loop, new LineSegment<double>(pts, p[1], p[2]));
    Add(loop, new LineSegment<double>(pts, p[2], p[5]));
    Add(loop, new LineSegment<double>(pts, p[5], p[4]));
    // Runs from p4 to p1, while edge 1 of the NURBS face runs from p1 to p4. The shared edge uses
    // the same ids in opposite directions, as neighbours facing the same way do.
    Add(loop, new LineSegment<double>(pts, p[4], p[1]));
    Add(surfs, new FSurf(pts, loop));
  }
};

// One extrusion pass: the model's topology, a destination store and the shared edge table.
struct ExtrudeRun {
  Topo t;
  Points<double> dest;
  // Members are initialised in the order they are declared, so dest has to stay above remap, which
  // is built over it.
  Remap<double> remap;
  Container<Seg> edgeSegs;
  Container<Surf> out;
  DynamicArray<bool> selected;
  DynamicArray<BRay<double>> rays;
  ExtrudeRun(Container<Surf>& surfs, Points<double>& pts, std::initializer_list<bool> sel)
      : t(surfs, pts), remap(dest, pts, 0), rays(UpRays(pts)) {
    for (bool b : sel) selected.Add(b, 4);
  }
  // Every face of a run goes through the same remap and edgeSegs. That is how the second face
  // finds the points and the edge the first has already extruded, instead of making its own.
  bool Extrude(Surf const& s, double dist) { return s.Extrude(out, remap, edgeSegs, t.topo, selected, rays, dist, 4); }
};

}  // namespace

TEST(NSurfExtrude, TwoSelectedFacesShareTheExtrudedEdge) {
  for (bool nurbsFirst : {true, false}) {
    MixedPair m;
    ExtrudeRun run(m.surfs, m.pts, {true, true});
    Container<Surf>& out = run.out;
    int copyAt[2];
    for (int k : nurbsFirst ? std::vector<int>{0, 1} : std::vector<int>{1, 0}) {
      // The extruded copy is added first and its walls after it, so the count before the call is
      // the copy's index. Each face adds 1 copy and 3 walls, so the second copy sits at index 4.
      copyAt[k] = out.count;
      EXPECT_TRUE(run.Extrude(*m.surfs.items[k], 1.0));
    }
    // Three walls each; none on the shared edge.
    EXPECT_EQ(out.count, 8);
    Surf const& top = *out.items[copyAt[0]];
    Surf const& flat = *out.items[copyAt[1]];
    ASSERT_TRUE(top.IsNSurf());
    Seg const& shared = *top[0].items[1];  // x = 1 on the NURBS copy
    std::vector<int> a = EdgeIds(shared), b;
    for (int k = 0; k < flat.EdgCount(0); ++k) {
      Seg const& s = *flat[0].items[k];
      V3 mid;
      s.CalcPnt(mid, s.MidT());
      // Finds the shared edge by position, since its number on the flat copy is not assumed. The
      // other edges have their middles at x = 1.5 or x = 2.
      if (std::fabs(mid.x - 1) < 1e-9) b = EdgeIds(s);
    }
    // Neighbours run along their common edge in opposite directions, so one list is turned round
    // before the ids are compared.
    std::reverse(b.begin(), b.end());
    EXPECT_EQ(a, b) << (nurbsFirst ? "NURBS face first" : "flat face first");
    V3 p;
    shared.CalcPnt(p, shared.MidT());
    EXPECT_NEAR((p - V3(1, 0.5, 1)).Length(), 0, 1e-12);
  }
}

TEST(NSurfExtrude, OneFaceGetsAWallOnEveryEdge) {
  MixedPair m;
  ExtrudeRun run(m.surfs, m.pts, {true, false});
  // The wall on x = 1 stands on an edge the flat face shares: not every wall is on an open edge.
  EXPECT_FALSE(run.Extrude(*m.surfs.items[0], 1.0));
  EXPECT_EQ(run.out.count, 5);

  // Alone in its topology, every edge is open.
  Points<double> pts;
  Container<Surf> alone;
  Add(alone, MakePlane(pts, 3, 2));
  ExtrudeRun run2(alone, pts, {true});
  EXPECT_TRUE(run2.Extrude(*alone.items[0], 2.0));
  Container<Surf>& out2 = run2.out;
  ASSERT_EQ(out2.count, 5);
  // Starts at 1 because item 0 is the extruded copy.
  for (int k = 1; k < 5; ++k) {
    out2.items[k]->RefreshBoxRecur();
    // Each wall runs from the face's own edge (z = 0) to the extruded one (z = 2).
    BBox<double> const& b = out2.items[k]->Box();
    EXPECT_NEAR(b.min.z, 0, 1e-12);
    EXPECT_NEAR(b.max.z, 2, 1e-12);
  }
}

TEST(NSurfFreeze, OpenTwoByTwoOnItsOwnStoreIsOneQuadOfItsCorners) {
  Points<double> pts;
  Container<Surf> surfs;
  Add(surfs, MakePlane(pts, 2, 2));
  surfs.items[0]->SetElemSketchMat(3, 4, 5);
  Topo t(surfs, pts);
  Container<Pol> out;
  Container<DynamicArray<int>> edgePnts;
  const int before = pts.Count();
  surfs.items[0]->Freeze(out, pts, edgePnts, t.topo, 1);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(pts.Count(), before);
  NSurf const& n = static_cast<NSurf const&>(*surfs.items[0]);
  Pol const& q = *out.items[0];
  // The quad goes along V first. With U along +X and V along +Y that gives a normal of -Z, the
  // same side as the surface's own normal, so the polygon keeps the orientation.
  EXPECT_EQ(std::vector<int>(q.points.items, q.points.items + q.points.count),
            (std::vector<int>{Id(n, 0, 0), Id(n, 0, 1), Id(n, 1, 1), Id(n, 1, 0)}));
  EXPECT_EQ(q.elem, 3);
  EXPECT_EQ(q.sketch, 4);
  EXPECT_EQ(q.mat, 5);
  EXPECT_EQ(q.spare, 0);
  // One list of ids for each of the four edges, kept for the neighbours that are frozen later.
  EXPECT_EQ(edgePnts.count, 4);
}

TEST(NSurfFreeze, CollapsedCornerGivesATriangle) {
  Points<double> pts;
  const int a = pts.AddNewPoint(V3(0, 0, 1), 4), b = pts.AddNewPoint(V3(1, 0, 0), 4), c = pts.AddNewPoint(V3(1, 1, 0), 4);
  Container<Surf> surfs;
  Add(surfs, MakeGrid(pts, {{a, a}, {b, c}}));
  Topo t(surfs, pts);
  Container<Pol> out;
  Container<DynamicArray<int>> edgePnts;
  surfs.items[0]->Freeze(out, pts, edgePnts, t.topo, 1);
  ASSERT_EQ(out.count, 1);
  Pol const& p = *out.items[0];
  // The quad would be a, a, c, b. The repeated corner is dropped and a triangle is left.
  EXPECT_EQ(std::vector<int>(p.points.items, p.points.items + p.points.count), (std::vector<int>{a, c, b}));
}

TEST(NSurfFreeze, ClosedFaceMakesNoSeamTwins) {
  Points<double> pts;
  Container<Surf> surfs;
  Add(surfs, MakeTube(pts, 3));
  Topo t(surfs, pts);
  Container<Pol> out;
  Container<DynamicArray<int>> edgePnts;
  surfs.items[0]->Freeze(out, pts, edgePnts, t.topo, 2);
  ASSERT_GT(out.count, 0);
  // The first and last columns lie at the same place, so giving the seam new points on both sides
  // would leave pairs of ids at one position.
  EXPECT_TRUE(NoTwinPoints(out, pts));
  for (int k = 0; k < out.count; ++k) EXPECT_EQ(out.items[k]->points.count, 4);
}

TEST(NSurfFreeze, FlatAndNurbsFacesShareACurvedEdge) {
  // A NURBS face whose edge 0 bends in the plane z = 0, and a flat face below it bounded by the
  // same curve: frozen in either order and at a division below and above 2, the curve's ids
  // are the same in both faces' polygons.
  for (int div : {1, 4})
    for (bool nurbsFirst : {true, false}) {
      Points<double> pts;
      std::vector<double> P;
      // Row j = 0 has z = 0 and is bent by the middle item at y = -0.5. The other rows rise by 0.3
      // each and leave the plane.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) P.insert(P.end(), {double(i), j == 0 ? (i == 1 ? -0.5 : 0.0) : double(j), 0.3 * j});
      auto* n = new NSurf(pts);
      surftest::MakeNet(*n->surf.object, pts, 3, 3, 2, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, P);
      const int c2 = pts.AddNewPoint(V3(2, -2, 0), 4), c3 = pts.AddNewPoint(V3(0, -2, 0), 4);
      Container<Seg> loop;
      DynamicArray<int> curveIds;
      DynamicArray<double> w;
      // The flat face's curve is built on the same control ids as edge 0 of the NURBS face, so the
      // two faces share the edge by id and not just by shape.
      for (int i = 0; i < 3; ++i) curveIds.Add(Id(*n, i, 0), 3), w.Add(1.0, 3);
      Add(loop, new NurbsSegment<double>(pts, curveIds, w, 2, false));
      Add(loop, new LineSegment<double>(pts, Id(*n, 2, 0), c2));
      Add(loop, new LineSegment<double>(pts, c2, c3));
      Add(loop, new LineSegment<double>(pts, c3, Id(*n, 0, 0)));
      Container<Surf> surfs;
      Add(surfs, n);
      Add(surfs, new FSurf(pts, loop));
      Topo t(surfs, pts);
      Container<Pol> nurbsPols, flatPols;
      // Shared by both calls. The face frozen first records the ids it made along each edge, and
      // the second takes them from here. With a table for each face the curve would be divided
      // twice, leaving twin points.
      Container<DynamicArray<int>> edgePnts;
      if (nurbsFirst) surfs.items[0]->Freeze(nurbsPols, pts, edgePnts, t.topo, div);
      surfs.items[1]->Freeze(flatPols, pts, edgePnts, t.topo, div);
      if (!nurbsFirst) surfs.items[0]->Freeze(nurbsPols, pts, edgePnts, t.topo, div);
      SCOPED_TRACE(testing::Message() << "div " << div << (nurbsFirst ? ", NURBS first" : ", flat first"));
      ASSERT_EQ(flatPols.count, 1);
      ASSERT_GT(nurbsPols.count, 0);
      Container<Pol> all;
      // Gathers copies in one container because NoTwinPoints looks at a single set of polygons,
      // and a twin would only show up across the two faces.
      for (Container<Pol>* c : {&nurbsPols, &flatPols})
        for (int k = 0; k < c->count; ++k) Add(all, new Pol(pts, *c->items[k]));
      EXPECT_TRUE(NoTwinPoints(all, pts));
      // Every point of the flat polygon on the curve (y < 0 between the ends) is a NURBS quad's.
      std::set<int> quadIds;
      for (int k = 0; k < nurbsPols.count; ++k)
        for (int i = 0; i < nurbsPols.items[k]->points.count; ++i) quadIds.insert(nurbsPols.items[k]->points.items[i]);
      int onCurve = 0;
      Pol const& f = *flatPols.items[0];
      for (int i = 0; i < f.points.count; ++i) {
        const V3& q = pts.Pos(f.points.items[i]);
        // The curve dips to y = -0.25 at its lowest and the flat face's far corners lie at y = -2,
        // so a limit of -0.6 separates them clearly.
        if (q.y > -0.6 && q.y <= 0) {
          ++onCurve;
          EXPECT_TRUE(quadIds.count(f.points.items[i])) << "id " << f.points.items[i];
        }
      }
      // The curve is cut into at least two pieces, and both ends count: a division of 1 gives 2 *
      // 2 + 1 = 5 points and a division of 4 gives 2 * 4 + 1 = 9.
      EXPECT_EQ(onCurve, 2 * std::max(div, 2) + 1);
    }
}

}  // namespace n_surf_test
