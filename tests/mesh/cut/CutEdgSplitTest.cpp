// Splitting cut polygons into faces, separating pieces and classifying them against the other
// mesh of a cut pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../ops/OpsFixtures.h"
#include "mesh/cut/CutEdg.h"

using namespace opsfix;
using meshfix::FaceStore;

namespace {

// A free cut of polygon pol from a to b.
void FreeCut(CutEdg& c, int pol, V3 a, V3 b) {
  PNTEDGPARAMPARAM s, e;
  s.p = a;
  e.p = b;
  c.cutPolygonWithEdge(pol, nullptr, -1, s, e, 1e-9);
}

int CountUses(const Polys& m, int point) {
  int n = 0;
  for (int j = 0; j < m.pols.count; ++j)
    for (int k = 0; k < m.pols.items[j]->points.count; ++k) n += m.pols.items[j]->points.items[k] == point;
  return n;
}

double Area(const Polys& m, int pol) {
  const Pol& p = *m.pols.items[pol];
  V3 s;
  for (int k = 0; k < p.points.count; ++k)
    s += V3::CrossRight(p.Pos(k), p.Pos((k + 1) % p.points.count));
  return s.Length() / 2;
}

}  // namespace

TEST(CutEdgSplit, SquareCrossedSideToSideGivesTwoQuads) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)});
  m.pols.items[0]->SetElemSketchMat(5, 3, 2, -1);
  TagUv(m);
  CutEdg c(m, false, nullptr);
  FreeCut(c, 0, V3(0.5, -1, 0), V3(0.5, 3, 0));
  ASSERT_EQ(c.EdgCount(), 1);
  Polys out(s);
  DynamicArray<int> split;
  c.splitPolysUV(split, out, true, 1e-9);
  EXPECT_EQ(meshfix::Vec(split), std::vector<int>{0});
  ASSERT_EQ(out.pols.count, 2);
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(out.pols.items[j]->points.count, 4) << j;
    EXPECT_EQ(out.pols.items[j]->sketch, 3);
    EXPECT_EQ(out.pols.items[j]->mat, 2);
  }
  EXPECT_NEAR(Area(out, 0) + Area(out, 1), 4, 1e-12);
  EXPECT_EQ(CountUses(out, c.edgPnt0.items[0]), 2);
  EXPECT_EQ(CountUses(out, c.edgPnt1.items[0]), 2);
  // UVs at the cut points are interpolated along the edges: they still match positions.
  ExpectUvAligned(out);
}

TEST(CutEdgSplit, DanglingEdgeAddsNoFaceAndInnerLoopMakesAHole) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)});
  {
    CutEdg c(m, false, nullptr);
    FreeCut(c, 0, V3(2, -1, 0), V3(2, 2, 0));
    Polys out(s);
    DynamicArray<int> split;
    c.splitPolysUV(split, out, false, 1e-9);
    ASSERT_EQ(out.pols.count, 1);
    EXPECT_NEAR(Area(out, 0), 16, 1e-12);
  }
  CutEdg c(m, false, nullptr);
  V3 sq[4] = {V3(1, 1, 0), V3(3, 1, 0), V3(3, 3, 0), V3(1, 3, 0)};
  for (int k = 0; k < 4; ++k) FreeCut(c, 0, sq[k], sq[(k + 1) % 4]);
  ASSERT_EQ(c.EdgCount(), 4);
  Polys out(s);
  DynamicArray<int> split;
  c.splitPolysUV(split, out, false, 1e-9);
  ASSERT_EQ(out.pols.count, 2);
  // The inner face has the loop's four points; the outer one carries the hole by a bridge.
  int inner = out.pols.items[0]->points.count == 4 ? 0 : 1;
  EXPECT_EQ(out.pols.items[inner]->points.count, 4);
  EXPECT_EQ(out.pols.items[1 - inner]->points.count, 10);
}

TEST(CutEdgSplit, RingCutExplodesIntoTwoPiecesListingTheRingOnce) {
  FaceStore s;
  Polys m(s);
  Polys b(s);
  Cube(m);
  // A thin slab through the middle of the cube cuts a ring around it.
  for (int k = 0; k < 8; ++k) NewPnt(b, V3((k & 1) * 3 - 1, ((k >> 1) & 1) * 3 - 1, 0.5 + ((k >> 2) & 1) * 1));
  for (auto q : {std::vector<int>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
    DynamicArray<int> l;
    for (int i : q) l.Add(i, 4);
    b.AddPol(l, 8);
  }
  CutEdg a(m, false, nullptr), cb(b, false, nullptr);
  BBtree<Pol> tree(cb.pols);
  a.CUT_A_B(cb, tree, 1e-9);
  ASSERT_EQ(a.EdgCount(), 4);
  Polys split(s);
  DynamicArray<int> splitList;
  a.splitPolysUV(splitList, split, true, 1e-9);
  EXPECT_EQ(splitList.count, 4);
  Container<Polys> pieces;
  DynamicArray2D<int, 1, 1> boundary;
  Container<DynamicArray<int>> edges;
  split.topoPol.AllocPntPolI();
  a.explodeSplitPolys(pieces, boundary, edges, split);
  ASSERT_EQ(pieces.count, 2);
  for (int j = 0; j < 2; ++j) {
    std::vector<int> e = meshfix::Vec(*edges.items[j]);
    std::sort(e.begin(), e.end());
    EXPECT_EQ(e, (std::vector<int>{0, 1, 2, 3})) << j;
  }
  DynamicArray<int> firsts;
  firsts.Add(0, 2);
  firsts.Add(0, 2);
  EXPECT_FALSE(a.isExplodedPolys_SinglePiece(pieces, firsts));
  // The lower piece lies outside the slab, the upper one inside it.
  Polys splitB(s);
  DynamicArray<int> splitListB;
  cb.splitPolysUV(splitListB, splitB, true, 1e-9);
  splitB.topoPol.AllocPntPolI();
  for (int j = 0; j < 2; ++j) {
    pieces.items[j]->topoPol.AllocPntPolI();
    BBox<double> box;
    pieces.items[j]->CalcBox(box);
    int want = box.max.z > 0.75 ? 2 : 4;
    EXPECT_EQ(CutEdg::booleanAB(*pieces.items[j], splitB, *edges.items[j], a, cb), want) << j;
  }
  // Untouched polygons hang on the pieces' boundary points: the top face on the upper piece.
  DynamicArray<int> region;
  for (int j = 0; j < 2; ++j)
    a.ExportConnectedPolys_cumulative(region, boundary[j], boundary.Count(j));
  EXPECT_EQ(region.count, 2);
}
