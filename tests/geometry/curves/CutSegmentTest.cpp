#include "geometry/curves/CutSegment.h"

#include <gtest/gtest.h>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace cut_segment_test {

namespace {
using V3 = Vec3<double>;

std::vector<double> Ts(const CutSegment<double>& c) {
  std::vector<double> t;
  for (int j = 0; j < c.cuts.count; ++j) t.push_back(c.cuts.items[j]->t);
  return t;
}
}  // namespace

TEST(CutSegment, AddCutThreshSnapsEndsAndDropsDuplicates) {
  LineSegment<double> s(V3(0, 0, 0), V3(10, 0, 0));
  CutSegment<double> c(s);
  ASSERT_EQ(c.ranges.count, 1);
  // The circles come with the first curve intersection, one list per range.
  EXPECT_EQ(c.bubbles.count, 0);
  ASSERT_TRUE(c.AllocBubbles());
  EXPECT_EQ(c.bubbles.count, 1);
  // Near the start: stored at StartT with the exact start point, whatever parameter it carried.
  EXPECT_EQ(c.AddCutThresh(SegCut<double>(V3(0.001, 0, 0), 0.3), 0.01), 0);
  EXPECT_EQ(c.cuts.items[0]->Pnt(), V3(0, 0, 0));
  EXPECT_EQ(c.AddCutThresh(SegCut<double>(V3(-0.001, 0, 0), 0.0001), 0.01), 0);
  EXPECT_EQ(c.cuts.count, 1);
  EXPECT_EQ(c.AddCutThresh(0.5, 0.01), 1);
  EXPECT_EQ(c.AddCutThresh(SegCut<double>(V3(5, 0.001, 0), 0.50005), 0.01), 1);  // a duplicate
  // The same point at a parameter 1e-4 or more away is another cut (a self-touching segment).
  EXPECT_EQ(c.AddCutThresh(SegCut<double>(V3(5, 0, 0), 0.7), 0.01), 2);
  // Equal parameter, point farther than tol: inserted before the cut with that parameter.
  EXPECT_EQ(c.AddCutThresh(SegCut<double>(V3(3, 3, 0), 0.5), 0.01), 1);
  EXPECT_EQ(c.AddCutThresh(SegCut<double>(V3(10, 0.005, 0), 0.2), 0.01), 4);
  EXPECT_EQ(Ts(c), (std::vector<double>{0, 0.5, 0.5, 0.7, 1}));
  DynamicArray<double> uk;
  c.CalcUk(uk);
  ASSERT_EQ(uk.count, 5);
  EXPECT_EQ(uk.items[3], 0.7);
}

TEST(CutSegment, StartAndEndCutsSurviveOnOneSegmentOnly) {
  LineSegment<double> a(V3(0, 0, 0), V3(1, 0, 0)), b(V3(1, 0, 0), V3(2, 0, 0));
  CutSegment<double> ca(a), cb(b), empty(b);
  ca.AddCutThresh(1.0, 1e-9);
  ca.AddCutThresh(0.0, 1e-9);
  cb.AddCutThresh(0.0, 1e-9);
  cb.AddCutThresh(0.5, 1e-9);
  // First segment of an open curve: its start cut goes; its end cut stays while b has none there.
  ca.ReduceDupliciteStartEndCuts(nullptr, &empty);
  EXPECT_EQ(Ts(ca), (std::vector<double>{1}));
  // b's start cut duplicates a's end cut.
  cb.ReduceDupliciteStartEndCuts(&ca, nullptr);
  EXPECT_EQ(Ts(cb), (std::vector<double>{0.5}));
  // A previous list without cuts keeps the start cut.
  CutSegment<double> cc(b);
  cc.AddCutThresh(0.0, 1e-9);
  cc.ReduceDupliciteStartEndCuts(&empty, &empty);
  EXPECT_EQ(Ts(cc), (std::vector<double>{0}));
}

TEST(CutSegment, RemoveNotSharedCutsKeepsLivePairs) {
  LineSegment<double> s(V3(0, 0, 0), V3(4, 0, 0));
  CutSegment<double> c(s), other(s);
  Container<Index> links;
  links.AddOwned(new Index(-1), 2);
  links.AddOwned(new Index(-1), 2);
  auto tied = [&](CutSegment<double>& cs, double t, Index* idx) {
    SegCut<double> cut(V3(4 * t, 0, 0), t);
    cut.link = idx;
    cs.AddCutThresh(cut, 1e-9);
  };
  tied(c, 0.25, links.items[0]);
  tied(other, 0.25, links.items[0]);
  tied(c, 0.5, links.items[1]);
  tied(other, 0.5, links.items[1]);
  c.AddCutThresh(0.75, 1e-9);  // by hand: no link
  other.cuts.DeleteFast(1);  // the partner of the cut at 0.5 is gone
  c.RemoveNotSharedCuts();
  EXPECT_EQ(Ts(c), (std::vector<double>{0.25}));
}

TEST(CutSegment, ReverseFollowsTheSegment) {
  NurbsSegment<double> s(V3(0, 0, 0), V3(2, 0, 0));
  s.knot.items[2] = s.knot.items[3] = 4;  // domain 0..4
  CutSegment<double> c(s);
  c.AddCutThresh(0.0, 1e-9);
  c.AddCutThresh(1.0, 1e-9);
  s.Reverse();
  c.Reverse();
  EXPECT_EQ(Ts(c), (std::vector<double>{3, 4}));
  EXPECT_EQ(c.ranges.count, 1);
}

}  // namespace cut_segment_test
