// The edit-tool servers bound through LwPlugin (Join, Join Edge, Explode, Explode Edge, Edge
// Reduce, Edge Divide) and the Join and Explode commands, driven by the stand-in host in the top
// view: the shared frame, the join and explode builds with their panels, and the commands' counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "nurbs/NurbsFixtures.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/JoinNurbs.h"
#include "nurbs/host/LwNurbs.h"
#include "options/Opt.h"
#include "geometry/curves/NurbsSegment.h"
#include "tools/edit/EdgeRefine.h"
#include "tools/edit/EdgeShells.h"
#include "tools/edit/EdgeSoftHard.h"
#include "tools/edit/EditPlugin.h"
#include "tools/edit/ExplodeTools.h"
#include "tools/edit/JoinTools.h"

namespace edit_plugin_servers_test {

// C linkage makes this name the plugin's own descriptor even though it is declared inside a
// namespace.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using namespace nurbstest;

constexpr double kThresh = JoinOpt::DEFAULT_THRESH;

// Each test gets a fresh host and module, but the plugin objects and the options are globals that
// outlive a test. Tests therefore set or reset the state they depend on.
class EditServers : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    // One foreground layer, which the commands insist on; RefusedOrWrongLayersChangeNothing tries
    // two.
    host.SetLayers(2, {1}, {});
  }
  // Every test also fails if the host has recorded a failure of its own.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // Takes a plain function pointer, so a lambda passed here must not capture.
  void WriteLayer(void (*make)(Nurbs<double>&)) {
    Nurbs<double> n;
    make(n);
    WriteLayer(n);
  }
  void WriteLayer(const Nurbs<double>& n) {
    memhost::Edit* e = host.BeginEdit(0, false);
    LwNurbs::Write(&e->op, n);
    host.CommitEdit(e);
  }
  // Reads the layer into a separate model inside an edit that changes nothing.
  std::unique_ptr<LwNurbs> ReadLayer() {
    memhost::Edit* e = host.BeginEdit(0, false);
    auto n = std::make_unique<LwNurbs>(&e->op, memhost::Host::Global, HS_LAYER_PRIMARY);
    host.CommitEdit(e);
    return n;
  }
  // Segment counts of the layer's curves, in element order; -1 for a surface.
  std::vector<int> Shapes() {
    std::unique_ptr<LwNurbs> n = ReadLayer();
    std::vector<int> out;
    for (int i = 0; i < n->elems.count; ++i) {
      const Element<double>& e = *n->elems.items[i];
      // Types below 2 are curves, and the cast relies on that test.
      out.push_back(e.Type() < 2 ? static_cast<const BaseCurve<double>&>(e).SegCount() : -1);
    }
    return out;
  }
  void ClearLayer() {
    memhost::Edit* e = host.BeginEdit(0, false);
    // Polygons go before points, so no polygon is left naming a removed point.
    for (const memhost::Polygon* p : host.LivePolygons(0)) e->op.removePolygon(e->op.state, p->id);
    for (const memhost::Point* p : host.LivePoints(0)) e->op.removePoint(e->op.state, p->id);
    host.CommitEdit(e);
  }
  void SelectAll() {
    for (const memhost::Polygon* p : host.LivePolygons(0)) host.SelectPolygon(p->id, true);
  }
  // Runs the server on the layer: activation, panel values, one build, kept.
  void Run(const char* server, const std::function<void(memhost::XPanel&)>& values = nullptr) {
    // The values are set before the single Pump, so that one build sees them all. A failed ASSERT
    // here leaves only this helper, and the calling test goes on to its own checks.
    memhost::ToolSession t(host, module, server, HS_TOOL_VERSION, false);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    if (values) values(*p);
    t.Pump();
    t.End(1);
  }
};

// Four lines along the unit square's sides; each starts gap beyond the previous line's end, on
// its extension, so no line touches another.
void SquareLines(Nurbs<double>& n, double gap) {
  const V3 c[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1), V3(0, 0, 1)};
  for (int k = 0; k < 4; ++k) {
    // (k + 3) % 4 is the previous corner. The sides have length 1, so gap is the real distance:
    // for k = 1 and gap 1e-6 the line starts at (1.000001, 0, 0), while the line before it ends at
    // (1, 0, 0).
    const V3 before = c[k] - c[(k + 3) % 4];
    AddPnts(n, {c[k] + before * gap, c[(k + 1) % 4]});
    // Each line has two points of its own, so line k uses 2k and 2k + 1. This holds only if n was
    // empty.
    AddCurve(n, {2 * k, 2 * k + 1});
  }
}

// Four lines sharing their corner points.
void SharedSquare(Nurbs<double>& n) {
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1), V3(0, 0, 1)});
  // The modulo closes the square: the last line runs from point 3 back to point 0.
  for (int k = 0; k < 4; ++k) AddCurve(n, {k, (k + 1) % 4});
}

// A zigzag of three segments in the X-Z plane.
void Zigzag(Nurbs<double>& n) {
  // The middle segment runs from (1, 0, 1) to (2, 0, 0), so its midpoint is (1.5, 0, 0.5), where
  // the tests below click.
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 0), V3(3, 0, 1)});
  AddCurve(n, {0, 1, 2, 3});
}

// Fills the record and its callback table with one byte value, so that a later write shows up in
// memcmp. The record keeps a pointer to f, which has to outlive it.
st_LWMeshEditTool Filled(unsigned char b, st_LWToolFuncs& f) {
  st_LWMeshEditTool r;
  std::memset(&r, b, sizeof r);
  std::memset(&f, b, sizeof f);
  r.tools = &f;
  return r;
}

TEST_F(EditServers, RefusedVersionLeavesTheRecordAndKeepsTheGlobal) {
  using Activate = int (*)(int, HostGlobalFunc, void*, void*);
  // The casts bring both functions to one pointer type, which the list needs.
  for (Activate a : {Activate(JoinActivate), Activate(EdgeExplodeActivate)}) {
    st_LWToolFuncs f, f0;
    st_LWMeshEditTool r = Filled(0xAB, f), r0 = Filled(0xAB, f0);
    // Both globals are cleared first, so whatever is found in them afterwards was put there by the
    // refused activation.
    globalm = nullptr;
    g_opt.ResetObj();
    EXPECT_EQ(a(3, memhost::Host::Global, &r, nullptr), 1);
    EXPECT_EQ(std::memcmp(&f, &f0, sizeof f), 0);
    // The two records point at different tables by construction. Making the pointers equal leaves
    // only real writes to be found by the comparison.
    r.tools = r0.tools;
    EXPECT_EQ(std::memcmp(&r, &r0, sizeof r), 0);
    EXPECT_EQ(globalm, memhost::Host::Global);
    EXPECT_NE(g_opt.object, nullptr);
  }
}

TEST_F(EditServers, FrameCallbacksWorkOnTheOneStaticObject) {
  // The plugin object is static and could still hold the tool of an earlier test.
  Join_lw_plugin.Reset();
  st_LWToolFuncs f1{}, f2{};
  st_LWMeshEditTool r1{}, r2{};
  r1.tools = &f1, r2.tools = &f2;
  ASSERT_EQ(JoinActivate(HS_TOOL_VERSION, memhost::Host::Global, &r1, nullptr), 0);
  ASSERT_EQ(JoinActivate(HS_TOOL_VERSION, memhost::Host::Global, &r2, nullptr), 0);
  EXPECT_EQ(r1.instance, r2.instance);
  // The record holds an untyped pointer, so it is compared with the address of the base class
  // part, which need not equal that of the whole object.
  EXPECT_EQ(r1.instance, static_cast<LwPlugin<EditTool>*>(&Join_lw_plugin));
  // Before the first build there is no tool.
  Join_lw_plugin.redraw = 0;
  double pos[3] = {0, 0, 0};
  EXPECT_EQ(f1.count(r1.instance, nullptr), 0);
  EXPECT_EQ(f1.handle(r1.instance, nullptr, 0, pos), 0);
  // Without a tool, releasing the button still asks for a redraw and sets test to 1, the value
  // that requests a build.
  f1.up(r1.instance, nullptr);
  EXPECT_EQ(Join_lw_plugin.redraw, 1);
  EXPECT_EQ(Join_lw_plugin.test, 1);
  // An unknown panel id offers nothing and takes nothing.
  int v = 1;
  EXPECT_EQ(GetJoin(r1.instance, 0x8012), nullptr);
  EXPECT_EQ(SetJoin(r1.instance, 0x8012, &v), 0);
  EXPECT_EQ(GetJoin(r1.instance, JOIN_SELECT_ALL), nullptr);
  EXPECT_EQ(SetJoin(r1.instance, JOIN_SELECT_ALL, &v), 0);
  EXPECT_EQ(GetExplode(r1.instance, 0x8004), nullptr);
  EXPECT_EQ(SetExplode(r1.instance, EXPLODE_SELECT_ALL, &v), 0);
}

TEST_F(EditServers, EventCodesAfterABuild) {
  WriteLayer(SharedSquare);
  // reset tells whether the event drops the tool and its model; active and test are the flags
  // expected after it.
  struct Case {
    int code;
    bool reset;
    int active, test;
  };
  // Code 2 keeps the tool and requests a build, code 3 drops it and leaves test at 4, and code 9
  // does nothing beyond the redraw.
  const Case cases[] = {{0, true, 0, 0}, {1, true, 0, 0}, {2, false, 1, 1}, {3, true, 0, 4}, {9, false, 0, 0}};
  for (const Case& c : cases) {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_EdgeExplode", HS_TOOL_VERSION, false);
    t.Pump();
    ASSERT_NE(EdgeExplode_lw_plugin.tool.object, nullptr);
    // These flags are cleared by hand so that their later values come from the event alone. test
    // is only checked, because the build has to put it back to 0 itself.
    EdgeExplode_lw_plugin.redraw = 0;
    EdgeExplode_lw_plugin.active = 0;
    ASSERT_EQ(EdgeExplode_lw_plugin.test, 0);
    t.Event(c.code);
    EXPECT_EQ(EdgeExplode_lw_plugin.redraw, 1) << c.code;
    EXPECT_EQ(EdgeExplode_lw_plugin.tool.object == nullptr, c.reset) << c.code;
    EXPECT_EQ(EdgeExplode_lw_plugin.nurbs.object == nullptr, c.reset) << c.code;
    EXPECT_EQ(EdgeExplode_lw_plugin.active, c.active) << c.code;
    EXPECT_EQ(EdgeExplode_lw_plugin.test, c.test) << c.code;
    // Ending clears all three objects, also after the codes that kept the tool.
    t.End(0);
    EXPECT_EQ(EdgeExplode_lw_plugin.tool.object, nullptr);
    EXPECT_EQ(EdgeExplode_lw_plugin.nurbs.object, nullptr);
    EXPECT_EQ(EdgeExplode_lw_plugin.drawn.object, nullptr);
  }
}

TEST_F(EditServers, PanelsNameTheVaultActionOfAControlTheyLack) {
  for (const char* s : {"MENU_KELBO2018_Join", "MENU_KELBO2018_EdgeJoin", "MENU_KELBO2018_Explode",
                        "MENU_KELBO2018_EdgeExplode"}) {
    memhost::ToolSession t(host, module, s, HS_TOOL_VERSION, false);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr) << s;
    // The same id is passed to the vault save callback in VaultSaveWithoutACaseAsksNothing, but no
    // control on these panels carries it.
    EXPECT_FALSE(p->HasControl(0x840E)) << s;
    EXPECT_EQ(p->type, HS_XPANEL_VIEW);
    t.End(0);
  }
}

// A value reads as its control implies (switches, choices and popups as integers), and the edge
// members' select-all button as an integer too.
TEST_F(EditServers, PanelValuesReadAsTheirControlsImply) {
  for (const char* s : {"MENU_KELBO2018_Join", "MENU_KELBO2018_EdgeJoin", "MENU_KELBO2018_Explode",
                        "MENU_KELBO2018_EdgeExplode", "MENU_KELBO2018_EdgeRefine", "MENU_KELBO2018_Patch",
                        "MENU_KELBO2018_Flat Patch", "MENU_KELBO2018_Terrain Patch", "MENU_KELBO2018_Quads To Patch",
                        "MENU_KELBO2018_Edge Tangents"}) {
    memhost::ToolSession t(host, module, s, HS_TOOL_VERSION, false);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr) << s;
    // Values and controls are matched by position below, so their counts have to agree first.
    ASSERT_EQ(p->data.size(), p->controls.size()) << s;
    for (size_t i = 0; i < p->controls.size(); ++i) {
      const std::string& k = p->controls[i].ctrlClass;
      // These four control classes have the data type "integer"; for other classes the data type
      // is the class name itself.
      const bool integer = k == "iBoolean" || k == "iChoice" || k == "iPopChoice" || k == "vButton";
      EXPECT_EQ(p->data[i].id, p->controls[i].id) << s << " " << i;
      EXPECT_EQ(p->data[i].dataType, integer ? "integer" : k) << s << " " << p->controls[i].label;
    }
    t.End(0);
  }
}

TEST_F(EditServers, EdgeReduceAndEdgeDivideNeverChangeTheLayer) {
  WriteLayer(Zigzag);
  // The whole layer is compared as text, so a rewrite that altered anything in the dump would
  // show.
  const std::string before = host.Dump();
  for (const char* s : {"MENU_KELBO2018_EdgeReduce", "MENU_KELBO2018_EdgeDivide"}) {
    memhost::ToolSession t(host, module, s);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->controls.empty());
    const double m[3] = {1.5, 0, 0.5};
    t.Down(m);
    t.Up(m);
    // Proves that builds really ran, so the unchanged layer is not just the result of an idle
    // tool.
    EXPECT_GT(t.builds, 0);
    t.End(1);
    EXPECT_EQ(host.Dump(), before) << s;
  }
}

// A cubic curve of five control points in the X-Z plane.
void CubicCurve(Nurbs<double>& n) {
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 0), V3(3, 0, 1), V3(4, 0, 0)});
  DynamicArray<int> ids;
  // The ids are indices into n.pnts, so this too needs an empty model.
  for (int i = 0; i < 5; ++i) ids.Add(i, 8);
  auto* c = new NurbsCurve<double>(n.pnts);
  c->segs.AddOwned(new NurbsSegment<double>(n.pnts, ids, DynamicArray<double>(), 3, false), 1);
  AddElem(n, c);
}

TEST_F(EditServers, EdgeRefineWritesOnlyWithZonesAndSoftEdgeWithoutZonesKeepsTheLayer) {
  WriteLayer(CubicCurve);
  const std::string before = host.Dump();
  {
    // This session sits in its own block, so it is gone before the Soft Edge session starts.
    memhost::ToolSession t(host, module, "MENU_KELBO2018_EdgeRefine", HS_TOOL_VERSION, false);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    std::vector<unsigned long> ids;
    for (const auto& c : p->controls) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<unsigned long>{0x8000, 0x8001, 0x8004, 0x8005, 0x8006}));
    EXPECT_EQ(p->items[EDGE_REFINE_MODE], (std::vector<std::string>{"Select Edge", "Add Knot", "Remove Knot"}));
    EXPECT_EQ(p->dividers, (std::set<unsigned long>{0x8000, 0x8001, 0x8004}));
    // The mode is read from the tool, which does not exist until the first Pump builds it.
    EXPECT_EQ(p->GetInt(EDGE_REFINE_MODE), std::nullopt) << "no tool yet";
    t.Pump();
    // A tool without zones draws nothing, so there is nothing to write.
    EXPECT_EQ(EdgeRefine_lw_plugin.drawn.object, nullptr);
    EXPECT_EQ(host.Dump(), before);
    // Mode 1 is "Add Knot", the second entry of the popup.
    p->SetInt(EDGE_REFINE_MODE, 1);
    p->Button(EDGE_REFINE_SELECT_ALL);
    t.Pump();
    EXPECT_EQ(EdgeRefine_lw_plugin.drawn.object, nullptr) << "select all picks nothing in a knot mode";
    p->SetInt(EDGE_REFINE_MODE, 0);
    p->Button(EDGE_REFINE_SELECT_ALL);
    t.Pump();
    EXPECT_NE(EdgeRefine_lw_plugin.drawn.object, nullptr);
    // With everything picked already, the same button takes the picks away again.
    p->Button(EDGE_REFINE_SELECT_ALL);
    t.Pump();
    EXPECT_EQ(EdgeRefine_lw_plugin.drawn.object, nullptr) << "all unpicked";
    t.End(1);
  }
  memhost::ToolSession t(host, module, "MENU_KELBO2018_Edge Tangents", HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->controls.size(), 4u);
  EXPECT_EQ(p->dividers, (std::set<unsigned long>{0x8000}));
  t.Pump();
  // Unlike Edge Refine, this server has a result even without zones, so the unchanged dump at the
  // end also covers keeping that result.
  EXPECT_NE(EdgeSoftHard_lw_plugin.drawn.object, nullptr) << "built without zones";
  t.End(1);
  EXPECT_EQ(host.Dump(), before);
}

TEST_F(EditServers, JoinBuildsTable) {
  // shapes lists segments per curve: {4} is one curve joined from all four lines, {1, 1, 1, 1} is
  // four lines left alone.
  struct Case {
    const char* name;
    void (*layer)(Nurbs<double>&);
    std::function<void(memhost::XPanel&)> values;
    std::vector<int> shapes;
  };
  const Case cases[] = {
      {"square 1e-6 apart", [](Nurbs<double>& n) { SquareLines(n, 1e-6); }, nullptr, {4}},
      {"curves off", [](Nurbs<double>& n) { SquareLines(n, 1e-6); }, [](memhost::XPanel& p) { p.SetInt(JOIN_CUR, 0); },
       {1, 1, 1, 1}},
      {"custom 0 joins 5e-6", [](Nurbs<double>& n) { SquareLines(n, 5e-6); },
       [](memhost::XPanel& p) {
         // Type 1 selects the custom tolerance. A value of 0 still joins gaps of 5e-6 but not the
         // 2e-5 of the next case, so the tolerance in use lies between the two.
         p.SetInt(JOIN_THRESH_TYPE, 1);
         p.SetFloat(JOIN_THRESH_VALUE, 0);
       },
       {4}},
      {"custom 0 leaves 2e-5", [](Nurbs<double>& n) { SquareLines(n, 2e-5); },
       [](memhost::XPanel& p) {
         p.SetInt(JOIN_THRESH_TYPE, 1);
         p.SetFloat(JOIN_THRESH_VALUE, 0);
       },
       {1, 1, 1, 1}},
      {"chaining alone on shared points", SharedSquare,
       [](memhost::XPanel& p) {
         // The lines share their corner points already, so they can be chained with merging and
         // intersection both off.
         p.SetInt(JOIN_MERGE_PNT, 0);
         p.SetInt(JOIN_INT_CUR, 0);
       },
       {4}},
      {"no merge leaves ends apart", [](Nurbs<double>& n) { SquareLines(n, 1e-6); },
       [](memhost::XPanel& p) { p.SetInt(JOIN_MERGE_PNT, 0); }, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one host, so the lines of the previous case have to go.
    ClearLayer();
    WriteLayer(c.layer);
    Run("MENU_KELBO2018_Join", [&](memhost::XPanel& p) {
      // The options persist from run to run. Each case starts from the same switches and then
      // applies its own changes on top.
      p.SetInt(JOIN_CUR, 1);
      p.SetInt(JOIN_MERGE_PNT, 1);
      p.SetInt(JOIN_INT_CUR, 1);
      p.SetInt(JOIN_THRESH_TYPE, 0);
      if (c.values) c.values(p);
    });
    EXPECT_EQ(Shapes(), c.shapes);
    if (c.shapes.size() == 1) {
      std::unique_ptr<LwNurbs> n = ReadLayer();
      const auto& cur = static_cast<const BaseCurve<double>&>(*n->elems.items[0]);
      EXPECT_TRUE(cur.closed);
      // Two points in every segment of a closed curve show that the gaps were closed by merging
      // ends, not by adding bridging segments or points.
      for (int j = 0; j < cur.SegCount(); ++j) EXPECT_EQ(cur.Seg().items[j]->Count(), 2) << j;
      EXPECT_EQ(host.LivePolygons(0).size(), 1u);
    }
  }
}

TEST_F(EditServers, JoinEdgeJoinsOnlyTheOneZone) {
  WriteLayer([](Nurbs<double>& n) { SquareLines(n, 1e-6); });
  memhost::ToolSession t(host, module, "MENU_KELBO2018_EdgeJoin", HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->HasControl(JOIN_SELECT_ALL));
  p->Button(JOIN_SELECT_ALL);  // no tool yet: nothing
  // The first Pump builds the tool, but no zone is picked yet, so nothing is drawn.
  t.Pump();
  EXPECT_EQ(EdgeJoin_lw_plugin.drawn.object, nullptr);
  // Now there is a tool to take the picks, and the next build joins the four lines into one curve.
  p->Button(JOIN_SELECT_ALL);
  t.Pump();
  EXPECT_NE(EdgeJoin_lw_plugin.drawn.object, nullptr);
  t.End(1);
  EXPECT_EQ(Shapes(), std::vector<int>{4});
}

TEST_F(EditServers, VaultSaveWithoutACaseAsksNothing) {
  Nurbs<double> src;
  SquareLines(src, 1e-6);
  JoinOpt opt;
  // With all three steps off, the join has no work and so no case to offer the vault.
  for (int tag : {JoinOpt::TAG_MERGE_PNT, JoinOpt::TAG_JOIN_CUR, JoinOpt::TAG_INT_CUR}) *opt.TagAt(tag)->IntM() = 0;
  Join_lw_plugin.Reset();
  // First call with no build at all; the second, below, has a build whose Vault() is null. Neither
  // may raise a message.
  EditSaveToVaultFnc<Join_lw_plugin>(nullptr, 0x840E);
  // The static plugin now holds a join made from the local src, so it is reset before src goes out
  // of scope.
  Join_lw_plugin.drawn.object = new JoinNurbs<double>(src, opt);
  ASSERT_EQ(Join_lw_plugin.drawn.object->Vault(), nullptr);
  EditSaveToVaultFnc<Join_lw_plugin>(nullptr, 0x840E);
  Join_lw_plugin.Reset();
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(EditServers, JoinPanelShowsAndStores) {
  memhost::ToolSession t(host, module, "MENU_KELBO2018_Join", HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  // For each state of the curve and surface switches, the controls that must disappear.
  struct Vis {
    int cur, sur;
    std::vector<unsigned long> hidden;
  };
  // Point merging and the tolerance type serve curves and surfaces alike, so they vanish only when
  // both are off. The other entries follow their own switch.
  const Vis vis[] = {{1, 1, {}},
                     {0, 1, {JOIN_MERGE_CUR_SEG, JOIN_INT_CUR}},
                     {1, 0, {JOIN_MERGE_SUR}},
                     {0, 0, {JOIN_MERGE_PNT, JOIN_THRESH_TYPE, JOIN_MERGE_CUR_SEG, JOIN_INT_CUR, JOIN_MERGE_SUR}}};
  const unsigned long ints[] = {JOIN_MERGE_PNT, JOIN_THRESH_TYPE, JOIN_CUR, JOIN_MERGE_CUR_SEG,
                                JOIN_INT_CUR,   JOIN_SUR,         JOIN_MERGE_SUR};
  for (const Vis& v : vis) {
    p->SetInt(JOIN_CUR, v.cur);
    p->SetInt(JOIN_SUR, v.sur);
    for (unsigned long id : ints) {
      const bool hidden = std::find(v.hidden.begin(), v.hidden.end(), id) != v.hidden.end();
      // A null value is how the panel hides a control. No instance is needed, as the values come
      // from the options.
      EXPECT_EQ(GetJoin(nullptr, id) == nullptr, hidden) << v.cur << v.sur << " " << std::hex << id;
    }
    EXPECT_NE(GetJoin(nullptr, JOIN_THRESH_VALUE), nullptr);
  }
  // With both switches off the tolerance type would be hidden, so curves are turned on again.
  p->SetInt(JOIN_CUR, 1);
  // "Value" shows the effective tolerance; typing stores the custom value only.
  p->SetInt(JOIN_THRESH_TYPE, 0);
  // Under type 0 the typed 0.5 is stored but the default is still shown; switching to type 1
  // brings up the 0.5.
  p->SetFloat(JOIN_THRESH_VALUE, 0.5);
  EXPECT_EQ(p->GetFloat(JOIN_THRESH_VALUE), kThresh);
  EXPECT_EQ(p->GetInt(JOIN_THRESH_TYPE), 0);
  p->SetInt(JOIN_THRESH_TYPE, 1);
  EXPECT_EQ(p->GetFloat(JOIN_THRESH_VALUE), 0.5);
  // The type wraps over its two choices: 2 becomes 0 and -3 becomes 1.
  for (auto [in, stored] : {std::pair{2, 0}, {-3, 1}, {1, 1}}) {
    p->SetInt(JOIN_THRESH_TYPE, in);
    EXPECT_EQ(OptTagInt(g_opt.object->ChildAs<JoinOpt>(Opt::TAG_JOIN), JoinOpt::TAG_THRESH_TYPE, -9), stored) << in;
  }
  t.End(0);
}

TEST_F(EditServers, ExplodeTable) {
  struct Case {
    const char* name;
    const char* server;
    void (*layer)(Nurbs<double>&);
    // curTo 0 explodes to segments and 1 to curves. On the three-segment zigzag, the Explode
    // server gives three curves for 0 and leaves one for 1.
    int explCur, curTo, explSur;
    bool pickMiddle;
    std::vector<int> shapes;
    int points;  // live points after, -1 unchecked
  };
  // The patches share points 2 and 3. Exploded, each has four corners of its own, so six points
  // become eight.
  const auto patches = [](Nurbs<double>& n) {
    AddPnts(n, {V3(0, 0, 0), V3(0, 0, 1), V3(1, 0, 0), V3(1, 0, 1), V3(2, 0, 0), V3(2, 0, 1)});
    AddPatch(n, 0, 1, 2, 3);
    AddPatch(n, 2, 3, 4, 5);
  };
  const Case cases[] = {
      {"segments", "MENU_KELBO2018_Explode", Zigzag, 1, 0, 1, false, {1, 1, 1}, -1},
      {"curves", "MENU_KELBO2018_Explode", Zigzag, 1, 1, 1, false, {3}, 4},
      {"edge, curves", "MENU_KELBO2018_EdgeExplode", Zigzag, 1, 1, 1, true, {1, 1, 1}, -1},
      {"edge, segments", "MENU_KELBO2018_EdgeExplode", Zigzag, 1, 0, 1, true, {2, 1}, -1},
      {"patches", "MENU_KELBO2018_Explode", +patches, 1, 0, 1, false, {-1, -1}, 8},
      {"nothing takes part", "MENU_KELBO2018_Explode", Zigzag, 0, 0, 0, false, {3}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLayer();
    WriteLayer(c.layer);
    {
      memhost::ToolSession t(host, module, c.server, HS_TOOL_VERSION, false);
      memhost::XPanel* p = t.Panel();
      ASSERT_NE(p, nullptr);
      p->SetInt(EXPLODE_CUR, c.explCur);
      // The target choice is hidden while curves are off, so it is set only after they are
      // switched on.
      if (c.explCur) p->SetInt(EXPLODE_CUR_TO, c.curTo);
      p->SetInt(EXPLODE_SUR, c.explSur);
      // This Pump builds the tool, so that the click below has something to pick.
      t.Pump();
      if (c.pickMiddle) {
        // From here on mouse events build by themselves. The click on the middle segment cuts it
        // free at both ends for curTo 1, giving {1, 1, 1}, and makes a single cut for curTo 0,
        // giving {2, 1}.
        t.autoPump = true;
        const double m[3] = {1.5, 0, 0.5};
        t.Down(m);
        t.Up(m);
      }
      t.End(1);
    }
    EXPECT_EQ(Shapes(), c.shapes);
    if (c.points >= 0) EXPECT_EQ(int(host.LivePoints(0).size()), c.points);
  }
}

TEST_F(EditServers, ExplodeToWrapsAndHidesWithoutCurves) {
  memhost::ToolSession t(host, module, "MENU_KELBO2018_Explode", HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  p->SetInt(EXPLODE_CUR, 1);
  // The choice wraps over four entries: 5 becomes 1, while -1 and -5 both become 3.
  for (auto [in, stored] : {std::pair{5, 1}, {-1, 3}, {-5, 3}, {2, 2}}) {
    EXPECT_EQ(p->SetInt(EXPLODE_CUR_TO, in), 2);
    EXPECT_EQ(p->GetInt(EXPLODE_CUR_TO), stored) << in;
  }
  p->SetInt(EXPLODE_CUR, 0);
  EXPECT_EQ(GetExplode(nullptr, EXPLODE_CUR_TO), nullptr);
  t.End(0);
}

// The commands read the selection through the element store.
class ConnectCommands : public EditServers {
 protected:
  // Flattens the last message to one string. A missing second line leaves " / " at the end, as in
  // the error text expected below.
  std::string Box() {
    if (host.messages.empty()) return "<none>";
    const memhost::MessageRecord& m = host.messages.back();
    return m.kind + ": " + m.line1.value_or("") + " / " + m.line2.value_or("");
  }
};

TEST_F(ConnectCommands, JoinCmdJoinsTouchingLines) {
  Nurbs<double> n;
  // Points 1 and 2 are separate and lie 1e-6 apart, close enough for the join to merge them.
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(1 + 1e-6, 0, 0), V3(2, 0, 1)});
  AddCurve(n, {0, 1});
  AddCurve(n, {2, 3});
  WriteLayer(n);
  SelectAll();
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_Join Cmd"), 0);
  // Both source curves count as modified although a single curve remains.
  EXPECT_EQ(Box(), "info: 2 curve(s) modified / 0 surface(s) modified");
  EXPECT_EQ(Shapes(), std::vector<int>{2});
}

TEST_F(ConnectCommands, JoinCmdWithNothingJoinableRewritesTheSelection) {
  Nurbs<double> n;
  // The lines are two units apart, far beyond the tolerance.
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 0), V3(3, 0, 0), V3(4, 0, 1)});
  AddCurve(n, {0, 1});
  AddCurve(n, {2, 3});
  WriteLayer(n);
  SelectAll();
  const size_t points = host.LivePoints(0).size();
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_Join Cmd"), 0);
  EXPECT_EQ(Box(), "info: 0 curve(s) modified / 0 surface(s) modified");
  EXPECT_EQ(Shapes(), (std::vector<int>{1, 1}));
  // The selection is written back, and an equal count shows that no old or doubled points stay
  // behind.
  EXPECT_EQ(host.LivePoints(0).size(), points);
}

TEST_F(ConnectCommands, ExplodeCmdSplitsCurvesAndDetachesFaces) {
  Nurbs<double> n;
  AddPnts(n, {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 0), V3(3, 0, 1), V3(4, 0, 0)});
  AddCurve(n, {0, 1, 2, 3, 4});
  WriteLayer(n);
  SelectAll();
  std::vector<st_GCoreVertex*> f;
  // Five points for three triangles: the two selected ones share the edge f[0] to f[2], and the
  // unselected one shares f[1] to f[2] with the first.
  for (V3 q : {V3(0, 0, 5), V3(1, 0, 5), V3(1, 0, 6), V3(0, 0, 6), V3(2, 0, 5)}) f.push_back(host.AddPoint(q.x, q.y, q.z));
  host.SelectPolygon(host.AddPolygon(HS_FACE, {f[0], f[1], f[2]}), true);
  host.SelectPolygon(host.AddPolygon(HS_FACE, {f[0], f[2], f[3]}), true);
  host.AddPolygon(HS_FACE, {f[1], f[4], f[2]});  // unselected, shares an edge with the first
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_Explode Cmd"), 0);
  // Only selected faces are counted, so the third triangle is not among the two.
  EXPECT_EQ(Box(), "info: 1 curves exploded / 2 surfaces exploded");
  int curves = 0, faces = 0;
  std::vector<st_GCoreVertex*> facePoints;
  for (const memhost::Polygon* p : host.LivePolygons(0)) {
    if (p->type != HS_FACE) {
      ++curves;
      EXPECT_EQ(p->points.size(), 2u);
      continue;
    }
    ++faces;
    facePoints.insert(facePoints.end(), p->points.begin(), p->points.end());
  }
  EXPECT_EQ(curves, 4);
  EXPECT_EQ(faces, 3);
  // Nine corners over seven distinct points: the two triangles own six, the unselected one
  // keeps f[1], f[4] and f[2].
  std::sort(facePoints.begin(), facePoints.end());
  EXPECT_EQ(std::unique(facePoints.begin(), facePoints.end()) - facePoints.begin(), 9);
  // The first triangle gave up f[1] for a point of its own, but the unselected triangle still uses
  // it, so it must survive.
  EXPECT_NE(host.PointOf(f[1]), nullptr);
  EXPECT_NE(host.PointOf(f[4]), nullptr);
}

TEST_F(ConnectCommands, RefusedOrWrongLayersChangeNothing) {
  WriteLayer(Zigzag);
  SelectAll();
  const std::string before = host.Dump();
  // Taken after the layer is written, so only edits opened by the commands could raise it.
  const size_t edits = host.EditCount();
  // With edits refused, the commands still return 0 and report zero counts instead of an error.
  host.refuseEdits = true;
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_Explode Cmd"), 0);
  EXPECT_EQ(Box(), "info: 0 curves exploded / 0 surfaces exploded");
  EXPECT_EQ(host.RunCommand(module, "MENU_KELBO2018_Join Cmd"), 0);
  EXPECT_EQ(Box(), "info: 0 curve(s) modified / 0 surface(s) modified");
  host.refuseEdits = false;
  // With two foreground layers, both commands stop at the error message and open no edit.
  host.SetLayers(2, {1, 2}, {});
  for (const char* s : {"MENU_KELBO2018_Join Cmd", "MENU_KELBO2018_Explode Cmd"}) {
    EXPECT_EQ(host.RunCommand(module, s), 0);
    EXPECT_EQ(Box(), "error: Select only one foreground layer! / ");
  }
  host.SetLayers(2, {1}, {});
  EXPECT_EQ(host.EditCount(), edits);
  EXPECT_EQ(host.Dump(), before);
}

}  // namespace

}  // namespace edit_plugin_servers_test
