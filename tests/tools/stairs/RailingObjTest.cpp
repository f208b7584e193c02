// The railing build: prepared chains, rails and sub-rails, posts and sub-posts, the filling, the
// sweeps and the bounds on counts from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "document/DocFixtures.h"
#include "document/LayerFixture.h"
#include "cells/ValueCells.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "mesh/Pol.h"
#include "tools/stairs/RailingObj.h"
#include "tools/stairs/RailingOpt.h"

namespace railing_obj_test {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
// kTol is the tolerance handed to the builders; kEps is the much tighter margin for comparing
// positions and lengths, so a value that is off by the whole build tolerance still fails.
constexpr double kTol = 1e-6;
constexpr double kEps = 1e-9;

// A chain of lines through the points.
RailChain* Poly(std::initializer_list<V3> pts, bool closed = false) {
  // N points give N - 1 segments, and closing adds one more from the last point to the first. The
  // caller owns the returned chain and must hand it to an owner, here Railing::Add or a
  // unique_ptr.
  auto* c = new RailChain();
  std::vector<V3> p(pts);
  for (size_t i = 1; i < p.size(); ++i) c->AddOwned(new LineSegment<double>(p[i - 1], p[i]), 4);
  if (closed) c->AddOwned(new LineSegment<double>(p.back(), p.front()), 4);
  return c;
}

// One railing with its options, frame and chains. A test sets options, adds chains, calls Build
// and then reads curves and surfaces out of obj.
struct Railing {
  RailingObj obj;
  // Bound to the options inside obj, so obj has to be declared, and thus constructed, before it.
  PopupRailingObjOpt& opt = *obj.Railing();
  CSys<double> cs;
  Container<RailChain> chains;
  Railing() {
    // Axis 2 makes +Z the up direction, so the heights checked in these cases are z values.
    cs.AllocPAxisLeft(2);
    // Only what a case turns on.
    Set(RailingOpt::TAG_RAIL_PROFILE, 0);
  }
  // The type of the argument picks the overload: 0 goes to an int cell, 0.0 to a DblCell. Write a
  // zero for a double option as 0.0, or the int version is chosen.
  void Set(int tag, int v) { *opt.TagAt(tag)->IntM() = v; }
  // The cast is not checked at run time, so the tag must really hold a DblCell.
  void Set(int tag, double v) { static_cast<DblCell*>(opt.TagAt(tag)->value.object)->value = v; }
  void Add(RailChain* c) { chains.AddOwned(c, 4); }
  // AllocRailing adds to what obj already holds. A second Build on the same railing therefore
  // doubles the members and does not replace them.
  void Build() { obj.AllocRailing(chains, opt, cs, kTol); }
  int Curves() const { return obj.curs.curves.count; }
  int Surfs() const { return obj.polys.surfs.count; }
  // Adds up the lengths of the curve's segments, so joints inside the curve make no difference.
  double Length(int curve) const {
    const Cur& c = *obj.curs.curves.items[curve];
    double L = 0;
    for (int k = 0; k < c.segs.count; ++k) L += c.segs.items[k]->CalcLength();
    return L;
  }
  // Start and End index without a check; a case asserts the number of curves first wherever it
  // reads their ends.
  V3 Start(int curve) const { return obj.curs.curves.items[curve]->segs.items[0]->StartCP(); }
  V3 End(int curve) const {
    const Cur& c = *obj.curs.curves.items[curve];
    return c.segs.items[c.segs.count - 1]->EndCP();
  }
};

// The class table is up: the options are found by their keys.
class RailingObjTest : public doctest::Tables {};

void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

TEST_F(RailingObjTest, PreparedChainsAndRails) {
  // setup runs before the build and check after it. An ASSERT inside either one returns from that
  // lambda alone, so the remaining cases still run.
  struct Case {
    const char* name;
    std::function<void(Railing&)> setup;
    std::function<void(Railing&)> check;
  };
  const std::vector<Case> cases = {
      {"vertical segment builds nothing",
       [](Railing& r) {
         // Rail and posts are both on, so a count of zero shows that the chain yields no member at
         // all, not merely no rail.
         r.Set(RailingOpt::TAG_RAIL_PROFILE, 1);
         r.Set(RailingOpt::TAG_POST, 1);
         r.Add(Poly({V3(1, 1, 0), V3(1, 1, 2)}));
       },
       [](Railing& r) { EXPECT_EQ(r.Curves() + r.Surfs(), 0); }},
      {"one closed segment builds nothing",
       [](Railing& r) {
         r.Set(RailingOpt::TAG_RAIL_PROFILE, 1);
         VectorArray<V3, double> pts;
         // The first point comes again at the end, which closes the curve. The assertion on the
         // count makes sure that the chain really is one segment that meets itself, unlike the
         // closed square of four lines further on, which does get a rail.
         for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 0)}) pts.Add(p, 5);
         auto* c = new RailChain();
         NurbsSegment<double>::Curve(*c, pts, nullptr, 3, false);
         ASSERT_EQ(c->count, 1);
         r.Add(c);
       },
       [](Railing& r) { EXPECT_EQ(r.Curves() + r.Surfs(), 0); }},
      {"a dropped middle segment splits the chain, each part with its end posts",
       [](Railing& r) {
         r.Set(RailingOpt::TAG_RAIL_PROFILE, 1);
         // Without this the default extension would move the rail's ends 0.1 outward and they
         // would no longer lie over the chain's ends.
         r.Set(RailingOpt::TAG_RAIL_EXTEND, 0.0);
         r.Set(RailingOpt::TAG_POST, 1);
         // The middle segment goes straight up from z 0 to 0.5 at x 1. It has no length in plan,
         // so it is dropped and the chain falls into two parts.
         r.Add(Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 0.5), V3(2, 0, 0.5)}));
       },
       [](Railing& r) {
         ASSERT_EQ(r.Curves(), 6);  // rail, two posts, rail, two posts
         // The rail runs 0.9 above its chain. The first part lies at z 0 and gets 0.9; the second
         // lies at 0.5 and gets 1.4.
         ExpectNear(r.Start(0), V3(0, 0, 0.9));
         ExpectNear(r.End(0), V3(1, 0, 0.9));
         ExpectNear(r.Start(3), V3(1, 0, 1.4));
         ExpectNear(r.End(3), V3(2, 0, 1.4));
         // Curves 0 to 2 are the first part's rail and posts and 3 is the second rail, so 4 is the
         // second part's first post. Its curve ends at the foot.
         ExpectNear(r.End(4), V3(1, 0, 0.5));  // the second part's first post stands on its own start
       }},
      // The system's cross product is left-handed: T x K is +Y here.
      {"offset goes to the side T x K in plan and keeps the ends' heights",
       [](Railing& r) {
         r.Set(RailingOpt::TAG_RAIL_PROFILE, 1);
         r.Set(RailingOpt::TAG_RAIL_EXTEND, 0.0);
         r.Set(RailingOpt::TAG_OFFSET, 0.1);
         r.Add(Poly({V3(0, 0, 0), V3(2, 0, 1)}));
       },
       [](Railing& r) {
         ASSERT_EQ(r.Curves(), 1);
         // The full 0.1 goes into y although the chain climbs, and the heights are the ends' own
         // plus the rail height: 0 + 0.9 and 1 + 0.9.
         ExpectNear(r.Start(0), V3(0, 0.1, 0.9));
         ExpectNear(r.End(0), V3(2, 0.1, 1.9));
       }},
      {"extend lengthens an open rail",
       [](Railing& r) {
         r.Set(RailingOpt::TAG_RAIL_PROFILE, 1);
         r.Set(RailingOpt::TAG_RAIL_EXTEND, 0.1);
         r.Add(Poly({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}));
       },
       [](Railing& r) {
         ASSERT_EQ(r.Curves(), 1);
         // The extension applies once at each end of the whole chain, not at the joint at x 1: 2 +
         // 2 * 0.1 = 2.2.
         EXPECT_NEAR(r.Length(0), 2.2, kEps);
         ExpectNear(r.Start(0), V3(-0.1, 0, 0.9));
       }},
      {"a negative extend shortens it",
       [](Railing& r) {
         r.Set(RailingOpt::TAG_RAIL_PROFILE, 1);
         r.Set(RailingOpt::TAG_RAIL_EXTEND, -0.1);
         r.Add(Poly({V3(0, 0, 0), V3(2, 0, 0)}));
       },
       [](Railing& r) {
         ASSERT_EQ(r.Curves(), 1);
         // Both ends are drawn in: 2 - 2 * 0.1 = 1.8.
         EXPECT_NEAR(r.Length(0), 1.8, kEps);
       }},
      {"a closed chain is railed as it is, closed",
       [](Railing& r) {
         r.Set(RailingOpt::TAG_RAIL_PROFILE, 1);
         // Set to a value that would shorten an open rail, to show that a closed chain, having no
         // ends, keeps its full perimeter of 4.
         r.Set(RailingOpt::TAG_RAIL_EXTEND, -0.1);
         r.Add(Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, true));
       },
       [](Railing& r) {
         ASSERT_EQ(r.Curves(), 1);
         EXPECT_NEAR(r.Length(0), 4, kEps);
         EXPECT_TRUE(r.obj.curs.curves.items[0]->closed);
         EXPECT_EQ(r.Surfs(), 0);
       }},
      {"shortened past its length there is no rail",
       [](Railing& r) {
         r.Set(RailingOpt::TAG_RAIL_PROFILE, 1);
         // Taking 1.5 off both ends asks for 3 out of a length of 2, so nothing is left to build.
         r.Set(RailingOpt::TAG_RAIL_EXTEND, -1.5);
         r.Add(Poly({V3(0, 0, 0), V3(2, 0, 0)}));
       },
       [](Railing& r) { EXPECT_EQ(r.Curves(), 0); }},
      {"sub-rails spread from low plus drift",
       [](Railing& r) {
         r.Set(RailingOpt::TAG_SUB_RAIL_PROFILE, 1);
         r.Set(RailingOpt::TAG_SUB_RAIL_COUNT, 3);
         r.Add(Poly({V3(0, 0, 0), V3(2, 0, 0)}));
       },
       [](Railing& r) {
         ASSERT_EQ(r.Curves(), 3);
         // The three sub-rails come lowest first, at 0.3, 0.5 and 0.7. The order matters because
         // the index of the curve is used for the expected height.
         for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.Start(i).z, 0.3 + 0.2 * i, kEps);
       }},
      {"a square profile makes surfaces and no curve",
       [](Railing& r) {
         r.Set(RailingOpt::TAG_RAIL_PROFILE, 2);
         r.Add(Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, true));
       },
       [](Railing& r) {
         // Profile 1 gives curves and profile 2 gives surfaces. A curve here would mean that the
         // path of the sweep was put out along with the result.
         EXPECT_EQ(r.Curves(), 0);
         EXPECT_GT(r.Surfs(), 0);
       }},
      {"two builds without a reset give every member twice",
       [](Railing& r) {
         r.Set(RailingOpt::TAG_RAIL_PROFILE, 1);
         r.Set(RailingOpt::TAG_POST, 1);
         r.Add(Poly({V3(0, 0, 0), V3(2, 0, 0)}));
         // This is the first of two builds; the loop below makes the second. One rail and two
         // posts make 3 curves, twice over 6.
         r.Build();
       },
       [](Railing& r) { EXPECT_EQ(r.Curves(), 6); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new railing for each case, since the output and the options would otherwise carry over
    // into the next.
    Railing r;
    c.setup(r);
    r.Build();
    c.check(r);
  }
}

// Counts from presets and documents are not bounded by any panel.
TEST_F(RailingObjTest, HugeCountsStopAtTheMemberLimit) {
  // most chooses which check follows the common limit: 0 expects no curves, a positive value
  // expects a build that got well under way.
  struct Case {
    const char* name;
    std::function<void(Railing&)> setup;
    int most;
  };
  const std::vector<Case> cases = {
      {"sub-rails", [](Railing& r) {
         r.Set(RailingOpt::TAG_SUB_RAIL_PROFILE, 1);
         // The largest int also catches arithmetic on the count that would overflow, such as
         // adding one before the limit is applied.
         r.Set(RailingOpt::TAG_SUB_RAIL_COUNT, INT_MAX);
       }, 100000},
      {"sub-posts by count", [](Railing& r) {
         r.Set(RailingOpt::TAG_SUB_POST, 1);
         r.Set(RailingOpt::TAG_SUB_POST_COUNT, INT_MAX);
       }, 100000},
      {"sub-posts by a distance below the tolerance", [](Railing& r) {
         r.Set(RailingOpt::TAG_SUB_POST, 1);
         r.Set(RailingOpt::TAG_SUB_POST_DIVIDE, 0);
         // 1e-9 is below the 1e-6 tolerance given to the build, so the distance counts as none and
         // no sub-post is made.
         r.Set(RailingOpt::TAG_SUB_POST_DISTANCE, 1e-9);
       }, 0},
      {"sub-posts by a tiny distance", [](Railing& r) {
         r.Set(RailingOpt::TAG_SUB_POST, 1);
         r.Set(RailingOpt::TAG_SUB_POST_DIVIDE, 0);
         // 1e-5 is above the tolerance and so is accepted, but over a length of 100 it asks for
         // about ten million stations. The limit has to stop it, not the tolerance check.
         r.Set(RailingOpt::TAG_SUB_POST_DISTANCE, 1e-5);
         // The filling runs between sub-posts and makes surfaces, so this case has two kinds of
         // member drawing on the same limit.
         r.Set(RailingOpt::TAG_FILL, 1);
         r.Set(RailingOpt::TAG_FILL_H, 3);
       }, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Railing r;
    c.setup(r);
    r.Add(Poly({V3(0, 0, 0), V3(100, 0, 0)}));
    r.Build();
    // Curves and surfaces are added together because the limit is on members of both kinds, not on
    // each kind by itself.
    EXPECT_LE(r.Curves() + r.Surfs(), 100000);
    if (c.most == 0) EXPECT_EQ(r.Curves(), 0);
    // The lower bound rules out a build that meets the limit by giving up at once.
    if (c.most > 0) EXPECT_GT(r.Curves(), 1000);
  }
}

TEST_F(RailingObjTest, PostsAndSubPosts) {
  struct Case {
    const char* name;
    std::function<RailChain*()> chain;
    std::function<void(Railing&)> setup;
    bool sub;  // sub-posts (station lists flattened) or posts
    // Stations are lengths from the start of the chain, not of the segment. One sub-post inside
    // each of straight3's segments, 1, 2 and 3 long, gives 0.5, 1 + 1 = 2 and 3 + 1.5 = 4.5.
    std::vector<double> stations;
    // Counted apart from the stations, since the two can differ: the closed square has five
    // stations, 0 to 4, with 0 and 4 at the same corner, but four pivots.
    int pivots;
  };
  // Joints at 1 and 3 along a length of 6, all in one line. They count as segment ends but not as
  // corners, so corner placement finds just 0 and 6, and three sub-posts inside corners divide the
  // whole 6 into steps of 1.5.
  auto straight3 = [] { return Poly({V3(0, 0, 0), V3(1, 0, 0), V3(3, 0, 0), V3(6, 0, 0)}); };
  auto square = [] { return Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, true); };
  // Gives back a maker of chains. The length is captured by value because the inner lambda is
  // called long after the parameter is gone.
  auto line = [](double l) { return [l] { return Poly({V3(0, 0, 0), V3(l, 0, 0)}); }; };
  auto none = [](Railing&) {};
  const std::vector<Case> cases = {
      {"segment ends", straight3, none, false, {0, 1, 3, 6}, 4},
      {"corner ends", straight3, [](Railing& r) { r.Set(RailingOpt::TAG_POST_PLACE, 1); }, false, {0, 6}, 2},
      {"closed square", square, none, false, {0, 1, 2, 3, 4}, 4},
      {"rail ends on a closed chain", square, [](Railing& r) { r.Set(RailingOpt::TAG_POST_PLACE, 2); }, false, {}, 0},
      {"unknown placement", straight3, [](Railing& r) { r.Set(RailingOpt::TAG_POST_PLACE, 7); }, false, {}, 0},
      {"inside by distance", line(1),
       [](Railing& r) {
         // Divide 0 places by distance. On a length of 1 the steps of 0.1 give 0.1 to 0.9; the
         // stations at 0 and 1 are left out because the placement is inside the segment.
         r.Set(RailingOpt::TAG_SUB_POST_DIVIDE, 0);
         r.Set(RailingOpt::TAG_SUB_POST_DISTANCE, 0.1);
       },
       true, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, 9},
      {"inside by distance on a short segment", line(0.04),
       [](Railing& r) {
         r.Set(RailingOpt::TAG_SUB_POST_DIVIDE, 0);
         // The segment is 0.04 long, so the first step of 0.1 already lies past its end and no
         // station fits.
         r.Set(RailingOpt::TAG_SUB_POST_DISTANCE, 0.1);
       },
       true, {}, 0},
      {"along by count with drift", line(1.1),
       [](Railing& r) {
         r.Set(RailingOpt::TAG_SUB_POST_PLACE, 3);
         // The drift is taken off both ends, leaving 0.05 to 1.05. Unlike the inside placements,
         // this one keeps the ends of the span, so three stations stand 1.0 / 2 = 0.5 apart.
         r.Set(RailingOpt::TAG_SUB_POST_START_END_DRIFT, 0.05);
       },
       true, {0.05, 0.55, 1.05}, 3},
      {"along by a count of one", line(1.1),
       [](Railing& r) {
         r.Set(RailingOpt::TAG_SUB_POST_PLACE, 3);
         r.Set(RailingOpt::TAG_SUB_POST_START_END_DRIFT, 0.05);
         // A single station has no gap to divide the span by. It goes to 0, and the drift of 0.05
         // plays no part.
         r.Set(RailingOpt::TAG_SUB_POST_COUNT, 1);
       },
       true, {0}, 1},
      {"distance 0", line(1),
       [](Railing& r) {
         r.Set(RailingOpt::TAG_SUB_POST_DIVIDE, 0);
         // A distance of zero would never get past the start; the result is no stations rather
         // than an endless run.
         r.Set(RailingOpt::TAG_SUB_POST_DISTANCE, 0.0);
       },
       true, {}, 0},
      {"inside corners: one span over the straight joints, stations from the chain's start", straight3,
       [](Railing& r) { r.Set(RailingOpt::TAG_SUB_POST_PLACE, 1); }, true, {1.5, 3, 4.5}, 3},
      {"inside segments: a span each", straight3, [](Railing& r) { r.Set(RailingOpt::TAG_SUB_POST_COUNT, 1); }, true,
       {0.5, 2, 4.5}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Railing r;
    c.setup(r);
    std::unique_ptr<RailChain> chain(c.chain());
    // The post methods are given this flag, while CalcSubPost receives the tolerance instead.
    const bool closed = Seg::IsClosedLocked(*chain.get(), kTol);
    DynamicArray<RailPostPivot> pivots;
    std::vector<double> got;
    if (c.sub) {
      Container<DynamicArray<double>> lists;
      // There is one list for each span, which lets the filling tell spans apart. The test strings
      // them together in order, since only the stations are compared here.
      r.obj.CalcSubPost(lists, pivots, r.opt, r.cs.K, *chain.get(), kTol);
      for (int l = 0; l < lists.count; ++l)
        for (int i = 0; i < lists.items[l]->count; ++i) got.push_back(lists.items[l]->items[i]);
    } else {
      DynamicArray<double> stations;
      // The methods are called directly, without a build, so the choice by placement is made here.
      // A placement of 7 matches none of the three and leaves both arrays empty.
      const int place = r.opt.Int(RailingOpt::TAG_POST_PLACE);
      if (place == 0) r.obj.CalcPostSeg(stations, pivots, r.opt, r.cs.K, *chain.get(), closed);
      if (place == 1) r.obj.CalcPostCorn(stations, pivots, r.opt, r.cs.K, *chain.get(), closed);
      if (place == 2) r.obj.CalcPostRail(stations, pivots, r.opt, r.cs.K, *chain.get(), closed);
      for (int i = 0; i < stations.count; ++i) got.push_back(stations.items[i]);
    }
    // Must stop the test on a mismatch, because the next loop indexes both arrays by the size of
    // one.
    ASSERT_EQ(got.size(), c.stations.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.stations[i], kEps);
    EXPECT_EQ(pivots.count, c.pivots);
    // Where two sides meet at a right angle, the offset lines cross further out than the offset
    // itself, by 1 / cos 45° = sqrt(2). OffsetDir has to carry that factor against SideDir, or
    // posts would miss the offset corner.
    if (std::string(c.name) == "closed square")
      for (int i = 0; i < pivots.count; ++i)
        EXPECT_NEAR(pivots.items[i].OffsetDir.Length(), std::sqrt(2.0) * pivots.items[i].SideDir.Length(), kEps);
  }
}

TEST_F(RailingObjTest, StepPostsAndArms) {
  // A step post's top is measured from its segment's lower end.
  Railing r;
  // Rises 0.4 over a run of 1, so the foot of the second post is at 0.4 while its segment's lower
  // end is at 0.
  std::unique_ptr<RailChain> rising(Poly({V3(0, 0, 0), V3(1, 0, 0.4)}));
  r.Set(RailingOpt::TAG_POST_STEP, 1);
  DynamicArray<double> stations;
  DynamicArray<RailPostPivot> pivots;
  r.obj.CalcPostSeg(stations, pivots, r.opt, r.cs.K, *rising.get(), false);
  ASSERT_EQ(pivots.count, 2);
  EXPECT_NEAR(pivots.items[0].StepPnt.z, 0, kEps);
  // Pnt stays on the chain; StepPnt is the one that drops to the segment's lower end. On the first
  // post the two heights agree, so the second is the telling one.
  EXPECT_NEAR(pivots.items[1].Pnt.z, 0.4, kEps);
  EXPECT_NEAR(pivots.items[1].StepPnt.z, 0, kEps);
  // K x T on a slope is not normalised.
  EXPECT_NEAR(pivots.items[0].SideDir.Length(), 1 / std::sqrt(1.16), kEps);
  // The factors are swapped against the offset's T x K, so this points to -Y where a positive
  // offset goes to +Y. It is made a unit vector first to compare the direction alone.
  ExpectNear(UnitVec(pivots.items[0].SideDir), V3(0, -1, 0));  // K x T

  // The L-shape arm only with an offset.
  for (double offset : {0.0, 0.2}) {
    Railing a;
    a.Set(RailingOpt::TAG_POST, 1);
    a.Set(RailingOpt::TAG_POST_L_SHAPE, 1);
    a.Set(RailingOpt::TAG_OFFSET, offset);
    a.Add(Poly({V3(0, 0, 0), V3(1, 0, 0)}));
    a.Build();
    // The rail is off by the fixture, so the two curves are the posts at the chain's ends.
    ASSERT_EQ(a.Curves(), 2);
    // Without an offset a post is one line; with one, the arm adds a second segment to the same
    // curve, which leaves the number of curves unchanged.
    EXPECT_EQ(a.obj.curs.curves.items[0]->segs.count, offset == 0 ? 1 : 2);
    // The arm runs along the side direction to the post's top, on the offset chain.
    if (offset != 0) ExpectNear(a.Start(0), V3(0, 0.4, 0.9));
  }
}

TEST_F(RailingObjTest, Filling) {
  // stations, lists and heights are given straight to AllocFill in place of the results of the
  // post and sub-rail steps; surfaces, xs and zs are what should come out.
  struct Case {
    const char* name;
    std::function<void(Railing&)> setup;
    std::vector<double> stations;
    // Each list is a span of its own. {0.2, 0.4} and {1.2, 1.4, 1.6} give 1 + 2 = 3 panels and
    // none from 0.4 to 1.2. With post stations merged in, 0, 0.5, 1, 1.5, 2 become one run of 4
    // panels.
    std::vector<std::vector<double>> lists;
    // Neighbouring heights bound a band, so three give two bands and a single one gives none.
    std::vector<double> heights;
    int surfaces;
    std::set<double> xs;  // the x values of the filling's points (empty: not checked)
    std::set<double> zs;
  };
  // With thickness and drifts at zero a panel is one flat face whose edges lie exactly at the
  // stations and heights, so faces can be counted and coordinates compared. The drift at the ends
  // is the exception: 0.05 turns the segments 0 to 1 and 1 to 2 into 0.05 to 0.95 and 1.05 to
  // 1.95.
  auto mode = [](int h, int v, double d) {
    return [h, v, d](Railing& r) {
      r.Set(RailingOpt::TAG_FILL_H, h);
      r.Set(RailingOpt::TAG_FILL_V, v);
      r.Set(RailingOpt::TAG_FILL_START_END_DRIFT, d);
      r.Set(RailingOpt::TAG_FILL_THICKNESS, 0.0);
      r.Set(RailingOpt::TAG_FILL_HIGH_DRIFT, 0.0);
      r.Set(RailingOpt::TAG_FILL_LOW_DRIFT, 0.0);
    };
  };
  const std::vector<Case> cases = {
      {"posts and sub-posts merged", mode(4, 0, 0), {0, 2}, {{0.5, 1, 1.5}}, {}, 4, {0, 0.5, 1, 1.5, 2}, {0, 0.9}},
      {"sub-post spans never joined", mode(3, 0, 0), {}, {{0.2, 0.4}, {1.2, 1.4, 1.6}}, {}, 3,
       {0.2, 0.4, 1.2, 1.4, 1.6}, {}},
      {"between posts without posts", mode(2, 0, 0), {}, {}, {}, 0, {}, {}},
      {"one sub-rail gives no band", mode(1, 1, 0), {}, {}, {0.3}, 0, {}, {}},
      {"three sub-rails give two bands", mode(1, 1, 0), {}, {}, {0.3, 0.5, 0.7}, 2, {0, 2}, {0.3, 0.5, 0.7}},
      {"along segment with drift", mode(0, 0, 0.05), {}, {}, {}, 2, {0.05, 0.95, 1.05, 1.95}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Railing r;
    c.setup(r);
    std::unique_ptr<RailChain> chain(Poly({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}));
    // These two cases need a single segment from 0 to 2; the joint at x 1 would otherwise have a
    // say in where panels end. The names are compared as strings because comparing the pointers
    // would not compare the text.
    if (c.name == std::string("posts and sub-posts merged") || c.name == std::string("three sub-rails give two bands"))
      chain.reset(Poly({V3(0, 0, 0), V3(2, 0, 0)}));
    // AllocFill is called by itself here, so the segments' lengths, along which stations are
    // measured, are worked out first.
    for (int k = 0; k < chain.get()->count; ++k) chain.get()->items[k]->AllocLength(1e-10);
    DynamicArray<double> heights, stations;
    Container<DynamicArray<double>> lists;
    for (double h : c.heights) heights.Add(h, 4);
    for (double s : c.stations) stations.Add(s, 4);
    for (const auto& l : c.lists) {
      auto* a = new DynamicArray<double>();
      for (double s : l) a->Add(s, 4);
      lists.AddOwned(a, 4);
    }
    r.obj.AllocFill(*chain.get(), r.opt, r.cs, heights, stations, lists, kTol);
    EXPECT_EQ(r.Surfs(), c.surfaces);
    // Rounding to six decimals folds the tiny differences of computed coordinates into one value,
    // and the set folds points that repeat, so the two sets can be compared exactly.
    std::set<double> xs, zs;
    for (int i = 0; i < r.obj.polys.pnts.pnts.count; ++i) {
      xs.insert(std::round(r.obj.polys.pnts.pnts.items[i].pos.x * 1e6) / 1e6);
      zs.insert(std::round(r.obj.polys.pnts.pnts.items[i].pos.z * 1e6) / 1e6);
    }
    // An empty expected set means that the values are not checked, not that there must be no
    // points; for those cases the number of surfaces is the test.
    if (!c.xs.empty()) EXPECT_EQ(xs, c.xs);
    if (!c.zs.empty()) EXPECT_EQ(zs, c.zs);
  }
}

TEST_F(RailingObjTest, SlabFacesAreBridgedAndApart) {
  for (double thickness : {0.0, 0.01}) {
    SCOPED_TRACE(thickness);
    Railing r;
    r.Set(RailingOpt::TAG_FILL_THICKNESS, thickness);
    std::unique_ptr<RailChain> chain(Poly({V3(0, 0, 0), V3(2, 0, 0)}));
    // The thickness is passed as an argument as well as set in the options, so that both agree.
    r.obj.AddFilling(*chain.get(), false, thickness, 0.1, 0.8, r.cs, kTol);
    std::set<double> ys;
    for (int i = 0; i < r.obj.polys.pnts.pnts.count; ++i)
      ys.insert(std::round(r.obj.polys.pnts.pnts.items[i].pos.y * 1e6) / 1e6);
    if (thickness == 0) {
      EXPECT_EQ(r.Surfs(), 1);
      // A flat filling lies on the chain itself. A negative zero would do no harm, as it compares
      // equal to 0 in the set.
      EXPECT_EQ(ys, std::set<double>({0}));
    } else {
      EXPECT_EQ(r.Surfs(), 6);  // two faces, top, bottom and both ends
      // The slab is centred on the chain, half of the 0.01 to either side.
      EXPECT_EQ(ys, std::set<double>({-0.005, 0.005}));
    }
  }
}

TEST_F(RailingObjTest, SweptMembersKeepTheirSection) {
  for (int profile : {2, 3}) {
    SCOPED_TRACE(profile);
    Railing r;
    r.Set(RailingOpt::TAG_RAIL_PROFILE, profile);
    r.Set(RailingOpt::TAG_RAIL_SIZE, 0.04);
    // The rail has to end at x 0 and 2 for the range check on the points below.
    r.Set(RailingOpt::TAG_RAIL_EXTEND, 0.0);
    r.Add(Poly({V3(0, 0, 0), V3(2, 0, 0)}));
    r.Build();
    ASSERT_GT(r.Surfs(), 0);
    // The build leaves surfaces; freezing turns them into polygons, so the polygon list can be
    // read only after this.
    r.obj.FreezeRailing(8);
    ASSERT_GT(r.obj.polys.pols.count, 0);
    // Only points that a polygon refers to are held to the section. The point list serves the
    // surfaces too, and those points need not lie on the finished shape.
    std::set<int> used;
    for (int k = 0; k < r.obj.polys.pols.count; ++k)
      for (int j = 0; j < r.obj.polys.pols.items[k]->points.count; ++j)
        used.insert(r.obj.polys.pols.items[k]->points.items[j]);
    for (int i : used) {
      const V3 p = r.obj.polys.pnts.Pos(i);
      if (p.x < -kEps || p.x > 2 + kEps) ADD_FAILURE() << "beyond the rail at x " << p.x;
      // Measured from the rail's centre line, which runs at y 0 and z 0.9.
      const double dy = p.y, dz = p.z - 0.9;
      // Half of the size 0.04 is 0.02. A round section has every point at that distance from the
      // centre; on a square the larger of the two offsets is 0.02, so (0.02, 0.01) is on a side
      // although it is further than 0.02 from the centre.
      if (profile == 3)
        EXPECT_NEAR(std::hypot(dy, dz), 0.02, 1e-6);
      else
        EXPECT_NEAR(std::max(std::fabs(dy), std::fabs(dz)), 0.02, 1e-6);
    }
  }
}

TEST_F(RailingObjTest, TagsAndLookup) {
  RailingObj obj;
  ASSERT_EQ(obj.tags.count, 3);
  EXPECT_EQ(obj.TagAt(2)->name.Text(), std::string("Railing"));
  ASSERT_NE(obj.Railing(), nullptr);
  // A further call on a full set of tags must add nothing, or Railing would appear twice.
  obj.AllocTags();
  EXPECT_EQ(obj.tags.count, 3);
  // The whole name has to match: "Rail" is the beginning of "Railing" and still gives -1, as does
  // a null name.
  for (auto [name, index] : std::vector<std::pair<const char*, int>>{
           {"Railing", 2}, {"UV", 1}, {"SetSuggest", 0}, {"Rail", -1}, {nullptr, -1}})
    EXPECT_EQ(RailingObj::StatTagFind(name), index);
  *obj.Railing()->TagAt(RailingOpt::TAG_POST)->IntM() = 2;
  // The reset must reach the options nested inside the object's Railing tag, not just the object's
  // own values.
  obj.DefaultTags();
  EXPECT_EQ(obj.Railing()->Int(RailingOpt::TAG_POST), 0);
}

TEST_F(RailingObjTest, TagsAreAddedOnlyToNoneOrAllOfTheBasesTags) {
  const struct {
    // How many tags are left, counted from the front, before AllocTags runs again: none, a part of
    // the base's two, or exactly those two.
    int kept;
    std::vector<std::string> after;
  } cases[] = {{0, {"SetSuggest", "UV", "Railing"}}, {1, {"SetSuggest"}}, {2, {"SetSuggest", "UV", "Railing"}}};
  for (const auto& c : cases) {
    RailingObj obj;
    while (obj.tags.count > c.kept) obj.tags.DeleteLast();
    // With one base tag left, adding Railing would put it at index 1, while StatTagFind reports 2.
    // So nothing is added unless the base's pair is complete, and from none the full set is built.
    obj.AllocTags();
    std::vector<std::string> names;
    for (int i = 0; i < obj.tags.count; ++i) names.push_back(obj.tags.items[i]->name.Text());
    EXPECT_EQ(names, c.after) << c.kept;
  }
}

// A layer of the stand-in host and the class table.
class RailingWrite : public doctest::Layer {
 protected:
  // The layer comes up first and the tables after it; TearDown goes back in the reverse order.
  void SetUp() override {
    doctest::Layer::SetUp();
    StartupProgramTables();
    StartupGCellTable();
  }
  void TearDown() override {
    ShutdownGCellTable();
    ShutdownCellTables();
    doctest::Layer::TearDown();
  }
};

TEST_F(RailingWrite, DefaultRailWithSquarePostsIntoTheLayer) {
  InEdit([](LwElements& store) {
    // This object is made without the Railing fixture, so the rail is on by default and just the
    // posts have to be chosen.
    RailingObj obj(store);
    *obj.Railing()->TagAt(RailingOpt::TAG_POST)->IntM() = 2;
    Container<RailChain> chains;
    chains.AddOwned(Poly({V3(0, 0, 0), V3(2, 0, 0)}), 1);
    CSys<double> cs;
    cs.AllocPAxisLeft(1);  // up is +Y
    obj.AllocRailing(chains, *obj.Railing(), cs, kTol);
    // Write puts out polygons, so the surfaces have to be frozen before it.
    obj.FreezeRailing(obj.Railing()->Int(RailingOpt::TAG_SIDES_PER_SEG));
    obj.Write();
  });
  int rail = 0, posts[2] = {0, 0};
  double railFrom = 1e9, railTo = -1e9;
  const double e = 1e-6;
  for (const std::vector<V3>& face : doctest::LayerFaces(host)) {
    // A face belongs to a member when all of its points lie on that member's surface, so the flags
    // start true and one stray point clears them.
    bool onRail = true, onPost[2] = {true, true};
    for (const V3& p : face) {
      // The rail runs along x at y 0.9 and z 0, so distance from it is measured in y and z,
      // against a radius of 0.02.
      onRail = onRail && std::fabs(std::hypot(p.y - 0.9, p.z) - 0.02) < e;
      // The posts stand at x 0 and 2, hence 2 * k. Their square section reaches 0.025 to each
      // side, and they run from the ground up to 0.9.
      for (int k = 0; k < 2; ++k)
        onPost[k] = onPost[k] && std::fabs(std::max(std::fabs(p.x - 2 * k), std::fabs(p.z)) - 0.025) < e &&
                    p.y > -e && p.y < 0.9 + e;
    }
    if (onRail)
      for (const V3& p : face) railFrom = std::min(railFrom, p.x), railTo = std::max(railTo, p.x);
    rail += onRail;
    posts[0] += onPost[0];
    posts[1] += onPost[1];
    // Every face must belong to some member, which catches stray geometry that the counts alone
    // would let through.
    EXPECT_TRUE(onRail || onPost[0] || onPost[1]) << "a face of no member at " << face[0].x << " " << face[0].y;
  }
  EXPECT_GT(rail, 0);
  EXPECT_GT(posts[0], 0);
  EXPECT_GT(posts[1], 0);
  // The chain runs from 0 to 2 and the default extension adds 0.1 at both ends.
  EXPECT_NEAR(railFrom, -0.1, e);
  EXPECT_NEAR(railTo, 2.1, e);
}

}  // namespace railing_obj_test
