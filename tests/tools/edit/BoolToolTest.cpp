// The "Bool" server in the top view: volume booleans of two overlapping boxes by a press on the
// second, and the mode a damaged operation value reaches the kernel with.
#include "tools/edit/BoolTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "tests/tools/edit/EditToolFixture.h"

namespace bool_tool_test {

namespace {

using namespace edit_tool_fixture;
constexpr const char* kServer = "MENU_KELBO2018_BoolTool";

TEST(BoolToolMode, EveryStoredOperationReachesAddSubOrInt) {
  const std::pair<int, e_RTBOOL> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 2}, {-7, 3}, {-1, 3}};
  for (auto [v, mode] : cases) EXPECT_EQ(BoolToolMode(v), mode) << v;
}

class BoolServer : public EditServer {
 protected:
  void SetUp() override {
    EditServer::SetUp();
    for (auto* f : doctest::AddLayerBox(host, V3(0, 0, 0), V3(2, 2, 2))) host.SelectPolygon(f, true);
    for (auto* f : doctest::AddLayerBox(host, V3(1, 1, 1), V3(3, 3, 3))) host.SelectPolygon(f, true);
    bool closed = false;
    outward = Volume(closed) < 0 ? -1 : 1;
  }
  void TearDown() override {
    OPTIONS& o = *options.object;
    o.i1228 = 0, o.i1232 = 0, o.i1236 = 1, o.i1240 = 1;
    EditServer::TearDown();
  }
  // One press on B where A does not lie under it, with the operation and "keep cut object".
  void PressOnB(int operation, int keep) {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    // The activation loaded the options: the press works with these.
    OPTIONS& o = *options.object;
    o.i1228 = operation, o.i1232 = keep, o.i1236 = 0, o.i1240 = 1;
    const double at[3] = {2.95, 3, 2.5};
    t.Down(at);
    t.Up(at);
    t.End(1);
  }
  // Volume of the layer's faces by the divergence theorem, and whether every edge is used
  // exactly twice, in opposite directions.
  double Volume(bool& closed) {
    double v = 0;
    std::map<std::pair<const void*, const void*>, int> uses;
    for (const memhost::Polygon* p : host.LivePolygons(0)) {
      if (p->type != HS_FACE) continue;
      const size_t n = p->points.size();
      auto pos = [&](size_t i) {
        const double* q = host.PointOf(p->points[i % n])->pos;
        return V3(q[0], q[1], q[2]);
      };
      for (size_t i = 1; i + 1 < n; ++i) v += pos(0).Dot(V3::CrossRight(pos(i), pos(i + 1))) / 6;
      for (size_t i = 0; i < n; ++i) ++uses[{p->points[i], p->points[(i + 1) % n]}];
    }
    closed = true;
    for (auto& [e, k] : uses) {
      auto back = uses.find({e.second, e.first});
      if (k != 1 || back == uses.end() || back->second != 1) closed = false;
    }
    return v * outward;
  }
  double outward = 1;  // the sign that makes the untouched boxes' volume positive
};

TEST_F(BoolServer, SubLeavesTheDifference) {
  PressOnB(1, 0);
  bool closed = false;
  EXPECT_NEAR(Volume(closed), 7, 1e-9);
  EXPECT_TRUE(closed);
}

TEST_F(BoolServer, SubKeepingTheCutObjectAlsoLeavesB) {
  PressOnB(1, 1);
  bool closed = false;
  EXPECT_NEAR(Volume(closed), 15, 1e-9);
  EXPECT_TRUE(closed);
}

TEST_F(BoolServer, AddLeavesTheUnion) {
  PressOnB(0, 0);
  bool closed = false;
  EXPECT_NEAR(Volume(closed), 15, 1e-9);
  EXPECT_TRUE(closed);
}

TEST_F(BoolServer, DamagedOperationsRunAddAndInt) {
  PressOnB(-7, 0);
  bool closed = false;
  EXPECT_NEAR(Volume(closed), 1, 1e-9);
  EXPECT_TRUE(closed);
}

TEST_F(BoolServer, ABuildWithoutAPressWritesNothing) {
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->Get(0x8002).has_value());
  p->SetInt(0x8407, 1);
  EXPECT_EQ(p->GetInt(0x8002), 0);
  t.End(1);
  bool closed = false;
  EXPECT_NEAR(Volume(closed), 16, 1e-9);
  EXPECT_EQ(Count(HS_FACE), 12u);
}

// A closed square curve in the X-Z plane from corner (x0, z0) to (x1, z1).
void AddSquare(Curs& c, double x0, double z0, double x1, double z1) {
  c.AddPolyLine(doctest::PtList({V3(x0, 0, z0), V3(x1, 0, z0), V3(x1, 0, z1), V3(x0, 0, z1)}), true, -1, 1);
}

// Squares A (0,0)-(2,2) and B (1,1)-(3,3) in the X-Z plane, a press on B's edge where A is not,
// each operation on a layer of its own: "add" and "sub" leave one closed curve of the union's or
// the difference's area, "int" both squares cut at their two crossings, every piece kept.
TEST(BoolCurves, APressOnBCombinesTheSquares) {
  struct Case {
    int operation;
    int curves;
    double area;  // of the one closed curve; 0: pieces
  };
  const Case cases[] = {{0, 1, 7}, {1, 1, 3}, {2, 4, 0}};
  memhost::Module module;
  ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
  memhost::Host host;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(cases[k].operation);
    host.SetLayers(3, {k + 1}, {});
    Curs c;
    AddSquare(c, 0, 0, 2, 2);
    AddSquare(c, 1, 1, 3, 3);
    doctest::InLayerEdit(host, [&](LwElements& s) { s.WriteCurs(c.curves, *c.points, nullptr); });
    for (const memhost::Polygon* p : host.LivePolygons(k)) host.SelectPolygon(p->id, true);
    {
      memhost::ToolSession t(host, module, kServer);
      ASSERT_EQ(t.activateResult, 0);
      OPTIONS& o = *options.object;
      o.i1228 = cases[k].operation, o.i1232 = 0, o.i1236 = 1, o.i1240 = 1;
      const double at[3] = {3, 0, 2.5};
      t.Down(at);
      t.Up(at);
      t.End(1);
    }
    Curs back;
    doctest::InLayerEdit(host, [&](LwElements& s) { back.AllocCurs(s); });
    ASSERT_EQ(back.curves.count, cases[k].curves);
    if (cases[k].area > 0) {
      EXPECT_TRUE(back.C(0).closed);
      EXPECT_NEAR(std::fabs(AreaXZ(back.C(0))), cases[k].area, 1e-9);
    } else {
      EXPECT_NEAR(doctest::CursLength(back), 16, 1e-9);
    }
  }
  options.object->i1228 = 0;
  EXPECT_EQ(host.Failures(), "");
}

// Curves on A's bottom face, under B too, and both switches on: the press combines the curves and
// leaves the boxes whole.
TEST_F(BoolServer, APressOnACurveRunsOnlyTheCurveBoolean) {
  Curs c;
  AddSquare(c, 0.2, 0.2, 1.2, 1.2);
  AddSquare(c, 0.7, 0.7, 1.7, 1.7);
  PutCurs(c);
  {
    memhost::ToolSession t(host, module, kServer);
    OPTIONS& o = *options.object;
    o.i1228 = 0, o.i1232 = 0, o.i1236 = 1, o.i1240 = 1;
    const double at[3] = {1.7, 0, 1.5};
    t.Down(at);
    t.Up(at);
    t.End(1);
  }
  Curs back;
  ReadCurs(back);
  ASSERT_EQ(back.curves.count, 1);
  EXPECT_NEAR(std::fabs(AreaXZ(back.C(0))), 1.75, 1e-9);
  bool closed = false;
  EXPECT_NEAR(Volume(closed), 16, 1e-9);
  EXPECT_EQ(Count(HS_FACE), 12u);
}

}  // namespace

}  // namespace bool_tool_test
