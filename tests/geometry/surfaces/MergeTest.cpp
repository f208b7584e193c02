// Point merging: which references take which stored point, in which order, and what a taken
// point leaves in a weighted reference.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SurfaceTestUtil.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/Merge.h"

namespace merge_test {

namespace {

using M = Merge<double>;

// A fresh store hands out ids from 0 in order of the Add calls, so the literal ids expected below
// can be read off the order in which a case adds its points.
struct Scene {
  Points<double> pts;
  int Add(double x, double y = 0, double z = 0) { return pts.AddNewPoint(Vec3<double>(x, y, z), 16); }
};

// The position is stored multiplied by the weight. uv and state get values that differ from the
// reset ones, so a test can see whether a merge cleared them.
PntPw<double> Ref(Scene& s, int id, double w = 1) {
  PntPw<double> r;
  Vec3<double> const& p = s.pts.Pos(id);
  r.pntId = id;
  r.pw = Vec4<double>(p.x * w, p.y * w, p.z * w, w);
  r.uv = Interval1D(3, 2);
  r.state = 2;
  return r;
}

// A grid of references on the listed ids, rows of n.
DynamicGrid<PntPw<double>> Grid(Scene& s, std::vector<int> const& ids, int n) {
  DynamicGrid<PntPw<double>> g;
  // The row count is an integer division, so the list length must be a multiple of n; a leftover
  // id would index a row that was never allocated.
  EXPECT_TRUE(g.Alloc(int(ids.size()) / n, n));
  for (size_t k = 0; k < ids.size(); ++k) g[int(k) / n][int(k) % n] = Ref(s, ids[k]);
  return g;
}

// Reads row by row, the same order in which Grid fills, so input and result lists compare position
// by position.
std::vector<int> Ids(DynamicGrid<PntPw<double>> const& g) {
  std::vector<int> r;
  for (int i = 0; i < g.nU; ++i)
    for (int j = 0; j < g.nV; ++j) r.push_back(g[i][j].pntId);
  return r;
}

}  // namespace

TEST(Merge, WhoTakesWhosePoint) {
  struct Case {
    std::string name;
    std::function<int(Scene&, std::vector<int>&)> run;  // count, and the ids that result
    int count;
    std::vector<int> ids;
  };
  // A quarter has an exact binary form, which lets the case at exactly tol test the bound without
  // rounding.
  const double tol = 0.25;
  std::vector<Case> cases = {
      {"same id, equal positions",
       [&](Scene& s, std::vector<int>& out) {
         int a = s.Add(1);
         PntPw<double> r = Ref(s, a);
         int n = M::PwToPw(s.pts, Ref(s, a), r, tol);
         out = {r.pntId};
         return n;
       },
       0, {0}},
      {"exactly tol apart on one axis",
       [&](Scene& s, std::vector<int>& out) {
         // 1.25 - 1 is exactly 0.25, so the comparison has to be strict: one axis at the limit
         // blocks the merge although the others differ by only 0.1.
         int a = s.Add(1, 5, 5), b = s.Add(1.25, 5.1, 5.1);
         PntPw<double> r = Ref(s, b);
         int n = M::PwToPw(s.pts, Ref(s, a), r, tol);
         out = {r.pntId};
         return n;
       },
       0, {1}},
      {"just inside tol on every axis",
       [&](Scene& s, std::vector<int>& out) {
         // Each axis differs by 0.2, yet the straight distance is about 0.35. The merge still
         // happens, so the tolerance applies per axis and not to the length.
         int a = s.Add(1, 5, 5), b = s.Add(1.2, 5.2, 4.8);
         PntPw<double> r = Ref(s, b);
         int n = M::PwToPw(s.pts, Ref(s, a), r, tol);
         out = {r.pntId};
         return n;
       },
       1, {0}},
      {"an id outside the store",
       [&](Scene& s, std::vector<int>& out) {
         int a = s.Add(0);
         PntPw<double> r = Ref(s, a);
         int n = M::PntIToPw(s.pts, 9, r, tol) + M::PntIToPw(s.pts, -1, r, tol);
         out = {r.pntId};
         return n;
       },
       0, {0}},
      {"GPwSelf: four coincident corners take the first",
       [&](Scene& s, std::vector<int>& out) {
         std::vector<int> ids;
         // Corners 0, 2, 6 and 8 lie at x = 0 and the rest at x = k, at least 1 from any other
         // point.
         for (int k = 0; k < 9; ++k) ids.push_back(s.Add(k == 0 || k == 2 || k == 6 || k == 8 ? 0 : k));
         DynamicGrid<PntPw<double>> g = Grid(s, ids, 3);
         int n = M::GPwSelf(s.pts, g, tol);
         out = Ids(g);
         return n;
       },
       3, {0, 1, 0, 3, 4, 5, 0, 7, 0}},
      {"GPwSelf: a chain does not merge through its middle",
       [&](Scene& s, std::vector<int>& out) {
         // The middle is near both ends; once it takes the first end's point it is far from the other.
         int a = s.Add(0), b = s.Add(0.2), c = s.Add(0.4);
         // Grid order decides who gives, not id order: c comes first, so b takes id 2 and moves to
         // 0.4, out of reach of a at 0.
         DynamicGrid<PntPw<double>> g = Grid(s, {c, b, a}, 3);
         int n = M::GPwSelf(s.pts, g, tol);
         out = Ids(g);
         return n;
       },
       1, {2, 2, 0}},
      {"DAiToGPw: listed ids in list order",
       [&](Scene& s, std::vector<int>& out) {
         int a = s.Add(0), b = s.Add(0.1), c = s.Add(0.05), d = s.Add(7);
         DynamicGrid<PntPw<double>> g = Grid(s, {c, d}, 2);
         DynamicArray<int> list;
         // The reference to c first takes b, then a, because 0.1 and 0 are also within tol. Both
         // takes count, giving 2 for a single changed reference, and the last listed id wins.
         list.Add(b, 2);
         list.Add(a, 2);
         int n = M::DAiToGPw(s.pts, list, g, tol);
         out = Ids(g);
         return n;
       },
       2, {0, 3}},
      {"SegToGPw",
       [&](Scene& s, std::vector<int>& out) {
         int a = s.Add(0), b = s.Add(3), c = s.Add(0.01), d = s.Add(3.01), e = s.Add(1.5);
         NurbsSegment<double> seg(s.pts, a, b);
         // The last reference already holds id 0, so it adds nothing to the count; e at 1.5 is far
         // from both ends.
         DynamicGrid<PntPw<double>> g = Grid(s, {c, e, d, a}, 2);
         int n = M::SegToGPw(s.pts, seg, g, tol);
         out = Ids(g);
         return n;
       },
       2, {0, 4, 1, 0}},
      {"GPwToGPw",
       [&](Scene& s, std::vector<int>& out) {
         int a = s.Add(0), b = s.Add(1), c = s.Add(0.1), d = s.Add(1.1), e = s.Add(5);
         DynamicGrid<PntPw<double>> src = Grid(s, {a, b}, 1);
         // Source and target differ in shape, 2 x 1 against 1 x 3: references are matched by
         // position in space, not by grid index.
         DynamicGrid<PntPw<double>> dst = Grid(s, {d, e, c}, 3);
         int n = M::GPwToGPw(s.pts, src, dst, tol);
         out = Ids(dst);
         return n;
       },
       2, {1, 4, 0}},
      {"NSurToSeg",
       [&](Scene& s, std::vector<int>& out) {
         NurbsSurface<double> surf(s.pts);
         // Must run before the Add calls below, which then get ids 4, 5 and 6.
         surftest::MakePlane(surf, s.pts, 2, 2, 4, 4);  // ids 0..3 at (0,0) (0,4) (4,0) (4,4)
         int a = s.Add(4.1, 0.1), b = s.Add(2, 2), c = s.Add(0, 3.9);
         DynamicArray<int> ids;
         for (int k : {a, b, c}) ids.Add(k, 3);
         DynamicArray<double> w;
         NurbsSegment<double> seg(s.pts, ids, w, 2, false);
         int n = M::NSurToSeg(s.pts, surf, seg, tol);
         for (int k = 0; k < seg.Count(); ++k) out.push_back(seg.Pnt(k));
         return n;
       },
       2, {2, 5, 1}},
  };
  for (Case& c : cases) {
    // A new scene per case restarts the ids at 0 and keeps one case's points from being merge
    // candidates in the next.
    Scene s;
    std::vector<int> out;
    EXPECT_EQ(c.run(s, out), c.count) << c.name;
    EXPECT_EQ(out, c.ids) << c.name;
  }
}

TEST(Merge, ATakenPointKeepsTheWeightAndResetsUvAndState) {
  Scene s;
  int a = s.Add(1, 2, 3), b = s.Add(1.1, 2.1, 3.1);
  PntPw<double> r = Ref(s, b, 2.5);
  ASSERT_TRUE(M::PntIToPw(s.pts, a, r, 0.25));
  EXPECT_EQ(r.pntId, a);
  // The new position (1, 2, 3) is scaled by the kept weight 2.5.
  EXPECT_EQ(r.pw, Vec4<double>(2.5, 5, 7.5, 2.5));
  EXPECT_EQ(r.uv, Interval1D(-1, 0));
  EXPECT_EQ(r.state, -1);
}

TEST(Merge, PntIToSegPntIRefreshesTheControlPoint) {
  Scene s;
  int a = s.Add(0), b = s.Add(3), c = s.Add(3.1, 0.1);
  NurbsSegment<double> seg(s.pts, a, b);
  seg.PM(1)->state = 5;
  EXPECT_EQ(M::PntIToSegPntI(s.pts, c, seg, 1, 0.25), 1);
  EXPECT_EQ(seg.Pnt(1), c);
  EXPECT_EQ(seg.PC(1)->state, 5) << "state untouched";
  Vec3<double> end;
  seg.CalcPnt(end, seg.EndT());
  // Evaluating the curve shows that the stored control point moved along with the id.
  EXPECT_EQ(end, s.pts.Pos(c));
  EXPECT_EQ(M::PntIToSegPntI(s.pts, c, seg, 1, 0.25), 0) << "already that id";
  // The segment has control points 0 and 1 only, so index 2 is refused with a count of 0.
  EXPECT_EQ(M::PntIToSegPntI(s.pts, a, seg, 2, 0.25), 0) << "no such control point";
}

}  // namespace merge_test
