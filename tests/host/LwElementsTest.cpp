/*
 * Drives the reading and writing of host elements against a host held in memory. A typical test
 * puts points, polygons and tags into the host, reads them into an LwElements through an open
 * edit, turns them into curves, surfaces, faces or shape instances, writes those through the same
 * edit, and commits before it looks at the host again. The fixture holds that one edit and the
 * global lookup, and the box, UV and curve fixtures add a ready mesh to it. Further tests feed
 * malformed tag texts and expect a null result in place of an element.
 */
#include "host/LwElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <array>
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"

namespace {

// A host with its global lookup bound, and one open edit.
class LwElementsTest : public ::testing::Test {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  memhost::Edit* edit = nullptr;

  void SetUp() override {
    old = globalm;
    globalm = &memhost::Host::Global;
  }
  // An edit that a test leaves open is committed here, while the host lookup is still bound; the
  // old lookup then goes back. Failures are read last, so anything noted during the commit counts
  // against the test too.
  void TearDown() override {
    if (edit && !edit->finished) host.CommitEdit(edit);
    globalm = old;
    EXPECT_EQ(host.Failures(), "");
  }
  // Opens the edit on the first call and hands out the same one until Keep() clears it. Tests can
  // therefore call Op() for each read and still work in a single edit. The pointer belongs to that
  // edit, so an LwElements used after Keep() needs a new one.
  st_MeshEditOp* Op() {
    if (!edit) edit = host.BeginEdit(0, false);
    return &edit->op;
  }
  // Commits and forgets the edit, so the next Op() begins another. Tests call it before they check
  // live points and polygons. It needs an open edit: edit is passed on without a test for null.
  void Keep() {
    host.CommitEdit(edit);
    edit = nullptr;
  }
  // Adds the points in the order given and returns their ids in that order, so a test can name
  // corners by position. The layer here counts from 0, unlike the layer numbers given to
  // SetLayers: index 2 is layer 3.
  std::vector<st_GCoreVertex*> Pts(std::vector<std::array<double, 3>> const& ps, int layer = -1) {
    std::vector<st_GCoreVertex*> out;
    for (auto& p : ps) out.push_back(host.AddPoint(p[0], p[1], p[2], layer));
    return out;
  }
};

TEST(LwElementsMask, ListedLayersOnlyWithRoomAbove) {
  struct Case {
    const char* text;
    int size;
    std::vector<int> set;
  };
  // The mask has 128 entries more than the highest layer listed, and layer n sets entry n - 1. "1
  // 3" gives 128 + 3 = 131 entries with 0 and 2 set. A word that is not wholly a positive number
  // is skipped: "2x 5" sets just entry 4, and "-4" or an empty text leaves the plain 128.
  const Case cases[] = {{"0", 128, {}}, {"1 3", 131, {0, 2}}, {"x 2", 130, {1}}, {"-4", 128, {}}, {"", 128, {}}, {"2x 5", 133, {4}}};
  for (auto& c : cases) {
    DynamicArray<char> mask;
    LwElements::BuildLayerMask(c.text, mask);
    ASSERT_EQ(mask.count, c.size) << c.text;
    int ones = 0;
    for (int i = 0; i < mask.count; ++i) ones += mask.items[i] == 1;
    EXPECT_EQ(ones, int(c.set.size())) << c.text;
    for (int i : c.set) EXPECT_EQ(mask.items[i], 1) << c.text;
  }
}

// Layer 1 (foreground): a face, a 'CURV', a 'CUR2', a 'WDIM' on the face's first edge and an
// 'SHP3'; point p0 selected. Layer 3 (background): a selected triangle whose points are not.
// Layer 200 of 201: one lone point.
TEST_F(LwElementsTest, ReadsByModeTypeAndSelector) {
  host.SetLayers(201, {1}, {3});
  auto f = Pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  auto c = Pts({{0, 0, 1}, {1, 0, 1}, {2, 1, 1}, {3, 0, 1}});
  auto n = Pts({{0, 0, 2}, {1, 0, 2}});
  auto s = Pts({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {5, 0, 1}});
  auto b = Pts({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, 2);
  Pts({{9, 9, 9}}, 199);
  host.AddPolygon(HS_FACE, f);
  host.AddPolygon(HS_CURV, c);
  host.AddPolygon(HS_CUR2, n);
  host.AddPolygon(HS_WDIM, {f[0], f[1]}, "Dimension");
  host.AddPolygon(HS_SHP3, s);
  st_GCorePolygon* tri = host.AddPolygon(HS_FACE, b, nullptr, 2);
  host.SelectPolygon(tri, true);
  host.SelectPoint(f[0], true);

  struct Case {
    int mode, type, layer, points, polygons;
  };
  // The foreground holds 3 + 4 + 2 + 4 = 13 points and 5 polygons; with the background triangle
  // that makes 16 and 6. The lone point in layer 200 is in none of the counts. A type filter
  // narrows the polygons but not the points in mode 0. In mode 1 the one selected point and the
  // three corners of the selected triangle give 4 points, and asking for 'CUR2' leaves just the
  // selected point.
  const Case cases[] = {
      {0, 0, 0, 13, 5},        {0, int(LW_CUR2), 0, 13, 1}, {0, 0, 1, 13, 5},
      {0, 0, 3, 16, 6},        {0, 0, 4, 16, 6},            {0, int(LW_FACE), 4, 16, 2},
      {1, 0, 3, 4, 1},         {1, int(LW_CUR2), 3, 1, 0},  {1, 0, 4, 4, 1},
      {3, 0, 0, 13, 5},        {3, int(LW_SHP3), 3, 15, 1},
  };
  for (auto& k : cases) {
    LwElements e;
    e.AddLwMesh(k.mode, k.type, k.layer, Op());
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << " type " << k.type << " layer " << k.layer);
    EXPECT_EQ(e.inPnts.count, k.points);
    ASSERT_EQ(e.polIds.count, k.polygons);
    ASSERT_EQ(e.inElems.count, k.polygons);
    EXPECT_EQ(e.pntIds.count, e.inPnts.count);
    // Every corner is tied to the point of its own id, at the host's position.
    for (int p = 0; p < e.polIds.count; ++p) {
      const memhost::Polygon* hp = host.PolygonOf(e.polIds.items[p]);
      ASSERT_EQ(int(hp->points.size()), e.inElems.items[p]->count);
      for (int j = 0; j < e.inElems.items[p]->count; ++j) {
        const int i = e.inElems.items[p]->items[j];
        // Corners hold indices into the read points, not host ids, so each is followed back
        // through pntIds to the id that the host has for that corner.
        EXPECT_EQ(e.pntIds.items[i], hp->points[j]);
        EXPECT_EQ(e.inPnts.items[i].x, host.PointOf(hp->points[j])->pos[0]);
      }
    }
  }
  // The selected triangle's corners are three distinct fetched points after the one selected.
  LwElements e;
  e.AddLwMesh(1, 0, 3, Op());
  ASSERT_EQ(e.inElems.count, 1);
  EXPECT_EQ(e.inElems.items[0]->items[0], 1);
  EXPECT_EQ(e.inElems.items[0]->items[1], 2);
  EXPECT_EQ(e.inElems.items[0]->items[2], 3);
  // Corners fetched for a polygon come on top of the points the host counts as selected, so that
  // count is too small as a size for the point arrays.
  EXPECT_GT(e.inPnts.count, edit->op.pointCount(edit->op.state, 3, 1));
}

// The read order makes the curve element 0, the face 1 and the dimension 2. The face uses p[0]
// twice, yet point 0 lists it once. Points 2 and 3 are also on the curve, but their lists hold
// just the face, because curves are left out of them.
TEST_F(LwElementsTest, PointListsHoldFacesAndDimensionsOnce) {
  host.SetLayers(1, {1});
  auto p = Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  host.AddPolygon(HS_CUR2, {p[2], p[3]});
  host.AddPolygon(HS_FACE, {p[0], p[1], p[2], p[0], p[3]});
  host.AddPolygon(HS_WDIM, {p[0], p[1]}, "Dimension");
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  ASSERT_EQ(e.pntElems.count, 4);
  auto list = [&](int i) { return std::vector<int>(e.pntElems.items[i]->items, e.pntElems.items[i]->items + e.pntElems.items[i]->count); };
  EXPECT_EQ(list(0), (std::vector<int>{1, 2}));
  EXPECT_EQ(list(1), (std::vector<int>{1, 2}));
  EXPECT_EQ(list(2), (std::vector<int>{1}));
  EXPECT_EQ(list(3), (std::vector<int>{1}));
  EXPECT_TRUE(e.IsNurbsCurve2(0));
  EXPECT_TRUE(e.IsFace(1));
}

// One read polygon, none of its points taken: every corner misses the (one-record) table.
TEST_F(LwElementsTest, SingleTriangleCornersAreFetched) {
  host.SetLayers(1, {1});
  auto p = Pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Selecting p[1] alone puts it first among the read points. The corners p[0] and p[2] are then
  // appended as the triangle is read, so its corner list in the order p[0], p[1], p[2] is 1, 0, 2.
  host.SelectPoint(p[1], true);
  host.SelectPolygon(host.AddPolygon(HS_FACE, p), true);
  LwElements e;
  e.AddLwMesh(1, 0, 0, Op());
  ASSERT_EQ(e.inPnts.count, 3);
  EXPECT_EQ(e.pntIds.items[0], p[1]);
  EXPECT_EQ(e.pntIds.items[1], p[0]);
  EXPECT_EQ(e.pntIds.items[2], p[2]);
  EXPECT_EQ(std::vector<int>(e.inElems.items[0]->items, e.inElems.items[0]->items + 3), (std::vector<int>{1, 0, 2}));
}

// A reader that has read nothing counts as dirty. After a read, a point added by another edit
// changes nothing, since what was read is still there; removing a polygon that was read makes the
// reader dirty.
TEST_F(LwElementsTest, DirtyOnlyWhenAReadElementIsGone) {
  host.SetLayers(1, {1});
  auto p = Pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  st_GCorePolygon* a = host.AddPolygon(HS_FACE, {p[0], p[1], p[2]});
  host.AddPolygon(HS_FACE, {p[1], p[3], p[2]});
  LwElements e;
  EXPECT_TRUE(e.CheckDirty());
  e.AddLwMesh(0, 0, 0, Op());
  EXPECT_FALSE(e.CheckDirty());
  Keep();
  memhost::Edit* other = host.BeginEdit(0, false);
  const double q[3] = {7, 7, 7};
  other->op.addPoint(other->op.state, q);
  host.CommitEdit(other);
  // The edit used for reading has been committed, so the reader gets the operation of the new edit
  // before it asks the host again.
  e.op = Op();
  EXPECT_FALSE(e.CheckDirty());
  Keep();
  other = host.BeginEdit(0, false);
  other->op.removePolygon(other->op.state, a);
  host.CommitEdit(other);
  e.op = Op();
  EXPECT_TRUE(e.CheckDirty());
}

// Expected value for the span from q1 to q2, worked out apart from the tested code. Each tangent
// weighs the two chords next to its point by the length of the other one; with equal chords, t1 is
// half of q2 - q0. At t = 0 the result is q1 and at t = 1 it is q2. Two neighbouring chords of
// zero length would divide by zero, so it is called with distinct points.
Vec3<double> Hermite(Vec3<double> q0, Vec3<double> q1, Vec3<double> q2, Vec3<double> q3, double t) {
  const double a = std::sqrt((q1 - q0).LengthSq()), b = std::sqrt((q2 - q1).LengthSq()), c = std::sqrt((q3 - q2).LengthSq());
  Vec3<double> t1 = ((q2 - q1) * a + (q1 - q0) * b) * (1 / (a + b));
  Vec3<double> t2 = ((q3 - q2) * b + (q2 - q1) * c) * (1 / (b + c));
  const double h00 = 2 * t * t * t - 3 * t * t + 1, h01 = -2 * t * t * t + 3 * t * t;
  const double h10 = t * t * t - 2 * t * t + t, h11 = t * t * t - t * t;
  return q1 * h00 + q2 * h01 + t1 * h10 + t2 * h11;
}

TEST_F(LwElementsTest, SplineCurveSamples) {
  host.SetLayers(1, {1});
  auto p = Pts({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
  auto d = Pts({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}});
  host.AddPolygon(HS_CURV, p);
  host.AddPolygon(HS_CURV, d);
  host.AddPolygon(HS_CURV, {p[0]});
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  VectorArray<Vec3<double>, double> out;
  // One step per span gives the curve's own points. With four steps, three spans give 3 * 4 + 1 =
  // 13 samples, the end point counted once. Sample 1 thus lies at t = 0.25 in the first span, and
  // sample 7 at t = 0.75 in the second.
  e.CalculateLWCurvePoints(out, 0, 1);
  ASSERT_EQ(out.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out.items[i].y, host.PointOf(p[i])->pos[1]);
  out.Reset();
  e.CalculateLWCurvePoints(out, 0, 4);
  ASSERT_EQ(out.count, 13);
  auto P = [&](int i) { return e.inPnts.items[i]; };
  // The first span has no point before it, so one is made up from the first three: 3 * (P0 - P1) +
  // P2. For (0,0,0), (1,2,0) and (3,2,1) that is (-3,-6,0) + (3,2,1) = (0,-4,1).
  const Vec3<double> e0 = (P(0) - P(1)) * 3.0 + P(2);
  const Vec3<double> s = Hermite(e0, P(0), P(1), P(2), 0.25);
  EXPECT_NEAR(out.items[1].x, s.x, 1e-12);
  EXPECT_NEAR(out.items[1].y, s.y, 1e-12);
  const Vec3<double> s2 = Hermite(P(0), P(1), P(2), P(3), 0.75);
  EXPECT_NEAR(out.items[7].z, s2.z, 1e-12);
  out.Reset();
  // This curve has doubled points at both ends, so some chords have length zero. The samples must
  // still be finite numbers, with no division by a zero length showing through.
  e.CalculateLWCurvePoints(out, 1, 3);
  for (int i = 0; i < out.count; ++i) EXPECT_TRUE(std::isfinite(out.items[i].x + out.items[i].y + out.items[i].z));
  out.Reset();
  // A curve of one point has no span and adds no samples.
  e.CalculateLWCurvePoints(out, 2, 3);
  EXPECT_EQ(out.count, 0);
}

// Three triangles share one new point and use the read points, of which one is moved. Each
// triangle takes its surface from a different source: the read element, the material, or the
// surface that is current in the host.
TEST_F(LwElementsTest, WritesWithoutBuildBegin) {
  host.SetLayers(1, {1});
  host.AddSurface("Red");
  auto p = Pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  host.AddPolygon(HS_FACE, p, "Src");
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  e.AddMatRGB(DynamicString<char>("Red"), Vec3<double>(1, 0, 0), 4);
  Points<double> pts;
  for (int i = 0; i < 3; ++i) pts.AddElemPoint(e.inPnts.items[i], i, 8);
  // Both the state and the position are set. The state is what marks a read point as changed; the
  // write then moves the host point in place and keeps its id, so the count of live points grows
  // by the new point alone.
  pts.pnts.items[1].state = kPntStateMoved;
  pts.pnts.items[1].pos = Vec3<double>(2, 0, 0);
  // The new point gets index 3, after the three read ones. All three faces name it, and the first
  // write creates it; the later ones find the same host id.
  const int n = pts.AddNewPoint(Vec3<double>(1, 1, 0), 8);
  const int a[3] = {0, 1, n}, b[3] = {1, 2, n}, c[3] = {2, 0, n};
  Pol f1(pts, a, 3), f2(pts, b, 3), f3(pts, c, 3);
  f1.elem = 0;        // the read face's surface
  f2.mat = 0;         // the material's name
  f3.sketch = 3;      // the current surface, and a sketch colour
  st_GCorePolygon* w1 = e.WriteFace(f1, 3);
  st_GCorePolygon* w2 = e.WriteFace(f2, 3);
  st_GCorePolygon* w3 = e.WriteFace(f3, 3);
  ASSERT_TRUE(w1 && w2 && w3);
  Keep();
  EXPECT_EQ(host.LivePoints().size(), 4u);  // the new point once, the moved one in place
  EXPECT_EQ(host.PointOf(p[1])->pos[0], 2.0);
  EXPECT_EQ(host.PolygonOf(w1)->points[0], p[0]);
  EXPECT_EQ(host.PolygonOf(w1)->points[2], host.PolygonOf(w2)->points[2]);
  EXPECT_STREQ(host.PolygonOf(w1)->surface, "Src");
  EXPECT_STREQ(host.PolygonOf(w2)->surface, "Red");
  EXPECT_STREQ(host.PolygonOf(w3)->surface, host.surfaceBuf);
  EXPECT_EQ(host.PolygonOf(w3)->tags.at(LW_COLR), "DkRed");
  EXPECT_EQ(host.PolygonOf(w1)->tags.count(LW_COLR), 0u);
  // Writing stores the new element index in the face. Indices go on after the polygons read, so
  // with one polygon read the three faces become 1, 2 and 3. This also replaces the 0 that chose
  // the surface "Src".
  EXPECT_EQ(f1.elem, 1);  // after the one polygon read
  EXPECT_EQ(f3.elem, 3);
}

// Point 0 of pts stands for read point 1, so the answer must follow the link kept with the point
// and not the index passed in. Nothing is created, which is why outPntIds stays empty.
TEST_F(LwElementsTest, UnchangedReadPointAnswersItsReadId) {
  host.SetLayers(1, {1});
  auto p = Pts({{0, 0, 0}, {1, 0, 0}});
  host.AddPolygon(HS_CUR2, p);
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  Points<double> pts;
  pts.AddElemPoint(e.inPnts.items[1], 1, 4);
  EXPECT_EQ(e.WritePnt(pts, 0), p[1]);  // unchanged read point without a build begin
  EXPECT_EQ(e.outPntIds.count, 0);
}

// A six-face box: corners 0..7, faces over them.
class LwBoxTest : public LwElementsTest {
 protected:
  std::vector<st_GCoreVertex*> p;
  // The base SetUp has to run first, because it binds the host lookup. The faces are added in
  // order, so face 0 is the bottom one over corners 0 to 3.
  void SetUp() override {
    LwElementsTest::SetUp();
    host.SetLayers(1, {1});
    p = Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    const int f[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (auto& q : f) host.AddPolygon(HS_FACE, {p[q[0]], p[q[1]], p[q[2]], p[q[3]]});
  }
};

// The removed bottom face is split along the diagonal 0 to 2 into two triangles over the same read
// points. Five faces stay and two are added, giving 7. All 8 corners must live on: no polygon may
// be left with a corner whose point is gone.
TEST_F(LwBoxTest, RemovedFaceReplacedOverItsCorners) {
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  e.Remove(0);
  Points<double> pts;
  for (int i = 0; i < 4; ++i) pts.AddElemPoint(e.inPnts.items[i], i, 4);
  const int a[3] = {0, 3, 2}, b[3] = {0, 2, 1};
  Pol t1(pts, a, 3), t2(pts, b, 3);
  ASSERT_TRUE(e.WriteFace(t1, 2));
  ASSERT_TRUE(e.WriteFace(t2, 2));
  Keep();
  EXPECT_EQ(host.LivePoints().size(), 8u);
  auto pols = host.LivePolygons();
  ASSERT_EQ(pols.size(), 7u);
  for (auto* q : pols)
    for (auto* v : q->points) EXPECT_TRUE(host.PointOf(v) && host.PointOf(v)->alive);
}

// Everything is removed before the write, yet the new triangle uses read points 0 to 2. Those
// three stay alive under their old ids, while the other five go with the faces.
TEST_F(LwBoxTest, RemoveAllKeepsPointsWrittenOver) {
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  e.RemoveAll();
  Points<double> pts;
  for (int i = 0; i < 3; ++i) pts.AddElemPoint(e.inPnts.items[i], i, 4);
  const int a[3] = {0, 1, 2};
  Pol t(pts, a, 3);
  ASSERT_TRUE(e.WriteFace(t, 1));
  Keep();
  auto live = host.LivePoints();
  ASSERT_EQ(live.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(live[i]->id, p[i]);
  EXPECT_EQ(host.LivePolygons().size(), 1u);
}

// Removing element 1 takes its two points along, as no other element uses them. The face keeps its
// three points.
TEST_F(LwElementsTest, CurveRemovedAloneLosesItsPoints) {
  host.SetLayers(1, {1});
  auto f = Pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  host.AddPolygon(HS_FACE, f);
  host.AddPolygon(HS_CUR2, Pts({{0, 0, 3}, {1, 0, 3}}));
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  e.Remove(1);
  Keep();
  EXPECT_EQ(host.LivePoints().size(), 3u);
  EXPECT_EQ(host.LivePolygons().size(), 1u);
  LwElements none;
  // A reader that was never given an edit has nothing to remove from, so both calls must simply
  // return.
  none.Remove(0);  // no edit: nothing
  none.RemoveAll();
}

TEST_F(LwElementsTest, SketchColourSelectionAndMaterials) {
  host.SetLayers(1, {1});
  host.AddSurface("Dark", 0.25, 0.5, 0.75);
  auto p = Pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  st_GCorePolygon* a = host.AddPolygon(HS_FACE, p, "Dark");
  st_GCorePolygon* b = host.AddPolygon(HS_FACE, p, "Dark");
  host.AddPolygon(HS_FACE, p);
  // Colour tags are matched with their exact spelling: "Orang" answers row 11, while "orange"
  // answers -1, the same as a polygon without a tag.
  host.SetTag(a, LW_COLR, "Orang");
  host.SetTag(b, LW_COLR, "orange");
  host.SelectPolygon(b, true);
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  EXPECT_EQ(e.SketchColor(0), 11);
  EXPECT_EQ(e.SketchColor(1), -1);
  EXPECT_EQ(e.SketchColor(2), -1);
  EXPECT_FALSE(e.IsElemSel(0));
  EXPECT_TRUE(e.IsElemSel(1));
  DynamicArray<int> m, second;
  // Gives one material index per polygon, and each surface name makes one material. The two "Dark"
  // polygons share index 0 and the third, on another surface, gets 1. The second list holds -1
  // where a polygon has no second material.
  e.ReadMat(m, second);
  ASSERT_EQ(m.count, 3);
  EXPECT_EQ(m.items[0], 0);
  EXPECT_EQ(m.items[1], 0);
  EXPECT_EQ(m.items[2], 1);
  EXPECT_EQ(second.items[2], -1);
  ASSERT_EQ(e.mats.count, 2);
  EXPECT_STREQ(e.mats.items[0]->NameP(), "Dark");
  EXPECT_EQ(e.mats.items[0]->colour.y, 0.5);
  e.SetElemSelection(0, 1);
  EXPECT_TRUE(e.IsElemSel(0));
}

}  // namespace

namespace {

// A quad with a UV map "uv" (own values at every corner, a polygon value at corner 2) and a map
// "empty" without values.
class LwUvTest : public LwElementsTest {
 protected:
  std::vector<st_GCoreVertex*> p;
  st_GCorePolygon* quad = nullptr;
  int uv = -1;
  // The point values are (0, 0.5) to (3, 0.5). Corner 2 also gets (9, 9) for the quad alone, so a
  // test can tell which of the two values was used: x is 2 from the point and 9 from the polygon.
  void SetUp() override {
    LwElementsTest::SetUp();
    host.SetLayers(1, {1});
    p = Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    quad = host.AddPolygon(HS_FACE, p);
    uv = host.AddVMap(HS_TXUV, "uv", 2);
    host.AddVMap(HS_TXUV, "empty", 2);
    for (int i = 0; i < 4; ++i) host.SetValue(p[i], uv, {float(i), 0.5f});
    host.SetPolyValue(p[2], quad, uv, {9, 9});
  }
};

// ReadUv fills maps for the polygons already in polys, so the quad is acquired and handed over
// first, with elem telling which read polygon it came from. The map "empty" has no values and is
// dropped. Corner 1 gives its point value, x = 1, while at corner 2 the polygon's own value wins
// with x = 9.
TEST_F(LwUvTest, ReadKeepsMapsWithValues) {
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  Polys polys(e);
  DynamicArray<int> map;
  for (int i = 0; i < e.inPnts.count; ++i) map.Add(-1, 4);
  Pol* pol = e.AcquirePolygon(polys.pnts, 0, map);
  ASSERT_NE(pol, nullptr);
  ASSERT_EQ(pol->elem, 0);
  polys.pols.AddOwned(pol, 1);
  e.ReadUv(polys);
  ASSERT_EQ(polys.uvMaps.count, 1);
  const UVMapD& m = *polys.uvMaps.items[0];
  EXPECT_STREQ(m.name.Text(), "uv");
  ASSERT_EQ(m.pols.count, 1);
  ASSERT_EQ(m.pols.items[0]->count, 4);
  EXPECT_EQ(m.values.items[m.pols.items[0]->items[1]].x, 1.0);
  EXPECT_EQ(m.values.items[m.pols.items[0]->items[2]].x, 9.0);
}

// The first face gets four value indices for four corners, the second four for three corners. A
// list that does not match its face is skipped as a whole, while the face itself is still written.
TEST_F(LwUvTest, WriteSkipsListsOfTheWrongLength) {
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  Points<double> pts;
  for (int i = 0; i < 4; ++i) pts.AddNewPoint(e.inPnts.items[i], 4);
  Container<Pol> pols;
  const int a[4] = {0, 1, 2, 3}, b[3] = {0, 1, 2};
  pols.AddOwned(new Pol(pts, a, 4), 2);
  pols.AddOwned(new Pol(pts, b, 3), 2);
  UVMaps maps;
  auto* m = new UVMapD("out");
  for (int i = 0; i < 4; ++i) m->AddValue(Vec2<double>(i, 2 * i), 4);
  DynamicArray<int>& l0 = m->pols.AddEmptyM(2);
  for (int i = 0; i < 4; ++i) l0.Add(i, 4);
  DynamicArray<int>& l1 = m->pols.AddEmptyM(2);
  for (int i = 0; i < 4; ++i) l1.Add(i, 4);  // four values for three corners
  maps.AddOwned(m, 1);
  e.WritePolys(pols, maps, nullptr);
  Keep();
  const int out = host.object().vmaps.size() - 1;
  // The polygon that was read has index 0, so the written faces are at 1 and 2. Value i is (i,
  // 2i), hence corner 3 of the first face holds (3, 6).
  const memhost::Polygon* w0 = host.PolygonOf(e.outPolIds.items[1]);
  const memhost::Polygon* w1 = host.PolygonOf(e.outPolIds.items[2]);
  ASSERT_TRUE(w0 && w1);
  EXPECT_EQ(host.object().Values(*w0).size(), 4u);
  EXPECT_EQ(host.object().Values(*w0).at({out, w0->points[3]}), (std::vector<float>{3, 6}));
  EXPECT_TRUE(host.object().Values(*w1).empty());
}

// Both copies are made straight through the edit, and the maps of the read mesh are then carried
// over to them. The vertex list holds the read points in read order, once per copy, so entry j
// belongs to copy j / 4 and comes from source point j % 4.
TEST_F(LwUvTest, OldMapsFollowTwoCopies) {
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  DynamicArray<st_GCoreVertex*> verts;
  DynamicArray<st_GCorePolygon*> pols;
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 4; ++i) verts.Add(e.WritePnt(e.inPnts.items[i] + Vec3<double>(0, 0, c + 1)), 8);
    std::vector<st_GCoreVertex*> v(verts.items + 4 * c, verts.items + 4 * c + 4);
    pols.Add(edit->op.addFace(edit->op.state, nullptr, 4, v.data()), 2);
  }
  e.WriteOldPntMaps(verts, pols);
  Keep();
  for (int j = 0; j < 8; ++j) {
    const memhost::Point* q = host.PointOf(verts.items[j]);
    const memhost::Polygon* pol = host.PolygonOf(pols.items[j / 4]);
    // Corner 2 had a value for the quad alone, so its copy has to hold (9, 9) for the copied
    // polygon. The other corners carry point values.
    if (j % 4 == 2) {
      EXPECT_EQ(host.object().Values(*pol).at({uv, verts.items[j]}), (std::vector<float>{9, 9})) << j;
    } else {
      EXPECT_EQ(host.object().Values(*q).at(uv), (std::vector<float>{float(j % 4), 0.5f})) << j;
    }
  }
  LwElements none;
  none.op = Op();
  none.WriteOldPntMaps(verts, pols);  // no read points: nothing
}

}  // namespace

#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"

namespace {

// Makes a text from raw character codes, for expected texts written out by hand and for codes a
// writer would not give. The results reach the host as C strings, so a code of 0 would end the
// text early.
std::string Codes(std::initializer_list<int> c) {
  std::string s;
  for (int x : c) s += char(x);
  return s;
}

// Ints and Dbls write through the same string class as the product code. Texts built with them
// follow its format, and a test can then spoil a single number in them.
std::string Ints(std::initializer_list<unsigned> v) {
  LWChunkString t;
  for (unsigned x : v) t.AddUInt(x);
  return t.Text();
}

std::string Dbls(std::initializer_list<double> v) {
  LWChunkString t;
  for (double x : v) t.AddDouble(x);
  return t.Text();
}

// One line written and read back, with the texts checked code by code. This test pins the format
// itself; tests that build their texts with Ints and Dbls would not notice if the encoding changed
// on both sides.
TEST_F(LwElementsTest, OneLineCurveTexts) {
  host.SetLayers(1, {1});
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  Points<double> pts;
  const int a = pts.AddNewPoint(Vec3<double>(0, 0, 0), 2), b = pts.AddNewPoint(Vec3<double>(1, 0, 0), 2);
  Cur cur(pts, new LineSegment<double>(pts, a, b), 4);
  st_GCorePolygon* pol = e.DrawNCur2(pts, cur);
  ASSERT_NE(pol, nullptr);
  Keep();
  const memhost::Polygon* hp = host.PolygonOf(pol);
  EXPECT_EQ(hp->type, HS_CUR2);
  EXPECT_EQ(hp->points.size(), 2u);
  // One segment of two points gives the whole numbers 1 and 2, coded 65 and 66. The knot text is
  // degree 1 and then the knots 0, 0, 1, 1, coded 32 and 33. Both weights are 1, so they are 33 as
  // well.
  EXPECT_EQ(hp->tags.at(NURB), Codes({65, 66}));
  EXPECT_EQ(hp->tags.at(NKNT), Codes({65, 32, 32, 33, 33}));
  EXPECT_EQ(hp->tags.at(NWGT), Codes({33, 33}));
  EXPECT_EQ(hp->tags.at(LW_COLR), "Purple");
  EXPECT_EQ(hp->tags.count(CHCK), 0u);
  LwElements r;
  r.AddLwMesh(0, 0, 0, Op());
  Points<double> back;
  DynamicArray<int> map;
  Cur* c = r.AcquireNCur2(back, 0, map);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->Seg().count, 1);
  EXPECT_EQ(c->Seg().items[0]->Degree(), 1);
  EXPECT_EQ(c->sketchColor, 4);
  EXPECT_EQ(back.pnts.count, 2);
  delete c;
}

// Two cubic segments over 7 points, the joint shared; texts made by hand.
class LwCurveTest : public LwElementsTest {
 protected:
  st_GCorePolygon* pol = nullptr;
  std::vector<st_GCoreVertex*> p;
  void SetUp() override {
    LwElementsTest::SetUp();
    host.SetLayers(1, {1});
    // The polygon lists p[3] twice, as the end of one segment and the start of the next, so it has
    // 8 corners over 7 points. The first text gives the segment count and the points per segment:
    // 2, 4, 4. Each cubic then has its degree and 4 + 3 + 1 = 8 knots, and the weights run over
    // all 8 corners.
    p = Pts({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, -1, 0}, {5, -1, 0}, {6, 0, 0}});
    pol = host.AddPolygon(HS_CUR2, {p[0], p[1], p[2], p[3], p[3], p[4], p[5], p[6]}, "Nurbs Curve");
    host.SetTag(pol, NURB, Ints({2, 4, 4}).c_str());
    host.SetTag(pol, NKNT, (Ints({3}) + Dbls({0, 0, 0, 0, 1, 1, 1, 1}) + Ints({3}) + Dbls({0, 0, 0, 0, 1, 1, 1, 1})).c_str());
    host.SetTag(pol, NWGT, Dbls({1, 0.5, 0.5, 1, 1, 2, 2, 1}).c_str());
  }
};

// The doubled corner must come back as one point that both segments name, so 7 points and not 8.
// Weight 1 of the second segment is entry 4 + 1 = 5 of the weight text, which is 2.
TEST_F(LwCurveTest, TwoCubicsShareTheirJointAndRoundTrip) {
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  Points<double> pts;
  DynamicArray<int> map;
  Cur* c = e.AcquireNCur2(pts, 0, map);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->Seg().count, 2);
  EXPECT_EQ(pts.pnts.count, 7);
  EXPECT_EQ(c->Seg().items[0]->Pnt(3), c->Seg().items[1]->Pnt(0));
  EXPECT_EQ(c->Seg().items[1]->Weight(1), 2.0);
  // Written again (points moved by nothing: state 0 answers the read ids), the texts agree.
  st_GCorePolygon* w = e.DrawNCur2(pts, *c);
  ASSERT_NE(w, nullptr);
  Keep();
  const memhost::Polygon* hw = host.PolygonOf(w);
  const memhost::Polygon* hp = host.PolygonOf(pol);
  EXPECT_EQ(hw->points, hp->points);
  for (uint32_t t : {NURB, NKNT, NWGT}) EXPECT_EQ(hw->tags.at(t), hp->tags.at(t));
  EXPECT_EQ(host.LivePoints().size(), 7u);
  delete c;
}

TEST_F(LwCurveTest, MalformedTextsGiveNoCurve) {
  const std::string knots = Ints({3}) + Dbls({0, 0, 0, 0, 1, 1, 1, 1});
  struct Case {
    const char* what;
    uint32_t tag;
    std::string text;
  };
  // Each case spoils one text and leaves the other two valid, so a refusal comes from that text.
  // "Count beyond the points" asks for 4 + 5 = 9 corners of the 8 there are, and five segments of
  // two points ask for 10. A cubic segment has 4 points, too few for degree 4, which needs 5.
  const Case cases[] = {
      {"no segments", NURB, Ints({0})},
      {"count beyond the points", NURB, Ints({2, 4, 5})},
      {"more segments than points allow", NURB, Ints({5, 2, 2, 2, 2, 2})},
      {"length character out of range", NURB, Codes({2, 4, 4})},
      {"length past the text", NURB, Codes({34, 66})},
      {"degree 0", NKNT, Ints({0}) + Dbls({0, 1, 1, 1}) + knots},
      {"degree 4", NKNT, Ints({4}) + Dbls({0, 0, 0, 0, 0, 1, 1, 1, 1}) + knots},
      {"more knots than text", NKNT, knots + Ints({3}) + Dbls({0, 0, 0})},
      {"decreasing knots", NKNT, knots + Ints({3}) + Dbls({0, 0, 0, 1, 0, 1, 1, 1})},
      {"truncated double", NKNT, knots + Ints({3}) + Dbls({0, 0, 0, 0.5}).substr(0, 8)},
      {"NaN knot", NKNT, knots + Ints({3}) + Dbls({0, 0, 0, NAN, 1, 1, 1, 1})},
      {"zero weight", NWGT, Dbls({1, 0, 1, 1, 1, 1, 1, 1})},
      {"negative weight", NWGT, Dbls({1, 1, 1, 1, -1, 1, 1, 1})},
      {"too few weights", NWGT, Dbls({1, 1, 1, 1, 1})},
      {"control character", NWGT, Codes({33, 33, 33, 5, 33, 33, 33, 33})},
  };
  for (auto& k : cases) {
    // The valid text is kept and set again after each case, or the next case would fail for the
    // reason of this one. Deleting c is harmless when it is null as expected.
    const std::string valid = host.PolygonOf(pol)->tags.at(k.tag);
    host.SetTag(pol, k.tag, k.text.c_str());
    LwElements e;
    e.AddLwMesh(0, 0, 0, Op());
    Points<double> pts;
    DynamicArray<int> map;
    Cur* c = e.AcquireNCur2(pts, 0, map);
    EXPECT_EQ(c, nullptr) << k.what;
    delete c;
    Keep();
    host.SetTag(pol, k.tag, valid.c_str());
  }
}

}  // namespace

#include "geometry/surfaces/FSurf.h"

namespace {

// A square with a square hole, lines only.
TEST_F(LwElementsTest, FaceSurfaceWithAHoleRoundTrips) {
  // The hole runs round the other way from the outer square. Each ring adds its own four points,
  // and each line names its two end points, so the surface has 8 points and 16 corners.
  host.SetLayers(1, {1});
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  Points<double> pts;
  FSurf surf(pts);
  surf.points = &pts;
  const double outer[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, inner[4][2] = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
  for (auto* ring : {outer, inner}) {
    NurbsCurve<double>* loop = surf.AddEmptyCurM(2);
    int id[4];
    for (int k = 0; k < 4; ++k) id[k] = pts.AddNewPoint(Vec3<double>(ring[k][0], ring[k][1], 0), 8);
    // The remainder closes the ring: for k = 3 the line runs from id[3] back to id[0]. The closed
    // state is refreshed after the last line, when both ends of the loop are known.
    for (int k = 0; k < 4; ++k) loop->AddLineSeg(id[k], id[(k + 1) % 4], 4);
    loop->RefreshClosed();
  }
  surf.sketch = 12;
  st_GCorePolygon* pol = e.WriteFSurf(pts, surf);
  ASSERT_NE(pol, nullptr);
  Keep();
  const memhost::Polygon* hp = host.PolygonOf(pol);
  EXPECT_EQ(hp->type, HS_WSUR);
  EXPECT_EQ(hp->points.size(), 16u);  // two points per line segment
  EXPECT_EQ(host.LivePoints().size(), 8u);
  EXPECT_EQ(hp->tags.at(CHCK), Ints({16}));
  // The leading 1 marks a surface made of loops; a grid surface has 0 there. Then come the 2
  // loops, and for each its 4 segments with 2 points apiece. The corner count 16 is kept in a
  // separate check text.
  EXPECT_EQ(hp->tags.at(NURB), Ints({1, 2, 4, 2, 2, 2, 2, 4, 2, 2, 2, 2}));
  EXPECT_EQ(hp->tags.at(LW_COLR), "White");

  LwElements r;
  r.AddLwMesh(0, 0, 0, Op());
  Points<double> back;
  DynamicArray<int> map;
  Surf* s = r.AcquireSurf(back, 0, map);
  auto* f = dynamic_cast<FSurf*>(s);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->loops.count, 2);
  EXPECT_EQ(f->loops.items[1]->Seg().count, 4);
  EXPECT_EQ(back.pnts.count, 8);
  EXPECT_EQ(f->sketch, 12);
  EXPECT_EQ(f->elem, 0);
  delete s;

  // Without 'CHCK' it still reads; a 'CHCK' that differs from the point count does not.
  host.SetTag(pol, CHCK, nullptr);
  // The pass without the check text has to come first, since the second pass sets one. Each pass
  // commits its edit, so the next reader begins with a fresh one.
  for (const char* check : {(const char*)nullptr, "O"}) {
    if (check) host.SetTag(pol, CHCK, check);
    LwElements q;
    q.AddLwMesh(0, 0, 0, Op());
    Points<double> pp;
    DynamicArray<int> m;
    Surf* got = q.AcquireSurf(pp, 0, m);
    EXPECT_EQ(got != nullptr, check == nullptr);
    delete got;
    Keep();
  }
}

}  // namespace

#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

// A 3 x 3 biquadratic grid, texts by hand.
TEST_F(LwElementsTest, GridSurfaceRoundTripsAndRefusesBadCounts) {
  host.SetLayers(1, {1});
  std::vector<st_GCoreVertex*> p;
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 3; ++v) p.push_back(host.AddPoint(u, v, (u == 1 && v == 1) ? 1 : 0));
  // Corners run through v first and then u, so grid[u][v] is corner 3 * u + v and the raised
  // centre is corner 4. The texts give 0 for a grid, 3 rows and 3 columns, then degree 2 with 3 +
  // 2 + 1 = 6 knots for each direction.
  st_GCorePolygon* pol = host.AddPolygon(HS_WSUR, p);
  const std::string knots = Ints({2}) + Dbls({0, 0, 0, 1, 1, 1}) + Ints({2}) + Dbls({0, 0, 0, 1, 1, 1});
  host.SetTag(pol, NURB, Ints({0, 3, 3}).c_str());
  host.SetTag(pol, NKNT, knots.c_str());
  host.SetTag(pol, NWGT, Dbls({1, 1, 1, 1, 2, 1, 1, 1, 1}).c_str());
  host.SetTag(pol, CHCK, Ints({9}).c_str());
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  Points<double> pts;
  DynamicArray<int> map;
  Surf* s = e.AcquireSurf(pts, 0, map);
  auto* n = dynamic_cast<NSurf*>(s);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->surf.object->grid.nU, 3);
  EXPECT_EQ(n->surf.object->grid[1][1].pw.w, 2.0);
  // Grid points are kept multiplied by their weight: the centre has z = 1 and weight 2, so 2 is
  // stored. Writing has to divide again, or the points would not match the read ones in the check
  // of the corner list below.
  EXPECT_EQ(n->surf.object->grid[1][1].pw.z, 2.0);
  st_GCorePolygon* w = e.WriteNSurf(pts, *n);
  ASSERT_NE(w, nullptr);
  Keep();
  for (uint32_t t : {NURB, NKNT, NWGT, CHCK}) EXPECT_EQ(host.PolygonOf(w)->tags.at(t), host.PolygonOf(pol)->tags.at(t));
  EXPECT_EQ(host.PolygonOf(w)->points, p);
  delete s;

  struct Case {
    const char* what;
    uint32_t tag;
    std::string text;
  };
  // Three rows by four columns need 12 corners of the 9 there are. The product 65536 * 65536 is 2
  // to the power 32, which is 0 in 32 bits, so a check on a wrapped product would let it through.
  // Two rows are too few for degree 2, which needs 3. The cut knot text ends after the second
  // degree and one knot.
  const Case cases[] = {
      {"R x C beyond the points", NURB, Ints({0, 3, 4})},
      {"huge R x C", NURB, Ints({0, 65536, 65536})},
      {"R below the degree's need", NURB, Ints({0, 2, 3})},
      {"degree 0", NKNT, Ints({0}) + Dbls({0, 0, 0, 1}) + knots},
      {"knots short", NKNT, knots.substr(0, 9)},
      {"NaN weight", NWGT, Dbls({1, 1, 1, 1, NAN, 1, 1, 1, 1})},
  };
  // With the check text gone, each refusal has to come from the other three texts.
  host.SetTag(pol, CHCK, nullptr);
  for (auto& k : cases) {
    const std::string valid = host.PolygonOf(pol)->tags.at(k.tag);
    host.SetTag(pol, k.tag, k.text.c_str());
    LwElements r;
    r.AddLwMesh(0, 0, 0, Op());
    Points<double> pp;
    DynamicArray<int> m;
    Surf* got = r.AcquireSurf(pp, 0, m);
    EXPECT_EQ(got, nullptr) << k.what;
    delete got;
    Keep();
    host.SetTag(pol, k.tag, valid.c_str());
  }
}

}  // namespace

namespace {

// This older kind keeps its weights in a vertex map and has no segment counts. A negative weight
// marks a joint: with 1, 1, -1, 1, 1 the five points split into 0 to 2 and 2 to 4, sharing point
// 2. The sign is just the mark, so the weight there reads as 1.
TEST_F(LwElementsTest, OlderCurveSplitsAtNegativeWeights) {
  host.SetLayers(1, {1});
  auto p = Pts({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
  st_GCorePolygon* pol = host.AddPolygon(HS_WCUR, p);
  host.SetTag(pol, LW_COLR, "Gray");
  const int w = host.AddVMap(HS_WGHT, "NURBS Weight", 1);
  const float weights[5] = {1, 1, -1, 1, 1};
  for (int i = 0; i < 5; ++i) host.SetValue(p[i], w, {weights[i]});
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  Points<double> pts;
  DynamicArray<int> map;
  Cur* c = e.AcquireNCurlegacy(pts, 0, map);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->Seg().count, 2);
  EXPECT_EQ(c->Seg().items[0]->Count(), 3);
  EXPECT_EQ(c->Seg().items[1]->Count(), 3);
  EXPECT_EQ(c->Seg().items[0]->Pnt(2), c->Seg().items[1]->Pnt(0));
  EXPECT_EQ(c->Seg().items[0]->Weight(2), 1.0);
  EXPECT_EQ(c->sketchColor, 6);
  EXPECT_EQ(pts.pnts.count, 5);
  delete c;
}

}  // namespace

#include "foundation/containers/WrapIndex.h"
#include "mesh/ShpInst.h"

namespace lw_elements_test {

namespace {

// The instance is stored as a polygon whose points carry the frame: the origin, the ends of the
// three axes scaled by the size, and then the extra points, here 4 + 1 = 5. The other fields go
// into tags. Writing the same instance twice must give equal positions and equal texts, so a write
// may not alter what it is given.
TEST_F(LwElementsTest, ShapeInstancesRoundTrip) {
  host.SetLayers(1, {1});
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  CSys<double> cs;
  cs.O = Vec3<double>(1, 2, 3);
  cs.I = Vec3<double>(0, 1, 0);
  cs.J = Vec3<double>(-1, 0, 0);
  cs.K = Vec3<double>(0, 0, 1);
  VectorArray<Vec3<double>, double> extra;
  extra.Add(Vec3<double>(5, 5, 5), 1);
  const Vec4<double> big(1e20, -1e20, 0.5, 2);
  ShpInst win(cs, Vec3<double>(2, 3, 4), &extra, &big, e_LibType(3), "Windows", "Arch.shp");
  win.collType = 2;
  win.collScale = 0.5;
  const int a = e.WriteShpInst(win), b = e.WriteShpInst(win);
  ASSERT_GE(a, 0);
  ASSERT_EQ(b, a + 1);
  Keep();
  const memhost::Polygon* pa = host.PolygonOf(e.outPolIds.items[a]);
  const memhost::Polygon* pb = host.PolygonOf(e.outPolIds.items[b]);
  ASSERT_EQ(pa->points.size(), 5u);
  for (int k = 0; k < 5; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(host.PointOf(pa->points[k])->pos[c], host.PointOf(pb->points[k])->pos[c]);
  // The origin's y is 2 and the first axis (0, 1, 0) has size 2, so its end lies at y = 4.
  EXPECT_EQ(host.PointOf(pa->points[1])->pos[1], 4.0);  // origin + I * 2
  EXPECT_EQ(pa->tags.at(LW_SCOR), pb->tags.at(LW_SCOR));
  // The huge corner values make a text longer than 64 characters, and 1e20 has to come back
  // unchanged from it.
  EXPECT_GT(pa->tags.at(LW_SCOR).size(), 64u);
  EXPECT_EQ(pa->tags.at(LW_SLIB), "3");
  EXPECT_EQ(pa->tags.at(LW_SDIR), "Windows");
  EXPECT_EQ(pa->tags.at(LW_SCOT), "2 0.500000");

  LwElements r;
  r.AddLwMesh(0, int(LW_SHP3), 0, Op());
  ASSERT_EQ(r.polIds.count, 2);
  ShpInst* s = r.acquireShpInst(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(int(s->libType), 3);
  EXPECT_EQ(s->polIndex, 0);
  EXPECT_EQ(s->corners.x, 1e20);
  EXPECT_EQ(s->corners.w, 2.0);
  EXPECT_EQ(s->size.y, 3.0);
  EXPECT_NEAR(s->cs.J.x, -1.0, 1e-15);
  EXPECT_EQ(s->points.count, 1);
  EXPECT_STREQ(s->part.Text(), "Arch.shp");
  EXPECT_EQ(s->collType, 2);
  EXPECT_EQ(s->collScale, 0.5);
  delete s;

  // Hand-set tags: types wrap into 0 to 10 and 0 to 3 for any sign; what does not read is missing.
  struct Case {
    const char *slib, *scor, *scot;
    int type;
    double corner;
    int coll;
  };
  // Library types wrap by 11: -12 becomes 10, as does -1. Collision types wrap by 4: -5 becomes 3
  // and 9 becomes 1. A number too large to read gives type -1, and "1 inf" drops the collision
  // type together with its scale. Corners are read back for type 3 and stay 0 for types 10 and 4.
  const Case cases[] = {{"-12", "1 2 3 4", "-5 2", 10, 0, 3},      {"-1", "1 2 3 4", "9 1", 10, 0, 1},
                        {"4", "nan 2 3 4", "1 inf", 4, 0, 0},       {"99999999999", nullptr, "x", -1, 0, 0},
                        {"3", "7 2 3 4", "2 1", 3, 7, 2},           {nullptr, nullptr, nullptr, -1, 0, 0}};
  for (auto& k : cases) {
    st_GCorePolygon* pol = r.polIds.items[1];
    host.SetTag(pol, LW_SLIB, k.slib);
    host.SetTag(pol, LW_SCOR, k.scor);
    host.SetTag(pol, LW_SCOT, k.scot);
    ShpInst* t = r.acquireShpInst(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(int(t->libType), k.type) << (k.slib ? k.slib : "none");
    EXPECT_EQ(t->corners.x, k.corner) << (k.scor ? k.scor : "none");
    EXPECT_EQ(t->collType, k.coll) << (k.scot ? k.scot : "none");
    delete t;
  }
  // The result lies from 0 to the length less 1 for negative input too: -12 + 22 = 10, -4 + 4 = 0
  // and -23 + 33 = 10.
  EXPECT_EQ(WrapIndex(-12, 11), 10);
  EXPECT_EQ(WrapIndex(-4, 4), 0);
  EXPECT_EQ(WrapIndex(-23, 11), 10);
}

// A window with corners, an element with two pivots and a fence with a collision cylinder come
// back as the instances written.
TEST_F(LwElementsTest, ShapeInstancesOfThreeKindsComeBackEqual) {
  // The three instances differ in which optional parts they carry. The frame is turned by 0.3
  // radians about the third axis, so its axes have fractions that do not survive by luck, as ones
  // and zeros could.
  host.SetLayers(1, {1});
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  CSys<double> cs;
  cs.O = Vec3<double>(1, -2, 0.5);
  const double a = 0.3;
  cs.I = Vec3<double>(std::cos(a), std::sin(a), 0);
  cs.J = Vec3<double>(-std::sin(a), std::cos(a), 0);
  cs.K = Vec3<double>(0, 0, 1);
  const Vec4<double> crn(0.1, 0.2, 0.3, 0.4);
  VectorArray<Vec3<double>, double> piv;
  piv.Add(Vec3<double>(1, 1, 1), 2);
  piv.Add(Vec3<double>(2, 1, 1), 2);
  ShpInst win(cs, Vec3<double>(1.2, 0.3, 1.5), nullptr, &crn, e_LibType(3), "Windows", "W.s3d");
  ShpInst elem(cs, Vec3<double>(0.5, 0.5, 0.5), &piv, &crn, e_LibType(8), "Elements", "E.s3d");
  ShpInst fence(cs, Vec3<double>(3, 0.1, 1), nullptr, nullptr, e_LibType(5), "Fences", "F.s3d");
  fence.collType = 3;
  fence.collScale = 0.5;
  const ShpInst* written[3] = {&win, &elem, &fence};
  for (auto* w : written) ASSERT_GE(e.WriteShpInst(*const_cast<ShpInst*>(w)), 0);
  Keep();
  const memhost::Polygon* pf = host.PolygonOf(e.outPolIds.items[2]);
  EXPECT_EQ(pf->tags.at(LW_SLIB), "5");
  EXPECT_EQ(pf->tags.at(LW_SCOT), "3 0.500000");
  EXPECT_EQ(host.PolygonOf(e.outPolIds.items[0])->tags.at(LW_SLIB), "3");
  EXPECT_EQ(host.PolygonOf(e.outPolIds.items[0])->tags.count(LW_SCOT), 0u);
  // The element of type 8 was given corner values, but they are not written, so its corners read
  // back as 0. The window, of type 3, keeps them.
  EXPECT_EQ(host.PolygonOf(e.outPolIds.items[1])->tags.count(LW_SCOR), 0u);

  LwElements r;
  r.AddLwMesh(0, int(LW_SHP3), 0, Op());
  ASSERT_EQ(r.polIds.count, 3);
  for (int k = 0; k < 3; ++k) {
    std::unique_ptr<ShpInst> s(r.acquireShpInst(k));
    ASSERT_NE(s, nullptr);
    const ShpInst& w = *written[k];
    EXPECT_TRUE(s->IsEqual(w)) << k;
    EXPECT_EQ(s->polIndex, k);
    for (int c = 0; c < 3; ++c) {
      // The frame and size are worked out again from stored points, which costs some rounding, so
      // they are compared within 1e-12. Extra points and the collision scale must match exactly.
      EXPECT_NEAR(s->cs.O[c], w.cs.O[c], 1e-12) << k;
      EXPECT_NEAR(s->cs.I[c], w.cs.I[c], 1e-12) << k;
      EXPECT_NEAR(s->cs.J[c], w.cs.J[c], 1e-12) << k;
      EXPECT_NEAR(s->cs.K[c], w.cs.K[c], 1e-12) << k;
      EXPECT_NEAR(s->size[c], w.size[c], 1e-12) << k;
    }
    ASSERT_EQ(s->points.count, w.points.count) << k;
    for (int p = 0; p < w.points.count; ++p) EXPECT_EQ(s->points.items[p].x, w.points.items[p].x) << k;
    EXPECT_EQ(s->corners.w, k == 0 ? 0.4 : 0.0) << k;
    EXPECT_EQ(s->collType, w.collType) << k;
    EXPECT_EQ(s->collScale, w.collScale) << k;
  }
}

}  // namespace

namespace {

// Curves of line segments whose knots take 11 characters each, so 'NKNT' is chained.
TEST_F(LwElementsTest, ShorterChainLeavesAPieceThatIsNotRead) {
  // A text too long for one tag is cut into numbered pieces. If a shorter text is written later,
  // higher pieces of the longer one can stay behind on the polygon, and the reader must not join
  // them on.
  host.SetLayers(1, {1});
  std::vector<st_GCoreVertex*> p;
  for (int i = 0; i < 24; ++i) p.push_back(host.AddPoint(i, i % 2, 0));
  st_GCorePolygon* pol = host.AddPolygon(HS_CUR2, p);
  // Writes all three texts for S line segments. The first holds S and then a 2 for each segment;
  // the second holds degree 1 and four knots per segment, 1 + 4 * 11 = 45 characters; the third
  // holds two weights per segment. The edit must already be open, which is why Op() is called
  // before the first use.
  auto texts = [&](int S) {
    LWChunkString nurb, knot, wght;
    nurb.AddUInt(unsigned(S));
    for (int s = 0; s < S; ++s) {
      nurb.AddUInt(2);
      knot.AddUInt(1);
      for (double k : {0.5, 0.5, 1.5, 1.5}) knot.AddDouble(k);
      wght.AddDouble(1);
      wght.AddDouble(1);
    }
    LwPol::WritePolTag(&edit->op, pol, NURB, NURB_CHAIN, nurb);
    LwPol::WritePolTag(&edit->op, pol, NKNT, NKNT_CHAIN, knot);
    LwPol::WritePolTag(&edit->op, pol, NWGT, NWGT_CHAIN, wght);
  };
  Op();
  texts(12);
  EXPECT_NE(host.PolygonOf(pol)->tags.count(NKNT_CHAIN | 2), 0u);
  // Six segments need 270 knot characters where twelve needed 540. A chained text has no plain
  // knot tag, and the piece numbered 2 is still the one from the longer text.
  texts(6);
  EXPECT_EQ(host.PolygonOf(pol)->tags.count(NKNT), 0u);
  EXPECT_NE(host.PolygonOf(pol)->tags.count(NKNT_CHAIN | 2), 0u);  // left over
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  Points<double> pts;
  DynamicArray<int> map;
  Cur* c = e.AcquireNCur2(pts, 0, map);
  ASSERT_NE(c, nullptr);
  // Six segments of two points use the first 12 corners. The other 12 corners belong to no segment
  // and add no points.
  EXPECT_EQ(c->Seg().count, 6);
  EXPECT_EQ(pts.pnts.count, 12);
  delete c;
}

// A dimension counts as assigned to a set of polygons when it carries the tag asked for and each
// of its corners is a corner of one of them. The two triangles together cover p[0] to p[3], but
// the first alone lacks p[3]. An empty set or another tag gives false.
TEST_F(LwElementsTest, DimensionsOverPolygons) {
  host.SetLayers(1, {1});
  auto p = Pts({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {0, 4, 0}, {9, 9, 0}});
  host.AddPolygon(HS_FACE, {p[0], p[1], p[2]});
  host.AddPolygon(HS_FACE, {p[0], p[2], p[3]});
  st_GCorePolygon* area = host.AddPolygon(HS_WDIM, {p[0], p[1], p[2], p[3]}, "Dimension");
  host.SetTag(area, 0x57415245u, "");
  // This one has the tag as well, but its corner p[4] is on neither triangle. Being selected, it
  // counts in the total distance further down.
  st_GCorePolygon* wide = host.AddPolygon(HS_WDIM, {p[0], p[4]}, "Dimension");
  host.SetTag(wide, 0x57415245u, "");
  host.SelectPolygon(wide, true);
  st_GCorePolygon* d = host.AddPolygon(HS_WDIM, {p[0], p[1]}, "Dimension");
  host.SelectPolygon(d, true);
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  DynamicArray<int> both, one, none;
  both.Add(0, 2);
  both.Add(1, 2);
  one.Add(0, 1);
  EXPECT_TRUE(e.isDimensionAssignedOnPolygons(both, &edit->op, 0x57415245u));
  EXPECT_FALSE(e.isDimensionAssignedOnPolygons(one, &edit->op, 0x57415245u));  // corner 3 outside
  EXPECT_FALSE(e.isDimensionAssignedOnPolygons(both, &edit->op, 0x57564F4Cu));
  EXPECT_FALSE(e.isDimensionAssignedOnPolygons(none, &edit->op, 0x57415245u));
  // The sum takes the two selected dimensions: from (0,0,0) to (9,9,0), and the 3 units from p[0]
  // to p[1]. The area dimension is not selected and adds nothing.
  EXPECT_DOUBLE_EQ(e.CalculateTotalDistance(), std::sqrt(81.0 + 81.0) + 3.0);
}

TEST_F(LwElementsTest, MaterialsSplineCurvesAndTypedCopies) {
  host.SetLayers(1, {1});
  memhost::Surface& mine = host.AddSurface("Mine", 0.1, 0.2, 0.3);
  auto p = Pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  st_GCorePolygon* c2 = host.AddPolygon(HS_CUR2, {p[0], p[1]});
  host.SetTag(c2, NURB, "AB");
  LwElements e;
  e.AddLwMesh(0, 0, 0, Op());
  // A surface of that name exists in the host, so the material takes the host's colour, 0.3 in the
  // last channel, and not the white passed in. For "Absent" there is none to take it from.
  EXPECT_EQ(e.AddMatRGBunique(DynamicString<char>("Mine"), Vec3<double>(1, 1, 1), 4), 0);
  EXPECT_EQ(e.mats.items[0]->colour.z, 0.3);
  e.AddMatRGBunique(DynamicString<char>("Absent"), Vec3<double>(0.5, 0.5, 0.5), 4);
  e.mats.items[0]->colour = Vec3<double>(0.9, 0.8, 0.7);
  // Colours go back to host surfaces by name. The polygon count is checked to show that the call
  // adds no geometry.
  e.WriteMatColours();
  EXPECT_EQ(mine.baseColor[0], 0.9);
  EXPECT_EQ(host.LivePolygons().size(), 1u);

  VectorArray<Vec3<double>, double> pos;
  pos.Add(Vec3<double>(0, 0, 1), 3);
  pos.Add(Vec3<double>(1, 0, 1), 3);
  pos.Add(Vec3<double>(2, 1, 1), 3);
  st_GCorePolygon* curve = e.DrawLWCur(pos);
  ASSERT_NE(curve, nullptr);
  DynamicArray<st_GCoreVertex*> ids;
  ids.Add(p[1], 2);
  ids.Add(p[2], 2);
  // The copy takes the type of read element 0, a 'CUR2', but stands on the ids given here. A
  // single id is too few for a curve, so the later call returns null and adds no polygon.
  st_GCorePolygon* copy = e.WriteElem(0, ids);
  ASSERT_NE(copy, nullptr);
  DynamicArray<st_GCoreVertex*> lone;
  lone.Add(p[0], 1);
  EXPECT_EQ(e.WriteElem(0, lone), nullptr);
  Keep();
  EXPECT_EQ(host.PolygonOf(curve)->type, HS_CURV);
  EXPECT_EQ(host.PolygonOf(curve)->points.size(), 3u);
  EXPECT_EQ(host.PolygonOf(copy)->type, HS_CUR2);
}

}  // namespace

namespace {

// Random byte changes and cuts of valid texts: every reader either refuses or gives an element
// that fits the polygon (ASan watches the reading).
TEST_F(LwCurveTest, MutatedTextsNeverReadPastThem) {
  const uint32_t tags[3] = {NURB, NKNT, NWGT};
  std::string valid[3];
  for (int t = 0; t < 3; ++t) valid[t] = host.PolygonOf(pol)->tags.at(tags[t]);
  // The fixed seed makes each run go through the same 400 texts, so a failure can be repeated.
  unsigned seed = 7;
  // The comma makes this step the seed first and then return 15 of its upper bits.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 400; ++round) {
    const int t = int(next() % 3);
    std::string text = valid[t];
    // About one round in four cuts the text, at a length from 0 to the full one. The others change
    // one to three bytes, each to a code from 1 to 127: a 0 would end the C string and act as a
    // cut.
    if (next() % 4 == 0) {
      text.resize(next() % (text.size() + 1));
    } else {
      for (int k = 0, n = 1 + int(next() % 3); k < n && !text.empty(); ++k) text[next() % text.size()] = char(1 + next() % 127);
    }
    host.SetTag(pol, tags[t], text.c_str());
    LwElements e;
    e.AddLwMesh(0, 0, 0, Op());
    Points<double> pts;
    DynamicArray<int> map;
    Cur* c = e.AcquireNCur2(pts, 0, map);
    if (c) {
      int used = 0;
      for (int s = 0; s < c->Seg().count; ++s) used += c->Seg().items[s]->Count();
      // A changed text may still be valid, so a curve is allowed. Its segments may then use at
      // most the 8 corners the polygon has.
      EXPECT_LE(used, 8);
    }
    delete c;
    // The valid text goes back after each round, so changes do not pile up. The edit stays open
    // through all rounds and is committed in TearDown.
    host.SetTag(pol, tags[t], valid[t].c_str());
  }
}

}  // namespace

}  // namespace lw_elements_test
