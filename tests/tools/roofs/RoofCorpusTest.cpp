// Every corpus footprint at 45° and 30°: solved, a closed shell with the footprint, every face
// planar at the slope, the faces covering the footprint once, heights at seeded points equal to
// CGAL's straight skeleton, and every face still facing up once made a polygon.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "RoofCheck.h"
#include "RoofCorpus.h"
#include "RoofMeshCheck.h"
#include "mesh/MeshFixtures.h"
#include "mesh/Polys.h"

namespace roof_corpus_test {

using namespace rooftest;

namespace {

constexpr double kTol = 1e-6;
// Of the footprint's size: heights against the skeleton's, and face corners off their plane.
constexpr double kHeightDev = 1e-6;
constexpr double kPlaneDev = 1e-9;
// Of the footprint's area: the faces' projected areas.
constexpr double kAreaDev = 1e-12;

// The worst of each deviation over a table, relative, with the footprint that shows it.
struct RoofCorpusWorst {
  double height = 0, plane = 0, area = 0;
  std::string heightAt, planeAt, areaAt;
};

void RoofCorpusTakeWorst(double& w, std::string& at, double v, std::string const& name) {
  if (!(v <= w)) {
    w = v;
    at = name;
  }
}

void CheckFootprint(RoofFootprint const& fp, SkeletonRef const& ref, double slope, RoofCorpusWorst& worst) {
  const std::string name = fp.name + " at " + std::to_string(slope * 180 / M_PI);
  SCOPED_TRACE(name);
  meshfix::FaceStore store;
  Polys mesh(store);
  ASSERT_TRUE(Solve(mesh, fp.pts, slope, 100000, kTol));
  EXPECT_EQ(CheckShell(mesh, fp.pts, slope, kTol), "");
  const double size = FootprintSize(fp.pts);
  const RoofDeviation dev = MeasureRoof(mesh, fp.pts, slope);
  EXPECT_LE(dev.plane, kPlaneDev * size);
  EXPECT_LE(dev.area, kAreaDev);
  RoofCorpusTakeWorst(worst.plane, worst.planeAt, dev.plane / size, name);
  RoofCorpusTakeWorst(worst.area, worst.areaAt, dev.area, name);
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (V2 const& p : fp.pts) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const std::vector<RoofFace> faces = RoofFaces(mesh);
  RoofRand rnd(0x600df00d);
  int checked = 0, bad = 0;
  double heightDev = 0;
  for (int tries = 0; checked < 300 && tries < 30000; ++tries) {
    const V2 q(x0 + (x1 - x0) * rnd.Unit(), y0 + (y1 - y0) * rnd.Unit());
    if (!RoofIsInside(fp.pts, q)) continue;
    double w = 0, h = 0;
    if (!ref.Offset(q, w)) continue;
    ++checked;
    const bool found = RoofHeight(faces, q, h);
    const double d = found ? std::fabs(h - w * std::tan(slope)) : HUGE_VAL;
    heightDev = std::max(heightDev, d);
    if (!(d <= kHeightDev * size) && ++bad <= 3)
      ADD_FAILURE() << "at (" << q.x << ", " << q.y << ") height " << h << ", skeleton "
                    << w * std::tan(slope);
  }
  EXPECT_EQ(bad, 0);
  RoofCorpusTakeWorst(worst.height, worst.heightAt, heightDev / size, name);
  // As the roof tools write them, polygons: a face whose loop started at a reflex corner turned
  // upside down.
  mesh.FSurfToPolys();
  EXPECT_EQ(PolygonsFacingDown(mesh, 1), 0);  // the footprint comes first
}

void CheckAll(std::vector<RoofFootprint> const& list) {
  RoofCorpusWorst worst;
  for (RoofFootprint const& fp : list) {
    // The reference is made once: its exact arithmetic costs more than the solve.
    SkeletonRef ref(fp.pts);
    ASSERT_TRUE(ref.IsValid()) << fp.name;
    for (double deg : {45.0, 30.0}) CheckFootprint(fp, ref, deg * M_PI / 180, worst);
  }
  std::printf("worst of size: height %.3g (%s), plane %.3g (%s); of area: cover %.3g (%s)\n", worst.height,
              worst.heightAt.c_str(), worst.plane, worst.planeAt.c_str(), worst.area, worst.areaAt.c_str());
}

}  // namespace

TEST(RoofCorpus, NamedOutlines) { CheckAll(RoofNamedFootprints()); }

// The open bands of the line roofs: the outline covers width times the middle line, and the
// automatic roof takes it as any outline.
TEST(RoofCorpus, BandOutlines) {
  std::vector<RoofFootprint> outlines;
  for (RoofBand const& b : RoofBands()) {
    const RoofFootprint f = RoofBandOutline(b);
    if (b.closed) {
      EXPECT_TRUE(f.pts.empty()) << b.name;
      continue;
    }
    EXPECT_NEAR(RoofLoopArea(f.pts), b.expected[2] / (b.width * b.width / 4) * b.width, 1e-12) << b.name;
    outlines.push_back(f);
  }
  ASSERT_EQ(outlines.size(), 2u);
  CheckAll(outlines);
}

TEST(RoofCorpus, ParametricOutlines) { CheckAll(RoofParametricFootprints()); }

TEST(RoofCorpus, RandomOutlines) { CheckAll(RoofRandomFootprints(150)); }

// Letters, rectangle unions and stars with nearly straight corners and short jogs, far from the
// origin.
TEST(RoofCorpus, JogOutlines) { CheckAll(RoofJogFootprints(150)); }

// Outlines of the same family beyond the table above whose corners meet a hair apart in time at
// places a micrometre or so apart, as a short corridor ends at a bend, or where faces opposite to
// within 1e-7 rad close: these were refused or left faces off their planes by up to 1e-6 of the
// size, when the events were taken out of order, a fast corner was joined to an event it only
// passed near, a corner between nearly opposite faces met its neighbour at once, or a corner
// just started was followed back before its start to judge a split.
TEST(RoofCorpus, JogOutlinesWithCrowdedEvents) {
  std::vector<RoofFootprint> list;
  for (uint64_t seed : {304, 556, 666, 805, 927, 1642, 1741, 5026, 24564}) list.push_back(RoofJogFootprint(seed));
  CheckAll(list);
}

// Outlines with a long edge that many corners reach at the same offset, each splitting it: seeded
// skylines on their base, and combs on their bar with teeth of one height or of seeded heights.
TEST(RoofCorpus, LongEdgesSplitManyTimes) {
  std::vector<RoofFootprint> list;
  for (uint64_t seed : {512, 513}) list.push_back(RoofSkyline(seed, 255));
  list.push_back(RoofComb(128));
  for (uint64_t seed : {512, 513}) list.push_back(RoofRandomComb(seed, 128));
  CheckAll(list);
}

}  // namespace roof_corpus_test
