// The rectangle tool server driven by the stand-in host: activation and its refusals, the codes
// of the shared callbacks, the snap engines of two activations, the typical request from a press
// to the host layer, library shapes and the numeric panel.
#include "tools/primitives/RectangleTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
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
  std::vector<V3> LayerPoints() {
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

// A sentinel for a slot the activation must leave alone.
template <class F>
F Sentinel(uintptr_t v) {
  return reinterpret_cast<F>(v);
}

TEST_F(RectangleServer, ActivationRefusesOtherVersionsAndFillsTheListedSlots) {
  const memhost::Server* s = module.Find(kServer);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->activate, &Activate_w_RectangleTool);
  auto fresh = [](st_LWToolFuncs& f, st_LWMeshEditTool& r) {
    f.done = Sentinel<decltype(f.done)>(0x10);
    f.start = Sentinel<decltype(f.start)>(0x20);
    f.move = Sentinel<decltype(f.move)>(0x30);
    f.up = Sentinel<decltype(f.up)>(0x40);
    f.panel = Sentinel<decltype(f.panel)>(0x50);
    r.instance = Sentinel<void*>(0x60);
    r.tools = &f;
    r.test = Sentinel<decltype(r.test)>(0x70);
    r.build = nullptr;
    r.end = nullptr;
  };
  for (int v : {3, 5}) {
    st_LWToolFuncs f{};
    st_LWMeshEditTool r{};
    fresh(f, r);
    EXPECT_EQ(s->activate(v, &memhost::Host::Global, &r, nullptr), 1) << v;
    EXPECT_EQ(r.instance, Sentinel<void*>(0x60));
    EXPECT_EQ(r.test, Sentinel<decltype(r.test)>(0x70));
    EXPECT_EQ(r.build, nullptr);
    EXPECT_EQ(f.done, Sentinel<decltype(f.done)>(0x10));
    EXPECT_EQ(f.start, Sentinel<decltype(f.start)>(0x20));
    EXPECT_EQ(f.panel, Sentinel<decltype(f.panel)>(0x50));
  }
  EXPECT_TRUE(host.lookups.empty()) << "a refusal asks the host for nothing";

  st_LWToolFuncs f{};
  st_LWMeshEditTool r{};
  fresh(f, r);
  ASSERT_EQ(s->activate(4, &memhost::Host::Global, &r, nullptr), 0);
  EXPECT_NE(r.instance, Sentinel<void*>(0x60));
  EXPECT_EQ(globalm, &memhost::Host::Global);
  for (void* slot : {(void*)r.test, (void*)r.build, (void*)r.end, (void*)f.done, (void*)f.draw, (void*)f.help,
                     (void*)f.dirty, (void*)f.count, (void*)f.handle, (void*)f.adjust, (void*)f.down,
                     (void*)f.event, (void*)f.panel})
    EXPECT_NE(slot, nullptr);
  EXPECT_EQ(f.panel, &PanelRectangle);
  EXPECT_EQ(f.start, nullptr);
  EXPECT_EQ(f.move, Sentinel<decltype(f.move)>(0x30));
  EXPECT_EQ(f.up, Sentinel<decltype(f.up)>(0x40));
  EXPECT_EQ(f.help(r.instance, nullptr), nullptr);
  EXPECT_EQ(r.test(r.instance), 1);
  EXPECT_EQ(f.dirty(r.instance), 0);
  st_RectangleData& d = *static_cast<st_RectangleData*>(r.instance);
  EXPECT_EQ(lw_scene.object->snap.Obj(), d.snap);
  EXPECT_EQ(d.tool->shapeLib, static_cast<BShapeLibrary*>(d.lib));
  EXPECT_EQ(d.lib->libTable.count, 3);
  EXPECT_EQ(d.lib->libTable.items[0], &options.object->lib556);
  EXPECT_EQ(d.lib->libTable.items[2], &options.object->lib620);
  // The input's mode and orientation reach the rectangle's options.
  d.tool->ChangeMode(2);
  *d.tool->TagAt(CsTool::TAG_ORIENT_HV)->IntDirt() = 1;
  g_opt.object->Refresh();
  EXPECT_EQ(RectTag(RectObjOpt::TAG_MODE)->Int(), 2);
  EXPECT_EQ(RectTag(RectObjOpt::TAG_ORIENT_HV)->Int(), 1);
  EXPECT_EQ(d.tool->toolButs.buttons.count >= 6, true) << "the six boolean buttons";
  f.done(r.instance);
}

TEST_F(RectangleServer, EachActivationSnapsWithItsOwnEngine) {
  auto a = std::make_unique<memhost::ToolSession>(host, module, kServer);
  ASSERT_EQ(a->activateResult, 0);
  CSnap* snapA = Rec(*a).snap;
  {
    memhost::ToolSession b(host, module, kServer);
    ASSERT_EQ(b.activateResult, 0);
    EXPECT_EQ(lw_scene.object->snap.Obj(), Rec(b).snap);
    EXPECT_NE(Rec(b).snap, snapA);
  }
  EXPECT_EQ(lw_scene.object->snap.Obj(), nullptr) << "the scene's reference reads empty once B is done";
  EXPECT_EQ(Rec(*a).snap, snapA);
  // A still works without a scene engine: its press snaps nothing but still anchors the input.
  Drag(*a, V3(0, 0, 0), V3(1, 0, -1));
  EXPECT_TRUE(Rec(*a).tool->IsPhased());
  a.reset();
  memhost::ToolSession c(host, module, kServer);
  EXPECT_EQ(c.activateResult, 0);
}

TEST_F(RectangleServer, CallbackCodes) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  st_RectangleData& d = Rec(t);
  auto codes = [&] { return std::pair{t.record.test(t.record.instance), t.funcs.dirty(t.record.instance)}; };
  using P = std::pair<int, int>;
  EXPECT_EQ(codes(), P(1, 0)) << "activation";
  const double o[3] = {0, 0, 0}, p[3] = {2, 0, -1};
  t.Down(o);
  EXPECT_EQ(codes(), P(1, 0)) << "press";
  t.Drag(p);
  EXPECT_EQ(codes(), P(1, 3)) << "adjust";
  t.Down(p, HS_TOOLF_ALT);
  EXPECT_EQ(codes(), P(4, 3)) << "press with the alternate button";
  t.Pump();
  EXPECT_EQ(codes(), P(0, 0)) << "the pump drew (dirty 0), kept, opened a new edit and built (test 0)";
  EXPECT_GE(t.draws, 1);
  for (int code : {0, 1, 2}) {
    t.Down(o);
    ASSERT_TRUE(d.tool->IsPhased());
    t.Pump();
    t.Event(code);
    EXPECT_EQ(codes(), P(1, 3)) << "event " << code;
    EXPECT_FALSE(d.tool->IsPhased()) << "event " << code << " resets the input";
    t.Pump();
  }
  t.Down(o);
  t.Pump();
  t.Event(3);
  EXPECT_EQ(codes(), P(0, 0)) << "event 3 changes nothing";
  EXPECT_TRUE(d.tool->IsPhased());

  // Rot's dragged corner has the largest id: the answer is held at the largest int.
  t.Event(0);
  d.tool->ChangeMode(RectTool::MODE_ROT);
  t.Down(o);
  ASSERT_EQ(d.tool->hnd.Obj(), d.tool->CornerHnd[1].object);
  double pos[3] = {9, 9, 9};
  EXPECT_EQ(t.funcs.handle(t.record.instance, &t.lastEvent, 5, pos), 2147483647);
  EXPECT_EQ(t.funcs.count(t.record.instance, &t.lastEvent), d.tool->HndCount());
  t.Pump();

  for (int keep : {0, 1}) {
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file()) std::filesystem::remove(e.path());
    ASSERT_EQ(HomeFiles(), 0);
    t.record.end(t.record.instance, keep);
    EXPECT_EQ(codes().first, 1) << "end " << keep;
    EXPECT_EQ(HomeFiles(), 2) << "both options files, end " << keep;
    EXPECT_FALSE(d.tool->IsPhased());
    EXPECT_EQ(d.layer->curs.curves.count, 0);
  }
  t.End(0);
}

TEST_F(RectangleServer, AlternatePressKeepsOneEditAndOpensAnother) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  const double o[3] = {0, 0, 0}, p[3] = {2, 0, -1};
  t.Down(o);
  t.Drag(p);
  const size_t kept = host.undoStack.size();
  t.Down(p, HS_TOOLF_ALT);
  EXPECT_EQ(host.undoStack.size(), kept + 1) << "one kept edit";
  ASSERT_NE(t.pending, nullptr) << "and a new pending one";
  t.End(0);
}

TEST_F(RectangleServer, TypicalRequestWritesAClosedCurve) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  Drag(t, V3(0, 0, 0), V3(2, 0, -1));
  t.End(1);
  const std::vector<V3> want = {V3(0, 0, -1), V3(2, 0, -1), V3(2, 0, 0), V3(0, 0, 0)};
  const std::vector<V3> pts = LayerPoints();
  ASSERT_EQ(pts.size(), 4u) << host.Dump();
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR((pts[i] - want[i]).Length(), 0, 1e-9) << i << "\n" << host.Dump();
  const std::vector<const memhost::Polygon*> curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_EQ(host.LivePolygons(0).size(), 1u);
  const memhost::Polygon& c = *curves[0];
  EXPECT_EQ(c.points.size(), 8u);
  EXPECT_STREQ(c.surface, "Nurbs Curve");
  ASSERT_EQ(c.tags.count(LW_COLR), 1u);
  EXPECT_EQ(c.tags.at(LW_COLR), "White");

  // Read back as the program reads a layer: four lines through the corners in order, closed.
  memhost::Edit* e = host.BeginEdit(0, false);
  LwElements store;
  store.AddLwMesh(0, 0, 0, &e->op);
  ::Points<double> back;
  DynamicArray<int> map;
  ASSERT_EQ(store.polIds.count, 1);
  std::unique_ptr<Cur> cur(store.AcquireNCur2(back, 0, map));
  ASSERT_NE(cur, nullptr);
  ASSERT_EQ(cur->segs.count, 4);
  EXPECT_TRUE(cur->closed);
  for (int i = 0; i < 4; ++i) {
    const BaseSegment<double>& seg = *cur->segs.items[i];
    EXPECT_EQ(seg.Degree(), 1) << i;
    const BKnot<double>& knot = *seg.Knot();
    ASSERT_EQ(knot.count, 4) << i;
    const double knots[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(knot.items[k], knots[k]) << i;
    V3 a, b;
    seg.CalcPnt(a, seg.StartT());
    seg.CalcPnt(b, seg.EndT());
    EXPECT_NEAR((a - want[i]).Length(), 0, 1e-9) << i;
    EXPECT_NEAR((b - want[(i + 1) % 4]).Length(), 0, 1e-9) << i;
    for (int k = 0; k < seg.Count(); ++k) EXPECT_EQ(seg.Weight(k), 1.0) << i;
  }
  host.CommitEdit(e);

  std::ifstream golden(std::string(KELBO_TEST_SOURCE_DIR) + "/tools/primitives/RectangleTypical.dump");
  ASSERT_TRUE(golden.good());
  const std::string want_dump((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
  EXPECT_EQ(host.Dump(), want_dump);
  t.Done();
}

}  // namespace
