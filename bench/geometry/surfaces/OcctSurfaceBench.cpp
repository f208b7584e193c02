// The surface kernel beside OCCT's Geom_BSplineSurface on one bicubic 16 x 16 net: points (D0)
// and points with both first derivatives (D1), rational (NurbsSurface, weights 0.5 to 2) and not
// (BezierSurface), at 262,144 distinct random (u, v): so many that the spans touched are not
// kept warm by a short list repeated. Both kernels run in every iteration; the counters are the
// rates of the fastest pass of each (thread CPU time) and "x_occt" their ratio. Before timing, every point and
// derivative must agree to 1e-12 (relative to its size).

#include <benchmark/benchmark.h>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench/geometry/OcctKnots.h"
#include "bench/geometry/PeerPass.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/BRay.h"

namespace {

constexpr int kSide = 16;
constexpr int kParams = 262144;

struct SurfPeer {
  Points<double> pts;
  NurbsSurface<double> rat{pts};
  BezierSurface<double> poly{pts};
  Handle(Geom_BSplineSurface) occRat, occPoly;
  std::vector<double> us, vs;

  SurfPeer() {
    std::mt19937 g(23);
    std::uniform_real_distribution<double> d(-1, 1), w(0.5, 2);
    DynamicGrid<int> ids;
    DynamicGrid<double> ws;
    if (!ids.Alloc(kSide, kSide) || !ws.Alloc(kSide, kSide)) return;  // a peer of no surface
    TColgp_Array2OfPnt poles(1, kSide, 1, kSide);
    TColStd_Array2OfReal weights(1, kSide, 1, kSide);
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j) {
        const Vec3<double> q(i + 0.3 * d(g), j + 0.3 * d(g), d(g));
        ids[i][j] = pts.AddNewPoint(q, kSide * kSide);
        ws[i][j] = w(g);
        poles(i + 1, j + 1) = gp_Pnt(q.x, q.y, q.z);
        weights(i + 1, j + 1) = ws[i][j];
      }
    rat.AllocGrid(ids, &ws);
    poly.AllocGrid(ids);
    const BKnot<double>& U = rat.knotU;
    const int p = U.degree;
    const OcctKnots ok(U);
    occRat = new Geom_BSplineSurface(poles, weights, ok.knots, ok.knots, ok.mults, ok.mults, p, p);
    occPoly = new Geom_BSplineSurface(poles, ok.knots, ok.knots, ok.mults, ok.mults, p, p);
    std::uniform_real_distribution<double> t(rat.UMin(), rat.UMax());
    for (int i = 0; i < kParams; ++i) {
      us.push_back(t(g));
      vs.push_back(t(g));
    }
  }

  const GridSurface<double>& Surf(bool rational) const {
    return rational ? static_cast<const GridSurface<double>&>(rat) : static_cast<const GridSurface<double>&>(poly);
  }
  const Geom_BSplineSurface& Occ(bool rational) const { return rational ? *occRat : *occPoly; }
};

const SurfPeer& Peer() {
  static const SurfPeer peer;
  return peer;
}

bool Near(const Vec3<double>& a, const gp_XYZ& b) {
  const double s = std::max(1.0, std::max(std::fabs(b.X()), std::max(std::fabs(b.Y()), std::fabs(b.Z()))));
  return std::fabs(a.x - b.X()) <= 1e-12 * s && std::fabs(a.y - b.Y()) <= 1e-12 * s &&
         std::fabs(a.z - b.Z()) <= 1e-12 * s;
}

struct Out {
  Vec3<double> p;
  BRay<double> du, dv;
};

template <int Order>
void Kernel(const GridSurface<double>& s, double u, double v, Out& o) {
  if constexpr (Order == 0)
    s.CalcPnt(o.p, u, v);
  else
    s.CalcDer(o.du, o.dv, u, v);
}

template <int Order>
void Occt(const Geom_BSplineSurface& s, double u, double v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv) {
  if constexpr (Order == 0)
    s.D0(u, v, p);
  else
    s.D1(u, v, p, du, dv);
}

template <int Order>
bool Agree(const GridSurface<double>& s, const Geom_BSplineSurface& o, const SurfPeer& pr) {
  Out r;
  gp_Pnt p;
  gp_Vec du, dv;
  for (int i = 0; i < kParams; ++i) {
    Kernel<Order>(s, pr.us[i], pr.vs[i], r);
    Occt<Order>(o, pr.us[i], pr.vs[i], p, du, dv);
    if (Order == 0 && !Near(r.p, p.XYZ())) return false;
    if (Order == 1 && (!Near(r.du.origin, p.XYZ()) || !Near(r.du.dir, du.XYZ()) || !Near(r.dv.dir, dv.XYZ())))
      return false;
  }
  return true;
}

// Args: rational.
template <int Order>
void BM_PeerSurf(benchmark::State& state) {
  const SurfPeer& pr = Peer();
  const bool rational = state.range(0) != 0;
  const GridSurface<double>& s = pr.Surf(rational);
  const Geom_BSplineSurface& occ = pr.Occ(rational);
  if (!Agree<Order>(s, occ, pr)) {
    state.SkipWithError("the kernel and OCCT disagree");
    return;
  }
  peerpass::Best best;
  for (auto _ : state)
    best.Pass(
        [&] {
          Out r;
          for (int i = 0; i < kParams; ++i) {
            Kernel<Order>(s, pr.us[i], pr.vs[i], r);
            benchmark::DoNotOptimize(r);
          }
        },
        [&] {
          gp_Pnt p;
          gp_Vec du, dv;
          for (int i = 0; i < kParams; ++i) {
            Occt<Order>(occ, pr.us[i], pr.vs[i], p, du, dv);
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(du);
            benchmark::DoNotOptimize(dv);
          }
        });
  best.Counters(state, kParams, "occt");
}

}  // namespace

BENCHMARK(BM_PeerSurf<0>)->Name("BM_PeerSurfD0")->ArgName("rational")->Arg(1)->Arg(0)->MinTime(0.5);
BENCHMARK(BM_PeerSurf<1>)->Name("BM_PeerSurfD1")->ArgName("rational")->Arg(1)->Arg(0)->MinTime(0.5);
