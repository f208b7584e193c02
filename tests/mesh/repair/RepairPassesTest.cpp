/*
 * Runs the polygon repair passes and face writers on small hand-built layers in an in-memory host,
 * then compares return values, corner counts, facing or the whole dump with what is expected. The
 * passes take no arguments: they reach the open edit through editm and the layer's contents
 * through the shared elements buffer. So a pass needs editm set first, then allocElements, then
 * the call, and after it the buffer freed and the edit closed. Pass does all of this in one go,
 * while tests that call a writer directly spell the steps out. Other tests skip the buffer, add
 * points inside the open edit and hand the writers their own arrays.
 */
#include "mesh/repair/RepairPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/system/BuildLimits.h"
#include "memhost/Host.h"
#include "mesh/SketchColor.h"
#include "mesh/repair/LegacyElements.h"

namespace repair_passes_test {


namespace {

using V3 = Vec3<double>;

// Scenes after each pass, kept: the layer as the stand-in dumps it.
const char* const kGoldenBowtie =
    "object \"Unnamed1\"\n"
    "layer 1 \"\" fg primary\n"
    "  point 0 0.000000 0.000000 0.000000\n"
    "  point 1 1.000000 1.000000 0.000000\n"
    "  point 2 1.000000 0.000000 0.000000\n"
    "  point 3 0.000000 1.000000 0.000000\n"
    "  point 4 0.500000 0.500000 0.000000\n"
    "  polygon 0 FACE \"S\" points 4 2 1\n"
    "  polygon 1 FACE \"S\" points 3 0 4\n"
    "surface \"S\" 0.780000 0.780000 0.780000\n";
// The outline 0 1 1 2 has lost the second visit to point 1; no point was dropped, as the repeat
// was one point listed twice.
const char* const kGoldenCrack =
    "object \"Unnamed1\"\n"
    "layer 1 \"\" fg primary\n"
    "  point 0 0.000000 0.000000 0.000000\n"
    "  point 1 1.000000 0.000000 0.000000\n"
    "  point 2 0.000000 1.000000 0.000000\n"
    "  polygon 0 FACE \"S\" points 0 1 2\n"
    "surface \"S\" 0.780000 0.780000 0.780000\n";
// The point at (2, 0) belonged only to the removed polygon and went with it, so the point at (0,
// 1), added fourth, is now number 2.
const char* const kGoldenDegenerate =
    "object \"Unnamed1\"\n"
    "layer 1 \"\" fg primary\n"
    "  point 0 0.000000 0.000000 0.000000\n"
    "  point 1 1.000000 0.000000 0.000000\n"
    "  point 2 0.000000 1.000000 0.000000\n"
    "  polygon 0 FACE \"S\" points 0 1 2\n"
    "surface \"S\" 0.780000 0.780000 0.780000\n";
// Six corners give 6 - 2 = 4 triangles on the same six points. They meet at point 0, the reflex
// corner, and point 3, the far corner of the L.
const char* const kGoldenTriple =
    "object \"Unnamed1\"\n"
    "layer 1 \"\" fg primary\n"
    "  point 0 1.000000 1.000000 0.000000\n"
    "  point 1 1.000000 2.000000 0.000000\n"
    "  point 2 0.000000 2.000000 0.000000\n"
    "  point 3 0.000000 0.000000 0.000000\n"
    "  point 4 2.000000 0.000000 0.600000\n"
    "  point 5 2.000000 1.000000 0.000000\n"
    "  polygon 0 FACE \"S\" points 0 4 5\n"
    "  polygon 1 FACE \"S\" points 0 3 4\n"
    "  polygon 2 FACE \"S\" points 1 3 0\n"
    "  polygon 3 FACE \"S\" points 2 3 1\n"
    "surface \"S\" 0.780000 0.780000 0.780000\n";
// Only points are merged here: the second point at (1, 0) is gone, but the polygon still has five
// corners and names point 1 twice. Closing up such a repeat is the work of fixPolygonsCracks.
const char* const kGoldenMerge =
    "object \"Unnamed1\"\n"
    "layer 1 \"\" fg primary\n"
    "  point 0 0.000000 0.000000 0.000000\n"
    "  point 1 1.000000 0.000000 0.000000\n"
    "  point 2 1.000000 1.000000 0.000000\n"
    "  point 3 0.000000 1.000000 0.000000\n"
    "  polygon 0 FACE \"S\" points 0 1 1 2 3\n"
    "surface \"S\" 0.780000 0.780000 0.780000\n";
// The L is cut from its reflex corner 3 to corner 0, giving two quads. Its parts are written as
// new polygons after the square, which is why the untouched square, added second, is listed first.
const char* const kGoldenConvex =
    "object \"Unnamed1\"\n"
    "layer 1 \"\" fg primary\n"
    "  point 0 0.000000 0.000000 0.000000\n"
    "  point 1 2.000000 0.000000 0.000000\n"
    "  point 2 2.000000 1.000000 0.000000\n"
    "  point 3 1.000000 1.000000 0.000000\n"
    "  point 4 1.000000 2.000000 0.000000\n"
    "  point 5 0.000000 2.000000 0.000000\n"
    "  point 6 5.000000 0.000000 0.000000\n"
    "  point 7 6.000000 0.000000 0.000000\n"
    "  point 8 6.000000 1.000000 0.000000\n"
    "  point 9 5.000000 1.000000 0.000000\n"
    "  polygon 0 FACE \"S\" points 6 7 8 9\n"
    "  polygon 1 FACE \"S\" points 0 3 4 5\n"
    "  polygon 2 FACE \"S\" points 0 1 2 3\n"
    "surface \"S\" 0.780000 0.780000 0.780000\n";
// The point at (3, 3) was held only by the short polygons and has gone with them.
const char* const kGoldenShort =
    "object \"Unnamed1\"\n"
    "layer 1 \"\" fg primary\n"
    "  point 0 0.000000 0.000000 0.000000\n"
    "  point 1 1.000000 0.000000 0.000000\n"
    "  point 2 0.000000 1.000000 0.000000\n"
    "  polygon 0 FACE \"S\" points 0 1 2\n"
    "surface \"S\" 0.780000 0.780000 0.780000\n";

// Sums the cross products of neighbouring corners, the last one wrapping round to the first. The
// result points along the face's normal with twice its area as length; it is positive in z for a
// loop that is anticlockwise seen from +z, and zero for a bow tie whose two halves cancel.
V3 Newell(const std::vector<V3>& p) {
  V3 s;
  for (size_t k = 0; k < p.size(); ++k) s += V3::CrossRight(p[k], p[(k + 1) % p.size()]);
  return s;
}

// One layer seeded outside any edit, then an open edit whose operation the kernel uses.
class RepairKernel : public ::testing::Test {
 protected:
  void SetUp() override { host.SetLayers(1, {1}); }
  // Runs after Keep in most tests, so freeElements has to accept being called a second time.
  // Clearing editm matters because it outlives the fixture and would otherwise point into an edit
  // of a host that is gone.
  void TearDown() override {
    freeElements();
    editm = nullptr;
    EXPECT_EQ(host.Failures(), "");
  }
  st_GCoreVertex* P(double x, double y, double z = 0) { return host.AddPoint(x, y, z); }
  st_GCorePolygon* Face(std::vector<st_GCoreVertex*> v) { return host.AddPolygon(HS_FACE, v, "S"); }
  // The ASSERT leaves only this function, so a caller carries on after a failed BeginEdit, with
  // editm still unset. The elements buffer is not filled here; allocElements must follow before a
  // pass runs.
  void Open() {
    edit = host.BeginEdit(HS_OPSEL_ALL, false);
    ASSERT_NE(edit, nullptr);
    editm = &edit->op;
  }
  // Opens an edit, reads the buffer as the cap-hole build does, runs the pass and keeps the edit.
  int Pass(const std::function<int()>& pass) {
    Open();
    // The fourth argument asks for the corner indices, without which the rewriting passes leave
    // polygons alone.
    allocElements(0, 0, 0, 1, 0);
    const int n = pass();
    Keep();
    return n;
  }
  // The buffer describes the layer as it was read, so it is dropped before the edit is closed; the
  // next edit needs a fresh allocElements. editm is cleared last, since done is reached through
  // the same operation.
  void Keep() {
    freeElements();
    edit->op.done(edit->op.state, 0, 0);
    editm = nullptr;
  }
  // Replaces point handles by positions, so that tests can compare shapes without knowing how
  // points were renumbered. Faces come in the host's order and corners in the polygon's own order,
  // which keeps the facing readable by Newell.
  std::vector<std::vector<V3>> Faces() {
    std::vector<std::vector<V3>> out;
    for (const auto* pol : host.LivePolygons()) {
      std::vector<V3> f;
      for (auto* v : pol->points) {
        const auto* p = host.PointOf(v);
        f.push_back(V3(p->pos[0], p->pos[1], p->pos[2]));
      }
      out.push_back(f);
    }
    return out;
  }
  memhost::Host host;
  memhost::Edit* edit = nullptr;
};

}  // namespace

// The two points at (1, 0) are the second and the last added, with others between them, so
// comparing neighbours in the order of adding would miss them. The NaN is there because it
// compares false with every number and can upset a plain sort by coordinates.
TEST_F(RepairKernel, CheckMergePntSortsThePositions) {
  P(0, 0);
  P(1, 0);
  P(std::nan(""), 0);
  P(2, 0);
  Open();
  allocElements(0, 0, 0, 1, 0);
  EXPECT_FALSE(checkMergePnt());
  Keep();
  P(1, 0);
  Open();
  allocElements(0, 0, 0, 1, 0);
  EXPECT_TRUE(checkMergePnt());
  Keep();
}

// Edge (0,0)-(1,1) crosses edge (1,0)-(0,1) at (0.5, 0.5), which becomes the fifth point. The pass
// answers 1 for the one polygon changed, not 2 for the triangles written.
TEST_F(RepairKernel, BowTieGetsItsCrossingAsOnePointAndTwoTriangles) {
  auto a = P(0, 0), b = P(1, 1), c = P(1, 0), d = P(0, 1);
  Face({a, b, c, d});
  EXPECT_EQ(Pass(fixPolygonsSelfIntersect), 1);
  EXPECT_EQ(host.Dump(), kGoldenBowtie);
}

TEST_F(RepairKernel, AddFaceFixReportsInsertionAndSplit) {
  auto a = P(0, 0), b = P(1, 1), c = P(1, 0), d = P(0, 1);
  Face({a, b, c, d});
  Open();
  allocElements(0, 0, 0, 1, 0);
  // The writer only adds faces: its two triangles join the crossing quad, making three live
  // polygons. Removing the old polygon is left to the pass, whose result for the same outline has
  // just two.
  EXPECT_EQ(addFaceFix(elements.pntIds, elements.polPnts[0], elements.pntPos, nullptr, 4, V3(0, 0, 1)), 2);
  EXPECT_EQ(elements.pntCount, 4) << "the buffer is not changed";
  Keep();
  EXPECT_EQ(host.LivePoints().size(), 5u);
  EXPECT_EQ(host.LivePolygons().size(), 3u);
}

TEST_F(RepairKernel, RepeatedPointInARowLeavesATriangle) {
  auto a = P(0, 0), b = P(1, 0), c = P(0, 1);
  Face({a, b, b, c});
  EXPECT_EQ(Pass(fixPolygonsCracks), 1);
  EXPECT_EQ(host.Dump(), kGoldenCrack);
}

TEST_F(RepairKernel, CollinearPolygonWithoutNormalIsRemoved) {
  auto a = P(0, 0), b = P(1, 0), c = P(2, 0), d = P(0, 1);
  Face({a, b, c});
  Face({a, b, d});
  EXPECT_EQ(Pass(fixDegeneratePolygons), 1);
  EXPECT_EQ(host.Dump(), kGoldenDegenerate);
}

// Fixture of the fault: the older triangulation reverses a list that starts at a reflex corner.
TEST_F(RepairKernel, NonplanarLFromItsReflexCornerKeepsFacing) {
  // The list starts at the reflex corner (1, 1), and the 0.6 in z lifts one corner out of the
  // plane of the others.
  std::vector<V3> pos = {V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0), V3(0, 0, 0), V3(2, 0, 0.6), V3(2, 1, 0)};
  std::vector<st_GCoreVertex*> v;
  for (const V3& p : pos) v.push_back(P(p.x, p.y, p.z));
  Face(v);
  // The z part of this normal is 6, twice the L's area of 3 in plan. A triangle written the wrong
  // way round would give a negative dot product with it.
  const V3 nrm = Newell(pos);
  EXPECT_EQ(Pass(tripleNonplanar), 1);
  const auto faces = Faces();
  ASSERT_EQ(faces.size(), 4u);
  for (const auto& f : faces) EXPECT_GT(Newell(f).Dot(nrm), 0);
  EXPECT_EQ(host.Dump(), kGoldenTriple);
}

// b and b2 are separate points at one position, unlike the crack test, where a single point is
// listed twice.
TEST_F(RepairKernel, MergedPointsAndConvexParts) {
  auto a = P(0, 0), b = P(1, 0), b2 = P(1, 0), c = P(1, 1), d = P(0, 1);
  Face({a, b, b2, c, d});
  EXPECT_EQ(Pass(mergePolygonsPoints), 1);
  EXPECT_EQ(host.Dump(), kGoldenMerge);
}

TEST_F(RepairKernel, LBecomesConvexParts) {
  std::vector<st_GCoreVertex*> v;
  for (V3 p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0)}) v.push_back(P(p.x, p.y));
  Face(v);
  Face({P(5, 0), P(6, 0), P(6, 1), P(5, 1)});  // convex already: untouched
  EXPECT_EQ(Pass(makeConvex), 1);
  for (const auto& f : Faces()) EXPECT_GT(Newell(f).z, 0);
  EXPECT_EQ(host.Dump(), kGoldenConvex);
}

// Each pass over a layer holding the fault it mends beside a sound unit square: only the mended
// polygon counts, and the square keeps its four corners (the self-crossing pass writes it again).
TEST_F(RepairKernel, EachPassMendsItsFaultAndLeavesASoundSquare) {
  struct Case {
    const char* name;
    int (*pass)();
    std::vector<V3> pts;
    std::vector<int> fault;  // corners, as indices into pts
    int changed;
    std::vector<size_t> sizes;  // corner counts of the faces after the pass, sorted
  };
  // The sizes include the square's own 4. The crack 0 1 2 1 3 runs out to the tip (3, -1) and
  // back; without the tip and the second visit to 1 it is the triangle 0 1 3, hence {3, 4}. The
  // bow tie given to fixDegeneratePolygons has a zero normal but corners off one line, so it keeps
  // its four corners, while the quad lying in a line is removed and leaves only {4}.
  const Case cases[] = {
      {"crossing outline split at its crossing", fixPolygonsSelfIntersect,
       {V3(0, 0, 0), V3(2, 2, 0), V3(2, 0, 0), V3(0, 2, 0)}, {0, 1, 2, 3}, 1, {3, 3, 4}},
      {"crack out to a tip and back", fixPolygonsCracks,
       {V3(0, 0, 0), V3(2, 0, 0), V3(3, -1, 0), V3(2, 2, 0)}, {0, 1, 2, 1, 3}, 1, {3, 4}},
      {"no normal, corners not in a line: written again whole", fixDegeneratePolygons,
       {V3(0, 0, 0), V3(1, 1, 0), V3(1, 0, 0), V3(0, 1, 0)}, {0, 1, 2, 3}, 1, {4, 4}},
      {"bent quad split into triangles", tripleNonplanar,
       {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 1), V3(0, 1, 0)}, {0, 1, 2, 3}, 1, {3, 3, 4}},
      {"quad in a line has no triangle and goes", makeConvex,
       {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)}, {0, 1, 2, 3}, 1, {4}},
      {"two corners go", rem2PntPolygons, {V3(0, 0, 0), V3(1, 0, 0)}, {0, 1}, 1, {4}},
  };
  // Stands at x from 10 to 11, clear of the fault points, which reach no further than x = 3.
  const std::vector<V3> square = {V3(10, 0, 0), V3(11, 0, 0), V3(11, 1, 0), V3(10, 1, 0)};
  // Puts corners in a fixed order, so that a square written again from another first corner still
  // matches. Positions are compared exactly, but the direction of the loop is lost. The list is
  // taken by value, leaving the caller's order alone.
  auto sorted = [](std::vector<V3> f) {
    std::sort(f.begin(), f.end(), [](const V3& a, const V3& b) {
      return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    });
    return f;
  };
  for (const Case& c : cases) {
    // A new object for each row keeps the faces of the row before out of the counts; the layer has
    // to be set up again, and the point handles are collected afresh.
    host.NewObject();
    host.SetLayers(1, {1});
    std::vector<st_GCoreVertex*> ids;
    for (const V3& p : c.pts) ids.push_back(P(p.x, p.y, p.z));
    std::vector<st_GCoreVertex*> fault;
    for (int k : c.fault) fault.push_back(ids[k]);
    Face(fault);
    std::vector<st_GCoreVertex*> sq;
    for (const V3& p : square) sq.push_back(P(p.x, p.y, p.z));
    Face(sq);
    EXPECT_EQ(Pass(c.pass), c.changed) << c.name;
    std::vector<size_t> sizes;
    int squares = 0;
    for (const auto& f : Faces()) {
      sizes.push_back(f.size());
      squares += sorted(f) == sorted(square);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, c.sizes) << c.name;
    EXPECT_EQ(squares, 1) << c.name;
  }
}

// The self-crossing pass counts every polygon it changes: one it cannot write again (it collapses
// to fewer than three corners) goes, and counts; a pinched outline is split; a corner on another
// edge is inserted there and the spike it makes cut off, the writer answering exactly 1; a sound
// one is written again and does not count.
TEST_F(RepairKernel, SelfIntersectCountsEveryPolygonItChanges) {
  struct Case {
    const char* name;
    std::vector<V3> pts;
    std::vector<int> corners;
    int changed;
    std::vector<size_t> sizes;  // corner counts of the faces after the pass, sorted
    size_t points;              // live points after the pass
  };
  // In the spike row the corners run (2,1), (1,0), (0,0), (2,0), and (1,0) lies on the edge from
  // (0,0) to (2,0). Inserting it there gives (1,0), (0,0), (1,0), a path out and back; cutting
  // that off leaves the triangle (2,1), (1,0), (2,0) and three points. The figure-eight splits at
  // its shared point 0, so it needs no new point and keeps five.
  const Case cases[] = {
      {"two corners at one place", {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 0)}, {0, 1, 2}, 1, {}, 0},
      {"two corners", {V3(0, 0, 0), V3(1, 0, 0)}, {0, 1}, 1, {}, 0},
      {"figure-eight", {V3(0, 0, 0), V3(1, -0.5, 0), V3(1, 0.5, 0), V3(-1, 0.5, 0), V3(-1, -0.5, 0)}, {0, 1, 2, 0, 3, 4},
       1, {3, 3}, 5},
      {"corner on an edge, the spike to it cut off", {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 0, 0)}, {2, 3, 0, 1},
       1, {3}, 3},
      {"sound triangle", {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, {0, 1, 2}, 0, {3}, 3},
  };
  for (const Case& c : cases) {
    host.NewObject();
    host.SetLayers(1, {1});
    std::vector<st_GCoreVertex*> ids;
    for (const V3& p : c.pts) ids.push_back(P(p.x, p.y, p.z));
    std::vector<st_GCoreVertex*> corners;
    for (int k : c.corners) corners.push_back(ids[k]);
    Face(corners);
    EXPECT_EQ(Pass(fixPolygonsSelfIntersect), c.changed) << c.name;
    std::vector<size_t> sizes;
    for (const auto& f : Faces()) sizes.push_back(f.size());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, c.sizes) << c.name;
    EXPECT_EQ(host.LivePoints().size(), c.points) << c.name;
  }
}

// Without memory for the working copies nothing is written, and the polygon stays as it was
// instead of going: the pass and the writer report no change, and the build learns why. The bound
// on one buffer stands in for an allocator that has run dry.
TEST_F(RepairKernel, RefusedMemoryLeavesThePolygon) {
  Face({P(0, 0), P(1, 1), P(1, 0), P(0, 1)});
  const std::string before = host.Dump();
  Open();
  allocElements(0, 0, 0, 1, 0);
  // Takes and drops whatever an earlier build left, so that the reason checked below comes from
  // the calls in between.
  TakeBuildRefusal();
  // The buffer was read before the bound is lowered, so only the working copies are refused. One
  // position of three doubles already needs 24 bytes, more than the 16 allowed.
  const size_t bound = SetMaxBufferBytes(16);
  EXPECT_EQ(addFaceFix(elements.pntIds, elements.polPnts[0], elements.pntPos, nullptr, 4, V3(0, 0, 1)), 0);
  EXPECT_EQ(fixPolygonsSelfIntersect(), 0);
  EXPECT_EQ(refreshFaceFix(0), 0);
  // The bound outlasts this test unless it is put back, and Keep and the later tests must run
  // without it.
  SetMaxBufferBytes(bound);
  EXPECT_EQ(TakeBuildRefusal(), e_BuildRefusal::Memory);
  Keep();
  EXPECT_EQ(host.Dump(), before);
}

// Read without the corner indices, a polygon cannot be written again: the rewriting passes leave
// it instead of removing it.
TEST_F(RepairKernel, PolygonsWhoseCornersTheBufferCannotNameStay) {
  Face({P(0, 0), P(1, 1), P(1, 0), P(0, 1)});  // crossing, and without a normal
  Face({P(5, 0), P(6, 0), P(5, 1)});
  const std::string before = host.Dump();
  for (int (*pass)() : {fixPolygonsSelfIntersect, fixDegeneratePolygons}) {
    Open();
    // The zero in fourth place leaves the corner indices out of the buffer. Both passes would
    // otherwise rewrite the first face, so the answer 0 and the unchanged dump come from that
    // alone.
    allocElements(0, 0, 0, 0, 0);
    EXPECT_EQ(pass(), 0);
    Keep();
    EXPECT_EQ(host.Dump(), before);
  }
}

TEST_F(RepairKernel, ShortPolygonsGo) {
  auto a = P(0, 0), b = P(1, 0), c = P(0, 1), d = P(3, 3);
  Face({a, b, c});
  host.AddPolygon(HS_FACE, {d}, "S");
  host.AddPolygon(HS_FACE, {a, d}, "S");
  host.AddPolygon(HS_FACE, {}, "S");
  // Each pass removes just the polygon with its own corner count: this one answers 1 while those
  // with one and two corners are still there.
  EXPECT_EQ(Pass(rem0PntPolygons), 1);
  EXPECT_EQ(Pass(rem1PntPolygons), 1);
  EXPECT_EQ(Pass(rem2PntPolygons), 1);
  EXPECT_EQ(host.Dump(), kGoldenShort);
}

TEST_F(RepairKernel, WrittenFaceCarriesItsColourName) {
  auto a = P(0, 0), b = P(1, 0), c = P(0, 1);
  (void)a, (void)b, (void)c;
  Open();
  allocElements(0, 0, 0, 1, 0);
  int list[3] = {0, 1, 2};
  // The list runs anticlockwise but the direction asked for is -z, so the face is written
  // reversed. The third 3 is the index into sketchCOLOR, and false means the face was not split.
  EXPECT_FALSE(addFaceNonIntersectFix(elements.pntIds, list, elements.pntPos, nullptr, 3, 3, 3, V3(0, 0, -1)));
  // Two corners make no face; the single live polygon counted below is the one from the call
  // before.
  EXPECT_FALSE(addFaceNonIntersectFix(elements.pntIds, list, elements.pntPos, nullptr, 2, 3, 3, V3(0, 0, 1)));
  Keep();
  const auto pols = host.LivePolygons();
  ASSERT_EQ(pols.size(), 1u);
  EXPECT_EQ(pols[0]->tags.at(kColourTag), sketchCOLOR[3]);
  EXPECT_LT(Newell(Faces()[0]).z, 0) << "turned to face dir";
}

TEST_F(RepairKernel, LongPolygonsAreWrittenInPartsOfAtMost1024) {
  struct Case { int n; std::vector<int> parts; };
  // A cut along a diagonal gives both parts its two ends, so the parts' corners add up to two more
  // than before. 2046 gives 1024 + 1024 and stops. 2048 gives 1025 + 1025, each one over the
  // limit, and each of those is cut again into 513 + 514.
  for (const Case& c : {Case{2046, {1024, 1024}}, Case{2048, {513, 513, 514, 514}}}) {
    Open();
    std::vector<st_GCoreVertex*> ids;
    std::vector<V3> pos;
    for (int k = 0; k < c.n; ++k) {
      const double t = 2 * M_PI * k / c.n;
      pos.push_back(V3(std::cos(t), std::sin(t), 0));
      const double p[3] = {pos.back().x, pos.back().y, 0};
      ids.push_back(editm->addPoint(editm->state, p));
    }
    Vec3<double>* flat = createArrayPos2D(pos.data(), c.n);
    std::vector<Vec2<double>> planar;
    for (int k = 0; k < c.n; ++k) planar.push_back(Vec2<double>(flat[k].x, flat[k].y));
    // The flat array is allocated for the caller, who frees it with std::free once its x and y are
    // copied.
    std::free(flat);
    std::vector<int> list;
    for (int k = 0; k < c.n; ++k) list.push_back(k);
    // The layer keeps the faces of the case before, so only those from this index on are measured;
    // this relies on new polygons coming last in the host's order.
    const size_t before = host.LivePolygons().size();
    addFace1024(ids.data(), pos.data(), planar.data(), list.data(), c.n, V3(0, 0, -1), "S");
    Keep();
    std::vector<int> sizes;
    const auto faces = Faces();
    for (size_t k = before; k < faces.size(); ++k) {
      sizes.push_back(int(faces[k].size()));
      EXPECT_LT(Newell(faces[k]).z, 0) << c.n << " part " << k;
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, c.parts) << c.n;
  }
}

TEST_F(RepairKernel, TriangleAdmitsNoDiagonalAndIsWrittenAsItIs) {
  Open();
  std::vector<V3> pos = {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)};
  std::vector<st_GCoreVertex*> ids;
  for (const V3& p : pos) {
    const double q[3] = {p.x, p.y, p.z};
    ids.push_back(editm->addPoint(editm->state, q));
  }
  std::vector<Vec2<double>> planar = {Vec2<double>(0, 0), Vec2<double>(1, 0), Vec2<double>(0, 1)};
  int list[3] = {0, 1, 2};
  // No diagonal can be drawn between corners of a triangle, so it must come out as one face; the
  // surface name may be null here.
  addFace1024(ids.data(), pos.data(), planar.data(), list, 3, V3(0, 0, 1), nullptr);
  Keep();
  EXPECT_EQ(host.LivePolygons().size(), 1u);
}

TEST_F(RepairKernel, PinchedFaceIsWrittenInSimpleParts) {
  // A figure-eight through point 0, written whole by the writer in its two triangles.
  std::vector<V3> pos = {V3(0, 0, 0), V3(1, -0.5, 0), V3(1, 0.5, 0), V3(-1, 0.5, 0), V3(-1, -0.5, 0)};
  Open();
  std::vector<st_GCoreVertex*> ids;
  for (const V3& p : pos) {
    const double q[3] = {p.x, p.y, p.z};
    ids.push_back(editm->addPoint(editm->state, q));
  }
  int list[6] = {0, 1, 2, 0, 3, 4};
  // Six list entries over five points, with -1 where a colour index would go. The loop visits
  // point 0 twice and is cut there into 0 1 2 and 0 3 4; true reports that split.
  EXPECT_TRUE(addFaceNonIntersectFix(ids.data(), list, pos.data(), nullptr, 6, 5, -1, V3(0, 0, 1)));
  EXPECT_EQ(addFaceLite(pos.data(), nullptr, 2), nullptr);
  // Makes a face from bare positions with three points of its own, even where points already lie:
  // hence 5 + 3 = 8 live points and a third triangle. With two corners it answers null and adds
  // nothing.
  EXPECT_NE(addFaceLite(pos.data(), nullptr, 3), nullptr);
  Keep();
  const auto faces = Faces();
  ASSERT_EQ(faces.size(), 3u);
  for (const auto& f : faces) {
    EXPECT_EQ(f.size(), 3u);
    EXPECT_GT(Newell(f).z, 0);
  }
  EXPECT_EQ(host.LivePoints().size(), 8u) << "the light writer adds its own points";
}

}  // namespace repair_passes_test
