// B-spline kernel rates: basis evaluation and rational cubic curve points (SegBasis) beside a
// textbook de Boor evaluation on homogeneous points, for 4, 16 and 256 control points and
// sequential or random parameters, in points per second; global interpolation of 100, 1000,
// 3000 and 100000 points, open and closed, and least-squares approximation. The knot span
// search alone on sequential and distinct random parameters, and walking on from the previous
// span on sequential ones.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/curves/BasisFnc.h"
#include "geometry/curves/InterpolateBSpline.h"

namespace b_spline_bench {

constexpr int kParams = 4096;

struct Curve {
  BKnot<double> U;
  ObjectArray<PntPw<double>> P;
  std::vector<double> seq, rnd;
  explicit Curve(int n) {
    U.AllocDefKnot(3, e_KnotClamped, n);
    P.Alloc(n);
    std::mt19937 g(7);
    std::uniform_real_distribution<double> d(-1, 1), w(0.5, 2);
    for (int i = 0; i < n; ++i) {
      P[i].AllocCp(Vec3<double>(d(g), d(g), d(g)), -1);
      P[i].ChangeWeight(w(g));
    }
    const double end = U[U.count - 4];
    std::uniform_real_distribution<double> t(0, end);
    for (int k = 0; k < kParams; ++k) {
      seq.push_back(end * k / (kParams - 1));
      rnd.push_back(t(g));
    }
  }
  const std::vector<double>& Params(bool random) const { return random ? rnd : seq; }
};

void BM_BasisFuns(benchmark::State& state) {
  Curve c(int(state.range(0)));
  const auto& ts = c.Params(state.range(1) != 0);
  double N[4];
  for (auto _ : state) {
    for (double u : ts) {
      BasisFuns(N, c.U.FindSpan(u), u, c.U);
      benchmark::DoNotOptimize(N);
    }
  }
  state.SetItemsProcessed(state.iterations() * kParams);
}

void BM_SegBasisCalcPnt(benchmark::State& state) {
  Curve c(int(state.range(0)));
  const auto& ts = c.Params(state.range(1) != 0);
  SegBasis<double> b;
  Vec3<double> p;
  for (auto _ : state) {
    for (double u : ts) {
      b.Alloc(c.U, u);
      b.CalcPnt(p, c.P);
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * kParams);
}

constexpr int kSpanParams = 262144;

// A cubic vector of n control points, evenly spaced or uneven knots, and kSpanParams parameters
// over its domain, sequential or distinct random ones.
void SpanCase(BKnot<double>& U, std::vector<double>& ts, int n, bool uneven, bool random) {
  U.AllocDefKnot(3, e_KnotClamped, n);
  std::mt19937 g(9);
  std::uniform_real_distribution<double> f(-0.4, 0.4);
  if (uneven)
    for (int i = 4; i < U.count - 4; ++i) U[i] += f(g);
  const double end = U[U.count - 4];
  std::uniform_real_distribution<double> t(0, end);
  for (int k = 0; k < kSpanParams; ++k) ts.push_back(random ? t(g) : end * k / (kSpanParams - 1));
}

// The knot span alone. Args: control points, uneven, random.
void BM_FindSpan(benchmark::State& state) {
  BKnot<double> U;
  std::vector<double> ts;
  SpanCase(U, ts, int(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  for (auto _ : state) {
    int sum = 0;
    for (double u : ts) sum += U.FindSpan(u);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSpanParams);
}
BENCHMARK(BM_FindSpan)->ArgsProduct({{4, 6, 16, 64, 256}, {0, 1}, {0, 1}})->ArgNames({"cps", "uneven", "random"});

// The same sequential parameters through the search that walks on from the previous span, as
// the sampling loops carry it. Args: control points, uneven.
void BM_FindSpanFrom(benchmark::State& state) {
  BKnot<double> U;
  std::vector<double> ts;
  SpanCase(U, ts, int(state.range(0)), state.range(1) != 0, false);
  for (auto _ : state) {
    int sum = 0, span = -1;
    for (double u : ts) {
      span = U.FindSpanFrom(u, span);
      sum += span;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSpanParams);
}
BENCHMARK(BM_FindSpanFrom)->ArgsProduct({{4, 6, 16, 64, 256}, {0, 1}})->ArgNames({"cps", "uneven"});

// The textbook alternative: span search, then de Boor's triangle on homogeneous points.
void BM_DeBoorBaseline(benchmark::State& state) {
  Curve c(int(state.range(0)));
  const auto& ts = c.Params(state.range(1) != 0);
  const double* K = c.U.items;
  for (auto _ : state) {
    for (double u : ts) {
      const int k = c.U.FindSpan(u), p = 3;
      double d[4][4];
      for (int j = 0; j <= p; ++j) {
        const Vec4<double>& q = c.P[k - p + j].pw;
        d[j][0] = q.x;
        d[j][1] = q.y;
        d[j][2] = q.z;
        d[j][3] = q.w;
      }
      for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
          const double a = (u - K[j + k - p]) / (K[j + 1 + k - r] - K[j + k - p]);
          for (int i = 0; i < 4; ++i) d[j][i] = (1 - a) * d[j - 1][i] + a * d[j][i];
        }
      Vec3<double> pt(d[p][0] / d[p][3], d[p][1] / d[p][3], d[p][2] / d[p][3]);
      benchmark::DoNotOptimize(pt);
    }
  }
  state.SetItemsProcessed(state.iterations() * kParams);
}

struct Seg {
  BKnot<double> knot;
  ObjectArray<PntPw<double>> pts;
  BKnot<double>* KnotM() { return &knot; }
  bool AllocP(int n) {
    pts.count = 0;
    return pts.ReAlloc(n);
  }
  PRef<double>* PM(int i) { return &pts[i]; }
};

// Args: points, closed.
void BM_InterpolateBSpline(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool closed = state.range(1) != 0;
  VectorArray<Vec3<double>, double> q;
  for (int i = 0; i < n; ++i) q.Add(Vec3<double>(i, std::sin(i * 0.1), std::cos(i * 0.07)), 1);
  DynamicArray<double> t;
  CalcParamUkEq95(t, q, closed);
  for (auto _ : state) {
    Seg s;
    benchmark::DoNotOptimize(InterpolateBSpline(s, q, t, 3, closed));
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Least squares through n points with n / 10 control points.
void BM_GlobalCurveAprox(benchmark::State& state) {
  const int n = int(state.range(0));
  VectorArray<Vec3<double>, double> q;
  for (int i = 0; i < n; ++i) q.Add(Vec3<double>(i, std::sin(i * 0.1), std::cos(i * 0.07)), 1);
  for (auto _ : state) {
    BKnot<double> U;
    ObjectArray<PntPw<double>> P;
    DynamicArray<double> t;
    benchmark::DoNotOptimize(GlobalCurveAprox(q, 3, n / 10, U, P, t));
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void InterpArgs(benchmark::internal::Benchmark* b) {
  for (int n : {100, 1000, 3000, 100000})
    for (int closed : {0, 1}) b->Args({n, closed});
  b->ArgNames({"points", "closed"});
  b->Unit(benchmark::kMillisecond);
}

void EvalArgs(benchmark::internal::Benchmark* b) {
  for (int n : {4, 16, 256})
    for (int r : {0, 1}) b->Args({n, r});
  b->ArgNames({"cps", "random"});
}


BENCHMARK(BM_BasisFuns)->Apply(EvalArgs);
BENCHMARK(BM_SegBasisCalcPnt)->Apply(EvalArgs);
BENCHMARK(BM_DeBoorBaseline)->Apply(EvalArgs);
BENCHMARK(BM_InterpolateBSpline)->Apply(InterpArgs);
BENCHMARK(BM_GlobalCurveAprox)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
