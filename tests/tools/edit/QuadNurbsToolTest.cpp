// The "Quad To Nurbs" tool in the stand-in host.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/ids.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/Polys.h"
#include "mesh/SketchColor.h"
#include "options/Opt.h"
#include "options/Options.h"

namespace quad_nurbs_tool_test {

// The descriptor is defined by the tool module. SetUp passes its address to Linked, and the
// sessions then start the server by name from that module.
extern "C" const st_ModuleDescriptor _mod_descrip;

constexpr const char* kServer = "MENU_KELBO2018_QuadNurbsTool";
// The panel control that carries the mode. The panel test also asks for the next id, 0x8001, and
// expects no value there.
constexpr unsigned long ID_MODE = 0x8000;

using V3 = std::array<double, 3>;

class QuadNurbs : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    // A fatal failure in SetUp makes the test framework skip the test body, so no session is
    // opened on a module that did not link.
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    SetMode(0);
  }
  void TearDown() override {
    // The mode is saved through g_opt and would outlast this fixture, so it goes back to 0 even
    // after the panel test has stored 1. The host's collected failures are then turned into a test
    // failure.
    SetMode(0);
    EXPECT_EQ(host.Failures(), "");
  }
  // Loads the options, changes the one field and saves them again, so the other options keep their
  // values. It has to run before a session opens for the tool to work in that mode. The assertion
  // leaves just this helper, not the calling test.
  void SetMode(int mode) {
    LoadOptions(options, g_opt);
    ASSERT_NE(options.object, nullptr);
    options.object->i1396 = mode;
    SaveOptions(options, g_opt);
  }
  // A selected n x n grid of quads on shared points from (x, 0, 0), unit cells with the inner
  // points raised, its quads coloured colour; the points returned row by row.
  std::vector<V3> Grid(double x, int n, int colour) {
    std::vector<std::vector<st_GCoreVertex*>> ids(size_t(n + 1));
    std::vector<V3> at;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        // With n = 2 the sole inner point is i = j = 1. Points are returned at index i * (n + 1) +
        // j, so the raised one is number 4 and the corners are 0, 2, 6 and 8.
        const bool inner = i > 0 && i < n && j > 0 && j < n;
        const V3 p = {x + i, inner ? 0.5 : 0.0, double(j)};
        ids[size_t(i)].push_back(host.AddPoint(p[0], p[1], p[2]));
        at.push_back(p);
      }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // Neighbouring quads use the same point ids and run round in the same direction, which
        // makes them one connected grid and not four loose faces.
        st_GCorePolygon* q = host.AddPolygon(
            HS_FACE, {ids[size_t(i)][size_t(j)], ids[size_t(i)][size_t(j + 1)], ids[size_t(i + 1)][size_t(j + 1)],
                      ids[size_t(i + 1)][size_t(j)]});
        host.SetTag(q, LW_COLR, sketchCOLOR[colour]);
        host.SelectPolygon(q, true);
      }
    return at;
  }
  std::vector<const memhost::Polygon*> Live(uint32_t type) {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == type) out.push_back(p);
    return out;
  }
  // A set makes the comparison independent of point order. It also merges equal positions, so a
  // test that cares about the number of points has to check points.size() as well. Coordinates are
  // compared exactly.
  std::set<V3> Positions(const memhost::Polygon& p) {
    std::set<V3> out;
    for (st_GCoreVertex* v : p.points) {
      const memhost::Point* q = host.PointOf(v);
      out.insert({q->pos[0], q->pos[1], q->pos[2]});
    }
    return out;
  }
};

TEST_F(QuadNurbs, GridsBecomeSurfacesAtOnceAndOtherFacesStay) {
  const std::vector<V3> first = Grid(0, 2, 3);
  const std::vector<V3> second = Grid(10, 2, 5);
  st_GCorePolygon* tri = host.AddPolygon(HS_FACE, {host.AddPoint(-2, 0, 0), host.AddPoint(-1, 0, 0),
                                                   host.AddPoint(-2, 0, 1)});
  host.SelectPolygon(tri, true);
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_TRUE(t.Active());
    // The session is ended and then destroyed with its block before the results are read from the
    // host.
    t.End(1);
  }
  const auto surfaces = Live(HS_WSUR);
  ASSERT_EQ(surfaces.size(), 2u);
  const auto faces = Live(HS_FACE);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0]->id, tri);
  const std::set<V3> a = Positions(*surfaces[0]), b = Positions(*surfaces[1]);
  // The order of the two surfaces is not assumed. The first grid's corner (0, 0, 0) is missing
  // from the second grid, which starts at x = 10, so it tells them apart.
  const bool firstIsA = a.count(first[0]) > 0;
  EXPECT_EQ(firstIsA ? a : b, std::set<V3>(first.begin(), first.end()));
  EXPECT_EQ(firstIsA ? b : a, std::set<V3>(second.begin(), second.end()));
  EXPECT_EQ(surfaces[firstIsA ? 0 : 1]->tags.at(LW_COLR), sketchCOLOR[3]);
  EXPECT_EQ(surfaces[firstIsA ? 1 : 0]->tags.at(LW_COLR), sketchCOLOR[5]);
  // Two by two quads have 3 x 3 points, and each becomes one control point.
  EXPECT_EQ(surfaces[0]->points.size(), 9u);
}

TEST_F(QuadNurbs, InterpolatedKeepsTheCornersAndMovesTheInnerControlPoint) {
  SetMode(1);
  const std::vector<V3> grid = Grid(0, 2, 1);
  {
    memhost::ToolSession t(host, module, kServer);
    t.End(1);
  }
  const auto surfaces = Live(HS_WSUR);
  ASSERT_EQ(surfaces.size(), 1u);
  const std::set<V3> at = Positions(*surfaces[0]);
  for (size_t k : {0u, 2u, 6u, 8u}) EXPECT_EQ(at.count(grid[k]), 1u) << k;
  // The bent middle point lies on the surface, so the net has to reach beyond it.
  EXPECT_EQ(at.count(grid[4]), 0u);
}

// The distance from q to the surface: a grid search narrowed around its best sample.
double DistanceTo(const NurbsSurface<double>& s, const V3& q) {
  const Vec3<double> at(q[0], q[1], q[2]);
  // Each sample is a real point of the surface, so the result can be too large but not too small,
  // and a tiny result proves that q lies on it. The best distance carries over between rounds and
  // can only shrink.
  double u0 = s.UMin(), u1 = s.UMax(), v0 = s.VMin(), v1 = s.VMax(), best = 1e300;
  for (int round = 0; round < 60; ++round) {
    double bu = u0, bv = v0;
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        const double u = u0 + (u1 - u0) * i / 8, v = v0 + (v1 - v0) * j / 8;
        Vec3<double> p;
        s.CalcPnt(p, u, v);
        const double d = (p - at).Length();
        if (d < best) best = d, bu = u, bv = v;
      }
    // The next window reaches a quarter of the width to both sides of the best sample, so it is at
    // most half as wide. Sixty rounds bring it down to the limits of double precision.
    const double hu = (u1 - u0) / 4, hv = (v1 - v0) / 4;
    // Clamping keeps the samples inside the surface's domain when the best one lies near a border.
    u0 = std::max(s.UMin(), bu - hu), u1 = std::min(s.UMax(), bu + hu);
    v0 = std::max(s.VMin(), bv - hv), v1 = std::min(s.VMax(), bv + hv);
  }
  return best;
}

TEST_F(QuadNurbs, InterpolatedSurfacePassesThroughAllNineGridPoints) {
  SetMode(1);
  const std::vector<V3> grid = Grid(0, 2, 1);
  {
    memhost::ToolSession t(host, module, kServer);
    t.End(1);
  }
  // The result is read back through an edit of the host's mesh, so the test measures the stored
  // surface and not the tool's own data. The edit stays open while read and s are in use.
  memhost::Edit* edit = host.BeginEdit(0, false);
  ASSERT_NE(edit, nullptr);
  LwElements store;
  store.AddLwMesh(0, 0, 0, &edit->op);
  Polys read(store, false, true, false);
  ASSERT_EQ(read.surfs.count, 1);
  const NurbsSurface<double>& s = *static_cast<const NSurf&>(*read.surfs.items[0]).surf.object;
  for (size_t k = 0; k < grid.size(); ++k) EXPECT_LT(DistanceTo(s, grid[k]), 1e-9) << k;
  host.CommitEdit(edit);
}

TEST_F(QuadNurbs, PanelStoresTheModeAndAsksForABuild) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, HS_XPANEL_VIEW);
  int v = 1;
  // The value goes in by pointer, and the answer asks for a redraw.
  EXPECT_EQ(p->set(p->inst, ID_MODE, &v), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetInt(ID_MODE), 1);
  EXPECT_EQ(p->get(p->inst, 0x8001), nullptr);
  EXPECT_EQ(t.funcs.handle, nullptr);
  t.End(0);
}

}  // namespace quad_nurbs_tool_test
