/*
 * Puts content taller or shorter than a scroll view inside it and checks how the offset is limited
 * and how it shifts the content's box. Direct calls, wheel events, step messages, buttons and a
 * linked bar act on the same offset. Limiting needs a single child and a placed view, which Make
 * sets up before it refreshes. One test builds the view together with its controls, and the last
 * draws it next to a grid and compares the pixels with a kept picture.
 */
#include "ui/UiScrollView.h"

#include <gtest/gtest.h>

#include <limits>

#include "WidgetFixture.h"
#include "cells/Crc64.h"
#include "gx/PictureCompare.h"
#include "support/FakeWnd.h"
#include "ui/UiButton.h"
#include "ui/UiGrid.h"
#include "ui/UiScroll.h"

namespace ui_scroll_view_test {

using uitest::UiTest;
using uitest::WidgetTest;

namespace {

// Counts the events that reach it.
struct Counting : UiBox {
  int events = 0;
  Counting() : UiBox(1, e_UiBoxSize(0)) {}
  bool ProcessWndEvent(const WndEvent& e) override {
    ++events;
    return UiBox::ProcessWndEvent(e);
  }
};

// A content box of rows fixed 100 high each: its minimum height is 100 per row.
Counting* Content(int rows, float rowHeight = 100) {
  auto* c = new Counting();
  for (int i = 0; i < rows; ++i) c->ConnectAdd(new UiBox(-1, e_UiBoxSize::Fixed(rowHeight)));
  return c;
}

// A view over (0, 0)-(100, 100) under a holder that lays nothing out.
struct ViewTest : WidgetTest {
  UiScrollView* view = nullptr;
  Counting* content = nullptr;

  // The holder gives its child no box, so the view's is set by hand, and with placed false the
  // view stays without one.
  UiScrollView& Make(Counting* c, bool placed = true) {
    auto* holder = new UiBox(-1, e_UiBoxSize(0));
    root->ConnectAdd(holder);
    view = new UiScrollView(e_UiBoxSize(0));
    holder->ConnectAdd(view);
    content = c;
    if (c) view->ConnectAdd(c);
    Place(100, 100);
    if (placed) view->SetBox(BoxOf(0, 0, 100, 100));
    root->Refresh();
    return *view;
  }
  float Offset() const { return view->ViewOffsetY(); }
  void Message(const Cell& m) {
    view->Processing(m);
    root->Refresh();
  }
};

}  // namespace

TEST_F(ViewTest, OffsetsClampToTheContentBeyondTheView) {
  Make(Content(3));
  ASSERT_EQ(content->minSize.y, 300);
  struct Case {
    float from;
    int steps;
    float want;
  };
  // Content 300 in a view of 100 allows offsets 0 to 200, and one step is 25: 190 + 25 stops at
  // 200, 10 - 25 at 0.
  for (const Case& c : {Case{190, 1, 200}, Case{10, -1, 0}, Case{100, 1, 125}, Case{-50, 0, 0}, Case{1000, 0, 200}}) {
    view->ProcessSetPos(c.from);
    view->ProcessScrollPos(c.steps);
    EXPECT_EQ(Offset(), c.want) << c.from << " by " << c.steps;
  }
  Message(UiScrollView_ScrollUp_Msg());
  EXPECT_EQ(Offset(), 175);
  Message(UiScrollView_ScrollDown_Msg());
  EXPECT_EQ(Offset(), 200);
  // The content's top lies 200 above the view's.
  const BBox2D<float>& b = content->Box();
  // The view's top is y 100, so the content's top sits at 100 + 200 = 300 and its bottom at 300 -
  // 300 = 0.
  EXPECT_EQ(b.min.y, 0);
  EXPECT_EQ(b.max.y, 300);
  EXPECT_TRUE(view->IsButtonVisible());
  // A relative box inside a view may grow with its content.
  EXPECT_TRUE(content->IsFlexible());
  EXPECT_FALSE(content->ChildBox(0)->IsFlexible());
}

TEST_F(ViewTest, WheelScrollsByWholeSteps) {
  Make(Content(3));
  struct Case {
    float wheel, want;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // The wheel is cut to whole steps, and a positive one scrolls up: 1.9 gives one step, 100 - 25 =
  // 75, and 0.5 gives none. NaN, infinities and values beyond a 32-bit int move nothing;
  // converting them to int would be undefined in C++, so they have to be caught before a cast.
  for (const Case& c : {Case{1.9f, 75}, Case{-2, 150}, Case{0.5f, 100}, Case{nan, 100}, Case{1e20f, 100},
                        Case{-inf, 100}, Case{-3e9f, 100}}) {
    view->ProcessSetPos(100);
    WndEvent e(WND_EVENT_WHEEL, 50, 50);
    e.wheel = c.wheel;
    // The event counts as taken even when the offset does not move.
    EXPECT_TRUE(view->ProcessWndEvent(e)) << c.wheel;
    EXPECT_EQ(Offset(), c.want) << c.wheel;
  }
  WndEvent outside(WND_EVENT_WHEEL, 150, 50);
  outside.wheel = 1;
  EXPECT_FALSE(view->ProcessWndEvent(outside));
  EXPECT_EQ(Offset(), 100);
}

TEST_F(ViewTest, ContentShorterThanTheViewStaysAtTheTop) {
  Make(Content(1, 50));
  view->ProcessSetPos(30);
  EXPECT_EQ(Offset(), 0);
  const BBox2D<float>& b = content->Box();
  // The content needs only 50 but gets the view's full height of 100.
  EXPECT_EQ(b.min.y, 0);
  EXPECT_EQ(b.max.y, 100);
  EXPECT_FALSE(view->IsButtonVisible());
  UiScrollView_Button_Vis_Act shown;
  // Starts with the opposite of the expected answer, so the check shows that the view's answer was
  // stored. A BoolCell handed in afterwards passes its own value on.
  shown.value = true;
  shown.Processing(*view);
  EXPECT_FALSE(shown.value);
  BoolCell yes;
  yes.value = true;
  shown.Processing(yes);
  EXPECT_TRUE(shown.value);
}

TEST_F(ViewTest, PositionalEventsReachTheContentOnlyInside) {
  Make(Content(3));
  EXPECT_FALSE(view->ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 150, 50)));
  EXPECT_FALSE(view->ProcessWndEvent(WndEvent(WND_EVENT_DROP, 50, 120)));
  EXPECT_EQ(content->events, 0);
  view->ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 100, 100));  // bounds inclusive
  view->ProcessWndEvent(WndEvent(WND_EVENT_MOVE, 150, 50));     // not positional here
  EXPECT_EQ(content->events, 2);
}

TEST_F(ViewTest, SeveralChildrenOrNoBoxLeaveTheOffset) {
  Make(Content(3));
  view->ConnectAdd(Content(1));
  // With two children the request is dropped and the offset stays 0, yet the step buttons remain
  // visible.
  view->ProcessSetPos(50);
  EXPECT_EQ(Offset(), 0);
  EXPECT_TRUE(view->IsButtonVisible());
  root->DisconnectChild(root->ChildBox(0));
  // One child but no box yet: stored as given.
  Make(Content(3), false);
  // The view has no height yet, so the limit of 300 - 100 = 200 cannot be applied.
  view->ProcessSetPos(500);
  EXPECT_EQ(Offset(), 500);
  EXPECT_TRUE(view->IsButtonVisible());
}

TEST_F(ViewTest, CreateWithControlsBuildsTheAssembly) {
  auto* parent = new UiBox(1, e_UiBoxSize(0));
  root->ConnectAdd(parent);
  Counting* c = Content(3);
  UiScrollView* v = UiScrollView::CreateWithControls(e_UiBoxSize(0), *parent, *c);
  // The parent gets one row: a column of up button, view and down button, with the bar beside it.
  ASSERT_EQ(parent->children.count, 1);
  UiBox* a = parent->ChildBox(0);
  ASSERT_EQ(a->children.count, 2);
  EXPECT_EQ(a->ChildLayoutType(), 0);
  UiBox* b = a->ChildBox(0);
  EXPECT_EQ(b->ChildLayoutType(), 1);
  ASSERT_EQ(b->children.count, 3);
  auto* up = static_cast<UiButton*>(b->ChildBox(0));
  auto* down = static_cast<UiButton*>(b->ChildBox(2));
  // The casts above hold only if these keys match, so the test stops here before it uses the
  // pointers otherwise.
  ASSERT_EQ(up->CellSKey(), UiButton::SKEY);
  ASSERT_EQ(down->CellSKey(), UiButton::SKEY);
  EXPECT_STREQ(up->ButtonTitleCell().value.Text(), "[ up ]");
  EXPECT_STREQ(down->ButtonTitleCell().value.Text(), "[ down ]");
  EXPECT_EQ(up->Mode(), 9u);
  EXPECT_EQ(b->ChildBox(1), v);
  EXPECT_EQ(v->ChildBox(0), c);
  ASSERT_EQ(a->ChildBox(1)->CellSKey(), UiScroll::SKEY);
  auto* bar = static_cast<UiScroll*>(a->ChildBox(1));
  EXPECT_TRUE(bar->IsVertical());
  // A button does not scroll by itself: a press sends its stored message to the view, and the view
  // also decides whether the button shows.
  EXPECT_EQ(up->pressMsg.object->CellSKey(), UiScrollView_ScrollUp_Msg::SKEY);
  EXPECT_EQ(down->pressMsg.object->CellSKey(), UiScrollView_ScrollDown_Msg::SKEY);
  EXPECT_EQ(up->pressReceiver.Obj(), v);
  EXPECT_EQ(down->visibilitySource.Obj(), v);
  Place(100, 200);
  const BBox2D<float>& vb = v->Box();
  ASSERT_TRUE(vb.valid);
  // The bar's sizes come from the laid-out view and the content's height, so they are checked only
  // after Place.
  EXPECT_EQ(bar->ReadView(), vb.max.y - vb.min.y);
  EXPECT_EQ(bar->ReadRange(), 300);
  EXPECT_EQ(up->CalculateVisibility(), 1);
  // The step buttons and the bar move the same offset.
  down->PressButton(true);
  // The bar sees the step of 25 with no refresh in between, so it must read the view's current
  // offset and not a copy made at refresh.
  EXPECT_EQ(v->ViewOffsetY(), 25);
  EXPECT_EQ(bar->ReadPos(), 25);
  // The thumb follows an offset changed elsewhere.
  root->Refresh();
  const UiScroll::Thumb t = bar->CalcThumb(bar->TrackLength());
  ASSERT_GT(t.start, 0);
  const auto& thumb = static_cast<const SfMeshGx&>(*bar->thumbMesh.object);
  ASSERT_EQ(thumb.triangles.posCol.count, 6);
  EXPECT_EQ(thumb.triangles.posCol.items[2].y, bar->Box().max.y - t.start);
  bar->WritePos(40);
  EXPECT_EQ(v->ViewOffsetY(), 40);
}

TEST_F(ViewTest, MadeByKey) {
  struct Row {
    unsigned long long key, base;
  };
  for (const Row& r : {Row{UiScrollView::SKEY, UiBox::SKEY}, Row{UiScrollView_ScrollUp_Msg::SKEY, Cell::SKEY},
                       Row{UiScrollView_ScrollDown_Msg::SKEY, Cell::SKEY},
                       Row{UiScrollView_Button_Vis_Act::SKEY, BoolCell::SKEY}}) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(r.key));
    ASSERT_NE(c, nullptr) << std::hex << r.key;
    EXPECT_EQ(Crc64(c->CellName()), r.key) << c->CellName();
    EXPECT_EQ(c->BaseCellSKey(), r.base) << c->CellName();
  }
  std::unique_ptr<Cell> c(Cell::CreateByKey(UiScrollView::SKEY));
  auto& v = static_cast<UiScrollView&>(*c);
  EXPECT_STREQ(v.tags.items[UiScrollView::TAG_VIEW_OFFSET_Y]->name.Text(), "ViewOffsetY");
  v.RefreshMinSize();
  // An empty view still asks for 20 by 20.
  EXPECT_EQ(v.minSize.x, 20);
  EXPECT_EQ(v.minSize.y, 20);
}

// A grid of six cells with its second column separator hovered, beside a scroll view whose
// content is taller than the view, drawn by one frame of the fake window.
TEST_F(UiTest, PictureOfAGridAndAScrollView) {
  FakeWnd wnd;
  auto* r = new UiRoot();
  wnd.ConnectAdd(r);
  auto* row = new UiBox(0, e_UiBoxSize(0));
  r->ConnectAdd(row);
  auto* grid = new UiGrid();
  grid->CellSizeCell().value = Vec2<float>(30, 30);
  for (int i = 0; i < 6; ++i) grid->ConnectAdd(new UiBox(-1, e_UiBoxSize(0)));
  row->ConnectAdd(grid);
  auto* side = new UiBox(1, e_UiBoxSize(0));
  row->ConnectAdd(side);
  auto* content = new UiBox(1, e_UiBoxSize(0));
  // Five rows of 40 make 200, more than the 160 pixels of height read back below.
  for (const char* title : {"one", "two", "three", "four", "five"}) {
    auto* item = new UiBox(-1, e_UiBoxSize::Fixed(40));
    item->TitleCell().value.SetString(title);
    content->ConnectAdd(item);
  }
  UiScrollView* view = UiScrollView::CreateWithControls(e_UiBoxSize(0), *side, *content);
  // The first frame lays the boxes out. Before it the view has no box and would store the offset
  // unlimited, and the grid has no separator in place for the pointer to meet.
  wnd.Frame();
  view->ProcessSetPos(30);
  wnd.script.push_back(WndEvent(WND_EVENT_MOVE, 68, 100));
  wnd.Frame();
  ASSERT_EQ(grid->hoverIndex, 1);
  std::vector<uint8_t> rgb(size_t(3) * 240 * 160);
  ASSERT_TRUE(r->draw.object->ReadPixels(0, 0, 240, 160, rgb.data(), e_ColorChannelsRGB));
  picture::ExpectKeptPicture(rgb, 240, 160, "ui_grid_scroll");
}

}  // namespace ui_scroll_view_test
