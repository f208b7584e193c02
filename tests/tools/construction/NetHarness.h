#pragma once
// A construction harness for the chain input: the stand-in host's top view (I = +X, J = +Z), a
// scene whose snap engine runs over a face store, the work plane in mode Auto (the plane y = 0,
// every point handle a coordinate-system handle), SNAP off and the work-plane grid off, so every
// point lands where the cursor is. The tool is made in mode 0 with its "LCK", "start", "end" and
// "TAN" buttons.

#include <gtest/gtest.h>

#include <memory>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "foundation/system/SysIO.h"
#include "host/LwEvent.h"
#include "memhost/View.h"
#include "mesh/MeshFixtures.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "support/SnapFixtures.h"
#include "tools/construction/NetPnt.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/CSnap.h"
#include "view/LwViewport.h"

namespace nettest {

using V3 = Vec3<double>;

inline bool NoKeys(int) { return false; }

class NetHarness : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    savedKeys = SysIO::s_keyState;
    SysIO::s_keyState = &NoKeys;
    std::memset(&opt, 0, sizeof opt);
    snap = std::make_unique<CSnap>(store, opt);
    scene = std::make_unique<LwScene>();
    scene->snap = snap.get();
    *SnapTag(SnapOpt::TAG_MODE)->IntM() = 1;  // Auto
    SetSnapBool(SnapOpt::TAG_GRID, false);
    Make(0);
  }
  void TearDown() override {
    tool.reset();
    scene.reset();
    snap.reset();
    SysIO::s_keyState = savedKeys;
    OptionsFixture::TearDown();
  }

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
  void Refresh() { tool->Refresh(); }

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
  void Click(const V3& p) {
    Press(p);
    Release();
  }
  void Chain(std::initializer_list<V3> pts) {
    for (const V3& p : pts) Click(p);
  }

  V3 HndPos(int i) const { return tool->PntHnd(i)->pos; }
  bool Shown(const SSlave<UcsBut>& b) const { return b.Obj() && b.Obj()->shown; }

  bool (*savedKeys)(int) = nullptr;
  memhost::View top = memhost::View::Axis(1, 0.01);
  LwViewport vp;
  LwEvent e;
  memhost::ScreenPos press;
  meshfix::FaceStore store;
  SNAP_OPTIONS opt;
  std::unique_ptr<CSnap> snap;
  std::unique_ptr<LwScene> scene;
  std::unique_ptr<NetTool> tool;
};

inline void ExpectNear(const V3& a, const V3& b, const char* what, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace nettest
