/*
 * Checks how a QuadZone grows from one picked quad to a rectangular grid of connected quads. Each
 * test builds its mesh, calls Use() to derive the topology and give the mesh to the tool, and only
 * then creates zones. AddPick takes in the whole rectangle spanned by the grid and the new quad,
 * or answers -1 and leaves the grid as it was. The last test feeds hand-made cells to the
 * expansion step without any mesh.
 */
#include "view/QuadZone.h"

#include <gtest/gtest.h>

#include <set>

#include "nurbs/NurbsFixtures.h"
#include "support/RecordingViewport.h"
#include "view/ZoneTool.h"

namespace quad_zone_test {

namespace {

using V3 = Vec3<double>;
using nurbstest::AddQuad;

// side x side unit quads over shared points in z = 0, anticlockwise about +Z; quad r * side + c.
void AddGrid(Nurbs<double>& n, int side, double x0 = 0) {
  // The base offset allows several grids in one mesh. With side 3, quad 4 (row 1, column 1) starts
  // at point 1 * 4 + 1 = 5 and has the corners 5, 6, 10, 9.
  const int g = side + 1, base = n.pnts.Count();
  for (int r = 0; r < g; ++r)
    for (int c = 0; c < g; ++c) n.pnts.AddNewPoint(V3(x0 + c, r, 0), 16);
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const int a = base + r * g + c;
      AddQuad(n, a, a + 1, a + 1 + g, a + g);
    }
}

class QuadZoneTest : public zonetest::ZoneFixture {
 protected:
  Nurbs<double> nurbs;
  // Call it after the last change to the mesh, since the point topology is derived from the
  // elements present at that moment.
  void Use() {
    nurbs.AllocPntTopo();
    tool->nurbs = &nurbs;
  }
  // Names the element only; the edge fields stay unset, so the zone itself chooses the edge its
  // first cell starts from.
  static PolPick<double> Pick(int e) { return PolPick<double>(e, -1, -1, -1, GeomPick<double>::UNSET); }
  // A set drops order and repeats, so comparing it does not depend on how the grid is turned, and
  // its size shows whether a quad was used twice.
  static std::set<int> Elems(const QuadZone& z) {
    std::set<int> out;
    for (int i = 0; i < z.grid.nU; ++i)
      for (int j = 0; j < z.grid.nV; ++j) out.insert(z.grid[i][j].refEdg.elem);
    return out;
  }
};

}  // namespace

TEST_F(QuadZoneTest, GrowsOnlyOntoFullyCoveredRectangles) {
  AddGrid(nurbs, 3);
  Use();
  QuadZone z(*tool, Pick(4));  // the middle quad
  ASSERT_EQ(z.grid.nU * z.grid.nV, 1);
  // Quad 0 touches quad 4 only at a corner. The rectangle between them also needs quads 1 and 3,
  // which are taken in with it.
  EXPECT_EQ(z.AddPick(Pick(0)), 0);
  EXPECT_EQ(z.grid.nU, 2);
  EXPECT_EQ(z.grid.nV, 2);
  EXPECT_EQ(Elems(z), (std::set<int>{0, 1, 3, 4})) << "the corner and the quads between";
  EXPECT_EQ(z.AddPick(Pick(8)), 0);
  EXPECT_EQ(z.grid.nU * z.grid.nV, 9);
  EXPECT_EQ(Elems(z).size(), 9u);
  // Every cell knows its neighbours: a middle cell has four, and neighbours sit one step apart.
  const QuadZone::QCell& mid = z.grid[1][1];
  EXPECT_EQ(mid.refEdg.elem, 4);
  for (const EdgTopo& e : mid.incid) EXPECT_NE(e.elem, -1);
}

TEST_F(QuadZoneTest, RefusesTheOpenCornerOfAnL) {
  AddGrid(nurbs, 2);
  nurbs.elems.DeleteLast();  // quads 0 (corner), 1 (right arm), 2 (upper arm); no quad 3
  Use();
  QuadZone z(*tool, Pick(0));
  EXPECT_EQ(z.AddPick(Pick(1)), 0);
  EXPECT_EQ(z.grid.nU * z.grid.nV, 2);
  EXPECT_EQ(z.AddPick(Pick(2)), -1) << "the 2 x 2 rectangle misses a cell";
  EXPECT_EQ(Elems(z), (std::set<int>{0, 1}));
}

TEST_F(QuadZoneTest, RefusesOtherKindsAndUnconnectedQuads) {
  AddGrid(nurbs, 2);
  AddGrid(nurbs, 1, 10);  // quad 4, apart
  nurbstest::AddPnts(nurbs, {V3(0, 0, 1), V3(1, 0, 1), V3(0, 1, 1)});
  // Counted after the three points were added, so n - 3 to n - 1 are the triangle's corners.
  const int n = nurbs.pnts.Count();
  const int tri = nurbstest::AddTriangle(nurbs, n - 3, n - 2, n - 1);
  const int flat = nurbstest::AddElem(nurbs, nurbs.CreateElem(kElemFlatSurface));
  Use();
  QuadZone empty(*tool, Pick(tri));
  EXPECT_EQ(empty.grid.nU * empty.grid.nV, 0) << "a triangle starts nothing";
  QuadZone z(*tool, Pick(0));
  EXPECT_EQ(z.AddPick(Pick(tri)), -1);
  EXPECT_EQ(z.AddPick(Pick(flat)), -1);
  EXPECT_EQ(z.AddPick(Pick(4)), -1) << "not connected";
  EXPECT_EQ(z.grid.nU * z.grid.nV, 1);
}

TEST_F(QuadZoneTest, FirstCellLooksDownFromThePerspectiveEvent) {
  nurbstest::AddPnts(nurbs, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  // Starting the loop at point 1 keeps edge 0 away from the bottom. Otherwise the default edge and
  // the lowest edge would be the same and the cases below could not be told apart.
  AddQuad(nurbs, 1, 2, 3, 0);  // edge 0 is the right side, edge 3 the bottom
  Use();
  {
    QuadZone z(*tool, Pick(0));
    EXPECT_EQ(z.grid[0][0].refEdg.edg, 0) << "no gesture event (select all): edge 0";
  }
  RecordingViewport vp(6, 0.01);
  // Screen right is +X and screen up is +Y, with the camera looking straight down on the middle of
  // the quad, so the lowest edge is the one along y = 0.
  vp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
  vp.camRay = BRay<double>(V3(0.5, 0.5, 10), V3(0, 0, -1));
  TestEvent e;
  e.view = &vp;
  tool->event = &e;
  {
    QuadZone z(*tool, Pick(0));
    EXPECT_EQ(z.grid[0][0].refEdg.edg, 3) << "the lowest edge on the screen";
  }
  RecordingViewport top(2, 0.01);
  e.view = &top;
  QuadZone z(*tool, Pick(0));
  EXPECT_EQ(z.grid[0][0].refEdg.edg, 0) << "an axis view takes edge 0";
  // The event is a local of this test while the tool lives on until the fixture is torn down, so
  // the pointer is cleared first.
  tool->event = static_cast<BEvent*>(nullptr);
}

TEST_F(QuadZoneTest, ExportsRowByRowAndGoesWholeOnRemoval) {
  AddGrid(nurbs, 3);
  Use();
  QuadZone z(*tool, Pick(0));
  ASSERT_EQ(z.AddPick(Pick(5)), 0);  // quads 0, 1, 2 and 3, 4, 5
  ASSERT_EQ(z.grid.nU * z.grid.nV, 6);
  Container<GeomPick<double>> picks;
  EXPECT_TRUE(z.ExportPicks(picks));
  ASSERT_EQ(picks.count, 6);
  for (int i = 0, k = 0; i < z.grid.nU; ++i)
    for (int j = 0; j < z.grid.nV; ++j, ++k) EXPECT_EQ(picks.items[k]->ItemI(), z.grid[i][j].refEdg.elem) << k;
  VectorArray<Vec3<double>, double> cps;
  EXPECT_TRUE(z.ExportCP(cps));
  // Each cell exports its own four corners, 6 * 4 = 24, although the quads share points.
  EXPECT_EQ(cps.count, 24);
  EXPECT_EQ(z.CalcPickUsed(Pick(4)), 0);
  EXPECT_EQ(z.CalcPickUsed(Pick(7)), 2);
  EXPECT_EQ(z.RemPick(Pick(7)), -1);
  EXPECT_EQ(z.grid.nU * z.grid.nV, 6);
  // Taking one quad out would leave no rectangle, so removing a held quad empties the whole grid.
  EXPECT_EQ(z.RemPick(Pick(4)), 0);
  EXPECT_EQ(z.grid.nU * z.grid.nV, 0);
}

// Two elements landing on one grid place (round a pole) must not hide the hole beside them.
TEST(QuadPick, ExpandGridCountsPlacesNotCopies) {
  using Q = QuadPick<double, Element<double>>;
  DynamicGrid<Q> grid;
  EXPECT_TRUE(grid.Alloc(1, 1));
  grid[0][0].refEdg.elem = 0;
  DynamicArray<Q> found;
  // Four entries for a 2 x 2 grid, but (0, 1) occurs twice. Counting entries would give 4 and miss
  // the hole at (1, 0).
  const int at[4][3] = {{0, 0, 0}, {0, 1, 1}, {0, 1, 2}, {1, 1, 3}};  // u, v, element; (1, 0) missing
  for (const auto& a : at) {
    Q q;
    q.uv = Vec2<int>(a[0], a[1]);
    q.refEdg.elem = a[2];
    found.Add(q, 4);
  }
  DynamicGrid<Q> out;
  EXPECT_FALSE(Q::ExpandGrid(out, found, grid, 3));
  // Moving the second copy to (1, 0) fills the hole, and element 2 must then appear at that place.
  found.items[2].uv = Vec2<int>(1, 0);
  EXPECT_TRUE(Q::ExpandGrid(out, found, grid, 3));
  EXPECT_EQ(out[1][0].refEdg.elem, 2);
}

}  // namespace quad_zone_test
