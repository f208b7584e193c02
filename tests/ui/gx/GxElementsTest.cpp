#include "ui/gx/GxElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "mesh/Pol.h"
#include "mesh/SketchColor.h"
#include "mesh/UVMap.h"
#include "tests/mesh/MeshFixtures.h"

namespace gx_elements_test {

using meshfix::Ids;

namespace {

// A point store from (x, y) pairs in the plane z = 0.
struct Store {
  Points<double> pts;
  explicit Store(std::initializer_list<std::pair<double, double>> xy) {
    VectorArray<Vec3<double>, double> v;
    for (auto p : xy) v.Add(Vec3<double>(p.first, p.second, 0), 8);
    pts.AddPntPos(v);
  }
};

void AddMaterial(Elements& e, double r, double g, double b) {
  CMaterial* m = new CMaterial();
  m->colour = Vec3<double>(r, g, b);
  e.mats.AddOwned(m, 4);
}

}  // namespace

TEST(GxElements, SquareGivesColouredTrianglesAndEdges) {
  Store s({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  GxElements e;
  AddMaterial(e, 1, 0, 0);
  Container<Pol> pols;
  Pol* p = new Pol(s.pts, Ids({0, 1, 2, 3}));
  p->mat = 0;
  p->sketch = 2;
  pols.AddOwned(p, 4);
  UVMaps maps;
  e.WritePolys(pols, maps, nullptr);
  ASSERT_EQ(e.records.count, 1);
  EXPECT_EQ(e.records.capacity, 1);  // grown by the number of polygons given
  EXPECT_NE(p->pol2d.object, nullptr);
  e.ResetOut();
  e.RenderMesh();
  ASSERT_EQ(e.triangles.count, 6);
  EXPECT_EQ(e.triangles.capacity, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(e.triangles.items[i].color, 0xFFFF0000u);
    EXPECT_EQ(std::abs(e.triangles.items[i].nz), 1.0f);
  }
  ASSERT_EQ(e.edges.count, 8);
  const uint32_t sketch2 =
      GxElements::ColourOf(sketchCOLOR_RGB[2][0], sketchCOLOR_RGB[2][1], sketchCOLOR_RGB[2][2]);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(e.edges.items[i].color, sketch2);
  // The ring closes: the last segment runs from the last point back to the first.
  EXPECT_EQ(e.edges.items[6].x, 0.0f);
  EXPECT_EQ(e.edges.items[6].y, 1.0f);
  EXPECT_EQ(e.edges.items[7].y, 0.0f);
}

TEST(GxElements, HoleRingsAndGreyFallbacks) {
  Store s({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {3, 7}, {7, 7}, {7, 3}});
  Container<DynamicArray<int>> loops;
  loops.AddOwned(new DynamicArray<int>(Ids({0, 1, 2, 3})), 2);
  loops.AddOwned(new DynamicArray<int>(Ids({4, 5, 6, 7})), 2);
  struct Case {
    int mat, sketch;
  };
  for (Case c : {Case{-1, 13}, Case{5, -1}, Case{0, 12}}) {
    GxElements e;
    AddMaterial(e, 0.5, 2.0, -1.0);  // fractions beyond 0 to 1 clamp
    Container<Pol> pols;
    Pol* p = new Pol(s.pts, loops, 1e-10);
    p->mat = c.mat;
    p->sketch = c.sketch;
    pols.AddOwned(p, 4);
    UVMaps maps;
    e.WritePolys(pols, maps, nullptr);
    e.RenderMesh();
    ASSERT_EQ(e.edges.count, 16) << c.mat;
    EXPECT_EQ(e.records.items[0]->rings.count, 2);
    EXPECT_EQ(e.triangles.count, 3 * 8) << c.mat;
    const uint32_t face = c.mat == 0 ? 0xFF7FFF00u : GxElements::GREY;
    const uint32_t edge = c.sketch == 12 ? GxElements::SketchColourOf(12) : GxElements::GREY;
    EXPECT_EQ(e.triangles.items[0].color, face) << c.mat;
    EXPECT_EQ(e.edges.items[0].color, edge) << c.sketch;
  }
}

TEST(GxElements, TriangleOrderFollowsThePlanarTurning) {
  // A polygon never turns anticlockwise in the frame its planar form is built in, which faces the
  // polygon's way whichever corner starts it: an L-shape whose first corner is reflex included.
  struct Case {
    const char* name;
    std::initializer_list<std::pair<double, double>> xy;
    bool acw;
  };
  const Case cases[] = {
      {"square anticlockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false},
      {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, false},
      {"L reflex first", {{1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 1}}, false},
  };
  for (const Case& c : cases) {
    Store s(c.xy);
    const int n = int(c.xy.size());
    DynamicArray<int> ids;
    for (int i = 0; i < n; ++i) ids.Add(i, n);
    Pol p(s.pts, ids);
    Container<CMaterial> none;
    EPolDat d(p, none);
    ASSERT_NE(p.pol2d.object, nullptr);
    EXPECT_EQ(p.pol2d.object->isAcw, c.acw) << c.name;
    // The record's triangles against the triangulation's own triples.
    DynamicArray<Vec3<int>> triples;
    p.CalcTriple(&triples, nullptr);
    ASSERT_EQ(d.triangles.count, 3 * triples.count) << c.name;
    for (int t = 0; t < triples.count; ++t) {
      const Vec3<int>& tri = triples.items[t];
      const int order[3] = {c.acw ? tri.x : tri.z, tri.y, c.acw ? tri.z : tri.x};
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(d.triangles.items[3 * t + k].x, float(s.pts.Pos(order[k]).x)) << c.name << " " << t;
        EXPECT_EQ(d.triangles.items[3 * t + k].y, float(s.pts.Pos(order[k]).y)) << c.name << " " << t;
      }
    }
  }
}

// A face whose loop meets itself at a corner draws the edges of both its pieces.
TEST(GxElements, AFaceMetAtACornerDrawsTheEdgesOfEveryPiece) {
  Store s({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {0, 1}});
  Pol p(s.pts, Ids({0, 1, 2, 3, 4, 5, 2, 6}));
  Container<CMaterial> none;
  EPolDat d(p, none);
  EXPECT_EQ(d.edges.count, 2 * 8);
}

TEST(GxElements, CurvesAreSampledOneDivisionShortOfTheirEnd) {
  Store s({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  GxElements e;
  Container<Cur> curves;
  auto add = [&](Cur* c) { curves.AddOwned(c, 4); };
  // One line leaves only its start point; two lines sample to 2 points and one edge.
  add(new Cur(s.pts, new LineSegment<double>(s.pts, 0, 1), 3));
  Cur* two = new Cur(s.pts, new LineSegment<double>(s.pts, 0, 1), -1);
  two->segs.AddOwned(static_cast<BaseSegment<double>*>(new LineSegment<double>(s.pts, 1, 2)), 2);
  add(two);
  add(new Cur(s.pts, new NurbsSegment<double>(s.pts, Ids({0, 1, 2}), DynamicArray<double>(), 2, false), 0));
  e.WriteCurs(curves, s.pts, nullptr);
  ASSERT_EQ(e.records.count, 3);
  EXPECT_EQ(e.records.items[0]->edges.count, 0);
  ASSERT_EQ(e.records.items[1]->edges.count, 2);
  EXPECT_EQ(e.records.items[1]->edges.items[0].color, GxElements::GREY);
  EXPECT_EQ(e.records.items[1]->edges.items[1].x, 4.0f);
  const DynamicArray<s_GxVert_PosCol>& arc = e.records.items[2]->edges;
  ASSERT_EQ(arc.count, 2 * 31);  // 16 divisions on each of its two spans: 32 samples
  EXPECT_EQ(arc.items[0].color, GxElements::SketchColourOf(0));
  EXPECT_FALSE(arc.items[61].x == 4.0f && arc.items[61].y == 4.0f);  // the end point is left out
  for (int k = 1; k + 1 < arc.count; k += 2)
    EXPECT_TRUE(arc.items[k].x == arc.items[k + 1].x && arc.items[k].y == arc.items[k + 1].y) << k;
  EXPECT_EQ(e.records.items[2]->triangles.count, 0);
  e.RenderMesh();
  EXPECT_EQ(e.edges.count, 2 + 62);
  EXPECT_EQ(e.triangles.count, 0);
}

TEST(GxElements, RenderConcatenatesAndEmptyWritesLeaveTheLists) {
  GxElements e;
  e.RenderMesh();
  EXPECT_EQ(e.triangles.count, 0);
  EXPECT_EQ(e.edges.count, 0);
  EXPECT_EQ(e.edges.items, nullptr);

  Store s({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {5, 5}, {6, 5}, {6, 6}});
  Container<Pol> pols;
  pols.AddOwned(new Pol(s.pts, Ids({0, 1, 2, 3})), 4);
  pols.AddOwned(new Pol(s.pts, Ids({4, 5, 6})), 4);
  UVMaps maps;
  e.WritePolys(pols, maps, nullptr);
  e.RenderMesh();
  ASSERT_EQ(e.triangles.count, 9);
  EXPECT_EQ(e.edges.count, 14);
  EXPECT_EQ(e.edges.items[8].x, 5.0f);  // the second record follows the first
  e.ResetOut();
  EXPECT_EQ(e.edges.count, 0);
  EXPECT_EQ(e.edges.capacity, 14);
  // A reset store renders nothing and the emptied lists stay as they were.
  e.Reset(true);
  EXPECT_EQ(e.records.count, 0);
  e.RenderMesh();
  EXPECT_EQ(e.triangles.count, 0);
  EXPECT_EQ(e.edges.count, 0);
  // The neutral answers of the store.
  EXPECT_EQ(e.OutBox(), nullptr);
  EXPECT_EQ(e.SketchColor(0), -1);
  EXPECT_EQ(e.MatI(3), -1);
  EXPECT_TRUE(e.IsPntSel(7) && e.IsElemSel(-1));
  EXPECT_FALSE(e.IsFace(0) || e.IsOutBoxValid() || e.IsShpInst(0));
}

}  // namespace gx_elements_test
