// The round server's pick tool over a document object: which picks make round zones, the
// waiting first end of a two-curve fillet, dropping flat zones and exporting edge zones.
#include "tools/edit/RoundTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "mesh/MeshFixtures.h"
#include "mesh/offset/OffsetFixtures.h"
#include "nurbs/edits/EditOpt.h"
#include "support/SnapFixtures.h"
#include "view/RoundZone.h"
#include "view/ZoneKinds.h"

namespace round_tool_test {

using V3 = Vec3<double>;
constexpr double kDeg = 3.141592653589793 / 180;

class RoundToolPicks : public OptionsFixture {
 protected:
  // Declared ahead of obj, which is built on it, so that it is destroyed after it.
  meshfix::FaceStore store;
  std::unique_ptr<GObj> obj;
  std::unique_ptr<RoundTool> tool;

  void SetUp() override {
    OptionsFixture::SetUp();
    obj = std::make_unique<GObj>(store);
    tool = std::make_unique<RoundTool>();
    tool->obj = obj.get();
  }
  void TearDown() override {
    // The tool holds a plain pointer to the document object, so it goes first; both go before the
    // options are torn down.
    tool.reset();
    obj.reset();
    OptionsFixture::TearDown();
  }
  void SetThresh(double a) {
    // Writes radians straight into the tag's cell, past the panel. The tests call
    // ReduceAngleThresh afterwards to have the existing zones measured against the new value.
    static_cast<DblCell*>(tool->Data()->TagAt(RoundObjOpt::TAG_ANGLE_THRESH)->value.object)->value = a;
  }
  // A pick near the end of segment seg of curve c.
  int PickNearEnd(int c, int seg) {
    const BaseSegment<double>& s = *obj->curs.C(c).segs.items[seg];
    // At 95% of the parameter range the end of the segment is nearer than its start, so the pick
    // stands for that end. A range of 0 to 1 gives 0.95. The answer is the zone's index, or
    // negative when no zone is made.
    return tool->AddPickToZones(CurPick<double>(c, seg, -1, s.StartT() + 0.95 * (s.EndT() - s.StartT())), 4);
  }
  // Folds two cell types into one number: a round zone gives its mode (0 for two curve ends, 1 for
  // a corner, 2 for a surface edge), a waiting segment zone gives -2, and a null entry or another
  // type gives -3.
  int Kind(int i) const {
    const Zone* z = tool->zones.items[i];
    if (z && IsKindOfKey(z->CellSKey(), RoundZone::SKEY)) return static_cast<const RoundZone*>(z)->mode;
    return z && IsKindOfKey(z->CellSKey(), SegZone::SKEY) ? -2 : -3;
  }
};

TEST_F(RoundToolPicks, FreshCellsHoldTheirTagsAndValueTypes) {
  ASSERT_EQ(tool->tags.count, 4);
  EXPECT_STREQ(tool->TagAt(RoundTool::TAG_DATA)->name.Text(), "Data");
  EXPECT_EQ(tool->PickMask(), 0x430u);
  struct Case {
    int tag, type, adjust, range;
  };
  for (Case c : {Case{RoundTool::TAG_ROUND_VAL_TYPE, 1, 0, 1}, Case{RoundTool::TAG_RAY_VAL_TYPE, 1, 1, 1}}) {
    const ValType* v = TagValueAs<ValType>(tool->TagAt(c.tag));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->TagAt(ValType::TAG_TYPE)->Int(), c.type);
    EXPECT_EQ(v->TagAt(ValType::TAG_ADJUST)->Int(), c.adjust);
    EXPECT_EQ(v->TagAt(ValType::TAG_RANGE)->Int(), c.range);
  }
  // A second call on a cell that already has its four tags must add none.
  tool->AllocTags();
  EXPECT_EQ(tool->tags.count, 4) << "a full cell gains nothing";
}

TEST_F(RoundToolPicks, CornersFlatterThanTheThresholdMakeNoZone) {
  struct Case {
    double degrees;
    bool zone;
  };
  for (Case c : {Case{90, true}, Case{1, false}, Case{3, true}}) {
    // Zones and curves are both emptied, so that curve 0 and the expected zone count mean the same
    // in each row.
    tool->Reset();
    obj->curs.curves.Reset();
    const double a = c.degrees * kDeg;
    // The second segment turns by a from the x axis: 90 degrees ends at (1,1,0), 1 degree runs
    // almost straight on. The threshold in force lies between the 1 degree that is refused and the
    // 3 degrees that pass.
    AddPolyline(*obj, {V3(0, 0, 0), V3(1, 0, 0), V3(1 + std::cos(a), std::sin(a), 0)});
    const int z = PickNearEnd(0, 0);
    EXPECT_EQ(z >= 0, c.zone) << c.degrees;
    EXPECT_EQ(tool->zones.count, c.zone ? 1 : 0) << c.degrees;
    if (c.zone) EXPECT_EQ(Kind(0), 1);
  }
}

TEST_F(RoundToolPicks, TwoOpenEndsMakeOneZoneThatOutlivesAHigherThreshold) {
  // The first two lines are open ends whose extensions meet at (3,0,0). The third curve has a 90
  // degree corner at (1,5,0), and the fourth is a lone line whose end is left waiting.
  AddPolyline(*obj, {V3(0, 0, 0), V3(1, 0, 0)});
  AddPolyline(*obj, {V3(3, 3, 0), V3(3, 2, 0)});
  AddPolyline(*obj, {V3(0, 5, 0), V3(1, 5, 0), V3(1, 6, 0)});
  AddPolyline(*obj, {V3(0, 8, 0), V3(1, 8, 0)});
  EXPECT_EQ(PickNearEnd(0, 0), 0);
  EXPECT_EQ(Kind(0), -2) << "the first end waits in a segment zone";
  EXPECT_NE(tool->pendingSeg.Obj(), nullptr);
  // The answer is 0 again because the finished round zone takes over from the segment zone,
  // leaving a count of 1.
  EXPECT_EQ(PickNearEnd(1, 0), 0);
  ASSERT_EQ(tool->zones.count, 1);
  EXPECT_EQ(Kind(0), 0);
  EXPECT_EQ(tool->pendingSeg.Obj(), nullptr) << "the segment zone is gone";
  EXPECT_EQ(PickNearEnd(2, 0), 1);
  EXPECT_EQ(PickNearEnd(3, 0), 2);
  EXPECT_EQ(Kind(2), -2);

  // 2 radians is about 115 degrees, more than the corner's 90, so the corner zone fails. The pair
  // zone and the waiting segment zone are not dropped by the threshold.
  SetThresh(2);
  tool->ReduceAngleThresh();
  ASSERT_EQ(tool->zones.count, 2) << "the corner goes, the last zone fills its place";
  EXPECT_EQ(Kind(0), 0);
  EXPECT_EQ(Kind(1), -2);
  SetThresh(0);
  tool->ReduceAngleThresh();
  EXPECT_EQ(tool->zones.count, 2) << "lowering brings nothing back";

  Container<HndParam> params;
  // One entry is put in beforehand, so the unchanged count of 1 shows that a failed export neither
  // adds nor clears.
  params.AddOwned(new HndParam(nullptr, 7), 4);
  EXPECT_FALSE(tool->ExportFillet(params, 0));
  EXPECT_EQ(params.count, 1);
}

// Face 0 in z = 0 and face 1 standing on its edge 0-1; face 2 optionally a third on that edge.
TEST_F(RoundToolPicks, OnlyAnEdgeOfExactlyTwoSurfacesMakesAZone) {
  struct Case {
    const char* name;
    bool third;
    int edge;
    int zones;
  };
  for (Case c : {Case{"a fold", false, 0, 1}, Case{"a boundary edge", false, 1, 0}, Case{"three faces", true, 0, 0}}) {
    SCOPED_TRACE(c.name);
    tool->Reset();
    // Each row needs its own faces. The tool is reset while the old object still exists and is
    // pointed at the new one right after.
    obj = std::make_unique<GObj>(store);
    tool->obj = obj.get();
    Polys& m = obj->polys;
    for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 1), V3(1, 0, 1), V3(0, -1, 0),
                 V3(1, -1, 0)})
      m.pnts.AddNewPoint(p, 8);
    offsfix::AddFace(m, {0, 1, 2, 3});
    offsfix::AddFace(m, {1, 0, 4, 5});
    if (c.third) offsfix::AddFace(m, {1, 0, 6, 7});
    // The topology is built after the last face is in, so that the third face is counted on the
    // shared edge too.
    m.topoSurf.AllocPntSurfI();
    m.topoSurf.AllocEdges();
    tool->AddPickToZones(ESurPick<double>(0, 0, c.edge, -1, 0.5), 4);
    ASSERT_EQ(tool->zones.count, c.zones);
    Container<HndParam> params;
    EXPECT_EQ(tool->ExportFillet(params, 0), c.zones == 1);
    EXPECT_EQ(params.count, c.zones);
    if (c.zones == 1) EXPECT_EQ(Kind(0), 2);
  }
}

}  // namespace round_tool_test
