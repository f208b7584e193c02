// The surface extrusion's pick tool over three patches in a row (a-b and b-c touching, a and c
// apart), and its options cell.
#include "tools/edit/ExtrSurfTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "nurbs/NurbsFixtures.h"
#include "nurbs/edits/EditOpt.h"
#include "support/EditStroke.h"
#include "support/SnapFixtures.h"
#include "tools/framework/ValType.h"
#include "view/ZoneKinds.h"

namespace extr_surf_tool_test {

namespace {

using V3 = Vec3<double>;
// Feeds picks to the surface extrusion's tool and checks how they gather into zones, then checks
// the default values of the option cells. The fixture builds a strip of three patches and a tool
// on it; the grouping tag is set first, strokes add picks, and the zones are counted afterwards.
// Touching faces share a zone while grouping is on, and a change of grouping is applied through
// RefreshGrouping.
constexpr double kUnset = GeomPick<double>::UNSET;

GeomPick<double>* Surf(int i) { return new ESurPick<double>(i, -1, -1, -1, kUnset); }

// Adds up the picks of all zones, so a merge or split that drops or doubles a pick shows even when
// the number of zones is right. The cast relies on the tool's zones being SurfZones.
int PickCount(const EditTool& t) {
  int n = 0;
  for (int i = 0; i < t.zones.count; ++i) n += static_cast<const SurfZone*>(t.zones.items[i])->picks.count;
  return n;
}

class ExtrSurfToolTest : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    for (int k = 0; k < 4; ++k) nurbstest::AddPnts(n, {V3(k, 0, 0), V3(k, 0, 1)});
    // Patch k takes points 2k to 2k + 3, so patches 0 and 1 share points 2 and 3, patches 1 and 2
    // share 4 and 5, and patches 0 and 2 share none.
    for (int k = 0; k < 3; ++k) nurbstest::AddPatch(n, 2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 3);
    // Comes after the patches are added, since the topology describes which of them meet at a
    // point.
    n.AllocPntTopo();
    tool = std::make_unique<ExtrSurfTool>(n, 1);
  }
  void SetGrouping(int on) { *tool->TagAt(ExtrSurfTool::TAG_GROUPING)->IntDirt() = on; }
  // Declared before the tool, which is built on it, so that it is destroyed after the tool.
  Nurbs<double> n;
  std::unique_ptr<ExtrSurfTool> tool;
};

TEST_F(ExtrSurfToolTest, PicksBecomeZonesByGrouping) {
  struct Case {
    const char* name;
    int grouping;
    std::vector<int> strokes;  // -1: a curve pick, -2: a point pick
    int zones;
  };
  // In the last case strokes 0 and 2 start two separate zones, and patch 1 touches both, so they
  // must merge into one zone holding 3 picks.
  const Case cases[] = {
      {"curve and point picks", 1, {-1, -2}, 0},
      {"touching faces, grouping off", 0, {0, 1}, 2},
      {"touching faces, grouping on", 1, {0, 1}, 1},
      {"a third face joins two zones", 1, {0, 2, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tool->Reset();
    SetGrouping(c.grouping);
    for (int s : c.strokes) {
      if (s == -1)
        StrokePicks(*tool, {new CurPick<double>(0, 0, -1, kUnset)});
      else if (s == -2)
        StrokePicks(*tool, {new PntPick<double>(0)});
      else
        StrokePicks(*tool, {Surf(s)});
    }
    EXPECT_EQ(tool->zones.count, c.zones);
    // Each stroke carries one pick, and curve and point picks are not taken up at all.
    EXPECT_EQ(PickCount(*tool), c.zones == 0 ? 0 : int(c.strokes.size()));
  }
}

TEST_F(ExtrSurfToolTest, RegroupingKeepsThePicksAndLosesTheDistances) {
  StrokePicks(*tool, {Surf(0)});
  StrokePicks(*tool, {Surf(1)});
  ASSERT_EQ(tool->zones.count, 1);
  ASSERT_EQ(tool->zones.items[0]->hnds.count, 1) << "value type 1 gives every zone a handle";
  tool->zones.items[0]->SetValues(2);
  ASSERT_EQ(*tool->ValueP(), 2);
  SetGrouping(0);
  tool->RefreshGrouping();
  ASSERT_EQ(tool->zones.count, 2);
  EXPECT_EQ(PickCount(*tool), 2);
  // The zones are built anew, each with its own handle, so the 2 set on the joined zone is not
  // handed on to either half.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(*tool->zones.items[i]->hnds.items[0]->Obj()->val.ValP(), 0);
}

class ExtrudeCells : public OptionsFixture {};

TEST_F(ExtrudeCells, FreshAndDefaultValues) {
  ExtrudeOpt opt;
  ExtrSurfTool tool;
  // The first round checks fresh cells, then spoils the values and restores them. The second round
  // checks that the defaults are back and that allocating on full cells has added no further tags.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(opt.tags.count, ExtrudeOpt::TAG_COUNT);
    const char* names[] = {"Grouping", "Thickness", "AutoSurf", "ShowHnd", "ShowDim"};
    for (int i = 0; i < ExtrudeOpt::TAG_COUNT; ++i) {
      EXPECT_STREQ(opt.TagAt(i)->name.Text(), names[i]);
      EXPECT_EQ(opt.TagAt(i)->Int(), 1);
    }
    ASSERT_EQ(tool.tags.count, 3);
    EXPECT_STREQ(tool.TagAt(0)->name.Text(), "Fix");
    EXPECT_STREQ(tool.TagAt(ExtrSurfTool::TAG_GROUPING)->name.Text(), "Grouping");
    EXPECT_EQ(tool.TagAt(ExtrSurfTool::TAG_GROUPING)->Int(), 1);
    const HCell* type = static_cast<const HCell*>(tool.TagAt(ExtrSurfTool::TAG_HND_VAL_TYPE)->value.object);
    EXPECT_EQ(type->CellSKey(), ValType::SKEY);
    EXPECT_EQ(type->TagAt(ValType::TAG_TYPE)->Int(), -1);
    EXPECT_EQ(tool.PickMask(), 0x1080u);
    // Changed values, then the defaults and an allocation on the full cells.
    for (int i = 0; i < ExtrudeOpt::TAG_COUNT; ++i) *opt.TagAt(i)->IntM() = 0;
    *tool.TagAt(ExtrSurfTool::TAG_GROUPING)->IntM() = 0;
    opt.DefaultTags();
    tool.DefaultTags();
    opt.AllocTags();
    tool.AllocTags();
  }
  Nurbs<double> none;
  // The value type given to the constructor must reach the nested ValType cell, which holds -1 in
  // a tool built without one.
  ExtrSurfTool typed(none, 1);
  const HCell* type = static_cast<const HCell*>(typed.TagAt(ExtrSurfTool::TAG_HND_VAL_TYPE)->value.object);
  EXPECT_EQ(type->TagAt(ValType::TAG_TYPE)->Int(), 1);
  EXPECT_EQ(type->TagAt(ValType::TAG_ADJUST)->Int(), 0);
  EXPECT_EQ(type->TagAt(ValType::TAG_RANGE)->Int(), 0);
}

}  // namespace

}  // namespace extr_surf_tool_test
