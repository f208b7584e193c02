// Ray tests of triangle and quad faces, as snapping runs them on every mouse move: IterateRay over
// 10^5 faces (each against a pick ray passing through or beside it, so every test takes the full
// path through the per-face view frame of CalcProjCSys) beside a plain Moller-Trumbore
// ray-triangle test written here on the same corners (a quad as two triangles). The hit counts
// are reported beside the rates; the two differ by design where a ray passes within tol of an
// edge or meets a face from behind.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "geometry/surfaces/Triangle.h"

namespace face_ray_bench {

using V3 = Vec3<double>;
constexpr int kFaces = 100000;
constexpr double kTol = 1e-3;

// Faces of about unit size scattered over a 300 x 300 field, each with a downward ray through a
// random point of its box (so about half the rays hit a triangle, most hit a quad).
struct Field {
  Points<double> pts;
  std::vector<std::unique_ptr<Surface<double>>> faces;
  std::vector<BRay<double>> rays;
  std::vector<V3> corners;  // four per face; a triangle repeats its last corner

  explicit Field(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1), f(0, 300);
    pts.AllocMem(4 * kFaces, 0);
    for (int i = 0; i < kFaces; ++i) {
      const V3 o(f(rng), f(rng), 10 * u(rng));
      V3 c[4] = {o, o + V3(1, 0.1 * u(rng), 0.2 * u(rng)), o + V3(1, 1, 0.1 * u(rng)), o + V3(0.1 * u(rng), 1, 0)};
      int ids[4];
      for (int k = 0; k < n; ++k) ids[k] = pts.AddNewPoint(c[k], 4 * kFaces);
      if (n == 3)
        faces.emplace_back(new Triangle<double>(pts, nullptr, Vec3<int>(ids[0], ids[1], ids[2])));
      else
        faces.emplace_back(new Quad<double>(pts, nullptr, Vec4<int>(ids[0], ids[1], ids[2], ids[3])));
      for (int k = 0; k < 4; ++k) corners.push_back(c[k < n ? k : n - 1]);
      rays.emplace_back(V3(o.x + 1.1 * u(rng), o.y + 1.1 * u(rng), 20), V3(0, 0, -1));
    }
  }
};

// Moller-Trumbore: the ray parameter of the hit, or a negative value.
double RayTriangle(const BRay<double>& r, const V3& a, const V3& b, const V3& c) {
  const V3 e1 = b - a, e2 = c - a;
  const V3 p = V3::CrossRight(r.dir, e2);
  const double det = e1.Dot(p);
  if (det > -1e-12 && det < 1e-12) return -1;
  const double inv = 1 / det;
  const V3 s = r.origin - a;
  const double bu = s.Dot(p) * inv;
  if (bu < 0 || bu > 1) return -1;
  const V3 q = V3::CrossRight(s, e1);
  const double bv = r.dir.Dot(q) * inv;
  if (bv < 0 || bu + bv > 1) return -1;
  return e2.Dot(q) * inv;
}

const Field& Faces(int n) {
  static const Field tri(3), quad(4);
  return n == 3 ? tri : quad;
}

void BM_IterateRay(benchmark::State& state) {
  const Field& f = Faces(int(state.range(0)));
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    SurFoot<double, V3> foot;
    for (int i = 0; i < kFaces; ++i) hits += f.faces[i]->IterateRay(foot, f.rays[i], kTol);
    benchmark::DoNotOptimize(foot);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFaces);
  state.counters["hits"] = hits;
}
BENCHMARK(BM_IterateRay)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_MollerTrumbore(benchmark::State& state) {
  const int n = int(state.range(0));
  const Field& f = Faces(n);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    double sum = 0;
    for (int i = 0; i < kFaces; ++i) {
      const V3* c = &f.corners[4 * i];
      double t = RayTriangle(f.rays[i], c[0], c[1], c[2]);
      if (t < 0 && n == 4) t = RayTriangle(f.rays[i], c[0], c[2], c[3]);
      if (t >= 0) {
        ++hits;
        sum += t;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kFaces);
  state.counters["hits"] = hits;
}
BENCHMARK(BM_MollerTrumbore)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
