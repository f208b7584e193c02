// The arc tool's build, which the host runs at every drag, for helices of 10, 50 and 500 turns,
// beside the spring's fit alone: the banded normal equations the curve set uses, and the dense
// ones they replaced (the whole basis matrix, NtN formed and solved densely).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "geometry/curves/BKnot.h"
#include "geometry/curves/Curs.h"
#include "geometry/curves/InterpolateBSpline.h"
#include "math/Angles.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/BasisFnc.h"
#include "math/LinearSolver.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace arc_build_bench {

// A helix of the given turns, radius 2 and height 3, pressed at the origin in the top view.
struct ArcSession {
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  std::unique_ptr<memhost::ToolSession> tool;
  explicit ArcSession(int turns) {
    module.Linked(&_mod_descrip);
    host->SetLayers(1, {1});
    tool = std::make_unique<memhost::ToolSession>(*host, module, "MENU_KELBO2018_ArcTool", HS_TOOL_VERSION, false);
    const double o[3] = {0, 0, 0};
    tool->Down(o);
    tool->Up(o);
    memhost::XPanel* p = tool->Panel();
    p->SetInt(0x8018, 1);
    p->SetFloat(0x801A, 3);
    p->SetFloat(0x8016, 2);
    p->SetFloat(0x8017, 2 * kPi * turns);
  }
  ~ArcSession() {
    tool->End(0);
    tool.reset();
  }
};

void BM_BuildArcHelix(benchmark::State& state) {
  ArcSession s(int(state.range(0)));
  st_LWMeshEditTool& r = s.tool->record;
  for (auto _ : state) {
    memhost::Edit* e = s.host->BeginEdit(0, true);
    r.build(r.instance, &e->op);
    s.host->RevertEdit(e);
  }
}
BENCHMARK(BM_BuildArcHelix)->Arg(10)->Arg(50)->Arg(500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_AddSpringBand(benchmark::State& state) {
  const double a = 2 * kPi * double(state.range(0));
  for (auto _ : state) {
    Curs c;
    benchmark::DoNotOptimize(c.AddSpring(2, 2, a, 3, -1, 1));
  }
}
BENCHMARK(BM_AddSpringBand)->Arg(10)->Arg(50)->Arg(500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The dense route on the spring's samples and knots: N (m - 1) x (n - 1), NtN and NtR by
// full products, then the dense solve.
void BM_AddSpringDense(benchmark::State& state) {
  const double angle = 2 * kPi * double(state.range(0));
  const int m = 8 * int(std::floor(float(std::fabs(angle) / (kPi / 2)))) + 8, n = m / 2, p = 3;
  VectorArray<Vec3<double>, double> Q;
  for (int j = 0; j <= m; ++j) {
    const double a = angle * j / m;
    Q.Add(Vec3<double>(2 * std::cos(a), 2 * std::sin(a), 3.0 * j / m), m + 1);
  }
  DynamicArray<double> t, chords;
  CalcParamUkEq95(t, chords, Q, p, false);
  BKnot<double> V;
  V.AllocKnotEq969(t, n, p);
  if (m > 2000) {
    state.SkipWithError("the dense system does not fit in memory here");
    return;
  }
  for (auto _ : state) {
    DynamicGrid<double> N, NT, NtN, Rk, Rd;
    if (!N.Alloc(m - 1, n - 1) || !NT.Alloc(n - 1, m - 1) || !Rk.Alloc(m - 1, 3)) {
      state.SkipWithError("no memory");
      break;
    }
    double nv[4];
    for (int k = 1; k < m; ++k) {
      for (int j = 1; j < n; ++j) N[k - 1][j - 1] = NT[j - 1][k - 1] = 0;
      const int s = V.FindSpan(t.items[k]);
      BasisFuns(nv, s, t.items[k], V);
      for (int o = 0; o <= p; ++o) {
        const int j = s - p + o;
        if (j >= 1 && j < n) N[k - 1][j - 1] = NT[j - 1][k - 1] = nv[o];
      }
      for (int i = 0; i < 3; ++i) Rk[k - 1][i] = Q.items[k][i];
    }
    if (!NtN.DotAB(NT, N) || !Rd.DotAB(NT, Rk)) {
      state.SkipWithError("no memory");
      break;
    }
    VectorArray<Vec3<double>, double> X;
    benchmark::DoNotOptimize(LinearEquationsSolverVec3(NtN, Rd, X));
  }
}
BENCHMARK(BM_AddSpringDense)->Arg(10)->Arg(50)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
