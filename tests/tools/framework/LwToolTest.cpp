// Server activation and the tool-callback contract: a test tool server wired through the shared
// callbacks and driven by the stand-in host, the LwPlugin adapter with a test subclass, and the
// activation answers of the built servers by version.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "document/GObj.h"
#include "document/LwScene.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/system/Web.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/BuildGate.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwGlobal.h"
#include "host/LwWebCmd.h"
#include "hostsdk/command.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/PolygonTypes.h"
#include "memhost/ToolSession.h"
#include "nurbs/host/NurbCurveType2.h"
#include "options/Options.h"
#include "plugin/ServerTable.h"
#include "support/RefusedToolBuilds.h"
#include "tools/framework/BTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/LwPlugin.h"
#include "tools/framework/LwTool.h"
#include "view/LwViewport.h"
#include "view/Ucs.h"

namespace lw_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

// A construction tool counting its calls.
class CountingTool : public CsTool {
 public:
  int downs = 0, moves = 0, ups = 0, resets = 0, draws = 0;
  int MouseDown(BEvent&, Scene&) override { return ++downs, 7; }
  int MouseMove(BEvent&, Scene&) override { return ++moves, 0; }
  int MouseUp(BEvent&, Scene&) override { return ++ups, 0; }
  void Reset() override { ++resets; }
  void Draw(Viewport&, bool, bool) override { ++draws; }
};

// The test tool's record: two stores, a snap engine over the input, a tool; each build writes one
// quad through the object writer.
struct QuadData : LwToolData {
  LwElements out, in;
  SNAP_OPTIONS snapOpt{};
  CSnap snap{in, snapOpt};
  CountingTool* tool = new CountingTool();
  int computes = 0;
  // The viewport of the last redraw as the tool saw it.
  e_PAxis drawnAxis = -1;
  double drawnPix = 0;
  CSys<double> drawnCs;

  ~QuadData() override { delete tool; }
  BTool* ToolM() override { return tool; }
  CSnap* SnapM() override { return &snap; }
  LwElements* OutStore() override { return &out; }
  LwElements* InStore() override { return &in; }
  void DrawMore(Viewport& vp) override {
    drawnAxis = vp.PAxis();
    drawnPix = vp.PixSize();
    drawnCs = vp.CSysC();
  }
  void Compute(st_MeshEditOp*) override {
    ++computes;
    GObj obj(out);
    int q[4];
    const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) q[i] = obj.polys.pnts.AddNewPoint(Vec3<double>(xy[i][0], 0, xy[i][1]), 4);
    obj.polys.AddPol(q, 4, 1);
    obj.WriteLegacy(0, false, 1.0, 0, nullptr, CSys<double>(), false, 1e-6, nullptr);
  }
};

QuadData* g_quad = nullptr;  // the record of the last activation

int ActivateQuad(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<QuadData>(version, global, local, nullptr);
  if (r == 0) g_quad = static_cast<QuadData*>(static_cast<st_LWMeshEditTool*>(local)->instance);
  return r;
}

// The adapter with a test edit tool.
class PlugTool : public EditTool {
 public:
  int downs = 0, moves = 0;
  int MouseDown(BEvent&, Scene&) override { return ++downs, 0; }
  int MouseMove(BEvent&, Scene&) override { return ++moves, 0; }
};

class TestPlugin : public LwPlugin<PlugTool> {
 public:
  int updates = 0;
  LWXPanelID Panel() override { return nullptr; }
  void UpdateMesh(st_MeshEditOp*) override {
    ++updates;
    if (!nurbs.object) nurbs.object = new LwNurbs();
    if (!tool.object) {
      tool.object = new PlugTool();
      tool.object->Refresh();
    }
  }
};

// The older servers' read of the selection (curves, polygons, surfaces, instances, their UVs and
// topology, and the snap engine's), written again beside itself by each build.
struct CopyData : LayerToolData {
  void ReadStores(st_MeshEditOp* op) override { ReadSelection(op); }
  void Compute(st_MeshEditOp*) override {
    out->ResetOut();
    layer->SetPntsNew();
    out->WritePolys(layer->polys.pols, layer->polys.uvMaps, nullptr);
    out->WriteSurfaces(layer->polys.surfs, layer->polys.pnts);
    out->WriteCurs(layer->curs.curves, *layer->curs.points, nullptr);
  }
};

int ActivateCopy(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<CopyData>(version, global, local, nullptr);
}

TestPlugin* g_plugin = nullptr;

int ActivatePlugin(int version, HostGlobalFunc global, void* local, void* data) {
  return LwPlugin<PlugTool>::ActivateServer(*g_plugin, version, global, local, data);
}

const st_ServerTagInfo kTags[] = {{"Quad", HS_SRVTAG_USERNAME, 0},
                                  {"KELBO2018_Test", HS_SRVTAG_CMDGROUP, 0},
                                  {"Quad", HS_SRVTAG_BUTTONNAME, 0},
                                  {"", 0, 0}};
const st_ServerRecord kServers[] = {{HS_CLASS_TOOL, "MENU_TEST_Quad", ActivateQuad, kTags},
                                    {HS_CLASS_TOOL, "MENU_TEST_Plugin", ActivatePlugin, kTags},
                                    {HS_CLASS_TOOL, "MENU_TEST_Copy", &BuildGate::Tool<ActivateCopy>, kTags},
                                    {nullptr, nullptr, nullptr, nullptr}};

std::vector<std::string> g_urls;
void RecordUrl(const char* url) { g_urls.push_back(url); }

class ToolServers : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  st_ModuleDescriptor desc{};
  TestPlugin plugin;
  void (*oldOpen)(const char*) = nullptr;

  void SetUp() override {
    desc = _mod_descrip;
    desc.serverDefs = kServers;
    g_plugin = &plugin;
    oldOpen = Web::s_open;
    Web::s_open = &RecordUrl;
    g_urls.clear();
    ASSERT_TRUE(module.Linked(&desc)) << module.error;
    host.SetLayers(2, {1});
  }
  void TearDown() override {
    Web::s_open = oldOpen;
    EXPECT_EQ(host.Failures(), "");
  }
  // Regular files under the host's HOME.
  int HomeFiles() const {
    int n = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file()) ++n;
    return n;
  }
};

TEST_F(ToolServers, ToolCallbacksFollowTheContract) {
  memhost::ToolSession t(host, module, "MENU_TEST_Quad");
  ASSERT_EQ(t.activateResult, 0);
  QuadData& d = *g_quad;
  EXPECT_EQ(globalm, &memhost::Host::Global);
  EXPECT_EQ(lw_scene.object->snap.Obj(), &d.snap) << "the tool's snap engine is the scene's";
  EXPECT_EQ(t.funcs.start, nullptr);
  EXPECT_EQ(t.funcs.up, nullptr) << "left alone";
  EXPECT_EQ(t.funcs.help(t.record.instance, nullptr), nullptr);
  EXPECT_EQ(t.builds, 0) << "a direct tool's test is 0 until its first event";

  const double p[3] = {1, 0, 2};
  EXPECT_EQ(t.Down(p), 1);
  EXPECT_EQ(d.tool->downs, 1);
  ASSERT_GE(t.tests.size(), 2u);
  EXPECT_EQ(t.tests[t.tests.size() - 2], 1) << "a press asks for a rebuild";
  EXPECT_EQ(t.tests.back(), 0) << "the build clears it";
  EXPECT_EQ(d.computes, 1);

  st_LWToolEvent ev = t.lastEvent;
  EXPECT_EQ(t.funcs.adjust(t.record.instance, &ev, 7), 7);
  EXPECT_EQ(d.tool->moves, 1);
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(t.funcs.dirty(t.record.instance), 3);
  t.Pump();
  EXPECT_EQ(t.funcs.dirty(t.record.instance), 0) << "drawn";
  EXPECT_GE(d.tool->draws, 1);
  EXPECT_EQ(d.computes, 2);

  for (int code : {0, 1, 2}) {
    const int resets = d.tool->resets, builds = t.builds;
    t.Event(code);
    EXPECT_EQ(d.tool->resets, resets + 1) << code;
    EXPECT_EQ(t.builds, builds + 1) << code;
  }
  for (int code : {3, 7}) {
    const int resets = d.tool->resets, builds = t.builds;
    t.Event(code);
    EXPECT_EQ(d.tool->resets, resets) << code;
    EXPECT_EQ(t.builds, builds) << code;
    EXPECT_EQ(d.test, 0) << code;
  }

  // A build without an edit state does nothing and asks the host nothing.
  st_MeshEditOp none{};
  d.test = 1;
  const int computes = d.computes;
  EXPECT_EQ(t.record.build(t.record.instance, &none), nullptr);
  EXPECT_EQ(d.computes, computes);
  EXPECT_EQ(d.test, 1);
  d.test = 0;

  Ucs* work = d.tool->WorkUcs();
  ASSERT_NE(work, nullptr);
  work->cs.O = Vec3<double>(4, 5, 6);
  EXPECT_EQ(HomeFiles(), 0);
  t.End(1);
  EXPECT_EQ(d.test, 1);
  EXPECT_GE(HomeFiles(), 2) << "both options files saved in the host's HOME";
  ASSERT_NE(lw_scene.object->storedUcs.object, nullptr);
  EXPECT_EQ(lw_scene.object->storedUcs.object->cs.O, Vec3<double>(4, 5, 6));
  EXPECT_EQ(d.in.inPnts.count, 0) << "stores emptied";

  const auto pols = host.LivePolygons(0);
  ASSERT_EQ(pols.size(), 1u) << "every rebuild took the previous one back";
  EXPECT_EQ(pols[0]->points.size(), 4u);
  EXPECT_EQ(host.LivePoints(0).size(), 4u) << "on four new points";
  t.Done();
}

TEST_F(ToolServers, AlternatePressKeepsAndBuildsAnew) {
  memhost::ToolSession t(host, module, "MENU_TEST_Quad");
  const double p[3] = {0, 0, 0};
  const size_t before = t.tests.size();
  EXPECT_EQ(t.Down(p, HS_TOOLF_ALT), 1);
  ASSERT_GT(t.tests.size(), before);
  EXPECT_EQ(t.tests[before], 4);
  EXPECT_EQ(g_quad->tool->downs, 1) << "a direct tool gets every press";
  t.End(1);
  EXPECT_EQ(host.LivePolygons(0).size(), 1u);
  t.Done();
}

// Presses share one viewport for the program's life, so two presses in a perspective view find
// the host's focal length; a redraw's own viewport takes the frame of the press.
TEST_F(ToolServers, PerspectivePressesShareOneViewport) {
  memhost::ToolSession t(host, module, "MENU_TEST_Quad");
  const double eye[3] = {2, 3, 9}, target[3] = {0, 0.5, 0};
  t.view = memhost::View::Perspective(eye, target, 900);
  options.object->d456 = OPTIONS::FOCAL_DEFAULT;
  LwViewport* down = &LwTool::DownViewport();
  t.DownAt({-60, 20});
  EXPECT_EQ(lw_scene.object->event.view.Obj(), down);
  t.UpAt({-60, 20});
  t.DownAt({140, -40});
  EXPECT_EQ(lw_scene.object->event.view.Obj(), down);
  EXPECT_NEAR(options.object->d456, 900, 900 * 1e-9);
  EXPECT_NE(&LwTool::UpViewport(), down);
  EXPECT_EQ(&LwTool::UpViewport(), &LwTool::UpViewport());

  t.DragAt({150, -40});
  QuadData& d = *g_quad;
  EXPECT_EQ(d.drawnAxis, 6);
  EXPECT_EQ(d.drawnPix, t.view.pixel);
  EXPECT_EQ(d.drawnCs.I, down->CSysC().I);
  EXPECT_EQ(d.drawnCs.J, down->CSysC().J);
  EXPECT_EQ(d.drawnCs.O, down->CSysC().O) << "copied with the tool's snap engine given";
  t.End(0);
  t.Done();
}

// The scene's event takes the host's grid-snapped point only under the host grid mode, and keeps
// the host's snapped drag length.
TEST_F(ToolServers, SceneEventTakesTheHostPointByGridMode) {
  memhost::ToolSession t(host, module, "MENU_TEST_Quad");
  t.view.grid = 0.5;
  for (int mode : {0, 1, 2}) {
    options.object->snapOptions.gridMode = mode;
    t.DownAt({37, -61});
    LwEvent& e = lw_scene.object->event;
    const st_LWToolEvent& h = t.lastEvent;
    const Vec3<double> raw(h.posRaw[0], h.posRaw[1], h.posRaw[2]), snapped(h.posSnap[0], h.posSnap[1], h.posSnap[2]);
    ASSERT_NE(raw, snapped);
    EXPECT_EQ(e.SnapPlatfPnt(), mode == 1 ? snapped : raw) << mode;
    t.DragAt({121, -61});
    const st_LWToolEvent& g = t.lastEvent;
    EXPECT_EQ(e.SnapPlatfPnt(), mode == 1 ? Vec3<double>(g.posSnap[0], g.posSnap[1], g.posSnap[2])
                                          : Vec3<double>(g.posRaw[0], g.posRaw[1], g.posRaw[2]))
        << mode;
    EXPECT_DOUBLE_EQ(e.SnapPlatfDragLenght(), 0.5) << "0.37 to 1.21 on the host's grid: 0.5 to 1.0";
    t.UpAt({121, -61});
  }
  t.End(0);
  t.Done();
}

TEST_F(ToolServers, WrongVersionsChangeNothing) {
  st_LWToolFuncs funcs{};
  st_LWMeshEditTool record{};
  record.tools = &funcs;
  for (int v : {3, 5, 6}) {
    globalm = nullptr;
    g_quad = nullptr;
    EXPECT_EQ(ActivateQuad(v, &memhost::Host::Global, &record, nullptr), 1) << v;
    EXPECT_EQ(globalm, nullptr) << v;
    EXPECT_EQ(record.instance, nullptr) << v;
    EXPECT_EQ(funcs.down, nullptr) << v;
  }
  for (auto activate : {&Activate_w_KELBOSupport, &Activate_w_KELBOForum})
    for (int v : {4, 5, 6}) {
      localm = nullptr;
      EXPECT_EQ(activate(v, &memhost::Host::Global, &record, nullptr), 1) << v;
      EXPECT_EQ(globalm, nullptr) << v;
      EXPECT_EQ(localm, nullptr) << v;
    }
  for (int v : {3, 4, 6}) {
    st_LWInstanceFuncs table{};
    EXPECT_EQ(Activate_w_NurbCurveType2(v, &memhost::Host::Global, &table, nullptr), 1) << v;
    EXPECT_EQ(table.create, nullptr) << v;
    EXPECT_EQ(globalm, nullptr) << v;
  }
  EXPECT_TRUE(host.lookups.empty());
  EXPECT_TRUE(g_urls.empty()) << "no page opened";
  EXPECT_EQ(HomeFiles(), 0);

  // The adapter keeps globalm and loads the options before it refuses.
  EXPECT_EQ(ActivatePlugin(3, &memhost::Host::Global, &record, nullptr), 1);
  EXPECT_EQ(globalm, &memhost::Host::Global);
  EXPECT_EQ(record.instance, nullptr);
}

TEST_F(ToolServers, SupportAndForumOpenTheirPages) {
  st_LWModCommand cmd{};
  for (auto activate : {&Activate_w_KELBOSupport, &Activate_w_KELBOForum}) {
    localm = nullptr;
    globalm = nullptr;
    EXPECT_EQ(activate(3, &memhost::Host::Global, &cmd, nullptr), 0);
    EXPECT_EQ(static_cast<void*>(localm), static_cast<void*>(&cmd));
    EXPECT_EQ(globalm, &memhost::Host::Global);
  }
  const std::vector<std::string> expected = {"https://www.ostrelix.com/support.php?event=plugin_support",
                                             "https://www.ostrelix.com/forum.php?event=plugin_forum"};
  EXPECT_EQ(g_urls, expected);
  // The server table's entries reach the two activations.
  int found = 0;
  for (int i = 0; i < kServerCount; ++i) {
    const std::string name = ServerDesc[i].name;
    if (name != "MENU_KELBO2018_KELBOSupport" && name != "MENU_KELBO2018_KELBOForum") continue;
    localm = nullptr;
    found += ServerDesc[i].activate(3, &memhost::Host::Global, &cmd, nullptr) == 0 &&
             static_cast<void*>(localm) == static_cast<void*>(&cmd);
  }
  EXPECT_EQ(found, 2);
}

TEST_F(ToolServers, PluginAdapterCodes) {
  memhost::ToolSession t(host, module, "MENU_TEST_Plugin");
  ASSERT_EQ(t.activateResult, 0);
  ASSERT_GE(t.tests.size(), 2u);
  EXPECT_EQ(t.tests[0], 1) << "1 right after activation";
  EXPECT_EQ(t.tests.back(), 0) << "0 after one build";
  EXPECT_EQ(plugin.updates, 1);
  EXPECT_EQ(plugin.Test(), 0);
  g_opt.object->Dirty();
  EXPECT_EQ(plugin.Test(), 1) << "the options tree is dirty";
  t.Pump();
  EXPECT_EQ(plugin.Test(), 0);
  plugin.tool.object->Dirty();
  EXPECT_EQ(plugin.Test(), 1) << "the tool is dirty";
  t.Pump();
  EXPECT_EQ(plugin.updates, 3);

  // Down with the alternate button does not reach the tool; adjust with it asks for nothing.
  st_LWToolEvent ev = t.lastEvent;
  ev.portAxis = 1;
  ev.flags = HS_TOOLF_ALT;
  plugin.test = 0;
  EXPECT_EQ(plugin.Down(&ev), 1);
  EXPECT_EQ(plugin.tool.object->downs, 0);
  EXPECT_EQ(plugin.test, 4);
  plugin.redraw = 0;
  EXPECT_EQ(plugin.Adjust(&ev, 5), 5);
  EXPECT_EQ(plugin.redraw, 0);
  EXPECT_EQ(plugin.tool.object->moves, 0);
  ev.flags = 0;
  EXPECT_EQ(plugin.Down(&ev), 1);
  EXPECT_EQ(plugin.tool.object->downs, 1);
  EXPECT_EQ(plugin.Adjust(&ev, 2), 2);
  EXPECT_EQ(plugin.redraw, 1);
  EXPECT_EQ(plugin.tool.object->moves, 1);

  // Codes above 3 change only the redraw flag; 3 empties the holders and keeps with 4.
  plugin.test = 0;
  plugin.redraw = 0;
  plugin.Event(9);
  EXPECT_EQ(plugin.test, 0);
  EXPECT_EQ(plugin.redraw, 1);
  EXPECT_NE(plugin.tool.object, nullptr);
  EXPECT_NE(plugin.nurbs.object, nullptr);
  plugin.Event(3);
  EXPECT_EQ(plugin.test, 4);
  EXPECT_EQ(plugin.tool.object, nullptr);
  EXPECT_EQ(plugin.nurbs.object, nullptr);
  EXPECT_EQ(plugin.active, 0);
  plugin.Event(2);
  EXPECT_EQ(plugin.active, 1);
  EXPECT_EQ(plugin.test, 1);

  // Without a tool, count and handle answer 0.
  double pos[3] = {1, 2, 3};
  EXPECT_EQ(t.funcs.count(t.record.instance, &ev), 0);
  EXPECT_EQ(t.funcs.handle(t.record.instance, &ev, 0, pos), 0);
  EXPECT_EQ(pos[1], 2);
  plugin.test = 0;
  t.autoPump = false;
  t.End(0);
  EXPECT_EQ(plugin.tool.object, nullptr);
  EXPECT_GE(HomeFiles(), 2);
}

// Each request for memory refused in turn, the C allocations and the arrays' growth alike, in the
// read of a selection of every kind the layer holds (faces with a UV map, a dimension, NURBS curves
// of the older and the current kind, a NURBS patch, a face surface, an instance) and in the build
// that writes it again: the layer stays as it was and the user hears that memory ran out. A read
// that was refused is dropped, so that the second build reads the layer again and writes it whole.
TEST_F(ToolServers, RefusedMemoryDropsTheReadAndKeepsTheLayer) {
  using V3 = Vec3<double>;
  const auto seed = [&] {
    std::vector<st_GCoreVertex*> p;
    for (const V3& v :
         {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 0, 1), V3(1, 0, 1), V3(2, 0, 1), V3(1, 0, 2)})
      p.push_back(host.AddPoint(v.x, v.y, v.z));
    std::vector<st_GCorePolygon*> made = {host.AddPolygon(HS_FACE, {p[0], p[1], p[4], p[3]}),
                                          host.AddPolygon(HS_FACE, {p[1], p[2], p[5], p[4]}),
                                          host.AddPolygon(HS_FACE, {p[3], p[4], p[6]}),
                                          host.AddPolygon(HS_WDIM, {p[0], p[1]}, "Dimension")};
    const int uv = host.AddVMap(LW_TXUV, "uv", 2);
    for (int k = 0; k < 4; ++k)
      host.SetPolyValue(p[k < 2 ? k : k + 1], made[0], uv, {float(k & 1), float(k >> 1)});
    std::vector<st_GCoreVertex*> c;
    for (int k = 0; k < 4; ++k) c.push_back(host.AddPoint(k, 0, 5 + (k & 1)));
    made.push_back(host.AddPolygon(HS_WCUR, c));
    std::vector<st_GCoreVertex*> i;
    for (const V3& v : {V3(5, 0, 0), V3(6, 0, 0), V3(5, 1, 0), V3(5, 0, 1)})
      i.push_back(host.AddPoint(v.x, v.y, v.z));
    made.push_back(host.AddPolygon(HS_SHP3, i));
    memhost::Edit* edit = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Curs curves;
    VectorArray<V3, double> cubic;
    for (const V3& v : {V3(0, 0, 8), V3(1, 0, 11), V3(3, 0, 6), V3(5, 0, 9)}) cubic.Add(v, 4);
    made.push_back(
        store.DrawNCur2(*curves.points, curves.C(curves.AddNCur2(cubic, nullptr, 3, false, 1, 4))));
    Points<double> pts;
    DynamicGrid<int> g;
    EXPECT_TRUE(g.Alloc(4, 4));
    for (int u = 0; u < 4; ++u)
      for (int v = 0; v < 4; ++v) g[u][v] = pts.AddNewPoint(V3(10 + u, (u * v) % 2 * 0.5, v), 32);
    NSurf patch(pts);
    EXPECT_TRUE(patch.surf.object->AllocGrid(g, nullptr));
    patch.surf.object->AllocEdg();
    made.push_back(store.WriteNSurf(pts, patch));
    DynamicArray<int> ring;
    for (const V3& v : {V3(20, 0, 0), V3(22, 0, 0), V3(22, 0, 2), V3(20, 0, 2)})
      ring.Add(pts.AddNewPoint(v, 4), 4);
    FSurf face(pts);
    face.AllocPolygon(ring);
    made.push_back(store.WriteFSurf(pts, face));
    host.CommitEdit(edit);
    for (st_GCorePolygon* m : made) {
      ASSERT_NE(m, nullptr);
      host.SelectPolygon(m, true);
    }
  };
  const long runs = EachToolBuildRefused(host, module, "MENU_TEST_Copy", seed, [](memhost::ToolSession& t) {
    for (int build = 0; build < 2; ++build) {
      t.Event(0);
      t.Pump();
    }
  });
  EXPECT_GT(runs, 100);
  // Nothing refused, every face, surface and curve read is written again.
  std::map<uint32_t, int> kinds;
  for (const memhost::Polygon* q : host.LivePolygons(0)) ++kinds[q->type];
  EXPECT_EQ(kinds, (std::map<uint32_t, int>{
                       {HS_FACE, 6}, {HS_WDIM, 1}, {HS_WCUR, 1}, {HS_SHP3, 1}, {HS_CUR2, 3}, {HS_WSUR, 4}}));
}

// The working objects a record takes are deleted with it, first taken first; a renewed one in
// the place of the one it replaces.
struct Probe {
  std::vector<std::string>* log;
  std::string name;
  ~Probe() { log->push_back(name); }
};

struct OwningRecord : LwToolData {
  Probe* a = nullptr;
  Probe* b = nullptr;
  explicit OwningRecord(std::vector<std::string>& log) {
    a = Own(new Probe{&log, "a"});
    b = Own(new Probe{&log, "b"});
  }
};

TEST(LwToolDataTest, DeletesWhatItTookInTurn) {
  std::vector<std::string> log;
  {
    OwningRecord r(log);
    r.Renew(r.a, new Probe{&log, "a2"});
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    Probe* none = nullptr;
    r.Renew(none, new Probe{&log, "c"});
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a2", "b", "c"}));
}

}  // namespace

}  // namespace lw_tool_test
