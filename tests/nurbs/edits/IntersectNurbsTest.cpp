/*
 * Tests splitting picked curve segments where they cross, including a curve that crosses itself.
 * The source gets its points, curves and point topology first, and the edit then receives the list
 * of picked edges and a tolerance. Segment and point counts show where cuts were made. The picked
 * edges reappear in outEtps under the result's numbering, so a segment cut in two yields two
 * entries.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EditFixtures.h"
#include "geometry/curves/RecordingViewport.h"
#include "nurbs/edits/IntersectNurbs.h"

namespace intersect_nurbs_test {

namespace {

using namespace edittest;
using IntersectEdit = EditTest;

constexpr double kTol = 1e-5;

DynamicArray<EdgTopo> Edges(std::initializer_list<EdgTopo> list) {
  DynamicArray<EdgTopo> out;
  for (const EdgTopo& e : list) out.Add(e, 4);
  return out;
}

TEST_F(IntersectEdit, CrossingLinesSplitAtTheCrossing) {
  Nurbs<double> src;
  AddPnts(src, {V3(-1, 0, 0), V3(1, 0, 0), V3(0.5, -1, 0), V3(0.5, 1, 0)});
  AddCurve(src, {0, 1});
  AddCurve(src, {2, 3});
  src.AllocPntTopo();
  IntersectNurbs<double> e(src, Edges({{0, 0, 0, -1}, {1, 0, 0, -1}}), kTol);
  EXPECT_EQ(e.tol, kTol);
  ASSERT_EQ(e.elems.count, 2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Cur(e, i).SegCount(), 2) << i;
    const int mid = SegEnds(e, i, 0).second;
    // The two halves must share one point index; equal positions alone would leave the curve
    // broken at the cut.
    EXPECT_EQ(mid, SegEnds(e, i, 1).first);
    EXPECT_NEAR(e.pnts.Pos(mid).x, 0.5, 1e-12);
    EXPECT_NEAR(e.pnts.Pos(mid).y, 0.0, 1e-12);
    EXPECT_EQ(e.pnts.pnts.items[mid].state, kPntStateNew);
  }
  ASSERT_EQ(e.outEtps.count, 4);
  // Two picked segments become four, and the last entry is the second half of curve 1.
  EXPECT_EQ(e.outEtps.items[3], (EdgTopo{1, 0, 1, -1}));
  // Each curve gets a crossing point of its own, 4 + 2 = 6: the curves are cut at the same place
  // but not welded to each other.
  EXPECT_EQ(e.pnts.Count(), 6);

  RecordingViewport<double> vp;
  e.Draw(vp);
  EXPECT_EQ(vp.lines.size(), 6u);  // one cross of three lines per cut segment
  for (const auto& l : vp.lines) {
    EXPECT_EQ(l.col, 1);
    // The middle of each drawn line is the crossing itself, so the cross is centred on the cut.
    EXPECT_NEAR((l.a + l.b).x * 0.5, 0.5, 1e-12);
    EXPECT_NEAR((l.b - l.a).Length(), 12.0, 1e-12);  // 6 pixels each way
  }
}

TEST_F(IntersectEdit, CurvesTouchingAtTheirEndsStayWhole) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  AddCurve(src, {0, 1});
  AddCurve(src, {2, 3});
  src.AllocPntTopo();
  IntersectNurbs<double> e(src, Edges({{0, 0, 0, -1}, {1, 0, 0, -1}}), kTol);
  ASSERT_EQ(e.elems.count, 2);
  EXPECT_EQ(Cur(e, 0).SegCount(), 1);
  EXPECT_EQ(Cur(e, 1).SegCount(), 1);
  // Points 1 and 2 have the same position but stay separate. Touching at ends causes neither a cut
  // nor a merge.
  EXPECT_EQ(e.pnts.Count(), 4);
  RecordingViewport<double> vp;
  e.Draw(vp);
  EXPECT_TRUE(vp.lines.empty());
}

TEST_F(IntersectEdit, SelfCrossingCurveIsSplit) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(1, -1, 0)});
  AddCurve(src, {0, 1, 2, 3, 4});
  src.AllocPntTopo();
  // The last segment runs down x = 1 and crosses the first at (1, 0). Both are split, so 4
  // segments become 6 and 5 points become 7. Neighbouring segments meet at their joints without
  // being cut there.
  IntersectNurbs<double> e(src, Edges({{0, 0, 0, -1}, {0, 0, 1, -1}, {0, 0, 2, -1}, {0, 0, 3, -1}}), kTol);
  ASSERT_EQ(e.elems.count, 1);
  EXPECT_EQ(Cur(e, 0).SegCount(), 6);
  EXPECT_EQ(e.outEtps.count, 6);
  EXPECT_EQ(e.pnts.Count(), 7);
}

// Curve 0 runs over the line through its unpicked middle segment: nothing is cut.
TEST_F(IntersectEdit, UnpickedSegmentIsNotTestedButStays) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 2, 0), V3(2, 2, 0), V3(0, 1, 0), V3(2, 1, 0)});
  AddCurve(src, {0, 1, 2, 3});
  AddCurve(src, {4, 5});
  src.AllocPntTopo();
  IntersectNurbs<double> e(src, Edges({{0, 0, 0, -1}, {0, 0, 2, -1}, {1, 0, 0, -1}}), kTol);
  ASSERT_EQ(e.elems.count, 2);
  EXPECT_EQ(Cur(e, 0).SegCount(), 3);
  EXPECT_EQ(Cur(e, 1).SegCount(), 1);
  // The unpicked middle segment is left out of the list, yet it still counts in the numbering, so
  // the third segment remains edge 2.
  ASSERT_EQ(e.outEtps.count, 3);
  EXPECT_EQ(e.outEtps.items[0], (EdgTopo{0, 0, 0, -1}));
  EXPECT_EQ(e.outEtps.items[1], (EdgTopo{0, 0, 2, -1}));
  EXPECT_EQ(e.outEtps.items[2], (EdgTopo{1, 0, 0, -1}));
}

TEST_F(IntersectEdit, SurfaceIsCopiedWithItsPickedEdges) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddQuad(src, 0, 1, 2, 3);
  src.AllocPntTopo();
  // A surface edge has no curve to be cut as; the element is copied whole and its pick keeps the
  // edge number 2.
  IntersectNurbs<double> e(src, Edges({{0, 0, 2, -1}}), kTol);
  ASSERT_EQ(e.elems.count, 1);
  EXPECT_EQ(e.pnts.Count(), 4);
  ASSERT_EQ(e.outEtps.count, 1);
  EXPECT_EQ(e.outEtps.items[0], (EdgTopo{0, 0, 2, -1}));
}

}  // namespace

}  // namespace intersect_nurbs_test
