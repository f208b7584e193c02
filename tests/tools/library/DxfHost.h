#pragma once
// The stand-in host of the DXF tests: a command record over it with the global lookup pointed at
// it (for calling the import and export directly), or the plug-in linked into it (for running
// the commands).

#include <gtest/gtest.h>

#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Module.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

class DxfHostTest : public ::testing::Test {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  st_LWModCommand cmd{};

  void SetUp() override {
    old = globalm;
    globalm = &memhost::Host::Global;
    cmd.data = &host;
    cmd.evaluate = [](void* d, const char* text) { return static_cast<memhost::Host*>(d)->Evaluate(text); };
    cmd.editBegin = [](int, int, int sel) -> st_MeshEditOp* {
      memhost::Edit* e = memhost::Host::Current()->BeginEdit(sel, false);
      return e ? &e->op : nullptr;
    };
  }
  void TearDown() override {
    globalm = old;
    EXPECT_EQ(host.Failures(), "");
  }
};

class DxfCommandTest : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  void SetUp() override { ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error; }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
};
