#pragma once
// What the box and window tests share: the cell tables, a private HOME for the drag-and-drop file,
// the processor clock and the launcher behind seams the test drives.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cells/DragDropGate.h"
#include "cells/GCell.h"
#include "foundation/system/SysIO.h"
#include "plugin/RegisterAllCells.h"

namespace uitest {

inline int64_t g_micros = 0;
inline int64_t FakeClock() { return g_micros; }

inline std::vector<std::vector<std::string>> g_launches;
inline bool RecordLaunch(Container<DynamicString<char>> const& argv) {
  std::vector<std::string> a;
  for (int i = 0; i < argv.count; ++i) a.push_back(argv.items[i] ? argv.items[i]->Text() : "");
  g_launches.push_back(a);
  return true;
}

class UiTest : public ::testing::Test {
 protected:
  std::string home, oldHome;
  int64_t (*savedClock)() = SysIO::s_processorMicros;
  bool (*savedLaunch)(Container<DynamicString<char>> const&) = SysIO::s_launch;

  void SetUp() override {
    StartupProgramTables();
    StartupGCellTable();
    if (const char* h = getenv("HOME")) oldHome = h;
    char tmpl[] = "/tmp/kelbo_ui_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    home = tmpl;
    setenv("HOME", home.c_str(), 1);
    Path<char> p;
    DragDropGate::GetPath(p);
    std::filesystem::create_directories(std::filesystem::path(p.Text()).parent_path());
    g_micros = 1000000;
    SysIO::s_processorMicros = &FakeClock;
    g_launches.clear();
    SysIO::s_launch = &RecordLaunch;
  }
  void TearDown() override {
    ShutdownGCellTable();
    SysIO::s_processorMicros = savedClock;
    SysIO::s_launch = savedLaunch;
    setenv("HOME", oldHome.c_str(), 1);
    std::filesystem::remove_all(home);
  }
  // Puts cell into the drag-and-drop file as a drag would.
  static void Drag(const Cell& cell) {
    DragDropGate g;
    ASSERT_TRUE(g.WriteCell(cell));
  }
  static bool DropFileHasData() {
    DragDropGate g;
    return g.IsData();
  }
};

}  // namespace uitest
