// Picks on polygon meshes: picked points and edges, the picks on the neighbours of an edge and
// picked points inserted into copies of the polygons.

#include <gtest/gtest.h>

#include <memory>

#include "OpsFixtures.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/pick/GeomPick.h"
#include "geometry/surfaces/FSurf.h"
#include "mesh/ops/PolCut.h"

namespace polys_pick_test {

using namespace opsfix;
using meshfix::FaceStore;

namespace {

// Two unit squares side by side sharing the edge 1-2; the second lists it the other way.
void TwoSquares(Polys& m) {
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)}) NewPnt(m, p);
  AddIds(m, {0, 1, 2, 3});
  AddIds(m, {1, 4, 5, 2});
  m.topoPol.AllocPntPolI();
}

}  // namespace

TEST(PolysPick, PickedPointsPositionsAndSegments) {
  FaceStore s;
  Polys m(s);
  TwoSquares(m);
  PolPick<double> last(0, 0, 3, 1, GeomPick<double>::UNSET);
  EXPECT_EQ(m.PickPnt(last), 0);  // the last edge's end is the first point
  last.edgPnt = 0;
  EXPECT_EQ(m.PickPnt(last), 3);
  PolPick<double> mid(0, 0, 1, -1, 0.25);
  V3 pos;
  ASSERT_TRUE(m.CalculatePickPos(pos, mid));
  EXPECT_EQ(pos, V3(1, 0.25, 0));
  PolPick<double> end(0, 0, 1, 1, GeomPick<double>::UNSET);
  std::unique_ptr<BaseSegment<double>> seg(m.ClonePickEdgSeg(end));
  ASSERT_TRUE(seg);
  EXPECT_EQ(seg->Pnt(0), 2);  // from the picked end back to the edge's first point
  EXPECT_EQ(seg->Pnt(1), 1);
  m.FlipEndSegPntI(end);
  EXPECT_EQ(end.edgPnt, 0);
  std::unique_ptr<BaseSegment<double>> fwd(m.ClonePickEdgSeg(end));
  EXPECT_EQ(fwd->Pnt(0), 1);
  PolPick<double> none(0, -1, 1, 0, 0.5);
  EXPECT_EQ(m.ClonePickEdgSeg(none), nullptr);
}

TEST(PolysPick, EdgeNeighboursTakeTheParameterTheirWay) {
  FaceStore s;
  Polys m(s);
  TwoSquares(m);
  Container<GeomPick<double>> out;
  m.CalculateEdgIncidPicks(out, PolPick<double>(0, 0, 1, -1, 0.25), false);
  ASSERT_EQ(out.count, 2);
  for (int j = 0; j < 2; ++j) {
    const GeomPick<double>& p = *out.items[j];
    V3 pos;
    ASSERT_TRUE(m.CalculatePickPos(pos, p));
    EXPECT_EQ(pos, V3(1, 0.25, 0)) << "polygon " << p.ItemI();
    if (p.ItemI() == 1) { EXPECT_EQ(p.EdgT(), 0.75); }
  }
  Container<GeomPick<double>> none;
  m.CalculateEdgIncidPicks(none, PolPick<double>(0, 0, 1, -1, 0.25), true);
  EXPECT_EQ(none.count, 0);
}

TEST(PolysPick, IncludePicksSharesOnePointAcrossAnEdge) {
  FaceStore s;
  Polys m(s);
  TwoSquares(m);
  Container<GeomPick<double>> picks;
  for (GeomPick<double>* p : {static_cast<GeomPick<double>*>(new PolPick<double>(0, 0, 1, -1, 0.5)),
                              static_cast<GeomPick<double>*>(new PolPick<double>(1, 0, 3, -1, 0.5 + 1e-9)),
                              static_cast<GeomPick<double>*>(new PolPick<double>(0, 0, 2, -1, GeomPick<double>::UNSET))})
    picks.AddOwned(p, 4);
  Polys out(s);
  DynamicArray<int> pols, surfs;
  m.IncludePicks(out, pols, surfs, picks, 1e-6);
  ASSERT_EQ(out.pols.count, 2);
  EXPECT_EQ(pols.count, 2);
  EXPECT_EQ(surfs.count, 0);
  // One new point on the shared edge, used by both copies: 6 corners + 1.
  EXPECT_EQ(out.pnts.Count(), 7);
  int shared = out.pnts.FindPntPos(V3(1, 0.5, 0), 1e-9);
  ASSERT_GE(shared, 0);
  for (int j = 0; j < 2; ++j) {
    const Pol& p = *out.pols.items[j];
    ASSERT_EQ(p.points.count, 5) << j;
    int found = 0;
    for (int k = 0; k < 5; ++k) found += p.points.items[k] == shared;
    EXPECT_EQ(found, 1) << j;
  }
}

TEST(PolysPick, RepeatedVertexTriesEveryPosition) {
  FaceStore s;
  Polys m(s);
  // A square with a hole bridged from point 0: point 0 sits at positions 0 and 4.
  for (V3 p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(1, 1, 0), V3(1, 3, 0), V3(3, 3, 0),
               V3(3, 1, 0)})
    NewPnt(m, p);
  AddIds(m, {0, 1, 2, 3, 0, 4, 5, 6, 7, 4});
  m.pols.items[0]->Alloc2d();
  m.topoPol.AllocPntPolI();
  PNTEDGPARAMPARAM a, b;
  a.pnt = 0;
  a.pos = 0;
  a.p = V3(0, 0, 0);
  b.pnt = 99;
  b.p = V3(0.5, 0.2, 0);
  EXPECT_TRUE(m.IsCutEdgInsidePolygon(0, a, b, 1e-9));
  b.p = V3(-1, -1, 0);
  EXPECT_FALSE(m.IsCutEdgInsidePolygon(0, a, b, 1e-9));
}

namespace {

// Two flat unit squares sharing the edge from (1, 0) to (1, 1), the second running it the other
// way.
void TwoFaces(Polys& m) {
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)}) NewPnt(m, p);
  for (auto ids : {meshfix::Ids({0, 1, 2, 3}), meshfix::Ids({1, 4, 5, 2})}) {
    FSurf* f = new FSurf(m.pnts);
    f->AllocPolygon(ids);
    m.surfs.AddOwned(static_cast<Surf*>(f), 4);
  }
  m.topoSurf.AllocPntSurfI();
  m.topoSurf.AllocEdges();
}

}  // namespace

TEST(PolysPick, SurfaceEdgePicks) {
  FaceStore s;
  Polys m(s);
  TwoFaces(m);
  ESurPick<double> pick(0, 0, 1, -1, 0.25);
  V3 pos;
  ASSERT_TRUE(m.CalculatePickPos(pos, pick));
  EXPECT_NEAR((pos - V3(1, 0.25, 0)).Length(), 0, 1e-12);
  Container<GeomPick<double>> out;
  m.CalculateEdgIncidPicks(out, pick, true);
  ASSERT_EQ(out.count, 2);
  for (int j = 0; j < 2; ++j) {
    V3 q;
    ASSERT_TRUE(m.CalculatePickPos(q, *out.items[j]));
    EXPECT_NEAR((q - V3(1, 0.25, 0)).Length(), 0, 1e-12) << "surface " << out.items[j]->ItemI();
  }
  EXPECT_TRUE(m.IsSurfPicksConnected(pick, ESurPick<double>(1, 0, 0, -1, GeomPick<double>::UNSET)));
  ESurPick<double> end = pick;
  m.AlignToEndSegPntI(end);
  EXPECT_EQ(end.edgPnt, 0);  // 0.25 lies before the middle
  m.FlipEndSegPntI(end);
  EXPECT_EQ(end.edgPnt, 1);
  std::unique_ptr<BaseSegment<double>> seg(m.ClonePickEdgSeg(end));
  ASSERT_TRUE(seg);
  EXPECT_EQ(seg->Pnt(0), 2);
  // The picked point enters a copy of the picked face.
  Container<GeomPick<double>> picks;
  picks.AddOwned(static_cast<GeomPick<double>*>(pick.Clone()), 4);
  Polys copy(s);
  DynamicArray<int> pols, surfs;
  m.IncludePicks(copy, pols, surfs, picks, 1e-6);
  EXPECT_EQ(meshfix::Vec(surfs), std::vector<int>{0});
  ASSERT_EQ(copy.surfs.count, 1);
  EXPECT_EQ(copy.surfs.items[0]->EdgCount(0), 5);
  EXPECT_GE(copy.pnts.FindPntPos(V3(1, 0.25, 0), 1e-9), 0);
}

}  // namespace polys_pick_test
