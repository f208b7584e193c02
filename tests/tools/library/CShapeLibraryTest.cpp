/*
 * Tests the library browser as a user meets it: a panel draws thumbnails, and clicks, popups and
 * value changes travel back into the library. The panel's callbacks reach the library through the
 * global glv, so the fixture puts its own there and clears it afterwards. Drawing also computes
 * the layout of cells and stages, and mouse events rely on it, so a test draws before it clicks.
 * Expected pixels follow from the control's size and the number of preview rows.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Panels.h"
#include "plugin/RegisterAllCells.h"
#include "tools/framework/LwTool.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/LibraryRoot.h"
#include "tools/library/Shape1D2D.h"

namespace c_shape_library_test {

namespace {

using memhost::XPDrawCall;

// A unit square, and a 2D shape without curves (it loads but is no valid preset).
const char* kSquare = "shape library 2D version 2\n0\n1 1 0\n1\n1\n4\n2\n0 0 0 1\n1 0 0 1\n2\n1 0 0 1\n1 1 0 1\n"
                      "2\n1 1 0 1\n0 1 0 1\n2\n0 1 0 1\n0 0 0 1\n";
// Ends at its fourth line, where the square has 1 and its curve data follows.
const char* kEmpty = "shape library 2D version 2\n0\n1 1 0\n0\n";

// At file scope because the callbacks below are plain functions without access to the fixture.
// SetUp clears its counters before each test.
LwToolData g_state;

// Adapts the browser's getter to the signature the panel expects, always for library slot 0; Set
// does the same and passes the state along.
void* Get(void*, unsigned long vid) { return LibBrowserGet(0, vid); }
int Set(void*, unsigned long vid, void* value) { return LibBrowserSet(0, vid, value, &g_state); }

// A 2D library on a temporary preset root, shown in a stand-in panel with the browser block.
class Browser : public LibraryRootTest {
 protected:
  LwElements el;
  CShapeLibrary lib;
  st_LIB_OPTIONS record{1, 1, 0, -1, 0, 0, 2, 256};
  memhost::XPanel* panel = nullptr;

  void SetUp() override {
    LibraryRootTest::SetUp();
    g_state.test = g_state.redraw = 0;
  }
  void TearDown() override {
    // Drops the pointers to this test's library and panel functions, which would dangle in the
    // next test.
    glv = st_GLV();
    LibraryRootTest::TearDown();
  }
  // Folder "A" with the files named in order (file system order decides the list's order, so
  // each file's content is chosen by the listed name afterwards).
  void Open(int valid, const std::vector<int>& invalid = {}) {
    const std::string dir = root + "/ShapeLib2D/A";
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    const int n = valid + int(invalid.size());
    // Counting from 100 keeps the names equally long. Each stream is a temporary that closes at
    // the end of its statement, so the files are complete before the scan.
    for (int i = 0; i < n; ++i) std::ofstream(dir + "/p" + std::to_string(100 + i) + ".s2d") << kSquare;
    lib.IniElemRootPathNotify(&el, root.c_str(), SSlave<Cell>());
    lib.libTable.Add(&record, 16);
    lib.ChangeLibIndex_LOCK(0, true);
    // Content may still be changed after this listing, because the scan takes only names and a
    // preset is loaded when first needed.
    ASSERT_EQ(lib.files.count, n);
    // The listed positions named invalid get the empty shape.
    for (int i : invalid) std::ofstream(lib.files.items[i]->path) << kEmpty;
    auto* xp = static_cast<const st_LWXPanelFuncs*>(memhost::Host::Global(HS_GLOBAL_XPANEL, 0));
    // The block's tables hold just its own rows, so that a panel can add others. The closing zero
    // row the panel needs is appended here, and likewise for the data.
    std::vector<st_XPControl> controls(LibBrowserControls(0), LibBrowserControls(0) + LIB_BLOCK_ROWS);
    controls.push_back({0, nullptr, nullptr});
    std::vector<st_XPData> data(LibBrowserData(0), LibBrowserData(0) + LIB_BLOCK_ROWS);
    data.push_back({0, nullptr, nullptr});
    LWXPanelID id = xp->create(HS_XPANEL_VIEW, controls.data());
    xp->describe(id, data.data(), &Get, &Set);
    // One word more than the block writes; it stays zero and ends the hint list.
    uintptr_t hints[LIB_BLOCK_HINT_WORDS + 1] = {};
    EXPECT_EQ(LibBrowserHints(hints, 0), LIB_BLOCK_HINT_WORDS);
    xp->hint(id, 0, hints);
    panel = host.FindXPanel(id);
    glv.xpanel = xp;
    // From here on the callbacks find the library in slot 0.
    glv.lib[0] = &lib;
  }
  // Lays out and draws the thumbnail control at the given size and returns the recorded calls in
  // order.
  std::vector<XPDrawCall> Draw(int w, int h) { return panel->DrawControl(LIB_THUMB_ID[0], w, h); }
  static size_t Count(const std::vector<XPDrawCall>& calls, const std::string& fn) {
    size_t n = 0;
    for (const auto& c : calls) n += c.fn == fn;
    return n;
  }
};

// These four helpers arrange their arguments as the panel records them, so an expected call can be
// compared with a recorded one directly.
XPDrawCall Fill(int r, int g, int b, int x, int y, int w, int h) { return {"fillRGB", {r, g, b, x, y, w, h}, ""}; }
XPDrawCall Black(int x, int y, int w, int h) { return Fill(0, 0, 0, x, y, w, h); }
XPDrawCall Border(int x, int y, int w, int h) { return {"border", {0, x, y, w, h}, ""}; }
XPDrawCall Line(int x1, int y1, int x2, int y2) { return {"line", {3, x1, y1, x2, y2}, ""}; }

void ExpectCalls(const std::vector<XPDrawCall>& got, const std::vector<XPDrawCall>& want) {
  // Stops on different lengths, so the loop cannot read past the end of the shorter list. The
  // index printed on a failure tells which call differs.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].fn, want[i].fn) << i;
    EXPECT_EQ(got[i].args, want[i].args) << i;
    EXPECT_EQ(got[i].text, want[i].text) << i;
  }
}

// Two rows in 150 pixels make cells of 75, and 300 / 75 gives four columns, so a stage holds eight
// presets and ten need two stages.
TEST_F(Browser, TenPresetsInTwoRowsDrawTheGoldenScreen) {
  Open(10);
  const auto calls = Draw(300, 150);
  EXPECT_EQ(lib.cell, 75);
  ASSERT_EQ(lib.stages.count, 2);
  // A stage is stored as the index of its first preset.
  EXPECT_EQ(lib.stages.items[1], 8);
  EXPECT_EQ(lib.stage, 0);
  std::vector<XPDrawCall> want = {Fill(130, 130, 130, 0, 0, 300, 150), Border(0, 0, 75, 76)};
  for (int i = 0; i < 8; ++i) {
    // For i = 5 this gives column 1 and row 1, so x and y are both 75.
    const int x = (i % 4) * 75, y = (i / 4) * 75;
    want.push_back({"text", {10, x, y}, "s"});
    // The square's bottom edge comes first and is drawn at y + 75, because pixel rows count
    // downwards.
    want.push_back(Line(x, y + 75, x + 75, y + 75));
    want.push_back(Line(x + 75, y + 75, x + 75, y));
    want.push_back(Line(x + 75, y, x, y));
    want.push_back(Line(x, y, x, y + 75));
  }
  // The bar's parts are placed from the right edge. Each arrow zone takes 12 pixels, leaving 150 -
  // 24 = 126 for two stages, so the thumb at the end is 63 high.
  const int W = 300;
  for (const XPDrawCall& c :
       {Fill(209, 209, 209, W - 17, 0, 1, 150), Black(W - 14, 0, 1, 150), Black(W - 7, 3, 1, 1), Black(W - 8, 4, 3, 1),
        Black(W - 9, 5, 5, 1), Black(W - 10, 6, 7, 1), Black(W - 11, 7, 9, 1), Black(W - 13, 11, 13, 1),
        Fill(174, 174, 174, W - 13, 12, 13, 1), Black(W - 7, 145, 1, 1), Black(W - 8, 144, 3, 1),
        Black(W - 9, 143, 5, 1), Black(W - 10, 142, 7, 1), Black(W - 11, 141, 9, 1), Black(W - 13, 136, 13, 1),
        Fill(174, 174, 174, W - 13, 137, 13, 1), Border(W - 13, 12, 13, 63)})
    want.push_back(c);
  ExpectCalls(calls, want);
  EXPECT_EQ(panel->refreshCount, 1);

  // The second stage: its thumb sits half-way down the bar.
  lib.stage = 1;
  const auto second = Draw(300, 150);
  // Presets 8 and 9 are left for the second stage.
  EXPECT_EQ(Count(second, "text"), 2u);
  EXPECT_EQ(second.back().args, (std::vector<int>{0, W - 13, 12 + 63, 13, 63}));
}

TEST_F(Browser, AClickPicksThePresetOnceAndAsksForTheFocusPanel) {
  Open(10);
  Draw(300, 150);
  lib.Refresh();  // the tags are built changed
  ASSERT_FALSE(lib.TagAt(BShapeLibrary::TAG_FILE_INDEX)->IsDirty());
  // Pixel (100, 100) lies in column 1 of row 1, so the preset is 1 * 4 + 1 = 5. The record and the
  // tag must both receive it.
  panel->Click(LIB_THUMB_ID[0], 100, 100);
  EXPECT_EQ(record.fileIndex, 5);
  Tag* t = lib.TagAt(BShapeLibrary::TAG_FILE_INDEX);
  EXPECT_TRUE(t->IsDirty());
  EXPECT_EQ(t->Int(), 5);
  ASSERT_NE(panel->FormPointer(LIB_THUMB_ID[0]), nullptr);
  EXPECT_EQ(*static_cast<int*>(panel->FormPointer(LIB_THUMB_ID[0])), 1);
  // The click creates one untitled panel, opens it, closes it and destroys it at once.
  ASSERT_EQ(host.panels.size(), 1u);
  EXPECT_EQ(host.panels[0]->title, "");
  EXPECT_EQ(host.panels[0]->openFlags, std::vector<int>{0});
  EXPECT_EQ(host.panels[0]->closeCount, 1);
  EXPECT_TRUE(host.panels[0]->destroyed);
  EXPECT_EQ(panel->refreshCount, 2);
  // The same pixel again is no new event; the view is refreshed all the same.
  record.fileIndex = 0;
  panel->Click(LIB_THUMB_ID[0], 100, 100);
  EXPECT_EQ(record.fileIndex, 0);
  EXPECT_EQ(host.panels.size(), 1u);
  EXPECT_EQ(panel->refreshCount, 3);
  // A cell's left and top edges belong to the cell before it.
  EXPECT_TRUE(lib.mouseEvent(75, 10));
  EXPECT_EQ(record.fileIndex, 0);
  EXPECT_TRUE(lib.mouseEvent(76, 75));
  // x = 76 is already in the second column while y = 75 still belongs to the first row, which
  // gives preset 1.
  EXPECT_EQ(record.fileIndex, 1);
  // Below the last row, nothing.
  EXPECT_FALSE(lib.mouseEvent(10, 151));
}

// At 150 pixels wide there are two columns, so ten presets fill stages of 4, 4 and 2.
TEST_F(Browser, ScrollBarZonesStepAndJumpBetweenStages) {
  Open(10);
  Draw(150, 150);  // two cells a row, four a stage
  ASSERT_EQ(lib.stages.count, 3);
  struct Step {
    int y, stage;
  };
  // The steps build on each other and use different positions, because a repeated one is ignored.
  // 5 and 12 step up, 140 to 146 step down, both stopping at the ends. Between the arrows a click
  // jumps: with 42 pixels for each stage, (100 - 12) / 42 gives stage 2 and (13 - 12) / 42 gives
  // stage 0.
  for (const Step& s : {Step{5, 0}, Step{140, 1}, Step{145, 2}, Step{146, 2}, Step{12, 1}, Step{100, 2}, Step{13, 0}}) {
    EXPECT_TRUE(lib.mouseEvent(140, s.y)) << s.y;
    EXPECT_EQ(lib.stage, s.stage) << s.y;
  }
  EXPECT_FALSE(lib.mouseEvent(140, 13));  // the same position
  // A jump beyond the last stage shows the stage it wraps to.
  lib.stage = 4;
  const auto calls = Draw(150, 150);
  // 4 % 3 = 1, so the full middle stage is drawn, with its thumb one height of 42 below the arrow
  // zone.
  EXPECT_EQ(Count(calls, "text"), 4u);  // stage 1: presets 4 to 7
  EXPECT_EQ(calls.back().args, (std::vector<int>{0, 137, 12 + 42, 13, 42}));
}

TEST_F(Browser, OneStageDrawsNoBarAndItsRightEdgeIsGrid) {
  Open(4);
  const auto calls = Draw(300, 150);
  EXPECT_EQ(lib.stages.count, 1);
  // The one fill is the background; a bar would add more.
  EXPECT_EQ(Count(calls, "fillRGB"), 1u);
  // Without a bar the right-hand pixels belong to the grid, so x = 299 is in the fourth column.
  EXPECT_TRUE(lib.mouseEvent(299, 10));
  EXPECT_EQ(record.fileIndex, 3);
}

TEST_F(Browser, InvalidPresetsTakeNoCell) {
  // Four files, with the one at position 1 made empty. Cells are handed out to valid presets only,
  // so a cell number and a file index can differ.
  Open(3, {1});
  const auto calls = Draw(300, 150);
  EXPECT_EQ(Count(calls, "text"), 3u);
  ASSERT_TRUE(lib.mouseEvent(100, 10));  // the second cell holds the third file
  EXPECT_EQ(record.fileIndex, 2);
  EXPECT_FALSE(lib.mouseEvent(280, 10));  // no fourth cell
}

TEST_F(Browser, NoRowsAndManyStagesDivideByNothing) {
  // Zero rows count as one, so the cell takes the full height of 30.
  record.previewRows = 0;
  Open(200);
  const auto calls = Draw(20, 30);  // a cell wider than the control: every preset its own stage
  EXPECT_EQ(lib.cell, 30);
  EXPECT_GT(lib.stages.count, 122);
  EXPECT_EQ(calls.back().fn, "border");
  // 30 - 24 leaves 6 pixels for 200 stages, which is 0 in whole numbers.
  EXPECT_EQ(calls.back().args[4], 0);  // the thumb's height rounds to nothing
  EXPECT_TRUE(lib.mouseEvent(19, 100));
  // With a thumb height of 0 each pixel counts as one stage: 100 - 12 = 88.
  EXPECT_EQ(lib.stage, 88);
  // Has no expectation of its own; drawing a stage that far down only has to return.
  Draw(20, 30);
}

// Before a draw there are no cells to hit. The ignored position must not be remembered either, or
// the same click after drawing would count as a repeat.
TEST_F(Browser, AMouseEventBeforeTheFirstLayoutIsIgnored) {
  Open(4);
  EXPECT_FALSE(lib.mouseEvent(10, 10));
  EXPECT_EQ(record.fileIndex, 0);
  Draw(300, 150);
  EXPECT_TRUE(lib.mouseEvent(10, 10));
}

TEST_F(Browser, WithoutALibraryTheControlIsGreyAndThePopupsEmpty) {
  Open(2);
  EXPECT_EQ(panel->Popup(LIB_DIR_ID[0]), std::vector<std::string>{"A"});
  EXPECT_EQ(panel->Popup(LIB_SHAPE_ID[0]).size(), 2u);
  // Index 2 is one past the two presets, and -1 is below the first folder; both give null instead
  // of a name.
  EXPECT_EQ(PopFnc_preset_F(nullptr, 2), nullptr);
  EXPECT_EQ(PopFnc_dir_F(nullptr, -1), nullptr);
  // From here the callbacks find no library and must answer with a grey field, empty popups and no
  // values.
  glv.lib[0] = nullptr;
  ExpectCalls(Draw(300, 150), {Fill(130, 130, 130, 0, 0, 300, 150)});
  EXPECT_TRUE(panel->Popup(LIB_SHAPE_ID[0]).empty());
  EXPECT_EQ(PopCnt_dir_F(nullptr), 0);
  EXPECT_EQ(PopFnc_dir_F(nullptr, 0), nullptr);
  EXPECT_FALSE(panel->GetInt(LIB_SHAPE_ID[0]).has_value());
  panel->Click(LIB_THUMB_ID[0], 10, 10);
  EXPECT_TRUE(host.panels.empty());
}

TEST_F(Browser, GetAndSetFollowTheBlockRules) {
  Open(3);
  // Clears the changed marks the tags are built with, so the marks seen later come from the calls
  // under test.
  lib.Refresh();
  record.fileIndex = 2;
  EXPECT_EQ(panel->GetInt(LIB_SHAPE_ID[0]), 2);
  EXPECT_EQ(panel->GetInt(LIB_DIR_ID[0]), 0);
  EXPECT_EQ(panel->GetInt(LIB_ROWS_ID[0]), 2);

  EXPECT_EQ(panel->SetInt(LIB_ROWS_ID[0], 0), HS_XPRC_DRAW);
  // A row count of 0 is stored as 1.
  EXPECT_EQ(record.previewRows, 1);
  // The setter also raises the tool's test and redraw flags, so the change reaches the view.
  EXPECT_EQ(g_state.test, 1);
  EXPECT_EQ(g_state.redraw, 1);
  EXPECT_EQ(panel->SetInt(LIB_SHAPE_ID[0], 1), HS_XPRC_DRAW);
  EXPECT_EQ(record.fileIndex, 1);
  lib.Refresh();
  // An index outside the list changes nothing but still marks the tag.
  EXPECT_EQ(panel->SetInt(LIB_SHAPE_ID[0], 7), HS_XPRC_DRAW);
  EXPECT_EQ(record.fileIndex, 1);
  EXPECT_TRUE(lib.TagAt(BShapeLibrary::TAG_FILE_INDEX)->IsDirty());
  EXPECT_EQ(lib.TagAt(BShapeLibrary::TAG_FILE_INDEX)->Int(), 7);
  lib.Refresh();  // and Refresh does not take it
  EXPECT_EQ(record.fileIndex, 1);
  EXPECT_EQ(panel->SetInt(LIB_DIR_ID[0], 0), HS_XPRC_DRAW);
  // Setting the folder that is already chosen still marks its tag as changed.
  EXPECT_TRUE(lib.TagAt(BShapeLibrary::TAG_DIR_INDEX)->IsDirty());
  EXPECT_EQ(panel->SetInt(LIB_THUMB_ID[0], 1), HS_XPRC_DRAW);
  // An id that is not part of the block returns 0, which leaves it to the panel's other handlers.
  EXPECT_EQ(LibBrowserSet(0, 0x9999, nullptr, &g_state), 0);
  // A record showing no library type shows no values.
  record.libType = -1;
  EXPECT_FALSE(panel->GetInt(LIB_SHAPE_ID[0]).has_value());
}

// One library is put into both slots, so its destructor has to clear each slot that points to it
// and not stop at the first. Drawing afterwards would otherwise read freed memory.
TEST_F(Browser, ADestroyedLibraryLeavesGlvAndTheControlGrey) {
  Open(1);
  auto other = std::make_unique<CShapeLibrary>();
  glv.lib[1] = other.get();
  glv.lib[0] = other.get();
  other.reset();
  EXPECT_EQ(glv.lib[0], nullptr);
  EXPECT_EQ(glv.lib[1], nullptr);
  ExpectCalls(Draw(300, 150), {Fill(130, 130, 130, 0, 0, 300, 150)});
}

// The y pixel is (1 - (y * 0.5 + 0.25)) * 75 below the cell's top, cut to a whole number: y = 0
// gives 56.25, so 56, and y = 1 gives 18.75, so 18.
TEST(ThumbCell, MapsTheUnitSquareOntoTheCellWithYDown) {
  CThumbDraw t(nullptr, nullptr, 75, 150, 75);
  t.scaleY = 0.5;
  t.offsetY = 0.25;
  EXPECT_EQ(t.Pix(Vec3<double>(0, 0, 0)), Vec2<int>(150, 75 + 56));
  EXPECT_EQ(t.Pix(Vec3<double>(1, 1, 0)), Vec2<int>(225, 75 + 18));
  // A coordinate too large for int is held at the largest int, as converting such a double
  // directly is undefined.
  EXPECT_EQ(t.Pix(Vec3<double>(1e300, -1e300, 0)).x, 2147483647);
  Vec3<double> a(0, 0, 0), b(1, 1, 0);
  t.DRAW_LINE_SEG(a, b, 3);  // no draw functions: nothing, no crash
}

TEST(ShapeLibraryRegistry, TheKeyMakesThePanelForm) {
  // Fills the registry first; CreateByKey can only make classes that have been registered.
  StartupProgramTables();
  std::unique_ptr<Cell> c(Cell::CreateByKey(BShapeLibrary::SKEY));
  // The base class's key makes the derived panel form, which still reports the base's name.
  ASSERT_NE(dynamic_cast<CShapeLibrary*>(c.get()), nullptr);
  EXPECT_STREQ(c->CellName(), "BShapeLibrary");
  std::unique_ptr<Cell> m(Cell::CreateByKey(BShapeLibrary_ShapeLoaded::SKEY));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->BaseCellSKey(), IdxCell::SKEY);
}

}  // namespace

}  // namespace c_shape_library_test
