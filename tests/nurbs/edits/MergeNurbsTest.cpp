/*
 * These tests build small scenes of curves and quads, run MergeNurbs over them in its constructor,
 * and read the result back as a Nurbs in its own right. Points are grouped first, and edge and
 * surface matches build on those groups, so tests that need coincident edges or faces also pass
 * kMergePnt. The flags choose what is merged, and the mask chooses which kinds of element take
 * part. Sources that hold elements call AllocPntTopo after the last element is added and before
 * the merge. Two tests drive MergePnts directly, to pin down the point rule by itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EditFixtures.h"
#include "geometry/curves/RecordingViewport.h"
#include "nurbs/edits/MergeNurbs.h"

namespace merge_nurbs_test {

namespace {

using namespace edittest;
using MergeEdit = EditTest;
using MergePntsEdit = EditTest;

// Offsets are written as fractions of this value, so a case reads directly as inside the tolerance
// or on its limit.
constexpr double kTol = 1e-3;

// The point is read before IterElemP steps on, so the first one is not lost. The element must have
// at least one point.
std::vector<int> AllPnts(const Nurbs<double>& n, int i) {
  std::vector<int> out;
  const Element<double>& e = *n.elems.items[i];
  PntTopo t;
  do out.push_back(e.Pnt(t));
  while (e.IterElemP(t));
  return out;
}

TEST_F(MergeEdit, PointsWithinTolBecomeTheFirstMember) {
  Nurbs<double> src;
  // Points 2 and 4 lie up to 0.5 and 0.4 of the tolerance from point 1 on any axis, so all three
  // fall into one group led by point 1.
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1 + 0.5 * kTol, 0.3 * kTol, 0), V3(2, 1, 0),
                V3(1 - 0.4 * kTol, 0, 0.2 * kTol), V3(1, -1, 0)});
  AddCurve(src, {0, 1});
  AddCurve(src, {2, 3});
  AddCurve(src, {4, 5});
  src.AllocPntTopo();
  MergeNurbs<double> m(src, kElemMaskCurves, kMergePnt, kTol);
  ASSERT_EQ(m.points.groups.count, 1);
  EXPECT_EQ(Ints(m.points.members), (std::vector<int>{1, 2, 4}));
  ASSERT_EQ(m.elems.count, 3);
  // Six points go in and three of them become one, which leaves 6 - 2 = 4.
  EXPECT_EQ(m.pnts.Count(), 4);
  const int joint = SegEnds(m, 0, 0).second;
  EXPECT_EQ(SegEnds(m, 1, 0).first, joint);
  EXPECT_EQ(SegEnds(m, 2, 0).first, joint);
  // The joint keeps the exact position of point 1. An average of the three members would be
  // slightly off in x, y and z.
  EXPECT_EQ(m.pnts.Pos(joint), V3(1, 0, 0));
  // There is one entry for each segment of the result, here three curves of one segment.
  EXPECT_EQ(m.outEtps.count, 3);

  RecordingViewport<double> vp;
  m.Draw(vp);
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].text, "3");
  EXPECT_EQ(vp.texts[0].p, V3(1, 0, 0));
}

// The tolerance is a box, not a sphere: (0.9, 0.9, 0) tolerances is about 1.27 away in a straight
// line and still merges. An offset of exactly one tolerance on a single axis does not.
TEST_F(MergePntsEdit, NearIsStrictOnEveryAxis) {
  struct Case {
    V3 offset;
    bool merged;
  };
  for (const Case& c : {Case{V3(0.9 * kTol, 0.9 * kTol, 0), true}, Case{V3(kTol, 0, 0), false},
                        Case{V3(0, 0, -kTol), false}, Case{V3(0, 0.5 * kTol, 0), true}}) {
    Points<double> pts;
    pts.AddNewPoint(V3(0, 0, 0), 2);
    pts.AddNewPoint(c.offset, 2);
    MergePnts<double> m;
    // Merge2Pnt needs one entry per point in pntGroups, where -1 marks a point that has no group
    // yet.
    m.pntGroups.Add(-1, 2);
    m.pntGroups.Add(-1, 2);
    EXPECT_EQ(m.Merge2Pnt(pts, 0, 1, kTol), c.merged) << c.offset.x << " " << c.offset.y << " " << c.offset.z;
    EXPECT_EQ(m.IsGrouped(1), c.merged);
  }
}

TEST_F(MergePntsEdit, OnlyTheLastGroupGrows) {
  Points<double> pts;
  for (int k = 0; k < 4; ++k) pts.AddNewPoint(V3(0, 0, 0), 4);
  MergePnts<double> m;
  for (int k = 0; k < 4; ++k) m.pntGroups.Add(-1, 4);
  EXPECT_TRUE(m.Merge2Pnt(pts, 0, 1, kTol));
  EXPECT_TRUE(m.Merge2Pnt(pts, 2, 3, kTol));
  m.pntGroups.items[3] = -1;  // pretend 3 is free again
  // Point 3 lies exactly on point 0, yet it is refused: group 0 was followed by the group of 2 and
  // 3, and a group that is no longer the last takes no new members.
  EXPECT_FALSE(m.Merge2Pnt(pts, 0, 3, kTol));
  EXPECT_FALSE(m.Merge2Pnt(pts, 0, 0, kTol));
  EXPECT_EQ(m.groups.items[0].count, 2);
}

TEST_F(MergeEdit, EdgeComparison) {
  Nurbs<double> empty;
  // The empty source gives an object whose tables the test can fill by hand, so only the
  // comparison itself is exercised.
  MergeNurbs<double> m(empty, 0, kMergeEdg, kTol);
  auto arr = [](std::vector<int> v) {
    DynamicArray<int> a;
    for (int x : v) a.Add(x, 8);
    return a;
  };
  struct Case {
    std::vector<int> a, b;
    bool closed;
    e_MergeEdgRes want;
  };
  // A result of 1 means the same ids, 0 a match that holds only through point groups, and 2 no
  // match. In the closed backwards case {2, 1, 0, 3} reads 3, 0, 1, 2 in reverse, which is 0, 1,
  // 2, 3 from its second entry on.
  const Case cases[] = {
      {{0, 1, 2, 3}, {0, 1, 2, 3}, false, 1},
      {{0, 1, 2, 3}, {2, 3, 0, 1}, true, 1},   // closed, started at another point
      {{0, 1, 2, 3}, {2, 3, 0, 1}, false, 2},  // the shift is for closed edges only
      {{0, 1, 2, 3}, {2, 1, 0, 3}, true, 1},   // closed, backwards
      {{0, 1, 2, 3}, {3, 2, 1, 0}, false, 1},  // open, backwards
      {{0, 1, 2}, {0, 1}, false, 2},
      {{}, {}, false, 1},
      {{5, 1}, {6, 1}, false, 0},  // 5 and 6 are one group
      {{5, 1}, {7, 1}, false, 2},
  };
  EXPECT_TRUE(m.points.pntGroups.ReAlloc(8));
  // The ids in the cases go up to 7, so eight entries are needed. Only 5 and 6 share a group; 7
  // stays ungrouped and so differs from 5.
  for (int k = 0; k < 8; ++k) m.points.pntGroups.items[k] = k == 5 || k == 6 ? 0 : -1;
  for (const Case& c : cases)
    EXPECT_EQ(m.Is2EdgMerged(arr(c.a), arr(c.b), c.closed), c.want) << c.a.size() << " closed " << c.closed;
}

// A curve -1 -> 0' -> 1' -> 2 whose middle segment lies on the quad's edge 0-1.
TEST_F(MergeEdit, CurveSegmentOnASurfaceEdgeIsCutOut) {
  Nurbs<double> src;
  // Points 4 and 5 repeat the positions of 1 and 2, so curve and quad share no ids until the
  // points are merged.
  AddPnts(src, {V3(-1, 0, 0), V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0),
                V3(0, 1, 0)});
  AddCurve(src, {0, 1, 2, 3});
  AddQuad(src, 4, 5, 6, 7);
  src.AllocPntTopo();
  MergeNurbs<double> m(src, 0xff, kMergePnt | kMergeEdg, kTol);
  ASSERT_EQ(m.elems.count, 3);
  EXPECT_EQ(Cur(m, 0).SegCount(), 1);
  EXPECT_EQ(Cur(m, 1).SegCount(), 1);
  EXPECT_EQ(m.elems.items[2]->Type(), kElemQuad);
  // The pieces end on the quad's corners.
  const std::vector<int> quad = AllPnts(m, 2);
  EXPECT_EQ(SegEnds(m, 0, 0).second, quad[0]);
  EXPECT_EQ(SegEnds(m, 1, 0).first, quad[1]);
  // Eight points less the two merged pairs 1-4 and 2-5.
  EXPECT_EQ(m.pnts.Count(), 6);

  RecordingViewport<double> vp;
  m.Draw(vp);
  bool labelled = false;
  for (const auto& t : vp.texts) labelled |= t.text == "2";
  EXPECT_TRUE(labelled);
}

// Both segments of the second curve match segments of the first, so nothing of it is left and no
// empty curve is kept.
TEST_F(MergeEdit, SecondOfTwoIdenticalCurvesDisappears) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
  AddCurve(src, {0, 1, 2});
  AddCurve(src, {3, 4, 5});
  src.AllocPntTopo();
  MergeNurbs<double> m(src, kElemMaskCurves, kMergePnt | kMergeEdg, kTol);
  ASSERT_EQ(m.elems.count, 1);
  EXPECT_EQ(Cur(m, 0).SegCount(), 2);
  EXPECT_EQ(m.pnts.Count(), 3);
  EXPECT_EQ(m.outEtps.count, 2);
}

TEST_F(MergeEdit, SurfaceOnAnothersPointsIsDropped) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddQuad(src, 0, 1, 2, 3);
  // The second quad names the same corners but starts one further on, so the surface match must
  // not depend on the starting corner.
  AddQuad(src, 5, 6, 7, 4);
  src.AllocPntTopo();
  MergeNurbs<double> keep(src, kElemMaskSurfaces, kMergePnt, kTol);
  EXPECT_EQ(keep.elems.count, 2);
  EXPECT_EQ(keep.pnts.Count(), 4);
  MergeNurbs<double> drop(src, kElemMaskSurfaces, kMergePnt | kMergeSur, kTol);
  ASSERT_EQ(drop.elems.count, 1);
  EXPECT_EQ(drop.surRuns.count, 1);
  EXPECT_EQ(drop.outEtps.count, 4);
}

// Two quads sharing the edge 1-2 by index are not grouped by it; the curve over it is, with the
// first of them, and is cut out.
TEST_F(MergeEdit, SharedSurfaceEdgeIsNoGroupButTakesTheCurve) {
  Nurbs<double> src;
  AddPnts(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)});
  AddQuad(src, 0, 1, 2, 3);
  AddQuad(src, 1, 4, 5, 2);
  AddCurve(src, {1, 2});
  src.AllocPntTopo();
  MergeNurbs<double> m(src, 0xff, kMergePnt | kMergeEdg, kTol);
  ASSERT_EQ(m.edgRuns.count, 1);
  EXPECT_EQ(m.edgRuns.items[0].count, 2);
  // The members are indices into etps, whose elem names the source element. The second quad,
  // element 1, is absent from the run.
  EXPECT_EQ(m.etps.items[m.edgMembers.items[0]].elem, 0);
  EXPECT_EQ(m.etps.items[m.edgMembers.items[1]].elem, 2);
  EXPECT_EQ(m.elems.count, 2);
}

// Points 0 and 3 are used by no curve and drop out, so the ids 1, 2 and 4 become 0, 1 and 2.
// CurPnts lists both ends of each segment, which is why 1 appears twice.
TEST_F(MergeEdit, NoFlagsCompactsThePoints) {
  Nurbs<double> src;
  AddPnts(src, {V3(9, 9, 9), V3(0, 0, 0), V3(1, 0, 0), V3(8, 8, 8), V3(1, 1, 0)});
  AddCurve(src, {1, 2, 4});
  src.AllocPntTopo();
  MergeNurbs<double> m(src, kElemMaskCurves, 0, kTol);
  ASSERT_EQ(m.elems.count, 1);
  EXPECT_EQ(m.pnts.Count(), 3);
  EXPECT_EQ(CurPnts(m, 0), (std::vector<int>{0, 1, 1, 2}));
  EXPECT_EQ(m.pnts.Pos(2), V3(1, 1, 0));
}

}  // namespace

}  // namespace merge_nurbs_test
