// The edge stair utility: made by its class key, its steps follow the options, and its panel holds
// the steps section and a "Tool" group.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "support/DescribingPanel.h"
#include "support/SnapFixtures.h"
#include "tools/framework/SegTool.h"
#include "tools/stairs/EdgToStairUtil.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

namespace edg_to_stair_util_test {

// Makes the edge stair utility through the cell factory and checks what a new one holds: its tags,
// its own steps cell joined to the shared options, and the roots and description of its panel. The
// shared options are changed first, because the utility takes its starting values from them when
// it is made. The fixture adds nothing of its own to the options fixture.
class EdgToStair : public OptionsFixture {};

TEST_F(EdgToStair, MadeByKeyItFollowsTheOptions) {
  StepsOpt& opt = *StairOptCell<StepsOpt>("Steps");
  // Written to the shared cell before the utility exists, so finding 0.45 in its own steps shows
  // that the values were taken over.
  TagValueAs<DblCell>(opt.TagAt(StepsOpt::TAG_STEP_DEPTH))->value = 0.45;
  *opt.TagAt(StepsOpt::TAG_TYPE)->IntM() = StepsOpt::TYPE_STEPS;
  // The factory returns the base cell type and the cast is not checked, so the key has to match
  // the class; the unique_ptr then owns the cell.
  std::unique_ptr<EdgToStairUtil> util(static_cast<EdgToStairUtil*>(Cell::CreateByKey(EdgToStairUtil::SKEY)));
  ASSERT_NE(util, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < util->tags.count; ++i) names.push_back(util->tags.items[i]->name.Text());
  EXPECT_EQ(names, (std::vector<std::string>{"SetSuggest", "EdgT", "Steps", "Pan"}));
  EXPECT_EQ(util->BaseCellSKey(), Util::SKEY);
  EXPECT_STREQ(util->StartNote(), "Edg To Stair");
  EXPECT_TRUE(util->IsTool());
  // The utility's tool is the very cell held under its "EdgT" tag, not a second one.
  EXPECT_EQ(util->ToolM(), util->EdgT());
  EXPECT_EQ(util->ActiveWrap().Obj(), nullptr);

  StepsOpt& mine = *util->Steps();
  EXPECT_EQ(mine.Dbl(StepsOpt::TAG_STEP_DEPTH), 0.45) << "the options' values taken";
  EXPECT_EQ(mine.Int(StepsOpt::TAG_TYPE), StepsOpt::TYPE_STEPS);
  const Synapser* links = opt.TagAt(StepsOpt::TAG_STEP_DEPTH)->connections.object;
  ASSERT_NE(links, nullptr);
  bool linked = false;
  // A slot may be null or refer to nothing, so it is tested before use; one link to the utility's
  // own tag is enough.
  for (int i = 0; i < links->connections.count; ++i)
    linked = linked || (links->connections.items[i] && links->connections.items[i]->Obj() ==
                                                           mine.TagAt(StepsOpt::TAG_STEP_DEPTH));
  EXPECT_TRUE(linked) << "and stay joined to them";

  // The panel's roots: the utility, the edge tool, the steps and the options tree.
  auto& pan = *static_cast<NumPanel*>(util->PanelM());
  // Asserted before roots 1 to 3 are indexed.
  ASSERT_EQ(pan.roots.count, 4);
  EXPECT_EQ(pan.roots.items[1]->cell.Obj(), util->EdgT());
  EXPECT_EQ(pan.roots.items[2]->cell.Obj(), &mine);
  EXPECT_EQ(pan.roots.items[3]->mode, ROOT_PATH_SETTINGS);

  panelfix::DescribingPanel description;
  s_PanGenHelper gen(description);
  DescribeEdgToStairUtilPanel(description, gen);
  // The 19 calls include the closing group, which has to be the last one.
  ASSERT_EQ(description.calls.size(), 19u) << "the steps section without platform or sides, then the group";
  EXPECT_EQ(description.calls.back().kind + ":" + description.calls.back().label, "group:Tool");
}

}  // namespace edg_to_stair_util_test
