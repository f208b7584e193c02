#include "geometry/PolygonFnc2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "math/CSys.h"

namespace polygon_fnc2_d_test {

namespace {

template <class T>
DynamicArray<Vec2<T>> Arr(std::initializer_list<Vec2<T>> pts) {
  DynamicArray<Vec2<T>> a;
  for (const auto& p : pts) a.Add(p, 8);
  return a;
}

template <class T>
DynamicArray<Vec2<T>> Square() {
  return Arr<T>({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

// Winding number of a closed loop around p: the oracle for points clear of the boundary.
template <class T>
int Winding(const DynamicArray<Vec2<T>>& a, Vec2<T> p) {
  double sum = 0;
  for (int j = 0; j < a.count; ++j) {
    Vec2<T> u = a.items[j] - p, v = a.items[(j + 1) % a.count] - p;
    sum += std::atan2(double(u.x * v.y - u.y * v.x), double(u.Dot(v)));
  }
  return int(std::lround(sum / (2 * M_PI)));
}

template <class T>
void CheckOrientForms() {
  DynamicArray<Vec2<T>> sq = Square<T>();
  DynamicArray<Vec2<T>> rev = Arr<T>({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  VectorArray<Vec2<T>, T> va;
  va.AddArray(sq);
  EXPECT_TRUE(CalcAcwOrient2dFnc(sq));
  EXPECT_FALSE(CalcAcwOrient2dFnc(rev));
  EXPECT_TRUE(CalcAcwOrient2dFnc(va));
  EXPECT_TRUE(CalcAcwOrient2dFnc(Vec3<Vec2<T>>({0, 0}, {1, 0}, {0, 1})));
  EXPECT_FALSE(CalcAcwOrient2dFnc(Vec3<Vec2<T>>({0, 0}, {0, 1}, {1, 0})));
  // A run in the middle of a larger array.
  DynamicArray<Vec2<T>> big = Arr<T>({{9, 9}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {9, 9}});
  Interval1D run(1, 4);
  EXPECT_FALSE(CalcAcwOrient2dFnc(IntervalArr<Vec2<T>>(run, big)));
  // Two points given directly count as anticlockwise.
  EXPECT_TRUE(CalcAcwOrient2dFnc(Arr<T>({{0, 0}, {1, 0}})));
  // A repeated point adds no corner.
  EXPECT_TRUE(CalcAcwOrient2dFnc(Arr<T>({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}})));
  EXPECT_FALSE(CalcAcwOrient2dFnc(Arr<T>({{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}})));
}

TEST(CalcAcwOrient2dFnc, EveryContainerFormDoubleAndFloat) {
  CheckOrientForms<double>();
  CheckOrientForms<float>();
}

TEST(CalcAcwOrient2dFnc, IndexListForms) {
  DynamicArray<Vec2<double>> pts = Arr<double>({{9, 9}, {0, 0}, {1, 0}, {1, 1}, {0, 1}});
  DynamicArray<int> acw, cw, two;
  for (int i : {1, 2, 3, 4}) acw.Add(i, 4);
  for (int i : {1, 4, 3, 2}) cw.Add(i, 4);
  for (int i : {1, 2}) two.Add(i, 4);
  VectorArray<Vec2<double>, double> va;
  va.AddArray(pts);
  EXPECT_TRUE(CalcAcwOrient2dFnc(pts, acw));
  EXPECT_FALSE(CalcAcwOrient2dFnc(pts, cw));
  EXPECT_TRUE(CalcAcwOrient2dFnc(va, acw));
  // An index list of two entries has no size test: it turns by nothing, which is false.
  EXPECT_FALSE(CalcAcwOrient2dFnc(pts, two));
  DynamicArray<int> longer;
  for (int i : {7, 1, 4, 3, 2, 7}) longer.Add(i, 8);
  Interval1D run(1, 4);
  EXPECT_FALSE(CalcAcwOrient2dFnc(pts, IntervalArr<int>(run, longer)));
}

// The shortcut's answer against the plain angle sum, for both call forms.
template <class T>
void ExpectSameAsSum(const DynamicArray<Vec2<T>>& a, const char* what) {
  bool sum = polygon2d_detail::SignedTurning<T>(a.count, [&](int k) -> const Vec2<T>& { return a.items[k]; }) > 0;
  DynamicArray<int> ids;
  for (int k = a.count - 1; k >= 0; --k) ids.Add(k, 8);
  DynamicArray<Vec2<T>> rev;
  for (int k = a.count - 1; k >= 0; --k) rev.Add(a.items[k], 8);
  bool revSum =
      polygon2d_detail::SignedTurning<T>(rev.count, [&](int k) -> const Vec2<T>& { return rev.items[k]; }) > 0;
  if (a.count >= 3) EXPECT_EQ(CalcAcwOrient2dFnc(a), sum) << what;
  EXPECT_EQ(CalcAcwOrient2dFnc(rev), rev.count < 3 || revSum) << what;
  EXPECT_EQ(CalcAcwOrient2dFnc(a, ids), revSum) << what;
}

struct OrientCase {
  const char* what;
  std::vector<Vec2<double>> pts;
  int want;  // 1 anticlockwise, 0 clockwise, -1 whatever the sum says
};

template <class T>
void CheckOrientTable() {
  const double nan = std::nan("");
  const OrientCase cases[] = {
      {"convex", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"convex clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 0},
      {"star of two turns", {{0, 1}, {-0.59, -0.81}, {0.95, 0.31}, {-0.95, 0.31}, {0.59, -0.81}}, 1},
      {"square twice", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"figure eight", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, -1},
      {"figure eight, lobes unequal", {{0, 0}, {2, 2}, {2, 0}, {0, 1}}, -1},
      {"collinear points", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}}, 1},
      {"straight corner on the x direction", {{0, -1}, {1, 0}, {2, 1}, {0, 3}}, 1},
      {"backtrack spike", {{0, 0}, {2, 0}, {3, 0}, {2, 0}, {2, 1}, {0, 1}}, -1},
      {"backtrack only", {{0, 0}, {1, 0}, {2, 0}}, -1},
      {"near backtrack", {{0, 0}, {2, 0}, {0, 1e-9}, {0, 1}}, -1},
      {"near backtrack below", {{0, 0}, {2, 0}, {0, -1e-9}, {0, 1}}, -1},
      {"duplicate point", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"zero-length edge", {{0, 0}, {1, 0}, {1 + 1e-12, 0}, {1, 1}, {0, 1}}, 1},
      {"all one point", {{1, 1}, {1, 1}, {1, 1}}, -1},
      {"not a number", {{0, 0}, {1, 0}, {nan, 1}, {0, 1}}, -1},
      {"tiny", {{0, 0}, {1e-8, 0}, {1e-8, 1e-8}, {0, 1e-8}}, -1},
      {"huge", {{0, 0}, {1e200, 0}, {1e200, 1e200}, {0, 1e200}}, -1},
      {"huge offset", {{1e15, 1e15}, {1e15 + 1, 1e15}, {1e15 + 1, 1e15 + 1}, {1e15, 1e15 + 1}}, -1},
      {"thin sliver", {{0, 0}, {1, 0}, {0, 1e-7}}, 1},
  };
  for (const OrientCase& c : cases) {
    DynamicArray<Vec2<T>> a;
    for (const Vec2<double>& p : c.pts) a.Add(Vec2<T>(T(p.x), T(p.y)), 8);
    ExpectSameAsSum(a, c.what);
    if (c.want >= 0) EXPECT_EQ(CalcAcwOrient2dFnc(a), c.want == 1) << c.what;
  }
}

TEST(CalcAcwOrient2dFnc, TableMatchesAngleSum) {
  CheckOrientTable<double>();
  CheckOrientTable<float>();
}

// Random loops on a small lattice, so that collinear points, reversals and repeats are common,
// and scattered ones with many self-crossings.
template <class T>
void CheckRandomLoops(uint32_t seed) {
  std::mt19937 rng(seed);
  for (int iter = 0; iter < 20000; ++iter) {
    int n = 3 + int(rng() % 14);
    bool lattice = iter % 4 != 3;
    T scale = lattice ? T(iter % 3 == 0 ? 1e-3 : 1) : T(1);
    DynamicArray<Vec2<T>> a;
    for (int k = 0; k < n; ++k) {
      if (lattice)
        a.Add(Vec2<T>(T(int(rng() % 4)) * scale, T(int(rng() % 4)) * scale), 16);
      else
        a.Add(Vec2<T>(T(rng() % 100000) * T(1e-3), T(rng() % 100000) * T(1e-3)), 16);
    }
    ExpectSameAsSum(a, "random");
  }
}

TEST(CalcAcwOrient2dFnc, RandomLoopsMatchAngleSum) {
  CheckRandomLoops<double>(7);
  CheckRandomLoops<float>(11);
}

// Scattered loops from far below to far above unit size, some far off the origin and some with
// nearly straight corners: the count from raw edges must agree with the sum wherever it answers.
template <class T>
void CheckScaledLoops(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int iter = 0; iter < 20000; ++iter) {
    int n = 3 + int(rng() % 12);
    double scale = std::pow(10.0, int(rng() % 41) - 20);
    double offset = iter % 3 == 0 ? scale * std::pow(10.0, int(rng() % 9)) : 0;
    DynamicArray<Vec2<T>> a;
    for (int k = 0; k < n; ++k) {
      // Every fifth corner lies almost on the line of the two before it.
      if (k >= 2 && rng() % 5 == 0) {
        const Vec2<T>&p = a.items[k - 2], &q = a.items[k - 1];
        double t = 1 + unit(rng) * 0.5, side = unit(rng) * 0.02;
        double dx = double(q.x) - double(p.x), dy = double(q.y) - double(p.y);
        a.Add(Vec2<T>(T(double(p.x) + dx * t - dy * side), T(double(p.y) + dy * t + dx * side)), 16);
      } else {
        a.Add(Vec2<T>(T(offset + scale * unit(rng)), T(offset + scale * unit(rng))), 16);
      }
    }
    ExpectSameAsSum(a, "scaled");
  }
}

TEST(CalcAcwOrient2dFnc, ScaledLoopsMatchAngleSum) {
  CheckScaledLoops<double>(3);
  CheckScaledLoops<float>(5);
}

struct PipCase {
  double x, y;
  e_BoundEdge want;
};

template <class T>
void CheckPipForms() {
  const PipCase cases[] = {{0.5, 0.5, 0}, {2, 0.5, 1}, {1, 0.5, 2}, {1.0005, 0.5, 2}, {0, 0, 2},
                           {-0.5, 0.5, 1}, {0.5, 1.5, 1}, {0.5, -0.0009, 2}, {0.5, -0.002, 1}};
  DynamicArray<Vec2<T>> sq = Square<T>();
  VectorArray<Vec2<T>, T> va;
  va.AddArray(sq);
  Vec4<Vec2<T>> quad(sq.items[0], sq.items[1], sq.items[2], sq.items[3]);
  DynamicArray<Vec2<T>> big = Arr<T>({{5, 5}, {0, 0}, {1, 0}, {1, 1}, {0, 1}});
  Interval1D run(1, 4);
  IntervalArr<Vec2<T>> ia(run, big);
  T tol = T(0.001);
  for (const PipCase& c : cases) {
    Vec2<T> p{T(c.x), T(c.y)};
    EXPECT_EQ(IsPntInPolygonFnc(p, sq, tol), c.want) << c.x << "," << c.y;
    EXPECT_EQ(IsPntInPolygonFnc(p, va, tol), c.want) << c.x << "," << c.y;
    EXPECT_EQ(IsPntInPolygonFnc(p, quad, tol), c.want) << c.x << "," << c.y;
    EXPECT_EQ(IsPntInPolygonFnc(p, ia, tol), c.want) << c.x << "," << c.y;
  }
  DynamicArray<Vec2<T>> empty;
  EXPECT_EQ(IsPntInPolygonFnc(Vec2<T>(0, 0), empty, tol), 1);
  // A two-point loop is an edge there and back: only its band counts.
  DynamicArray<Vec2<T>> two = Arr<T>({{0, 0}, {1, 0}});
  EXPECT_EQ(IsPntInPolygonFnc(Vec2<T>(0.5, 0), two, tol), 2);
  EXPECT_EQ(IsPntInPolygonFnc(Vec2<T>(0.5, 0.5), two, tol), 1);
}

TEST(IsPntInPolygonFnc, SquareTableOverEveryForm) {
  CheckPipForms<double>();
  CheckPipForms<float>();
}

// Loop a started at its vertex first, turning the other way when reversed.
template <class T>
DynamicArray<Vec2<T>> Rotated(const DynamicArray<Vec2<T>>& a, int first, bool reversed) {
  DynamicArray<Vec2<T>> r;
  for (int k = 0; k < a.count; ++k) {
    int i = (first + (reversed ? -k : k) + a.count) % a.count;
    r.Add(a.items[i], 8);
  }
  return r;
}

// The level of the point runs through vertices where the boundary passes on (left and right
// tips of a diamond) and where it only touches (a notch): each passage counts once, whichever
// vertex the loop starts at.
template <class T>
void CheckLevelThroughVertices() {
  DynamicArray<Vec2<T>> diamond = Arr<T>({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
  DynamicArray<Vec2<T>> w = Arr<T>({{0, 0}, {4, 0}, {4, 2}, {2, 1}, {0, 2}});
  for (int first = 0; first < 5; ++first)
    for (bool rev : {false, true}) {
      if (first < 4) {
        DynamicArray<Vec2<T>> d = Rotated(diamond, first, rev);
        EXPECT_EQ(IsPntInPolygonFnc(Vec2<T>(0.5, 0), d, T(0)), 0) << first << rev;
        EXPECT_EQ(IsPntInPolygonFnc(Vec2<T>(-0.5, 0), d, T(0)), 0) << first << rev;
        EXPECT_EQ(IsPntInPolygonFnc(Vec2<T>(-2, 0), d, T(0)), 1) << first << rev;
      }
      // W-shaped top: the inner notch vertex (2, 1) touches the level y = 1 from below.
      DynamicArray<Vec2<T>> l = Rotated(w, first, rev);
      EXPECT_EQ(IsPntInPolygonFnc(Vec2<T>(1, 1), l, T(0)), 0) << first << rev;
      EXPECT_EQ(IsPntInPolygonFnc(Vec2<T>(-1, 1), l, T(0)), 1) << first << rev;
    }
}

TEST(IsPntInPolygonFnc, LevelThroughVertices) {
  CheckLevelThroughVertices<double>();
  CheckLevelThroughVertices<float>();
}

TEST(IsPntInPolygonFnc, RandomStarLoopsMatchWindingNumber) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  int checked = 0;
  for (int iter = 0; iter < 200; ++iter) {
    int n = 3 + int(u(rng) * 12);
    DynamicArray<Vec2<double>> loop;
    for (int k = 0; k < n; ++k) {
      double a = 2 * M_PI * (k + 0.8 * u(rng)) / n, r = 0.3 + u(rng);
      loop.Add(Vec2<double>(r * std::cos(a), r * std::sin(a)), 16);
    }
    if (iter % 2) loop.Reverse();
    for (int s = 0; s < 20; ++s) {
      Vec2<double> p(2.6 * u(rng) - 1.3, 2.6 * u(rng) - 1.3);
      e_BoundEdge got = IsPntInPolygonFnc(p, loop, 1e-9);
      if (got == 2) continue;
      EXPECT_EQ(got == 0, Winding(loop, p) != 0);
      ++checked;
    }
  }
  EXPECT_GT(checked, 3500);
}

TEST(IsZeroPntInPol2dFnc, InsideVertexEdgeOutside) {
  int hit, flag;
  using Q = Vec4<Vec2<double>>;
  EXPECT_TRUE(IsZeroPntInPol2dFnc(hit, flag, Q({-1, -1}, {1, -1}, {1, 1}, {-1, 1}), 1e-6));
  EXPECT_EQ(hit, -1);
  EXPECT_EQ(flag, -1);
  EXPECT_TRUE(IsZeroPntInPol2dFnc(hit, flag, Q({-1, -1}, {1, -1}, {1e-4, 1e-4}, {-1, 1}), 1e-6));
  EXPECT_EQ(hit, 2);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(IsZeroPntInPol2dFnc(hit, flag, Q({1e-4, 0}, {1, -1}, {1, 1}, {-1, 1}), 1e-6));
  EXPECT_EQ(hit, 0);
  // On the edge from vertex 1 to vertex 2.
  EXPECT_TRUE(IsZeroPntInPol2dFnc(hit, flag, Q({-2, -1}, {0, -1}, {0, 1}, {-2, 1}), 1e-6));
  EXPECT_EQ(hit, 1);
  EXPECT_FALSE(IsZeroPntInPol2dFnc(hit, flag, Q({1, 1}, {2, 1}, {2, 2}, {1, 2}), 1e-6));
  EXPECT_EQ(hit, -1);
  // A vertex on the positive x half-axis that the boundary passes through counts once ...
  EXPECT_TRUE(IsZeroPntInPol2dFnc(hit, flag, Q({0, -1}, {2, 0}, {0, 1}, {-1, 0}), 1e-6));
  // ... and one that the boundary only touches leaves the origin outside.
  EXPECT_FALSE(IsZeroPntInPol2dFnc(hit, flag, Q({-1, 1}, {1, 0}, {2, 1}, {0, 2}), 1e-6));
  EXPECT_TRUE(IsZeroPntInPol2dFnc(hit, flag, Vec4<Vec2<float>>({-1, -1}, {1, -1}, {1, 1}, {-1, 1}), 1e-6f));
}

TEST(IsPntInTriangleFnc, BandOfOneTenBillionth) {
  for (bool acwForm : {true, false}) {
    Vec2<double> a(0, 0), b(1, 0), c(0, 1);
    auto in = [&](Vec2<double> p) {
      return acwForm ? IsPntInTriangleFncAcw(p, a, b, c) : IsPntInTriangleFnc(p, a, c, b, false);
    };
    EXPECT_TRUE(in(Vec2<double>(0.2, 0.2)));
    EXPECT_TRUE(in(Vec2<double>(0.5, -1e-11)));
    EXPECT_FALSE(in(Vec2<double>(0.5, -1e-9)));
    EXPECT_TRUE(in(Vec2<double>(1, 0)));
    EXPECT_FALSE(in(Vec2<double>(0.6, 0.6)));
  }
  EXPECT_TRUE(IsPntInTriangleFnc(Vec2<float>(0.2f, 0.2f), Vec2<float>(0, 0), Vec2<float>(1, 0), Vec2<float>(0, 1), true));
  EXPECT_FALSE(IsPntInTriangleFnc(Vec2<float>(0.6f, 0.6f), Vec2<float>(0, 0), Vec2<float>(1, 0), Vec2<float>(0, 1), true));
}

// The shortcut of the triangle tests may only reject what the projection onto the edge rejects,
// at every magnitude; and it must answer for points clearly outside, or it saves nothing.
template <class T>
void CheckBandShortcut(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(-1, 1);
  int fired = 0, clear = 0;
  for (int iter = 0; iter < 20000; ++iter) {
    double scale = std::pow(10.0, int(rng() % 25) - 12);
    double offset = iter % 2 ? scale * std::pow(10.0, int(rng() % 12)) : 0;
    Vec2<T> s(T(offset + scale * unit(rng)), T(offset + scale * unit(rng)));
    Vec2<T> e(T(offset + scale * unit(rng)), T(offset + scale * unit(rng)));
    Vec2<double> d(double(e.x) - double(s.x), double(e.y) - double(s.y));
    double len = d.Length();
    if (len == 0) continue;
    // Beside the edge's line at a distance around the band or well beyond it, the foot anywhere
    // from before s to after e.
    double dist = (iter % 3 ? 1e-10 * std::pow(10.0, unit(rng) * 2) : scale * std::fabs(unit(rng)));
    double t = unit(rng) * 1.5 + 0.5;
    Vec2<T> p(T(double(s.x) + d.x * t - d.y / len * dist), T(double(s.y) + d.y * t + d.x / len * dist));
    T cross = (e.x - s.x) * (p.y - s.y) - (e.y - s.y) * (p.x - s.x);
    if (!(cross > 0)) continue;
    Vec2<T> q;
    p.ProjEdge(q, s, e);
    bool rejects = double((p - q).Length()) > 1e-10;
    bool shortcut = polygon2d_detail::BeyondEdgeBand(cross, p, s, e);
    if (shortcut) ++fired;
    double eps = double(std::numeric_limits<T>::epsilon()), m = std::fabs(offset) + 2 * scale;
    if (dist > 1e4 * eps * m && dist > 1e-8 && len > 1e-6 && m < 1e8) ++clear;
    EXPECT_TRUE(!shortcut || rejects) << iter << " scale " << scale << " dist " << dist;
  }
  EXPECT_GT(fired, clear / 2);
}

TEST(IsPntInTriangleFnc, ShortcutOnlyRejectsWhatTheBandRejects) {
  CheckBandShortcut<double>(13);
  CheckBandShortcut<float>(17);
}

TEST(Angle3pnt2D, RightStraightAndDegenerate) {
  EXPECT_NEAR(Angle3pnt2D(Vec2<double>(1, 0), Vec2<double>(0, 0), Vec2<double>(0, 1)), M_PI / 2, 1e-15);
  EXPECT_NEAR(Angle3pnt2D(Vec2<double>(1, 0), Vec2<double>(0, 0), Vec2<double>(-1, 0)), M_PI, 1e-15);
  EXPECT_EQ(Angle3pnt2D(Vec2<float>(0, 0), Vec2<float>(0, 0), Vec2<float>(1, 0)), -1.0f);
}

TEST(CalculateArrayACWvalue, OpenChainSum) {
  VectorArray<Vec2<double>, double> chain;
  for (Vec2<double> p : {Vec2<double>(0, 0), Vec2<double>(1, 0), Vec2<double>(1, 1), Vec2<double>(0, 1)}) chain.Add(p, 4);
  EXPECT_NEAR(CalculateArrayACWvalue(chain), M_PI, 1e-12);
  chain.Reverse();
  EXPECT_NEAR(CalculateArrayACWvalue(chain), -M_PI, 1e-12);
  chain.count = 2;
  EXPECT_EQ(CalculateArrayACWvalue(chain), 0.0);
}

// A repeated point (a corner listed twice, or three times) changes no turning rule's answer: the
// closed loop's (CalcAcwOrient2dFnc) and the open chains' that callers sample around a loop,
// first point again at the end (CalcOrient2D, CalcAcwWorld, CalculateArrayACWvalue), from every
// start corner and both ways round. The oracle is the shoelace area.
TEST(CalcAcwOrient2dFnc, ARepeatedPointTurnsNothing) {
  struct Case {
    const char* what;
    std::vector<Vec2<double>> corners;
    std::vector<int> times;  // how often each corner is listed
  };
  const std::vector<Vec2<double>> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const std::vector<Vec2<double>> u = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const std::vector<Vec2<double>> comb = {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1},
                                          {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const Case cases[] = {
      {"L, two convex corners twice", ell, {1, 1, 2, 1, 2, 1}},
      {"L, every corner twice", ell, {2, 2, 2, 2, 2, 2}},
      {"L, the reflex corner three times", ell, {1, 1, 1, 3, 1, 1}},
      {"U, every convex corner twice", u, {2, 2, 2, 2, 1, 1, 2, 2}},
      {"comb, every convex corner twice", comb, {2, 2, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    std::vector<Vec2<double>> listed;
    for (size_t k = 0; k < c.corners.size(); ++k) listed.insert(listed.end(), size_t(c.times[k]), c.corners[k]);
    const int n = int(listed.size());
    for (int way = 0; way < 2; ++way)
      for (int start = 0; start < n; ++start) {
        DynamicArray<Vec2<double>> loop;
        for (int k = 0; k < n; ++k) loop.Add(listed[size_t(way ? (start - k + 2 * n) % n : (start + k) % n)], n);
        double area = 0;
        for (int k = 0; k < n; ++k) area += Cross2(loop.items[k], loop.items[(k + 1) % n]);
        VectorArray<Vec2<double>, double> chain;
        VectorArray<Vec3<double>, double> chain3;
        for (int k = 0; k <= n; ++k) {
          chain.Add(loop.items[k % n], n + 1);
          chain3.Add(Vec3<double>(loop.items[k % n].x, loop.items[k % n].y, 0), n + 1);
        }
        CSys<double> frame;
        frame.O = Vec3<double>(0, 0, 0);
        frame.I = Vec3<double>(1, 0, 0);
        frame.J = Vec3<double>(0, 1, 0);
        frame.K = Vec3<double>(0, 0, 1);
        SCOPED_TRACE(testing::Message() << c.what << (way ? ", reversed" : "") << ", start " << start);
        EXPECT_EQ(CalcAcwOrient2dFnc(loop), area > 0);
        EXPECT_EQ(CSys<double>::CalcOrient2D(chain3), area > 0 ? 1 : 0);
        EXPECT_EQ(frame.CalcAcwWorld(chain3), area > 0 ? 1 : 0);
        EXPECT_EQ(CalculateArrayACWvalue(chain) > 0, area > 0);
      }
  }
}

// A turning counted from sure turns runs as the area does on loops that do not cross themselves,
// so a caller may skip the area: loops that meet themselves (a spike, a bridge run out and back, a
// corner met twice, a doubled corner) from every start corner and both ways, in double and
// float. A plain loop is counted; a loop whose U-turn the count cannot tell is not.
template <class T>
void CheckCountedTurning() {
  struct Case {
    const char* what;
    std::vector<Vec2<double>> pts;
    int counted;  // 1 from every start, 0 from none, -1 either
  };
  const Case cases[] = {
      {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 1},
      {"thin sliver", {{0, 0}, {1, 0}, {0, 0.02}}, 1},
      {"spike out of an edge", {{0, 0}, {2, 0}, {3, 0}, {2, 0}, {2, 1}, {0, 1}}, 0},
      {"spike into the face", {{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {1, 2}, {0, 2}}, 0},
      {"doubled corner", {{0, 0}, {2, 0}, {2, 0}, {2, 1}, {0, 1}}, 0},
      {"keyhole, bridge out and back",
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}},
       -1},
      {"keyhole, bridge along an edge",
       {{0, 0}, {1, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}, {1, 0}, {4, 0}, {4, 4}, {0, 4}},
       -1},
      {"two squares meeting at a corner", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}, -1},
  };
  for (const Case& c : cases) {
    const int n = int(c.pts.size());
    for (int way = 0; way < 2; ++way)
      for (int start = 0; start < n; ++start) {
        DynamicArray<Vec2<T>> loop;
        double area = 0;
        for (int k = 0; k < n; ++k) {
          const Vec2<double>& p = c.pts[size_t(way ? (start - k + 2 * n) % n : (start + k) % n)];
          loop.Add(Vec2<T>(T(p.x), T(p.y)), n);
        }
        for (int k = 0; k < n; ++k) {
          const Vec2<T>&a = loop.items[k], &b = loop.items[(k + 1) % n];
          area += double(a.x) * double(b.y) - double(a.y) * double(b.x);
        }
        SCOPED_TRACE(testing::Message() << c.what << (way ? ", reversed" : "") << ", start " << start);
        bool counted = !c.counted;
        const bool acw = CalcAcwOrientCounted2dFnc(loop, &counted);
        EXPECT_EQ(acw, CalcAcwOrient2dFnc(loop));
        if (counted) EXPECT_EQ(acw, area > 0);
        if (c.counted >= 0) EXPECT_EQ(counted, c.counted == 1);
      }
  }
}

TEST(CalcAcwOrient2dFnc, ACountedTurningRunsAsTheArea) {
  CheckCountedTurning<double>();
  CheckCountedTurning<float>();
}

}  // namespace

}  // namespace polygon_fnc2_d_test
