// The "Profile" server in the stand-in host: activation, the callbacks that differ from the frame,
// and the layer read that turns the selected curves into zones.
#include "tools/edit/ProfileServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/ids.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/ProfileTool.h"
#include "tools/framework/CSnap.h"
#include "tools/library/CShapeLibrary.h"

namespace profile_server_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

constexpr const char* kServer = "MENU_KELBO2018_ProfileTool";
using V3 = Vec3<double>;

class ProfileServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  LwGlobalFunc oldGlobal = nullptr;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    for (memhost::Server& s : module.servers)
      if (s.name == kServer) s.activate = &Activate_w_ProfileTool;
    host.SetLayers(1, {1});
    oldGlobal = globalm;
    globalm = &memhost::Host::Global;
    // The presets under the run's home, so the library asks the user for no folder.
    LoadOptions(options, g_opt);
    GlobalOpt* g = g_opt.object->Global();
    *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
    const std::string root = host.home + "/presets";
    static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
    SaveOptions(options, g_opt);
  }
  void TearDown() override {
    globalm = oldGlobal;
    EXPECT_EQ(host.Failures(), "");
  }
  // A 'CUR2' polyline through the points.
  st_GCorePolygon* Curve(const std::vector<V3>& at, bool selected) {
    memhost::Edit* edit = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Curs curves;
    VectorArray<Vec3<double>, double> pts;
    for (const V3& p : at) pts.Add(p, 8);
    const int c = curves.AddPolyLine(pts, false, 1, 4);
    st_GCorePolygon* pol = c >= 0 ? store.DrawNCur2(*curves.points, curves.C(c)) : nullptr;
    host.CommitEdit(edit);
    if (pol) host.SelectPolygon(pol, selected);
    return pol;
  }
  static st_ProfileData& Data(memhost::ToolSession& t) { return *static_cast<st_ProfileData*>(t.record.instance); }
  static std::vector<int> Curves(st_ProfileData& d) {
    DynamicArray<int> out;
    d.tool->ExportCurI(out);
    return std::vector<int>(out.items, out.items + out.count);
  }
  // The layer read again inside the pending edit, as a build after a change reads it.
  static void ReadAgain(memhost::ToolSession& t) {
    ASSERT_NE(t.pending, nullptr);
    st_ProfileData& d = Data(t);
    d.snap->ResetGeom();
    d.ReadStores(&t.op);
  }
};

TEST_F(ProfileServer, ActivationAndTheCallbacksThatDifferFromTheFrame) {
  {
    memhost::ToolSession old(host, module, kServer, 3);
    EXPECT_EQ(old.activateResult, 1);
    EXPECT_EQ(old.record.instance, nullptr);
  }
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  st_ProfileData& d = Data(t);
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(d.flipH, 0);
  EXPECT_EQ(d.flipV, 0);
  ASSERT_NE(d.lib, nullptr);
  EXPECT_EQ(d.lib->libTable.count, 2);

  st_LWToolEvent alt{};
  alt.flags = HS_TOOLF_ALT;
  d.test = 0;
  t.funcs.adjust(t.record.instance, &alt, 0);
  EXPECT_EQ(d.test, 0) << "an alternate drag is ignored";
  EXPECT_EQ(d.redraw, 0);
  t.funcs.down(t.record.instance, &alt);
  EXPECT_EQ(d.test, 4) << "an alternate press keeps the sweep";
  t.funcs.up(t.record.instance, &alt);
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(d.redraw, 3);

  draw_csys.Add(CSys<double>(), 4);
  t.End(1);
  EXPECT_EQ(d.test, 0);
  EXPECT_EQ(draw_csys.count, 0);
}

TEST_F(ProfileServer, RailFramesAreDrawnOnlyWithShowProfilesXY) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  st_ProfileData& d = Data(t);
  for (int show : {0, 1}) {
    SCOPED_TRACE(show);
    options.object->i2680 = show;
    draw_csys.Reset();
    draw_csys.Add(CSys<double>(), 4);
    d.redraw = 3;
    d.test = 1;
    t.Pump();
    EXPECT_EQ(t.lastDraw.empty(), show == 0);
    EXPECT_EQ(draw_csys.count, 0) << "the build empties the frames";
  }
}

TEST_F(ProfileServer, TheReadTurnsThePartlySelectedCurvesIntoZones) {
  Curve({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}, true);
  Curve({V3(0, 0, 5), V3(4, 0, 5)}, false);
  Curve({V3(0, 0, 9), V3(4, 0, 9)}, false);
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  st_ProfileData& d = Data(t);
  EXPECT_EQ(d.tool->zones.count, 1) << "two joined segments make one rail";
  EXPECT_EQ(Curves(d), std::vector<int>{0});
  EXPECT_EQ(host.LivePolygons(0).size(), 3u) << "without a preset nothing is written";

  // A later read sees a changed selection; the old picks named segments of the old read.
  host.SelectPolygon(host.LivePolygons(0)[0]->id, false);
  host.SelectPolygon(host.LivePolygons(0)[2]->id, true);
  ReadAgain(t);
  EXPECT_EQ(Curves(d), std::vector<int>{2});

  for (const memhost::Polygon* p : host.LivePolygons(0)) host.SelectPolygon(p->id, true);
  ReadAgain(t);
  EXPECT_EQ(d.tool->zones.count, 0) << "every curve selected gives no rail";
}

}  // namespace profile_server_test
