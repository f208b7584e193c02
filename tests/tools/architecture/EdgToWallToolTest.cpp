// The edge-to-wall tool through a module of its own (the plug-in's table has no record for it):
// picks of the layer's edges write nothing, an alternate press only asks for a clone, and the
// panel's ground viewport is the option the viewport-axis button sets.
#include "tools/architecture/EdgToWallTool.h"

#include <gtest/gtest.h>

#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "support/HostBox.h"
#include "tools/framework/SegTool.h"
#include "view/Buttons.h"

namespace edg_to_wall_tool_test {

// Runs the edge-to-wall tool through whole host sessions. The fixture links a module whose server
// table holds this one tool and seeds a selected box; each test then opens a ToolSession, sends
// presses or panel values, and reads the results from the tool's record, the host's edits and the
// global options. After each test the host is asked for the failures it noted, so a test can also
// fail in TearDown.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;

// The row of nulls ends the table, which carries no count of its own.
const st_ServerRecord kEdgToWallServers[] = {
    {HS_CLASS_TOOL, "EdgToWall", Activate_w_EdgToWall, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

class EdgToWall : public ::testing::Test {
 protected:
  // A copy, because the plug-in's own descriptor is const and SetUp has to replace its server
  // table.
  st_ModuleDescriptor descriptor = _mod_descrip;
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    // The table is swapped before Linked is handed the descriptor; otherwise the module would be
    // linked with the plug-in's own servers.
    descriptor.serverDefs = kEdgToWallServers;
    ASSERT_TRUE(module.Linked(&descriptor)) << module.error;
    host.SetLayers(1, {1});
    hostfix::SeedSelectedBox(host, V3(0, 0, 0), V3(2, 1, 2));
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  static st_EdgToWallData& Rec(memhost::ToolSession& t) { return *static_cast<st_EdgToWallData*>(t.record.instance); }
  // Looks the tag up through g_opt on each call, so no pointer is kept from one session to the
  // next.
  static Tag* GroundTag() {
    HCell* pick = TagValueAs<HCell>(g_opt.object->Global()->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS));
    return pick->TagAt(0);
  }
};

}  // namespace

TEST_F(EdgToWall, PicksWriteNothingAndTheEditEndsKept) {
  memhost::ToolSession t(host, module, "EdgToWall");
  ASSERT_EQ(t.activateResult, 0);
  EXPECT_EQ(t.funcs.up, &UpEdgToWall);
  const size_t points = host.LivePoints(0).size(), polygons = host.LivePolygons(0).size();
  // The box spans 0..2, 0..1 and 0..2, so this is the middle of its edge along z at x = 2, y = 1.
  const double edge[3] = {2, 1, 1};
  t.Down(edge);
  t.Up(edge);
  EXPECT_GT(Rec(t).tool->zones.count, 0) << "the edge under the press is picked";
  EXPECT_EQ(t.tests.back(), 0);
  ASSERT_FALSE(host.edits.empty());
  const memhost::Edit& last = *host.edits.back();
  EXPECT_TRUE(last.doneCalled);
  EXPECT_EQ(last.doneError, 0);
  EXPECT_EQ(last.doneSel, 1);
  t.End(1);
  EXPECT_EQ(host.LivePoints(0).size(), points);
  EXPECT_EQ(host.LivePolygons(0).size(), polygons);
}

TEST_F(EdgToWall, AlternatePressOnlyAsksForAClone) {
  memhost::ToolSession t(host, module, "EdgToWall");
  ASSERT_EQ(t.activateResult, 0);
  const double edge[3] = {2, 1, 1};
  // With the pump off the test calls the record's test function itself and sees the 4 that the
  // press left.
  t.autoPump = false;
  EXPECT_EQ(t.Down(edge, HS_TOOLF_ALT), 1);
  EXPECT_EQ(t.record.test(t.record.instance), 4);
  EXPECT_EQ(Rec(t).tool->zones.count, 0) << "the tool is not told";
  t.autoPump = true;
  t.End(0);
}

TEST_F(EdgToWall, GroundViewportIsTheButtonsOption) {
  memhost::ToolSession t(host, module, "EdgToWall");
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  EXPECT_EQ(p.SetInt(0x8403, 4), 2);
  EXPECT_EQ(GroundTag()->Int(), 4);
  EXPECT_EQ(p.GetInt(0x8403), 4);
  // 4 is stored as it is, but -1 arrives in the tag as 5; both answer 2, while the unknown id
  // below answers 0.
  EXPECT_EQ(p.SetInt(0x8403, -1), 2);
  EXPECT_EQ(GroundTag()->Int(), 5);
  EXPECT_EQ(p.SetInt(0x8fff, 1), 0);
  // The one viewport-axis button works on the same tag.
  SegTool& tool = *Rec(t).tool;
  // Counted because the tag check sits inside the cast: with no such button the loop would pass
  // without checking anything.
  int axisButtons = 0;
  for (int g = 0; g < tool.buttons.groups.count; ++g)
    for (int i = 0; i < tool.buttons.groups.items[g]->count; ++i)
      if (const PAxisBut* b = dynamic_cast<const PAxisBut*>(tool.buttons.groups.items[g]->items[i])) {
        ++axisButtons;
        EXPECT_EQ(b->tag.Obj(), GroundTag());
      }
  EXPECT_EQ(axisButtons, 1);
  t.End(0);
}

}  // namespace edg_to_wall_tool_test
