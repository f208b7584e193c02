// The "Knife Tool" server driven by the stand-in host in the top view: the knife line and its side
// blades cut two selected quads with a UV map, blades finer than the cut tolerance are previewed
// but do not cut, the panel's values and the one-click case.
#include "tools/edit/KnifeTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "tools/edit/CutUtilOpt.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/VectorTool.h"

namespace knife_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_KnifeTool";
constexpr unsigned long ID_BLADES = 0x8000, ID_COUNT = 0x8001, ID_DIST = 0x8002;

// Quads (0,0,0)-(1,0,1) and (1,0,0)-(2,0,1), sharing the edge at x = 1, both selected, with a
// 'TXUV' map u = x / 2, v = z.
class KnifeServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  int uv = -1;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1}, {});
    uv = host.AddVMap(HS_TXUV, "uv", 2);
    std::vector<st_GCoreVertex*> p;
    for (V3 q : {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 0, 1), V3(1, 0, 1), V3(0, 0, 1)}) {
      p.push_back(host.AddPoint(q.x, q.y, q.z));
      host.SetValue(p.back(), uv, {float(q.x / 2), float(q.z)});
    }
    host.SelectPolygon(host.AddPolygon(HS_FACE, {p[0], p[1], p[4], p[5]}, "S"), true);
    host.SelectPolygon(host.AddPolygon(HS_FACE, {p[1], p[2], p[3], p[4]}, "S"), true);
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  static void Click(memhost::ToolSession& t, V3 p) {
    const double w[3] = {p.x, p.y, p.z};
    t.Down(w);
    t.Up(w);
  }
  static void SetBlades(memhost::XPanel& p, int on, int count, double dist) {
    p.SetInt(ID_BLADES, on);
    p.SetInt(ID_COUNT, count);
    p.SetFloat(ID_DIST, dist);
  }
  // Live polygons of every type, and the area of the faces in the X-Z plane.
  double FaceArea(int& faces, int& others) {
    double area = 0;
    faces = others = 0;
    for (const memhost::Polygon* pol : host.LivePolygons(0)) {
      if (pol->type != HS_FACE) {
        ++others;
        continue;
      }
      ++faces;
      double a = 0;
      for (size_t i = 0; i < pol->points.size(); ++i) {
        const double* u = host.PointOf(pol->points[i])->pos;
        const double* v = host.PointOf(pol->points[(i + 1) % pol->points.size()])->pos;
        a += u[0] * v[2] - v[0] * u[2];
      }
      area += std::fabs(a) / 2;
    }
    return area;
  }
  // The x of every dashed line of the last redraw that starts at the knife's first z.
  static std::vector<double> DashedXs(const memhost::ToolSession& t) {
    std::vector<double> xs;
    for (const memhost::WireCall& c : t.lastDraw)
      if (c.fn == "moveTo" && c.mode == HS_WIRE_DASHED && c.pos[2] == -1) xs.push_back(c.pos[0]);
    return xs;
  }
};

TEST_F(KnifeServer, KnifeAndBladesCutTheSelectedQuads) {
  struct Case {
    const char* name;
    int blades, count;
    double dist;
    size_t points, faces;
    std::vector<double> previewXs;  // dashed lines of the preview: the knife's and the blades'
  };
  const Case cases[] = {
      {"knife only", 0, 1, 0.1, 8, 3, {1.5}},
      {"one blade pair", 1, 1, 1, 10, 4, {0.5, 1.5, 2.5}},
      {"blades finer than the tolerance", 1, 1, 1e-5, 8, 3, {1.5 - 1e-5, 1.5, 1.5 + 1e-5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    SetBlades(*p, c.blades, c.count, c.dist);
    Click(t, V3(1.5, 0, -1));
    Click(t, V3(1.5, 0, 2));
    // A press asks for no redraw; the host draws the tool as it stands.
    static_cast<st_KnifeData*>(t.record.instance)->redraw = 3;
    t.Pump();
    std::vector<double> xs = DashedXs(t);
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), c.previewXs.size());
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.previewXs[i], 1e-6);
    t.End(1);
    EXPECT_EQ(host.LivePoints(0).size(), c.points);
    int faces = 0, others = 0;
    EXPECT_NEAR(FaceArea(faces, others), 2, 1e-12);
    EXPECT_EQ(size_t(faces), c.faces);
    EXPECT_EQ(others, 0);
    // The pieces keep their quad's surface; every corner's UV, the polygon's own value where it
    // has one, else the point's.
    for (const memhost::Polygon* pol : host.LivePolygons(0)) {
      EXPECT_STREQ(pol->surface, "S");
      for (st_GCoreVertex* id : pol->points) {
        const memhost::Point* q = host.PointOf(id);
        const auto own = host.object().Values(*pol).find({uv, id});
        const auto v = host.object().Values(*q).find(uv);
        const std::vector<float>* got = own != host.object().Values(*pol).end() ? &own->second
                                        : v != host.object().Values(*q).end()   ? &v->second
                                                                 : nullptr;
        ASSERT_NE(got, nullptr) << q->pos[0] << " " << q->pos[2];
        EXPECT_NEAR((*got)[0], q->pos[0] / 2, 1e-12);
        EXPECT_NEAR((*got)[1], q->pos[2], 1e-12);
      }
    }
    t.Done();
    ASSERT_EQ(host.Evaluate("UNDO"), 0);
  }
}

TEST_F(KnifeServer, PanelShowsBladeValuesOnlyWhileBladesAreOn) {
  // Unpumped: the codes a set leaves stay to be seen.
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, HS_XPANEL_VIEW);
  EXPECT_TRUE(p->hints.empty());
  SetBlades(*p, 0, 2, 0.5);
  EXPECT_EQ(p->GetInt(ID_BLADES), 0);
  EXPECT_FALSE(p->Get(ID_COUNT).has_value());
  EXPECT_FALSE(p->Get(ID_DIST).has_value());
  auto& d = *static_cast<st_KnifeData*>(t.record.instance);
  EXPECT_EQ(p->SetInt(ID_BLADES, 1), HS_XPRC_DRAW);
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(d.redraw, 1);
  EXPECT_EQ(p->SetInt(ID_COUNT, -3), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetInt(ID_COUNT), 0);
  int typed = -3;
  EXPECT_EQ(p->set(p->inst, ID_COUNT, &typed), HS_XPRC_DRAW);
  EXPECT_EQ(typed, 0);
  double dist = -2;
  EXPECT_EQ(p->set(p->inst, ID_DIST, &dist), HS_XPRC_DRAW);
  EXPECT_EQ(dist, 0);
  EXPECT_EQ(p->GetFloat(ID_DIST), 0);
  // The panel marks no tag: the values are the user's, not changes to save.
  CutUtilOpt* c = CutOpt();
  ASSERT_NE(c, nullptr);
  for (int i : {CutUtilOpt::TAG_KNIFE_BLADES, CutUtilOpt::TAG_KNIFE_BLADE_COUNT, CutUtilOpt::TAG_KNIFE_BLADE_DIST})
    EXPECT_FALSE(c->TagAt(i)->IsDirty()) << i;
  EXPECT_EQ(p->set(p->inst, 0x9000, &typed), HS_XPRC_NONE);
  EXPECT_EQ(p->get(p->inst, 0x9000), nullptr);
}

TEST_F(KnifeServer, OneClickCutsNothingAndTheFrameSlotsDiffer) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  EXPECT_EQ(t.funcs.down, &LwTool::Down);
  EXPECT_EQ(t.funcs.up, nullptr);
  auto& d = *static_cast<st_KnifeData*>(t.record.instance);
  EXPECT_EQ(d.tool->Mode(), 4);
  Click(t, V3(1.5, 0, -1));
  t.Pump();
  t.End(1);
  EXPECT_EQ(host.LivePoints(0).size(), 6u);
  EXPECT_EQ(host.LivePolygons(0).size(), 2u);
}

}  // namespace

}  // namespace knife_tool_test
