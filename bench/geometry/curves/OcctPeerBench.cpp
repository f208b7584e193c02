// The curve kernel beside OCCT's Geom_BSplineCurve on the same curves: points (D0), points with
// first derivative (D1) and with second derivative (D2), on sequential and random parameters,
// for 4, 16, 64 and 256 control points of degree 1 to 3, rational (NurbsSegment) and not
// (BezierSegment), on evenly spaced knots and on uneven ones (gaps drawn from 0.5 to 1.5, where a
// span guessed from even spacing misses); the sequential parameters carry the knot span from call to call, as the
// kernel's sampling loops do. 262,144 parameters, the random ones all distinct: a short list repeated
// would keep the spans it touches warm and overstate the kernel. Both kernels run in every
// iteration; the counters are the rates of the fastest pass of each (thread CPU time), and "x_occt" their ratio.
// Before timing, every evaluated point and derivative must agree to 1e-12 (relative to its
// size), so the two cannot be evaluating different curves.

#include <benchmark/benchmark.h>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench/geometry/OcctKnots.h"
#include "bench/geometry/PeerPass.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "math/BRay.h"

namespace {

constexpr int kParams = 262144;

struct Peer {
  NurbsSegment<double> rat;
  BezierSegment<double> poly;
  Handle(Geom_BSplineCurve) occ;
  bool rational;
  std::vector<double> seq, rnd;

  Peer(int n, int p, bool rationalReq, bool uneven) : rational(rationalReq) {
    std::mt19937 g(11);
    std::uniform_real_distribution<double> d(-1, 1), w(0.5, 2), gap(0.5, 1.5);
    BKnot<double> U;
    U.AllocDefKnot(p, e_KnotClamped, n);
    if (uneven) {
      // Knots p + 1 .. K - 1 rise by random gaps; the end knots stay clamped.
      double at = 0;
      for (int i = p + 1; i < U.count - p - 1; ++i) U[i] = at += gap(g);
      at += gap(g);
      for (int i = U.count - p - 1; i < U.count; ++i) U[i] = at;
    }
    rat.knot = U;
    poly.knot = U;
    rat.AllocP(n);
    poly.AllocP(n);
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i) {
      const Vec3<double> q(d(g), d(g), d(g));
      const double wi = rational ? w(g) : 1.0;
      rat.cp[i].AllocCp(q, -1);
      rat.cp[i].ChangeWeight(wi);
      poly.cp[i].AllocCp(q, -1);
      poles(i + 1) = gp_Pnt(q.x, q.y, q.z);
      weights(i + 1) = wi;
    }
    const OcctKnots ok(U);
    occ = rational ? new Geom_BSplineCurve(poles, weights, ok.knots, ok.mults, p)
                   : new Geom_BSplineCurve(poles, ok.knots, ok.mults, p);
    const double end = U[U.count - p - 1];
    std::uniform_real_distribution<double> t(0, end);
    for (int i = 0; i < kParams; ++i) {
      seq.push_back(end * i / (kParams - 1));
      rnd.push_back(t(g));
    }
  }

  const BaseSegment<double>& Seg() const {
    return rational ? static_cast<const BaseSegment<double>&>(rat)
                    : static_cast<const BaseSegment<double>&>(poly);
  }
};

bool Near(const Vec3<double>& a, const gp_XYZ& b) {
  const double s = std::max(1.0, std::max(std::fabs(b.X()), std::max(std::fabs(b.Y()), std::fabs(b.Z()))));
  return std::fabs(a.x - b.X()) <= 1e-12 * s && std::fabs(a.y - b.Y()) <= 1e-12 * s &&
         std::fabs(a.z - b.Z()) <= 1e-12 * s;
}

// The kernel's result of order `order` at u: the point, C' or C''; the ray origin is the point.
// With span (sequential parameters) through the entries that carry the span from call to call,
// as the kernel's sampling loops evaluate; without, through the plain ones.
template <int Order>
void Kernel(const BaseSegment<double>& s, double u, BRay<double>& r, int* span) {
  if (span) {
    if constexpr (Order == 0)
      s.CalcPntNext(r.origin, u, *span);
    else if constexpr (Order == 1)
      s.CalcDerNext(r, u, *span);
    else
      s.CalcAccNext(r, u, *span);
    return;
  }
  if constexpr (Order == 0)
    s.CalcPnt(r.origin, u);
  else if constexpr (Order == 1)
    s.CalcDer(r, u);
  else
    s.CalcAcc(r, u);
}

template <int Order>
void Occt(const Geom_BSplineCurve& c, double u, gp_Pnt& p, gp_Vec& v1, gp_Vec& v2) {
  if constexpr (Order == 0)
    c.D0(u, p);
  else if constexpr (Order == 1)
    c.D1(u, p, v1);
  else
    c.D2(u, p, v1, v2);
}

template <int Order>
bool Agree(const Peer& pr, const std::vector<double>& ts, bool sequential) {
  BRay<double> r;
  gp_Pnt p;
  gp_Vec v1, v2;
  int span = -1;
  for (double u : ts) {
    Kernel<Order>(pr.Seg(), u, r, sequential ? &span : nullptr);
    Occt<Order>(*pr.occ, u, p, v1, v2);
    if (!Near(r.origin, p.XYZ())) return false;
    if (Order == 1 && !Near(r.dir, v1.XYZ())) return false;
    if (Order == 2 && !Near(r.dir, v2.XYZ())) return false;
  }
  return true;
}

// Args: control points, degree, rational, random, uneven.
template <int Order>
void BM_PeerEval(benchmark::State& state) {
  const Peer pr(int(state.range(0)), int(state.range(1)), state.range(2) != 0, state.range(4) != 0);
  const std::vector<double>& ts = state.range(3) ? pr.rnd : pr.seq;
  const bool sequential = state.range(3) == 0;
  if (!Agree<Order>(pr, ts, sequential)) {
    state.SkipWithError("the kernel and OCCT disagree");
    return;
  }
  // Rates from the fastest pass of each: a shared machine only ever slows a pass down.
  const BaseSegment<double>& seg = pr.Seg();
  const Geom_BSplineCurve& occ = *pr.occ;
  peerpass::Best best;
  for (auto _ : state)
    best.Pass(
        [&] {
          BRay<double> r;
          int span = -1;
          for (double u : ts) {
            Kernel<Order>(seg, u, r, sequential ? &span : nullptr);
            benchmark::DoNotOptimize(r);
          }
        },
        [&] {
          gp_Pnt p;
          gp_Vec v1, v2;
          for (double u : ts) {
            Occt<Order>(occ, u, p, v1, v2);
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(v1);
            benchmark::DoNotOptimize(v2);
          }
        });
  best.Counters(state, kParams, "occt");
}

void PeerArgs(benchmark::internal::Benchmark* b) {
  for (int n : {4, 16, 64, 256})
    for (int p = 1; p <= 3; ++p) {
      if (n <= p) continue;
      for (int rational : {0, 1})
        for (int random : {0, 1})
          for (int uneven : {0, 1}) b->Args({n, p, rational, random, uneven});
    }
  b->ArgNames({"cps", "deg", "rational", "random", "uneven"});
  b->MinTime(0.2);
}

}  // namespace

BENCHMARK(BM_PeerEval<0>)->Name("BM_PeerD0")->Apply(PeerArgs);
BENCHMARK(BM_PeerEval<1>)->Name("BM_PeerD1")->Apply(PeerArgs);
BENCHMARK(BM_PeerEval<2>)->Name("BM_PeerD2")->Apply(PeerArgs);
