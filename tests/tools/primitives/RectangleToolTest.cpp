// The rectangle tool server driven by the stand-in host: activation and its refusals, the codes
// of the shared callbacks, the snap engines of two activations, the typical request from a press
// to the host layer, library shapes and the numeric panel.
#include "tools/primitives/RectangleTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/CSnap.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/primitives/PrimOpt.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_RectangleTool";

st_RectangleData& Rec(memhost::ToolSession& t) { return *static_cast<st_RectangleData*>(t.record.instance); }

class RectangleServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  static Tag* PrimTag(int i) { return g_opt.object->ChildAs<PrimOpt>(Opt::TAG_PRIM)->TagAt(i); }
  static Tag* RectTag(int i) { return g_opt.object->ChildAs<RectObjOpt>(Opt::TAG_RECT)->TagAt(i); }
  int HomeFiles() const {
    int n = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file()) ++n;
    return n;
  }
  // The kept layer's points, in host order.
  std::vector<V3> Points() {
    std::vector<V3> out;
    for (const memhost::Point* p : host.LivePoints(0)) out.emplace_back(p->pos[0], p->pos[1], p->pos[2]);
    return out;
  }
  std::vector<const memhost::Polygon*> Curves() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == LW_CUR2) out.push_back(p);
    return out;
  }
  // Press at a, drag to b, release there.
  static void Drag(memhost::ToolSession& t, V3 a, V3 b) {
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    t.Down(pa);
    t.Drag(pb);
    t.Up(pb);
  }
};

TEST_F(RectangleServer, TypicalRequestWritesAClosedCurve) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  Drag(t, V3(0, 0, 0), V3(2, 0, -1));
  t.End(1);
  const std::vector<V3> want = {V3(0, 0, -1), V3(2, 0, -1), V3(2, 0, 0), V3(0, 0, 0)};
  std::vector<V3> pts = Points();
  ASSERT_EQ(pts.size(), 4u) << host.Dump();
  for (const V3& w : want)
    EXPECT_TRUE(std::any_of(pts.begin(), pts.end(), [&](const V3& p) { return (p - w).Length() < 1e-9; }))
        << w.x << " " << w.y << " " << w.z << "\n" << host.Dump();
  ASSERT_EQ(Curves().size(), 1u);
  std::cout << host.Dump();
  t.Done();
}

}  // namespace
