// The handles a construction tool owns: the depth handle, the frame handles and the origin
// handle, on a point tool whose work plane is the ground plane.
#include "view/CsHnd.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "document/LwScene.h"
#include "support/PlainViewport.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/PointCsTool.h"

namespace cs_hnd_test {

namespace {

using V3 = Vec3<double>;

class CsHndTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    options.object->snapOptions.gridMode = 0;
    scene = std::make_unique<LwScene>();
    tool = std::make_unique<PointCsTool>();
    // A press without a view and without a snap engine: the ground plane, the tool at the press.
    e.snapOut = V3(0, 0, 0);
    e.eventRay = BRay<double>(V3(0, 0, 0), V3(0, -1, 0));
    ASSERT_EQ(tool->MouseDown(e, *scene), 7);
    ASSERT_EQ(tool->WorkUcs()->cs, Ucs::GroundCSys());
  }
  void TearDown() override {
    tool.reset();
    scene.reset();
    OptionsFixture::TearDown();
  }
  // A depth handle on "Depth" = d (3D), made by the refresh.
  DepthHnd& Depth(double d) {
    *tool->TagAt(CsTool::TAG_DEPTH_TYPE)->IntDirt() = 1;
    static_cast<DblCell*>(tool->TagAt(CsTool::TAG_DEPTH)->value.object)->value = d;
    tool->TagAt(CsTool::TAG_DEPTH)->Dirty();
    tool->Refresh();
    EXPECT_NE(tool->depthHnd.object, nullptr);
    return *static_cast<DepthHnd*>(tool->depthHnd.object);
  }
  double DepthValue() const { return static_cast<DblCell*>(tool->TagAt(CsTool::TAG_DEPTH)->value.object)->value; }

  std::unique_ptr<LwScene> scene;
  std::unique_ptr<PointCsTool> tool;
  TestEvent e;
};

TEST_F(CsHndTest, OriginHandleLiftsThePlaneAndEveryHandle) {
  DepthHnd& d = Depth(2);
  ASSERT_NE(tool->originHnd.object, nullptr);
  tool->dirHnd.object->pos = V3(1, 0, 0);
  PlainViewport front(2, 0.01);  // sees the ground plane edge-on
  e.view = &front;
  e.snapOut = V3(3, 0.5, 0);
  tool->TagAt(CsTool::TAG_TOOL_RAY_CS)->Refresh();
  tool->originHnd.object->MoveHnd(e);
  EXPECT_DOUBLE_EQ(DepthValue(), 1.5) << "the depth is kept where it was in the world";
  EXPECT_EQ(tool->dirHnd.object->pos, V3(1, 0.5, 0));
  EXPECT_EQ(tool->pivotHnd.object->pos, V3(0, 0.5, 0));
  EXPECT_EQ(tool->originHnd.object->pos, V3(0, 0.5, 0));
  EXPECT_EQ(tool->WorkUcs()->cs.O, V3(0, 0.5, 0));
  EXPECT_TRUE(tool->TagAt(CsTool::TAG_TOOL_RAY_CS)->IsDirty());
  (void)d;

  // Seen face on, the origin handle does not move.
  PlainViewport top(1, 0.01);
  e.view = &top;
  e.snapOut = V3(0, 7, 0);
  tool->originHnd.object->MoveHnd(e);
  EXPECT_EQ(tool->WorkUcs()->cs.O, V3(0, 0.5, 0));
}

TEST_F(CsHndTest, DepthHandleIsHiddenFacingThePlane) {
  DepthHnd& d = Depth(1);
  PlainViewport top(1, 0.01);
  CSys<double> cs;
  tool->CalcToolCSys(cs);
  EXPECT_EQ(top.CalcAlignment(cs), e_AlignTop);
  EXPECT_TRUE(d.IsDisabledViewport(e_AlignTop));
  EXPECT_FALSE(d.Draw(top));
  EXPECT_EQ(top.lines, 0);
  // Under the mouse in the top view, the pivot is taken and never the depth handle above it.
  e.view = &top;
  e.eventRay = BRay<double>(V3(0, 5, 0), V3(0, -1, 0));
  SSlave<Hnd> out;
  Hnd::CalcSnapToHnd(out, tool->hnds, e, e_AlignTop);
  EXPECT_NE(out.Obj(), &d);

  // Seen obliquely: a diamond and its foot line; edge-on: the trace of the depth plane.
  RecordingViewport persp(6, 0.01);
  persp.viewCs = CSys<double>{V3(1, 0, 0), UnitVec(V3(0, 1, -1)), UnitVec(V3(0, 1, 1)), V3()};
  ASSERT_TRUE(d.Draw(persp));
  EXPECT_EQ(persp.CountLines(1), 4);
  ASSERT_EQ(persp.CountLines(0), 1);
  EXPECT_EQ(persp.lines.back().b, V3(0, 0, 0)) << "the foot on the plane";
  RecordingViewport front(2, 0.01);
  ASSERT_TRUE(d.Draw(front));
  ASSERT_EQ(front.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(front.lines[0].a.y, 1);
}

TEST_F(CsHndTest, DepthDragInPerspectiveFollowsTheSnappedPointWhenFar) {
  DepthHnd& d = Depth(0);
  // The mouse ray passes 5 units from the depth line (the world Y axis), at height 0.3.
  e.eventRay = BRay<double>(V3(5, 0.3, -10), V3(0, 0, 1));
  e.snapOut = V3(5, 2, 0);
  for (double pix : {1.0, 0.01}) {
    PlainViewport persp(6, pix);
    e.view = &persp;
    d.MoveHnd(e);
    // 5 pixels away the depth line's nearest point counts; 500 pixels away the snapped point.
    EXPECT_NEAR(DepthValue(), pix == 1.0 ? 0.3 : 2.0, 1e-12) << pix;
    EXPECT_NEAR(d.pos.y, DepthValue(), 1e-12);
  }
  {
    // An eye past the line's nearest point, looking on along the ray: that point lies behind it
    // and the depth stays.
    PlainViewport persp(6, 1.0);
    persp.camRay = BRay<double>(V3(5, 0.3, 2), V3(0, 0, -1));
    e.view = &persp;
    d.MoveHnd(e);
    EXPECT_EQ(DepthValue(), 2.0);
  }
  // Nothing snapped: the length goes to the work-plane grid.
  options.object->snapOptions.gridMode = 2;
  options.object->snapOptions.gridValue = 0.25;
  e.snapOut = V3(5, 1.9, 0);
  d.MoveHnd(e);
  EXPECT_DOUBLE_EQ(DepthValue(), 2.0);
}

TEST_F(CsHndTest, AxisEndsTurnTheToolOnlyInPairs) {
  CsHnd start(V3(0, 0, 0), 0, *tool, CsHnd::AXIS_ORIGIN);
  tool->hnds.AddEmptyM(16) = &start;
  e.view = nullptr;
  e.snapOut = V3(0, 0, 1);
  start.MoveHnd(e);
  CSys<double> cs;
  tool->CalcToolCSys(cs);
  EXPECT_EQ(cs.I, V3(1, 0, 0)) << "no far end: the axis stays";

  CsHnd end(V3(0, 0, 3), 0, *tool, CsHnd::AXIS_END);
  tool->hnds.AddEmptyM(16) = &end;
  e.snapOut = V3(0, 0, 0);
  start.MoveHnd(e);
  tool->CalcToolCSys(cs);
  EXPECT_NEAR(cs.I.z, 1, 1e-12) << "I from the origin end to the far end";
}

// A pivot or move-all handle takes every other handle of the tool along by its own shift, the
// snapped point less where it stood before the move; a pivot also carries the tool's origin.
TEST_F(CsHndTest, PivotAndMoveAllShiftTheOtherHandles) {
  for (int type : {CsHnd::PIVOT, CsHnd::MOVES_ALL}) {
    SCOPED_TRACE(type);
    CsHnd mover(V3(1, 0, 0), 0, *tool, type);
    tool->hnds.AddEmptyM(16) = &mover;
    std::vector<std::pair<Hnd*, V3>> others;
    for (int k = 0; k < tool->hnds.count; ++k) {
      Hnd* h = tool->hnds.items[k] ? tool->hnds.items[k]->Obj() : nullptr;
      if (h && h != &mover) others.emplace_back(h, h->pos);
    }
    ASSERT_GE(others.size(), 2u);
    CSys<double> was;
    ASSERT_TRUE(tool->CalcToolCSys(was));
    e.view = nullptr;
    e.snapOut = V3(4, 0, -1);
    mover.MoveHnd(e);
    EXPECT_EQ(mover.pos, V3(4, 0, -1));
    for (const auto& [h, at] : others) EXPECT_EQ(h->pos, at + V3(3, 0, -1));
    CSys<double> cs;
    ASSERT_TRUE(tool->CalcToolCSys(cs));
    EXPECT_EQ(cs.O, type == CsHnd::PIVOT ? V3(4, 0, -1) : was.O);
  }
}

TEST_F(CsHndTest, GlyphByTheFirstBit) {
  RecordingViewport persp(6, 0.5);
  persp.viewCs = CSys<double>{V3(1, 0, 0), UnitVec(V3(0, 1, -1)), UnitVec(V3(0, 1, 1)), V3()};
  CsHnd h(V3(0, 0, 0), 0, *tool, CsHnd::GLYPH_CROSS | CsHnd::GLYPH_J);
  ASSERT_TRUE(h.Draw(persp));
  ASSERT_EQ(persp.lines.size(), 2u) << "the cross, not the single J line";
  EXPECT_EQ(persp.lines[0].a, V3(4, 0, 0));
  EXPECT_EQ(persp.lines[1].a, V3(0, 0, 4));
  persp.Clear();
  h.type = CsHnd::GLYPH_J;
  ASSERT_TRUE(h.Draw(persp));
  ASSERT_EQ(persp.lines.size(), 1u);
  EXPECT_EQ(persp.lines[0].a, V3(0, 0, 3));
  persp.Clear();
  h.type = 0;
  ASSERT_TRUE(h.Draw(persp));
  EXPECT_EQ(persp.pnts.size(), 1u);
  // Edge-on a frame handle is neither drawn nor offered.
  RecordingViewport front(2, 0.5);
  EXPECT_FALSE(h.Draw(front));
  EXPECT_TRUE(h.IsDisabledViewport(e_AlignSide));
}

}  // namespace

}  // namespace cs_hnd_test
