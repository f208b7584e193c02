// The snap panel in the stand-in host: its layout, what each control stores, the enabled states
// and values of the refresh, opening and closing, and the save after every event.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cells/Tag.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "support/HomeFiles.h"
#include "tools/framework/PointCsTool.h"
#include "tools/framework/SnapPanel.h"
#include "view/Ucs.h"

namespace snap_panel_test {

// C linkage keeps the name unmangled, so this declaration binds to the module's own descriptor,
// whose address SetUp hands to the loader.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

// Runs the panel inside a host made anew for each test. Tests act through the panel's controls and
// then compare three places: the control's shown state, the option record and the files in the
// host's home.
class SnapPanelTest : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  // A fatal failure here makes the framework skip the test body, so no test runs on a module that
  // did not link.
  void SetUp() override { ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error; }
  void TearDown() override {
    // The call with true toggles, so it is made only for an open panel; on a closed one it would
    // open a new panel.
    if (IsSnapPanelOpen()) showSNAPpanel(true);
    // Asked after closing, so that failures raised while the panel shuts down count too.
    EXPECT_EQ(host.Failures(), "");
  }
  memhost::ClassicPanel* Open() {
    EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_SNAP"), 0);
    return Current();
  }
  // The host's list keeps panels that are closed or destroyed, so both states are filtered out. An
  // old panel pointer can for that reason still be asked whether it was destroyed.
  memhost::ClassicPanel* Current() {
    for (auto& p : host.panels)
      if (p->isOpen && !p->destroyed) return p.get();
    return nullptr;
  }
  // A reference to the live record: tests can write fields behind the panel's back and read what a
  // control stored without fetching it again.
  static SNAP_OPTIONS& Rec() { return options.object->snapOptions; }
  // Some labels occur more than once, and nth tells them apart: "Value" 0 belongs to the ruler and
  // 1 to the grid, and "PERP" 1 is the one in the projection group.
  static memhost::PanControl* C(memhost::ClassicPanel* p, const char* label, int nth = 0) {
    memhost::PanControl* c = p->Find(label, nth);
    EXPECT_NE(c, nullptr) << label;
    return c;
  }
  // The controls in creation order without the separators.
  static memhost::PanControl* At(memhost::ClassicPanel* p, int index) {
    int n = 0;
    // The kind is tested first, so the counter advances only on real controls and a separator
    // never uses up an index.
    for (auto& c : p->controls)
      if (c->kind != HS_PAN_CANVAS && n++ == index) return c.get();
    return nullptr;
  }
  int OptionFiles() const { return homefiles::Count(host.home); }
};

TEST_F(SnapPanelTest, ControlsSitWhereTheyAreToldInCreationOrder) {
  memhost::ClassicPanel* p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->title, "Snap Panel");
  ASSERT_EQ(p->openFlags.size(), 1u);
  EXPECT_EQ(p->openFlags[0], 64 | 128);
  ASSERT_EQ(p->controls.size(), 36u) << "29 controls and 7 separators";
  int separators = 0;
  for (auto& c : p->controls)
    if (c->kind == HS_PAN_CANVAS) {
      EXPECT_EQ(c->width, 149);
      ++separators;
    }
  EXPECT_EQ(separators, 7);

  memhost::PanControl* corner = At(p, 2);
  ASSERT_EQ(corner->kind, HS_PAN_POPUP);
  EXPECT_EQ(corner->items, (std::vector<std::string>{"Left Down", "Right Down", "Right Up", "Left Up"}));
  EXPECT_EQ(corner->x, 75);
  EXPECT_EQ(corner->y, C(p, "Ucs Ruler")->y) << "on the ruler's row";
  EXPECT_EQ(C(p, "BG LAYERS")->x, 82);
  EXPECT_EQ(C(p, "BG LAYERS")->y, C(p, "SNAP")->y);

  // Positions are taken relative to the row of NEAR, so moving the whole block does not break the
  // test. Columns start at 4, 55 and 106, which leaves 3 between controls 48 wide, and rows are 21
  // apart.
  const int rowA = C(p, "NEAR")->y;
  struct Cell {
    const char* label;
    int nth, x, y;
  } const table[] = {{"END", 0, 55, rowA},       {"PNT", 0, 106, rowA},      {"PERP", 0, 4, rowA + 21},
                     {"TAN", 0, 55, rowA + 21},  {"CENT", 0, 106, rowA + 21}, {"INT", 0, 4, rowA + 42},
                     {"AXIS", 0, 55, rowA + 42}, {"INST", 0, 106, rowA + 42}};
  for (const auto& t : table) {
    memhost::PanControl* c = C(p, t.label, t.nth);
    EXPECT_EQ(c->width, 48) << t.label;
    EXPECT_EQ(c->x, t.x) << t.label;
    EXPECT_EQ(c->y, t.y) << t.label;
  }
  const int modeY = C(p, "Mode")->y;
  EXPECT_EQ(C(p, "Value")->y, modeY + 21);
  EXPECT_EQ(C(p, "division")->y, modeY + 42);
  EXPECT_EQ(C(p, "division")->min, 1);
  EXPECT_EQ(C(p, "division")->max, 100);
  const int maxY = C(p, "Max")->y;
  EXPECT_EQ(C(p, "PERP", 1)->y, maxY + 21);
  EXPECT_EQ(C(p, "ORTHO")->x, 106);
  EXPECT_EQ(C(p, "ORTHO")->y, maxY + 21);
  EXPECT_EQ(C(p, "Value", 1)->y, C(p, "GRID")->y + 21);
  EXPECT_EQ(C(p, "clear all")->width, 154);
  // The order matters, because the popup stores an index: 0 is "na" and 1 to 5 pick the angles
  // from 90 down to 5 degrees.
  EXPECT_EQ(At(p, 24)->items, (std::vector<std::string>{"na", "90", "45", "30", "15", "5"}));
}

TEST_F(SnapPanelTest, SnapOffGhostsAndZeroesTheKindsWhileTheRecordKeepsThem) {
  memhost::ClassicPanel* p = Open();
  ASSERT_NE(p, nullptr);
  // Written straight into the record; the controls catch up when the next panel event refreshes
  // them.
  Rec().snapNear = Rec().snapEnd = Rec().snapInst = 1;
  p->SetInt(C(p, "SNAP"), 0);
  EXPECT_EQ(Rec().snap, 0);
  for (const char* k : {"NEAR", "END", "INST", "BG LAYERS", "ANGLE SNAP <ctrl>", "PROJECTION SNAP"}) {
    EXPECT_TRUE(C(p, k)->ghosted) << k;
    EXPECT_EQ(C(p, k)->ivalue, 0) << k;
  }
  EXPECT_FALSE(C(p, "SNAP")->ghosted);
  EXPECT_FALSE(C(p, "GRID")->ghosted);
  EXPECT_FALSE(C(p, "angle")->ghosted);
  // The zeros above are only what the controls show. The record keeps its flags, and that is how
  // switching SNAP on again brings the kinds back.
  EXPECT_EQ(Rec().snapNear, 1);
  EXPECT_EQ(Rec().snapInst, 1);

  p->SetInt(C(p, "SNAP"), 1);
  EXPECT_EQ(C(p, "NEAR")->ivalue, 1);
  EXPECT_EQ(C(p, "INST")->ivalue, 1);
  EXPECT_FALSE(C(p, "NEAR")->ghosted);
}

TEST_F(SnapPanelTest, RulerNeedsNearOrProjectionAndItsModeChoosesTheField) {
  memhost::ClassicPanel* p = Open();
  ASSERT_NE(p, nullptr);
  p->SetInt(C(p, "SNAP"), 1);
  p->SetInt(C(p, "NEAR"), 1);
  p->SetInt(C(p, "RULER SNAP"), 1);
  // Mode 1 works with the number of divisions and mode 0 with the step value, so exactly one of
  // the two fields is open at a time.
  p->SetInt(C(p, "Mode"), 1);
  EXPECT_TRUE(C(p, "Value")->ghosted);
  EXPECT_FALSE(C(p, "division")->ghosted);
  p->SetInt(C(p, "Mode"), 0);
  EXPECT_FALSE(C(p, "Value")->ghosted);
  EXPECT_TRUE(C(p, "division")->ghosted);

  // NEAR is still on, so losing the projection closes only the projection fields and the ruler
  // stays usable.
  p->SetInt(C(p, "PROJECTION SNAP"), 0);
  EXPECT_TRUE(C(p, "Max")->ghosted);
  EXPECT_TRUE(C(p, "ORTHO")->ghosted);
  p->SetInt(C(p, "NEAR"), 0);
  EXPECT_TRUE(C(p, "RULER SNAP")->ghosted);
  EXPECT_TRUE(C(p, "Mode")->ghosted);
  // Unlike the kinds under a switched-off SNAP, the ruler flag is cleared in the record itself
  // once both NEAR and projection are off.
  EXPECT_EQ(Rec().snapRuler, 0);
  EXPECT_EQ(C(p, "RULER SNAP")->ivalue, 0);
}

TEST_F(SnapPanelTest, AnglePresetsAndTypedAngle) {
  memhost::ClassicPanel* p = Open();
  ASSERT_NE(p, nullptr);
  memhost::PanControl* presets = At(p, 24);
  // Fractions of pi, since the record holds radians: 0.5 is 90 degrees and 1/36 is 5 degrees.
  // Entry i - 1 belongs to popup index i, because index 0 is "na".
  const double expected[] = {0.5, 0.25, 1.0 / 6, 1.0 / 12, 1.0 / 36};
  for (int i = 1; i <= 5; ++i) {
    p->SetInt(presets, i);
    EXPECT_DOUBLE_EQ(Rec().angleStep, expected[i - 1] * std::numbers::pi) << i;
  }
  p->SetInt(presets, 2);
  EXPECT_DOUBLE_EQ(C(p, "angle")->fvalue, std::numbers::pi / 4) << "the field shows 45 degrees";
  p->SetInt(presets, 0);
  EXPECT_DOUBLE_EQ(Rec().angleStep, std::numbers::pi / 4) << "na changes nothing";

  // A preset other than "na" is chosen first, so that the fall back to 0 after typing can be seen.
  p->SetInt(presets, 3);
  p->SetFloat(C(p, "angle"), 10 * std::numbers::pi / 180);
  EXPECT_DOUBLE_EQ(Rec().angleStep, 10 * std::numbers::pi / 180);
  EXPECT_EQ(presets->ivalue, 0) << "a typed angle sets the presets to na";
  // A negative angle is stored as 0, and the field shows the corrected value rather than the typed
  // one.
  p->SetFloat(C(p, "angle"), -1);
  EXPECT_EQ(Rec().angleStep, 0);
  EXPECT_EQ(C(p, "angle")->fvalue, 0);
}

TEST_F(SnapPanelTest, ClearAllKeepsSnapBackgroundAndValues) {
  memhost::ClassicPanel* p = Open();
  ASSERT_NE(p, nullptr);
  SNAP_OPTIONS& s = Rec();
  s.snap = s.snapBg = 1;
  for (int32_t* f : {&s.snapNear, &s.snapEnd, &s.snapPnt, &s.snapPerp, &s.snapTan, &s.snapProj, &s.snapInt,
                     &s.snapCent, &s.snapAxis, &s.snapInst, &s.snapAngle})
    *f = 1;
  // Values other than zero, so a clear that reached beyond the kind flags would be noticed.
  s.rulerMode = 1;
  s.gridMode = 2;
  p->Fire(C(p, "clear all"));
  for (int32_t* f : {&s.snapNear, &s.snapEnd, &s.snapPnt, &s.snapPerp, &s.snapTan, &s.snapProj, &s.snapInt,
                     &s.snapCent, &s.snapAxis, &s.snapInst, &s.snapRuler, &s.snapAngle})
    EXPECT_EQ(*f, 0);
  EXPECT_EQ(s.snap, 1);
  EXPECT_EQ(s.snapBg, 1);
  EXPECT_EQ(s.rulerMode, 1);
  EXPECT_EQ(s.gridMode, 2);
  EXPECT_EQ(C(p, "NEAR")->ivalue, 0);
  EXPECT_EQ(C(p, "BG LAYERS")->ivalue, 1);
}

TEST_F(SnapPanelTest, GridValueOnlyUnderUcsAndBackgroundLayersAskForARestart) {
  memhost::ClassicPanel* p = Open();
  ASSERT_NE(p, nullptr);
  for (int mode : {0, 1, 2}) {
    p->SetInt(C(p, "GRID"), mode);
    EXPECT_EQ(Rec().gridMode, mode);
    EXPECT_EQ(C(p, "Value", 1)->ghosted, mode != 2) << mode;
  }
  // The loop ended in mode 2, the one in which this field is open.
  p->SetFloat(C(p, "Value", 1), 0.25);
  EXPECT_EQ(Rec().gridValue, 0.25);

  // SNAP has to be on first, as BG LAYERS is ghosted without it.
  p->SetInt(C(p, "SNAP"), 1);
  p->SetInt(C(p, "BG LAYERS"), 1);
  EXPECT_EQ(Rec().snapBg, 1);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().kind, "info");
  EXPECT_EQ(host.messages.back().line1, "Tool must be restarted for taking the effect!");
}

TEST_F(SnapPanelTest, UcsControlsEditTheSnapOptionsAndEveryEventSaves) {
  memhost::ClassicPanel* p = Open();
  ASSERT_NE(p, nullptr);
  // Opening the panel alone writes nothing, so the files counted below come from the control
  // event.
  EXPECT_EQ(OptionFiles(), 0);
  p->SetInt(At(p, 0), 0);
  EXPECT_EQ(SnapOpt::OptInt(SnapOpt::TAG_MODE, -1), 0);
  EXPECT_TRUE(At(p, 2)->ghosted) << "the corner only in Auto";
  EXPECT_EQ(OptionFiles(), 2) << "record and tree saved";
  // Emptied so that the next count shows a new save of both files and not the ones left by the
  // first event.
  homefiles::Clear(host.home);
  p->SetInt(At(p, 0), 1);
  EXPECT_FALSE(At(p, 2)->ghosted);
  EXPECT_EQ(OptionFiles(), 2);
  p->SetInt(C(p, "Ucs Ruler"), 0);
  EXPECT_EQ(SnapOpt::OptInt(SnapOpt::TAG_UCS_RUL, -1), 0);

  // The corner reaches a construction tool's linked corner, wrapped into 0 to 3.
  PointCsTool tool;
  // Connects the tool's work plane to the options; the corner set through the panel afterwards is
  // expected to arrive there.
  tool.FocusOptTags();
  // The corner wraps by four in both directions: 6 becomes 2, and -1 becomes 3, where a plain C++
  // remainder would give -1.
  p->SetInt(At(p, 2), 6);
  EXPECT_EQ(SnapOpt::OptInt(SnapOpt::TAG_CORNER, -1), 2);
  EXPECT_EQ(tool.WorkUcs()->TagAt(Ucs::TAG_CORNER)->Int(), 2);
  p->SetInt(At(p, 2), -1);
  EXPECT_EQ(SnapOpt::OptInt(SnapOpt::TAG_CORNER, -1), 3);
}

TEST_F(SnapPanelTest, ShowClosesOnlyWhenAsked) {
  memhost::ClassicPanel* p = Open();
  ASSERT_NE(p, nullptr);
  showSNAPpanel(false);
  EXPECT_EQ(Current(), p) << "false leaves an open panel";
  // The first call closes the panel and the second opens a new one, so an even number of calls
  // restores the state but not the object.
  showSNAPpanel(true);
  showSNAPpanel(true);
  memhost::ClassicPanel* again = Current();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, p) << "rebuilt";
  EXPECT_TRUE(p->destroyed);

  showSNAPpanel(true);
  EXPECT_FALSE(IsSnapPanelOpen());
  showSNAPpanel(true);
  showSNAPpanel(true);
  EXPECT_FALSE(IsSnapPanelOpen()) << "a closed panel ends closed";

  // The user closes it: the handle is forgotten and the command opens a new one.
  Open()->UserClose();
  EXPECT_FALSE(IsSnapPanelOpen());
  EXPECT_NE(Open(), nullptr);
  // With the extra argument 4 the command returns 1 instead of 0, and the panel opened just before
  // stays open.
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_SNAP", 4), 1);
  EXPECT_TRUE(IsSnapPanelOpen());
}

}  // namespace

}  // namespace snap_panel_test
