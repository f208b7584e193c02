// The grid input: its handles after the first click, the sizes its handles set, the frame its
// direction handle turns, its count buttons and its helpers.
#include "tools/clone/ArrayTool.h"

#include <gtest/gtest.h>


#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "support/RecordingViewport.h"
#include "tools/framework/Constr.h"
#include "tools/framework/GroundClicks.h"
#include "view/CsHnd.h"
#include "view/UcsBut.h"
#include "view/Ucs.h"

namespace array_tool_test {

namespace {

using V3 = Vec3<double>;

// One length check covers all three coordinates at once, and on failure the message prints a
// alone, so pass the measured value first.
void ExpectNear(const V3& a, const V3& b, const char* what) {
  EXPECT_NEAR((a - b).Length(), 0, 1e-9) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

// GoogleTest builds a new fixture for each test, so the tool starts unclicked. Click fills cs, but
// DragTo leaves it alone: after a drag that turns the frame, read the frame again with
// CalcToolCSys.
class ArrayToolTest : public GroundClicks {
 protected:
  ArrayTool t;
  CSys<double> cs;

  // The first click at p, the handles placed, the frame read.
  void Click(const V3& p) {
    At(p);
    // A failed ASSERT here leaves only Click, not the calling test, which then runs on with cs
    // unset or from an earlier click.
    ASSERT_EQ(t.MouseDown(e, *scene), 7);
    t.Refresh();
    ASSERT_TRUE(t.CalcToolCSys(cs));
  }
  // Drags handle h to p.
  void DragTo(Hnd* h, const V3& p) {
    // The handle is made the active one directly, with no picking. Without this the move would go
    // to whichever handle was active before, which after a first click is the pivot.
    t.hnd = h;
    At(p);
    EXPECT_EQ(t.MouseMove(e, *scene), 9);
    t.Refresh();
  }
  void SetSizeHnd(bool on) {
    // The static_cast checks nothing and relies on this tag holding a BoolCell. The tests set the
    // flag before Click, whose Refresh then places handles accordingly.
    static_cast<BoolCell*>(t.TagAt(ArrayTool::TAG_SIZE_HND)->value.object)->value = on;
  }
};

TEST_F(ArrayToolTest, TagsAndDefaults) {
  ASSERT_EQ(t.tags.count, 18);
  EXPECT_STREQ(t.TagAt(15)->name.Text(), "SizeX");
  EXPECT_STREQ(t.TagAt(16)->name.Text(), "SizeY");
  EXPECT_STREQ(t.TagAt(17)->name.Text(), "SizeHnd");
  EXPECT_TRUE(t.SizeHnd());
  // Both settings are moved off their defaults first, so that DefaultTags has something to
  // restore.
  static_cast<DblCell*>(t.TagAt(ArrayTool::TAG_SIZE_X)->value.object)->value = 4;
  SetSizeHnd(false);
  // A second allocation on a tool that already has its tags must not append another set.
  t.AllocTags();
  EXPECT_EQ(t.tags.count, 18);
  t.DefaultTags();
  EXPECT_EQ(t.SizeX(), 0);
  EXPECT_TRUE(t.SizeHnd());
}

TEST_F(ArrayToolTest, FirstClickMakesThePivotAndTheSizeHandles) {
  Click(V3(1, 0, 2));
  EXPECT_EQ(t.Phase(), 1);
  ASSERT_TRUE(t.pivotHnd.object && t.sizeXHnd.object && t.sizeYHnd.object && t.dirHnd.object);
  EXPECT_EQ(t.pivotHnd.object->GetCsHndType(), 0x400020);
  EXPECT_EQ(t.pivotHnd.object->rank, 0);
  for (const Hnd* h : {t.sizeXHnd.object, t.sizeYHnd.object}) {
    EXPECT_EQ(h->GetCsHndType(), 0x20);
    EXPECT_EQ(h->rank, 2);
  }
  EXPECT_EQ(t.dirHnd.object->GetCsHndType(), 8);
  // The cell's key is compared before the cast to PivConstr, since static_cast would accept any
  // other constraint too.
  const Constr* c = t.dirHnd.object->constr.object;
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->CellSKey(), PivConstr::SKEY);
  EXPECT_EQ(static_cast<const PivConstr*>(c)->pivot.Obj(), t.pivotHnd.object);
  EXPECT_EQ(t.hnd.Obj(), t.pivotHnd.object);
  ExpectNear(cs.O, V3(1, 0, 2), "frame origin");
  EXPECT_TRUE(t.IsPivot());

  t.Reset();
  EXPECT_FALSE(t.pivotHnd.object || t.sizeXHnd.object || t.sizeYHnd.object || t.dirHnd.object);
  EXPECT_FALSE(t.IsPhased());
  // Entries still listed after Reset must refer to living handles; an empty list passes as well.
  for (int i = 0; i < t.hnds.count; ++i) EXPECT_TRUE(t.hnds.items[i] && t.hnds.items[i]->Obj());
}

TEST_F(ArrayToolTest, WithoutSizeHandlesOnlyThePivotAndTheFrameAxes) {
  SetSizeHnd(false);
  Click(V3(0, 0, 0));
  EXPECT_TRUE(t.pivotHnd.object);
  EXPECT_FALSE(t.sizeXHnd.object || t.sizeYHnd.object || t.dirHnd.object);
  RecordingViewport vp(1, 0.01);
  t.DrawHelpers(vp, true);
  EXPECT_GT(vp.CountLines(1), 0) << "the frame's axes";
  EXPECT_EQ(vp.CountLines(0), 0);

  // With size handles: a line to each, its label, and the distances on request.
  SetSizeHnd(true);
  // This tool is never clicked; it serves the last check, that nothing is drawn without a frame.
  ArrayTool u;
  // Reset takes the tool back to before its first click, so Click counts as a first click again,
  // this time with size handles on.
  t.Reset();
  Click(V3(0, 0, 0));
  DragTo(t.sizeXHnd.object, cs.O + cs.I * 2);
  RecordingViewport plain(1, 0.01), dims(1, 0.01);
  t.DrawHelpers(plain, false);
  EXPECT_EQ(plain.CountLines(0), 2);
  EXPECT_EQ(plain.TextsIn(1), (std::vector<std::string>{"x", "y"}));
  t.DrawHelpers(dims, true);
  // Lines and texts are added together, so the check holds whichever of them the distances use.
  EXPECT_GT(dims.lines.size() + dims.texts.size(), plain.lines.size() + plain.texts.size());
  RecordingViewport before(1, 0.01);
  u.DrawHelpers(before, true);
  EXPECT_TRUE(before.lines.empty() && before.texts.empty()) << "nothing before the first click";
}

TEST_F(ArrayToolTest, SizeHandlesSetSignedSizesAndTheDirectionHandleTurnsTheFrame) {
  Click(V3(1, 0, 2));
  DragTo(t.sizeXHnd.object, cs.O + cs.I * 4 + cs.J * 0.5);
  EXPECT_NEAR(t.SizeX(), 4, 1e-9) << "the projection on X";
  ExpectNear(t.dirHnd.object->pos, cs.O + cs.I * 2, "direction handle halfway");
  DragTo(t.sizeYHnd.object, cs.O + cs.J * 3);
  EXPECT_NEAR(t.SizeY(), 3, 1e-9);

  // Across the pivot: a negative size, the direction handle on that side too.
  DragTo(t.sizeXHnd.object, cs.O - cs.I * 3);
  EXPECT_NEAR(t.SizeX(), -3, 1e-9);
  ExpectNear(t.sizeXHnd.object->pos, cs.O - cs.I * 3, "X size handle");
  ExpectNear(t.dirHnd.object->pos, cs.O - cs.I * 1.5, "direction handle");

  // The direction handle turns the frame about the pivot; the size handles follow.
  const CSys<double> before = cs;
  // SizeX is still -3 here, so the direction handle starts on the negative side. The new X axis
  // nevertheless points at the drag target, and the X size handle, keeping its sign, ends up
  // opposite it.
  DragTo(t.dirHnd.object, before.O + before.J * 2);
  CSys<double> turned;
  ASSERT_TRUE(t.CalcToolCSys(turned));
  ExpectNear(turned.O, before.O, "the pivot stays");
  ExpectNear(turned.I, before.J, "X turned towards the handle");
  ExpectNear(t.sizeXHnd.object->pos, turned.O - turned.I * 3, "X size handle follows");
  ExpectNear(t.sizeYHnd.object->pos, turned.O + turned.J * 3, "Y size handle follows");
}

TEST_F(ArrayToolTest, CountButtonsStepTheirCountsNeverBelowOne) {
  HCell counts;
  Tag* tags[3];
  for (int k = 0; k < 3; ++k) {
    IntCell* c = new IntCell();
    // Starting at 1 lets the first press of a minus button test the lower limit.
    c->value = 1;
    tags[k] = counts.AddTag(("c" + std::to_string(k)).c_str(), c);
  }
  t.IniHandlesButtons(*tags[0], *tags[1], *tags[2]);
  t.IniHandlesButtons(*tags[0], *tags[1], *tags[2]);
  ASSERT_EQ(t.toolButs.buttons.count, 4) << "made once";
  EXPECT_STREQ(t.decX->label.Text(), " - ");
  EXPECT_STREQ(t.incY->label.Text(), " + ");
  Click(V3(0, 0, 0));
  DragTo(t.sizeXHnd.object, cs.O + cs.I * 3);
  DragTo(t.sizeYHnd.object, cs.O + cs.J * 3);
  EXPECT_EQ(t.decX->hnd.Obj(), t.sizeXHnd.object);
  EXPECT_EQ(t.incY->hnd.Obj(), t.sizeYHnd.object);

  RecordingViewport vp(1, 0.01);
  // Presses a button at its centre, the midpoint of the opposite corners 0 and 2, with a ray that
  // starts one unit along K and runs back against it. The check inside is an EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  const auto press = [&](SSlave<UcsBut>& b) {
    VectorArray<Vec3<double>, double> pts;
    EXPECT_TRUE(b->GenerateFrame(pts, vp));
    V3 centre = (pts.items[0] + pts.items[2]) * 0.5;
    TestEvent ev;
    ev.view = &vp;
    ev.eventRay = BRay<double>(centre + cs.K, cs.K * -1.0);
    return b->MouseDown(ev);
  };
  struct Case {
    SSlave<UcsBut>* button;
    int tag, expect;
  };
  // The counts carry over from case to case, so the order matters: X goes 1, 1, 2, 3, 2 and Y goes
  // 1, 1, 2.
  for (const Case& c : {Case{&t.decX, 0, 1}, Case{&t.incX, 0, 2}, Case{&t.incX, 0, 3}, Case{&t.decX, 0, 2},
                        Case{&t.decY, 1, 1}, Case{&t.incY, 1, 2}}) {
    EXPECT_TRUE(press(*c.button));
    EXPECT_EQ(tags[c.tag]->Int(), c.expect);
  }
  EXPECT_EQ(tags[2]->Int(), 1) << "no Z buttons";
}

}  // namespace

}  // namespace array_tool_test
