// Offsets across NURBS surfaces: a cut carried over a strip of four-sided surfaces up to the
// first face, and NURBS corners cut at their offset parameter.

#include <gtest/gtest.h>

#include "OffsetFixtures.h"
#include "geometry/Remap.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "mesh/offset/OPol.h"

namespace o_nurb_test {

using namespace offsfix;

namespace {

// Five squares in a row along x: a face, two NURBS surfaces, then two faces.
struct Strip {
  meshfix::FaceStore store;
  Polys m{store};
  Polys out{store};
  SMesh mesh{m};
  Container<HndParam> params;
  DynamicArray<int> touched;

  Strip() {
    for (int i = 0; i <= 5; ++i) m.pnts.AddNewPoint(V3(10 * i, 0, 0), 16);
    for (int i = 0; i <= 5; ++i) m.pnts.AddNewPoint(V3(10 * i, 10, 0), 16);
    AddFace(m, {0, 1, 7, 6});
    // Rows along y, so that they face the way the faces do (edge 3 is the bottom one).
    AddGrid(m, {{1, 2}, {7, 8}});
    AddGrid(m, {{2, 3}, {8, 9}});
    AddFace(m, {3, 4, 10, 9});
    AddFace(m, {4, 5, 11, 10});
  }
  void Offset(double tol) {
    mesh.AllocFromEdges(touched, params);
    mesh.Offset(out, 1, 1e-6, tol);
  }
  int NurbsOut() const {
    int n = 0;
    for (int i = 0; i < out.surfs.count; ++i) n += out.surfs.items[i]->IsNSurf();
    return n;
  }
};

TEST(ONurb, ACutCrossesTheNurbsStripAndStopsAtTheFirstFace) {
  Strip s;
  PickEdge(s.params, 0, 0, 1);  // the first face's bottom edge
  s.Offset(1e-6);
  EXPECT_EQ(meshfix::Vec(s.touched), std::vector<int>({0, 1, 2, 3}));
  // The face's moved line y = 1 cuts both NURBS surfaces in two and marks the next face.
  EXPECT_EQ(s.NurbsOut(), 4);
  bool marked = false;
  for (int i = 0; i < s.out.surfs.count; ++i) {
    std::vector<V3> pts = LoopPnts(s.out, *s.out.surfs.items[i]);
    if (HasPnt(pts, V3(40, 10, 0))) {
      marked = true;
      EXPECT_TRUE(HasPnt(pts, V3(30, 1, 0)));
      EXPECT_FALSE(HasPnt(pts, V3(40, 1, 0))) << "the cut went past the first face";
    }
  }
  EXPECT_TRUE(marked);
}

TEST(ONurb, ANurbsCornerIsCutAtItsOffsetParameter) {
  Strip s;
  PickEdge(s.params, 1, 3, 2);  // the first NURBS surface's bottom edge
  s.Offset(1e-6);
  // Both NURBS surfaces are cut at y = 2; the faces at both ends of the strip get the point.
  EXPECT_EQ(s.NurbsOut(), 4);
  int marked = 0;
  for (int i = 0; i < s.out.surfs.count; ++i) {
    std::vector<V3> pts = LoopPnts(s.out, *s.out.surfs.items[i]);
    marked += HasPnt(pts, V3(10, 2, 0), 1e-6) || HasPnt(pts, V3(30, 2, 0), 1e-6);
  }
  EXPECT_EQ(marked, 2);
}

TEST(ONurb, AnOffsetBelowTheToleranceDividesWithinTheChunks) {
  // The surface cutter keeps a cut the shared edges refuse: more pieces than chunks.
  Strip s;
  PickEdge(s.params, 1, 3, 1e-4);
  s.Offset(1e-3);
  EXPECT_GE(s.NurbsOut(), 2);
}

TEST(ONurb, ZeroDistanceGivesTheIsoCurvesStartOnEveryEdge) {
  Strip s;
  PickEdge(s.params, 1, 3, 1);
  s.mesh.AllocFromEdges(s.touched, s.params);
  SPol* nurbs = nullptr;
  for (int i = 0; i < s.mesh.pols.count; ++i)
    if (s.mesh.pols.items[i]->surf == s.m.surfs.items[1]) nurbs = s.mesh.pols.items[i];
  ASSERT_NE(nurbs, nullptr);
  NurbsSurface<double>& surf = *static_cast<NSurf*>(nurbs->surf)->surf.object;
  for (int e = 0; e < 4; ++e) {
    SPnt& c = *nurbs->loops.items[0]->items[e];
    c.InitializeOffsetParam(0, nullptr, 1e-9);
    NurbsSegment<double> iso;
    ASSERT_GE(surf.CalcIsoSeg(iso, e, c.OwnSeg()->MidT()), 0);
    EXPECT_NEAR(c.offset.obj->reserved, iso.StartT(), 1e-9) << e;
    EXPECT_EQ(c.offset.obj->orient, -1);
    // A given parameter is taken as it is.
    const double p = 0.3;
    c.InitializeOffsetParam(2, &p, 1e-9);
    EXPECT_EQ(c.offset.obj->reserved, p);
    EXPECT_EQ(c.offset.obj->dist, 2);
  }
}

// Rounding corner j of a NURBS surface: the corner piece gives way to one closed curve of the
// rounding segment and the piece's two far edges, whichever way the segment runs, and its grid
// cell is emptied; a segment between other corners changes nothing.
TEST(ONurb, RoundCornerTurnsTheCornerPieceIntoALoop) {
  for (int j = 0; j < 4; ++j)
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "corner " << j << (reversed ? " reversed" : ""));
      Strip s;
      PickEdge(s.params, 0, 0, 1);
      s.mesh.AllocFromEdges(s.touched, s.params);
      Remap<double> remap(s.out.pnts, s.m.pnts, 0);
      SPol* nurbs = nullptr;
      for (int i = 0; i < s.mesh.pols.count; ++i) {
        SPol& p = *s.mesh.pols.items[i];
        p.opol.object = OPol::Create(p, 1e-6);
        if (p.surf == s.m.surfs.items[1]) nurbs = &p;
      }
      ASSERT_NE(nurbs, nullptr);
      for (int i = 0; i < s.mesh.pols.count; ++i) s.mesh.pols.items[i]->opol.object->CutSharedEdges(1e-6);
      for (int e = 0; e < s.mesh.edgs.count; ++e)
        if (ShaEdg* sh = s.mesh.edgs.items[e]->shared.object) sh->SplitToChunkAndRemapPnts(remap, 1e-6);
      for (int i = 0; i < s.mesh.pols.count; ++i) s.mesh.pols.items[i]->opol.object->Divide(remap, 1e-6);
      auto& on = static_cast<ONurb&>(*nurbs->opol.object);
      ASSERT_GT(on.grid.nU, 0);
      ASSERT_GT(on.grid.nV, 0);
      // Corner q of a control grid: (0, 0), (last u, 0), (last u, last v), (0, last v).
      auto corner = [](const NurbsSurface<double>& g, int q) {
        return g.PntLegacy(q == 1 || q == 2 ? g.CountU() - 1 : 0, q >= 2 ? g.CountV() - 1 : 0);
      };
      const NurbsSurface<double>& source = *static_cast<NSurf*>(nurbs->surf)->surf.object;
      const int point = corner(source, j);
      const int gu = j == 1 || j == 2 ? on.grid.nU - 1 : 0, gv = j >= 2 ? on.grid.nV - 1 : 0;
      NurbsSurface<double>* piece = on.grid[gu][gv].object;
      ASSERT_NE(piece, nullptr);
      ASSERT_EQ(corner(*piece, j), remap.map.items[point]);
      const int h = corner(*piece, (j + 3) % 4), m = corner(*piece, (j + 1) % 4), far = corner(*piece, (j + 2) % 4);
      auto at = [&](int id) { return s.out.pnts.Pos(id); };
      Container<NurbsCurve<double>> curves;
      LineSegment<double> stray(s.out.pnts, h, far);
      EXPECT_FALSE(on.RoundCorner(remap, curves, point, stray));
      EXPECT_EQ(curves.count, 0);
      EXPECT_EQ(on.grid[gu][gv].object, piece);
      LineSegment<double> cut(s.out.pnts, reversed ? m : h, reversed ? h : m);
      ASSERT_TRUE(on.RoundCorner(remap, curves, point, cut));
      EXPECT_EQ(on.grid[gu][gv].object, nullptr);
      ASSERT_EQ(curves.count, 1);
      const NurbsCurve<double>& loop = *curves.items[0];
      EXPECT_TRUE(loop.closed);
      ASSERT_EQ(loop.segs.count, 3);
      EXPECT_EQ(loop.segs.items[0]->StartCP(), at(reversed ? m : h));
      EXPECT_EQ(loop.segs.items[0]->EndCP(), at(reversed ? h : m));
      // On along the piece's far edges: round its far corner and back to the segment's start.
      EXPECT_EQ(loop.segs.items[1]->StartCP(), at(reversed ? h : m));
      EXPECT_EQ(loop.segs.items[1]->EndCP(), at(far));
      EXPECT_EQ(loop.segs.items[2]->StartCP(), at(far));
      EXPECT_EQ(loop.segs.items[2]->EndCP(), at(reversed ? m : h));
    }
}

}  // namespace

}  // namespace o_nurb_test
