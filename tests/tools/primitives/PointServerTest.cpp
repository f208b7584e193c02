// The point tool server driven by the stand-in host: a press on a curve splits it, on a polygon
// edge adds the point to the polygon, in empty space writes a lone point; the panel's position.
#include "tools/primitives/PointServer.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/LayerFixture.h"
#include "document/LwScene.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tools/framework/PointTool.h"
#include "view/Hnd.h"

namespace point_server_test {

// Clicks once with the point tool and checks what the host layer holds after the edit is kept.
// What lies under the click decides the result: a curve is replaced by two, a polygon gains a
// vertex, and empty space gains a point. A last test keeps its session open to follow one point
// from before the press, through a typed position and a draw, to the end of the edit. Layers are
// prepared before the session starts, so the tool meets existing geometry.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_PointTool";

// The session keeps the server's data as an untyped instance pointer; this gives the tests its
// real type.
st_PointData& Rec(memhost::ToolSession& t) { return *static_cast<st_PointData*>(t.record.instance); }

bool Near(const V3& a, const V3& b) { return (a - b).Length() < 1e-9; }

class PointServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  V3 Pos(const memhost::Polygon& p, size_t k) {
    const memhost::Point* q = host.PointOf(p.points[k]);
    // A point the host no longer knows becomes a position far from the test geometry, so a
    // comparison fails instead of a null being dereferenced.
    return q ? V3(q->pos[0], q->pos[1], q->pos[2]) : V3(1e9, 1e9, 1e9);
  }
  // Presses at p, then keeps the edit.
  void PressAndEnd(const V3& p) {
    memhost::ToolSession t(host, module, kServer);
    // On a failed activation this returns without a press, and the caller's checks then meet the
    // unchanged layer.
    ASSERT_EQ(t.activateResult, 0);
    const double at[3] = {p.x, p.y, p.z};
    t.Down(at);
    t.Up(at);
    t.End(1);
  }
};

TEST_F(PointServer, PressOnALineCurveSplitsIt) {
  // The curve is written by the program's own curve code in a separate edit. The false makes the
  // polyline open, so it has two ends and one click inside it yields two pieces.
  doctest::InLayerEdit(host, [](LwElements& s) {
    Curs c;
    VectorArray<V3, double> pts;
    for (const V3& p : {V3(0, 0, 0), V3(4, 0, 0)}) pts.Add(p, 2);
    c.AddPolyLine(pts, false, -1, 1);
    s.WriteCurs(c.curves, *c.points, nullptr);
  });
  ASSERT_EQ(host.LivePolygons(0).size(), 1u);
  // The id is taken before the press, because afterwards it is the means to tell a new curve from
  // the old one.
  const st_GCorePolygon* old = host.LivePolygons(0)[0]->id;
  PressAndEnd(V3(2, 0, 0));
  // Two curves meeting at the point.
  std::vector<const memhost::Polygon*> curves = host.LivePolygons(0);
  ASSERT_EQ(curves.size(), 2u) << host.Dump();
  // Each match of a curve point with the click adds one. Two curves that each end at (2, 0, 0)
  // give 2; a gap at the split would give less.
  int meets = 0;
  for (const memhost::Polygon* c : curves) {
    EXPECT_EQ(c->type, LW_CUR2);
    EXPECT_NE(c->id, old) << "the split curve is gone";
    for (size_t k = 0; k < c->points.size(); ++k) meets += Near(Pos(*c, k), V3(2, 0, 0));
  }
  EXPECT_EQ(meets, 2) << "both pieces reach the point\n" << host.Dump();
}

TEST_F(PointServer, PressOnAPolygonEdgeAddsTheVertex) {
  std::vector<st_GCoreVertex*> v;
  for (const V3& p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, -4), V3(0, 0, -4)}) v.push_back(host.AddPoint(p.x, p.y, p.z));
  host.AddPolygon(HS_FACE, v);
  // The click is the middle of the edge from (0, 0, 0) to (4, 0, 0), away from both corners.
  PressAndEnd(V3(2, 0, 0));
  const std::vector<const memhost::Polygon*> pols = host.LivePolygons(0);
  ASSERT_EQ(pols.size(), 1u) << host.Dump();
  const memhost::Polygon& f = *pols[0];
  ASSERT_EQ(f.points.size(), 5u) << host.Dump();
  // 5 is one past the last index and means that no vertex lies at the click.
  size_t at = 5;
  for (size_t k = 0; k < 5; ++k)
    if (Near(Pos(f, k), V3(2, 0, 0))) at = k;
  ASSERT_LT(at, 5u);
  // Adding 4 modulo 5 steps back one vertex and adding 1 steps forward. With the new vertex at 0
  // its neighbours are 4 and 1. Both windings are accepted, as the order of the face is not at
  // issue here.
  const V3 a = Pos(f, (at + 4) % 5), b = Pos(f, (at + 1) % 5);
  EXPECT_TRUE((Near(a, V3(0, 0, 0)) && Near(b, V3(4, 0, 0))) || (Near(a, V3(4, 0, 0)) && Near(b, V3(0, 0, 0))))
      << host.Dump();
}

TEST_F(PointServer, PressInEmptySpaceWritesALonePoint) {
  PressAndEnd(V3(10, 0, 10));
  EXPECT_TRUE(host.LivePolygons(0).empty());
  const std::vector<const memhost::Point*> pts = host.LivePoints(0);
  ASSERT_EQ(pts.size(), 1u) << host.Dump();
  EXPECT_TRUE(Near(V3(pts[0]->pos[0], pts[0]->pos[1], pts[0]->pos[2]), V3(10, 0, 10)));
}

TEST_F(PointServer, PanelPositionAndEnd) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  st_PointData& d = Rec(t);
  EXPECT_EQ(lw_scene.object->snap.Obj(), d.snap) << "the scene snaps with the engine over the snap store";
  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->Get3(0x8000).has_value()) << "no position before the first press";
  // Notes whether the layer already had a point, so the final count is relative to it.
  const int before = host.LivePoints(0).empty() ? 0 : 1;
  d.test = 0;
  // Called directly with a null value while the tool has no point. The id still counts as handled,
  // with 2 as the answer, and test and redraw are raised, yet no point comes into being.
  EXPECT_EQ(SetPoint(&d, 0x8000, nullptr), 2);
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(d.redraw, 1);
  EXPECT_EQ(d.tool->point.object, nullptr) << "typing before the first press moves nothing";
  // An id the tool does not have: get gives null and set gives 0, in contrast to the 2 above.
  EXPECT_EQ(GetPoint(&d, 0x8001), nullptr);
  EXPECT_EQ(SetPoint(&d, 0x8001, nullptr), 0);

  // The press at (1, 0, -1) and the typed (3, 0, -2) differ in x and z, so the last check can tell
  // which of them reached the layer.
  const double at[3] = {1, 0, -1};
  t.Down(at);
  t.Up(at);
  ASSERT_NE(d.tool->point.object, nullptr);
  ASSERT_EQ(panel->Set3(0x8000, 3, 0, -2), 2);
  const auto got = panel->Get3(0x8000);
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(Near(V3((*got)[0], (*got)[1], (*got)[2]), V3(3, 0, -2)));

  // The draw marks the point with a cross.
  t.Pump();
  EXPECT_GE(t.draws, 1);
  EXPECT_FALSE(t.lastDraw.empty());

  t.End(1);
  EXPECT_EQ(d.tool->point.object, nullptr) << "the end drops the point";
  EXPECT_EQ(d.layerIn->polIds.count, 0);
  const std::vector<const memhost::Point*> pts = host.LivePoints(0);
  // One point more than before: moving it through the panel must not leave the pressed position
  // behind as a second one.
  ASSERT_EQ(pts.size(), size_t(before + 1)) << host.Dump();
  EXPECT_TRUE(Near(V3(pts[0]->pos[0], pts[0]->pos[1], pts[0]->pos[2]), V3(3, 0, -2))) << host.Dump();
}

}  // namespace

}  // namespace point_server_test
