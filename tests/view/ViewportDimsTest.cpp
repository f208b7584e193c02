#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cells/Cell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "view/Ucs.h"
#include "view/Viewport.h"

namespace viewport_dims_test {

namespace {

using V3 = Vec3<double>;
constexpr double kPi = 3.14159265358979323846;

class ViewportDims : public OptionsFixture {
 protected:
  static void SetGrid(double step) { SetSnapDbl(SnapOpt::TAG_GRID_UNIT, step); }
};

TEST_F(ViewportDims, GridsNeedABoxAndThreePixelSteps) {
  RecordingViewport vp(2, 0.1);
  Ucs u;
  SetFrontPlane(u);
  SetGrid(0.2);  // two pixels
  vp.DRAW_ORTHO_GRID(u, Vec2<int>(1000, 1000));
  vp.DRAW_UCS_GRID(u, Vec2<int>(1000, 1000));
  EXPECT_TRUE(vp.pnts.empty());
  EXPECT_TRUE(vp.lines.empty());
  SetGrid(1);
  vp.box = false;  // as the host viewport
  vp.DRAW_ORTHO_GRID(u, Vec2<int>(1000, 1000));
  EXPECT_TRUE(vp.pnts.empty());
  for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) {
    SetGrid(bad);
    vp.box = true;
    vp.DRAW_ORTHO_GRID(u, Vec2<int>(1000, 1000));
    vp.DRAW_UCS_GRID(u, Vec2<int>(1000, 1000));
    EXPECT_TRUE(vp.pnts.empty()) << bad;
  }
}

TEST_F(ViewportDims, OrthoGridMarksItsRowAndColumnAsTicks) {
  RecordingViewport vp(2, 0.1);  // the box spans -5..5 both ways
  Ucs u;
  SetFrontPlane(u);
  SetGrid(1);
  vp.DRAW_ORTHO_GRID(u, Vec2<int>(2, -1));
  // 11 x 11 positions: the column x = 2 and the row y = -1 are ticks (the crossing both).
  EXPECT_EQ(vp.CountPnts(6), 11 * 11 - 11 - 11 + 1);
  EXPECT_EQ(vp.CountLines(6), 11 + 11);
  for (const auto& p : vp.pnts) {
    EXPECT_NE(p.p.x, 2);
    EXPECT_NE(p.p.y, -1);
    EXPECT_EQ(p.brush, 0);
  }
  for (const auto& l : vp.lines) {
    // Ticks are 0.4 steps long, along the plane's X or Y.
    EXPECT_NEAR((l.b - l.a).Length(), 0.4, 1e-12);
    EXPECT_TRUE(l.a.x == 2 || l.a.y == -1);
  }
}

TEST_F(ViewportDims, UcsGridOverAVeryLargeViewDrawsAtMost201By201) {
  RecordingViewport vp(2, 1, 100000, 100000);
  Ucs u;
  SetFrontPlane(u);
  u.cs.O = V3(0.4, 0, 0);
  SetGrid(3);
  vp.DRAW_UCS_GRID(u, Vec2<int>(1 << 30, 1 << 30));
  EXPECT_EQ(vp.CountPnts(6), 201 * 201);
  EXPECT_TRUE(vp.lines.empty());
}

// From an eye at z 10 looking along -z, the upper corners of the view see the ground below
// only behind the eye: the grid spreads over what lies before it.
TEST_F(ViewportDims, UcsGridInPerspectiveLiesBeforeTheEye) {
  RecordingViewport vp(6, 0.1);
  vp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, -3, 0)};
  vp.camRay = BRay<double>(V3(0, 0, 10), V3(0, 0, 1));
  Ucs u;
  u.cs = Ucs::GroundCSys();
  u.cs.O = V3(0, -2, 0);
  SetGrid(1);
  vp.DRAW_UCS_GRID(u, Vec2<int>(1000, 1000));
  ASSERT_FALSE(vp.pnts.empty());
  int behind = 0;
  for (const auto& p : vp.pnts) behind += p.p.z >= 10;
  EXPECT_EQ(behind, 0);
}

TEST_F(ViewportDims, DistanceLabels) {
  RecordingViewport top(1, 0.1);
  // Seen end-on in the top view: nothing.
  EXPECT_FALSE(top.DRAW_DISTANCE(V3(1, 0, 1), V3(1, 5, 1), nullptr));
  EXPECT_FALSE(top.DRAW_DISTANCE(V3(1, 0, 1), V3(1, 0, 1), nullptr));
  EXPECT_TRUE(top.texts.empty());
  // With a side point the label moves 25 pixels from the middle, away from it.
  RecordingViewport vp(2, 0.1);
  const V3 a(-2, 0, 0), b(2, 0, 0), side(0.5, 1, 0);
  ASSERT_TRUE(vp.DRAW_DISTANCE(a, b, &side));
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].pix, vp.CalcPntWorldToPix(V3(0, -2.5, 0)));
  EXPECT_EQ(vp.texts[0].col, 1);
  EXPECT_NE(vp.texts[0].text.find('4'), std::string::npos) << vp.texts[0].text;
}

TEST_F(ViewportDims, AngleDimensions) {
  RecordingViewport vp(2, 0.1);
  vp.DRAW_ANGLE(V3(-2, 0, 0), V3(), V3(2, 0, 0), 3);
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].text, "180.00");
  EXPECT_EQ(vp.texts[0].col, 3);
  EXPECT_EQ(vp.texts[0].pix, vp.CalcPntWorldToPix(V3()));
  EXPECT_EQ(vp.CountLines(3), 8);

  // A right angle: nine points at the radius of the first arm, eight equal steps of 90 / 8 degrees.
  V3 pos, armA, armB, pts[9];
  const double angle = CalculateAngleDimPos(pos, armA, armB, V3(5, 0, 0), V3(), V3(0, 10, 0), 0.1);
  EXPECT_DOUBLE_EQ(angle, kPi / 2);
  EXPECT_DOUBLE_EQ(armA.x, 2);
  EXPECT_DOUBLE_EQ(armB.y, 2);
  EXPECT_NEAR(pos.x, 2 / 1.75 / std::sqrt(2.0), 1e-12);
  CalculateArcPnts(pts, V3(), armA, armB);
  for (int k = 0; k < 9; ++k) {
    EXPECT_NEAR(pts[k].Length(), 2, 1e-12) << k;
    EXPECT_NEAR(std::atan2(pts[k].y, pts[k].x), k * kPi / 16, 1e-12) << k;
  }
}

TEST_F(ViewportDims, ClippedAxisAndItsLabels) {
  RecordingViewport vp(7, 0.1);
  vp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
  vp.DRAW_AXIS_SCRBOX(V3(0, 1, 0), V3(1, 0, 0), "X", 4, 5);
  ASSERT_EQ(vp.CountLines(4), 1);
  EXPECT_EQ(vp.TextsIn(5), (std::vector<std::string>{"+X", "-X"}));
  // "+X" at the right end pulled 10 pixels inside, "-X" at the left.
  EXPECT_EQ(vp.texts[0].pix, vp.CalcPntVptToPix(Vec2<double>(4, 1)));
  EXPECT_EQ(vp.texts[1].pix, vp.CalcPntVptToPix(Vec2<double>(-4, 1)));
  // Through a box corner: more than two hits, nothing drawn.
  vp.Clear();
  vp.DRAW_AXIS_SCRBOX(V3(), V3(1, 1, 0), "D", 4, 5);
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_TRUE(vp.texts.empty());
  // Along the top edge: no division by the zero component, the edge itself drawn.
  vp.DRAW_AXIS_SCRBOX(V3(0, 5, 0), V3(1, 0, 0), nullptr, 4, 5);
  EXPECT_EQ(vp.lines.size(), 1u);
  EXPECT_TRUE(vp.texts.empty());
}

TEST_F(ViewportDims, AxesRunFarPastTheirPoints) {
  RecordingViewport vp(2, 0.1);
  vp.DRAW_AXIS(V3(0, 0, 0), V3(1, 0, 0), 0);
  vp.DRAW_HAXIS(V3(0, 0, 0), V3(1, 0, 0), 0);
  ASSERT_EQ(vp.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(vp.lines[0].a.x, -100);
  EXPECT_DOUBLE_EQ(vp.lines[0].b.x, 101);
  EXPECT_DOUBLE_EQ(vp.lines[1].a.x, 0);
  EXPECT_DOUBLE_EQ(vp.lines[1].b.x, 101);
}

}  // namespace

}  // namespace viewport_dims_test
