// The clone-to servers driven by the stand-in host: activation and its refusals, a copy of the
// selection at a picked point, a grid of copies sized by the first click and stretched by its
// handle, and the panel tables of both servers.
#include "tools/clone/CloneToServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/LayerFixture.h"
#include "document/LwScene.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "tools/clone/ArrayCloneObj.h"
#include "tools/clone/ArrayTool.h"
#include "tools/clone/PointCloneObj.h"
#include "tools/framework/CSnap.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/primitives/AutoBool_cur.h"

namespace clone_to_server_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kPoint = "MENU_KELBO2018_CloneToPoint";
constexpr const char* kArray = "MENU_KELBO2018_CloneToArray";
constexpr uint32_t kPartTag = 0x50415254;  // 'PART'

st_CloneToData& Rec(memhost::ToolSession& t) { return *static_cast<st_CloneToData*>(t.record.instance); }

class CloneToServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // The selected unit cube at 0..1 on each axis: surface "Wood" and a part tag on every face.
  void SelectedCube() {
    host.AddSurface("Wood", 0.6, 0.4, 0.2);
    std::vector<st_GCoreVertex*> c;
    for (int k = 0; k < 8; ++k) c.push_back(host.AddPoint(k & 1, (k & 2) >> 1, (k & 4) >> 2));
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& f : faces) {
      st_GCorePolygon* p = host.AddPolygon(HS_FACE, {c[f[0]], c[f[1]], c[f[2]], c[f[3]]}, "Wood");
      host.SetTag(p, kPartTag, "cube");
      host.SelectPolygon(p, true);
    }
  }
  int Points() { return int(host.LivePoints(0).size()); }
  int Faces() { return int(host.LivePolygons(0).size()); }
  // The layer's points after the first eight (the source), in groups of eight: each group's
  // bottom centre (mean x and z, least y).
  std::vector<V3> CopyBottoms() {
    std::vector<V3> out;
    const auto pts = host.LivePoints(0);
    for (size_t c = 8; c + 8 <= pts.size(); c += 8) {
      V3 sum(0, 0, 0);
      double low = pts[c]->pos[1];
      for (size_t k = c; k < c + 8; ++k) {
        sum += V3(pts[k]->pos[0], 0, pts[k]->pos[2]);
        low = std::min(low, pts[k]->pos[1]);
      }
      out.push_back(V3(sum.x / 8, low, sum.z / 8));
    }
    return out;
  }
  static void Click(memhost::ToolSession& t, const V3& p) {
    const double w[3] = {p.x, p.y, p.z};
    t.Down(w);
    t.Up(w);
  }
};

TEST_F(CloneToServer, ActivationRefusesOtherVersionsAndBindsTheLibraryRecords) {
  for (const char* name : {kPoint, kArray}) {
    host.lookups.clear();
    const memhost::Server* s = module.Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->activate, name == kPoint ? &Activate_CloneToPoint : &Activate_CloneToArray);
    for (int v : {3, 5}) {
      st_LWToolFuncs f{};
      st_LWMeshEditTool r{};
      r.tools = &f;
      EXPECT_EQ(s->activate(v, &memhost::Host::Global, &r, nullptr), 1) << name << " " << v;
      EXPECT_EQ(r.instance, nullptr);
      EXPECT_EQ(f.done, nullptr);
    }
    EXPECT_TRUE(host.lookups.empty()) << "a refusal asks the host for nothing";

    memhost::ToolSession t(host, module, name, HS_TOOL_VERSION, false);
    ASSERT_EQ(t.activateResult, 0);
    st_CloneToData& d = Rec(t);
    for (void* slot : {(void*)t.funcs.done, (void*)t.funcs.draw, (void*)t.funcs.dirty, (void*)t.funcs.count,
                       (void*)t.funcs.handle, (void*)t.funcs.adjust, (void*)t.funcs.down, (void*)t.funcs.up,
                       (void*)t.funcs.event, (void*)t.funcs.panel, (void*)t.record.build, (void*)t.record.end})
      EXPECT_NE(slot, nullptr) << name;
    EXPECT_EQ(t.funcs.help(t.record.instance, nullptr), nullptr);
    EXPECT_EQ(t.record.test(t.record.instance), 1);
    EXPECT_EQ(lw_scene.object->snap.Obj(), d.snap);
    EXPECT_EQ(d.clone->CellSKey(), name == kPoint ? PointCloneObj::SKEY : ArrayCloneObj::SKEY);
    CShapeLibrary* lib = d.Library();
    ASSERT_NE(lib, nullptr);
    OPTIONS* o = options.object;
    ASSERT_EQ(lib->libTable.count, 4);
    const st_LIB_OPTIONS* order[4] = {&o->lib1460, &o->lib1492, &o->lib1524, &o->lib1428};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(lib->libTable.items[k], order[k]) << k;
    EXPECT_EQ(lib->cur, &o->lib1428) << "a scene source";
    // No press yet: the build places nothing and still clears the test code.
    EXPECT_EQ(BuildTolerance(), 1.5873015873015873e-06);
    t.Pump();
    EXPECT_EQ(t.record.test(t.record.instance), 0);
    EXPECT_EQ(Faces(), 0);
  }
}

TEST_F(CloneToServer, CloneToPointCopiesTheSelectionToTheClick) {
  SelectedCube();
  memhost::ToolSession t(host, module, kPoint);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->SetInt(0x8403, 1), 2) << "the top view";
  Click(t, V3(5, 0, 3));
  ASSERT_EQ(Points(), 16);
  ASSERT_EQ(Faces(), 12);
  // The source stays; the copy is the cube moved by (4.5, 0, 2.5), point for point.
  const auto pts = host.LivePoints(0);
  std::vector<std::array<double, 3>> source, copy;
  for (size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(pts[k]->pos[0], double(k & 1)) << k;
    source.push_back({pts[k]->pos[0] + 4.5, pts[k]->pos[1], pts[k]->pos[2] + 2.5});
    copy.push_back({pts[k + 8]->pos[0], pts[k + 8]->pos[1], pts[k + 8]->pos[2]});
  }
  std::sort(source.begin(), source.end());
  std::sort(copy.begin(), copy.end());
  for (size_t k = 0; k < 8; ++k)
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(copy[k][a], source[k][a], 1e-9) << k;
  for (const memhost::Polygon* f : host.LivePolygons(0)) {
    EXPECT_STREQ(f->surface, "Wood");
    ASSERT_EQ(f->tags.count(kPartTag), 1u);
    EXPECT_EQ(f->tags.at(kPartTag), "cube");
  }
  // A panel change builds again in place of the last build.
  ASSERT_EQ(p->SetFloat(0x8105, 1.0), 2);
  EXPECT_EQ(Points(), 16);
  EXPECT_EQ(Faces(), 12);
  // The alternate button keeps the copy and places a new one.
  const double q[3] = {5, 0, 3};
  t.autoPump = false;
  t.Down(q, HS_TOOLF_ALT);
  EXPECT_EQ(t.record.test(t.record.instance), 4);
  t.Up(q);
  t.Done();
}

TEST_F(CloneToServer, CloneToArraySizesTheGridByTheSourceAndFollowsItsHandle) {
  SelectedCube();
  memhost::ToolSession t(host, module, kArray);
  ASSERT_EQ(t.activateResult, 0);
  ASSERT_EQ(t.Panel()->SetInt(0x8403, 1), 2);
  Click(t, V3(0, 0, 0));
  const ArrayTool* tool = static_cast<ArrayCloneObj*>(Rec(t).clone)->ArrT();
  EXPECT_EQ(tool->SizeX(), 3);
  EXPECT_EQ(tool->SizeY(), 3);
  ASSERT_EQ(Points(), 80);
  ASSERT_EQ(Faces(), 60);
  CSys<double> cs;
  ASSERT_TRUE(const_cast<ArrayTool*>(tool)->CalcToolCSys(cs));
  const auto table = [&](double step) {
    std::vector<V3> out;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out.push_back(cs.O + cs.I * (i * step) + cs.J * (j * 1.5));
    return out;
  };
  const auto expectGrid = [&](const std::vector<V3>& want, const char* what) {
    std::vector<V3> got = CopyBottoms();
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR((got[k] - want[k]).Length(), 0, 1e-9) << what << " " << k;
  };
  expectGrid(table(1.5), "touching copies");
  for (const V3& b : CopyBottoms()) {
    EXPECT_TRUE(b.x == 0 || b.x == 1.5 || b.x == 3) << b.x;
    EXPECT_TRUE(std::abs(b.z) == 0 || std::abs(b.z) == 1.5 || std::abs(b.z) == 3) << b.z;
  }

  // The X size handle dragged to (6, 0, 0): the columns spread to 0, 3 and 6.
  const V3 handle = static_cast<ArrayCloneObj*>(Rec(t).clone)->ArrT()->sizeXHnd.object->pos;
  const double a[3] = {handle.x, handle.y, handle.z}, b[3] = {6, 0, 0};
  t.Down(a);
  t.Drag(b);
  t.Up(b);
  EXPECT_NEAR(tool->SizeX(), 6, 1e-9);
  ASSERT_EQ(Points(), 80);
  expectGrid(table(3), "after the drag");
}

}  // namespace

}  // namespace clone_to_server_test
