#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tests/nurbs/edits/EditFixtures.h"
#include "tools/uv/UVOpt.h"
#include "tools/uv/QuadUv.h"
#include "view/QuadZone.h"

namespace quad_uv_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

using namespace edittest;

using QuadUvT = EditTest;

// A layer of w x 2 unit quads on shared points (x, y, 0); quad (i, j) is element i * 2 + j.
void AddQuadLayer(Nurbs<double>& n, int w) {
  for (int x = 0; x <= w; ++x)
    for (int y = 0; y <= 2; ++y) AddPnts(n, {V3(x, y, 0)});
  const auto p = [](int x, int y) { return x * 3 + y; };
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < 2; ++j) AddQuad(n, p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j + 1));
  n.uvNames.AddOwned(new DynamicString<char>("UV"), 1);
  n.AllocPntTopo();
}

// The left 4 x 2 quads as one grid; from edge 0 the grid's first direction runs towards -x.
QuadPickGrid LeftPicks() {
  QuadPickGrid g;
  EXPECT_TRUE(g.Alloc(4, 2));
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 2; ++v) g[u][v].refEdg = EdgTopo{(3 - u) * 2 + v, 0, 0, -1};
  return g;
}

struct CornerUv {
  V3 pos;
  Vec2<double> uv;
};

std::vector<CornerUv> CornerUvs(const Nurbs<double>& n, int map) {
  std::vector<CornerUv> out;
  for (int e = 0; e < n.elems.count; ++e) {
    PntTopo t;
    t.elem = e;
    const Element<double>& el = *n.elems.items[e];
    do {
      const PntUv<double> uv = n.pnts.FindP_Pnt_Uv(el.PC(t), map);
      EXPECT_EQ(uv.uvMapI, map) << e;
      out.push_back({n.pnts.Pos(el.Pnt(t)), uv.uv});
    } while (el.IterElemP(t));
  }
  return out;
}

// Along one axis value a of a span the expected value runs 0 to scale forward or backward.
bool Linear(double value, double a, double span, double scale) {
  return std::abs(value - a / span * scale) < 1e-9 || std::abs(value - (span - a) / span * scale) < 1e-9;
}

TEST_F(QuadUvT, TheGridSpansItsBordersInTilesOrStretchedAndTurned) {
  Nurbs<double> src;
  AddQuadLayer(src, 4);
  struct Case {
    bool vertical, stretch;
    double uAlongX, vAlongY;  // the span of U along x and V along y; 0: along the other axis
    double uAlongY, vAlongX;
  };
  const Case cases[] = {
      {false, false, 4, 2, 0, 0},
      {false, true, 1, 1, 0, 0},
      {true, false, 0, 0, 2, 4},
      {true, true, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    QuadUvNurbs r(src, LeftPicks(), 0, c.vertical, Vec2<double>(1, 1), c.stretch, c.stretch, false, false);
    ASSERT_EQ(r.elems.count, 8);
    EXPECT_EQ(Ints(r.replaced), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    double uMax = 0, vMax = 0;
    for (const CornerUv& k : CornerUvs(r, 0)) {
      uMax = std::max(uMax, k.uv.x);
      vMax = std::max(vMax, k.uv.y);
      if (!c.vertical) {
        EXPECT_TRUE(Linear(k.uv.x, k.pos.x, 4, c.uAlongX)) << k.pos.x << " " << k.uv.x;
        EXPECT_TRUE(Linear(k.uv.y, k.pos.y, 2, c.vAlongY)) << k.pos.y << " " << k.uv.y;
      } else {
        EXPECT_TRUE(Linear(k.uv.x, k.pos.y, 2, c.uAlongY)) << k.pos.y << " " << k.uv.x;
        EXPECT_TRUE(Linear(k.uv.y, k.pos.x, 4, c.vAlongX)) << k.pos.x << " " << k.uv.y;
      }
    }
    EXPECT_DOUBLE_EQ(uMax, c.vertical ? c.uAlongY : c.uAlongX) << c.vertical << c.stretch;
    EXPECT_DOUBLE_EQ(vMax, c.vertical ? c.vAlongX : c.vAlongY) << c.vertical << c.stretch;
  }
}

TEST_F(QuadUvT, FlipsMirrorTheStretchedRange) {
  Nurbs<double> src;
  AddQuadLayer(src, 4);
  QuadUvNurbs plain(src, LeftPicks(), 0, false, Vec2<double>(1, 1), true, true, false, false);
  QuadUvNurbs flipped(src, LeftPicks(), 0, false, Vec2<double>(1, 1), true, true, true, true);
  const std::vector<CornerUv> a = CornerUvs(plain, 0), b = CornerUvs(flipped, 0);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(b[i].uv.x, 1 - a[i].uv.x, 1e-12);
    EXPECT_NEAR(b[i].uv.y, 1 - a[i].uv.y, 1e-12);
  }
}

TEST_F(QuadUvT, InnerNodesShareOnePointUvAndBorderNodesOnePerCorner) {
  Nurbs<double> src;
  AddQuadLayer(src, 5);  // the quads at x 4 to 5 lie outside the grid and share its border
  QuadUvNurbs r(src, LeftPicks(), 0, false, Vec2<double>(1, 1), false, false, false, false);
  ASSERT_EQ(r.elems.count, 8);
  int inner = 0, border = 0;
  for (int e = 0; e < r.elems.count; ++e) {
    PntTopo t;
    t.elem = e;
    const Element<double>& el = *r.elems.items[e];
    do {
      const V3 p = r.pnts.Pos(el.Pnt(t));
      const bool onBorder = p.x == 0 || p.x == 4 || p.y == 0 || p.y == 2;
      const bool own = r.pnts.FindUvInIntr(el.PC(t).uv, 0) >= 0;
      const bool shared = r.pnts.FindUvInIntr(r.pnts.pnts.items[el.Pnt(t)].uvIntr, 0) >= 0;
      EXPECT_EQ(own, onBorder) << p.x << " " << p.y;
      EXPECT_EQ(shared, !onBorder) << p.x << " " << p.y;
      (onBorder ? border : inner)++;
    } while (el.IterElemP(t));
  }
  EXPECT_EQ(inner, 3 * 4);
  EXPECT_EQ(border, 8 * 4 - 12);
}

TEST_F(QuadUvT, AMapTheSourceLacksBuildsNothing) {
  Nurbs<double> src;
  AddQuadLayer(src, 4);
  QuadUvNurbs r(src, LeftPicks(), 1, false, Vec2<double>(1, 1), false, false, false, false);
  EXPECT_EQ(r.elems.count, 0);
  EXPECT_EQ(r.replaced.count, 0);
}

TEST(QuadUvServer, ActivationAndAPanelThatStoresOnly) {
  memhost::Module module;
  memhost::Host host;
  ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
  host.SetLayers(1, {1});
  const memhost::Server* s = module.Find("MENU_KELBO2018_QuadUv");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->activate, nullptr);  // the module enters it through the build gate
  st_LWToolFuncs f{};
  st_LWMeshEditTool r{};
  r.tools = &f;
  EXPECT_EQ(s->activate(3, &memhost::Host::Global, &r, nullptr), 1);
  memhost::ToolSession t(host, module, "MENU_KELBO2018_QuadUv", HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  void* inst = t.record.instance;
  int on = 1, three = 3, off = 0;
  EXPECT_EQ(SetQuadUv(inst, 0x8418, &on), 2);
  EXPECT_EQ(GetQuadUv(inst, 0x8412), nullptr);  // "U Size" empty while stretched
  EXPECT_NE(GetQuadUv(inst, 0x8413), nullptr);
  EXPECT_EQ(SetQuadUv(inst, 0x8011, &three), 2);
  EXPECT_EQ(QuadUVOptTag(QuadUVOpt::TAG_ORIENT_HV)->Int(), 1);
  EXPECT_EQ(SetQuadUv(inst, 0x9999, &on), 0);
  EXPECT_EQ(SetQuadUv(inst, 0x8418, &off), 2);
  EXPECT_EQ(SetQuadUv(inst, 0x8011, &off), 2);
  // The vault button has no case to save: the result makes none.
  QuadUvSaveToValutFnc(nullptr, 0);
  EXPECT_EQ(host.Failures(), "");
}

// The server driven by the stand-in host in the top view on a layer of 5 x 2 unit quads in the
// X-Z plane, seeded with point values of "old" on every point and surfaces S1 and S2; the left
// 4 x 2 quads are clicked into one grid, the column at x 4 to 5 shares the grid's border.
class QuadUvServerBuild : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  st_GCoreVertex* pnt[6][3] = {};
  std::vector<st_GCorePolygon*> grid, outside;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    host.AddSurface("S1");
    host.AddSurface("S2");
    const int old = host.AddVMap(LW_TXUV, "old", 2);
    for (int x = 0; x <= 5; ++x)
      for (int z = 0; z <= 2; ++z) {
        pnt[x][z] = host.AddPoint(x, 0, z);
        host.SetValue(pnt[x][z], old, {7, 7});
      }
    for (int x = 0; x < 5; ++x)
      for (int z = 0; z < 2; ++z)
        (x < 4 ? grid : outside)
            .push_back(host.AddPolygon(LW_FACE, {pnt[x][z], pnt[x + 1][z], pnt[x + 1][z + 1], pnt[x][z + 1]}, "S1"));
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), "") << "the stand-in noted a misuse"; }

  // A corner's value: the polygon's own, else the point's; empty when neither.
  std::vector<float> ValueAt(const memhost::Polygon& pol, st_GCoreVertex* v, int map) {
    auto own = host.object().Values(pol).find({map, v});
    if (own != host.object().Values(pol).end()) return own->second;
    auto shared = host.object().Values(*host.PointOf(v)).find(map);
    return shared != host.object().Values(*host.PointOf(v)).end() ? shared->second : std::vector<float>();
  }
};

TEST_F(QuadUvServerBuild, ClickedGridGetsItsUvsAndTheNeighbourKeepsItsOwn) {
  struct Case {
    const char* name;
    const char* map;  // the current map
    int surface;      // the chosen surface with Apply on; -1: Apply off
  };
  const Case cases[] = {
      {"the object's map, the chosen surface applied", "old", 1},
      {"a map the object lacks is made", "new", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.textureMap = c.map;
    {
      memhost::ToolSession t(host, module, "MENU_KELBO2018_QuadUv");
      ASSERT_EQ(t.activateResult, 0);
      memhost::XPanel* p = t.Panel();
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(p->SetInt(0x8401, c.surface >= 0), 2);
      if (c.surface >= 0) ASSERT_EQ(p->SetInt(0x8402, c.surface), 2);
      for (unsigned long id : {0x8418ul, 0x8419ul, 0x8011ul, 0x8012ul, 0x8013ul}) ASSERT_EQ(p->SetInt(id, 0), 2);
      ASSERT_EQ(p->SetFloat(0x8412, 1), 2);
      ASSERT_EQ(p->SetFloat(0x8413, 1), 2);
      // A click on a quad next to the grid grows it by the whole row or column.
      for (const auto& [x, z] : {std::pair{0, 0}, {0, 1}, {1, 0}, {2, 0}, {3, 0}}) {
        const double at[3] = {x + 0.5, 0, z + 0.5};
        t.Down(at);
        t.Up(at);
      }
      const QuadZone* zone = QuadUv_lw_plugin.tool.object ? QuadUv_lw_plugin.tool.object->OnlyZone() : nullptr;
      ASSERT_NE(zone, nullptr);
      ASSERT_EQ(zone->grid.nU * zone->grid.nV, 8);
      ASSERT_NE(QuadUv_lw_plugin.drawn.object, nullptr);
      // The vault button after a build: the result makes no case, so no name is asked.
      const size_t panels = host.xpanels.size();
      QuadUvSaveToValutFnc(nullptr, 0);
      EXPECT_EQ(host.xpanels.size(), panels);
      // Select all hands every quad of the layer to the grid; what was written stays (below).
      QuadUvSelectAllEditToolFnc(nullptr, 0);
      const QuadZone* all = QuadUv_lw_plugin.tool.object->OnlyZone();
      ASSERT_NE(all, nullptr);
      EXPECT_EQ(all->grid.nU * all->grid.nV, 10);
      t.End(1);
    }

    const int map = host.object().FindVMap(LW_TXUV, c.map);
    ASSERT_GE(map, 0);
    const int old = host.object().FindVMap(LW_TXUV, "old");
    for (st_GCorePolygon* id : grid) EXPECT_EQ(host.PolygonOf(id), nullptr) << "the grid is written anew";
    for (st_GCorePolygon* id : outside) {
      const memhost::Polygon* pol = host.PolygonOf(id);
      ASSERT_NE(pol, nullptr);
      for (st_GCoreVertex* v : pol->points) {
        ASSERT_NE(host.PointOf(v), nullptr) << "a point the neighbour uses is gone";
        EXPECT_EQ(ValueAt(*pol, v, old), (std::vector<float>{7, 7}));
        if (map != old) EXPECT_EQ(ValueAt(*pol, v, map), std::vector<float>()) << "no value of the new map";
      }
    }
    std::set<const memhost::Polygon*> before;
    for (st_GCorePolygon* id : outside) before.insert(host.PolygonOf(id));
    int made = 0;
    double uMax = 0, vMax = 0;
    for (const memhost::Polygon* pol : host.LivePolygons(0)) {
      if (before.count(pol)) continue;
      ++made;
      EXPECT_STREQ(pol->surface, c.surface >= 0 ? "S2" : "S1");
      for (st_GCoreVertex* v : pol->points) {
        const double* pos = host.PointOf(v)->pos;
        const std::vector<float> uv = ValueAt(*pol, v, map);
        ASSERT_EQ(uv.size(), 2u);
        // U spans the grid's 4 along X and V its 2 along Z, forward or mirrored.
        EXPECT_TRUE(uv[0] == float(pos[0]) || uv[0] == float(4 - pos[0])) << pos[0] << " " << uv[0];
        EXPECT_TRUE(uv[1] == float(pos[2]) || uv[1] == float(2 - pos[2])) << pos[2] << " " << uv[1];
        uMax = std::max(uMax, double(uv[0]));
        vMax = std::max(vMax, double(uv[1]));
      }
    }
    EXPECT_EQ(made, 8);
    EXPECT_EQ(uMax, 4);
    EXPECT_EQ(vMax, 2);
    while (host.Undo()) {
    }
  }
}

}  // namespace quad_uv_test
