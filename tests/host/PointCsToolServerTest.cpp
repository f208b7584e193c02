// A point construction tool behind a tool server that follows the shared callback pattern, driven
// by the stand-in host over a layer holding a unit square: the press snaps to a corner, the
// direction handle turns the tool, the end leaves its plane to the scene and the next tool.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "document/LwScene.h"
#include "document/SceneHolders.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/PointCsTool.h"
#include "view/Ucs.h"

namespace point_cs_tool_server_test {

// The module's own descriptor is constant; SetUp copies it and swaps the server list in the copy.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;

// The tool keeps the answer of its last press.
class PressTool : public PointCsTool {
 public:
  // Stays -1 until the first press, so a press that never reached the tool can be told from an
  // answer.
  int lastDown = -1;
  int MouseDown(BEvent& e, Scene& scene) override { return lastDown = PointCsTool::MouseDown(e, scene); }
};

// The server's record: the stores, an engine snapping to points and ends within 10 pixels over
// the input store, and the tool, refreshed at every build.
struct PointCsData : LwToolData {
  // The engine below is built from in and snapOpt, so both have to be declared before it.
  LwElements out, in;
  SNAP_OPTIONS snapOpt{};
  CSnap snap{in, snapOpt};
  PressTool* tool = new PressTool();

  PointCsData() {
    snapOpt.snap = snapOpt.snapEnd = snapOpt.snapPnt = 1;
    snapOpt.snapThresholdPix = 10;
    snapOpt.projCount = 1;
  }
  ~PointCsData() override { delete tool; }
  BTool* ToolM() override { return tool; }
  CSnap* SnapM() override { return &snap; }
  LwElements* OutStore() override { return &out; }
  LwElements* InStore() override { return &in; }
  void ReadStores(st_MeshEditOp* op) override {
    LwToolData::ReadStores(op);
    // The engine works over the input store, so the base call has to fill that store first, and
    // the boxes are refreshed once the polygons are in place.
    snap.Alloc(OBJ_ALLOC_POLYS | OBJ_ALLOC_TOPO);
    snap.polys.RefreshBB();
  }
  // The edit is ignored: a build refreshes the tool and adds no geometry.
  void Compute(st_MeshEditOp*) override { tool->Refresh(); }
};

// Points into the session whose activation succeeded last; the instance belongs to the host side,
// so this must not be used once that session is over.
PointCsData* g_data = nullptr;

int ActivatePointCs(int version, HostGlobalFunc global, void* local, void*) {
  const int r = ActivateLwTool<PointCsData>(version, global, local, nullptr);
  if (r == 0) g_data = static_cast<PointCsData*>(static_cast<st_LWMeshEditTool*>(local)->instance);
  return r;
}

// Both tables end with an entry that marks their end: an empty tag text here, a null record in the
// server list.
const st_ServerTagInfo kTags[] = {{"PointCs", HS_SRVTAG_USERNAME, 0}, {"", 0, 0}};
const st_ServerRecord kServers[] = {{HS_CLASS_TOOL, "MENU_TEST_PointCs", ActivatePointCs, kTags},
                                    {nullptr, nullptr, nullptr, nullptr}};

class PointCsServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  st_ModuleDescriptor desc{};

  void SetUp() override {
    desc = _mod_descrip;
    desc.serverDefs = kServers;
    ASSERT_TRUE(module.Linked(&desc)) << module.error;
    host.SetLayers(1, {1});
    // The square lies in the plane y = 0, the one the default top view works in.
    const double sq[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    std::vector<st_GCoreVertex*> pts;
    for (auto& p : sq) pts.push_back(host.AddPoint(p[0], p[1], p[2]));
    host.AddPolygon(HS_FACE, pts);
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
  // Writes to the global options, so a tool must have been activated first for g_opt.object to
  // exist, and the value carries over into the next session.
  static void SetMode(int m) { *g_opt.object->Snap()->TagAt(SnapOpt::TAG_MODE)->IntM() = m; }
  // Counts the files under the host's home, which shows when the options get written.
  int HomeFiles() const {
    int n = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file()) ++n;
    return n;
  }
};

// A negative mode matches a call of that name in whatever mode.
bool HasCall(const std::vector<memhost::WireCall>& calls, const char* fn, int mode) {
  for (const auto& c : calls)
    if (c.fn == fn && (mode < 0 || c.mode == mode)) return true;
  return false;
}

TEST_F(PointCsServer, PressSnapsTurnsAndLeavesItsPlane) {
  {
    memhost::ToolSession t(host, module, "MENU_TEST_PointCs");
    ASSERT_EQ(t.activateResult, 0);
    PointCsData& d = *g_data;
    ASSERT_EQ(lw_scene.object->snap.Obj(), &d.snap) << "the engine is the scene's current snap";
    SetMode(1);
    t.Event(2);
    ASSERT_GT(d.snap.polys.pols.count, 0) << "the build read the layer into the engine";

    // Lies 0.03 and 0.02 off the corner (1, 0, 1), about 0.036 away, so the exact corner checked
    // below can come only from the snap.
    const double nearCorner[3] = {1.03, 0, 0.98};
    t.Down(nearCorner);
    ASSERT_GE(t.tests.size(), 2u);
    EXPECT_EQ(t.tests[t.tests.size() - 2], 1);
    EXPECT_EQ(d.tool->lastDown, 7);
    CSys<double> cs;
    ASSERT_TRUE(d.tool->CalcToolCSys(cs));
    EXPECT_NEAR((cs.O - V3(1, 0, 1)).Length(), 0, 1e-12) << "on the snapped corner";
    EXPECT_EQ(d.tool->WorkUcs()->axis, 1) << "the top view's plane";
    // The sign of K is left open, since the plane's normal may point up or down.
    EXPECT_NEAR(std::fabs(d.tool->WorkUcs()->cs.K.y), 1, 1e-12);
    EXPECT_NEAR((d.tool->dirHnd.object->pos - V3(2, 0, 1)).Length(), 0, 1e-12) << "one unit along x";

    const double onDir[3] = {2, 0, 1};
    t.Down(onDir);
    EXPECT_EQ(d.tool->lastDown, 8);
    EXPECT_EQ(d.tool->hnd.Obj(), d.tool->dirHnd.object);
    // From the tool's origin (1, 0, 1) this point lies in direction (1, 0, 1), which has length
    // sqrt(2), so x and z of the axis both become 1 / sqrt(2) = sqrt(0.5).
    const double turned[3] = {2, 0, 2};
    t.Drag(turned);
    ASSERT_TRUE(d.tool->CalcToolCSys(cs));
    EXPECT_NEAR(cs.I.x, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(cs.I.z, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(cs.I.y, 0, 1e-12) << "turned within the plane";
    EXPECT_TRUE(HasCall(t.lastDraw, "circle", 101)) << "the handle marks";
    EXPECT_TRUE(HasCall(t.lastDraw, "lineTo", -1)) << "the plane's axes";

    // Leave a plane the next tool can recognise, and the Fix mode for it.
    d.tool->WorkUcs()->cs.O = V3(0, 0.5, 0);
    // Kept by value, because it is compared after t.End has handed the tool's plane on.
    const CSys<double> plane = d.tool->WorkUcs()->cs;
    SetMode(2);
    // Zero files just before the end shows that the option files counted below are written by
    // t.End and not during the session.
    EXPECT_EQ(HomeFiles(), 0);
    t.End(1);
    ASSERT_NE(lw_scene.object->storedUcs.object, nullptr);
    EXPECT_EQ(lw_scene.object->storedUcs.object->cs, plane);
    ASSERT_NE(lw_ucs.object, nullptr);
    EXPECT_EQ(lw_ucs.object->cs, plane) << "copied by the reset";
    EXPECT_GE(HomeFiles(), 2) << "both option files";
    t.Done();
  }
  // The first session has been closed by the end of its block; what links the two is global state,
  // namely the stored plane and the mode.
  memhost::ToolSession t(host, module, "MENU_TEST_PointCs");
  ASSERT_EQ(t.activateResult, 0);
  // In this view the tool's own choice would be a plane with its normal along z, so a normal along
  // y below proves that the stored plane was used.
  t.view = memhost::View::Axis(2, 0.01);
  t.Event(2);
  const double p[3] = {3, 3, 0};
  t.Down(p);
  const Ucs& u = *g_data->tool->WorkUcs();
  EXPECT_EQ(u.cs.O, V3(0, 0.5, 0)) << "Fix: the stored plane, not the front view's";
  EXPECT_NEAR(std::fabs(u.cs.K.y), 1, 1e-12);
  t.End(1);
  t.Done();
}

}  // namespace

}  // namespace point_cs_tool_server_test
