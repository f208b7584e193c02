/*
 * Drives a button under a root with hand-made window events, then checks the state it ends in, the
 * messages it sends, and the colours and meshes it builds. Make wires a fresh button to the
 * fixture's receiver and answerer, Place gives it a box, and Drop removes it, so one test can run
 * many cases. Messages are recorded as letters in one string, which lets a single comparison check
 * both their kind and their order. Colour and mesh checks need a root refresh first, while state
 * and messages are read straight after the event.
 */
#include "ui/UiButton.h"

#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "cells/Crc64.h"
#include "ui/UiRoot.h"

namespace ui_button_test {

using uitest::UiTest;

namespace {

// Answers queries: its flag is what a query reads from it.
struct Answerer : HCell {
  bool answer = false;
};

// A state query as the enumeration selector makes them: a BoolCell that reads its partner.
struct CheckedQuery : BoolCell {
  static unsigned long long Key() { return Crc64("TestCheckedQuery"); }
  unsigned long long CellSKey() const override { return Key(); }
  unsigned long long BaseCellSKey() const override { return BoolCell::SKEY; }
  static Cell* Create() { return new CheckedQuery(); }
  static unsigned long long Base() { return BoolCell::SKEY; }
  // The answer goes into the query's own value, not into the returned slave, which stays empty. A
  // partner of another type leaves the value as it was.
  SSlave<Cell> Processing(const Cell& partner) override {
    if (auto* a = dynamic_cast<const Answerer*>(&partner)) value = a->answer;
    return SSlave<Cell>();
  }
};

// Receives the button's messages: 'P' for the press message, 'R' for the release message.
struct Receiver : HCell {
  std::string got;
  SSlave<Cell> Processing(const Cell& m) override {
    // The '?' keeps an unexpected message visible: it spoils the string comparison instead of
    // being dropped.
    got += m.CellSKey() == UiBox_SplitTo2_Msg::SKEY ? 'P' : m.CellSKey() == UiBox_SplitTo3_Msg::SKEY ? 'R' : '?';
    return SSlave<Cell>();
  }
};

// Shared by the tests below. The button pointer refers to the latest button made, and the receiver
// and answerer are reused by each one, so what they hold carries over until Drop or Make changes
// it.
struct ButtonTest : UiTest {
  UiRoot root;
  Receiver receiver;
  Answerer answerer;
  UiButton* button = nullptr;

  void SetUp() override {
    UiTest::SetUp();
    Cell::RegisterCell(CheckedQuery::Key(), &CheckedQuery::Create, &CheckedQuery::Base);
  }
  // A button of mode over (0, 0)-(40, 20) with press and release wired; query -1 none, else
  // the checked answer.
  UiButton& Make(uint32_t mode, int query) {
    button = new UiButton("B", e_UiBoxSize(0), mode, 2, 2);
    root.ConnectAdd(button);
    Place(40, 20);
    button->pressMsg.object = new UiBox_SplitTo2_Msg();
    button->pressReceiver = static_cast<const Cell*>(&receiver);
    button->releaseMsg.object = new UiBox_SplitTo3_Msg();
    button->releaseReceiver = static_cast<const Cell*>(&receiver);
    // No query and an unchecked answer are different cases: -1 leaves both query and source empty,
    // while 0 wires them up and answers false.
    if (query >= 0) {
      button->stateQuery.object = new CheckedQuery();
      button->stateSource = static_cast<const Cell*>(&answerer);
      answerer.answer = query == 1;
    }
    return *button;
  }
  // The root and the button over (0, 0)-(w, h): the root's layout gives the button its box.
  void Place(float w, float h) {
    FltBox2 b;
    b.value.Set2Pnt(Vec2<float>(0, 0), Vec2<float>(w, h));
    root.SetBox(b);
    // The button's box is set directly as well, since the table test sends events without
    // refreshing the root first.
    button->SetBox(b);
  }
  void Drop() {
    root.DisconnectChild(button);
    button = nullptr;
    // Without this the next case would start with the letters of the last one. The answer is not
    // reset here; Make sets it again when a query is wanted.
    receiver.got.clear();
  }
};

}  // namespace

// Each row puts a new button into a starting state, sends one event at height 10 and compares the
// resulting state and letters. The states are 0 idle, 1 hovered, 2 checked and 3 pressed.
TEST_F(ButtonTest, StatesAndMessagesByModeEventAndPointer) {
  // The box is 40 wide, so 39.5 lies inside it, yet the rows using EDGE expect the same as a
  // pointer outside: the area that reacts ends a little before the box does.
  constexpr float IN = 10, EDGE = 39.5f, OUT = 60;
  struct Case {
    uint32_t mode;
    int query;  // -1 none, 0 unchecked, 1 checked
    uint32_t from;
    int32_t kind;
    float x;
    uint32_t want;
    const char* sent;
  };
  // A plain button sends P on press and R on a release from state 3, even with the pointer
  // outside. A toggle sends on press alone, R if its query says checked and P otherwise, and its
  // release is silent. Hover repeat takes a move inside as the press and ignores a real press;
  // when its query already says checked, entering sends nothing and moving out sends R.
  const Case cases[] = {
      // plain
      {0, -1, 1, WND_EVENT_PRESS, IN, 3, "P"},
      {0, -1, 0, WND_EVENT_PRESS, EDGE, 0, ""},
      {0, -1, 0, WND_EVENT_PRESS, OUT, 0, ""},
      {0, -1, 1, WND_EVENT_DOUBLE, IN, 3, "P"},
      {0, -1, 3, WND_EVENT_RELEASE, IN, 1, "R"},
      {0, -1, 3, WND_EVENT_RELEASE, OUT, 0, "R"},
      {0, 1, 3, WND_EVENT_RELEASE, OUT, 2, "R"},
      {0, -1, 1, WND_EVENT_RELEASE, IN, 1, ""},
      {0, -1, 3, WND_EVENT_DROP, EDGE, 0, "R"},
      {0, -1, 0, WND_EVENT_MOVE, IN, 1, ""},
      {0, -1, 1, WND_EVENT_MOVE, EDGE, 0, ""},
      {0, 1, 0, WND_EVENT_MOVE, IN, 3, ""},
      {0, 1, 3, WND_EVENT_LEAVE, IN, 2, ""},
      // toggle
      {4, 1, 2, WND_EVENT_PRESS, IN, 3, "R"},
      {4, 0, 1, WND_EVENT_PRESS, IN, 3, "P"},
      {4, -1, 1, WND_EVENT_PRESS, IN, 3, "P"},
      {4, 0, 0, WND_EVENT_PRESS, OUT, 0, ""},
      {4, 0, 3, WND_EVENT_RELEASE, IN, 1, ""},
      {4, 1, 3, WND_EVENT_MOVE, OUT, 2, ""},
      {4, 0, 1, WND_EVENT_LEAVE, IN, 0, ""},
      // hover repeat
      {1, -1, 0, WND_EVENT_MOVE, IN, 3, "P"},
      {1, -1, 3, WND_EVENT_MOVE, EDGE, 0, ""},
      {1, -1, 3, WND_EVENT_LEAVE, IN, 0, ""},
      {1, -1, 0, WND_EVENT_PRESS, IN, 0, ""},
      {1, 1, 0, WND_EVENT_MOVE, IN, 3, ""},
      {1, 1, 3, WND_EVENT_MOVE, OUT, 0, "R"},
  };
  for (const Case& c : cases) {
    UiButton& b = Make(c.mode, c.query);
    // The state is written directly, so a row does not depend on earlier events having led there.
    b.state = c.from;
    // The event counts as handled in each row, including those outside the box and those that
    // change nothing.
    EXPECT_TRUE(b.ProcessWndEvent(WndEvent(c.kind, c.x, 10)));
    const std::string what = "mode " + std::to_string(c.mode) + " query " + std::to_string(c.query) + " from " +
                             std::to_string(c.from) + " kind " + std::to_string(c.kind) + " x " + std::to_string(c.x);
    EXPECT_EQ(b.state, c.want) << what;
    EXPECT_EQ(receiver.got, c.sent) << what;
    Drop();
  }
}

TEST_F(ButtonTest, ClickWithoutAStateQueryReturnsToHoverOrIdle) {
  UiButton& b = Make(0, -1);
  b.ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 5, 5));
  b.ProcessWndEvent(WndEvent(WND_EVENT_RELEASE, 5, 5));
  EXPECT_EQ(b.state, UiButton::STATE_HOVERED);
  root.Refresh();  // no query: never checked
  EXPECT_EQ(b.state, UiButton::STATE_HOVERED);
  b.ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 5, 5));
  // 50 is past the 40-wide box, so the release still sends R but the button falls back to idle
  // instead of hovered.
  b.ProcessWndEvent(WndEvent(WND_EVENT_RELEASE, 50, 5));
  EXPECT_EQ(b.state, UiButton::STATE_IDLE);
  EXPECT_EQ(receiver.got, "PRPR");
  // A checked answer turns an idle button checked at the next refresh, and back.
  b.stateQuery.object = new CheckedQuery();
  b.stateSource = static_cast<const Cell*>(&answerer);
  answerer.answer = true;
  // The answer is a plain field and changing it notifies nobody. The box has to be marked dirty
  // for the refresh to ask the query again.
  b.DirtyBox();
  root.Refresh();
  EXPECT_EQ(b.state, UiButton::STATE_CHECKED);
  answerer.answer = false;
  b.DirtyBox();
  root.Refresh();
  EXPECT_EQ(b.state, UiButton::STATE_IDLE);
}

// Entering the button sends one message at once and connects it to the root's timer; after that
// each timer refresh sends another until the pointer leaves.
TEST_F(ButtonTest, HoverRepeatSendsOnEveryTickWhilePressed) {
  UiButton& b = Make(UiButton::MODE_HOVER_REPEAT, -1);
  b.ProcessWndEvent(WndEvent(WND_EVENT_MOVE, 5, 5));
  EXPECT_EQ(receiver.got, "P");
  EXPECT_EQ(root.timer.connections.count, 1);
  b.ProcessWndEvent(WndEvent(WND_EVENT_MOVE, 6, 5));  // subscribed once
  EXPECT_EQ(root.timer.connections.count, 1);
  // Clears the P sent on entry, so the two letters expected below come from the two ticks.
  receiver.got.clear();
  root.timer.Refresh();
  root.timer.Refresh();
  EXPECT_EQ(receiver.got, "PP");
  // Leaving disconnects the timer and, with no query wired, sends no R, so the string stays as it
  // was.
  b.ProcessWndEvent(WndEvent(WND_EVENT_MOVE, 50, 5));
  EXPECT_EQ(root.timer.connections.count, 0);
  root.timer.Refresh();
  EXPECT_EQ(receiver.got, "PP");
  // A tick outside the repeat mode or state does nothing.
  UiBox_Process_TimeDelta_Act tick;
  // The tick is handed over directly, past the timer, because the button is no longer connected to
  // it. Its own state check has to stop the message.
  b.Processing(tick);
  EXPECT_EQ(receiver.got, "PP");
}

// Transparent mode keeps the red, green and blue of the plain colours and changes the alpha: 00
// when idle and 77 when hovered, where a plain button has ff.
TEST_F(ButtonTest, ColoursBackgroundAndTransparency) {
  UiButton& b = Make(UiButton::MODE_TRANSPARENT, -1);
  root.Refresh();
  auto* back = static_cast<SfMeshGx*>(b.backMesh.object);
  // Six vertices are the two triangles of the background rectangle.
  ASSERT_EQ(back->triangles.posCol.count, 6);
  EXPECT_EQ(back->triangles.posCol.items[0].color, 0x00223344u);
  auto* list = static_cast<SfDrawGx*>(root.draw.object);
  b.Draw();
  // With alpha 0 the background is left out of the draw list altogether, not drawn invisibly.
  for (int i = 0; i < list->list.count; ++i) EXPECT_NE(list->list.items[i]->mesh, b.backMesh.object);
  list->ResetList();
  b.ProcessWndEvent(WndEvent(WND_EVENT_MOVE, 5, 5));
  root.Refresh();
  EXPECT_EQ(back->triangles.posCol.items[0].color, 0x77445566u);  // the hover pair over alpha 0
  b.Draw();
  ASSERT_GE(list->list.count, 1);
  EXPECT_EQ(list->list.items[0]->mesh, b.backMesh.object);
  // The list keeps its entries between draws, so it is emptied before the next check can look at
  // the first item.
  list->ResetList();
  struct Pair {
    uint32_t state;
    int query;  // a checked button stays checked only while its query says so
    uint32_t back, text;
  };
  for (Pair p : {Pair{0, -1, 0xff223344, 0xffbbbbbb}, Pair{1, -1, 0xff445566, 0xffeeeeee},
                 Pair{2, 1, 0xff667788, 0xffffffff}, Pair{3, -1, 0xff8899aa, 0xffffffff}}) {
    UiButton& plain = Make(0, p.query);
    plain.state = p.state;
    root.Refresh();
    // Vertex 3 belongs to the second triangle, so this also shows that the colour is not set on
    // the first triangle alone.
    EXPECT_EQ(static_cast<SfMeshGx*>(plain.backMesh.object)->triangles.posCol.items[3].color, p.back) << p.state;
    auto* text = static_cast<SfMeshGx*>(plain.textMesh.object);
    ASSERT_GT(text->triangles.posColUV.count, 0);
    EXPECT_EQ(text->triangles.posColUV.items[0].color, p.text) << p.state;
    Drop();
  }
}

// Without a query the button is visible. With one, the answer decides, and a hidden button refuses
// events, sends nothing and adds nothing to the draw list.
TEST_F(ButtonTest, VisibilityQuery) {
  UiButton& b = Make(0, -1);
  EXPECT_EQ(b.CalculateVisibility(), 1);
  b.visibilityQuery.object = new IntCell();  // not a BoolCell: hidden
  b.visibilitySource = static_cast<const Cell*>(&answerer);
  EXPECT_EQ(b.CalculateVisibility(), 0);
  EXPECT_FALSE(b.ProcessWndEvent(WndEvent(WND_EVENT_PRESS, 5, 5)));
  EXPECT_EQ(receiver.got, "");
  root.Refresh();
  b.Draw();
  EXPECT_EQ(static_cast<SfDrawGx*>(root.draw.object)->list.count, 0);
  // Empties the slot before another query is put in.
  b.visibilityQuery.ResetObj();
  b.visibilityQuery.object = new CheckedQuery();
  answerer.answer = true;
  EXPECT_EQ(b.CalculateVisibility(), 1);
  answerer.answer = false;
  EXPECT_EQ(b.CalculateVisibility(), 0);
  // A partner that is gone: the query is not asked.
  {
    // This partner would answer false and the query's last value is false too, so the 1 expected
    // after the block can come neither from asking nor from an old answer.
    Answerer gone;
    b.visibilitySource = static_cast<const Cell*>(&gone);
  }
  EXPECT_EQ(b.CalculateVisibility(), 1);
}

TEST_F(ButtonTest, SymbolsTitlesAndDrag) {
  struct Case {
    float w, h;
    float want[4][2];  // line ends
  };
  // Symbol 3 is two lines along the longer side, one pixel either side of the middle. In 20 x 20
  // the middle is y = 10, giving lines at 9 and 11; in 10 x 30 it is x = 5, giving 4 and 6. A
  // square gets the horizontal pair.
  for (Case c : {Case{20, 20, {{0, 9}, {20, 9}, {0, 11}, {20, 11}}}, Case{10, 30, {{4, 0}, {4, 30}, {6, 0}, {6, 30}}}}) {
    UiButton& b = Make(0, -1);
    Place(c.w, c.h);
    b.SymbolCell().value = 3;
    root.Refresh();
    auto* s = static_cast<SfMeshGx*>(b.symbolMesh.object);
    ASSERT_EQ(s->edges.posCol.count, 4);
    EXPECT_FALSE(s->HasTriangles());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s->edges.posCol.items[i].x, c.want[i][0]) << c.w << " x " << c.h << " " << i;
      EXPECT_EQ(s->edges.posCol.items[i].y, c.want[i][1]) << c.w << " x " << c.h << " " << i;
    }
    Drop();
  }
  UiButton& b = Make(UiButton::MODE_BOOL_TITLE, -1);
  b.SymbolCell().value = 4;
  root.Refresh();
  // In this mode the refresh writes the word into the title cell itself, replacing the "B" given
  // by Make.
  EXPECT_STREQ(b.ButtonTitleCell().value.Text(), "FALSE");
  EXPECT_TRUE(b.textMesh.object->HasTriangles());
  auto* s = static_cast<SfMeshGx*>(b.symbolMesh.object);
  ASSERT_EQ(s->triangles.posCol.count, 3);
  // The box is 40 x 20 with its centre at (20, 10), so the last corner of the triangle sits 2
  // above the centre.
  EXPECT_FLOAT_EQ(s->triangles.posCol.items[2].x, 20);
  EXPECT_FLOAT_EQ(s->triangles.posCol.items[2].y, 8);
  b.ButtonTitleCell().value.SetString("");
  // Marking the title tag dirty makes the refresh rebuild the text from the emptied string.
  b.TagAt(UiButton::TAG_TITLE_TEXT)->Dirty();
  root.Refresh();
  EXPECT_FALSE(b.textMesh.object->HasTriangles());
  b.RefreshMinSize();
  EXPECT_EQ(b.minSize.x, 20);
  EXPECT_EQ(b.minSize.y, 20);
  // A drag start writes a clone of the drag message, read from its source.
  UiBox_Visibility drag;
  drag.visibility.value = 1;
  b.dragMsg.object = drag.Clone();
  b.dragSource = static_cast<const Cell*>(&answerer);
  EXPECT_TRUE(b.ProcessWndEvent(WndEvent(WND_EVENT_DRAG_START, 5, 5)));
  // This gate is a new object, so what the button wrote must be kept outside any single gate for
  // it to be read here.
  DragDropGate g;
  SMaster<Cell> got;
  ASSERT_TRUE(g.ReadCell(got));
  // The key is checked before the cast below, which does not check the type itself.
  ASSERT_EQ(got.Obj()->CellSKey(), UiBox_Visibility::SKEY);
  EXPECT_EQ(static_cast<UiBox_Visibility*>(got.Obj())->visibility.value, 1);
  // Made by key with its tags.
  std::unique_ptr<Cell> made(Cell::CreateByKey(UiButton::SKEY));
  ASSERT_NE(made, nullptr);
  auto* m = static_cast<UiButton*>(made.get());
  ASSERT_EQ(m->tags.count, 10);
  const char* names[] = {"Title", "TitleAlignX", "TitleAlignY", "Symbol", "Flags"};
  // The button's own tags follow five others, so they start at index 5. Inserting or reordering
  // tags shifts these positions.
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(m->tags.items[5 + i]->name.Text(), names[i]);
  EXPECT_EQ(m->AlignXCell().Int(), 2);
  EXPECT_EQ(m->AlignYCell().Int(), 2);
  EXPECT_EQ(m->SymbolCell().value, 0);
  EXPECT_EQ(m->state, 0u);
  EXPECT_EQ(m->ChildLayoutType(), 0);
}

}  // namespace ui_button_test
