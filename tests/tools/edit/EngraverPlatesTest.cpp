/*
 * Builds small quad meshes in memory and checks how they are split into grid-shaped plates, how
 * node normals are formed, and how a pattern curve is raised over a plate into a relief. Grid
 * fills a mesh, Plates builds its point-to-polygon topology and then the plates, and
 * extrudePat1DwithPLATE writes the relief of a Pattern curve into a second Polys on the same
 * store. The mesh must be complete before its topology is built, and the topology comes before
 * allocPLATES. Relief tests add the plate's reversed quads, so that CheckClosed can judge the two
 * together as one solid.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <functional>
#include <set>

#include "../../mesh/ops/OpsFixtures.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "math/Angles.h"
#include "mesh/PolyFixtures.h"
#include "tools/edit/EngraverPlates.h"

namespace engraver_plates_test {

using namespace opsfix;
using meshfix::FaceStore;

// Quads (i, j), i < w, j < h, over grid points at = pos(i, j), each facing +Y when pos is (i, 0, j);
// pnt maps a grid point to its id so rings can glue their seam.
void Grid(Polys& m, int w, int h, const std::function<V3(int, int)>& pos,
          const std::function<int(int, int)>& seam = nullptr) {
  // Ids are offset by the points already present, but only without a seam function; a seam returns
  // final ids itself, so the ring cases rely on starting from an empty mesh.
  const int first = m.pnts.Count();
  for (int j = 0; j <= h; ++j)
    for (int i = 0; i <= w; ++i) m.pnts.AddNewPoint(pos(i, j), 4096);
  // Points lie row by row, w + 1 to a row: with w = 4, grid point (2, 1) is first + 7. A glued
  // seam leaves the last column's points in the mesh, used by no quad.
  auto id = [&](int i, int j) { return seam ? seam(i, j) : first + j * (w + 1) + i; };
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int q[4] = {id(i, j), id(i, j + 1), id(i + 1, j + 1), id(i + 1, j)};
      m.AddPol(q, 4, 4096);
    }
}

V3 Flat(int i, int j) { return V3(i, 0, j); }

// A pattern curve through the points, one line segment each.
struct Pattern {
  // Declaration order matters: holder is built on store and cur on holder's points, so each must
  // exist before the next and outlive it.
  FaceStore store;
  Polys holder{store};
  Cur cur{holder.pnts};
  explicit Pattern(std::initializer_list<V3> pts) {
    // The first point only sets prev, so n points give n - 1 segments, and neighbouring segments
    // share a point id.
    int prev = -1;
    for (const V3& p : pts) {
      const int id = NewPnt(holder, p);
      if (prev >= 0) cur.segs.AddOwned(static_cast<BaseSegment<double>*>(new LineSegment<double>(holder.pnts, prev, id)), 4);
      prev = id;
    }
  }
};

// Owns the plate array for one scope and frees it on every exit, including a failed ASSERT.
// Construct it only after the last polygon has been added, since the topology is taken from the
// mesh as it stands then.
struct Plates {
  st_PLATE* items = nullptr;
  int count = 0;
  explicit Plates(Polys& m) {
    m.topoPol.AllocPntPolI();
    items = allocPLATES(&count, m);
  }
  ~Plates() { freePLATES(items, &count); }
};

TEST(EngraverPlates, SplitsQuadsIntoPlates) {
  struct Case {
    const char* name;
    std::function<void(Polys&)> make;
    int plates;
    int quads;  // of the first plate
    int nodes;
    bool closed;
  };
  const Case cases[] = {
      {"single quad", [](Polys& m) { Grid(m, 1, 1, Flat); }, 1, 1, 4, false},
      {"4 x 4", [](Polys& m) { Grid(m, 4, 4, Flat); }, 1, 16, 25, false},
      {"L of three", [](Polys& m) {
         // Three quads round a corner fill no rectangle, so they need two plates. Which plate
         // takes two quads is left open, hence the -1 sizes.
         Grid(m, 2, 2, Flat);
         m.pols.DeleteLast();
       }, 2, -1, -1, false},
      {"ring of 8", [](Polys& m) {
         // Column 8 is mapped back onto column 0 by i % 8, so 8 quads share 16 nodes instead of 18
         // and the plate closes on itself.
         auto pos = [](int i, int j) { return V3(std::cos(i * kPi / 4), j, std::sin(i * kPi / 4)); };
         Grid(m, 8, 1, pos, [](int i, int j) { return j * 9 + i % 8; });
       }, 1, 8, 16, true},
  };
  for (const Case& c : cases) {
    FaceStore s;
    Polys m(s);
    c.make(m);
    Plates p(m);
    ASSERT_EQ(p.count, c.plates) << c.name;
    std::set<int> seen;
    int total = 0;
    for (int k = 0; k < p.count; ++k) {
      const st_PLATE& pl = p.items[k];
      for (int col = 0; col < pl.quadCols; ++col)
        for (int r = 0; r < pl.quadRows; ++r) {
          const int q = pl.quads[col][r];
          seen.insert(q);
          ++total;
          // The quad's corners are the nodes around its cell.
          std::set<int> want(m.pols.items[q]->points.items, m.pols.items[q]->points.items + 4);
          // An open direction has one more node than quads, so the modulo changes nothing there;
          // in the ring's closed direction both counts are 8 and the last quad's far side wraps to
          // node 0.
          std::set<int> got = {pl.pntIds[col][r], pl.pntIds[(col + 1) % pl.pntCols][r],
                               pl.pntIds[col][(r + 1) % pl.pntRows],
                               pl.pntIds[(col + 1) % pl.pntCols][(r + 1) % pl.pntRows]};
          EXPECT_EQ(got, want) << c.name << " quad " << q;
        }
    }
    // Total and distinct count together prove a partition: a quad listed twice would raise the
    // total above the set's size, and a missed one would leave the set short.
    EXPECT_EQ(total, m.pols.count) << c.name;
    EXPECT_EQ(int(seen.size()), m.pols.count) << c.name;
    if (c.quads < 0) continue;
    const st_PLATE& pl = p.items[0];
    EXPECT_EQ(pl.quadCols * pl.quadRows, c.quads) << c.name;
    EXPECT_EQ(pl.pntCols * pl.pntRows, c.nodes) << c.name;
    EXPECT_EQ(pl.closed != 0, c.closed) << c.name;
  }
}

// A node normal is not a unit vector at a fold: it is as long as needed to lie one unit off each
// adjoining face. For the 90 degree fold the faces look along +Y and +X, giving (1, 1, 0) with
// length sqrt(2). Folded back by 180 degrees no such vector exists, and in the last case a quad
// has two corners at one position, so these two are only required to stay finite.
TEST(EngraverPlates, NodeNormalsKeepTheOffsetFromEveryFace) {
  struct Case {
    const char* name;
    std::function<V3(int, int)> pos;
    double length;  // of the node normal at grid point (1, 0); < 0: only finite
  };
  const Case cases[] = {
      {"flat", Flat, 1},
      {"90 degree fold", [](int i, int j) { return i <= 1 ? V3(i, 0, j) : V3(1, -(i - 1), j); }, std::sqrt(2.0)},
      {"180 degree fold", [](int i, int j) { return i <= 1 ? V3(i, 0, j) : V3(2 - i, 0, j); }, -1},
      {"corner in line", [](int i, int j) { return i == 2 && j == 1 ? V3(1, 0, 1) : V3(i, 0, j); }, -1},
  };
  for (const Case& c : cases) {
    FaceStore s;
    Polys m(s);
    Grid(m, 2, 1, c.pos);
    Plates p(m);
    ASSERT_GE(p.count, 1) << c.name;
    for (int k = 0; k < p.count; ++k)
      for (int col = 0; col < p.items[k].pntCols; ++col)
        for (int r = 0; r < p.items[k].pntRows; ++r) {
          const V3& n = p.items[k].normals[col][r];
          EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << c.name;
        }
    if (c.length < 0) continue;
    // Point 1 is grid point (1, 0), on the fold line and shared by both quads; the array has one
    // entry per polygon, both set.
    int in[2] = {1, 1};
    V3 n;
    pntNormOnPoly(m, 1, in, n);
    EXPECT_NEAR(n.Length(), c.length, 1e-9) << c.name;
    if (c.length == 1) EXPECT_NEAR(n.y, 1, 1e-12) << c.name;
  }
}

// The Engraver raises a plate along its faces' normals, each face the way it faces whichever
// corner its list starts at: the concave shapes (a dart among them, the concave quad of a bent
// plate) from every start, both ways round, in the x-y plane and a tilted one; the normal at
// every corner of the face alone is the unit normal it faces.
TEST(EngraverPlates, NodeNormalsFaceTheFacesWayWhicheverCornerStarts) {
  for (const polyfix::Outline& o : polyfix::ConcaveShapes())
    for (const polyfix::Listing& l : polyfix::EveryListing(o)) {
      SCOPED_TRACE(l.name);
      FaceStore s;
      Polys m(s);
      std::vector<int> ids;
      for (const V3& q : l.pts) ids.push_back(m.pnts.AddNewPoint(q, 16));
      m.AddPol(ids.data(), int(ids.size()), 4);
      m.topoPol.AllocPntPolI();
      int in[1] = {1};
      for (int id : ids) {
        V3 n;
        pntNormOnPoly(m, id, in, n);
        EXPECT_NEAR((n - l.facing).Length(), 0, 1e-9) << "corner " << id;
      }
    }
}

// Thread body for the test below. It reports through its return value, arg for success and null
// for failure, leaving the assertion to the main thread. The caller must have built the topology
// already.
void* BuildBig(void* arg) {
  Polys& m = *static_cast<Polys*>(arg);
  int count = 0;
  st_PLATE* plates = allocPLATES(&count, m);
  const bool one = count == 1 && plates[0].quadCols * plates[0].quadRows == 300 * 300;
  freePLATES(plates, &count);
  return one ? arg : nullptr;
}

TEST(EngraverPlates, LargePlateNeedsNoDeepStack) {
  FaceStore s;
  Polys m(s);
  Grid(m, 300, 300, Flat);
  m.topoPol.AllocPntPolI();
  // Raw pthreads are used because std::thread cannot set a stack size. One MiB for 90000 quads is
  // under 12 bytes a quad, so a walk recursing from quad to quad would overflow it.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, BuildBig, &m), 0);
  void* result = nullptr;
  pthread_join(thread, &result);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(result, &m);
}

// The plate's quads reversed, added to the relief: together they must close.
void AddReversedPlate(Polys& out, const Polys& src) {
  // Ids are copied unchanged, so out must number the plate's points as src does, and src must hold
  // quads only, as four corners are read without a check.
  for (int i = 0; i < src.pols.count; ++i) {
    const DynamicArray<int>& ids = src.pols.items[i]->points;
    int r[4] = {ids.items[3], ids.items[2], ids.items[1], ids.items[0]};
    out.AddPol(r, 4, 16);
  }
}

TEST(EngraverPlates, ReliefOfAFlatPlate) {
  Pattern trapezoid{V3(0, 0, 0), V3(0.25, 1, 0), V3(0.75, 1, 0), V3(1, 0, 0)};
  Pattern line{V3(0, 0, 0), V3(1, 0, 0)};
  struct Case {
    const char* name;
    Cur* pattern;
    int along;
    int newPoints, quads, caps;
  };
  // The trapezoid has two inner points and three segments. Over 5 node lines and 4 strips that
  // makes 5 * 2 = 10 new points and 4 * 3 = 12 quads, and the two end caps have 5 plate nodes plus
  // 2 raised points, 7 corners. The single flat segment adds no points, encloses nothing and so
  // gets no caps.
  const Case cases[] = {
      {"rows", &trapezoid.cur, 0, 10, 12, 2},
      {"columns", &trapezoid.cur, 1, 10, 12, 2},
      {"one segment", &line.cur, 0, 0, 4, 0},
  };
  for (const Case& c : cases) {
    FaceStore s;
    Polys m(s);
    Grid(m, 4, 4, Flat);
    Plates p(m);
    ASSERT_EQ(p.count, 1);
    Polys out(s);
    extrudePat1DwithPLATE(out, m, &p.items[0], c.pattern, 0.5, c.along, 1);
    EXPECT_EQ(out.pnts.Count() - m.pnts.Count(), c.newPoints) << c.name;
    int quads = 0, caps = 0;
    for (int i = 0; i < out.pols.count; ++i) {
      const int n = out.pols.items[i]->points.count;
      quads += n == 4;
      caps += n == 7;
    }
    EXPECT_EQ(quads, c.quads) << c.name;
    EXPECT_EQ(caps, c.caps) << c.name;
    // Ids from the mesh's point count on are the relief's own points, all at the full height of
    // 0.5.
    for (int k = m.pnts.Count(); k < out.pnts.Count(); ++k) EXPECT_EQ(out.pnts.Pos(k).y, 0.5) << c.name;
    if (c.caps == 0) continue;
    AddReversedPlate(out, m);
    const Closure solid = CheckClosed(out);
    EXPECT_TRUE(solid.closed) << c.name;
    // The cross-section is 4 wide at the base and 2 at the top, 0.5 high, so its area is 1.5; over
    // a length of 4 that gives 6.
    EXPECT_NEAR(solid.volume, 6, 1e-9) << c.name;
  }
}

TEST(EngraverPlates, RingReliefJoinsBackWithoutCaps) {
  Pattern trapezoid{V3(0, 0, 0), V3(0.25, 1, 0), V3(0.75, 1, 0), V3(1, 0, 0)};
  FaceStore s;
  Polys m(s);
  auto pos = [](int i, int j) { return V3(std::cos(i * kPi / 4), j, std::sin(i * kPi / 4)); };
  Grid(m, 8, 1, pos, [](int i, int j) { return j * 9 + i % 8; });
  Plates p(m);
  ASSERT_EQ(p.count, 1);
  const st_PLATE& pl = p.items[0];
  const int along = pl.quadCols > pl.quadRows ? 1 : 0;  // as the tool gives it
  Polys out(s);
  extrudePat1DwithPLATE(out, m, &p.items[0], &trapezoid.cur, 0.2, along, 1);
  // Eight strips of three segments each. A cap here would also have 4 corners, two nodes and two
  // raised points, so it is the total that would reveal one.
  EXPECT_EQ(out.pols.count, 8 * 3);
  for (int i = 0; i < out.pols.count; ++i) EXPECT_EQ(out.pols.items[i]->points.count, 4);
  // Joined back to the first slice: the relief with the ring's quads reversed is closed.
  AddReversedPlate(out, m);
  EXPECT_TRUE(CheckClosed(out).closed);
}

// All three points of the line coincide, so its length is zero and any division by it would give
// NaN. The second pattern also runs back in x, from 0.8 to 0.3. The slice's ends must reuse the
// line's end ids 0 and 2, while both inner points rise one unit along the normal to (1, 2, 1).
TEST(EngraverPlates, SlicesStayFiniteOnDegenerateLines) {
  Pattern trapezoid{V3(0, 0, 0), V3(0.25, 1, 0), V3(0.75, 1, 0), V3(1, 0, 0)};
  Pattern backwards{V3(0, 0, 0), V3(0.8, 1, 0), V3(0.3, 1, 0), V3(1, 0, 0)};
  for (Cur* pattern : {&trapezoid.cur, &backwards.cur}) {
    FaceStore s;
    Polys out(s);
    int ids[3] = {0, 1, 2};
    V3 pos[3] = {V3(1, 1, 1), V3(1, 1, 1), V3(1, 1, 1)};
    V3 nor[3] = {V3(0, 1, 0), V3(0, 1, 0), V3(0, 1, 0)};
    st_SLICE1D slice{};
    allocSLICE1D(out, &slice, pattern, 1, ids, pos, nor, 3);
    ASSERT_EQ(slice.n, 4);
    EXPECT_EQ(slice.ids[0], 0);
    EXPECT_EQ(slice.ids[3], 2);
    for (int k = 1; k < 3; ++k) EXPECT_EQ(out.pnts.Pos(slice.ids[k]), V3(1, 2, 1));
    freeSLICE1D(&slice);
    EXPECT_EQ(slice.n, 0);
  }
}

TEST(EngraverPlates, FixedShapeHeightFollowsTheShorterEdgeLine) {
  FaceStore s;
  Polys m(s);
  Grid(m, 4, 2, Flat);
  Plates p(m);
  ASSERT_EQ(p.count, 1);
  const st_PLATE& pl = p.items[0];
  // One direction runs over 4 units, the other over 2; the ratio and repeats scale it.
  const double a = countFixedShapeHeightOnPlate(&p.items[0], 1, 1, 1);
  const double b = countFixedShapeHeightOnPlate(&p.items[0], 0, 1, 1);
  // Compared as a set because the plate may take either grid direction as its columns; both
  // lengths must still appear, one for each flag value.
  EXPECT_EQ(std::set<double>({a, b}), std::set<double>({2.0, 4.0}));
  EXPECT_DOUBLE_EQ(countFixedShapeHeightOnPlate(&p.items[0], 1, 0.5, 3), a * 0.5 / 3);
  EXPECT_EQ(pl.quadCols * pl.quadRows, 8);
}

TEST(EngraverPlates, FourPointCheckAndPointPosition) {
  FaceStore s;
  Polys m(s);
  // An empty mesh passes, having no polygon that breaks the rule; the triangle added at the end is
  // enough to turn the answer to 0.
  EXPECT_EQ(isFourPointPolygonONLY(m), 1);
  Grid(m, 1, 1, Flat);
  EXPECT_EQ(isFourPointPolygonONLY(m), 1);
  // The result is the corner's place in the polygon's own list, not a point id, and -1 when the
  // polygon lacks that point.
  EXPECT_EQ(polpntTopolpntI(m, 0, m.pols.items[0]->points.items[2]), 2);
  EXPECT_EQ(polpntTopolpntI(m, 0, 99), -1);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  EXPECT_EQ(isFourPointPolygonONLY(m), 0);
}

}  // namespace engraver_plates_test
