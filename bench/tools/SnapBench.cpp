// The snap engine per mouse event on large snap geometry (a grid of quads with their edges as
// polylines), beside a brute-force reference that tests every element without the candidate
// search; the candidate search alone, point snapping over a large store, the perspective pick
// with its hidden-face pass, and the geometry refresh a tool's build runs after a layer change.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "host/LwElements.h"
#include "math/PlanarAxisFnc.h"
#include "memhost/Host.h"
#include "mesh/Pol.h"
#include "options/Options.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CSnap.h"
#include "view/Hnd.h"
#include "view/Viewport.h"

namespace snap_bench {

using V3 = Vec3<double>;

// A viewport with nothing behind it: drawing does nothing, and CalcObjPixScale reports success
// without writing its output. The bench therefore times the snap engine and no painting.
class BenchViewport : public Viewport {
 public:
  BenchViewport(e_PAxis t, double pix) {
    pAxis = t;
    pixSize = pix;
    // Axes 0 to 5 take their frame from the axis itself. For 6, the perspective view, no frame is
    // set here, and View() has to assign viewCs before use.
    if (t >= 0 && t <= 5) viewCs.AllocPAxisLeft(t);
  }
  void DRAW_LINE(const V3&, const V3&, e_Col) override {}
  void DRAW_PNT(const V3&, e_BrushSize, e_Col) override {}
  void DRAW_TEXT_PIX(const Vec2<int>&, const char*, e_Col, int) override {}
  bool CalcObjPixScale(double&, const V3&) const override { return true; }
  int NurbsDiv() const override { return 4; }
  int WghtDigits() const override { return 3; }
  int KnotDigits() const override { return 3; }
};

// An event without a platform: its platform point is whatever SetEvent last stored in snapOut.
class BenchEvent : public BEvent {
 public:
  int SnapPlatfLenght(double&) override { return 0; }
  Vec3<double> SnapPlatfPnt() override { return snapOut; }
};

// A k x k grid of unit quads in the plane y = 0 (x and z) and its grid lines as polylines: about
// 2k² elements (quads and line segments).
struct Scene {
  // store and opt stand before snap because snap is built from both; members are destroyed in
  // reverse order, so snap goes first.
  LwElements store;
  SNAP_OPTIONS opt{};
  std::unique_ptr<CSnap> snap;
  int k;
  // 10000 gives sqrt(5000) = 70.7, so k = 70: 4900 quads on 71 x 71 points, and 142 polylines of
  // 71 points each.
  explicit Scene(int elements) : k(int(std::sqrt(elements / 2.0))) {
    opt.snap = opt.snapNear = opt.snapEnd = opt.snapInst = 1;
    // With the viewports' pixel size of 0.01, 10 pixels reach 0.1 units, the r of
    // BM_SnapBruteForce. Change them together.
    opt.snapThresholdPix = 10;
    opt.projCount = 1;
    snap = std::make_unique<CSnap>(store, opt);
    Polys& m = snap->polys;
    // Grid point (i, j) sits at i * (k + 1) + j, so neighbouring quads share their corner ids and
    // form one connected mesh.
    std::vector<int> ids(size_t((k + 1) * (k + 1)));
    for (int i = 0; i <= k; ++i)
      for (int j = 0; j <= k; ++j) ids[size_t(i * (k + 1) + j)] = m.pnts.AddNewPoint(V3(i, 0, j), 1 << 16);
    for (int i = 0; i < k; ++i)
      for (int j = 0; j < k; ++j) {
        // The corners run round the quad: (i, j), (i+1, j), (i+1, j+1), (i, j+1).
        const int q[4] = {ids[size_t(i * (k + 1) + j)], ids[size_t((i + 1) * (k + 1) + j)],
                          ids[size_t((i + 1) * (k + 1) + j + 1)], ids[size_t(i * (k + 1) + j + 1)]};
        m.AddPol(q, 4, 1 << 16);
      }
    m.RefreshBB();
    // As the layer refresh leaves it: the projection rays read the polygon topology.
    m.topoPol.AllocPntPolI();
    // Each pass adds two lines: row keeps x = i and runs along z, col keeps z = i and runs along
    // x.
    for (int i = 0; i <= k; ++i) {
      VectorArray<V3, double> row, col;
      for (int j = 0; j <= k; ++j) {
        row.Add(V3(i, 0, j), k + 1);
        col.Add(V3(j, 0, i), k + 1);
      }
      snap->curs.AddPolyLine(row, false, -1, 1024);
      snap->curs.AddPolyLine(col, false, -1, 1024);
    }
    for (int c = 0; c < snap->curs.curves.count; ++c) {
      Cur& cur = *snap->curs.curves.items[c];
      for (int s = 0; s < cur.segs.count; ++s) cur.segs.items[s]->RefreshBox();
      cur.RefreshBox();
    }
  }
  // Adds the remaining kinds to those the constructor set. Nothing here turns them off again, so a
  // caller saves opt first and restores it afterwards.
  void AllKinds() {
    opt.snapInt = opt.snapPerp = opt.snapTan = opt.snapCent = opt.snapPnt = opt.snapProj = opt.snapAxis = 1;
  }
};

// Builds a scene at its first use and keeps it until the program ends. The slot depends on the
// size range alone, so 10000 and 50000 would share whichever scene was built first. Changes to a
// scene's options are seen by every later benchmark using it.
Scene& SceneOf(int elements) {
  static std::unique_ptr<Scene> cache[3];
  const int slot = elements >= 1000000 ? 2 : elements >= 100000 ? 1 : 0;
  if (!cache[slot]) cache[slot] = std::make_unique<Scene>(elements);
  return *cache[slot];
}

// The fixed seed gives the same 256 points for the same k, so the engine and the brute force are
// measured on the same mouse positions.
std::vector<V3> Mice(int k) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, k);
  std::vector<V3> out;
  for (int i = 0; i < 256; ++i) out.emplace_back(u(rng), 0, u(rng));
  return out;
}

void SetEvent(BenchEvent& e, Viewport& vp, const V3& m, bool persp) {
  e.view = &vp;
  e.snapOut = m;
  if (persp) {
    const V3 cam = m + V3(0.3, 20, 0.2);
    // The cast is unchecked: with persp set, vp must be a BenchViewport. The camera moves with the
    // mouse, 20 above it, so camRay is rewritten for every event.
    static_cast<BenchViewport&>(vp).camRay = BRay<double>(cam, V3(0, -1, 0));
    e.snapOut = m + V3(0.3, 10, 0.2) * 0.5;
    e.eventRay = BRay<double>(e.snapOut, UnitVec(m - cam));
  } else {
    e.eventRay = BRay<double>(m, V3(0, -1, 0));
  }
}

// Both viewports are shared by all callers. The perspective frame is right-handed with K up along
// y, and is assigned at every call.
BenchViewport& View(bool persp) {
  static BenchViewport top(1, 0.01);
  static BenchViewport per(6, 0.01);
  per.viewCs = CSys<double>{V3(1, 0, 0), V3(0, 0, -1), V3(0, 1, 0), V3()};
  return persp ? per : top;
}

// Args: elements, perspective (0/1), all kinds (0/1).
void BM_SnapPoint(benchmark::State& state) {
  Scene& s = SceneOf(int(state.range(0)));
  const bool persp = state.range(1) != 0;
  // The scene is cached, so without this copy a run with all kinds would leave them on for the
  // later runs that expect the defaults.
  SNAP_OPTIONS keep = s.opt;
  if (state.range(2)) s.AllKinds();
  const std::vector<V3> mice = Mice(s.k);
  BenchEvent e;
  SSlave<Hnd> none;
  size_t q = 0;
  int found = 0;
  for (auto _ : state) {
    SetEvent(e, View(persp), mice[q++ % mice.size()], persp);
    found += s.snap->SnapPoint(e, none, nullptr);
  }
  s.opt = keep;
  // The sum of SnapPoint's results divided by the iterations, that is, the mean per event.
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SnapPoint)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.05);

// The default kinds (ends, then nearest points) over every element, without the candidate search.
void BM_SnapBruteForce(benchmark::State& state) {
  Scene& s = SceneOf(int(state.range(0)));
  const std::vector<V3> mice = Mice(s.k);
  const double r = 0.1;
  size_t q = 0;
  int found = 0;
  for (auto _ : state) {
    const V3 P = mice[q++ % mice.size()];
    double bestD = 0;
    V3 best;
    bool any = false;
    // Distance counts in x and z only, as the view looks along y. The nearest point strictly
    // inside r wins, and at equal distance the later one replaces the earlier.
    auto offer = [&](const V3& p) {
      const double d2 = (P.x - p.x) * (P.x - p.x) + (P.z - p.z) * (P.z - p.z);
      if (!(r * r > d2) || (any && d2 > bestD)) return;
      any = true;
      bestD = d2;
      best = p;
    };
    const Container<Cur>& cs = s.snap->curs.curves;
    for (int c = 0; c < cs.count; ++c)
      for (int k = 0; k < cs.items[c]->segs.count; ++k) {
        offer(cs.items[c]->segs.items[k]->StartCP());
        offer(cs.items[c]->segs.items[k]->EndCP());
      }
    if (!any) {
      for (int c = 0; c < cs.count; ++c)
        for (int k = 0; k < cs.items[c]->segs.count; ++k) {
          // A new cut for each segment, so that a point found on one is not offered again for the
          // next.
          SegCut<double> cut;
          cs.items[c]->segs.items[k]->IteratePntAxis(cut, P, 1, r, 0);
          if (cut.pnt.object) offer(*cut.pnt.object);
        }
      // Four edges suffice because the scene holds only quads; the modulo closes the loop from
      // corner 3 to 0. Inner edges are tested twice, once from each quad, which does not change
      // the best distance.
      const Container<Pol>& ps = s.snap->polys.pols;
      for (int f = 0; f < ps.count; ++f)
        for (int i = 0; i < 4; ++i) {
          V3 foot;
          ProjectionPntToEdgAxis(foot, P, ps.items[f]->Pos(i), ps.items[f]->Pos((i + 1) % 4), 1);
          offer(foot);
        }
    }
    // A mouse in the inner 0.8 x 0.8 of a cell finds nothing, so about 1 - 0.64 = 0.36 hits per
    // event are to be expected.
    found += any;
    benchmark::DoNotOptimize(best);
  }
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SnapBruteForce)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(0.05);

// Uses the same mice and events as BM_SnapPoint, so the two times can be set side by side.
void BM_AllocBH(benchmark::State& state) {
  Scene& s = SceneOf(int(state.range(0)));
  const bool persp = state.range(1) != 0;
  const std::vector<V3> mice = Mice(s.k);
  BenchEvent e;
  size_t q = 0;
  for (auto _ : state) {
    SetEvent(e, View(persp), mice[q++ % mice.size()], persp);
    s.snap->AllocBH(e, true, true, true);
    benchmark::DoNotOptimize(s.snap->polCands.count);
  }
}
BENCHMARK(BM_AllocBH)->ArgsProduct({{100000, 1000000}, {0, 1}})->Unit(benchmark::kMicrosecond)->MinTime(0.05);

void BM_SnapToPOINTS(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; the
  // static store is filled only on the first call.
  static LwElements store;
  if (store.inPnts.count == 0) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0, 1000);
    for (int i = 0; i < 1000000; ++i) store.inPnts.Add(V3(u(rng), 0, u(rng)), 1 << 20);
  }
  SNAP_OPTIONS opt{};
  opt.snap = opt.snapPnt = 1;
  opt.snapThresholdPix = 10;
  CSnap snap(store, opt);
  BenchEvent e;
  SetEvent(e, View(false), V3(500, 0, 500), false);
  for (auto _ : state) {
    // Drops the previous result, so that each iteration starts from the same state for the same
    // fixed event.
    snap.ClearSnapResult();
    benchmark::DoNotOptimize(snap.SnapToPOINTS(e));
  }
}
BENCHMARK(BM_SnapToPOINTS)->Unit(benchmark::kMillisecond)->MinTime(0.05);

void BM_PickGeomPersp(benchmark::State& state) {
  Scene& s = SceneOf(int(state.range(0)));
  const std::vector<V3> mice = Mice(s.k);
  BenchEvent e;
  Container<GeomPick<double>> picks;
  size_t q = 0;
  for (auto _ : state) {
    SetEvent(e, View(true), mice[q++ % mice.size()], true);
    // The list is reused across events and emptied here, or the picks would pile up.
    picks.Reset();
    s.snap->PickGeom(picks, kSnapPol | kSnapEdg | kSnapCur, e);
    benchmark::DoNotOptimize(picks.count);
  }
}
BENCHMARK(BM_PickGeomPersp)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(0.05);

// A k x k quad layer of the stand-in host read into the store, then refreshed into the engine.
void BM_AllocObjectTopo(benchmark::State& state) {
  // Only quads are counted here, hence no halving: 100000 gives k = 316 and 99856 quads.
  const int k = int(std::sqrt(double(state.range(0))));
  memhost::Host host;
  host.SetLayers(1, {1});
  std::vector<st_GCoreVertex*> p;
  p.reserve(size_t((k + 1) * (k + 1)));
  for (int i = 0; i <= k; ++i)
    for (int j = 0; j <= k; ++j) p.push_back(host.AddPoint(i, j, 0));
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j)
      host.AddPolygon(HS_FACE, {p[size_t(i * (k + 1) + j)], p[size_t((i + 1) * (k + 1) + j)],
                                p[size_t((i + 1) * (k + 1) + j + 1)], p[size_t(i * (k + 1) + j + 1)]});
  // The edit stays open while the store is read and used, and is committed only after the loop.
  // The read itself is not timed.
  memhost::Edit* edit = host.BeginEdit(0, false);
  LwElements store;
  store.AddLwMesh(0, 0, 0, &edit->op);
  SNAP_OPTIONS opt{};
  for (auto _ : state) {
    // A new engine each time, so the refresh starts from empty geometry; its construction and
    // destruction are part of the time.
    CSnap snap(store, opt);
    snap.AllocObjectTopo(false);
    benchmark::DoNotOptimize(snap.polys.pols.count);
  }
  host.CommitEdit(edit);
}
BENCHMARK(BM_AllocObjectTopo)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
