// The shingle roof builder on a hipped roof 10 by 6 at 30 degrees with shingles 0.3 by 0.2
// (about two thousand pieces, each cut against its face's slab and tested for inside), beside a
// baseline that clips each shingle box against the planes of its convex slab directly.
// "per_shingle" is the time of one piece.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "host/LwElements.h"
#include "mesh/Polys.h"
#include "mesh/cut/CVolumes.h"
#include "tests/tools/roofs/ShingleShapes.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/RoofPolygon.h"
#include "tools/roofs/RoofShapes.h"
#include "tools/roofs/ShingleRoof.h"
#include "tools/roofs/ShinglesPreset.h"

namespace shingle_roof_bench {

// The shared setup of both benchmarks. The member order matters: roof, shingle and mesh are built
// on el, so el comes first and is destroyed last.
struct HippedBuild {
  LwElements el;
  ShingleRoof roof{el};
  Shape3D shingle{el, e_LibType(7)};
  RoofShapes shapes;
  CSys<double> frame;
  Polys mesh{el};
  HippedBuild() {
    shingle_shapes::MakeBox(shingle, 0.3, 0.2, 0.01);
    shapes.shingle = shapes.left = shapes.right = &shingle;
    // The baseline repeats these overlaps as literals in its grid steps, 0.3 - 0.02 and 0.2 -
    // 0.05, so a change here must be made there too.
    roof.shinglePreset->OverlayX = 0.02;
    roof.shinglePreset->OverlayY = 0.05;
    shingle_shapes::MakeRidgeRoof(mesh, 10, 6, M_PI / 6, 3);
    roof.volumes.AddObject(mesh, false, 1, nullptr);
    frame.I = Vec3<double>(1, 0, 0);
    frame.J = Vec3<double>(0, 0, -1);
    frame.K = Vec3<double>(0, 1, 0);
  }
};

void BM_BuildShingles(benchmark::State& state) {
  HippedBuild b;
  RoofStatistic stat;
  int pieces = 0;
  for (auto _ : state) {
    // A fresh mesh per pass keeps polygons from piling up; its construction and destruction are
    // timed as well.
    Polys out(b.el);
    b.roof.BuildShingles(out, b.frame, *b.roof.shinglePreset, b.shapes, 1.5873015873015873e-6, &stat);
    pieces = 0;
    for (int k = 0; k < stat.placed.count; ++k) pieces += stat.placed.items[k];
    benchmark::DoNotOptimize(out.pols.count);
  }
  state.counters["pieces"] = pieces;
  // The rate is pieces per second over all passes, and kInvert turns it into seconds per piece.
  state.counters["per_shingle"] =
      benchmark::Counter(double(pieces) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildShingles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One plane n . p <= d.
struct Plane {
  Vec3<double> n;
  double d;
};

// A convex polygon clipped by a plane; the part on the inner side.
void ClipPolygon(std::vector<Vec3<double>>& poly, const Plane& pl) {
  std::vector<Vec3<double>> kept;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec3<double>& a = poly[i];
    const Vec3<double>& c = poly[(i + 1) % poly.size()];
    const double da = a.Dot(pl.n) - pl.d, dc = c.Dot(pl.n) - pl.d;
    if (da <= 0) kept.push_back(a);
    // The crossing divides the edge by its signed distances: da = -1 and dc = 3 give -1 / -4, a
    // quarter of the way from a to c.
    if ((da < 0) != (dc < 0) && da != dc) kept.push_back(a + (c - a) * (da / (da - dc)));
  }
  poly.swap(kept);
}

void BM_ClipShingleBoxesBaseline(benchmark::State& state) {
  HippedBuild b;
  const double tol = 1.5873015873015873e-6;
  struct Face {
    RoofPolygon* rp;
    std::vector<Plane> planes;
  };
  std::vector<Face> faces;
  DynamicArray<int> roofPolys;
  b.mesh.ExportOrientedPoly(roofPolys, b.frame.K, 1.5697963267948967, 0.001);
  // Face holds bare pointers into this container, so it has to live through the timed loop.
  Container<RoofPolygon> owned;
  for (int r = 0; r < roofPolys.count; ++r) {
    auto* rp = new RoofPolygon(b.mesh, roofPolys, roofPolys.items[r], b.frame, tol);
    owned.AddOwned(rp, 4);
    CVolumes vol;
    rp->CreateRoofVolume(vol, *b.roof.shinglePreset, b.shapes, tol);
    Face f{rp, {}};
    const int n = rp->SideCount();
    Vec3<double> centre(0, 0, 0);
    for (int j = 0; j < n; ++j) centre = centre + b.mesh.pnts.Pos(rp->OutlinePoint(j)) * (1.0 / n);
    for (int j = 0; j < n; ++j) {
      const Vec3<double> a = b.mesh.pnts.Pos(rp->OutlinePoint(j)), c = b.mesh.pnts.Pos(rp->OutlinePoint(j + 1));
      Vec3<double> nn = UnitVec(Vec3<double>::CrossRight(c - a, rp->cs.K));
      // Turns the normal away from the centre, so that inside means n . p <= d whichever way the
      // outline winds.
      if ((centre - a).Dot(nn) > 0) nn = -nn;
      f.planes.push_back({nn, nn.Dot(a)});
    }
    // The slab reaches 0.04 to each side of the face plane, while a box spans only 0 to 0.01 along
    // K: these two planes cost time but cut nothing.
    const double D = 0.02;
    f.planes.push_back({rp->cs.K, rp->cs.K.Dot(rp->cs.O) + 2 * D});
    f.planes.push_back({-rp->cs.K, -rp->cs.K.Dot(rp->cs.O) + 2 * D});
    faces.push_back(f);
  }
  const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  int pieces = 0;
  for (auto _ : state) {
    pieces = 0;
    size_t kept = 0;
    for (const Face& f : faces) {
      const CSys<double>& cs = f.rp->cs;
      // The grid covers the whole width by height rectangle, so boxes outside the outline are
      // clipped and counted too.
      for (double y = 0; y < f.rp->height; y += 0.2 - 0.05)
        for (double x = 0; x < f.rp->width; x += 0.3 - 0.02) {
          Vec3<double> corner[8];
          // Corners 0 to 3 go round the bottom as (0,0), (1,0), (1,1), (0,1), and 4 to 7 repeat
          // them on top, the order q relies on.
          for (int i = 0; i < 8; ++i)
            corner[i] = cs.O + cs.I * (x + 0.3 * ((i & 1) ^ ((i >> 1) & 1))) + cs.J * (y + 0.2 * ((i >> 1) & 1)) +
                        cs.K * (0.01 * (i >> 2));
          for (auto& face : q) {
            std::vector<Vec3<double>> poly{corner[face[0]], corner[face[1]], corner[face[2]], corner[face[3]]};
            for (const Plane& pl : f.planes) ClipPolygon(poly, pl);
            // Summing the remaining corners gives the clipping a result the compiler can't
            // discard.
            kept += poly.size();
          }
          ++pieces;
        }
    }
    benchmark::DoNotOptimize(kept);
  }
  state.counters["pieces"] = pieces;
  state.counters["per_shingle"] =
      benchmark::Counter(double(pieces) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClipShingleBoxesBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
