// The viewport button strips: placement by the reference box and the pixel options, the answers
// to the tool, the family's states and press actions, drawing colours and captions.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "plugin/RegisterAllCells.h"
#include "support/PlainViewport.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "view/Buttons.h"
#include "view/UcsBut.h"

namespace buttons_test {

namespace {

using V2 = Vec2<double>;

// The axis is a plain field, so a test can change the view that a press comes from between two
// presses.
class PlainEvent : public BEvent {
 public:
  int SnapPlatfLenght(double&) override { return 0; }
  Vec3<double> SnapPlatfPnt() override { return Vec3<double>(); }
  e_PAxis PAxis() const override { return axis; }
  e_PAxis axis = 1;
};

// Records the colour of every line and the captions.
class ColourViewport : public PlainViewport {
 public:
  // Grows with each line and is not emptied by Draw, so a test that compares the whole list should
  // draw once.
  std::vector<e_Col> colours;
  using PlainViewport::PlainViewport;
  void DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col c) override {
    PlainViewport::DRAW_LINE(a, b, c);
    colours.push_back(c);
  }
};

// A tool with a box of its own when asked.
class BoxTool : public CsTool {
 public:
  bool hasBox = true;
  BBox2D<double> box;
  bool CalcVptBoxDefer(BBox2D<double>& out, const Viewport&) override {
    if (hasBox) out = box;
    return hasBox;
  }
};

// A work-plane button whose press answer is set by the test.
class FixedUcsBut : public UcsBut {
 public:
  // Static because it is passed to the UcsBut constructor, which runs before ordinary members of
  // this class would exist.
  static inline SSlave<CsTool> noOwner;
  bool takes = false;
  explicit FixedUcsBut(Tag& t) : UcsBut(0, 0, 0, 0, 0, "", t, noOwner) {}
  bool MouseDown(BEvent&) override { return takes; }
};

// Sets up the program tables, options and a tool around each test, with a view box of (0, 0)-(100,
// 100). Tests add buttons to the tool's first group and send events through the tool's button set,
// so placement, hit test and action are checked together.
class ButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartupProgramTables();
    StartupGCellTable();
    StartupOptions();
    vp.viewBox.Set2Pnt(V2(0, 0), V2(100, 100));
    ev.view = &vp;
    // The tool is made last and deleted first, so it exists only while the tables and options are
    // up.
    tool = new BoxTool();
  }
  void TearDown() override {
    delete tool;
    ShutdownOptions();
    ShutdownGCellTable();
    ShutdownCellTables();
  }
  void SetGlobal(int tag, int v) { *g_opt.object->Global()->TagAt(tag)->IntM() = v; }
  ButGroup& First() { return *tool->buttons.first.Obj(); }
  // An integer tag of a scratch node.
  Tag& IntTag(int v) {
    IntCell* c = new IntCell();
    c->value = v;
    // The name comes from the tag count (t0, t1 and so on), so the tags of one test get different
    // names.
    Tag* t = node.AddTag(("t" + std::to_string(node.tags.count)).c_str(), c);
    return *t;
  }
  // Sends a press and its release and returns only the answer to the press, which is 2 when a
  // button took it and 0 when none did.
  int Press(const V2& at) {
    ev.pressVpt = at;
    const int r = tool->buttons.MouseDown(ev);
    tool->buttons.MouseUp(ev);
    return r;
  }

  ColourViewport vp{1, 0.5};
  PlainEvent ev;
  BoxTool* tool = nullptr;
  HCell node;
};

// With 40-pixel cells, a 2-pixel gap and pixel size 0.5, the first group's one button at (0, 0)
// sits at the view's (max x, min y) corner: group (80, 0)-(100, 20), button (81, 1)-(99, 19).
TEST_F(ButtonsTest, PressesByKindStateAndPosition) {
  enum Kind { BOOL, CHOICE, INCR, DECR, POP, PAXIS };
  struct Case {
    Kind kind;
    int before;
    V2 at;
    int answer;
    int after;
    bool state;
  };
  // The points edge and corner lie exactly on the button's border and count as hits; gap is inside
  // the group but half a unit left of the button, so it misses.
  const V2 in(90, 10), edge(81, 1), corner(99, 19), gap(80.5, 10), away(50, 50);
  // INCR and DECR stop at their limits and their state turns true there, so INT_MAX - 1 steps to
  // INT_MAX and stays. POP wraps the value to the three names before stepping: 7 wraps to 1 and
  // becomes 2, while -1 wraps to 2 and becomes 0. PAXIS stores the axis of the event, which is 1
  // here.
  const Case cases[] = {
      {BOOL, 0, in, 2, 1, true},         {BOOL, 1, edge, 2, 0, false},
      {BOOL, 0, corner, 2, 1, true},     {BOOL, 0, gap, 0, 0, false},
      {BOOL, 0, away, 0, 0, false},      {CHOICE, 0, in, 2, 2, true},
      {CHOICE, 2, in, 2, 2, true},       {INCR, 5, in, 2, 6, false},
      {INCR, INT_MAX, in, 2, INT_MAX, true}, {INCR, INT_MAX - 1, in, 2, INT_MAX, true},
      {DECR, 3, in, 2, 2, false},        {DECR, INT_MIN + 1, in, 2, INT_MIN + 1, true},
      {POP, 2, in, 2, 0, false},         {POP, 7, in, 2, 2, false},
      {POP, -1, in, 2, 0, false},        {PAXIS, 5, in, 2, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.before << " at " << c.at.x << ","
                                    << c.at.y);
    // A new tool for each case leaves the first group with just one button, so the layout above
    // the test holds each time.
    delete tool;
    tool = new BoxTool();
    Tag& t = IntTag(c.before);
    Container<DynamicString<char> > names;
    for (const char* n : {"A", "B", "C"}) names.AddEmptyM(1).SetString(n);
    const Vec2<int> at(0, 0);
    But* b = nullptr;
    switch (c.kind) {
      case BOOL: b = new BoolBut("Clone", t, at); break;
      case CHOICE: b = new ChoiceBut("Mesh", t, 2, at); break;
      case INCR: b = new IncrBut("+", t, INT_MAX, at); break;
      // The minimum is 1 for the ordinary case and INT_MIN + 1 for the negative one, which
      // therefore starts at its limit and must not move.
      case DECR: b = new DecrBut("-", t, SSlave<Tag>(), c.kind == DECR && c.before < 0 ? INT_MIN + 1 : 1, at); break;
      case POP: b = new PopChoiceBut(names, t, at); break;
      case PAXIS: b = new PAxisBut(t, at); break;
    }
    First().AddBut(b, 1);
    EXPECT_EQ(Press(c.at), c.answer);
    EXPECT_EQ(t.Int(), c.after);
    // An axis button's state is checked after a Draw, as in AxisButtonCaptionsAndViews, where each
    // new tag value is drawn before the state is read.
    if (c.kind == PAXIS) b->Draw(vp, BBox2D<double>());
    EXPECT_EQ(b->CalcState(), c.state);
    EXPECT_FALSE(b->pressed) << "released";
  }
}

TEST_F(ButtonsTest, DecrementAtItsMinimumClearsTheSecondTag) {
  Tag& count = IntTag(1);
  Tag& clone = IntTag(1);
  SSlave<Tag> second;
  // The slave links the second tag to the button. The press at the minimum writes 0 to it instead
  // of lowering the count; above the minimum only the count has to change.
  second = &clone;
  First().AddBut(new DecrBut("-", count, second, 1, Vec2<int>(0, 0)), 1);
  EXPECT_EQ(Press(V2(90, 10)), 2);
  EXPECT_EQ(count.Int(), 1) << "the count stays";
  EXPECT_EQ(clone.Int(), 0);
  count.IntM()[0] = 3;
  EXPECT_EQ(Press(V2(90, 10)), 2);
  EXPECT_EQ(count.Int(), 2);
}

TEST_F(ButtonsTest, PopChoiceCaptionsReadTheValueWrapped) {
  Container<DynamicString<char> > names;
  for (const char* n : {"A", "B", "C"}) names.AddEmptyM(1).SetString(n);
  // The index is the value modulo 3, brought into 0 to 2: 7 gives 1 (B), -1 gives 2 (C), and
  // INT_MIN leaves a remainder of -2, which becomes 1 (B).
  for (auto [value, caption] : std::vector<std::pair<int, std::string>>{{2, "C"}, {7, "B"}, {-1, "C"}, {INT_MIN, "B"}}) {
    PopChoiceBut b(names, IntTag(value), Vec2<int>(0, 0));
    EXPECT_EQ(std::string(b.Name()), caption) << value;
  }
  // With no names there is no count to divide by, so the caption must be empty and the press must
  // leave the value alone.
  Container<DynamicString<char> > none;
  Tag& t = IntTag(4);
  First().AddBut(new PopChoiceBut(none, t, Vec2<int>(0, 0)), 1);
  EXPECT_EQ(std::string(First().items[0]->Name()), "");
  EXPECT_EQ(Press(V2(90, 10)), 2) << "taken";
  EXPECT_EQ(t.Int(), 4) << "but nothing to step through";
}

TEST_F(ButtonsTest, AxisButtonCaptionsAndViews) {
  Tag& t = IntTag(-1);
  PAxisBut& b = static_cast<PAxisBut&>(First().AddBut(new PAxisBut(t, Vec2<int>(0, 0)), 1));
  BBox2D<double> group;
  First().CalcVptBox(group, vp, tool->buttons.tool);
  // These values lie outside the axis names yet count as set: the state is on and the caption
  // stays blank.
  for (int value : {-1, -9, 7, INT_MAX}) {
    *t.IntM() = value;
    b.Draw(vp, group);
    EXPECT_TRUE(b.state) << value;
    EXPECT_EQ(std::string(b.Name()), "") << value;
  }
  *t.IntM() = 1;
  b.Draw(vp, group);
  EXPECT_EQ(std::string(b.Name()), "Top");
  // Of the values tried, 0 and INT_MIN are the ones that read as not set and show the caption that
  // offers to set the axis.
  for (int value : {0, INT_MIN}) {
    *t.IntM() = value;
    b.Draw(vp, group);
    EXPECT_FALSE(b.state) << value;
    EXPECT_EQ(std::string(b.Name()), "Set") << value;
  }
  // This view has axis 2 where vp has axis 1, so the same button is also drawn in a second
  // principal view.
  ColourViewport front(2, 0.5);
  front.viewBox = vp.viewBox;
  *t.IntM() = 5;
  b.Draw(front, group);
  EXPECT_EQ(std::string(b.Name()), "Back");
  // Indices 6 and 7 have no name and must give an empty string instead of reading past the table.
  const char* expected[8] = {"Right", "Top", "Front", "Left", "Bottom", "Back", "", ""};
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(PAxisBut::AxisName(i), expected[i]);

  // Axis 6 is refused with the tag left at 5; the same press from axis 2 is then taken and stores
  // 2.
  ev.axis = 6;
  EXPECT_EQ(Press(V2(90, 10)), 0) << "a perspective press is refused";
  EXPECT_EQ(t.Int(), 5);
  ev.axis = 2;
  EXPECT_EQ(Press(V2(90, 10)), 2);
  EXPECT_EQ(t.Int(), 2);
}

TEST_F(ButtonsTest, AnswersToTheTool) {
  Tag& t = IntTag(0);
  First().AddBut(new BoolBut("Clone", t, Vec2<int>(0, 0)), 1);
  Buttons& set = tool->buttons;
  // Hovering reads eventVpt while a press reads pressVpt, so each has to be set before the
  // matching call.
  ev.eventVpt = V2(81, 1);
  EXPECT_EQ(set.MouseHover(ev), 5) << "the edge counts as inside";
  EXPECT_TRUE(First().items[0]->hovered);
  ev.eventVpt = V2(80.9, 1);
  EXPECT_EQ(set.MouseHover(ev), 0);
  EXPECT_FALSE(First().items[0]->hovered) << "un-hovered";
  // Without a held press, move and release answer 0. After the press below they answer 4 and 3,
  // and the release ends the hold, so the next move gives 0 again.
  EXPECT_EQ(set.MouseMove(ev), 0);
  EXPECT_EQ(set.MouseUp(ev), 0);
  ev.pressVpt = V2(90, 10);
  EXPECT_EQ(set.MouseDown(ev), 2);
  EXPECT_EQ(set.MouseMove(ev), 4);
  EXPECT_EQ(set.MouseUp(ev), 3);
  EXPECT_EQ(set.MouseMove(ev), 0);

  // The switch is read at each event, so it silences a set that already has buttons. The point
  // used lies on the button, so the zeros come from the option and not from a miss.
  SetGlobal(GlobalOpt::TAG_BUTTONS_ENABLED, 0);
  ev.eventVpt = V2(90, 10);
  EXPECT_EQ(set.MouseHover(ev), 0);
  EXPECT_EQ(set.MouseDown(ev), 0);
  EXPECT_EQ(set.MouseMove(ev), 0);
  EXPECT_EQ(set.MouseUp(ev), 0);
  EXPECT_EQ(t.Int(), 1) << "only the enabled press changed the tag";
  vp.lines = 0;
  set.Draw(vp);
  EXPECT_EQ(vp.lines, 0);
}

TEST_F(ButtonsTest, DrawingColoursAndCaptions) {
  Tag& on = IntTag(1);
  Tag& off = IntTag(0);
  First().AddBut(new BoolBut("Clone", on, Vec2<int>(0, 0)), 1);
  First().AddBut(new BoolBut("%x", off, Vec2<int>(1, 0)), 1);
  tool->buttons.Draw(vp);
  // Each button draws four lines: colour 2 for the first, whose tag is on, then 6 for the second,
  // whose tag is off.
  const std::vector<e_Col> expected = {2, 2, 2, 2, 6, 6, 6, 6};
  EXPECT_EQ(vp.colours, expected);
  ASSERT_EQ(vp.texts.size(), 1u) << "a '%' caption draws a symbol, not a text";
  EXPECT_EQ(vp.texts[0], "Clone");
}

TEST_F(ButtonsTest, GroupExtentAndScreenSizeAtEveryZoom) {
  Tag& t = IntTag(0);
  // The columns used are 1 and 2 and the row is 1. The empty column 0 and row 0 take no room, so
  // the group is 2 x 1 cells, or 40 x 20 units at 0.5 per pixel.
  First().AddBut(new BoolBut("a", t, Vec2<int>(1, 1)), 1);
  First().AddBut(new BoolBut("b", t, Vec2<int>(2, 1)), 1);
  BBox2D<double> g;
  ASSERT_TRUE(First().CalcVptBox(g, vp, tool->buttons.tool));
  EXPECT_DOUBLE_EQ(g.max.x - g.min.x, 2 * 20.0);
  EXPECT_DOUBLE_EQ(g.max.y - g.min.y, 20.0);
  EXPECT_EQ(V2(g.max.x, g.min.y), V2(100, 0)) << "pivot on the anchor";
  EXPECT_EQ(First().items[1]->originCol, 1);

  // Pixels are four times as large here. The button grows from 18 to 72 units, and dividing by the
  // pixel size gives 36 pixels both times.
  ColourViewport far(1, 2.0);
  far.viewBox = vp.viewBox;
  BBox2D<double> g2, b1, b2;
  ASSERT_TRUE(First().CalcVptBox(g2, far, tool->buttons.tool));
  First().items[0]->CalcBox(b1, g, 0.5);
  First().items[0]->CalcBox(b2, g2, 2.0);
  EXPECT_DOUBLE_EQ((b1.max.x - b1.min.x) / 0.5, (b2.max.x - b2.min.x) / 2.0);
  EXPECT_DOUBLE_EQ((b1.max.x - b1.min.x) / 0.5, 36.0) << "40 pixels less two gaps";

  // Ten pixels of 0.5 units move the right edge 5 units inwards, from 100 to 95.
  SetGlobal(GlobalOpt::TAG_BUTTON_CORN_OFFSET_X, -10);
  BoxTool other;
  other.buttons.first->AddBut(new BoolBut("a", t, Vec2<int>(0, 0)), 1);
  ASSERT_TRUE(other.buttons.first->CalcVptBox(g, vp, other.buttons.tool));
  EXPECT_DOUBLE_EQ(g.max.x, 95.0) << "the corner offset, in pixels";

  vp.viewBox.valid = false;
  EXPECT_FALSE(First().CalcVptBox(g, vp, tool->buttons.tool)) << "no reference box";
}

TEST_F(ButtonsTest, AxisGroupBeyondTheToolBox) {
  tool->box.Set2Pnt(V2(0, 0), V2(10, 10));
  // Adds a second group, placed by the tool's own box and not by the corner of the view.
  tool->IniPAxisBut();
  ASSERT_EQ(tool->buttons.groups.count, 2);
  ButGroup& g = *tool->buttons.groups.items[1];
  BBox2D<double> box;
  ASSERT_TRUE(g.CalcVptBox(box, vp, tool->buttons.tool));
  // The group is 20 units wide and centred on the box at x = 5. Its top edge is at -15, which is
  // 30 pixels of 0.5 units below the box.
  EXPECT_EQ(box.min, V2(-5, -35));
  EXPECT_EQ(box.max, V2(15, -15));
  ev.eventVpt = V2(5, -20);
  EXPECT_EQ(tool->buttons.MouseHover(ev), 5);
  tool->hasBox = false;
  EXPECT_EQ(tool->buttons.MouseHover(ev), 0) << "no tool box, no buttons";
}

TEST_F(ButtonsTest, WorkPlaneButtonsTakeThePressInOrder) {
  BButGroup group;
  // An empty group takes no press and reports -1 as its selection.
  EXPECT_FALSE(group.MouseDownButton(ev));
  EXPECT_EQ(group.selected, -1);
  Tag* flag = tool->AddTag("Flag", new IntCell());
  FixedUcsBut* a = new FixedUcsBut(*flag);
  FixedUcsBut* b = new FixedUcsBut(*flag);
  // AddOwned gives the buttons to the group, so the test deletes neither. The flag tag they refer
  // to belongs to the tool, which outlives this local group.
  group.buttons.AddOwned(static_cast<UcsBut*>(a), 2);
  group.buttons.AddOwned(static_cast<UcsBut*>(b), 2);
  // The first button refuses and the second accepts, so the selection is index 1. Once both
  // refuse, the selection must go back to -1 and not keep the old index.
  b->takes = true;
  EXPECT_TRUE(group.MouseDownButton(ev));
  EXPECT_EQ(group.selected, 1);
  b->takes = false;
  EXPECT_FALSE(group.MouseDownButton(ev));
  EXPECT_EQ(group.selected, -1);
}

}  // namespace

}  // namespace buttons_test
