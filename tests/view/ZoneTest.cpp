/*
 * Checks how zones answer picks, over two fixtures: one gives the tool a small NURBS object, the
 * other a snap engine with two polylines and a polygon. Each test builds a zone on the fixture's
 * tool, feeds it picks through CalcPickUsed, AddPick and RemPick, and compares the returned codes
 * with what the zone then holds. CalcPickUsed gives 0 for a pick in use, 1 for an item held but
 * not used and 2 for one the zone does not know. AddPick refuses with -1, and RemPick gives 0 once
 * nothing is left. The zones are local to a test, so they are gone before the fixture takes its
 * tool down.
 */
#include "view/Zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "mesh/MeshFixtures.h"
#include "nurbs/NurbsFixtures.h"
#include "support/RecordingViewport.h"
#include "support/SnapFixtures.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/ValType.h"
#include "view/ZoneKinds.h"

namespace zone_test {

namespace {

using V3 = Vec3<double>;
using nurbstest::AddCurve;
using nurbstest::AddPatch;
using nurbstest::AddPnts;
using nurbstest::AddTriangle;
// Passed where a pick names an element, edge or segment but no parameter along it.
constexpr double kUnset = GeomPick<double>::UNSET;

// A zone that answers one fixed CalcPickUsed for every pick and covers the given points.
class FixedZone : public Zone {
 public:
  // Public so that a test can change the answer after the zone has gone into a container.
  int used;
  VectorArray<V3, double> cps;
  FixedZone(EditTool& t, int u) : Zone(t), used(u) {}
  int CalcPickUsed(const GeomPick<double>&) const override { return used; }
  // Appends to out without clearing it, and answers true even when there are no points.
  bool ExportCP(VectorArray<V3, double>& out) const override {
    for (int i = 0; i < cps.count; ++i) out.Add(cps.items[i], 4);
    return true;
  }
  void Draw(Viewport&, f_DrawZoneFlag, int) const override {}
};

// A 2 x 3 grid patch over the ids, rows of three along v.
int AddPatch3(Nurbs<double>& n, const int (&ids)[2][3]) {
  // The surface is built over the object's own point array, so the ids in the grid are indices
  // into n.pnts.
  auto* s = new NurbsSurface<double>(n.pnts);
  DynamicGrid<int> g;
  // EXPECT and not ASSERT: a fatal gtest check returns without a value, which does not compile in
  // a function returning int.
  EXPECT_TRUE(g.Alloc(2, 3));
  for (int u = 0; u < 2; ++u)
    for (int v = 0; v < 3; ++v) g[u][v] = ids[u][v];
  s->AllocGrid(g, nullptr);
  return nurbstest::AddElem(n, s);
}

// Two patches sharing an edge (A's edge 1 is B's edge 3) and a curve of one segment.
class NurbsZones : public ::testing::Test {
 protected:
  // The patches meet by naming the same point ids, 2 and 3, and not merely by equal coordinates.
  // The curve has points 6 and 7 to itself, so it touches neither patch.
  void SetUp() override {
    AddPnts(n, {V3(0, 0, 0), V3(0, 0, 1), V3(1, 0, 0), V3(1, 0, 1), V3(2, 0, 0), V3(2, 0, 1), V3(0, 1, 0),
                V3(1, 1, 0)});
    a = AddPatch(n, 0, 1, 2, 3);
    b = AddPatch(n, 2, 3, 4, 5);
    cur = AddCurve(n, {6, 7});
    for (int i = 0; i < n.elems.count; ++i) n.elems.items[i]->AllocIso(1);  // as the reader leaves them
  }
  Nurbs<double> n;
  // Declared after n because it is built from n: members are constructed in declaration order and
  // destroyed in reverse. SetUp fills n later, which works because the tool refers to this very
  // object.
  EditTool tool{n};
  int a = -1, b = -1, cur = -1;
};

// AddPick answers the new entry's index, RemPick the number of entries left. Neither the picked
// end nor the parameter takes part in finding an entry. Removal moves the last entry into the gap,
// so an index taken before a removal may afterwards name another edge or none.
TEST_F(NurbsZones, EdgesZoneKeepsEachEdgeOnceAndRemovesByTheLastEntry) {
  EdgesZone z(tool);
  ASSERT_TRUE(z.IsNurbs());
  EXPECT_EQ(&z.NurbsM(), &n) << "the zone edits its tool's own object";
  EXPECT_EQ(&z.NurbsC(), &n);
  EXPECT_EQ(z.AddPick(ESurPick<double>(a, 0, 0, -1, kUnset)), 0);
  EXPECT_EQ(z.AddPick(ESurPick<double>(a, 0, 0, 1, 0.5)), -1) << "the same edge picked at another point";
  EXPECT_EQ(z.AddPick(ESurPick<double>(a, -1, -1, -1, kUnset)), -1) << "a pick naming no edge";
  EXPECT_EQ(z.AddPick(CurPick<double>(cur, 0, -1, kUnset)), 1);
  // A curve is stored on island 0, which its picks answer: the entry is found again.
  EXPECT_EQ(z.FindEdgI(CurPick<double>(cur, 0, 1, 0.3)), 1);
  EXPECT_EQ(z.AddPick(CurPick<double>(cur, 0, 0, kUnset)), -1);
  EXPECT_EQ(z.AddPick(ESurPick<double>(b, 0, 2, -1, kUnset)), 2);

  EXPECT_EQ(z.CalcPickUsed(CurPick<double>(cur, 0, -1, kUnset)), 0);
  EXPECT_EQ(z.CalcPickUsed(ESurPick<double>(b, 0, 1, -1, kUnset)), 2);
  // A pick inside surface a is not its edge, so it is unknown although edge 0 of a is held.
  EXPECT_EQ(z.CalcPickUsed(GSurPick<double>(a, Vec2<double>(0.5, 0.5))), 2);

  // Edge 1 of b was not added, only edge 2, so nothing is removed and all three entries stay for
  // the next call.
  EXPECT_EQ(z.RemPick(ESurPick<double>(b, 0, 1, -1, kUnset)), -1);
  EXPECT_EQ(z.RemPick(ESurPick<double>(a, 0, 0, -1, kUnset)), 2);
  EXPECT_EQ(z.edges.items[0].elem, b) << "the last entry takes the removed one's place";
  EXPECT_EQ(z.RemPick(ESurPick<double>(b, 0, 2, -1, kUnset)), 1);
  EXPECT_EQ(z.RemPick(CurPick<double>(cur, 0, -1, kUnset)), 0) << "empty: the tool deletes the zone";
}

TEST_F(NurbsZones, EdgesZoneDropsCurveOrSurfaceEntriesAndExportsEdgePoints) {
  EdgesZone z(tool);
  z.AddPick(CurPick<double>(cur, 0, -1, kUnset));
  z.AddPick(ESurPick<double>(a, 0, 1, -1, kUnset));
  z.AddPick(ESurPick<double>(b, 0, 1, -1, kUnset));
  VectorArray<V3, double> cps;
  ASSERT_TRUE(z.ExportCP(cps));
  ASSERT_EQ(cps.count, 6) << "two points for each edge, and only the edge's";
  EXPECT_EQ(cps.items[0], V3(0, 1, 0));
  EXPECT_EQ(cps.items[1], V3(1, 1, 0));
  // The entries were curve, a, b. Dropping the curve at index 0 moves the last entry forward,
  // which leaves b, a.
  z.RemCurEtp();
  ASSERT_EQ(z.edges.count, 2);
  EXPECT_EQ(z.edges.items[0].elem, b);
  z.RemSurEtp();
  EXPECT_EQ(z.edges.count, 0);

  EditTool bare;
  EdgesZone none(bare);
  EXPECT_FALSE(none.ExportCP(cps)) << "no NURBS object";
}

// Zones are asked in order until one answers something other than 2. With answers 2, 1, 0 the
// second zone ends the search and the pick stays without a zone; with 2, 2, 0 the third is reached
// and its index 2 is stored.
TEST_F(NurbsZones, PicksZoneIsDecidedByTheFirstZoneThatKnowsIt) {
  Container<Zone> zones;
  auto add = [&](Zone* z) { zones.AddOwned(z, 4); };
  add(new FixedZone(tool, 2));
  add(new FixedZone(tool, 1));
  add(new FixedZone(tool, 0));
  Container<GeomPick<double>> picks;
  picks.AddOwned(static_cast<GeomPick<double>*>(new CurPick<double>(cur, 0, -1, kUnset)), 4);
  DynamicArray<int> zoneI;
  // One slot for each pick, where -1 means that no zone has it.
  zoneI.Add(-1, 1);
  EXPECT_EQ(Zone::CalcPicksZoneI(zoneI, picks, zones), 0);
  EXPECT_EQ(zoneI.items[0], -1) << "the zone answering 1 keeps it from the one answering 0";
  static_cast<FixedZone*>(zones.items[1])->used = 2;
  EXPECT_EQ(Zone::CalcPicksZoneI(zoneI, picks, zones), 1);
  EXPECT_EQ(zoneI.items[0], 2);
}

// Both sides start switched on, and a grid pick on either surface switches that side. The results
// of AddPick and RemPick follow the number of sides still on: 1 after removing A, 2 after adding
// it back, then 1 and 0 as both go.
TEST_F(NurbsZones, SoftZoneSidesFollowTheGridPicks) {
  Vec2<EdgTopo> shared(EdgTopo{a, 0, 1, -1}, EdgTopo{b, 0, 3, -1});
  SoftZone z(tool, shared);
  EXPECT_TRUE(z.side0 && z.side1);
  const GSurPick<double> onA(a, Vec2<double>(0.5, 0.5)), onB(b, Vec2<double>(0.5, 0.5));
  EXPECT_EQ(z.CalcPickUsed(onA), 0);
  EXPECT_EQ(z.RemPick(onA), 1);
  EXPECT_EQ(z.CalcPickUsed(onA), 1) << "the item is held, the side not used";
  EXPECT_EQ(z.AddPick(onA), 2);
  EXPECT_TRUE(z.side0);
  EXPECT_EQ(z.AddPick(onA), -1);
  EXPECT_EQ(z.AddPick(ESurPick<double>(a, 0, 1, -1, kUnset)), -1) << "only grid surface picks";
  EXPECT_EQ(z.RemPick(onA), 1);
  EXPECT_EQ(z.RemPick(onB), 0);
  // Both sides are off by now, yet the shared edge still counts as used: the answer for the edge
  // does not depend on the sides.
  EXPECT_EQ(z.CalcPickUsed(ESurPick<double>(b, 0, 3, -1, kUnset)), 0);
  EXPECT_EQ(z.CalcPickUsed(CurPick<double>(cur, 0, -1, kUnset)), 2);

  SoftZone again(tool, shared);
  EXPECT_EQ(again.RemPick(ESurPick<double>(a, 0, 1, -1, kUnset)), 0) << "the shared edge itself";
  EXPECT_FALSE(again.side0 || again.side1);
  VectorArray<V3, double> cps;
  // The points do not depend on the sides either: both are off and four points still come out.
  EXPECT_TRUE(again.ExportCP(cps));
  EXPECT_EQ(cps.count, 4);
}

TEST_F(NurbsZones, SharedSoftEdgeNeedsSurfacesAndMoreThanTwoRows) {
  AddPnts(n, {V3(0, 0, 3), V3(1, 0, 3), V3(0, 1, 3), V3(1, 1, 3), V3(2, 0, 3), V3(2, 0, 4), V3(0, 0, 5),
              V3(1, 0, 5)});
  // The fixture left eight points, so the new ones start at id 8. These two triangles meet along
  // points 9 and 10, which is edge 1 of the first and edge 2 of the second.
  const int t0 = AddTriangle(n, 8, 9, 10);
  const int t1 = AddTriangle(n, 9, 11, 10);
  const int t2 = AddTriangle(n, 2, 3, 12);
  // Two entries along u and three along v, so the number of rows across an edge depends on which
  // edge is named.
  const int rows[2][3] = {{2, 3, 13}, {14, 15, 12}};
  const int p3 = AddPatch3(n, rows);
  struct Case {
    EdgTopo x, y;
    bool want;
    const char* what;
  };
  const Case cases[] = {
      {{t0, 0, 1, -1}, {t1, 0, 2, -1}, false, "two faces without grid rows"},
      {{a, 0, 1, -1}, {t2, 0, 0, -1}, false, "two rows across the patch edge"},
      {{p3, 0, 0, -1}, {t2, 0, 0, -1}, true, "three rows across the edge"},
      {{a, 0, 1, -1}, {cur, 0, 0, -1}, false, "a curve is no surface"},
  };
  // A failed EXPECT does not end the loop, so the text of each case is needed to tell which one
  // failed.
  for (const Case& c : cases) EXPECT_EQ(SoftZone::IsValidShaEdg(n, Vec2<EdgTopo>(c.x, c.y)), c.want) << c.what;
}

TEST_F(NurbsZones, SurfZoneTakesConnectedSurfacesAndMerges) {
  AddPnts(n, {V3(5, 0, 0), V3(5, 0, 1), V3(6, 0, 0), V3(6, 0, 1)});
  const int far = AddPatch(n, 8, 9, 10, 11);
  // Comes after the last patch is added, so that the topology is built with far in it.
  n.AllocPntTopo();
  SurfZone z(tool, ESurPick<double>(a, -1, -1, -1, kUnset));
  EXPECT_EQ(z.AddPick(ESurPick<double>(far, -1, -1, -1, kUnset)), -1);
  SurfZone other(tool, ESurPick<double>(b, -1, -1, -1, kUnset));
  EXPECT_EQ(z.CalcPickUsed(ESurPick<double>(b, -1, -1, -1, kUnset)), 2);
  // Merging moves the picks: z ends with both surfaces, its own first, and other is left empty.
  ASSERT_TRUE(z.AddZone(other));
  EXPECT_EQ(z.picks.count, 2);
  EXPECT_EQ(other.picks.count, 0);
  EXPECT_EQ(z.CalcPickUsed(ESurPick<double>(b, -1, -1, -1, kUnset)), 0);
  DynamicArray<int> ids;
  z.ExportSurfI(ids);
  ASSERT_EQ(ids.count, 2);
  EXPECT_EQ(ids.items[1], b);
  EXPECT_EQ(z.RemPick(ESurPick<double>(far, -1, -1, -1, kUnset)), -1);
  EXPECT_EQ(z.RemPick(ESurPick<double>(a, -1, -1, -1, kUnset)), 1);
  EXPECT_EQ(z.RemPick(ESurPick<double>(b, -1, -1, -1, kUnset)), 0);
}

// Zones over a snap engine's curves: segment 0 of curve 0 runs (0,0,0)-(1,0,0), segment 1 on to
// (1,1,0); curve 1 is one segment (3,0,0)-(4,0,0).
class ObjZones : public OptionsFixture {
 protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    // The struct has no initialiser of its own, so it is cleared before the snap engine is
    // constructed with it.
    std::memset(&opt, 0, sizeof opt);
    snap = std::make_unique<CSnap>(store, opt);
    AddPolyline(*snap, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
    AddPolyline(*snap, {V3(3, 0, 0), V3(4, 0, 0)});
    Polys& m = snap->polys;
    for (const V3& p : {V3(0, 2, 0), V3(2, 2, 0), V3(2, 3, 0), V3(0, 3, 0)}) m.pnts.AddNewPoint(p, 8);
    // The ids 0 to 3 are the four points just added, which holds only while the polygon point
    // array starts out empty.
    face = AddFaceIds(m, {0, 1, 2, 3});
    tool = std::make_unique<EditTool>(static_cast<Snap&>(*snap));
    typeTag = std::make_unique<Tag>(*tool, "DistValType", new ValType());
  }
  // Releases in the reverse of the order in SetUp: the tag was built on the tool, and the tool on
  // the snap engine.
  void TearDown() override {
    typeTag.reset();
    tool.reset();
    snap.reset();
    OptionsFixture::TearDown();
  }
  meshfix::FaceStore store;
  SNAP_OPTIONS opt;
  std::unique_ptr<CSnap> snap;
  std::unique_ptr<EditTool> tool;
  std::unique_ptr<Tag> typeTag;
  int face = -1;  // (0,2,0)-(2,2,0)-(2,3,0)-(0,3,0)
};

TEST_F(ObjZones, SegZoneNeverTakesASecondPickAndKnowsItsSegmentFromEitherEnd) {
  SegZone z(*tool, CurPick<double>(0, 0, 0, kUnset));
  EXPECT_EQ(z.AddPick(CurPick<double>(1, 0, 0, kUnset)), -1);
  EXPECT_EQ(z.CalcPickUsed(CurPick<double>(0, 0, 1, kUnset)), 0) << "own segment, other end";
  EXPECT_EQ(z.CalcPickUsed(CurPick<double>(0, 1, 0, kUnset)), 2);
  EXPECT_EQ(z.RemPick(CurPick<double>(0, 1, 0, kUnset)), 1) << "another segment: the pick stays";
  EXPECT_EQ(z.RemPick(CurPick<double>(0, 0, 1, kUnset)), 0);
  Container<GeomPick<double>> out;
  EXPECT_TRUE(z.ExportPicks(out));
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.items[0]->EdgI(), 0);
  VectorArray<V3, double> cps;
  EXPECT_TRUE(z.ExportCP(cps));
  EXPECT_EQ(cps.count, 2);
  V3 end;
  ASSERT_TRUE(z.CalcEndCp(end));
  EXPECT_EQ(end, V3(0, 0, 0));
  // Reversing swaps the picked end, so the end point goes from (0,0,0) to (1,0,0) on the same
  // segment.
  z.ReversePicks();
  ASSERT_TRUE(z.CalcEndCp(end));
  EXPECT_EQ(end, V3(1, 0, 0));
}

TEST_F(ObjZones, SegZoneDrawsItsNumberOutsideThePickedEnd) {
  RecordingViewport vp(2, 0.01);
  for (int end = 0; end < 2; ++end) {
    SegZone z(*tool, CurPick<double>(1, 0, end, kUnset));
    // One viewport serves both turns; without clearing, the second would find two texts.
    vp.Clear();
    z.Draw(vp, 1, 7);
    ASSERT_EQ(vp.texts.size(), 1u);
    EXPECT_EQ(vp.texts[0].text, "7");
    // The number stands 0.2 beyond the picked end, away from the segment: x is 2.8 for end 0 and
    // 4.2 for end 1.
    const V3 at = end == 0 ? V3(3 - 0.2, 0, 0) : V3(4 + 0.2, 0, 0);
    EXPECT_EQ(vp.texts[0].pix.x, vp.CalcPntWorldToPix(at).x) << "end " << end;
    EXPECT_EQ(vp.texts[0].col, 1);
  }
}

TEST_F(ObjZones, ValueZonesAreTouchedByAnyValueButZero) {
  SegValZone z(*tool, CurPick<double>(0, 1, 0, kUnset), *typeTag);
  ASSERT_EQ(z.hnds.count, 1);
  EXPECT_EQ(tool->hnds.count, 1) << "the handle is entered in the tool too";
  EXPECT_EQ(z.hnd.object->pos, V3(1, 0.5, 0)) << "at the segment's middle";
  double* v = z.hnd.object->val.ValP();
  ASSERT_NE(v, nullptr);
  // NaN compares unequal to 0.0, so the zone is expected to count it as touched.
  for (double x : {0.0, 0.5, std::numeric_limits<double>::quiet_NaN()}) {
    *v = x;
    EXPECT_EQ(z.IsTouched(), x != 0.0) << x;
  }
  *v = 1;
  // AddValues adds to the present value, 1 + 2 = 3, while SetValues replaces it. Both are read
  // back through the pointer taken earlier.
  z.AddValues(2);
  EXPECT_EQ(*v, 3);
  z.SetValues(-1);
  EXPECT_EQ(*v, -1);
  BBox<double> box;
  z.CalcBox(box);
  ASSERT_TRUE(box.valid);
  EXPECT_EQ(box.max, V3(1, 1, 0));
}

TEST_F(ObjZones, EdgZoneHoldsOneSurfaceEdgeOnARayHandle) {
  EdgZone z(*tool, ESurPick<double>(face, 0, 0, 0, kUnset), *typeTag);
  // Edge 0 runs from (0,2,0) to (2,2,0), so its length is 2 and the handle starts at 1.
  EXPECT_DOUBLE_EQ(*z.hnd.object->val.ValP(), 1) << "half the edge's length";
  EXPECT_EQ(tool->hnds.count, 1);
  EXPECT_EQ(z.CalcPickUsed(ESurPick<double>(face, 0, 0, 1, kUnset)), 0);
  EXPECT_EQ(z.CalcPickUsed(ESurPick<double>(face, 0, 1, 0, kUnset)), 2);
  EXPECT_EQ(z.AddPick(ESurPick<double>(face, 0, 1, 0, kUnset)), -1);
  Container<GeomPick<double>> out;
  ASSERT_TRUE(z.ExportPicks(out));
  ASSERT_EQ(out.count, 1);
  EXPECT_TRUE(out.items[0]->IsSurfEdgI() && out.items[0]->EdgI() == 0);
  VectorArray<V3, double> cps;
  EXPECT_FALSE(z.ExportCP(cps));
}

TEST_F(ObjZones, SurfZoneHasAHandleOnlyWithAValueKind) {
  const ESurPick<double> pick(face, -1, -1, -1, kUnset);
  SurfZone plain(*tool, pick, *typeTag);
  EXPECT_EQ(plain.hnds.count, 0) << "the value type names no kind";
  // The kind has to be set before the second zone is built, since the handle is already expected
  // right after construction.
  static_cast<ValType*>(typeTag->value.object)->SetDirt(ValType::TYPE_DIST, 0, 0);
  SurfZone z(*tool, pick, *typeTag);
  ASSERT_EQ(z.hnds.count, 1);
  EXPECT_EQ(z.hnd.object->pos, V3(1, 2.5, 0)) << "the face's centre";
  VectorArray<V3, double> cps;
  EXPECT_TRUE(z.ExportCP(cps));
  EXPECT_EQ(cps.count, 4);
  EXPECT_EQ(z.RemPick(pick), 0);
}

// The points (1,2) and (-1,0) give a box from (-1,0) to (1,2), so this viewport keeps x and y as
// they are. The result must be tested before the box is used, as the second viewport yields none.
TEST_F(ObjZones, ViewBoxOfTheControlPoints) {
  FixedZone z(*tool, 2);
  z.cps.Add(V3(1, 2, 0), 4);
  z.cps.Add(V3(-1, 0, 0), 4);
  RecordingViewport front(2, 0.01);
  BBox2D<double> box;
  ASSERT_TRUE(z.CalcVptBox(box, front));
  EXPECT_EQ(box.min, Vec2<double>(-1, 0));
  EXPECT_EQ(box.max, Vec2<double>(1, 2));
  RecordingViewport none(-1, 0.01);
  EXPECT_FALSE(z.CalcVptBox(box, none));
}

}  // namespace

}  // namespace zone_test
