/*
 * Checks RoundZone, which rounds the corner between two picked curve ends or surface edges and
 * carries a radius handle and two ray handles. Most tests start from Ends(), two separate lines
 * whose rays meet at a right angle; the others use picks that share a point or an edge. They
 * follow a handle move into the stored tags, compare the threshold angle and see which picks the
 * zone takes for its own.
 */
#include "view/RoundZone.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mesh/offset/OffsetFixtures.h"
#include "support/RecordingViewport.h"
#include "view/ZoneTool.h"

namespace round_zone_test {

namespace {

using V3 = Vec3<double>;
using zonetest::Dbl;
constexpr double U = GeomPick<double>::UNSET;

// Two open lines: curve 0 from (0, 0, 0) to (1, 0, 0), curve 1 from (3, 2, 0) to (3, 3, 0); their
// free ends face each other round the corner (3, 0, 0). Curve 2 turns a corner at (1, 0, 0).
class RoundZoneTest : public zonetest::ZoneFixture {
 protected:
  void SetUp() override {
    ZoneFixture::SetUp();
    AddPolyline(*obj, {V3(0, 0, 0), V3(1, 0, 0)});
    AddPolyline(*obj, {V3(3, 2, 0), V3(3, 3, 0)});
    AddPolyline(*obj, {V3(0, 5, 0), V3(1, 5, 0), V3(1, 6, 0)});
    // Curve 3 runs straight through its middle point (1, 8, 0) and serves as the joint without an
    // angle.
    AddPolyline(*obj, {V3(0, 8, 0), V3(1, 8, 0), V3(2, 8, 0)});
  }
  // The picks name end 1 of curve 0 and end 0 of curve 1. No fillet is built in these tests, so
  // the corner position is set by hand.
  std::unique_ptr<RoundZone> Ends() {
    auto z = std::make_unique<RoundZone>(*tool, tool->roundMode, 0, CurPick<double>(0, 0, 1, U),
                                         CurPick<double>(1, 0, 0, U), *tool->roundValType, *tool->rayValType);
    z->radiusHnd.object->pos = V3(3, 0, 0);  // the fillet build writes the corner back
    return z;
  }
  // The mouse straight above the point x of curve 0's extension.
  static void MouseOverX(TestEvent& e, double x) { e.eventRay = BRay<double>(V3(x, 4, 0), V3(0, 0, -1)); }
};

}  // namespace

TEST_F(RoundZoneTest, RaysPointOutOfTheCurveEnds) {
  auto z = Ends();
  EXPECT_EQ(z->ray0.object->ray.origin, V3(1, 0, 0));
  EXPECT_GT(z->ray0.object->ray.dir.x, 0);
  EXPECT_EQ(z->ray1.object->ray.origin, V3(3, 2, 0));
  // Curve 1 starts here and runs towards +Y, so pointing out of the curve means -Y.
  EXPECT_LT(z->ray1.object->ray.dir.y, 0);
  EXPECT_EQ(Dbl(*z, RoundZone::TAG_RAY0), 1);
  EXPECT_EQ(Dbl(*z, RoundZone::TAG_RAY1), 1);
  EXPECT_EQ(tool->hnds.count, 3) << "radius and both rays listed in the tool";
  // The largest double stands for no angle, since the two picked ends do not meet in a point.
  EXPECT_EQ(z->CalcThreshAngle(), 1.7976931348623157e308);
  z->DefaultTags();
  EXPECT_EQ(Dbl(*z, RoundZone::TAG_RAY0), 0);
  // A pick on neither end of its segment gives no ray.
  RoundRayHnd mid(*z, CurPick<double>(0, 0, -1, U), tool->roundMode, *obj, *z->TagAt(RoundZone::TAG_RAY0),
                  *tool->rayValType);
  EXPECT_EQ(mid.ray.origin, V3());
  EXPECT_EQ(mid.ray.dir, V3());
}

TEST_F(RoundZoneTest, MovingARaySizesTheRadiusByTheRoundMode) {
  struct C {
    int mode;
    double want;
  };
  // Rays at a right angle; ray0 moved to 0.5 leaves d = 2 - 0.5 to the corner.
  for (C c : {C{0, 1.5}, C{1, 1.5 * std::sqrt(2.0)}, C{2, 7}}) {
    auto z = Ends();
    // Set after the zone was built, so the zone has to read the mode when the ray moves rather
    // than keep the one it started with.
    tool->roundMode.value = c.mode;
    // No formula gives 7 here, so finding it again under mode 2 shows that the radius was left
    // alone.
    zonetest::SetDbl(*z, RoundZone::TAG_RADIUS, 7);
    RecordingViewport vp(2, 0.1);
    TestEvent e;
    e.view = &vp;
    // The ray starts at x = 1, so 1.5 means a ray value of 0.5 and leaves 3 - 1.5 = 1.5 to the
    // corner. Mode 0 takes that as the radius, mode 1 multiplies it by the square root of 2.
    MouseOverX(e, 1.5);
    z->ray0.object->MoveHnd(e);
    EXPECT_NEAR(Dbl(*z, RoundZone::TAG_RAY0), 0.5, 1e-12) << "mode " << c.mode;
    EXPECT_EQ(Dbl(*z, RoundZone::TAG_RAY1), 1) << "ray1 keeps its value";
    EXPECT_NEAR(Dbl(*z, RoundZone::TAG_RADIUS), c.want, 1e-12) << "mode " << c.mode;
  }
}

TEST_F(RoundZoneTest, ThreshAngleAtACorner) {
  struct C {
    int curve;
    double want;
  };
  for (C c : {C{2, 1.5707963267948966}, C{3, 0}}) {
    // End 1 of segment 0 and end 0 of segment 1 are the same point, so there is an angle to
    // measure: a quarter turn on curve 2, none on curve 3.
    RoundZone z(*tool, tool->roundMode, 1, CurPick<double>(c.curve, 0, 1, U), CurPick<double>(c.curve, 1, 0, U),
                *tool->roundValType, *tool->rayValType);
    EXPECT_NEAR(z.CalcThreshAngle(), c.want, 1e-7) << "curve " << c.curve;
    EXPECT_EQ(z.radiusHnd.object->pos, V3(1, c.curve == 2 ? 5 : 8, 0)) << "the radius handle sits on the corner";
  }
}

TEST_F(RoundZoneTest, PicksHeldAndForeign) {
  auto z = Ends();
  struct C {
    CurPick<double> pick;
    int used, rem;
    const char* what;
  };
  for (const C& c : {C{CurPick<double>(0, 0, 1, U), 0, 0, "own end"},
                     C{CurPick<double>(0, 0, -1, 0.9), 0, 0, "own segment near its own end"},
                     C{CurPick<double>(0, 0, 0, U), 2, 0, "own segment at the other end"},
                     C{CurPick<double>(0, 0, -1, 0.1), 2, 0, "parameter nearer the other end"},
                     C{CurPick<double>(0, 0, -1, U), 2, 0, "neither end nor parameter"},
                     C{CurPick<double>(2, 0, 1, U), 2, 2, "another curve"}}) {
    // CalcPickUsed wants the pick near the zone's own end, so 0.9 counts and 0.1 does not, while
    // RemPick accepts the own segment wherever it was hit. An answer of 0 from RemPick strips
    // nothing, since the later rows and the export still find both picks.
    EXPECT_EQ(z->CalcPickUsed(c.pick), c.used) << c.what;
    EXPECT_EQ(z->RemPick(c.pick), c.rem) << c.what;
  }
  Container<GeomPick<double>> picks;
  EXPECT_TRUE(z->ExportPicks(picks));
  ASSERT_EQ(picks.count, 2);
  EXPECT_EQ(picks.items[1]->ItemI(), 1);
  VectorArray<Vec3<double>, double> cps;
  EXPECT_FALSE(z->ExportCP(cps));
}

TEST_F(RoundZoneTest, HandlesDieWithTheZone) {
  Ends().reset();
  int live = 0;
  // The tool keeps its list entries after the zone is gone, but each must answer null. The sum
  // counts those that do not.
  for (int i = 0; i < tool->hnds.count; ++i) live += tool->hnds.items[i]->Obj() != nullptr;
  EXPECT_EQ(live, 0);
}

// Two unit faces side by side in z = 0 share the edge from (1, 0) to (1, 1).
TEST_F(RoundZoneTest, CoplanarFacesMakeNoAngle) {
  offsfix::Grid(obj->polys, 2, 1, 1.0);
  // Edge 1 of face 0 and edge 3 of face 1 are the same mesh edge, from (1, 0) to (1, 1).
  const ESurPick<double> a(0, 0, 1, -1, U), b(1, 0, 3, -1, U);
  RoundZone z(*tool, tool->roundMode, 2, a, b, *tool->roundValType, *tool->rayValType);
  EXPECT_NEAR(z.CalcThreshAngle(), 0, 1e-7);
  EXPECT_EQ(z.radiusHnd.object->pos.x, 1);
  EXPECT_NEAR(z.radiusHnd.object->pos.y, 0.5, 1e-12) << "the radius handle sits mid-edge";
  EXPECT_EQ(z.CalcPickUsed(b), 0) << "the same edge seen from the other face";
  // Edge 1 of face 1 is its far side at x = 2, so sharing the face is not enough to count as held.
  EXPECT_EQ(z.CalcPickUsed(ESurPick<double>(1, 0, 1, -1, U)), 2);
}

}  // namespace round_zone_test
