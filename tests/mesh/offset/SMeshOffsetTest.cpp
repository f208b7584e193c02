// Offsets end to end on flat meshes: the picked edges move inwards, the removed strips become
// faces of their own, neighbours meet at the same points, and a face whose offset fails keeps
// its place.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "OffsetFixtures.h"
#include "geometry/Remap.h"
#include "geometry/curves/LineSegment.h"

namespace s_mesh_offset_test {

using namespace offsfix;

namespace {

constexpr double kTol = 1e-6;

struct OffsetRun {
  meshfix::FaceStore store;
  Polys m{store};
  Polys out{store};
  SMesh mesh{m};
  Container<HndParam> params;
  DynamicArray<int> touched;

  void Offset(OffsetMode mode = 1) {
    mesh.AllocFromEdges(touched, params);
    mesh.Offset(out, mode, 1e-6, kTol);
  }
  std::vector<double> Sorted() const {
    std::vector<double> a = Areas(out);
    std::sort(a.begin(), a.end());
    return a;
  }
  double Total() const {
    std::vector<double> a = Areas(out);
    return std::accumulate(a.begin(), a.end(), 0.0);
  }
};

void ExpectAreas(const std::vector<double>& got, std::vector<double> want) {
  std::sort(want.begin(), want.end());
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST(SMeshOffset, OneEdgeGivesTheShrunkenFaceAndOneStrip) {
  OffsetRun r;
  Grid(r.m, 1, 1, 10);
  PickEdge(r.params, 0, 0, 1);
  r.Offset();
  ExpectAreas(r.Sorted(), {10, 90});
  EXPECT_TRUE(LoopsClosed(r.out));
  // The strip and the face share the moved line: only the square's outline stays open.
  EXPECT_NEAR(OpenLength(r.out), 40, 1e-9);
}

TEST(SMeshOffset, NewFacesKeepTheSourcesElementAndSketchWithoutMaterialAndFacing) {
  OffsetRun r;
  Grid(r.m, 1, 1, 10);
  r.m.surfs.items[0]->SetElemSketchMat(7, 5, 3);
  PickEdge(r.params, 0, 0, 1);
  r.Offset();
  ASSERT_EQ(r.out.surfs.count, 2);
  for (int i = 0; i < 2; ++i) {
    const Surf& s = *r.out.surfs.items[i];
    EXPECT_EQ(s.elem, 7);
    EXPECT_EQ(s.sketch, 5);
    EXPECT_EQ(s.mat, -1);
    V3 n;
    ASSERT_TRUE(s.CalcNorm(n));
    EXPECT_GT(n.z, 0.99) << i;
  }
}

TEST(SMeshOffset, RoundCornerRefusesASegmentThatFitsNoCorner) {
  OffsetRun r;
  Grid(r.m, 1, 1, 10);
  PickEdge(r.params, 0, 0, 1);
  r.mesh.AllocFromEdges(r.touched, r.params);
  Remap<double> remap(r.out.pnts, r.m.pnts, 0);
  SPol& p = *r.mesh.pols.items[0];
  p.opol.object = OPol::Create(p, kTol);
  p.opol.object->CutSharedEdges(kTol);
  for (int e = 0; e < r.mesh.edgs.count; ++e)
    if (ShaEdg* sh = r.mesh.edgs.items[e]->shared.object) sh->SplitToChunkAndRemapPnts(remap, kTol);
  p.opol.object->Divide(remap, kTol);
  auto& flat = static_cast<OFlat&>(*p.opol.object);
  ASSERT_EQ(flat.inner.count, 1);
  const int before = flat.inner.items[0]->segs.count;
  // A line between two points of the source that no inner corner joins.
  LineSegment<double> stray(r.out.pnts, remap.map.items[0], remap.map.items[2]);
  Container<NurbsCurve<double>> curves;
  EXPECT_FALSE(p.opol.object->RoundCorner(remap, curves, 1, stray));
  EXPECT_EQ(flat.inner.items[0]->segs.count, before);
  EXPECT_EQ(curves.count, 0);
}

TEST(SMeshOffset, OffsetSegmentsTellWhetherTheirCornersEdgeIsShared) {
  OffsetRun r;
  Grid(r.m, 2, 1, 10);
  PickEdge(r.params, 0, 0, 1);
  r.mesh.AllocFromEdges(r.touched, r.params);
  SPol& p = *r.mesh.pols.items[0];
  p.opol.object = OPol::Create(p, kTol);
  auto& flat = static_cast<OFlat&>(*p.opol.object);
  ASSERT_EQ(flat.offsegs.count, 1);
  const int n = flat.offsegs.items[0]->count;
  ASSERT_GT(n, 0);
  // Making the offset gives every edge of the face a shared-edge record.
  int shared = 0;
  for (int i = 0; i < n; ++i) {
    SPnt* c = flat.OSegSPolSPntMP(0, i);
    ASSERT_NE(c, nullptr) << i;
    const bool has = c->edg.Obj() != nullptr;
    EXPECT_EQ(flat.IsOSegShaEdg(0, i), has) << i;
    if (has) EXPECT_EQ(flat.OSegShaEdg(0, i), c->edg.Obj()->shared.object) << i;
    shared += has;
  }
  EXPECT_GT(shared, 0);
  EXPECT_FALSE(flat.IsOSegShaEdg(0, n));
  EXPECT_FALSE(flat.IsOSegShaEdg(0, -1));
  EXPECT_FALSE(flat.IsOSegShaEdg(1, 0));
}

TEST(SMeshOffset, AllEdgesGiveTheShrunkenFaceAndARing) {
  OffsetRun r;
  Grid(r.m, 1, 1, 10);
  for (int e = 0; e < 4; ++e) PickEdge(r.params, 0, e, 1);
  r.Offset();
  ExpectAreas(r.Sorted(), {36, 64});
  ASSERT_EQ(r.out.surfs.count, 2);
  int holes = 0;
  for (int i = 0; i < r.out.surfs.count; ++i) holes += static_cast<FSurf*>(r.out.surfs.items[i])->loops.count - 1;
  EXPECT_EQ(holes, 1);
  EXPECT_NEAR(OpenLength(r.out), 40, 1e-9);
}

TEST(SMeshOffset, NeighboursUseTheSameCutPointsOnTheirSharedEdge) {
  OffsetRun r;
  Grid(r.m, 2, 1, 10);  // faces [0,10] and [10,20] by [0,10]
  PickEdge(r.params, 0, 0, 1);
  PickEdge(r.params, 1, 0, 1);
  r.Offset();
  ExpectAreas(r.Sorted(), {10, 10, 90, 90});
  EXPECT_NEAR(r.Total(), 200, 1e-9);
  // No crack along x = 10: the cut point at (10, 1) is one point of both sides.
  EXPECT_NEAR(OpenLength(r.out), 60, 1e-9);
  int at = 0;
  for (int i = 0; i < r.out.pnts.Count(); ++i) at += (r.out.pnts.Pos(i) - V3(10, 1, 0)).Length() < 1e-9;
  EXPECT_EQ(at, 1);
}

TEST(SMeshOffset, AFaceWithoutAPlaneIsWrittenBackWithItsNeighboursCutPoint) {
  OffsetRun r;
  // A face folded flat onto a line (no coordinate system) above a square sharing its first edge.
  const int p0 = r.m.pnts.AddNewPoint(V3(0, 0, 0), 16), p1 = r.m.pnts.AddNewPoint(V3(10, 0, 0), 16);
  const int p2 = r.m.pnts.AddNewPoint(V3(20, 0, 0), 16);
  AddFace(r.m, {p0, p1, p2});
  const int a = r.m.pnts.AddNewPoint(V3(0, -10, 0), 16), b = r.m.pnts.AddNewPoint(V3(10, -10, 0), 16);
  AddFace(r.m, {a, b, p1, p0});
  PickEdge(r.params, 0, 1, 1);  // the flat face's own edge, so that it has an offset to fail
  PickEdge(r.params, 1, 3, 1);  // the square's left side: its moved line cuts the shared edge at (1, 0)
  r.Offset();
  bool kept = false;
  for (int i = 0; i < r.out.surfs.count; ++i) {
    std::vector<V3> pts = LoopPnts(r.out, *r.out.surfs.items[i]);
    if (HasPnt(pts, V3(20, 0, 0))) {
      kept = true;
      EXPECT_TRUE(HasPnt(pts, V3(1, 0, 0))) << "the neighbour's cut point is missing";
    }
  }
  EXPECT_TRUE(kept) << "the face is lost";
  EXPECT_NEAR(r.Total(), 100, 1e-9);
  EXPECT_TRUE(LoopsClosed(r.out));
}

TEST(SMeshOffset, OneSidedModeMovesTheSideOfTheDistanceSign) {
  // The ring of edges round the middle face of a 3 by 3 grid.
  auto run = [](OffsetMode mode, double v) {
    OffsetRun r;
    Grid(r.m, 3, 3, 10);
    for (int e = 0; e < 4; ++e) PickEdge(r.params, 4, e, v);
    r.Offset(mode);
    EXPECT_NEAR(r.Total(), 900, 1e-9);
    EXPECT_TRUE(LoopsClosed(r.out));
    return r.Sorted();
  };
  std::vector<double> plus = run(0, 1), minus = run(0, -1), both = run(1, 1);
  EXPECT_NE(plus, minus);
  // A positive distance moves the loop of bound 0.
  OffsetRun probe;
  Grid(probe.m, 3, 3, 10);
  for (int e = 0; e < 4; ++e) PickEdge(probe.params, 4, e, 1);
  probe.mesh.AllocFromEdges(probe.touched, probe.params);
  Container<DynamicArray<SPnt*>> loops;
  DynamicArray<e_Bound> bounds;
  probe.mesh.CalculateLoops(loops, bounds);
  ASSERT_EQ(loops.count, 2);
  const int zero = bounds.items[0] == 0 ? 0 : 1;
  const bool innerIsZero = loops.items[zero]->items[0]->pol->surf == probe.m.surfs.items[4];
  EXPECT_EQ(plus.size(), innerIsZero ? 10u : 13u);
  EXPECT_EQ(minus.size(), innerIsZero ? 13u : 10u);
  // One side only: either the middle face shrinks (64 and a ring of 36), or its eight neighbours
  // give up a strip each; both sides: the middle face and every neighbour shrink.
  for (const auto& one : {plus, minus}) {
    const bool inner = std::count_if(one.begin(), one.end(), [](double x) { return std::fabs(x - 64) < 1e-9; }) == 1;
    EXPECT_EQ(one.size(), inner ? 10u : 13u);
  }
  EXPECT_EQ(both.size(), 14u);
}

}  // namespace

}  // namespace s_mesh_offset_test
