// Reading and writing ".s3d" files of 10^5 and 10^6 polygons (a grid of quads with a material and a
// UV map) beside a plain fprintf / fscanf loop over the same numbers in the same layout. Counters:
// items_per_second counts polygons, so equal rates at both sizes mean linear growth; ratio is the
// shape file's time over the plain loop's.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "host/LwElements.h"
#include "tools/library/Shape3D.h"

namespace shape3_d_file_bench {

// A square grid of about n quads, each with the material and a UV list.
std::unique_ptr<Shape3D> Grid(LwElements& store, int n) {
  auto s = std::make_unique<Shape3D>(store, e_LibType(2));
  int side = 1;
  while (side * side < n) ++side;
  const int mat = store.AddMatNameUniq("Tile", Vec3<double>(0.5, 0.4, 0.3), 1);
  for (int j = 0; j <= side; ++j)
    for (int i = 0; i <= side; ++i)
      s->polys.pnts.AddNewPoint(Vec3<double>(i / double(side), j / double(side), 0.125 * ((i + j) & 3)), 4096);
  UVMapD* map = s->polys.uvMaps.Map(s->polys.uvMaps.AddEmptyMap("UV", 0));
  map->AddValue(Vec2<double>(0, 0), 4);
  map->AddValue(Vec2<double>(1, 0), 4);
  map->AddValue(Vec2<double>(1, 1), 4);
  map->AddValue(Vec2<double>(0, 1), 4);
  for (int k = 0; k < n; ++k) {
    const int i = k % side, j = k / side, a = j * (side + 1) + i;
    const int quad[4] = {a, a + 1, a + side + 2, a + side + 1};
    s->polys.AddPol(quad, 4, 4096);
    s->polys.pols.items[k]->mat = mat;
    auto* list = new DynamicArray<int>();
    for (int c = 0; c < 4; ++c) list->Add(c, 4);
    map->pols.AddOwned(list, 4096);
  }
  return s;
}

std::string Scratch(const char* name) { return "/tmp/kelbo_bench_" + std::to_string(getpid()) + "_" + name; }

// The same numbers as the shape file's main rows, with no checks: points, then per polygon its
// sketch colour, vertex count and indices, its material and spare id, its UV indices.
void PlainWrite(const Shape3D& s, const char* path) {
  FILE* f = fopen(path, "w");
  fprintf(f, "%d\n%d\n", s.polys.pols.count, s.polys.pnts.Count());
  for (int k = 0; k < s.polys.pnts.Count(); ++k) {
    const Vec3<double>& p = s.polys.pnts.Pos(k);
    fprintf(f, "%lf %lf %lf\n", p.x, p.y, p.z);
  }
  for (int k = 0; k < s.polys.pols.count; ++k) {
    const Pol& p = *s.polys.pols.items[k];
    fprintf(f, "%d\n%d\n", p.sketch, p.points.count);
    for (int c = 0; c < p.points.count; ++c) fprintf(f, "%d\n", p.points.items[c]);
  }
  for (int k = 0; k < s.polys.pols.count; ++k) fprintf(f, "%d\n%d\n", 0, -1);
  for (int k = 0; k < s.polys.pols.count; ++k)
    for (int c = 0; c < 4; ++c) fprintf(f, "%d\n", c);
  fclose(f);
}

long PlainRead(const char* path) {
  FILE* f = fopen(path, "r");
  int P = 0, N = 0;
  long sum = 0;
  if (fscanf(f, "%d\n%d\n", &P, &N) != 2) P = N = 0;
  std::unique_ptr<double[]> xyz(new double[3 * size_t(N)]);
  for (int k = 0; k < N; ++k)
    if (fscanf(f, "%lf %lf %lf\n", &xyz[3 * k], &xyz[3 * k + 1], &xyz[3 * k + 2]) != 3) break;
  std::unique_ptr<int[]> idx(new int[4 * size_t(P)]);
  for (int k = 0; k < P; ++k) {
    int sketch = 0, m = 0;
    if (fscanf(f, "%d\n%d\n", &sketch, &m) != 2) break;
    for (int c = 0; c < m; ++c)
      if (fscanf(f, "%d\n", &idx[4 * size_t(k) + (c & 3)]) != 1) break;
  }
  for (int k = 0; k < P; ++k) {
    int a = 0, b = 0;
    if (fscanf(f, "%d\n%d\n", &a, &b) != 2) break;
    sum += a;
  }
  for (int k = 0; k < 4 * P; ++k) {
    int v = 0;
    if (fscanf(f, "%d\n", &v) != 1) break;
    sum += v;
  }
  fclose(f);
  return sum + idx[0] + long(xyz[0]);
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Times ours and the plain loop in turn, each iteration, and reports the ratio of their totals.
template <class Ours, class Plain>
void TimePair(benchmark::State& state, Ours&& ours, Plain&& plain) {
  double t = 0, tp = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (!ours()) state.SkipWithError("the shape file failed");
    t += Seconds(t0);
    state.PauseTiming();
    t0 = std::chrono::steady_clock::now();
    plain();
    tp += Seconds(t0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["ratio"] = tp > 0 ? t / tp : 0;
  state.counters["plain_ms"] = 1e3 * tp / double(state.iterations());
}

void BM_S3dWrite(benchmark::State& state) {
  LwElements store;
  auto s = Grid(store, int(state.range(0)));
  const std::string ours = Scratch("w.s3d"), plain = Scratch("w.txt");
  TimePair(
      state, [&] { return s->SaveFile(ours.c_str()); }, [&] { PlainWrite(*s, plain.c_str()); });
  unlink(ours.c_str());
  unlink(plain.c_str());
}

void BM_S3dRead(benchmark::State& state) {
  LwElements store;
  auto s = Grid(store, int(state.range(0)));
  const std::string ours = Scratch("r.s3d"), plain = Scratch("r.txt");
  s->SaveFile(ours.c_str());
  PlainWrite(*s, plain.c_str());
  TimePair(
      state,
      [&] {
        LwElements into;
        Shape3D r(into, e_LibType(2));
        FILE* f = fopen(ours.c_str(), "r");
        const bool ok = f && r.LoadStream(f);
        if (f) fclose(f);
        return ok;
      },
      [&] { benchmark::DoNotOptimize(PlainRead(plain.c_str())); });
  unlink(ours.c_str());
  unlink(plain.c_str());
}

BENCHMARK(BM_S3dWrite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_S3dRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
