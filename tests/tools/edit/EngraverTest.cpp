// The "Engraver" server in the stand-in host: a plate engraved by a press and a drag, the region
// pick, the panel and buttons, and presets that must not load.
#include "tools/edit/Engraver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "foundation/text/LibDesc.h"
#include "host/BuildGate.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/ids.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "support/RefusedToolBuilds.h"
#include "tests/tools/primitives/PrimServerFixture.h"

namespace engraver_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

constexpr const char* kServer = "MENU_KELBO2018_EngraverTool";
using V3 = Vec3<double>;

// One-dimensional shape files: the size line, then straight segments.
const char* kTrapezoid =
    "shape library 1D version 2\n0\n1 1 0\n5\n3\n2\n0 0 0 1\n0.25 1 0 1\n2\n0.25 1 0 1\n0.75 1 0 1\n"
    "2\n0.75 1 0 1\n1 0 0 1\n";
// One segment along the base from (0, 0) to (1, 0): it never leaves height 0, so an engraved plate
// stays flat.
const char* kLine = "shape library 1D version 2\n0\n1 1 0\n5\n1\n2\n0 0 0 1\n1 0 0 1\n";
// The same segment as kLine, but the size line begins with 0 instead of 1, which gives a pattern
// with no width to scale by.
const char* kFlat = "shape library 1D version 2\n0\n0 1 0\n5\n1\n2\n0 0 0 1\n1 0 0 1\n";
// The place where kTrapezoid gives its 3 segments claims 9999 here, and the text breaks off inside
// the first point.
const char* kDamaged = "shape library 1D version 2\n0\n1 1 0\n5\n9999\n2\n0 0";
const char* kSquare2D =
    "shape library 2D version 2\n0\n1 1 0\n1\n5\n4\n2\n0 0 0 1\n1 0 0 1\n2\n1 0 0 1\n1 1 0 1\n2\n1 1 0 1\n0 1 0 "
    "1\n2\n0 1 0 1\n0 0 0 1\n";

class Engraver : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  LwGlobalFunc oldGlobal = nullptr;

  // The server's activate is set to the plain function here; the tests that need BuildGate replace
  // it again before they open a session.
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    for (memhost::Server& s : module.servers)
      if (s.name == kServer) s.activate = &Activate_w_EngraverTool;
    host.SetLayers(1, {1});
    // Kept so that TearDown can put the caller's function back after the test.
    oldGlobal = globalm;
    globalm = &memhost::Host::Global;
    LoadOptions(options, g_opt);
    GlobalOpt* g = g_opt.object->Global();
    *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
    // The same folder that Presets() empties and fills, so the tool finds only what a test has
    // written there.
    const std::string root = host.home + "/presets";
    static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
    Pattern();
    // With i2488 at 1 the relief replaces the plate's quads, with 0 they stay as a base. With
    // i2536 at 1 a press can pick a single plate, with 0 it takes them all. Tests that change
    // either one save the options again before opening a session.
    options.object->i2488 = 1;
    options.object->i2536 = 1;
    SaveOptions(options, g_opt);
  }
  void TearDown() override {
    globalm = oldGlobal;
    EXPECT_EQ(host.Failures(), "");
  }
  // The 1D folder holding one file (none for an empty name), the library's file 0.
  void Presets(const std::string& name = "a.s1d", const std::string& text = kTrapezoid) {
    const std::string dir = host.home + "/presets" + libDesc[0].folder + "/A";
    // Clearing the whole tree first keeps a preset of an earlier case from remaining as file 0,
    // which matters most for the empty folder case.
    std::filesystem::remove_all(host.home + "/presets");
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a session can read it. Binary mode keeps the line ends as written.
    if (!name.empty()) std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }
  static void Pattern() {
    options.object->lib2504 = st_LIB_OPTIONS{1, 0, 0, -1, 0, 0, 2, 256};
    SaveOptions(options, g_opt);
  }

  // Quads of unit size at y = 0 facing +Y over grid points (x0 + i, 0, z0 + j); selected says
  // which quad is selected. Returns the point ids by grid index.
  std::vector<std::vector<st_GCoreVertex*>> Quads(int w, int h, double x0, double z0,
                                                  const std::function<bool(int, int)>& selected) {
    // Neighbouring quads share these points, so w x h quads use (w + 1) x (h + 1) of them: 25 for
    // a 4 x 4 plate.
    std::vector<std::vector<st_GCoreVertex*>> p(w + 1, std::vector<st_GCoreVertex*>(h + 1));
    for (int i = 0; i <= w; ++i)
      for (int j = 0; j <= h; ++j) p[i][j] = host.AddPoint(x0 + i, 0, z0 + j);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        // Going along z before x is what makes the quad face +Y; the opposite order would turn it
        // over.
        st_GCorePolygon* q = host.AddPolygon(HS_FACE, {p[i][j], p[i][j + 1], p[i + 1][j + 1], p[i + 1][j]});
        if (selected(i, j)) host.SelectPolygon(q, true);
      }
    return p;
  }
  // A selected 4 x 4 plate over [0, 4] x [0, 4], alone or inside an unselected ring.
  std::vector<std::vector<st_GCoreVertex*>> Plate(bool ring) {
    if (!ring) return Quads(4, 4, 0, 0, [](int, int) { return true; });
    // The grid starts at -1, so the plate's corner (0, 0, 0) is p[1][1] and its far corner (4, 0,
    // 4) is p[5][5]. Without the ring the same corners are p[0][0] and p[4][4].
    return Quads(6, 6, -1, -1, [](int i, int j) { return i >= 1 && i <= 4 && j >= 1 && j <= 4; });
  }
  std::vector<const memhost::Polygon*> Faces() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == HS_FACE) out.push_back(p);
    return out;
  }
  // A point can be live in the layer with no face on it, so border nodes are looked up here and
  // not among the live points.
  std::set<st_GCoreVertex*> Used() {
    std::set<st_GCoreVertex*> out;
    for (const memhost::Polygon* f : Faces()) out.insert(f->points.begin(), f->points.end());
    return out;
  }
  bool AllFinite() {
    for (const memhost::Point* p : host.LivePoints(0))
      for (double c : p->pos)
        if (!std::isfinite(c)) return false;
    return true;
  }
  static st_EngraverData& Data(memhost::ToolSession& t) { return *static_cast<st_EngraverData*>(t.record.instance); }
  // A press at the point of the top view, a drag right by dx, and the end with keep.
  static void Engrave(memhost::ToolSession& t, V3 at, double dx) {
    const double a[3] = {at.x, at.y, at.z};
    const double b[3] = {at.x + dx, at.y, at.z};
    t.Down(a);
    t.Drag(b);
    t.Up(b);
  }
};

TEST_F(Engraver, PressAndDragEngraveThePlate) {
  Presets();
  auto p = Plate(true);
  const size_t before = host.LivePoints(0).size();
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    EXPECT_EQ(t.funcs.handle, nullptr);
    EXPECT_EQ(t.funcs.adjust, nullptr);
    EXPECT_EQ(t.funcs.up, nullptr);
    Engrave(t, V3(1.5, 0, 1.5), 0.5);
    st_EngraverData& d = Data(t);
    EXPECT_EQ(d.plateCount, 1);
    EXPECT_EQ(d.selected, 0);
    EXPECT_DOUBLE_EQ(d.offsets[0], 0.5);
    EXPECT_EQ(t.funcs.count(t.record.instance, nullptr), 3);
    // A second drag builds again from the quads as read, not from the relief.
    const double c[3] = {2.0, 0, 2.5};
    // The x distance from the press at 1.5 is again 0.5 and only z differs, so the height stays
    // 0.5. The 16 regions match the plate's 16 quads; the relief has 14 faces and would give
    // another number.
    t.Drag(c);
    EXPECT_EQ(d.plateCount, 1);
    EXPECT_EQ(d.regionCount, 16);
    t.End(1);
  }
  std::vector<const memhost::Point*> fresh;
  for (const memhost::Point* q : host.LivePoints(0))
    if (q->pos[1] != 0) fresh.push_back(q);
  // The trapezoid reaches its full height at 0.25 and 0.75 of the width, which is at 1 and 3 on a
  // plate 4 wide. Each of these two ridges crosses 5 grid lines, so 10 points are new, at profile
  // height 1 times the offset 0.5.
  ASSERT_EQ(fresh.size(), 10u);
  for (const memhost::Point* q : fresh) EXPECT_EQ(q->pos[1], 0.5);
  int relief = 0, caps = 0, ring = 0;
  for (const memhost::Polygon* f : Faces()) {
    bool lifted = false;
    for (st_GCoreVertex* v : f->points) lifted = lifted || host.PointOf(v)->pos[1] != 0;
    // A cap closes one end of the relief: the 5 border nodes of that side and the 2 ridge points
    // above them make 7 corners. Its size is tested first because a cap has lifted points too.
    if (f->points.size() == 7) ++caps;
    else if (lifted) ++relief;
    else ++ring;
  }
  // 3 profile segments by 4 cells along the plate.
  EXPECT_EQ(relief, 12);
  EXPECT_EQ(caps, 2);
  EXPECT_EQ(ring, 20) << "the plate's 16 quads are gone, the ring's 20 stay";
  EXPECT_EQ(host.LivePoints(0).size(), before + 10 - 9) << "the 9 inner nodes go";
  const std::set<st_GCoreVertex*> used = Used();
  // The ring still needs the nodes it shares with the plate, so all four sides of the border,
  // p[1], p[5] and both cross rows, must be in use after the inner 3 x 3 nodes are gone.
  for (int i = 1; i <= 5; ++i)
    for (st_GCoreVertex* v : {p[i][1], p[i][5], p[1][i], p[5][i]}) EXPECT_TRUE(used.count(v)) << "border node";
}

TEST_F(Engraver, AlignedBaseClosesTheSolid) {
  Presets();
  Plate(false);
  options.object->i2488 = 0;
  SaveOptions(options, g_opt);
  {
    memhost::ToolSession t(host, module, kServer);
    Engrave(t, V3(1.5, 0, 1.5), 0.5);
    t.End(1);
  }
  EXPECT_EQ(Faces().size(), 16u + 12u + 2u);
  // The trapezoid's section is (4 + 2) / 2 * 0.5 = 1.5, and over the length of 4 that makes 6. The
  // sum only comes out right if base, relief and caps face consistently.
  EXPECT_NEAR(prim_server_fixture::HostVolume(host, Faces()), 6, 1e-9);
}

TEST_F(Engraver, OneSegmentPatternAddsOnlyQuads) {
  Presets("b.s1d", kLine);
  Plate(false);
  const size_t before = host.LivePoints(0).size();
  {
    memhost::ToolSession t(host, module, kServer);
    Engrave(t, V3(1.5, 0, 1.5), 0.5);
    t.End(1);
  }
  // Only the end nodes of every line stay in use; nothing new is made.
  EXPECT_EQ(host.LivePoints(0).size(), before - 15);
  EXPECT_TRUE(AllFinite());
  for (const memhost::Point* q : host.LivePoints(0)) EXPECT_EQ(q->pos[1], 0);
  // The single segment spans the full width, so each of the 4 strips becomes one quad. Of the 25
  // nodes the 5 lines keep their 2 ends, which leaves 10. A flat profile encloses nothing, so
  // there are no caps.
  EXPECT_EQ(Faces().size(), 4u);
}

TEST_F(Engraver, PressesPickPlatesOrAll) {
  Presets();
  Quads(2, 2, 0, 0, [](int, int) { return true; });
  Quads(2, 2, 3, 0, [](int, int) { return true; });
  for (int helpers : {1, 0}) {
    SCOPED_TRACE(helpers);
    options.object->i2536 = helpers;
    SaveOptions(options, g_opt);
    memhost::ToolSession t(host, module, kServer);
    st_EngraverData& d = Data(t);
    ASSERT_EQ(d.plateCount, 2);
    // Beside every plate: all selected, every offset moved by the drag.
    Engrave(t, V3(2.5, 0, 0.5), 0.25);
    // x = 2.5 lies in the gap between the plates over 0 to 2 and 3 to 5, and -1 stands for all of
    // them.
    EXPECT_EQ(d.selected, -1);
    EXPECT_DOUBLE_EQ(d.offsets[0], 0.25);
    EXPECT_DOUBLE_EQ(d.offsets[1], 0.25);
    const double on[3] = {3.5, 0, 0.5};
    t.Down(on);
    // The same press on the second plate picks index 1 only while the helpers are on.
    EXPECT_EQ(d.selected, helpers ? 1 : -1);
    t.Up(on);
    // Ended with 0, unlike the tests that keep their relief; the next round again expects to find
    // two plates.
    t.End(0);
  }
}

TEST_F(Engraver, PanelAndButtons) {
  Presets();
  Plate(false);
  // The last argument leaves the plates unread until the first Pump, so the panel can be tried
  // before and after they exist.
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  st_EngraverData& d = Data(t);
  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->SetInt(0x8003, 0), 2);
  EXPECT_EQ(d.repeats, 1) << "no plates yet: nothing changes";
  t.Pump();
  ASSERT_EQ(d.plateCount, 1);
  // With a plate present a count of 0 still leaves one copy, so later divisions by the count have
  // a divisor of at least 1.
  EXPECT_EQ(panel->SetInt(0x8003, 0), 2);
  EXPECT_EQ(d.repeats, 1);
  EXPECT_EQ(panel->SetInt(0x8004, 0), 2);
  EXPECT_EQ(d.selected, 0);
  const int dir = d.directions[0], flip = d.flips[0];
  std::set<std::pair<int, int>> seen;
  // Four presses must visit four different pairs of direction and flip and end on the first one
  // again.
  for (int k = 0; k < 4; ++k) {
    panel->Button(0x8006);
    seen.insert({d.directions[0], d.flips[0]});
  }
  EXPECT_EQ(seen.size(), 4u) << "four orientations";
  EXPECT_EQ(d.directions[0], dir);
  EXPECT_EQ(d.flips[0], flip);
  panel->Button(0x8007);
  const double one = d.offsets[0];
  EXPECT_DOUBLE_EQ(one, 4);
  panel->SetInt(0x8003, 3);
  panel->Button(0x8007);
  // The button fits the height to the width of one copy: 4 for a single copy on the plate 4 wide,
  // 4 / 3 once three copies share it.
  EXPECT_DOUBLE_EQ(d.offsets[0], one / 3);
  EXPECT_EQ(panel->SetInt(0x7fff, 1), 0);
  // The alternate press drops the plates.
  const double at[3] = {1, 0, 1};
  t.Down(at, HS_TOOLF_ALT);
  EXPECT_EQ(d.test, 2);
  EXPECT_EQ(d.plates, nullptr);
  t.End(0);
}

TEST_F(Engraver, WrongSelectionsBuildNothing) {
  Presets();
  struct Case {
    const char* message;
    bool triangle;
  };
  // The same triangle serves both cases: selected, it has the wrong number of corners; unselected,
  // there is nothing to read. Either way the one polygon must survive an End that keeps.
  for (const Case& c : {Case{"Only polygons with four points!", true}, Case{"No polygons in primary layer!", false}}) {
    SCOPED_TRACE(c.message);
    host.NewObject();
    host.SetLayers(1, {1});
    st_GCoreVertex* a = host.AddPoint(0, 0, 0);
    st_GCoreVertex* b = host.AddPoint(1, 0, 0);
    st_GCoreVertex* e = host.AddPoint(0, 0, 1);
    host.SelectPolygon(host.AddPolygon(HS_FACE, {a, e, b}), c.triangle);
    host.messages.clear();
    {
      memhost::ToolSession t(host, module, kServer);
      Engrave(t, V3(0.2, 0, 0.2), 0.5);
      EXPECT_EQ(Data(t).plateCount, 0);
      t.End(1);
    }
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().line1.value_or(""), c.message);
    EXPECT_EQ(host.LivePolygons(0).size(), 1u);
  }
}

TEST_F(Engraver, PresetsThatDoNotLoadEngraveNothing) {
  struct Case {
    const char* what;
    std::string name, text;
  };
  const Case cases[] = {
      {"2D file in the 1D folder", "c.s2d", kSquare2D},
      {"damaged file", "c.s1d", kDamaged},
      {"width 0", "c.s1d", kFlat},
      {"empty folder", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.NewObject();
    host.SetLayers(1, {1});
    Presets(c.name, c.text);
    Plate(false);
    {
      memhost::ToolSession t(host, module, kServer);
      Engrave(t, V3(1.5, 0, 1.5), 0.5);
      // The button derives the height from the pattern's size, so it is pressed as well, to show
      // that a missing or zero width puts no infinite coordinate into the mesh.
      t.Panel()->Button(0x8007);
      t.End(1);
    }
    EXPECT_EQ(Faces().size(), 16u);
    EXPECT_TRUE(AllFinite());
  }
}

TEST(EngraverPick, NearerRegionWins) {
  V3 a[4] = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, 2), V3(0, 0, 2)};
  V3 b[4] = {V3(0, 1, 0), V3(2, 1, 0), V3(2, 1, 2), V3(0, 1, 2)};
  // Higher than the other regions but beside the line of sight, so a pick by height alone would
  // wrongly return 2.
  V3 off[4] = {V3(5, 2, 5), V3(6, 2, 5), V3(6, 2, 6), V3(5, 2, 6)};
  // Rising from y 0.2 to 1.2 over z 0..2, across the height of an eye between a and b.
  V3 slope[4] = {V3(0, 0.2, 0), V3(2, 0.2, 0), V3(2, 1.2, 2), V3(0, 1.2, 2)};
  const st_HREGION regions[4] = {{a, 4}, {b, 4}, {off, 4}, {slope, 4}};
  struct Case {
    const char* what;
    int port;
    double axisY;  // the event's axis vector along Y
    V3 cam;
    int want;
    V3 at = V3(1, 0, 1);  // the event's raw position
  };
  // In the last case the line from the eye (1, 0.6, 1) through (1, 0, -2) meets the slope at about
  // z 0.67, y 0.53. It reaches y 0 only at z -2, outside a. One case earlier the line runs
  // straight down, and the slope, at y 0.7 there, is behind the eye like b.
  const Case cases[] = {
      {"top view from above", 1, 1, V3(), 1},
      {"top view from below", 1, -1, V3(), 0},
      {"perspective from above", -1, 1, V3(1, 10, 1), 1},
      {"perspective from below", -1, -1, V3(1, -10, 1), 0},
      {"perspective between a and b: b is behind the eye", -1, 1, V3(1, 0.6, 1), 0},
      {"perspective between a and b: the slope before the eye", -1, 1, V3(1, 0.6, 1), 3, V3(1, 0, -2)},
  };
  for (const Case& c : cases) {
    st_LWToolEvent e{};
    e.portAxis = c.port;
    e.axis[1] = c.axisY;
    e.forward[1] = c.axisY;
    e.dx[0] = 1;
    e.dy[2] = 1;
    e.posRaw[0] = c.at.x, e.posRaw[1] = c.at.y, e.posRaw[2] = c.at.z;
    double depth = 0;
    EXPECT_EQ(isSnapHREGION(regions, 4, e, c.port == 1 ? 1 : 6, c.cam, &depth), c.want) << c.what;
    EXPECT_EQ(isSnapHREGION(regions, 0, e, 1, c.cam, &depth), -1) << c.what;
  }
}

// A count of copies past the budget, typed after the press: refused before the pattern is
// repeated (no overflow, no long run), with the budget's message, and the plate kept as it was.
TEST_F(Engraver, CountPastTheBudgetIsRefused) {
  for (memhost::Server& s : module.servers)
    if (s.name == kServer) s.activate = &BuildGate::Tool<Activate_w_EngraverTool>;
  Presets();
  Plate(false);
  const std::string before = host.Dump();
  // The second count is the largest int, so any sum or product made with it before the check would
  // overflow.
  for (int count : {1000000000, 2147483647}) {
    SCOPED_TRACE(count);
    host.messages.clear();
    {
      memhost::ToolSession t(host, module, kServer);
      ASSERT_EQ(t.activateResult, 0);
      Engrave(t, V3(1.5, 0, 1.5), 0.5);
      memhost::XPanel* panel = t.Panel();
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(panel->SetInt(0x8003, count), 2);
      // The panel takes the count as typed; it is the build that refuses it.
      EXPECT_EQ(Data(t).repeats, count);
      t.End(1);
    }
    int budget = 0;
    for (const memhost::MessageRecord& m : host.messages) budget += m.line1 == BuildGate::MSG_BUDGET;
    EXPECT_GE(budget, 1);
    EXPECT_EQ(host.Dump(), before);
  }
}

// Memory refused at any one request of the builds of a press and a drag, from the plates to the
// relief: the plate stays as it was and the user hears that memory ran out, once. Nothing
// refused, the relief is written.
TEST_F(Engraver, RefusedMemoryKeepsThePlateAndSaysSo) {
  for (memhost::Server& s : module.servers)
    if (s.name == kServer) s.activate = &BuildGate::Tool<Activate_w_EngraverTool>;
  Presets();
  options.object->i2536 = 0;  // no helpers: one build a pump
  SaveOptions(options, g_opt);
  // The first callback lays the plate and the second makes the strokes. A Pump after the press and
  // another after the drag give each its own build, so refusals can fall in either one.
  const long runs = EachToolBuildRefused(
      host, module, kServer, [&] { Plate(false); },
      [](memhost::ToolSession& t) {
        const double a[3] = {1.5, 0, 1.5}, b[3] = {2.0, 0, 1.5};
        t.Down(a);
        t.Pump();
        t.Drag(b);
        t.Pump();
      });
  EXPECT_GT(runs, 20);
  int lifted = 0;
  // These points come from the run in which nothing was refused: two ridges of 5 points, as in the
  // plain press and drag.
  for (const memhost::Point* q : host.LivePoints(0)) lifted += q->pos[1] == 0.5;
  EXPECT_EQ(lifted, 10) << "the whole run engraves";
  for (const memhost::MessageRecord& m : host.messages) EXPECT_NE(m.kind, "error") << m.line1.value_or("");
}

}  // namespace engraver_test
