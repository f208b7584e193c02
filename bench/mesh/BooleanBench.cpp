// The real-time boolean beside manifold-3d: a sphere minus an offset sphere of 512 to 32768
// triangles each, and a wall box minus 50, 200 and 1,000 window boxes, applied one at a time (the layer re-read
// after each, as the host does) and all together as one object. Ours is timed from the triangle
// arrays (the volume and the object built from them); manifold-3d runs through Node on the same
// arrays (construction, subtract, mesh out), one at a time reading every step's mesh back as we
// re-read the layer: it evaluates lazily and would otherwise merge the whole chain into one
// subtraction, the together case's job. Both sides are timed in CPU time, interleaved run for run
// in the same iterations (Node stays running beside the benchmark), each after one untimed run of
// the case. Counters: ms (median of our runs), boolean_ms (the wall's
// booleans alone, without the re-reads between them), closed (1 when every edge of the result is
// used once each way), vol_err (relative, against the analytic volume or manifold-3d's),
// steps_hash (the wall's every step folded bit for bit, from one untimed run), and with Node and
// manifold-3d installed (scripts/install-deps) manifold_ms (median of its runs) and ratio (our
// time over its). The cut alone (CUT_A_B) is timed at the same sizes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/NodePeer.h"
#include "bench/geometry/PeerPass.h"
#include "bench/TriSphere.h"
#include "mesh/cut/CVolumes.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/mesh/cut/SolidCheck.h"

namespace boolean_bench {

using V3 = Vec3<double>;
using benchsphere::Sphere;
using benchsphere::TriMesh;

TriMesh BoxMesh(V3 lo, V3 hi) {
  TriMesh m;
  for (int k = 0; k < 8; ++k) m.v.push_back(V3(k & 1 ? hi.x : lo.x, (k >> 1) & 1 ? hi.y : lo.y, (k >> 2) & 1 ? hi.z : lo.z));
  for (auto q : {std::array<int, 4>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
    m.t.push_back({q[0], q[1], q[2]});
    m.t.push_back({q[0], q[2], q[3]});
  }
  return m;
}

void ToPolys(Polys& p, const TriMesh& m, int elem0) {
  int base = p.pnts.Count();
  for (const V3& q : m.v) p.pnts.AddNewPoint(q, int(m.v.size()));
  for (size_t k = 0; k < m.t.size(); ++k) {
    int ids[3] = {base + m.t[k][0], base + m.t[k][1], base + m.t[k][2]};
    p.AddPol(ids, 3, int(m.t.size()));
    if (elem0 >= 0) p.pols.items[p.pols.count - 1]->SetElemSketchMat(elem0 + int(k), -1, -1, -1);
  }
}

struct Case {
  std::string name;
  std::vector<TriMesh> meshes;  // the solid, then what is subtracted from it in turn
  double wantVolume = 0;        // analytic; 0 when manifold-3d's volume is the reference
  bool together = false;        // the meshes after the solid subtracted as one object, in one step

  int Steps() const { return together ? 1 : int(meshes.size()) - 1; }
};

const std::vector<Case>& Cases() {
  static std::vector<Case> cases = [] {
    std::vector<Case> out;
    for (int n : {8, 16, 32, 64}) {
      Case c;
      c.name = "spheres_" + std::to_string(8 * n * n);
      c.meshes.push_back(Sphere(n, V3(0, 0, 0), 1));
      c.meshes.push_back(Sphere(n, V3(0.61, 0.37, 0.23), 0.83));
      out.push_back(c);
    }
    for (int n : {50, 200, 1000}) {
      Case w;
      w.name = "wall_" + std::to_string(n) + "_windows";
      w.meshes.push_back(BoxMesh(V3(0, 0, 0), V3(2 * n, 0.3, 3)));
      for (int i = 0; i < n; ++i) w.meshes.push_back(BoxMesh(V3(2 * i + 0.5, -0.1, 1), V3(2 * i + 1.5, 0.4, 2)));
      w.wantVolume = 2 * n * 0.3 * 3 - n * 0.3;
      out.push_back(w);
      w.name += "_together";
      w.together = true;
      out.push_back(w);
    }
    return out;
  }();
  return cases;
}

struct Peer {
  double ms = 0, volume = 0;
  bool ok = false;
};

std::string NodeDir() {
  const std::string f = benchfiles::Find("node/boolean_bench.mjs");
  return f.empty() ? f : benchfiles::Dir(f);
}

// manifold-3d running beside the benchmark on the same arrays, or nullptr without Node and
// manifold-3d.
benchnode::Peer* NodePeer() {
  static std::unique_ptr<benchnode::Peer> peer = []() -> std::unique_ptr<benchnode::Peer> {
    std::string dir = NodeDir();
    if (dir.empty()) return nullptr;
    static char path[] = "/tmp/kelbo_boolean_casesXXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return nullptr;
    close(fd);
    {
      std::ofstream f(path);
      f.precision(17);
      for (const Case& c : Cases()) {
        f << "case " << c.name << " " << c.meshes.size() << " " << (c.together ? "together" : "each") << "\n";
        for (const TriMesh& m : c.meshes) {
          f << m.v.size() << " " << m.t.size() << "\n";
          for (const V3& p : m.v) f << p.x << " " << p.y << " " << p.z << "\n";
          for (const auto& t : m.t) f << t[0] << " " << t[1] << " " << t[2] << "\n";
        }
      }
    }
    auto p = std::make_unique<benchnode::Peer>(dir + "/boolean_bench.mjs", std::vector<std::string>{path});
    // The script reads the file before its first answer.
    const bool ok = p->Ok() && !p->Ask("").empty();
    std::remove(path);
    return ok ? std::move(p) : nullptr;
  }();
  return peer.get();
}

// One run of manifold-3d on a case; ok false when the peer failed.
Peer PeerRun(const std::string& name) {
  Peer q;
  benchnode::Peer* node = NodePeer();
  if (!node) return q;
  const std::string line = node->Ask(name);
  char got[128], status[64];
  q.ok = std::sscanf(line.c_str(), "{\"name\":\"%127[^\"]\",\"ms\":%lf,\"status\":\"%63[^\"]\",\"volume\":%lf", got,
                     &q.ms, status, &q.volume) == 4 &&
         name == got && q.ms >= 0;
  return q;
}

// Folds what one step hands back (removed ids, the added polygons with their ids, planar forms,
// indices and positions, and the point count) bit for bit.
struct StepFold {
  uint32_t hash = 2166136261u;
  void Fold(uint64_t v) {
    hash = (hash ^ uint32_t(v)) * 16777619u;
    hash = (hash ^ uint32_t(v >> 32)) * 16777619u;
  }
  void Step(const Polys& out, const DynamicArray<int>& ids) {
    for (int k = 0; k < ids.count; ++k) Fold(uint64_t(uint32_t(ids.items[k])));
    Fold(uint64_t(out.pnts.Count()));
    for (int j = 0; j < out.pols.count; ++j) {
      const Pol* p = out.pols.items[j];
      if (!p) continue;
      Fold(uint64_t(uint32_t(p->elem)) | uint64_t(p->pol2d.object ? 1 : 0) << 32);
      for (int k = 0; k < p->points.count; ++k) {
        Fold(uint64_t(uint32_t(p->points.items[k])));
        for (double v : {p->Pos(k).x, p->Pos(k).y, p->Pos(k).z}) {
          uint64_t bits;
          std::memcpy(&bits, &v, sizeof bits);
          Fold(bits);
        }
      }
    }
  }
};

// The object that step s (from 0) subtracts.
void StepObject(Polys& obj, const Case& c, int s) {
  if (!c.together) {
    ToPolys(obj, c.meshes[size_t(s) + 1], -1);
    return;
  }
  for (size_t k = 1; k < c.meshes.size(); ++k) ToPolys(obj, c.meshes[k], -1);
}

// One boolean run from the arrays: the layer's volume, each step's object in turn, the layer
// re-read after each step; every step folded into steps when given (outside the timing).
SolidLoops RunBoolean(const Case& c, double& booleanMs, StepFold* steps = nullptr) {
  booleanMs = 0;
  meshfix::FaceStore store;
  auto layer = std::make_unique<Polys>(store);
  ToPolys(*layer, c.meshes[0], 0);
  int nextElem = layer->pols.count;
  for (int k = 0; k < c.Steps(); ++k) {
    const double t0 = peerpass::ThreadSeconds();
    CVolumes vol;
    vol.AddObject(*layer, false, 1, nullptr);
    Polys obj(store), out(store);
    StepObject(obj, c, k);
    DynamicArray<int> ids;
    vol.BooleanRT_UV(out, &ids, obj, nullptr, e_RTBOOL_SUB, 1e-7);
    booleanMs += 1e3 * (peerpass::ThreadSeconds() - t0);
    if (steps) steps->Step(out, ids);
    if (k + 1 == c.Steps()) {
      std::vector<int> gone(ids.items, ids.items + ids.count);
      SolidLoops res;
      res.Add(*layer, &gone);
      res.Add(out, nullptr);
      return res;
    }
    // The new layer: what stays, then what was added, with fresh element ids.
    std::vector<int> gone(ids.items, ids.items + ids.count);
    SolidLoops step;
    step.Add(*layer, &gone);
    step.Add(out, nullptr);
    auto next = std::make_unique<Polys>(store);
    step.ToPolys(*next, nextElem);
    layer = std::move(next);
  }
  return SolidLoops();
}

void BM_BooleanRT(benchmark::State& st, int which) {
  const Case& c = Cases()[size_t(which)];
  std::vector<double> times, booleans, peerTimes;
  SolidLoops res;
  double booleanMs;
  // The same warm-up for both sides: one untimed run of the case.
  RunBoolean(c, booleanMs);
  Peer peer = PeerRun(c.name);
  for (auto _ : st) {
    const double t0 = peerpass::ThreadSeconds();
    res = RunBoolean(c, booleanMs);
    times.push_back(1e3 * (peerpass::ThreadSeconds() - t0));
    booleans.push_back(booleanMs);
    if (peer.ok) {
      peer = PeerRun(c.name);
      if (peer.ok) peerTimes.push_back(peer.ms);
    }
  }
  std::sort(times.begin(), times.end());
  std::sort(booleans.begin(), booleans.end());
  std::sort(peerTimes.begin(), peerTimes.end());
  double ms = times[times.size() / 2];
  st.counters["ms"] = ms;
  // Without re-reading the layer between steps (what the host does, not the boolean).
  if (c.Steps() > 1) st.counters["boolean_ms"] = booleans[booleans.size() / 2];
  st.counters["closed"] = res.Closed() ? 1 : 0;
  double want = c.wantVolume;
  if (want == 0 && peer.ok) want = peer.volume;
  if (want != 0) st.counters["vol_err"] = std::fabs(res.Volume() - want) / std::fabs(want);
  // The result's faces folded bit for bit, so that runs before and after a change can be compared.
  uint32_t hash = 2166136261u;
  for (const auto& f : res.faces) {
    hash = (hash ^ uint32_t(f.size())) * 16777619u;
    for (const V3& q : f)
      for (double v : {q.x, q.y, q.z}) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        hash = (hash ^ uint32_t(bits)) * 16777619u;
        hash = (hash ^ uint32_t(bits >> 32)) * 16777619u;
      }
  }
  st.counters["out_hash"] = double(hash);
  if (c.Steps() > 1) {
    // Every step's result, from one more run outside the timed ones.
    StepFold steps;
    double unused;
    RunBoolean(c, unused, &steps);
    st.counters["steps_hash"] = double(steps.hash);
  }
  if (!peer.ok || peerTimes.empty()) return;
  const double peerMs = peerTimes[peerTimes.size() / 2];
  st.counters["manifold_ms"] = peerMs;
  if (c.wantVolume != 0) st.counters["manifold_vol_err"] = std::fabs(peer.volume - want) / want;
  st.counters["ratio"] = ms / peerMs;
}

void BM_CutAB(benchmark::State& st, int which) {
  const Case& c = Cases()[size_t(which)];
  meshfix::FaceStore store;
  Polys a(store), b(store);
  ToPolys(a, c.meshes[0], -1);
  ToPolys(b, c.meshes[1], -1);
  CutEdg A(a, false, nullptr), B(b, false, nullptr);
  BBtree<Pol> tree(A.pols);
  for (auto _ : st) {
    A.ReAllocEdgesMem();
    B.ReAllocEdgesMem();
    B.CUT_A_B(A, tree, 1e-7);
    benchmark::DoNotOptimize(B.EdgCount());
  }
  st.counters["cut_edges"] = B.EdgCount();
}

// Each mode (add, subtract, intersect, cut) of the solid with the first object, once: the result's
// faces, element ids, planar forms and the removed ids folded into out_state, so that runs before
// and after a change can be compared beyond the subtraction timed above.
void BM_BooleanRTModes(benchmark::State& st, int which) {
  const Case& c = Cases()[size_t(which)];
  StepFold fold;
  for (auto _ : st) {
    fold = StepFold();
    for (e_RTBOOL mode : {e_RTBOOL_ADD, e_RTBOOL_SUB, e_RTBOOL_INT, e_RTBOOL_CUT}) {
      meshfix::FaceStore store;
      Polys layer(store), obj(store), out(store);
      ToPolys(layer, c.meshes[0], 0);
      StepObject(obj, c, 0);
      CVolumes vol;
      vol.AddObject(layer, false, 1, nullptr);
      DynamicArray<int> ids;
      vol.BooleanRT_UV(out, &ids, obj, nullptr, mode, 1e-7);
      fold.Step(out, ids);
    }
  }
  st.counters["out_state"] = double(fold.hash);
}

[[maybe_unused]] const bool registered = [] {
  for (size_t k = 0; k < Cases().size(); ++k) {
    benchmark::RegisterBenchmark(("BooleanRT_SUB/" + Cases()[k].name).c_str(), BM_BooleanRT, int(k))
        ->Unit(benchmark::kMillisecond);
    if (Cases()[k].meshes.size() == 2)
      benchmark::RegisterBenchmark(("CUT_A_B/" + Cases()[k].name).c_str(), BM_CutAB, int(k))
          ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BooleanRT_MODES/" + Cases()[k].name).c_str(), BM_BooleanRTModes, int(k))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  return true;
}();

}  // namespace
