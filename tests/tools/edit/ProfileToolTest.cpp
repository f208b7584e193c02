// The profile sweep's pick tool over a document object of polylines, and its options cell.
#include "tools/edit/ProfileTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/VecCells.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/Curs.h"
#include "mesh/MeshFixtures.h"
#include "support/SnapFixtures.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/ValType.h"
#include "view/HPick.h"
#include "view/ProfileZone.h"

namespace profile_tool_test {

using V3 = Vec3<double>;
// Given as the curve parameter of a pick, this says that the pick has no position along its
// segment.
constexpr double kUnsetT = GeomPick<double>::UNSET;

// Builds a pick that names a whole segment: the third index stays -1 and the parameter is unset,
// so the tests choose rails by curve and segment numbers alone.
CurPick<double> Seg(int curve, int seg) { return CurPick<double>(curve, seg, -1, kUnsetT); }

// Reads the kind from the cell inside the tool's value type tag. The cast is unchecked, so the tag
// must exist and hold a ValType.
int KindOf(const ProfileTool& t) {
  const auto* v = static_cast<const ValType*>(t.TagAt(ProfileTool::TAG_PROF_VAL_TYPE)->value.object);
  return v->TagAt(ValType::TAG_TYPE)->Int();
}

// Runs one export in its constructor and keeps the output arrays beside the result flag. A new
// object starts with empty arrays, so its counts belong to a single export and two exports can be
// compared side by side.
struct Export {
  Curs rails;
  VectorArray<Vec3<double>, double> points;
  DynamicArray<double> sizes, angles;
  Container<DynamicArray<int>> railHandles;
  bool ok = false;
  explicit Export(ProfileTool& t) { ok = t.ExportRailsLegacy(rails, points, sizes, angles, railHandles); }
  // Copies one rail's handle numbers so that they can be compared with a literal list. The rail
  // must be below railHandles.count, because neither the index nor the pointer is checked.
  std::vector<int> Handles(int rail) const {
    const DynamicArray<int>& h = *railHandles.items[rail];
    return std::vector<int>(h.items, h.items + h.count);
  }
};

class ProfileToolTest : public OptionsFixture {
 protected:
  meshfix::FaceStore store;
  SNAP_OPTIONS snapOpt;
  std::unique_ptr<CSnap> snap;
  ProfileObjOpt stored;
  // Declared last because it is built on both snap and stored: members are destroyed in reverse
  // order, so those two outlive it even without TearDown.
  std::unique_ptr<ProfileTool> tool;

  // Curve 0: (0,0) (1,0) (2,0) (3,0), three segments; curve 1 a closed triangle; curve 2 apart.
  void SetUp() override {
    OptionsFixture::SetUp();
    // The options are plain data, so they are zeroed before the snap is built from them; otherwise
    // it would start from indeterminate values.
    std::memset(&snapOpt, 0, sizeof snapOpt);
    snap = std::make_unique<CSnap>(store, snapOpt);
    AddPolyline(*snap, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)});
    // The last point repeats the first. Four points therefore give three segments, numbered 0 to
    // 2, and the third one ends where the first begins.
    AddPolyline(*snap, {V3(0, 0, 5), V3(1, 0, 5), V3(1, 1, 5), V3(0, 0, 5)});
    AddPolyline(*snap, {V3(7, 7, 0), V3(8, 7, 0)});
    tool = std::make_unique<ProfileTool>(static_cast<Snap&>(*snap), *stored.TagAt(ProfileObjOpt::TAG_PLACEMENT));
  }
  void TearDown() override {
    // The tool goes before the snap it was built on, and both go before the base fixture takes
    // down the options.
    tool.reset();
    snap.reset();
    OptionsFixture::TearDown();
  }
  // Writing the tag is not the whole change: the tool is marked dirty and refreshed here so that
  // KindOf can be read straight after the call.
  void SetHndMode(int v) {
    *tool->TagAt(ProfileTool::TAG_HND_MODE)->IntDirt() = v;
    tool->Dirty();
    tool->Refresh();
  }
  ProfileZone& Zone(int i) { return static_cast<ProfileZone&>(*tool->zones.items[i]); }
  static ProfileHPick& Node(const SSlave<PosHPick>& n) { return static_cast<ProfileHPick&>(*n.Obj()); }
  // Writes the number straight into the node's radius cell, with no Dirty or Refresh call in
  // between. The node must hold a DblCell under that tag, as the cast is unchecked.
  static void SetRadius(ProfileHPick& n, double r) {
    static_cast<DblCell*>(n.TagAt(ProfileHPick::TAG_RADIUS)->value.object)->value = r;
  }
};

TEST_F(ProfileToolTest, OptionsCellHoldsPlacementAndPivotAndRestoresThem) {
  ProfileObjOpt opt;
  ASSERT_EQ(opt.tags.count, 2);
  EXPECT_EQ(opt.TagAt(ProfileObjOpt::TAG_PLACEMENT)->name.Text(), std::string("Placement"));
  EXPECT_EQ(opt.TagAt(ProfileObjOpt::TAG_PLACEMENT)->Int(), 0);
  // The reference is taken once and used to the end of the test, so the last check also needs
  // DefaultTags to reset the value inside this same cell and not to put another cell in its place.
  auto& pivot = static_cast<Vec2DCell&>(*opt.TagAt(ProfileObjOpt::TAG_PIVOT)->value.object);
  EXPECT_EQ(pivot.value, Vec2<double>(0.5, 0.5));
  opt.AllocTags();
  EXPECT_EQ(opt.tags.count, 2) << "a second allocation adds nothing";
  *opt.TagAt(ProfileObjOpt::TAG_PLACEMENT)->IntM() = 2;
  pivot.value = Vec2<double>(0, 1);
  opt.DefaultTags();
  EXPECT_EQ(opt.TagAt(ProfileObjOpt::TAG_PLACEMENT)->Int(), 0);
  EXPECT_EQ(pivot.value, Vec2<double>(0.5, 0.5));
}

TEST_F(ProfileToolTest, PlacementFollowsTheStoredOptionBothWays) {
  // The fixture's tool was built while the stored placement was 0. It is dropped first, so that
  // the one built below has to take up the new value of 2.
  tool.reset();
  *stored.TagAt(ProfileObjOpt::TAG_PLACEMENT)->IntM() = 2;
  stored.TagAt(ProfileObjOpt::TAG_PLACEMENT)->SetOptFlagRecur();
  tool = std::make_unique<ProfileTool>(static_cast<Snap&>(*snap), *stored.TagAt(ProfileObjOpt::TAG_PLACEMENT));
  tool->FocusOptTags();
  EXPECT_EQ(tool->TagAt(ProfileTool::TAG_PLACEMENT)->Int(), 2) << "starts from the stored placement";
  tool->AddPickToZones(Seg(0, 0), 1);
  tool->AddPickToZones(Seg(0, 1), 1);
  ProfileZone& z = Zone(0);
  SetRadius(Node(z.chain.items[0]->start), 1);
  // The 10 is far from both ends to show which rule is in force. The two segments are equally
  // long, so a middle size taken from the ends is 1 + (3 - 1) / 2 = 2, while the node's own value
  // would come out as 10.
  SetRadius(Node(z.chain.items[0]->end), 10);
  SetRadius(Node(z.chain.items[1]->end), 3);
  Export railEnds(*tool);
  EXPECT_EQ(railEnds.Handles(0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(std::vector<double>(railEnds.sizes.items, railEnds.sizes.items + railEnds.sizes.count),
            (std::vector<double>{1, 2, 3}))
      << "with rail ends the middle size comes between the ends";
  *tool->TagAt(ProfileTool::TAG_PLACEMENT)->IntDirt() = 0;
  tool->Refresh();
  // The tool is refreshed before the stored options: the change starts in the tool's tag and has
  // to reach the stored one.
  stored.Refresh();
  EXPECT_EQ(stored.TagAt(ProfileObjOpt::TAG_PLACEMENT)->Int(), 0) << "written back";
  // The radii have not been touched since the first export, so the middle size going from 2 to 10
  // comes from the placement alone.
  Export segmentEnds(*tool);
  EXPECT_EQ(segmentEnds.sizes.items[1], 10) << "the zones placed their handles again";
}

TEST_F(ProfileToolTest, TagsAndHandleModeDecideTheValueKind) {
  const char* names[] = {"Fix", "HndMode", "Placement", "ProfValType"};
  ASSERT_EQ(tool->tags.count, 4);
  // Ties each name to its index, so adding or reordering tags breaks this check.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tool->TagAt(i)->name.Text(), std::string(names[i]));
  tool->AllocTags();
  EXPECT_EQ(tool->tags.count, 4);
  EXPECT_EQ(tool->PickMask(), 1040);
  EXPECT_EQ(KindOf(*tool), ValType::TYPE_DIST) << "a fresh tool edits sizes";
  SetHndMode(1);
  EXPECT_EQ(KindOf(*tool), ValType::TYPE_ANGLE);
  SetHndMode(0);
  EXPECT_EQ(KindOf(*tool), ValType::TYPE_DIST);
  // The mode is moved off its default first, so that Reset has something to undo.
  SetHndMode(1);
  tool->Reset();
  tool->Refresh();
  EXPECT_EQ(tool->TagAt(ProfileTool::TAG_HND_MODE)->Int(), 0);
  EXPECT_EQ(KindOf(*tool), ValType::TYPE_DIST) << "a reset goes back to sizes";
}

TEST_F(ProfileToolTest, PicksGatherIntoConnectedRailsAndNameEachCurveOnce) {
  // A pick of another type is turned away with -1 and leaves no empty zone behind, as the zone
  // count below confirms.
  PolPick<double> face(0, -1, -1, -1, kUnsetT);
  EXPECT_EQ(tool->AddPickToZones(face, 1), -1);
  EXPECT_EQ(tool->AddPickToZones(Seg(0, -1), 1), -1) << "a curve without a segment is no rail";
  EXPECT_EQ(tool->zones.count, 0);
  DynamicArray<int> curves;
  tool->ExportCurI(curves);
  EXPECT_EQ(curves.count, 0);
  EXPECT_EQ(tool->ProfileHPickP(), nullptr);
  {
    // With no zones the export returns false and adds no curve.
    Export none(*tool);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.rails.curves.count, 0);
  }

  // The returned number is the index of the zone that took the pick. Segments 0 and 2 share no end
  // point, so the second pick opens zone 1.
  EXPECT_EQ(tool->AddPickToZones(Seg(0, 0), 1), 0);
  EXPECT_EQ(tool->AddPickToZones(Seg(0, 2), 1), 1) << "not touching the first rail";
  EXPECT_EQ(tool->AddPickToZones(Seg(0, 1), 1), 0) << "the first rail that accepts takes it";
  EXPECT_EQ(tool->AddPickToZones(Seg(2, 0), 1), 2);
  // Segment 1 touches both earlier rails but joins just the first, and the two are not merged:
  // zones 0 and 1 stay apart and curve 2 adds the third.
  EXPECT_EQ(tool->zones.count, 3);
  tool->ExportCurI(curves);
  // Curve 0 lies in two zones yet is listed once.
  EXPECT_EQ(std::vector<int>(curves.items, curves.items + curves.count), (std::vector<int>{0, 2}));
  EXPECT_EQ(tool->ProfileHPickP(), tool->zones.items[0] ? static_cast<ProfileHPick*>(Zone(0).nodes.items[0]) : nullptr);
}

TEST_F(ProfileToolTest, OpenRailExportsEveryNodeWithItsValues) {
  tool->AddPickToZones(Seg(0, 0), 1);
  tool->AddPickToZones(Seg(0, 1), 1);
  ProfileZone& z = Zone(0);
  SetRadius(Node(z.chain.items[0]->start), 1);
  SetRadius(Node(z.chain.items[0]->end), 2);
  // Two nodes meet at the joint, the end of one segment and the start of the next. Both get 2
  // here, but the export gives that point a single handle and size.
  SetRadius(Node(z.chain.items[1]->start), 2);
  SetRadius(Node(z.chain.items[1]->end), 3);
  Export e(*tool);
  ASSERT_TRUE(e.ok);
  ASSERT_EQ(e.rails.curves.count, 1);
  EXPECT_EQ(e.rails.C(0).segs.count, 2);
  EXPECT_FALSE(e.rails.C(0).closed);
  ASSERT_EQ(e.railHandles.count, 1);
  EXPECT_EQ(e.Handles(0), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(e.points.count, 3);
  EXPECT_EQ(e.points.items[0], V3(0, 0, 0));
  EXPECT_EQ(e.points.items[2], V3(2, 0, 0));
  EXPECT_EQ(std::vector<double>(e.sizes.items, e.sizes.items + e.sizes.count), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(e.angles.count, 3);
  // An end without a size gives no pairs: each node's own value goes out.
  SetRadius(Node(z.chain.items[0]->end), 7);
  // The joint's nodes now differ, 7 on the first segment's end and 2 on the second one's start.
  // The expected middle size is 2, so the start node speaks for the joint, and the last end goes
  // out as 0.
  SetRadius(Node(z.chain.items[1]->end), 0);
  Export own(*tool);
  EXPECT_EQ(std::vector<double>(own.sizes.items, own.sizes.items + own.sizes.count), (std::vector<double>{1, 2, 0}));
}

TEST_F(ProfileToolTest, ClosedRailDoesNotRepeatItsEndAndHandlelessRailsGiveOnlyCurves) {
  for (int s = 0; s < 3; ++s) tool->AddPickToZones(Seg(1, s), 1);
  {
    Export e(*tool);
    ASSERT_TRUE(e.ok);
    EXPECT_TRUE(e.rails.C(0).closed);
    EXPECT_EQ(e.Handles(0), (std::vector<int>{0, 1, 2})) << "the last end is the first start";
  }
  // A value kind without handles: the rail comes out bare.
  tool->Reset();
  auto* v = static_cast<ValType*>(tool->TagAt(ProfileTool::TAG_PROF_VAL_TYPE)->value.object);
  // The kind is changed after Reset and before the pick, so the new zone is built under a kind
  // that has no handles.
  v->SetDirt(ValType::TYPE_NUMBER, 0, 0);
  tool->AddPickToZones(Seg(0, 0), 1);
  Export e(*tool);
  ASSERT_TRUE(e.ok);
  EXPECT_EQ(e.rails.curves.count, 1);
  // The bare rail still gets an entry, an empty one, so railHandles keeps the same indexes as the
  // exported curves.
  EXPECT_EQ(e.railHandles.count, 1);
  EXPECT_TRUE(e.Handles(0).empty());
  EXPECT_EQ(e.points.count, 0);
  EXPECT_EQ(tool->ProfileHPickP(), nullptr);
}

}  // namespace profile_tool_test
