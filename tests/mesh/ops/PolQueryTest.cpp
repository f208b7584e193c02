// Queries of one polygon: crossings with segments, planes, lines and open segments, point tests,
// bridge edges and chords, on squares in the XY plane.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OpsFixtures.h"
#include "mesh/ops/PolCut.h"

namespace pol_query_test {

using namespace opsfix;
using meshfix::FaceStore;

namespace {

// The unit square (0,0) (1,0) (1,1) (0,1), planar form built.
Pol& Square(Polys& m, double s = 1) {
  int p = AddLoop(m, {V3(0, 0, 0), V3(s, 0, 0), V3(s, s, 0), V3(0, s, 0)});
  m.pols.items[p]->Alloc2d();
  return *m.pols.items[p];
}

struct EdgeCase {
  const char* name;
  V3 a, b;
  int cuts;
  int vertexCuts;  // cuts snapped to vertices, with parameter exactly 0 or 1
};

}  // namespace

TEST(PolQuery, SegmentCrossingsAlongEdgesThroughVerticesAndInside) {
  const double tol = 1e-6;
  for (EdgeCase c : {
           EdgeCase{"along edge, longer at both ends", V3(-1, 0, 0), V3(2, 0, 0), 2, 2},
           EdgeCase{"through a vertex", V3(-1, -1, 0), V3(0.5, 0.5, 0), 1, 1},
           EdgeCase{"side to side", V3(-1, 0.5, 0), V3(2, 0.5, 0), 2, 0},
           EdgeCase{"ending inside", V3(-1, 0.5, 0), V3(0.5, 0.5, 0), 1, 0},
           EdgeCase{"wholly inside", V3(0.2, 0.5, 0), V3(0.8, 0.5, 0), 0, 0},
           EdgeCase{"parallel just within tol", V3(-1, 0.5e-6, 0), V3(2, 0.5e-6, 0), 2, 2},
           EdgeCase{"parallel just beyond tol", V3(-1, -2e-6, 0), V3(2, -2e-6, 0), 0, 0},
       }) {
    FaceStore s;
    Polys m(s);
    Pol& sq = Square(m);
    DynamicArray<PNTEDGPARAMPARAM> cuts;
    EXPECT_EQ(sq.intersectPolygonEdge(cuts, c.a, c.b, tol), c.cuts > 0) << c.name;
    ASSERT_EQ(cuts.count, c.cuts) << c.name;
    int vertices = 0;
    for (int j = 0; j < cuts.count; ++j) {
      const PNTEDGPARAMPARAM& r = cuts.items[j];
      if (r.pos >= 0) {
        ++vertices;
        EXPECT_TRUE(r.edgT == 0 || r.edgT == 1) << c.name;
        EXPECT_EQ(r.pnt, sq.points.items[r.pos]) << c.name;
        EXPECT_EQ(r.p, sq.Pos(r.pos)) << c.name;
      }
      // Every cut lies on the segment at its own parameter.
      V3 on = c.a + (c.b - c.a) * r.cutT;
      EXPECT_LT((on - r.p).Length(), 1e-5) << c.name;
    }
    EXPECT_EQ(vertices, c.vertexCuts) << c.name;
  }
}

// The cut's early skip rests on this: a segment said to be free of edge cuts gets none.
TEST(PolQuery, SegmentFreeOfEdgeCutsGetsNone) {
  const double tol = 1e-3;
  FaceStore s;
  Polys m(s);
  // A square with a notch, so that a segment can pass between its arms.
  int p = AddLoop(m, {V3(0, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(2, 3, 0), V3(2, 1, 0), V3(1, 1, 0), V3(1, 3, 0),
                      V3(0, 3, 0)});
  Pol& pol = *m.pols.items[p];
  pol.Alloc2d();
  struct Case {
    const char* name;
    V3 a, b;
    bool free;
  };
  for (Case c : {
           Case{"far to the side", V3(5, 0, 0), V3(6, 3, 0), true},
           Case{"in the notch, clear of its sides", V3(1.5, 2, 0), V3(1.5, 2.9, 0), true},
           Case{"beyond a corner by more than the reach", V3(-0.012, -0.012, 0), V3(-1, -1, 0), true},
           Case{"beyond a corner within the reach", V3(-0.01, -0.01, 0), V3(-1, -1, 0), false},
           Case{"crossing an arm", V3(-1, 2, 0), V3(1.5, 2, 0), false},
           Case{"wholly inside, clear of the edges", V3(0.5, 0.5, 0), V3(2.5, 0.5, 0), true},
           Case{"above an arm, crossing it in the face's plane", V3(-1, 2, 4), V3(1.5, 2, 4), false},
           Case{"above the notch", V3(1.5, 2, -4), V3(1.5, 2.9, 4), true},
       }) {
    DynamicArray<PNTEDGPARAMPARAM> cuts;
    pol.intersectPolygonEdge(cuts, c.a, c.b, tol);
    EXPECT_EQ(pol.IsEdgeCutFree(c.a, c.b, tol), c.free) << c.name;
    if (c.free) EXPECT_EQ(cuts.count, 0) << c.name;
  }
  // Every segment between points of a grid round the polygon and through its corners.
  const double at[] = {-0.5, -0.0111, -0.0109, 0, 0.5, 1, 1.5, 2, 2.0109, 2.5, 3, 3.0111, 3.5};
  std::vector<V3> ends;
  for (double x : at)
    for (double y : at) ends.push_back(V3(x, y, 0));
  int frees = 0;
  for (size_t i = 0; i < ends.size(); i += 3)
    for (size_t j = 1; j < ends.size(); j += 5) {
      DynamicArray<PNTEDGPARAMPARAM> cuts;
      pol.intersectPolygonEdge(cuts, ends[i], ends[j], tol);
      if (!pol.IsEdgeCutFree(ends[i], ends[j], tol)) continue;
      ++frees;
      EXPECT_EQ(cuts.count, 0) << i << " " << j;
    }
  EXPECT_GT(frees, 0);
}

TEST(PolQuery, AddCutSnapsToVerticesOnce) {
  FaceStore s;
  Polys m(s);
  Pol& sq = Square(m);
  DynamicArray<PNTEDGPARAMPARAM> cuts;
  // The end of edge 0 and the start of edge 1 are one vertex.
  intersectPolygonEdge_template_addCut(m.pnts, sq.points.items, 4, cuts, 0, 0.5, 1 - 1e-9, 1e-6, 1e-6);
  intersectPolygonEdge_template_addCut(m.pnts, sq.points.items, 4, cuts, 1, 0.5, 1e-9, 1e-6, 1e-6);
  ASSERT_EQ(cuts.count, 1);
  EXPECT_EQ(cuts.items[0].pos, 1);
  EXPECT_EQ(cuts.items[0].edgT, 1);
  // Beyond the segment's tolerance nothing is added.
  intersectPolygonEdge_template_addCut(m.pnts, sq.points.items, 4, cuts, 2, 1.1, 0.5, 1e-6, 1e-6);
  EXPECT_EQ(cuts.count, 1);
}

TEST(PolQuery, PlaneThroughOppositeCornersGivesTwoVertexCuts) {
  FaceStore s;
  Polys m(s);
  Pol& sq = Square(m, 2);
  CSys<double> plane;
  plane.O = V3(0, 0, 0);
  plane.K = UnitVec(V3(1, -1, 0));
  DynamicArray<PNTEDGPARAMPARAM> cuts;
  ASSERT_TRUE(sq.intersectPolygonPlanePrecise(cuts, plane, 1e-9));
  ASSERT_EQ(cuts.count, 2);
  EXPECT_EQ(cuts.items[0].pos, 0);
  EXPECT_EQ(cuts.items[1].pos, 2);
  for (int j = 0; j < 2; ++j) EXPECT_EQ(cuts.items[j].edgT, 0);
  EXPECT_EQ(cuts.items[0].cutT, 0);
  EXPECT_NEAR(std::fabs(cuts.items[1].cutT), std::sqrt(8.0), 1e-12);
  // A plane missing the square cuts nothing.
  plane.O = V3(5, 0, 0);
  EXPECT_FALSE(sq.intersectPolygonPlanePrecise(cuts, plane, 1e-9));
}

TEST(PolQuery, OpenSegmentCountsVertexPassagesOnce) {
  FaceStore s;
  Polys m(s);
  Pol& sq = Square(m);
  EXPECT_EQ(sq.intersectPolygonOpenEdge(V3(-1, -1, 0), V3(2, 2, 0), 1e-6), 2);  // corners 0 and 2
  EXPECT_EQ(sq.intersectPolygonOpenEdge(V3(-1, 2, 0), V3(2, -1, 0), 1e-6), 2);  // corners 3 and 1
  // Through the loop's first point only: seen at the start of edge 0 and the end of edge 3.
  EXPECT_EQ(sq.intersectPolygonOpenEdge(V3(-1, 1, 0), V3(1, -1, 0), 1e-6), 1);
  EXPECT_EQ(sq.intersectPolygonOpenEdge(V3(0.5, 0.5, 0), V3(3, 0.5, 0), 1e-6), 1);
}

TEST(PolQuery, AxisAndAbscissaCrossings) {
  FaceStore s;
  Polys m(s);
  Pol& sq = Square(m);
  V3 out;
  struct Case {
    double angle;  // of the direction from the plane
    bool want;
  };
  for (Case c : {Case{0, false}, Case{0.0009, false}, Case{0.0011, true}, Case{1.0, true}}) {
    V3 dir(std::cos(c.angle), 0, std::sin(c.angle));
    EXPECT_EQ(sq.IntersectPolygonAxis(out, V3(0.5, 0.5, -0.0001), dir, 1e-9), c.want) << c.angle;
  }
  EXPECT_TRUE(sq.IntersectPolygonAxis(out, V3(0.5, 0.5, 3), V3(0, 0, 1), 1e-9));
  EXPECT_EQ(out, V3(0.5, 0.5, 0));
  // A segment starting on the plane does not cross it; one ending on it does.
  EXPECT_FALSE(sq.intersectPolygonAbscissa(out, V3(0.5, 0.5, 0), V3(0.5, 0.5, 1), 1e-9));
  EXPECT_TRUE(sq.intersectPolygonAbscissa(out, V3(0.5, 0.5, 1), V3(0.5, 0.5, 0), 1e-9));
  EXPECT_FALSE(sq.intersectPolygonAbscissa(out, V3(0.5, 0.5, 2), V3(0.5, 0.5, 1), 1e-9));
  EXPECT_FALSE(sq.intersectPolygonAbscissa(out, V3(3, 3, 1), V3(3, 3, -1), 1e-9));
}

TEST(PolQuery, PointTests) {
  FaceStore s;
  Polys m(s);
  Pol& sq = Square(m);
  int e;
  double t;
  // An edge's end vertex: parameter 1 on the first edge found.
  ASSERT_TRUE(sq.IsPntOnEdgePolygon(V3(1, 0, 0), e, t, 1e-9));
  EXPECT_EQ(e, 0);
  EXPECT_EQ(t, 1);
  ASSERT_TRUE(sq.IsPntOnEdgePolygon(V3(1, 0.25, 0), e, t, 1e-9));
  EXPECT_EQ(e, 1);
  EXPECT_DOUBLE_EQ(t, 0.25);
  EXPECT_FALSE(sq.IsPntOnEdgePolygon(V3(0.5, 0.5, 0), e, t, 1e-9));
  EXPECT_EQ(e, -1);
  EXPECT_TRUE(sq.IsPntInsidePolygon(V3(0.5, 0.5, 7), 1e-9));
  EXPECT_FALSE(sq.IsPntInsidePolygon(V3(1.5, 0.5, 0), 1e-9));
  EXPECT_FALSE(sq.IsPntInsidePolygon(V3(1, 1, 0), 1e-9));  // a vertex is outside
  EXPECT_TRUE(sq.IsPntOnPolygonCS(V3(4, 4, 1e-10), 1e-9));
  EXPECT_FALSE(sq.IsPntOnPolygonCS(V3(0.5, 0.5, 1e-8), 1e-9));
  CSys<double> cs;
  cs.O = V3(0, 0, 0);
  cs.K = V3(0, 0, 1);
  EXPECT_TRUE(sq.IsPolOnCS(cs, 1e-9));
  cs.O = V3(0, 0, 1);
  EXPECT_FALSE(sq.IsPolOnCS(cs, 1e-9));
  EXPECT_TRUE(sq.IsPolEdgOnLine(0, V3(-3, 0, 0), V3(5, 0, 0), 1e-9));
  EXPECT_FALSE(sq.IsPolEdgOnLine(1, V3(-3, 0, 0), V3(5, 0, 0), 1e-9));
  double d1, d2;
  sq.CalculatePnt2PolDist(d1, d2, V3(3, 3, 2), V3(0, 0, -0.5));
  EXPECT_DOUBLE_EQ(d1, 2);
  EXPECT_DOUBLE_EQ(d2, 0.5);
  V3 q(0.9, -0.2, 0);
  EXPECT_EQ(sq.CalcNearestPntI(q), 1);
  V3 r(0.5, 1.1, 0);
  EXPECT_EQ(sq.calculateNearestEdgIndex(r), 2);
  int pnt = -1, pos = -1;
  V3 near1(1 + 1e-7, 0, 0);
  EXPECT_TRUE(sq.roundPntToEdgePoints(pnt, pos, nullptr, near1, 0, 1e-6));
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(pnt, sq.points.items[1]);
}

// A 4x4 square with a 2x2 hole, the hole joined to the outline by one bridge run both ways.
TEST(PolQuery, BridgeEdgesOfASquareWithAHole) {
  FaceStore s;
  Polys m(s);
  for (V3 p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(1, 1, 0), V3(1, 3, 0), V3(3, 3, 0),
               V3(3, 1, 0)})
    NewPnt(m, p);
  int p = AddIds(m, {0, 1, 2, 3, 0, 4, 5, 6, 7, 4});
  Pol& pol = *m.pols.items[p];
  pol.Alloc2d();
  // Edge 4 runs 0 -> 4 and edge 9 runs 4 -> 0.
  EXPECT_TRUE(pol.IsJumperEdg(4));
  EXPECT_TRUE(pol.IsJumperEdg(9));
  EXPECT_TRUE(pol.IsJumperEdg(4, 9));
  EXPECT_FALSE(pol.IsJumperEdg(0));
  EXPECT_FALSE(pol.IsJumperEdg(4, -1));
  DynamicArray<int> multi;
  pol.GetEdgMultiEdg(multi, 9);
  EXPECT_EQ(meshfix::Vec(multi), (std::vector<int>{4, 9}));
  EXPECT_TRUE(pol.checkEdgeDirection(0, 4, 4));
  EXPECT_FALSE(pol.checkEdgeDirection(4, 0, 4));
  EXPECT_TRUE(pol.checkEdgeDirection(3, 4));  // the point after position 3 is the one at 4
  // Runs between the listed positions, the last closing back to the first: 0 1 2 3 0 and 4 5 6 7 4;
  // a key that is a run's second or last point gives both of them.
  struct RunCase {
    std::vector<int> positions;
    int key;
    bool found;
    int first, last;
  };
  for (const RunCase& c : {RunCase{{0, 5}, 5, true, 5, 4}, RunCase{{0, 5}, 4, true, 5, 4}, RunCase{{0, 5}, 1, true, 1, 0},
                           RunCase{{0, 5}, 6, false, -1, -1}, RunCase{{10, 5}, 1, true, 1, 0},
                           RunCase{{0, 1, 5}, 1, false, -1, -1}, RunCase{{5}, 5, false, -1, -1}}) {
    DynamicArray<int> at;
    for (int k : c.positions) at.Add(k, 4);
    int first = -1, last = -1;
    EXPECT_EQ(pol.GetEdgPnt0_PolPnt_next_previous(at, 0, c.key, first, last), c.found) << c.key;
    EXPECT_EQ(first, c.first) << c.key;
    EXPECT_EQ(last, c.last) << c.key;
  }
  // The chord test is local: from an edge point, inward is inside and outward is not; a free
  // point meeting a bridge edge is inside.
  PNTEDGPARAMPARAM a, b;
  a.edg = 0;
  a.p = V3(2, 0, 0);
  b.p = V3(2, 0.5, 0);
  b.pnt = 99;
  EXPECT_TRUE(pol.IsCutEdgInsidePolygon(a, b, 1e-9));
  b.p = V3(2, -0.5, 0);
  EXPECT_FALSE(pol.IsCutEdgInsidePolygon(a, b, 1e-9));
  a.edg = 4;
  a.p = V3(0.5, 0.5, 0);
  EXPECT_TRUE(pol.IsCutEdgInsidePolygon(b, a, 1e-9));
}

TEST(PolQuery, ChordsFromVerticesAndEdges) {
  FaceStore s;
  Polys m(s);
  // An L: the reflex corner is position 3 at (1, 1).
  int p = AddLoop(m, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0)});
  Pol& l = *m.pols.items[p];
  l.Alloc2d();
  PNTEDGPARAMPARAM at3, c;
  at3.pos = 3;
  at3.pnt = l.points.items[3];
  at3.p = l.Pos(3);
  c.p = V3(0.5, 0.5, 0);
  c.pnt = 77;
  EXPECT_TRUE(l.IsCutEdgInsidePolygon(at3, c, 1e-9));
  c.p = V3(1.5, 1.5, 0);  // into the notch
  EXPECT_FALSE(l.IsCutEdgInsidePolygon(at3, c, 1e-9));
  // Both cuts on edges of one polygon, and their shared edge.
  PNTEDGPARAMPARAM e0, e1;
  e0.edg = 0;
  e1.pos = 1;
  EXPECT_EQ(l.checkPointsEdge(e0, e1), 0);
  e1.pos = 4;
  EXPECT_EQ(l.checkPointsEdge(e0, e1), -1);
  // Every road of the answer on the six-corner loop: a cut at a vertex has pos, one inside an
  // edge has edg (-1 elsewhere). The edge between two vertices is the one that starts at the
  // earlier of them, across the loop's seam too.
  struct Case {
    int pos1, edg1, pos2, edg2, want;
  };
  const Case cases[] = {
      {3, -1, 4, -1, 3},   // the next vertex: c1's edge
      {3, -1, 2, -1, 2},   // the previous vertex: c2's edge
      {0, -1, 5, -1, 5},   // the previous vertex across the seam
      {5, -1, 0, -1, 5},   // the next vertex across the seam
      {3, -1, 1, -1, -1},  // no shared edge
      {3, -1, -1, 3, 3},   // inside the edge that starts at c1
      {3, -1, -1, 2, 2},   // inside the edge that ends at c1
      {3, -1, -1, 4, -1},  // inside an edge away from c1
      {-1, 2, -1, 2, 2},   // both inside one edge
      {-1, 2, -1, 3, -1},  // inside two edges
      {-1, 5, 0, -1, 5},   // c2 at the end of c1's edge, across the seam
  };
  for (const Case& k : cases) {
    PNTEDGPARAMPARAM c1, c2;
    c1.pos = k.pos1, c1.edg = k.edg1, c2.pos = k.pos2, c2.edg = k.edg2;
    EXPECT_EQ(l.checkPointsEdge(c1, c2), k.want) << k.pos1 << " " << k.edg1 << " " << k.pos2 << " " << k.edg2;
  }
}

}  // namespace pol_query_test
