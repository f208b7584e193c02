#pragma once
// Presses and drags of construction tools on the ground plane: a scene whose current snap engine
// has no geometry, and events seen from above without a view.

#include <cstring>
#include <memory>

#include "document/LwScene.h"
#include "mesh/MeshFixtures.h"
#include "support/SnapFixtures.h"
#include "tools/framework/CSnap.h"

class GroundClicks : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    std::memset(&opt, 0, sizeof opt);
    snap = std::make_unique<CSnap>(store, opt);
    scene = std::make_unique<LwScene>();
    scene->snap = snap.get();
    SetMode(1);
  }
  void TearDown() override {
    scene.reset();
    snap.reset();
    OptionsFixture::TearDown();
  }
  static void SetMode(int m) { *SnapTag(SnapOpt::TAG_MODE)->IntM() = m; }
  // An event at p, the ray coming down from above.
  void At(const Vec3<double>& p, int flags = 0) {
    e.snapOut = p;
    e.flags = flags;
    e.eventRay = BRay<double>(p + Vec3<double>(0, 5, 0), Vec3<double>(0, -1, 0));
  }
  meshfix::FaceStore store;
  SNAP_OPTIONS opt;
  std::unique_ptr<CSnap> snap;
  std::unique_ptr<LwScene> scene;
  TestEvent e;
};
