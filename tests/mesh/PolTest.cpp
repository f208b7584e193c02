#include "mesh/Pol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/pick/GeomPick.h"
#include "mesh/PolyFixtures.h"
#include "support/LaidLoops.h"
#include "support/LoopEdges.h"
#include "view/Viewport.h"

namespace pol_test {

namespace {

std::vector<int> Vals(const DynamicArray<int>& a) { return std::vector<int>(a.items, a.items + a.count); }

DynamicArray<int> List(std::initializer_list<int> v) {
  DynamicArray<int> a;
  for (int i : v) a.Add(i, 8);
  return a;
}

// Square 0..3 of side 4 with a square hole 4..7 of side 2 in its middle, both anticlockwise.
struct HoleFixture {
  Points<double> s;
  Container<DynamicArray<int>> loops;
  HoleFixture() {
    for (auto q : {polyfix::P2{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}, {3, 3}, {1, 3}})
      s.AddNewPoint(Vec3<double>(q.x, q.y, 0), 8);
    loops.AddEmptyM(2) = List({0, 1, 2, 3});
    loops.AddEmptyM(2) = List({4, 5, 6, 7});
  }
};

// A viewport that records what it is asked to draw. No override keywords: the drawing interface
// grows, and this class must stay concrete whichever slots it has.
class RecordingVp : public Viewport {
 public:
  struct Pnt {
    Vec3<double> p;
    int brush, col;
  };
  struct Line {
    Vec3<double> a, b;
    int col;
  };
  std::vector<Pnt> pnts;
  std::vector<Line> lines;
  RecordingVp() { pixSize = 0.5; }
  BRay<double> ProjectRayWorldToView(const BRay<double>& r) const { return r; }
  void DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col c) { lines.push_back({a, b, c}); }
  void DRAW_PNT(const Vec3<double>& p, e_BrushSize b, e_Col c) { pnts.push_back({p, b, c}); }
  void DRAW_TEXT(const Vec3<double>&, const char*, e_Col) {}
  void DRAW_TEXT_UP(const Vec3<double>&, int, const char*, e_Col) {}
  void DRAW_TEXT_RIGHT(const Vec3<double>&, int, const char*, e_Col) {}
  void DRAW_CROSS(const Vec3<double>&, int, const CSys<double>&, e_Col) {}
  void DRAW_TEXT_PIX(const Vec2<int>&, const char*, e_Col, int) {}
  bool CalcObjPixScale(double&, const Vec3<double>&) const { return true; }
  int NurbsDiv() const { return 4; }
  int WghtDigits() const { return 3; }
  int KnotDigits() const { return 3; }
};

}  // namespace

TEST(Pol, AllocCollapsesRunsAndRefusesShortLists) {
  Points<double> s;
  for (int k = 0; k < 10; ++k) s.AddNewPoint(Vec3<double>(k, k * k, 0), 16);
  int idx[] = {4, 4, 7, 9, 9, 4};
  Pol p(s, idx, 6);
  EXPECT_EQ(Vals(p.points), (std::vector<int>{4, 7, 9, 4}));
  EXPECT_EQ(p.box.min, Vec3<double>(4, 16, 0));
  EXPECT_EQ(p.box.max, Vec3<double>(9, 81, 0));
  p.SetElemSketchMat(3, 4, 5, 0);
  EXPECT_FALSE(p.AllocPol(idx, 1));
  EXPECT_EQ(p.points.count, 4);
  EXPECT_EQ(p.elem, 3);
  // A new list drops the ids and the planar form.
  p.Alloc2d();
  int tri[] = {1, 2, 3};
  ASSERT_TRUE(p.AllocPol(tri, 3));
  EXPECT_EQ(p.pol2d.object, nullptr);
  EXPECT_EQ(p.elem, -1);
  EXPECT_EQ(p.spare, -1);
  // A copy of an empty polygon is empty, with all ids -1.
  Pol empty;
  Pol copy(s, empty);
  EXPECT_EQ(copy.points.count, 0);
  EXPECT_EQ(copy.pol2d.object, nullptr);
  EXPECT_TRUE(copy.elem == -1 && copy.sketch == -1 && copy.mat == -1 && copy.spare == -1);
}

TEST(Pol, FlipPolNormKeepsTheFirstItem) {
  DynamicArray<int> a = List({0, 1, 2, 3, 4}), b = List({0, 1});
  FlipPolNorm(a);
  FlipPolNorm(b);
  EXPECT_EQ(Vals(a), (std::vector<int>{0, 4, 3, 2, 1}));
  EXPECT_EQ(Vals(b), (std::vector<int>{0, 1}));
  int raw[] = {5, 6, 7, 8};
  FlipPolNorm(raw, 4);
  EXPECT_EQ(std::vector<int>(raw, raw + 4), (std::vector<int>{5, 8, 7, 6}));
}

TEST(Pol, SquareWithHoleIsOneLoopOverOneBridge) {
  HoleFixture f;
  Pol p(f.s, f.loops, 1e-10);
  ASSERT_EQ(p.points.count, 10);
  // The list changed: the planar form is the bridged loop's, in which it was checked.
  ASSERT_NE(p.pol2d.object, nullptr);
  EXPECT_EQ(p.pol2d.object->indices, &p.points);
  EXPECT_EQ(p.pol2d.object->count, 10);
  // Exactly one edge is run in both directions, once each way.
  int both = 0;
  for (int k = 0; k < 10; ++k) {
    int a = p.points.items[k], b = p.points.items[(k + 1) % 10];
    for (int j = 0; j < 10; ++j)
      if (p.points.items[j] == b && p.points.items[(j + 1) % 10] == a) ++both;
  }
  EXPECT_EQ(both, 2);

  // Fresh from the bridging, ExportEdges still finds the outline and the hole.
  Container<BaseSegment<double>> edges;
  p.ExportEdges(edges, true);
  EXPECT_EQ(edges.count, 8);

  Container<DynamicArray<int>> loops;
  p.SeparateIh(loops, false, false);
  ASSERT_EQ(loops.count, 2);
  std::vector<int> outer = Vals(*loops.items[0]), hole = Vals(*loops.items[1]);
  EXPECT_EQ(std::set<int>(outer.begin(), outer.end()), (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(outer.size(), 4u);
  EXPECT_EQ(std::set<int>(hole.begin(), hole.end()), (std::set<int>{4, 5, 6, 7}));
  // The hole runs against the outline.
  auto area = [&](const std::vector<int>& l) {
    std::vector<polyfix::P2> q;
    for (int i : l) q.push_back({f.s.Pos(i).x, f.s.Pos(i).y});
    return polyfix::Shoelace(q);
  };
  EXPECT_LT(area(outer) * area(hole), 0);

  // Triangles cover the outline minus the hole.
  DynamicArray<Vec3<int>> tris;
  p.CalcTriple(&tris, nullptr);
  double sum = 0;
  for (int t = 0; t < tris.count; ++t) {
    auto P = [&](int i) { return polyfix::P2{f.s.Pos(i).x, f.s.Pos(i).y}; };
    sum += std::fabs(polyfix::TriArea(P(tris.items[t].x), P(tris.items[t].y), P(tris.items[t].z)));
  }
  EXPECT_NEAR(sum, 12, 1e-12);
}

TEST(Pol, SeparateIhWithoutRepeatsGivesTheLoop) {
  Points<double> s;
  for (int k = 0; k < 4; ++k) s.AddNewPoint(Vec3<double>(k == 1 || k == 2, k >= 2, 0), 8);
  int idx[] = {3, 0, 1, 2};
  Pol p(s, idx, 4);
  for (bool closed : {false, true})
    for (bool positions : {false, true}) {
      Container<DynamicArray<int>> loops;
      p.SeparateIh(loops, closed, positions);
      ASSERT_EQ(loops.count, 1);
      std::vector<int> want = positions ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{3, 0, 1, 2};
      if (closed) want.push_back(want[0]);
      EXPECT_EQ(Vals(*loops.items[0]), want);
    }
}

// A hole that shares its only point with a bridged hole can take no bridge: the outline stays.
TEST(Pol, UnbridgeableHoleKeepsTheOutline) {
  HoleFixture f;
  Pol p(f.s, *f.loops.items[0]);
  p.Alloc2d();
  Container<Polygon2D<Points<double>, double>> holes;
  DynamicArray<int> h1 = List({4, 5, 6, 7}), h2 = List({4, 4, 4});
  for (DynamicArray<int>* h : {&h1, &h2}) {
    auto* q = new Polygon2D<Points<double>, double>(f.s, *h, false, true, false, &p.pol2d.object->cs,
                                                    p.pol2d.object->isAcw);
    holes.AddOwned(q, 2);
  }
  EXPECT_EQ(p.AddPolHoles(holes, 1e-10), -1);
  EXPECT_EQ(Vals(p.points), (std::vector<int>{0, 1, 2, 3}));
}

// A hole that touches its outline at a point of an edge, or nearly so: the unit square with the
// triangle (0.25, 0.5), (0.75, 0.5), (0.25, y). Within the tolerance of the edge (y of 0 and
// +-1e-12) the hole counts as touching and the face keeps its area, 0.875; a hole that crosses the
// edge may leave the outline whole, never the hole alone nor more than the outline. Listed from
// two corners, in the x-y plane and in a tilted plane away from the origin.
TEST(Pol, HoleTouchingTheOutlineKeepsTheFace) {
  const struct {
    const char* name;
    double y;
    bool touches;
  } cases[] = {{"touching", 0, true},
               {"inside by 1e-12", 1e-12, true},
               {"outside by 1e-12", -1e-12, true},
               {"crossing by 1e-6", -1e-6, false},
               {"crossing by 0.3", -0.3, false},
               {"crossing past the outline's box", -0.6, false}};
  const std::vector<polyfix::P2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Vec3<double> U(2. / 3, 2. / 3, 1. / 3), V(-2. / 3, 1. / 3, 2. / 3), N(1. / 3, -2. / 3, 2. / 3);
  for (const auto& c : cases)
    for (int start : {0, 1})
      for (bool tilted : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", start " + std::to_string(start) + (tilted ? ", tilted" : ""));
        auto at = [&](const polyfix::P2& q) {
          return tilted ? Vec3<double>(5, -3, 2) + U * q.x + V * q.y : Vec3<double>(q.x, q.y, 0);
        };
        const Vec3<double> n = tilted ? N : Vec3<double>(0, 0, 1);
        Points<double> s;
        Container<DynamicArray<int>> loops;
        DynamicArray<int>& outline = loops.AddEmptyM(2);
        for (int k = 0; k < 4; ++k) outline.Add(s.AddNewPoint(at(square[size_t((k + start) % 4)]), 8), 8);
        DynamicArray<int>& hole = loops.AddEmptyM(2);
        for (polyfix::P2 q : {polyfix::P2{0.25, 0.5}, {0.75, 0.5}, {0.25, c.y}}) hole.Add(s.AddNewPoint(at(q), 8), 8);
        Pol p(s, loops, 1e-10);
        DynamicArray<Vec3<int>> tris;
        p.CalcTriple(&tris, nullptr);
        double area = 0;
        int flipped = 0;
        for (int t = 0; t < tris.count; ++t) {
          const Vec3<double>& a = s.Pos(tris.items[t].x);
          const double w =
              Vec3<double>::CrossRight(s.Pos(tris.items[t].y) - a, s.Pos(tris.items[t].z) - a).Dot(n) / 2;
          flipped += w <= 0;
          area += w;
        }
        EXPECT_EQ(flipped, 0);
        if (c.touches) {
          EXPECT_NEAR(area, 0.875, 1e-9);
        } else {
          EXPECT_TRUE(std::fabs(area - 0.875) < 1e-5 || std::fabs(area - 1) < 1e-9) << area;
        }
      }
}

TEST(Pol, Measures) {
  Points<double> s;
  double h = 0.25;
  for (Vec3<double> q : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, h), Vec3<double>(0, 1, 0)})
    s.AddNewPoint(q, 8);
  Pol sq(s, List({0, 1, 2, 3}));
  EXPECT_DOUBLE_EQ(sq.CalcPlanarDist(), h);
  Pol tri(s, List({0, 1, 2}));
  EXPECT_EQ(tri.CalcPlanarDist(), 0);
  // Listed from a point on its first edge, the plane is the Newell one, (-h, -h, 2) unnormalised:
  // the lifted corner and the one after it lie 0.5 h / |(-h, -h, 2)| from it, on either side.
  const int mid = s.AddNewPoint(Vec3<double>(0.5, 0, 0), 8);
  Pol fromMid(s, List({mid, 1, 2, 3, 0}));
  EXPECT_NEAR(fromMid.CalcPlanarDist(), 0.5 * h / std::sqrt(4 + 2 * h * h), 1e-15);

  Vec3<double> c;
  sq.CalculatePolCenter(c);
  EXPECT_EQ(c, Vec3<double>(0.5, 0.5, h / 4));
  CSys<double> cs;
  cs.O = Vec3<double>(0, 0, 0);
  cs.I = Vec3<double>(-1, 0, 0);
  cs.J = Vec3<double>(0, -1, 0);
  ASSERT_TRUE(sq.CalculatePolCorner(c, cs));
  EXPECT_EQ(c, s.Pos(2));  // the far corner along -(X+Y)
  EXPECT_FALSE(Pol().CalculatePolCorner(c, cs));

  EXPECT_EQ(sq.CalcEdgCent(1, c), h / 2);
  EXPECT_EQ(sq.CalculateEdg_t(0, Vec3<double>(0.25, 5, 0)), 0.25);
  EXPECT_EQ(sq.CalculateEdg_t(0, Vec3<double>(-3, 0, 0)), 0);
  EXPECT_EQ(sq.CalculateEdg_t(0, Vec3<double>(3, 0, 0)), 1);

  // The ray leaves the edge away from the polygon.
  Pol flat(s, List({0, 1, 3}));
  flat.Alloc2d();
  BRay<double> r;
  flat.CalcEdgPerpOut(r, 0, 0.5);
  EXPECT_EQ(r.origin, Vec3<double>(0.5, 0, 0));
  EXPECT_NEAR(r.dir.y, -1, 1e-15);

  VectorArray<Vec3<double>, double> chain;
  EXPECT_TRUE(sq.ExportPolPntChain(chain));
  EXPECT_EQ(chain.count, 4);
  EXPECT_FALSE(Pol(s, List({0, 1})).ExportPolPntChain(chain));
}

TEST(Pol, FlattenMovesSharedPoints) {
  Points<double> s;
  for (Vec3<double> q : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0.5), Vec3<double>(0, 1, 0)})
    s.AddNewPoint(q, 8);
  Pol sq(s, List({0, 1, 2, 3}));
  Pol other(s, List({2, 1, 0}));
  sq.Alloc2d();  // the frame of corners 3, 0, 1: the plane z = 0
  sq.FlattenPolygon();
  EXPECT_EQ(sq.pol2d.object, nullptr);
  EXPECT_EQ(other.Pos(0), Vec3<double>(1, 1, 0));
  // A flat polygon listed from a point on an edge stays where it is.
  const Vec3<double> flat[] = {Vec3<double>(0.5, 0, 3), Vec3<double>(1, 0, 3), Vec3<double>(1, 1, 3),
                               Vec3<double>(0, 1, 3), Vec3<double>(0, 0, 3)};
  Points<double> t;
  for (const Vec3<double>& q : flat) t.AddNewPoint(q, 8);
  Pol fromMid(t, List({0, 1, 2, 3, 4}));
  fromMid.Alloc2d();
  fromMid.FlattenPolygon();
  for (int k = 0; k < 5; ++k) EXPECT_EQ(t.Pos(k), flat[k]) << k;
}

TEST(Pol, IsEqualForwardBackwardAndByFacing) {
  HoleFixture f;
  Pol a(f.s, List({0, 1, 2, 3})), fw(f.s, List({2, 3, 0, 1})), bw(f.s, List({0, 3, 2, 1}));
  PPI at{0, 0};
  EXPECT_TRUE(a.IsEqual(fw, at, PPI{0, 2}));
  EXPECT_FALSE(a.IsEqual(fw, at, PPI{0, 1}));
  // Backward from matching positions: the same points, but the normals are opposite.
  EXPECT_FALSE(a.IsEqual(bw, at, PPI{0, 0}));
  // An L listed from its reflex corner equals itself listed from a convex corner.
  Points<double> s;
  for (auto& q : polyfix::LHexagon()) s.AddNewPoint(Vec3<double>(q.x, q.y, 0), 8);
  Pol l0(s, List({0, 1, 2, 3, 4, 5})), l3(s, List({3, 4, 5, 0, 1, 2}));
  EXPECT_TRUE(l0.IsEqual(l3, PPI{0, 0}, PPI{0, 3}));
}

TEST(Pol, DrawsNormalRayAndEdges) {
  HoleFixture f;
  Pol p(f.s, List({0, 1, 2, 3}));
  RecordingVp vp;
  CSys<double> cs;
  cs.O = Vec3<double>(10, 0, 0);
  cs.I = Vec3<double>(1, 0, 0);
  cs.J = Vec3<double>(0, 1, 0);
  cs.K = Vec3<double>(0, 0, 1);
  p.Draw(vp, 5, &cs);
  ASSERT_EQ(vp.pnts.size(), 5u);
  ASSERT_EQ(vp.lines.size(), 5u);
  EXPECT_EQ(vp.pnts[0].p, Vec3<double>(12, 2, 0));  // the centre, in world
  EXPECT_EQ(vp.pnts[0].brush, 1);
  EXPECT_EQ(vp.lines[0].b, Vec3<double>(12, 2, 10));  // 20 pixels of 0.5 along the normal
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(vp.pnts[k + 1].brush, 2);
    EXPECT_EQ(vp.pnts[k + 1].p, f.s.Pos(k) + cs.O);
    EXPECT_EQ(vp.lines[k + 1].b, f.s.Pos((k + 1) % 4) + cs.O);
    EXPECT_EQ(vp.lines[k + 1].col, 5);
  }
  // Listed from a point on an edge, the normal is still the polygon's.
  const int mid = f.s.AddNewPoint(Vec3<double>(2, 0, 0), 8);
  Pol fromMid(f.s, List({mid, 1, 2, 3, 0}));
  RecordingVp vp2;
  fromMid.Draw(vp2, 5, nullptr);
  ASSERT_FALSE(vp2.lines.empty());
  EXPECT_EQ(vp2.lines[0].b - vp2.lines[0].a, Vec3<double>(0, 0, 10));
}

// A fine circle, every corner straight by the corner normal's tolerance, still turns to face the
// direction it is given.
TEST(Pol, AlignPolTurnsAFineCircle) {
  Points<double> s;
  DynamicArray<int> ids;
  for (const polyfix::P2& q : polyfix::RegularGon(32768, 1))
    ids.Add(s.AddNewPoint(Vec3<double>(q.x, q.y, 0), 32768), 32768);
  Pol p(s, ids);
  for (double dir : {-1.0, 1.0}) {
    ASSERT_TRUE(p.AlignPol(Vec3<double>(0, 0, dir)));
    std::vector<polyfix::P2> back;
    for (int k = 0; k < p.points.count; ++k) back.push_back({p.Pos(k).x, p.Pos(k).y});
    EXPECT_GT(polyfix::Shoelace(back) * dir, 3) << dir;
  }
}

TEST(Pol, IncludePicksSortsByParameterAndSkipsEnds) {
  Points<double> s;
  for (int k = 0; k < 12; ++k) s.AddNewPoint(Vec3<double>(k, 0, 0), 16);
  Pol p(s, List({0, 1, 2}));
  p.Alloc2d();
  using Item = ItemObj<int, ItemObj<int, PolPick<double>>>;
  Container<Item> picks;
  auto add = [&](int edge, int pnt, double t) {
    Item* item = new Item(edge, new ItemObj<int, PolPick<double>>(pnt, new PolPick<double>(0, 0, edge, -1, t)));
    picks.AddOwned(item, 8);
  };
  add(0, 5, 0.75);
  add(0, 6, 0.25);
  add(0, 7, 0);
  add(0, 8, 1);
  add(2, 9, -1);
  add(2, 10, std::numeric_limits<double>::max());
  add(2, 11, 0.5);
  p.IncludePicks(picks);
  EXPECT_EQ(Vals(p.points), (std::vector<int>{0, 6, 5, 1, 2, 11}));
  EXPECT_EQ(p.pol2d.object, nullptr);
  Container<Item> copy(picks);  // items copy their picks
  EXPECT_EQ(copy.items[6]->ObjP()->ObjP()->EdgT(), 0.5);
}

// Holes come back out as they went in: two holes (one may hang on the other), and a hole that
// touches the outline in a point (a bridge of length 0).
TEST(Pol, SeparateIhGivesBackEveryHole) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> holes;
  };
  Points<double> s;
  for (auto q : {polyfix::P2{0, 0}, {8, 0}, {8, 8}, {0, 8}, {1, 1}, {3, 1}, {3, 3}, {1, 3}, {5, 5}, {7, 5}, {7, 7},
                 {5, 7}, {2, 0.5}, {0.5, 2}})
    s.AddNewPoint(Vec3<double>(q.x, q.y, 0), 16);
  const Case cases[] = {
      {"two holes", {{4, 5, 6, 7}, {8, 9, 10, 11}}},
      {"touching the outline", {{0, 12, 13}}},
  };
  for (const Case& c : cases) {
    Container<DynamicArray<int>> loops;
    loops.AddEmptyM(4) = List({0, 1, 2, 3});
    for (const auto& h : c.holes) {
      DynamicArray<int>& l = loops.AddEmptyM(4);
      for (int i : h) l.Add(i, 4);
    }
    Pol p(s, loops, 1e-10);
    Container<DynamicArray<int>> back;
    p.SeparateIh(back, false, false);
    ASSERT_EQ(back.count, int(c.holes.size()) + 1) << c.name;
    std::vector<int> outer = Vals(*back.items[0]);
    EXPECT_EQ(std::set<int>(outer.begin(), outer.end()), (std::set<int>{0, 1, 2, 3})) << c.name;
    std::set<std::set<int>> want, got;
    for (const auto& h : c.holes) want.insert(std::set<int>(h.begin(), h.end()));
    for (int k = 1; k < back.count; ++k) got.insert(std::set<int>(back.items[k]->items, back.items[k]->items + back.items[k]->count));
    EXPECT_EQ(got, want) << c.name;
  }
}

// Two squares, each with a hole, meeting at a corner, as one loop listed from every place either
// way round: SeparateIh keeps the first piece and every hole; SeparateIslands gives each piece
// with its own hole; ExportEdges gives the edges of both.
TEST(Pol, AFaceMetAtACornerPartsIntoItsPieces) {
  Points<double> s;
  const polyfix::P2 at[] = {{4, 4}, {0, 4}, {0, 0}, {4, 0}, {8, 4}, {8, 8}, {4, 8}, {1, 1},
                            {1, 3}, {3, 3}, {3, 1}, {7, 7}, {7, 5}, {5, 5}, {5, 7}};
  for (const polyfix::P2& q : at) s.AddNewPoint(Vec3<double>(q.x, q.y, 0), 16);
  const std::vector<int> loop = {0, 1, 2, 7, 8, 9, 10, 7, 2, 3, 0, 4, 5, 11, 12, 13, 14, 11, 5, 6};
  const std::set<std::set<std::set<int>>> want = {{{0, 1, 2, 3}, {7, 8, 9, 10}},
                                                  {{0, 4, 5, 6}, {11, 12, 13, 14}}};
  const auto ids = [](const DynamicArray<int>& l) { return std::set<int>(l.items, l.items + l.count); };
  for (bool reversed : {false, true})
    for (int start = 0; start < int(loop.size()); ++start) {
      SCOPED_TRACE(std::to_string(start) + (reversed ? ", reversed" : ""));
      std::vector<int> idx;
      for (int k = 0; k < int(loop.size()); ++k) {
        const int m = int(loop.size());
        idx.push_back(loop[size_t(((start + (reversed ? -k : k)) % m + m) % m)]);
      }
      Pol p(s, idx.data(), int(idx.size()));
      Container<DynamicArray<int>> first;
      p.SeparateIh(first, false, false);
      ASSERT_EQ(first.count, 3);
      std::set<std::set<int>> holes;
      for (int k = 1; k < 3; ++k) holes.insert(ids(*first.items[k]));
      EXPECT_EQ(holes, (std::set<std::set<int>>{{7, 8, 9, 10}, {11, 12, 13, 14}}));
      Container<Container<DynamicArray<int>>> pieces;
      p.SeparateIslands(pieces, false, false);
      std::set<std::set<std::set<int>>> got;
      for (int i = 0; i < pieces.count; ++i) {
        std::set<std::set<int>> piece;
        for (int k = 0; k < pieces.items[i]->count; ++k) piece.insert(ids(*pieces.items[i]->items[k]));
        got.insert(piece);
      }
      EXPECT_EQ(got, want);
      Container<BaseSegment<double>> edges;
      p.ExportEdges(edges, true);
      EXPECT_EQ(edges.count, 16);
    }
}

namespace {

using Loop = std::vector<polyfix::P2>;

// A shape of the triangulation tables: its outline and holes in the x-y plane, all anticlockwise
// (the polygon turns its holes), and the runs tried: a start corner (holes start at the same
// offset) in the x-y plane or in a tilted plane away from the origin.
struct TriShape {
  const char* name;
  Loop outline;
  std::vector<Loop> holes;
  struct Run {
    int start;
    bool tilted;
  };
  std::vector<Run> runs;  // every start in both planes when empty
};

// Triangulated through Pol::CalcTriple, each run gives n - 2 triangles, plus 2 per hole, each
// turning as the polygon does (none flipped), covering its area exactly.
void CheckCalcTriple(const TriShape& sh) {
  int corners = int(sh.outline.size());
  double want = polyfix::Shoelace(sh.outline);
  for (const Loop& h : sh.holes) {
    corners += int(h.size());
    want -= polyfix::Shoelace(h);
  }
  const int wantTris = corners - 2 + 2 * int(sh.holes.size());
  std::vector<TriShape::Run> runs = sh.runs;
  if (runs.empty())
    for (int k = 0; k < int(sh.outline.size()); ++k) {
      runs.push_back({k, false});
      runs.push_back({k, true});
    }
  // The tilted plane's axes (orthonormal) and its right-handed normal.
  const Vec3<double> U(2. / 3, 2. / 3, 1. / 3), V(-2. / 3, 1. / 3, 2. / 3), N(1. / 3, -2. / 3, 2. / 3);
  const double tol = sh.outline.size() > 1000 ? 1e-9 : 1e-12;
  for (const TriShape::Run& run : runs) {
    SCOPED_TRACE(std::string(sh.name) + (run.tilted ? ", tilted" : "") + ", start " + std::to_string(run.start));
    auto at = [&](const polyfix::P2& q) {
      return run.tilted ? Vec3<double>(5, -3, 2) + U * q.x + V * q.y : Vec3<double>(q.x, q.y, 0);
    };
    const Vec3<double> n = run.tilted ? N : Vec3<double>(0, 0, 1);
    Points<double> s;
    Container<DynamicArray<int>> loops;
    auto addLoop = [&](const Loop& l) {
      DynamicArray<int>& ids = loops.AddEmptyM(4);
      const int m = int(l.size());
      for (int k = 0; k < m; ++k) ids.Add(s.AddNewPoint(at(l[size_t((k + run.start) % m)]), m), m);
    };
    addLoop(sh.outline);
    for (const Loop& h : sh.holes) addLoop(h);
    Pol p(s, loops, 1e-10);
    DynamicArray<Vec3<int>> tris;
    p.CalcTriple(&tris, nullptr);
    EXPECT_EQ(tris.count, wantTris);
    double area = 0;
    int flipped = 0;
    for (int t = 0; t < tris.count; ++t) {
      const Vec3<double>& a = s.Pos(tris.items[t].x);
      const double w = Vec3<double>::CrossRight(s.Pos(tris.items[t].y) - a, s.Pos(tris.items[t].z) - a).Dot(n) / 2;
      flipped += w <= 0;
      area += w;
    }
    EXPECT_EQ(flipped, 0);
    EXPECT_NEAR(area, want, tol * want);
  }
}

}  // namespace

// Whichever corner a list starts at, a point on a straight edge (a corner normal the first
// corner's rule cannot give) included.
TEST(Pol, CalcTripleFromEveryStart) {
  const Loop square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Loop hole = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};
  const TriShape shapes[] = {
      {"square", square, {}, {}},
      {"square, a point on an edge", polyfix::WithEdgePoints(square, {0}), {}, {}},
      {"square, a point on every edge", polyfix::WithEdgePoints(square, {0, 1, 2, 3}), {}, {}},
      {"L", polyfix::LHexagon(), {}, {}},
      {"L, a point on an edge", polyfix::WithEdgePoints(polyfix::LHexagon(), {0}), {}, {}},
      {"L, points beside its reflex corner", polyfix::WithEdgePoints(polyfix::LHexagon(), {2, 3, 5}), {}, {}},
      {"rectangle, runs of points on edges", polyfix::CollinearRuns(), {}, {}},
      {"square with a hole", polyfix::WithEdgePoints(square, {0}), {hole}, {}},
      {"square with a hole, points on both", polyfix::WithEdgePoints(square, {1, 3}),
       {polyfix::WithEdgePoints(hole, {0, 2})}, {}},
      {"star of 12", polyfix::Star(12, 0.4), {}, {}},
      {"star of 12, points on edges", polyfix::WithEdgePoints(polyfix::Star(12, 0.4), {0, 5, 11}), {}, {}},
  };
  for (const TriShape& sh : shapes) CheckCalcTriple(sh);
}

// A face triangulates the same whatever its size: the concave shapes 5 um to 1 mm across, and a
// kilometre across, give from every start the triangles they give at unit size, n - 2 of them,
// none turned over, covering the face.
TEST(Pol, CalcTripleTheSameAtEverySize) {
  auto triangulate = [](const std::vector<polyfix::P2>& l, int start, double scale, std::vector<Vec3<int>>& out) {
    Points<double> s;
    DynamicArray<int> ids;
    const int n = int(l.size());
    for (int k = 0; k < n; ++k) {
      const polyfix::P2& q = l[size_t((k + start) % n)];
      ids.Add(s.AddNewPoint(Vec3<double>(q.x * scale, q.y * scale, 0), n), n);
    }
    Pol p(s, ids);
    DynamicArray<Vec3<int>> tris;
    p.CalcTriple(&tris, nullptr);
    out.assign(tris.items, tris.items + tris.count);
    double area = 0;
    int flipped = 0;
    for (const Vec3<int>& t : out) {
      const Vec3<double>& a = s.Pos(t.x);
      const double w = Vec3<double>::CrossRight(s.Pos(t.y) - a, s.Pos(t.z) - a).z / 2;
      flipped += w <= 0;
      area += w;
    }
    EXPECT_EQ(flipped, 0);
    return area;
  };
  for (const polyfix::Outline& o : polyfix::ConcaveShapes()) {
    const double across = polyfix::Across(o.pts), want = polyfix::Shoelace(o.pts);
    const int n = int(o.pts.size());
    for (double size : {5e-6, 8e-6, 1e-5, 2e-5, 5e-5, 1e-4, 2e-4, 1e-3, 1e3})
      for (int start = 0; start < n; ++start) {
        SCOPED_TRACE(std::string(o.name) + " of " + std::to_string(size) + ", start " + std::to_string(start));
        std::vector<Vec3<int>> unit, got;
        triangulate(o.pts, start, 1, unit);
        const double scale = size / across;
        const double area = triangulate(o.pts, start, scale, got);
        EXPECT_EQ(int(got.size()), n - 2);
        EXPECT_EQ(got, unit);
        EXPECT_NEAR(area, want * scale * scale, 1e-12 * want * scale * scale);
      }
  }
}

// Fine circles and stars, whose corners are all straight by the corner normal's tolerance: a few
// starts each.
TEST(Pol, CalcTripleOf32768Corners) {
  CheckCalcTriple({"regular", polyfix::RegularGon(32768, 1), {}, {{0, false}, {20000, true}}});
  CheckCalcTriple({"star", polyfix::Star(32768, 0.5), {}, {{0, false}, {1, true}}});
}

TEST(Pol, CalcTripleOf100000Corners) {
  CheckCalcTriple({"regular", polyfix::RegularGon(100000, 1), {}, {{77777, false}}});
  CheckCalcTriple({"star", polyfix::Star(100000, 0.5), {}, {{1, true}}});
}

namespace {

using laidloops::ForEachLaid;
using laidloops::Laid;
using laidloops::OutlineLessHoles;
using laidloops::Touching;
using laidloops::kMapPlane;

// What the triangles of a polygon cover, seen along n: their area and how many turn away from n.
struct Cover {
  bool whole = false;
  int count = 0, flipped = 0;
  double area = 0;
};
Cover CoverOf(Pol& p, const Vec3<double>& n) {
  DynamicArray<Vec3<int>> tris;
  Cover c;
  c.whole = p.CalcTriple(&tris, nullptr);
  c.count = tris.count;
  for (int t = 0; t < tris.count; ++t) {
    const Vec3<double>& a = p.pnts->Pos(tris.items[t].x);
    const double w =
        Vec3<double>::CrossRight(p.pnts->Pos(tris.items[t].y) - a, p.pnts->Pos(tris.items[t].z) - a).Dot(n) / 2;
    c.flipped += w <= 0;
    c.area += w;
  }
  return c;
}

// A listing's loops as one polygon, its holes bridged (AllocPol's answer in bridged), covered.
Cover CoverOfLoops(Laid& in, int& bridged) {
  Pol p;
  p.pnts = &in.s;
  bridged = p.AllocPol(in.loops, 1e-10);
  return CoverOf(p, in.n);
}

}  // namespace

// Loops that meet at a corner or along an edge (a hole all round along the outline's edges, too;
// holes along the outline's edges meeting each other and boxing in another hole), a loop that
// passes one place twice, a bridge out and back through separate points at the same
// places, spikes: from every start corner, both ways round, in three planes, the triangles cover
// the face whole, none turned over. The bridged loop parted into its pieces and their holes and
// each bridged again keeps its edges: no corner of a hole is put on an edge of the outline it lay
// along, and no piece is lost.
TEST(Pol, LoopsThatMeetTriangulateWhole) {
  for (const char* name : {"corner_on_corner", "corner_on_corner_square", "two_holes_share_a_corner",
                           "two_holes_share_a_corner_b", "two_holes_share_an_edge", "hole_splits_face",
                           "hole_touches_two_edges", "two_squares_one_loop", "hole_lobe_one_loop", "keyhole_square",
                           "square_with_spike", "square_with_inward_spike",
                           "hole_bridged_beside_a_touching_hole", "hole_along_a_notch",
                           "holes_along_the_outline_around_a_hole", "hole_under_a_holes_edge",
                           "triangle_along_a_hole_touching_the_top"}) {
    const polyfix::Loops& c = Touching().at(name);
    const double want = OutlineLessHoles(c);
    for (const polyfix::Plane* pl : {&polyfix::kXYPlane, &polyfix::kTiltedPlane, &kMapPlane})
      ForEachLaid(name, *pl, [&](Laid& in) {
        Pol p(in.s, in.loops, 1e-10);
        const Cover got = CoverOf(p, in.n);
        EXPECT_TRUE(got.whole);
        EXPECT_EQ(got.flipped, 0);
        EXPECT_NEAR(got.area / in.scale, want, 1e-9 * want);
        Container<Container<DynamicArray<int>>> pieces;
        p.SeparateIslands(pieces, false, false);
        loopedges::Edges again;
        for (int i = 0; i < pieces.count; ++i)
          loopedges::AddEdgesLeft(again, in.s, Pol(in.s, *pieces.items[i], 1e-10).points);
        EXPECT_EQ(again, loopedges::EdgesLeft(in.s, p.points));
      });
  }
}

// Every threshold of the bridging is relative to the face's size and its coordinates' rounding:
// two and three holes inside a face 1 um across stay holes and the face keeps its area, as at a
// thousand times the size; holes along the outline of a face 1 m across, tilted, at (300 km E,
// 6,250 km N), whose corners on the outline's edges are off them by the coordinates' rounding,
// touch the outline from every start; a face 1.2 um across whose ear's side runs through a hole's
// corner, rounded off that side, is not clipped past it; nor is a keyhole face in a tilted plane
// whose hole corner, on an ear's side, is rounded just out of the ear's box.
TEST(Pol, HoleThresholdsFollowTheFacesSize) {
  const Vec3<double> U(2. / 3, 2. / 3, 1. / 3), V(-2. / 3, 1. / 3, 2. / 3);
  const polyfix::Plane unit{"x-y plane", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const polyfix::Plane thousand{"x-y plane, a thousand times the size", {0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}};
  const polyfix::Plane tilted{"tilted plane", {5e-6, -3e-6, 2e-6}, U, V};
  const polyfix::Plane map{"tilted at the map place", {300000, 6250000, 0}, U, V};
  const polyfix::Plane tenth{"x-y plane, 0.1 um a unit", {0, 0, 0}, {1e-7, 0, 0}, {0, 1e-7, 0}};
  const polyfix::Plane through{"tilted plane through the origin", {0, 0, 0}, U, V};
  const struct {
    const char* name;
    std::vector<const polyfix::Plane*> planes;
  } rows[] = {{"holes_lost_small", {&unit, &thousand, &tilted}},
              {"area_lost_small", {&unit, &thousand, &tilted}},
              {"corner_on_corner_square", {&map}},
              {"hole_splits_face", {&map}},
              {"hole_touches_two_edges", {&map}},
              {"two_holes_share_an_edge", {&map}},
              {"diagonal_through_hole_corner", {&tenth}},
              {"keyhole_in_line_with_a_side", {&through}}};
  for (const auto& row : rows) {
    const polyfix::Loops& c = Touching().at(row.name);
    const double want = OutlineLessHoles(c);
    for (const polyfix::Plane* pl : row.planes)
      ForEachLaid(row.name, *pl, [&](Laid& in) {
        int bridged = 0;
        const Cover got = CoverOfLoops(in, bridged);
        EXPECT_EQ(bridged, 0);
        EXPECT_TRUE(got.whole);
        EXPECT_EQ(got.flipped, 0);
        EXPECT_NEAR(got.area / in.scale, want, 1e-9 * want);
      });
  }
}

// Holes that are no holes of the outline: a hole inside a hole, also one drawn along its edges,
// takes nothing more away; a hole that crosses the outline (inside its box, or by 1e-6 of its
// size), another hole or itself, lies outside, or is the outline itself, is refused, the polygon
// staying the outline whole; a loop that crosses itself has no cover and gets no triangles. The
// same answer from every listing, in three planes.
TEST(Pol, HolesThatAreNoHolesAreLeftOutOrRefused) {
  const struct {
    const char* name;
    int bridged;   // AllocPol's answer
    bool whole;    // CalcTriple's
    double area;   // of the triangles, in the case's units
  } rows[] = {{"nested_holes", 0, true, 0.64},
              {"hole_along_a_holes_notch", 0, true, 0.78125},
              {"hole_crossing_inside_box", -1, true, 3},
              {"hole_crossing_by_1e-6", -1, true, 1},
              {"holes_crossing_each_other", -1, true, 1},
              {"hole_crossing_itself", -1, true, 1},
              {"hole_outside", -1, true, 1},
              {"hole_is_the_outline", -1, true, 1},
              {"bow_tie", 0, false, 0}};
  for (const auto& row : rows)
    for (const polyfix::Plane* pl : {&polyfix::kXYPlane, &polyfix::kTiltedPlane, &kMapPlane})
      ForEachLaid(row.name, *pl, [&](Laid& in) {
        int bridged = 0;
        const Cover got = CoverOfLoops(in, bridged);
        EXPECT_EQ(bridged, row.bridged);
        EXPECT_EQ(got.whole, row.whole);
        EXPECT_EQ(got.flipped, 0);
        EXPECT_EQ(got.count == 0, !row.whole);
        EXPECT_NEAR(got.area / in.scale, row.area, 1e-9 * row.area);
      });
}

// Map data: a coast of 200 to 13,000 corners around hundreds to a thousand lakes, some lakes sharing
// a corner with a neighbour, some touching the coast at its corners, at (300 km E, 6,250 km N) in
// centimetres. Every lake is kept: the triangles cover the land exactly, none turned over, listed
// from several starts, both ways round.
TEST(Pol, MapIslandsKeepEveryLake) {
  const struct {
    int corners, lakes, shore;
    std::vector<std::pair<int, bool>> listings;  // start, reversed
  } rows[] = {{200, 100, 7, {{0, false}, {66, true}}},
              {2000, 300, 5, {{0, false}, {666, true}}},
              {2000, 1000, 0, {{1000, false}}},
              {13000, 200, 11, {{4333, true}}}};
  for (const auto& row : rows) {
    const polyfix::MapIsland m = polyfix::MakeMapIsland(7, row.corners, row.lakes, true, row.shore, {300000, 6250000});
    for (const auto& [start, reversed] : row.listings) {
      SCOPED_TRACE(std::to_string(row.corners) + " corners, " + std::to_string(m.loops.size() - 1) + " lakes, start " +
                   std::to_string(start) + (reversed ? ", reversed" : ""));
      Laid in(m.loops, start, reversed, {"map place", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
      int bridged = 0;
      const Cover got = CoverOfLoops(in, bridged);
      EXPECT_EQ(bridged, 0);
      EXPECT_TRUE(got.whole);
      EXPECT_EQ(got.flipped, 0);
      EXPECT_NEAR(got.area, m.local, 1e-9 * m.local);
    }
  }
}

// Holes that share points with the outline and with each other, a point at a place: one meeting
// the outline at a corner and two of its holes along an edge, each square hole holding a
// triangle; a chain of holes along the bottom of a notched square, each sharing its corner on the
// edge with the next, the last reaching round the square's corner, and a triangle touching the
// notch. The triangles cover the outline less the holes (a hole in a hole takes nothing more
// away), whatever the plane.
TEST(Pol, HolesSharingPointsAndHoldingHoles) {
  const struct {
    const char* name;
    std::vector<Loop> loops;
    double area;
  } rows[] = {{"holding holes",
               {{{0, 8}, {4, 8}, {8, 8}, {8, 0}, {0, 0}},
                {{4, 0}, {1, 3}, {1, 0}},
                {{4, 0}, {8, 0}, {8, 3}, {4, 3}},
                {{5, 1}, {7, 1}, {6, 2}},
                {{8, 7}, {4, 7}, {4, 4}, {8, 4}},
                {{6, 6}, {5, 5}, {7, 5}}},
               64 - 4.5 - 12 - 12},
              {"a chain along the outline",
               {{{0, 16}, {0, 0}, {16, 0}, {16, 16}, {15, 16}, {15, 14}, {13, 14}, {13, 16}},
                {{8, 4}, {9, 4}, {9, 1}, {12, 1}, {12, 0}, {8, 0}},
                {{12, 4}, {13, 4}, {13, 1}, {16, 1}, {16, 0}, {12, 0}},
                {{14, 14}, {15, 12}, {14, 12}}},
               256 - 4 - 7 - 7 - 1}};
  for (const auto& row : rows)
    for (const polyfix::Plane* pl : {&polyfix::kXYPlane, &polyfix::kTiltedPlane, &kMapPlane, &laidloops::kTiltedMapPlane}) {
      SCOPED_TRACE(std::string(row.name) + ", " + pl->name);
      Points<double> s;
      std::map<std::pair<double, double>, int> at;
      Container<DynamicArray<int>> ids;
      for (const Loop& l : row.loops) {
        DynamicArray<int>& loop = ids.AddEmptyM(4);
        for (const polyfix::P2& q : l) {
          const auto [it, added] = at.try_emplace({q.x, q.y}, s.Count());
          if (added) s.AddNewPoint(pl->At(q), 64);
          loop.Add(it->second, 8);
        }
      }
      Pol p;
      p.pnts = &s;
      EXPECT_EQ(p.AllocPol(ids, 1e-10), 0);
      const double scale = Vec3<double>::CrossRight(pl->u, pl->v).Length();
      const Cover got = CoverOf(p, polyfix::Shoelace(row.loops[0]) > 0 ? pl->Facing() : -pl->Facing());
      EXPECT_TRUE(got.whole);
      EXPECT_EQ(got.flipped, 0);
      EXPECT_NEAR(got.area / scale, row.area, 1e-9 * row.area);
    }
}

}  // namespace pol_test
