// Every corpus footprint at 45° and 30°: solved, a closed shell with the footprint, faces at the
// slope, and heights at seeded points equal to CGAL's straight skeleton.

#include <gtest/gtest.h>

#include <cmath>

#include "RoofCheck.h"
#include "RoofCorpus.h"
#include "mesh/MeshFixtures.h"
#include "mesh/Polys.h"

namespace roof_corpus_test {

using namespace rooftest;

namespace {

constexpr double kTol = 1e-6;

void CheckFootprint(RoofFootprint const& fp, SkeletonRef const& ref, double slope) {
  SCOPED_TRACE(fp.name + " at " + std::to_string(slope * 180 / M_PI));
  meshfix::FaceStore store;
  Polys mesh(store);
  ASSERT_TRUE(Solve(mesh, fp.pts, slope, 100000, kTol));
  EXPECT_EQ(CheckShell(mesh, fp.pts, slope, kTol), "");
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (V2 const& p : fp.pts) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const std::vector<RoofFace> faces = RoofFaces(mesh);
  RoofRand rnd(0x600df00d);
  int checked = 0, bad = 0;
  for (int tries = 0; checked < 300 && tries < 30000; ++tries) {
    const V2 q(x0 + (x1 - x0) * rnd.Unit(), y0 + (y1 - y0) * rnd.Unit());
    if (!RoofIsInside(fp.pts, q)) continue;
    double w = 0, h = 0;
    if (!ref.Offset(q, w)) continue;
    ++checked;
    if (!RoofHeight(faces, q, h) || !(std::fabs(h - w * std::tan(slope)) < 10 * kTol)) {
      if (++bad <= 3) ADD_FAILURE() << "at (" << q.x << ", " << q.y << ") height " << h << ", skeleton " << w * std::tan(slope);
    }
  }
  EXPECT_EQ(bad, 0);
}

void CheckAll(std::vector<RoofFootprint> const& list) {
  for (RoofFootprint const& fp : list) {
    // The reference is made once: its exact arithmetic costs more than the solve.
    SkeletonRef ref(fp.pts);
    ASSERT_TRUE(ref.IsValid()) << fp.name;
    for (double deg : {45.0, 30.0}) CheckFootprint(fp, ref, deg * M_PI / 180);
  }
}

}  // namespace

TEST(RoofCorpus, NamedOutlines) { CheckAll(RoofNamedFootprints()); }

TEST(RoofCorpus, ParametricOutlines) { CheckAll(RoofParametricFootprints()); }

TEST(RoofCorpus, RandomOutlines) { CheckAll(RoofRandomFootprints(150)); }

}  // namespace roof_corpus_test
