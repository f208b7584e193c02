// The shape definition tool driven through the stand-in host's views: the first click starts it in
// the front view (the plane z = 0), the markings follow.
#include "tools/library/AddLibTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../construction/ToolHarness.h"
#include "cells/Cell.h"
#include "document/GObj.h"
#include "host/LwElements.h"
#include "options/Options.h"
#include "support/RecordingViewport.h"
#include "tools/library/BShapeLibrary.h"
#include "view/Ucs.h"
#include "view/UcsBut.h"

namespace add_lib_tool_test {

namespace {

using constrtest::ExpectNear;
using constrtest::V3;
using Ranges = std::vector<std::pair<double, double>>;

// Clicks through the library shape tool and reads what it stores in its settings. Start puts one
// record of the wanted type into the library, hands that to the tool and makes the starting click,
// after which the tool is in phase 1 with the buttons of that type. Set then switches a marking
// mode on and refreshes, and the following clicks are taken as markings of that mode. The mode
// tags, the buttons' visibility and the stored intervals, pivots, outline and planes show the
// outcome.
class AddLibToolTest : public constrtest::ToolHarness {
 protected:
  void SetUp() override {
    ToolHarness::SetUp();
    top = memhost::View::Axis(2, 0.01);
    tool = std::make_unique<AddLibTool>();
  }
  // The tool must go here. Members are destroyed in reverse order, so left to the destructor it
  // would outlive lib and record, which it points to.
  void TearDown() override {
    tool.reset();
    ToolHarness::TearDown();
  }
  // Read afresh at each call, so the harness follows when a test replaces the tool. The pointer
  // must not be empty.
  CsTool& Driven() override { return *tool; }

  // The tool on a library of type t, started by a click at the origin.
  void Start(int type, int partKind = 0) {
    record.libType = type;
    // Emptied first, so that a test calling Start in a loop has exactly one record in the table
    // each time.
    lib.libTable.Reset();
    lib.libTable.Add(&record, 4);
    tool->shapeLib = &lib;
    tool->ChangeMode(0);
    tool->partKind = partKind;
    Click(V3(0, 0, 0));
  }
  // Press and release together complete a point. Tests that need a marking still under way call
  // Press alone.
  void Click(const V3& p) {
    Press(p);
    Release();
  }
  void Set(int tag, int v) {
    // A tag that gives no int pointer is left as it is. The Refresh runs either way, so mode
    // exclusion and clearing take effect before Set returns.
    if (int* p = tool->TagAt(tag)->IntDirt()) *p = v;
    tool->Refresh();
  }
  int Get(int tag) const { return tool->TagAt(tag)->Int(); }
  // Copies the ranges into standard pairs, which the test macros can compare and print.
  Ranges Intervals(int axis) const {
    Ranges out;
    const auto& l = tool->settings.intervals[axis];
    for (int i = 0; i < l.count; ++i) out.push_back({l.items[i].min, l.items[i].max});
    return out;
  }
  // A button never made for this library type counts as not shown, just like a hidden one, so a
  // false result does not tell the two apart.
  bool Shown(int role) const {
    const UcsBut* b = tool->buts[role].Obj();
    return b && b->shown;
  }

  std::unique_ptr<AddLibTool> tool;
  BShapeLibrary lib;
  // A member rather than a local of Start because the library's table is given its address.
  st_LIB_OPTIONS record{};
};

TEST_F(AddLibToolTest, TagsFollowTheToolTagsInOrder) {
  // The order counts as much as the names, since tags are reached by index and the tool's own
  // follow directly after CsTool::TAG_COUNT.
  const std::vector<std::string> own = {"base_bool",     "int_bool",      "int_axis",     "int_clr",
                                        "pivot",         "pivot2",        "pivot_clr",    "dir_up",
                                        "dir_straight",  "dir_down",      "startend_bool", "bottom_bool",
                                        "pattern_bool",  "centaxis_bool", "toolrect_bool", "hole_bool",
                                        "hole_rect_line"};
  const std::vector<std::string> names = TagNames(*tool);
  ASSERT_EQ(names.size(), size_t(CsTool::TAG_COUNT) + own.size());
  EXPECT_EQ(std::vector<std::string>(names.begin() + CsTool::TAG_COUNT, names.end()), own);
  std::unique_ptr<Cell> made(Cell::CreateByKey(AddLibTool::SKEY));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->CellName(), "AddLibTool");
}

TEST_F(AddLibToolTest, ButtonRowsFollowTheLibraryType) {
  struct Row {
    int type;
    std::vector<std::pair<std::string, int>> buttons;  // label, row
  };
  // Rows count downwards from -1. Types 5 and 6 differ by the Pattern button, which takes row -4
  // for itself and pushes Start-End from -4 to -5.
  const Row rows[] = {
      {2, {}},
      {10, {}},
      {3, {{"Tool Rect", -1}, {"Hole", -2}, {"Rectangle", -2}, {"Poly-Line", -2}, {"Set Wall", -3},
           {"Intervals", -4}, {"X", -4}, {"Y", -4}, {"Z", -4}, {"clr", -4}}},
      {5, {{"Fence Axis", -1}, {"Intervals", -2}, {"X", -2}, {"Y", -2}, {"Z", -2}, {"clr", -2},
           {"Set Ground", -3}, {"Pattern", -4}, {"Start-End", -5}}},
      {6, {{"Fence Axis", -1}, {"Intervals", -2}, {"X", -2}, {"Y", -2}, {"Z", -2}, {"clr", -2},
           {"Set Ground", -3}, {"Start-End", -4}}},
      {7, {{"Set Base", -1}, {"Set Pivot", -2}, {"%u", -2}, {"%s", -2}, {"%d", -2}, {"clr", -2}}},
      {8, {{"Set Base", -1}, {"Intervals", -2}, {"X", -2}, {"Y", -2}, {"Z", -2}, {"clr", -2},
           {"Set Pivot", -3}, {"Set Pivot2", -3}, {"clr", -3}}},
      {9, {{"Set Base", -1}, {"Intervals", -2}, {"X", -2}, {"Y", -2}, {"Z", -2}, {"clr", -2}}},
  };
  for (const Row& r : rows) {
    Start(r.type);
    std::vector<std::pair<std::string, int>> got;
    // The list is read whatever is shown, so buttons hidden at first count too, such as Set Pivot2
    // of type 8. An exact match also means that each Start drops the previous type's buttons.
    for (int i = 0; i < tool->toolButs.buttons.count; ++i) {
      const UcsBut* b = tool->toolButs.buttons.items[i];
      got.push_back({b->label.Text(), b->row});
    }
    EXPECT_EQ(got, r.buttons) << "type " << r.type;
  }
}

TEST_F(AddLibToolTest, IntervalsMergeIntoAscendingDisjointRanges) {
  struct Case {
    const char* what;
    Ranges marks;
    Ranges want;
  };
  // In the first case 0 to 1 and 2 to 3 stay apart until 0.5 to 2.5 bridges them into 0 to 3.
  // Ranges sharing only the end point 2 join as well, a range drawn backwards has its ends
  // swapped, and one only 0.00005 long is dropped.
  const Case cases[] = {
      {"overlapping", {{0, 1}, {2, 3}, {0.5, 2.5}}, {{0, 3}}},
      {"touching", {{2, 3}, {1, 2}}, {{1, 3}}},
      {"right to left", {{3, 2}, {1, 0}}, {{0, 1}, {2, 3}}},
      {"within the threshold", {{1, 1.00005}}, {}},
  };
  for (const Case& c : cases) {
    // Starting again must also drop the ranges of the case before, or they would turn up in this
    // one's result.
    Start(9);
    Set(AddLibTool::TAG_INT, 1);
    CSys<double> cs;
    ASSERT_TRUE(tool->CalcToolCSys(cs));
    for (const auto& m : c.marks) {
      // Points are laid out from the plane's origin along its own x-axis, so a mark's number is
      // its coordinate however the plane is turned.
      Click(cs.O + cs.I * m.first);
      Click(cs.O + cs.I * m.second);
      EXPECT_EQ(tool->Phase(), 1) << c.what << ": every marking ends";
    }
    EXPECT_EQ(Intervals(0), c.want) << c.what;
    EXPECT_EQ(Get(AddLibTool::TAG_INT), 1) << "the mode stays on";
  }
}

TEST_F(AddLibToolTest, ModesExcludeEachOtherAndClearWaitsForIntervals) {
  Start(3);
  CSys<double> cs;
  ASSERT_TRUE(tool->CalcToolCSys(cs));
  Set(AddLibTool::TAG_INT, 1);
  Click(cs.O);
  Click(cs.O + cs.I);
  // Sends the next marking to the second axis, hence the clicks along J and the range 0 to 2 in
  // Intervals(1).
  Set(AddLibTool::TAG_INT_AXIS, 1);
  Click(cs.O);
  Click(cs.O + cs.J * 2);
  ASSERT_EQ(Intervals(1), (Ranges{{0, 2}}));
  // Switching Hole on switches Intervals off, and the outline buttons replace the axis buttons.
  Set(AddLibTool::TAG_HOLE, 1);
  EXPECT_EQ(Get(AddLibTool::TAG_INT), 0);
  EXPECT_TRUE(Shown(AddLibTool::BUT_RECT));
  EXPECT_FALSE(Shown(AddLibTool::BUT_X));
  // The request stays pending in its tag and removes nothing while Intervals is off.
  Set(AddLibTool::TAG_INT_CLR, 1);
  EXPECT_EQ(Intervals(0).size(), 1u) << "clr waits while Intervals is off";
  // One refresh does it all: Hole goes off, the pending clear empties both axes, not just the
  // current one, and the clr tag returns to 0.
  Set(AddLibTool::TAG_INT, 1);
  EXPECT_EQ(Get(AddLibTool::TAG_HOLE), 0);
  EXPECT_FALSE(Shown(AddLibTool::BUT_RECT));
  EXPECT_EQ(Get(AddLibTool::TAG_INT_CLR), 0);
  EXPECT_TRUE(Intervals(0).empty());
  EXPECT_TRUE(Intervals(1).empty());
}

TEST_F(AddLibToolTest, WindowOfTwoPlanesStoresTheUpperAsZ) {
  // Both click orders are tried, as the result must depend on the heights and not on which came
  // first.
  for (bool upFirst : {true, false}) {
    Start(3, 1);
    // The markings come from a side view, off the work plane.
    top = memhost::View::Axis(0, 0.01);
    Set(AddLibTool::TAG_BASE, 1);
    // The sign of the plane's normal along z. Multiplying by it puts the clicks at heights 2 and
    // -1 along the normal, whichever way the plane faces.
    const double z = tool->WorkUcs()->cs.K.z;
    Click(V3(0, 0, upFirst ? 2 * z : -z));
    // This holds on the second pass too, so Start has to clear what the first pass stored.
    EXPECT_FALSE(tool->settings.useZ) << "the first click stores nothing";
    Click(V3(0, 0, upFirst ? -z : 2 * z));
    EXPECT_TRUE(tool->settings.useZ);
    // The greater height goes to z and the smaller to zBack, and the mode ends by itself after the
    // second click.
    EXPECT_NEAR(tool->settings.z, 2, 1e-9);
    EXPECT_NEAR(tool->settings.zBack, -1, 1e-9);
    EXPECT_EQ(Get(AddLibTool::TAG_BASE), 0);
    // Back to the view along z, which the starting click of the next Start needs.
    top = memhost::View::Axis(2, 0.01);
  }
  // Part kind 0: one click stores both.
  Start(3, 0);
  top = memhost::View::Axis(0, 0.01);
  Set(AddLibTool::TAG_BASE, 1);
  Click(V3(0, 0, 3 * tool->WorkUcs()->cs.K.z));
  EXPECT_NEAR(tool->settings.z, 3, 1e-9);
  EXPECT_NEAR(tool->settings.zBack, 3, 1e-9);
}

TEST_F(AddLibToolTest, ShingleConnectorDirections) {
  Start(7, 10);
  EXPECT_TRUE(Shown(AddLibTool::BUT_PIVOT));
  EXPECT_FALSE(Shown(AddLibTool::BUT_UP));
  Set(AddLibTool::TAG_PIVOT, 1);
  Click(V3(0, 0, 0));
  ASSERT_EQ(tool->settings.pivots.count, 1);
  // The first pivot swaps the buttons: Set Pivot goes and the direction buttons appear.
  EXPECT_FALSE(Shown(AddLibTool::BUT_PIVOT));
  EXPECT_TRUE(Shown(AddLibTool::BUT_UP));
  // The normal may point either way along z, so the expected points are built from it instead of
  // from a fixed sign.
  const V3 n = tool->WorkUcs()->cs.K;
  ASSERT_NEAR(std::abs(n.z), 1, 1e-12);
  for (int tag : {AddLibTool::TAG_DIR_UP, AddLibTool::TAG_DIR_STRAIGHT, AddLibTool::TAG_DIR_DOWN}) {
    Set(tag, 1);
    // (3, 4, 0) is 5 away from the pivot at the origin. Up lifts the point by 5 along the normal,
    // straight leaves it, down lowers it by 5. Each mode takes one click and switches itself off.
    Click(V3(3, 4, 0));
    EXPECT_EQ(Get(tag), 0);
  }
  // Stops the test here if a pivot is missing, because the next lines index up to item 3.
  ASSERT_EQ(tool->settings.pivots.count, 4);
  ExpectNear(tool->settings.pivots.items[1], V3(3, 4, 0) + n * 5, "up");
  ExpectNear(tool->settings.pivots.items[2], V3(3, 4, 0), "straight");
  ExpectNear(tool->settings.pivots.items[3], V3(3, 4, 0) - n * 5, "down");
  // Another part kind offers none of them.
  tool->partKind = 3;
  // partKind is a plain field, so the buttons learn of the change only through this Refresh.
  tool->Refresh();
  for (int r : {AddLibTool::BUT_PIVOT, AddLibTool::BUT_UP, AddLibTool::BUT_PIVOT_CLR}) EXPECT_FALSE(Shown(r));
}

TEST_F(AddLibToolTest, ElementPivotButtonsFollowThePivotCount) {
  Start(8);
  struct Step {
    int tag;  // the mode of the next click, or -1 for "clr"
    bool pivot, pivot2, clr;
  };
  // With no pivot only Set Pivot is offered, with one only Set Pivot2 and clr, with two only clr.
  // Clearing brings back the first state.
  const Step steps[] = {{AddLibTool::TAG_PIVOT, false, true, true},
                        {AddLibTool::TAG_PIVOT2, false, false, true},
                        {-1, true, false, false}};
  EXPECT_TRUE(Shown(AddLibTool::BUT_PIVOT));
  EXPECT_FALSE(Shown(AddLibTool::BUT_PIVOT2));
  for (const Step& s : steps) {
    if (s.tag >= 0) {
      Set(s.tag, 1);
      Click(V3(1, 1, 0));
    } else {
      Set(AddLibTool::TAG_PIVOT_CLR, 1);
    }
    EXPECT_EQ(Shown(AddLibTool::BUT_PIVOT), s.pivot) << s.tag;
    EXPECT_EQ(Shown(AddLibTool::BUT_PIVOT2), s.pivot2) << s.tag;
    EXPECT_EQ(Shown(AddLibTool::BUT_PIVOT_CLR), s.clr) << s.tag;
  }
  EXPECT_EQ(tool->settings.pivots.count, 0);
}

TEST_F(AddLibToolTest, OutlinesAndTheToolRectangle) {
  Start(4);
  Set(AddLibTool::TAG_HOLE, 1);
  Set(AddLibTool::TAG_HOLE_RECT_LINE, 1);
  // The third click repeats the first point, which closes the outline at 3 points.
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 0)}) Click(p);
  EXPECT_EQ(tool->settings.outline.count, 3);
  Click(V3(2, 2, 0));
  ASSERT_EQ(tool->settings.outline.count, 1) << "a closed outline restarts";
  ExpectNear(tool->settings.outline.items[0], V3(2, 2, 0), "new start");

  Set(AddLibTool::TAG_HOLE_RECT_LINE, 0);
  // With the line option at 0, two opposite corners make a rectangle: four corners plus the first
  // one repeated. The count is 5 and not 6, so the single point left from before is replaced.
  Click(V3(0, 0, 0));
  Click(V3(2, 1, 0));
  ASSERT_EQ(tool->settings.outline.count, 5);
  ExpectNear(tool->settings.outline.items[2], V3(2, 1, 0), "opposite corner");
  ExpectNear(tool->settings.outline.items[4], V3(0, 0, 0), "closed");

  Set(AddLibTool::TAG_TOOLRECT, 1);
  Click(V3(0, 0, 0));
  Click(V3(3, 2, 0));
  EXPECT_EQ(tool->settings.extentPoints.count, 2);
  // Reset ends the session: outline, buttons and phase go, while the two extent points just marked
  // stay.
  tool->Reset();
  EXPECT_EQ(tool->settings.extentPoints.count, 2) << "Reset keeps the extent points";
  EXPECT_EQ(tool->settings.outline.count, 0);
  EXPECT_EQ(tool->toolButs.buttons.count, 0);
  EXPECT_EQ(tool->Phase(), 0);
}

TEST_F(AddLibToolTest, GuidesFollowTheMarkingUnderWay) {
  Start(3);
  CSys<double> cs;
  ASSERT_TRUE(tool->CalcToolCSys(cs));
  RecordingViewport rv;
  Set(AddLibTool::TAG_INT, 1);
  // For axis 2 the guides run along the two other axes, so two points with two lines each give the
  // 4 lines counted below.
  Set(AddLibTool::TAG_INT_AXIS, 2);
  Click(cs.O);
  Press(cs.O + cs.I);  // the second point held: A and B each with lines along X and Y
  tool->DrawHelpers(rv);
  EXPECT_EQ(rv.pnts.size(), 2u);
  EXPECT_EQ(rv.CountLines(0), 4);
  Release();
  // The viewport gathers what is drawn over several calls, so it is emptied before the next count.
  rv.Clear();
  tool->DrawHelpers(rv);
  EXPECT_EQ(rv.pnts.size(), 0u) << "the marking ended";

  Set(AddLibTool::TAG_TOOLRECT, 1);
  Click(cs.O);
  Press(cs.O + cs.I + cs.J);
  // There is no Clear before this draw, so the count of 4 also shows that the draw after the
  // release added no line of colour 0.
  tool->DrawHelpers(rv);
  EXPECT_EQ(rv.CountLines(0), 4) << "the rectangle's sides";
  Release();
}

TEST_F(AddLibToolTest, ToolBoxEnclosesTheObjectInThePlane) {
  Start(3);
  // Declared before the object built on it, so it is destroyed after it. Two opposite corners are
  // enough to span the box.
  LwElements el;
  el.inPnts.Add(V3(-2, -1, 0), 2);
  el.inPnts.Add(V3(4, 3, 0), 2);
  GObj object(el);
  tool->RefreshToolBoxFromScene(&object);
  const CSys<double>& plane = tool->WorkUcs()->cs;
  for (const V3& p : {V3(-2, -1, 0), V3(4, 3, 0)}) {
    Vec2<double> q;
    // The box is kept in plane coordinates, so each world point is converted before comparing. The
    // small margin absorbs rounding.
    plane.CalcPntWorldToCs(q, p);
    EXPECT_TRUE(tool->planeBox.valid);
    EXPECT_GE(q.x, tool->planeBox.min.x - 1e-12);
    EXPECT_LE(q.x, tool->planeBox.max.x + 1e-12);
    EXPECT_GE(q.y, tool->planeBox.min.y - 1e-12);
    EXPECT_LE(q.y, tool->planeBox.max.y + 1e-12);
  }
  // From x = -2 to x = 4. A width holds whichever way the plane's x-axis points, unlike a corner.
  EXPECT_NEAR(tool->planeBox.max.x - tool->planeBox.min.x, 6, 1e-9);
}

TEST_F(AddLibToolTest, WithoutALibraryTheClicksOnlySnap) {
  std::unique_ptr<Cell> made(Cell::CreateByKey(AddLibTool::SKEY));
  // The cast is valid because the cell was made from this class's own key. The release passes
  // ownership to the fixture, and the harness drives the new tool from here on.
  tool.reset(static_cast<AddLibTool*>(made.release()));
  Set(AddLibTool::TAG_BASE, 1);  // its release reads the library type: there is none
  Click(V3(0, 0, 0));
  Click(V3(1, 0, 0));
  Click(V3(2, 0, 0));
  // With no library to ask, the type is -1, and the three clicks must not have made a button.
  EXPECT_EQ(tool->LibType(), -1);
  EXPECT_EQ(tool->toolButs.buttons.count, 0);
  // A library with an empty table has no current record either.
  tool->shapeLib = &lib;
  // Start is not called in this test, so the library's table is still empty: the tool has a
  // library but no record to take a type from.
  tool->ChangeMode(3);
  Click(V3(0, 0, 0));
  Click(V3(1, 0, 0));
  EXPECT_EQ(tool->toolButs.buttons.count, 0);
  EXPECT_FALSE(tool->IsHndProcess());
}

}  // namespace

}  // namespace add_lib_tool_test
