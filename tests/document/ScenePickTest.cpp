// The scene's own passes over its nodes: the nodes near the event, the pick of the polygon under
// it, and the snap pass to object points and the work plane.

#include <gtest/gtest.h>

#include <vector>

#include "DocFixtures.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "geometry/pick/GeomPick.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tests/mesh/MeshFixtures.h"
#include "tools/framework/Constr.h"
#include "tools/framework/WrapEventPick.h"
#include "view/Focus.h"
#include "view/Hnd.h"
#include "view/Ucs.h"
#include "view/WrapPick.h"

namespace scene_pick_test {

namespace {

using V3 = Vec3<double>;

// A node whose world box is the box of its object's polygon points.
class BoxWrap : public doctest::PlainWrap {
 public:
  BoxWrap(Scene& s, GObj& o) : PlainWrap(s, &o) {}
  BBox<double> BoxWorld(const CSys<double>*) const override {
    BBox<double> b;
    b.Set(obj->polys.pnts);
    return b;
  }
};

class ScenePickTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    scene.event.view = &vp;
    SetFrontPlane(plane);
    plane.axis = 5;
    hnd = &plain;
    // Two squares in z = 0: a at (0..5, 0..5), b at (10..15, 0..5).
    AddPolygon(a, {V3(0, 0, 0), V3(5, 0, 0), V3(5, 5, 0), V3(0, 5, 0)});
    AddPolygon(b, {V3(10, 0, 0), V3(15, 0, 0), V3(15, 5, 0), V3(10, 5, 0)});
    na = scene.MoveWrap(new BoxWrap(scene, a), 4);
    nb = scene.MoveWrap(new BoxWrap(scene, b), 4);
  }
  // The mouse over (x, y): along -Z in the view of type 5, from a camera above in perspective.
  void Mouse(double x, double y) {
    scene.event.pAxis = vp.pAxis;  // the host's event keeps the axis it recognised
    const V3 o(x, y, 0);
    scene.event.eventRay = vp.pAxis == 6 ? BRay<double>(o, UnitVec(o - vp.camRay.origin)) : BRay<double>(o, V3(0, 0, -1));
    scene.event.CalcPntVpt(scene.event.eventVpt, o);
  }
  std::vector<const Wrap*> Near(double tol) {
    Container<SSlave<Wrap> > out;
    scene.CalcBB(out, tol);
    std::vector<const Wrap*> got;
    for (int i = 0; i < out.count; ++i) got.push_back(out.items[i]->Obj());
    return got;
  }

  meshfix::FaceStore store;
  GObj a{store}, b{store};
  RecordingViewport vp{5, 0.1};  // SnapPix 10: a radius of 1
  Ucs plane;
  Hnd plain;
  SSlave<Hnd> hnd;
  LwScene scene;
  SSlave<Wrap> na, nb;
};

TEST_F(ScenePickTest, NodesNearTheEventFromTheLastDown) {
  for (int view : {5, 6}) {
    SCOPED_TRACE(testing::Message() << "view " << view);
    vp.pAxis = view;
    vp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
    vp.camRay = BRay<double>(V3(7, 2, 50), V3(0, 0, -1));
    Mouse(2, 2);
    EXPECT_EQ(Near(0.5), (std::vector<const Wrap*>{na.Obj()}));
    Mouse(-2, 2);
    EXPECT_TRUE(Near(0.5).empty());
    // Both boxes in reach: the later node first.
    Mouse(7.5, 2);
    EXPECT_EQ(Near(3), (std::vector<const Wrap*>{nb.Obj(), na.Obj()}));
  }
}

TEST_F(ScenePickTest, NodesNearTheEventSkipTheFocusedObjectAndNodesWithoutBounds) {
  Mouse(2, 2);
  scene.focus.object = new Focus(Scene::FOCUS_GOBJ);
  scene.focus.object->choice = &a;
  EXPECT_TRUE(Near(0.5).empty()) << "the object being edited";
  scene.focus.ResetObj();
  // The host's node has no box: never near, in a free view neither.
  GObj c(store);
  AddPolygon(c, {V3(0, 0, 0), V3(5, 0, 0), V3(5, 5, 0)});
  SSlave<Wrap> host = scene.MoveWrap(new LwWrap(scene, c), 4);
  vp.pAxis = 6;
  vp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
  vp.camRay = BRay<double>(V3(7, 2, 50), V3(0, 0, -1));
  Mouse(2, 2);
  EXPECT_EQ(Near(0.5), (std::vector<const Wrap*>{na.Obj()}));
}

TEST_F(ScenePickTest, PolygonPickGivesNodeAndPolygonAndLeavesNoSnap) {
  Mouse(12, 3);
  SObject<WrapEventPick> pick;
  ASSERT_TRUE(scene.CalcPolPick(pick));
  ASSERT_TRUE(pick.object && pick.object->pick.object);
  EXPECT_TRUE(pick.object->pick.object->IsEqualWrap(nb));
  EXPECT_EQ(pick.object->mask, kSnapPol);
  ASSERT_TRUE(pick.object->GPick());
  EXPECT_TRUE(pick.object->GPick()->IsPolPick());
  EXPECT_EQ(pick.object->GPick()->ItemI(), 0);
  EXPECT_EQ(scene.event.picks.count, 0);
  EXPECT_EQ(scene.event.bestPick.object, nullptr);
  EXPECT_EQ(scene.CalcPickObj().Obj(), nb.Obj());

  Mouse(7.5, 3);
  SObject<WrapEventPick> none;
  EXPECT_FALSE(scene.CalcPolPick(none));
  EXPECT_EQ(none.object, nullptr);
  EXPECT_EQ(scene.CalcPickObj().Obj(), nullptr);
}

// In perspective, from an eye at (7, 2, 50) looking along -z: a work plane behind the eye, a square
// behind it whose mirror image covers b, and a floor just below the eye reaching past it, which
// covers b before it.
TEST_F(ScenePickTest, PolygonPickInPerspectiveTakesOnlyWhatLiesBeforeTheEye) {
  vp.pAxis = 6;
  vp.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
  vp.camRay = BRay<double>(V3(7, 2, 50), V3(0, 0, -1));
  // Between the squares the snap pass offers the work plane, before the eye only.
  for (const double z : {0.0, 70.0}) {
    Ucs u(plane);
    u.cs.O = V3(0, 0, z);
    Mouse(7.3, 2.6);
    scene.CalcSceneSnap(u, hnd);
    EXPECT_EQ(scene.event.bestPick.object != nullptr, z == 0) << "the work plane at z " << z;
  }
  GObj behind(store), floor(store);
  AddPolygon(behind, {V3(4, 0, 60), V3(8, 0, 60), V3(8, 4, 60), V3(4, 4, 60)});
  AddPolygon(floor, {V3(5, 1.9, -100), V3(20, 1.9, -100), V3(20, 1.9, 80), V3(5, 1.9, 80)});
  const SSlave<Wrap> nBehind = scene.MoveWrap(new BoxWrap(scene, behind), 4);
  const SSlave<Wrap> nFloor = scene.MoveWrap(new BoxWrap(scene, floor), 4);
  struct Case {
    const char* name;
    double x, y;
    const SSlave<Wrap>& want;
  };
  const Case cases[] = {
      {"b, not the square behind the eye", 12, 3, nb},
      {"the floor, nearer than b", 12, 1.5, nFloor},
  };
  for (const Case& c : cases) {
    Mouse(c.x, c.y);
    EXPECT_EQ(scene.CalcPickObj().Obj(), c.want.Obj()) << c.name;
  }
  EXPECT_TRUE(nBehind.Obj());
}

TEST_F(ScenePickTest, SceneSnapToAnObjectPointWithinSnapPixElseTheWorkPlane) {
  SetSnapBool(SnapOpt::TAG_SURF, false);
  struct Case {
    double x, y;
    f_SnapMask want;
    V3 at;
  };
  // (-0.6, -0.6) lies 8.5 pixels from the corner, (-0.9, -0.9) 12.7.
  for (const Case& c : {Case{-0.6, -0.6, kSnapPnt, V3(0, 0, 0)}, Case{-0.9, -0.9, kSnapUcs, V3(-0.9, -0.9, 0)},
                        Case{5.3, 2.5, kSnapEdg, V3(5, 2.5, 0)}}) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
    Mouse(c.x, c.y);
    scene.CalcSceneSnap(plane, hnd);
    ASSERT_TRUE(scene.event.bestPick.object);
    EXPECT_EQ(scene.event.bestPick.object->mask & (kSnapPnt | kSnapEdg | kSnapUcs), c.want);
    EXPECT_NEAR((scene.event.bestPick.object->point - c.at).Length(), 0, 1e-9);
  }
}

TEST_F(ScenePickTest, SceneSnapToTheGridWhereNothingIsNearAndWhereAGridLineCrossesAnEdge) {
  SetSnapBool(SnapOpt::TAG_SURF, false);
  SetSnapBool(SnapOpt::TAG_GRID, true);
  SetSnapDbl(SnapOpt::TAG_GRID_UNIT, 0.5);
  const BEvent& e = scene.event;

  // Between the squares, out of reach of both: the work plane's grid point.
  Mouse(7.3, 2.6);
  scene.CalcSceneSnap(plane, hnd);
  ASSERT_TRUE(e.bestPick.object);
  EXPECT_EQ(e.bestPick.object->mask, kSnapUcs | kSnapGrid);
  EXPECT_NEAR((e.bestPick.object->point - V3(7.5, 2.5, 0)).Length(), 0, 1e-12);
  EXPECT_EQ(e.gridIdx, Vec2<int>(15, 5));

  // Beside a's right edge: the grid line y = 2.5 crosses it; the line x = 5 runs along it and
  // gives no crossing.
  Mouse(5.2, 2.6);
  scene.CalcSceneSnap(plane, hnd);
  int crossings = 0;
  for (int i = 0; i < e.picks.count; ++i) crossings += e.picks.items[i]->mask == (kSnapEdg | kSnapGrid);
  EXPECT_EQ(crossings, 1);
  ASSERT_TRUE(e.bestPick.object);
  EXPECT_EQ(e.bestPick.object->mask, kSnapEdg | kSnapGrid);
  EXPECT_NEAR((e.bestPick.object->point - V3(5, 2.5, 0)).Length(), 0, 1e-12);
  EXPECT_EQ(e.gridIdx, Vec2<int>(10, 5));
  const auto* w = static_cast<const WrapEventPick*>(e.bestPick.object);
  ASSERT_TRUE(w->pick.object);
  EXPECT_TRUE(w->pick.object->IsEqualWrap(na)) << "the crossing names the edge's node";
}

TEST_F(ScenePickTest, SceneSnapToAnEdgesCentreWithinReachAndShowsItAlways) {
  SetSnapBool(SnapOpt::TAG_SURF, false);
  SetSnapBool(SnapOpt::TAG_CENT, true);
  const BEvent& e = scene.event;
  struct Case {
    double x;
    f_SnapMask want;
    V3 at;
  };
  // Along a's bottom edge: the centre (2.5, 0) is in reach from 2.7, not from 1.
  for (const Case& c : {Case{2.7, kSnapEdg | kSnapCent, V3(2.5, 0, 0)}, Case{1, kSnapEdg, V3(1, 0, 0)}}) {
    SCOPED_TRACE(testing::Message() << "at " << c.x);
    Mouse(c.x, -0.3);
    scene.CalcSceneSnap(plane, hnd);
    ASSERT_TRUE(e.bestPick.object);
    EXPECT_EQ(e.bestPick.object->mask, c.want);
    EXPECT_NEAR((e.bestPick.object->point - c.at).Length(), 0, 1e-12);
    ASSERT_EQ(e.guidePnts.count, 1);
    EXPECT_EQ(e.guidePnts.items[0], V3(2.5, 0, 0));
  }
}

TEST_F(ScenePickTest, SceneSnapConstrainedOntoTheHandlesRayBeforeTheGeometryAndOntoItsGridCrossing) {
  SetSnapBool(SnapOpt::TAG_SURF, false);
  SetSnapBool(SnapOpt::TAG_ANGLE_CTRL, true);
  // A ray along X just above a's top edge; the mouse is in reach of a's corner, its edge and the ray.
  plain.constr.object = new RayConstr(BRay<double>(V3(0, 5.5, 0), V3(1, 0, 0)));
  const BEvent& e = scene.event;
  Mouse(4.8, 5.2);
  scene.CalcSceneSnap(plane, hnd);
  bool corner = false;
  for (int i = 0; i < e.picks.count; ++i) corner |= e.picks.items[i]->mask == kSnapPnt;
  EXPECT_TRUE(corner) << "the corner was a candidate";
  ASSERT_TRUE(e.bestPick.object);
  EXPECT_EQ(e.bestPick.object->mask, kSnapConstrRay);
  EXPECT_NEAR((e.bestPick.object->point - V3(4.8, 5.5, 0)).Length(), 0, 1e-12);
  ASSERT_EQ(e.guideRays.count, 1);
  EXPECT_EQ(e.guideRays.items[0].origin, V3(0, 5.5, 0));

  // With the grid, the ray's crossing with the nearest grid line across it wins.
  SetSnapBool(SnapOpt::TAG_GRID, true);
  SetSnapDbl(SnapOpt::TAG_GRID_UNIT, 0.5);
  scene.CalcSceneSnap(plane, hnd);
  ASSERT_TRUE(e.bestPick.object);
  EXPECT_EQ(e.bestPick.object->mask, kSnapConstrRay | kSnapGrid);
  EXPECT_NEAR((e.bestPick.object->point - V3(5, 5.5, 0)).Length(), 0, 1e-12);
  EXPECT_EQ(e.gridIdx, Vec2<int>(10, 0)) << "the point leaves the grid line along the ray";

  // Without the constrain key the ray is off: back to the geometry.
  SetSnapBool(SnapOpt::TAG_ANGLE_CTRL, false);
  SetSnapBool(SnapOpt::TAG_GRID, false);
  scene.CalcSceneSnap(plane, hnd);
  ASSERT_TRUE(e.bestPick.object);
  EXPECT_EQ(e.bestPick.object->mask & (kSnapPnt | kSnapConstrRay), kSnapPnt);
  EXPECT_EQ(e.bestPick.object->point, V3(5, 5, 0));
}

}  // namespace

}  // namespace scene_pick_test
