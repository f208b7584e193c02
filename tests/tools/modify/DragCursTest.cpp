// Dragged copies on their own: each source point is copied once, a point shared by two picks
// moves once, a segment already dragged in a build takes no second point pick, a weight drag at a
// straight segment records nothing and a dragged weight never reaches 0; polygons: an edge drag
// with both ends or one end, and a face pick after a vertex pick of the same polygon; a NURBS
// surface whose point under an inside pick follows the handle, and a control point's weight.
#include "tools/modify/DragCurs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/LwElements.h"
#include "tools/modify/DragPolys.h"

namespace drag_curs_test {

using V3 = Vec3<double>;
// With kTop a dragged point keeps its own y, so a drag to (5, 7, 5) puts a point of height 0 at
// (5, 0, 5).
constexpr e_PAxis kTop = 1, kFree = 6;
// Stands in a pick's parameter when it names a control point; a pick by parameter passes -1 as the
// control point instead.
constexpr double kUnset = GeomPick<double>::UNSET;

// Host points in state 0.
void AddPoints(Points<double>& store, std::initializer_list<V3> ps) {
  // Numbering goes on from the points already stored, so the surface fixture can add one point per
  // call and still give each its own index.
  int i = store.Count();
  for (const V3& p : ps) store.AddElemPoint(p, i++, 8);
}

// The number of ids less one is passed on, so four ids give 3, and the curve is a single segment
// over all of them.
Cur& AddCubic(Curs& src, std::initializer_list<int> ids, std::initializer_list<double> w) {
  Cur* c = new Cur(*src.points);
  DynamicArray<int> id;
  DynamicArray<double> wt;
  for (int i : ids) id.Add(i, 4);
  for (double x : w) wt.Add(x, 4);
  c->AddCurSeg(id, wt, static_cast<int>(ids.size()) - 1, false, 1);
  // Read before the add, while the count is still the slot this curve is about to fill; picks name
  // a curve by that slot.
  c->elemIndex = src.curves.count;
  src.curves.AddOwned(c, 4);
  return *c;
}

Cur& AddLine(Curs& src, int a, int b) {
  Cur* c = new Cur(*src.points);
  c->AddLineSeg(a, b, 1);
  c->elemIndex = src.curves.count;
  src.curves.AddOwned(c, 4);
  return *c;
}

// The segment is always 0, because the curves made by the helpers above have just one.
void Pick(Container<GeomPick<double>>& picks, int cur, int cp, double t) {
  picks.AddOwned(new CurPick<double>(cur, 0, cp, t), 4);
}

// Goes through the copied segment's own index into the copy's point store. A source index must not
// be used here, since the build fills its store itself.
V3 CopyPos(const DragCurs& d, int cur, int cp) {
  const BaseSegment<double>& s = *d.D(cur).segs.items[0];
  return d.points->Pos(s.Pnt(cp));
}

// Each row gets a fresh source, picks and store. The constructor does the whole build, so the
// checks only read the finished copies.
TEST(DragCurs, SharedPointsRepeatedPicksAndWeightsAsOneTable) {
  struct Case {
    const char* what;
    std::function<void(Curs&, Container<GeomPick<double>>&)> make;
    bool weight;
    double value;
    std::function<void(const DragCurs&)> check;
  };
  // The 7 differs from the height 0 of the source points, so a build that took the handle's y
  // would show up.
  const V3 to(5, 7, 5);
  const Case cases[] = {
      {"two curves on one stored point: it moves once",
       [](Curs& s, Container<GeomPick<double>>& p) {
         AddPoints(s.store, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 1)});
         AddLine(s, 0, 1);
         AddLine(s, 1, 2);
         Pick(p, 0, 1, kUnset);
         Pick(p, 1, 0, kUnset);
       },
       false, 0,
       [&](const DragCurs& d) {
         // Points 0-1 and 1-2 make the two lines, and both picks name stored point 1. Three copied
         // points instead of four, and equal indices in both copies, show that the sharing
         // survives the copying.
         ASSERT_EQ(d.curves.count, 2);
         EXPECT_EQ(d.points->Count(), 3);
         EXPECT_EQ(d.D(0).segs.items[0]->Pnt(1), d.D(1).segs.items[0]->Pnt(0));
         EXPECT_EQ(CopyPos(d, 0, 1), V3(5, 0, 5));  // the view's depth stays
         EXPECT_EQ(d.points->pnts.items[d.D(0).segs.items[0]->Pnt(1)].state, kPntStateMoved);
         // The first pick claims the shared point. The second finds it already moved and is not
         // recorded, so the second curve ends with no pick although it follows the move.
         EXPECT_EQ(d.D(0).picks.count, 1);
         EXPECT_EQ(d.D(1).picks.count, 0);
       }},
      {"a point pick on a segment already dragged moves nothing",
       [](Curs& s, Container<GeomPick<double>>& p) {
         AddPoints(s.store, {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 1), V3(3, 0, 0)});
         AddCubic(s, {0, 1, 2, 3}, {1, 1, 1, 1});
         Pick(p, 0, 0, kUnset);
         Pick(p, 0, -1, 0.5);
       },
       false, 0,
       [&](const DragCurs& d) {
         // Order matters: the control point pick comes first and marks the segment as dragged, so
         // the pick at t = 0.5 is dropped and points 1 to 3 keep state 0.
         EXPECT_EQ(d.D(0).picks.count, 1);
         EXPECT_EQ(d.D(0).dragged.items[0]->count, 1);
         for (int i = 1; i < 4; ++i) EXPECT_EQ(d.points->pnts.items[d.D(0).segs.items[0]->Pnt(i)].state, 0) << i;
       }},
      {"a weight drag at a point of a straight segment records nothing",
       [](Curs& s, Container<GeomPick<double>>& p) {
         AddPoints(s.store, {V3(0, 0, 0), V3(1, 0, 0)});
         AddLine(s, 0, 1);
         Pick(p, 0, -1, 0.5);
       },
       true, 2,
       [&](const DragCurs& d) {
         // The segment's list of dragged control points is still null here, not empty, so code
         // that reads it must test the pointer first.
         EXPECT_EQ(d.D(0).picks.count, 0);
         EXPECT_EQ(d.D(0).dragged.items[0], nullptr);
       }},
      {"a weight dragged to 0 stays at the smallest weight",
       [](Curs& s, Container<GeomPick<double>>& p) {
         AddPoints(s.store, {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 1), V3(3, 0, 0)});
         AddCubic(s, {0, 1, 2, 3}, {1, 1, 1, 1});
         Pick(p, 0, 1, kUnset);
       },
       true, 0,
       [&](const DragCurs& d) {
         // The requested 0 is raised to kMinDragWeight in the copy, while the source keeps its 1.
         // The pick still counts as a drag.
         EXPECT_EQ(d.D(0).segs.items[0]->Weight(1), kMinDragWeight);
         EXPECT_EQ(d.D(0).source->segs.items[0]->Weight(1), 1.0);
         EXPECT_EQ(d.D(0).picks.count, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Curs src;
    Container<GeomPick<double>> picks;
    c.make(src, picks);
    // Receives the copied points and starts empty. It is declared before the build that refers to
    // it, so it is destroyed after it.
    Points<double> store;
    const DragCurs d(store, src, picks, to, c.value, kTop, true, c.weight);
    c.check(d);
  }
}

// Changing one weight of a rational curve slides a curve point along the straight line through
// that weight's control point. A target on that line can therefore be met exactly, which is why
// the test may ask for 1e-9.
TEST(DragCurs, AWeightDragAtACurvePointTakesThatPointAlongTheRayToItsControlPoint) {
  Curs src;
  AddPoints(src.store, {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 1), V3(3, 0, 0)});
  AddCubic(src, {0, 1, 2, 3}, {1, 2, 1, 1});
  const double t = 0.3;
  const BaseSegment<double>& s0 = *src.C(0).segs.items[0];
  V3 F;
  s0.CalcPnt(F, t);
  // Unit direction from the curve point at t to control point 1; the target lies 0.1 along it.
  const V3 u = (s0.PC(1)->CalcCp() - F) / (s0.PC(1)->CalcCp() - F).Length();
  const V3 target = F + u * 0.1;
  Container<GeomPick<double>> picks;
  Pick(picks, 0, -1, t);
  Points<double> store;
  // The value passed is 0, yet the point must reach the target: for a pick on the curve the new
  // weight comes from the handle's position, not from this argument.
  const DragCurs d(store, src, picks, target, 0, kFree, true, true);
  ASSERT_EQ(d.D(0).picks.count, 1);
  ASSERT_EQ(d.D(0).dragged.items[0]->count, 1);
  // At t = 0.3 the cubic Bernstein values are 0.343, 0.441, 0.189 and 0.027, so control point 1
  // has the largest share, and its weight of 2 raises that further.
  EXPECT_EQ(d.D(0).dragged.items[0]->items[0], 1);
  V3 got;
  d.D(0).segs.items[0]->CalcPnt(got, t);
  EXPECT_NEAR((got - target).Length(), 0, 1e-9);
}

// Quad Q (0,0,0), (1,0,0), (1,0,1), (0,0,1).
class DragPolysTest : public ::testing::Test {
 protected:
  // Must stay ahead of src, which is constructed from it; members are initialised in the order
  // they are declared.
  LwElements elements;
  Polys src{elements};
  Container<GeomPick<double>> polPicks, surPicks;

  void SetUp() override {
    AddPoints(src.pnts, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1), V3(0, 0, 1)});
    const int ids[] = {0, 1, 2, 3};
    Pol* q = new Pol(src.pnts, ids, 4);
    q->elem = 0;
    src.pols.AddOwned(q, 1);
  }
  // Looks the corner up through the copied polygon's own vertex list, as CopyPos does for curves.
  V3 At(const DragPolys& d, int v) { return d.pnts.Pos(d.P(0).points.items[v]); }
};

TEST_F(DragPolysTest, EdgeDragsMoveBothEndsOrTurnOneKeepingTheLength) {
  // A pick at the middle of the first edge, (0.5, 0, 0). The handle at (0.5, 0, -1) shifts both
  // ends by (0, 0, -1), and the corners off the edge stay.
  polPicks.AddOwned(new PolPick<double>(0, 0, 0, -1, 0.5), 1);
  const DragPolys dual(elements, src, polPicks, surPicks, V3(0.5, 0, -1), 0, kTop, true, false);
  EXPECT_EQ(At(dual, 0), V3(0, 0, -1));
  EXPECT_EQ(At(dual, 1), V3(1, 0, -1));
  EXPECT_EQ(At(dual, 2), V3(1, 0, 1));
  EXPECT_EQ(src.pnts.Pos(0), V3(0, 0, 0));

  polPicks.Reset();
  polPicks.AddOwned(new PolPick<double>(0, 0, 0, -1, 0.3), 1);
  // The first flag is now false, which moves one end only. The pick at 0.3 lies nearer corner 0,
  // so corner 0 turns about corner 1 and the edge keeps its length of 1.
  const DragPolys single(elements, src, polPicks, surPicks, V3(0.5, 0, -1), 0, kTop, false, false);
  EXPECT_EQ(At(single, 1), V3(1, 0, 0));
  EXPECT_NEAR((At(single, 1) - At(single, 0)).Length(), 1.0, 1e-12);
  EXPECT_NE(At(single, 0), V3(0, 0, 0));
  EXPECT_EQ(single.P(0).dragged.count, 1);
}

// The first pick of a polygon wins: corner 2 goes to the handle, and the later face pick, which
// would carry corner 0 along, is not recorded.
TEST_F(DragPolysTest, AFacePickAfterAVertexPickMovesNothingMore) {
  polPicks.AddOwned(new PolPick<double>(0, 0, 2, 0, kUnset), 2);
  polPicks.AddOwned(new PolPick<double>(0, V3(0.5, 0, 0.5)), 2);
  const DragPolys d(elements, src, polPicks, surPicks, V3(3, 0, 3), 0, kFree, true, false);
  ASSERT_EQ(d.pols.count, 1);
  EXPECT_EQ(d.P(0).dragged.count, 1);
  EXPECT_EQ(d.P(0).picks.count, 1);
  EXPECT_EQ(At(d, 2), V3(3, 0, 3));
  EXPECT_EQ(At(d, 0), V3(0, 0, 0));
}

// A bicubic patch over a 4 x 4 grid of host points on a gently curved sheet, the grid's rows along
// X and its columns along Z.
class DragNSurfTest : public ::testing::Test {
 protected:
  LwElements elements;
  Polys src{elements};
  Container<GeomPick<double>> polPicks, surPicks;

  void SetUp() override {
    DynamicGrid<int> g;
    EXPECT_TRUE(g.Alloc(4, 4));
    for (int u = 0; u < 4; ++u)
      for (int v = 0; v < 4; ++v) {
        // Taken before the point is added, so the slot holds that point's index, 4 * u + v; grid
        // place (1, 2) is point 6.
        g[u][v] = src.pnts.Count();
        AddPoints(src.pnts, {V3(u, 0.2 * ((u + v) % 3), v)});
      }
    NSurf* n = new NSurf(src.pnts);
    // No weights are given, and each then starts at 1, which the weight test below relies on.
    ASSERT_TRUE(n->surf.object->AllocGrid(g, nullptr));
    n->surf.object->AllocEdg();
    n->elem = 0;
    src.surfs.AddOwned(n, 1);
  }
  const NurbsSurface<double>& Copy(const DragPolys& d) {
    return *static_cast<const NSurf&>(*d.surfs.items[0]).surf.object;
  }
  V3 SourceAt(double u, double v) {
    V3 p;
    static_cast<const NSurf&>(*src.surfs.items[0]).surf.object->CalcPnt(p, u, v);
    return p;
  }
};

TEST_F(DragNSurfTest, AnInsidePickTakesTheSurfacePointToTheHandleAndASecondMovesNothing) {
  const double u = 0.4, v = 0.65;
  // The handle stays at the height of the picked point, so the top view's fixed y does not keep
  // the surface from reaching it in all three coordinates.
  const V3 from = SourceAt(u, v), to = from + V3(0.3, 0, 0);  // "ortho X" in the top view
  surPicks.AddOwned(new GSurPick<double>(0, Vec2<double>(u, v)), 2);
  const DragPolys one(elements, src, polPicks, surPicks, to, 0, kTop, true, false);
  ASSERT_EQ(one.surfs.count, 1);
  V3 got;
  Copy(one).CalcPnt(got, u, v);
  EXPECT_NEAR((got - to).Length(), 0, 1e-9);
  EXPECT_EQ(SourceAt(u, v), from) << "the source stays";

  surPicks.AddOwned(new GSurPick<double>(0, Vec2<double>(0.8, 0.2)), 2);
  const DragPolys two(elements, src, polPicks, surPicks, to, 0, kTop, true, false);
  // Compared exactly, not within a tolerance: a second pick that took any part in the build would
  // shift some of the 16 points.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(two.pnts.Pos(i), one.pnts.Pos(i)) << i;
  EXPECT_EQ(static_cast<const DragNSurf&>(*two.surfs.items[0]).picks.count, 1);
}

TEST_F(DragNSurfTest, AWeightDragOnAGridControlPointWritesThatWeightOnly) {
  GSurPick<double>* pick = new GSurPick<double>();
  pick->item = 0;
  pick->cp = Vec2<int32_t>(1, 2);
  surPicks.AddOwned(pick, 1);
  // 2.5 is written as it is, and 0 is raised to kMinDragWeight. One pick, owned by surPicks,
  // serves both builds.
  for (const double w : {2.5, 0.0}) {
    const DragPolys d(elements, src, polPicks, surPicks, V3(9, 9, 9), w, kTop, true, true);
    const NurbsSurface<double>& n = Copy(d);
    EXPECT_EQ(n.grid[1][2].pw.w, std::max(w, kMinDragWeight)) << w;
    // The mirrored place, (2, 1), must keep its 1, which catches a build that swaps the grid's two
    // directions.
    EXPECT_EQ(n.grid[2][1].pw.w, 1.0) << w;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(d.pnts.Pos(i), src.pnts.Pos(i)) << "no point moves";
  }
}

}  // namespace drag_curs_test
