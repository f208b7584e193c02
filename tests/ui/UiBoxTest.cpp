/*
 * Builds small trees of boxes by hand and checks how they share space, react to the pointer, take
 * messages and draw. A box's LayoutCell holds its length along the parent's axis; a layout pass
 * first shares the parent's length over the children and then gives each child its Box. Layout 0
 * is a row, 1 a column and -1 a leaf. y grows upward, so a column fills from its largest y down
 * and the title lies at the top. A box needs a valid Box before a layout pass or pointer event
 * means anything, so most tests call SetBox first.
 */
#include "ui/UiBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiFixture.h"
#include "cells/Crc64.h"
#include "ui/UiImage.h"
#include "ui/UiPanel.h"
#include "ui/UiRoot.h"
#include "ui/UiSplitter.h"

namespace ui_box_test {

using uitest::UiTest;

namespace {

// The valid flag has to be set as well: a box whose rectangle is invalid takes no events.
FltBox2 Rect(float x0, float y0, float x1, float y1) {
  FltBox2 b;
  b.value.min = Vec2<float>(x0, y0);
  b.value.max = Vec2<float>(x1, y1);
  b.value.valid = true;
  return b;
}

// A box with children of the given sizes, laid out over box.
UiBox* Parent(int32_t layout, std::initializer_list<e_UiBoxSize> sizes) {
  // Neither sets a rectangle nor runs a layout; the caller does both and owns the result.
  auto* p = new UiBox(layout, e_UiBoxSize(0));
  for (const e_UiBoxSize& s : sizes) p->ConnectAdd(new UiBox(-1, s));
  return p;
}

e_UiBoxSize Relative(float weight) {
  e_UiBoxSize s(6);
  s.param.IniRatio(weight);
  return s;
}

// Absolute, free between lo and hi.
e_UiBoxSize Ranged(float value, float lo, float hi) {
  // The parameter is overwritten at once, so the kind passed here does not decide the size.
  e_UiBoxSize s(6);
  s.param.IniRatio(value, lo, hi);
  // Must come after IniRatio, which supplies the range but marks the size as relative. Fixed mode
  // with lo below hi gives an absolute child that can still stretch and shrink.
  s.param.mode = PARAM_FIXED;
  return s;
}

// Reads the lengths stored by the last sharing, splitters included, and not the placed rectangles.
std::vector<float> Lengths(const UiBox& b) {
  std::vector<float> v;
  for (int i = 0; i < b.children.count; ++i) v.push_back(b.ChildBox(i)->LayoutCell().value);
  return v;
}

}  // namespace

TEST_F(UiTest, BoxTagsAndSizeKinds) {
  UiBox b;
  ASSERT_EQ(b.tags.count, 5);
  const char* names[] = {"Box", "ChildLayoutType", "Layout", "BoxTitle", "Visible"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(b.tags.items[i]->name.Text(), names[i]);
  EXPECT_FALSE(b.Box().valid);
  EXPECT_EQ(b.ChildLayoutType(), 1);
  EXPECT_EQ(b.Visible(), 1);
  b.AllocTags();  // creates only what is missing
  EXPECT_EQ(b.tags.count, 5);
  struct Kind {
    int32_t kind;
    float value;
    int32_t mode;
  };
  // Kind 77 is unknown and must behave like kind 0. The fixed kinds have no room at all: minimum,
  // maximum and value are the same.
  for (Kind k : {Kind{0, 100, PARAM_RATIO}, Kind{1, 10, PARAM_FIXED}, Kind{2, 20, PARAM_FIXED}, Kind{3, 40, PARAM_FIXED},
                 Kind{4, 1, PARAM_FIXED}, Kind{5, 5, PARAM_FIXED}, Kind{77, 100, PARAM_RATIO}}) {
    UiBox s(0, e_UiBoxSize(k.kind));
    const FltParamCell& l = s.LayoutCell();
    EXPECT_EQ(l.value, k.value) << "kind " << k.kind;
    EXPECT_EQ(l.initial, k.value) << "kind " << k.kind;
    EXPECT_EQ(l.mode, k.mode) << "kind " << k.kind;
    if (k.mode == PARAM_FIXED) {
      EXPECT_EQ(UiBox::LayoutMin(l), k.value);
      EXPECT_EQ(UiBox::LayoutMax(l), k.value);
    }
  }
  UiBox greedy(0, e_UiBoxSize::GreedyMin(60));
  // The starting share is the usual 100; only the lower bound differs from a plain relative child.
  EXPECT_EQ(greedy.LayoutCell().initial, 100);
  EXPECT_EQ(UiBox::LayoutMin(greedy.LayoutCell()), 60);
  EXPECT_TRUE(greedy.IsFixedSize() == false);
  UiBox fixed(0, e_UiBoxSize::Fixed(33));
  EXPECT_EQ(fixed.LayoutCell().value, 33);
  EXPECT_TRUE(fixed.IsFixedSize());
  EXPECT_FALSE(fixed.IsFlexible());
}

TEST_F(UiTest, LayoutSharesTheLengthOverTheChildren) {
  // Vertical, titled, two relative children: 175 shared below the 25-high title band.
  std::unique_ptr<UiBox> titled(Parent(1, {e_UiBoxSize(0), e_UiBoxSize(0)}));
  titled->TitleCell().value.SetString("T");
  titled->SetBox(Rect(0, 0, 100, 200));
  titled->RefreshLayout();
  EXPECT_EQ(Lengths(*titled), (std::vector<float>{87.5f, 87.5f}));
  const BBox2D<float>& first = titled->ChildBox(0)->Box();
  // The first child lies at the top, directly under the title band: from 200 - 25 = 175 down to
  // 87.5.
  EXPECT_EQ(first.max.y, 175);
  EXPECT_EQ(first.min.y, 87.5f);
  EXPECT_EQ(first.min.x, 0);
  EXPECT_EQ(first.max.x, 100);
  EXPECT_TRUE(first.valid);

  struct Case {
    // The children from index first to the last one share length; those before first are left
    // alone.
    const char* what;
    int32_t layout;
    std::vector<e_UiBoxSize> sizes;
    std::vector<float> before;  // values set before sharing (empty: as made)
    int first;
    float length;
    std::vector<float> want;
  };
  // First case: 200 - 20 leaves 180, and weights 100 to 300 would give 45 and 135; 45 is under the
  // minimum, so the split is 60 and 120. Second: the minima 30 + 30 already exceed 40, so the
  // relative child keeps its 33. Third: of 160 the last child takes its maximum 100 and the first
  // gets 60. Fourth: child 0 keeps 40 and child 1 is filled before child 2. Fifth: 300 of the 500
  // stays unused.
  const std::vector<Case> cases = {
      {"fixed, relative with a minimum, relative", 1,
       {e_UiBoxSize::Fixed(20), e_UiBoxSize::GreedyMin(60), Relative(300)}, {}, 0, 200, {20, 60, 120}},
      {"below the minima: absolute to their minima, relative kept", 0,
       {Ranged(50, 30, 80), Relative(100), Ranged(50, 30, 80)}, {50, 33, 50}, 0, 40, {30, 33, 30}},
      {"no relative child, first index 0: the last child first", 0,
       {Ranged(40, 10, 100), Ranged(40, 10, 100)}, {}, 0, 160, {60, 100}},
      {"no relative child, first index above 0: the first of the interval first", 0,
       {Ranged(40, 10, 100), Ranged(40, 10, 100), Ranged(40, 10, 100)}, {}, 1, 160, {40, 100, 60}},
      {"no relative child beyond the maxima: all at their maxima", 0,
       {Ranged(40, 10, 100), Ranged(40, 10, 100)}, {}, 0, 500, {100, 100}},
  };
  for (const Case& c : cases) {
    UiBox p(c.layout, e_UiBoxSize(0));
    for (const e_UiBoxSize& s : c.sizes) p.ConnectAdd(new UiBox(-1, s));
    // Distinct starting values show whether a length was kept or computed anew.
    for (size_t i = 0; i < c.before.size(); ++i) p.ChildBox(int(i))->LayoutCell().value = c.before[i];
    // The last index is inclusive. The call works on stored lengths alone, so these parents need
    // no rectangle.
    p.RefreshParamCellInterval(c.first, p.children.count - 1, c.length);
    EXPECT_EQ(Lengths(p), c.want) << c.what;
  }
}

TEST_F(UiTest, MinimumSizes) {
  UiBox leaf(-1, e_UiBoxSize(0));
  leaf.RefreshMinSize();
  EXPECT_EQ(leaf.minSize.x, 10);
  EXPECT_EQ(leaf.minSize.y, 10);
  UiBox hidden(-1, e_UiBoxSize(0));
  // A hidden box asks for no space, not even the 10 by 10 of an empty leaf.
  hidden.VisibleCell().value = 0;
  hidden.RefreshMinSize();
  EXPECT_EQ(hidden.minSize.x, 0);
  EXPECT_EQ(hidden.minSize.y, 0);
  // A row: widths add up (a Layout minimum above the child's own counts), heights take the
  // tallest shown child.
  std::unique_ptr<UiBox> row(Parent(0, {e_UiBoxSize(0), e_UiBoxSize::GreedyMin(30), e_UiBoxSize(0)}));
  auto* column = new UiBox(1, e_UiBoxSize(0));
  for (int i = 0; i < 4; ++i) column->ConnectAdd(new UiBox(-1, e_UiBoxSize(0)));
  column->VisibleCell().value = 0;  // hidden: nothing of its 40 height counts
  row->ConnectAdd(column);
  row->RefreshMinSize();
  // The 30 is the layout minimum of the second child, which outweighs its own 10; the hidden
  // column adds 0.
  EXPECT_EQ(row->minSize.x, 10 + 30 + 10 + 0);
  EXPECT_EQ(row->minSize.y, 10);
}

TEST_F(UiTest, SplitToSeparatesThePartsWithSplitters) {
  UiBox row(0, e_UiBoxSize(0));
  row.SplitTo(3);
  // Three parts need two splitters between them: parts sit at even indices and splitters at odd
  // ones.
  ASSERT_EQ(row.children.count, 5);
  for (int i = 0; i < 5; ++i) {
    const unsigned long long want = i % 2 ? UiSplitter::SKEY : UiBox::SKEY;
    EXPECT_EQ(row.children.items[i]->CellSKey(), want) << i;
    if (i % 2 == 0) {
      // Parts run across their parent: those of a row are columns, and those of a column are rows.
      EXPECT_EQ(row.ChildBox(i)->ChildLayoutType(), 1);
      EXPECT_EQ(row.ChildBox(i)->LayoutCell().mode, PARAM_RATIO);
    }
  }
  // Splitting again keeps the old parts apart from the new ones.
  row.SplitTo(1);
  // One more part also brings a splitter in front of it, so 5 + 2 = 7.
  EXPECT_EQ(row.children.count, 7);
  EXPECT_EQ(row.children.items[5]->CellSKey(), UiSplitter::SKEY);
  UiBox column(1, e_UiBoxSize(0));
  UiBox_SplitTo2_Msg two;
  column.Processing(two);
  ASSERT_EQ(column.children.count, 3);
  EXPECT_EQ(column.ChildBox(0)->ChildLayoutType(), 0);
  // Zero parts must not leave a stray splitter at the end.
  column.SplitTo(0);
  EXPECT_EQ(column.children.count, 3);
}

TEST_F(UiTest, DraggedSplitterKeepsItsNeighboursLengths) {
  UiBox column(1, e_UiBoxSize(0));
  column.SetBox(Rect(0, 0, 100, 205));
  column.SplitTo(2);
  // SplitTo lays out at once: 205 less the splitter's 5 leaves 200, or 100 for each part.
  EXPECT_EQ(Lengths(column), (std::vector<float>{100, 5, 100}));
  auto* splitter = static_cast<UiSplitter*>(column.ChildBox(1));
  EXPECT_TRUE(splitter->IsHorz());
  // Pressed 2 below its top edge: it follows the pointer's y minus that offset.
  EXPECT_FALSE(splitter->ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 50, 103)));
  EXPECT_EQ(splitter->state, UiSplitter::STATE_DRAGGING);
  // The splitter spans y 100 to 105, and the offset is the pointer minus the top edge: 103 - 105.
  EXPECT_EQ(splitter->grabOffset, -2);
  splitter->ProcessWndEvent(WndEvent(WND_EVENT_DRAG_MOVE, 50, 150));
  // The offset is taken off again: 150 - (-2) = 152.
  EXPECT_EQ(splitter->dragPos, 152);
  // The relative position is measured from the column's top edge downward.
  EXPECT_EQ(splitter->CalcualteDragRelPos(), 205 - 152);
  // The column grows in the middle of a drag. The layout pass moves the boxes to the new top but
  // must not share out the extra 100 until the drag ends.
  column.SetBox(Rect(0, 0, 100, 305));
  column.RefreshLayout();
  EXPECT_EQ(Lengths(column), (std::vector<float>{100, 5, 100}));
  EXPECT_EQ(column.ChildBox(0)->Box().max.y, 305);  // placed anew, lengths kept
  // Released outside: idle, and the layout shares again.
  EXPECT_FALSE(splitter->ProcessWndEvent(WndEvent(WND_EVENT_RELEASE, 500, 500)));
  EXPECT_EQ(splitter->state, UiSplitter::STATE_IDLE);
  column.RefreshLayout();
  // With the drag over, 305 - 5 = 300 is shared equally again.
  EXPECT_EQ(Lengths(column), (std::vector<float>{150, 5, 150}));
}

TEST_F(UiTest, SplitterEvents) {
  UiBox row(0, e_UiBoxSize(0));
  row.SetBox(Rect(0, 0, 205, 50));
  row.SplitTo(2);
  auto* s = static_cast<UiSplitter*>(row.ChildBox(1));
  EXPECT_FALSE(s->IsHorz());
  // As in the column, 200 is halved, so the splitter covers x 100 to 105.
  EXPECT_EQ(s->Box().min.x, 100);
  // The states are 0 idle, 1 hovered and 2 dragging. The steps run on one splitter, so each starts
  // in the state the step before left; reordering them changes what is tested.
  struct Step {
    int32_t kind;
    float x;
    int32_t wantState;
    bool wantTaken;
  };
  // A press outside leaves it idle; hover, press, release inside, leave.
  for (Step st : {Step{WND_EVENT_PRESS, 10, 0, false}, Step{WND_EVENT_MOVE, 102, 1, true},
                  Step{WND_EVENT_MOVE, 103, 1, true}, Step{WND_EVENT_DOUBLE, 103, 2, false},
                  Step{WND_EVENT_RELEASE, 103, 1, true}, Step{WND_EVENT_MOVE, 10, 0, false},
                  Step{WND_EVENT_PRESS, 101, 2, false}, Step{WND_EVENT_LEAVE, 101, 0, false}}) {
    // A double click starts a drag just as a press does, and neither is reported as taken. Leaving
    // the window ends a drag even though the last position is still on the splitter.
    EXPECT_EQ(s->ProcessWndEvent(WndEvent(st.kind, st.x, 20)), st.wantTaken) << st.kind << " at " << st.x;
    EXPECT_EQ(s->state, st.wantState) << st.kind << " at " << st.x;
  }
  // Minimum (5, 5) whatever the parent; colours fade toward the state's colour.
  s->RefreshMinSize();
  EXPECT_EQ(s->minSize.x, 5);
  EXPECT_EQ(s->minSize.y, 5);
  UiSplitter fresh;
  EXPECT_EQ(fresh.colour.GetColor(), 0xff062c44u);
  EXPECT_EQ(fresh.ChildLayoutType(), -1);
  EXPECT_EQ(fresh.LayoutCell().value, 5);
  // A press takes the colour to full red at once, with no refresh in between.
  fresh.ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 0, 0));
  EXPECT_EQ(fresh.colour.GetColor(), 0xffff0000u);
}

TEST_F(UiTest, DropsAndDragsOnABoxTree) {
  UiBox titled(1, e_UiBoxSize(0));
  titled.TitleCell().value.SetString("Parts");
  titled.SetBox(Rect(0, 0, 100, 200));
  titled.SplitTo(2);
  titled.RefreshLayout();
  UiBox_Visibility hide;
  hide.visibility.value = 0;
  // The title strip accepting drops is 20 high, here y 180 to 200, while the layout keeps 25 free
  // for it. That leaves a gap from 175 to 180 that belongs neither to the strip nor to a child.
  EXPECT_TRUE(titled.IsDropPossible(WndEvent(WND_EVENT_DROP, 50, 181)));
  EXPECT_TRUE(titled.IsDropPossible(WndEvent(WND_EVENT_DROP, 50, 200)));
  EXPECT_FALSE(titled.IsDropPossible(WndEvent(WND_EVENT_DROP, 50, 179)));  // in the gap under the strip
  EXPECT_FALSE(titled.IsDropPossible(WndEvent(WND_EVENT_DROP, 50, 100)));
  // The dragged item is a visibility message, so the drop shows its effect by hiding the box.
  Drag(hide);
  EXPECT_TRUE(titled.ProcessWndEvent(WndEvent(WND_EVENT_DROP, 50, 190)));
  EXPECT_EQ(titled.Visible(), 0);
  // Without a title the free area takes drops; a widget takes none.
  UiBox plain(1, e_UiBoxSize(0));
  plain.SetBox(Rect(0, 0, 100, 200));
  // The fixed child covers y 150 to 200, and everything below it is free.
  plain.ConnectAdd(new UiBox(-1, e_UiBoxSize::Fixed(50)));
  plain.RefreshLayout();
  EXPECT_TRUE(plain.IsDropPossible(WndEvent(WND_EVENT_DROP, 50, 100)));
  EXPECT_FALSE(plain.IsDropPossible(WndEvent(WND_EVENT_DROP, 50, 190)));  // on the child
  UiPanel panel;
  panel.SetBox(Rect(0, 0, 100, 200));
  EXPECT_FALSE(panel.IsDropPossible(WndEvent(WND_EVENT_DROP, 50, 100)));
  // An empty drag-and-drop file: the drop is still taken.
  { DragDropGate g; ASSERT_TRUE(g.Open(RW_WRITE)); g.Close(); }
  UiBox leaf(-1, e_UiBoxSize(0));
  leaf.SetBox(Rect(0, 0, 10, 10));
  EXPECT_TRUE(leaf.ProcessWndEvent(WndEvent(WND_EVENT_DROP, 5, 5)));
  // The same drop outside the rectangle is not taken.
  EXPECT_FALSE(leaf.ProcessWndEvent(WndEvent(WND_EVENT_DROP, 50, 50)));
  // An invalid box takes nothing.
  UiBox unplaced(-1, e_UiBoxSize(0));
  EXPECT_FALSE(unplaced.ProcessWndEvent(WndEvent(WND_EVENT_DROP, 0, 0)));

  // A title drag: only a plain box, only from its strip; the box arrives through the gate.
  UiBox source(-1, e_UiBoxSize(0));
  source.TitleCell().value.SetString("Dragged");
  source.SetBox(Rect(0, 0, 100, 100));
  // The middle of the box is not part of the title strip, so no drag begins there.
  EXPECT_FALSE(source.ProcessWndEvent(WndEvent(WND_EVENT_DRAG_START, 50, 50)));
  EXPECT_TRUE(source.ProcessWndEvent(WndEvent(WND_EVENT_DRAG_START, 50, 85)));
  DragDropGate g;
  SObject<HCell> got;
  // Reading the tree back from the gate shows that the start of the drag already wrote it there.
  ASSERT_TRUE(g.ReadTree(got));
  ASSERT_EQ(got.object->CellSKey(), UiBox::SKEY);
  EXPECT_STREQ(static_cast<UiBox*>(got.object)->TitleCell().value.Text(), "Dragged");
  panel.TitleCell().value.SetString("Panel");
  // The position is inside the strip; it is the panel's class that rules the drag out.
  EXPECT_FALSE(panel.IsDragPossible(WndEvent(WND_EVENT_DRAG_START, 50, 190)));
  // The lower edge of the strip, 100 - 20 = 80, still counts as part of it.
  EXPECT_TRUE(source.IsDragPossible(WndEvent(WND_EVENT_DRAG_START, 0, 80)));
  // Without a title there is no strip to grab, so the drag is refused where it was allowed before.
  source.DisableBoxTitle();
  EXPECT_FALSE(source.IsDragPossible(WndEvent(WND_EVENT_DRAG_START, 50, 90)));
  source.EnableBoxTitle();
  // Enabling the title again writes the class name, not the earlier text.
  EXPECT_STREQ(source.TitleCell().value.Text(), "UiBox");
}

TEST_F(UiTest, PointerDragOverTheFreeAreaIsNotPassedOn) {
  UiBox column(1, e_UiBoxSize(0));
  column.SetBox(Rect(0, 0, 100, 200));
  column.ConnectAdd(new UiBox(-1, e_UiBoxSize::Fixed(50)));
  column.ConnectAdd(new UiSplitter());
  column.RefreshLayout();  // the box 150..200, the splitter 145..150, free below
  auto* s = static_cast<UiSplitter*>(column.ChildBox(1));
  // The splitter is reached through the column, which passes the event down to its children. The
  // press sets a grab offset of 147 - 150 = -3.
  ASSERT_FALSE(column.ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 50, 147)));
  ASSERT_EQ(s->state, UiSplitter::STATE_DRAGGING);
  const float at = s->dragPos;
  // At y 60 the pointer is over no child, so the column keeps the event to itself and the splitter
  // stays where it was.
  EXPECT_FALSE(column.ProcessWndEvent(WndEvent(WND_EVENT_DRAG_MOVE, 50, 60)));
  EXPECT_EQ(s->dragPos, at);
  column.ProcessWndEvent(WndEvent(WND_EVENT_DRAG_MOVE, 50, 170));  // over a child: passed on
  // The pointer is over the box, not the splitter, yet the dragging splitter receives the move:
  // 170 + 3 = 173.
  EXPECT_EQ(s->dragPos, 170 - (147 - 150));
}

TEST_F(UiTest, BoxMessages) {
  UiBox b(0, e_UiBoxSize(0));
  b.SetBox(Rect(0, 0, 100, 100));
  b.SplitTo(2);
  UiBox_Set_ChildLayout_Vertical_Msg vertical;
  b.Processing(vertical);
  EXPECT_EQ(b.ChildLayoutType(), 1);
  EXPECT_EQ(b.ChildBox(0)->Box().max.y, 100);  // laid out at once
  UiBox_Set_ChildLayout_Horizontal_Msg horizontal;
  b.Processing(horizontal);
  EXPECT_EQ(b.ChildLayoutType(), 0);
  // Clears the tag first, so that the dirty flag checked below can only come from the deletion.
  b.TagAt(UiBox::TAG_BOX)->Refresh();
  UiBox_Delete_Msg del;
  // The message goes to the child itself, which leaves its parent; the child must not be used
  // after this call. The splitter beside it stays, so two children remain.
  b.ChildBox(2)->Processing(del);
  EXPECT_EQ(b.children.count, 2);
  EXPECT_TRUE(b.TagAt(UiBox::TAG_BOX)->IsDirty());
  UiBox_DeleteAllChildren_Msg all;
  b.Processing(all);
  EXPECT_EQ(b.children.count, 0);
  // Leaves the whole box clean, so the tick alone accounts for the dirty state at the end.
  b.Refresh();
  EXPECT_FALSE(b.IsDirty());
  UiBox_Process_TimeDelta_Act tick;
  b.Processing(tick);
  EXPECT_TRUE(b.IsDirty());
}

TEST_F(UiTest, FlexibilityWalksUpToTheRoot) {
  UiRoot root;
  auto* outer = new UiBox(1, e_UiBoxSize(0));
  root.ConnectAdd(outer);
  auto* inner = new UiBox(1, e_UiBoxSize(0));
  outer->ConnectAdd(inner);
  EXPECT_FALSE(inner->IsFlexible());  // reaches the root
  EXPECT_EQ(inner->RootDefer(), &root);
  // A fixed ancestor does not make the inner box flexible, and neither does the hidden one tried
  // next.
  outer->LayoutCell().IniFixed(30);
  EXPECT_FALSE(inner->IsFlexible());
  outer->LayoutCell().IniRatio(100);
  outer->VisibleCell().value = 0;
  EXPECT_TRUE(inner->IsFixedSize() == false);
  EXPECT_FALSE(inner->IsFlexible());
  UiBox lone;
  // A box outside any tree finds no root and is not flexible either.
  EXPECT_EQ(lone.RootDefer(), nullptr);
  EXPECT_FALSE(lone.IsFlexible());
  // SetFormat only on shown boxes, clamped to the own range.
  UiBox f(0, e_UiBoxSize::GreedyMin(60));
  FltParamCell fmt;
  // Asks for 20, below the box's minimum of 60, so both value and initial end up at 60.
  fmt.IniRatio(20);
  f.SetFormat(fmt);
  EXPECT_EQ(f.LayoutCell().value, 60);
  EXPECT_EQ(f.LayoutCell().initial, 60);
  EXPECT_EQ(f.LayoutCell().mode, PARAM_RATIO);
  f.VisibleCell().value = 0;
  // Once hidden, the box ignores the format: 500 would have changed the value, but it stays 60.
  fmt.IniRatio(500);
  f.SetFormat(fmt);
  EXPECT_EQ(f.LayoutCell().value, 60);
}

TEST_F(UiTest, RefreshBuildsFrameTitleAndDraws) {
  UiRoot root;
  root.SetBox(Rect(0, 0, 200, 100));
  auto* box = new UiBox(1, e_UiBoxSize(0));
  box->TitleCell().value.SetString("Title");
  root.ConnectAdd(box);
  auto* hidden = new UiBox(1, e_UiBoxSize(0));
  hidden->TitleCell().value.SetString("Hidden");
  hidden->VisibleCell().value = 0;
  hidden->ConnectAdd(new UiBox(-1, e_UiBoxSize(0)));
  box->ConnectAdd(hidden);
  // One refresh at the root builds the meshes of the whole tree, hidden boxes included, and leaves
  // it clean.
  root.Refresh();
  EXPECT_FALSE(root.IsDirty());
  // The frame: four sides in order, colour 0x0fffffff.
  auto* frame = static_cast<SfMeshGx*>(box->frameMesh.object);
  // Two vertices for each side: the edges are separate segments, so every corner appears twice.
  ASSERT_EQ(frame->edges.posCol.count, 8);
  // The sides run left, top, right, bottom.
  const float want[8][2] = {{0, 0}, {0, 100}, {0, 100}, {200, 100}, {200, 100}, {200, 0}, {200, 0}, {0, 0}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(frame->edges.posCol.items[i].x, want[i][0]) << i;
    EXPECT_EQ(frame->edges.posCol.items[i].y, want[i][1]) << i;
    EXPECT_EQ(frame->edges.posCol.items[i].color, UiBox::FRAME_COLOUR);
  }
  EXPECT_TRUE(box->titleMesh.object->HasTriangles());
  // The title shares the material of the root's regular font, so that font has to stay alive as
  // long as the title is drawn.
  EXPECT_EQ(box->titleMesh.object->material, root.fontRegular.object->material.object);
  EXPECT_FALSE(hidden->titleMesh.object->HasTriangles());  // titled while hidden
  EXPECT_EQ(root.viewport.object->right, 200);
  EXPECT_EQ(root.viewport.object->bottom, 100);
  // The hidden box adds its frame (its empty title is not listed); its child is not drawn.
  auto* list = static_cast<SfDrawGx*>(root.draw.object);
  // Drawing starts at the box and not at the root, so the list holds only this subtree.
  box->Draw();
  std::vector<MeshGx*> drawn;
  for (int i = 0; i < list->list.count; ++i) drawn.push_back(list->list.items[i]->mesh);
  // The order counts: a box adds its title before its frame, and its children follow.
  EXPECT_EQ(drawn, (std::vector<MeshGx*>{box->titleMesh.object, box->frameMesh.object, hidden->frameMesh.object}));
  // Emptied by hand so that these entries do not carry over into later drawing.
  list->ResetList();
  // A title moves with its box.
  const float before = static_cast<SfMeshGx*>(box->titleMesh.object)->triangles.posColUV.items[0].y;
  root.SetBox(Rect(0, 0, 200, 300));
  root.Refresh();
  // The title hangs from the top edge, so raising the box height from 100 to 300 moves it up by
  // 200.
  EXPECT_EQ(static_cast<SfMeshGx*>(box->titleMesh.object)->triangles.posColUV.items[0].y, before + 200);
}

TEST_F(UiTest, PanelAndImageMeshes) {
  UiRoot root;
  root.SetBox(Rect(0, 0, 100, 100));
  // A row, so the panel and the image get 50 of the 100 each.
  root.ChildLayoutCell().value = 0;
  auto* panel = new UiPanel();
  auto* image = new UiImage();
  root.ConnectAdd(panel);
  root.ConnectAdd(image);
  root.Refresh();
  auto* fill = static_cast<SfMeshGx*>(panel->fillMesh.object);
  // Two triangles of three vertices each, with no vertex shared.
  ASSERT_EQ(fill->triangles.posCol.count, 6);
  EXPECT_EQ(fill->triangles.posCol.items[2].x, 50);
  EXPECT_EQ(fill->triangles.posCol.items[2].y, 100);
  EXPECT_EQ(fill->triangles.posCol.items[0].color, 0xff031622u);
  EXPECT_EQ(fill->material, root.material.object);
  auto* quad = static_cast<SfMeshGx*>(image->mesh.object);
  ASSERT_EQ(quad->triangles.posColUV.count, 6);
  EXPECT_EQ(quad->triangles.posColUV.items[5].x, 50);
  EXPECT_EQ(quad->triangles.posColUV.items[5].v, 1);
  EXPECT_EQ(quad->triangles.posColUV.items[1].color, 0xffffffffu);
  EXPECT_EQ(quad->material, image->material.object);
  EXPECT_EQ(image->texture.object->Width(), 0u);  // no file is read
  // The five tags of every box come first, and the image path is added after them at index 5.
  ASSERT_EQ(image->tags.count, 6);
  EXPECT_STREQ(image->tags.items[5]->name.Text(), "ImagePath");
  UiImage named(DynamicString<char>("/nonexistent.png"), e_UiBoxSize(2));
  EXPECT_STREQ(named.ImagePathCell().value.Text(), "/nonexistent.png");
  EXPECT_EQ(named.ChildLayoutType(), -1);
  // A panel whose Box did not change keeps its fill after a title change.
  const float x = fill->triangles.posCol.items[1].x;
  panel->TitleCell().value.SetString("P");
  // Only the title tag is marked, so the refresh has no reason to rebuild the fill.
  panel->TagAt(UiBox::TAG_TITLE)->Dirty();
  root.Refresh();
  EXPECT_EQ(fill->triangles.posCol.items[1].x, x);
  // Hidden: the fill is still added, the children are not drawn.
  panel->VisibleCell().value = 0;
  panel->Draw();
  auto* list = static_cast<SfDrawGx*>(root.draw.object);
  ASSERT_GE(list->list.count, 1);
  // The fill is the first entry: it has to lie behind whatever the panel adds afterwards.
  EXPECT_EQ(list->list.items[0]->mesh, panel->fillMesh.object);
  list->ResetList();
}

TEST_F(UiTest, ClassTable) {
  struct Row {
    unsigned long long key, base;
    const char* name;
  };
  // Each key must equal the Crc64 of the class name, so renaming a class changes its key and with
  // it any stored stream that names it.
  for (Row r : {Row{UiBox::SKEY, HCell::SKEY, "UiBox"}, Row{UiRoot::SKEY, UiBox::SKEY, "UiRoot"},
                Row{UiPanel::SKEY, UiBox::SKEY, "UiPanel"}, Row{UiImage::SKEY, UiBox::SKEY, "UiImage"},
                Row{UiSplitter::SKEY, UiBox::SKEY, "UiSplitter"}}) {
    EXPECT_EQ(Crc64(r.name), r.key) << r.name;
    std::unique_ptr<Cell> c(Cell::CreateByKey(r.key));
    ASSERT_NE(c, nullptr) << r.name;
    EXPECT_STREQ(c->CellName(), r.name);
    // The base is asked twice, from the object and from its class description, and the two must
    // agree.
    EXPECT_EQ(c->BaseCellSKey(), r.base) << r.name;
    EXPECT_EQ(Cell::FindCellDesc(r.key)->BaseCellSKeyStat(), r.base) << r.name;
  }
  // The button is a box in one step and a node in two.
  const unsigned long long button = Crc64("UiButton");
  const unsigned long long up = Cell::FindCellDesc(button)->BaseCellSKeyStat();
  EXPECT_EQ(up, UiBox::SKEY);
  EXPECT_EQ(Cell::FindCellDesc(up)->BaseCellSKeyStat(), HCell::SKEY);
  // The kinship test must follow the chain over several steps, not just the direct base.
  EXPECT_TRUE(IsKindOfKey(button, HCell::SKEY));
  UiBox b;
  // A box accepts boxes and classes derived from them as children, but not a plain node.
  EXPECT_TRUE(b.IsConnectable(UiSplitter::SKEY));
  EXPECT_FALSE(b.IsConnectable(HCell::SKEY));
}

}  // namespace ui_box_test
