// The host viewport against the stand-in host's views and wire-draw recorder: view state from
// draw records and presses, the perspective camera estimate, and what the drawing hands over.
#include "view/LwViewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cells/HCell.h"
#include "hostsdk/tool.h"
#include "memhost/View.h"
#include "options/GlobalOpt.h"
#include "support/SnapFixtures.h"

namespace lw_viewport_test {

namespace {

using V3 = Vec3<double>;

// The host passes points and vectors as plain arrays of three doubles.
V3 Of(const double v[3]) { return V3(v[0], v[1], v[2]); }

// The tolerance applies to each component, not to the distance between the points.
void ExpectNear(const V3& a, const V3& b, double tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

void ExpectFinite(const V3& v, const char* what) {
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << what;
}

class LwViewportTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    // Perspective presses write their estimate into this shared option, so it is set to the
    // default before each test.
    options.object->d456 = OPTIONS::FOCAL_DEFAULT;
  }
  double Focal() const { return options.object->d456; }
  // Must stay above persp, whose initializer reads both arrays; members are initialized in the
  // order of declaration.
  const double eye[3] = {3, 4, 10}, target[3] = {0.5, 0, -1};
  memhost::View persp = memhost::View::Perspective(eye, target, 800);
  LwViewport vp;
};

TEST_F(LwViewportTest, ConstructedAsTheTopViewAtTheDefaultPixelSize) {
  EXPECT_EQ(vp.PixSize(), 1.0 / 6300.0);
  EXPECT_EQ(vp.CSysC().I, V3(1, 0, 0));
  EXPECT_EQ(vp.CSysC().J, V3(0, 0, 1));
  EXPECT_EQ(vp.CSysC().K, V3(0, 1, 0));
  EXPECT_EQ(vp.CSysC().O, V3(0, 0, 0));
  EXPECT_FALSE(vp.viewBox.valid);
}

TEST_F(LwViewportTest, DrawRecordGivesViewTypePixelSizeAndAxisFrame) {
  memhost::WireRecorder rec(persp);
  // A pixel scale of 0 is unusable, so the viewport has to fall back to its default of 1/6300.
  rec.access.pxScale = 0;
  vp.RefreshDraw(&rec.access, nullptr);
  EXPECT_EQ(vp.PAxis(), 6);
  EXPECT_EQ(vp.PixSize(), 1.0 / 6300.0);
  // The viewport keeps the host's pointer and copies nothing, so the record has to outlive the
  // drawing done through it.
  EXPECT_EQ(vp.access, &rec.access);

  // The axis views get the frames of the host's view table.
  for (int axis : {0, 1, 2}) {
    memhost::View view = memhost::View::Axis(axis, 0.02);
    memhost::WireRecorder axisRec(view);
    vp.RefreshDraw(&axisRec.access, nullptr);
    EXPECT_EQ(vp.PAxis(), axis);
    EXPECT_EQ(vp.PixSize(), 0.02);
    EXPECT_EQ(vp.CSysC().I, Of(view.I)) << axis;
    EXPECT_EQ(vp.CSysC().J, Of(view.J)) << axis;
    EXPECT_EQ(vp.CSysC().K, Of(view.K)) << axis;
  }
}

TEST_F(LwViewportTest, PressGivesPixelSizeAndTheViewFrame) {
  memhost::View top = memhost::View::Axis(1, 0.01);
  st_LWToolEvent e = top.Event({12, -7}, {12, -7}, 0);
  ASSERT_EQ(Of(e.dx), V3(0.01, 0, 0));
  // The screen's y step runs downwards, here along -Z, while J is expected as +Z: the frame takes
  // the reverse of this vector.
  ASSERT_EQ(Of(e.dy), V3(0, 0, -0.01));
  vp.RefreshDown(&e);
  EXPECT_EQ(vp.PAxis(), 1);
  // The pixel size is the length of the x step, 0.01 world units.
  EXPECT_DOUBLE_EQ(vp.PixSize(), 0.01);
  EXPECT_EQ(vp.CSysC().I, V3(1, 0, 0));
  EXPECT_EQ(vp.CSysC().J, V3(0, 0, 1));
  EXPECT_EQ(vp.CSysC().K, V3(0, 1, 0));
  EXPECT_EQ(vp.CSysC().O, V3(0, 0, 0));
  for (int axis : {0, 2}) {
    memhost::View view = memhost::View::Axis(axis, 0.5);
    st_LWToolEvent ev = view.Event({3, 4}, {3, 4}, 0);
    vp.RefreshDown(&ev);
    EXPECT_EQ(vp.PAxis(), axis);
    EXPECT_DOUBLE_EQ(vp.PixSize(), 0.5);
    ExpectNear(vp.CSysC().K, Of(view.K), 1e-15, "K of the axis view");
  }
  EXPECT_EQ(Focal(), OPTIONS::FOCAL_DEFAULT) << "axis views estimate nothing";
}

// Both mouse rays pass through the eye, so two presses far enough apart fix where it is, and with
// it the focal length in pixels. The presses are about 177 pixels apart, roughly 0.22 rad at a
// focal length of 800, which is above the limit of 0.1.
TEST_F(LwViewportTest, TwoPerspectivePressesRecoverTheFocalLength) {
  // Each press refreshed twice, as the down callback and the scene's event both do: the first
  // refresh of a press still pairs it with the one before.
  for (memhost::ScreenPos at : {memhost::ScreenPos{-20, 10}, memhost::ScreenPos{150, 60}}) {
    st_LWToolEvent e = persp.Event(at, at, 0);
    vp.RefreshDown(&e);
    vp.RefreshDown(&e);
  }
  EXPECT_EQ(vp.PAxis(), 6);
  EXPECT_NEAR(Focal(), 800, 800 * 1e-9);
  ExpectNear(vp.CamRay().origin, Of(eye), 1e-9, "the camera at the eye");
  ExpectNear(vp.CSysC().I, Of(persp.I), 1e-12, "I");
  ExpectNear(vp.CSysC().J, Of(persp.J), 1e-12, "J");
  ExpectNear(vp.CSysC().K, Of(persp.K), 1e-12, "K");

  // A third press far from the second one keeps the estimate; one close to it changes nothing.
  options.object->d456 = 500;
  // About 5 pixels from the press before, or less than 0.01 rad. Rays this close together would
  // give a badly conditioned meeting point.
  st_LWToolEvent near = persp.Event({155, 62}, {155, 62}, 0);
  vp.RefreshDown(&near);
  EXPECT_EQ(Focal(), 500) << "presses less than 0.1 rad apart";
  // The eye lies 500 pixels, in world units, behind the pressed point measured along the forward
  // vector. Dividing by the ray's share of that vector turns this into the length along the
  // slanted ray.
  ExpectNear(vp.CamRay().origin, Of(near.posRaw) + (-Of(near.ray)) * (500 * persp.pixel / Of(near.ray).Dot(-Of(persp.K))),
             1e-9, "the camera from the stored focal length");
}

TEST_F(LwViewportTest, ChangedViewBetweenPressesKeepsTheFocalLength) {
  st_LWToolEvent a = persp.Event({-100, 0}, {-100, 0}, 0);
  vp.RefreshDown(&a);
  // A second eye and focal length, so the two rays belong to different cameras, and a meeting
  // point computed from them would describe neither.
  const double eye2[3] = {-6, 3, 8};
  memhost::View other = memhost::View::Perspective(eye2, target, 700);
  st_LWToolEvent b = other.Event({120, 40}, {120, 40}, 0);
  vp.RefreshDown(&b);
  EXPECT_EQ(Focal(), OPTIONS::FOCAL_DEFAULT);
}

TEST_F(LwViewportTest, DegeneratePressesStoreNothingNonFinite) {
  // No x step: the pixel size falls back and nothing infinite reaches the record.
  for (memhost::ScreenPos at : {memhost::ScreenPos{-120, 0}, memhost::ScreenPos{140, 30}}) {
    st_LWToolEvent e = persp.Event(at, at, 0);
    // The pixel size is the length of this step; at zero, anything divided by it would become
    // infinite.
    e.dx[0] = e.dx[1] = e.dx[2] = 0;
    vp.RefreshDown(&e);
    EXPECT_EQ(vp.PixSize(), 1.0 / 6300.0);
    EXPECT_TRUE(std::isfinite(Focal()) && Focal() > 0);
    ExpectFinite(vp.CamRay().origin, "camera origin");
    ExpectFinite(vp.CamRay().dir, "camera direction");
    ExpectFinite(vp.CSysC().O, "frame origin");
  }

  // A ray across the forward vector keeps the camera of the press before.
  LwViewport fresh;
  st_LWToolEvent ok = persp.Event({10, 10}, {10, 10}, 0);
  fresh.RefreshDown(&ok);
  // Taken as a copy, because the next press refreshes the viewport's own ray.
  const BRay<double> before = fresh.CamRay();
  st_LWToolEvent flat = persp.Event({-150, 20}, {-150, 20}, 0);
  // The ray now has no share along the forward vector, so the distance back to the eye would be a
  // division by zero.
  for (int i = 0; i < 3; ++i) flat.ray[i] = persp.I[i];
  fresh.RefreshDown(&flat);
  EXPECT_EQ(fresh.CamRay().origin, before.origin);
  EXPECT_EQ(fresh.CamRay().dir, before.dir);

  // Two rays far apart whose lines, seen in the plane of the first, run parallel: no estimate.
  LwViewport skew;
  options.object->d456 = 640;
  st_LWToolEvent p0 = persp.Event({0, 0}, {0, 0}, 0), p1 = persp.Event({0, 0}, {0, 0}, 0);
  const V3 a0 = Of(p0.ray), side = Of(persp.I) * 3;
  const V3 pos1 = Of(p0.posRaw) + side;
  // The normal of the plane holding the first ray and the shift between the presses. Tilting the
  // second ray by 0.5 along it gives about 0.46 rad, enough to pass the angle limit, while its
  // projection into that plane stays parallel to the first ray and never meets it.
  V3 n = V3::CrossRight(a0, side);
  n.Normalize();
  V3 a1 = a0 + n * 0.5;
  a1.Normalize();
  for (int i = 0; i < 3; ++i) p1.posRaw[i] = pos1[i], p1.ray[i] = a1[i];
  skew.RefreshDown(&p0);
  skew.RefreshDown(&p1);
  EXPECT_EQ(Focal(), 640);
}

TEST_F(LwViewportTest, BrushesAndColoursAsHandedToTheHost) {
  memhost::View top = memhost::View::Axis(1, 0.01);
  memhost::WireRecorder rec(top);
  vp.RefreshDraw(&rec.access, nullptr);
  // At 0.01 units a pixel these are 5, 10, 20 and 40 pixels for brushes 0 to 3.
  const double radius[4] = {0.05, 0.1, 0.2, 0.4};
  // Runs one past each end of the valid brushes; an unknown brush must hand nothing to the host,
  // not even the moveTo.
  for (int brush = -1; brush <= 4; ++brush) {
    rec.calls.clear();
    vp.DRAW_PNT(V3(0.1, 0.2, 0.3), brush, 1);
    if (brush < 0 || brush > 3) {
      EXPECT_TRUE(rec.calls.empty()) << brush;
      continue;
    }
    ASSERT_EQ(rec.calls.size(), 2u) << brush;
    EXPECT_EQ(rec.calls[0].fn, "moveTo");
    EXPECT_EQ(rec.calls[0].pos[0], 0.1f) << "single precision";
    EXPECT_EQ(rec.calls[1].fn, "circle");
    EXPECT_EQ(rec.calls[1].radius, radius[brush]);
    EXPECT_EQ(rec.calls[1].mode, 101);
  }
  for (int col : {0, 1, 6}) {
    rec.calls.clear();
    vp.DRAW_LINE(V3(0, 0, 0), V3(1.1, 0, 2), col);
    ASSERT_EQ(rec.calls.size(), 2u);
    // The style travels with the moveTo, and the lineTo that follows has mode 0 for each colour.
    // Of the colours tried, 1 alone gets style 0.
    EXPECT_EQ(rec.calls[0].mode, col == 1 ? 0 : 1) << "style of colour " << col;
    EXPECT_EQ(rec.calls[1].fn, "lineTo");
    EXPECT_EQ(rec.calls[1].mode, 0);
    EXPECT_EQ(rec.calls[1].pos[0], 1.1f);
  }
  rec.calls.clear();
  vp.DRAW_TEXT(V3(1, 2, 3), "a", 6);
  ASSERT_EQ(rec.calls.size(), 2u);
  EXPECT_EQ(rec.calls[0].mode, 1);
  EXPECT_EQ(rec.calls[1].text, "a");
  EXPECT_EQ(rec.calls[1].mode, 1) << "justification";
  rec.calls.clear();
  // Text placed by pixel makes no host call at all, even with a draw record set.
  vp.DRAW_TEXT_PIX(Vec2<int>(1, 1), "x", 1, 0);
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(LwViewportTest, TextOffsetsFollowThePositiveWorldAxes) {
  struct Case {
    int axis;
    bool up;
    V3 dir;
  };
  // The front view shows +X to the left, yet "right" stays +X.
  const Case cases[] = {{2, false, V3(1, 0, 0)}, {2, true, V3(0, 1, 0)}, {0, false, V3(0, 0, 1)},
                        {0, true, V3(0, 1, 0)},  {1, false, V3(1, 0, 0)}, {1, true, V3(0, 0, 1)}};
  for (const Case& c : cases) {
    memhost::View view = memhost::View::Axis(c.axis, 0.25);
    memhost::WireRecorder rec(view);
    vp.RefreshDraw(&rec.access, nullptr);
    if (c.up) vp.DRAW_TEXT_UP(V3(1, 1, 1), 8, "t", 1);
    else vp.DRAW_TEXT_RIGHT(V3(1, 1, 1), 8, "t", 1);
    ASSERT_EQ(rec.calls.size(), 2u);
    // The offset shows in the moveTo before the text: 8 pixels of 0.25 units move the anchor by 2.
    const V3 got(rec.calls[0].pos[0], rec.calls[0].pos[1], rec.calls[0].pos[2]);
    ExpectNear(got, V3(1, 1, 1) + c.dir * 2, 1e-6, c.up ? "up" : "right");
  }

  // In perspective along the frame of the press, at the record's pixel scale.
  st_LWToolEvent e = persp.Event({0, 0}, {0, 0}, 0);
  // The press has to come first, since the perspective axes are taken from it; the draw record
  // then supplies the scale of 0.5, and 4 pixels become 2 units.
  vp.RefreshDown(&e);
  memhost::WireRecorder rec(persp);
  rec.access.pxScale = 0.5;
  vp.RefreshDraw(&rec.access, nullptr);
  vp.DRAW_TEXT_RIGHT(V3(0, 0, 0), 4, "t", 1);
  const V3 got(rec.calls[0].pos[0], rec.calls[0].pos[1], rec.calls[0].pos[2]);
  ExpectNear(got, Of(persp.I) * 2, 1e-6, "perspective right");
}

TEST_F(LwViewportTest, ValuesFromTheOptions) {
  options.object->i468 = 7;
  EXPECT_EQ(vp.NurbsDiv(), 7);
  *SnapTag(SnapOpt::TAG_DELTA_WEIGHT_PREC)->IntM() = 5;
  EXPECT_EQ(vp.WghtDigits(), 5);
  // The cast relies on the units tag holding a node with tags of its own.
  HCell* units = static_cast<HCell*>(g_opt.object->Global()->TagAt(GlobalOpt::TAG_UNITS)->value.object);
  *units->TagAt(UnitsData::TAG_KNOT_DIGITS)->IntM() = 4;
  EXPECT_EQ(vp.KnotDigits(), 4);
  // The scale passes through unchanged and the call still reports success.
  double s = 3.5;
  EXPECT_TRUE(vp.CalcObjPixScale(s, V3(1, 2, 3)));
  EXPECT_EQ(s, 3.5);
}

TEST_F(LwViewportTest, SnapHandleFindsTheFirstPointInGripReach) {
  memhost::View top = memhost::View::Axis(1, 0.01);
  st_LWToolEvent he = top.Event({0, 0}, {0, 0}, 0);
  vp.RefreshDown(&he);
  TestEvent e;
  e.view = &vp;
  e.eventRay = BRay<double>(V3(1, 0, 0), V3(0, 1, 0));
  const double grip = vp.GripSize();  // 0.15
  // Depth never counts in an axis view; the bounds are inclusive.
  const V3 pts[] = {V3(1.2, 0, 0), V3(1, 50, grip), V3(1, 0, 0)};
  // The first point is 0.2 off and out of reach. The second lies exactly on the bound, 50 units
  // deep, and is taken although the third is right under the mouse: the order in the array
  // decides, not the distance.
  EXPECT_EQ(vp.viewportSnapHandle(pts, 3, &e), 1);
  // Given the first point alone, the search has no hit and returns -1.
  EXPECT_EQ(vp.viewportSnapHandle(pts, 1, &e), -1);

  // In perspective the ray meets each point's plane facing the viewer.
  st_LWToolEvent pe = persp.Event({0, 0}, {0, 0}, 0);
  vp.RefreshDown(&pe);
  e.eventRay = BRay<double>(Of(eye), -Of(persp.K));
  const V3 far = Of(eye) - Of(persp.K) * 40;
  // Twice the grip to the side and therefore out of reach; the next point, at half the grip, is
  // the expected hit.
  const V3 side = far + Of(persp.I) * (vp.GripSize() * 2);
  const V3 ppts[] = {side, far + Of(persp.J) * (vp.GripSize() * 0.5)};
  EXPECT_EQ(vp.viewportSnapHandle(ppts, 2, &e), 1);
  // A point on the ray's line behind the eye is not under the mouse.
  const V3 behind[] = {Of(eye) + Of(persp.K) * 40, far};
  EXPECT_EQ(vp.viewportSnapHandle(behind, 2, &e), 1);
}

TEST_F(LwViewportTest, DistanceAtACorner) {
  memhost::View top = memhost::View::Axis(1, 0.1);
  memhost::WireRecorder rec(top);
  // A distance of 0 is reported as not drawn, and the host receives no call.
  EXPECT_FALSE(drawDistanceToCorner(&rec.access, V3(1, 0, 0), V3(0, 0, 0), V3(0, 0, 1), 0));
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_TRUE(drawDistanceToCorner(&rec.access, V3(1, 0, 0), V3(0, 0, 0), V3(0, 0, 1), 2.5));
  ASSERT_EQ(rec.calls.size(), 2u);
  // 20 pixels outside the corner, away from both arms.
  const double d = -2 / std::sqrt(2.0);
  // The arms run along +X and +Z, so the outward bisector is (-1, 0, -1) divided by the root of 2.
  // Times 20 pixels of 0.1 units, each component is about -1.414.
  const V3 got(rec.calls[0].pos[0], rec.calls[0].pos[1], rec.calls[0].pos[2]);
  ExpectNear(got, V3(d, 0, d), 1e-6, "bisector");
  EXPECT_EQ(rec.calls[0].mode, 0);
  DynamicString<char> want;
  // Formatted by the same routine as distances elsewhere, so the expected text follows the current
  // unit settings instead of a fixed string.
  GlobalOpt::PrintfDist(want, 2.5);
  EXPECT_EQ(rec.calls[1].text, std::string(want.Text()));
  EXPECT_EQ(rec.calls[1].mode, 1);
  rec.calls.clear();
  // The plain text variant makes the same two calls, a move and then the text, with the string
  // unaltered.
  drawTextToCorner(&rec.access, V3(1, 0, 0), V3(0, 0, 0), V3(0, 0, 1), "ab");
  ASSERT_EQ(rec.calls.size(), 2u);
  EXPECT_EQ(rec.calls[1].text, "ab");
}

}  // namespace

}  // namespace lw_viewport_test
