// Splitting cut polygons into faces, separating pieces and classifying them against the other
// mesh of a cut pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../ops/OpsFixtures.h"
#include "mesh/cut/CutEdg.h"

namespace cut_edg_split_test {

using namespace opsfix;
using meshfix::FaceStore;

namespace {

// A free cut of polygon pol from a to b.
void FreeCut(CutEdg& c, int pol, V3 a, V3 b) {
  // Only the positions are filled in; the other members keep their defaults, so the kernel has to
  // work out from the point alone where it lies on the polygon.
  PNTEDGPARAMPARAM s, e;
  s.p = a;
  e.p = b;
  c.cutPolygonWithEdge(pol, nullptr, -1, s, e, 1e-9);
}

// Corner occurrences are counted, not polygons: a point visited twice by one loop, as at a bridge,
// counts twice.
int CountUses(const Polys& m, int point) {
  int n = 0;
  for (int j = 0; j < m.pols.count; ++j)
    for (int k = 0; k < m.pols.items[j]->points.count; ++k) n += m.pols.items[j]->points.items[k] == point;
  return n;
}

// Half the length of the summed cross products of neighbouring corners, the last one wrapping to
// the first. The square of side 2 at the origin sums to 0 + 4 + 4 + 0 = 8, giving 4. Stretches
// walked both ways, such as a bridge, cancel out.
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
  // Both ends lie outside the square, so the recorded edge is the part from y = 0 to y = 2. It
  // leaves areas 0.5 * 2 = 1 and 1.5 * 2 = 3.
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
  // The sum is checked because the test fixes no order for the two faces.
  EXPECT_NEAR(Area(out, 0) + Area(out, 1), 4, 1e-12);
  // Cut point ids are used directly as point ids of the output. Each end of the cut is a corner of
  // both quads, hence two uses.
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
    // This cut enters at (2, 0) and stops at the centre, so it cannot separate anything. The area
    // stays 4 * 4 = 16 whether or not the loop runs along the edge and back.
    FreeCut(c, 0, V3(2, -1, 0), V3(2, 2, 0));
    Polys out(s);
    DynamicArray<int> split;
    c.splitPolysUV(split, out, false, 1e-9);
    ASSERT_EQ(out.pols.count, 1);
    EXPECT_NEAR(Area(out, 0), 16, 1e-12);
  }
  // A new CutEdg on the same mesh starts without the dangling edge of the block above, so exactly
  // four edges are expected.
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
  // Four outer corners, four hole corners, and the two bridge ends visited a second time make 10.
  EXPECT_EQ(out.pols.items[1 - inner]->points.count, 10);
}

TEST(CutEdgSplit, RingCutExplodesIntoTwoPiecesListingTheRingOnce) {
  FaceStore s;
  Polys m(s);
  Polys b(s);
  Cube(m);
  // A thin slab through the middle of the cube cuts a ring around it.
  for (int k = 0; k < 8; ++k) NewPnt(b, V3((k & 1) * 3 - 1, ((k >> 1) & 1) * 3 - 1, 0.5 + ((k >> 2) & 1) * 1));
  // Corner numbers are bit sums: 1 selects the far x, 2 the far y, 4 the far z. So {0, 2, 3, 1} is
  // the bottom at z = 0.5, wound to face down. That plane makes the ring, while the slab's top at
  // z = 1.5 adds no edge.
  for (auto q : {std::vector<int>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
    DynamicArray<int> l;
    for (int i : q) l.Add(i, 4);
    b.AddPol(l, 8);
  }
  CutEdg a(m, false, nullptr), cb(b, false, nullptr);
  // The tree must be built over the polygons of the mesh that is passed with it to CUT_A_B.
  BBtree<Pol> tree(cb.pols);
  a.CUT_A_B(cb, tree, 1e-9);
  ASSERT_EQ(a.EdgCount(), 4);
  Polys split(s);
  DynamicArray<int> splitList;
  a.splitPolysUV(splitList, split, true, 1e-9);
  // One cut edge crosses each of the cube's four side faces; the top and bottom are not split and
  // so are not in the list.
  EXPECT_EQ(splitList.count, 4);
  Container<Polys> pieces;
  DynamicArray2D<int, 1, 1> boundary;
  Container<DynamicArray<int>> edges;
  split.topoPol.AllocPntPolI();
  a.explodeSplitPolys(pieces, boundary, edges, split);
  ASSERT_EQ(pieces.count, 2);
  for (int j = 0; j < 2; ++j) {
    // Both pieces border the same ring, so each must list all four edges. Sorting drops the order,
    // and the exact comparison would still catch an edge listed twice.
    std::vector<int> e = meshfix::Vec(*edges.items[j]);
    std::sort(e.begin(), e.end());
    EXPECT_EQ(e, (std::vector<int>{0, 1, 2, 3})) << j;
  }
  // There is one entry per piece, and both name cut edge 0, which occurs in the edge lists of both
  // pieces.
  DynamicArray<int> firsts;
  firsts.Add(0, 2);
  firsts.Add(0, 2);
  EXPECT_FALSE(a.isExplodedPolys_SinglePiece(pieces, firsts));
  firsts.items[0] = -1;  // no first edge named: nothing to find across the pieces
  EXPECT_TRUE(a.isExplodedPolys_SinglePiece(pieces, firsts));
  // The paired cut edges carry values from b's points to a's: each end gets the id of the point
  // at the same place.
  ASSERT_EQ(cb.EdgCount(), a.EdgCount());
  // The source values are b's own point ids, so a value that arrives in dst can be used directly
  // as an index into b's points. The -1 marks points that received nothing.
  std::vector<int> src(cb.edgPnts.count), dst(a.edgPnts.count, -1);
  for (int i = 0; i < int(src.size()); ++i) src[i] = i;
  CutEdg::copySharedPntID(a, dst.data(), cb, src.data());
  int mapped = 0;
  for (int p = 0; p < int(dst.size()); ++p) {
    if (dst[p] < 0) continue;
    ++mapped;
    EXPECT_LT((a.edgPnts.items[p] - cb.edgPnts.items[dst[p]]).Length(), 1e-9) << p;
  }
  // Four edges have eight ends, but neighbouring edges share their corner, which leaves four
  // distinct points.
  EXPECT_EQ(mapped, 4) << "the ring's four corners";
  CutEdg uncut(b, false, nullptr);
  std::vector<int> untouched(dst.size(), -1);
  CutEdg::copySharedPntID(a, untouched.data(), uncut, src.data());
  EXPECT_EQ(std::count(untouched.begin(), untouched.end(), -1), int(untouched.size())) << "edge counts differ";
  // The lower piece lies outside the slab, the upper one inside it.
  Polys splitB(s);
  DynamicArray<int> splitListB;
  cb.splitPolysUV(splitListB, splitB, true, 1e-9);
  splitB.topoPol.AllocPntPolI();
  for (int j = 0; j < 2; ++j) {
    pieces.items[j]->topoPol.AllocPntPolI();
    BBox<double> box;
    pieces.items[j]->CalcBox(box);
    // The lower piece ends at the cut, z = 0.5, so 0.75 tells the two apart without relying on
    // their order. Class 2 means inside and 4 outside.
    int want = box.max.z > 0.75 ? 2 : 4;
    EXPECT_EQ(CutEdg::booleanAB(*pieces.items[j], splitB, *edges.items[j], a, cb), want) << j;
  }
  // Untouched polygons hang on the pieces' boundary points: the top face on the upper piece.
  DynamicArray<int> region;
  // The region is not cleared between the calls, so it collects one untouched face from each
  // piece: the top and the bottom.
  for (int j = 0; j < 2; ++j)
    a.ExportConnectedPolys_cumulative(region, boundary[j], boundary.Count(j));
  EXPECT_EQ(region.count, 2);
}

namespace {

// Adding base to the corner numbers lets a box be appended to a mesh that already has points.
void BoxMesh(Polys& m, V3 lo, V3 hi) {
  int base = m.pnts.Count();
  for (int k = 0; k < 8; ++k) NewPnt(m, V3(k & 1 ? hi.x : lo.x, (k >> 1) & 1 ? hi.y : lo.y, (k >> 2) & 1 ? hi.z : lo.z));
  for (auto q : {std::vector<int>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
    DynamicArray<int> l;
    for (int i : q) l.Add(base + i, 4);
    m.AddPol(l, 8);
  }
}

// An L prism over z in [0, 2]; its caps start at corner `start` of the outline (3: the reflex one).
void LMesh(Polys& m, int start) {
  const double xy[6][2] = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
  int base = m.pnts.Count();
  for (double z : {0.0, 2.0})
    for (auto& q : xy) NewPnt(m, V3(q[0], q[1], z));
  DynamicArray<int> top, bottom;
  for (int k = 0; k < 6; ++k) top.Add(base + 6 + (start + k) % 6, 8);
  // The bottom runs backwards so that it faces down. For start 3 the top visits corners 3, 4, 5,
  // 0, 1, 2 and the bottom 3, 2, 1, 0, 5, 4.
  for (int k = 0; k < 6; ++k) bottom.Add(base + (start + 6 - k) % 6, 8);
  m.AddPol(top, 8);
  m.AddPol(bottom, 8);
  for (int k = 0; k < 6; ++k) {
    DynamicArray<int> l = meshfix::Ids({base + k, base + (k + 1) % 6, base + 6 + (k + 1) % 6, base + 6 + k});
    m.AddPol(l, 8);
  }
}

// The classes of a's pieces against b, sorted.
std::vector<int> Codes(Polys& ma, Polys& mb) {
  // Here b does the cutting and the tree covers a, the reverse of the ring test. Both sides must
  // still hold paired edges, since the classification reads a and b together.
  CutEdg a(ma, false, nullptr), b(mb, false, nullptr);
  BBtree<Pol> tree(a.pols);
  b.CUT_A_B(a, tree, 1e-7);
  Polys sa(ma.elems), sb(mb.elems);
  DynamicArray<int> la, lb;
  a.splitPolysUV(la, sa, true, 1e-7);
  b.splitPolysUV(lb, sb, true, 1e-7);
  sa.topoPol.AllocPntPolI();
  sb.topoPol.AllocPntPolI();
  Container<Polys> pieces;
  DynamicArray2D<int, 1, 1> boundary;
  Container<DynamicArray<int>> edges;
  a.explodeSplitPolys(pieces, boundary, edges, sa);
  std::vector<int> codes;
  for (int k = 0; k < pieces.count; ++k) {
    pieces.items[k]->topoPol.AllocPntPolI();
    codes.push_back(CutEdg::booleanAB(*pieces.items[k], sb, *edges.items[k], a, b));
  }
  // Pieces holding no points, sorted over the split's: the same faces and the same classes.
  Container<Polys> bare;
  DynamicArray2D<int, 1, 1> bareBoundary;
  Container<DynamicArray<int>> bareEdges;
  a.explodeSplitPolys(bare, bareBoundary, bareEdges, sa, false);
  EXPECT_EQ(bare.count, pieces.count);
  // The second bound keeps the loop within both containers, because a failed EXPECT above does not
  // stop the function.
  for (int k = 0; k < pieces.count && k < bare.count; ++k) {
    const Polys& p = *bare.items[k];
    EXPECT_EQ(p.pnts.Count(), 0);
    EXPECT_EQ(p.pols.count, pieces.items[k]->pols.count) << k;
    for (int i = 0; i < p.pols.count && i < pieces.items[k]->pols.count; ++i)
      EXPECT_EQ(meshfix::Vec(p.pols.items[i]->points), meshfix::Vec(pieces.items[k]->pols.items[i]->points)) << k;
    // These polygons still carry ids into sa's points, so this overload is handed sa.pnts in place
    // of the points the piece lacks.
    EXPECT_EQ(CutEdg::booleanAB(*bare.items[k], sa.pnts, sb, *bareEdges.items[k], a, b), codes[size_t(k)]) << k;
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

}  // namespace

TEST(CutEdgSplit, PiecesClassifyInsideOutsideAndOnFaces) {
  struct Case {
    const char* name;
    V3 lo, hi;
    std::vector<int> want;
  };
  // Class 3 is a piece on a face looking the same way and 5 one on a face looking the opposite
  // way. In the second case the patch x 1 to 2, z 0.5 to 1.5 on y = 0 gives 3, the part of x = 2
  // within the other box gives 2, and the rest gives 4.
  for (const Case& c : {Case{"crossing a face", V3(1, 0.5, 0.5), V3(3, 1.5, 1.5), {2, 4}},
                        Case{"sharing a face plane, same way", V3(1, 0, 0.5), V3(3, 1.5, 1.5), {2, 3, 4}},
                        Case{"touching face to face, opposite", V3(0.5, 2, 0.5), V3(1.5, 3, 1.5), {4, 5}}}) {
    FaceStore s;
    Polys ma(s), mb(s);
    BoxMesh(ma, V3(0, 0, 0), V3(2, 2, 2));
    BoxMesh(mb, c.lo, c.hi);
    EXPECT_EQ(Codes(ma, mb), c.want) << c.name;
  }
}

TEST(CutEdgSplit, ReflexFirstCornersDoNotTurnAClassAround) {
  std::vector<int> want;
  for (int start : {0, 3}) {
    FaceStore s;
    Polys l(s), box(s);
    LMesh(l, start);
    // The box surrounds the corner (1, 1) and passes through the cap at z = 2. At that corner the
    // outline turns by (-3, 0) x (0, 2) = -6, against its counterclockwise sense, so a normal
    // taken there alone would point the wrong way.
    BoxMesh(box, V3(0.5, 0.5, 1), V3(1.5, 1.5, 3));
    // Each direction is sorted on its own and the box's classes come first, so the two starts can
    // be compared element by element.
    std::vector<int> pieces = Codes(box, l), layer = Codes(l, box);
    pieces.insert(pieces.end(), layer.begin(), layer.end());
    if (start == 0)
      want = pieces;
    else
      EXPECT_EQ(pieces, want);
  }
  // Without this, two empty results would compare equal and the test would prove nothing.
  EXPECT_FALSE(want.empty());
}

TEST(CutEdgSplit, APieceWhoseCutEdgesMeetNoFaceIsOutside) {
  FaceStore s;
  Polys ma(s), mb(s);
  BoxMesh(ma, V3(0, 0, 0), V3(2, 2, 2));
  BoxMesh(mb, V3(1, 0.5, 0.5), V3(3, 1.5, 1.5));
  CutEdg a(ma, false, nullptr), b(mb, false, nullptr);
  BBtree<Pol> tree(a.pols);
  b.CUT_A_B(a, tree, 1e-7);
  // The empty mesh stands in for b's split faces, so the edges in the list find no face to be
  // compared with and the answer must be 4.
  Polys sa(s), empty(s);
  DynamicArray<int> la;
  a.splitPolysUV(la, sa, true, 1e-7);
  sa.topoPol.AllocPntPolI();
  DynamicArray<int> edges;
  for (int k = 0; k < a.EdgCount(); ++k) edges.Add(k, 4);
  EXPECT_EQ(CutEdg::booleanAB(sa, empty, edges, a, b), 4);
}

}  // namespace cut_edg_split_test
