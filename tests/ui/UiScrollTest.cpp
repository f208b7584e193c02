/*
 * Drives a scroll bar with pointer events and checks the thumb it draws, the offset it writes and
 * its hover states. Offset, view box and content box live in tags of a separate cell, so a test
 * sets them there and reads the result back through Pos. Make builds the bar and has to run before
 * Send or ThumbY, which use the bar it leaves behind. Y grows upwards, so a larger offset gives a
 * lower thumb.
 */
#include "ui/UiScroll.h"

#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "cells/Crc64.h"

namespace ui_scroll_test {

using uitest::WidgetTest;

namespace {

// A vertical bar over (0, 0)-(20, 100) under a holder that lays nothing out; its strip is
// (12, 0)-(20, 100). The model's tags stand for a view's offset and boxes.
struct ScrollTest : WidgetTest {
  HCell model;
  Tag* pos = nullptr;
  Tag* view = nullptr;
  Tag* range = nullptr;
  UiScroll* bar = nullptr;

  void SetUp() override {
    WidgetTest::SetUp();
    pos = model.AddTag("Pos", new FloatCell());
    view = model.AddTag("View", new FltBox2());
    range = model.AddTag("Range", new FltBox2());
  }
  // The values go straight into the cells without marking the tags dirty, so they are stored
  // before the refresh that builds the thumb. With linked false they are stored too, but the bar
  // has no tag to read them from.
  UiScroll& Make(bool linked, float content = 300, float shown = 100, float position = 50) {
    auto* holder = new UiBox(-1, e_UiBoxSize(0));
    root->ConnectAdd(holder);
    bar = new UiScroll(true);
    holder->ConnectAdd(bar);
    if (linked) {
      bar->SetPosY(*pos);
      bar->SetView(*view);
      bar->SetRange(*range);
    }
    static_cast<FloatCell*>(pos->value.object)->value = position;
    static_cast<FltBox2*>(view->value.object)->value = BoxOf(0, 0, 50, shown).value;
    static_cast<FltBox2*>(range->value.object)->value = BoxOf(0, 0, 50, content).value;
    Place(100, 100);
    bar->SetBox(BoxOf(0, 0, 20, 100));
    root->Refresh();
    return *bar;
  }
  float Pos() const { return static_cast<FloatCell*>(pos->value.object)->value; }
  bool Send(int32_t kind, float x, float y) {
    const bool taken = bar->ProcessWndEvent(WndEvent(kind, x, y));
    root->Refresh();
    return taken;
  }
  // The thumb's lower and upper y as drawn.
  void ThumbY(float& y0, float& y1) const {
    // Vertex 0 of the two triangles lies on the lower edge, vertex 2 on the upper one. A failed
    // count leaves only this helper, so callers start their variables at 0.
    const auto& m = static_cast<const SfMeshGx&>(*bar->thumbMesh.object);
    ASSERT_EQ(m.triangles.posCol.count, 6);
    y0 = m.triangles.posCol.items[0].y;
    y1 = m.triangles.posCol.items[2].y;
  }
};

}  // namespace

TEST_F(ScrollTest, ThumbGeometry) {
  struct Case {
    bool linked;
    float content, shown, position, start, length;
  };
  // With content 300, view 100 and track 100 the length is 100 * 100 / 300 = 33.333, and offset 50
  // starts at 50 * 100 / 300 = 16.667. Offset 500 stops at 100 - 33.333 = 66.667 and -5 at 0.
  // Empty or short content gives a thumb as long as the track.
  for (const Case& c : {Case{false, 0, 0, 0, 0, 100}, Case{true, 300, 100, 50, 16.667f, 33.333f},
                        Case{true, 300, 100, 500, 66.667f, 33.333f}, Case{true, 300, 100, -5, 0, 33.333f},
                        Case{true, 50, 100, 30, 0, 100}, Case{true, 0, 100, 0, 0, 100}}) {
    UiScroll& b = Make(c.linked, c.content, c.shown, c.position);
    const UiScroll::Thumb t = b.CalcThumb(b.TrackLength());
    EXPECT_NEAR(t.start, c.start, 1e-3) << c.content << " " << c.position;
    EXPECT_NEAR(t.length, c.length, 1e-3) << c.content << " " << c.position;
    float y0 = 0, y1 = 0;
    ThumbY(y0, y1);
    // An offset of 0 puts the thumb against the top.
    EXPECT_NEAR(y1, 100 - c.start, 1e-3);
    EXPECT_NEAR(y0, 100 - c.start - c.length, 1e-3);
    const auto& m = static_cast<const SfMeshGx&>(*b.thumbMesh.object);
    EXPECT_NEAR(m.triangles.posCol.items[0].x, 14.4f, 1e-4);
    EXPECT_NEAR(m.triangles.posCol.items[1].x, 17.6f, 1e-4);
    root->DisconnectChild(root->ChildBox(0));
  }
  // Without tags the bar falls back to offset 0 and sizes of 1. Make runs first because ||
  // evaluates from the left, so the later reads use the new bar.
  EXPECT_FALSE(Make(false).ReadPos() != 0 || bar->ReadView() != 1 || bar->ReadRange() != 1);
}

TEST_F(ScrollTest, PressOnTheThumbKeepsTheGrabPoint) {
  Make(true);
  EXPECT_TRUE(Send(WND_EVENT_PRESS, 15, 70));  // 30 below the top: on the thumb
  EXPECT_EQ(bar->state, UiScroll::STATE_DRAGGING);
  EXPECT_NEAR(Pos(), 50, 1e-3);
  EXPECT_EQ(bar->colour.GetColor(), 0xffff0000u);
  Send(WND_EVENT_DRAG_MOVE, 15, 60);
  // Moving 10 down the track of 100 is worth 10 * 300 / 100 = 30 of content, added to the 50 held
  // at the press.
  EXPECT_NEAR(Pos(), 80, 1e-3);
  float y0 = 0, y1 = 0;
  ThumbY(y0, y1);
  EXPECT_NEAR(y1, 100 - 80.0f / 3, 1e-3);
  // Past either end of the track.
  Send(WND_EVENT_DRAG_MOVE, 15, -50);
  EXPECT_NEAR(Pos(), 200, 1e-3);
  Send(WND_EVENT_DRAG_MOVE, 15, 150);
  EXPECT_EQ(Pos(), 0);
}

TEST_F(ScrollTest, PressBesideTheThumbCentresIt) {
  Make(true, 300, 100, 0);
  Send(WND_EVENT_PRESS, 15, 20);  // 80 below the top; the thumb covers 0 to 33.3
  // Half the thumb, 16.7, is taken from 80 to centre it; the start of 63.3 on the track becomes
  // offset 190.
  EXPECT_NEAR(Pos(), 300 * (80 - 50.0f / 3) / 100, 1e-3);
  // A press outside the strip does nothing.
  static_cast<FloatCell*>(pos->value.object)->value = 0;
  // Ends the drag of the first press, so that the state check below speaks for the second press
  // alone.
  Send(WND_EVENT_RELEASE, 15, 20);
  Send(WND_EVENT_PRESS, 5, 20);
  EXPECT_EQ(Pos(), 0);
  EXPECT_NE(bar->state, UiScroll::STATE_DRAGGING);
}

TEST_F(ScrollTest, StatesFadesAndTheTimer) {
  Make(true);
  struct Step {
    int32_t kind;
    float x, y;
    int32_t state;
  };
  // Each step starts from the state the one before left, so the order matters. After a release the
  // pointer's place decides: x 5 is in the box but left of the strip, x 15 is on the strip.
  for (const Step& s : {Step{WND_EVENT_MOVE, 5, 50, UiScroll::STATE_IN_BOX},
                        Step{WND_EVENT_MOVE, 15, 50, UiScroll::STATE_IN_STRIP},
                        Step{WND_EVENT_MOVE, 50, 50, UiScroll::STATE_OUTSIDE},
                        Step{WND_EVENT_PRESS, 15, 50, UiScroll::STATE_DRAGGING},
                        Step{WND_EVENT_MOVE, 15, 50, UiScroll::STATE_IN_STRIP},  // a plain move ends a drag
                        Step{WND_EVENT_PRESS, 15, 50, UiScroll::STATE_DRAGGING},
                        Step{WND_EVENT_RELEASE, 5, 50, UiScroll::STATE_IN_BOX},
                        Step{WND_EVENT_PRESS, 15, 50, UiScroll::STATE_DRAGGING},
                        Step{WND_EVENT_RELEASE, 15, 50, UiScroll::STATE_IN_STRIP}}) {
    Send(s.kind, s.x, s.y);
    EXPECT_EQ(bar->state, s.state) << s.kind << " at " << s.x;
  }
  // The bar is on the timer while its colour fades. The ticks add up to 0.6 seconds, enough to
  // finish the fade and leave the timer.
  EXPECT_TRUE(OnTimer(*bar));
  Tick(0.3f);
  Tick(0.3f);
  EXPECT_EQ(bar->colour.GetColor(), UiScroll::HoverColour());
  EXPECT_FALSE(OnTimer(*bar));
  // Without a set box nothing is taken.
  UiScroll loose(true);
  EXPECT_FALSE(loose.ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 0, 0)));
  loose.Show(true);
  EXPECT_EQ(loose.state, UiScroll::STATE_IN_BOX);
  loose.Show(false);
  EXPECT_EQ(loose.state, UiScroll::STATE_HIDDEN);
  EXPECT_EQ(loose.colour.GetColor(), 0x77ffffffu);
}

TEST_F(ScrollTest, ContentShorterThanTheViewFillsTheTrack) {
  Make(true, 50, 100, 0);
  Send(WND_EVENT_PRESS, 15, 20);
  Send(WND_EVENT_DRAG_MOVE, 15, 0);
  EXPECT_EQ(Pos(), 0);
  // Relinking leaves the tag linked before.
  HCell other;
  Tag* p2 = other.AddTag("P2", new FloatCell());
  bar->SetPosY(*p2);
  EXPECT_EQ(pos->connections.object->connections.count, 0);
  // WritePos stores what it is given: 7 arrives although content of 50 in a view of 100 leaves no
  // room to scroll.
  bar->WritePos(7);
  EXPECT_EQ(static_cast<FloatCell*>(p2->value.object)->value, 7);
  EXPECT_EQ(Pos(), 0);
}

TEST_F(ScrollTest, MadeByKeyWithItsTags) {
  std::unique_ptr<Cell> c(Cell::CreateByKey(UiScroll::SKEY));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Crc64(c->CellName()), UiScroll::SKEY);
  auto& b = static_cast<UiScroll&>(*c);
  ASSERT_EQ(b.tags.count, int(UiScroll::TAG_SCROLL_COUNT));
  const char* names[] = {"ActiveBox", "Vertical", "PosY", "Range", "View"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(b.tags.items[UiScroll::TAG_ACTIVE_BOX + i]->name.Text(), names[i]);
  EXPECT_TRUE(b.IsVertical());
  EXPECT_EQ(b.state, UiScroll::STATE_HIDDEN);
  // Resetting the tags turns off the vertical setting that a bar made by key starts with.
  b.DefaultTags();
  EXPECT_FALSE(b.IsVertical());
}

}  // namespace ui_scroll_test
