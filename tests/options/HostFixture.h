#pragma once
// The stand-in host for the options tests: a fresh HOME, the host's global lookup, and a plug-in
// folder answer that the tests choose.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cells/Cell.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "memhost/Host.h"
#include "plugin/RegisterAllCells.h"

namespace opttest {

// The host binding with a plug-in folder of the test's choice.
class FolderSysIO : public LwSysIO {
 public:
  std::optional<std::string> folder;
  bool PathToCurrentDLLDir(Path<char>& path) override {
    if (!folder) return false;
    path.SetString(folder->c_str());
    return true;
  }
};

class HostTest : public ::testing::Test {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  FolderSysIO* io = nullptr;
  void SetUp() override {
    StartupProgramTables();
    old = globalm;
    globalm = &memhost::Host::Global;
    io = new FolderSysIO();
    delete sys.object;
    sys.object = io;
  }
  void TearDown() override {
    sys.ResetObj();
    globalm = old;
    EXPECT_EQ(host.Failures(), "");
  }
  size_t InfoCount(const std::string& text) const {
    size_t n = 0;
    for (const auto& m : host.messages)
      if (m.kind == "info" && m.line1 == text) ++n;
    return n;
  }
};

}  // namespace opttest
