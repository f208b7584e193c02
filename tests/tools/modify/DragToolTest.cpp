// The Drag & Weight server driven by the stand-in host with snapping off: control point drags
// under the constraints, weight drags, a polygon edge drag, the release's codes and the panel;
// then the dragged copies on their own, where shared points and repeated picks move once.
#include "tools/modify/DragTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "foundation/system/SysIO.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "host/LwPol.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/PolyFixtures.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/Constr.h"
#include "tools/modify/DragCurs.h"
#include "tools/modify/DragPolys.h"
#include "tools/modify/ModifyOpt.h"
#include "view/Hnd.h"

namespace drag_tool_test {

// With C linkage this names the one descriptor of the program even though it is declared inside a
// namespace.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_Drag";

bool g_shift = false;
// Stands in for the keyboard. The hook is a plain function pointer and cannot carry state, so the
// key's position lives in g_shift.
bool ShiftKey(int key) { return key == KEY_SHIFT && g_shift; }

std::string Ints(std::initializer_list<unsigned> v) {
  LWChunkString t;
  for (unsigned x : v) t.AddUInt(x);
  return t.Text();
}

std::string Dbls(std::initializer_list<double> v) {
  LWChunkString t;
  for (double x : v) t.AddDouble(x);
  return t.Text();
}

// The weights of a written 'NWGT' text.
std::vector<double> Weights(const std::string& text) {
  // The read position is carried from call to call, and the loop ends at the first read that
  // yields no further double.
  std::vector<double> w;
  int pos = 0;
  double x;
  while (LWChunkString::ReadDoubleAt(text.data(), static_cast<int>(text.size()), pos, x)) w.push_back(x);
  return w;
}

// The cast is unchecked, so this holds only for sessions opened on kServer.
st_DragData& Rec(memhost::ToolSession& t) { return *static_cast<st_DragData*>(t.record.instance); }

void SetModify(int tag, int v) { *ModifyOptTag(tag)->IntM() = v; }

// A selected 'CUR2' cubic with control points (0,0,0), (1,0,1), (2,0,1), (3,0,0) on layer 1.
class DragServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  std::vector<st_GCoreVertex*> cps;
  st_GCorePolygon* curve = nullptr;
  bool (*savedKeys)(int) = nullptr;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    // The hook is static and outlives the test, so the old one is kept here and put back in
    // TearDown.
    savedKeys = SysIO::s_keyState;
    SysIO::s_keyState = &ShiftKey;
    g_shift = false;
    host.SetLayers(1, {1}, {});
  }
  void TearDown() override {
    SysIO::s_keyState = savedKeys;
    // Checked after each test, so a call the host objected to fails the test even when the
    // geometry came out right.
    EXPECT_EQ(host.Failures(), "");
  }

  void AddCurve(std::initializer_list<double> weights = {1, 1, 1, 1}) {
    for (V3 p : {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 1), V3(3, 0, 0)}) cps.push_back(host.AddPoint(p.x, p.y, p.z));
    curve = host.AddPolygon(HS_CUR2, cps, "Nurbs Curve");
    host.SetTag(curve, NURB, Ints({1, 4}).c_str());
    // A cubic over four control points takes 4 + 3 + 1 = 8 knots. Four equal ones at each end make
    // the curve start and finish on its first and last control points.
    host.SetTag(curve, NKNT, (Ints({3}) + Dbls({0, 0, 0, 0, 1, 1, 1, 1})).c_str());
    host.SetTag(curve, NWGT, Dbls(weights).c_str());
    host.SelectPolygon(curve, true);
  }
  // Activated with snapping off and "DragCtrl" ctrl; the drags hold the constrain key, which
  // holds the handle to its ray.
  void Start(memhost::ToolSession& t, int ctrl) {
    // A failed assertion here leaves only Start, not the test that called it.
    ASSERT_EQ(t.activateResult, 0);
    // The options are global and not part of the session, so each test sets the ones it depends on
    // instead of relying on what ran before.
    options.object->snapOptions.snap = 0;
    SetModify(ModifyOpt::TAG_DRAG_CTRL, ctrl);
    SetModify(ModifyOpt::TAG_DRAG_MODE, 0);
    SetModify(ModifyOpt::TAG_DRAG_REFINE, 1);
  }
  // Presses and drags but does not release, so a test can look at the build in progress and decide
  // itself whether to call Up.
  static void DragOnce(memhost::ToolSession& t, V3 from, V3 to) {
    const double a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    t.Down(a, HS_TOOLF_CONSTRAIN);
    t.Drag(b, HS_TOOLF_CONSTRAIN);
  }
  V3 Pos(st_GCoreVertex* id) {
    const memhost::Point* p = host.PointOf(id);
    // A point that is gone gives NaN, which fails the comparisons instead of passing as some
    // position.
    return p ? V3(p->pos[0], p->pos[1], p->pos[2]) : V3(NAN, NAN, NAN);
  }
  std::vector<const memhost::Polygon*> Curves() { return host.LivePolygons(0); }
  void ExpectNear(V3 got, V3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
    EXPECT_NEAR(got.z, want.z, 1e-9) << what;
  }
};

TEST_F(DragServer, PerpDragMovesTheEndControlPointInTheViewPlaneAndTheReleaseKeepsTheEdit) {
  AddCurve();
  const std::string knots = host.PolygonOf(curve)->tags.at(NKNT), weights = host.PolygonOf(curve)->tags.at(NWGT);
  memhost::ToolSession t(host, module, kServer);
  Start(t, 0);
  DragOnce(t, V3(0, 0, 0), V3(1, 0, 0));
  // The curve leaves (0,0,0) towards (1,0,1), so the ray across it runs along (1,0,-1). Projecting
  // the drag (1,0,0) onto that gives (0.5, 0, -0.5).
  ExpectNear(Pos(cps[0]), V3(0.5, 0, -0.5), "control point 0");
  // The drag's copies exist from the build until the release; after Up both held pointers must be
  // null again.
  EXPECT_NE(DragCursHeld(), nullptr);
  const double up[3] = {1, 0, 0};
  t.Up(up, HS_TOOLF_CONSTRAIN);
  // The size is unsigned, so with fewer than two codes the index below would wrap round.
  ASSERT_GE(t.tests.size(), 2u);
  EXPECT_EQ(t.tests[t.tests.size() - 2], 4);
  EXPECT_EQ(DragCursHeld(), nullptr);
  EXPECT_EQ(DragPolysHeld(), nullptr);
  EXPECT_FALSE(Rec(t).tool->IsPhased());
  ExpectNear(Pos(cps[0]), V3(0.5, 0, -0.5), "kept");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(Pos(cps[i]).y, 0) << i;
  const auto live = Curves();
  // One live curve, on the same host points in the same order and with the same knot and weight
  // text: the edit replaces the curve and moves its point instead of leaving a second curve beside
  // it.
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0]->type, LW_CUR2);
  EXPECT_EQ(live[0]->points, cps);
  EXPECT_EQ(live[0]->tags.at(NKNT), knots);
  EXPECT_EQ(live[0]->tags.at(NWGT), weights);
  t.End(1);
  t.Done();
  // A single undo must take back the whole drag, so the edit has to reach the host as one step.
  EXPECT_TRUE(host.Undo());
  ExpectNear(Pos(cps[0]), V3(0, 0, 0), "after undo");
}

TEST_F(DragServer, OrthoYInTheFrontViewMovesAlongWorldY) {
  AddCurve();
  memhost::ToolSession t(host, module, kServer);
  t.view = memhost::View::Axis(2, 0.01);
  Start(t, 3);
  // Both x and y change in the drag, but only the 2 along y may arrive; the 1 along x is dropped
  // by the constraint.
  DragOnce(t, V3(0, 0, 0), V3(1, 2, 0));
  ExpectNear(Pos(cps[0]), V3(0, 2, 0), "control point 0");
}

TEST_F(DragServer, ShiftOverAControlPointDragsItsWeight) {
  AddCurve();
  memhost::ToolSession t(host, module, kServer);
  Start(t, 0);
  // Set before the press, because the press decides between moving the point and dragging its
  // weight. SetUp clears it again for the next test.
  g_shift = true;
  const double a[3] = {1, 0, 1}, b[3] = {3, 0, 1};
  t.Down(a);
  DragTool& tool = *Rec(t).tool;
  // The drag value starts from the weight the control point already has, here 1.
  EXPECT_EQ(tool.DragVal(), 1.0);
  t.Drag(b);
  const double w = tool.DragVal();
  EXPECT_NE(w, 1.0);
  t.Up(b);
  ExpectNear(Pos(cps[1]), V3(1, 0, 1), "control point 1 stays");
  const auto live = Curves();
  ASSERT_EQ(live.size(), 1u);
  const std::vector<double> got = Weights(live[0]->tags.at(NWGT));
  ASSERT_EQ(got.size(), 4u);
  // The test does not fix how far a drag changes the weight. It only requires the written weight
  // to be the tool's own value, held at the smallest weight.
  EXPECT_DOUBLE_EQ(got[1], std::max(w, kMinDragWeight));
  EXPECT_EQ(got[0], 1.0);
}

TEST_F(DragServer, PanelValuesWrapAndEdgePointsShowOnlyInPointMode) {
  memhost::ToolSession t(host, module, kServer);
  Start(t, 0);
  ASSERT_NE(t.Panel(), nullptr);
  void* inst = t.record.instance;
  memhost::XPanel& p = *t.Panel();
  auto get = [&](unsigned long id) { return static_cast<int*>(p.get(inst, id)); };
  auto set = [&](unsigned long id, int v) { return p.set(inst, id, &v); };
  // Out-of-range values wrap round the number of choices: -1 of five becomes 4, 3 of two becomes
  // 1, and 5 of three becomes 2.
  EXPECT_EQ(set(0x8002, -1), 2);
  EXPECT_EQ(ModifyOptTag(ModifyOpt::TAG_DRAG_CTRL)->Int(), 4);
  EXPECT_EQ(set(0x8001, 3), 2);
  EXPECT_EQ(ModifyOptTag(ModifyOpt::TAG_DRAG_REFINE)->Int(), 1);
  EXPECT_EQ(set(0x8000, 5), 2);
  EXPECT_EQ(ModifyOptTag(ModifyOpt::TAG_DRAG_MODE)->Int(), 2);
  // The mode was just set to 2, so this control has no value to show any more, although its stored
  // option is still 1.
  EXPECT_EQ(get(0x8001), nullptr);
  ASSERT_NE(get(0x8000), nullptr);
  EXPECT_EQ(*get(0x8000), 2);
  EXPECT_EQ(set(0x8003, 1), 2);
  EXPECT_EQ(*get(0x8003), 1);
  // An id the panel does not handle returns 0 from the setter and null from the getter, so a
  // getter's result must be tested before it is read.
  EXPECT_EQ(set(0x8004, 1), 0);
  EXPECT_EQ(get(0x8004), nullptr);
  EXPECT_EQ(Rec(t).test, 1);
}

TEST_F(DragServer, ASecondPressAfterAKeptDragPicksFromAFreshRead) {
  AddCurve();
  memhost::ToolSession t(host, module, kServer);
  Start(t, 0);
  DragOnce(t, V3(0, 0, 0), V3(1, 0, 0));
  const double up[3] = {1, 0, 0};
  t.Up(up, HS_TOOLF_CONSTRAIN);
  // The written copy is not selected, so this press finds nothing to drag; before, it dragged the
  // first read's curve through indices that named other points of the new read.
  DragOnce(t, V3(3, 0, 0), V3(3, 0, 1));
  const double up2[3] = {3, 0, 1};
  t.Up(up2, HS_TOOLF_CONSTRAIN);
  t.End(1);
  t.Done();
  ExpectNear(Pos(cps[0]), V3(0.5, 0, -0.5), "first drag kept");
  // The second drag aimed at z = 1; the point still being at z = 0 shows that nothing of the first
  // build was reused.
  ExpectNear(Pos(cps[3]), V3(3, 0, 0), "control point 3");
  const auto live = Curves();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0]->points, cps);
}

TEST_F(DragServer, PerpHoldsTheHandleToARayOnlyAtCurveEndsAndInsideSegmentsOfPrincipalViews) {
  struct Case {
    const char* what;
    bool perspective;
    V3 press;
    bool ray;
  };
  // (1.5, 0, 0.75) is the curve at its middle: with equal weights x is (0 + 3 + 6 + 3) / 8 and z
  // is (0 + 3 + 3 + 0) / 8.
  const Case cases[] = {
      {"end control point, top view", false, V3(0, 0, 0), true},
      {"inner control point, top view", false, V3(1, 0, 1), false},
      {"inside the segment, top view", false, V3(1.5, 0, 0.75), true},
      {"inside the segment, perspective", true, V3(1.5, 0, 0.75), false},
  };
  AddCurve();
  for (const Case& c : cases) {
    memhost::ToolSession t(host, module, kServer);
    if (c.perspective) {
      const double eye[3] = {4, 6, -3}, target[3] = {1.5, 0, 0.75};
      t.view = memhost::View::Perspective(eye, target, 800);
    }
    Start(t, 0);
    const double a[3] = {c.press.x, c.press.y, c.press.z};
    // Only a press, no drag, so the curve is unchanged when the next row opens its own session on
    // it.
    t.Down(a, HS_TOOLF_CONSTRAIN);
    const Hnd* h = Rec(t).tool->drag.object;
    ASSERT_NE(h, nullptr) << c.what;
    // A handle without a constraint object moves freely; one held to its ray has the object set.
    EXPECT_EQ(h->constr.object != nullptr, c.ray) << c.what;
    EXPECT_FALSE(Rec(t).tool->curPicks.count == 0) << c.what;
    t.End(0);
    t.Done();
  }
  // Free, the inner control point follows the handle within the view plane.
  memhost::ToolSession t(host, module, kServer);
  Start(t, 0);
  DragOnce(t, V3(1, 0, 1), V3(1.5, 0, 2));
  ExpectNear(Pos(cps[1]), V3(1.5, 0, 2), "inner control point");
  t.End(0);
  t.Done();
}

TEST_F(DragServer, TheWeightTextIsDrawnOnlyForAPressWithShiftAndNothingAfterTheRelease) {
  AddCurve();
  const double a[3] = {1.5, 0, 0.75}, b[3] = {1.2, 0, 1.2};
  for (const bool shift : {false, true}) {
    memhost::ToolSession t(host, module, kServer);
    Start(t, 0);
    const auto texts = [&] {
      int n = 0;
      // Counts the text calls of the latest drawing only.
      for (const memhost::WireCall& c : t.lastDraw) n += c.fn == "text";
      return n;
    };
    g_shift = shift;
    t.Down(a);
    t.Drag(b);
    t.Drag(a);  // drawn before its build: shows the first drag's copies
    // The drawing being counted was made by the drag above, so letting the key go here changes
    // nothing in it; the release further down then happens without shift.
    g_shift = false;
    EXPECT_EQ(texts(), shift ? 1 : 0) << shift;
    EXPECT_FALSE(t.lastDraw.empty()) << "the picked place and what moves are drawn";
    if (!shift) {
      t.End(0);
      t.Done();
      continue;
    }
    const int before = t.draws;
    t.Up(a);
    // Without a new drawing after the release, the count below would still be looking at the
    // drag's drawing.
    EXPECT_GT(t.draws, before);
    EXPECT_EQ(texts(), 0) << "after the release";
  }
}

// A press inside a selected face with "DragCtrl" 0 holds the drag to the face's normal, the way
// the face faces whichever corner its list starts at: the concave shapes from every start, both
// ways round, in the x-y plane and a tilted one, set apart in one layer and each pressed from a
// view in front of it.
TEST_F(DragServer, AFacePressDragsAlongTheWayTheFaceFacesWhicheverCornerStarts) {
  for (const polyfix::Outline& o : polyfix::ConcaveShapes()) {
    std::vector<polyfix::Listing> ls = polyfix::EveryListing(o);
    for (size_t i = 0; i < ls.size(); ++i) {
      polyfix::Listing& l = ls[i];
      // Each listing sits 30 further along x, so the shapes lie apart and a press is meant for one
      // of them.
      const V3 apart(30.0 * double(i), 0, 0);
      std::vector<st_GCoreVertex*> pts;
      for (V3& q : l.pts) pts.push_back(host.AddPoint(q.x + apart.x, q.y, q.z));
      host.SelectPolygon(host.AddPolygon(HS_FACE, pts), true);
      // The inside point has to move with its shape, since both the view and the press are aimed
      // at it later.
      l.inside += apart;
    }
    memhost::ToolSession t(host, module, kServer);
    Start(t, 0);
    for (const polyfix::Listing& l : ls) {
      SCOPED_TRACE(l.name);
      // The eye is 4 in front of the face plus a small uneven offset, so the line of sight does
      // not run exactly along the normal that the drag is held to.
      const V3 eye = l.inside + l.facing * 4 + V3(0.31, 0.17, 0.23);
      const double from[3] = {eye.x, eye.y, eye.z}, at[3] = {l.inside.x, l.inside.y, l.inside.z};
      t.view = memhost::View::Perspective(from, at, 800);
      t.Down(at, HS_TOOLF_CONSTRAIN);
      const Hnd* h = Rec(t).tool->drag.object;
      ASSERT_NE(h, nullptr);
      const auto* ray = dynamic_cast<const RayConstr*>(h->constr.object);
      ASSERT_NE(ray, nullptr);
      // The dot product is 1 only if the ray points the way the face does; a normal flipped by a
      // concave starting corner would give -1.
      EXPECT_NEAR(ray->ray.dir.Dot(l.facing), 1, 1e-9);
      ExpectNear(ray->ray.origin, l.inside, "the press on the face");
      t.Up(at, HS_TOOLF_CONSTRAIN);
    }
    t.End(0);
    t.Done();
    host.Evaluate("NEW");
    host.SetLayers(1, {1});
  }
}

// Quad Q (0,0,0), (1,0,0), (1,0,1), (0,0,1) in "S1", selected, and an unselected quad on its edge
// at z = 1 over the same two points.
TEST_F(DragServer, APerpEdgeDragMovesTheSelectedQuadsEdgeOnItsOwnPoints) {
  std::vector<st_GCoreVertex*> q, n;
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1), V3(0, 0, 1)}) q.push_back(host.AddPoint(p.x, p.y, p.z));
  host.AddSurface("S1");
  st_GCorePolygon* quad = host.AddPolygon(HS_FACE, q, "S1");
  host.SelectPolygon(quad, true);
  // The neighbour runs along the shared edge from q[3] to q[2], against the quad's own direction,
  // so both quads face the same way.
  n = {q[3], q[2], host.AddPoint(1, 0, 2), host.AddPoint(0, 0, 2)};
  st_GCorePolygon* other = host.AddPolygon(HS_FACE, n, "S1");
  memhost::ToolSession t(host, module, kServer);
  Start(t, 0);
  // The press lies 0.001 off the edge, yet the corners must end at z = -1 and not -0.999: the edge
  // goes to the handle, and the gap at the press is not carried along.
  DragOnce(t, V3(0.5, 0, -0.001), V3(0.5, 0, -1));
  const double up[3] = {0.5, 0, -1};
  t.Up(up, HS_TOOLF_CONSTRAIN);
  t.End(1);
  t.Done();
  const V3 want[] = {V3(0, 0, -1), V3(1, 0, -1), V3(1, 0, 1), V3(0, 0, 1)};
  for (int i = 0; i < 4; ++i) ExpectNear(Pos(q[i]), want[i], "quad corner");
  const memhost::Polygon* kept = nullptr;
  // The edited quad is found as the live polygon that is not the neighbour, so the test does not
  // depend on it keeping its old id.
  for (const memhost::Polygon* p : host.LivePolygons(0))
    if (p->id != other) kept = p;
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->points, q);
  EXPECT_STREQ(kept->surface, "S1");
  // The neighbour was not selected, so it must keep its point list; its two unshared corners also
  // stay where they were.
  EXPECT_EQ(host.PolygonOf(other)->points, n);
  ExpectNear(Pos(n[2]), V3(1, 0, 2), "neighbour");
  ExpectNear(Pos(n[3]), V3(0, 0, 2), "neighbour");
}

}  // namespace

}  // namespace drag_tool_test
