// The "Curvs To Surf" tool in the stand-in host.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <cmath>
#include <vector>

#include "geometry/curves/Curs.h"
#include "geometry/surfaces/Surf.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/ids.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/Polys.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/CursToSurfTool.h"
#include "tools/framework/PrimCurPanel.h"

namespace curs_to_surf_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

constexpr const char* kServer = "MENU_KELBO2018_CursToSurfTool";
constexpr unsigned long ID_GEOMETRY = 0x8404, ID_FREEZE_ERR = 0x8409, ID_CONVEX = 0x8000, ID_HOLES = 0x8001,
                        ID_REMOVE = 0x8002, ID_FLIP = 0x8003;

using V3 = std::array<double, 3>;

// The switches of one run, as the panel stores them.
struct Setting {
  int geometry = 0, convex = 0, holes = 1, remove = 1, flip = 0;
};

class CursToSurf : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  LwGlobalFunc oldGlobal = nullptr;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    oldGlobal = globalm;
    globalm = &memhost::Host::Global;
    Set(Setting{});
  }
  void TearDown() override {
    Set(Setting{0, 0, 0, 1, 0});
    if (double* err = PanelDblOf(Opt::OptTag(Opt::TAG_FREEZE_ERR))) *err = 0.05;
    SaveOptions(options, g_opt);
    globalm = oldGlobal;
    EXPECT_EQ(host.Failures(), "");
  }
  // The options as the next activation loads them.
  void Set(const Setting& s) {
    LoadOptions(options, g_opt);
    ASSERT_NE(options.object, nullptr);
    ASSERT_NE(g_opt.object, nullptr);
    ASSERT_TRUE(PanelStoreInt(Opt::OptTag(Opt::TAG_POLYGONS_NURBS), s.geometry));
    options.object->i1380 = s.convex;
    options.object->i1384 = s.holes;
    options.object->i1388 = s.remove;
    options.object->i1392 = s.flip;
    SaveOptions(options, g_opt);
  }
  // A selected closed polyline square in the X-Z plane from (a, 0, a) to (b, 0, b).
  st_GCorePolygon* Square(double a, double b) {
    memhost::Edit* edit = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Curs curves;
    VectorArray<Vec3<double>, double> pts;
    for (const V3& p : {V3{a, 0, a}, V3{b, 0, a}, V3{b, 0, b}, V3{a, 0, b}}) pts.Add(Vec3<double>(p[0], p[1], p[2]), 4);
    const int c = curves.AddPolyLine(pts, true, 1, 4);
    st_GCorePolygon* pol = c >= 0 ? store.DrawNCur2(*curves.points, curves.C(c)) : nullptr;
    host.CommitEdit(edit);
    if (pol) host.SelectPolygon(pol, true);
    return pol;
  }
  void TwoSquares() {
    ASSERT_NE(Square(0, 4), nullptr);
    ASSERT_NE(Square(1, 3), nullptr);
  }
  std::vector<const memhost::Polygon*> Live(uint32_t type) {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == type) out.push_back(p);
    return out;
  }
  // Twice the area vector of the polygon's outline (Newell): its Y part is the signed area in
  // the X-Z plane, positive when the polygon faces +Y.
  double FacingArea(const memhost::Polygon& p) {
    double y = 0;
    for (size_t i = 0; i < p.points.size(); ++i) {
      const memhost::Point* a = host.PointOf(p.points[i]);
      const memhost::Point* b = host.PointOf(p.points[(i + 1) % p.points.size()]);
      y += (a->pos[2] - b->pos[2]) * (a->pos[0] + b->pos[0]);
    }
    return y / 2;
  }
  bool IsConvex(const memhost::Polygon& p) {
    const size_t n = p.points.size();
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
      const memhost::Point* a = host.PointOf(p.points[i]);
      const memhost::Point* b = host.PointOf(p.points[(i + 1) % n]);
      const memhost::Point* c = host.PointOf(p.points[(i + 2) % n]);
      const double turn =
          (b->pos[2] - a->pos[2]) * (c->pos[0] - b->pos[0]) - (b->pos[0] - a->pos[0]) * (c->pos[2] - b->pos[2]);
      if (std::fabs(turn) < 1e-12) continue;
      const int s = turn > 0 ? 1 : -1;
      if (sign != 0 && s != sign) return false;
      sign = s;
    }
    return true;
  }
  // The loops (outline and holes) of the layer's only surface as the program reads it back.
  int SurfaceLoops() {
    memhost::Edit* edit = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Polys read(store, false, true, false);
    const int loops = read.surfs.count == 1 && read.surfs.items[0] ? read.surfs.items[0]->IhCount() : -1;
    host.CommitEdit(edit);
    return loops;
  }
  void Convert() {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_TRUE(t.Active());
    t.End(1);
  }
};

TEST_F(CursToSurf, PanelWrapsTheTypeAndKeepsTheFreezeErrorAboveATenthOfThePixel) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, HS_XPANEL_VIEW);
  EXPECT_EQ(p->SetInt(ID_GEOMETRY, -3), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetInt(ID_GEOMETRY), 1);
  for (unsigned long id : {ID_CONVEX, ID_HOLES, ID_REMOVE, ID_FLIP}) {
    EXPECT_EQ(p->SetInt(id, 1), HS_XPRC_DRAW) << id;
    EXPECT_EQ(p->GetInt(id), 1) << id;
  }
  const double at[3] = {0, 0, 0};
  t.Down(at);
  t.Up(at);
  EXPECT_EQ(p->SetFloat(ID_FREEZE_ERR, 0.0001), HS_XPRC_DRAW);
  EXPECT_DOUBLE_EQ(p->GetFloat(ID_FREEZE_ERR).value_or(0), 0.001);
  EXPECT_EQ(p->SetFloat(ID_FREEZE_ERR, 0.5), HS_XPRC_DRAW);
  EXPECT_DOUBLE_EQ(p->GetFloat(ID_FREEZE_ERR).value_or(0), 0.5);
  int v = 1;
  EXPECT_EQ(p->set(p->inst, 0x8007, &v), HS_XPRC_NONE);
  EXPECT_EQ(p->get(p->inst, 0x8007), nullptr);
  EXPECT_EQ(t.funcs.handle, nullptr);
  t.End(0);
}

// A triangle drawn inside a square with one corner 1e-6 beyond the square's edge: the cut does not
// part them at that tolerance. The triangle crosses the square's outline, so it cannot be the
// square's hole: from each corner the triangle starts at, the tool builds nothing and keeps both
// curves; never the square's face over the triangle.
TEST_F(CursToSurf, AHoleCrossingItsOutlineBuildsNothing) {
  const std::vector<V3> triangle = {V3{0.25, 0, 0.5}, V3{0.75, 0, 0.5}, V3{0.25, 0, -1e-6}};
  for (size_t start = 0; start < triangle.size(); ++start) {
    SCOPED_TRACE(start);
    host.SetLayers(int(start) + 1, {int(start) + 1});
    ASSERT_NE(Square(0, 1), nullptr);
    memhost::Edit* edit = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Curs curves;
    VectorArray<Vec3<double>, double> pts;
    for (size_t k = 0; k < triangle.size(); ++k) {
      const V3& p = triangle[(start + k) % triangle.size()];
      pts.Add(Vec3<double>(p[0], p[1], p[2]), 4);
    }
    const int c = curves.AddPolyLine(pts, true, 1, 4);
    st_GCorePolygon* pol = store.DrawNCur2(*curves.points, curves.C(c));
    host.CommitEdit(edit);
    ASSERT_NE(pol, nullptr);
    host.SelectPolygon(pol, true);
    Convert();
    double area = 0;
    size_t faces = 0, curves2 = 0;
    for (const memhost::Polygon* p : host.LivePolygons(int(start))) {
      if (p->type == HS_FACE) area += FacingArea(*p), ++faces;
      curves2 += p->type == HS_CUR2;
    }
    EXPECT_EQ(faces, 0u) << "covers " << area;
    EXPECT_EQ(curves2, 2u) << "a refused build keeps the curves";
  }
}

struct Case {
  const char* name;
  Setting setting;
  size_t faces;     // 0: as many as the split makes, at least two
  size_t surfaces;  // 'WSUR' written
  size_t curves;    // 'CUR2' left
  double area;      // the faces' total signed area in the X-Z plane (0: none)
};

const Case kCases[] = {
    {"holes", {0, 0, 1, 1, 0}, 1, 0, 0, -12},
    {"flipped", {0, 0, 1, 1, 1}, 1, 0, 0, 12},
    {"convex", {0, 1, 1, 1, 0}, 0, 0, 0, -12},
    {"curvesKept", {0, 0, 1, 0, 0}, 1, 0, 2, -12},
    {"nurbs", {1, 0, 1, 1, 0}, 0, 1, 0, 0},
};

class CursToSurfCase : public CursToSurf, public ::testing::WithParamInterface<Case> {};

TEST_P(CursToSurfCase, SquareWithInnerSquareBecomesOneAreaWithAHole) {
  const Case& c = GetParam();
  Set(c.setting);
  TwoSquares();
  Convert();
  const auto faces = Live(HS_FACE);
  if (c.area == 0) {
    EXPECT_TRUE(faces.empty());
  } else if (c.faces > 0) {
    EXPECT_EQ(faces.size(), c.faces);
  } else {
    EXPECT_GE(faces.size(), 2u);
  }
  double area = 0;
  for (const memhost::Polygon* f : faces) {
    area += FacingArea(*f);
    if (c.setting.convex) EXPECT_TRUE(IsConvex(*f));
    // Every part faces the same side.
    EXPECT_GT(FacingArea(*f) * c.area, 0);
  }
  EXPECT_NEAR(area, c.area, 1e-9);
  EXPECT_EQ(Live(HS_WSUR).size(), c.surfaces);
  EXPECT_EQ(Live(HS_CUR2).size(), c.curves);
  if (c.surfaces == 1) EXPECT_EQ(SurfaceLoops(), 2);
}

INSTANTIATE_TEST_SUITE_P(Settings, CursToSurfCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace curs_to_surf_tool_test
