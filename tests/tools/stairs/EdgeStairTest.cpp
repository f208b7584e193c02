// Stairs from picked edges: cross lines oriented start to start, sides taken from the object's
// own edges or straight, the automatic height from the rise between the first and last edge,
// and stairs built upwards when the last edge lies below the first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "cells/Tag.h"
#include "geometry/curves/NurbsSegment.h"
#include "mesh/MeshFixtures.h"
#include "support/SnapFixtures.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/ValType.h"
#include "tools/stairs/Stair.h"
#include "tools/stairs/StepsOpt.h"
#include "view/ZoneKinds.h"

namespace edge_stair_test {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
constexpr double kUnset = GeomPick<double>::UNSET;
constexpr e_PAxis kUp = 2;  // the view along Z: frames have K = +Z
constexpr double kTol = 1e-6;

// Curves of one object: 0 the first edge (0,0)-(1,0); 1 the second edge at height z, (1,1)-(0,1)
// or the other way; optionally 2 an arc bulging out from (1,0) to (1,1) and 3 the line (0,1)-(0,0):
// a unit quad whose joining edges are the object's own.
class EdgeStair : public OptionsFixture {
 protected:
  meshfix::FaceStore store;
  SNAP_OPTIONS opt;
  std::unique_ptr<CSnap> snap;
  std::unique_ptr<EditTool> tool;
  std::unique_ptr<Tag> typeTag;
  Container<Zone> zones;
  std::unique_ptr<Stair> stair;
  std::unique_ptr<HCell> holder;

  void SetUp() override {
    OptionsFixture::SetUp();
    std::memset(&opt, 0, sizeof opt);
    snap = std::make_unique<CSnap>(store, opt);
    tool = std::make_unique<EditTool>(static_cast<Snap&>(*snap));
    typeTag = std::make_unique<Tag>(*tool, "DistValType", new ValType());
  }
  void TearDown() override {
    stair.reset();
    holder.reset();
    zones.Reset();
    typeTag.reset();
    tool.reset();
    snap.reset();
    OptionsFixture::TearDown();
  }
  void Quad(double z, bool secondReversed, bool joined) {
    AddPolyline(*snap, {V3(0, 0, 0), V3(1, 0, 0)});
    if (secondReversed)
      AddPolyline(*snap, {V3(1, 1, z), V3(0, 1, z)});
    else
      AddPolyline(*snap, {V3(0, 1, z), V3(1, 1, z)});
    if (!joined) return;
    snap->curs.curves.AddOwned(
        new Cur(*snap->curs.points, NurbsSegment<double>::CreateArc(V3(1, 0, 0), V3(1.5, 0.5, 0), V3(1, 1, 0)), -1),
        4);
    AddPolyline(*snap, {V3(0, 1, 0), V3(0, 0, 0)});
  }
  // A zone on segment 0 of the curve, picked at its start.
  Zone& Pick(int curve) {
    zones.AddOwned(new SegValZone(*tool, CurPick<double>(curve, 0, 0, kUnset), *typeTag), 4);
    return *zones.items[zones.count - 1];
  }
  Stair& Build() {
    holder = std::make_unique<HCell>();
    stair = std::make_unique<Stair>(store, *holder->AddTag("Steps", new StepsOpt()));
    return *stair;
  }
};

bool Near(const V3& a, const V3& b) { return (a - b).Length() < 1e-9; }

// The largest distance of a segment's control points from its chord.
double Bulge(const Seg& s) {
  VectorArray<V3, double> cps;
  s.ExportCP(cps, false);
  const V3 a = s.StartCP(), d = s.EndCP() - a;
  double most = 0;
  for (int i = 0; i < cps.count; ++i) {
    const V3 v = cps.items[i] - a;
    const double t = d.Dot(v) / d.Dot(d);
    most = std::fmax(most, (v - d * t).Length());
  }
  return most;
}

TEST_F(EdgeStair, CrossLinesJoinStartToStartAndSidesAreTheObjectsEdges) {
  struct Case {
    bool secondReversed, joined;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(testing::Message() << "reversed " << c.secondReversed << " joined " << c.joined);
    TearDown();
    SetUp();
    Quad(0, c.secondReversed, c.joined);
    Pick(0);
    Pick(1);
    Stair& s = Build();
    ASSERT_TRUE(s.AllocEdgToStair(zones, kUp, kTol));
    ASSERT_EQ(s.crossLines.count, 2);
    ASSERT_EQ(s.leftSides.count, 1);
    ASSERT_EQ(s.rightSides.count, 1);
    const Seg &a = *s.crossLines.items[0], &b = *s.crossLines.items[1];
    const Seg &l = *s.leftSides.items[0], &r = *s.rightSides.items[0];
    EXPECT_GT((a.EndCP() - a.StartCP()).Dot(b.EndCP() - b.StartCP()), 0) << "both run the same way";
    EXPECT_TRUE(a.IsNSEG() && b.IsNSEG() && a.Count() == b.Count()) << "cross lines of one NURBS form";
    EXPECT_TRUE(l.IsNSEG() && r.IsNSEG() && l.Count() == r.Count()) << "compatible sides";
    EXPECT_TRUE(Near(l.StartCP(), a.StartCP()) && Near(l.EndCP(), b.StartCP()));
    EXPECT_TRUE(Near(r.StartCP(), a.EndCP()) && Near(r.EndCP(), b.EndCP()));
    // The arc joins (1,0) to (1,1): with it the side through those corners bulges, else none does.
    const Seg& atX1 = std::fabs(l.StartCP().x - 1) < 1e-9 ? l : r;
    EXPECT_NEAR(Bulge(atX1), c.joined ? 0.5 : 0, 1e-9);
    EXPECT_NEAR(Bulge(&atX1 == &l ? r : l), 0, 1e-9);
    EXPECT_NEAR(s.frame.object->O.z, 0, 1e-12);
  }
}

TEST_F(EdgeStair, AutomaticHeightIsTheRiseAndALowerLastEdgeBuildsUpwards) {
  for (double z : {1.2, -1.2}) {
    SCOPED_TRACE(z);
    TearDown();
    SetUp();
    Quad(z, true, false);
    Pick(0);
    Zone& last = Pick(1);
    Stair::RefreshAutoEdgHeight(zones, kUp);
    ASSERT_NE(last.TagAt(0), nullptr);
    const double h = static_cast<DblCell*>(last.TagAt(0)->value.object)->value;
    EXPECT_NEAR(h, z, 1e-12);
    Stair& s = Build();
    ASSERT_TRUE(s.AllocEdgToStair(zones, kUp, kTol));
    ASSERT_EQ(s.crossLines.count, 2);
    const double base = z < 0 ? z : 0;
    EXPECT_NEAR(s.frame.object->O.z, base, 1e-12) << "the base is the lower edge's level";
    // Walked from the lower edge: the first cross line is the lower one's (y 0 when z > 0).
    const double firstY = z > 0 ? 0 : 1;
    EXPECT_NEAR(s.crossLines.items[0]->StartCP().y, firstY, 1e-12);
    EXPECT_NEAR(s.crossLines.items[0]->StartCP().z, base, 1e-12);
    const Seg &a = *s.crossLines.items[0], &b = *s.crossLines.items[1];
    const Seg &l = *s.leftSides.items[0], &r = *s.rightSides.items[0];
    EXPECT_TRUE(Near(l.StartCP(), a.StartCP()) && Near(l.EndCP(), b.StartCP()));
    EXPECT_TRUE(Near(r.StartCP(), a.EndCP()) && Near(r.EndCP(), b.EndCP()));
  }
}

TEST_F(EdgeStair, OneZoneBuildsNothingAndKeepsItsHandlesOn) {
  Quad(0, true, false);
  Zone& only = Pick(0);
  Stair& s = Build();
  EXPECT_FALSE(s.AllocEdgToStair(zones, kUp, kTol));
  EXPECT_EQ(s.crossLines.count, 0);
  Stair::RefreshEdgHnds(zones, false);
  ASSERT_GT(only.hnds.count, 0);
  EXPECT_FALSE(only.hnds.items[0]->Obj()->enabled);
  Stair::RefreshEdgHnds(zones, true);
  EXPECT_TRUE(only.hnds.items[0]->Obj()->enabled);
  Zone& second = Pick(0);
  Stair::RefreshEdgHnds(zones, true);
  EXPECT_FALSE(only.hnds.items[0]->Obj()->enabled);
  EXPECT_TRUE(second.hnds.items[0]->Obj()->enabled);
  Stair::RefreshAutoEdgHeight(zones, kUp);
  Container<Zone> none;
  Stair::RefreshEdgHnds(none, true);
}

}  // namespace edge_stair_test
