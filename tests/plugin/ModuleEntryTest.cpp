// The module entry in the process: start-up and shut-down of the global objects, and the
// answers of the server table's activations.
#include <gtest/gtest.h>

#include <cstring>

#include "cells/Cell.h"
#include "cells/GCell.h"
#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "document/Wrap.h"
#include "host/LwSysIO.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/PolygonTypes.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "plugin/ServerTable.h"
#include "view/Ucs.h"

namespace module_entry_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

const double kZeroFrame[12] = {};

TEST(ModuleEntry, DescriptorWords) {
  EXPECT_EQ(_mod_descrip.sysSync, 0x04121994u);
  EXPECT_EQ(_mod_descrip.sysVersion, 3u);
  EXPECT_EQ(_mod_descrip.sysMachine, 0x400u);
  EXPECT_EQ(_mod_descrip.pad, 0u);
  EXPECT_EQ(_mod_descrip.serverDefs, ServerDesc);
  EXPECT_EQ(_mod_descrip.reserved, nullptr);
  const st_ServerRecord& end = ServerDesc[kServerCount];
  EXPECT_TRUE(!end.className && !end.name && !end.activate && !end.tagInfo);
}

TEST(ModuleEntry, StartupMakesTheGlobalsAndShutdownFreesThem) {
  void* token = _mod_descrip.startup();
  EXPECT_EQ(token, reinterpret_cast<void*>(4));
  ASSERT_TRUE(options.object && g_opt.object && lw_ucs.object && lw_scene.object && lw_wrap.object);
  EXPECT_EQ(std::memcmp(&lw_ucs.object->cs, kZeroFrame, sizeof kZeroFrame), 0) << "the frame is all zeros";
  EXPECT_EQ(lw_wrap.object->scene, lw_scene.object);
  EXPECT_GT(Cell::s_cell_table.count, 100);
  EXPECT_NE(Cell::FindCellDesc(Ucs::SKEY), nullptr);
  EXPECT_EQ(GCell::s_gcelltable.slots.count, 64);
  LwWrap* node = lw_wrap.object;

  sys.Alloc();
  _mod_descrip.shutdown(token);
  EXPECT_EQ(Cell::s_cell_table.count, 0);
  EXPECT_EQ(Cell::s_cell_table.slots.items, nullptr);
  EXPECT_EQ(GCell::s_gcelltable.count, 0);
  EXPECT_EQ(GCell::s_gcelltable.slots.items, nullptr);
  EXPECT_FALSE(options.object || g_opt.object || lw_ucs.object || lw_scene.object);
  EXPECT_EQ(lw_wrap.object, node) << "the node stays";
  EXPECT_NE(sys.object, nullptr) << "the system services stay";
  sys.ResetObj();
}

TEST(ModuleEntry, StartupAgainKeepsOneNodeOnTheLiveScene) {
  void* token = _mod_descrip.startup();
  LwWrap* node = lw_wrap.object;
  _mod_descrip.shutdown(token);
  token = _mod_descrip.startup();
  EXPECT_EQ(lw_wrap.object, node);
  EXPECT_EQ(lw_wrap.object->scene, lw_scene.object) << "pointed at the scene just made";
  LwScene* first = lw_scene.object;
  token = _mod_descrip.startup();  // twice without a shut-down between
  EXPECT_EQ(lw_wrap.object, node);
  EXPECT_EQ(lw_wrap.object->scene, lw_scene.object);
  EXPECT_NE(first, nullptr);
  _mod_descrip.shutdown(token);
}

class ModuleInHost : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  void SetUp() override { ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error; }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
};

TEST_F(ModuleInHost, PolygonTypesAnswerByVersion) {
  // The frame is zero and the scene exists before any activation.
  ASSERT_NE(lw_scene.object, nullptr);
  EXPECT_EQ(std::memcmp(&lw_ucs.object->cs, kZeroFrame, sizeof kZeroFrame), 0);
  for (const char* name :
       {"MENU_KELBO2018_InstanceType", "MENU_KELBO2018_NurbCurveType2", "MENU_KELBO2018_NurbSurfaceType"}) {
    const memhost::Server* s = module.Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_NE(s->activate, &ActivateNotAvailable) << name;
    for (int v : {3, 4, 6}) EXPECT_EQ(host.ptypes->Activate(module, name, v), 1) << name << " version " << v;
    EXPECT_EQ(host.ptypes->Activate(module, name, 5), 0) << name;
  }
}

TEST_F(ModuleInHost, ServersNotBuiltRefuseWithoutAskingTheHost) {
  int refusing = 0;
  for (const memhost::Server& s : module.servers) {
    if (s.activate != &ActivateNotAvailable) continue;
    ++refusing;
    for (int v : {0, 3, 4, 5}) EXPECT_EQ(s.activate(v, &memhost::Host::Global, nullptr, nullptr), 1) << s.name;
  }
  // Built: the three polygon types, the support and forum commands, the DXF import and export,
  // the two NURBS file commands, the options and snap panel commands, the three UCS commands,
  // the UCS face and magnet tools, the point, line, rectangle, arc, circle, polygon, crosswalk
  // and road lines tools, the move, rotate, scale, mirror and drag tools, the cap hole tool,
  // the distance, angle, area and volume tools, the three instance commands, the Instance
  // Manager, the four add-to-library tools, the material picker and jitter tools, the select
  // random and surface random commands, the vector, radial and array clone servers, the clone
  // to point, array, line, radial and surface tools, the rectangle UV, quad UV legacy and
  // random UV tools, the test-case vault tool, the area-and-volume, fix polygons and length
  // commands, the mesh info, analyze and line magnet tools, the box, cylinder, sphere, arc
  // section, pipe, wall, floor, window and window-and-door tools, the rectangle, line, arc,
  // spiral and edge stair tools, the railing, edge-to-railing and fence tools, the element and
  // furniture tools, the automatic, extended, rectangle, line and polygon roof tools, the
  // shingles tool, the knife tool, and the join and explode tools and commands with their edge
  // forms and the edge reduce, divide, refine and soften tools, the offset and round tools, the
  // extrude server and tool, the profile and engraver tools, the trim, extend, reduce, divide,
  // bool and boolean 2D tools, the six conversion and flip commands, the patch, flat patch,
  // quads to patch and terrain patch tools, and the freeze NURBS, curve convert, curves to
  // surface and quad to NURBS tools.
  EXPECT_EQ(refusing, kServerCount - 127);
  EXPECT_TRUE(host.lookups.empty());
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_Test"), 1);
  EXPECT_TRUE(host.lookups.empty());
}

}  // namespace

}  // namespace module_entry_test
