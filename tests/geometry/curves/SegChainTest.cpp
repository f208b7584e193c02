/*
 * Checks the static operations that treat a container of segments as one chain: sharing point ids
 * at joints, turning neighbours to meet, merging collinear lines, and joining two curves in
 * position and tangent. Segments built from bare positions carry point id -1, while those built on
 * a Points table carry its indices. Many cases depend on that difference, because joints are
 * matched by id when there is one and by position otherwise.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace seg_chain_test {

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Line = LineSegment<double>;

// An open or closed chain of lines through the given corners, unregistered.
void Chain(Container<Seg>& out, std::initializer_list<V3> pts, bool closed) {
  std::vector<V3> p(pts);
  const int n = int(p.size());
  const int e = closed ? n : n - 1;
  // The modulo makes the last line of a closed chain end on the first corner. Two corners closed
  // give two lines, out and back; two corners open give one.
  for (int k = 0; k < e; ++k) out.AddOwned(new Line(p[k], p[(k + 1) % n]), 4);
}

}  // namespace

TEST(SegChain, LockTakesTheRegisteredSide) {
  Line a(V3(0, 0, 0), V3(1, 0, 0)), b(V3(1, 0, 0), V3(2, 0, 0));
  EXPECT_FALSE(Seg::Lock(a, b));  // both -1
  EXPECT_EQ(a.Pnt(1), -1);
  // This gives b's start an id and also moves it off a's end. Lock then has to copy both the id 7
  // and the position (1, 1, 0) to the side that still has -1.
  b.PM(0)->ChangeCpPnt(V3(1, 1, 0), 7);
  EXPECT_TRUE(Seg::Lock(a, b));
  EXPECT_EQ(a.Pnt(1), 7);
  EXPECT_EQ(a.EndCP(), V3(1, 1, 0));
  EXPECT_FALSE(Seg::Lock(a, b));  // already shared
}

TEST(SegChain, RefreshClosedChainSharesJoints) {
  Points<double> pts;
  Container<Seg> chain;
  Chain(chain, {V3(0, 0, 0), V3(1, 0, 0)}, true);
  ASSERT_EQ(chain.count, 2);
  Seg::RefreshNewPnt(pts, chain, true);
  // Two lines have four ends, but the closed chain has only two joints, so two points are
  // registered and both neighbours refer to them.
  EXPECT_EQ(pts.Count(), 2);
  EXPECT_EQ(chain.items[0]->Pnt(1), chain.items[1]->Pnt(0));
  EXPECT_EQ(chain.items[1]->Pnt(1), chain.items[0]->Pnt(0));
  EXPECT_EQ(chain.items[1]->EndCP(), chain.items[0]->StartCP());
  EXPECT_TRUE(Seg::IsClosedLocked(chain, 1e-9));

  Container<Seg> three;
  Chain(three, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, true);
  // Only the end of the last line gets an id. The other two joints have -1 on both sides and
  // cannot be locked, so the count is 1, and the first line's start receives id 4.
  three.items[2]->PM(1)->ChangeCpPnt(V3(0, 0, 0), 4);
  EXPECT_EQ(Seg::Lock(three, true), 1);  // the last-to-first join carries the only id
  EXPECT_EQ(three.items[0]->Pnt(0), 4);
}

TEST(SegChain, AlignByIdsAndPositions) {
  Points<double> pts;
  // The points lie on a parabola, so no two positions coincide and a match can only come from
  // equal ids.
  for (int k = 0; k < 10; ++k) pts.AddNewPoint(V3(k, k * k, 0), 16);
  Line a(pts, 5, 9), b(pts, 5, 2);
  // Both lines start at id 5. Turning a round makes it run 9 to 5 and meet b, which stays 5 to 2.
  EXPECT_TRUE(Seg::Align(a, b));
  EXPECT_EQ(a.Pnt(0), 9);
  EXPECT_EQ(a.Pnt(1), 5);
  EXPECT_EQ(b.Pnt(0), 5);
  Line c(pts, 3, 4), d(pts, 6, 7);
  // These two share neither an id nor a position at their ends, so there is no way to turn them
  // that makes them meet.
  EXPECT_FALSE(Seg::Align(c, d));

  Line e(V3(0, 0, 0), V3(1, 0, 0)), f(V3(2, 0, 0), V3(1, 0, 0));
  EXPECT_TRUE(Seg::Align(e, f, 0.0));  // inclusive tolerance: exact match counts
  EXPECT_EQ(f.StartCP(), V3(1, 0, 0));
}

TEST(SegChain, ReduceLinesTable) {
  struct Case {
    const char* name;
    std::vector<V3> pts;
    bool closed;
    bool keepMiddle;
    // wantMerged counts the joints removed and wantCount the lines left, so for these chains the
    // two add up to the starting number of lines: 3 = 2 + 1 for the open run, 5 = 1 + 4 for the
    // split square.
    int wantMerged, wantCount;
  };
  const Case cases[] = {
      {"open collinear", {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)}, false, false, 2, 1},
      {"open collinear, kept joint", {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)}, false, true, 1, 2},
      {"closed square", {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, true, false, 0, 4},
      {"closed square, split sides",
       {V3(0, 0, 0), V3(0.5, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)},
       true,
       false,
       1,
       4},
  };
  for (const Case& c : cases) {
    Points<double> pts;
    Container<Seg> chain;
    const int n = int(c.pts.size());
    for (int k = 0; k < n; ++k) pts.AddNewPoint(c.pts[k], 8);
    const int e = c.closed ? n : n - 1;
    for (int k = 0; k < e; ++k) chain.AddOwned(new Line(pts, k, (k + 1) % n), 4);
    DynamicArray<bool> keep;
    // Flag 2 protects the joint at (2, 0, 0). The joint at (1, 0, 0) may still go, which leaves
    // two lines.
    for (int k = 0; k < n; ++k) keep.Add(c.keepMiddle && k == 2, 8);
    // The check has to run before ReduceLines, since it predicts whether that call will merge
    // anything. The repeated check further down must find nothing more to do.
    EXPECT_EQ(Seg::CheckReduceLines(chain, c.keepMiddle ? &keep : nullptr, c.closed, 0.01), c.wantMerged > 0)
        << c.name;
    EXPECT_EQ(Seg::ReduceLines(chain, c.keepMiddle ? &keep : nullptr, c.closed, 0.01), c.wantMerged) << c.name;
    ASSERT_EQ(chain.count, c.wantCount) << c.name;
    if (!c.closed) {
      EXPECT_EQ(chain.items[0]->StartCP(), c.pts.front()) << c.name;
      EXPECT_EQ(chain.items[chain.count - 1]->EndCP(), c.pts.back()) << c.name;
      EXPECT_EQ(chain.items[0]->Pnt(0), 0) << c.name;
    }
    EXPECT_EQ(Seg::CheckReduceLines(chain, c.keepMiddle ? &keep : nullptr, c.closed, 0.01), false) << c.name;
  }
}

TEST(SegChain, OpenChainDoesNotJoinLastToFirst) {
  // A U path whose last leg runs on in the direction of the first: only the open join would turn.
  Container<Seg> chain;
  Chain(chain, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(-1, 1, 0), V3(-1, 0, 0), V3(-2, 0, 0)}, false);
  // The last leg is replaced by one that runs from (-1, 0, 0) back to the origin, in the same +x
  // direction as the first leg. Seen as closed, the chain has a straight joint there; seen as
  // open, it has none.
  chain.DeleteLast();
  chain.AddOwned(new Line(V3(-1, 0, 0), V3(0, 0, 0)), 4);
  EXPECT_FALSE(Seg::CheckReduceLines(chain, nullptr, false, 0.01));
  EXPECT_TRUE(Seg::CheckReduceLines(chain, nullptr, true, 0.01));
}

TEST(SegChain, SingularPiecesDropped) {
  Container<Seg> chain;
  Chain(chain, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, false);
  // The middle line runs from (1, 0, 0) to itself. It is removed but not counted as a merge, and
  // the two lines left meet at a right angle, so the result is 0 with two lines remaining.
  EXPECT_EQ(Seg::ReduceLines(chain, nullptr, false, 0.01), 0);
  EXPECT_EQ(chain.count, 2);
}

TEST(SegChain, AverageMergeAndDirty) {
  Points<double> pts;
  for (int k = 0; k < 4; ++k) pts.AddNewPoint(V3(k, 0, 0), 8);
  pts.AddNewPoint(V3(1, 0, 0), 8);  // 4 coincides with 1
  Line a(pts, 0, 1);
  std::unique_ptr<Seg> arc(NurbsSegment<double>::CreateArc(V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0)));
  EXPECT_FALSE(Seg::AverageCP(a, *arc, 1, 1));
  EXPECT_TRUE(a.IsNoPnt());  // ids go before the count test

  Line b(pts, 4, 3), c(pts, 0, 1);
  // Point 4 lies exactly on point 1, so b's start changes from id 4 to 1. Its other end, at x = 3,
  // matches nothing, which makes the count 1.
  EXPECT_EQ(Seg::Merge(pts, b, c, 1e-9), 1);
  EXPECT_EQ(b.Pnt(0), 1);
  Line d(pts, 4, 2);
  DynamicArray<int> ids;
  ids.Add(1, 4);
  EXPECT_EQ(Seg::Merge(pts, d, ids, 1e-9), 1);
  EXPECT_EQ(d.Pnt(0), 1);

  Line loose(V3(1, 0, 0), V3(2, 0, 0));  // unregistered: nothing to compare, nothing read
  EXPECT_EQ(Seg::Merge(pts, loose, ids, 1e-9), 0);
  EXPECT_EQ(Seg::Merge(pts, loose, c, 1e-9), 0);
  Container<Seg> empty;
  EXPECT_FALSE(Seg::IsClosedLocked(empty, 1e-9));

  // By now d runs from id 1 to id 2. Order 1 gives a clone that starts with id 2, and the caller
  // has to delete it; order 2 gives null for this two-point segment.
  Seg* r = d.CloneDirtyPnt(e_Order(1));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Pnt(0), 2);
  EXPECT_EQ(r->PC(0)->state, 0);
  delete r;
  EXPECT_EQ(d.CloneDirtyPnt(e_Order(2)), nullptr);
}

TEST(SegChain, ConnectPosTanMakesOneTangent) {
  NurbsSegment<double> a, b;
  VectorArray<V3, double> pa, pb;
  for (V3 p : {V3(0, 0, 0), V3(1, 1, 0), V3(2, 1, 0), V3(3, 0, 0)}) pa.Add(p, 4);
  for (V3 p : {V3(3, 0.2, 0), V3(4, -1, 0), V3(5, -1, 0), V3(6, 0, 0)}) pb.Add(p, 4);
  a.AllocSeg(pa, nullptr, 3, false);
  b.AllocSeg(pb, nullptr, 3, false);
  // The curves start 0.2 apart in y. The last leg of pa runs along (1, -1) and the first leg of pb
  // along (1, -1.2), about 0.09 radians apart, so both the gap and the angle have to be closed.
  EXPECT_GT(Seg::CalcConnectAngle(a, b), 0.05);
  EXPECT_TRUE(Seg::ConnectPosTan(a, b));
  EXPECT_EQ(a.EndCP(), b.StartCP());
  EXPECT_NEAR(Seg::CalcConnectAngle(a, b), 0, 1e-7);
  Line l(V3(0, 0, 0), V3(1, 0, 0));
  EXPECT_FALSE(Seg::ConnectPosTan(l, b));
}

}  // namespace seg_chain_test
