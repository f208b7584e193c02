// The point, adjust and vector construction tools, clicked and dragged on the ground plane.
#include "tools/framework/VectorTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "GroundClicks.h"
#include "document/LwScene.h"
#include "mesh/MeshFixtures.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/PointCsTool.h"
#include "view/CsHnd.h"

namespace vector_tool_test {

namespace {

using V3 = Vec3<double>;

using PointCsToolTest = GroundClicks;

// Plays presses and drags on the ground into three construction tools and checks the handles,
// frames and lengths that result. At places the event, then MouseDown or MouseMove passes it to
// the tool, answering 7 for a first press, 8 for a second and 9 for a drag. Refresh belongs
// between these steps, since it moves handles to their places and brings linked values into line.
// For the vector tool the mode is written before the clicks, because the second press makes the
// handles which that mode needs.
TEST_F(PointCsToolTest, PivotAndDirectionKeepTheFrame) {
  PointCsTool t;
  At(V3(1, 0, 2));
  ASSERT_EQ(t.MouseDown(e, *scene), 7);
  ASSERT_TRUE(t.pivotHnd.object && t.dirHnd.object);
  EXPECT_EQ(t.pivotHnd.object->GetCsHndType(), 32);
  EXPECT_EQ(t.dirHnd.object->GetCsHndType(), 0);
  EXPECT_EQ(t.dirHnd.object->pos, t.pivotHnd.object->pos) << "made at one point";
  EXPECT_EQ(t.hnd.Obj(), t.pivotHnd.object);
  // Up to here both handles share the clicked point. This Refresh moves the direction handle to
  // (2, 0, 2), where the next press has to aim.
  t.Refresh();
  EXPECT_EQ(t.dirHnd.object->pos, V3(2, 0, 2)) << "one unit along the tool's x-axis";

  // The second press takes the direction handle; its drag turns x within the plane.
  At(V3(2, 0, 2));
  ASSERT_EQ(t.MouseDown(e, *scene), 8);
  ASSERT_EQ(t.hnd.Obj(), t.dirHnd.object);
  // From the pivot (1, 0, 2) to this point the direction is (0, 0, 1), so the x-axis of the frame
  // ends up along z and the origin stays put.
  At(V3(1, 0, 4));
  EXPECT_EQ(t.MouseMove(e, *scene), 9);
  CSys<double> cs;
  ASSERT_TRUE(t.CalcToolCSys(cs));
  EXPECT_EQ(cs.O, V3(1, 0, 2));
  EXPECT_NEAR(cs.I.z, 1, 1e-12);
  EXPECT_EQ(t.ToolRay()->dir.z, 0) << "the third component dropped";

  t.Reset();
  EXPECT_FALSE(t.pivotHnd.object);
  EXPECT_FALSE(t.IsPhased());
}

TEST_F(PointCsToolTest, AdjustToolPressesAreAllFirstClicks) {
  AdjustTool t;
  At(V3(1, 0, 1));
  EXPECT_EQ(t.MouseDown(e, *scene), 7);
  // The same press again still answers 7, not 8: this tool has no second click.
  EXPECT_EQ(t.MouseDown(e, *scene), 7);
  EXPECT_EQ(t.active, 1);
  EXPECT_FALSE(t.WorkUcs()->allocated) << "no work plane";
  CSys<double> cs;
  // The call fails but still fills cs with the ground frame, so a caller that ignores the result
  // gets that frame.
  EXPECT_FALSE(t.CalcToolCSys(cs));
  EXPECT_EQ(cs, Ucs::GroundCSys());
  EXPECT_EQ(t.PivotHnd(), nullptr);
  EXPECT_EQ(t.MouseMove(e, *scene), 9);
  // Its reset leaves the construction part alone.
  *t.TagAt(CsTool::TAG_PHASE)->IntDirt() = 2;
  // The phase was set to 2 by hand so that it can be seen to survive, while active goes back to 0.
  t.Reset();
  EXPECT_EQ(t.active, 0);
  EXPECT_EQ(t.Phase(), 2);
}

// Holds one vector tool per test and reaches its double tags through their cells. The casts are
// unchecked, so an index passed to SetDbl or Dbl must name a double tag.
class VectorToolTest : public GroundClicks {
 protected:
  void SetDbl(int i, double v) {
    // Writing to the cell directly does not mark the tag, so it is marked here. The next Refresh
    // then knows which of two linked values was edited and which has to follow.
    t.TagAt(i)->Dirty();
    static_cast<DblCell*>(t.TagAt(i)->value.object)->value = v;
  }
  double Dbl(int i) const { return static_cast<DblCell*>(t.TagAt(i)->value.object)->value; }
  // First click at a, second at b.
  void Clicks(const V3& a, const V3& b) {
    // A failing ASSERT in this helper leaves only the helper, and the calling test goes on with a
    // half-made vector.
    At(a);
    ASSERT_EQ(t.MouseDown(e, *scene), 7);
    t.Refresh();  // as the server's build does between presses
    At(b);
    ASSERT_EQ(t.MouseDown(e, *scene), 8);
    t.Refresh();
  }
  VectorTool t;
};

TEST_F(VectorToolTest, ClicksMakeTheModesHandles) {
  At(V3(1, 0, 0));
  ASSERT_EQ(t.MouseDown(e, *scene), 7);
  EXPECT_EQ(t.Dist(), 0);
  EXPECT_EQ(t.Scale(), 1);
  EXPECT_EQ(Dbl(VectorTool::TAG_SCALE_DIST), 0);
  EXPECT_TRUE(t.pivotHnd.object);
  EXPECT_FALSE(t.dirHnd.object || t.centHnd.object || t.scaleHnd.object) << "only the pivot";
  struct Case {
    int mode;
    bool dir, cent, scale;
  };
  // The pivot exists in each mode. Mode 0 adds nothing, 1 and 2 add the direction, 3 the direction
  // and the scale point, 4 the direction and the centre.
  for (const Case& c : {Case{0, false, false, false}, Case{1, true, false, false}, Case{2, true, false, false},
                        Case{3, true, false, true}, Case{4, true, true, false}}) {
    SCOPED_TRACE(c.mode);
    // A fresh tool per row, so no handle of the previous mode can be left over.
    VectorTool v;
    *v.TagAt(VectorTool::TAG_MODE)->IntDirt() = c.mode;
    At(V3(1, 0, 0));
    v.MouseDown(e, *scene);
    At(V3(4, 0, 0));
    v.MouseDown(e, *scene);
    EXPECT_EQ(v.Phase(), 2);
    EXPECT_EQ(v.dirHnd.object != nullptr, c.dir);
    EXPECT_EQ(v.centHnd.object != nullptr, c.cent);
    EXPECT_EQ(v.scaleHnd.object != nullptr, c.scale);
    if (c.dir) {
      EXPECT_EQ(v.dirHnd.object->pos, V3(4, 0, 0)) << "at the clicked point";
      // From x = 1 to x = 4.
      EXPECT_DOUBLE_EQ(v.Dist(), 3);
      EXPECT_TRUE(v.dirHnd.object->IsCsHnd()) << "the work-plane mode is Auto";
    }
    if (c.scale) { EXPECT_TRUE(v.pivotHnd.object->IsGripONLY(e_AlignTop)) << "grip only beside a scale point"; }
  }
}

TEST_F(VectorToolTest, ScaleAndScaleDistFollowEachOther) {
  Clicks(V3(0, 0, 0), V3(5, 0, 0));
  ASSERT_DOUBLE_EQ(t.Dist(), 5);
  struct Case {
    int tag;
    double value, scale, scaleDist;
  };
  // At length 5, a scale of -2 is raised to 0, a scaled length of 10 gives 10 / 5 = 2, and a scale
  // of 0.5 gives 0.5 * 5 = 2.5. Each row starts from the state the row before left.
  for (const Case& c : {Case{VectorTool::TAG_SCALE, -2, 0, 0}, Case{VectorTool::TAG_SCALE_DIST, 10, 2, 10},
                        Case{VectorTool::TAG_SCALE, 0.5, 0.5, 2.5}}) {
    SetDbl(c.tag, c.value);
    t.Refresh();
    EXPECT_DOUBLE_EQ(t.Scale(), c.scale) << c.value;
    EXPECT_DOUBLE_EQ(Dbl(VectorTool::TAG_SCALE_DIST), c.scaleDist) << c.value;
  }
  // Without a length the factor keeps its value.
  t.ChangeDist(0);
  // With length 0 there is no quotient 4 / 0 to take, so the 0.5 from the last row must remain.
  SetDbl(VectorTool::TAG_SCALE_DIST, 4);
  t.Refresh();
  EXPECT_DOUBLE_EQ(t.Scale(), 0.5);
  EXPECT_TRUE(std::isfinite(t.Scale()));
}

TEST_F(VectorToolTest, ModesAndOrientation) {
  Clicks(V3(0, 0, 0), V3(2, 0, 0));
  EXPECT_FALSE(t.ChangeMode(1)) << "already mode 1";
  // Moves the origin away from the first click, so that a pivot remade there can be told from the
  // old one at (0, 0, 0).
  t.ToolCSysOriginModif(V3(1, 0, 1));
  ASSERT_TRUE(t.ChangeMode(3));
  EXPECT_EQ(t.Phase(), 2);
  ASSERT_TRUE(t.scaleHnd.object && t.dirHnd.object);
  EXPECT_EQ(t.pivotHnd.object->pos, V3(1, 0, 1)) << "remade at the tool origin";
  // There are five modes, 0 to 4, so 6 wraps to 6 % 5 = 1.
  EXPECT_TRUE(t.ChangeMode(6)) << "compared before the modulo";
  EXPECT_EQ(t.Mode(), 1);

  VectorTool f;
  At(V3(0, 0, 0));
  f.MouseDown(e, *scene);
  At(V3(3, 0, 0));
  f.MouseDown(e, *scene);
  // The two handles change places, which turns the vector round and keeps its length of 3.
  f.FlipOrientation();
  EXPECT_EQ(f.pivotHnd.object->pos, V3(3, 0, 0));
  EXPECT_EQ(f.dirHnd.object->pos, V3(0, 0, 0));
  EXPECT_DOUBLE_EQ(f.Dist(), 3);
}

TEST_F(VectorToolTest, DraggingTheCentreMovesTheVector) {
  *t.TagAt(VectorTool::TAG_MODE)->IntDirt() = 4;
  Clicks(V3(0, 0, 0), V3(2, 0, 0));
  ASSERT_TRUE(t.centHnd.object);
  EXPECT_EQ(t.centHnd.object->pos, V3(1, 0, 0));
  // Stands in for a press on the centre handle; the drag acts on whichever handle hnd points to.
  t.hnd = t.centHnd.object;
  At(V3(2, 0, 0));
  EXPECT_EQ(t.MouseMove(e, *scene), 9);
  // The drag shifts the centre from x = 1 to x = 2, and both ends follow by the same step, so the
  // length of 2 is kept.
  t.Refresh();
  EXPECT_EQ(t.pivotHnd.object->pos, V3(1, 0, 0));
  EXPECT_EQ(t.dirHnd.object->pos, V3(3, 0, 0));
  EXPECT_EQ(t.centHnd.object->pos, V3(2, 0, 0));
}

TEST_F(VectorToolTest, PlainHandlesFollowTheOffset) {
  // Must come before the clicks, since the kind of handle is settled when the handle is made.
  SetMode(0);
  *t.TagAt(VectorTool::TAG_MODE)->IntDirt() = 4;
  Clicks(V3(0, 0, 0), V3(0, 0, 4));
  ASSERT_TRUE(t.dirHnd.object && t.centHnd.object);
  EXPECT_FALSE(t.dirHnd.object->IsCsHnd());
  EXPECT_FALSE(t.centHnd.object->IsCsHnd());
  EXPECT_EQ(t.centHnd.object->pos, V3(0, 0, 2)) << "halfway along the offset";
  // The pivot stays while the offset shrinks from 4 to 2 along z. The centre follows to 1 after
  // the Refresh.
  t.ChangeDist(2);
  t.Refresh();
  EXPECT_EQ(t.dirHnd.object->pos, V3(0, 0, 2));
  EXPECT_EQ(t.centHnd.object->pos, V3(0, 0, 1));
}

}  // namespace

namespace {

TEST_F(VectorToolTest, OverlaysByMode) {
  *t.TagAt(VectorTool::TAG_MODE)->IntDirt() = 3;
  Clicks(V3(0, 0, 0), V3(4, 0, 0));
  ASSERT_TRUE(t.scaleHnd.object);
  // The vector runs along x from 0 to 4, so the perpendicular from (1, 0, 2) meets it at (1, 0,
  // 0).
  t.scaleHnd.object->pos = V3(1, 0, 2);
  RecordingViewport top(1, 0.01);
  t.DrawHelpers(top, false);
  ASSERT_EQ(top.CountLines(6), 1);
  for (const auto& l : top.lines)
    if (l.col == 6) { EXPECT_EQ(l.b, V3(1, 0, 0)) << "the scale point's foot on the vector"; }
  EXPECT_EQ(top.CountLines(0), 1) << "the vector as a line";
  EXPECT_EQ(top.CountLines(1), 0);

  // A second tool left in the default mode 1, for contrast: its vector is drawn as an arrow in
  // colour 1 instead of a plain line in colour 0.
  VectorTool arrow;
  At(V3(0, 0, 0));
  arrow.MouseDown(e, *scene);
  arrow.Refresh();
  At(V3(4, 0, 0));
  arrow.MouseDown(e, *scene);
  RecordingViewport v(1, 0.01);
  arrow.DrawHelpers(v, false);
  EXPECT_EQ(v.CountLines(1), 4) << "mode 1: an arrow, shaft and head";
  EXPECT_EQ(v.CountLines(0), 0);
}

}  // namespace

}  // namespace vector_tool_test
