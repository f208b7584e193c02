// The options utility: made from the class table with its tags and buttons, its panel
// description with paths, ranges and conditions, and the reset command's question.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/KelboOptUtil.h"
#include "document/LwScene.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "memhost/Host.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "support/DescribingPanel.h"
#include "support/SnapFixtures.h"

namespace kelbo_opt_util_test {

namespace {

using panelfix::DescribingPanel;

class KelboOptUtilTest : public OptionsFixture {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  void SetUp() override {
    OptionsFixture::SetUp();
    old = globalm;
    globalm = &memhost::Host::Global;
  }
  void TearDown() override {
    sys.ResetObj();
    globalm = old;
    OptionsFixture::TearDown();
    EXPECT_EQ(host.Failures(), "");
  }
  static std::unique_ptr<KelboOptUtil> Make() {
    // The class table returns a plain new cell; the unique pointer takes ownership of it.
    Cell* c = Cell::CreateByKey(KelboOptUtil::SKEY);
    EXPECT_NE(c, nullptr);
    return std::unique_ptr<KelboOptUtil>(static_cast<KelboOptUtil*>(c));
  }
};

TEST_F(KelboOptUtilTest, MadeFromTheTableWithItsTagsAndButtons) {
  std::unique_ptr<KelboOptUtil> u = Make();
  ASSERT_NE(u, nullptr);
  EXPECT_STREQ(u->CellName(), "KelboOptUtil");
  EXPECT_EQ(u->BaseCellSKey(), Util::SKEY);
  ASSERT_EQ(u->tags.count, 3);
  const char* names[] = {"SetSuggest", "TestVal", "Pan"};
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(u->TagAt(i)->name.Text(), names[i]);
  EXPECT_FALSE(u->IsTool());
  auto* pan = static_cast<NumPanel*>(u->PanelM());
  ASSERT_NE(pan, nullptr);
  // Two roots: the utility for its own tags and the shared option tree for paths that begin at
  // Opt.
  ASSERT_EQ(pan->roots.count, 2);
  EXPECT_EQ(pan->roots.items[0]->cell.Obj(), u.get());
  EXPECT_EQ(pan->roots.items[1]->cell.Obj(), g_opt.object);
  u->AllocTags();
  EXPECT_EQ(u->tags.count, 3) << "nothing added twice";

  ButGroup* group = u->buttons.first.Obj();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->count, 3);
  for (int i = 0; i < 3; ++i) {
    auto* b = static_cast<ChoiceBut*>(group->items[i]);
    EXPECT_EQ(std::string(b->name.Text()), "But" + std::to_string(i + 1));
    EXPECT_EQ(b->choice, i);
    // All three buttons share one tag and differ only in the choice they stand for, so pressing
    // one replaces the choice of another.
    EXPECT_EQ(b->tag.Obj(), u->TagAt(KelboOptUtil::TAG_TEST_VAL));
  }
  // "But2" pressed where it is drawn.
  auto* but2 = static_cast<ChoiceBut*>(group->items[1]);
  TestEvent e;
  BBox2D<double> box;
  box.min = Vec2<double>(0, 0);
  box.max = Vec2<double>(100, 100);
  BBox2D<double> own;
  // The button's own place is computed from the surrounding box, so the press hits its centre
  // whatever the layout. MouseDown gets the surrounding box again, not the button's own.
  ASSERT_TRUE(but2->CalcBox(own, box, e.PixSize()));
  e.pressVpt = (own.min + own.max) * 0.5;
  EXPECT_TRUE(but2->MouseDown(e, box));
  // "But2" stands for choice 1, as choices count from 0.
  EXPECT_EQ(u->TagAt(KelboOptUtil::TAG_TEST_VAL)->Int(), 1);
}

TEST_F(KelboOptUtilTest, ThePanelDescriptionFollowsTheTable) {
  // This panel records each description call in order instead of making controls, so the table can
  // be compared call by call.
  DescribingPanel panel;
  panel.AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  s_PanGenHelper gen(panel);
  DescribeKelboOptUtilPanel(panel, gen);
  // Paths are given as beginnings, some of them ending at an open bracket before the key. The
  // limits are compared for "int" rows only; elsewhere the zeros are fillers.
  const struct {
    const char* kind;
    const char* label;
    const char* path;  // after "Opt(b6b7589b51233f08)"
    double min, max;
  } table[] = {
      {"row", "", "", 0, 0},
      {"btn", "Custom Preset Path", "", 0, 0},
      {"string", "", "->Global(43b8e31dca93b818)->PresetPath(4040a6c228bddfb5)", 0, 0},
      {"end", "", "", 0, 0},
      {"group", "Units", "", 0, 0},
      {"enum", "Dimension Unit", "->Global(43b8e31dca93b818)->Units(767938afa0bbfe71)->System(ccd5ceac61e22790)", 0, 0},
      {"int", "Distance Precision [digit]", "->Global(43b8e31dca93b818)->Units(767938afa0bbfe71)->Digits(", 0, 16},
      {"group", "Snapping", "", 0, 0},
      {"bool", "UCS Hover", "->SnapData(42620945e1f9e88c)->Hover(", 0, 0},
      {"int", "Snap Size [px]", "->SnapData(42620945e1f9e88c)->SnapPix(", 1, INT_MAX},
      {"int", "Handle Grip Size [px]", "->SnapData(42620945e1f9e88c)->GripPix(", 1, INT_MAX},
      {"sep", "", "", 0, 0},
      {"enum", "Mouse Weight Step", "->SnapData(42620945e1f9e88c)->DeltaWeightPrec(", 0, 0},
      {"enum", "Mouse Angle Step", "->SnapData(42620945e1f9e88c)->DeltaAnglePrec(", 0, 0},
      {"group", "Tool Buttons", "", 0, 0},
      {"bool", "OGL Buttons", "->Global(43b8e31dca93b818)->ButtonsEnabled(", 0, 0},
      {"int", "Button Size [px]", "->Global(43b8e31dca93b818)->ButtonSizePix(", 1, INT_MAX},
      {"int", "Button Gap [px]", "->Global(43b8e31dca93b818)->ButtonGapPix(", 0, INT_MAX},
  };
  // The counts must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(panel.calls.size(), std::size(table));
  for (size_t i = 0; i < std::size(table); ++i) {
    const auto& c = panel.calls[i];
    EXPECT_EQ(c.kind, table[i].kind) << i;
    EXPECT_EQ(c.label, table[i].label) << i;
    if (*table[i].path) {
      // Finding the text at position 0 with the search limited to position 0 means "starts with".
      // Rows with an empty path skip this check.
      EXPECT_EQ(c.path.rfind(std::string("Opt(b6b7589b51233f08)") + table[i].path, 0), 0u) << c.path;
    }
    if (c.kind == "int") {
      EXPECT_EQ(c.min, table[i].min) << c.label;
      EXPECT_EQ(c.max, table[i].max) << c.label;
    }
  }
  // The loop passed over this row because its table path is empty, so the bare root is checked
  // here.
  EXPECT_EQ(panel.calls[1].path, "Opt(b6b7589b51233f08)") << "the button names the tree";
  EXPECT_EQ(panel.calls[5].items, (std::vector<std::string>{"SI", "English"}));
  EXPECT_EQ(panel.calls[12].items, (std::vector<std::string>{"1", "0.1", "0.01", "0.001"}));

  // Call 15 is the "OGL Buttons" switch, 16 and 17 are size and gap. The switch must stay enabled
  // when off, or it could not be turned on again.
  Tag* enabled = g_opt.object->Global()->TagAt(GlobalOpt::TAG_BUTTONS_ENABLED);
  for (int on : {0, 1}) {
    *enabled->IntM() = on;
    EXPECT_EQ(panel.Enabled(16), on == 1);
    EXPECT_EQ(panel.Enabled(17), on == 1);
    EXPECT_TRUE(panel.Enabled(15));
  }
  EXPECT_EQ(KelboOptUtil_GetNumPanel().children.count, 0) << "the host panel realises nothing";
}

TEST_F(KelboOptUtilTest, ResetAsksAndResetsTheTreeOnly) {
  Cell* c = Cell::CreateByKey(ResetOptCmd::SKEY);
  ASSERT_NE(c, nullptr);
  std::unique_ptr<ResetOptCmd> cmd(static_cast<ResetOptCmd*>(c));
  EXPECT_TRUE(cmd->IsEnabled());
  EXPECT_FALSE(cmd->IsActive());
  LwScene scene;
  // Two marks, both set by hand: 77 in the option tree and 22 in the separate options record. The
  // reset may touch only the first.
  Tag* size = g_opt.object->Global()->TagAt(GlobalOpt::TAG_BUTTON_SIZE_PIX);
  *size->IntM() = 77;
  options.object->snapOptions.snapThresholdPix = 22;

  // The answer is queued before the command runs, because the question is asked inside Execute.
  // Here 0 cancels; below, 1 confirms.
  host.okCancelAnswers.push_back(0);
  cmd->Execute(scene);
  EXPECT_EQ(size->Int(), 77) << "cancelled";
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().line1, "Reset Kelbo options to default?");
  EXPECT_EQ(host.messages.back().line2, "");

  host.okCancelAnswers.push_back(1);
  cmd->Execute(scene);
  // The value 77 gives way to the default of 40.
  EXPECT_EQ(size->Int(), 40);
  EXPECT_EQ(options.object->snapOptions.snapThresholdPix, 22) << "the record stays";
}

}  // namespace

}  // namespace kelbo_opt_util_test
