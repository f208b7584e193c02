/*
 * Checks the splitting of polygons into smaller pieces, the cutting of holes, and the conversions
 * between polygons, face surfaces and NURBS surfaces. The ConvertPolygon cases run on bare 2D
 * points and compare piece corners, convexity and summed area. The PolysConvert cases run the same
 * kind of work on a mesh, where a replaced polygon leaves a null slot and its pieces are appended,
 * so ShrinkPolNull has to run before results are read from index 0. Meshes that carry UVs are
 * tagged before the conversion and checked for alignment afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>

#include "../PolyFixtures.h"
#include "OpsFixtures.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "mesh/ops/ConvertPolygon.h"

namespace polys_convert_test {

using namespace opsfix;
using meshfix::FaceStore;
using meshfix::Ids;

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

VectorArray<Vec2<double>, double> Pts(const std::vector<V2>& v) {
  VectorArray<Vec2<double>, double> a;
  for (const V2& p : v) a.Add(p, 8);
  return a;
}

// The identity list 0 to n - 1. With it a position in the list equals the point index, which is
// why pieces and positions can be compared directly below.
DynamicArray<int> Positions(int n) {
  DynamicArray<int> l;
  for (int k = 0; k < n; ++k) l.Add(k, 8);
  return l;
}

std::vector<V2> PieceOf(const VectorArray<Vec2<double>, double>& pts, const DynamicArray<int>& pos) {
  std::vector<V2> out;
  for (int k = 0; k < pos.count; ++k) out.push_back(pts.items[pos.items[k]]);
  return out;
}

// The L-hexagon over new points, listed from its reflex corner (1, 1).
int LFromReflex(Polys& m) {
  const std::vector<V2> l = polyfix::LHexagon();
  DynamicArray<int> ids;
  // Starting at corner 3 keeps the turning direction but puts the reflex corner first. The cross
  // product at that corner points against the polygon's true normal, so a facing read from the
  // first corner alone would come out reversed.
  for (int k = 0; k < 6; ++k) ids.Add(NewPnt(m, V3(l[(k + 3) % 6].x, l[(k + 3) % 6].y, 0)), 8);
  EXPECT_TRUE(m.AddPol(ids, 4));
  return m.pols.count - 1;
}

// A surface of the other kind, as a NURBS surface answers.
class NotFace : public meshfix::TestSurf {
 public:
  using TestSurf::TestSurf;
  bool IsFSurf() const override { return false; }
  bool IsNSurf() const override { return true; }
};

}  // namespace

TEST(ConvertPolygon, ScoresOfSquaresTrianglesAndPentagons) {
  const auto sq = Pts({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const DynamicArray<int> w = Positions(4);
  EXPECT_EQ(NGonRatioUniform(sq, w, Interval1D(0, 4)), kMax);
  EXPECT_EQ(NGonRatioQUADTRI_90DEG(sq, w, Interval1D(0, 4)), kMax);
  // The interval takes corners (1, 0), (1, 1) and (0, 1), with the right angle at (1, 1).
  EXPECT_EQ(NGonRatioQUADTRI_90DEG(sq, w, Interval1D(1, 3)), kMax) << "a right triangle";
  const auto rect = Pts({{0, 0}, {3, 0}, {3, 1}, {0, 1}});
  EXPECT_EQ(NGonRatioQUADTRI_90DEG(rect, w, Interval1D(0, 4)), kMax);
  const auto kite = Pts({{0, 0}, {2, 0}, {2, 1}, {1, 1}});
  // The corner angles are 45, 90, 90 and 135 degrees, so this quad must score below the perfect
  // value that the rectangle gets.
  EXPECT_LT(NGonRatioQUADTRI_90DEG(kite, w, Interval1D(0, 4)), kMax);
  const auto pent = Pts({{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}});
  // Five corners are neither a quad nor a triangle, so this score is 0, while the uniform score
  // still accepts them.
  EXPECT_EQ(NGonRatioQUADTRI_90DEG(pent, Positions(5), Interval1D(0, 5)), 0);
  EXPECT_GT(NGonRatioUniform(pent, Positions(5), Interval1D(0, 5)), 0);
}

TEST(ConvertPolygon, LHexagonPiecesByMode) {
  const auto pts = Pts(polyfix::LHexagon());
  const DynamicArray<int> list = Positions(6);
  struct Case {
    int mode, maxN;
    std::vector<std::vector<V2>> want;
  };
  // Both non-empty answers cover the L's area of 3: mode 0 gives two quads of 1.5, and mode 2
  // gives triangles of 1, 0.5, 1 and 0.5.
  const Case cases[] = {
      {0, 4, {{{0, 0}, {2, 0}, {2, 1}, {1, 1}}, {{0, 0}, {1, 1}, {1, 2}, {0, 2}}}},
      {2, 4, {{{0, 0}, {2, 0}, {2, 1}}, {{1, 1}, {1, 2}, {0, 2}}, {{1, 1}, {0, 2}, {0, 0}}, {{0, 0}, {2, 1}, {1, 1}}}},
      {3, 4, {}},  // no such mode: no piece
  };
  for (const Case& c : cases) {
    Container<DynamicArray<int>> pieces, positions;
    _ConvertPolygon2<double>(pieces, positions, pts, list, c.maxN, c.mode, true);
    // Has to stop the test on a mismatch, because the loop below indexes c.want by the number of
    // pieces found.
    ASSERT_EQ(size_t(positions.count), c.want.size()) << "mode " << c.mode;
    for (int k = 0; k < positions.count; ++k) {
      EXPECT_EQ(PieceOf(pts, *positions.items[k]), c.want[k]) << "mode " << c.mode << " piece " << k;
      EXPECT_EQ(meshfix::Vec(*pieces.items[k]), meshfix::Vec(*positions.items[k]));
    }
  }
  // A convex outline stays whole when maxN allows it.
  const auto hex = Pts({{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {-1, 1}});
  Container<DynamicArray<int>> pieces, positions;
  _ConvertPolygon2<double>(pieces, positions, hex, list, 100, 0, true);
  ASSERT_EQ(pieces.count, 1);
  EXPECT_EQ(meshfix::Vec(*pieces.items[0]), meshfix::Vec(list));
}

TEST(ConvertPolygon, PiecesAreConvexAndCoverTheOutline) {
  for (unsigned seed = 0; seed < 40; ++seed)
    for (int mode = 0; mode < 3; ++mode) {
      // The size argument runs from 5 to 13 and the corner limit from 3 to 6. Their cycles of 9
      // and 4 have no common factor, so 40 seeds meet all 36 pairings.
      const std::vector<V2> star = polyfix::RandomStar(5 + seed % 9, seed);
      const auto pts = Pts(star);
      Container<DynamicArray<int>> pieces, positions;
      _ConvertPolygon2<double>(pieces, positions, pts, Positions(int(star.size())), 3 + seed % 4, mode, true);
      double area = 0;
      for (int k = 0; k < positions.count; ++k) {
        const std::vector<V2> p = PieceOf(pts, *positions.items[k]);
        EXPECT_LE(p.size(), size_t(3 + seed % 4));
        for (size_t i = 0; i < p.size(); ++i) {
          const V2 &a = p[i], &b = p[(i + 1) % p.size()], &c = p[(i + 2) % p.size()];
          // The cross product of two successive edges is negative at a right turn. The small
          // allowance lets straight corners pass despite rounding.
          EXPECT_GE((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), -1e-12) << "seed " << seed << " mode " << mode;
        }
        area += polyfix::Shoelace(p);
      }
      // Convex pieces alone could still leave a gap or overlap; comparing the summed area with the
      // outline's catches either one on its own.
      EXPECT_NEAR(area, polyfix::Shoelace(star), 1e-9) << "seed " << seed << " mode " << mode;
    }
}

TEST(ConvertPolygon, NearestItems) {
  FaceStore s;
  Polys m(s);
  const int a = NewPnt(m, V3(0, 0, 0)), b = NewPnt(m, V3(3, 0, 0)), c = NewPnt(m, V3(3, 1, 0)), d = NewPnt(m, V3(0, 1, 0));
  EXPECT_EQ((FindShortestEdgFnc<Points<double>, Vec3<double>, double>(m.pnts, Ids({a, b}), false)), 0);
  // The sides measure 3, 1, 3 and 1, so position 1 wins as the first of the short ones. Listing
  // from b below moves that same side to position 0.
  EXPECT_EQ((FindShortestEdgFnc<Points<double>, Vec3<double>, double>(m.pnts, Ids({a, b, c, d}), false)), 1);
  EXPECT_EQ((FindShortestEdgFnc<Points<double>, Vec3<double>, double>(m.pnts, Ids({b, c, d, a}), true)), 0);
  FaceStore s1;
  Polys one(s1);
  NewPnt(one, V3());
  // The same point listed twice offers no edge of any length, and the answer is -1 instead of a
  // position.
  EXPECT_EQ((FindShortestEdgFnc<Points<double>, Vec3<double>, double>(one.pnts, Ids({0, 0}), true)), -1);
  const auto pts = Pts({{0, 0}, {2, 0}, {1, 1}, {2, 0}});
  EXPECT_EQ(CalculateNearestPnt2D(pts, V2(1.9, 0.1)), 1) << "the first on ties";
  EXPECT_EQ(CalculateNearestPnt2D(Pts({}), V2()), -1);
}

TEST(PolysConvert, TriplesAnLListedFromItsReflexCorner) {
  FaceStore s;
  Polys m(s);
  const int l = LFromReflex(m);
  m.pols.items[l]->elem = 7;
  TagUv(m);
  m.topoPol.AllocPntPolI();
  EXPECT_TRUE(m.TriplePolygonUV(l, 0));
  // The source slot is emptied but not removed, so other polygon indices stay valid until
  // ShrinkPolNull closes the gap.
  EXPECT_EQ(m.pols.items[l], nullptr);
  m.ShrinkPolNull();
  // Six corners give 6 - 2 = 4 triangles.
  ASSERT_EQ(m.pols.count, 4);
  double area = 0;
  for (int i = 0; i < 4; ++i) {
    const Pol& t = *m.pols.items[i];
    ASSERT_EQ(t.points.count, 3);
    EXPECT_EQ(t.elem, 7);
    const V3 a = t.Pos(0), b = t.Pos(1), c = t.Pos(2);
    // This z is twice the signed area of the triangle, so one value serves both the facing check
    // and the area sum.
    const double z = V3::CrossRight(b - a, c - a).z;
    EXPECT_GT(z, 0) << "triangle " << i << " faces the source's way";
    area += z / 2;
  }
  EXPECT_DOUBLE_EQ(area, polyfix::Shoelace(polyfix::LHexagon()));
  ExpectUvAligned(m);
}

// A fine circle, every corner straight by the corner normal's tolerance, still has a facing
// normal: it is split into triangles facing its way.
TEST(PolysConvert, TriplesAFineCircle) {
  FaceStore s;
  Polys m(s);
  DynamicArray<int> ids;
  // Each corner turns by only 2 * pi / 32768, about 0.0002 radians.
  const std::vector<V2> circle = polyfix::RegularGon(32768, 1);
  for (const V2& q : circle) ids.Add(NewPnt(m, V3(q.x, q.y, 0)), 32768);
  ASSERT_TRUE(m.AddPol(ids, 4));
  ASSERT_TRUE(m.TriplePolygonUV(0, 0));
  m.ShrinkPolNull();
  ASSERT_EQ(m.pols.count, 32766);
  double area = 0;
  int away = 0;
  for (int i = 0; i < m.pols.count; ++i) {
    const Pol& t = *m.pols.items[i];
    const double z = V3::CrossRight(t.Pos(1) - t.Pos(0), t.Pos(2) - t.Pos(0)).z;
    // Adds 1 for a triangle that is flat or faces down, so one expectation after the loop stands
    // in for 32766 separate ones.
    away += z <= 0;
    area += z / 2;
  }
  EXPECT_EQ(away, 0);
  EXPECT_NEAR(area, polyfix::Shoelace(circle), 1e-9);
}

TEST(PolysConvert, ConvertKeepsTheSourceWhenPiecesFallShort) {
  FaceStore s;
  Polys m(s);
  const int l = LFromReflex(m);
  TagUv(m);
  DynamicArray<int> out;
  EXPECT_FALSE(m._ConvertPolygonUV(out, l, 4, 0, 3));
  EXPECT_EQ(out.count, 0);
  ASSERT_NE(m.pols.items[l], nullptr) << "a mode without pieces keeps the polygon";
  ExpectUvAligned(m);
  EXPECT_TRUE(m._ConvertPolygonUV(out, l, 4, 0, 0));
  // The pieces are appended behind the source in slot 0. These indices hold only until
  // ShrinkPolNull, after which the pieces sit at 0 and 1.
  EXPECT_EQ(meshfix::Vec(out), (std::vector<int>{1, 2}));
  m.ShrinkPolNull();
  ASSERT_EQ(m.pols.count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(m.pols.items[i]->points.count, 4);
    EXPECT_GT(Facing(m, i).z, 0);
  }
  ExpectUvAligned(m);
}

// The frame of the XY plane and a square loop of new points in it, for the hole cases.
CSys<double> XYFrame() {
  CSys<double> cs;
  cs.I = V3(1, 0, 0);
  cs.J = V3(0, 1, 0);
  cs.K = V3(0, 0, 1);
  return cs;
}

DynamicArray<int> Square(Polys& m, double x0, double y0, double w) {
  return meshfix::Ids({NewPnt(m, V3(x0, y0, 0)), NewPnt(m, V3(x0 + w, y0, 0)), NewPnt(m, V3(x0 + w, y0 + w, 0)),
                       NewPnt(m, V3(x0, y0 + w, 0))});
}

TEST(PolysConvert, HolesFromLoops) {
  const CSys<double> cs = XYFrame();
  FaceStore s;
  Polys m(s);
  DynamicArray<int> outer = Square(m, 0, 0, 10);
  m.AddPol(outer, 4);                                   // 0: gets the hole
  DynamicArray<int> inside = Square(m, 3, 3, 1);
  m.AddPol(inside, 4);                                  // 1: lies in the hole: removed
  Container<DynamicArray<int>> loops;
  loops.AddEmptyM(4) = Square(m, 2, 2, 4);              // a hole of 0
  loops.AddEmptyM(4) = Square(m, 2.5, 2.5, 3);          // inside that hole: skipped
  loops.AddEmptyM(4) = outer;                           // the outline itself: no hole
  DynamicArray<int> list = Ids({0, 1});
  m.AddPolysHoles(list, loops, true, cs, 1e-9);
  EXPECT_EQ(m.pols.items[1], nullptr);
  ASSERT_NE(m.pols.items[0], nullptr);
  Container<DynamicArray<int>> parts;
  m.pols.items[0]->SeparateIh(parts, false, false);
  ASSERT_EQ(parts.count, 2) << "one hole";
  std::vector<int> hole = meshfix::Vec(*parts.items[1]);
  std::sort(hole.begin(), hole.end());
  // Points are numbered as they are created: 0 to 3 for the outline, 4 to 7 for polygon 1 and 8 to
  // 11 for the first loop. Sorting makes the check independent of the hole's start corner and
  // direction.
  EXPECT_EQ(hole, (std::vector<int>{8, 9, 10, 11}));
}

TEST(PolysConvert, ManyHolesSkipThoseInsideAHole) {
  const CSys<double> cs = XYFrame();
  FaceStore s;
  Polys m(s);
  DynamicArray<int> outer = Square(m, 0, 0, 100);
  m.AddPol(outer, 4);
  // Enough loops for the box sweep; every third hole holds a smaller loop, listed before it.
  Container<DynamicArray<int>> loops;
  std::vector<int> want = meshfix::Vec(outer);
  for (int i = 0; i < 36; ++i) {
    // A 6 by 6 layout with a pitch of 15 and holes 8 wide leaves gaps of 7. The last hole ends at
    // 80 + 8 = 88, inside the outline of 100.
    const double x = 5 + 15 * (i % 6), y = 5 + 15 * (i / 6);
    if (i % 3 == 0) loops.AddEmptyM(4) = Square(m, x + 2, y + 2, 4);
    DynamicArray<int> hole = Square(m, x, y, 8);
    want.insert(want.end(), hole.items, hole.items + hole.count);
    loops.AddEmptyM(4) = hole;
  }
  DynamicArray<int> list = Ids({0});
  m.AddPolysHoles(list, loops, false, cs, 1e-9);
  ASSERT_NE(m.pols.items[0], nullptr);
  std::vector<int> got = meshfix::Vec(m.pols.items[0]->points);
  std::sort(got.begin(), got.end());
  // The single point list holds the outline and its holes together and may name a point more than
  // once where they are joined, so repeats are dropped before comparing.
  got.erase(std::unique(got.begin(), got.end()), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want) << "the outline and the 36 holes, none of the loops inside them";
}

TEST(PolysConvert, FaceSurfacesToPolygonsAndBack) {
  FaceStore s;
  Polys m(s);
  AddLoop(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  m.pols.items[0]->elem = 3;
  DynamicArray<int> made;
  m.PolysToFSurf(&made);
  ASSERT_EQ(made.count, 1);
  ASSERT_EQ(m.surfs.count, 1);
  EXPECT_TRUE(m.surfs.items[0]->IsFSurf());
  EXPECT_EQ(m.pols.count, 1) << "the polygons stay";
  // With the original polygon gone, the one counted after FSurfToPolys can only have come from the
  // surface, and its elem of 3 must have travelled through it.
  m.SetPolNull(Ids({0}));
  m.ShrinkPolNull();
  NotFace* other = new NotFace(m.pnts);
  m.surfs.AddOwned(static_cast<Surf*>(other), 1);
  EXPECT_EQ(m.FSurfToPolys(), 1);
  EXPECT_EQ(m.surfs.items[0], other) << "a NURBS surface stays";
  ASSERT_EQ(m.pols.count, 1);
  EXPECT_EQ(m.pols.items[0]->elem, 3);
  EXPECT_EQ(m.pols.items[0]->spare, -1);
  EXPECT_EQ(m.pols.items[0]->points.count, 4);
  EXPECT_GT(Facing(m, 0).z, 0);
}

TEST(PolysConvert, FrozenNeighboursShareTheirCommonEdge) {
  FaceStore s;
  Polys m(s);
  for (int k = 0; k < 6; ++k) NewPnt(m, V3(k / 2, k % 2, 0));  // 0 1 / 2 3 / 4 5 by columns
  AddIds(m, {0, 2, 3, 1});
  AddIds(m, {2, 4, 5, 3});
  m.PolysToFSurf(nullptr);
  ASSERT_EQ(m.surfs.count, 2);
  m.SetPolNull(Ids({0, 1}));
  m.ShrinkPolNull();
  m.SurfToPolys(1);
  ASSERT_EQ(m.pols.count, 2);
  std::vector<int> a = List(m, 0), b = List(m, 1), both;
  // std::set_intersection requires both ranges to be sorted.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
  EXPECT_EQ(both.size(), 2u) << "the common edge's points are shared";
  EXPECT_EQ(m.surfs.count, 2) << "the surfaces stay";
}

TEST(PolysConvert, FaceSurfaceHolesFromClosedCurves) {
  for (bool removeInside : {false, true}) {
    FaceStore s;
    Polys m(s);
    // Squares sit on the diagonal, from (x0, x0) to (x0 + w, x0 + w), so one number places them:
    // the hole spans 2 to 6, and the two smaller squares 4.5 to 5.5 and 2.5 to 3.5 fall within it.
    auto square = [&](double x0, double w) {
      AddLoop(m, {V3(x0, x0, 0), V3(x0 + w, x0, 0), V3(x0 + w, x0 + w, 0), V3(x0, x0 + w, 0)});
    };
    square(0, 10);   // surface 0: gets the hole
    square(2, 4);    // its outline becomes the hole curve
    square(4.5, 1);  // inside the hole: not a second hole
    square(2.5, 1);  // surface 3: lies in the hole
    m.PolysToFSurf(nullptr);
    ASSERT_EQ(m.surfs.count, 4);
    Container<NurbsCurve<double>> curves;
    for (int k : {2, 1}) {  // the inner one first: the enclosing one must be sorted before it
      FSurf& f = *static_cast<FSurf*>(m.surfs.items[k]);
      curves.AddOwned(f.loops.items[0], 2);
      // The curve now belongs to curves. Setting the count to 0 makes the surface forget it, so
      // that it does not have two owners.
      f.loops.count = 0;
    }
    DynamicArray<int> list = Ids({0, 3});
    m.AddFSurfsHoles(list, curves, removeInside, 2, 1e-9);
    const FSurf& outer = *static_cast<FSurf*>(m.surfs.items[0]);
    ASSERT_EQ(outer.loops.count, 2) << removeInside;
    EXPECT_EQ(outer.loops.items[1]->box.min.x, 2) << "the enclosing curve became the hole";
    // The call reorders curves. The inner curve went in first, but after sorting the enclosing one
    // holds slot 0, and its slot is null because the surface took it over.
    EXPECT_EQ(curves.items[0], nullptr);
    EXPECT_NE(curves.items[1], nullptr) << "the curve inside the hole is left";
    EXPECT_EQ(m.surfs.count, removeInside ? 3 : 4) << "the surface inside the hole";
  }
}

TEST(PolysConvert, FlatNurbsSurfacesBecomeFaceSurfaces) {
  FaceStore s;
  Polys m(s);
  auto grid = [&](double lift) {
    int id[2][2];
    // Only corner (1, 1) is raised, by lift. Three corners stay at z = 0, so any lift other than 0
    // takes the four out of one plane.
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) id[i][j] = NewPnt(m, V3(i, j, lift * i * j));
    DynamicGrid<int> g;
    EXPECT_TRUE(g.Alloc(2, 2));
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) g[i][j] = id[i][j];
    NSurf* n = new NSurf(m.pnts);
    EXPECT_TRUE(n->surf.object->AllocGrid(g, nullptr));
    n->surf.object->AllocEdg();
    // Marks the source: 0 for the flat grid and 5 for the twisted one, so the converted surface
    // can be traced back to the flat grid.
    n->elem = int(lift * 10);
    m.surfs.AddOwned(static_cast<Surf*>(n), 2);
  };
  grid(0);    // flat
  grid(0.5);  // twisted
  m.NSurfToFSurf(1e-6);
  ASSERT_EQ(m.surfs.count, 2);
  EXPECT_TRUE(m.surfs.items[0]->IsNSurf()) << "the twisted surface stays, in its order";
  ASSERT_TRUE(m.surfs.items[1]->IsFSurf());
  EXPECT_EQ(m.surfs.items[1]->elem, 0);
  EXPECT_EQ(m.surfs.items[1]->EdgCount(0), 4);
  Vec3<double> a;
  ASSERT_TRUE(m.surfs.items[1]->CalcNorm(a));
  // Either side may be the front here, so only the normal's axis is checked.
  EXPECT_NEAR(std::fabs(a.z), 1, 1e-12);
  EXPECT_EQ(m.topoSurf.pntSurfs.count, m.pnts.Count()) << "the surface table was rebuilt";
}

}  // namespace polys_convert_test
