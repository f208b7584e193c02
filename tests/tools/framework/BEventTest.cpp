/*
 * Checks the event's basic geometry and state without a snap pass: view coordinates by view type,
 * hit tests against boxes and spheres, copying, length snapping and the refresh after a mouse
 * action. A minimal event supplies the two host answers the base class asks for, and a plain
 * viewport supplies view type, frame and camera. The tests mostly set the event ray and view by
 * hand, call one method and read the event's fields back. Program tables and options are started
 * for each test and shut down after it.
 */
#include "tools/framework/BEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cells/Cell.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "plugin/RegisterAllCells.h"
#include "support/PlainViewport.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace b_event_test {

namespace {

using V3 = Vec3<double>;
using V2 = Vec2<double>;

class PlainEvent : public BEvent {
 public:
  int SnapPlatfLenght(double&) override { return 0; }
  // A recognisable point, so that RefreshSystemAndHostPick can tell that the host's answer ends up
  // in the pick.
  Vec3<double> SnapPlatfPnt() override { return V3(1, 2, 3); }
};

class BEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupProgramTables();
    StartupOptions();
  }
  void TearDown() override {
    // The reverse of the start order, so the options do not outlive the tables.
    ShutdownOptions();
    ShutdownCellTables();
  }
};

TEST_F(BEventTest, WithoutAViewport) {
  PlainEvent e;
  EXPECT_EQ(e.PixSize(), 1.0 / 6300);
  EXPECT_EQ(e.PAxis(), 6);
  auto vp = std::make_unique<PlainViewport>(2);
  e.view = vp.get();
  EXPECT_EQ(e.PixSize(), 0.5);
  // The event does not keep its view alive. Once the viewport is destroyed it falls back to type
  // 6, as if none had been set, instead of reading a dead object.
  vp.reset();
  EXPECT_EQ(e.PAxis(), 6);  // the view is gone
}

TEST_F(BEventTest, ViewPointsByType) {
  PlainEvent e;
  PlainViewport vp(4);
  e.view = &vp;
  V2 out;
  e.CalcPntVpt(out, V3(1, 2, 3));
  EXPECT_EQ(out.x, 1);
  EXPECT_EQ(out.y, -3);
  vp.pAxis = 7;
  // Type 7 measures in the view's own frame: (1, 2, 3) minus the origin (0, 0, 1) is (1, 2, 2),
  // and its parts along the first two axes are 2 and 2.
  vp.viewCs = CSys<double>{V3(0, 1, 0), V3(0, 0, 1), V3(1, 0, 0), V3(0, 0, 1)};
  e.CalcPntVpt(out, V3(1, 2, 3));
  EXPECT_EQ(out.x, 2);
  EXPECT_EQ(out.y, 2);
  vp.pAxis = 6;
  vp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0)};
  vp.camRay = BRay<double>(V3(0, 0, 10), V3(0, 0, -1));
  // The camera is 10 above the view plane and the point 10 below it, so the line between them
  // crosses the plane halfway, at (1, 2).
  e.CalcPntVpt(out, V3(2, 4, -10));
  EXPECT_DOUBLE_EQ(out.x, 1);
  EXPECT_DOUBLE_EQ(out.y, 2);
}

TEST_F(BEventTest, BoxTestsNeverRejectNaNAndReadEntryZeroInFreeViews) {
  PlainEvent e;
  PlainViewport vp(2);
  e.view = &vp;
  e.eventRay = BRay<double>(V3(1, 5, 0), V3(0, 0, -1));
  BBox<double> b;
  b.min = V3(0, 4, 0);
  b.max = V3(2, 6, 0);
  EXPECT_TRUE(e.IsIntersectBox(b, 0));
  b.max.y = 4.5;
  EXPECT_FALSE(e.IsIntersectBox(b, 0));
  // The event's y = 5 is 0.5 above the box, so a tolerance of 0.5 just reaches it: the limit
  // itself counts as a hit.
  EXPECT_TRUE(e.IsIntersectBox(b, 0.5));
  BBox<double> nan;
  nan.min = nan.max = V3(NAN, NAN, NAN);
  EXPECT_TRUE(e.IsIntersectBox(nan, 0));
  BBox2D<double> nan2;
  nan2.min = nan2.max = V2(NAN, NAN);
  EXPECT_TRUE(e.IsIntersectBox2D(nan2, 0));
  for (e_PAxis t : {6, 7}) {
    vp.pAxis = t;
    // x is read against both axes of the box: y = 5 plays no part.
    BBox2D<double> b2;
    b2.min = V2(0, 0.5);
    b2.max = V2(2, 1.5);
    EXPECT_TRUE(e.IsIntersectBox2D(b2, 0)) << t;
    b2.max.y = 0.9;
    EXPECT_FALSE(e.IsIntersectBox2D(b2, 0)) << t;
  }
}

TEST_F(BEventTest, BubbleAtToleranceZeroIsARayThroughASphere) {
  PlainEvent e;
  PlainViewport vp(2);
  e.view = &vp;
  e.eventRay = BRay<double>(V3(0, 0, 5), V3(0, 0, -1));
  BBubble<double> b;
  // The ray runs along the z axis, so the distance to the centre is its x alone: 0.9 is inside the
  // radius of 1, and 1.1 below is outside.
  b.centre = V3(0.9, 0, -3);
  b.radius = 1;
  EXPECT_TRUE(e.IsIntersectBubble(b, 0));
  b.centre.x = 1.1;
  EXPECT_FALSE(e.IsIntersectBubble(b, 0));
}

TEST_F(BEventTest, CopyKeepsTheEventAndNoSnapData) {
  PlainEvent e;
  PlainViewport vp(2);
  e.view = &vp;
  e.kind = 2;
  e.flags = 3;
  e.eventRay = BRay<double>(V3(1, 2, 3), V3(0, 0, 1));
  e.eventVpt = V2(4, 5);
  e.pressVpt = V2(6, 7);
  e.snapOut = V3(9, 9, 9);
  e.picks.AddOwned(new EventPick<double>(), 4);
  e.bestPick.object = new EventPick<double>();
  e.gridIdx = Vec2<int>(2, 3);
  PlainEvent c(e);
  EXPECT_EQ(c.kind, 2);
  EXPECT_EQ(c.flags, 3);
  EXPECT_EQ(c.view.Obj(), &vp);
  EXPECT_EQ(c.eventRay.origin, V3(1, 2, 3));
  EXPECT_EQ(c.eventVpt.x, 4);
  EXPECT_EQ(c.pressVpt.y, 7);
  EXPECT_EQ(c.picks.count, 0);
  EXPECT_EQ(c.bestPick.object, nullptr);
  EXPECT_EQ(c.gridIdx.x, 0);
  EXPECT_EQ(c.snapOut, V3());
  // The copy has a self-reference of its own; one taken over from the source would lead back to e.
  EXPECT_EQ(c.ThisSL()->Obj(), &c);
}

TEST_F(BEventTest, LengthsSnapOnlyToAUsableWorkPlaneGrid) {
  PlainEvent e;
  Ucs ucs;
  struct Case {
    int mode;
    double step, in, out;
  };
  // Snapping needs mode 2 and a usable step: 1.13 / 0.25 = 4.52 rounds to 5 steps, or 1.25, and
  // halves go away from zero on both sides. A step of 1e-300 would mean some 1e300 steps and an
  // infinite one would yield no finite length, so both leave the length as it is.
  const Case cases[] = {
      {2, 0.25, 1.13, 1.25}, {2, 0.25, -1.13, -1.25}, {2, 0.25, 0.125, 0.25}, {2, 0.25, -0.125, -0.25},
      {0, 0.25, 1.13, 1.13}, {1, 0.25, 1.13, 1.13},   {2, 0, 1.13, 1.13},      {2, -1, 1.13, 1.13},
      {2, NAN, 1.13, 1.13},  {2, 1e-300, 1.13, 1.13}, {2, INFINITY, 1.13, 1.13},
  };
  for (const Case& c : cases) {
    options.object->snapOptions.gridMode = c.mode;
    options.object->snapOptions.gridValue = c.step;
    double len = c.in;
    e.SnapLenght(len, ucs);
    EXPECT_EQ(len, c.out) << c.mode << " " << c.step << " " << c.in;
  }
}

TEST_F(BEventTest, RefreshSystemAndHostPick) {
  PlainEvent e;
  PlainViewport vp(1);
  e.view = &vp;
  e.eventRay = BRay<double>(V3(1, 5, 2), V3(0, -1, 0));
  e.kind = 0;
  e.bestPick.object = new EventPick<double>();
  e.RefreshSystem();
  // The view looks along Y, so the refresh sets that coordinate of the origin to 0. With kind 0
  // the press point is set along with the event point, and the old best pick is dropped.
  EXPECT_EQ(e.eventRay.origin, V3(1, 0, 2));
  EXPECT_EQ(e.eventVpt.x, 1);
  EXPECT_EQ(e.eventVpt.y, 2);
  EXPECT_EQ(e.pressVpt.y, 2);
  EXPECT_EQ(e.bestPick.object, nullptr);
  e.kind = 3;
  e.RefreshSystem();
  EXPECT_EQ(e.pressVpt.x, 0);
  EXPECT_EQ(e.eventVpt.x, 1);
  e.kind = -1;
  e.RefreshSystem();
  EXPECT_EQ(e.eventVpt.x, 0);
  // Type 7: the origin moves to the foot of the camera on the ray.
  vp.pAxis = 7;
  vp.camRay = BRay<double>(V3(0, 9, 4), V3(0, -1, 0));
  // The direction has length 2, so the foot must allow for its squared length: (0, 9, 4) dot (0,
  // 0, 2) is 8, divided by 4 gives 2, and two directions along lies (0, 0, 4).
  e.eventRay = BRay<double>(V3(0, 0, 0), V3(0, 0, 2));
  e.RefreshSystem();
  EXPECT_EQ(e.eventRay.origin, V3(0, 0, 4));

  // The caller owns the returned pick, hence the unique_ptr.
  std::unique_ptr<EventPick<double>> p(e.CalcPlatfEPick());
  EXPECT_EQ(p->mask, 1u);
  EXPECT_EQ(p->point, V3(1, 2, 3));
  EXPECT_EQ(p->normal, vp.viewCs.K);
  EXPECT_EQ(p->viewDist, 0);
}

}  // namespace

}  // namespace b_event_test
