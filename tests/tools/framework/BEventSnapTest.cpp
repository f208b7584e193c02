#include <gtest/gtest.h>

#include <limits>

#include "document/Wrap.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/BEvent.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/WrapPick.h"

namespace b_event_snap_test {

namespace {

using V3 = Vec3<double>;

class CsHnd : public Hnd {
 public:
  const Ucs* ucs = nullptr;
  bool IsCsHnd() const override { return true; }
  const Ucs* WorkUcs() const override { return ucs; }
};

class BEventSnapTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    e.view = &front;
    SetFrontPlane(plane);
    plane.axis = 5;
    cs.ucs = &plane;
    hs = &plain;
  }
  // The mouse over (x, y).
  void Mouse(double x, double y) {
    e.eventRay = BRay<double>(V3(x, y, 5), V3(0, 0, -1));
    e.CalcPntVpt(e.eventVpt, e.eventRay.origin);
  }

  RecordingViewport front{5, 0.1};  // X right, Y up; snap tolerance 1
  TestEvent e;
  Ucs plane;
  Hnd plain;
  CsHnd cs;
  SSlave<Hnd> hs;
};

TEST_F(BEventSnapTest, Ranking) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Cand {
    f_SnapMask mask;
    double viewDist, depth;
  };
  struct Case {
    const char* what;
    Cand first, second;
    int best;
  } cases[] = {
      {"a constraint stays over nearer geometry", {kSnapConstrRay, 0.5, 9}, {kSnapPol, 0, 1}, 0},
      {"a higher constraint mask displaces it", {kSnapConstrRay, 0, 1}, {kSnapConstr, 0.5, 9}, 1},
      {"nearer in depth wins below constraints", {kSnapPnt, 0, 9}, {kSnapPol, 0.5, 1}, 1},
      {"equal depth: the larger mask", {kSnapPol, 0, 2}, {kSnapPnt, 0.5, 2}, 1},
      {"equal depth and mask: the nearer in the view", {kSnapPol, 0.5, 2}, {kSnapPol, 0.25, 2}, 1},
      {"a NaN depth never wins by depth", {kSnapPol, 0.5, 2}, {kSnapPnt, 0, nan}, 0},
  };
  for (const Case& c : cases) {
    e.ResetSnap();
    for (const Cand& k : {c.first, c.second})
      e.picks.AddOwned(new EventPick<double>(k.mask, V3(), V3(), k.viewDist, k.depth), 16);
    EXPECT_EQ(e.CalcBestEPick(), e.picks.items[c.best]) << c.what;
  }
  e.ResetSnap();
  EXPECT_EQ(e.CalcBestEPick(), nullptr);
}

TEST_F(BEventSnapTest, AddSnapPntTolerancePlaneAndDepth) {
  Mouse(0, 0);
  EXPECT_TRUE(e.AddSnapPnt(hs, kSnapPnt, nullptr, V3(0.9, 0, 3), V3()));
  EXPECT_FALSE(e.AddSnapPnt(hs, kSnapPnt, new WrapPick(PntPick<double>(0), SSlave<Wrap>()), V3(1.1, 0, 0), V3()));
  ASSERT_EQ(e.picks.count, 1);
  EXPECT_NEAR(e.picks.items[0]->viewDist, 0.9, 1e-12);
  EXPECT_EQ(e.picks.items[0]->depth, 0) << "principal views rank in the view plane";
  // A perspective view: depth from the camera, except for a coordinate-system handle, whose
  // candidates must also lie on its work plane.
  front.pAxis = 6;
  front.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
  front.camRay = BRay<double>(V3(0, 0, 10), V3(0, 0, -1));
  e.eventVpt = Vec2<double>(0, 0);
  e.ResetSnap();
  EXPECT_TRUE(e.AddSnapPnt(hs, kSnapPnt, nullptr, V3(0, 0, 4), V3()));
  EXPECT_DOUBLE_EQ(e.picks.items[0]->depth, 6);
  hs = &cs;
  EXPECT_FALSE(e.AddSnapPnt(hs, kSnapPnt, nullptr, V3(0, 0, 4), V3()));
  EXPECT_TRUE(e.AddSnapPnt(hs, kSnapPnt, nullptr, V3(0, 0, 0.0005), V3()));
  EXPECT_EQ(e.picks.items[1]->depth, 0);
}

TEST_F(BEventSnapTest, DrawShowsTheGuidePoints) {
  e.guidePnts.Add(V3(1, 0, 0), 4);
  e.guidePnts.Add(V3(0, 2, 0), 4);
  e.guideRays.Add(BRay<double>(V3(), V3(1, 0, 0)), 4);
  e.bestPick.object = new EventPick<double>(kSnapPnt, V3(), V3(), 0, 0);
  e.Draw(front);
  ASSERT_EQ(front.pnts.size(), 2u);
  EXPECT_EQ(front.pnts[0].p, V3(1, 0, 0));
  EXPECT_EQ(front.pnts[1].p, V3(0, 2, 0));
  for (const auto& p : front.pnts) {
    EXPECT_EQ(p.brush, 1);
    EXPECT_EQ(p.col, 6);
  }
}

}  // namespace

}  // namespace b_event_snap_test
