#pragma once
// A construction harness for the rectangle input: a scene whose snap engine runs over an empty
// element store, presses and drags made by the stand-in host's top view (I = +X, J = +Z, the
// work plane in mode Auto is that view's plane through the origin), HOME and the preset root in
// a temporary folder. SNAP is 0 and the work-plane grid off, so every handle lands where the
// cursor is.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "foundation/system/SysIO.h"
#include "host/LwEvent.h"
#include "host/LwSysIO.h"
#include "memhost/View.h"
#include "mesh/MeshFixtures.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/SnapFixtures.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/CSnap.h"
#include "view/LwViewport.h"

namespace recttest {

using V3 = Vec3<double>;

inline bool NoKeys(int) { return false; }

class RectHarness : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    char tmpl[] = "/tmp/kelbo_rect_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    const char* h = getenv("HOME");
    oldHome = h ? h : "";
    setenv("HOME", root.c_str(), 1);
    auto* preset = static_cast<StringCell*>(g_opt.object->Global()->TagAt(GlobalOpt::TAG_PRESET_PATH)->value.object);
    preset->value.SetString((root + "/presets/").c_str());
    savedKeys = SysIO::s_keyState;
    SysIO::s_keyState = &NoKeys;
    std::memset(&opt, 0, sizeof opt);
    snap = std::make_unique<CSnap>(store, opt);
    scene = std::make_unique<LwScene>();
    scene->snap = snap.get();
    *SnapTag(SnapOpt::TAG_MODE)->IntM() = 1;  // Auto
    SetSnapBool(SnapOpt::TAG_GRID, false);
    sizeTag = holder.AddTag("RectSize", new PopupRectToolSize());
    tool = std::make_unique<RectTool>();
    tool->SetSize(*sizeTag);
  }
  void TearDown() override {
    tool.reset();
    scene.reset();
    snap.reset();
    SysIO::s_keyState = savedKeys;
    sys.ResetObj();
    setenv("HOME", oldHome.c_str(), 1);
    std::filesystem::remove_all(root);
    OptionsFixture::TearDown();
  }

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
  void Refresh() {
    tool->Refresh();
    Size().Refresh();
  }

  memhost::ScreenPos Screen(const V3& p) const {
    const double w[3] = {p.x, p.y, p.z};
    return top.ToScreen(w);
  }
  void Press(const V3& p) {
    press = Screen(p);
    st_LWToolEvent he = top.Event(press, press, 0);
    e.Down(&he, &vp);
    tool->MouseDown(e, *scene);
    Refresh();
  }
  void Drag(const V3& p) {
    st_LWToolEvent he = top.Event(Screen(p), press, 0);
    e.Adjust(&he);
    tool->MouseMove(e, *scene);
    Refresh();
  }
  void Release() { tool->MouseUp(e, *scene); }
  // Press at from, drag to to, release.
  void Stroke(const V3& from, const V3& to) {
    Press(from);
    Drag(to);
    Release();
  }

  std::string root, oldHome;
  bool (*savedKeys)(int) = nullptr;
  memhost::View top = memhost::View::Axis(1, 0.01);
  LwViewport vp;
  LwEvent e;
  memhost::ScreenPos press;
  meshfix::FaceStore store;
  SNAP_OPTIONS opt;
  std::unique_ptr<CSnap> snap;
  std::unique_ptr<LwScene> scene;
  HCell holder;
  Tag* sizeTag = nullptr;
  std::unique_ptr<RectTool> tool;
};

inline void ExpectNear(const V3& a, const V3& b, const char* what, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace recttest
