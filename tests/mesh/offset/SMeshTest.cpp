// The offset mesh: which picks become edges, which surfaces are involved, how corners are walked
// and linked round their vertices, and how picked edges chain into loops with sides.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "OffsetFixtures.h"

namespace s_mesh_test {

using namespace offsfix;

namespace {

struct Built {
  meshfix::FaceStore store;
  Polys m{store};
  SMesh mesh{m};
  Container<HndParam> params;
  DynamicArray<int> touched;

  void Alloc() { mesh.AllocFromEdges(touched, params); }
  int Selected() const {
    int n = 0;
    for (int e = 0; e < mesh.edgs.count; ++e) n += mesh.edgs.items[e]->selected;
    return n;
  }
  std::vector<int> Touched() const { return meshfix::Vec(touched); }
  // The corner of surface s standing at point p.
  SPnt* CornerAt(int s, int p) const {
    for (int i = 0; i < mesh.pols.count; ++i) {
      SPol& sp = *mesh.pols.items[i];
      if (sp.surf != m.surfs.items[s]) continue;
      for (int k = 0; k < sp.loops.items[0]->count; ++k)
        if (sp.loops.items[0]->items[k]->PntI() == p) return sp.loops.items[0]->items[k];
    }
    return nullptr;
  }
};

TEST(SMesh, UsablePicksOnlyAndEachEdgeOnce) {
  struct Case {
    const char* name;
    int wantSelected;
    std::function<void(Container<HndParam>&)> picks;
  };
  const Case cases[] = {
      {"one edge", 1, [](auto& p) { PickEdge(p, 0, 1, 1); }},
      {"twice", 1, [](auto& p) { PickEdge(p, 0, 1, 1), PickEdge(p, 0, 1, 2); }},
      {"both directions", 1, [](auto& p) { PickEdge(p, 0, 1, 1, 0), PickEdge(p, 0, 1, 1, 1); }},
      {"from the neighbour", 1, [](auto& p) { PickEdge(p, 0, 1, 1), PickEdge(p, 1, 3, 1); }},
      {"curve", 0, [](auto& p) { AddPick(p, new CurPick<double>(0, 0, 0, 0.5), 1); }},
      {"face", 0, [](auto& p) { AddPick(p, new FSurPick<double>(0, V3(5, 5, 0)), 1); }},
  };
  for (const Case& c : cases) {
    Built b;
    Grid(b.m, 2, 1, 10);
    c.picks(b.params);
    b.Alloc();
    EXPECT_EQ(b.Selected(), c.wantSelected) << c.name;
    // Every boundary edge of the involved faces is one edge record: 7 for two squares.
    EXPECT_EQ(b.mesh.edgs.count, c.wantSelected ? 7 : 0) << c.name;
  }
}

TEST(SMesh, TakesOverTheHandleParametersOfTheEdgesItMakes) {
  Built b;
  Grid(b.m, 1, 1, 10);
  PickEdge(b.params, 0, 0, 3);
  AddPick(b.params, new CurPick<double>(0, 0, 0, 0.5), 1);
  b.Alloc();
  EXPECT_EQ(b.params.items[0], nullptr);
  EXPECT_NE(b.params.items[1], nullptr);
  ASSERT_NE(b.mesh.edgs.items[0]->param.object, nullptr);
  EXPECT_EQ(b.mesh.edgs.items[0]->HndVal(), 3);
}

TEST(SMesh, AnOuterLoopReadingClockwiseIsWalkedBackward) {
  Built b;
  Grid(b.m, 1, 1, 10);
  const Surf& s = *b.m.surfs.items[0];
  PickEdge(b.params, 0, 0, 1);
  b.Alloc();
  ASSERT_EQ(b.mesh.pols.count, 1);
  const SPol& sp = *b.mesh.pols.items[0];
  const bool forward = s.CalcOrient(0) == 1;
  for (int g = 0; g < 4; ++g) {
    const int pos = sp.edgeMap.items[0]->items[g];
    const BaseSegment<double>& copy = *sp.segs.items[0]->items[pos];
    const BaseSegment<double>& src = *s[0].items[g];
    EXPECT_EQ(pos, forward ? g : 3 - g);
    EXPECT_EQ(copy.Pnt(0), src.Pnt(forward ? 0 : 1));
    EXPECT_EQ(copy.segId, pos);
  }
  // A square's corners turn the same way: each sweeps three quarters or one quarter alike.
  std::set<long> angles;
  for (int i = 0; i < 4; ++i) angles.insert(std::lround(sp.loops.items[0]->items[i]->angle * 1e6));
  EXPECT_EQ(angles.size(), 1u);
}

TEST(SMesh, NurbsNeighboursSpreadTheInvolvementAndFacesStopIt) {
  // Four squares in a row; the second is a NURBS surface in one case and a face in the other.
  for (bool nurbs : {true, false}) {
    Built b;
    for (int i = 0; i <= 4; ++i) b.m.pnts.AddNewPoint(V3(10 * i, 0, 0), 16);
    for (int i = 0; i <= 4; ++i) b.m.pnts.AddNewPoint(V3(10 * i, 10, 0), 16);
    AddFace(b.m, {0, 1, 6, 5});
    if (nurbs)
      AddGrid(b.m, {{1, 6}, {2, 7}});
    else
      AddFace(b.m, {1, 2, 7, 6});
    AddFace(b.m, {2, 3, 8, 7});
    AddFace(b.m, {3, 4, 9, 8});
    PickEdge(b.params, 0, 3, 1);  // the first square's left side
    b.Alloc();
    EXPECT_EQ(b.Touched(), nurbs ? std::vector<int>({0, 1, 2}) : std::vector<int>({0, 1})) << nurbs;
  }
}

TEST(SMesh, CornersRingAnInnerVertexAndStopAtTheBorder) {
  Built b;
  Grid(b.m, 2, 2, 10);  // the middle point is 4, point 1 lies on the border
  PickEdge(b.params, 0, 1, 1);
  b.Alloc();
  SPnt* inner = b.CornerAt(0, 4);
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(inner->IsSPntInner());
  std::set<const Surf*> ring;
  const SPnt* c = inner;
  for (int k = 0; k < 4; ++k, c = c->next.Obj()) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->PntI(), 4);
    ring.insert(c->pol->surf);
  }
  EXPECT_EQ(c, inner);
  EXPECT_EQ(ring.size(), 4u);
  DynamicArray<SEdg*> edges;
  inner->ExportInnerEdgsAcw(edges);
  EXPECT_EQ(edges.count, 4);
  SPnt* border = b.CornerAt(0, 1);
  ASSERT_NE(border, nullptr);
  EXPECT_FALSE(border->IsSPntInner());
  DynamicArray<SEdg*> none;
  border->ExportInnerEdgsAcw(none);
  EXPECT_EQ(none.count, 0);
}

TEST(SMesh, AnEdgeFindsItsCornersByPointByEndAndByCorner) {
  Built b;
  Grid(b.m, 2, 1, 10);  // the squares share the edge on x = 10
  PickEdge(b.params, 0, 1, 1);
  b.Alloc();
  SEdg* inner = nullptr;
  SEdg* border = nullptr;
  for (int e = 0; e < b.mesh.edgs.count; ++e) {
    SEdg* g = b.mesh.edgs.items[e];
    if (g->spnt[kEdgStart] && g->spnt[kEdgEnd])
      inner = g;
    else if (!border)
      border = g;
  }
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(border, nullptr);
  const BaseSegment<double>& seg = *inner->segment.object;
  const int first = seg.Pnt(0), last = seg.Pnt(seg.Count() - 1);
  SPnt* start = inner->spnt[kEdgStart].Obj();
  SPnt* end = inner->spnt[kEdgEnd].Obj();
  EXPECT_EQ(start->PntI(), first);
  EXPECT_EQ(end->PntI(), last);

  EXPECT_TRUE(inner->IsSPnt(first));
  EXPECT_TRUE(inner->IsSPnt(last));
  EXPECT_FALSE(inner->IsSPnt(0)) << "a corner of the outline, off the edge";
  EXPECT_TRUE(inner->IsSPnt(kEdgStart));
  EXPECT_TRUE(inner->IsSPnt(kEdgEnd));
  EXPECT_FALSE(inner->IsSPnt(static_cast<e_EdgEnd>(2)));
  EXPECT_EQ(inner->SPntP(kEdgStart), start);
  EXPECT_EQ(inner->SPntMP(kEdgEnd), end);
  EXPECT_EQ(inner->SPntP(static_cast<e_EdgEnd>(2)), nullptr);
  EXPECT_EQ(inner->SPntMP(static_cast<e_EdgEnd>(-1)), nullptr);
  EXPECT_EQ(border->IsSPnt(kEdgStart) + border->IsSPnt(kEdgEnd), 1) << "one side only";

  // By a corner: the edge's own corner standing at that corner's point, whichever surface asks.
  SPnt* otherAtFirst = b.CornerAt(start->pol->surf == b.m.surfs.items[0] ? 1 : 0, first);
  ASSERT_NE(otherAtFirst, nullptr);
  SPnt* offEdge = b.CornerAt(0, 0);
  ASSERT_NE(offEdge, nullptr);
  EXPECT_TRUE(inner->IsSpnt(otherAtFirst));
  EXPECT_FALSE(inner->IsSpnt(offEdge));
  EXPECT_FALSE(inner->IsSpnt(nullptr));
  EXPECT_EQ(inner->SPntP(otherAtFirst), start);
  EXPECT_EQ(inner->SPntMP(end), end);
  EXPECT_EQ(inner->SPntMP(offEdge), nullptr);
  EXPECT_EQ(inner->SPntP(nullptr), nullptr);
}

// ---- loops ----

struct Loops {
  Container<DynamicArray<SPnt*>> loops;
  DynamicArray<e_Bound> bounds;
};

TEST(SMeshLoops, AnOpenChainGivesOneLoopPerSide) {
  // The two edges on x = 10 of a 2 by 2 grid, and the lower one alone (its chain comes back).
  for (int picked : {2, 1}) {
    Built b;
    Grid(b.m, 2, 2, 10);
    PickEdge(b.params, 0, 1, 1);
    if (picked == 2) PickEdge(b.params, 2, 1, 1);
    b.Alloc();
    Loops l;
    b.mesh.CalculateLoops(l.loops, l.bounds);
    ASSERT_EQ(l.loops.count, 2) << picked;
    EXPECT_EQ(std::set<int>({l.bounds.items[0], l.bounds.items[1]}), std::set<int>({0, 1})) << picked;
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(l.loops.items[k]->count, picked) << picked;
      // Every corner of one loop lies on one side of the line x = 10.
      std::set<bool> left;
      for (int i = 0; i < l.loops.items[k]->count; ++i) {
        Vec3<double> c(0, 0, 0);
        l.loops.items[k]->items[i]->pol->surf->CalcCenter(c);
        left.insert(c.x < 10);
      }
      EXPECT_EQ(left.size(), 1u) << picked;
    }
  }
}

TEST(SMeshLoops, ARingRoundAFaceGivesTwoLoopsOnOppositeSides) {
  Built b;
  Grid(b.m, 3, 3, 10);
  for (int e = 0; e < 4; ++e) PickEdge(b.params, 4, e, 1);
  b.Alloc();
  Loops l;
  b.mesh.CalculateLoops(l.loops, l.bounds);
  ASSERT_EQ(l.loops.count, 2);
  EXPECT_EQ(l.loops.items[0]->count, 4);
  EXPECT_EQ(l.loops.items[1]->count, 4);
  EXPECT_EQ(std::set<int>({l.bounds.items[0], l.bounds.items[1]}), std::set<int>({0, 1}));
  // The loop of the middle face's own corners takes the side of its turning.
  const int mid = l.loops.items[0]->items[0]->pol->surf == b.m.surfs.items[4] ? 0 : 1;
  double sum = 0;
  const DynamicArray<SPnt*>& L = *l.loops.items[mid];
  for (int i = 0; i < 4; ++i) sum += L.items[i]->AngleAcwLoop(L.items[(i + 3) % 4]);
  EXPECT_NE(sum, 0);
  EXPECT_EQ(l.bounds.items[mid], sum < 0 ? 1 : 0);
}

}  // namespace

}  // namespace s_mesh_test
