#include "view/Ucs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cells/GCell.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "mesh/MeshFixtures.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "support/PlainViewport.h"
#include "view/Viewport.h"

namespace ucs_test {

namespace {

using V3 = Vec3<double>;
using V2 = Vec2<double>;

class PlainEvent : public BEvent {
 public:
  int SnapPlatfLenght(double&) override { return 0; }
  Vec3<double> SnapPlatfPnt() override { return V3(); }
};

class UcsTest : public doctest::Tables {
 protected:
  void SetUp() override {
    Tables::SetUp();
    StartupOptions();
  }
  void TearDown() override {
    ShutdownOptions();
    Tables::TearDown();
  }
  static void SetMode(int m) { *g_opt.object->Snap()->TagAt(SnapOpt::TAG_MODE)->IntM() = m; }
  static void SetGrid(double step) {
    static_cast<DblCell*>(g_opt.object->Snap()->TagAt(SnapOpt::TAG_GRID_UNIT)->value.object)->value = step;
  }
};

// A stored plane none of the views would make: moved and tilted.
CSys<double> Moved(const CSys<double>& base) {
  CSys<double> c = base;
  c.O = V3(3, 4, 5);
  return c;
}

TEST_F(UcsTest, AllocByModeViewAndStoredPlane) {
  enum Stored { NONE, SAME, OTHER };
  struct Case {
    int mode;
    e_PAxis view;
    Stored stored;
    int expect;  // 0 view plane through the world origin, 1 the view's own frame, 2 the stored
                 // plane, 3 the ground plane
    bool storesIt;
  };
  const Case cases[] = {
      {0, 2, SAME, 1, false}, {0, 0, OTHER, 1, false}, {0, 6, SAME, 3, false}, {0, 2, NONE, 0, true},
      {1, 2, SAME, 2, true},  {1, 2, OTHER, 0, true},  {1, 6, SAME, 3, true},  {1, 2, NONE, 0, true},
      {2, 2, OTHER, 2, false}, {2, 6, SAME, 2, false}, {2, 2, NONE, 0, true},  {2, 6, NONE, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " view " << c.view << " stored " << c.stored);
    SetMode(c.mode);
    LwScene scene;
    PlainViewport vp(c.view);
    vp.viewCs.O = V3(0, 0, 7);  // the view's own origin
    PlainEvent e;
    e.view = &vp;
    if (c.stored != NONE) {
      Ucs* s = scene.PrevUcsDefer();
      PlainViewport other(c.stored == SAME ? c.view : 0);
      s->cs = Moved(c.stored == SAME && c.view <= 5 ? vp.viewCs : other.viewCs);
      s->axis = c.stored == SAME ? c.view : 0;
      *s->TagAt(Ucs::TAG_UCS_POL)->IntM() = 1;
    }
    const CSys<double> before = scene.storedUcs.object ? scene.storedUcs.object->cs : CSys<double>{};
    Ucs u;
    u.Alloc(e, scene, 2);
    EXPECT_TRUE(u.allocated);
    switch (c.expect) {
      case 0:
        EXPECT_EQ(u.cs, (CSys<double>{vp.viewCs.I, vp.viewCs.J, vp.viewCs.K, V3()}));
        break;
      case 1:
        EXPECT_EQ(u.cs, vp.viewCs);
        break;
      case 2:
        EXPECT_EQ(u.cs, before);
        break;
      case 3:
        EXPECT_EQ(u.cs, Ucs::GroundCSys());
        EXPECT_EQ(u.pick.object, nullptr);
        break;
    }
    if (c.mode == 2 && c.stored != NONE) {
      EXPECT_EQ(u.TagAt(Ucs::TAG_UCS_POL)->Int(), 1);  // tags come with a fixed plane
    }
    ASSERT_TRUE(scene.storedUcs.object);
    if (c.storesIt) {
      EXPECT_EQ(scene.storedUcs.object->cs, u.cs);
      EXPECT_EQ(u.TagAt(Ucs::TAG_CORNER)->Int(), 2);
    } else {
      EXPECT_EQ(scene.storedUcs.object->cs, before);
    }
    // Once a plane is stored, a second click makes the same plane again.
    if (c.stored != NONE) {
      Ucs again;
      again.Alloc(e, scene, 2);
      EXPECT_EQ(again.cs, u.cs);
    }
  }
}

TEST_F(UcsTest, GridSnap) {
  Ucs u;
  u.cs = CSys<double>{V3(1, 0, 0), V3(0, 0, -1), V3(0, 1, 0), V3(0, 0, 0)};
  u.axis = 6;
  struct Case {
    double step;
    V2 at, out;
    int i, j;
  };
  const Case cases[] = {
      {0.5, {1.26, -0.74}, {1.5, -0.5}, 3, -1},
      {0.5, {0.25, 0.25}, {0.5, 0.5}, 1, 1},
      {0, {0.25, 0.3}, {0.25, 0.3}, 0, 0},
      {-0.5, {0.25, 0.3}, {0.25, 0.3}, 0, 0},
      {NAN, {0.25, 0.3}, {0.25, 0.3}, 0, 0},
      {1e-300, {0.25, 0.3}, {0.25, 0.3}, 0, 0},  // too many steps to count
  };
  for (const Case& c : cases) {
    SetGrid(c.step);
    // A ray down onto the plane y = 0 at plane point (x, y): world (x, 0, -y).
    const BRay<double> ray(V3(c.at.x, 5, -c.at.y), V3(0, -1, 0));
    V2 out;
    Vec2<int> idx = u.ProjectEventToGridCS(out, ray, 6);
    EXPECT_NEAR(out.x, c.out.x, 1e-12) << c.step;
    EXPECT_NEAR(out.y, c.out.y, 1e-12) << c.step;
    EXPECT_EQ(idx.x, c.i);
    EXPECT_EQ(idx.y, c.j);
    V3 w;
    idx = u.ProjectEventToGrid(w, ray, 6);
    EXPECT_NEAR(w.x, c.out.x, 1e-12);
    EXPECT_NEAR(w.z, -c.out.y, 1e-12);
  }
}

TEST_F(UcsTest, ProjectionsOfTheRay) {
  Ucs u;
  // A tilted plane made in the top view (type 1).
  u.axis = 1;
  u.cs = CSys<double>{V3(1, 0, 0), UnitVec(V3(0, 1, 1)), UnitVec(V3(0, 1, -1)), V3(0, 2, 0)};
  V3 out;
  const BRay<double> ray(V3(3, 9, 4), V3(0, -1, 0));
  u.ProjectEventToCSys(out, ray, 1);
  EXPECT_EQ(out, V3(3, 2, 4));  // screen coordinates kept, depth from the origin
  u.ProjectEventToCSys(out, ray, 6);
  EXPECT_NEAR(out.y, 6, 1e-12);  // the plane y - z = 2 met at z = 4
  // A ray parallel to the plane gives the foot of its origin.
  u.cs = CSys<double>{V3(1, 0, 0), V3(0, 0, 1), V3(0, 1, 0), V3(0, 2, 0)};
  u.ProjectEventToCSys(out, BRay<double>(V3(3, 9, 4), V3(1, 0, 0)), 6);
  EXPECT_EQ(out, V3(3, 2, 4));
}

class UcsPickTest : public UcsTest {
 protected:
  meshfix::FaceStore store;
  std::unique_ptr<GObj> obj;
  void SetUp() override {
    UcsTest::SetUp();
    obj = std::make_unique<GObj>(store);
    // Polygon 0: a 4 x 2 rectangle; polygon 1: an L.
    const V3 rect[4] = {V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 0), V3(0, 2, 0)};
    const V3 ell[6] = {V3(0, 0, 0), V3(3, 0, 0), V3(3, 1, 0), V3(1, 1, 0), V3(1, 3, 0), V3(0, 3, 0)};
    int a[4], b[6];
    for (int i = 0; i < 4; ++i) a[i] = obj->polys.pnts.AddNewPoint(rect[i], 8);
    for (int i = 0; i < 6; ++i) b[i] = obj->polys.pnts.AddNewPoint(ell[i], 8);
    obj->polys.AddPol(a, 4, 4);
    obj->polys.AddPol(b, 6, 4);
  }
  void TearDown() override {
    obj.reset();
    UcsTest::TearDown();
  }
};

TEST_F(UcsPickTest, CornersAndAreaOfThePickedPolygon) {
  Ucs u;
  u.cs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(1, 1, 0)};
  V3 p(9, 9, 9);
  EXPECT_FALSE(u.CalcPolPickCorner(p, 0, u.cs));
  EXPECT_EQ(p, V3(9, 9, 9));
  EXPECT_FALSE(u.CalcAreaBoxCS().valid);

  u.SetObjPick(*obj, PolPick<double>(0, V3(1, 1, 0)));
  const V3 corners[4] = {V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 0), V3(0, 2, 0)};
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(u.CalcPolPickCorner(p, k, u.cs));
    EXPECT_EQ(p, corners[k]) << k;
  }
  ASSERT_TRUE(u.CalcPolPickCorner(p, -9, u.cs));  // -9 is corner 3
  EXPECT_EQ(p, corners[3]);
  const BBox2D<double> box = u.CalcAreaBoxCS();
  ASSERT_TRUE(box.valid);
  EXPECT_EQ(box.min.x, -1);
  EXPECT_EQ(box.min.y, -1);
  EXPECT_EQ(box.max.x, 3);
  EXPECT_EQ(box.max.y, 1);

  // The L: right up of its bounds (3, 3) is nearest to (3, 1) and (1, 3) alike: the first wins.
  u.SetObjPick(*obj, PolPick<double>(1, V3(0.5, 0.5, 0)));
  ASSERT_TRUE(u.CalcPolPickCorner(p, 2, u.cs));
  EXPECT_EQ(p, V3(3, 1, 0));
  ASSERT_TRUE(u.CalcPolPickCorner(p, 1, u.cs));
  EXPECT_EQ(p, V3(3, 0, 0));

  // Copies carry the pick; a dead object leaves none.
  Ucs c(u);
  EXPECT_TRUE(c.allocated);
  EXPECT_TRUE(c.IsPickPol());
  EXPECT_NE(c.pick.object, u.pick.object);
  obj.reset();
  EXPECT_FALSE(c.IsPickPol());
  EXPECT_FALSE(c.CalcAreaBoxCS().valid);
}

}  // namespace

}  // namespace ucs_test
