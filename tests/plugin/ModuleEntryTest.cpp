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
#include "memhost/Panels.h"
#include "memhost/PolygonTypes.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "plugin/ServerTable.h"
#include "view/Ucs.h"

namespace module_entry_test {

// C linkage makes this name the plug-in's own descriptor object even though the declaration sits
// inside a namespace; without it the name would be a separate variable.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

// Compared byte by byte with memcmp, so even a negative zero in the frame would fail the check.
const double kZeroFrame[12] = {};

TEST(ModuleEntry, DescriptorWords) {
  EXPECT_EQ(_mod_descrip.sysSync, 0x04121994u);
  EXPECT_EQ(_mod_descrip.sysVersion, 3u);
  EXPECT_EQ(_mod_descrip.sysMachine, 0x400u);
  EXPECT_EQ(_mod_descrip.pad, 0u);
  EXPECT_EQ(_mod_descrip.serverDefs, ServerDesc);
  EXPECT_EQ(_mod_descrip.reserved, nullptr);
  // Index kServerCount is still inside the table: the servers fill 0 to kServerCount - 1 and an
  // empty end record follows them.
  const st_ServerRecord& end = ServerDesc[kServerCount];
  EXPECT_TRUE(!end.className && !end.name && !end.activate && !end.tagInfo);
}

TEST(ModuleEntry, StartupMakesTheGlobalsAndShutdownFreesThem) {
  void* token = _mod_descrip.startup();
  // The token is the plain number 4 in pointer form, to be handed back to shutdown and never
  // dereferenced.
  EXPECT_EQ(token, reinterpret_cast<void*>(4));
  // Fatal on failure, because the lines below dereference these objects.
  ASSERT_TRUE(options.object && g_opt.object && lw_ucs.object && lw_scene.object && lw_wrap.object);
  EXPECT_EQ(std::memcmp(&lw_ucs.object->cs, kZeroFrame, sizeof kZeroFrame), 0) << "the frame is all zeros";
  EXPECT_EQ(lw_wrap.object->scene, lw_scene.object);
  EXPECT_GT(Cell::s_cell_table.count, 100);
  EXPECT_NE(Cell::FindCellDesc(Ucs::SKEY), nullptr);
  EXPECT_EQ(GCell::s_gcelltable.slots.count, 64);
  LwWrap* node = lw_wrap.object;

  // Gives shut-down a system services object to leave alone, so that the check below that it stays
  // has something to look at. ResetObj at the end drops it again.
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
  // Kept only for the null check below. It must not be dereferenced after the next start-up, which
  // may have replaced the scene.
  LwScene* first = lw_scene.object;
  token = _mod_descrip.startup();  // twice without a shut-down between
  EXPECT_EQ(lw_wrap.object, node);
  EXPECT_EQ(lw_wrap.object->scene, lw_scene.object);
  EXPECT_NE(first, nullptr);
  _mod_descrip.shutdown(token);
}

// The snap panel, the one panel a static keeps open between commands, ends with the module: after
// a shut-down and a new start-up in the same process, the first "Snap Panel" opens a panel in the
// new host instead of closing the old host's.
TEST(ModuleEntry, SnapPanelEndsWithTheModule) {
  // A panel counts only while it is open and not destroyed, so the sum does not depend on whether
  // the host keeps closed panels in its list.
  auto openPanels = [](const memhost::Host& h) {
    int n = 0;
    for (const auto& p : h.panels) n += p->isOpen && !p->destroyed;
    return n;
  };
  {
    memhost::Host first;
    memhost::Module module;
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    EXPECT_EQ(first.RunCommand(module, "MENU_KELBO2018_SNAP"), 0);
    EXPECT_EQ(openPanels(first), 1);
    // Closed by hand while the host still lives, so that its panels can be counted after
    // shut-down.
    module.Close();
    EXPECT_EQ(openPanels(first), 0) << "shut-down closes it";
    EXPECT_EQ(first.Failures(), "");
  }
  // The first host and module are gone by now, but the plug-in's statics live as long as the
  // process; a stale panel pointer would show here as a count of 0 instead of 1.
  memhost::Host second;
  memhost::Module module;
  ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
  EXPECT_EQ(second.RunCommand(module, "MENU_KELBO2018_SNAP"), 0);
  EXPECT_EQ(openPanels(second), 1);
  module.Close();
  EXPECT_EQ(openPanels(second), 0);
  EXPECT_EQ(second.Failures(), "");
}

class ModuleInHost : public ::testing::Test {
 protected:
  // Declared before the host, so it is destroyed after it: members go in reverse order, and the
  // module must outlive the host.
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
    EXPECT_NE(s->activate, nullptr) << name;
    // Version 5 is refused although 4 and 6 are accepted, so the answer cannot be a simple range
    // test.
    for (int v : {3, 4, 6}) EXPECT_EQ(host.ptypes->Activate(module, name, v), 1) << name << " version " << v;
    EXPECT_EQ(host.ptypes->Activate(module, name, 5), 0) << name;
  }
}

TEST_F(ModuleInHost, EveryServerHasAnActivationOfItsOwn) {
  // The end record is not counted among the servers.
  ASSERT_EQ(module.servers.size(), size_t(kServerCount));
  for (const memhost::Server& s : module.servers) EXPECT_NE(s.activate, nullptr) << s.name;
  EXPECT_TRUE(host.lookups.empty());
}

}  // namespace

}  // namespace module_entry_test
