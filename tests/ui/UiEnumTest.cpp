/*
 * Checks a selector that shows one button per label and keeps the checked button in step with an
 * enumeration cell held by a tag. Most tests build it through Make under the fixture's root, so
 * its buttons exist, then send pointer events or call the selector's methods directly and read the
 * linked cell back. The last tests cover the two query cells that ask the selector for a button's
 * state and visibility: their byte form, their clones and how they take an answer.
 */
#include "ui/UiEnum.h"

#include <gtest/gtest.h>

#include <memory>

#include "WidgetFixture.h"
#include "cells/Crc64.h"
#include "foundation/stream/MemBlock.h"
#include "ui/UiButton.h"

namespace ui_enum_test {

using uitest::WidgetTest;

namespace {

// A value filter that hides the value 1: handed the value, then its answering cell.
struct HideOne : BoolCell {
  int32_t seen = -1;
  static unsigned long long Key() { return Crc64("TestHideOne"); }
  unsigned long long CellSKey() const override { return Key(); }
  unsigned long long BaseCellSKey() const override { return BoolCell::SKEY; }
  static Cell* Create() { return new HideOne(); }
  static unsigned long long Base() { return BoolCell::SKEY; }
  SSlave<Cell> Processing(const Cell& c) override {
    // An IntCell is only remembered; any other cell makes the filter compute its own answer. The
    // value must therefore come first: 1 then the answering cell gives false, 0 or 2 gives true.
    if (c.CellSKey() == IntCell::SKEY) seen = static_cast<const IntCell&>(c).value;
    else value = seen != 1;
    return SSlave<Cell>();
  }
};

struct EnumTest : WidgetTest {
  HCell values;
  Tag* mode = nullptr;

  void SetUp() override {
    WidgetTest::SetUp();
    Cell::RegisterCell(HideOne::Key(), &HideOne::Create, &HideOne::Base);
    mode = values.AddTag("Mode", new ec_LineType());
    // Starting at 1 makes the second button the checked one, so neither the first nor the last
    // index can pass by accident.
    static_cast<ec_LineType*>(mode->value.object)->value = 1;
  }
  // A selector of three labels filling the root (0, 0)-(60, 20), its buttons built.
  UiEnum& Make(bool linked) {
    // Labels are read up to the null pointer, so it must stay last. Unlinked, the selector gets no
    // tag, but mode still exists and shows whether anything wrote to it.
    auto* e = new UiEnum(e_UiBoxSize(0), linked ? mode : nullptr, 99, "Line", "Curve", "Spline", nullptr);
    root->ConnectAdd(e);
    Place(60, 20);
    return *e;
  }
  // The cast is unchecked: call this only after the buttons are built, with i below the label
  // count.
  static UiButton& Button(UiEnum& e, int i) { return *static_cast<UiButton*>(e.ChildBox(i)); }
  int Value() const { return static_cast<ec_LineType*>(mode->value.object)->value; }
};

}  // namespace

TEST_F(EnumTest, LabelsUpToTheNullGiveTheMinimumSize) {
  UiEnum e(e_UiBoxSize(0), nullptr, 7, "a", "b", "c", nullptr);
  EXPECT_EQ(e.labels.count, 3);
  e.RefreshMinSize();
  EXPECT_EQ(e.minSize.x, 60);
  EXPECT_EQ(e.minSize.y, 20);
  UiEnum plain;
  EXPECT_EQ(plain.labels.count, 0);
  EXPECT_EQ(plain.ChildLayoutType(), 0);
}

TEST_F(EnumTest, CurrentValueCheckedAndClickSetsIt) {
  UiEnum& e = Make(true);
  ASSERT_EQ(e.children.count, 3);
  // Building the buttons settles: frames would otherwise rebuild them again and again.
  const UiBox* first = e.ChildBox(0);
  for (int frame = 0; frame < 3; ++frame) root->Refresh();
  EXPECT_FALSE(root->IsDirty());
  EXPECT_EQ(e.ChildBox(0), first);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Button(e, i).IsChecked(), i == 1) << i;
  EXPECT_STREQ(Button(e, 2).ButtonTitleCell().value.Text(), "Spline");
  // Cleared by hand so that the IsDirty check below can only be met by the press.
  mode->flags &= ~Tag::FLAG_DIRTY;
  // Three buttons share a width of 60, so x = 45 falls in the third, 40 to 60, which is index 2.
  // The value already changes on the press, before the release.
  Event(WND_EVENT_PRESS, 45, 10);
  EXPECT_EQ(Value(), 2);
  EXPECT_TRUE(mode->IsDirty());
  Event(WND_EVENT_RELEASE, 45, 10);
  ASSERT_EQ(e.children.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Button(e, i).IsChecked(), i == 2) << i;
  // A value changed elsewhere is shown without rebuilding the buttons.
  const UiBox* kept = e.ChildBox(0);
  static_cast<ec_LineType*>(mode->value.object)->value = 0;
  mode->Dirty();
  root->Refresh();
  EXPECT_EQ(e.ChildBox(0), kept);
  // The whole state is compared, so a hover or pressed state left over from the click would fail
  // too.
  EXPECT_EQ(Button(e, 0).state, uint32_t(UiButton::STATE_CHECKED));
  EXPECT_EQ(Button(e, 2).state, uint32_t(UiButton::STATE_IDLE));
  EXPECT_FALSE(root->IsDirty());
  // The value is written without a range check.
  e.ProcessUiButtonSetBool(7);
  EXPECT_EQ(Value(), 7);
}

TEST_F(EnumTest, WithoutALinkNothingIsCheckedOrChanged) {
  UiEnum& e = Make(false);
  ASSERT_EQ(e.children.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Button(e, i).IsChecked()) << i;
  Event(WND_EVENT_PRESS, 45, 10);
  EXPECT_EQ(Value(), 1);
  // The unlinked tag holds 1, so a true answer here would mean the selector found it without a
  // link.
  EXPECT_FALSE(e.UiButtonGetState(1));
  // A link to something other than an enumeration is no link.
  HCell other;
  e.SetExEnum(*other.AddTag("Str", new StringCell()));
  e.ProcessUiButtonSetBool(0);
  EXPECT_FALSE(e.UiButtonGetState(0));
}

TEST_F(EnumTest, RelinkingLeavesTheOldTag) {
  UiEnum& e = Make(true);
  HCell more;
  Tag* other = more.AddTag("Other", new ec_LineType());
  static_cast<ec_LineType*>(other->value.object)->value = 0;
  e.SetExEnum(*other);
  // Make connected the selector to mode; relinking must drop that connection, not just add a
  // second one.
  EXPECT_EQ(mode->connections.object->connections.count, 0);
  EXPECT_TRUE(e.UiButtonGetState(0));
  e.ProcessUiButtonSetBool(2);
  EXPECT_EQ(Value(), 1);
  EXPECT_EQ(static_cast<ec_LineType*>(other->value.object)->value, 2);
}

TEST_F(EnumTest, ValueFilter) {
  UiEnum& e = Make(true);
  HCell source;
  // No filter, a filter whose answer is not a BoolCell, a filter without a live answering cell.
  EXPECT_TRUE(e.UiButtonGetVisibility(1));
  e.filter.object = new IntCell();
  e.filterSource = static_cast<const Cell*>(&source);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(e.UiButtonGetVisibility(i)) << i;
  e.filter.ResetObj();
  e.filter.object = new HideOne();
  // Asked through the button: index 1 sets seen to 1, the answer is false and the visibility 0,
  // while 0 and 2 give 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Button(e, i).CalculateVisibility(), i == 1 ? 0 : 1) << i;
  // The filter is still in place, yet without a source even the value it hides is shown.
  e.filterSource = static_cast<const Cell*>(nullptr);
  EXPECT_TRUE(e.UiButtonGetVisibility(1));
}

TEST_F(EnumTest, QueriesStreamIndexThenAnswer) {
  for (unsigned long long key : {UiEnum_Button_State_Act::SKEY, UiEnum_Button_Visibility_Act::SKEY}) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(key));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Crc64(c->CellName()), key);
    EXPECT_EQ(c->BaseCellSKey(), BoolCell::SKEY);
    MemBlock m(16);
    MemBlockWriter w(m);
    const int32_t index = 3;
    const uint8_t yes = 1;
    // The stream holds the index in four bytes, then the answer in one, which is why the export
    // below must measure 5.
    w.WriteNextRaw(&index, 4);
    w.WriteNextRaw(&yes, 1);
    MemBlockReader r(m);
    ASSERT_TRUE(c->Import(r, 0));
    auto& b = static_cast<BoolCell&>(*c);
    EXPECT_TRUE(b.value);
    MemBlock out(16);
    MemBlockWriter wo(out);
    ASSERT_TRUE(c->Export(wo));
    EXPECT_EQ(out.CalcSize(), 5u);
    // Clones carry the index.
    std::unique_ptr<Cell> clone(c->Clone());
    MemBlock again(16);
    MemBlockWriter wa(again);
    ASSERT_TRUE(clone->Export(wa));
    MemBlockReader ra(again);
    int32_t readIndex = 0;
    ASSERT_TRUE(ra.ReadNextRaw(&readIndex, 4));
    EXPECT_EQ(readIndex, 3);
    MemBlock cut(16);
    MemBlockWriter wc(cut);
    // Only the index is written, so the import runs out of data at the answer byte and must report
    // failure.
    wc.WriteNextRaw(&index, 4);
    MemBlockReader rc(cut);
    std::unique_ptr<Cell> fresh(Cell::CreateByKey(key));
    EXPECT_FALSE(fresh->Import(rc, 0));
    // Any BoolCell answers with its value; other cells leave the answer.
    BoolCell no;
    c->Processing(no);
    EXPECT_FALSE(b.value);
    BoolCell yesCell;
    yesCell.value = true;
    c->Processing(yesCell);
    // Handed over after a true answer, so the value staying true shows that an IntCell leaves it
    // alone.
    IntCell other;
    c->Processing(other);
    EXPECT_TRUE(b.value);
  }
}

TEST_F(EnumTest, QueriesAskTheSelector) {
  UiEnum& e = Make(true);
  UiEnum_Button_State_Act state;
  state.index = 1;
  state.Processing(e);
  EXPECT_TRUE(state.value);
  // The same query is reused, so the earlier true must be overwritten, not kept.
  state.index = 0;
  state.Processing(e);
  EXPECT_FALSE(state.value);
  UiEnum_Button_Visibility_Act shown;
  shown.index = 2;
  shown.Processing(e);
  EXPECT_TRUE(shown.value);
}

}  // namespace ui_enum_test
