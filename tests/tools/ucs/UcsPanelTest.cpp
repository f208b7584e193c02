// The work plane's section of the numeric panels: the calls in order, their paths and ranges, and
// the enable conditions against the snap options.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <numbers>

#include "cells/ValueCells.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "support/DescribingPanel.h"
#include "support/SnapFixtures.h"
#include "view/Ucs.h"

namespace ucs_panel_test {

namespace {

using panelfix::DescribingPanel;

// Describe records the calls of Ucs::AddSnapPanel, with the global options as the settings root.
// The conditions are evaluated when asked, so a test can describe once, change snap options with
// SetInt or SetSnapBool, and query again.
class UcsPanel : public OptionsFixture {
 protected:
  DescribingPanel panel;
  void Describe(bool b, bool ownCorner) {
    panel.calls.clear();
    panel.AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
    s_PanGenHelper gen(panel);
    Ucs::AddSnapPanel(panel, gen, b, ownCorner);
  }
  static void SetInt(int tag, int v) { *SnapTag(tag)->IntM() = v; }
  // The label must exist in the recorded calls, since the lookup result goes straight into an
  // unsigned index. Unlabelled controls are queried by position instead.
  bool On(const char* label) { return panel.Enabled(size_t(panel.Find(label))); }
};

TEST_F(UcsPanel, CallsInOrderWithPathsAndRanges) {
  Describe(false, false);
  std::vector<std::string> kinds;
  for (const auto& c : panel.calls) kinds.push_back(c.kind + ":" + c.label);
  // The checks below address calls by their position in this list: 4 is the corner combo, 6 the
  // Snapping group, 9 the grid step, 13 the angle and 15 the enum after it. Inserting a control
  // shifts every later index, also in the next test.
  const std::vector<std::string> expected = {
      "group:Ucs", "enum:",  "row:",     "bool:Ruler", "combo:", "end:",     "group:Snapping", "row:",
      "bool:Grid", "dbl:",   "end:",     "row:",       "bool:Angle <ctrl>",  "dbl:",  "end:", "enum:",
      "row:",      "bool:Surf", "bool:Edg", "bool:Pnt", "end:",   "row:",     "bool:Perp",  "bool:Tan",
      "bool:Int",  "end:",   "row:",     "bool:Pivot", "bool:Cent", "bool:Rul", "end:", "int:Rul Count"};
  EXPECT_EQ(kinds, expected);
  EXPECT_TRUE(panel.calls[0].flag1);
  EXPECT_FALSE(panel.calls[0].flag2) << "b";
  EXPECT_FALSE(panel.calls[6].flag2);
  EXPECT_EQ(panel.calls[1].items, (std::vector<std::string>{"Off", "Auto", "Fix"}));
  EXPECT_EQ(panel.calls[1].path, "Opt(b6b7589b51233f08)->SnapData(42620945e1f9e88c)->Mode(5f7c59f8495a8726)");
  EXPECT_EQ(panel.calls[4].items, (std::vector<std::string>{"left down", "right down", "right up", "left up"}));
  EXPECT_EQ(panel.calls[4].path, "Opt(b6b7589b51233f08)->SnapData(42620945e1f9e88c)->Corner(990aa619f33ee71f)");
  const auto& step = panel.calls[9];
  EXPECT_EQ(step.unit, UNIT_TYPE_DIST);
  EXPECT_EQ(step.min, 0);
  EXPECT_EQ(step.max, DBL_MAX);
  const auto& angle = panel.calls[13];
  EXPECT_EQ(angle.unit, UNIT_TYPE_ANGLE);
  // Angles are held in radians: the initial value is one degree, about 0.01745, and the maximum is
  // 180 degrees.
  EXPECT_DOUBLE_EQ(angle.init, std::numbers::pi / 180);
  EXPECT_DOUBLE_EQ(angle.max, std::numbers::pi);
  EXPECT_EQ(panel.calls[15].enumType, 1);
  EXPECT_EQ(panel.calls[15].items, (std::vector<std::string>{"90", "45", "30", "10"}));
  const auto& count = panel.calls.back();
  EXPECT_EQ(count.min, 1);
  EXPECT_EQ(count.max, INT_MAX);
  EXPECT_EQ(count.init, 1) << "0 clamped to the range";

  // With both arguments true, the first group's flag2 turns on and the corner is edited in Ucs
  // rather than in the options' SnapData.
  Describe(true, true);
  EXPECT_TRUE(panel.calls[0].flag2);
  EXPECT_EQ(panel.calls[4].path, "Ucs(cdeb22547bc3bb91)->Corner(990aa619f33ee71f)");
}

TEST_F(UcsPanel, EnableConditionsFollowTheSnapOptions) {
  Describe(true, false);
  // Grid is switched on before the modes are tried, so a disabled grid step below is due to the
  // mode alone.
  SetSnapBool(SnapOpt::TAG_GRID, true);
  SetInt(SnapOpt::TAG_MODE, 0);
  EXPECT_FALSE(On("Ruler"));
  EXPECT_FALSE(On("Grid"));
  EXPECT_FALSE(panel.Enabled(4)) << "corner";
  EXPECT_FALSE(panel.Enabled(9)) << "grid step";
  // Mode 2 brings back Ruler and Grid, but the corner and the grid step stay disabled although the
  // grid option is still on; they need mode 1.
  SetInt(SnapOpt::TAG_MODE, 2);
  EXPECT_TRUE(On("Ruler"));
  EXPECT_TRUE(On("Grid"));
  EXPECT_FALSE(panel.Enabled(4));
  EXPECT_FALSE(panel.Enabled(9));
  SetInt(SnapOpt::TAG_MODE, 1);
  EXPECT_TRUE(panel.Enabled(4));
  EXPECT_TRUE(panel.Enabled(9));
  // The grid step needs both mode 1 and the grid option, so clearing the option is enough to
  // disable it.
  SetSnapBool(SnapOpt::TAG_GRID, false);
  EXPECT_FALSE(panel.Enabled(9));

  // (Surf, Edg, Rul) -> Perp, Int, Cent, Rul, Rul Count; Tan never.
  const struct {
    // Perp, Int and Cent need Surf or Edg, Rul needs Edg, and Rul Count needs Edg and Rul
    // together. In the second row Rul is stored as true, yet its count stays disabled because Edg
    // is off.
    bool surf, edg, rul, kinds, rulOn, count;
  } table[] = {{false, false, true, false, false, false},
               {true, false, true, true, false, false},
               {false, true, false, true, true, false},
               {false, true, true, true, true, true}};
  for (const auto& row : table) {
    SetSnapBool(SnapOpt::TAG_SURF, row.surf);
    SetSnapBool(SnapOpt::TAG_EDG, row.edg);
    SetSnapBool(SnapOpt::TAG_RUL, row.rul);
    // Tan is stored as true to show that its own value does not enable it.
    SetSnapBool(SnapOpt::TAG_TAN, true);
    for (const char* k : {"Perp", "Int", "Cent"}) EXPECT_EQ(On(k), row.kinds) << k << row.surf << row.edg;
    EXPECT_EQ(On("Rul"), row.rulOn);
    EXPECT_EQ(On("Rul Count"), row.count);
    EXPECT_FALSE(On("Tan"));
    EXPECT_TRUE(On("Pivot"));
  }
}

}  // namespace

}  // namespace ucs_panel_test
