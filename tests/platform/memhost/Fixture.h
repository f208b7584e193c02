#pragma once
// A host with the linked test module loaded; fails the test when the host recorded misuse.
#include <gtest/gtest.h>

#include "memhost/Host.h"
#include "memhost/Module.h"
#include "platform/module/TestModule.h"

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_testKnobs = TestModuleKnobs{};
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
  }
  void TearDown() override {
    if (expectClean) {
      EXPECT_EQ(host.Failures(), "");
    }
  }
  // Runs f inside one command-style edit of the current object and keeps it.
  template <class F>
  void InEdit(F f, int error = 0) {
    memhost::Edit* e = host.BeginEdit(HS_OPSEL_USER, false);
    ASSERT_NE(e, nullptr);
    f(&e->op);
    e->op.done(e->op.state, error, 0);
  }
  memhost::Host host;
  memhost::Module module;
  bool expectClean = true;
};
