#pragma once
// A temporary preset root for library tests, with the stand-in host's globals and message boxes;
// removed at the end, where the host must have noted no misuse.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "cells/Cell.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "memhost/Host.h"
#include "plugin/RegisterAllCells.h"

class LibraryRootTest : public ::testing::Test {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  std::string root;

  void SetUp() override {
    StartupProgramTables();
    old = globalm;
    globalm = &memhost::Host::Global;
    delete sys.object;
    sys.object = new LwSysIO();
    char tmpl[] = "/tmp/kelbo_lib_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  void TearDown() override {
    std::system(("rm -rf '" + root + "'").c_str());
    sys.ResetObj();
    globalm = old;
    EXPECT_EQ(host.Failures(), "");
  }
};
