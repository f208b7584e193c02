// The work-plane servers in the stand-in host: the mode and three-point commands, the face tool
// and the magnet tool.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/PolyFixtures.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "support/HomeFiles.h"
#include "tools/framework/PointCsTool.h"
#include "tools/framework/SnapPanel.h"
#include "tools/ucs/UcsTools.h"
#include "view/Ucs.h"

namespace ucs_tools_test {

// C linkage makes this declaration, though inside a namespace, name the module's one global
// symbol, whose address SetUp hands to the host.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;

// Each test gets a fresh host and module, runs a server by its command name and then reads the
// result from the global options, work plane and scene. Those globals are not members of the
// fixture, so tests set the mode and plane they depend on before acting.
class UcsServers : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override {
    // The call that opens the panel in the tests closes it when it is already open. It comes
    // before the failure check so that anything the host records while closing is caught too.
    if (IsSnapPanelOpen()) showSNAPpanel(true);
    EXPECT_EQ(host.Failures(), "");
  }
  static void SetMode(int m) { *g_opt.object->Snap()->TagAt(SnapOpt::TAG_MODE)->IntM() = m; }
  static int Mode() { return SnapOpt::OptInt(SnapOpt::TAG_MODE, -1); }
  static OPTIONS& Rec() { return *options.object; }
  int HomeFiles() const { return homefiles::Count(host.home); }
  void ClearHome() { homefiles::Clear(host.home); }
  // The mode the option files hold.
  int SavedMode() {
    // Loading overwrites the options in memory, so a mode that was set but not saved is lost here.
    // Check Mode() first if both values matter.
    LoadOptions(options, g_opt);
    return Mode();
  }
  std::string LastMessage(const char* kind) const {
    // The search runs from the newest message back. An empty result means that no message of this
    // kind was sent, or that its first line was empty.
    for (auto m = host.messages.rbegin(); m != host.messages.rend(); ++m)
      if (m->kind == kind) return m->line1.value_or("");
    return "";
  }
  memhost::ClassicPanel* OpenSnapPanel() {
    // The host's list can still hold closed or destroyed panels, so both states are skipped. The
    // host keeps ownership of the returned panel.
    for (auto& p : host.panels)
      if (p->isOpen && !p->destroyed) return p.get();
    return nullptr;
  }
};

CSys<double> Ground() {
  CSys<double> c;
  c.I = V3(1, 0, 0), c.J = V3(0, 0, -1), c.K = V3(0, 1, 0), c.O = V3(0, 0, 0);
  return c;
}

TEST_F(UcsServers, ThreePointsTakeTheFirstThreeDistinctSelectedPoints) {
  const V3 a(0, 0, 0), b(2, 0, 0), c(0, 1, 1), d(5, 5, 5), e(1, 2, 3);
  // Only neighbouring repeats collapse. The selection a, a, b, c becomes a, b, c, while a, b, a
  // keeps three entries, passes the count check and is refused as a line.
  const struct {
    const char* name;
    std::vector<V3> selected;
    // Only the sign is used below: both rows that succeed are compared with the plane through a, b
    // and c.
    int planeFrom;  // -1: no new plane; else the three points are selected[0..2] after the run rule
    const char* error;
  } table[] = {
      {"five points", {a, b, c, d, e}, 0, nullptr},
      {"a duplicate in a row counts once", {a, a, b, c}, 1, nullptr},
      {"two points", {a, b}, -1, UCS_3PNT_COUNT_ERROR},
      {"collinear", {a, b, V3(4, 0, 0)}, -1, UCS_3PNT_LINE_ERROR},
      {"first equals third", {a, b, a}, -1, UCS_3PNT_LINE_ERROR},
  };
  // The second round repeats every row with the panel open, and the command must leave it open. It
  // also stays open for the refused edit after the loops.
  for (bool panelOpen : {false, true}) {
    if (panelOpen) showSNAPpanel(true);
    for (const auto& row : table) {
      // A new object for each row keeps the points of earlier rows out of the selection.
      host.NewObject();
      host.SetLayers(1, {1});
      // If unselected points counted, this one would come first and change the plane, and the
      // two-point row would reach three points.
      host.AddPoint(9, 9, 9);  // not selected
      for (const V3& p : row.selected) host.SelectPoint(host.AddPoint(p.x, p.y, p.z), true);
      SetMode(1);
      // Mode 1, the ground plane and an empty home folder differ from what success leaves, so a
      // refused row that changed the plane, the mode or the files would show.
      lw_ucs.object->cs = Ground();
      ClearHome();
      host.messages.clear();
      ASSERT_EQ(host.RunCommand(module, "MENU_KELBO2018_UCS3pnt"), 0) << row.name;
      EXPECT_EQ(IsSnapPanelOpen(), panelOpen) << row.name;
      if (row.planeFrom < 0) {
        EXPECT_EQ(LastMessage("error"), row.error) << row.name;
        EXPECT_EQ(lw_ucs.object->cs, Ground()) << row.name;
        EXPECT_EQ(Mode(), 1) << row.name;
        EXPECT_EQ(HomeFiles(), 0) << row.name;
        continue;
      }
      CSys<double> expected;
      ASSERT_TRUE(expected.AllocPol(a, b, c));
      EXPECT_EQ(lw_ucs.object->cs, expected) << row.name;
      EXPECT_EQ(LastMessage("info"), UCS_3PNT_MESSAGE);
      EXPECT_EQ(SavedMode(), 2) << row.name;
    }
  }
  // A refused edit changes nothing.
  host.refuseEdits = true;
  // The selection is still a, b, a from the last row, which would report the line error. No
  // message at all shows that the command stops at the refused edit before judging the points.
  SetMode(1);
  ClearHome();
  host.messages.clear();
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_UCS3pnt"), 0);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(Mode(), 1);
  EXPECT_TRUE(IsSnapPanelOpen());
  EXPECT_EQ(HomeFiles(), 0);
  host.refuseEdits = false;
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_UCS3pnt", 4), 1);
}

TEST_F(UcsServers, AutoAndOffSetTheModeAndRebuildOnlyAnOpenPanel) {
  SetMode(0);
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_UCSauto"), 0);
  EXPECT_EQ(Mode(), 1);
  EXPECT_FALSE(IsSnapPanelOpen()) << "a closed panel stays closed";
  EXPECT_EQ(LastMessage("info"), "UCS auto");
  EXPECT_EQ(SavedMode(), 1);

  // With the panel now open, the following commands have to rebuild it as well as save the mode.
  showSNAPpanel(true);
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_UCSoff"), 0);
  EXPECT_EQ(LastMessage("info"), "UCS off");
  EXPECT_EQ(SavedMode(), 0);
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_UCSauto"), 0);
  // The panel is looked up after the command because a rebuild can replace it, and a pointer taken
  // earlier could name a destroyed one.
  memhost::ClassicPanel* p = OpenSnapPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Find("UCS")->ivalue, 1) << "the rebuilt panel shows auto";
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_UCSoff", 2), 1);
}

// The quad lies in the plane y = z, with its centre at (1, 0.5, 0.5). The base SetUp must run
// first, since it prepares the layer that receives the points.
class FaceTool : public UcsServers {
 protected:
  std::vector<st_GCoreVertex*> quad;
  void SetUp() override {
    UcsServers::SetUp();
    // A quad tilted about X, facing (0, -1, 1).
    const double pts[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 1}};
    for (auto& p : pts) quad.push_back(host.AddPoint(p[0], p[1], p[2]));
    host.AddPolygon(HS_FACE, quad);
  }
  // The cast is only valid for a session of the UCSface tool; the magnet tool keeps a different
  // type in its instance.
  static st_UCSfaceData& Data(memhost::ToolSession& t) { return *static_cast<st_UCSfaceData*>(t.record.instance); }
  static void Aim(memhost::ToolSession& t) {
    // The eye is offset from the quad's centre by (0, -3, 3), along the direction the quad faces,
    // so the view looks straight at its front.
    const double eye[3] = {1, -2.5, 3.5}, target[3] = {1, 0.5, 0.5};
    t.view = memhost::View::Perspective(eye, target, 800);
  }
};

TEST_F(FaceTool, AClickOnAFaceThenTheEndLeaveItsPlaneInFix) {
  memhost::ToolSession t(host, module, "MENU_KELBO2018_UCSface");
  ASSERT_EQ(t.activateResult, 0);
  // Mode 0 makes the help text report the disabled plane, and it gives the click something to
  // change: pressing the button must switch to 1.
  SetMode(0);
  EXPECT_STREQ(t.funcs.help(t.record.instance, nullptr), "UCS disabled!");
  EXPECT_EQ(t.funcs.start, nullptr);
  EXPECT_EQ(lw_scene.object->snap.Obj(), &Data(t).snap);
  Aim(t);
  t.Event(2);
  const double centre[3] = {1, 0.5, 0.5};
  t.Down(centre);
  EXPECT_EQ(Mode(), 1) << "Auto while the mouse is down";
  EXPECT_EQ(t.funcs.help(t.record.instance, nullptr), nullptr);
  CSys<double> c;
  // The tool's system is read while the click is still active, to be compared with what the end of
  // the tool stores.
  ASSERT_TRUE(Data(t).tool->CalcToolCSys(c));
  t.End(1);
  const Ucs* stored = lw_scene.object->storedUcs.object;
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->cs, c);
  const V3 n = V3(0, -1, 1) * (1 / std::sqrt(2.0));
  // The absolute value accepts a normal pointing either way, and dividing by the length of K
  // leaves only its direction to compare.
  EXPECT_NEAR(std::fabs(stored->cs.K.Dot(n)) / stored->cs.K.Length(), 1, 1e-9) << "the quad's plane";
  EXPECT_NEAR((stored->cs.O - V3(0, 0, 0)).Dot(n), 0, 1e-9) << "origin on the quad";
  EXPECT_EQ(SavedMode(), 2);
  t.Done();
}

TEST_F(FaceTool, AnEndWithoutAClickLeavesPlaneModeAndFiles) {
  // A known plane is stored before the tool starts, so an end that wrote one without a click would
  // be noticed.
  Ucs* stored = lw_scene.object->PrevUcsDefer();
  stored->cs = Ground();
  memhost::ToolSession t(host, module, "MENU_KELBO2018_UCSface");
  ASSERT_EQ(t.activateResult, 0);
  SetMode(1);
  ClearHome();
  t.End(1);
  EXPECT_EQ(lw_scene.object->storedUcs.object->cs, Ground());
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(HomeFiles(), 0);
  t.Done();
}

TEST_F(FaceTool, SetOriginAndRotateMoveTheGlobalPlane) {
  memhost::ToolSession t(host, module, "MENU_KELBO2018_UCSface");
  ASSERT_EQ(t.activateResult, 0);
  SetMode(1);
  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->controls.size(), 4u);
  EXPECT_EQ(panel->Control(0x8000)->ctrlClass, "distance3");
  EXPECT_EQ(panel->Control(0x8003)->label, "Angle");
  EXPECT_TRUE(panel->dividers.count(0x8001));
  Aim(t);
  t.Event(2);
  lw_ucs.object->cs = Ground();
  panel->Button(0x8001);
  EXPECT_EQ(lw_ucs.object->cs, Ground()) << "nothing before a click";

  const double centre[3] = {1, 0.5, 0.5};
  t.Down(centre);
  CSys<double> before;
  // The button first copies the tool's system to the global plane and then moves the tool to the
  // world origin. The system therefore has to be read beforehand; afterwards its origin is already
  // zero.
  ASSERT_TRUE(Data(t).tool->CalcToolCSys(before));
  panel->Button(0x8001);
  EXPECT_EQ(lw_ucs.object->cs, before) << "the tool's system as it was";
  CSys<double> after;
  ASSERT_TRUE(Data(t).tool->CalcToolCSys(after));
  EXPECT_NEAR(after.O.Length(), 0, 1e-9) << "the tool moved to the world origin";
  ASSERT_FALSE(panel->formSets.empty());
  EXPECT_EQ(panel->formSets.back(), std::make_pair(0x8000ul, true)) << "the field set to (0, 0, 0)";

  EXPECT_EQ(panel->SetFloat(0x8003, std::numbers::pi / 2), HS_XPRC_DRAW);
  EXPECT_DOUBLE_EQ(Rec().d320, std::numbers::pi / 2);
  // The expected plane is a copy of the tool's current system, already moved to the origin, turned
  // by the same quarter turn as the Angle field. The button must give it to both the global plane
  // and the tool.
  CSys<double> turned = Data(t).tool->WorkUcs()->cs;
  turned._RotateCSys(std::numbers::pi / 2);
  panel->Button(0x8002);
  EXPECT_EQ(lw_ucs.object->cs, turned);
  EXPECT_EQ(Data(t).tool->WorkUcs()->cs, turned);
  t.End(0);
  t.Done();
}

// "UCS face" lays the work plane on a face facing the face's way, whichever corner its list starts
// at: the dart and the L from every start, both ways round, in the x-y plane and a tilted one,
// each alone in the primary layer and clicked inside from a view in front of it. (The snap
// engine's plane of a face, which the tool takes, meets every concave shape in the snap tests.)
TEST_F(UcsServers, FacePlaneFacesTheFaceWhicheverCornerStarts) {
  int layer = 1;
  for (const polyfix::Outline& o : polyfix::ConcaveShapes()) {
    if (std::string(o.name) != "dart" && std::string(o.name) != "L") continue;
    for (const polyfix::Listing& l : polyfix::EveryListing(o)) {
      SCOPED_TRACE(l.name);
      // Every listing gets a layer of its own, so faces from earlier rounds cannot be hit by the
      // click.
      host.SetLayers(layer, {layer});
      ++layer;
      std::vector<st_GCoreVertex*> pts;
      for (const V3& q : l.pts) pts.push_back(host.AddPoint(q.x, q.y, q.z));
      host.AddPolygon(HS_FACE, pts);
      memhost::ToolSession t(host, module, "MENU_KELBO2018_UCSface");
      ASSERT_EQ(t.activateResult, 0);
      // The eye stands four times the facing vector in front of the inside point; the small uneven
      // shift keeps the view from being exactly perpendicular to the face.
      const V3 eye = l.inside + l.facing * 4 + V3(0.31, 0.17, 0.23);
      const double from[3] = {eye.x, eye.y, eye.z}, at[3] = {l.inside.x, l.inside.y, l.inside.z};
      t.view = memhost::View::Perspective(from, at, 800);
      t.Down(at);
      t.End(1);
      const Ucs* stored = lw_scene.object->storedUcs.object;
      ASSERT_NE(stored, nullptr);
      // The sign matters here: a plane facing backwards would give -1, which an absolute value
      // would hide.
      EXPECT_NEAR(stored->cs.K.Dot(l.facing), 1, 1e-9);
      t.Done();
    }
  }
}

// The three points lie 0.02, 0.04 and 0.2 above the ground plane, so a threshold of 0.05 takes the
// first two and leaves the third. The triangle and its points are all selected.
class MagnetTool : public UcsServers {
 protected:
  std::vector<st_GCoreVertex*> pts;
  void SetUp() override {
    UcsServers::SetUp();
    const double p[3][3] = {{0, 0.02, 0}, {1, 0.04, 0}, {0, 0.2, 1}};
    for (auto& q : p) pts.push_back(host.AddPoint(q[0], q[1], q[2]));
    host.SelectPolygon(host.AddPolygon(HS_FACE, pts), true);
    for (auto* id : pts) host.SelectPoint(id, true);
    lw_ucs.object->cs = Ground();
  }
  // The position is read from the host on each call, so it shows moves made since the last one.
  double Y(int i) { return host.PointOf(pts[i])->pos[1]; }
};

TEST_F(MagnetTool, PointsNearThePlaneMoveOntoIt) {
  memhost::ToolSession t(host, module, "MENU_KELBO2018_UCSMagnetTool");
  ASSERT_EQ(t.activateResult, 0);
  SetMode(2);
  Rec().d304 = 0.05;
  EXPECT_EQ(t.funcs.adjust, nullptr);
  EXPECT_EQ(t.funcs.count, nullptr);
  EXPECT_NE(lw_scene.object->snap.Obj(), &static_cast<st_UCSMagnetData*>(t.record.instance)->snap);
  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Control(0x8000)->label, "Threshold");
  t.Event(2);
  // The click is far from the triangle, yet the points still move: what counts is their distance
  // to the plane, not to the cursor.
  const double far[3] = {30, 0, 30};
  t.Down(far);
  EXPECT_EQ(lw_ucs.object->cs, Ground()) << "Fix: the plane stays";
  EXPECT_EQ(Y(0), 0);
  EXPECT_EQ(Y(1), 0);
  EXPECT_EQ(Y(2), 0.2);

  const double right[3] = {30.5, 0, 30};
  t.Drag(right);
  int marks = 0, lines = 0;
  for (const auto& w : t.lastDraw) {
    marks += w.fn == "circle" && w.mode == 101;
    lines += w.fn == "lineTo";
  }
  EXPECT_EQ(marks, 2) << "the two moved points";
  EXPECT_GE(lines, 4) << "the slab's four axes";
  // Dragging changes the threshold by the event's horizontal drag distance, starting from the 0.05
  // set above.
  EXPECT_DOUBLE_EQ(Rec().d304, 0.05 + t.lastEvent.dragDx);
  t.End(1);
  t.Done();
}

TEST_F(MagnetTool, ANegativeDistanceActsAsZeroAndClicksKeepThePlane) {
  memhost::ToolSession t(host, module, "MENU_KELBO2018_UCSMagnetTool");
  ASSERT_EQ(t.activateResult, 0);
  SetMode(0);
  memhost::XPanel* panel = t.Panel();
  // The field accepts -1, and after the click the record holds 0. With that threshold even the
  // point at 0.02 stays where it is.
  EXPECT_EQ(panel->SetFloat(0x8000, -1), HS_XPRC_DRAW);
  t.Event(2);
  const double onFace[3] = {0.3, 0, 0.3};
  t.Down(onFace);
  EXPECT_EQ(Rec().d304, 0);
  EXPECT_EQ(Y(0), 0.02) << "nothing is nearer than 0";
  EXPECT_EQ(lw_ucs.object->cs, Ground()) << "Off: the plane stays";
  t.End(1);

  // Auto takes the clicked face's plane in a free view; empty space keeps it.
  SetMode(1);
  const double eye[3] = {0.3, 5, 0.31}, target[3] = {0.3, 0, 0.3};
  t.view = memhost::View::Perspective(eye, target, 800);
  t.Event(2);
  const double empty[3] = {40, 0, 40};
  t.Down(empty);
  EXPECT_EQ(lw_ucs.object->cs, Ground());
  // The triangle's plane is y = 0.02 + 0.02x + 0.18z, which at x = z = 0.3 gives 0.02 + 0.006 +
  // 0.054 = 0.08, so this point lies on the face.
  const double onPlane[3] = {0.3, 0.08, 0.3};
  t.Down(onPlane);
  EXPECT_NE(lw_ucs.object->cs, Ground());
  EXPECT_EQ(lw_ucs.object->cs.O, V3(0, 0.02, 0)) << "at the polygon's first point";
  t.End(1);
  t.Done();
}

TEST_F(MagnetTool, APolygonFromAStraightCornerGivesItsPlane) {
  // The first corner is straight: last, first and second points on one line. The polygon's
  // plane is y = 0 all the same.
  const double p[4][3] = {{0, 0, 5}, {1, 0, 5}, {1, 0, 6}, {-1, 0, 5}};
  std::vector<st_GCoreVertex*> ids;
  for (auto& q : p) ids.push_back(host.AddPoint(q[0], q[1], q[2]));
  // The fixture's triangle and points are deselected so that the new polygon is the only one
  // selected; the triangle was added first and is therefore at index 0.
  for (auto* id : pts) host.SelectPoint(id, false);
  host.SelectPolygon(host.LivePolygons()[0]->id, false);
  host.SelectPolygon(host.AddPolygon(HS_FACE, ids), true);
  memhost::ToolSession t(host, module, "MENU_KELBO2018_UCSMagnetTool");
  ASSERT_EQ(t.activateResult, 0);
  SetMode(1);
  const double eye[3] = {0.5, 5, 5.31}, target[3] = {0.5, 0, 5.3};
  t.view = memhost::View::Perspective(eye, target, 800);
  t.Event(2);
  // At x = 0.5 the polygon reaches from z = 5 to z = 5.75, so 5.3 falls inside it.
  const double inside[3] = {0.5, 0, 5.3};
  t.Down(inside);
  EXPECT_EQ(lw_ucs.object->cs.O, V3(0, 0, 5)) << "at the polygon's first point";
  // The two edges at the first corner are parallel and their cross product is zero, so the normal
  // has to come from elsewhere in the polygon. Up and down are both accepted.
  EXPECT_NEAR(std::fabs(lw_ucs.object->cs.K.y), 1, 1e-12);
  t.End(1);
  t.Done();
}

}  // namespace

}  // namespace ucs_tools_test
