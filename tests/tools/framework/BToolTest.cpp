// What a tool tells the host about its handles, and the cell it hangs in.
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/Choice.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "mesh/MeshFixtures.h"
#include "options/GlobalOpt.h"
#include "options/Options.h"
#include "support/PlainViewport.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/BEvent.h"
#include "view/Buttons.h"

namespace b_tool_test {

namespace {

using V3 = Vec3<double>;

// Supplies the two host answers the base event asks for; both are neutral, as these tests use the
// event just for its ray, view and mouse points.
class PlainEvent : public BEvent {
 public:
  int SnapPlatfLenght(double&) override { return 0; }
  Vec3<double> SnapPlatfPnt() override { return V3(); }
};

// A choice with a box, holding a tool in a tag.
class BoxChoice : public Choice {
 public:
  bool CalcVptBox(BBox2D<double>& box, const Viewport&) override {
    // A fixed box from (0, 0) to (10, 10), against which the anchor of a button group can be
    // worked out by hand.
    box.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(10, 10));
    return true;
  }
};

using BToolTest = OptionsFixture;

TEST_F(BToolTest, HandlesForTheHost) {
  CsTool tool;
  PlainEvent e;
  e.eventRay = BRay<double>(V3(1, 2, 3), V3(0, 0, 1));
  // A marker value, so that a write to pos without an active handle would show.
  V3 pos(9, 9, 9);
  EXPECT_EQ(tool.HndCount(), 1);
  EXPECT_EQ(tool.Handle(e, pos, 5), 0);
  EXPECT_EQ(pos, V3(9, 9, 9)) << "untouched without an active handle";

  Hnd a(V3(), 3), b(V3(), 0);
  tool.hnds.AddEmptyM(2) = &a;
  tool.hnds.AddEmptyM(2) = &b;
  tool.hnd = &a;
  EXPECT_EQ(tool.HndCount(), 2);
  // Handle returns 0 for no active handle, so ranks are shifted up by one: rank 3 gives 4. The
  // position comes from the event ray's origin, not from the handle, which sits at the origin
  // here.
  EXPECT_EQ(tool.Handle(e, pos, 0), 4) << "rank + 1, whatever the index";
  EXPECT_EQ(pos, V3(1, 2, 3));
  tool.toolButs.selected = 0;
  EXPECT_EQ(tool.HndCount(), 1) << "a pressed work-plane button";
  tool.toolButs.selected = -1;
  // Adding one to the largest int would overflow, so the result has to stop at INT_MAX.
  Hnd top(V3(), INT_MAX);
  tool.hnd = &top;
  EXPECT_EQ(tool.Handle(e, pos, 0), INT_MAX) << "no overflow";
}

TEST_F(BToolTest, ParentChoiceIsTheCellOfItsTag) {
  CsTool loose;
  EXPECT_EQ(loose.ParentChoiceC(), nullptr);
  BoxChoice owner;
  CsTool* tool = new CsTool();
  Tag* t = owner.AddTag("Tool", tool);
  // Links the tag back to its owner; ParentChoiceC follows that link from the tool, and a tool
  // outside any tag gets null.
  owner.ConnectTagParent(*t);
  ASSERT_EQ(tool->ParentChoiceC(), &owner);

  // A group on the parent's box: anchored beyond its min-y edge.
  PlainViewport vp(1, 0.5);
  Tag* flag = owner.AddTag("Flag", new IntCell());
  // The offset of -30 is in pixels; at 0.5 units a pixel it is 15 units, so the group's top lies
  // 15 below the parent's edge at y = 0.
  ButGroup& g = tool->buttons.AddGrpM(2, 4, 6, Vec2<int>(0, -30));
  g.AddBut(new BoolBut("x", *flag, Vec2<int>(0, 0)), 1);
  BBox2D<double> box;
  ASSERT_TRUE(g.CalcVptBox(box, vp, tool->buttons.tool));
  EXPECT_EQ(box.max.y, -15);
  EXPECT_EQ(box.min.x, -5);
}

// A tool of the base alone: phased on demand, its frame set by the test.
class BareTool : public BTool {
 public:
  // Lets a test switch IsPhased directly, as Draw shows the cage just while it is true.
  bool phased = false;
  CSys<double> cs{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(4, 5, 6)};
  bool CalcToolCSys(CSys<double>& out) override {
    out = cs;
    return true;
  }
  bool IsPhased() const override { return phased; }
};

class PivotableHnd : public Hnd {
 public:
  using Hnd::Hnd;
  bool CanBePivot() const override { return true; }
};

TEST_F(BToolTest, FreshToolAndFrameInHostHandedness) {
  BareTool tool;
  ASSERT_EQ(tool.tags.count, 1);
  EXPECT_STREQ(tool.CellName(), "BTool");
  EXPECT_EQ(tool.TagAt(BTool::TAG_FIX)->Int(), 0);
  EXPECT_EQ(tool.hnds.count, 0);
  EXPECT_EQ(tool.cageStart.count, 0);
  EXPECT_EQ(tool.toolButs.buttons.count, 0);
  EXPECT_EQ(tool.toolButs.selected, -1);

  Tag& fix = *tool.TagAt(BTool::TAG_FIX);
  *fix.IntM() = 1;
  // Cleared first, so that the dirty mark checked below can come from FixDefault alone.
  fix.flags = 0;
  tool.FixDefault();
  EXPECT_EQ(fix.Int(), 0);
  EXPECT_TRUE(fix.IsDirty());

  CSys<double> plain, platf;
  ASSERT_TRUE(tool.CalcToolCSys(plain));
  ASSERT_TRUE(tool.CalcToolCSysPlatf(platf));
  EXPECT_EQ(platf.I, plain.I);
  EXPECT_EQ(platf.J, plain.J);
  // Turning one axis around switches the frame between right- and left-handed; the other two axes
  // and the origin must stay, or the tool would move.
  EXPECT_EQ(platf.K, -plain.K);
  EXPECT_EQ(platf.O, plain.O);
}

TEST_F(BToolTest, CageOfATriangleDrawsOnlyWhilePhased) {
  meshfix::FaceStore store;
  GObj obj(store);
  AddPolygon(obj, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  BareTool tool;
  tool.AddGizmoCage(obj.polys);
  ASSERT_EQ(tool.cageStart.count, 3);
  ASSERT_EQ(tool.cageEnd.count, 3);
  // Start and end points lie in two lists matched by index, and the third pair closes the triangle
  // back to its first corner.
  const V3 want[3][2] = {{V3(0, 0, 0), V3(1, 0, 0)}, {V3(1, 0, 0), V3(0, 1, 0)}, {V3(0, 1, 0), V3(0, 0, 0)}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tool.cageStart.items[i], want[i][0]) << i;
    EXPECT_EQ(tool.cageEnd.items[i], want[i][1]) << i;
  }

  RecordingViewport vp;
  tool.Draw(vp, true, false);
  EXPECT_EQ(vp.CountLines(0), 0) << "idle";
  tool.phased = true;
  tool.Draw(vp, true, false);
  EXPECT_EQ(vp.CountLines(0), 3);

  tool.Reset();
  EXPECT_EQ(tool.cageStart.count, 0);
  EXPECT_EQ(tool.cageEnd.count, 0);
}

TEST_F(BToolTest, DrawsHandlesAndTheActivePivot) {
  BareTool tool;
  tool.phased = true;
  PivotableHnd pivot(V3(1, 1, 1), 0);
  Hnd plain(V3(2, 2, 2), 1);
  tool.hnds.AddEmptyM(2) = &pivot;
  tool.hnds.AddEmptyM(2) = &plain;
  RecordingViewport vp;

  // The calls with false come first, while the recording is still empty, so that no Clear is
  // needed before the next draw.
  tool.Draw(vp, false, false);
  EXPECT_TRUE(vp.pnts.empty()) << "handles only with the first flag";
  tool.Draw(vp, true, false);
  EXPECT_EQ(vp.pnts.size(), 2u);
  EXPECT_EQ(vp.CountPnts(5), 0) << "no active handle";

  vp.Clear();
  tool.hnd = &pivot;
  tool.Draw(vp, true, false);
  // The active pivot is marked in colour 5 on top of its normal point. The mark is drawn last,
  // which is why back() finds it.
  ASSERT_EQ(vp.CountPnts(5), 1);
  EXPECT_EQ(vp.pnts.back().brush, 3);
  EXPECT_EQ(vp.pnts.back().p, V3(1, 1, 1));

  vp.Clear();
  // The mark needs an active handle that can be a pivot and is not disabled; this step and the
  // next take away one condition at a time.
  pivot.Disable();
  tool.Draw(vp, true, false);
  EXPECT_EQ(vp.CountPnts(5), 0) << "a disabled pivot is not marked";
  vp.Clear();
  tool.hnd = &plain;
  tool.Draw(vp, true, false);
  EXPECT_EQ(vp.CountPnts(5), 0) << "a handle that cannot be a pivot";
}

TEST_F(BToolTest, ThresholdFromTheHandleBox) {
  struct Case {
    const char* name;
    std::vector<V3> at;
    double want;
  };
  // The threshold is a ten-thousandth of the box diagonal: (3, 4, 0) gives 5 and so 0.0005. Where
  // the diagonal is zero or there is no box, it falls back to 1e-10, so that it stays positive and
  // finite.
  for (const Case& c : {Case{"diagonal 5", {V3(0, 0, 0), V3(3, 4, 0), V3(1, 1, 0)}, 0.0005},
                        Case{"coinciding", {V3(2, 2, 2), V3(2, 2, 2)}, 1e-10},
                        Case{"none", {}, 1e-10}}) {
    BareTool tool;
    // Keeps the handles alive during the checks, since the tool's list refers to them without
    // owning them.
    std::vector<std::unique_ptr<Hnd>> own;
    for (const V3& p : c.at) {
      own.push_back(std::make_unique<Hnd>(p));
      tool.hnds.AddEmptyM(2) = own.back().get();
    }
    EXPECT_NEAR(tool.CalcThresh(), c.want, 1e-15) << c.name;
    EXPECT_TRUE(std::isfinite(tool.CalcThresh())) << c.name;
  }
}

class OriginLikeHnd : public Hnd {
 public:
  using Hnd::Hnd;
  bool IsOriginHnd() const override { return true; }
};

TEST_F(BToolTest, ViewBoxOfTheHandlesAlongTheViewLeavesOriginHandlesOut) {
  BareTool tool;
  Hnd a(V3(1, 2, 5)), b(V3(-3, 4, -1));
  OriginLikeHnd origin(V3(100, 100, 100));
  Hnd* gone = new Hnd(V3(50, 50, 0));
  // The cast gives the braced list a single element type, without which it would not compile. The
  // handle deleted next leaves a dead entry in the list, and CalcBoxVpt has to pass over it
  // without a Reset beforehand.
  for (Hnd* h : {&a, static_cast<Hnd*>(&origin), gone, &b}) tool.hnds.AddEmptyM(2) = h;
  delete gone;

  // A view of its own frame, the plane z = 0: along its normal the handles drop their z.
  RecordingViewport own(7, 0.1);
  own.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
  BBox2D<double> box = tool.CalcBoxVpt(own);
  EXPECT_TRUE(box.valid);
  // Just a and b count: x runs from -3 to 1 and y from 2 to 4. The origin handle at 100 or the
  // dead one at 50 would stretch the box visibly.
  EXPECT_EQ(box.min, Vec2<double>(-3, 2));
  EXPECT_EQ(box.max, Vec2<double>(1, 4));

  // A perspective view casts along its camera's direction, here tilted a quarter in x.
  RecordingViewport persp(6, 0.1);
  persp.viewCs = own.viewCs;
  persp.camRay = BRay<double>(V3(0, 0, 10), V3(1, 0, -1));
  box = tool.CalcBoxVpt(persp);
  EXPECT_NEAR(box.min.x, -4, 1e-12);  // (-3, 4, -1) back up by 1 along (1, 0, -1)
  EXPECT_NEAR(box.max.x, 6, 1e-12);   // (1, 2, 5) down by 5
  EXPECT_NEAR(box.min.y, 2, 1e-12);
  EXPECT_NEAR(box.max.y, 4, 1e-12);

  BareTool none;
  box = none.CalcBoxVpt(own);
  // An empty box has its minimum above its maximum, so callers must test for that before using it
  // as an area.
  EXPECT_GT(box.min.x, box.max.x) << "no handle leaves the box empty";
}

TEST_F(BToolTest, ResetDropsDeadHandlesInOrder) {
  BareTool tool;
  Hnd a(V3(), 0), c(V3(), 2);
  Hnd* b = new Hnd(V3(), 1);
  tool.hnds.AddEmptyM(2) = &a;
  tool.hnds.AddEmptyM(2) = b;
  tool.hnds.AddEmptyM(2) = &c;
  delete b;
  // Removes the entry of the deleted handle and closes the gap; a and c keep their relative order,
  // which index-based use of the list relies on.
  tool.Reset();
  ASSERT_EQ(tool.hnds.count, 2);
  EXPECT_EQ(tool.hnds.items[0]->Obj(), &a);
  EXPECT_EQ(tool.hnds.items[1]->Obj(), &c);
  BBox<double> box = tool.CalcBox();
  EXPECT_EQ(box.min, V3());
}

TEST_F(BToolTest, MouseGoesToTheButtonStripsOnlyWhileEnabled) {
  BareTool tool;
  IntCell* flagCell = new IntCell();
  Tag* flag = tool.AddTag("Flag", flagCell);
  PlainViewport vp(1, 0.5);
  vp.viewBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(100, 100));
  PlainEvent e;
  e.view = &vp;
  tool.buttons.first->AddBut(new BoolBut("x", *flag, Vec2<int>(0, 0)), 1);
  // Inside the first group's button, near the lower right corner of the 100 by 100 view. Press and
  // event point agree, so the release below counts as a click on the same button.
  e.eventVpt = e.pressVpt = Vec2<double>(90, 10);
  LwScene scene;
  EXPECT_EQ(tool.MouseHover(e), 5);
  EXPECT_EQ(tool.MouseDown(e, scene), 2);
  EXPECT_EQ(tool.MouseMove(e, scene), 4);
  EXPECT_EQ(tool.MouseUp(e, scene), 3);
  // One full press and release has switched the flag from 0 to 1.
  EXPECT_EQ(flagCell->value, 1);

  *g_opt.object->Global()->TagAt(GlobalOpt::TAG_BUTTONS_ENABLED)->IntM() = 0;
  EXPECT_EQ(tool.MouseHover(e), 0);
  EXPECT_EQ(tool.MouseDown(e, scene), 0);
  EXPECT_EQ(tool.MouseMove(e, scene), 0);
  EXPECT_EQ(tool.MouseUp(e, scene), 0);
  // Had the second round reached the button, the flag would have switched again; it keeps its 1,
  // and the zeros above tell the host that the tool took no part.
  EXPECT_EQ(flagCell->value, 1);
  vp.lines = 0;
  tool.Draw(vp, true, false);
  EXPECT_EQ(vp.lines, 0) << "no strip drawn";
}

}  // namespace

}  // namespace b_tool_test
