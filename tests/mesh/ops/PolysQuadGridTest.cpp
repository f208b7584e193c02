/*
 * Builds small polygon meshes, splits their quads into rectangular grids with CalculateQuadGrids,
 * and checks the four-corner records that CalcQPol and CalculateAdjacentQPol fill for single
 * polygons. Points go in first, then polygons that refer to them by index, then
 * topoPol.AllocPntPolI before a populated mesh is split or a neighbour is sought; CalcQPol on a
 * lone polygon runs without it. The split's results land in Grids, and ExpectSound compares them
 * with the corner lists in the mesh, so a grid may be turned or mirrored and still pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "OpsFixtures.h"
#include "mesh/ops/QuadPolygon.h"

namespace polys_quad_grid_test {

using namespace opsfix;
using meshfix::FaceStore;

namespace {

// Quads (i, j) for i < w, j < h over points at (i, j), kept where keep says; pnt maps a grid
// point to its index, so bands and twisted tori glue their seams there.
void Patch(Polys& m, int w, int h, const std::function<int(int, int)>& pnt,
           const std::function<bool(int, int)>& keep = nullptr) {
  // pnt is asked for i up to w and j up to h, one past the last quad, so a mapping that closes a
  // seam has to wrap those values itself.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (!keep || keep(i, j)) AddIds(m, {pnt(i, j), pnt(i + 1, j), pnt(i + 1, j + 1), pnt(i, j + 1)});
}

// Sizes count quads, so (w + 1) * (h + 1) points are added. With w = 3 and first = 0, grid point
// (1, 2) is index 2 * 4 + 1 = 9. The mapping holds copies of its numbers and stays usable after
// the return.
std::function<int(int, int)> PlanePoints(Polys& m, int w, int h) {
  int first = m.pnts.Count();
  for (int j = 0; j <= h; ++j)
    for (int i = 0; i <= w; ++i) NewPnt(m, V3(i, j, 0));
  return [=](int i, int j) { return first + j * (w + 1) + i; };
}

// Results of one split: pols and pnts are parallel, entry k of each describing the same grid.
struct Grids {
  DynamicArray<int> quads;
  Container<DynamicGrid<int>> pols, pnts;
};

// Every quad in exactly one grid, and every point grid cell ringed by its quad's corners.
void ExpectSound(const Polys& m, const Grids& g) {
  std::map<int, int> seen;
  // A failed ASSERT leaves just this helper; the calling test carries on.
  ASSERT_EQ(g.pols.count, g.pnts.count);
  for (int k = 0; k < g.pols.count; ++k) {
    const DynamicGrid<int>& pg = *g.pols.items[k];
    const DynamicGrid<int>& pt = *g.pnts.items[k];
    // A row of n quads has n + 1 points, and cell (r, l) has its corners at (r, l) to (r + 1, l +
    // 1) of the point grid.
    ASSERT_EQ(pt.nU, pg.nU + 1);
    ASSERT_EQ(pt.nV, pg.nV + 1);
    for (int r = 0; r < pg.nU; ++r)
      for (int l = 0; l < pg.nV; ++l) {
        const int pol = pg[r][l];
        ++seen[pol];
        // Exactly four indices are read, so a grid cell must name a quad. Sets ignore the starting
        // corner and the direction of turning.
        std::set<int> want(m.pols.items[pol]->points.items, m.pols.items[pol]->points.items + 4);
        std::set<int> got = {pt[r][l], pt[r + 1][l], pt[r + 1][l + 1], pt[r][l + 1]};
        EXPECT_EQ(got, want) << "grid " << k << " cell " << r << ", " << l;
      }
  }
  for (int q = 0; q < g.quads.count; ++q) EXPECT_EQ(seen[g.quads.items[q]], 1) << "quad " << g.quads.items[q];
  // Looking up a listed quad adds it to seen, so a larger size means that a grid holds a polygon
  // absent from quads, and a smaller one that quads repeats an entry.
  EXPECT_EQ(int(seen.size()), g.quads.count);
}

// Axes only; the origin is not set here. CalcQPol takes the frame by reference and places its
// origin, as the triangle test checks.
CSys<double> World() {
  CSys<double> cs;
  cs.I = V3(1, 0, 0);
  cs.J = V3(0, 1, 0);
  cs.K = V3(0, 0, 1);
  return cs;
}

}  // namespace

TEST(PolysQuadGrid, RectangleIsOneGrid) {
  FaceStore s;
  Polys m(s);
  Patch(m, 3, 2, PlanePoints(m, 3, 2));
  m.topoPol.AllocPntPolI();
  Grids g;
  m.CalculateQuadGrids(g.quads, g.pols, g.pnts);
  ASSERT_EQ(g.pols.count, 1);
  // Products leave open which way the grid lies: 3 * 2 quads and 4 * 3 points.
  EXPECT_EQ(g.pols.items[0]->nU * g.pols.items[0]->nV, 6);
  EXPECT_EQ(g.pnts.items[0]->nU * g.pnts.items[0]->nV, 12);
  ExpectSound(m, g);
}

TEST(PolysQuadGrid, LShapeGivesACornerGridAndTheLeg) {
  FaceStore s;
  Polys m(s);
  // Keeps five quads, two arms of three sharing the quad at (0, 0). Whichever arm takes that
  // corner, the other is left with two.
  Patch(m, 3, 3, PlanePoints(m, 3, 3), [](int i, int j) { return i == 0 || j == 0; });
  m.topoPol.AllocPntPolI();
  Grids g;
  m.CalculateQuadGrids(g.quads, g.pols, g.pnts);
  EXPECT_EQ(g.pols.count, 2);
  ExpectSound(m, g);
}

TEST(PolysQuadGrid, ClosedBandsPlaceEveryQuadOnce) {
  struct Case { const char* name; int w, h, shift; bool closedV; };
  for (const Case& c : {Case{"cylinder", 6, 3, 0, false}, Case{"torus", 5, 4, 0, true},
                        Case{"twisted torus", 5, 4, 1, true}}) {
    FaceStore s;
    Polys m(s);
    // A torus leaves its last row of points unused: it coincides with row 0, and the mapping wraps
    // before reaching it.
    for (int j = 0; j < c.h + 1; ++j)
      for (int i = 0; i < c.w; ++i) {
        const double a = 2 * M_PI * i / c.w, b = 2 * M_PI * j / c.h;
        NewPnt(m, c.closedV ? V3((3 + std::cos(b)) * std::cos(a), (3 + std::cos(b)) * std::sin(a), std::sin(b))
                            : V3(std::cos(a), std::sin(a), j));
      }
    const int rows = c.closedV ? c.h : c.h + 1;
    auto pnt = [&](int i, int j) {
      // Crossing the seam in i also moves up by shift rows. In the twisted torus (w = 5, four
      // rows) point (5, 0) becomes (0, 1), index 5, and (5, 3) becomes (0, 4), which wraps to
      // index 0.
      if (i >= c.w) {
        i -= c.w;
        j += c.shift;
      }
      return (j % rows) * c.w + i;
    };
    Patch(m, c.w, c.h, pnt);
    m.topoPol.AllocPntPolI();
    Grids g;
    m.CalculateQuadGrids(g.quads, g.pols, g.pnts);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(g.quads.count, c.w * c.h);
    ExpectSound(m, g);
  }
}

TEST(PolysQuadGrid, OppositeOrientationsStayApart) {
  FaceStore s;
  Polys m(s);
  auto p = PlanePoints(m, 2, 1);
  AddIds(m, {p(0, 0), p(1, 0), p(1, 1), p(0, 1)});
  // Both quads run the shared edge from (1, 0) to (1, 1); neighbours that turn alike would run it
  // in opposite directions.
  AddIds(m, {p(1, 0), p(1, 1), p(2, 1), p(2, 0)});  // turns the other way
  m.topoPol.AllocPntPolI();
  Grids g;
  m.CalculateQuadGrids(g.quads, g.pols, g.pnts);
  EXPECT_EQ(g.pols.count, 2);
  ExpectSound(m, g);
}

TEST(PolysQuadGrid, NothingWithoutQuads) {
  FaceStore s;
  Polys m(s);
  Grids g;
  // An empty mesh must be accepted too, even before any topology is allocated.
  m.CalculateQuadGrids(g.quads, g.pols, g.pnts);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0.5, 2, 0), V3(0, 1, 0)});
  m.topoPol.AllocPntPolI();
  m.CalculateQuadGrids(g.quads, g.pols, g.pnts);
  EXPECT_EQ(g.quads.count, 0);
  EXPECT_EQ(g.pols.count, 0);
  EXPECT_EQ(g.pnts.count, 0);
}

TEST(PolysQuadGrid, TriangleRecordHasOneCollapsedSide) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 1, 0)});  // shortest edge: from corner 1 to 2
  QuadPolygon<double> q;
  CSys<double> frame = World();
  ASSERT_TRUE(m.CalcQPol(q, frame, 0, 0, nullptr, nullptr));
  ASSERT_EQ(q.pnts.count, 3);
  int collapsed = 0, opposite = -1;
  // Corners hold positions in q.pnts, which in turn holds mesh point indices. Four corners over
  // three points must repeat one, and the side between the repeats has no length.
  for (int k = 0; k < 4; ++k)
    if (q.pnts.items[q.corners.items[k]] == q.pnts.items[q.corners.items[(k + 1) % 4]]) {
      ++collapsed;
      opposite = q.pnts.items[q.corners.items[k]];
    }
  EXPECT_EQ(collapsed, 1);
  EXPECT_EQ(opposite, 0);  // the vertex facing the shortest edge is taken twice
  const V3 c0 = m.pnts.Pos(q.pnts.items[q.corners.items[0]]);
  EXPECT_NEAR((frame.O - c0).Length(), 0, 1e-12);
}

TEST(PolysQuadGrid, PentagonTakesItsSharpestCornersInOrder) {
  // Listed from each corner: the outline's turning is read from the polygon's facing normal.
  for (int start = 0; start < 5; ++start) {
    FaceStore s;
    Polys m(s);
    // The angles are 90 degrees at points 0 and 1, about 96 at 2 and 4, and about 169 at 3, so
    // point 3 is the one that is no corner.
    const V3 pos[5] = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(1, 2.1, 0), V3(0, 2, 0)};
    for (const V3& p : pos) NewPnt(m, p);
    DynamicArray<int> l;
    for (int k = 0; k < 5; ++k) l.Add((k + start) % 5, 8);
    m.AddPol(l, 8);
    QuadPolygon<double> q;
    CSys<double> frame = World();
    ASSERT_TRUE(m.CalcQPol(q, frame, 0, 1, nullptr, nullptr)) << start;
    std::vector<int> got;
    for (int k = 0; k < 4; ++k) got.push_back(q.pnts.items[q.corners.items[k]]);
    // The outline runs the planar form's way, against the polygon's; corner 0 is the box minimum.
    EXPECT_EQ(got, (std::vector<int>{0, 4, 2, 1})) << "listed from " << start;
    int descents = 0;  // outline order, cyclically: one step back round the end
    // Positions 1, 3, 4, 0 step back once, from 4 to 0; the same corners reversed would step back
    // three times.
    for (int k = 0; k < 4; ++k) descents += q.corners.items[(k + 1) % 4] < q.corners.items[k];
    EXPECT_EQ(descents, 1);
  }
}

TEST(PolysQuadGrid, AdjacentRecordPutsTheSharedEdgeOpposite) {
  FaceStore s;
  Polys m(s);
  Patch(m, 2, 1, PlanePoints(m, 2, 1));
  m.topoPol.AllocPntPolI();
  QuadPolygon<double> a, b;
  CSys<double> frame = World();
  ASSERT_TRUE(m.CalcQPol(a, frame, 0, 0, nullptr, nullptr));
  Container2D<QuadPolygon<double>> done;
  // Side 1 of the first square is its edge x = 1 (from (1, 0) to (1, 1)).
  int side = -1;
  // Side k runs from corner k to corner k + 1. It is searched for because the record may start at
  // a different corner than the polygon.
  for (int k = 0; k < 4; ++k) {
    const V3 p = m.pnts.Pos(a.pnts.items[a.corners.items[k]]);
    const V3 q = m.pnts.Pos(a.pnts.items[a.corners.items[(k + 1) % 4]]);
    if (p.x == 1 && q.x == 1) side = k;
  }
  ASSERT_GE(side, 0);
  ASSERT_TRUE(m.CalculateAdjacentQPol(b, a, done, side, 0));
  EXPECT_EQ(b.polI, 1);
  // With side = 1, o is 3: corner 3 of b meets corner 2 of a, and corner 0 of b meets corner 1 of
  // a. The two records run the shared edge in opposite directions, and side of b faces away from
  // a, so stepping on with the same number keeps the direction.
  const int o = (side + 2) % 4;
  EXPECT_EQ(b.pnts.items[b.corners.items[o]], a.pnts.items[a.corners.items[(side + 1) % 4]]);
  EXPECT_EQ(b.pnts.items[b.corners.items[(o + 1) % 4]], a.pnts.items[a.corners.items[side]]);
  // The far side of the second square has no neighbour.
  QuadPolygon<double> c;
  EXPECT_FALSE(m.CalculateAdjacentQPol(c, b, done, side, 0));
}

}  // namespace polys_quad_grid_test
