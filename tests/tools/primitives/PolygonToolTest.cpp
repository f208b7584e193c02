// The polygon tool server driven by the stand-in host: a face from a chain beside a selected quad,
// with and without the weld, turned to face the view, and the two-point chain.
#include "tools/primitives/PolygonTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "cells/Tag.h"
#include "document/LayerFixture.h"
#include "document/LwScene.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tools/framework/PrimOpt.h"
#include "view/Ucs.h"

namespace polygon_tool_test {

// Clicks a triangle against a selected quad and checks which points and polygons the host holds
// afterwards. The fixture makes the quad with a surface and a part tag, so a test can tell an
// untouched quad from one that was written again. One helper sets the weld and align switches
// before the clicks and keeps the edit; two tests run their own session to look at the chain, the
// drawing or the scene in between. Expected counts follow from four quad points, three clicks and
// two shared positions.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_PolygonTool";
constexpr unsigned long ID_JOIN = 0x8001, ID_ALIGN = 0x8002;

class PolygonServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  st_GCorePolygon* quad = nullptr;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    std::vector<st_GCoreVertex*> c;
    // The quad lies in the plane y = 0, and its side from (2, 0, 0) to (2, 0, -2) is where the
    // triangles will touch it.
    for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2), V3(0, 0, -2)}) c.push_back(host.AddPoint(p.x, p.y, p.z));
    host.AddSurface("Brick");
    quad = host.AddPolygon(HS_FACE, c, "Brick");
    host.SetTag(quad, LW_PART, "Wall");
    // Selected before a session starts, so the tool finds the quad as selected geometry when it
    // activates.
    host.SelectPolygon(quad, true);
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  static void Presses(memhost::ToolSession& t, const std::vector<V3>& pts) {
    for (const V3& p : pts) {
      const double q[3] = {p.x, p.y, p.z};
      t.Down(q);
      t.Up(q);
    }
  }
  // A session of the given switches over the chain, kept.
  void Session(int join, int align, const std::vector<V3>& pts) {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    // 2 is the answer for a handled id. Both switches are set before the first click, so no build
    // runs with values left from another test.
    ASSERT_EQ(t.Panel()->SetInt(ID_JOIN, join), 2);
    ASSERT_EQ(t.Panel()->SetInt(ID_ALIGN, align), 2);
    Presses(t, pts);
    t.End(1);
  }
  std::vector<const memhost::Polygon*> Faces() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == HS_FACE) out.push_back(p);
    return out;
  }
  V3 Pos(st_GCoreVertex* v) {
    const memhost::Point* q = host.PointOf(v);
    return V3(q->pos[0], q->pos[1], q->pos[2]);
  }
  // Newell's normal of a host face, by the right-hand rule.
  V3 Normal(const memhost::Polygon& f) {
    // The cross products of successive corners add up to a vector of twice the face's area. For
    // the triangle (2, 0, 0), (4, 0, 0), (2, 0, -2) the y parts are 0, 8 and -4, so n.y is 4 for
    // an area of 2.
    V3 n(0, 0, 0);
    for (size_t i = 0; i < f.points.size(); ++i)
      n = n + V3::CrossRight(Pos(f.points[i]), Pos(f.points[(i + 1) % f.points.size()]));
    return n;
  }
  // Finds the new face by its three points, the quad having four; null when nothing was written.
  const memhost::Polygon* Triangle() {
    for (const memhost::Polygon* f : Faces())
      if (f->points.size() == 3) return f;
    return nullptr;
  }
};

// The first and last corners coincide with the quad's corners at x = 2, so one side of the
// triangle lies on a side of the quad.
const std::vector<V3> kTriangle = {V3(2, 0, 0), V3(4, 0, 0), V3(2, 0, -2)};

// Without the weld the quad is not rewritten: it keeps its id, surface and tags.
TEST_F(PolygonServer, JoinOffLeavesTheTouchingQuadAsItIs) {
  Session(0, 0, kTriangle);
  ASSERT_TRUE(host.PolygonOf(quad)->alive) << host.Dump();
  EXPECT_STREQ(host.PolygonOf(quad)->surface, "Brick");
  EXPECT_EQ(host.PolygonOf(quad)->tags.at(LW_PART), "Wall");
  EXPECT_EQ(Faces().size(), 2u);
  // Four points of the quad and three of the triangle: the two coinciding pairs stay separate.
  EXPECT_EQ(host.LivePoints(0).size(), 7u);
  const memhost::Polygon* tri = Triangle();
  ASSERT_NE(tri, nullptr);
  // With align off the corners must come out in the order of the clicks, so they are compared
  // index by index.
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR((Pos(tri->points[i]) - kTriangle[i]).Length(), 0, 1e-12) << "click order";
}

TEST_F(PolygonServer, JoinWeldsTheSharedEdge) {
  Session(1, 0, kTriangle);
  EXPECT_EQ(Faces().size(), 2u) << host.Dump();
  // 4 + 3 points less the two welded pairs.
  EXPECT_EQ(host.LivePoints(0).size(), 5u);
  // Keyed by point ids in running order, not by position. Two faces that merely touch with points
  // of their own therefore share no edge here.
  std::map<std::pair<st_GCoreVertex*, st_GCoreVertex*>, int> edges;
  for (const memhost::Polygon* f : Faces())
    for (size_t i = 0; i < f->points.size(); ++i) ++edges[{f->points[i], f->points[(i + 1) % f->points.size()]}];
  int shared = 0;
  for (const auto& [e, n] : edges) {
    EXPECT_EQ(n, 1);
    // The welded side is found from both faces, since each direction is an entry with the other as
    // its twin. One shared side gives 2.
    shared += edges.count({e.second, e.first}) ? 1 : 0;
  }
  EXPECT_EQ(shared, 2) << "the shared edge once in each direction";
  // The quad is recognised by its four points, because a rewritten polygon need not keep the id it
  // had.
  for (const memhost::Polygon* f : Faces())
    if (f->points.size() == 4) EXPECT_STREQ(f->surface, "Brick") << "the quad written again with its surface";
}

TEST_F(PolygonServer, AlignTurnsEitherClickOrderTowardTheViewer) {
  // The listed order already has an upward normal and the reversed one a downward normal, so
  // exactly one pass needs the turn.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    std::vector<V3> pts = kTriangle;
    if (reversed) std::reverse(pts.begin(), pts.end());
    Session(0, 1, pts);
    const memhost::Polygon* tri = Triangle();
    ASSERT_NE(tri, nullptr) << host.Dump();
    const V3 n = Normal(*tri);
    EXPECT_GT(n.y, 0) << "toward the top view's viewer";
    // Takes the triangle away again, so the next pass cannot find the one from this pass.
    ASSERT_TRUE(host.Undo());
  }
}

TEST_F(PolygonServer, RepeatedLastPointWritesNothingAndDrawsTheSegment) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  Presses(t, {V3(2, 0, 0), V3(4, 0, 0), V3(4, 0, 0)});
  // The third click falls on the second and adds no point to the chain.
  EXPECT_EQ(chain.count, 2);
  // Raised by hand so that the pump draws even if an earlier pump already did.
  static_cast<st_PolygonData*>(t.record.instance)->redraw = 1;
  t.Pump();
  // A segment shows as a moveTo directly followed by a lineTo; x running from 2 to 4 picks out the
  // chain's own segment among the other lines drawn.
  int lines = 0;
  for (size_t i = 0; i + 1 < t.lastDraw.size(); ++i)
    if (t.lastDraw[i].fn == "moveTo" && t.lastDraw[i + 1].fn == "lineTo" && t.lastDraw[i].pos[0] == 2 &&
        t.lastDraw[i + 1].pos[0] == 4)
      ++lines;
  EXPECT_GE(lines, 1);
  t.End(1);
  // The quad from SetUp is the one face left, as two points make no polygon.
  EXPECT_EQ(Faces().size(), 1u);
  EXPECT_TRUE(host.PolygonOf(quad)->alive);
}

TEST_F(PolygonServer, EndStoresNoWorkPlane) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  ASSERT_NE(lw_scene.object, nullptr);
  Presses(t, kTriangle);
  // The presses keep their plane in the scene; a mark on it that a store by the end would lose.
  lw_scene.object->PrevUcsDefer()->cs.O = V3(7, 7, 7);
  t.End(1);
  // The mark of 7 is far from the clicked plane, so a plane stored again during the end would
  // replace it and be noticed.
  EXPECT_EQ(lw_scene.object->PrevUcsDefer()->cs.O.x, 7);
}

}  // namespace

}  // namespace polygon_tool_test
