/*
 * Checks a combo, a titled frame that can hold children: its colours per state, when they are
 * rebuilt, and that it blocks events. Make connects a combo to the fixture's root and places it,
 * and the helpers then read colours and triangle counts from its meshes. A changed state shows up
 * only after the box is marked dirty and the root refreshed.
 */
#include "ui/UiCombo.h"

#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "cells/Crc64.h"

namespace ui_combo_test {

using uitest::WidgetTest;

namespace {

// Counts the events that reach it.
struct Counting : UiBox {
  int events = 0;
  bool ProcessWndEvent(const WndEvent&) override {
    ++events;
    return true;
  }
};

struct ComboTest : WidgetTest {
  // Placing comes after connecting so that the new combo gets its box. One test reads the
  // background straight after this call, so the meshes must be built by then.
  UiCombo& Make(const char* title) {
    auto* c = new UiCombo(title, e_UiBoxSize(0), 2, 2);
    root->ConnectAdd(c);
    Place(100, 60);
    return *c;
  }
  static uint32_t BackColour(const UiCombo& c) {
    const auto& m = static_cast<const SfMeshGx&>(*c.backMesh.object);
    // Returns 0 when the background rectangle is not there, which matches none of the opaque
    // colours expected.
    return m.triangles.posCol.count == 6 ? m.triangles.posCol.items[0].color : 0;
  }
  static int TitleTriangles(const UiCombo& c) {
    return static_cast<const SfMeshGx&>(*c.textMesh.object).triangles.posColUV.count;
  }
};

}  // namespace

TEST_F(ComboTest, StatesPickTheirColourPairs) {
  struct Case {
    int32_t state;
    uint32_t back, title;
  };
  // States 0 to 3 have their own pairs. 5 and -1 lie outside them and fall back to the pair of
  // state 0.
  for (const Case& c : {Case{0, 0xff223344, 0xffbbbbbb}, Case{1, 0xff334455, 0xffeeeeee},
                        Case{2, 0xff667788, 0xffffffff}, Case{3, 0xff333333, 0xff666666},
                        Case{5, 0xff223344, 0xffbbbbbb}, Case{-1, 0xff223344, 0xffbbbbbb}}) {
    UiCombo& box = Make("Group");
    box.StateCell().value = c.state;
    box.DirtyBox();
    root->Refresh();
    EXPECT_EQ(BackColour(box), c.back) << c.state;
    EXPECT_EQ(UiCombo::Colours(c.state).y, c.title) << c.state;
    EXPECT_GT(TitleTriangles(box), 0);
    root->DisconnectChild(&box);
  }
}

// Refreshing the state tag does not touch the background mesh: 0xff223344 stays until DirtyBox,
// and then 0xff334455 for state 1 appears.
TEST_F(ComboTest, StateAloneKeepsTheBackgroundUntilTheBoxIsDirty) {
  UiCombo& box = Make("Group");
  ASSERT_EQ(BackColour(box), 0xff223344u);
  box.StateCell().value = 1;
  box.TagAt(UiCombo::TAG_STATE)->Dirty();
  root->Refresh();
  EXPECT_EQ(BackColour(box), 0xff223344u);
  box.DirtyBox();
  root->Refresh();
  EXPECT_EQ(BackColour(box), 0xff334455u);
}

TEST_F(ComboTest, TakesNoEventsAndPassesNone) {
  UiCombo& box = Make("");
  auto* child = new Counting();
  box.ConnectAdd(child);
  // Placing again lays out the child, so a press at (50, 30) would have something to hit if the
  // combo passed it on.
  Place(100, 60);
  EXPECT_FALSE(box.ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 50, 30)));
  Event(WND_EVENT_PRESS, 50, 30);
  EXPECT_EQ(child->events, 0);
  // An empty title leaves the title mesh without triangles.
  EXPECT_EQ(TitleTriangles(box), 0);
  EXPECT_EQ(box.ChildLayoutType(), 1);
  box.RefreshMinSize();
  EXPECT_EQ(box.minSize.x, 20);
}

TEST_F(ComboTest, MadeByKeyWithItsTags) {
  std::unique_ptr<Cell> c(Cell::CreateByKey(UiCombo::SKEY));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Crc64(c->CellName()), UiCombo::SKEY);
  auto& box = static_cast<UiCombo&>(*c);
  EXPECT_EQ(box.tags.count, int(UiCombo::TAG_COMBO_COUNT));
  EXPECT_STREQ(box.tags.items[UiCombo::TAG_STATE]->name.Text(), "State");
  EXPECT_EQ(box.StateCell().value, 0);
  EXPECT_EQ(box.AlignXCell().value, 2);
  std::unique_ptr<Cell> state(Cell::CreateByKey(ec_UiComboState::SKEY));
  ASSERT_NE(state, nullptr);
  // A state cell made alone starts at -1, whereas the one inside a combo starts at 0.
  EXPECT_EQ(static_cast<ec_UiComboState&>(*state).value, -1);
  EXPECT_EQ(Crc64(state->CellName()), ec_UiComboState::SKEY);
}

}  // namespace ui_combo_test
