// Shared edges: where offset lines of either side cross a mesh edge, and the chunks both sides
// build their boundaries from.

#include "mesh/offset/ShaEdg.h"

#include <gtest/gtest.h>

#include "OffsetFixtures.h"
#include "geometry/Remap.h"
#include "mesh/offset/OPolSrcObj.h"

namespace sha_edg_test {

using namespace offsfix;

namespace {

constexpr double kTol = 1e-3;

// Two squares sharing the edge x = 10 (points 1 and 4); the shared edge's record.
struct SharedEdge {
  meshfix::FaceStore store;
  Polys m{store};
  Polys out{store};
  SMesh mesh{m};
  Container<HndParam> params;
  DynamicArray<int> touched;
  SEdg* edge = nullptr;
  ShaEdg* sh = nullptr;

  SharedEdge() {
    Grid(m, 2, 1, 10);
    PickEdge(params, 0, 1, 1);
    mesh.AllocFromEdges(touched, params);
    edge = mesh.edgs.items[0];
    edge->shared.object = new ShaEdg(*edge);
    sh = edge->shared.object;
  }
  SPnt* Side(int s) const { return edge->spnt[s].Obj(); }
  // The parameter of a corner's own segment at fraction u of its way.
  static double At(const SPnt* c, double u) {
    const BaseSegment<double>& s = *c->OwnSeg();
    return s.StartT() + u * (s.EndT() - s.StartT());
  }
  void Split() {
    Remap<double> remap(out.pnts, m.pnts, 0);
    sh->SplitToChunkAndRemapPnts(remap, kTol);
  }
};

TEST(ShaEdg, CutsAtTheEndsAreRefused) {
  SharedEdge f;
  OPolSrcObj src(f.Side(0));
  // The edge is 10 long: u = 5e-5 lies 0.0005 from its start, 2e-4 lies 0.002 from it.
  for (double u : {0.0, 5e-5, 1 - 5e-5, 1.0}) {
    EXPECT_FALSE(f.sh->AddUniCutT(SharedEdge::At(f.Side(0), u), src, f.Side(0), kTol)) << u;
  }
  EXPECT_EQ(f.sh->cuts.count, 0);
  EXPECT_TRUE(f.sh->AddUniCutT(SharedEdge::At(f.Side(0), 2e-4), src, f.Side(0), kTol));
}

TEST(ShaEdg, BothSidesCuttingAtOnePlaceShareOneCut) {
  SharedEdge f;
  OPolSrcObj a(f.Side(0)), b(f.Side(1));
  SSlave<UniCut<double>> ca = f.sh->AddUniCutT(SharedEdge::At(f.Side(0), 0.3), a, f.Side(0), kTol);
  // The other side sees the edge reversed: the same place lies at 0.7 of its own segment.
  SSlave<UniCut<double>> cb = f.sh->AddUniCutT(SharedEdge::At(f.Side(1), 0.7), b, f.Side(1), kTol);
  ASSERT_TRUE(ca && cb);
  EXPECT_EQ(ca.Obj(), cb.Obj());
  EXPECT_EQ(f.sh->cuts.count, 1);
  EXPECT_EQ(ca->sources.count, 2);
  EXPECT_NEAR(ca->t, 0.3, 1e-12);
  // The same source again adds nothing.
  EXPECT_FALSE(f.sh->AddUniCutT(SharedEdge::At(f.Side(1), 0.7), b, f.Side(1), kTol));
  EXPECT_EQ(ca->sources.count, 2);
  EXPECT_EQ(f.sh->FindOrientedCutI(b, f.Side(0)->PntI(), -1), 0);
}

TEST(ShaEdg, AnEdgeWithoutCutsIsOneChunk) {
  SharedEdge f;
  f.Split();
  ASSERT_EQ(f.sh->chunks.count, 1);
  const BaseSegment<double>& c = *f.sh->chunks.items[0];
  EXPECT_EQ(f.out.pnts.Pos(c.Pnt(0)), f.m.pnts.Pos(f.sh->segment.object->Pnt(0)));
  EXPECT_EQ(f.out.pnts.Pos(c.Pnt(1)), f.m.pnts.Pos(f.sh->segment.object->Pnt(1)));
}

TEST(ShaEdg, ChunksShareTheirJointsAndSideOneGetsThemReversed) {
  SharedEdge f;
  OPolSrcObj a(f.Side(0)), b(f.Side(1));
  // Added out of order: the split sorts them.
  f.sh->AddUniCutT(SharedEdge::At(f.Side(0), 0.6), a, f.Side(0), kTol);
  f.sh->AddUniCutT(SharedEdge::At(f.Side(1), 0.8), b, f.Side(1), kTol);
  f.Split();
  ASSERT_EQ(f.sh->cuts.count, 2);
  EXPECT_LT(f.sh->cuts.items[0]->t, f.sh->cuts.items[1]->t);
  ASSERT_EQ(f.sh->chunks.count, 3);
  for (int k = 0; k + 1 < 3; ++k) {
    const BaseSegment<double>& c = *f.sh->chunks.items[k];
    EXPECT_EQ(c.Pnt(c.Count() - 1), f.sh->chunks.items[k + 1]->Pnt(0)) << k;
  }
  Container<BaseSegment<double>> s0, s1;
  f.sh->ExportAllBaseChunks(s0, f.Side(0));
  f.sh->ExportAllBaseChunks(s1, f.Side(1));
  ASSERT_EQ(s0.count, 3);
  ASSERT_EQ(s1.count, 3);
  for (int k = 0; k < 3; ++k) {
    const BaseSegment<double>& x = *s0.items[k];
    const BaseSegment<double>& y = *s1.items[2 - k];
    EXPECT_EQ(x.Pnt(0), y.Pnt(y.Count() - 1));
    EXPECT_EQ(x.Pnt(x.Count() - 1), y.Pnt(0));
  }
  // A corner of neither side gets nothing.
  Container<BaseSegment<double>> none;
  f.sh->ExportAllBaseChunks(none, nullptr);
  EXPECT_EQ(none.count, 0);
}

TEST(ShaEdg, PartExportsNeverReadPastTheChunks) {
  SharedEdge f;
  OPolSrcObj a(f.Side(0));
  SSlave<UniCut<double>> c = f.sh->AddUniCutT(SharedEdge::At(f.Side(0), 0.5), a, f.Side(0), kTol);
  f.Split();
  ASSERT_EQ(f.sh->chunks.count, 2);
  OffsetSegCS<double> oseg(*f.Side(0)->OwnSeg());
  oseg.startLink = c;
  oseg.endLink = c;
  struct Want { int side, start, end, mid; };
  for (Want w : {Want{0, 1, 1, 0}, Want{1, 1, 1, 0}}) {
    Container<BaseSegment<double>> s, e, m;
    f.sh->ExportStartPartBaseChunk(s, oseg, f.Side(w.side));
    f.sh->ExportEndPartBaseChunk(e, oseg, f.Side(w.side));
    f.sh->ExportMidPartsBaseChunks(m, oseg, f.Side(w.side));
    EXPECT_EQ(s.count, w.start) << w.side;
    EXPECT_EQ(e.count, w.end) << w.side;
    EXPECT_EQ(m.count, w.mid) << w.side;
  }
  // A cut no longer in the record counts as absent: start and end parts give nothing.
  UniCut<double> stray(0.25, nullptr);
  oseg.startLink = &stray;
  oseg.endLink = &stray;
  Container<BaseSegment<double>> s;
  f.sh->ExportStartPartBaseChunk(s, oseg, f.Side(0));
  f.sh->ExportEndPartBaseChunk(s, oseg, f.Side(0));
  EXPECT_EQ(s.count, 0);
}

}  // namespace

}  // namespace sha_edg_test
