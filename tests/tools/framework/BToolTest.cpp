// What a tool tells the host about its handles, and the cell it hangs in.
#include "tools/framework/BTool.h"

#include <gtest/gtest.h>

#include <climits>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/Choice.h"
#include "options/Options.h"
#include "support/PlainViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/BEvent.h"

namespace {

using V3 = Vec3<double>;

class PlainEvent : public BEvent {
 public:
  int SnapPlatfLenght(double&) override { return 0; }
  Vec3<double> SnapPlatfPnt() override { return V3(); }
};

// A choice with a box, holding a tool in a tag.
class BoxChoice : public Choice {
 public:
  bool CalcVptBox(BBox2D<double>& box, const Viewport&) override {
    box.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(10, 10));
    return true;
  }
};

using BToolTest = OptionsFixture;

TEST_F(BToolTest, HandlesForTheHost) {
  CsTool tool;
  PlainEvent e;
  e.eventRay = BRay<double>(V3(1, 2, 3), V3(0, 0, 1));
  V3 pos(9, 9, 9);
  EXPECT_EQ(tool.HndCount(), 1);
  EXPECT_EQ(tool.Handle(e, pos, 5), 0);
  EXPECT_EQ(pos, V3(9, 9, 9)) << "untouched without an active handle";

  Hnd a(V3(), 3), b(V3(), 0);
  tool.hnds.AddEmptyM(2) = &a;
  tool.hnds.AddEmptyM(2) = &b;
  tool.hnd = &a;
  EXPECT_EQ(tool.HndCount(), 2);
  EXPECT_EQ(tool.Handle(e, pos, 0), 4) << "rank + 1, whatever the index";
  EXPECT_EQ(pos, V3(1, 2, 3));
  tool.toolButs.selected = 0;
  EXPECT_EQ(tool.HndCount(), 1) << "a pressed work-plane button";
  tool.toolButs.selected = -1;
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
  owner.ConnectTagParent(*t);
  ASSERT_EQ(tool->ParentChoiceC(), &owner);

  // A group on the parent's box: anchored beyond its min-y edge.
  PlainViewport vp(1, 0.5);
  Tag* flag = owner.AddTag("Flag", new IntCell());
  ButGroup& g = tool->buttons.AddGrpM(2, 4, 6, Vec2<int>(0, -30));
  g.AddBut(new BoolBut("x", *flag, Vec2<int>(0, 0)), 1);
  BBox2D<double> box;
  ASSERT_TRUE(g.CalcVptBox(box, vp, tool->buttons.tool));
  EXPECT_EQ(box.max.y, -15);
  EXPECT_EQ(box.min.x, -5);
}

}  // namespace
