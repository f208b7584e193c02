// The line, arc, spiral and edge stair servers driven by the stand-in host: activation, the
// stair a drawn chain writes, the arc and spiral limits, and the edge stair's picks and edits.
#include "tools/stairs/StairServers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "tools/construction/NetTool.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

namespace stair_tools_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

using V3 = Vec3<double>;
constexpr const char* kLine = "MENU_KELBO2018_LineStairTool";
constexpr const char* kArc = "MENU_KELBO2018_ArcStairTool";
constexpr const char* kSpiral = "MENU_KELBO2018_SpiralStairTool";
constexpr const char* kEdge = "MENU_KELBO2018_EdgToStair";

class StairTools : public ::testing::Test {
 protected:
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host->SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host->Failures(), ""); }

  std::vector<const memhost::Polygon*> Faces() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host->LivePolygons(0))
      if (p->type == LW_FACE) out.push_back(p);
    return out;
  }
  V3 At(st_GCoreVertex* id) {
    const memhost::Point* q = host->PointOf(id);
    return V3(q->pos[0], q->pos[1], q->pos[2]);
  }
  // Signed volume by the right-hand rule: positive when the faces point outward.
  double Volume() {
    double v = 0;
    for (const memhost::Polygon* f : Faces())
      for (size_t i = 1; i + 1 < f->points.size(); ++i)
        v += At(f->points[0]).Dot(V3::CrossRight(At(f->points[i]), At(f->points[i + 1]))) / 6;
    return v;
  }
  // Every edge between two positions is walked once each way: a closed, consistently turned skin.
  bool Closed() {
    using Key = std::tuple<long, long, long>;
    const auto key = [](const V3& p) {
      return Key(std::lround(p.x * 1e6), std::lround(p.y * 1e6), std::lround(p.z * 1e6));
    };
    std::map<std::pair<Key, Key>, int> walks;
    for (const memhost::Polygon* f : Faces())
      for (size_t i = 0; i < f->points.size(); ++i)
        ++walks[{key(At(f->points[i])), key(At(f->points[(i + 1) % f->points.size()]))}];
    for (const auto& [edge, n] : walks) {
      const auto back = walks.find({edge.second, edge.first});
      if (n != 1 || back == walks.end() || back->second != 1) return false;
    }
    return !walks.empty();
  }
  BBox<double> Box() {
    BBox<double> b;
    b.SetAccumStart();
    for (const memhost::Point* p : host->LivePoints(0)) b.AddPnt(V3(p->pos[0], p->pos[1], p->pos[2]));
    return b;
  }
  static void Click(memhost::ToolSession& t, V3 a) {
    const double p[3] = {a.x, a.y, a.z};
    t.Down(p);
    t.Up(p);
  }
  static StepsOpt& Steps() { return *StairOptCell<StepsOpt>("Steps"); }
  static StairsOpt& Stairs() { return *StairOptCell<StairsOpt>("Stairs"); }
};

TEST_F(StairTools, OnlyVersionFourActivates) {
  for (const char* server : {kLine, kArc, kSpiral, kEdge})
    for (int version : {3, 4, 5}) {
      memhost::ToolSession t(*host, module, server, version);
      EXPECT_EQ(t.activateResult, version == 4 ? 0 : 1) << server << " " << version;
      if (version == 4) {
        EXPECT_EQ(t.tests.empty() ? -1 : t.tests.front(), 1) << server;
        t.End(0);
      }
    }
  EXPECT_TRUE(host->LivePolygons(0).empty());
}

TEST_F(StairTools, LineStairIsAClosedFlightAlongTheChain) {
  memhost::ToolSession t(*host, module, kLine);
  ASSERT_EQ(t.activateResult, 0);
  Click(t, V3(0, 0, 0));
  Click(t, V3(3, 0, 0));
  ASSERT_FALSE(Faces().empty());
  EXPECT_TRUE(Closed());
  EXPECT_NEAR(Volume(), 3 * 1 * 0.15 * 11 / 2.0, 1e-9);
  const BBox<double> b = Box();
  EXPECT_NEAR(b.min.x, 0, 1e-9);
  EXPECT_NEAR(b.max.x, 3, 1e-9);
  EXPECT_NEAR(b.max.y, 1.5, 1e-9);
  EXPECT_NEAR(b.max.z - b.min.z, 1, 1e-9);
  EXPECT_NEAR(b.max.z, 0, 1e-9) << "the left of a chain running along +x, seen from above";
  t.End(1);
}

}  // namespace stair_tools_test
