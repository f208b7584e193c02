// The point tool: one handle made by the first press, moved by later presses and drags.
#include "tools/framework/PointTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "document/LwScene.h"
#include "mesh/MeshFixtures.h"
#include "options/Options.h"
#include "support/PlainViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/CSnap.h"

namespace point_tool_test {

namespace {

using V3 = Vec3<double>;

// The tool is a local of each test body, so it is destroyed before the view, event and scene it
// was given.
class PointToolTest : public OptionsFixture {
 protected:
  // Places p in the event twice, as its ready snap result and as the origin of a ray running
  // against the view's K axis, so a tool reading either one gets the same position.
  void At(const V3& p) {
    e.view = &vp;
    e.snapOut = p;
    e.eventRay = BRay<double>(p, vp.CSysC().K * -1.0);
  }
  PlainViewport vp{6, 0.01};
  TestEvent e;
  LwScene scene;
};

TEST_F(PointToolTest, FirstPressMakesThePointLaterPressesMoveIt) {
  PointTool tool;
  EXPECT_STREQ(tool.CellName(), "PointTool");
  EXPECT_FALSE(tool.IsPhased());
  EXPECT_EQ(tool.MouseHover(e), 1) << "without button groups too";

  At(V3(1, 2, 3));
  EXPECT_EQ(tool.MouseDown(e, scene), 7);
  ASSERT_EQ(tool.hnds.count, 1);
  ASSERT_NE(tool.point.object, nullptr);
  EXPECT_EQ(tool.hnd.Obj(), tool.point.object);
  EXPECT_EQ(tool.point.object->pos, V3(1, 2, 3));
  EXPECT_TRUE(tool.IsPhased());

  // The handle from the first press is still active, so this press moves it, and the return value
  // changes from 7 to 8.
  At(V3(4, 5, 6));
  EXPECT_EQ(tool.MouseDown(e, scene), 8);
  EXPECT_EQ(tool.hnds.count, 1) << "no second handle";
  EXPECT_EQ(tool.point.object->pos, V3(4, 5, 6));
  EXPECT_EQ(tool.MouseUp(e, scene), 10);

  // Without an active handle the next press makes a new point in place of the old one.
  tool.hnd = static_cast<Hnd*>(nullptr);
  At(V3(7, 7, 7));
  EXPECT_EQ(tool.MouseDown(e, scene), 7);
  tool.Reset();
  EXPECT_EQ(tool.point.object, nullptr);
  EXPECT_EQ(tool.hnds.count, 0) << "dead references dropped";
  EXPECT_FALSE(tool.IsPhased());

  CSys<double> cs;
  // Even when it returns false, the call must leave cs with J along z and K along y.
  EXPECT_FALSE(tool.CalcToolCSys(cs));
  EXPECT_EQ(cs.J, V3(0, 0, 1));
  EXPECT_EQ(cs.K, V3(0, 1, 0));
}

TEST_F(PointToolTest, DragSnapsThroughTheScenesEngineWhenThereIsOne) {
  PointTool tool;
  At(V3(0, 0, 0));
  ASSERT_EQ(tool.MouseDown(e, scene), 7);
  EXPECT_EQ(tool.MouseMove(e, scene), 0);

  At(V3(2, 0, 1));
  EXPECT_EQ(tool.MouseMove(e, scene), 0) << "no engine";
  EXPECT_EQ(tool.point.object->pos, V3(2, 0, 1)) << "the event's own point";
  EXPECT_EQ(e.snap.Obj(), nullptr);

  meshfix::FaceStore store;
  SNAP_OPTIONS opt;
  // With every option zero no snap kind is on, so the point is expected to stay at the event's
  // position; e.snap is what shows that the engine ran.
  std::memset(&opt, 0, sizeof opt);
  auto engine = std::make_unique<CSnap>(store, opt);
  // The scene gets a plain pointer while the test keeps ownership. Destroying the engine below
  // must therefore be noticed by the next MouseMove.
  scene.snap = engine.get();
  At(V3(3, 0, 1));
  EXPECT_EQ(tool.MouseMove(e, scene), 0);
  EXPECT_EQ(e.snap.Obj(), engine.get()) << "the engine ran";
  EXPECT_EQ(tool.point.object->pos, V3(3, 0, 1));

  engine.reset();
  At(V3(5, 0, 1));
  EXPECT_EQ(tool.MouseMove(e, scene), 0) << "the engine is gone";
  EXPECT_EQ(tool.point.object->pos, V3(5, 0, 1));
}

}  // namespace

}  // namespace point_tool_test
