/*
 * Checks the two-dimensional grid, stored as a table of rows, where the first index picks the row
 * and the second the item in it. Many tests fill a grid so that each value tells its own cell,
 * which turns a read through an edge, a corner or a crop into a check of the position. Others
 * count deletions to see that owned objects go exactly once when the grid grows, shrinks or ends.
 * The rest compare matrix products and shifted lines with plain loops and standard algorithms, and
 * see that a refused growth leaves the grid intact.
 */
#include "foundation/containers/DynamicGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "foundation/containers/ArrayFnc.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/SObject.h"
#include "foundation/system/BuildLimits.h"
#include "geometry/Points.h"
#include "geometry/curves/PRef.h"

namespace dynamic_grid_test {

namespace {

using IJ = std::pair<int, int>;

// Item (i, j) holds 10 * i + j, so every read names its cell.
DynamicGrid<int> Coded(int nU, int nV) {
  DynamicGrid<int> g;
  EXPECT_TRUE(g.Alloc(nU, nV));
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) g[i][j] = 10 * i + j;
  return g;
}

IJ Cell(int code) { return {code / 10, code % 10}; }

struct Counted {
  static int deleted;
  ~Counted() { ++deleted; }
};
int Counted::deleted = 0;

// An item that owns an object, as a grid of single owners does.
struct Owner {
  Counted* obj = new Counted();
  ~Owner() { delete obj; }
};

ObjectArray<int> Arr(const std::vector<int>& v) {
  ObjectArray<int> a;
  a.Alloc(int(v.size()));
  for (int i = 0; i < a.count; ++i) a[i] = v[i];
  return a;
}

}  // namespace

TEST(DynamicGrid, EdgesAndCornersOfSmallGrids) {
  struct Case {
    int nU, nV;
    std::vector<IJ> edges[4];
  };
  // The four edges run round the grid, each from its own corner to the next: edge 0 along j = 0,
  // edge 1 along the last row, edge 2 back along the last j, edge 3 back along row 0. The sides
  // differ in length, so a mix-up of nU and nV would show.
  const Case cases[] = {
      {3, 2, {{{0, 0}, {1, 0}, {2, 0}}, {{2, 0}, {2, 1}}, {{2, 1}, {1, 1}, {0, 1}}, {{0, 1}, {0, 0}}}},
      {2, 3, {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}, {1, 2}}, {{1, 2}, {0, 2}}, {{0, 2}, {0, 1}, {0, 0}}}},
  };
  for (const Case& c : cases) {
    DynamicGrid<int> g = Coded(c.nU, c.nV);
    const IJ corners[4] = {{0, 0}, {c.nU - 1, 0}, {c.nU - 1, c.nV - 1}, {0, c.nV - 1}};
    for (int e = 0; e < 4; ++e) {
      std::vector<IJ> got;
      for (int k = 0; k < g.EdgLength(e_Edg4(e)); ++k) {
        got.push_back(Cell(g.EdgPnt(e_Edg4(e), k)));
        Vec2<int> ii = g.EdgPntII(e_Edg4(e), k);
        EXPECT_EQ(IJ(ii.x, ii.y), got.back());
        // Seen from corner e, the first index runs along edge e, so with 0 as the second index
        // both reads name the same cell.
        EXPECT_EQ(g.ExGridIndexed(e_Corn4(e), k, 0), g.EdgPnt(e_Edg4(e), k));
      }
      EXPECT_EQ(got, c.edges[e]) << c.nU << "x" << c.nV << " edge " << e;
      EXPECT_EQ(Cell(*g.Corn(e_Corn4(e))), corners[e]);
      EXPECT_EQ(got.front(), corners[e]);
      EXPECT_EQ(got.back(), corners[(e + 1) % 4]);
      EXPECT_EQ(g.ExGridIndexed(e_Corn4(e), 0, 0), *g.Corn(e_Corn4(e)));
      // One step inward from the edge start is the corner's neighbour off the edge.
      IJ in = Cell(g.EdgUVPnt(e_Edg4(e), 0, 1));
      IJ at = corners[e];
      EXPECT_EQ(std::abs(in.first - at.first) + std::abs(in.second - at.second), 1);
      EXPECT_EQ(&g.EdgUVPntM(e_Edg4(e), 0, 1), &g.EdgUVPnt(e_Edg4(e), 0, 1));
    }
    // Values that name no edge or corner answer safely.
    EXPECT_EQ(g.Corn(e_Corn4(4)), nullptr);
    EXPECT_EQ(g.CornM(e_Corn4(-1)), nullptr);
    EXPECT_EQ(g.EdgPnt(e_Edg4(4), 1), 0);
    EXPECT_EQ(g.EdgUVPnt(e_Edg4(9), 1, 1), 0);
    // The position is not checked against the size: 5 along edge 0 gives (5, 0) although the grid
    // has at most three rows. An unknown edge, here 7, answers like edge 0.
    for (int e : {0, 7}) {
      Vec2<int> ii = g.EdgPntII(e_Edg4(e), 5);
      EXPECT_EQ(IJ(ii.x, ii.y), IJ(5, 0));
    }
  }
}

TEST(DynamicGrid, SetEdgWithEachOrder) {
  DynamicGrid<int> g;
  EXPECT_TRUE(g.Alloc(2, 3));
  // Order 1 writes from the end of the edge. Edge 1 runs (1, 0), (1, 1), (1, 2), so the first
  // value, 7, lands in (1, 2); order 0 below writes forward.
  g.SetEdg(Arr({7, 8, 9}), e_Edg4(1), e_Order(1));
  EXPECT_EQ(g[1][2], 7);
  EXPECT_EQ(g[1][1], 8);
  EXPECT_EQ(g[1][0], 9);
  g.SetEdg(Arr({1, 2, 3}), e_Edg4(1), e_Order(0));
  EXPECT_EQ(g[1][0], 1);
  EXPECT_EQ(g[1][2], 3);
  DynamicGrid<int> before = g;
  // An unknown order or edge must leave the grid as it is, which the comparison with before
  // confirms.
  g.SetEdg(Arr({5, 5, 5}), e_Edg4(1), e_Order(2));
  g.SetEdg(Arr({5, 5, 5}), e_Edg4(4), e_Order(0));
  g.SetEdg(5, e_Edg4(-1));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(g[i][j], before[i][j]);

  g.SetEdg(4, e_Edg4(2));
  EXPECT_EQ(g[0][2], 4);
  EXPECT_EQ(g[1][2], 4);
  EXPECT_EQ(g[0][1], 0);

  ObjectArray<int> edge = Arr({-1, -1});
  // An unknown edge leaves the output array alone, its old count included.
  g.CalculateEdgPnt(edge, e_Edg4(5));
  EXPECT_EQ(edge.count, 2);
  EXPECT_EQ(edge[0], -1);
  g.CalculateEdgPnt(edge, e_Edg4(3));
  ASSERT_EQ(edge.count, 3);
  EXPECT_EQ(edge[0], 4);  // (0, 2)
  EXPECT_EQ(edge[2], 0);  // (0, 0)
  EXPECT_EQ(edge.capacity, 3);
}

TEST(DynamicGrid, DotABAgainstNaiveProduct) {
  std::mt19937 rng(3);
  // Sizes from 0 up cover empty factors; with m = 0 the product still has n by p cells, and all
  // must be 0.
  for (int n = 0; n <= 3; ++n)
    for (int m = 0; m <= 3; ++m)
      for (int p = 0; p <= 3; ++p) {
        DynamicGrid<double> a, b, c;
        EXPECT_TRUE(a.Alloc(n, m));
        EXPECT_TRUE(b.Alloc(m, p));
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < m; ++j) a[i][j] = double(int(rng() % 19) - 9);
        for (int i = 0; i < m; ++i)
          for (int j = 0; j < p; ++j) b[i][j] = double(int(rng() % 19) - 9);
        EXPECT_TRUE(c.DotAB(a, b));
        ASSERT_EQ(c.nU, n);
        ASSERT_EQ(c.nV, p);
        for (int i = 0; i < n; ++i)
          for (int k = 0; k < p; ++k) {
            double s = 0;
            for (int l = 0; l < m; ++l) s += a[i][l] * b[l][k];
            // Exact comparison is right here: the factors are small whole numbers, so the sums
            // carry no rounding.
            EXPECT_EQ(c[i][k], s);
          }
      }
}

TEST(DynamicGrid, StorageGrowth) {
  DynamicGrid<int> g;
  g.ResetMem();
  g.ResetMem();
  EXPECT_EQ(g.nU + g.nV + g.capU + g.capV, 0);

  EXPECT_TRUE(g.Alloc(3, 4));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(g[i][j], 0);
  g[2][3] = 23;
  // The rows are full at 4, so capV grows by the step to 8 while nV grows by one. The next call
  // fits into that room.
  ASSERT_TRUE(g.AddEmptyV(4));
  EXPECT_EQ(g.capV, 8);
  EXPECT_EQ(g.nV, 5);
  EXPECT_EQ(g[1][4], 0);
  EXPECT_EQ(g[2][3], 23);
  int* row = g[0];
  EXPECT_TRUE(g.AddEmptyV(4));
  EXPECT_EQ(g[0], row);  // room left: no reallocation
  // A new row has to reach the present width of 6, not the 4 that Alloc was given.
  EXPECT_TRUE(g.AddEmptyU(2));
  EXPECT_EQ(g.capU, 5);
  EXPECT_EQ(g.nU, 4);
  EXPECT_EQ(g[3][5], 0);
  g[4][0] = 1;  // the spare row slot has storage for capV items (ASan checks)

  DynamicGrid<int> e;
  // One row without items is a valid state; the items come with the AddEmptyV below.
  EXPECT_TRUE(e.AddEmptyU(1));
  EXPECT_EQ(e.nU, 1);
  EXPECT_EQ(e.nV, 0);
  EXPECT_EQ(e.capV, 0);
  EXPECT_TRUE(e.AddEmptyV(1));
  EXPECT_EQ(e.nV, 1);
  EXPECT_EQ(e[0][0], 0);

  DynamicGrid<Interval1D> iv;
  EXPECT_TRUE(iv.Alloc(2, 2));
  // New items are built by their default constructor and not just zeroed, since an empty interval
  // is (-1, 0).
  EXPECT_EQ(iv[1][1], Interval1D(-1, 0));
}

TEST(DynamicGrid, OwnersAreDeletedOnce) {
  Counted::deleted = 0;
  {
    DynamicGrid<Owner> g;
    EXPECT_TRUE(g.Alloc(2, 3));
    EXPECT_TRUE(g.AddEmptyU(1));
    EXPECT_TRUE(g.AddEmptyV(2));  // 3 x 4
    // From 3 x 4 to 3 x 2 drops six items, and then one row of two is kept, which drops four more.
    // Growing to 2 x 3 builds four new ones, so 12 + 4 = 16 objects are deleted by the end.
    g.ResetV(2);     // 6 gone
    g.ResetU(1);     // 4 more
    EXPECT_EQ(Counted::deleted, 10);
    EXPECT_TRUE(g.AddEmptyU(3));
    EXPECT_TRUE(g.AddEmptyV(1));  // 2 x 3
  }
  EXPECT_EQ(Counted::deleted, 16);

  Counted::deleted = 0;
  {
    DynamicGrid<SObject<Counted>> g;
    EXPECT_TRUE(g.Alloc(2, 2));
    EXPECT_EQ(g[1][1].object, nullptr);
    EXPECT_TRUE(g.AddEmptyV(1));  // rows move as bytes, their owners with them
    // Fills all six cells, which were empty until now. Cutting back to two columns deletes one
    // object per row, and the other four go with the grid.
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) g[i][j].ObjDefer();
    g.ResetV(2);
    EXPECT_EQ(Counted::deleted, 2);
  }
  EXPECT_EQ(Counted::deleted, 6);
}

TEST(DynamicGrid, CopiesCropsAndLines) {
  DynamicGrid<int> g = Coded(4, 3);
  DynamicGrid<int>& self = g;
  g = self;
  EXPECT_EQ(g[3][2], 32);

  DynamicGrid<int> sub;
  // Both intervals are start and length, so rows 1 and 2 and columns 1 and 2 are copied, and cell
  // (0, 0) holds 11.
  EXPECT_TRUE(sub.AllocINTR(g, Interval1D(1, 2), Interval1D(1, 2)));
  EXPECT_EQ(sub.nU, 2);
  EXPECT_EQ(sub[0][0], 11);
  EXPECT_EQ(sub[1][1], 22);

  DynamicGrid<int> c = g;
  // Rows 1 and 2 move to the front; capU stays 4, so the row table keeps its size.
  c.CropInMasterArray(1, 2);
  EXPECT_EQ(c.nU, 2);
  EXPECT_EQ(c.capU, 4);
  EXPECT_EQ(c[0][2], 12);
  EXPECT_EQ(c[1][0], 20);
  c.CropInSlaveArray(1, 1);
  EXPECT_EQ(c.nV, 1);
  EXPECT_EQ(c[1][0], 21);

  // SetMaster writes across the rows at j = 1, SetSlave writes along row 0. They cross in (0, 1),
  // where the later call wins.
  g.SetMaster(Arr({-1, -2, -3, -4}), 1);
  g.SetSlave(Arr({-7, -8, -9}), 0);
  EXPECT_EQ(g[3][1], -4);
  EXPECT_EQ(g[0][2], -9);
  ObjectArray<int> col;
  g.ExportMasterArray(col, 2);
  ASSERT_EQ(col.count, 4);
  EXPECT_EQ(col[0], -9);
  EXPECT_EQ(col[3], 32);
}

TEST(DynamicGrid, RegularPointsAndCollapsedNets) {
  DynamicGrid<Vec3<double>> p;
  Vec3<double> o(1, 1, 1), u(4, 0, 0), v(0, 2, 6);
  // u and v span the whole grid and not one step: with three rows, row 1 lies at o + u / 2 = (3,
  // 1, 1).
  EXPECT_TRUE(p.AllocScale(3, 2, o, u, v));
  EXPECT_EQ(p[1][0], Vec3<double>(3, 1, 1));
  EXPECT_EQ(p[2][1], Vec3<double>(5, 3, 7));

  DynamicGrid<PntPw<double>> net;
  EXPECT_TRUE(net.IsSingular());
  EXPECT_TRUE(net.Alloc(1, 1));
  EXPECT_TRUE(net.IsSingular());
  EXPECT_EQ(net[0][0].state, -1);
  EXPECT_EQ(net[0][0].uv, Interval1D(-1, 0));
  net.ResetMem();
  EXPECT_TRUE(net.Alloc(2, 2));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) net[i][j].pntId = 4;
  // A net counts as singular when it is empty, has a single cell, or, as here, names the same
  // point in every cell. One differing point id ends that.
  EXPECT_TRUE(net.IsSingular());
  net[1][1].pntId = 5;
  EXPECT_FALSE(net.IsSingular());
  // Items keep their own type: a weighted point answers its stored weight.
  net[0][1].pw.w = 2.5;
  const PRef<double>& r = net[0][1];
  EXPECT_EQ(r.Weight(), 2.5);
}

TEST(DynamicGrid, LineViewsTurnAndReverseInPlace) {
  for (int nU = 1; nU <= 7; ++nU)
    for (int nV = 1; nV <= 7; ++nV)
      for (int k = -2 * nU; k <= 2 * nU; ++k) {
        DynamicGrid<int> g = Coded(nU, nV);
        int v = nV / 2;
        std::vector<int> want(nU);
        for (int i = 0; i < nU; ++i) want[i] = g[i][v];
        // Item i moves to i + k, wrapped round. rotate wants the index of the new first item,
        // which is -k modulo nU; as % keeps the sign, nU is added before the second %. With nU = 5
        // and k = 2 that is 3, and item 3 indeed lands on 3 + 2 - 5 = 0.
        std::rotate(want.begin(), want.begin() + ((-k % nU) + nU) % nU, want.end());
        // The view is a temporary, yet its writes must reach the cells of g.
        ShiftArrayFnc(GridMArrayU<int>(g, v), nU, k);
        for (int i = 0; i < nU; ++i) ASSERT_EQ(g[i][v], want[i]);
        for (int i = 0; i < nU; ++i)
          for (int j = 0; j < nV; ++j)
            if (j != v) {
              ASSERT_EQ(g[i][j], 10 * i + j);
            }

        int u = nU - 1;
        std::vector<int> row(g[u], g[u] + nV);
        std::rotate(row.begin(), row.begin() + ((-k % nV) + nV) % nV, row.end());
        GridMArrayV<int> view(g, u);
        ShiftArrayFnc(view, nV, k);
        ASSERT_EQ(std::vector<int>(g[u], g[u] + nV), row);
        std::reverse(row.begin(), row.end());
        ReverseArray(g[u], nV);
        ASSERT_EQ(std::vector<int>(g[u], g[u] + nV), row);

        GridArrayU<int> ro(g, v);
        EXPECT_EQ(ro.count, nU);
        EXPECT_EQ(&ro[0], &g[0][v]);
      }
}

TEST(DynamicGrid, PositionsThroughAnIndexGrid) {
  Points<double> pts;
  for (int k = 0; k < 4; ++k) pts.AddNewPoint(Vec3<double>(k, 2 * k, -k), 4);
  DynamicGrid<int> index;
  EXPECT_TRUE(index.Alloc(2, 2));
  // Point 3 is named by two cells, which is allowed: each cell takes its own copy of the position.
  index[0][0] = 3, index[0][1] = 0, index[1][0] = 2, index[1][1] = 3;
  DynamicGrid<Vec3<double>> g;
  EXPECT_TRUE(g.Alloc(2, 2));
  g.Set(pts, index);
  EXPECT_EQ(g[0][0], Vec3<double>(3, 6, -3));
  EXPECT_EQ(g[0][1], Vec3<double>(0, 0, 0));
  EXPECT_EQ(g[1][0], Vec3<double>(2, 4, -2));
}

// A block past the bound is refused as the system refuses one: the grid keeps its rows and items.
TEST(DynamicGrid, GrowthThatFailsKeepsTheGrid) {
  DynamicGrid<int> g = Coded(2, 3);
  // Refers to g and reads its size at each call, so the second call also notices rows or columns
  // that should not have been added.
  const auto cells = [&] {
    std::vector<int> v;
    for (int i = 0; i < g.nU; ++i) v.insert(v.end(), g[i], g[i] + g.nV);
    return v;
  };
  const std::vector<int> before = cells();
  TakeBuildRefusal();
  const size_t limit = SetMaxBufferBytes(3 * sizeof(int));  // a row of 3, no table of 2 rows
  // Rows of 4 need 16 bytes against the bound of 12.
  EXPECT_FALSE(g.AddEmptyV(1));
  EXPECT_FALSE(g.AddEmptyU(1));
  DynamicGrid<int> fresh;
  // A table for one row would fit the bound, but its row of 4 ints does not. The grid must then be
  // left empty, with all sizes and capacities 0.
  EXPECT_FALSE(fresh.Alloc(1, 4));
  SetMaxBufferBytes(limit);
  EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory);
  EXPECT_EQ(g.nU, 2);
  EXPECT_EQ(g.nV, 3);
  EXPECT_EQ(cells(), before);
  EXPECT_EQ(fresh.nU + fresh.nV + fresh.capU + fresh.capV, 0);
  // With the bound back the same growth works.
  ASSERT_TRUE(g.AddEmptyU(1));
  ASSERT_TRUE(g.AddEmptyV(1));
  EXPECT_EQ(g[1][2], 12);
  EXPECT_EQ(g[2][3], 0);
}

}  // namespace dynamic_grid_test
