#include "geometry/curves/BKnot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "CurveOracle.h"
#include "foundation/stream/MemBlock.h"
#include "geometry/curves/BasisFnc.h"

namespace b_knot_test {

namespace {

template <class T = double>
BKnot<T> K(int p, std::initializer_list<double> v) {
  return oracle::Knots<T>(p, v);
}

template <class T>
std::vector<double> V(const DynamicArray<T>& a) {
  return std::vector<double>(a.items, a.items + a.count);
}

DynamicArray<double> A(std::initializer_list<double> v) {
  DynamicArray<double> a;
  for (double x : v) a.Add(x, 1);
  return a;
}

using Vd = std::vector<double>;

}  // namespace

TEST(BKnot, FindSpanClampsIntoTheDomain) {
  BKnot<double> k = K(3, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3});
  struct C {
    double u;
    int span;
  };
  for (C c : {C{0, 3}, C{0.5, 3}, C{1, 4}, C{2.5, 5}, C{3, 5}, C{7, 5}, C{-1, 3}})
    EXPECT_EQ(k.FindSpan(c.u), c.span) << "u " << c.u;
  // On a repeated knot: the last span that starts there.
  BKnot<double> r = K(2, {0, 0, 0, 1, 1, 2, 2, 2});
  EXPECT_EQ(r.FindSpan(1), 4);
  // A repeated knot at a domain end: the ends and beyond take the nearest non-empty span, never
  // the empty one whose basis is 0 / 0.
  struct E {
    BKnot<double> k;
    double u;
    int span;
  };
  for (const E& e : {E{K(1, {0, 1, 1, 2, 3, 4, 4}), 1, 2}, E{K(1, {0, 1, 1, 2, 3, 4, 4}), 0, 2},
                     E{K(1, {0, 1, 1, 2, 3, 4, 4}), 4, 4}, E{K(2, {-1, 0, 0, 1, 2, 2, 3, 4}), 2, 3},
                     E{K(2, {-1, 0, 0, 1, 2, 2, 3, 4}), 9, 3}, E{K(2, {-1, 0, 0, 1, 2, 2, 3, 4}), 0, 2},
                     E{K(1, {0, 0, 0, 1, 1}), 0, 2}})
    EXPECT_EQ(e.k.FindSpan(e.u), e.span) << "u " << e.u << " on " << e.k.count << " knots";
  // Brute force over a random-ish vector.
  BKnot<double> b = K(2, {0, 0, 0, 0.3, 0.3, 0.5, 0.9, 1, 1, 1});
  for (int s = 1; s < 100; ++s) {
    double u = s / 100.0;
    int want = -1;
    for (int i = 2; i <= 6; ++i)
      if (b[i] <= u && u < b[i + 1]) want = i;
    EXPECT_EQ(b.FindSpan(u), want) << u;
  }
}

// The span search counts, guesses from even spacing or halves depending on the vector: each way
// must find the span of the definition, at the knots themselves and between them.
TEST(BKnot, FindSpanMatchesTheDefinitionOnShortAndLongVectors) {
  std::mt19937 g(5);
  std::uniform_real_distribution<double> step(0, 1);
  enum Spacing { kEven, kUneven, kRepeated };
  for (int p = 1; p <= 3; ++p)
    for (int spans : {1, 2, 4, 5, 8, 16, 24, 25, 40, 301})
      for (Spacing sp : {kEven, kUneven, kRepeated}) {
        BKnot<double> k;
        k.degree = p;
        for (int i = 0; i <= p; ++i) k.Add(0, 1);
        double t = 0;
        for (int i = 1; i <= spans; ++i) {
          // Repeated inner knots leave empty spans that no parameter may land in.
          if (!(sp == kRepeated && i % 3 == 0 && i < spans)) t += sp == kEven ? 0.1 : 0.25 + step(g);
          for (int r = i < spans ? 1 : p + 1; r > 0; --r) k.Add(t, 1);
        }
        const int K = k.count;
        std::vector<double> us;
        for (int i = p; i < K - p; ++i) us.push_back(k[i]);
        for (int i = 0; i < 200; ++i) us.push_back(t * step(g));
        for (double u : us) {
          if (u <= 0 || u >= t) continue;  // the ends' rule is tested above
          int want = -1;
          for (int i = p; i <= K - p - 2; ++i)
            if (k[i] <= u && u < k[i + 1]) want = i;
          EXPECT_EQ(k.FindSpan(u), want) << "p " << p << " spans " << spans << " spacing " << sp << " u " << u;
        }
        // A parameter that compares with nothing still gives a span inside the vector.
        const int nan = k.FindSpan(std::numeric_limits<double>::quiet_NaN());
        EXPECT_TRUE(nan >= p && nan <= K - p - 2) << nan;
      }
}

// The walk from a known span must land where the plain search does for every start, valid or
// not: repeated inner knots, repeated knots at the domain ends, the ends, beyond them, NaN, and
// parameters one ulp either side of each knot; and along increasing parameters, near steps and
// jumps of many spans alike.
TEST(BKnot, FindSpanFromAgreesWithFindSpanFromEveryStart) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::vector<BKnot<double>> ks = {K(1, {0, 1}),
                                   K(1, {0, 1, 1, 2, 3, 4, 4}),
                                   K(2, {-1, 0, 0, 1, 2, 2, 3, 4}),
                                   K(1, {0, 0, 0, 1, 1}),
                                   K(2, {0, 0, 0, 1, 1, 2, 2, 2}),
                                   K(3, {0, 0, 0, 0, 1, 1, 1, 2, 3, 3, 5, 5, 5, 5}),
                                   K(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7})};
  // Long vectors, even and with repeated inner knots, so that the plain search guesses and
  // halves.
  for (int spans : {13, 40}) {
    BKnot<double> k;
    k.degree = 3;
    for (int i = 0; i < 4; ++i) k.Add(0, 1);
    for (int i = 1; i < spans; ++i) k.Add(i, 1);
    for (int i = 0; i < 4; ++i) k.Add(spans, 1);
    ks.push_back(k);
    BKnot<double> r;
    r.degree = 3;
    for (int i = 0; i < k.count; ++i) r.Add(i > 4 && i % 5 == 0 ? k[i - 1] : k[i], 1);
    ks.push_back(r);
  }
  for (const BKnot<double>& k : ks) {
    std::vector<double> us = {nan, -inf, inf, k[0] - 1, k[k.count - 1] + 1};
    for (int i = 0; i < k.count; ++i) {
      us.push_back(k[i]);
      us.push_back(std::nextafter(k[i], -inf));
      us.push_back(std::nextafter(k[i], inf));
      if (i + 1 < k.count) us.push_back(0.5 * (k[i] + k[i + 1]));
    }
    int bad = 0;
    for (double u : us)
      for (int from = -2; from <= k.count + 1; ++from)
        if (k.FindSpanFrom(u, from) != k.FindSpan(u) && bad++ == 0)
          ADD_FAILURE() << "u " << u << " from " << from << " on " << k.count << " knots of degree " << k.degree;
    // Carried from call to call along increasing parameters, a fine and a coarse sweep.
    for (int steps : {1000, 3}) {
      int span = -1;
      const double a = k[0] - 0.5, b = k[k.count - 1] + 0.5;
      for (int j = 0; j <= steps; ++j) {
        const double u = a + (b - a) * j / steps;
        span = k.FindSpanFrom(u, span);
        if (span != k.FindSpan(u) && bad++ == 0) ADD_FAILURE() << "sweep of " << steps << " at u " << u;
      }
    }
    EXPECT_EQ(bad, 0) << k.count << " knots of degree " << k.degree;
  }
}

TEST(BKnot, DefaultVectors) {
  BKnot<double> k;
  k.AllocDefKnot(2, e_KnotClamped, 3);
  EXPECT_EQ(V(k), (Vd{0, 0, 0, 1, 1, 1}));
  k.AllocDefKnot(2, e_KnotPeriodic, 4);
  EXPECT_EQ(V(k), (Vd{-2, -1, 0, 1, 2, 3, 4}));
  k.AllocDefKnot(3, e_KnotClamped, 6);
  EXPECT_EQ(V(k), (Vd{0, 0, 0, 0, 1, 2, 3, 3, 3, 3}));
  EXPECT_EQ(k.degree, 3);
  k.AllocDefKnot(1, e_KnotClamped, 2);
  EXPECT_EQ(V(k), (Vd{0, 0, 1, 1}));
}

TEST(BKnot, AveragedVectorForInterpolation) {
  BKnot<double> k;
  DynamicArray<double> t = A({0, 0.2, 0.5, 0.6, 1});
  struct C {
    int n, want;
  };
  for (C c : {C{3, 2}, C{2, 1}, C{5, 3}}) {
    k.AllocKnotEq98(t, c.n, 0, false, false, false);
    EXPECT_EQ(k.degree, c.want) << c.n << " points";
    EXPECT_EQ(k.count, c.n + c.want + 1);
  }
  // Open cubic through 5 points: one interior knot, the mean of params 1..3.
  k.AllocKnotEq98(t, 5, 3, false, false, false);
  EXPECT_EQ(V(k), (Vd{0, 0, 0, 0, (0.2 + 0.5 + 0.6) / 3, 1, 1, 1, 1}));
  // Closed quadratic through 3 points: the parameters become the domain, repeated by the period.
  DynamicArray<double> c = A({0, 0.25, 0.6, 1});
  k.AllocKnotEq98(c, 3, 2, true, false, false);
  ASSERT_EQ(k.count, 3 + 2 + 2 + 1);
  EXPECT_EQ(k.degree, 2);
  std::vector<double> want{0.25 - 1, 0.6 - 1, 0, 0.25, 0.6, 1, 1.25, 1.6};
  for (int i = 0; i < k.count; ++i) EXPECT_NEAR(k[i], want[i], 1e-15) << i;
}

TEST(BKnot, SpacedVectorForApproximation) {
  DynamicArray<double> t;
  for (int i = 0; i < 10; ++i) t.Add(i / 9.0, 1);
  BKnot<double> k;
  k.AllocKnotEq969(t, 5, 3);
  ASSERT_EQ(k.count, 10);
  const double d = 10.0 / 3.0;
  double a1 = d - 3, a2 = 2 * d - 6;
  EXPECT_NEAR(k[4], (1 - a1) * t.items[2] + a1 * t.items[3], 1e-15);
  EXPECT_NEAR(k[5], (1 - a2) * t.items[5] + a2 * t.items[6], 1e-15);
  EXPECT_EQ(k[0], 0);
  EXPECT_EQ(k[3], 0);
  EXPECT_EQ(k[6], 1);
  EXPECT_EQ(k[9], 1);
}

TEST(BKnot, PeriodicShiftReverseAndScale) {
  BKnot<double> k = K(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7});
  k.ShiftClosed(1);
  EXPECT_EQ(V(k), (Vd{-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // Shift 0 rebuilds the trailing knots from the leading domain spans.
  BKnot<double> z = K(2, {-2, -1, 0, 0.5, 2, 3, 4, 9, 9});
  z.ShiftClosed(0);
  EXPECT_EQ(V(z), (Vd{-2, -1, 0, 0.5, 2, 3, 4, 4.5, 6}));
  // The scratch is per thread and reused: a longer vector next still shifts right.
  BKnot<double> u;
  u.AllocDefKnot(2, e_KnotPeriodic, 9);
  u.ShiftClosed(3);
  for (int i = 0; i < u.count; ++i) EXPECT_EQ(u[i], i + 1) << i;
  EXPECT_GE(BKnot<double>::TBuffM().s_T.capacity, u.count);
  BKnot<double> n = u;
  n.ShiftClosed(-1);
  EXPECT_TRUE(n.IsEqualKnot(u));

  BKnot<double> r = K(2, {0, 0, 0, 1, 3, 3, 3});
  r.Reverse();
  EXPECT_EQ(V(r), (Vd{0, 0, 0, 2, 3, 3, 3}));

  BKnot<double> s = K(2, {2, 2, 2, 4, 6, 6, 6});
  s.ScaleParamRange(0, 1, false);
  EXPECT_EQ(V(s), (Vd{0, 0, 0, 0.5, 1, 1, 1}));
  // Closed: the outer knots follow the new domain by the period.
  Vd before{-2, 0, 1, 2, 4, 5, 6, 8};
  BKnot<double> c = K(2, {-2, 0, 1, 2, 4, 5, 6, 8});
  c.ScaleParamRange(10, 20, true);
  for (int i = 0; i < c.count; ++i) EXPECT_NEAR(c[i], 10 + (before[i] - 1) * 10.0 / 4, 1e-12) << i;
  EXPECT_EQ(c[2], 10);
  EXPECT_EQ(c[5], 20);
}

TEST(BKnot, ShiftScratchIsPerThread) {
  const DynamicArray<double>* mine = &BKnot<double>::TBuffM().s_T;
  const DynamicArray<double>* theirs[2] = {};
  bool ok[2] = {};
  auto work = [&](int w) {
    theirs[w] = &BKnot<double>::TBuffM().s_T;
    ok[w] = true;
    for (int round = 0; round < 200; ++round) {
      BKnot<double> k;
      k.AllocDefKnot(3, e_KnotPeriodic, 8 + w * 5);
      k.ShiftClosed(2 + w);
      for (int i = 0; i < k.count; ++i) ok[w] = ok[w] && k[i] == i - 3 + 2 + w;
    }
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  EXPECT_TRUE(ok[0]);
  EXPECT_TRUE(ok[1]);
  EXPECT_NE(theirs[0], theirs[1]);
  EXPECT_NE(theirs[0], mine);
}

TEST(BKnot, KinksAndControlPointSpans) {
  BKnot<double> k = K(3, {0, 0, 0, 0, 1, 1, 2, 3, 3, 3, 3});
  EXPECT_EQ(k.CalcKinkTOrder(1), 2);
  EXPECT_EQ(k.CalcKinkTOrder(0), 4);
  EXPECT_EQ(k.CalcKinkTOrder(1.5), 0);
  DynamicArray<double> out;
  k.CalcKinksKnots(out, A({1, 1.5, 0}));
  EXPECT_EQ(V(out), (Vd{1, 1, 1.5, 1.5, 1.5, 1.5}));

  StaticArray<int, 4, 4> s;
  k.CalcCpSpans(s, 0);  // only span 3 is non-empty among 0..4
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(s[0], 3);
  k.CalcCpSpans(s, 3);  // spans 3..6 minus the zero-length span 4
  ASSERT_EQ(s.count, 3);
  EXPECT_EQ(s[0], 3);
  EXPECT_EQ(s[1], 5);
  EXPECT_EQ(s[2], 6);
  // Periodic: control point 0 acts on the last spans too, wrapped into the domain.
  BKnot<double> p;
  p.AllocDefKnot(2, e_KnotPeriodic, 6);  // L = 4, spans 2..5
  p.CalcCpSpans(s, 0);
  ASSERT_EQ(s.count, 3);
  EXPECT_EQ(s[0], 4);
  EXPECT_EQ(s[1], 5);
  EXPECT_EQ(s[2], 2);
}

TEST(BKnot, EqualityAndRounding) {
  BKnot<double> a = K(2, {0, 0, 0, 1, 1, 1}), b = K(3, {0, 0, 0, 1, 1, 1});
  EXPECT_FALSE(a.IsEqualKnot(b));
  b.degree = 2;
  EXPECT_TRUE(a.IsEqualKnot(b));
  BKnot<double> n = K(2, {0, 0, 1e-12, 0.5 + 1e-9, 0.7, 1, 1});
  n.RoundNumErr(K(2, {0, 0, 0, 0.5, 1, 1, 1}), 1e-6);
  EXPECT_EQ(V(n), (Vd{0, 0, 0, 0.5, 0.7, 1, 1}));
}

template <class T>
class BKnotStream : public ::testing::Test {};
using KnotTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(BKnotStream, KnotTypes);

TYPED_TEST(BKnotStream, RoundTripAndByteImage) {
  using T = TypeParam;
  BKnot<T> k = K<T>(2, {0, 0, 0, 0.5, 1, 1, 1});
  MemBlock m(64);
  {
    MemBlockWriter w(m);
    ASSERT_TRUE(k.Export(w));
  }
  ASSERT_EQ(m.CalcSize(), 8 + sizeof(T) * 7);
  unsigned char head[8];
  MemBlockReader raw(m);
  raw.ReadNextRaw(head, 8);
  const unsigned char want[8] = {2, 0, 0, 0, 7, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(head, want, 8));
  for (double version : {0.0, 2018.31}) {
    MemBlockReader r(m);
    BKnot<T> back;
    ASSERT_TRUE(back.Import(r, version));
    EXPECT_TRUE(back.IsEqualKnot(k));
  }
  // The empty vector, as Reset leaves it, reads back.
  BKnot<T> e = k;
  e.Reset();
  MemBlock em(64);
  {
    MemBlockWriter w(em);
    ASSERT_TRUE(e.Export(w));
  }
  MemBlockReader er(em);
  BKnot<T> back = k;
  EXPECT_TRUE(back.Import(er, 0));
  EXPECT_EQ(back.count, 0);
  EXPECT_EQ(back.degree, 0);
}

TYPED_TEST(BKnotStream, RefusesBadStreamsAndLeavesEmpty) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN(), big = std::numeric_limits<T>::max() * T(0.9);
  struct Bad {
    int32_t p, K;
    std::vector<T> v;
    const char* why;
  };
  std::vector<Bad> cases{
      {4, 10, std::vector<T>(10, T(0)), "degree above 3"},
      {0, 4, {0, 0, 1, 1}, "degree 0 with knots"},
      {-1, 4, {0, 0, 1, 1}, "negative degree"},
      {2, 5, {0, 0, 0, 1, 1}, "too few knots for the degree"},
      {1, 4, {0, 1, 0, 1}, "decreasing"},
      {1, 4, {0, 0, nan, 1}, "not finite"},
      {1, 4, {0, 0, 1}, "count beyond the bytes left"},
      {1, -1, {}, "negative count"},
      {1, 1 << 30, {0, 1}, "huge count"},
      {1, 4, {0, big, big, big}, "an outer knot whose mirror passes the largest value"},
  };
  for (const Bad& c : cases) {
    MemBlock m(16);
    {
      MemBlockWriter w(m);
      w.WriteNext(c.p);
      w.WriteNext(c.K);
      for (T x : c.v) w.WriteNext(x);
    }
    BKnot<T> k = K<T>(1, {0, 0, 1, 1});
    MemBlockReader r(m);
    EXPECT_FALSE(k.Import(r, 0)) << c.why;
    EXPECT_EQ(k.count, 0) << c.why;
    EXPECT_EQ(k.degree, 0) << c.why;
  }
  // Not even the degree: unchanged.
  MemBlock m(16);
  BKnot<T> k = K<T>(1, {0, 0, 1, 1});
  MemBlockReader r(m);
  EXPECT_FALSE(k.Import(r, 0));
  EXPECT_EQ(k.count, 4);
}

// A domain near the largest value, even one whose ends add up past it or wider than it, reverses
// to finite knots that read back; ordinary knots reverse exactly as before.
TYPED_TEST(BKnotStream, ReversalOfAHugeDomainStaysFinite) {
  using T = TypeParam;
  const bool dbl = std::is_same_v<T, double>;
  for (auto [lo, hi] : {std::pair<double, double>{0, dbl ? 1e308 : 3e38}, {dbl ? 1e308 : 2e38, dbl ? 1.7e308 : 3e38},
                        {dbl ? -1.7e308 : -3e38, dbl ? 1.7e308 : 3e38}}) {
    const T a = T(lo), b = T(hi);
    BKnot<T> k = K<T>(1, {a, a, b, b});
    k.Reverse();
    EXPECT_EQ(V(k), (Vd{double(a), double(a), double(b), double(b)})) << lo;
    MemBlock m(16);
    {
      MemBlockWriter w(m);
      ASSERT_TRUE(k.Export(w));
    }
    MemBlockReader r(m);
    BKnot<T> back;
    EXPECT_TRUE(back.Import(r, 0)) << lo;
  }
  BKnot<T> o = K<T>(2, {1, 1, 1, 2, 4, 4, 4});
  o.Reverse();
  EXPECT_EQ(V(o), (Vd{1, 1, 1, 3, 4, 4, 4}));
}

TEST(BKnotLists, IsoAndPeakParameters) {
  BKnot<double> k = K(3, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3});
  Vd want{0, 1.0 / 3, 1, 2, 8.0 / 3, 3};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(k.IsoT(i, false), want[i], 1e-15) << i;
  EXPECT_EQ(k.IterateIsoT(0, false), 0);
  EXPECT_EQ(k.IterateIsoT(5, false), 3);
  // The peak of N_1 by brute force over a fine grid.
  double t = k.IterateIsoT(1, false), best = 0, bestV = -1;
  for (int s = 0; s <= 100000; ++s) {
    double u = s / 100000.0, v;
    BasisFun(1, u, k, v);
    if (v > bestV) {
      bestV = v;
      best = u;
    }
  }
  EXPECT_GE(t, 0);
  EXPECT_LE(t, 1);
  EXPECT_NEAR(t, best, 1e-4);
  // Degree 1: the peak is the knot itself.
  BKnot<double> l = K(1, {0, 0, 0.3, 0.8, 1, 1});
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(l.IterateIsoT(i, false), l[i + 1]);
  // Closed: control point 0 is placed at the end of the period.
  BKnot<double> c;
  c.AllocDefKnot(2, e_KnotPeriodic, 6);  // domain 0..4, L = 4
  EXPECT_EQ(c.IsoClosedT(0), c.IsoT(4, false));
  EXPECT_EQ(c.IsoT(0, true), 4 - 0.5);
}

TEST(BKnotLists, PeakListWrapsIntoTheDomain) {
  BKnot<double> c;
  c.AllocDefKnot(2, e_KnotPeriodic, 6);  // -2 .. 6, domain 0..4
  DynamicArray<double> out;
  c.IterateIsoT(out, 2, true, false);
  ASSERT_EQ(out.count, 4 * 2 + 1);
  for (int i = 0; i < out.count; ++i) {
    EXPECT_GE(out.items[i], 0) << i;
    EXPECT_LE(out.items[i], 4) << i;
  }
  // Uniform quadratic: peaks at the span middles, control point 0's at -0.5 wrapped to 3.5;
  // near a flat peak the samples tie in rounding, so the search ends within about 1e-8.
  EXPECT_NEAR(out.items[0], 3.5, 1e-7);
  EXPECT_NEAR(out.items[1], 4, 1e-7);  // a hair below the seam, wrapped to the period end
  EXPECT_NEAR(out.items[2], 0.5, 1e-7);
  c.IterateIsoT(out, 1, true, true);
  EXPECT_EQ(out.count, 4);
}

TEST(BKnotLists, IndexedIsoAndRanges) {
  BKnot<double> k = K(3, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3});
  DynamicArray<IdxItem<double>> idx;
  k.LegacyIsoIdxT(idx, false, false);
  ASSERT_EQ(idx.count, 6);
  EXPECT_EQ(idx.items[0].value, 0);
  EXPECT_EQ(idx.items[5].value, 3);
  EXPECT_EQ(idx.items[5].index, 5);
  EXPECT_NEAR(idx.items[2].value, 1, 1e-15);

  DynamicArray<Range<double>> r;
  k.LegacyIsoRangesT(r, false);
  ASSERT_EQ(r.count, 5);
  EXPECT_NEAR(r.items[1].min, 1.0 / 3, 1e-15);
  EXPECT_NEAR(r.items[1].max, 1, 1e-15);
  k.LegacyIsoRangesT(r, true);
  ASSERT_EQ(r.count, 5);
  EXPECT_NEAR(r.items[0].min, 8.0 / 3, 1e-15);
  EXPECT_NEAR(r.items[0].max, 3, 1e-15);
  EXPECT_NEAR(r.items[4].min, 0, 1e-15);
  // Periodic, reversed: the last range crosses the seam.
  BKnot<double> c;
  c.AllocDefKnot(2, e_KnotPeriodic, 6);
  c.LegacyIsoRangesT(r, true);
  ASSERT_EQ(r.count, 4);
  EXPECT_NEAR(r.items[0].min, 2.5, 1e-15);
  EXPECT_NEAR(r.items[0].max, 3.5, 1e-15);
  EXPECT_NEAR(r.items[3].min, 3.5, 1e-15);
  EXPECT_NEAR(r.items[3].max, 0.5, 1e-15);

  DynamicArray<double> list = A({2, 3, 1});
  struct C {
    double t;
    int want;
  };
  for (C c2 : {C{3.5, 1}, C{0.5, 1}, C{2.5, 0}, C{1.5, -1}})
    EXPECT_EQ(BKnot<double>::CalcIsoSpan(list, c2.t), c2.want) << c2.t;
  EXPECT_EQ(BKnot<double>::CalcIsoSpan(A({1}), 1), -1);
}

TEST(BKnotLists, SpanDivisions) {
  BKnot<double> k = K(3, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3});
  DynamicArray<double> out;
  k.CalcSpanDivT(out, 2, false);
  EXPECT_EQ(V(out), (Vd{0, 0.5, 1, 1.5, 2, 2.5, 3}));
  k.CalcSpanDivT(out, 2, true);
  EXPECT_EQ(V(out), (Vd{0, 0.5, 1, 1.5, 2, 2.5}));
  K(2, {0, 0, 0, 1, 1, 2, 2, 2}).CalcSpanDivT(out, 1, false);
  EXPECT_EQ(V(out), (Vd{0, 1, 1, 2}));
  k.CalcSpanDivT(out, 0.2, 0.3, 2);
  EXPECT_EQ(V(out), (Vd{0.2, 0.3}));
  k.CalcSpanDivT(out, 0.2, 1.7, 2);
  EXPECT_EQ(V(out), (Vd{0.2, 0.5, 1, 1.7}));
  // A closed vector's divisions stop at the seam.
  BKnot<double> c;
  c.AllocDefKnot(2, e_KnotPeriodic, 5);
  c.CalcSpanDivT(out, 2, false);
  EXPECT_EQ(V(out), (Vd{0, 0.5, 1, 1.5, 2, 2.5, 3}));
}

}  // namespace b_knot_test
