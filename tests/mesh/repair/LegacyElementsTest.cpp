/*
 * Runs the element snapshot, the array and projection helpers and the edge intersection against an
 * in-memory host. Tests build points and polygons, open an edit and then call functions that work
 * on the globals elements, editm and polnum. Because that state is shared, a snapshot stays as it
 * is until freeElements, and each test must leave it cleared. The snapshot holds points, polygons
 * and the links in both directions; the check callbacks compare a later scan with it.
 */
#include "mesh/repair/LegacyElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "memhost/Host.h"

namespace legacy_elements_test {

namespace {

using V3 = Vec3<double>;

// Gives each test a fresh host, and on the way out clears the global state that would otherwise
// reach the next test.
class LegacyElements : public ::testing::Test {
 protected:
  void SetUp() override { host.SetLayers(1, {1}); }
  void TearDown() override {
    // The snapshot goes first and the edit is closed next, if one was opened. Only then is the
    // host asked for failures, so that faults in closing are seen too.
    freeElements();
    if (edit) edit->op.done(edit->op.state, 0, 0);
    editm = nullptr;
    EXPECT_EQ(host.Failures(), "");
  }
  // Makes the edit current through the global editm, so it has to run before any call that reaches
  // the host through it.
  void Open() {
    edit = host.BeginEdit(HS_OPSEL_ALL, false);
    editm = &edit->op;
  }
  memhost::Host host;
  memhost::Edit* edit = nullptr;
};

}  // namespace

TEST_F(LegacyElements, EmptyLayerGivesZeroCounts) {
  Open();
  EXPECT_EQ(allocElements(0, 0, 0, 1, 0), 1);
  EXPECT_EQ(elements.allocated, 1);
  EXPECT_EQ(elements.pntCount, 0);
  EXPECT_EQ(elements.polCount, 0);
  freeElements();
  // A second call on an empty snapshot must do no harm.
  freeElements();
  EXPECT_EQ(elements.allocated, 0);
}

TEST_F(LegacyElements, SnapshotWithAdjacency) {
  auto a = host.AddPoint(0, 0, 0), b = host.AddPoint(1, 0, 0), c = host.AddPoint(0, 1, 0), d = host.AddPoint(1, 1, 0);
  host.AddPolygon(HS_FACE, {a, b, c});
  host.AddPolygon(HS_FACE, {b, d, c, d});  // uses d twice
  host.AddPolygon(HS_CUR2, {a, d});
  Open();
  // Going by the results in these tests, the second argument limits the read to selected polygons,
  // the third to selected points, the fourth asks for the corner lists, and the last is a polygon
  // type, with 0 for all types.
  allocElements(0, 0, 0, 1, 0);
  ASSERT_EQ(elements.pntCount, 4);
  ASSERT_EQ(elements.polCount, 3);
  EXPECT_EQ(elements.polPnts[1][1], 3);
  EXPECT_EQ(elements.polPnts[1][3], 3);
  ASSERT_EQ(elements.pntPolCount[3], 3);  // polygon 1 twice, then the curve
  EXPECT_EQ(elements.pntPols[3][0], 1);
  EXPECT_EQ(elements.pntPols[3][1], 1);
  EXPECT_EQ(elements.pntPols[3][2], 2);
  EXPECT_EQ(elements.pntPos[1].x, 1);

  // Filled already: other arguments change nothing.
  allocElements(0, 0, 0, 1, HS_CUR2);
  EXPECT_EQ(elements.polCount, 3);
  // Without this the next call would keep the old snapshot and ignore its arguments.
  freeElements();
  allocElements(0, 0, 0, 0, HS_CUR2);
  EXPECT_EQ(elements.polCount, 1);
  EXPECT_EQ(elements.polPntCount[0], 2);
  // The corner counts are filled even when the corner lists were not asked for.
  EXPECT_EQ(elements.polPnts, nullptr);
}

TEST_F(LegacyElements, PositionsAndPlanes) {
  auto a = host.AddPoint(1, 2, 3), b = host.AddPoint(4, 5, 6);
  Open();
  st_GCoreVertex* ids[2] = {a, b};
  V3* p = createArrayPolPntPos3D(ids, 2);
  EXPECT_EQ(p[1].z, 6);
  // The array comes from the heap and belongs to the caller, as do those of the projections below.
  std::free(p);
  V3 line[3] = {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)};  // first, second and last collinear
  // The first edge has no part across the line, so there is no second direction and y becomes 0
  // for all points. The distances along the line are kept.
  V3* f = createArrayPos2D(line, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f[k].y, 0);
  EXPECT_EQ(f[2].x, 2);
  std::free(f);
  V3 tri[3] = {V3(0, 0, 5), V3(0, 1, 5), V3(1, 0, 5)};
  f = createArrayPos2D(tri, 3);
  EXPECT_DOUBLE_EQ(f[2].x, 1);  // x towards the last point
  EXPECT_DOUBLE_EQ(f[1].y, 1);  // y along the first edge
  std::free(f);
}

TEST_F(LegacyElements, CheckCallbacksFollowTheStoredSelection) {
  auto a = host.AddPoint(0, 0, 0), b = host.AddPoint(1, 0, 0), c = host.AddPoint(0, 1, 0);
  auto f0 = host.AddPolygon(HS_FACE, {a, b, c});
  auto k1 = host.AddPolygon(HS_CUR2, {a, b});
  auto f2 = host.AddPolygon(HS_FACE, {c, b, a});
  auto k3 = host.AddPolygon(HS_CUR2, {b, c});
  host.AddPolygon(HS_FACE, {a, c, b});  // not selected
  for (auto* p : {f0, k1, f2, k3}) host.SelectPolygon(p, true);
  Open();
  // swap exchanges two stored ids after the read, so the scan meets a polygon other than the
  // stored one and ends with 5. The row with HS_CUR2 and the all-type check fails without a swap:
  // the snapshot holds only curves, but the scan meets the face f0 first.
  struct Case { uint64_t type; EDPolyScanFunc check; bool swap; int want; };
  for (const Case& c : {Case{0, CheckSelPolAllType_legacy, false, 0}, Case{0, CheckSelPolAllType_legacy, true, 5},
                        Case{HS_CUR2, CheckSelPolOneType_legacy, false, 0},
                        Case{HS_CUR2, CheckSelPolAllType_legacy, false, 5},
                        Case{HS_CUR2, CheckSelPolOneType_legacy, true, 5}}) {
    allocElements(0, 1, 0, 1, c.type);
    if (c.swap) std::swap(elements.polIds[0], elements.polIds[1]);
    // The callbacks use polnum as their place in the snapshot, so it must start at 0 for each
    // scan.
    polnum = 0;
    EXPECT_EQ(editm->scanPolygons(editm->state, c.check, nullptr, 0), c.want);
    if (c.want == 0) EXPECT_EQ(polnum, elements.polCount);
    // Four of the five polygons are selected, and two of those are curves.
    EXPECT_EQ(elements.polCount, c.type ? 2 : 4);  // nothing stored by the checks
    freeElements();
  }
}

TEST_F(LegacyElements, SelectionReadsAndHostPlanes) {
  auto a = host.AddPoint(0, 0, 5), b = host.AddPoint(0, 1, 5), c = host.AddPoint(1, 0, 5);
  host.AddPolygon(HS_FACE, {a, b, c});
  host.SelectPoint(b, true);
  Open();
  // Only b is read: the corners a and c have no index and join no list.
  allocElements(0, 0, 1, 1, 0);
  ASSERT_EQ(elements.pntCount, 1);
  EXPECT_EQ(elements.polPnts[0][0], -1);
  EXPECT_EQ(elements.polPnts[0][1], 0);
  EXPECT_EQ(elements.polPnts[0][2], -1);
  EXPECT_EQ(elements.pntPolCount[0], 1);
  st_GCoreVertex* ids[3] = {a, b, c};
  V3* p = createArrayPolPntPos2D(ids, 3);
  V3 read[3] = {V3(0, 0, 5), V3(0, 1, 5), V3(1, 0, 5)};
  V3* flat = createArrayPos2D(read, 3);
  for (int k = 0; k < 3; ++k) {
    // One function reads positions from the host by id and the other takes them as given; x and y
    // must be the same.
    EXPECT_EQ(p[k].x, flat[k].x);
    EXPECT_EQ(p[k].y, flat[k].y);
    EXPECT_EQ(p[k].z, 5);  // kept as read, where the other projection writes 0
  }
  std::free(flat);
  std::free(p);
  // A single point gives no direction to project on, so even its z of 5 comes back as 0.
  p = createArrayPolPntPos2D(ids, 1);
  EXPECT_EQ(p[0].x, 0);
  EXPECT_EQ(p[0].z, 0);
  std::free(p);
}

// Off the world plane the projection changes the coordinates: each host position P becomes
// (P.A, P.D), A the unit direction from the first point to the last, D the first edge's part
// across A, made unit; the third coordinate stays as read (0 from the array projection).
TEST_F(LegacyElements, TiltedHostPlanes) {
  const double r = std::sqrt(0.5);
  struct Case {
    V3 pts[3];
    V3 want[3];  // x, y projected, z as read
  };
  // In the first row the first edge is (0, 1, 1), and with r = 1 / sqrt(2) the first point gives y
  // = 2r + 3r = 5r and the second 3r + 4r = 7r. The first point is not moved to the origin. In the
  // second row the last point (0, 2, 0) lies 2 along A and 0 along D.
  const Case cases[] = {
      // A = +x, D = (0, 1, 1) / sqrt(2)
      {{V3(1, 2, 3), V3(1, 3, 4), V3(2, 2, 3)}, {V3(1, 5 * r, 3), V3(1, 7 * r, 4), V3(2, 5 * r, 3)}},
      // A = +y, D = (1, 0, 1) / sqrt(2)
      {{V3(0, 0, 0), V3(1, 0, 1), V3(0, 2, 0)}, {V3(0, 0, 0), V3(0, 2 * r, 1), V3(2, 0, 0)}},
  };
  st_GCoreVertex* ids[2][3];
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 3; ++k)
      ids[j][k] = host.AddPoint(cases[j].pts[k].x, cases[j].pts[k].y, cases[j].pts[k].z);
  Open();
  for (int j = 0; j < 2; ++j) {
    const Case& c = cases[j];
    V3 read[3] = {c.pts[0], c.pts[1], c.pts[2]};
    V3* p = createArrayPolPntPos2D(ids[j], 3);
    V3* flat = createArrayPos2D(read, 3);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(flat, nullptr);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(p[k].x, c.want[k].x, 1e-12) << k;
      EXPECT_NEAR(p[k].y, c.want[k].y, 1e-12) << k;
      EXPECT_EQ(p[k].z, c.want[k].z) << k;
      EXPECT_NEAR(flat[k].x, c.want[k].x, 1e-12) << k;
      EXPECT_NEAR(flat[k].y, c.want[k].y, 1e-12) << k;
      EXPECT_EQ(flat[k].z, 0) << k;
    }
    std::free(flat);
    std::free(p);
  }
}

TEST_F(LegacyElements, EdgeCrossings) {
  Open();
  // The rows are a true crossing at (1, 1); nearly parallel lines; a crossing that falls on b0;
  // one 0.00001 beyond a1, close enough to take a1 itself; and one a full unit beyond, which
  // counts as none.
  struct Case { V3 a0, a1, b0, b1; int want; };
  // 0..3 are the ends a0, a1, b0, b1; 4 a new point.
  for (const Case& c : {Case{V3(0, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(2, 0, 0), 4},
                        Case{V3(0, 0, 0), V3(2, 0, 0), V3(0, 1, 0), V3(2, 1 + 1e-12, 0), -1},
                        Case{V3(0, 0, 0), V3(2, 0, 0), V3(1.00005, 0, 0), V3(1, 2, 0), 2},
                        Case{V3(0, 0, 0), V3(2, 0, 0), V3(2.00001, 1, 0), V3(2.00001, -1, 0), 1},
                        Case{V3(0, 0, 0), V3(2, 0, 0), V3(3, 1, 0), V3(3, -1, 0), -1}}) {
    int n = 4;
    // The arrays are passed by address and may have to grow for a new point, so they come from
    // malloc and must be read through these pointers after the call.
    V3* flat = static_cast<V3*>(std::malloc(sizeof(V3) * 4));
    V3* pts = static_cast<V3*>(std::malloc(sizeof(V3) * 4));
    st_GCoreVertex** ids = static_cast<st_GCoreVertex**>(std::calloc(4, sizeof(st_GCoreVertex*)));
    const V3 in[4] = {c.a0, c.a1, c.b0, c.b1};
    // The edges lie in the plane z = 0, so the flat positions equal the real ones.
    for (int k = 0; k < 4; ++k) flat[k] = pts[k] = in[k];
    int ea[2] = {0, 1}, eb[2] = {2, 3};
    const size_t before = host.LivePoints().size();
    EXPECT_EQ(intersectEdgesPnt2D3D(&flat, &pts, &ids, &n, ea, eb), c.want);
    EXPECT_EQ(n, c.want == 4 ? 5 : 4);
    // Only a new crossing adds a point to the host; reusing an end, or finding none, must leave
    // the host unchanged.
    EXPECT_EQ(host.LivePoints().size(), before + (c.want == 4 ? 1 : 0));
    if (c.want == 4) {
      EXPECT_DOUBLE_EQ(pts[4].x, 1);
      EXPECT_DOUBLE_EQ(pts[4].y, 1);
      EXPECT_NE(ids[4], nullptr);
    }
    std::free(flat);
    std::free(pts);
    std::free(ids);
  }
}

}  // namespace legacy_elements_test
