/*
 * Checks how a view converts between world, view plane and pixels, and which primitives its larger
 * drawing methods break down into. A subclass overrides the primitive draw calls to record their
 * arguments, so a test calls a method of the base class and reads back lines, dots and texts. View
 * type, pixel size, frame, camera and box are plain fields that a test sets before the call.
 * Recordings pile up, so tests that draw repeatedly clear them in between.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/Points.h"
#include "mesh/Pol.h"
#include "mesh/ShpInst.h"
#include "view/Viewport.h"

namespace viewport_test {

namespace {

// A viewport of a given view type that records its lines, pixel points and pixel texts.
class RecVp : public Viewport {
 public:
  struct Text {
    Vec2<int> pix;
    std::string text;
    int cage;
  };
  std::vector<std::pair<Vec3<double>, Vec3<double>>> lines;
  std::vector<Vec2<int>> dots;
  std::vector<Text> texts;

  // Types 0 to 5 get their principal frame here. For other types the frame stays as the base class
  // left it, and a test that depends on it sets it itself.
  explicit RecVp(e_PAxis t = 2, double s = 0.5) {
    pAxis = t;
    pixSize = s;
    if (t >= 0 && t <= 5) viewCs.AllocPAxisLeft(t);
  }
  void DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col) override { lines.push_back({a, b}); }
  // Points given in world coordinates are dropped; the dots come from the pixel version below.
  void DRAW_PNT(const Vec3<double>&, e_BrushSize, e_Col) override {}
  void DRAW_PNT_PIX(const Vec2<int>& p, e_BrushSize, e_Col) override { dots.push_back(p); }
  void DRAW_TEXT_PIX(const Vec2<int>& p, const char* t, e_Col, int cage) override { texts.push_back({p, t, cage}); }
  // Reports success without writing the scale, so the caller's variable keeps its value.
  bool CalcObjPixScale(double&, const Vec3<double>&) const override { return true; }
  int NurbsDiv() const override { return 4; }
  // The two digit counts differ so that a printed number tells which of them was used.
  int WghtDigits() const override { return 3; }
  int KnotDigits() const override { return 1; }

  // Width and height are in world units, centred on zero. At 0.5 units a pixel, 320 x 240 becomes
  // 640 x 480 pixels.
  void SetBox(double w, double h) {
    viewBox.min = Vec2<double>(-w / 2, -h / 2);
    viewBox.max = Vec2<double>(w / 2, h / 2);
    viewBox.valid = true;
  }
};

TEST(Viewport, WorldToViewPlaneInPrincipalViews) {
  // Screen right and up of each principal view, for the world point (1, 2, 3) seen from O = (0.5, 0, 0).
  const Vec2<double> expected[6] = {{3, 2}, {0.5, 3}, {-0.5, 2}, {-3, 2}, {0.5, -3}, {0.5, 2}};
  // Seen from O the point is (0.5, 2, 3). The three components differ, so a swapped axis or a
  // wrong sign in one view changes the result.
  for (int t = 0; t < 6; ++t) {
    RecVp vp(t);
    vp.viewCs.O = Vec3<double>(0.5, 0, 0);
    Vec2<double> out;
    vp.CalcPntWorldToVpt(out, Vec3<double>(1, 2, 3));
    EXPECT_EQ(out.x, expected[t].x) << t;
    EXPECT_EQ(out.y, expected[t].y) << t;
    // The view frame agrees with the table: screen right is I, screen up is J.
    const Vec3<double> d = Vec3<double>(1, 2, 3) - vp.viewCs.O;
    EXPECT_DOUBLE_EQ(d.Dot(vp.viewCs.I), expected[t].x) << t;
    EXPECT_DOUBLE_EQ(d.Dot(vp.viewCs.J), expected[t].y) << t;
  }
}

TEST(Viewport, WorldToViewPlaneInFreeViews) {
  RecVp vp(7);
  vp.viewCs = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 2)};
  Vec2<double> out;
  // The view plane is at z = 2, but a parallel view drops the depth, so z = 9 has no effect.
  vp.CalcPntWorldToVpt(out, Vec3<double>(3, 4, 9));
  EXPECT_EQ(out.x, 3);
  EXPECT_EQ(out.y, 4);
  // Perspective: the camera at z = 10 sees (2, 2, 6) at (1, 1) on the plane z = 2... through (0, 0, 10).
  vp.pAxis = 6;
  vp.camRay = BRay<double>(Vec3<double>(0, 0, 10), Vec3<double>(0, 0, -1));
  // The point is 4 units in front of the camera and the view plane 8, so offsets from the camera's
  // axis double: 2 x 8 / 4 = 4.
  vp.CalcPntWorldToVpt(out, Vec3<double>(2, 2, 6));
  EXPECT_NEAR(out.x, 4, 1e-12);
  EXPECT_NEAR(out.y, 4, 1e-12);
  // Any other type leaves out alone.
  vp.pAxis = -1;
  // Starts from a known value, so an untouched result can be told from a computed one.
  out = Vec2<double>(7, 7);
  vp.CalcPntWorldToVpt(out, Vec3<double>(1, 1, 1));
  EXPECT_EQ(out.x, 7);
}

TEST(Viewport, ViewPlaneToPixel) {
  RecVp vp(2, 0.5);
  // Without a valid box: truncation toward zero, rows not flipped.
  Vec2<int> p = vp.CalcPntVptToPix(Vec2<double>(-1.9, 2.9));
  // -1.9 / 0.5 = -3.8 becomes -3, and 2.9 / 0.5 = 5.8 becomes 5.
  EXPECT_EQ(p.x, -3);
  EXPECT_EQ(p.y, 5);
  vp.SetBox(320, 240);  // 640 x 480 pixels
  p = vp.CalcPntWorldToPix(Vec3<double>(0, 0, 0));
  EXPECT_EQ(p.x, 320);
  EXPECT_EQ(p.y, 240);
  vp.SetBox(320, 240.5);  // 481 rows
  // With an odd number of rows the centre falls at 240.5 and comes out as 241, the lower of the
  // two rows.
  EXPECT_EQ(vp.CalcPntWorldToPix(Vec3<double>(0, 0, 0)).y, 241);
  // Screen right is -X in view type 2; rows grow downward.
  vp.SetBox(320, 240);
  EXPECT_LT(vp.CalcPntWorldToPix(Vec3<double>(5, 0, 0)).x, vp.CalcPntWorldToPix(Vec3<double>(1, 0, 0)).x);
  // Ten units are 20 pixels, and up means a smaller row: 240 - 20 = 220.
  EXPECT_EQ(vp.CalcPntWorldToPix(Vec3<double>(0, 10, 0)).y, 220);
  // Far and unset points are held at the int range's end; NaN reads 0.
  vp.viewBox.valid = false;
  // Screen right is -X here, so a far negative x ends at the upper limit.
  EXPECT_EQ(vp.CalcPntWorldToPix(Vec3<double>(-1e12, 0, 0)).x, INT_MAX);
  EXPECT_EQ(vp.CalcPntWorldToPix(Vec3<double>(0, -DBL_MAX, 0)).y, INT_MIN);
  EXPECT_EQ(vp.CalcPntWorldToPix(Vec3<double>(NAN, 0, 0)).x, 0);
  vp.SetBox(320, 240);
  // With a box the centre's 320 columns are added as well, and the sum must still stop at the
  // limit instead of wrapping round. The row may end up to 480 short of the lower limit, because
  // the row count enters after the flip.
  EXPECT_EQ(vp.CalcPntWorldToPix(Vec3<double>(-1e12, 1e12, 0)).x, INT_MAX);
  EXPECT_LT(vp.CalcPntWorldToPix(Vec3<double>(-1e12, 1e12, 0)).y, INT_MIN + 480);
}

TEST(Viewport, PixelToWorldUsesTheBoxEvenWhenInvalid) {
  RecVp vp(1, 0.5);
  vp.SetBox(320, 240);
  vp.viewBox.valid = false;
  Vec3<double> w;
  // The result is the caller's own vector, returned by reference for chaining.
  EXPECT_EQ(&vp.CalcPntPixToWorld(w, 330, 230), &w);
  // Ten pixels right and up of the centre: I = +X, J = +Z in type 1.
  EXPECT_EQ(w, Vec3<double>(5, 0, 5));
  // The way back does look at the flag: without it the pixels would not be counted from the box.
  vp.viewBox.valid = true;
  EXPECT_EQ(vp.CalcPntWorldToPix(w).x, 330);
  EXPECT_EQ(vp.CalcPntWorldToPix(w).y, 230);
}

TEST(Viewport, ViewPlaneLimitTestsTheUpperBoundFirst) {
  RecVp vp;
  vp.SetBox(20, 20);
  // The box spans -10 to 10, so a margin of 2 leaves -8 to 8.
  Vec2<double> v = vp.CalcVptLimit(Vec2<double>(12, -12), 2);
  EXPECT_EQ(v.x, 8);
  EXPECT_EQ(v.y, -8);
  v = vp.CalcVptLimit(Vec2<double>(3, -4), 2);
  EXPECT_EQ(v.x, 3);
  EXPECT_EQ(v.y, -4);
  // The limits have crossed: the upper is 10 - 15 = -5 and the lower -10 + 15 = 5. Zero exceeds
  // the upper one and is set to -5, and the lower one is not applied after that.
  v = vp.CalcVptLimit(Vec2<double>(0, 0), 15);  // narrower than twice the margin
  EXPECT_EQ(v.x, -5);
  EXPECT_EQ(v.y, -5);
}

TEST(Viewport, ProjectRayOntoTheView) {
  RecVp vp(1);
  vp.viewCs.O = Vec3<double>(0, 7, 0);  // the flattening ignores the view origin
  BRay<double> r = vp.ProjectRayWorldToView(BRay<double>(Vec3<double>(1, 5, 2), Vec3<double>(0, 1, 1)));
  // A principal view zeroes the coordinate along its line of sight, so y becomes 0 and not the
  // view origin's 7.
  EXPECT_EQ(r.origin, Vec3<double>(1, 0, 2));
  EXPECT_EQ(r.dir, Vec3<double>(0, 0, 1));
  // Type 7: orthogonal projection onto the view plane.
  vp.pAxis = 7;
  vp.viewCs = CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 1)};
  r = vp.ProjectRayWorldToView(BRay<double>(Vec3<double>(1, 2, 5), Vec3<double>(0, 3, 4)));
  EXPECT_EQ(r.origin, Vec3<double>(1, 2, 1));
  // Losing its z part turns (0, 3, 4) into (0, 3, 0), which is then brought to unit length.
  EXPECT_EQ(r.dir, Vec3<double>(0, 1, 0));
  // Type 6: central projection from the camera.
  vp.pAxis = 6;
  vp.camRay = BRay<double>(Vec3<double>(0, 0, 3), Vec3<double>(0, 0, -1));
  r = vp.ProjectRayWorldToView(BRay<double>(Vec3<double>(2, 0, -1), Vec3<double>(0, 4, 0)));
  // The origin is 4 units from the camera and the view plane 2, so x halves from 2 to 1. The
  // direction comes from projecting a second point along the ray and normalising the difference.
  EXPECT_NEAR(r.origin.x, 1, 1e-12);
  EXPECT_NEAR(r.origin.z, 1, 1e-12);
  EXPECT_NEAR(r.dir.y, 1, 1e-12);  // (2, 4, -1) is seen at (1, 2, 1)
}

TEST(Viewport, Alignment) {
  struct Case {
    e_PAxis type;
    Vec3<double> k;
    e_Alignment al;
  };
  // The angle tolerance lies between 0.0005 and 0.002 radians, as the paired cases on either side
  // show. K need not have unit length. Types 6 and 7 count as oblique whatever the plane's
  // direction.
  const Case cases[] = {
      {2, {0, 0, 1}, e_AlignTop},
      {2, {0, 0, -1}, e_AlignTop},  // facing away still counts
      {5, {0, 0, 1}, e_AlignTop},
      {0, {0, 1, 0}, e_AlignSide},
      {2, {1, 0, 0}, e_AlignSide},
      {2, {0, std::cos(0.0005), std::sin(0.0005)}, e_AlignSide},
      {2, {0, std::cos(0.002), std::sin(0.002)}, e_AlignOblique},
      {2, {1, 0, std::cos(1.5707963267948966 - 0.0005)}, e_AlignSide},
      {2, {1, 0, std::cos(1.5707963267948966 - 0.002)}, e_AlignOblique},
      {6, {0, 0, 1}, e_AlignOblique},
      {7, {0, 0, 1}, e_AlignOblique},
      {7, {1, 0, 0}, e_AlignOblique},
      {2, {0, 0, 0}, e_AlignTop},  // no K: the angle is -1
  };
  for (const Case& c : cases) {
    RecVp vp(c.type);
    CSys<double> cs;
    cs.K = c.k;
    EXPECT_EQ(vp.CalcAlignment(cs), c.al) << c.type << " " << c.k.x << " " << c.k.y << " " << c.k.z;
  }
}

TEST(Viewport, GripSizeAndSelfReference) {
  // Allocated on the heap because the test deletes it midway to see what becomes of the reference.
  auto* vp = new RecVp(2, 1.0 / 6300);
  // The grip is 15 pixels wide, expressed in world units.
  EXPECT_DOUBLE_EQ(vp->GripSize(), 15.0 / 6300);
  EXPECT_FALSE(vp->IsBox());
  EXPECT_FALSE(vp->IsBoxPix());
  EXPECT_TRUE(vp->IsThisSM());
  SSlave<Viewport> slave;
  slave = *vp->ThisSL();
  EXPECT_EQ(slave.Obj(), vp);
  delete vp;
  // The slave notices the viewport's end and reads null; vp itself is dangling by now and must not
  // be followed.
  EXPECT_EQ(slave.Obj(), nullptr);
}

TEST(ViewportDrawing, Texts) {
  RecVp vp(2, 0.5);
  vp.SetBox(320, 240);
  vp.DRAW_TEXT(Vec3<double>(0, 0, 0), "a", 1);
  vp.DRAW_TEXT_UP(Vec3<double>(0, 0, 0), 6, "b", 1);
  vp.DRAW_TEXT_RIGHT(Vec3<double>(0, 0, 0), 20, nullptr, 1);
  vp.DRAW_INT(Vec3<double>(0, 0, 0), -7, 1);
  vp.DrawKnotVal(Vec3<double>(0, 0, 0), -0.125, 1);
  // The offsets are in pixels: 6 up takes row 240 to 234, and 20 right takes column 320 to 340. A
  // null text is recorded as an empty string.
  ASSERT_EQ(vp.texts.size(), 5u);
  EXPECT_EQ(vp.texts[0].pix.x, 320);
  EXPECT_EQ(vp.texts[0].cage, 8);
  EXPECT_EQ(vp.texts[1].pix.y, 234);
  EXPECT_EQ(vp.texts[2].pix.x, 340);
  EXPECT_EQ(vp.texts[2].text, "");
  EXPECT_EQ(vp.texts[3].text, "-7");
  EXPECT_EQ(vp.texts[4].text, "0.125");  // weight decimals, absolute value
}

TEST(ViewportDrawing, ObjectNoteSitsThirtyUnitsBelow) {
  RecVp vp(2, 0.5);
  vp.SetBox(320, 240);
  BBox<double> box;
  box.min = Vec3<double>(-2, 0, 0);
  box.max = Vec3<double>(2, 10, 1);
  box.valid = true;
  vp.DRAW_OBJ_NOTE(box, "note", 3);
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].cage, 4);
  // Minimum y 0, grown by 4 x 0.5, then 30 units lower: -32 units, 64 pixels below the centre.
  EXPECT_EQ(vp.texts[0].pix.x, 320);
  EXPECT_EQ(vp.texts[0].pix.y, 240 + 64);
  vp.DRAW_OBJ_NOTE(box, nullptr, 3);
  // A null note draws nothing at all, unlike the null text of DRAW_TEXT_RIGHT, which still arrives
  // as an empty one.
  EXPECT_EQ(vp.texts.size(), 1u);
}

TEST(ViewportDrawing, CirclesTakeQuarterTurnPieces) {
  RecVp vp;
  CSys<double> cs{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(1, 1, 1)};
  vp.DRAW_CIRC(cs, 2, 1, 0);
  const auto one = vp.lines;
  ASSERT_EQ(one.size(), 4u);
  // The circle starts at the centre plus radius times J, (1, 1 + 2, 1), and turns toward I, so the
  // first quarter ends at x = 3.
  EXPECT_EQ(one[0].first, Vec3<double>(1, 3, 1));
  EXPECT_EQ(one[3].second, Vec3<double>(1, 3, 1));  // closed
  EXPECT_NEAR(one[0].second.x, 3, 1e-12);
  // Piece counts below one are treated as one per quarter turn.
  for (int n : {0, -3}) {
    vp.lines.clear();
    vp.DRAW_CIRC(cs, 2, n, 0);
    EXPECT_EQ(vp.lines, one) << n;
  }
  vp.lines.clear();
  vp.DRAW_CIRC(cs, 2, 8, 0);
  // Eight pieces in each of four quarters. The sphere below is three such circles, 3 x 4 x 2 = 24
  // lines, and the bubble uses 32 pieces a quarter, 3 x 128.
  EXPECT_EQ(vp.lines.size(), 32u);
  vp.lines.clear();
  vp.DRAW_SPH(cs, 2, 2, 0);
  EXPECT_EQ(vp.lines.size(), 24u);
  vp.lines.clear();
  BBubble<double> bub;
  bub.centre = Vec3<double>(1, 1, 1);
  bub.radius = 2;
  vp.DRAW_BUB(bub, 0);
  ASSERT_EQ(vp.lines.size(), 3 * 128u);
  EXPECT_EQ(vp.lines[0].first, Vec3<double>(1, 3, 1));
}

TEST(ViewportDrawing, CollisionBodiesOfAShapeInstance) {
  ShpInst inst;
  inst.cs = CSys<double>{Vec3<double>(0, 1, 0), Vec3<double>(-1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(10, 0, 0)};
  inst.size = Vec3<double>(2, 4, 6);
  inst.collScale = 0.5;
  // In world: the footprint's centre (8, 1, 0), the placed box's centre (8, 1, 3).
  const Vec3<double> down(8, 1, 0), centre(8, 1, 3);
  struct Case {
    int kind;
    size_t lines;
  };
  // Kind 3 draws two circles of 32 lines, kind 2 two rectangles, kind 1 three circles of 32. Kinds
  // 0 and 4 draw nothing.
  for (Case k : {Case{0, 0}, Case{4, 0}, Case{3, 64}, Case{2, 8}, Case{1, 96}}) {
    SCOPED_TRACE(k.kind);
    RecVp vp;
    inst.collType = k.kind;
    vp.DRAW_INST_COL(inst, 0);
    ASSERT_EQ(vp.lines.size(), k.lines);
    for (size_t i = 0; i < vp.lines.size(); ++i) {
      const Vec3<double> p = vp.lines[i].first;
      if (k.kind == 3) {
        // The radius is half the footprint's diagonal, sqrt(4 + 16) / 2, times the scale of 0.5.
        // The height is not scaled: the second circle lies at the full 6.
        const Vec3<double> c = i < 32 ? down : down + Vec3<double>(0, 0, 6);
        EXPECT_NEAR((p - c).Length(), std::sqrt(20.0) / 4, 1e-12) << i;
        EXPECT_EQ(p.z, c.z) << i;
      } else if (k.kind == 1) {
        // Half the space diagonal, sqrt(4 + 16 + 36) / 2, again times 0.5.
        EXPECT_NEAR((p - centre).Length(), std::sqrt(56.0) / 4, 1e-12) << i;
      } else {
        // The box is scaled by half about its centre: a quarter of the size either side.
        EXPECT_NEAR(std::fabs(p.x - centre.x), 1, 1e-12) << i;
        // The frame is turned by a quarter, so the size's 2 lies along world y and its 4 along
        // world x, giving 0.5 here and 1 above.
        EXPECT_NEAR(std::fabs(p.y - centre.y), 0.5, 1e-12) << i;
        EXPECT_NEAR(std::fabs(p.z - centre.z), 1.5, 1e-12) << i;
      }
    }
  }
}

TEST(ViewportDrawing, DottedScreenLine) {
  RecVp vp(2, 0.5);
  vp.DRAW_LINE_DOT_SCR(Vec3<double>(0, 0, 0), Vec3<double>(-5, 0, 0), 4, 1, 0);  // ten pixels right
  // A spacing of 4 over ten pixels puts dots at 0, 4 and 8; the end itself gets none.
  ASSERT_EQ(vp.dots.size(), 3u);
  EXPECT_EQ(vp.dots[2].x, 8);
  vp.dots.clear();
  vp.DRAW_LINE_DOT_SCR(Vec3<double>(0, 0, 0), Vec3<double>(0.1, 0.1, 0), 4, 1, 0);  // one pixel
  // A spacing of zero or less would never reach the end, so such a line draws nothing.
  vp.DRAW_LINE_DOT_SCR(Vec3<double>(0, 0, 0), Vec3<double>(-5, 0, 0), 0, 1, 0);
  vp.DRAW_LINE_DOT_SCR(Vec3<double>(0, 0, 0), Vec3<double>(-5, 0, 0), -2, 1, 0);
  EXPECT_TRUE(vp.dots.empty());
}

TEST(ViewportDrawing, ArrowsAndCrosses) {
  RecVp vp(2, 0.5);
  const BRay<double> ray(Vec3<double>(0, 0, 0), Vec3<double>(10, 0, 0));
  vp.DRAW_ARROW(ray, Vec3<double>(0, 0, 1), 1, 4, 0);
  EXPECT_EQ(vp.lines.size(), 3u);  // head only
  vp.lines.clear();
  vp.DRAW_ARROW(ray, Vec3<double>(0, 0, 1), 4, 2, 0);
  ASSERT_EQ(vp.lines.size(), 1u);  // shaft only
  // The shaft stops short of the tip by the head's length, 10 - 2 = 8, even when the head is not
  // drawn.
  EXPECT_EQ(vp.lines[0].second, Vec3<double>(8, 0, 0));
  vp.lines.clear();
  CSys<double> cs{Vec3<double>(2, 0, 0), Vec3<double>(0, 3, 0), Vec3<double>(0, 0, 1), Vec3<double>()};
  vp.DRAW_CROSS(Vec3<double>(1, 1, 1), 4, cs, 0);
  ASSERT_EQ(vp.lines.size(), 2u);
  // Size 4 means 2 either side of the point. The axes, of lengths 2 and 3, give direction only, so
  // both strokes come out equally long: 1 + 2 = 3 and 1 - 2 = -1.
  EXPECT_EQ(vp.lines[0], std::make_pair(Vec3<double>(3, 1, 1), Vec3<double>(-1, 1, 1)));
  EXPECT_EQ(vp.lines[1], std::make_pair(Vec3<double>(1, 3, 1), Vec3<double>(1, -1, 1)));
}

TEST(ViewportDrawing, BoxesAndFrames) {
  RecVp vp(2, 0.5);
  CSys<double> cs{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>()};
  BBox<double> box;
  box.min = Vec3<double>(0, 0, 0);
  box.max = Vec3<double>(1, 2, 3);
  vp.DRAW_BOX(cs, box, 0);
  ASSERT_EQ(vp.lines.size(), 8u);  // two rectangles, nothing joining them
  // The lower rectangle comes complete before the upper one.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(vp.lines[i].first.z, i < 4 ? 0 : 3);
  vp.lines.clear();
  BBox2D<double> b;
  b.min = Vec2<double>(0, 0);
  b.max = Vec2<double>(1, 2);
  vp.DRAW_FRAME_SCR(b, 0);
  ASSERT_EQ(vp.lines.size(), 4u);
  EXPECT_EQ(vp.lines[1].first, Vec3<double>(-1, 0, 0));  // screen right is -X in type 2
  EXPECT_EQ(vp.lines[3].second, vp.lines[0].first);
  // The screen box, object frame, symbol and dashed line of the host's own drawing show nothing here.
  vp.lines.clear();
  vp.DRAW_BOX_SCR(box, 0);
  vp.DRAW_OBJ_FRAME(box, "frame", 0);
  vp.DRAW_SYMB_SCR(b, 1, 0);
  vp.DRAW_LINE_DASH_SCR(Vec3<double>(0, 0, 0), Vec3<double>(-5, 0, 0), 4, 2, 0);
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_TRUE(vp.dots.empty());
  EXPECT_TRUE(vp.texts.empty());
}

TEST(ViewportDrawing, PolygonOutlines) {
  RecVp vp;
  Points<double> pts;
  pts.AddNewPoint(Vec3<double>(0, 0, 0), 4);
  pts.AddNewPoint(Vec3<double>(1, 0, 0), 4);
  pts.AddNewPoint(Vec3<double>(1, 1, 0), 4);
  Pol tri;
  tri.pnts = &pts;
  for (int i = 0; i < 3; ++i) tri.points.Add(i, 3);
  CSys<double> up{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 2)};
  vp.DRAW_POLYGON(tri, up, 0);
  ASSERT_EQ(vp.lines.size(), 3u);
  // The frame carries the polygon's points into the world, here lifting them by 2.
  EXPECT_EQ(vp.lines[0].first, Vec3<double>(0, 0, 2));
  EXPECT_EQ(vp.lines[2].second, Vec3<double>(0, 0, 2));  // closed
  vp.lines.clear();
  Pol one;
  one.pnts = &pts;
  one.points.Add(2, 1);
  vp.DRAW_POLYGON(one, 0);
  // A single point is joined to itself by the closing edge, which gives one line of zero length;
  // with no points there is no edge to close.
  ASSERT_EQ(vp.lines.size(), 1u);
  EXPECT_EQ(vp.lines[0].first, vp.lines[0].second);
  vp.lines.clear();
  Pol none;
  none.pnts = &pts;
  vp.DRAW_POLYGON(none, 0);
  EXPECT_TRUE(vp.lines.empty());
}

}  // namespace

}  // namespace viewport_test
