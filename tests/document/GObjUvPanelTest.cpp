/*
 * Checks the UV options section that GObj::AddUvPanel describes. The fixture describes it into a
 * static panel, then derives a dynamic panel from that one, with a live object as the root of its
 * paths. The tests write the object's UV tags directly and read the controls, so they cover the
 * way from tag to control: paths, links, ranges and enabled state.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "support/PanelBinding.h"
#include "tests/mesh/MeshFixtures.h"
#include "tools/uv/UVOpt.h"

namespace g_obj_uv_panel_test {

using namespace panelfix;

namespace {

// A static panel described when the library loads, before the class table is filled.
class UvStaticPanel : public LwNumPanel {
 public:
  UvStaticPanel() {
    s_PanGenHelper gen(*this);
    GObj::AddUvPanel(*this, gen);
  }
};
UvStaticPanel s_panel_uv;

TEST(GObjUvPanel, DescribedAtLoadTimeByTheHostPanel) { EXPECT_EQ(s_panel_uv.children.count, 0); }

class UvPanel : public PanelTables {
 protected:
  meshfix::FaceStore store;
  std::unique_ptr<GObj> obj;
  TestPanel stat, dyn;

  void SetUp() override {
    PanelTables::SetUp();
    obj = std::make_unique<GObj>(store);
    s_PanGenHelper gen(stat);
    GObj::AddUvPanel(stat, gen);
    // The described paths start at GObj, so the object is given as root before the controls are
    // derived.
    dyn.AddTagsRootPath(*obj, ROOT_PATH_DATA);
    dyn.Ini_DynNumPan_from_StatNumPan(stat);
  }
  void TearDown() override {
    // The controls are linked to tags of obj, so the panel lets go of them before obj is
    // destroyed.
    dyn.Reset();
    obj.reset();
    PanelTables::TearDown();
  }
  // The value of the object's UV tag is itself a cell with tags; i is one of the UVOpt tag
  // indices.
  Tag& Uv(int i) {
    HCell& uv = *static_cast<HCell*>(obj->TagAt(GObj::TAG_UV)->value.object);
    return *uv.TagAt(i);
  }
  // Child 0 is the group; 1 to 4 are Active, RealWorld, SizeU and SizeV. The cast is unchecked, so
  // i must be below the child count.
  NumPanelControl& C(int i) { return *static_cast<NumPanelControl*>(dyn.children.items[i]); }
};

TEST_F(UvPanel, GroupAndFourControlsBoundToTheUvOptions) {
  ASSERT_GE(dyn.children.count, 5);
  auto& g = static_cast<TGroup&>(C(0));
  EXPECT_FALSE(g.keepEnabled);
  EXPECT_TRUE(g.secondFlag);
  const unsigned long long classes[] = {TBool::SKEY, TBool::SKEY, TDbl::SKEY, TDbl::SKEY};
  const int tags[] = {UVOpt::TAG_ACTIVE, UVOpt::TAG_REAL_WORLD, UVOpt::TAG_SIZE_U, UVOpt::TAG_SIZE_V};
  const char* texts[] = {"GObj(e5c5a9c57e4526ba)->UV(9024a2d9309f72af)->Active(df95f7aa8d070204)",
                         "GObj(e5c5a9c57e4526ba)->UV(9024a2d9309f72af)->RealWorld(df95f7aa8d070204)",
                         "GObj(e5c5a9c57e4526ba)->UV(9024a2d9309f72af)->SizeU(c192119123276a27)",
                         "GObj(e5c5a9c57e4526ba)->UV(9024a2d9309f72af)->SizeV(c192119123276a27)"};
  for (int k = 0; k < 4; ++k) {
    NumPanelControl& c = C(1 + k);
    EXPECT_EQ(c.CellSKey(), classes[k]) << k;
    EXPECT_STREQ(c.path.printable.Text(), texts[k]);
    const ControlBTagConnector& link = k < 2 ? static_cast<TBool&>(c).connector : static_cast<TDbl&>(c).connector;
    EXPECT_EQ(link.DataTag(), &Uv(tags[k])) << k;
  }
  // The sizes are not limited: negative values stay.
  auto& u = static_cast<TDbl&>(C(3));
  EXPECT_EQ(u.min, -DBL_MAX);
  EXPECT_EQ(u.max, DBL_MAX);
  EXPECT_EQ(u.unit, UNIT_TYPE_DIST);
  // Written past the control, straight into the cell, so ValueFromData has to fetch it and must
  // not clamp it.
  static_cast<DistCell*>(Uv(UVOpt::TAG_SIZE_U).value.object)->value = -3.5;
  EXPECT_EQ(u.ValueFromData(), -3.5);
}

TEST_F(UvPanel, SizesNeedRealWorldAndRealWorldNeedsTheMap) {
  struct Case {
    int active, realWorld;
    bool enabled[4];  // make, real-world, U, V
  };
  // With active 0 and real-world 1 the sizes stay off: their own condition holds, but the one
  // above it does not.
  for (Case k : {Case{0, 0, {true, false, false, false}}, Case{0, 1, {true, false, false, false}},
                 Case{1, 0, {true, true, false, false}}, Case{1, 1, {true, true, true, true}}}) {
    *Uv(UVOpt::TAG_ACTIVE).IntM() = k.active;
    *Uv(UVOpt::TAG_REAL_WORLD).IntM() = k.realWorld;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(C(1 + i).IsEnabled(), k.enabled[i]) << "active " << k.active << ", real-world " << k.realWorld
                                                    << ", control " << i;
  }
  // The last case left both flags at 1 and all four controls enabled, so only this call can turn
  // them off.
  dyn.Enable(false);  // the section's group does not keep its controls enabled
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(C(i).IsEnabled()) << i;
}

}  // namespace

}  // namespace g_obj_uv_panel_test
