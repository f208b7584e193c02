// The "Reduce" server: a straight polyline merged into one line, two selected coplanar quads
// into one, an unselected quad untouched, the angle never negative, nothing after the end.
#include "tools/edit/ReduceTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/tools/edit/EditToolFixture.h"

namespace reduce_tool_test {

namespace {

using namespace edit_tool_fixture;
constexpr const char* kServer = "MENU_KELBO2018_Reduce";

class ReduceServer : public EditServer {
 protected:
  st_GCorePolygon* aside = nullptr;

  void SetUp() override {
    EditServer::SetUp();
    Curs c;
    c.AddPolyLine(doctest::PtList({V3(0, 0, 3), V3(1, 0, 3), V3(2, 0, 3), V3(3, 0, 3)}), false, -1, 1);
    doctest::InLayerEdit(host, [&](LwElements& s) { s.WriteCurs(c.curves, *c.points, nullptr); });
    // The two quads share the points of their common edge.
    std::vector<st_GCoreVertex*> p;
    for (double x : {0, 1, 2})
      for (double z : {0, 1}) p.push_back(host.AddPoint(x, 0, z));
    for (int q : {0, 2}) {
      st_GCorePolygon* f = host.AddPolygon(HS_FACE, {p[q], p[q + 2], p[q + 3], p[q + 1]});
      host.SelectPolygon(f, true);
    }
    aside = AddFace({V3(5, 0, 0), V3(6, 0, 0), V3(6, 0, 1), V3(5, 0, 1)}, false);
  }
  void TearDown() override {
    options.object->d1360 = 0.01;
    EditServer::TearDown();
  }
};

TEST_F(ReduceServer, MergesTheSelectedQuadsAndEveryStraightCurve) {
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    EXPECT_EQ(t.funcs.up, nullptr);
    t.End(1);
  }
  Curs back;
  ReadCurs(back);
  ASSERT_EQ(back.curves.count, 1);
  ASSERT_EQ(back.C(0).segs.count, 1);
  // The two quads are one over the outer corners; the one aside is untouched.
  std::vector<std::vector<double>> merged;
  for (const memhost::Polygon* f : host.LivePolygons(0)) {
    if (f->type != HS_FACE || f->id == aside) continue;
    std::vector<double> xz;
    for (st_GCoreVertex* v : f->points) xz.push_back(host.PointOf(v)->pos[0] * 10 + host.PointOf(v)->pos[2]);
    std::sort(xz.begin(), xz.end());
    merged.push_back(xz);
  }
  EXPECT_EQ(merged, (std::vector<std::vector<double>>{{0, 1, 20, 21}}));
  EXPECT_TRUE(host.PolygonOf(aside)->alive);
  // The shared edge's points went with it.
  for (const memhost::Point* p : host.LivePoints(0)) EXPECT_FALSE(p->pos[0] == 1 && p->pos[2] != 3);
}

TEST_F(ReduceServer, AngleIsNeverNegativeAndNothingHappensAfterTheEnd) {
  memhost::ToolSession t(host, module, kServer);
  t.End(1);
  const size_t polygons = host.LivePolygons(0).size();
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->SetFloat(0x8000, -1), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetFloat(0x8000).value_or(-1), 0);
  EXPECT_EQ(host.LivePolygons(0).size(), polygons);
}

}  // namespace

}  // namespace reduce_tool_test
