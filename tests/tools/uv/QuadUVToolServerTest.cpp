// The Quad UV Legacy server driven by the stand-in host on a 4 x 2 layer of unit squares whose
// left 3 x 2 is the patch: the UVs written, the polygons left alone, the current map and
// surface, the alternate press, a layer edited under the tool, and the numeric panel.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "document/LwScene.h"
#include "geometry/pick/GeomPick.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/Polys.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/LwTool.h"
#include "tools/uv/QuadUVTool.h"
#include "tools/uv/UVOpt.h"
#include "view/Ucs.h"

namespace quad_u_v_tool_server_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
using Names = std::set<std::string>;
constexpr const char* kServer = "MENU_KELBO2018_QuadUVTool";

st_QuadUVData& Rec(memhost::ToolSession& t) { return *static_cast<st_QuadUVData*>(t.record.instance); }

std::string Name(int i, int j) { return std::to_string(i) + std::to_string(j); }

class QuadUVServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  std::map<std::string, st_GCorePolygon*> ids;  // "ij": the square at (i, j)
  int oldMap = -1;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    host.AddSurface("S1");
    host.AddSurface("S2");
    oldMap = host.AddVMap(LW_TXUV, "old", 2);
    st_GCoreVertex* p[5][3];
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 2; ++j) p[i][j] = host.AddPoint(i, j, 0);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 2; ++j) {
        st_GCorePolygon* pol = host.AddPolygon(LW_FACE, {p[i][j], p[i + 1][j], p[i + 1][j + 1], p[i][j + 1]}, "S1");
        for (st_GCoreVertex* v : host.PolygonOf(pol)->points) host.SetPolyValue(v, pol, oldMap, {7, 7});
        host.SelectPolygon(pol, true);
        ids[Name(i, j)] = pol;
      }
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  Names Replaced() {
    Names out;
    for (auto& [name, id] : ids)
      if (!host.PolygonOf(id)) out.insert(name);
    return out;
  }
  // The live polygons made after the seeding, by the seeded name of their points.
  std::map<std::string, const memhost::Polygon*> Made() {
    std::map<std::string, const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0)) {
      bool seeded = false;
      for (auto& [name, id] : ids) seeded = seeded || id == p->id;
      if (seeded) continue;
      for (auto& [name, id] : ids)
        if (host.object().FindPolygon(id)->points == p->points) out[name] = p;
    }
    return out;
  }
  // The side whose button frame sits at x, y.
  static int SideAt(QuadTool& tool, double x, double y) {
    for (int s = 0; s < 4; ++s)
      if ((tool.sideCSys[s].O - V3(x, y, 0)).Length() < 1e-9) return s;
    ADD_FAILURE() << "no side at " << x << ", " << y;
    return 0;
  }
  // A click on the square at the origin, then the side buttons until the left 3 x 2 is covered.
  void PickPatch(memhost::ToolSession& t) {
    st_QuadUVData& d = Rec(t);
    QuadTool& tool = *d.tool;
    const Polys& read = d.snap->polys;
    Ucs* u = tool.WorkUcs();
    u->cs = CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3()};
    u->allocated = true;
    for (int k = 0; k < read.pols.count; ++k)
      if (d.elements->polIds.items[read.pols.items[k]->elem] == ids["00"])
        u->SetObjPick(*d.snap, PolPick<double>(k, V3(0.5, 0.5, 0)));
    tool.StartGrid();
    tool.Refresh();
    const int right = SideAt(tool, 1, 0.5), up = SideAt(tool, 0.5, 1);
    for (int tag : {QuadTool::TAG_BUTT_S_VAL0 + right, QuadTool::TAG_BUTT_S_VAL0 + right, QuadTool::TAG_BUTT_D_VAL0 + up}) {
      *tool.TagAt(tag)->IntDirt() = 1;
      tool.Refresh();
    }
    ASSERT_EQ(tool.grid.nU * tool.grid.nV, 6);
  }
  static Names Patch() { return {"00", "01", "10", "11", "20", "21"}; }
};

TEST_F(QuadUVServer, ActivationLinksTheOptionsAndMakesThePanel) {
  const memhost::Server* s = module.Find(kServer);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->activate, nullptr);  // the module enters it through the build gate
  for (int v : {3, 5}) {
    st_LWToolFuncs f{};
    st_LWMeshEditTool r{};
    r.tools = &f;
    EXPECT_EQ(s->activate(v, &memhost::Host::Global, &r, nullptr), 1) << v;
    EXPECT_EQ(r.instance, nullptr);
  }
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  st_QuadUVData& d = Rec(t);
  EXPECT_EQ(t.funcs.down, &LwTool::DownRefresh);
  EXPECT_EQ(t.funcs.start, nullptr);
  EXPECT_EQ(t.record.test(t.record.instance), 1);
  EXPECT_EQ(lw_scene.object->snap.Obj(), d.snap);

  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  std::vector<unsigned long> order;
  for (const auto& c : p->controls) order.push_back(c.id);
  EXPECT_EQ(order, (std::vector<unsigned long>{0x8401, 0x8402, 0x8417, 0x8412, 0x8413, 0x8418, 0x8419, 0x8011,
                                               0x8012, 0x8013}));
  EXPECT_EQ(p->items[0x8011], (std::vector<std::string>{"Horizontal", "Vertical"}));
  EXPECT_EQ(p->dividers, (std::set<unsigned long>{0x8402, 0x8419}));
  EXPECT_EQ(p->Popup(0x8402), (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(p->GetInt(0x8417), -1);
  EXPECT_EQ(p->SetInt(0x9999, 1), 0) << "an unknown id changes nothing";
  ASSERT_EQ(p->SetInt(0x8011, -1), 2);
  EXPECT_EQ(p->GetInt(0x8011), 1) << "kept within the two choices";
  EXPECT_EQ(RectUVOptTag(RectUVOpt::TAG_ORIENT_HV)->Int(), 1) << "shared with the Rectangle UV tool";
  ASSERT_EQ(p->SetInt(0x8011, 0), 2);
  ASSERT_EQ(p->SetInt(0x8418, 1), 2);
  EXPECT_FALSE(p->GetFloat(0x8412).has_value()) << "no U size while U is stretched";
  EXPECT_TRUE(p->GetFloat(0x8413).has_value());
  ASSERT_EQ(p->SetInt(0x8418, 0), 2);
  EXPECT_FALSE(p->GetInt(0x8402).has_value()) << "no surface shown without Apply";
  t.End(0);
}

TEST_F(QuadUVServer, BuildMapsThePatchAlone) {
  struct Case {
    const char* name;
    int stretchU, apply, flipU;
    double su;
    const char* surface;  // the polygons' surface after the build
  } cases[] = {
      {"tiles of 0.5 by 1", 0, 0, 0, 0.5, "S1"},
      {"U stretched, the current surface applied", 1, 1, 0, 0.5, "S2"},
      {"mirrored in U", 0, 0, 1, 1, "S1"},
  };
  std::snprintf(host.surfaceBuf, sizeof host.surfaceBuf, "%s", "S2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      memhost::ToolSession t(host, module, kServer);
      ASSERT_EQ(t.activateResult, 0);
      memhost::XPanel* p = t.Panel();
      PickPatch(t);
      ASSERT_EQ(p->SetInt(0x8401, c.apply), 2);
      ASSERT_EQ(p->SetInt(0x8418, c.stretchU), 2);
      ASSERT_EQ(p->SetInt(0x8012, c.flipU), 2);
      ASSERT_EQ(p->SetFloat(0x8413, 1), 2);
      ASSERT_EQ(p->SetFloat(0x8412, c.su), 2);
      EXPECT_EQ(t.record.test(t.record.instance), 1) << "a build asks for another";
      t.End(1);
    }
    EXPECT_EQ(Replaced(), Patch());
    const int map = host.object().FindVMap(LW_TXUV, "1");
    ASSERT_GE(map, 0) << "the missing current map is made";
    auto made = Made();
    ASSERT_EQ(made.size(), 6u);
    for (auto& [name, pol] : made) {
      EXPECT_STREQ(pol->surface, c.surface) << name;
      for (st_GCoreVertex* v : pol->points) {
        const double* pos = host.PointOf(v)->pos;
        // The clicked square's first side runs along Y: U follows Y over the patch's 2, V follows X.
        const double u = c.stretchU ? pos[1] / 2 : c.flipU ? 2 - pos[1] : pos[1] / c.su;
        EXPECT_EQ(host.object().Values(*pol).at({map, v}), (std::vector<float>{float(u), float(pos[0])})) << name;
        EXPECT_EQ(host.object().Values(*pol).at({oldMap, v}), (std::vector<float>{7, 7})) << "the other maps go along";
      }
    }
    while (host.Undo()) {
    }
    *QuadUVOptTag(QuadUVOpt::TAG_FLIP_U)->IntDirt() = 0;
  }
}

// After a kept build the patch is new host polygons, listed elsewhere by the next read: the grid
// of the former read must not reach polygons outside the patch, nor run past the lists when rows
// of the layer are gone.
TEST_F(QuadUVServer, GridOfAnEarlierReadWritesNothing) {
  for (bool deleteRow : {false, true}) {
    SCOPED_TRACE(deleteRow ? "a row deleted under the tool" : "an alternate press");
    {
      memhost::ToolSession t(host, module, kServer);
      memhost::XPanel* p = t.Panel();
      PickPatch(t);
      if (deleteRow) {
        for (int i = 0; i < 4; ++i) host.object().FindPolygon(ids[Name(i, 1)])->alive = false;
        ASSERT_EQ(p->SetFloat(0x8412, 1), 2);
      } else {
        ASSERT_EQ(p->SetFloat(0x8412, 1), 2);
        const double q[3] = {3.5, 0.5, 0};
        t.Down(q, HS_TOOLF_ALT);
        t.Up(q);
        EXPECT_EQ(host.undoStack.size(), 1u) << "the mapping kept";
      }
      EXPECT_EQ(Rec(t).tool->grid.nU, 0) << "the grid went with the read";
      t.End(1);
    }
    EXPECT_EQ(Replaced(), deleteRow ? Names({"01", "11", "21", "31"}) : Patch());
    if (!deleteRow) EXPECT_EQ(Made().size(), 6u) << "the first edit's polygons stay";
    while (host.Undo()) {
    }
    for (int i = 0; i < 4; ++i) host.object().FindPolygon(ids[Name(i, 1)])->alive = true;
  }
}

}  // namespace

}  // namespace quad_u_v_tool_server_test
