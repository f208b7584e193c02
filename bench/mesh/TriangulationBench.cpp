// Triangulation beside earcut: Pol::CalcTriple (holes bridged by AddPolHoles, timed with the
// bridging, as earcut times its own hole joining) and the older triplePolygon (on the bridged
// loop) over the cases of one fixture file, which Node's earcut reads too. Counters: us_per_poly,
// triangles, area_err (relative), and, when Node and earcut are installed (scripts/install-deps),
// earcut_us and ratio (our time over earcut's), both sides in CPU time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/geometry/PeerPass.h"
#include "bench/TriangulationCases.h"
#include "mesh/Pol.h"
#include "mesh/repair/TriplePolygon.h"

namespace triangulation_bench {

// The first loop is the outline and the later ones are its holes; WantArea relies on that order
// and reads loops[0] unchecked, so a case needs at least one loop.
struct Case {
  std::vector<std::vector<Vec2<double>>> loops;
};

// A time of zero stands for "no figures": PeerOf hands out a Peer only when us is above zero,
// which also keeps Report's division by it valid.
struct Peer {
  double us = 0;
  int triangles = 0;
  double areaErr = 0;
};

std::string FixturePath() { return tricases::Path(); }

// Filled on the first call and kept for the whole run, so the pointers FindCase returns into it
// stay valid.
const std::map<std::string, Case>& Cases() {
  static const std::map<std::string, Case> cases = [] {
    std::map<std::string, Case> out;
    for (const auto& [name, loops] : tricases::All()) out[name].loops = loops;
    return out;
  }();
  return cases;
}

// earcut's figures for one case from Node, taken when the case first reports, right after our
// own timing of it: this machine's speed drifts over minutes, and the two sides timed far apart
// could see different machines. nullptr when Node or earcut is missing.
const Peer* PeerOf(const std::string& name) {
  static std::map<std::string, Peer> peers;
  auto it = peers.find(name);
  if (it != peers.end()) return it->second.us > 0 ? &it->second : nullptr;
  // The entry goes in before Node is tried, so a failed attempt is remembered as well and each
  // name launches Node at most once. References to std::map elements survive later insertions, so
  // the returned pointers stay good.
  Peer& p = peers[name];
  const std::string fixture = FixturePath(), script = benchfiles::Find("node/earcut_bench.mjs");
  if (fixture.empty() || script.empty()) return nullptr;
  const std::string cmd = "node '" + script + "' '" + fixture + "' '" + name + "' 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return nullptr;
  char line[512], got[128];
  // Lines are parsed into q because sscanf can fill some fields and then stop; p changes only when
  // all four fields were read and the name is the one asked for.
  Peer q;
  while (std::fgets(line, sizeof(line), f))
    if (std::sscanf(line, "{\"name\":\"%127[^\"]\",\"us\":%lf,\"triangles\":%d,\"areaErr\":%lf", got, &q.us,
                    &q.triangles, &q.areaErr) == 4 &&
        name == got)
      p = q;
  pclose(f);
  return p.us > 0 ? &p : nullptr;
}

// Signed: positive for an anticlockwise loop, negative for a clockwise one. The square (0,0),
// (1,0), (1,1), (0,1) sums to 2 and gives 1. The modulo closes the loop from the last point to the
// first.
double Shoelace(const std::vector<Vec2<double>>& l) {
  double s = 0;
  for (size_t k = 0; k < l.size(); ++k) s += l[k].x * l[(k + 1) % l.size()].y - l[k].y * l[(k + 1) % l.size()].x;
  return s / 2;
}

// Absolute values make the winding of outline and holes irrelevant. A 4 x 4 square with a 1 x 1
// hole gives 16 - 1 = 15.
double WantArea(const Case& c) {
  double a = std::fabs(Shoelace(c.loops[0]));
  for (size_t j = 1; j < c.loops.size(); ++j) a -= std::fabs(Shoelace(c.loops[j]));
  return a;
}

// All loops share one point store and hold ids into it, so triangle corners can be looked up there
// whichever loop they came from.
struct Input {
  Points<double> store;
  Container<DynamicArray<int>> loops;
  explicit Input(const Case& c) {
    for (const auto& l : c.loops) {
      DynamicArray<int>& ids = loops.AddEmptyM(4);
      for (const Vec2<double>& p : l) ids.Add(store.AddNewPoint(Vec3<double>(p.x, p.y, 0), 4096), 4096);
    }
  }
};

// Call this after the timing loop, since PeerOf may start a Node process. A ratio below 1 means
// our side was faster: 30 us against earcut's 40 gives 0.75.
void Report(benchmark::State& st, const std::string& name, double us, int tris, double area, double want) {
  st.counters["us_per_poly"] = us;
  st.counters["triangles"] = tris;
  st.counters["area_err"] = std::fabs(area - want) / want;
  const Peer* peer = PeerOf(name);
  if (!peer) return;
  st.counters["earcut_us"] = peer->us;
  st.counters["earcut_triangles"] = peer->triangles;
  st.counters["ratio"] = us / peer->us;
}

// The absolute value counts a flipped triangle as positive, so overlapping triangles raise the sum
// above the wanted area instead of cancelling out.
template <class Tri>
double TriArea(const Points<double>& s, const Tri& t) {
  const Vec3<double>&a = s.Pos(t[0]), &b = s.Pos(t[1]), &c = s.Pos(t[2]);
  return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

double SumArea(const Points<double>& s, const DynamicArray<Vec3<int>>& tris) {
  double area = 0;
  for (int t = 0; t < tris.count; ++t) {
    int ids[3] = {tris.items[t].x, tris.items[t].y, tris.items[t].z};
    area += TriArea(s, ids);
  }
  return area;
}

// The triangles' corners folded, so that runs before and after a change can be compared.
template <class Tri>
void ReportHash(benchmark::State& st, int count, Tri tri) {
  // The fold depends on order: the same triangles listed in another sequence, or with their
  // corners rotated, give another hash.
  uint32_t hash = 2166136261u;
  for (int t = 0; t < count; ++t)
    for (int k = 0; k < 3; ++k) hash = (hash ^ uint32_t(tri(t)[k])) * 16777619u;
  // A double holds every 32-bit value exactly, so the counter loses no bits.
  st.counters["tri_hash"] = double(hash);
}

void HashVec3(benchmark::State& st, const DynamicArray<Vec3<int>>& tris) {
  ReportHash(st, tris.count, [&](int t) -> const Vec3<int>& { return tris.items[t]; });
}

// On nullptr the state is already marked as skipped, and the caller must return before its timing
// loop.
const Case* FindCase(benchmark::State& st, const std::string& name) {
  auto it = Cases().find(name);
  if (it != Cases().end()) return &it->second;
  st.SkipWithError("fixture triangulation_cases.txt not found");
  return nullptr;
}

void BM_CalcTriple(benchmark::State& st, const std::string& name) {
  const Case* c = FindCase(st, name);
  if (!c) return;
  Input in(*c);
  DynamicArray<Vec3<int>> tris;
  const double t0 = peerpass::ThreadSeconds();
  for (auto _ : st) {
    Pol p(in.store, in.loops, 1e-10);
    // Without the reset each iteration's triangles would pile up; with it, the area and hash below
    // describe the last iteration alone.
    tris.count = 0;
    p.CalcTriple(&tris, nullptr);
    benchmark::DoNotOptimize(tris.items);
  }
  // Seconds to microseconds per iteration: 0.5 s over 1,000 iterations is 500 us.
  double us = 1e6 * (peerpass::ThreadSeconds() - t0) / double(st.iterations());
  double area = SumArea(in.store, tris);
  Report(st, name, us, tris.count, area, WantArea(*c));
  HashVec3(st, tris);
}

// TriplePolygon alone, on the planar form of the bridged polygon: the share of CalcTriple that is
// ear clipping.
void BM_TriplePolygon(benchmark::State& st, const std::string& name) {
  const Case* c = FindCase(st, name);
  if (!c) return;
  Input in(*c);
  // Bridged once outside the loop, so the hole joining is not in this time, unlike in
  // BM_CalcTriple.
  Pol bridged(in.store, in.loops, 1e-10);
  bridged.Alloc2d();
  // A reference into bridged, which therefore has to outlive the loop.
  const Polygon2D<Points<double>, double>& f = *bridged.pol2d.object;
  DynamicArray<Vec3<int>> tris;
  const double t0 = peerpass::ThreadSeconds();
  for (auto _ : st) {
    tris.count = 0;
    TriplePolygon<double>(&tris, nullptr, f, bridged.points, f.isAcw);
    benchmark::DoNotOptimize(tris.items);
  }
  double us = 1e6 * (peerpass::ThreadSeconds() - t0) / double(st.iterations());
  double area = SumArea(in.store, tris);
  Report(st, name, us, tris.count, area, WantArea(*c));
  HashVec3(st, tris);
}

void BM_triplePolygon(benchmark::State& st, const std::string& name) {
  const Case* c = FindCase(st, name);
  if (!c) return;
  Input in(*c);
  Pol bridged(in.store, in.loops, 1e-10);
  int n = bridged.points.count, np = in.store.Count();
  std::vector<Vec3<double>> pts(np);
  // The loop's entries are ids into the store, so the whole store is copied in id order, np points
  // rather than the loop's n.
  for (int k = 0; k < np; ++k) pts[k] = in.store.Pos(k);
  std::vector<Vec2<double>> planar(np);
  std::vector<int> list(bridged.points.items, bridged.points.items + n);
  st_MESH* last = nullptr;
  const double t0 = peerpass::ThreadSeconds();
  for (auto _ : st) {
    // The previous result is released inside the timed loop, so that cost counts too. The last
    // mesh survives for the checks below. freemesh comes first because it still needs the struct
    // that std::free then releases.
    if (last) {
      freemesh(last);
      std::free(last);
    }
    last = triplePolygon(pts.data(), planar.data(), list.data(), n);
    benchmark::DoNotOptimize(last);
  }
  double us = 1e6 * (peerpass::ThreadSeconds() - t0) / double(st.iterations());
  double area = 0;
  // No mesh counts as no triangles, which leaves the area at 0 and area_err at 1.
  int count = last ? last->count : 0;
  for (int t = 0; t < count; ++t) area += TriArea(in.store, last->polygons[t]);
  ReportHash(st, count, [&](int t) { return last->polygons[t]; });
  if (last) {
    freemesh(last);
    std::free(last);
  }
  Report(st, name, us, count, area, WantArea(*c));
}

// Each name must also be in the fixture, or FindCase skips that benchmark with an error.
const char* const kCases[] = {"gon15",           "gon1000_hole200",  "gon10000_hole2000",  "random10",
                              "random100",       "random1000",       "random10000",        "gon1000_holes97",
                              "gon1000_holes384", "gon4000_holes1649"};

// The initialiser runs before main, so the benchmarks are registered by the time the library runs
// them; the bool only gives the lambda a place to run.
const bool kRegistered = [] {
  for (const char* c : kCases) {
    benchmark::RegisterBenchmark((std::string("BM_CalcTriple/") + c).c_str(), BM_CalcTriple, std::string(c))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_triplePolygon/") + c).c_str(), BM_triplePolygon, std::string(c))
        ->Unit(benchmark::kMicrosecond);
    // This name differs from the one above only in its capital T, so a filter has to match the
    // case to select one of them.
    benchmark::RegisterBenchmark((std::string("BM_TriplePolygon/") + c).c_str(), BM_TriplePolygon, std::string(c))
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
