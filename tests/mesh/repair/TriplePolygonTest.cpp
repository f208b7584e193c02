#include "mesh/repair/TriplePolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/containers/LegacyArrays.h"
#include "geometry/PolygonFnc2D.h"
#include "mesh/Pol.h"
#include "mesh/PolyFixtures.h"

namespace triple_polygon_test {

using polyfix::P2;

namespace {

// Two squares touching at a corner, listed as one loop through the shared point 2.
std::vector<P2> TouchPts() { return {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {0, 1}}; }
const std::vector<int> kTouchLoop = {0, 1, 2, 3, 4, 5, 2, 6};

struct Shape {
  std::string name;
  std::vector<P2> pts;  // per point index
  std::vector<int> loop;
  int wantTris;         // -1: not asserted
};

std::vector<Shape> Table() {
  auto iota = [](size_t n) {
    std::vector<int> v(n);
    for (size_t k = 0; k < n; ++k) v[k] = int(k);
    return v;
  };
  std::vector<Shape> out;
  std::vector<P2> quad = {{0, 0}, {2, 0}, {2.2, 1.5}, {-0.1, 1}};
  out.push_back({"convex quad", quad, iota(4), 2});
  out.push_back({"L hexagon", polyfix::LHexagon(), iota(6), 4});
  std::vector<int> fromReflex = {3, 4, 5, 0, 1, 2};
  out.push_back({"L hexagon from reflex", polyfix::LHexagon(), fromReflex, 4});
  out.push_back({"comb", polyfix::Comb(), iota(12), 10});
  out.push_back({"collinear runs", polyfix::CollinearRuns(), iota(7), -1});
  for (int s = 0; s < 8; ++s) {
    std::vector<int> l(8);
    for (int k = 0; k < 8; ++k) l[k] = kTouchLoop[(k + s) % 8];
    out.push_back({"touching squares from " + std::to_string(s), TouchPts(), l, 4});
  }
  return out;
}

struct Result {
  double area = 0;      // sum of the triangles' unsigned areas
  bool oneWay = true;   // every triangle turns the wanted way with some area
  int tris = 0;
};

double LoopArea(const Shape& s) {
  std::vector<P2> p;
  for (int i : s.loop) p.push_back(s.pts[i]);
  return polyfix::Shoelace(p);
}

template <class T>
Result RunCurrent(const Shape& s, bool acw) {
  VectorArray<Vec2<T>, T> pts;
  DynamicArray<int> list;
  for (int i : s.loop) {
    pts.Add(Vec2<T>(T(s.pts[i].x), T(s.pts[i].y)), 8);
    list.Add(i, 8);
  }
  DynamicArray<Vec3<int>> byPoint, byCorner;
  TriplePolygon<T>(&byPoint, &byCorner, pts, list, acw);
  Result r;
  r.tris = byPoint.count;
  EXPECT_EQ(byPoint.count, byCorner.count);
  for (int t = 0; t < byPoint.count; ++t) {
    const Vec3<int>& c = byCorner.items[t];
    const Vec3<int>& p = byPoint.items[t];
    EXPECT_EQ(p.x, list.items[c.x]);
    EXPECT_EQ(p.z, list.items[c.z]);
    double a = polyfix::TriArea(s.pts[p.x], s.pts[p.y], s.pts[p.z]);
    if (!(acw ? a > 1e-12 : a < -1e-12)) r.oneWay = false;
    r.area += std::fabs(a);
  }
  return r;
}

// The older form: triangles in the first corner's frame, all turning one way.
Result RunOlder(const Shape& s, bool maxEdg) {
  std::vector<Vec3<double>> p3;
  for (auto& q : s.pts) p3.push_back({q.x, q.y, 0});
  std::vector<Vec2<double>> planar(s.pts.size());
  std::vector<int> l = s.loop;
  st_MESH* m = maxEdg ? triplePolygonMaxEdg(p3.data(), planar.data(), l.data(), int(l.size()))
                      : triplePolygon(p3.data(), planar.data(), l.data(), int(l.size()));
  Result r;
  EXPECT_EQ(l, s.loop) << "the caller's list is left as given";
  if (!m) return r;
  r.tris = m->count;
  int sign = 0;
  for (int t = 0; t < m->count; ++t) {
    const int* tri = m->polygons[t];
    double a = polyfix::TriArea(s.pts[tri[0]], s.pts[tri[1]], s.pts[tri[2]]);
    int sg = a > 1e-12 ? 1 : (a < -1e-12 ? -1 : 0);
    if (sg == 0 || (sign != 0 && sg != sign)) r.oneWay = false;
    sign = sg;
    r.area += std::fabs(a);
  }
  freemesh(m);
  std::free(m);
  return r;
}

}  // namespace

TEST(TriplePolygon, PropertyTableBothGenerations) {
  for (const Shape& s : Table()) {
    double area = LoopArea(s);
    auto check = [&](const char* form, const Result& r) {
      EXPECT_TRUE(r.oneWay) << form << ": " << s.name;
      EXPECT_NEAR(r.area, area, 1e-5) << form << ": " << s.name;
      if (s.wantTris >= 0) {
        EXPECT_EQ(r.tris, s.wantTris) << form << ": " << s.name;
      }
    };
    check("double", RunCurrent<double>(s, true));
    check("float", RunCurrent<float>(s, true));
    check("older", RunOlder(s, false));
    check("older max edge", RunOlder(s, true));
  }
}

TEST(TriplePolygon, WrongFlagGivesNothingAndClockwiseLoopsWork) {
  std::vector<P2> sq = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Shape acw{"square", sq, {0, 1, 2, 3}, 2}, cw{"square cw", sq, {0, 3, 2, 1}, 2};
  EXPECT_EQ(RunCurrent<double>(acw, false).tris, 0);
  Result r = RunCurrent<double>(cw, false);
  EXPECT_EQ(r.tris, 2);
  EXPECT_TRUE(r.oneWay);
  std::vector<Vec3<double>> p3 = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  std::vector<Vec2<double>> planar(3);
  int tri[3] = {0, 1, 2};
  EXPECT_EQ(triplePolygon(p3.data(), planar.data(), tri, 3), nullptr);
}

// Random simple polygons: every triangle must be valid; a ring that cannot be finished is
// abandoned by design, so the covered share is reported rather than required.
TEST(TriplePolygon, RandomSimplePolygonsShareCovered) {
  double worstCur = 1, worstOld = 1;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    int n = 5 + int(seed * 7 % 60);
    std::vector<P2> p = polyfix::RandomStar(n, seed);
    std::vector<int> l(n);
    for (int k = 0; k < n; ++k) l[k] = k;
    Shape s{"random " + std::to_string(seed), p, l, -1};
    double area = polyfix::Shoelace(p);
    Result c = RunCurrent<double>(s, true), o = RunOlder(s, false);
    EXPECT_TRUE(c.oneWay) << s.name;
    EXPECT_TRUE(o.oneWay) << s.name;
    EXPECT_LE(c.area, area * (1 + 1e-9)) << s.name;
    EXPECT_LE(o.area, area * (1 + 1e-9)) << s.name;
    worstCur = std::fmin(worstCur, c.area / area);
    worstOld = std::fmin(worstOld, o.area / area);
  }
  RecordProperty("worst_share_current", std::to_string(worstCur));
  RecordProperty("worst_share_older", std::to_string(worstOld));
  std::printf("random polygons: worst covered share current %.6f, older %.6f\n", worstCur, worstOld);
}

TEST(TriplePolygon, PinchWedgeAndHitList) {
  // The tip's point comes again with a neighbour inside the tip's wedge: no ear.
  std::vector<P2> p = TouchPts();
  VectorArray<Vec2<double>, double> pts;
  for (int i : kTouchLoop) pts.Add(p[i], 8);
  BStack<int>* ring = new BStack<int>(kTouchLoop.data(), 8);
  BStack<int>* tip = ring->next->next;  // position 2, the shared point, between 1 and 3
  EXPECT_FALSE(TriangleIntersectWithRestPolygon<double>(tip, pts, nullptr, true));
  // A point inside a big triangle is listed once.
  std::vector<int> ids = {0, 1, 2, 3, 4};
  VectorArray<Vec2<double>, double> q;
  for (P2 v : {P2{0, 0}, P2{4, 0}, P2{0.5, 0.5}, P2{0.6, 0.4}, P2{0, 4}}) q.Add(v, 8);
  BStack<int>* r2 = new BStack<int>(ids.data(), 5);
  DynamicArray<int> hits;
  EXPECT_TRUE(TriangleIntersectWithRestPolygon<double>(r2, q, &hits, true));
  EXPECT_EQ(hits.count, 2);
  delete ring;
  delete r2;
}

TEST(TriplePolygon, ConvexPartsAndSplit) {
  auto parts = [](const std::vector<P2>& p) {
    std::vector<Vec3<double>> p3;
    for (auto& q : p) p3.push_back({q.x, q.y, 0});
    std::vector<Vec2<double>> planar(p.size());
    std::vector<int> l(p.size()), scratch(p.size());
    for (size_t k = 0; k < p.size(); ++k) l[k] = int(k);
    st_MESH* tris = triplePolygon(p3.data(), planar.data(), l.data(), int(l.size()));
    st_MESH* out = makePolyConvex(scratch.data(), p3.data(), planar.data(), tris);
    int n = out->count;
    double area = 0;
    for (int j = 0; j < out->count; ++j) {
      std::vector<P2> part;
      for (int k = 0; k < out->counts[j]; ++k) part.push_back(p[out->polygons[j][k]]);
      area += std::fabs(polyfix::Shoelace(part));
    }
    EXPECT_NEAR(area, std::fabs(polyfix::Shoelace(p)), 1e-12);
    freemesh(out);
    std::free(out);
    return n;
  };
  EXPECT_EQ(parts({{0, 0}, {2, 0}, {2.2, 1.5}, {-0.1, 1}}), 1);
  EXPECT_EQ(parts(polyfix::LHexagon()), 2);

  // The L from its reflex corner, clockwise as the older form runs: cut to the far corner.
  std::vector<Vec2<double>> planar = {{1, 1}, {2, 1}, {2, 0}, {0, 0}, {0, 2}, {1, 2}};
  std::vector<int> l = {0, 1, 2, 3, 4, 5};
  int n = 6;
  st_MESH out;
  ASSERT_TRUE(splitPoly(planar.data(), l.data(), &n, &out));
  EXPECT_EQ(n, 0);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(std::vector<int>(out.polygons[0], out.polygons[0] + out.counts[0]), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(std::vector<int>(out.polygons[1], out.polygons[1] + out.counts[1]), (std::vector<int>{3, 4, 5, 0}));
  freemesh(&out);
  // A convex square cut from a corner; a triangle has no diagonal.
  std::vector<int> tri = {0, 1, 2};
  int three = 3;
  st_MESH none;
  EXPECT_FALSE(splitPoly(planar.data(), tri.data(), &three, &none));
  EXPECT_EQ(three, 3);
}

template <class T>
void ExpectIndexedEqualsWalk(const std::vector<P2>& p) {
  VectorArray<Vec2<T>, T> pts;
  DynamicArray<int> list;
  for (size_t k = 0; k < p.size(); ++k) {
    pts.Add(Vec2<T>(T(p[k].x), T(p[k].y)), 64);
    list.Add(int(k), 64);
  }
  for (bool acw : {true, false}) {
    DynamicArray<Vec3<int>> walk, indexed;
    triple_detail::TriplePolygon<T>(&walk, nullptr, pts, list, acw, 1 << 30);
    triple_detail::TriplePolygon<T>(&indexed, nullptr, pts, list, acw, 3);
    ASSERT_EQ(walk.count, indexed.count) << p.size() << " " << acw;
    for (int t = 0; t < walk.count; ++t) ASSERT_EQ(walk.items[t], indexed.items[t]) << p.size() << " " << t;
  }
}

namespace {

// An outline scaled, moved, flattened to a line or snapped to a lattice (collinear runs, points
// at one place).
struct OutlineForm {
  const char* name;
  double sx, sy, offset;
  bool snap;
  P2 Apply(P2 q) const {
    if (snap) q = P2(std::round(q.x * 12) / 12, std::round(q.y * 12) / 12);
    return P2(q.x * sx + offset, q.y * sy + offset);
  }
};
const OutlineForm kOutlineForms[] = {{"unit", 1, 1, 0, false},         {"tiny", 1e-7, 1e-7, 0, false},
                                     {"far out", 1e3, 1e3, 1e6, false}, {"flat", 1, 1e-9, 0, false},
                                     {"a line", 1, 0, 0, false},        {"snapped", 1, 1, 0, true},
                                     {"huge", 1e120, 1e120, 0, false}};

// A 300-point star around a 60-point one, as the outline and hole of one polygon.
void StarWithHole(Points<double>& store, Container<DynamicArray<int>>& loops) {
  std::vector<P2> outer = polyfix::RandomStar(300, 11), hole = polyfix::RandomStar(60, 12);
  for (const auto* l : {&outer, &hole}) {
    DynamicArray<int>& ids = loops.AddEmptyM(2);
    for (const P2& q : *l) {
      double f = l == &hole ? 0.2 : 1;
      ids.Add(store.AddNewPoint(Vec3<double>(q.x * f, q.y * f, 0), 512), 512);
    }
  }
}

}  // namespace

// The indexed ear search gives the very triangles of the ring walk, pinches and holes included.
TEST(TriplePolygon, IndexedSearchGivesTheWalksTriangles) {
  std::vector<std::vector<P2>> shapes;
  for (unsigned seed = 1; seed <= 6; ++seed) shapes.push_back(polyfix::RandomStar(40 + 150 * int(seed), seed));
  shapes.push_back(polyfix::Comb());
  for (const auto& p : shapes) {
    ExpectIndexedEqualsWalk<double>(p);
    ExpectIndexedEqualsWalk<float>(p);
  }
  // A star with a hole, bridged: its loop runs each bridge end twice.
  Points<double> store;
  Container<DynamicArray<int>> loops;
  StarWithHole(store, loops);
  Pol bridged(store, loops, 1e-10);
  ASSERT_EQ(bridged.points.count, 362);
  bridged.Alloc2d();
  const auto& f = *bridged.pol2d.object;
  DynamicArray<Vec3<int>> walk, indexed;
  triple_detail::TriplePolygon<double>(&walk, nullptr, f, bridged.points, f.isAcw, 1 << 30);
  triple_detail::TriplePolygon<double>(&indexed, nullptr, f, bridged.points, f.isAcw, 3);
  ASSERT_EQ(walk.count, 360);
  ASSERT_EQ(indexed.count, 360);
  for (int t = 0; t < walk.count; ++t) ASSERT_EQ(walk.items[t], indexed.items[t]) << t;
  // The same loop with point numbers far apart, so that the repeated ones are found by sorting.
  DynamicArray<int> spread;
  for (int k = 0; k < bridged.points.count; ++k) spread.Add(bridged.points.items[k] * 1000003, 512);
  DynamicArray<Vec3<int>> spreadWalk, spreadIndexed;
  triple_detail::TriplePolygon<double>(&spreadWalk, nullptr, f, spread, f.isAcw, 1 << 30);
  triple_detail::TriplePolygon<double>(&spreadIndexed, nullptr, f, spread, f.isAcw, 3);
  ASSERT_EQ(spreadIndexed.count, 360);
  for (int t = 0; t < 360; ++t) {
    ASSERT_EQ(spreadWalk.items[t], spreadIndexed.items[t]) << t;
    ASSERT_EQ(spreadIndexed.items[t], walk.items[t] * 1000003) << t;
  }
  // Two squares touching at a corner, every start, through the index.
  for (int s = 0; s < 8; ++s) {
    VectorArray<Vec2<double>, double> pts;
    DynamicArray<int> list;
    for (int k = 0; k < 8; ++k) {
      int i = kTouchLoop[(k + s) % 8];
      pts.Add(TouchPts()[i], 8);
      list.Add(i, 8);
    }
    DynamicArray<Vec3<int>> walk, indexed;
    triple_detail::TriplePolygon<double>(&walk, nullptr, pts, list, true, 1 << 30);
    triple_detail::TriplePolygon<double>(&indexed, nullptr, pts, list, true, 3);
    ASSERT_EQ(indexed.count, 4) << s;
    for (int t = 0; t < 4; ++t) EXPECT_EQ(walk.items[t], indexed.items[t]) << s;
  }
}

// The area settles a turning given wrong, the way the loop's corners run, and the turning is
// asked for only where the area does not tell (a loop with no area); the coordinates' rounding is
// asked for only by a loop that meets itself, which the plain clipping cannot finish (a keyhole
// whose bridge runs out and back through separate points at the same places).
TEST(TriplePolygon, AreaSettlesTheTurningAndRoundingIsAskedOnlyWhenNeeded) {
  struct Row {
    const char* name;
    std::vector<P2> pts;
    double area;  // signed, as listed
    bool asksRounding;
  };
  const std::vector<Row> rows = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, false},
      {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, -1, false},
      {"keyhole",
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}},
       12,
       true},
  };
  for (const Row& row : rows)
    for (const bool given : {false, true}) {
      VectorArray<Vec2<double>, double> pts;
      DynamicArray<int> list;
      for (int k = 0; k < int(row.pts.size()); ++k) {
        pts.Add(Vec2<double>(row.pts[size_t(k)].x, row.pts[size_t(k)].y), 16);
        list.Add(k, 16);
      }
      int asked = 0, turningAsked = 0;
      const auto rounding = [&asked] {
        ++asked;
        return 0.0;
      };
      const auto turning = [&turningAsked, given] {
        ++turningAsked;
        return given;
      };
      bool settled = !given;
      DynamicArray<Vec3<int>> tris;
      const std::string at = std::string(row.name) + (given ? ", given anticlockwise" : ", given clockwise");
      EXPECT_TRUE(triple_detail::TriplePolygon<double>(&tris, nullptr, pts, list, triple_detail::TripleTurning(turning),
                                                       64, triple_detail::TripleRounding(rounding), &settled))
          << at;
      EXPECT_EQ(settled, row.area > 0) << at;
      EXPECT_EQ(turningAsked, 0) << at;
      double area = 0;
      for (int t = 0; t < tris.count; ++t) {
        const Vec3<int>& c = tris.items[t];
        const double a = polyfix::TriArea(row.pts[size_t(c.x)], row.pts[size_t(c.y)], row.pts[size_t(c.z)]);
        EXPECT_GT(a * row.area, 0) << at << ", triangle " << t;
        area += a;
      }
      EXPECT_NEAR(area, row.area, 1e-12) << at;
      EXPECT_EQ(asked > 0, row.asksRounding) << at;
    }
  // A loop with no area (a line there and back) keeps the turning it is given, asked once.
  for (const bool given : {false, true}) {
    VectorArray<Vec2<double>, double> pts;
    DynamicArray<int> list;
    for (const P2& q : {P2(0, 0), P2(1, 0), P2(2, 0), P2(1, 0)}) {
      pts.Add(Vec2<double>(q.x, q.y), 4);
      list.Add(list.count, 4);
    }
    int turningAsked = 0;
    const auto turning = [&turningAsked, given] {
      ++turningAsked;
      return given;
    };
    bool settled = !given;
    DynamicArray<Vec3<int>> tris;
    triple_detail::TriplePolygon<double>(&tris, nullptr, pts, list, triple_detail::TripleTurning(turning), 64, {},
                                         &settled);
    EXPECT_EQ(settled, given);
    EXPECT_EQ(turningAsked, 1);
  }
}

// The index is built from the outline's box and the working precision: the walk's triangles in
// every outline form, both ways round.
TEST(TriplePolygon, IndexedSearchHoldsAtAnyScale) {
  for (const OutlineForm& form : kOutlineForms)
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(form.name);
      std::vector<P2> p = polyfix::RandomStar(150 + 100 * int(seed), 20 + seed);
      for (P2& q : p) q = form.Apply(q);
      ExpectIndexedEqualsWalk<double>(p);
      ExpectIndexedEqualsWalk<float>(p);
    }
  // Coordinates whose products come near overflow, where the search keeps to the box.
  for (double scale : {1e120, 1e150}) {
    std::vector<P2> p = polyfix::RandomStar(300, 31);
    for (P2& q : p) q = P2(q.x * scale, q.y * scale);
    ExpectIndexedEqualsWalk<double>(p);
  }
}

namespace {

void ExpectOlderIndexedEqualsWalk(const std::vector<Vec3<double>>& p3, const std::vector<int>& l, const char* what) {
  SCOPED_TRACE(what);
  std::vector<Vec2<double>> planar(p3.size());
  std::vector<Vec3<double>> pts = p3;
  for (bool maxEdg : {false, true}) {
    auto run = [&](int from) {
      std::vector<int> list = l;
      return maxEdg ? triple_detail::triplePolygonMaxEdg(pts.data(), planar.data(), list.data(), int(list.size()), from)
                    : triple_detail::triplePolygon(pts.data(), planar.data(), list.data(), int(list.size()), from);
    };
    st_MESH* walk = run(1 << 30);
    st_MESH* indexed = run(4);
    ASSERT_EQ(walk == nullptr, indexed == nullptr) << maxEdg;
    if (!walk) continue;
    ASSERT_EQ(walk->count, indexed->count) << maxEdg;
    for (int t = 0; t < walk->count; ++t)
      for (int k = 0; k < 3; ++k) ASSERT_EQ(walk->polygons[t][k], indexed->polygons[t][k]) << maxEdg << " " << t;
    for (st_MESH* m : {walk, indexed}) {
      freemesh(m);
      std::free(m);
    }
  }
}

}  // namespace

// The older form's grid search gives the walk's triangles: stars in every outline form, a bridged
// loop running its bridge ends twice, two squares touching at a corner from every start, and
// corners that are not finite.
TEST(TriplePolygon, OlderIndexedSearchGivesTheWalksTriangles) {
  for (const OutlineForm& form : kOutlineForms)
    for (unsigned seed = 1; seed <= 3; ++seed) {
      std::vector<P2> p = polyfix::RandomStar(40 + 50 * int(seed), seed);
      std::vector<Vec3<double>> p3;
      std::vector<int> l;
      for (const P2& q0 : p) {
        P2 q = form.Apply(q0);
        l.push_back(int(p3.size()));
        p3.push_back({q.x, q.y, 0});
      }
      ExpectOlderIndexedEqualsWalk(p3, l, form.name);
    }
  Points<double> store;
  Container<DynamicArray<int>> loops;
  StarWithHole(store, loops);
  Pol bridged(store, loops, 1e-10);
  std::vector<Vec3<double>> p3;
  for (int k = 0; k < store.Count(); ++k) p3.push_back(store.Pos(k));
  ExpectOlderIndexedEqualsWalk(p3, std::vector<int>(bridged.points.items, bridged.points.items + bridged.points.count),
                               "bridged");
  std::vector<Vec3<double>> touch;
  for (const P2& q : TouchPts()) touch.push_back({q.x, q.y, 0});
  for (int s = 0; s < 8; ++s) {
    std::vector<int> l(8);
    for (int k = 0; k < 8; ++k) l[k] = kTouchLoop[(k + s) % 8];
    ExpectOlderIndexedEqualsWalk(touch, l, "touching squares");
  }
  // Corners that are not finite: the grid must not drop what the walk asks about.
  const double bad[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::vector<P2> p = polyfix::RandomStar(70, seed);
    std::vector<Vec3<double>> p3;
    std::vector<int> l;
    for (const P2& q : p) {
      l.push_back(int(p3.size()));
      p3.push_back({q.x, q.y, 0});
    }
    for (unsigned k = 0; k < 1 + seed % 3; ++k) {
      Vec3<double>& q = p3[(seed * 17 + k * 23) % p3.size()];
      (k % 2 ? q.x : q.y) = bad[(seed + k) % 3];
    }
    ExpectOlderIndexedEqualsWalk(p3, l, "not finite");
  }
}

// NaN and infinite positions end in some triangles or none, never in a crash or a hang.
TEST(TriplePolygon, NonFiniteInputStaysSafe) {
  for (double bad : {NAN, INFINITY}) {
    std::vector<P2> p = polyfix::RandomStar(100, 3);
    p[7].x = bad;
    p[40].y = bad;
    Shape s{"bad", p, {}, -1};
    for (size_t k = 0; k < p.size(); ++k) s.loop.push_back(int(k));
    RunCurrent<double>(s, true);
    RunCurrent<float>(s, true);
    std::vector<Vec3<double>> p3;
    for (auto& q : p) p3.push_back({q.x, q.y, 0});
    std::vector<Vec2<double>> planar(p.size());
    std::vector<int> l = s.loop;
    st_MESH* m = triplePolygon(p3.data(), planar.data(), l.data(), int(l.size()));
    if (m) {
      freemesh(m);
      std::free(m);
    }
  }
}

}  // namespace triple_polygon_test

namespace triple_polygon_test {

namespace {

// n corners on a circle of radius r, every second one pulled in to half of it when starred.
Shape Ring(int n, double r, bool star) {
  Shape s{(star ? "star " : "regular ") + std::to_string(n), {}, {}, n - 2};
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, rad = star && k % 2 ? r / 2 : r;
    s.pts.push_back({rad * std::cos(a), rad * std::sin(a)});
    s.loop.push_back(k);
  }
  return s;
}

}  // namespace

// Large rings keep every corner: their tips turn by less than any fixed tolerance of a cross
// product, yet the ring has area and n - 2 triangles cover it.
TEST(TriplePolygon, LargeRingsGetAllTheirTriangles) {
  for (int n : {32767, 32768, 65536, 100000})
    for (bool star : {false, true}) {
      const Shape s = Ring(n, 1, star);
      SCOPED_TRACE(s.name);
      VectorArray<Vec2<double>, double> pts;
      DynamicArray<int> list;
      for (int k = 0; k < n; ++k) {
        pts.Add(Vec2<double>(s.pts[size_t(k)].x, s.pts[size_t(k)].y), n);
        list.Add(k, n);
      }
      DynamicArray<Vec3<int>> tris;
      TriplePolygon<double>(&tris, nullptr, pts, list, true);
      EXPECT_EQ(tris.count, n - 2);
      double area = 0;
      int flipped = 0;
      for (int t = 0; t < tris.count; ++t) {
        const Vec3<int>& v = tris.items[t];
        const double a = polyfix::TriArea(s.pts[size_t(v.x)], s.pts[size_t(v.y)], s.pts[size_t(v.z)]);
        flipped += a < 0;
        area += std::fabs(a);
      }
      EXPECT_EQ(flipped, 0);
      const double want = LoopArea(s);
      EXPECT_NEAR(area, want, 1e-9 * want);
    }
}

}  // namespace triple_polygon_test
