// The arc input's geometry: the sweep through three points, the isosceles apex, the tangent
// example and the three-point centre, in the plane coordinates of the tool's work plane.
#include "tools/construction/ArcTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "math/Angles.h"
#include "support/SnapFixtures.h"
#include "tools/construction/ToolSize.h"
#include "view/CsHnd.h"
#include "view/Ucs.h"

namespace arc_tool_test {

namespace {

using V3 = Vec3<double>;

// A tool whose work plane is the ground plane, its tool frame there at the origin.
class ArcGeometry : public OptionsFixture {
 protected:
  std::unique_ptr<ArcTool> tool;
  void SetUp() override {
    OptionsFixture::SetUp();
    tool = std::make_unique<ArcTool>();
    Ucs* u = tool->WorkUcs();
    ASSERT_NE(u, nullptr);
    u->cs = Ucs::GroundCSys();
    u->allocated = true;
    const V3 o = Ucs::GroundCSys().O;
    for (SObject<Hnd>* h : {&tool->centreHnd, &tool->startHnd, &tool->endHnd, &tool->middleHnd})
      h->object = new CsHnd(o, 0, *tool, 0);
  }
  void TearDown() override {
    tool.reset();
    OptionsFixture::TearDown();
  }
};

// The work plane's point (x, y).
V3 At(double x, double y) {
  const CSys<double> g = Ucs::GroundCSys();
  return g.O + UnitVec(g.I) * x + UnitVec(g.J) * y;
}

TEST_F(ArcGeometry, SweepThroughThreePoints) {
  struct Row {
    V3 centre, start, through, end;
    double sweep;
  };
  const Row rows[] = {
      {At(1, 0), At(0, 0), At(1, 1), At(2, 0), -kPi},
      {At(1, 0), At(0, 0), At(1, -1), At(2, 0), kPi},
      {At(1, 0), At(0, 0), At(1, 1), At(0, 0), -2 * kPi},
      {At(1, 0), At(0, 0), At(1, -1), At(0, 0), 2 * kPi},
      // The through point opposite the start: the sweep still passes it.
      {At(1, 0), At(0, 0), At(2, 0), At(1, 1), 1.5 * kPi},
      {At(1, 0), At(0, 0), At(2, 0), At(1, -1), -1.5 * kPi},
      {At(1, 0), At(0, 0), At(2, 0), At(2, 0), 0},
  };
  for (const Row& r : rows)
    EXPECT_NEAR(tool->AngleFrom3Pnt(r.centre, r.start, r.through, r.end), r.sweep, 1e-12) << r.sweep;
}

TEST_F(ArcGeometry, IsoscelesApex) {
  V3 out(7, 7, 7);
  ASSERT_TRUE(completeIsoscelesTriangleC_AC(V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0), out));
  EXPECT_NEAR((out - V3(1, 1, 0)).Length(), 0, 1e-12);
  ASSERT_TRUE(completeIsoscelesTriangleC_AC(V3(0, 0, 0), V3(-1, 1, 0), V3(2, 0, 0), out));
  EXPECT_NEAR((out - V3(1, -1, 0)).Length(), 0, 1e-12);
  ASSERT_TRUE(completeIsoscelesTriangleC_CA(V3(0, 0, 0), V3(1, -1, 0), V3(2, 0, 0), out));
  EXPECT_NEAR((out - V3(1, -1, 0)).Length(), 0, 1e-12);
  out = V3(7, 7, 7);
  EXPECT_FALSE(completeIsoscelesTriangleC_AC(V3(0, 0, 0), V3(0, 0, 0), V3(2, 0, 0), out));
  EXPECT_FALSE(completeIsoscelesTriangleC_CA(V3(1, 0, 0), V3(2, 0, 0), V3(1, 0, 0), out));
  // A direction square to the base puts the apex at infinity.
  EXPECT_FALSE(completeIsoscelesTriangleC_AC(V3(0, 0, 0), V3(0, 1, 0), V3(2, 0, 0), out));
  EXPECT_EQ(out, V3(7, 7, 7));
}

TEST_F(ArcGeometry, ThreePointCentreIsTheCircumcentre) {
  CSys<double> cs;
  ASSERT_TRUE(tool->CalcToolCSys(cs));
  ArcTool& t = *tool;
  std::mt19937 rng(88);
  std::uniform_real_distribution<double> u(-100, 100);
  int checked = 0;
  for (int trial = 0; trial < 1000; ++trial) {
    const double ax = u(rng), ay = u(rng), bx = u(rng), by = u(rng), cx = u(rng), cy = u(rng);
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    if (std::fabs(d) < 1e-3) continue;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
    const double uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
    t.startHnd.object->pos = At(ax, ay);
    t.middleHnd.object->pos = At(bx, by);
    t.endHnd.object->pos = At(cx, cy);
    t.CenterFromHandles(V3());
    ASSERT_TRUE(t.centreHnd.object->enabled) << trial;
    const V3 want = At(ux, uy);
    EXPECT_LE((t.centreHnd.object->pos - want).Length(), 1e-9 * std::max(1.0, want.Length())) << trial;
    ++checked;
  }
  EXPECT_GT(checked, 900);
  // Three distinct collinear points: no centre, the handle disabled and left where it was.
  const V3 before = t.centreHnd.object->pos;
  t.startHnd.object->pos = At(0, 0);
  t.middleHnd.object->pos = At(1, 0);
  t.endHnd.object->pos = At(3, 0);
  t.CenterFromHandles(V3());
  EXPECT_FALSE(t.centreHnd.object->enabled);
  EXPECT_EQ(t.centreHnd.object->pos, before);
}

TEST_F(ArcGeometry, ModesWrapAndTheSizeRecordIsItsOwn) {
  ASSERT_NE(tool->SizeRec(), nullptr);
  tool->ChangeMode(-1);
  EXPECT_EQ(tool->Mode(), ArcTool::MODE_ANGLE);
  tool->ChangeMode(3);
  EXPECT_EQ(tool->Mode(), ArcTool::MODE_3PNT);
  int scratch = 0;
  EXPECT_EQ(ArcTool::StatTagFind1016("Size", scratch), 16);
  EXPECT_EQ(ArcTool::StatTagFind1016("Mode", scratch), 15);
  EXPECT_EQ(ArcToolSizeTagFind("RadiusEnd"), 3);
  EXPECT_EQ(ArcToolSizeTagFind("Radius"), 0);
  EXPECT_EQ(ArcToolSizeTagFind("Depth"), -1);
  EXPECT_FALSE(tool->IsValidArc());
}

}  // namespace

}  // namespace arc_tool_test
