/*
 * Checks how a ProfileZone joins picked curve segments or surface edges into one chain and exports
 * it as a rail with a radius at each node. The constructor takes the first pick and AddPick joins
 * further ones at either end, answering the new link's index or -1 for a refusal. User values sit
 * in the nodes at the ends of the links, so the tests write them there and read them back after
 * the chain has grown, turned or been exported. The zones work on the tool and object that the
 * fixture sets up for each test.
 */
#include "view/ProfileZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cells/Crc64.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "support/RecordingViewport.h"
#include "mesh/offset/OffsetFixtures.h"
#include "view/RoundZone.h"
#include "view/ZoneTool.h"

namespace profile_zone_test {

namespace {

using V3 = Vec3<double>;
constexpr double U = GeomPick<double>::UNSET;

// Names a whole segment: neither an end (-1) nor a parameter (U) is set.
CurPick<double> Seg(int curve, int seg) { return CurPick<double>(curve, seg, -1, U); }

class ProfileZoneTest : public zonetest::ZoneFixture {
 protected:
  // Curve 0: (0,0) (1,0) (2,0) (3,0) (3,1), four segments; curve 1 leaves its inner point (1, 0)
  // upwards; curve 2 lies apart.
  void SetUp() override {
    ZoneFixture::SetUp();
    AddPolyline(*obj, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0), V3(3, 1, 0)});
    AddPolyline(*obj, {V3(1, 0, 0), V3(1, 4, 0)});
    AddPolyline(*obj, {V3(7, 7, 0), V3(8, 7, 0)});
    tool->SetProfKind(1);
  }
  // Lists start and end of each link in chain order, so a joint shows up twice: three links give
  // six positions.
  static std::vector<V3> Nodes(const ProfileZone& z) {
    std::vector<V3> out;
    for (int i = 0; i < z.chain.count; ++i) {
      out.push_back(z.chain.items[i]->start.Obj()->pos);
      out.push_back(z.chain.items[i]->end.Obj()->pos);
    }
    return out;
  }
  // The cast is unchecked and relies on the nodes being ProfileHPick, so pass only nodes of a
  // ProfileZone.
  static ProfileHPick& Node(const SSlave<PosHPick>& n) { return static_cast<ProfileHPick&>(*n.Obj()); }
};

}  // namespace

TEST_F(ProfileZoneTest, JoiningAtTheFirstNodeReversesTheChain) {
  ProfileZone z(*tool, Seg(0, 1), *tool->profValType);  // (1,0) -> (2,0)
  // The radius is set at (2, 0) while that is the free end. After the next pick the free end is
  // (3, 0), and the 3 must be found there.
  zonetest::SetDbl(Node(z.chain.items[0]->end), ProfileHPick::TAG_RADIUS, 3);
  EXPECT_EQ(z.AddPick(Seg(0, 2)), 1);  // continues at (2,0)
  EXPECT_EQ(zonetest::Dbl(Node(z.chain.items[1]->end), ProfileHPick::TAG_RADIUS), 3) << "the free end takes over";
  const ChainHPick* formerFirst = z.chain.items[0];
  // New links are always put last, so joining at the first node turns the chain round.
  // (1,0)-(2,0)-(3,0) becomes (3,0)-(2,0)-(1,0), and the new link then runs from (1,0) to (0,0) at
  // index 2.
  EXPECT_EQ(z.AddPick(Seg(0, 0)), 2);  // (0,0) -> (1,0) ends at the first node
  EXPECT_EQ(z.chain.items[1], formerFirst) << "the former first link comes last but the new one";
  EXPECT_EQ(Nodes(z), (std::vector<V3>{V3(3, 0, 0), V3(2, 0, 0), V3(2, 0, 0), V3(1, 0, 0), V3(1, 0, 0),
                                       V3(0, 0, 0)}));
  EXPECT_EQ(z.nodes.count, 6) << "curve chains keep a node per link end";
  Container<BaseSegment<double>> rail;
  ASSERT_TRUE(z.ExportRailNSeg(rail, 6));
  ASSERT_EQ(rail.count, 3);
  EXPECT_EQ(rail.items[0]->StartCP(), V3(3, 0, 0));
  EXPECT_EQ(rail.items[2]->EndCP(), V3(0, 0, 0));
  EXPECT_EQ(rail.items[0]->Pnt(0), -1) << "curve clones forget their point indices";
  // Refused: touching neither end, or only an inner node; the chain stays.
  EXPECT_EQ(z.AddPick(Seg(2, 0)), -1);
  EXPECT_EQ(z.AddPick(Seg(1, 0)), -1);
  EXPECT_EQ(z.chain.count, 3);
  // Six handles belong to the nodes of the three links. Each of the two refused picks had already
  // listed two more before it was turned down.
  EXPECT_EQ(tool->hnds.count, 6 + 4) << "refused picks leave only dead handle references";
}

TEST_F(ProfileZoneTest, ClosedChainsRefuseEveryPick) {
  // The last point repeats the first, so the chain is still open after two links and the third
  // brings it back to its first node.
  AddPolyline(*obj, {V3(0, 0, 5), V3(1, 0, 5), V3(1, 1, 5), V3(0, 0, 5)});  // curve 3, a closed triangle
  ProfileZone z(*tool, Seg(3, 0), *tool->profValType);
  EXPECT_EQ(z.AddPick(Seg(3, 1)), 1);
  EXPECT_FALSE(ChainHPick::IsClosed(z.chain));
  EXPECT_EQ(z.AddPick(Seg(3, 2)), 2);
  EXPECT_TRUE(ChainHPick::IsClosed(z.chain));
  EXPECT_EQ(z.AddPick(Seg(0, 0)), -1);
  // A closed segment starts a chain of one node that is closed at once.
  BaseSegment<double>& circle = *obj->curs.curves.items[2]->segs.items[0];
  // Only the flag makes the segment closed here; its geometry is still the line from (7, 7) to (8,
  // 7).
  circle.closed = true;
  ProfileZone c(*tool, Seg(2, 0), *tool->profValType);
  ASSERT_EQ(c.chain.count, 1);
  EXPECT_EQ(c.nodes.count, 1);
  EXPECT_EQ(c.chain.items[0]->start.Obj(), c.chain.items[0]->end.Obj());
  EXPECT_TRUE(ChainHPick::IsClosed(c.chain));
  EXPECT_EQ(c.AddPick(Seg(2, 0)), -1);
  circle.closed = false;
}

// Curve nodes compare by position with a small tolerance: 5e-11 apart is equal, 2e-10 is not.
// Surface nodes compare by point index alone, so index 3 matches itself at any distance, while 3
// and 4 differ even in the same place.
TEST(PosHPick, NodesCompareByPointOnSurfacesAndByPositionOnCurves) {
  const PntCurPick<double> cur(3);
  const PntSurPick<double> surA(3), surB(4);
  EXPECT_FALSE(PosHPick(cur, V3(0, 0, 0)) == PosHPick(cur, V3(2e-10, 0, 0)));
  EXPECT_TRUE(PosHPick(cur, V3(0, 0, 0)) == PosHPick(cur, V3(0, 0, 5e-11)));
  EXPECT_TRUE(PosHPick(surA, V3(0, 0, 0)) == PosHPick(surA, V3(9, 9, 9)));
  EXPECT_FALSE(PosHPick(surA, V3(0, 0, 0)) == PosHPick(surB, V3(0, 0, 0)));
}

TEST_F(ProfileZoneTest, PlacementAndRadiiAlongTheChain) {
  // With placement 2 only the two ends of the chain carry a value and the nodes between are
  // interpolated: 1 at the start and 4 at the end over three equal segments give 1, 2, 3, 4.
  tool->SetPlacement(2);
  ProfileZone z(*tool, Seg(0, 0), *tool->profValType);
  z.AddPick(Seg(0, 1));
  z.AddPick(Seg(0, 2));
  zonetest::SetDbl(Node(z.chain.items[0]->start), ProfileHPick::TAG_RADIUS, 1);
  zonetest::SetDbl(Node(z.chain.items[0]->end), ProfileHPick::TAG_RADIUS, 9);  // switched off: not read
  zonetest::SetDbl(Node(z.chain.items[2]->end), ProfileHPick::TAG_RADIUS, 4);
  VectorArray<Vec2<double>, double> out;
  ASSERT_TRUE(z.ExportRadAng(out));
  ASSERT_EQ(out.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(out.items[i].x, 1 + i) << i;
  // Without a value at the end there is nothing to interpolate towards, so the export fails and
  // also clears the four entries left from the call before.
  Node(z.chain.items[2]->end).hnd.object->SetEnabled(false);
  EXPECT_FALSE(z.ExportRadAng(out));
  EXPECT_EQ(out.count, 0);
}

TEST_F(ProfileZoneTest, PlacementOneSwitchesOffNearlyStraightJoints) {
  tool->SetPlacement(1);
  for (double deg : {0.5, 2.0}) {
    const double a = deg * 0.017453292519943295;
    // Read before the curve is added, so it is the index the new curve will get.
    const int c = obj->curs.curves.count;
    // The first segment runs along x and the second leaves it at the angle a, so the joint turns
    // by exactly deg degrees.
    AddPolyline(*obj, {V3(0, 20, 0), V3(1, 20, 0), V3(1 + std::cos(a), 20 + std::sin(a), 0)});
    ProfileZone z(*tool, Seg(c, 0), *tool->profValType);
    z.AddPick(Seg(c, 1));
    EXPECT_EQ(Node(z.chain.items[0]->end).hnd.object->enabled, deg > 1) << deg << " degrees";
    EXPECT_TRUE(Node(z.chain.items[0]->start).hnd.object->enabled) << "the chain's ends stay";
  }
}

TEST_F(ProfileZoneTest, RemovingAPickOfOneZoneKeepsTheOther) {
  // AddOwned hands the zone to the tool, which then deletes it. The raw pointer kept for the
  // second zone is good only while the tool holds that zone.
  tool->zones.AddOwned(static_cast<Zone*>(new ProfileZone(*tool, Seg(0, 0), *tool->profValType)), 4);
  auto* other = new ProfileZone(*tool, Seg(2, 0), *tool->profValType);
  zonetest::SetDbl(Node(other->chain.items[0]->start), ProfileHPick::TAG_RADIUS, 0.25);
  tool->zones.AddOwned(static_cast<Zone*>(other), 4);
  EXPECT_EQ(other->RemPick(Seg(0, 0)), -1);
  // The answer 0 means the pick is held, -1 that it is foreign. The link itself stays: the last
  // line of this test still reads it.
  EXPECT_EQ(other->RemPick(Seg(2, 0)), 0);
  Container<GeomPick<double>> picks;
  picks.AddOwned(static_cast<GeomPick<double>*>(new CurPick<double>(Seg(0, 0))), 1);
  DynamicArray<int> zoneI;
  zoneI.Add(-1, 1);
  ASSERT_EQ(Zone::CalcPicksZoneI(zoneI, picks, tool->zones), 1);
  EXPECT_TRUE(tool->RemPicksFromZones(zoneI, picks));
  // The first zone held nothing but the removed pick and goes with it; the other moves to index 0
  // as the same object, its radius intact.
  ASSERT_EQ(tool->zones.count, 1);
  EXPECT_EQ(tool->zones.items[0], other);
  EXPECT_EQ(zonetest::Dbl(Node(other->chain.items[0]->start), ProfileHPick::TAG_RADIUS), 0.25);
}

TEST_F(ProfileZoneTest, PicksPointsAndDrawing) {
  ProfileZone z(*tool, Seg(0, 0), *tool->profValType);
  z.AddPick(Seg(0, 1));
  EXPECT_EQ(z.CalcPickUsed(Seg(0, 1)), 0);
  EXPECT_EQ(z.CalcPickUsed(Seg(0, 2)), 2);
  Container<GeomPick<double>> picks;
  EXPECT_TRUE(z.ExportPicks(picks));
  EXPECT_EQ(picks.count, 2);
  VectorArray<Vec3<double>, double> cps;
  EXPECT_TRUE(z.ExportCP(cps));
  EXPECT_EQ(cps.count, 4);
  RecordingViewport vp(2, 0.1);
  z.Draw(vp, 0, 0);
  EXPECT_GT(vp.CountLines(1), 0);
  // The node handle follows the tool's value kind at refresh.
  ProfileHPick& n = Node(z.chain.items[0]->start);
  tool->SetProfKind(2);
  // The new kind reaches the node only through this order: mark it dirty, then refresh. The handle
  // then refers to the node's angle tag.
  n.Dirty();
  z.Refresh();
  EXPECT_EQ(n.hnd.object->val.value.Obj(), n.TagAt(ProfileHPick::TAG_ANGLE));
}

TEST(HandlePicks, KeysAreTheCellNames) {
  struct C {
    unsigned long long key;
    const char* name;
  };
  // Each key is a fixed constant, so renaming a cell without recomputing its key fails here.
  for (C c : {C{HPick::SKEY, "HPick"}, C{PosHPick::SKEY, "PosHPick"}, C{ChainHPick::SKEY, "ChainHPick"},
              C{ProfileHPick::SKEY, "ProfileHPick"}, C{ProfileZone::SKEY, "ProfileZone"},
              C{RoundZone::SKEY, "RoundZone"}})
    EXPECT_EQ(c.key, Crc64(c.name)) << c.name;
}

// Two unit faces side by side in z = 0 (points 0 1 2 / 3 4 5), a rail along their bottom edges.
TEST_F(ProfileZoneTest, SurfaceRailSharesJointsAndTurnsAwayFromTheSurfaceInAxisViews) {
  Polys& m = obj->polys;
  const int base = m.pnts.Count();
  offsfix::Grid(m, 2, 1, 1.0);
  ASSERT_EQ(base, 0) << "the faces' point ids start at 0";
  // The surface tables describe the finished mesh, so they are filled after the faces exist and
  // before a zone looks for neighbours.
  m.topoSurf.AllocPntSurfI();
  m.topoSurf.AllocEdges();
  ProfileZone z(*tool, ESurPick<double>(0, 0, 0, -1, U), *tool->profValType);
  ASSERT_EQ(z.AddPick(ESurPick<double>(1, 0, 0, -1, U)), 1);
  // Two links would have four nodes on curves; here both meet at the same mesh point and share
  // one.
  EXPECT_EQ(z.nodes.count, 3) << "the joint node is shared";
  EXPECT_EQ(z.chain.items[0]->end.Obj(), z.chain.items[1]->start.Obj());
  auto firstStart = [&](e_PAxis axis) {
    Container<BaseSegment<double>> rail;
    EXPECT_TRUE(z.ExportRailNSeg(rail, axis));
    EXPECT_EQ(rail.count, 2);
    // The fallback is no point of the rail, so a failed export cannot pass for a real start.
    return rail.count ? rail.items[0]->StartCP() : V3(-1, -1, -1);
  };
  const V3 plain = firstStart(6);
  EXPECT_EQ(plain, V3(0, 0, 0));
  EXPECT_EQ(firstStart(7), plain) << "free views never turn the rail";
  // The rail's ends are (0, 0, 0) and (2, 0, 0). Opposite views must start at different ones, but
  // which view gets which is left open.
  const V3 fromFront = firstStart(2), fromBack = firstStart(5);
  EXPECT_NE(fromFront, fromBack) << "seen from the other side the rail runs the other way";
  EXPECT_TRUE(fromFront == plain || fromFront == V3(2, 0, 0));
}

}  // namespace profile_zone_test
