// The scene's own passes over its nodes: the nodes near the event and the pick of the polygon
// under it.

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

}  // namespace

}  // namespace scene_pick_test
