// Every corpus footprint at 45° and 30°: solved, a closed shell with the footprint, every face
// planar at the slope, the faces covering the footprint once, heights at seeded points equal to
// CGAL's straight skeleton, and every face still facing up once made a polygon.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "RoofCheck.h"
#include "RoofCorpus.h"
#include "RoofMeshCheck.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/MeshFixtures.h"
#include "mesh/Pol.h"
#include "mesh/Polys.h"
#include "support/Sanitized.h"

namespace roof_corpus_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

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

// The same outline at the origin and at a map place through the solver: the roof solved there is
// the one at the origin moved there, to 1e-9 of the size and the rounding of the coordinates, a
// closed shell at the slope over its footprint; or both are refused for one reason.
void CheckFootprintMoved(RoofFootprint const& fp, double slope, V2 const& at) {
  SCOPED_TRACE(fp.name + " at " + std::to_string(slope * 180 / M_PI) + " moved to (" + std::to_string(at.x) + ", " +
               std::to_string(at.y) + ")");
  const std::vector<V2> pts = AtOriginOf(fp.pts, at);
  meshfix::FaceStore a, b;
  Polys here(a), there(b);
  const char *whyHere = nullptr, *whyThere = nullptr;
  const bool solved = Solve(here, pts, slope, 100000, kTol, false, nullptr, &whyHere);
  ASSERT_EQ(Solve(there, MovedTo(pts, at), slope, 100000, kTol, false, nullptr, &whyThere), solved);
  if (!solved) {
    EXPECT_STREQ(whyThere, whyHere);
    return;
  }
  MoveBack(there, at);
  const double size = FootprintSize(pts), slack = MapRounding(at);
  EXPECT_EQ(CheckShell(there, pts, slope, kTol), "");
  EXPECT_LE(MeasureRoof(there, pts, slope).plane, kPlaneDev * size + slack);
  EXPECT_EQ(SameLoops(SurfaceLoops(here, 1), SurfaceLoops(there, 1), 1e-9 * size + slack), "");
}

// Every outline of the list at each map place at 45° and 30°; under the sanitizers every share-th
// outline, each at one place in turn.
void CheckAllMoved(std::vector<RoofFootprint> const& list, size_t share = 4) {
  const std::vector<V2> places = MapPlaces();
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t k = 0; k < places.size(); ++k)
      if (!kTestsSanitized || (i % share == 0 && k == i / share % places.size()))
        for (double deg : {45.0, 30.0}) CheckFootprintMoved(list[i], deg * M_PI / 180, places[k]);
}

// Jog outlines whose corners meet a hair apart in time (JogOutlinesWithCrowdedEvents).
std::vector<RoofFootprint> CrowdedJogs() {
  std::vector<RoofFootprint> list;
  for (uint64_t seed : {304, 556, 666, 805, 927, 1642, 1741, 5026, 24564}) list.push_back(RoofJogFootprint(seed));
  return list;
}

// Skylines and combs whose long edge many corners split (LongEdgesSplitManyTimes).
std::vector<RoofFootprint> LongEdges() {
  std::vector<RoofFootprint> list;
  for (uint64_t seed : {512, 513}) list.push_back(RoofSkyline(seed, 255));
  list.push_back(RoofComb(128));
  for (uint64_t seed : {512, 513}) list.push_back(RoofRandomComb(seed, 128));
  return list;
}

// Seeded orthogonal outline s of 16, as building footprints are: 200 to 1,500 corners, 10 to
// 300 m across (OrthoSize), on grids of no round unit, so that many events meet at one offset;
// every other one mirrored, which meets them in the other order.
RoofFootprint Mirrored(RoofFootprint fp) {
  for (V2& p : fp.pts) p.x = -p.x;
  std::reverse(fp.pts.begin(), fp.pts.end());
  fp.name += " mirrored";
  return fp;
}
double OrthoSize(int s) { return 10 * std::pow(30.0, (s % 7) / 6.0); }
RoofFootprint OrthoOutline(int s) {
  const RoofFootprint fp = RoofOrthoFootprint(uint64_t(s), 200 + s * 1300 / 15, OrthoSize(s));
  return s % 2 ? Mirrored(fp) : fp;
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

// An outline roofed by "Auto Roof" in the stand-in host, seen from the top at a pixel size: the
// polygons it wrote, with their points shared as the host shares them, and the messages it showed.
struct ToolRoof {
  meshfix::FaceStore store;
  Polys mesh{store};
  std::vector<std::string> errors;
};

// Outlines drawn at a map place stand at pts + at; what the tool wrote comes back taken back by at.
void RoofThroughTool(std::vector<V2> const& pts, double pixel, double slope, ToolRoof& out, V2 const& at = {}) {
  memhost::Module module;
  ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
  memhost::Host host;
  host.SetLayers(1, {1});
  std::vector<st_GCoreVertex*> ids;
  for (V2 const& p : MovedTo(pts, at)) ids.push_back(host.AddPoint(p.x, 0, p.y));
  st_GCorePolygon* outline = host.AddPolygon(LW_FACE, ids);
  host.SelectPolygon(outline, true);
  {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
    ASSERT_EQ(t.activateResult, 0);
    t.view = memhost::View::Axis(1, pixel);
    t.Panel()->SetFloat(0x8001, slope);
    const double q[3] = {pts[0].x + at.x, 0, pts[0].y + at.y};
    t.Down(q);
    t.Up(q);
    t.End(1);
  }
  std::map<st_GCoreVertex*, int> index;
  for (memhost::Polygon const* f : host.LivePolygons(0)) {
    if (f->id == outline) continue;
    std::vector<int> corners;
    for (st_GCoreVertex* v : f->points) {
      auto [it, added] = index.emplace(v, out.mesh.pnts.Count());
      if (added) {
        memhost::Point const* q = host.PointOf(v);
        out.mesh.pnts.AddNewPoint(Vec3<double>(q->pos[0] - at.x, q->pos[1], q->pos[2] - at.y), 64);
      }
      corners.push_back(it->second);
    }
    out.mesh.AddPol(corners.data(), int(corners.size()), 8);
  }
  for (memhost::MessageRecord const& m : host.messages)
    out.errors.push_back(m.line1.value_or("") + " " + m.line2.value_or(""));
  EXPECT_EQ(host.Failures(), "");
}

// As CheckFootprint, on the polygons the tool wrote: one base facing down over the footprint's
// area, roof polygons facing up with one eave each and every corner at its offset from the eave's
// line times the slope, covering the footprint once seen from above, one closed shell. The
// skeleton's exact arithmetic takes minutes over outlines whose events meet at one offset by the
// hundred: the heights over the faces' own eaves stand for it. slack is how far the rounding of
// coordinates may have moved a corner.
void CheckToolMesh(ToolRoof const& roof, std::vector<V2> const& pts, double slope, double slack = 0) {
  EXPECT_TRUE(roof.errors.empty()) << roof.errors.front();
  Polys const& m = roof.mesh;
  ASSERT_GT(m.pols.count, 0);
  EXPECT_EQ(ClosedShellFault(m), "");
  const double size = FootprintSize(pts), tanA = std::tan(slope), flat = 1e-9 * size;
  const double area = RoofLoopArea(pts);
  double perim = 0;
  for (size_t i = 0; i < pts.size(); ++i) perim += (pts[(i + 1) % pts.size()] - pts[i]).Length();
  double base = 0, cover = 0;
  int bases = 0, offSlope = 0;
  for (int k = 0; k < m.pols.count; ++k) {
    const Vec3<double> n = AreaNormal(m, k);
    Pol const& pol = *m.pols.items[k];
    std::vector<Vec3<double>> c;
    for (int i = 0; i < pol.points.count; ++i) c.push_back(m.pnts.Pos(pol.points.items[i]));
    if (n.y < 0) {
      ++bases;
      base += -n.y / 2;
      continue;
    }
    cover += n.y / 2;
    int eave = -1;
    for (size_t i = 0; i < c.size() && eave < 0; ++i)
      if (std::fabs(c[i].y) <= flat && std::fabs(c[(i + 1) % c.size()].y) <= flat) eave = int(i);
    ASSERT_GE(eave, 0) << "polygon " << k << " has no eave";
    const Vec3<double> a = c[size_t(eave)], b = c[(size_t(eave) + 1) % c.size()];
    const V2 d = V2(b.x - a.x, b.z - a.z) * (1 / V2(b.x - a.x, b.z - a.z).Length());
    for (Vec3<double> const& q : c) {
      const double want = std::fabs((q.x - a.x) * d.y - (q.z - a.z) * d.x) * tanA;
      if (!(std::fabs(q.y - want) <= kHeightDev * size + slack) && ++offSlope <= 3)
        ADD_FAILURE() << "polygon " << k << " corner at height " << q.y << " not " << want;
    }
  }
  EXPECT_EQ(bases, 1);
  EXPECT_EQ(offSlope, 0);
  EXPECT_NEAR(base, area, 1e-9 * area + slack * perim);
  EXPECT_NEAR(cover, area, 1e-9 * area + slack * perim);
}

void CheckToolRoof(RoofFootprint const& fp, double slope, double pixel) {
  SCOPED_TRACE(fp.name + " at " + std::to_string(slope));
  ToolRoof roof;
  RoofThroughTool(fp.pts, pixel, slope, roof);
  CheckToolMesh(roof, fp.pts, slope);
}

// The same outline at the origin and at a map place through the tool: the roof written there is
// the one at the origin moved there, to the rounding of the coordinates, or both are refused
// with one message.
void CheckToolRoofMoved(RoofFootprint const& fp, double slope, double pixel, V2 const& at) {
  SCOPED_TRACE(fp.name + " at " + std::to_string(slope) + " moved to (" + std::to_string(at.x) + ", " +
               std::to_string(at.y) + ")");
  const std::vector<V2> pts = AtOriginOf(fp.pts, at);
  ToolRoof here, there;
  RoofThroughTool(pts, pixel, slope, here);
  RoofThroughTool(pts, pixel, slope, there, at);
  ASSERT_EQ(there.errors, here.errors);
  if (!here.errors.empty()) return;
  const double slack = MapRounding(at);
  CheckToolMesh(there, pts, slope, slack);
  EXPECT_EQ(SameLoops(PolygonLoops(here.mesh), PolygonLoops(there.mesh), 1e-9 * FootprintSize(pts) + slack), "");
}

// A session file's outline, (x, z) of its points in order, and the pixel size of its view.
RoofFootprint SessionOutline(std::string const& file, double& pixel) {
  RoofFootprint fp{file, {}};
  std::ifstream in(std::string(KELBO_TEST_SOURCE_DIR) + "/tools/roofs/fixtures/" + file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string w;
    words >> w;
    double x = 0, y = 0, z = 0;
    if (w == "point" && words >> x >> y >> z) fp.pts.emplace_back(x, z);
    if (w == "view" && words >> w >> pixel) continue;
  }
  if (RoofLoopArea(fp.pts) < 0) std::reverse(fp.pts.begin(), fp.pts.end());
  return fp;
}

}  // namespace

TEST(RoofCorpus, NamedOutlines) { CheckAll(RoofNamedFootprints()); }

// Site plans are drawn at map coordinates, hundreds to thousands of kilometres from the origin:
// every outline of the corpus there has the roof it has at the origin.
TEST(RoofCorpus, NamedAndParametricOutlinesAtMapPlaces) {
  std::vector<RoofFootprint> list = RoofNamedFootprints();
  for (RoofBand const& b : RoofBands())
    if (!b.closed) list.push_back(RoofBandOutline(b));
  for (RoofFootprint const& fp : RoofParametricFootprints()) list.push_back(fp);
  CheckAllMoved(list, 1);
}

TEST(RoofCorpus, RandomOutlinesAtMapPlaces) { CheckAllMoved(RoofRandomFootprints(150), 8); }

TEST(RoofCorpus, JogOutlinesAtMapPlaces) {
  std::vector<RoofFootprint> list = RoofJogFootprints(150);
  for (RoofFootprint const& fp : CrowdedJogs()) list.push_back(fp);
  CheckAllMoved(list);
}

TEST(RoofCorpus, LongEdgesAtMapPlaces) { CheckAllMoved(LongEdges()); }

// The seeded orthogonal outlines of the tool tests below, through the solver alone; under the
// sanitizers the first two.
TEST(RoofCorpus, OrthogonalOutlinesAtMapPlaces) {
  std::vector<RoofFootprint> list;
  for (int s = 0; s < (kTestsSanitized ? 2 : 16); ++s) list.push_back(OrthoOutline(s));
  CheckAllMoved(list, 1);
}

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
TEST(RoofCorpus, JogOutlinesWithCrowdedEvents) { CheckAll(CrowdedJogs()); }

// Outlines with a long edge that many corners reach at the same offset, each splitting it: seeded
// skylines on their base, and combs on their bar with teeth of one height or of seeded heights.
TEST(RoofCorpus, LongEdgesSplitManyTimes) { CheckAll(LongEdges()); }

}  // namespace roof_corpus_test

namespace roof_corpus_test {

// Outlines users met through "Auto Roof": orthogonal ones refused, or roofed open with corners off
// their slope, as events at one offset were taken in another order; a small convex outline with
// tiny corner cuts and collinear runs whose points the tool's tolerance joined until nothing was
// left, and nothing said.
TEST(RoofCorpus, SessionOutlinesThroughTheTool) {
  for (const char* file : {"ortho_264_refused.txt", "ortho_1248_open.txt", "colltiny_2240.txt"}) {
    double pixel = 0;
    const RoofFootprint fp = SessionOutline(file, pixel);
    ASSERT_GT(fp.pts.size(), 200u) << file;
    for (double slope : {M_PI / 4, 0.3}) CheckToolRoof(fp, slope, pixel);
  }
}

// The seeded orthogonal outlines at 45 degrees and at 0.3 rad in turn.
TEST(RoofCorpus, OrthogonalOutlinesThroughTheTool) {
  for (int s = 0; s < 16; ++s) CheckToolRoof(OrthoOutline(s), (s / 2) % 2 ? 0.3 : M_PI / 4, OrthoSize(s) / 1000);
}

// Outlines users met through "Auto Roof" at map places, each with what it wrote there: an
// orthogonal outline 10 m across with a corner 0.21 m off its slope; 0.1 m across in collinear
// runs, open with four faces turned down; 1 m across, "Too few cycles!" after some 14 s; 10 m
// across, "Outline crosses itself!". At the origin each has its roof.
TEST(RoofCorpus, OutlinesAtMapPlacesThroughTheTool) {
  struct Row {
    RoofFootprint fp;
    V2 at;
  } rows[] = {{RoofOrthoFootprint(0, 200, 10), {0, -9000000}},
              {RoofCollinearRuns(RoofOrthoFootprint(2, 80, 0.1), 2), {0, -9000000}},
              {RoofOrthoFootprint(8, 466, 1), {700000, -9000000}},
              {RoofOrthoFootprint(10, 533, 10), {0, -9000000}}};
  for (Row const& r : rows) CheckToolRoofMoved(r.fp, M_PI / 4, FootprintSize(r.fp.pts) / 1000, r.at);
}

// Forty seeded orthogonal outlines of 100 to 480 corners 0.1, 1 and 10 m across, each also
// mirrored, 9,000 km north: each the roof at the origin moved there. Under the sanitizers every
// eighth.
TEST(RoofCorpus, OrthogonalOutlinesAtThreeScalesFarNorthThroughTheTool) {
  const double sizes[] = {0.1, 1, 10};
  for (int s = 0; s < 40; s += kTestsSanitized ? 8 : 1) {
    const int seed = s / 2;
    const RoofFootprint fp = RoofOrthoFootprint(uint64_t(seed), 100 + 20 * seed, sizes[seed % 3]);
    CheckToolRoofMoved(s % 2 ? Mirrored(fp) : fp, M_PI / 4, sizes[seed % 3] / 1000, {0, -9000000});
  }
}

// A user's outline of 204 corners 14.6 m across at (300 km E, 6,250 km N), as drawn there: the
// roof had a corner 0.23 m above its slope and no message. It is the roof of the same outline at
// the origin, moved there; and so at every map place (in the optimised build).
TEST(RoofCorpus, AnOutlineDrawnAtAMapPlaceThroughTheTool) {
  double pixel = 0;
  const RoofFootprint origin = SessionOutline("map_204_at_origin.txt", pixel);
  const RoofFootprint drawn = SessionOutline("map_204_at_300km_6250km.txt", pixel);
  ASSERT_EQ(drawn.pts.size(), 204u);
  const V2 at(300000, -6250000);
  ToolRoof here, there;
  RoofThroughTool(origin.pts, pixel, M_PI / 4, here);
  // Taken back by the place exactly, and put there again: the drawn points themselves.
  RoofThroughTool(MovedTo(drawn.pts, V2(-at.x, -at.y)), pixel, M_PI / 4, there, at);
  CheckToolMesh(here, origin.pts, M_PI / 4);
  CheckToolMesh(there, MovedTo(drawn.pts, V2(-at.x, -at.y)), M_PI / 4, MapRounding(at));
  EXPECT_EQ(SameLoops(PolygonLoops(here.mesh), PolygonLoops(there.mesh), 1e-9 * FootprintSize(origin.pts) + MapRounding(at)),
            "");
  if (!kTestsSanitized)
    for (V2 const& place : MapPlaces()) CheckToolRoofMoved(origin, M_PI / 4, pixel, place);
}

// The seeded orthogonal outlines of the tool test above at the map places in turn; under the
// sanitizers the first two.
TEST(RoofCorpus, OrthogonalOutlinesAtMapPlacesThroughTheTool) {
  const std::vector<V2> places = MapPlaces();
  for (int s = 0; s < (kTestsSanitized ? 2 : 16); ++s)
    CheckToolRoofMoved(OrthoOutline(s), (s / 2) % 2 ? 0.3 : M_PI / 4, OrthoSize(s) / 1000,
                       places[size_t(s) % places.size()]);
}

}  // namespace roof_corpus_test
