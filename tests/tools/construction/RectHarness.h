#pragma once
// A construction harness for the rectangle input (ToolHarness), with HOME and the preset root in
// a temporary folder and the tool's size linked to a preset size record.

#include <stdlib.h>

#include <filesystem>

#include "ToolHarness.h"
#include "host/LwSysIO.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"

namespace recttest {

using constrtest::ExpectNear;
using constrtest::NoKeys;
using constrtest::V3;

class RectHarness : public constrtest::ToolHarness {
 protected:
  void SetUp() override {
    ToolHarness::SetUp();
    char tmpl[] = "/tmp/kelbo_rect_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    const char* h = getenv("HOME");
    oldHome = h ? h : "";
    setenv("HOME", root.c_str(), 1);
    auto* preset = static_cast<StringCell*>(g_opt.object->Global()->TagAt(GlobalOpt::TAG_PRESET_PATH)->value.object);
    preset->value.SetString((root + "/presets/").c_str());
    sizeTag = holder.AddTag("RectSize", new PopupRectToolSize());
    tool = std::make_unique<RectTool>();
    tool->SetSize(*sizeTag);
  }
  void TearDown() override {
    tool.reset();
    sys.ResetObj();
    setenv("HOME", oldHome.c_str(), 1);
    std::filesystem::remove_all(root);
    ToolHarness::TearDown();
  }
  CsTool& Driven() override { return *tool; }

  RectToolSize& Size() { return *static_cast<RectToolSize*>(sizeTag->value.object); }
  void SetMode(int m) { *tool->TagAt(RectTool::TAG_MODE)->IntM() = m; }
  void SetInt(int tag, int v) {
    if (int* p = tool->TagAt(tag)->IntDirt()) *p = v;
  }
  void Type(int sizeTagIndex, double v) {
    Size().SetValDirt(sizeTagIndex, v);
    Refresh();
  }
  // The tool, then the size record, as the options tree refreshes after the tool.
  void Refresh() override {
    tool->Refresh();
    Size().Refresh();
  }

  std::string root, oldHome;
  HCell holder;
  Tag* sizeTag = nullptr;
  std::unique_ptr<RectTool> tool;
};

}  // namespace recttest
