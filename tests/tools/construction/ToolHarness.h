#pragma once
// What the construction harnesses share: a scene whose snap engine runs over an empty element
// store, presses and drags made by the stand-in host's top view (I = +X, J = +Z; the work plane
// in mode Auto is that view's plane through the origin), the key state stubbed. SNAP is 0 and
// the work-plane grid off, so every handle lands where the cursor is. A harness names the tool it
// drives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/ByteImage.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/system/SysIO.h"
#include "host/LwEvent.h"
#include "memhost/View.h"
#include "mesh/MeshFixtures.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "support/SnapFixtures.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/CsTool.h"
#include "view/LwViewport.h"

namespace constrtest {

using V3 = Vec3<double>;

inline bool NoKeys(int) { return false; }

class ToolHarness : public OptionsFixture {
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
  }
  // The deriving harness drops its tool first.
  void TearDown() override {
    scene.reset();
    snap.reset();
    SysIO::s_keyState = savedKeys;
    OptionsFixture::TearDown();
  }

  virtual CsTool& Driven() = 0;
  virtual void Refresh() { Driven().Refresh(); }

  memhost::ScreenPos Screen(const V3& p) const {
    const double w[3] = {p.x, p.y, p.z};
    return top.ToScreen(w);
  }
  void Press(const V3& p) {
    press = Screen(p);
    st_LWToolEvent he = top.Event(press, press, 0);
    e.Down(&he, &vp);
    Driven().MouseDown(e, *scene);
    Refresh();
  }
  void Drag(const V3& p) {
    st_LWToolEvent he = top.Event(Screen(p), press, 0);
    e.Adjust(&he);
    Driven().MouseMove(e, *scene);
    Refresh();
  }
  void Release() { Driven().MouseUp(e, *scene); }
  // Press at from, drag to to, release.
  void Stroke(const V3& from, const V3& to) {
    Press(from);
    Drag(to);
    Release();
  }

  static std::vector<std::string> TagNames(const HCell& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.tags.count; ++i) out.push_back(c.tags.items[i]->name.Text());
    return out;
  }
  static bool ImportAt(HCell& c, const celltest::ByteImage& data, double version) {
    MemBlock m(11);
    celltest::Fill(m, data.b);
    MemBlockReader r(m);
    return c.Import(r, version);
  }

  bool (*savedKeys)(int) = nullptr;
  memhost::View top = memhost::View::Axis(1, 0.01);
  LwViewport vp;
  LwEvent e;
  memhost::ScreenPos press;
  meshfix::FaceStore store;
  SNAP_OPTIONS opt;
  std::unique_ptr<CSnap> snap;
  std::unique_ptr<LwScene> scene;
};

// An owner's step switch and step distance, for the tools whose "Step" and "StepDist" stand for
// them.
struct StepTags {
  HCell owner;
  Tag* on = owner.AddTag("Step", new IntCell());
  Tag* dist = owner.AddTag("StepDist", new DistCell());

  void Bind(CsTool& tool) {
    tool.SetStep(*on);
    tool.SetStepDist(*dist);
  }
  // Snapping on with step s.
  void Set(double s) {
    static_cast<IntCell*>(on->value.object)->value = 1;
    static_cast<DistCell*>(dist->value.object)->value = s;
  }
};

inline void ExpectNear(const V3& a, const V3& b, const char* what, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace constrtest
