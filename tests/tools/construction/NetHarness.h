#pragma once
// A construction harness for the chain input (ToolHarness): the work plane in mode Auto makes
// every point handle a coordinate-system handle. The tool is made in mode 0 with its "LCK",
// "start", "end" and "TAN" buttons.

#include "ToolHarness.h"
#include "options/Opt.h"
#include "tools/construction/NetPnt.h"
#include "tools/construction/NetTool.h"
#include "view/UcsBut.h"

namespace nettest {

using constrtest::ExpectNear;
using constrtest::V3;

class NetHarness : public constrtest::ToolHarness {
 protected:
  void SetUp() override {
    ToolHarness::SetUp();
    Make(0);
  }
  void TearDown() override {
    tool.reset();
    ToolHarness::TearDown();
  }
  CsTool& Driven() override { return *tool; }

  void Make(int mode) {
    tool = std::make_unique<NetTool>();
    ec_NetMode m;
    m.value = mode;
    tool->IniMode(m);
    tool->IniStartEnd();
    tool->IniTangent();
  }
  static void SetAutoLock(int v) { *g_opt.object->TagAt(g_opt.object->FindTag("AutoLock"))->IntM() = v; }
  void SetInt(int tag, int v) {
    if (int* p = tool->TagAt(tag)->IntDirt()) *p = v;
  }
  void Click(const V3& p) {
    Press(p);
    Release();
  }
  void Chain(std::initializer_list<V3> pts) {
    for (const V3& p : pts) Click(p);
  }

  V3 HndPos(int i) const { return tool->PntHnd(i)->pos; }
  static bool Shown(const SSlave<UcsBut>& b) { return b.Obj() && b.Obj()->shown; }

  std::unique_ptr<NetTool> tool;
};

}  // namespace nettest
