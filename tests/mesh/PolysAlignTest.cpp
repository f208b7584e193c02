/*
 * Checks that turning a polygon to face a direction reorders its corner list, its UV list and the
 * positions held in the topology together. The UV values carry point indices, so a list left in
 * the old order shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "MeshFixtures.h"
#include "geometry/AlignPolNorm.h"
#include "mesh/Polys.h"

namespace polys_align_test {

using namespace meshfix;
using V2 = Vec2<double>;
using V3 = Vec3<double>;

namespace {

// A square whose list starts on a straight corner, so the facing corner is found one shift on;
// one UV map whose value at each corner names the corner's point.
void StraightStartSquare(Polys& m) {
  DynamicArray<int> list;
  for (V3 p : {V3(0.5, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 0)}) list.Add(m.pnts.AddNewPoint(p, 8), 8);
  ASSERT_TRUE(m.AddPol(list, 4));
  UVMapD& map = *m.uvMaps.Map(m.uvMaps.AddEmptyMap("uv", 0));
  map.AddEmptyUVPol(list.count, 4);
  for (int k = 0; k < list.count; ++k) map.pols.items[0]->items[k] = map.AddValue(V2(list.items[k], 0), 8);
}

}  // namespace

TEST(PolysAlign, TurnsToFaceKeepingUvAndTopologyInStep) {
  // The square already faces +z, so z = 1 tests the shift off the straight corner by itself, while
  // z = -1 also needs the winding reversed.
  for (double z : {1.0, -1.0}) {
    FaceStore s;
    Polys m(s);
    StraightStartSquare(m);
    // Topology and planar form must exist before the turn, or the checks below would have nothing
    // stale to catch.
    m.topoPol.AllocPntPolI();
    m.pols.items[0]->Alloc2d();
    m.AlignPolygonUV(0, V3(0, 0, z));
    const Pol& p = *m.pols.items[0];
    V3 nrm;
    ASSERT_GE(CalcFacingNormFnc(nrm, m.pnts, p.points), 0);
    EXPECT_GT(nrm.z * z, 0) << z;
    EXPECT_NE(p.points.items[0], 0) << "the straight corner no longer leads";
    EXPECT_EQ(p.pol2d.object, nullptr) << "a turned list drops its planar form";
    const UVMapD& map = *m.uvMaps.items[0];
    for (int k = 0; k < p.points.count; ++k)
      EXPECT_EQ(map.values.items[map.pols.items[0]->items[k]], V2(p.points.items[k], 0)) << "corner " << k;
    for (int k = 0; k < p.points.count; ++k) {
      const DynamicArray<PPI>& at = *m.topoPol.pntPols.items[p.points.items[k]];
      ASSERT_EQ(at.count, 1) << "corner " << k;
      EXPECT_EQ(at.items[0].pol, 0);
      EXPECT_EQ(at.items[0].pos, k) << "corner " << k;
    }
  }
}

TEST(PolysAlign, NoFacingCornerChangesNothing) {
  FaceStore s;
  Polys m(s);
  DynamicArray<int> list;
  // Three points on a line give a zero cross product at each corner, so there is no normal to
  // compare and the list stays 0, 1, 2.
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}) list.Add(m.pnts.AddNewPoint(p, 4), 4);
  ASSERT_TRUE(m.AddPol(list, 4));
  m.AlignPolygonUV(0, V3(0, 0, -1));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(m.pols.items[0]->points.items[k], k);
  m.AlignPolygonUV(7, V3(0, 0, 1));  // no such polygon
}

}  // namespace polys_align_test
