// The "Freeze Nurbs" tool in the stand-in host.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/Curs.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/BuildGate.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/ids.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/FreezeNurbsTool.h"
#include "support/MemoryRoom.h"

namespace freeze_nurbs_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

constexpr const char* kServer = "MENU_KELBO2018_FreezeNurbsTool";
constexpr unsigned long ID_DIVISIONS = 0x8405;

class FreezeNurbs : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  LwGlobalFunc oldGlobal = nullptr;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    oldGlobal = globalm;
    globalm = &memhost::Host::Global;
    SetDivisions(8);
  }
  void TearDown() override {
    globalm = oldGlobal;
    EXPECT_EQ(host.Failures(), "");
  }

  // The options record's division count, as the next activation loads it.
  void SetDivisions(int n) {
    LoadOptions(options, g_opt);
    ASSERT_NE(options.object, nullptr);
    options.object->i1400 = n;
    SaveOptions(options, g_opt);
  }

  // Writes through the program's own writers in one kept edit and selects what was written.
  template <class Write>
  void Seed(Write write) {
    memhost::Edit* edit = host.BeginEdit(0, false);
    ASSERT_NE(edit, nullptr);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    std::vector<st_GCorePolygon*> made;
    write(store, made);
    host.CommitEdit(edit);
    for (st_GCorePolygon* p : made) {
      ASSERT_NE(p, nullptr);
      host.SelectPolygon(p, true);
    }
  }
  // Two single-span bicubic patches side by side along X, sharing the column x = 3.
  void TwoPatches() {
    Seed([](LwElements& store, std::vector<st_GCorePolygon*>& made) {
      Points<double> pts;
      int id[7][4];
      for (int u = 0; u < 7; ++u)
        for (int v = 0; v < 4; ++v) id[u][v] = pts.AddNewPoint(Vec3<double>(u, (u + v) % 2 * 0.25, v), 32);
      for (int first : {0, 3}) {
        DynamicGrid<int> g;
        EXPECT_TRUE(g.Alloc(4, 4));
        for (int u = 0; u < 4; ++u)
          for (int v = 0; v < 4; ++v) g[u][v] = id[first + u][v];
        NSurf s(pts);
        ASSERT_TRUE(s.surf.object->AllocGrid(g, nullptr));
        s.surf.object->AllocEdg();
        made.push_back(store.WriteNSurf(pts, s));
      }
    });
  }
  // One patch of n x n control points, their heights alternating.
  void Patch(int n) {
    Seed([n](LwElements& store, std::vector<st_GCorePolygon*>& made) {
      Points<double> pts;
      DynamicGrid<int> g;
      EXPECT_TRUE(g.Alloc(n, n));
      for (int u = 0; u < n; ++u)
        for (int v = 0; v < n; ++v) g[u][v] = pts.AddNewPoint(Vec3<double>(u, (u + v) % 2 * 0.25, v), n * n);
      NSurf s(pts);
      ASSERT_TRUE(s.surf.object->AllocGrid(g, nullptr));
      s.surf.object->AllocEdg();
      made.push_back(store.WriteNSurf(pts, s));
    });
  }
  // A curve through the points: a polyline, or one cubic segment over four control points.
  void Curve(const std::vector<std::array<double, 3>>& at, bool cubic) {
    Seed([&](LwElements& store, std::vector<st_GCorePolygon*>& made) {
      Curs curves;
      VectorArray<Vec3<double>, double> pts;
      for (const auto& p : at) pts.Add(Vec3<double>(p[0], p[1], p[2]), 8);
      const int c = cubic ? curves.AddNCur2(pts, nullptr, 3, false, 1, 4) : curves.AddPolyLine(pts, false, 1, 4);
      ASSERT_GE(c, 0);
      made.push_back(store.DrawNCur2(*curves.points, curves.C(c)));
    });
  }
  std::vector<const memhost::Polygon*> Live(uint32_t type) {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == type) out.push_back(p);
    return out;
  }
  size_t PointsOf(const std::vector<const memhost::Polygon*>& pols) {
    std::set<st_GCoreVertex*> ids;
    for (const memhost::Polygon* p : pols) ids.insert(p->points.begin(), p->points.end());
    return ids.size();
  }
};

TEST_F(FreezeNurbs, PatchesBecomeQuadsOnSharedPointsAtActivation) {
  TwoPatches();
  ASSERT_EQ(Live(HS_WSUR).size(), 2u);
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_TRUE(t.Active());
    EXPECT_GE(t.builds, 1);
    t.End(1);
  }
  EXPECT_TRUE(Live(HS_WSUR).empty());
  // Each patch becomes k x k quads, k a multiple of the divisions; the shared edge's k + 1
  // points are written once.
  const auto quads = Live(HS_FACE);
  for (const memhost::Polygon* q : quads) EXPECT_EQ(q->points.size(), 4u);
  size_t k = 1;
  while (2 * k * k < quads.size()) ++k;
  ASSERT_EQ(quads.size(), 2 * k * k);
  EXPECT_EQ(k % 8, 0u);
  EXPECT_EQ(PointsOf(quads), (2 * k + 1) * (k + 1));
}

TEST_F(FreezeNurbs, CurvesBecomePolylinesAndTheRestStays) {
  Curve({{0, 0, 0}, {1, 0, 2}, {2, 0, -2}, {3, 0, 0}}, true);
  Curve({{0, 0, 5}, {1, 0, 6}, {2, 0, 5}}, false);
  std::vector<st_GCoreVertex*> q;
  for (double x : {10.0, 11.0}) q.push_back(host.AddPoint(x, 0, 0));
  q.push_back(host.AddPoint(11, 0, 1));
  st_GCorePolygon* face = host.AddPolygon(HS_FACE, q);
  host.SelectPolygon(face, true);
  const auto before = Live(HS_CUR2);
  ASSERT_EQ(before.size(), 2u);
  st_GCorePolygon* polyline = before[1]->id;
  const std::vector<st_GCoreVertex*> polylinePoints = before[1]->points;
  {
    memhost::ToolSession t(host, module, kServer);
    t.End(1);
  }
  const auto after = Live(HS_CUR2);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0]->id, polyline);
  EXPECT_EQ(after[0]->points, polylinePoints);
  // Sampled at the divisions of each of its three control intervals.
  EXPECT_EQ(PointsOf({after[1]}), 3u * 8 + 1);
  const memhost::Polygon* kept = host.PolygonOf(face);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->alive);
  EXPECT_EQ(kept->points, q);
}

TEST_F(FreezeNurbs, DivisionsAreKeptInRange) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, HS_XPANEL_VIEW);
  const struct {
    int typed, stored;
  } table[] = {{0, 1}, {-7, 1}, {5000, 1024}, {16, 16}};
  for (const auto& row : table) {
    int v = row.typed;
    EXPECT_EQ(p->set(p->inst, ID_DIVISIONS, &v), HS_XPRC_DRAW) << row.typed;
    EXPECT_EQ(p->GetInt(ID_DIVISIONS), row.stored) << row.typed;
  }
  int v = 3;
  EXPECT_EQ(p->set(p->inst, 0x8000, &v), HS_XPRC_NONE);
  EXPECT_EQ(p->get(p->inst, 0x8000), nullptr);
  t.End(0);
}

TEST_F(FreezeNurbs, OutOfRangeRecordCountsAreTakenIntoRange) {
  for (int stored : {0, -3, 99999}) {
    SetDivisions(stored);
    EXPECT_EQ(FreezeNurbsDivisions(), stored > 0 ? 1024 : 1) << stored;
  }
  SetDivisions(0);
  Curve({{0, 0, 0}, {1, 0, 2}, {2, 0, -2}, {3, 0, 0}}, true);
  {
    memhost::ToolSession t(host, module, kServer);
    t.End(1);
  }
  const auto after = Live(HS_CUR2);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(PointsOf({after[0]}), 3u + 1);
  SetDivisions(8);
}

// A patch of 13 x 13 cubic control points has 12 x 12 control intervals: at the most divisions
// the panel keeps, 1024, its freeze would make 1.5 x 10^8 points. Refused before anything is made,
// with the budget's message; a small count still freezes it.
TEST_F(FreezeNurbs, FreezePastTheBudgetIsRefused) {
  Patch(13);
  const struct {
    int divisions;
    bool refused;
  } cases[] = {{1000000000, true}, {1024, true}, {4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.divisions);
    SetDivisions(c.divisions);
    const std::string before = host.Dump();
    host.messages.clear();
    {
      memhost::ToolSession t(host, module, kServer);
      ASSERT_TRUE(t.Active());
      t.End(1);
    }
    int budget = 0;
    for (const memhost::MessageRecord& m : host.messages) budget += m.line1 == BuildGate::MSG_BUDGET;
    EXPECT_EQ(budget, c.refused ? 1 : 0);
    if (c.refused) {
      EXPECT_EQ(host.Dump(), before);
    } else {
      EXPECT_TRUE(Live(HS_WSUR).empty());
      EXPECT_FALSE(Live(HS_FACE).empty());
    }
  }
}

// The largest freeze of a surface of 3 x 3 control points, 2 x 2 control intervals, makes 2049 x
// 2049 points and 4 million quads: 2.5 GB in the stand-in. With 1.5 GB to spare it ends with a
// message or a finished build, never an abort where the memory runs out.
TEST_F(FreezeNurbs, TheLargestFreezeWithLittleMemoryEndsOrIsRefused) {
  Patch(3);
  SetDivisions(1024);
  const std::string before = host.Dump();
  host.messages.clear();
  bool crashed = false;
  EXPECT_TRUE(RunWithMemoryRoom(size_t(3) << 29, [&] {
    {
      memhost::ToolSession t(host, module, kServer);
      t.End(1);
    }
    bool refused = false;
    for (const memhost::MessageRecord& m : host.messages)
      refused = refused || m.line1 == BuildGate::MSG_BUDGET || m.line1 == BuildGate::MSG_MEMORY;
    if (refused) return host.Dump() == before;
    return Live(HS_WSUR).empty() && Live(HS_FACE).size() == size_t(2048) * 2048;
  }, crashed));
  EXPECT_FALSE(crashed);
  SetDivisions(8);
}

}  // namespace freeze_nurbs_tool_test
