// Surface reduction: groups of flat, selected, coplanar surfaces become one face around their
// outline; boundary lines straighten through points where only two boundaries meet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "OpsFixtures.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace polys_reduce_nurbs_test {

using namespace opsfix;

namespace {

constexpr double kAngle = 0.1;  // radians
constexpr double kTol = 1e-6;

FSurf* AddFace(Polys& m, std::initializer_list<int> ids, int elem) {
  FSurf* f = new FSurf(m.pnts);
  DynamicArray<int> l = meshfix::Ids(ids);
  f->AllocPolygon(l);
  f->elem = elem;
  f->RefreshBoxRecur();
  m.surfs.AddOwned(f, 4);
  return f;
}

// A NURBS surface over a grid of point ids, rows first; the middle column weighted by w.
NSurf* AddGrid(Polys& m, std::initializer_list<std::initializer_list<int>> rows, int elem, double w = 1) {
  DynamicGrid<int> g;
  DynamicGrid<double> weights;
  EXPECT_TRUE(g.Alloc(int(rows.size()), int(rows.begin()->size())));
  EXPECT_TRUE(weights.Alloc(g.nU, g.nV));
  int i = 0;
  for (auto r : rows) {
    int j = 0;
    for (int id : r) {
      weights[i][j] = j == g.nV / 2 ? w : 1;
      g[i][j++] = id;
    }
    ++i;
  }
  NSurf* n = new NSurf(m.pnts);
  EXPECT_TRUE(n->surf.object->AllocGrid(g, &weights));
  n->surf.object->AllocEdg();
  n->elem = elem;
  m.surfs.AddOwned(n, 4);
  return n;
}

// The points of a loop in order, each segment's start.
std::vector<V3> Outline(const Polys& m, const Surf& s, int ih = 0) {
  std::vector<V3> out;
  for (int e = 0; e < s.EdgCount(ih); ++e) out.push_back(m.pnts.Pos(s[ih].items[e]->Pnt(0)));
  return out;
}

std::set<std::pair<double, double>> XY(const std::vector<V3>& pts) {
  std::set<std::pair<double, double>> s;
  for (const V3& p : pts) s.insert({p.x, p.y});
  return s;
}

// Points on a unit grid in z = 0, id = x + 3 y for x < 3, y < 3.
void Grid3(Polys& m) {
  for (int k = 0; k < 9; ++k) NewPnt(m, V3(k % 3, k / 3, 0));
}

struct Reduction {
  meshfix::FaceStore store;
  Polys m{store};
  Polys out{store};
  DynamicArray<int> replaced;

  void Reduce(std::initializer_list<int> list, bool merge, bool lines) {
    DynamicArray<int> l = meshfix::Ids(list);
    m.ReduceNurbs(out, replaced, l, DynamicArray<bool>(), merge, lines, kAngle, kTol);
  }
  std::vector<int> Replaced() const {
    std::vector<int> r = meshfix::Vec(replaced);
    std::sort(r.begin(), r.end());
    return r;
  }
};

}  // namespace

TEST(PolysReduceNurbs, CoplanarSelectedNeighboursBecomeOneFace) {
  for (bool lines : {false, true}) {
    SCOPED_TRACE(lines);
    Reduction r;
    r.store.selected = {true, true};
    Grid3(r.m);
    AddFace(r.m, {0, 1, 4, 3}, 0);
    AddFace(r.m, {1, 2, 5, 4}, 1);
    r.Reduce({0}, true, lines);
    EXPECT_EQ(r.Replaced(), (std::vector<int>{0, 1}));
    ASSERT_EQ(r.out.surfs.count, 1);
    const Surf& f = *r.out.surfs.items[0];
    ASSERT_TRUE(f.IsFSurf());
    EXPECT_EQ(f.IhCount(), 1);
    EXPECT_EQ(f.elem, 0);
    EXPECT_EQ(r.out.pnts.Count(), r.m.pnts.Count());
    const std::vector<V3> o = Outline(r.out, f);
    // Without straightening the outline keeps the two ends of the shared edge.
    std::set<std::pair<double, double>> want = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    if (!lines) want.insert({{1, 0}, {1, 1}});
    EXPECT_EQ(XY(o), want);
    EXPECT_EQ(o.size(), want.size());
    Vec3<double> n;
    ASSERT_TRUE(f.CalcNorm(n));
    EXPECT_NEAR(n.z, 1, 1e-12);
  }
}

TEST(PolysReduceNurbs, WithoutMergingEachListedSurfaceIsRebuiltAlone) {
  Reduction r;
  r.store.selected = {true, true};
  Grid3(r.m);
  AddFace(r.m, {0, 1, 4, 3}, 0);
  AddFace(r.m, {1, 2, 5, 4}, 1);
  r.Reduce({0, 1}, false, true);
  EXPECT_EQ(r.Replaced(), (std::vector<int>{0, 1}));
  ASSERT_EQ(r.out.surfs.count, 2);
  EXPECT_EQ(XY(Outline(r.out, *r.out.surfs.items[0])),
            (std::set<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(XY(Outline(r.out, *r.out.surfs.items[1])),
            (std::set<std::pair<double, double>>{{1, 0}, {2, 0}, {2, 1}, {1, 1}}));
}

TEST(PolysReduceNurbs, UnselectedOrTiltedNeighbourIsABoundary) {
  for (bool tilt : {false, true}) {
    SCOPED_TRACE(tilt);
    Reduction r;
    r.store.selected = {true, tilt};
    Grid3(r.m);
    if (tilt) {
      // Raise the far side of the neighbour: its plane turns well past the angle.
      r.m.pnts.pnts.items[2].pos.z = 0.5;
      r.m.pnts.pnts.items[5].pos.z = 0.5;
    }
    AddFace(r.m, {0, 1, 4, 3}, 0);
    AddFace(r.m, {1, 2, 5, 4}, 1);
    r.Reduce({0}, true, true);
    EXPECT_EQ(r.Replaced(), std::vector<int>{0});
    ASSERT_EQ(r.out.surfs.count, 1);
    EXPECT_EQ(r.out.surfs.items[0]->EdgCount(0), 4);
  }
}

TEST(PolysReduceNurbs, CurvedNurbsSurfacesAreNeitherSeedsNorMembers) {
  {
    // Listed itself: skipped, nothing replaced.
    Reduction r;
    r.store.selected = {true};
    Grid3(r.m);
    r.m.pnts.pnts.items[4].pos.z = 1;
    AddGrid(r.m, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}, 0);
    r.Reduce({0}, true, true);
    EXPECT_TRUE(r.Replaced().empty());
    EXPECT_EQ(r.out.surfs.count, 0);
  }
  {
    // A selected quarter cylinder beside the listed face: its middle normal is the face's, but it
    // is curved.
    Reduction r;
    r.store.selected = {true, true};
    for (int k = 0; k < 4; ++k) NewPnt(r.m, V3(-1 + (k & 1), k >> 1, 0));  // 0..3: the face
    const int top0 = NewPnt(r.m, V3(1, 0, 1)), top1 = NewPnt(r.m, V3(1, 1, 1));
    const int end0 = NewPnt(r.m, V3(2, 0, 0)), end1 = NewPnt(r.m, V3(2, 1, 0));
    AddFace(r.m, {0, 1, 3, 2}, 0);
    // Rows along the shared edge 1-3; across it a 90-degree arc of radius sqrt 2 about (1, y, -1).
    NSurf* arch = AddGrid(r.m, {{1, top0, end0}, {3, top1, end1}}, 1, std::sqrt(0.5));
    Vec3<double> n;
    ASSERT_TRUE(arch->CalcNorm(n));
    ASSERT_NEAR(std::fabs(n.z), 1, 1e-9) << "the arch's middle normal is parallel to the face's";
    // Turn the arch to agree with the face, so that only its curvature can keep it out.
    if (n.z < 0) arch->FlipSurf();
    r.Reduce({0}, true, true);
    EXPECT_EQ(r.Replaced(), std::vector<int>{0});
    ASSERT_EQ(r.out.surfs.count, 1);
    EXPECT_EQ(XY(Outline(r.out, *r.out.surfs.items[0])),
              (std::set<std::pair<double, double>>{{-1, 0}, {0, 0}, {0, 1}, {-1, 1}}));
  }
}

TEST(PolysReduceNurbs, JointWhereThreeBoundariesMeetStays) {
  // A and B merge; C and D above them are unselected. At (1, 1) the group's top edges meet the
  // edge between C and D, so the outline keeps its joint there and loses the one at (1, 0).
  Reduction r;
  r.store.selected = {true, true, false, false};
  Grid3(r.m);
  AddFace(r.m, {0, 1, 4, 3}, 0);
  AddFace(r.m, {1, 2, 5, 4}, 1);
  AddFace(r.m, {3, 4, 7, 6}, 2);
  AddFace(r.m, {4, 5, 8, 7}, 3);
  r.Reduce({0}, true, true);
  EXPECT_EQ(r.Replaced(), (std::vector<int>{0, 1}));
  ASSERT_EQ(r.out.surfs.count, 1);
  const std::vector<V3> o = Outline(r.out, *r.out.surfs.items[0]);
  EXPECT_EQ(XY(o), (std::set<std::pair<double, double>>{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}));
  EXPECT_EQ(o.size(), 5u);
}

TEST(PolysReduceNurbs, FreedPointsStraightenUngroupedNeighbours) {
  // The merged pair frees (1, 0); the unselected face below shares the run 0-1-2 through it.
  Reduction r;
  r.store.selected = {true, true, false};
  for (int k = 0; k < 9; ++k) NewPnt(r.m, V3(k % 3, k / 3 - 1, 0));  // rows y = -1, 0, 1
  AddFace(r.m, {3, 4, 7, 6}, 0);
  AddFace(r.m, {4, 5, 8, 7}, 1);
  FSurf* below = AddFace(r.m, {0, 2, 5, 4, 3}, 2);
  ASSERT_EQ(below->EdgCount(0), 5);
  r.Reduce({0}, true, true);
  EXPECT_EQ(r.Replaced(), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(r.out.surfs.count, 2);
  EXPECT_EQ(r.out.surfs.items[0]->EdgCount(0), 4);
  EXPECT_EQ(XY(Outline(r.out, *r.out.surfs.items[1])),
            (std::set<std::pair<double, double>>{{0, -1}, {2, -1}, {2, 0}, {0, 0}}));
  EXPECT_EQ(r.m.surfs.items[2]->EdgCount(0), 5) << "the source stays";
}

TEST(PolysReduceNurbs, EmptyListChangesNothing) {
  Reduction r;
  Grid3(r.m);
  AddFace(r.m, {0, 1, 4, 3}, 0);
  r.Reduce({}, true, true);
  EXPECT_EQ(r.out.pnts.Count(), 0);
  EXPECT_EQ(r.out.surfs.count, 0);
  EXPECT_TRUE(r.Replaced().empty());
}

TEST(PolysReduceNurbs, GroupWithoutOutlineIsNotReplaced) {
  // A collapsed edge breaks every walk around the face: no loop, no new surface, and the face is
  // not listed for deletion.
  Reduction r;
  r.store.selected = {true};
  Grid3(r.m);
  FSurf* f = AddFace(r.m, {0, 1, 1, 4, 3}, 0);
  ASSERT_FALSE(f->IsEdgOuterNotSing(0, 1));
  r.Reduce({0}, true, true);
  EXPECT_EQ(r.out.surfs.count, 0);
  EXPECT_TRUE(r.Replaced().empty());
}

}  // namespace polys_reduce_nurbs_test
