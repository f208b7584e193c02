// The steps section of the stair panels: its calls in order for each pair of flags, the paths,
// ranges and units handed over, and when each control is enabled.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "support/DescribingPanel.h"
#include "support/SnapFixtures.h"
#include "tools/stairs/StepsOpt.h"

namespace steps_panel_test {

// Describe records what StepsOpt::AddStepsPanel asks for into panel.calls, and the tests then look
// the recorded calls up by label and kind. The panel's root path leads to this fixture's own steps
// object, so a value written with Set after Describe is what the enable conditions see.
class StepsPanel : public OptionsFixture {
 protected:
  StepsOpt steps;
  panelfix::DescribingPanel panel;

  // The old calls and root paths are dropped first, so one test can describe the section several
  // times without rows adding up. Both roots must be in place before the section is built: most of
  // its paths begin at StepsOpt, but Step Snap is reached through Opt.
  void Describe(bool withPlatform, bool withSidesPerSeg) {
    panel.calls.clear();
    panel.roots.Reset();
    panel.AddTagsRootPath(steps, ROOT_PATH_DATA);
    panel.AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
    s_PanGenHelper gen(panel);
    StepsOpt::AddStepsPanel(panel, gen, withPlatform, withSidesPerSeg);
  }
  // A call without a label still leaves its colon, so an unlabelled enum becomes "enum:".
  std::vector<std::string> Rows() const {
    std::vector<std::string> v;
    for (const auto& c : panel.calls) v.push_back(c.kind + ":" + c.label);
    return v;
  }
  void Set(int tag, int v) { *steps.TagAt(tag)->IntM() = v; }
};

TEST_F(StepsPanel, CallsInOrderForEachPairOfFlags) {
  // This is the sequence with both flags false. Each pair of flags is checked against a fresh copy
  // of it.
  const std::vector<std::string> base = {
      "group:Steps", "enum:",    "bool:Reduce",     "dbl:Step Depth", "bool:Step Snap", "dbl:Step Height",
      "dbl:Thickness", "dbl:Step Offset", "group:Railing", "enum:Railing", "row:", "bool:Left",
      "bool:Right", "end:",     "popupcell:",      "dbl:High",       "dbl:Low",        "dbl:Offset"};
  struct Case {
    bool platform, sides;
    std::vector<std::string> inserted;  // right after "Reduce"
  };
  const Case cases[] = {
      {false, false, {}},
      {true, false, {"enum:Platform"}},
      {false, true, {"int:Sides per Seg"}},
      {true, true, {"int:Sides per Seg", "enum:Platform"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> want = base;
    // Offset 3 is just past the group, the unlabelled enum and Reduce. With both flags set, Sides
    // per Seg lands at 3, Platform at 4, and Step Depth moves from 3 to 5.
    want.insert(want.begin() + 3, c.inserted.begin(), c.inserted.end());
    Describe(c.platform, c.sides);
    EXPECT_EQ(Rows(), want) << c.platform << c.sides;
  }
}

TEST_F(StepsPanel, PathsRangesAndUnitsWhateverTheValues) {
  // Values far from the ranges: the ranges are fixed, not taken from the tags.
  Set(StepsOpt::TAG_SIDES_PER_SEG, 77);
  // -4 lies below the minimum of 0 expected for Step Depth, so a range taken from the current
  // value would fail the comparison below.
  TagValueAs<DblCell>(steps.TagAt(StepsOpt::TAG_STEP_DEPTH))->value = -4;
  Describe(true, true);
  const std::string s = "StepsOpt(eb3bf67742e92741)->";
  const std::string dist = "(c192119123276a27)";
  // Railing preset fields sit one level deeper, so High is expected at StepsOpt, then RailPreset,
  // then High.
  const std::string preset = s + "RailPreset(c086d3a9425170c7)->";
  struct Case {
    const char* label;
    const char* kind;
    // Label and kind are both needed for the lookup: the first enum and the popupcell share an
    // empty label, and Railing names both a group and an enum.
    int nth;
    std::string path;
    double min, max;
  };
  const Case cases[] = {
      {"", "enum", 0, s + "Type(e2ef67ad6af52557)", 0, 0},
      {"Reduce", "bool", 0, s + "Reduce(df95f7aa8d070204)", 0, 0},
      {"Sides per Seg", "int", 0, s + "SidesPerSeg(df95f7aa8d070204)", 2, INT_MAX},
      {"Platform", "enum", 0, s + "Platf(aa1df377ad97175f)", 0, 0},
      {"Step Depth", "dbl", 0, s + "StepDepth" + dist, 0, DBL_MAX},
      {"Step Snap", "bool", 0, "Opt(b6b7589b51233f08)->Stairs(fe2045fafc926176)->Snap(df95f7aa8d070204)", 0, 0},
      {"Step Height", "dbl", 0, s + "StepHeight" + dist, -DBL_MAX, DBL_MAX},
      {"Thickness", "dbl", 0, s + "Thickness" + dist, -DBL_MAX, DBL_MAX},
      {"Step Offset", "dbl", 0, s + "StepOffset" + dist, -DBL_MAX, DBL_MAX},
      {"Railing", "enum", 0, s + "Rail(1ee355dd41a8b101)", 0, 0},
      {"Left", "bool", 0, s + "LeftRail(df95f7aa8d070204)", 0, 0},
      {"", "popupcell", 0, s + "RailPreset(c086d3a9425170c7)", 0, 0},
      {"High", "dbl", 0, preset + "High" + dist, -DBL_MAX, DBL_MAX},
      {"Low", "dbl", 0, preset + "Low" + dist, -DBL_MAX, DBL_MAX},
      {"Offset", "dbl", 0, preset + "Offset" + dist, -DBL_MAX, DBL_MAX},
  };
  for (const Case& c : cases) {
    const int i = panel.Find(c.label, c.kind, c.nth);
    // A failed lookup has to stop the test here, because a negative index would read outside
    // panel.calls.
    ASSERT_GE(i, 0) << c.label;
    const auto& call = panel.calls[i];
    EXPECT_EQ(call.path, c.path) << c.label;
    // Only numeric controls have their ranges compared; the zeros in the bool, enum and popupcell
    // rows of the table are fillers.
    if (call.kind == "dbl" || call.kind == "int") {
      EXPECT_EQ(call.min, c.min) << c.label;
      EXPECT_EQ(call.max, c.max) << c.label;
    }
    if (call.kind == "dbl") EXPECT_EQ(call.unit, 1) << c.label;
    if (call.kind == "enum") EXPECT_EQ(call.enumType, 0) << c.label;
  }
  EXPECT_EQ(panel.calls[panel.Find("", "enum")].items, (std::vector<std::string>{"Box", "Slab", "Steps"}));
  EXPECT_EQ(panel.calls[panel.Find("Platform")].items, (std::vector<std::string>{"None", "Corner", "Even", "Odd"}));
  EXPECT_EQ(panel.calls[panel.Find("Railing", "enum")].items,
            (std::vector<std::string>{"None", "Curve", "Surface", "Preset", "Children"}));
  for (const char* group : {"Steps", "Railing"}) {
    const auto& g = panel.calls[panel.Find(group, "group")];
    EXPECT_EQ(g.path, "");
    EXPECT_FALSE(g.flag1);
    EXPECT_TRUE(g.flag2);
  }
}

TEST_F(StepsPanel, ControlsFollowTheStepKindAndTheRail) {
  Describe(true, true);
  // This list, the kinds below it and each row's enabled flags are parallel, so a new control
  // needs an entry at the same position in all of them.
  const std::vector<const char*> watched = {"Thickness", "Step Offset", "Left", "Right", "", "High", "Low", "Offset"};
  const char* kinds[] = {"dbl", "dbl", "bool", "bool", "popupcell", "dbl", "dbl", "dbl"};
  struct Case {
    int type, rail;
    std::vector<bool> enabled;  // in the order of watched
  };
  // Type 2 alone enables Thickness and Step Offset. Left and Right need any rail but 0, the
  // popupcell needs rail 3, High and Offset need 1 to 3, and Low needs 2 or 3. So type 1 with rail
  // 1 gives Left, Right, High and Offset.
  const Case cases[] = {
      {0, 0, {false, false, false, false, false, false, false, false}},
      {1, 1, {false, false, true, true, false, true, false, true}},
      {2, 2, {true, true, true, true, false, true, true, true}},
      {2, 3, {true, true, true, true, true, true, true, true}},
      {0, 4, {false, false, true, true, false, false, false, false}},
  };
  for (const Case& c : cases) {
    Set(StepsOpt::TAG_TYPE, c.type);
    Set(StepsOpt::TAG_RAIL, c.rail);
    for (size_t k = 0; k < watched.size(); ++k) {
      const int i = panel.Find(watched[k], kinds[k]);
      ASSERT_GE(i, 0) << watched[k];
      EXPECT_EQ(panel.Enabled(i), c.enabled[k]) << "type " << c.type << " rail " << c.rail << " " << watched[k];
      const auto& cond = panel.calls[i].cond;
      ASSERT_NE(cond, nullptr) << watched[k];
      // The clone belongs to the caller, hence the unique_ptr. It is asked under the same tag
      // values as the original.
      std::unique_ptr<ConditionBase> clone(cond->Clone());
      EXPECT_EQ(clone->Condition(panel), c.enabled[k]) << "the clone answers the same: " << watched[k];
    }
  }
  // These controls carry no condition object at all, which is stricter than a condition that
  // happens to hold.
  for (const char* always : {"Reduce", "Step Depth", "Step Snap", "Step Height", "Platform", "Sides per Seg"})
    EXPECT_EQ(panel.calls[panel.Find(always)].cond, nullptr) << always;
}

}  // namespace steps_panel_test
