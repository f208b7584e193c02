// The "Move snap" server driven by the stand-in host: activation and its slots, the scripted move,
// rows of copies set through the panel, the (test, redraw) codes of the shared callbacks, the
// numeric panel and the end's reset.
#include "tools/modify/MoveTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/ToolSubCells.h"
#include "tools/framework/VectorTool.h"
#include "tools/modify/ModifyOpt.h"
#include "view/Hnd.h"
#include "view/Ucs.h"

namespace move_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_MoveTool";
constexpr unsigned long ID_OFFSET = 0x8000, ID_START = 0x8001, ID_END = 0x8002, ID_DIST = 0x8003,
                        ID_CLONED = 0x8004, ID_COUNT = 0x8005, ID_MODE = 0x8006, ID_SHOW = 0x8007;

// Holds only after activate returned 0, because a refused activation leaves the instance pointer
// as it was and the cast would read a foreign address.
st_MoveData& Rec(memhost::ToolSession& t) { return *static_cast<st_MoveData*>(t.record.instance); }

// Goes from the tool's TAG_CLONE tag to the CsCloned cell that is its value, and i indexes the
// tags of that cell. A write through the result goes round the panel, so neither its lower limit
// of 1 nor its request for a rebuild applies.
Tag* CloneTag(memhost::ToolSession& t, int i) {
  Tag* c = Rec(t).tool->TagAt(CsTool::TAG_CLONE);
  return static_cast<CsCloned*>(c->value.object)->TagAt(i);
}

// Quad A (selected) and quad B of the primary layer, both 'FACE' in "S1" with a "PART" tag.
class MoveServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  std::vector<st_GCoreVertex*> a, b;
  st_GCorePolygon* quadA = nullptr;
  st_GCorePolygon* quadB = nullptr;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(2, {1}, {2});
    for (double x : {1.0, 4.0}) {
      // 1.0 is exact in a double, so the equality picks the list reliably: the first pass fills a
      // with x from 1 to 2, the second fills b with 4 to 5.
      auto& pts = x == 1 ? a : b;
      for (V3 p : {V3(x, 0, 0), V3(x + 1, 0, 0), V3(x + 1, 0, 1), V3(x, 0, 1)}) pts.push_back(host.AddPoint(p.x, p.y, p.z));
    }
    quadA = host.AddPolygon(HS_FACE, a, "S1");
    quadB = host.AddPolygon(HS_FACE, b, "S1");
    // Different PART values let a test see that each polygon kept its own tag through a move.
    host.SetTag(quadA, LW_PART, "a");
    host.SetTag(quadB, LW_PART, "b");
    host.SelectPolygon(quadA, true);
  }
  // A test's session is a local of its body and is gone by now, so what the host recorded while it
  // closed is checked too.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  static void Click(memhost::ToolSession& t, V3 p) {
    const double w[3] = {p.x, p.y, p.z};
    t.Down(w);
    t.Up(w);
  }
  // The pivot at p, then the end point at q.
  static void Vector(memhost::ToolSession& t, V3 p, V3 q) {
    Click(t, p);
    Click(t, q);
  }
  // A removed point gives NaN, which no EXPECT_NEAR accepts, so the check fails instead of reading
  // through a null pointer.
  V3 Pos(st_GCoreVertex* id) {
    const memhost::Point* p = host.PointOf(id);
    return p ? V3(p->pos[0], p->pos[1], p->pos[2]) : V3(NAN, NAN, NAN);
  }
  // The x of every live 'FACE' quad's first point, in id order.
  std::vector<double> QuadXs() {
    std::vector<double> xs;
    for (const memhost::Polygon* p : host.LivePolygons(0)) {
      EXPECT_EQ(p->type, HS_FACE);
      EXPECT_STREQ(p->surface, "S1");
      xs.push_back(host.PointOf(p->points[0])->pos[0]);
    }
    return xs;
  }
  void ExpectAAt(double dx) {
    for (int i = 0; i < 4; ++i) {
      // Corners 1 and 2 have x = 2 and corners 2 and 3 have z = 1, so dx = 9 asks for x of 10, 11,
      // 11, 10. The points are looked up by their first ids, so a move has to keep the ids.
      const V3 want = V3(i == 1 || i == 2 ? 2 : 1, 0, i >= 2 ? 1 : 0) + V3(dx, 0, 0);
      const V3 got = Pos(a[i]);
      EXPECT_NEAR(got.x, want.x, 1e-9) << "point " << i;
      EXPECT_NEAR(got.z, want.z, 1e-9) << "point " << i;
    }
  }
};

// Makes a recognisable non-null pointer out of a small number. It is there to be compared and must
// never be called or read through.
template <class F>
F Sentinel(uintptr_t v) {
  return reinterpret_cast<F>(v);
}

TEST_F(MoveServer, ActivationFillsTheFrameSlotsAndLeavesStartMoveUp) {
  const memhost::Server* s = module.Find(kServer);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->activate, nullptr);  // the module enters it through the build gate
  // Clears both tables, then marks start, move, up and the instance with distinct fake addresses,
  // so a write to them shows as a changed marker and a write elsewhere as a non-null slot.
  auto fresh = [](st_LWToolFuncs& f, st_LWMeshEditTool& r) {
    f = {};
    f.start = Sentinel<decltype(f.start)>(0x20);
    f.move = Sentinel<decltype(f.move)>(0x30);
    f.up = Sentinel<decltype(f.up)>(0x40);
    r = {};
    r.instance = Sentinel<void*>(0x60);
    r.tools = &f;
  };
  // The versions on either side of the accepted 4 are refused with 1, and nothing may have been
  // installed by then.
  for (int v : {3, 5}) {
    st_LWToolFuncs f;
    st_LWMeshEditTool r;
    fresh(f, r);
    EXPECT_EQ(s->activate(v, &memhost::Host::Global, &r, nullptr), 1) << v;
    EXPECT_EQ(r.instance, Sentinel<void*>(0x60));
    EXPECT_EQ(f.done, nullptr);
  }
  st_LWToolFuncs f;
  st_LWMeshEditTool r;
  fresh(f, r);
  // Fatal, since the instance is still the fake address after a refusal and is read as st_MoveData
  // below.
  ASSERT_EQ(s->activate(4, &memhost::Host::Global, &r, nullptr), 0);
  EXPECT_EQ(f.start, Sentinel<decltype(f.start)>(0x20));
  EXPECT_EQ(f.move, Sentinel<decltype(f.move)>(0x30));
  EXPECT_EQ(f.up, Sentinel<decltype(f.up)>(0x40));
  EXPECT_EQ(f.down, &LwTool::DownRefresh);
  for (const void* slot : {(const void*)f.done, (const void*)f.draw, (const void*)f.help, (const void*)f.dirty,
                           (const void*)f.count, (const void*)f.handle, (const void*)f.adjust,
                           (const void*)f.event, (const void*)f.panel, (const void*)r.test, (const void*)r.build,
                           (const void*)r.end})
    EXPECT_NE(slot, nullptr);
  auto& d = *static_cast<st_MoveData*>(r.instance);
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(d.redraw, 0);
  ASSERT_NE(d.tool, nullptr);
  EXPECT_EQ(d.tool->Mode(), 1);
  EXPECT_EQ(static_cast<CsCloned*>(d.tool->TagAt(CsTool::TAG_CLONE)->value.object)->TagAt(CsCloned::TAG_ENABLED)->Int(), 1);
  EXPECT_EQ(lw_scene.object->snap.Obj(), d.snap);
  EXPECT_EQ(r.test(r.instance), 1);
  EXPECT_EQ(f.help(r.instance, nullptr), nullptr);
  // No session owns this hand-made record, so the test ends it through the done slot itself and
  // leaves d alone afterwards.
  f.done(r.instance);
  // The scene's reference to the engine empties with it.
  EXPECT_EQ(lw_scene.object->snap.Obj(), nullptr);
}

TEST_F(MoveServer, ScriptedMoveMovesOnlyTheSelectionAndUndoRestoresIt) {
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    Click(t, V3(0, 0, 0));
    const double p[3] = {9, 0, 0};
    t.Down(p);
    t.Up(p);
    t.End(1);
  }
  EXPECT_EQ(host.LivePoints(0).size(), 8u);
  EXPECT_EQ(QuadXs(), (std::vector<double>{10, 4}));
  ExpectAAt(9);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Pos(b[i]).x, i == 1 || i == 2 ? 5 : 4);
  EXPECT_EQ(host.PolygonOf(quadA)->tags.at(LW_PART), "a");
  EXPECT_EQ(host.PolygonOf(quadB)->tags.at(LW_PART), "b");
  // One UNDO brings A all the way back, so the whole move has to be a single undo step.
  EXPECT_EQ(host.Evaluate("UNDO"), 0);
  ExpectAAt(0);
}

// The clone child raises a count below 1 that the panel sets to 1; a count written into it
// directly reaches the build as it is.
TEST_F(MoveServer, ClonesWriteRowsOfCopies) {
  struct Case {
    const char* name;
    int count, mode;
    bool quiet;  // the count written into the clone child after the clicks, not through the panel
    V3 end;
    double aAt;                // where A ends
    std::vector<double> xs;  // first x of every quad: the originals, then the copies sorted
  };
  // All cases but the last draw a vector of length 9. In full mode the three copies of x = 1
  // divide it, at 1 + 3, 1 + 6 and 1 + 9; in segment mode each step is the whole vector, giving
  // 10, 19 and 28. The second entry of each list, 4, is quad B, which is not copied because it is
  // not selected.
  const Case cases[] = {
      {"full 3", 3, 1, false, V3(9, 0, 0), 0, {1, 4, 4, 7, 10}},
      {"segment 3", 3, 0, false, V3(9, 0, 0), 0, {1, 4, 10, 19, 28}},
      {"panel count 0 is 1", 0, 1, false, V3(9, 0, 0), 0, {1, 4, 10}},
      {"panel count -2 is 1", -2, 0, false, V3(9, 0, 0), 0, {1, 4, 10}},
      {"count 0 moves", 0, 1, true, V3(9, 0, 0), 9, {10, 4}},
      {"count -2 writes nothing", -2, 1, true, V3(9, 0, 0), 0, {1, 4}},
      {"one point", 3, 1, false, V3(0, 0, 0), 0, {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      memhost::ToolSession t(host, module, kServer);
      memhost::XPanel* p = t.Panel();
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->SetInt(ID_CLONED, 1), HS_XPRC_DRAW);
      // A quiet case first goes through the panel with a valid 3, so that the later direct write
      // is the only source of its odd count.
      EXPECT_EQ(p->SetInt(ID_COUNT, c.quiet ? 3 : c.count), HS_XPRC_DRAW);
      EXPECT_EQ(p->SetInt(ID_MODE, c.mode), HS_XPRC_DRAW);
      Vector(t, V3(0, 0, 0), c.end);
      if (c.quiet) {
        *CloneTag(t, CsCloned::TAG_COUNT)->IntM() = c.count;
        // The direct write tells nobody, so the test code is set by hand to make the pump build
        // once more with the new count.
        Rec(t).test = 1;
        t.Pump();
      }
      t.End(1);
    }
    std::vector<double> xs = QuadXs();
    // Sorting starts at the third entry: the originals stay in id order, which tells a moved A,
    // {10, 4}, from a copy, {1, 4, 10}, and the order of the copies is left free. The min keeps
    // the start inside a shorter list.
    std::sort(xs.begin() + std::min<size_t>(2, xs.size()), xs.end());
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(host.LivePoints(0).size(), 4 * c.xs.size());
    ExpectAAt(c.aAt);
    // An edit that changed nothing leaves no undo step.
    if (c.xs != std::vector<double>{1, 4}) EXPECT_EQ(host.Evaluate("UNDO"), 0);
    // Undone or never edited, A is back home here, and the next case relies on starting from the
    // two original quads.
    ExpectAAt(0);
    EXPECT_EQ(host.LivePolygons(0).size(), 2u);
  }
}

TEST_F(MoveServer, CallbackCodesAndTheStoresReadOnce) {
  host.AddPoint(7, 0, 7, 1);  // the background layer
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  options.object->snapOptions.snap = 1;
  options.object->snapOptions.snapBg = 0;
  st_MoveData& d = Rec(t);
  void* inst = t.record.instance;
  auto codes = [&] { return std::array<int, 2>{d.test, d.redraw}; };
  // 7 marks a field as untouched: after a plain Down the expected {1, 7} means that test was set
  // to 1 and redraw was left alone.
  auto preset = [&] { d.test = 7, d.redraw = 7; };
  using C = std::array<int, 2>;
  EXPECT_EQ(codes(), (C{1, 0}));
  EXPECT_EQ(t.funcs.dirty(inst), 0);

  const double o[3] = {0, 0, 0}, p[3] = {3, 0, 0};
  preset();
  t.Down(o, HS_TOOLF_ALT);
  EXPECT_EQ(codes(), (C{4, 7}));
  preset();
  EXPECT_EQ(t.Down(o), 1);
  EXPECT_EQ(codes(), (C{1, 7}));
  preset();
  t.handleIndex = 2;
  t.Drag(p);
  EXPECT_EQ(codes(), (C{1, 3}));
  EXPECT_EQ(t.funcs.dirty(inst), 3);
  EXPECT_EQ(t.funcs.adjust(inst, &t.lastEvent, 5), 5);
  for (int code : {3, 7}) {
    preset();
    t.Event(code);
    EXPECT_EQ(codes(), (C{7, 7})) << code;
  }
  for (int code : {0, 1, 2}) {
    preset();
    t.Event(code);
    EXPECT_EQ(codes(), (C{1, 3})) << code;
  }
  EXPECT_EQ(t.funcs.count(inst, nullptr), d.tool->HndCount());

  // The pump draws (redraw 0), then builds on test 1 (test 0).
  d.test = 1;
  const int draws = t.draws;
  t.Pump();
  EXPECT_EQ(t.draws, draws + 1);
  EXPECT_EQ(codes(), (C{0, 0}));
  EXPECT_EQ(d.out->inPnts.count, 4);  // the selection
  EXPECT_EQ(d.in->inPnts.count, 8);   // "BG LAYERS" off: the primary layer only
  // The next build has to reuse the stores filled by the last one, so this count must not grow.
  const int scans = host.scanCount;
  d.test = 1;
  t.Pump();
  EXPECT_EQ(host.scanCount, scans) << "the host is unchanged: no store is read again";

  for (int keep : {0, 1}) {
    preset();
    t.record.end(inst, keep);
    EXPECT_EQ(codes(), (C{1, 7})) << keep;
  }

  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  preset();
  EXPECT_EQ(panel->SetFloat(ID_DIST, 2), HS_XPRC_DRAW);
  EXPECT_EQ(codes(), (C{1, 1}));
  // The answer is 3 for a redraw of 1 as well as for the 3 after the drag, and 0 for 0, so the
  // result is not simply the redraw code.
  EXPECT_EQ(t.funcs.dirty(inst), 3);
  preset();
  int v = 1;
  EXPECT_EQ(panel->set(inst, 0x9000, &v), HS_XPRC_NONE);
  EXPECT_EQ(panel->get(inst, 0x9000), nullptr);
  EXPECT_EQ(codes(), (C{7, 7}));

  // Both snap switches on: the emptied stores are read again with every layer in "in".
  options.object->snapOptions.snap = 1;
  options.object->snapOptions.snapBg = 1;
  d.test = 1;
  t.Pump();
  EXPECT_EQ(d.in->inPnts.count, 9);
  EXPECT_EQ(d.out->inPnts.count, 4);
}

TEST_F(MoveServer, PanelTablesOffsetPointsAndChoices) {
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, HS_XPANEL_VIEW);
  // Ids are the decimal form of the constants, 32768 being 0x8000, and the rows stand in display
  // order, which is why 32771 comes second.
  const std::vector<std::array<std::string, 3>> rows = {
      {"32768", "Offset", "distance3"},       {"32771", "Distance", "distance"},
      {"32769", "Start Point", "distance3"},  {"32770", "End Point", "distance3"},
      {"32772", "Cloned <ShiftKey>", "iBoolean"}, {"32773", "Clone Count", "integer"},
      {"32774", "Clone Mode", "iChoice"},     {"32775", "Show Distance", "iBoolean"}};
  ASSERT_EQ(p->controls.size(), rows.size());
  ASSERT_EQ(p->data.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(std::to_string(p->controls[i].id), rows[i][0]);
    EXPECT_EQ(p->controls[i].label, rows[i][1]);
    EXPECT_EQ(p->controls[i].ctrlClass, rows[i][2]);
    EXPECT_EQ(p->data[i].id, p->controls[i].id);
    EXPECT_EQ(p->data[i].name, rows[i][1]);
    EXPECT_EQ(p->data[i].dataType, rows[i][2][0] == 'i' ? "integer" : rows[i][2]);
  }
  ASSERT_EQ(p->hints.size(), 4u);
  const std::vector<std::pair<unsigned long, unsigned long>> hints = {
      {HS_XPH_ITEMS, ID_MODE}, {HS_XPH_DIVIDER, ID_DIST}, {HS_XPH_DIVIDER, ID_END}, {HS_XPH_DIVIDER, ID_MODE}};
  for (size_t i = 0; i < hints.size(); ++i) {
    EXPECT_EQ(p->hints[i].code, hints[i].first);
    ASSERT_FALSE(p->hints[i].args.empty());
    EXPECT_EQ(p->hints[i].args[0], hints[i].second);
  }
  // The position in this list is the stored value, so Segment is 0 and Full is 1.
  EXPECT_EQ(p->items[ID_MODE], (std::vector<std::string>{"Segment", "Full"}));

  // No end point: no offset, no end; cloning off: no count or mode.
  Click(t, V3(0, 0, 0));
  EXPECT_FALSE(p->Get(ID_OFFSET).has_value());
  EXPECT_FALSE(p->Get(ID_END).has_value());
  EXPECT_FALSE(p->Get(ID_COUNT).has_value());
  EXPECT_FALSE(p->Get(ID_MODE).has_value());
  Click(t, V3(5, 0, 0));
  ASSERT_TRUE(p->Get3(ID_OFFSET).has_value());
  EXPECT_NEAR((*p->Get3(ID_OFFSET))[0], 5, 1e-9);
  // The offset is applied from the pivot at the origin, so the direction handle goes from 5 to 3
  // and the distance follows.
  EXPECT_EQ(p->Set3(ID_OFFSET, 3, 0, 0), HS_XPRC_DRAW);
  EXPECT_NEAR(Rec(t).tool->dirHnd.object->pos.x, 3, 1e-9);
  EXPECT_NEAR(*p->GetFloat(ID_DIST), 3, 1e-9);

  // A work plane turned 90 degrees about Y: plane x is world -z, plane z is world x.
  Ucs* u = Rec(t).tool->WorkUcs();
  ASSERT_NE(u, nullptr);
  u->cs.O = V3(0, 0, 0), u->cs.I = V3(0, 0, -1), u->cs.J = V3(0, 1, 0), u->cs.K = V3(1, 0, 0);
  const auto start = p->Get3(ID_START);
  ASSERT_TRUE(start.has_value());
  EXPECT_NEAR((*start)[0], 0, 1e-9);
  // Plane coordinates (-2, 0, 1) become -2 times (0, 0, -1) plus 1 times (1, 0, 0), which is (1,
  // 0, 2) in the world; reading the value back must undo the turn.
  EXPECT_EQ(p->Set3(ID_START, -2, 0, 1), HS_XPRC_DRAW);
  const V3 piv = Rec(t).tool->pivotHnd.object->pos;
  EXPECT_NEAR(piv.x, 1, 1e-9);
  EXPECT_NEAR(piv.z, 2, 1e-9);
  const auto back = p->Get3(ID_START);
  EXPECT_NEAR((*back)[0], -2, 1e-9);
  EXPECT_NEAR((*back)[2], 1, 1e-9);

  EXPECT_EQ(p->SetInt(ID_CLONED, 1), HS_XPRC_DRAW);
  // The odd numbers tried here select 1 and the even 4 selects 0. The negative values matter
  // because in C++ -1 % 2 is -1, which is neither of the two modes.
  for (int v : {-1, -3, 1}) {
    EXPECT_EQ(p->SetInt(ID_MODE, v), HS_XPRC_DRAW);
    EXPECT_EQ(p->GetInt(ID_MODE), 1) << v;
    EXPECT_EQ(Opt::OptTag(Opt::TAG_MODIFY_SEG_FULL)->Int(), 1) << v;
  }
  EXPECT_EQ(p->SetInt(ID_MODE, 4), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetInt(ID_MODE), 0);
}

TEST_F(MoveServer, OffsetSetThroughThePanelMovesTheSelection) {
  {
    memhost::ToolSession t(host, module, kServer);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    Vector(t, V3(0, 0, 0), V3(5, 0, 0));
    EXPECT_EQ(p->Set3(ID_OFFSET, 3, 0, 0), HS_XPRC_DRAW);
    t.End(1);
  }
  ExpectAAt(3);
}

TEST_F(MoveServer, UnknownPanelIdLeavesTheOptionsFiles) {
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->SetInt(ID_SHOW, 1), HS_XPRC_DRAW);  // both files written
  // Path and contents are joined for each file, so a new, missing, renamed or changed file makes
  // the lists differ.
  auto files = [&] {
    std::vector<std::string> all;
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file()) {
        std::ifstream in(e.path(), std::ios::binary);
        all.push_back(e.path().string() + std::string(std::istreambuf_iterator<char>(in), {}));
      }
    return all;
  };
  const auto before = files();
  ASSERT_EQ(before.size(), 2u);
  int v = 0;
  EXPECT_EQ(p->set(t.record.instance, 0x8100, &v), HS_XPRC_NONE);
  EXPECT_EQ(files(), before);
}

TEST_F(MoveServer, PanelIsNullWithoutTheHostsPanels) {
  host.Disable("LWXPanel");
  memhost::ToolSession t(host, module, kServer);
  EXPECT_EQ(t.Panel(), nullptr);
  Vector(t, V3(0, 0, 0), V3(2, 0, 0));
  t.End(1);
  ExpectAAt(2);
}

TEST_F(MoveServer, ShowDistanceOffSurvivesEndAndActivation) {
  {
    memhost::ToolSession t(host, module, kServer);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetInt(ID_SHOW), 1);
    EXPECT_EQ(p->SetInt(ID_SHOW, 0), HS_XPRC_DRAW);
    t.End(1);
  }
  *ModifyOptTag(ModifyOpt::TAG_MOVE_SHOW_DIST)->IntM() = 1;  // loading must bring the 0 back
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  // Only a value read back from storage can give 0 here, since the one in memory was set to 1
  // between the sessions.
  EXPECT_EQ(p->GetInt(ID_SHOW), 0);
}

TEST_F(MoveServer, EndResetsCloningEmptiesTheStoresAndKeepsTheWorkPlane) {
  memhost::ToolSession t(host, module, kServer);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  p->SetInt(ID_CLONED, 1);
  p->SetInt(ID_COUNT, 5);
  Vector(t, V3(0, 0, 0), V3(2, 0, 0));
  st_MoveData& d = Rec(t);
  EXPECT_EQ(d.CloneCount(), 5);
  EXPECT_GT(d.in->inPnts.count, 0);
  // The end callback is called directly so that the session and its record stay open for the
  // checks below.
  t.record.end(t.record.instance, 1);
  EXPECT_EQ(CloneTag(t, CsCloned::TAG_CLONED)->Int(), 0);
  EXPECT_EQ(CloneTag(t, CsCloned::TAG_COUNT)->Int(), 1);
  EXPECT_EQ(d.in->inPnts.count, 0);
  EXPECT_EQ(d.out->inPnts.count, 0);
  EXPECT_TRUE(d.obj->IsEmpty());
  EXPECT_TRUE(d.snap->IsEmpty());
  Ucs* stored = lw_scene.object->PrevUcsDefer();
  ASSERT_NE(d.tool->WorkUcs(), nullptr);
  EXPECT_EQ(stored->cs.O, d.tool->WorkUcs()->cs.O);
  EXPECT_EQ(stored->cs.K, d.tool->WorkUcs()->cs.K);
}

TEST_F(MoveServer, BuildNeedsAPositiveDistance) {
  memhost::ToolSession t(host, module, kServer);
  Vector(t, V3(0, 0, 0), V3(2, 0, 0));
  st_MoveData& d = Rec(t);
  // The clicks set a distance of 2, and each of these replaces it. NaN is in the list because
  // every ordering comparison with it is false, so a guard written as dist <= 0 would let it
  // through.
  for (double dist : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    d.tool->ChangeDist(dist);
    d.test = 1;
    t.Pump();
    ExpectAAt(0);
  }
}

}  // namespace

}  // namespace move_tool_test
