// Work-plane buttons: where they stand, how they draw, and what a click does to their tag.
#include "view/UcsBut.h"

#include <gtest/gtest.h>

#include <utility>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CsTool.h"
#include "view/Hnd.h"
#include "view/Ucs.h"

namespace ucs_but_test {

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// A construction tool whose work plane is the front view's own plane through the origin, so that
// plane coordinates are the front view's screen coordinates.
class UcsButTest : public OptionsFixture {
 protected:
  // The base class brings the options up first, and TearDown takes them down last. Zeroing the
  // plane's origin while keeping the view's axes puts the default handle at plane point (0, 0),
  // which the expected corners count from.
  void SetUp() override {
    OptionsFixture::SetUp();
    tool = new CsTool();
    tool->WorkUcs()->cs = vp.viewCs;
    tool->WorkUcs()->cs.O = V3();
    self = tool;
    node = new HCell();
  }
  // Releases the tags' node and the tool while the options are still up, the reverse of SetUp.
  void TearDown() override {
    delete node;
    delete tool;
    OptionsFixture::TearDown();
  }
  // The name carries the number of tags already on the node, so tags added in one test get
  // different names: "i0", then "i1".
  Tag& IntTag(int v) {
    IntCell* c = new IntCell();
    c->value = v;
    return *node->AddTag(("i" + std::to_string(node->tags.count)).c_str(), c);
  }
  Tag& DblTag(double v) {
    DblCell* c = new DblCell();
    c->value = v;
    return *node->AddTag(("d" + std::to_string(node->tags.count)).c_str(), c);
  }
  // A shown button on the handle at the plane's origin.
  UcsBut* OnHandle(int row, int col, e_ButSize size, e_ButType type, int value, const char* label, Tag& t) {
    // The caller deletes the button. Its handle is the fixture's own member, which outlives the
    // test body.
    UcsBut* b = new UcsBut(row, col, size, type, value, label, t, self);
    b->hnd = &origin;
    b->shown = true;
    return b;
  }
  // The button's corners and anchor in plane coordinates.
  std::vector<V2> Frame(const UcsBut& b, Viewport& v) {
    VectorArray<Vec3<double>, double> pts;
    std::vector<V2> out;
    // An empty result means the button has no place. Otherwise the points run lower left, lower
    // right, upper right, upper left, and last the text anchor.
    if (!b.GenerateFrame(pts, v)) return out;
    const CSys<double>& c = tool->WorkUcs()->cs;
    for (int k = 0; k < pts.count; ++k) out.push_back(V2(c.I.Dot(pts.items[k] - c.O), c.J.Dot(pts.items[k] - c.O)));
    return out;
  }
  // A press at plane point p, seen in view v.
  bool Press(UcsBut& b, Viewport& v, const V2& p) {
    const CSys<double>& c = tool->WorkUcs()->cs;
    TestEvent e;
    e.view = &v;
    // The ray starts one unit off the plane along the view's K and runs back against it, so it
    // passes through p.
    e.eventRay = BRay<double>(c.O + c.I * p.x + c.J * p.y + v.CSysC().K, -v.CSysC().K);
    return b.MouseDown(e);
  }

  RecordingViewport vp{2, 1.0};
  CsTool* tool = nullptr;
  SSlave<CsTool> self;
  HCell* node = nullptr;
  Hnd origin;
};

TEST_F(UcsButTest, PlacedOnAHandleOrByThePlaneBox) {
  Tag& t = IntTag(0);
  struct Case {
    const char* name;
    bool onHandle;
    double pix;
    int row, col;
    e_ButSize size;
    V2 lowerLeft, upperRight;
  };
  // Rows and columns are 30 pixels apart. On a handle rows go up: -13 + 30 = 17 for row 1. Beside
  // the plane box they go down: at 0.01 units a pixel the lower edge falls from -0.3 to -0.6.
  // Column 0 there starts 25 pixels right of the box's maximum, 2 + 0.25 = 2.25. An unknown size
  // keeps its corner but has no extent.
  for (const Case& c : {
           Case{"handle, row 1", true, 1, 1, 0, 0, V2(-13, 17), V2(12, 42)},
           Case{"handle, column 2", true, 1, 0, 2, 1, V2(47, -13), V2(102, 42)},
           Case{"plane box", false, 0.01, 0, 0, 0, V2(2.25, -0.3), V2(2.5, -0.05)},
           Case{"plane box, row 1 column 1", false, 0.01, 1, 1, 0, V2(2.55, -0.6), V2(2.8, -0.35)},
           Case{"size 3", true, 1, 0, 0, 3, V2(-13, -13), V2(42, 12)},
           Case{"size 2", true, 1, 0, 0, 2, V2(-13, -13), V2(72, 72)},
           Case{"unknown size", true, 1, 0, 0, 7, V2(-13, -13), V2(-13, -13)},
       }) {
    RecordingViewport v(2, c.pix);
    // The box is set in the handle cases too, which shows that a handle takes precedence over it.
    tool->planeBox.Set2Pnt(V2(0, 0), V2(2, 1));
    UcsBut b(c.row, c.col, c.size, 0, 0, "x", t, self);
    if (c.onHandle) b.hnd = &origin;
    std::vector<V2> f = Frame(b, v);
    // The corners are indexed below, so a short frame has to end the test here.
    ASSERT_EQ(f.size(), 5u) << c.name;
    EXPECT_NEAR(f[0].x, c.lowerLeft.x, 1e-12) << c.name;
    EXPECT_NEAR(f[0].y, c.lowerLeft.y, 1e-12) << c.name;
    EXPECT_NEAR(f[2].x, c.upperRight.x, 1e-12) << c.name;
    EXPECT_NEAR(f[2].y, c.upperRight.y, 1e-12) << c.name;
  }

  // Size 3 is 55 x 25 with its text anchor 8.5 pixels above the lower edge, mid-width.
  UcsBut wide(0, 0, 3, 0, 0, "x", t, self);
  wide.hnd = &origin;
  std::vector<V2> f = Frame(wide, vp);
  ASSERT_EQ(f.size(), 5u);
  // This view has one unit per pixel, so plane distances read directly as pixels.
  EXPECT_DOUBLE_EQ(f[1].x - f[0].x, 55);
  EXPECT_DOUBLE_EQ(f[3].y - f[0].y, 25);
  EXPECT_DOUBLE_EQ(f[4].y - f[0].y, 8.5);
  EXPECT_DOUBLE_EQ(f[4].x - f[0].x, 27.5);
  // Every frame lies one pixel above the plane.
  VectorArray<Vec3<double>, double> pts;
  ASSERT_TRUE(wide.GenerateFrame(pts, vp));
  EXPECT_DOUBLE_EQ(tool->WorkUcs()->cs.K.Dot(pts.items[0]), 1);
}

TEST_F(UcsButTest, NotPlacedWithoutAPlaneOrAValidBox) {
  Tag& t = IntTag(0);
  UcsBut byBox(0, 0, 0, 0, 0, "x", t, self);
  byBox.shown = true;
  EXPECT_TRUE(Frame(byBox, vp).empty()) << "a fresh plane box is not valid";
  // The flag alone is not enough: x runs from 1 down to 0 here, although y from 1 to 2 is in
  // order.
  tool->planeBox.valid = true;
  tool->planeBox.min = V2(1, 1);
  tool->planeBox.max = V2(0, 2);
  EXPECT_TRUE(Frame(byBox, vp).empty()) << "maximum below minimum";
  EXPECT_FALSE(Press(byBox, vp, V2(0, 0)));
  // The button is shown, so what keeps it from drawing is its lack of a place.
  byBox.Draw(vp);
  EXPECT_TRUE(vp.lines.empty());

  SSlave<CsTool> none;
  UcsBut loose(0, 0, 0, 0, 0, "x", t, none);
  loose.hnd = &origin;
  EXPECT_TRUE(Frame(loose, vp).empty()) << "neither owner nor frame";
  CSys<double> own = vp.viewCs;
  own.O = V3(0, 0, 5);
  // The frame's origin is 5 units off along the plane's normal. Frame measures within the tool's
  // plane, where that shift does not appear, so the corner is again (-13, -13).
  loose.frame = &own;
  std::vector<V2> f = Frame(loose, vp);
  ASSERT_EQ(f.size(), 5u) << "a frame of its own places it";
  EXPECT_EQ(f[0], V2(-13, -13));
}

TEST_F(UcsButTest, ClicksByKind) {
  struct Case {
    const char* name;
    e_ButType type;
    int value, before, after;
    bool taken, dirty;
  };
  // Kind 0 turns any nonzero value into 0. Kind 2 subtracts one and then raises the result to the
  // button's value: 1 becomes 0 and is raised to 1, -3 becomes -4 and is raised to 1. Kind 3 marks
  // its tag dirty even if the value was already set.
  for (const Case& c : {
           Case{"toggle on", 0, 0, 0, 1, true, true},
           Case{"toggle off", 0, 0, 1, 0, true, true},
           Case{"toggle of 5", 0, 0, 5, 0, true, true},
           Case{"increment", 1, 0, 3, 4, true, true},
           Case{"decrement 5", 2, 1, 5, 4, true, true},
           Case{"decrement 1 raised back", 2, 1, 1, 1, true, true},
           Case{"decrement -3 raised", 2, 1, -3, 1, true, true},
           Case{"radio", 3, 2, 0, 2, true, true},
           Case{"radio already on", 3, 2, 2, 2, true, true},
           Case{"unknown kind", 9, 0, 3, 3, false, false},
       }) {
    Tag& t = IntTag(c.before);
    // Cleared first, so a dirty flag found after the press was set by that press.
    t.flags &= ~Tag::FLAG_DIRTY;
    UcsBut* b = OnHandle(0, 0, 0, c.type, c.value, "x", t);
    // The small button covers -13 to 12 both ways, so (30, 30) misses it and must leave the tag
    // alone.
    EXPECT_FALSE(Press(*b, vp, V2(30, 30))) << c.name << ": outside";
    EXPECT_EQ(t.Int(), c.before) << c.name;
    EXPECT_EQ(Press(*b, vp, V2(0, 0)), c.taken) << c.name;
    EXPECT_EQ(t.Int(), c.after) << c.name;
    EXPECT_EQ((t.flags & Tag::FLAG_DIRTY) != 0, c.dirty) << c.name;
    b->shown = false;
    EXPECT_FALSE(Press(*b, vp, V2(0, 0))) << c.name << ": hidden";
    delete b;
  }
}

TEST_F(UcsButTest, ResetOfADouble) {
  Tag& zero = DblTag(0);
  zero.flags &= ~Tag::FLAG_DIRTY;
  UcsBut* b = OnHandle(0, 0, 0, 4, 0, "R", zero);
  // A reset button is on while its number differs from zero, that is, while there is something to
  // reset.
  EXPECT_FALSE(b->IsOn());
  EXPECT_TRUE(Press(*b, vp, V2(0, 0))) << "taken";
  // The press is used up although nothing changed, so taking a click and dirtying the tag are
  // separate results.
  EXPECT_EQ(zero.flags & Tag::FLAG_DIRTY, 0) << "but not marked";
  delete b;

  Tag& set = DblTag(2.5);
  set.flags &= ~Tag::FLAG_DIRTY;
  b = OnHandle(0, 0, 0, 4, 0, "R", set);
  EXPECT_TRUE(b->IsOn());
  EXPECT_TRUE(Press(*b, vp, V2(0, 0)));
  EXPECT_EQ(static_cast<DblCell*>(set.value.object)->value, 0);
  EXPECT_NE(set.flags & Tag::FLAG_DIRTY, 0);
  delete b;
}

TEST_F(UcsButTest, ColourFollowsTheTag) {
  Tag& t = IntTag(2);
  UcsBut* radio = OnHandle(0, 0, 0, 3, 2, "two", t);
  // The tag holds the radio button's own value, 2, so frame and label come in the "on" colour 2.
  // With the tag at 3 the frame turns to colour 6.
  radio->Draw(vp);
  ASSERT_EQ(vp.lines.size(), 4u);
  EXPECT_EQ(vp.CountLines(2), 4);
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].text, "two");
  EXPECT_EQ(vp.texts[0].col, 2);
  vp.Clear();
  *t.IntM() = 3;
  radio->Draw(vp);
  EXPECT_EQ(vp.CountLines(6), 4);
  vp.Clear();
  radio->shown = false;
  radio->Draw(vp);
  EXPECT_TRUE(vp.lines.empty());
  delete radio;
}

TEST_F(UcsButTest, IconCodes) {
  Tag& t = IntTag(0);
  struct Case {
    const char* code;
    size_t lines;
  };
  // The counts come on top of the frame's four edges. A label starting with "%" is never written
  // out as text here, even when its code is unknown and adds no lines, as with "%x" and "%qs4".
  for (const Case& c : {Case{"%-", 5}, Case{"%|", 5}, Case{"%s", 3}, Case{"%u", 3}, Case{"%d", 3}, Case{"%qs2", 2},
                        Case{"%qd3", 4}, Case{"%x", 0}, Case{"%qs4", 0}}) {
    UcsBut* b = OnHandle(0, 0, 0, 0, 0, c.code, t);
    vp.Clear();
    b->Draw(vp);
    EXPECT_EQ(vp.lines.size(), 4 + c.lines) << c.code;
    EXPECT_TRUE(vp.texts.empty()) << c.code;
    delete b;
  }

  // The chevron of "%qs0" on a 25 x 25 button: point (13, 10), arms to (7, 16) and (19, 16).
  UcsBut* b = OnHandle(0, 0, 0, 0, 0, "%qs0", t);
  vp.Clear();
  b->Draw(vp);
  ASSERT_EQ(vp.lines.size(), 6u);
  const CSys<double>& cs = tool->WorkUcs()->cs;
  // Adding 13 moves the zero point from the handle to the button's lower left corner, so the
  // chevron's tip at plane point (0, -3) reads (13, 10). The icon's lines follow the four frame
  // edges, hence indices 4 and 5.
  auto InButton = [&](const V3& p) { return V2(cs.I.Dot(p) + 13, cs.J.Dot(p) + 13); };
  EXPECT_EQ(InButton(vp.lines[4].a), V2(13, 10));
  EXPECT_EQ(InButton(vp.lines[4].b), V2(7, 16));
  EXPECT_EQ(InButton(vp.lines[5].a), V2(13, 10));
  EXPECT_EQ(InButton(vp.lines[5].b), V2(19, 16));
  delete b;
}

TEST_F(UcsButTest, EdgeOnButtonIsHiddenButClickable) {
  Tag& t = IntTag(0);
  UcsBut* b = OnHandle(0, 0, 0, 0, 0, "x", t);
  RecordingViewport top(1, 1.0);
  ASSERT_EQ(top.CalcAlignment(tool->WorkUcs()->cs), e_AlignSide);
  b->Draw(top);
  EXPECT_TRUE(top.lines.empty());
  TestEvent e;
  e.view = &top;
  // This ray runs inside the plane z = 0 rather than crossing it, and the press still toggles the
  // tag from 0 to 1.
  e.eventRay = BRay<double>(V3(0, 10, 0), V3(0, -1, 0));
  EXPECT_TRUE(b->MouseDown(e));
  EXPECT_EQ(t.Int(), 1);
  delete b;
}

// In perspective the press's ray meets the button's plane at the button either ahead of the eye
// (a click) or behind it (none).
TEST_F(UcsButTest, APressWhoseRayMeetsTheButtonBehindTheEyeMissesIt) {
  Tag& t = IntTag(0);
  UcsBut* b = OnHandle(0, 0, 0, 0, 0, "x", t);
  RecordingViewport persp(6, 1.0);
  persp.viewCs = vp.viewCs;
  // The eye is at z = 5 and the button near z = 0. Looking along -z the ray starts at z = 4 and
  // runs toward the button; looking along +z it starts at z = 6 and runs away, so the crossing
  // lies behind it.
  for (const auto& [look, taken] : {std::pair{-1.0, true}, std::pair{1.0, false}}) {
    persp.camRay = BRay<double>(V3(0, 0, 5), V3(0, 0, -look));
    TestEvent e;
    e.view = &persp;
    e.eventRay = BRay<double>(V3(0, 0, 5 + look), V3(0, 0, look));
    EXPECT_EQ(b->MouseDown(e), taken) << "looking along z " << look;
  }
  delete b;
}

TEST_F(UcsButTest, ButtonWhoseTagDiedIsOffAndRefusesClicks) {
  Tag& t = IntTag(1);
  UcsBut* b = OnHandle(0, 0, 0, 0, 0, "x", t);
  EXPECT_TRUE(b->IsOn());
  // Deleting the node ends its tags, so t must not be used from here on. A new node takes its
  // place because TearDown deletes whatever node points to.
  delete node;
  node = new HCell();
  EXPECT_FALSE(b->IsOn());
  EXPECT_FALSE(Press(*b, vp, V2(0, 0)));
  // A dead tag stops clicks but not drawing: the frame still appears, in the "off" colour.
  b->Draw(vp);
  EXPECT_EQ(vp.CountLines(6), 4) << "drawn off";
  delete b;
}

}  // namespace

}  // namespace ucs_but_test
