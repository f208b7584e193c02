// Quad-grid records and the grids read from them: sides, node points, edge arc lengths, node
// distances and the frame of a side's button.
#include "mesh/ops/QuadPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quad_polygon_test {

namespace {

std::vector<int> Items(const DynamicArray<int>& a) { return std::vector<int>(a.items, a.items + a.count); }

// Corners are positions in the outline, not point indices, and polPnts simply numbers those
// positions from 0. A triangle repeats its last corner, as in {0, 1, 2, 2}. The lists are appended
// to, so a record that has been filled before must be emptied first.
void Fill(QuadPolygon<double>& q, int polI, std::vector<int> pnts, std::vector<int> corners) {
  q.polI = polI;
  for (size_t i = 0; i < pnts.size(); ++i) {
    q.pnts.Add(pnts[i], 4);
    q.polPnts.Add(int(i), 4);
  }
  for (int k = 0; k < 4; ++k) q.corners[k] = corners[size_t(k)];
}

// A grid of nU x nV unit squares over points (i, j, 0), point index i * (nV + 1) + j.
struct UnitGrid {
  Points<double> points;
  Container2D<QuadPolygon<double>> quads;

  UnitGrid(int nU, int nV) {
    for (int i = 0; i <= nU; ++i)
      for (int j = 0; j <= nV; ++j) points.AddNewPoint(Vec3<double>(i, j, 0), 8);
    quads.grid = AllocContainer2D<QuadPolygon<double>>(quads.nU, quads.nV, nU, nV);
    auto node = [&](int i, int j) { return i * (nV + 1) + j; };
    // Side 0 runs from (u, v) to (u + 1, v), and sides 1 to 3 follow round the square. In a 2 x 3
    // grid the quad (1, 2) gets polI 1 * 3 + 2 = 5 and the points 6, 10, 11, 7.
    for (int u = 0; u < nU; ++u)
      for (int v = 0; v < nV; ++v)
        Fill(*quads.grid[u][v], u * nV + v, {node(u, v), node(u + 1, v), node(u + 1, v + 1), node(u, v + 1)},
             {0, 1, 2, 3});
  }
};

// Holds the results of one measuring run. For each quad edgeIdx gives the entries in edges of its
// sides 0, 1, 2 and 3 as x, y, z and w.
struct Measured {
  DynamicGrid<Vec2<double>> dist;
  Container<DynamicArray<double>> edges;
  DynamicGrid<Vec4<int>> edgeIdx;

  // With alongEdges 0 a side counts as the straight line between its corners; with 1 its length
  // follows the points in between.
  Measured(UnitGrid& g, int alongEdges) {
    CalculateDistancesFromQuadGrid(dist, edges, edgeIdx, g.points, g.quads, alongEdges, 0, 0);
  }
};

}  // namespace

TEST(QuadPolygon, SidesWalkTheOutlineAndReadInGridDirection) {
  QuadPolygon<double> fresh;
  EXPECT_EQ(fresh.polI, -1);
  EXPECT_EQ(fresh.corners.count, 4);
  EXPECT_EQ(fresh.pnts.count, 0);

  QuadPolygon<double> quad;
  Fill(quad, 0, {10, 11, 12, 13}, {0, 1, 2, 3});
  QuadPolygon<double> six;
  Fill(six, 1, {10, 11, 12, 13, 14, 15}, {0, 2, 3, 5});
  QuadPolygon<double> tri;
  Fill(tri, 2, {10, 11, 12}, {0, 1, 2, 2});
  // The corners {0, 2, 3, 5} give the six-point outline a middle point on sides 0 and 2, and its
  // side 3 wraps from position 5 back to 0. The reverse flag turns sides 2 and 3, which run
  // against the grid in outline order, so side 1 reads 12, 13 either way. Side 2 of the triangle
  // starts and ends at the same corner and yields one point.
  const struct {
    const QuadPolygon<double>* q;
    int side;
    bool reverse;
    std::vector<int> pnts;
  } cases[] = {
      {&quad, 0, false, {10, 11}}, {&quad, 3, false, {13, 10}}, {&quad, 2, true, {13, 12}},
      {&six, 0, false, {10, 11, 12}}, {&six, 1, false, {12, 13}}, {&six, 3, false, {15, 10}},
      {&six, 3, true, {10, 15}},  {&six, 1, true, {12, 13}},    {&tri, 2, true, {12}},
  };
  for (const auto& c : cases) {
    DynamicArray<int> out;
    c.q->CalcEdgPnts(out, c.side, c.reverse);
    EXPECT_EQ(Items(out), c.pnts) << c.q->polI << " side " << c.side << " " << c.reverse;
  }

  // Reading in grid direction reverses what out held as well.
  DynamicArray<int> out;
  out.Add(99, 4);
  // Side 2 covers positions 3, 4, 5, so out holds 99, 3, 4, 5 before the whole list is turned
  // round.
  six.CalcEdgPolPntI(out, 2, true);
  EXPECT_EQ(Items(out), (std::vector<int>{5, 4, 3, 99}));

  // A deep copy shares no storage.
  SObject<QuadPolygon<double>> copy;
  copy.object = six.Clone();
  six.pnts.items[0] = -5;
  EXPECT_EQ(copy.object->pnts.items[0], 10);
  EXPECT_EQ(copy.object->corners[3], 5);
}

TEST(QuadPolygon, GridsOfUnitSquaresShareEveryEdgeOnce) {
  // The edge count is nU * (nV + 1) + nV * (nU + 1); for 2 x 3 that is 8 + 9 = 17. A shared edge
  // stored twice would raise it.
  const struct {
    int nU, nV, edges;
  } cases[] = {{1, 1, 4}, {2, 3, 17}, {3, 1, 10}};
  for (const auto& c : cases) {
    UnitGrid g(c.nU, c.nV);
    DynamicGrid<int> nodes;
    CalculatePntGridFromQuadGrid(nodes, g.quads);
    ASSERT_EQ(nodes.nU, c.nU + 1);
    ASSERT_EQ(nodes.nV, c.nV + 1);
    for (int u = 0; u <= c.nU; ++u)
      for (int v = 0; v <= c.nV; ++v) EXPECT_EQ(nodes[u][v], u * (c.nV + 1) + v) << u << "," << v;

    DynamicArray<int> pols;
    ExportPolIfromQuadGrid(pols, g.quads);
    ASSERT_EQ(pols.count, c.nU * c.nV);
    for (int i = 0; i < pols.count; ++i) EXPECT_EQ(pols.items[i], i);

    // The sides are straight, so both ways of measuring must agree.
    for (int along = 0; along < 2; ++along) {
      Measured m(g, along);
      EXPECT_EQ(m.edges.count, c.edges) << c.nU << "x" << c.nV;
      for (int u = 0; u < c.nU; ++u)
        for (int v = 0; v < c.nV; ++v) {
          // Side 0 of a quad is side 2 of its neighbour at v - 1, and side 3 is side 1 of the
          // neighbour at u - 1.
          if (v > 0) EXPECT_EQ(m.edgeIdx[u][v].x, m.edgeIdx[u][v - 1].z);
          if (u > 0) EXPECT_EQ(m.edgeIdx[u][v].w, m.edgeIdx[u - 1][v].y);
        }
      for (int u = 0; u <= c.nU; ++u)
        for (int v = 0; v <= c.nV; ++v) {
          EXPECT_DOUBLE_EQ(m.dist[u][v].x, u) << along << " " << u << "," << v;
          EXPECT_DOUBLE_EQ(m.dist[u][v].y, v) << along << " " << u << "," << v;
        }
    }
  }
}

TEST(QuadPolygon, CurvedAndCollapsedSides) {
  // A 1 x 1 grid whose side 0 bends up through a middle point, and whose top side has collapsed
  // into one point (a triangle repeating its last corner).
  UnitGrid g(1, 1);
  const int mid = g.points.AddNewPoint(Vec3<double>(0.5, 0, 0.5), 8);
  QuadPolygon<double>& q = *g.quads.grid[0][0];
  // Fill appends, so both lists are emptied before the new outline goes in.
  EXPECT_TRUE(q.pnts.ReAlloc(0));
  EXPECT_TRUE(q.polPnts.ReAlloc(0));
  // Points 2 and 3 are the grid nodes (1, 0) and (1, 1). Side 0 covers positions 0 to 2 through
  // mid, and side 2 has position 3 at both ends.
  Fill(q, 0, {0, mid, 2, 3}, {0, 2, 3, 3});
  SObject<DynamicArray<double>> top;
  top.object = q.CalcEdgDist(g.points, 2, true);
  ASSERT_EQ(top.object->count, 1);
  EXPECT_EQ(top.object->items[0], 0.0);

  // Two legs of sqrt(0.5² + 0.5²) each, about 1.414 in total, against a straight distance of 1.
  const double bent = 2 * std::sqrt(0.5);
  for (int along = 0; along < 2; ++along) {
    Measured m(g, along);
    EXPECT_DOUBLE_EQ(m.dist[1][0].x, along ? bent : 1.0) << along;
    EXPECT_DOUBLE_EQ(m.dist[1][1].x, 0.0) << "the collapsed side has no length";
  }
}

TEST(QuadPolygon, SideButtonFrameSitsHalfwayAlongTheSide) {
  UnitGrid g(1, 1);
  const QuadPolygon<double>& q = *g.quads.grid[0][0];
  const Vec3<double> up(0, 0, 1);
  const struct {
    int side;
    Vec3<double> origin;
    Vec3<double> along;  // X for sides 0 and 2, Y for 1 and 3
  } cases[] = {
      {0, {0.5, 0, 0}, {1, 0, 0}},
      {1, {1, 0.5, 0}, {0, 1, 0}},
      {2, {0.5, 1, 0}, {1, 0, 0}},
      {3, {0, 0.5, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    CSys<double> cs;
    q.CalculateEdgButtonCSYS(cs, g.points, up, c.side);
    EXPECT_NEAR((cs.O - c.origin).Length(), 0, 1e-12) << c.side;
    // Sides 0 and 2 run in u and set the X axis; sides 1 and 3 run in v and set the Y axis.
    const Vec3<double>& axis = c.side % 2 == 0 ? cs.I : cs.J;
    EXPECT_NEAR((axis - c.along).Length(), 0, 1e-12) << c.side;
  }

  // A side of one point leaves the frame as it was.
  QuadPolygon<double> tri;
  Fill(tri, 0, {0, 2, 3}, {0, 1, 2, 2});
  CSys<double> cs;
  // An origin no side of this grid could produce, so that a write to the frame shows.
  cs.O = Vec3<double>(7, 7, 7);
  tri.CalculateEdgButtonCSYS(cs, g.points, up, 2);
  EXPECT_EQ(cs.O, Vec3<double>(7, 7, 7));
}

}  // namespace quad_polygon_test
