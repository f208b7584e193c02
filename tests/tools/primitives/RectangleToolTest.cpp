// The rectangle tool server driven by the stand-in host: activation and its refusals, the codes
// of the shared callbacks, the snap engines of two activations, the typical request from a press
// to the host layer, library shapes and the numeric panel.
#include "tools/primitives/RectangleTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/LayerFixture.h"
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
#include "mesh/PolyFixtures.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/PresetPopup.h"
#include "options/SnapOpt.h"
#include "tools/construction/RectTool.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/LwTool.h"
#include "tools/framework/PrimOpt.h"
#include "tools/library/CShapeLibrary.h"
#include "view/LwViewport.h"

namespace rectangle_tool_test {

// Runs the rectangle tool from activation to the finished layer and checks return codes, geometry,
// saved options and panel state. The base fixture supplies a host with one layer and a drag; one
// derived fixture adds a selected square and reads curves back, the other a preset folder with
// shape files. Tests that read the test, dirty or redraw codes use a session that does not pump by
// itself, since a pump consumes them. Options and the scene are globals shared with the tool, so
// tests write options before the activation or change that is to use them.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_RectangleTool";

// Gives the session's untyped instance pointer the type of the server's data.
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

  // Counts files at any depth below the host's home. The tests empty the home first and use the
  // count to see whether an action saved the options.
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
  // The six outward quads of the box lo-hi, selected.
  void SelectedBox(const V3& lo, const V3& hi) {
    // The tool takes its boolean targets from the selection, so the box must be selected before
    // the tool runs.
    for (st_GCorePolygon* f : doctest::AddLayerBox(host, lo, hi)) host.SelectPolygon(f, true);
  }
  // "Boolean Mode" through the panel.
  static void SetMode(memhost::ToolSession& t, int mode) { ASSERT_EQ(t.Panel()->SetInt(0x8407, mode), 2); }
  // Press at a, drag to b, release there.
  static void Drag(memhost::ToolSession& t, V3 a, V3 b) {
    // Adjusting goes straight to b and the release is there too, so the tool sees one step of
    // movement.
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    t.Down(pa);
    t.Drag(pb);
    t.Up(pb);
  }
};

// A sentinel for a slot the activation must leave alone.
template <class F>
F Sentinel(uintptr_t v) {
  // The number becomes a pointer that is compared and not followed, so small values that are no
  // real addresses will do.
  return reinterpret_cast<F>(v);
}

TEST_F(RectangleServer, ActivationRefusesOtherVersionsAndFillsTheListedSlots) {
  const memhost::Server* s = module.Find(kServer);
  ASSERT_NE(s, nullptr);
  // Asserted because the test calls it directly, without a session that would do the activation.
  ASSERT_NE(s->activate, nullptr);  // the module enters it through the build gate
  // Puts both records into a known state before each activation. Slots with a marker show whether
  // they were touched; build and end start as null to show whether they were filled.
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
  // One version on either side of the accepted 4, so neither an older nor a newer host gets
  // through.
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
  // The version is therefore checked before any global of the host is fetched.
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
  // Start is cleared outright, while move and up keep their markers: the tool works through down,
  // adjust and event, and leaves those two slots as the host set them.
  EXPECT_EQ(f.start, nullptr);
  EXPECT_EQ(f.move, Sentinel<decltype(f.move)>(0x30));
  EXPECT_EQ(f.up, Sentinel<decltype(f.up)>(0x40));
  EXPECT_EQ(f.help(r.instance, nullptr), nullptr);
  // Fresh from activation the tool asks for a build (test 1) but for no redraw (dirty 0).
  EXPECT_EQ(r.test(r.instance), 1);
  EXPECT_EQ(f.dirty(r.instance), 0);
  st_RectangleData& d = *static_cast<st_RectangleData*>(r.instance);
  EXPECT_EQ(lw_scene.object->snap.Obj(), d.snap);
  EXPECT_EQ(d.tool->shapeLib, static_cast<BShapeLibrary*>(d.lib));
  // The table is indexed by the primitive's number, so entry 2 belongs to LIB2D. The entries point
  // into the options, which means that a change made through the library is a change of the
  // options.
  EXPECT_EQ(d.lib->libTable.count, 3);
  EXPECT_EQ(d.lib->libTable.items[0], &options.object->lib556);
  EXPECT_EQ(d.lib->libTable.items[2], &options.object->lib620);
  // The input's mode and orientation reach the rectangle's options.
  d.tool->ChangeMode(2);
  *d.tool->TagAt(CsTool::TAG_ORIENT_HV)->IntDirt() = 1;
  // The values were changed on the input, and the rectangle's option tags are read after this
  // refresh.
  g_opt.object->Refresh();
  EXPECT_EQ(RectOptTag(RectObjOpt::TAG_MODE)->Int(), 2);
  EXPECT_EQ(RectOptTag(RectObjOpt::TAG_ORIENT_HV)->Int(), 1);
  EXPECT_EQ(d.tool->toolButs.buttons.count >= 6, true) << "the six boolean buttons";
  // No session owns this instance, so it is released by hand.
  f.done(r.instance);
}

TEST_F(RectangleServer, EachActivationSnapsWithItsOwnEngine) {
  // Held by pointer so that A can outlive B and still be ended before C starts.
  auto a = std::make_unique<memhost::ToolSession>(host, module, kServer);
  ASSERT_EQ(a->activateResult, 0);
  CSnap* snapA = Rec(*a).snap;
  {
    memhost::ToolSession b(host, module, kServer);
    ASSERT_EQ(b.activateResult, 0);
    // The scene refers to the engine of the latest activation, while each tool keeps its own in
    // its record.
    EXPECT_EQ(lw_scene.object->snap.Obj(), Rec(b).snap);
    EXPECT_NE(Rec(b).snap, snapA);
  }
  // Ending B empties the reference and does not put A's engine back, so code that uses the scene's
  // engine has to cope with none being there.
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
  // The last argument turns off automatic pumping, so the codes stay as a callback left them until
  // Pump is called.
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  st_RectangleData& d = Rec(t);
  // The first number is what the host would be told to do with the edit, the second what it should
  // redraw.
  auto codes = [&] { return std::pair{t.record.test(t.record.instance), t.funcs.dirty(t.record.instance)}; };
  using P = std::pair<int, int>;
  EXPECT_EQ(codes(), P(1, 0)) << "activation";
  const double o[3] = {0, 0, 0}, p[3] = {2, 0, -1};
  t.Down(o);
  EXPECT_EQ(codes(), P(1, 0)) << "press";
  const Viewport* pressView = lw_scene.object->event.view.Obj();
  // The press event must keep referring to a viewport that lives in the server's data, not to the
  // one shared by the tools.
  EXPECT_EQ(pressView, &d.DownViewportM()) << "the press is bound to the server's own viewport";
  EXPECT_NE(pressView, &LwTool::DownViewport());
  t.Drag(p);
  EXPECT_EQ(codes(), P(1, 3)) << "adjust";
  t.Down(p, HS_TOOLF_ALT);
  EXPECT_EQ(codes(), P(4, 3)) << "press with the alternate button";
  t.Pump();
  EXPECT_EQ(codes(), P(0, 0)) << "the pump drew (dirty 0), kept, opened a new edit and built (test 0)";
  EXPECT_GE(t.draws, 1);
  // Each pass starts a new input and pumps once, so the codes read after the event come from the
  // event itself and not from the press.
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
  // The pump before it left both codes at 0, so a code raised by event 3 would show.
  EXPECT_EQ(codes(), P(0, 0)) << "event 3 changes nothing";
  EXPECT_TRUE(d.tool->IsPhased());

  // Rot's dragged corner has the largest id: the answer is held at the largest int.
  t.Event(0);
  d.tool->ChangeMode(RectTool::MODE_ROT);
  t.Down(o);
  // The press in this mode must have picked corner 1 as the dragged handle; otherwise the id below
  // would come from another handle.
  ASSERT_EQ(d.tool->hnd.Obj(), d.tool->CornerHnd[1].object);
  double pos[3] = {9, 9, 9};
  // 2147483647 is 2^31 - 1, the largest value the callback's int can return. A larger id has to be
  // held there, because converting it would give a wrong number.
  EXPECT_EQ(t.funcs.handle(t.record.instance, &t.lastEvent, 5, pos), 2147483647);
  EXPECT_EQ(t.funcs.count(t.record.instance, &t.lastEvent), d.tool->HndCount());
  t.Pump();

  // Cancelling and keeping must both save the options and clear the input.
  for (int keep : {0, 1}) {
    // Emptied in each pass, so that the two files counted below were written by this end and not
    // by the one before.
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file()) std::filesystem::remove(e.path());
    ASSERT_EQ(HomeFiles(), 0);
    t.record.end(t.record.instance, keep);
    EXPECT_EQ(codes().first, 1) << "end " << keep;
    EXPECT_EQ(HomeFiles(), 2) << "both options files, end " << keep;
    EXPECT_FALSE(d.tool->IsPhased());
    // The layer's curves are dropped as well, so a second end finds nothing left to write.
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
  // Taken after the drag, so the edit that is still pending is not yet in the count.
  const size_t kept = host.undoStack.size();
  t.Down(p, HS_TOOLF_ALT);
  // Pressing with the alternate button commits what has been dragged so far, which puts one entry
  // on the undo stack, and the session at once has another edit open for the next rectangle.
  EXPECT_EQ(host.undoStack.size(), kept + 1) << "one kept edit";
  ASSERT_NE(t.pending, nullptr) << "and a new pending one";
  t.End(0);
}

TEST_F(RectangleServer, TypicalRequestWritesAClosedCurve) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  Drag(t, V3(0, 0, 0), V3(2, 0, -1));
  t.End(1);
  // The order is part of the expectation: the outline starts at the corner with x = 0 and z = -1,
  // not at the pressed corner, which comes last.
  const std::vector<V3> want = {V3(0, 0, -1), V3(2, 0, -1), V3(2, 0, 0), V3(0, 0, 0)};
  const std::vector<V3> pts = LayerPoints();
  ASSERT_EQ(pts.size(), 4u) << host.Dump();
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR((pts[i] - want[i]).Length(), 0, 1e-9) << i << "\n" << host.Dump();
  const std::vector<const memhost::Polygon*> curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_EQ(host.LivePolygons(0).size(), 1u);
  const memhost::Polygon& c = *curves[0];
  // Four lines with two control points each give 8 entries, though the layer holds 4 points:
  // neighbouring lines share the point at their corner.
  EXPECT_EQ(c.points.size(), 8u);
  EXPECT_STREQ(c.surface, "Nurbs Curve");
  // Checked before at(), which throws for a missing tag.
  ASSERT_EQ(c.tags.count(LW_COLR), 1u);
  EXPECT_EQ(c.tags.at(LW_COLR), "White");

  // Read back as the program reads a layer: four lines through the corners in order, closed.
  memhost::Edit* e = host.BeginEdit(0, false);
  LwElements store;
  store.AddLwMesh(0, 0, 0, &e->op);
  ::Points<double> back;
  DynamicArray<int> map;
  ASSERT_EQ(store.polIds.count, 1);
  // The acquired curve belongs to the caller, and the pointer frees it even when an assertion
  // leaves the test early.
  std::unique_ptr<Cur> cur(store.AcquireNCur2(back, 0, map));
  ASSERT_NE(cur, nullptr);
  ASSERT_EQ(cur->segs.count, 4);
  EXPECT_TRUE(cur->closed);
  for (int i = 0; i < 4; ++i) {
    const BaseSegment<double>& seg = *cur->segs.items[i];
    EXPECT_EQ(seg.Degree(), 1) << i;
    const BKnot<double>& knot = *seg.Knot();
    // A line has two control points and degree 1, so it needs 2 + 1 + 1 = 4 knots. The doubled 0
    // and 1 make it start and end exactly on its control points.
    ASSERT_EQ(knot.count, 4) << i;
    const double knots[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(knot.items[k], knots[k]) << i;
    V3 a, b;
    seg.CalcPnt(a, seg.StartT());
    seg.CalcPnt(b, seg.EndT());
    EXPECT_NEAR((a - want[i]).Length(), 0, 1e-9) << i;
    EXPECT_NEAR((b - want[(i + 1) % 4]).Length(), 0, 1e-9) << i;
    // Weights of 1 throughout mean that the lines are not rational.
    for (int k = 0; k < seg.Count(); ++k) EXPECT_EQ(seg.Weight(k), 1.0) << i;
  }
  host.CommitEdit(e);

  // The stored text covers the whole layer, so a change of order, tags or number format fails here
  // even if the shape is right.
  std::ifstream golden(std::string(KELBO_TEST_SOURCE_DIR) + "/tools/primitives/RectangleTypical.dump");
  // Without this, a file that cannot be opened would read as an empty string and be reported as a
  // difference.
  ASSERT_TRUE(golden.good());
  const std::string want_dump((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
  EXPECT_EQ(host.Dump(), want_dump);
  t.Done();
}


// ---- the automatic booleans against the selected layer ----

// A curve as read back from the host: its control points in order, the closing point not repeated.
struct Piece {
  std::vector<V3> pts;
  bool closed = false;
};

bool Near(const V3& a, const V3& b) { return (a - b).Length() < 1e-9; }

// The pieces chained end to end from the first; empty when some piece is left over or the chain
// does not come back to its start.
std::vector<V3> ClosedChain(std::vector<Piece> pieces) {
  if (pieces.empty()) return {};
  // The list is a copy, so pieces can be removed as they are used. Starting from the first piece,
  // each round looks for one that touches the chain's last point with either end.
  std::vector<V3> chain = pieces[0].pts;
  pieces.erase(pieces.begin());
  while (!pieces.empty()) {
    auto next = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& p) {
      return Near(p.pts.front(), chain.back()) || Near(p.pts.back(), chain.back());
    });
    if (next == pieces.end()) return {};
    std::vector<V3> pts = next->pts;
    // A piece that touches with its far end is turned round. With a chain ending at B and a piece
    // running from C to B, it is appended as B to C.
    if (!Near(pts.front(), chain.back())) std::reverse(pts.begin(), pts.end());
    // The first point is skipped because the chain already ends with it.
    chain.insert(chain.end(), pts.begin() + 1, pts.end());
    pieces.erase(next);
  }
  // A chain that returned to its start has that point at both ends. One copy goes, so the loop has
  // the same form as a piece read as closed.
  if (chain.size() > 1 && Near(chain.front(), chain.back())) chain.pop_back();
  return chain;
}

// The outline's area seen along Y.
double Area(const std::vector<V3>& loop) {
  std::vector<polyfix::P2> xz;
  for (const V3& p : loop) xz.emplace_back(p.x, p.z);
  // The sign of the shoelace sum depends on the winding, which may differ from one result to the
  // next, so its size is taken.
  return std::fabs(polyfix::Shoelace(xz));
}

class RectangleBoolean : public RectangleServer {
 protected:
  // The closed square (0,0,0)-(2,0,0)-(2,0,2)-(0,0,2) written as a curve and selected.
  st_GCorePolygon* SelectedSquare() {
    doctest::InLayerEdit(host, [](LwElements& s) {
      Curs c;
      VectorArray<Vec3<double>, double> pts;
      for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, 2), V3(0, 0, 2)}) pts.Add(p, 4);
      c.AddPolyLine(pts, true, -1, 1);
      s.WriteCurs(c.curves, *c.points, nullptr);
    });
    const std::vector<const memhost::Polygon*> curves = Curves();
    // With anything but one curve in the layer, the one just written cannot be told apart, so null
    // is returned for the caller to check.
    if (curves.size() != 1) return nullptr;
    host.SelectPolygon(curves[0]->id, true);
    return curves[0]->id;
  }
  std::vector<Piece> ReadCurves() {
    std::vector<Piece> out;
    doctest::InLayerEdit(host, [&](LwElements& s) {
      Curs c;
      c.AllocCurs(s);
      for (int i = 0; i < c.curves.count; ++i) {
        Piece p;
        p.closed = c.C(i).closed;
        for (int k = 0; k < c.C(i).segs.count; ++k) {
          const BaseSegment<double>& seg = *c.C(i).segs.items[k];
          // Each segment after the first starts where the previous one ended, so its first control
          // point is left out. Two lines A-B and B-C give A, B, C.
          for (int j = k == 0 ? 0 : 1; j < seg.Count(); ++j) {
            V3 q;
            seg.CalcCP(q, j);
            p.pts.push_back(q);
          }
        }
        // A closed curve ends on its first point, and the copy is removed. An open piece keeps
        // both ends, which the chaining needs.
        if (p.closed && p.pts.size() > 1 && Near(p.pts.front(), p.pts.back())) p.pts.pop_back();
        out.push_back(p);
      }
    });
    return out;
  }
};

TEST_F(RectangleBoolean, AnAlternatePressKeepsTheBooleanAndTheNextMeetsTheLayerAsItIs) {
  SelectedSquare();
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  SetMode(t, 2);
  Drag(t, V3(1, 0, 1), V3(3, 0, 3));
  const double q[3] = {3, 0, 3};
  t.Down(q, HS_TOOLF_ALT);
  // The square is no longer among the curves to snap to, though it was selected when the session
  // began. A list left from before the kept edit would still hold it.
  EXPECT_EQ(Rec(t).snap->curs.curves.count, 2) << "the engine snaps to the kept pieces only";
  // The kept pieces are not selected, and the square is gone: the rectangle dragged on finds
  // nothing to combine with (the host notes no dead point in the writes).
  Drag(t, V3(3, 0, 3), V3(5, 0, 3));
  t.End(1);
  const std::vector<Piece> pieces = ReadCurves();
  ASSERT_EQ(pieces.size(), 3u) << host.Dump();
  // The square of 4 loses the 1 by 1 overlap, from (1, 0, 1) to (2, 0, 2), which leaves 3. The two
  // open pieces must chain into that outline.
  EXPECT_NEAR(Area(ClosedChain({pieces[0], pieces[1]})), 3, 1e-9) << "the kept difference";
  EXPECT_TRUE(pieces[2].closed && pieces[2].pts.size() == 4) << "the next rectangle, written as it is";
}

std::vector<V3> SortedCuts() {
  std::vector<V3> v;
  for (int i = 0; i < rect_cuts.count; ++i) v.push_back(rect_cuts[i]);
  // Sorted by x and then by z, so the comparison does not depend on the order in which the
  // crossings were found. It is also the order of the expected list.
  std::sort(v.begin(), v.end(), [](const V3& a, const V3& b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
  return v;
}

TEST_F(RectangleBoolean, CurveBooleansAgainstASelectedSquare) {
  // The square spans 0 to 2 and the rectangle 1 to 3 in both x and z, so their outlines cross at
  // these two points and nowhere else.
  const std::vector<V3> crossings = {V3(1, 0, 2), V3(2, 0, 1)};
  struct Row {
    const char* name;
    int mode;
    int pieces;     // -1: any number
    bool open;      // every piece open (else every piece closed)
    double area;    // of all pieces chained into one outline; 0: not chained
    bool squareKept;
    bool cutsLeft;  // rect_cuts holds the two crossings (else it is empty)
  };
  // "off" follows "cut" so that it finds the points the cut left.
  const Row rows[] = {{"add", 1, -1, true, 7, false, false}, {"sub", 2, -1, true, 3, false, false},
                      {"int", 3, 4, true, 0, false, true},   {"cut", 4, 2, true, 4, false, true},
                      {"off", 0, 2, false, 0, true, true}};
  // Indexed by mode, so the counts of different rows can be compared after the loop.
  long marked[5] = {}, lines[5] = {};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    st_GCorePolygon* square = SelectedSquare();
    ASSERT_NE(square, nullptr);
    {
      memhost::ToolSession t(host, module, kServer);
      ASSERT_EQ(t.activateResult, 0);
      SetMode(t, r.mode);
      Drag(t, V3(1, 0, 1), V3(3, 0, 3));
      // The draw after the build, while the input is still in progress.
      Rec(t).redraw = 1;
      // Pumped before the end, because the marks belong to an input in progress and would not be
      // there afterwards.
      t.Pump();
      std::vector<V3> marks;
      // A mark is a moveTo directly followed by a circle, and the moveTo carries its position.
      for (size_t i = 0; i + 1 < t.lastDraw.size(); ++i)
        if (t.lastDraw[i].fn == "moveTo" && t.lastDraw[i + 1].fn == "circle")
          marks.emplace_back(t.lastDraw[i].pos[0], t.lastDraw[i].pos[1], t.lastDraw[i].pos[2]);
      // Other handles may be drawn in the same way, so a mark is counted only if it lies on one of
      // the two crossings.
      marked[r.mode] = std::count_if(marks.begin(), marks.end(), [&](const V3& m) {
        return Near(m, crossings[0]) || Near(m, crossings[1]);
      });
      lines[r.mode] = std::count_if(t.lastDraw.begin(), t.lastDraw.end(),
                                    [](const memhost::WireCall& c) { return c.fn == "lineTo"; });
      t.End(1);
    }
    // The host may have forgotten the polygon or may keep it as dead; both count as gone.
    EXPECT_EQ(host.PolygonOf(square) != nullptr && host.PolygonOf(square)->alive, r.squareKept) << host.Dump();
    const std::vector<Piece> pieces = ReadCurves();
    if (r.pieces >= 0) EXPECT_EQ(pieces.size(), size_t(r.pieces)) << host.Dump();
    for (const Piece& p : pieces) EXPECT_EQ(p.closed, !r.open) << host.Dump();
    // The union is 4 + 4 - 1 = 7 and the difference 4 - 1 = 3. For "cut" the square's two halves
    // still enclose 4. "int" opens both outlines into two pieces each, four in all, which form no
    // single loop, so its area is not taken.
    if (r.area > 0) EXPECT_NEAR(Area(ClosedChain(pieces)), r.area, 1e-9) << host.Dump();
    // The rectangle reaches to 3, so any piece of it that was written would have a point beyond 2.
    if (r.mode == 4)
      for (const Piece& p : pieces)
        for (const V3& q : p.pts) EXPECT_TRUE(q.x <= 2 && q.z <= 2) << "no piece of the rectangle";
    const std::vector<V3> cuts = SortedCuts();
    // The crossings outlive the session in "int" and "cut". The other modes must leave the list
    // empty, even right after "cut" has filled it.
    if (r.cutsLeft) {
      ASSERT_EQ(cuts.size(), 2u);
      EXPECT_TRUE(Near(cuts[0], crossings[0]) && Near(cuts[1], crossings[1]));
    } else {
      EXPECT_TRUE(cuts.empty());
    }
    // Two edits were made in this row, the square and the tool's own result, so it takes two undos
    // to empty the layer.
    ASSERT_TRUE(host.Undo() && host.Undo());
    ASSERT_TRUE(host.LivePolygons(0).empty()) << "the next row starts from an empty layer";
  }
  // The marks: "int" shows the two crossings and not the shape, which "sub" draws.
  EXPECT_EQ(marked[3], 2);
  // "int" draws as many lines as "off", so the crossings are shown in addition to the input and
  // without the resulting shape.
  EXPECT_EQ(lines[3], lines[0]);
  EXPECT_GT(lines[2], lines[0]);
  EXPECT_EQ(marked[2], 0);
}


// Signed volume by the divergence theorem, faces fanned from their first point; positive when
// every face turns outward by the right-hand rule.
double Volume(const std::vector<std::vector<V3>>& faces) {
  double v = 0;
  // Fanned from corner 0, a quad gives two triangles. The division by 6 is done once at the end
  // for the whole sum.
  for (const auto& f : faces)
    for (size_t i = 1; i + 1 < f.size(); ++i) v += f[0].Dot(V3::CrossRight(f[i], f[i + 1]));
  return v / 6;
}

// Directed edges that have no twin running the other way, or that appear twice.
int UnpairedEdges(memhost::Host& host) {
  // Edges are keyed by the identity of their points. Two corners at the same place that were not
  // welded therefore count as open edges, which a volume alone would not show.
  std::map<std::pair<const void*, const void*>, int> edges;
  for (const memhost::Polygon* p : host.LivePolygons(0)) {
    if (p->type != HS_FACE) continue;
    for (size_t i = 0; i < p->points.size(); ++i) ++edges[{p->points[i], p->points[(i + 1) % p->points.size()]}];
  }
  int bad = 0;
  for (const auto& [e, n] : edges) {
    auto twin = edges.find({e.second, e.first});
    // In a closed solid with consistent faces, each edge is run once in each direction by two
    // neighbours, so the count is 0. A hole leaves an edge without a twin, and a flipped face runs
    // an edge twice.
    if (n != 1 || twin == edges.end() || twin->second != 1) ++bad;
  }
  return bad;
}

TEST_F(RectangleBoolean, PolygonBooleanCutsTheSelectedSolid) {
  SelectedBox(V3(0, 1, 0), V3(2, 3, 2));
  // Confirms that the box is 2 by 2 by 2 and faces outward before the cut is judged by the same
  // measure.
  ASSERT_NEAR(Volume(doctest::LayerFaces(host)), 8, 1e-9);
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  SnapOpt::OptSet(SnapOpt::TAG_MODE, 1);
  SetMode(t, 2);
  // The rectangle lies at y = 0, below the box, and covers x from 1 to 3 and more than its depth
  // in z. The cut runs through the full height, so the half with x from 0 to 1 remains: 1 * 2 * 2
  // = 4.
  Drag(t, V3(1, 0, -1), V3(3, 0, 3));
  // With nothing but faces selected the boolean works on polygons, although the test did not
  // choose that through the panel.
  EXPECT_EQ(PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN)->Int(), 1) << "polygons only are selected";
  EXPECT_EQ(PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN)->Int(), 2);
  t.End(1);
  EXPECT_TRUE(Curves().empty()) << "the rectangle itself is not written";
  EXPECT_EQ(UnpairedEdges(host), 0) << host.Dump();
  EXPECT_NEAR(Volume(doctest::LayerFaces(host)), 4, 1e-9) << host.Dump();
}

struct PanelRow {
  unsigned long id;
  const char* label;
  const char* ctrl;
  const char* data;
};
// Compared by index, so the order is the order of the controls in the panel. The label serves as
// the name of the data entry too.
constexpr PanelRow kPanelRows[16] = {
    {0x8400, "Sketch Color", "iPopChoice", "integer"},   {0x8406, "Boolean Geometry", "iChoice", "integer"},
    {0x8407, "Boolean Mode", "iChoice", "integer"},      {0x8000, "Polygon", "iBoolean", "integer"},
    {0x8010, "Primitive", "iChoice", "integer"},         {0x8409, "max freeze error", "distance", "distance"},
    {0x8510, "dThumbnail", "dThumbnail", "dThumbnail"},  {0x8512, "Shape", "iPopChoice", "integer"},
    {0x8520, "Library", "iPopChoice", "integer"},        {0x8530, "preview rows", "integer", "integer"},
    {0x8011, "Base Mode", "iChoice", "integer"},         {0x8012, "Center", "distance3", "distance3"},
    {0x8900, "Size Preset", "iPopChoice", "integer"},    {0x8013, "Width", "distance", "distance"},
    {0x8014, "Height", "distance", "distance"},          {0x8017, "Show Dimension", "iBoolean", "integer"},
};

TEST_F(RectangleServer, PanelControlsAndHints) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, HS_XPANEL_VIEW);
  ASSERT_EQ(p->controls.size(), 16u);
  // Controls and data are parallel lists: entry i of both must carry the same id.
  ASSERT_EQ(p->data.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(p->controls[i].id, kPanelRows[i].id) << i;
    EXPECT_EQ(p->controls[i].label, kPanelRows[i].label) << i;
    EXPECT_EQ(p->controls[i].ctrlClass, kPanelRows[i].ctrl) << i;
    EXPECT_EQ(p->data[i].id, kPanelRows[i].id) << i;
    EXPECT_EQ(p->data[i].name, kPanelRows[i].label) << i;
    EXPECT_EQ(p->data[i].dataType, kPanelRows[i].data) << i;
  }
  // Pairs of a hint code and the control it is given for, in the order they are passed to the
  // panel. One control may occur several times under different codes.
  const std::vector<std::pair<unsigned long, unsigned long>> wantHints = {
      {0x3D014503, 0x8400}, {0x3D014503, 0x8406}, {0x3D014503, 0x8407}, {0x3D014503, 0x8010},
      {0x3D014503, 0x8011}, {0x3D014002, 0x8013}, {0x3D014002, 0x8014}, {0x3D016502, 0x8510},
      {0x3D016603, 0x8510}, {0x3D017403, 0x8510}, {0x3D016203, 0x8512}, {0x3D016203, 0x8520},
      {0x3D021481, 0x8530}, {0x3D016203, 0x8900}, {0x3D021481, 0x8000}, {0x3D021481, 0x8014}};
  ASSERT_EQ(p->hints.size(), wantHints.size());
  for (size_t i = 0; i < wantHints.size(); ++i) {
    EXPECT_EQ(p->hints[i].code, wantHints[i].first) << i;
    // Asserted before args[0] is read, as a hint without arguments would leave nothing to index.
    ASSERT_FALSE(p->hints[i].args.empty()) << i;
    EXPECT_EQ(p->hints[i].args[0], wantHints[i].second) << i;
  }
  EXPECT_EQ(p->thumbSizes[0x8510], std::make_pair(uintptr_t(0), uintptr_t(0xFFFFFFFF80000008ull)));
  EXPECT_EQ(p->items[0x8400].size(), 13u);
  EXPECT_EQ(p->items[0x8400][12], "White");
  // The position in the list is the value the control takes, so "sub" is 2 and "cut" is 4, as used
  // by the boolean tests.
  EXPECT_EQ(p->items[0x8407], (std::vector<std::string>{"off", "add", "sub", "int", "cut"}));
  EXPECT_EQ(p->items[0x8406], (std::vector<std::string>{"curves", "polygons"}));
  EXPECT_EQ(p->items[0x8010], (std::vector<std::string>{"RECT", "LIB1D", "LIB2D"}));
  EXPECT_EQ(p->items[0x8011], (std::vector<std::string>{"Center", "Corner", "Rotate"}));
  EXPECT_EQ(p->popups.count(0x8900), 1u);
  EXPECT_EQ(p->GetInt(0x8900), -1) << "the size popup never shows a choice";
  EXPECT_FALSE(p->Get3(0x8012).has_value()) << "no centre before the first click";
  EXPECT_EQ(glv.lib[0], Rec(t).lib);
  // The size popup lists the options' size presets: its entries, nothing outside them.
  ASSERT_EQ(rect_sizeSL.Obj(), Opt::OptTag(Opt::TAG_RECT_SIZE)->value.object);
  const int entries = rectsize_popupcount(nullptr);
  // Valid positions run from 0 to entries - 1. The two calls below take the nearest positions
  // outside on either side, and the last entry is tried only when there is one, since an empty
  // list is allowed.
  EXPECT_EQ(entries, rect_sizeSL.Obj()->PopupManagerM()->PopupCount());
  EXPECT_EQ(rectsize_popupname(nullptr, -1), nullptr);
  EXPECT_EQ(rectsize_popupname(nullptr, entries), nullptr);
  if (entries > 0) {
    EXPECT_NE(rectsize_popupname(nullptr, entries - 1), nullptr);
  }
  t.End(0);
  // Done is called here and not left to the end of the scope, because the checks below concern
  // what the popup and thumbnail callbacks find once the tool has gone.
  t.Done();
  EXPECT_EQ(glv.lib[0], nullptr) << "a late thumbnail callback finds no library";
  EXPECT_EQ(PopCnt_preset_F(nullptr), 0);
}

// A 2D shape file: a header, the shape type, the real size, the curve count, and per curve its
// colour, its segments and per segment its points "x y z w".
std::string ShapeFile(const std::vector<std::array<double, 2>>& loop) {
  std::string s = "shape library 2D version 2\n0\n1 1 0\n1\n5\n" + std::to_string(loop.size()) + "\n";
  // The remainder joins the last point to the first, so three corners give three segments and a
  // closed outline. Each segment writes both of its ends, and a corner therefore appears twice in
  // the file.
  for (size_t i = 0; i < loop.size(); ++i) {
    const auto& a = loop[i];
    const auto& b = loop[(i + 1) % loop.size()];
    s += "2\n" + std::to_string(a[0]) + " " + std::to_string(a[1]) + " 0 1\n" + std::to_string(b[0]) + " " +
         std::to_string(b[1]) + " 0 1\n";
  }
  return s;
}

class RectangleLibrary : public RectangleServer {
 protected:
  std::string root;
  void SetUp() override {
    // The base comes first, because it prepares the host whose home is used for the path.
    RectangleServer::SetUp();
    // Lies inside the home, so shape files written here are included in HomeFiles and removed by a
    // test that empties the home.
    root = host.home + "/presets";
  }
  // Points the presets at root, LIB2D chosen, before the activation reads them.
  void UseRoot() {
    GlobalOpt* g = g_opt.object->Global();
    *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
    static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
    *RectOptTag(RectObjOpt::TAG_PRIM)->IntM() = 2;
    // Saved because an activation reads the options from their files; values changed in memory
    // alone could be overwritten by it.
    SaveOptions(options, g_opt);
  }
  void Write(const std::string& name, const std::string& text) {
    // Does nothing when the folders are already there, so several shapes can be written one after
    // another.
    std::filesystem::create_directories(root + "/ShapeLib2D/Basic");
    std::ofstream(root + "/ShapeLib2D/Basic/" + name) << text;
  }
};

// A circle inscribed in the unit square: four rational quadratic quarters.
std::string CircleShapeFile() {
  // The middle control point of a 90 degree arc needs the weight cos 45° = sqrt(0.5), about
  // 0.7071. With a weight of 1 the quarter would be a parabola.
  const double w = std::sqrt(0.5);
  const double pts[9][2] = {{0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}, {0, 0}, {0.5, 0}};
  std::string s = "shape library 2D version 2\n0\n1 1 0\n1\n5\n4\n";
  // Quarter q takes points 2q to 2q + 2, so neighbours share an end point. Quarter 3 uses points
  // 6, 7 and 8, and point 8 repeats point 0 to close the circle.
  for (int q = 0; q < 4; ++q) {
    s += "3\n";
    for (int k = 0; k < 3; ++k)
      s += std::to_string(pts[2 * q + k][0]) + " " + std::to_string(pts[2 * q + k][1]) + " 0 " +
           std::to_string(k == 1 ? w : 1.0) + "\n";
  }
  return s;
}

TEST_F(RectangleLibrary, PolygonBooleanFollowsTheFreezeErrorOfALibraryShape) {
  Write("circle.s2d", CircleShapeFile());
  UseRoot();
  // The points the "sub" of the shape from a selected box leaves, by Rect.Prim and Opt.FreezeErr.
  auto pointsLeft = [&](int prim, double freezeErr) {
    *RectOptTag(RectObjOpt::TAG_PRIM)->IntM() = prim;
    static_cast<DblCell*>(Opt::OptTag(Opt::TAG_FREEZE_ERR)->value.object)->value = freezeErr;
    SaveOptions(options, g_opt);
    // Each run's box is new; the earlier ones stay beside it, unselected and unchanged.
    const size_t before = LayerPoints().size();
    SelectedBox(V3(0, 1, 0), V3(2, 3, 2));
    size_t n = 0;
    {
      memhost::ToolSession t(host, module, kServer);
      SnapOpt::OptSet(SnapOpt::TAG_MODE, 1);
      SetMode(t, 2);
      // Stretched into this square, the circle is centred at (2, 0, 1) with radius 1, so half of
      // it lies over the box and cuts a curved notch.
      Drag(t, V3(1, 0, 0), V3(3, 0, 2));
      t.End(1);
      n = LayerPoints().size() - before;
    }
    // Takes back the tool's edit and leaves the box, which must then be deselected or the next run
    // would cut it as well.
    host.Undo();
    for (const memhost::Polygon* p : host.LivePolygons(0)) host.SelectPolygon(p->id, false);
    return n;
  };
  const size_t fine = pointsLeft(2, 0.01), coarse = pointsLeft(2, 0.5);
  // More than the 8 corners of an uncut box.
  EXPECT_GT(coarse, 8u) << "the box is cut";
  // A smaller permitted error freezes the curve into more straight steps, and each step leaves
  // points on the cut.
  EXPECT_GT(fine, coarse);
  EXPECT_EQ(pointsLeft(0, 0.01), pointsLeft(0, 0.5)) << "a plain rectangle has nothing to freeze";
}

TEST_F(RectangleLibrary, PanelSets) {
  std::filesystem::create_directories(root + "/ShapeLib2D/Basic");
  UseRoot();
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  st_RectangleData& d = Rec(t);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  auto clearHome = [&] {
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file()) std::filesystem::remove(e.path());
  };
  // Sets a value through the panel and checks the full effect of a handled id: the answer 2, both
  // flags raised and both options files written. The home is emptied and the flags are cleared
  // first, so nothing from an earlier call can satisfy the checks.
  auto handled = [&](unsigned long id, int v) {
    clearHome();
    d.test = d.redraw = 0;
    EXPECT_EQ(p->SetInt(id, v), 2) << std::hex << id;
    EXPECT_EQ(d.test, 1) << std::hex << id;
    EXPECT_EQ(d.redraw, 1) << std::hex << id;
    EXPECT_EQ(HomeFiles(), 2) << "both options files, " << std::hex << id;
  };
  // Enumerated values wrap with a non-negative remainder.
  handled(0x8400, -1);
  // Thirteen colours: -1 + 13 = 12, the last one.
  EXPECT_EQ(Opt::OptTag(Opt::TAG_SKETCH_COLOR)->Int(), 12);
  handled(0x8407, -6);
  // Five modes: -6 + 10 = 4, which is "cut".
  EXPECT_EQ(PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN)->Int(), 4);
  *PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN)->IntM() = 1;
  handled(0x8407, 4);
  // On polygons four modes remain, so 4 wraps to 0 while 3 below stays as it is.
  EXPECT_EQ(PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN)->Int(), 0) << "polygons take no cut";
  handled(0x8407, 3);
  EXPECT_EQ(PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN)->Int(), 3);
  for (int rows : {0, -3}) {
    *RectOptTag(RectObjOpt::TAG_PRIM)->IntM() = 0;
    handled(0x8010, 2);
    EXPECT_EQ(RectOptTag(RectObjOpt::TAG_PRIM)->Int(), 2);
    // Changing the primitive must also switch the library's current block; the preview rows set
    // next go to that block.
    EXPECT_EQ(d.lib->cur, &options.object->lib620);
    handled(0x8530, rows);
    // Zero and a negative count are both held at 1, not wrapped as the enumerated values are.
    EXPECT_EQ(options.object->lib620.previewRows, 1) << rows;
  }
  // The freeze error shows only with a boolean on polygons and a file library.
  struct FreezeCase {
    int b, pol, prim;
    bool shown;
  };
  // The first row meets all three conditions. Each of the others breaks exactly one of them, so a
  // missing condition in the panel shows up as one failing row.
  for (const FreezeCase c : {FreezeCase{3, 1, 2, true}, FreezeCase{0, 1, 2, false}, FreezeCase{3, 0, 2, false},
                             FreezeCase{3, 1, 0, false}}) {
    *PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN)->IntM() = c.b;
    *PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN)->IntM() = c.pol;
    d.lib->ChangeLibIndex_LOCK(c.prim, true);
    EXPECT_EQ(p->GetFloat(0x8409).has_value(), c.shown) << c.b << c.pol << c.prim;
  }
  // "Shape" beyond the files keeps the block's index and still goes to the library's tag.
  d.lib->ChangeLibIndex_LOCK(2, true);
  options.object->lib620.fileIndex = 0;
  handled(0x8512, 7);
  // The folder is empty, so 7 is beyond the files: the stored index stays at 0 while the library's
  // tag takes the 7.
  EXPECT_EQ(options.object->lib620.fileIndex, 0);
  EXPECT_EQ(d.lib->TagAt(BShapeLibrary::TAG_FILE_INDEX)->Int(), 7);

  handled(0x8011, -1);
  // Three base modes: -1 + 3 = 2, the rotate mode.
  EXPECT_EQ(d.tool->Mode(), RectTool::MODE_ROT);
  handled(0x8017, 1);
  EXPECT_EQ(RectOptTag(RectObjOpt::TAG_SHOW_DIM)->Int(), 1);
  clearHome();
  // Typed before any press, so the width is held by the input itself and does not need a rectangle
  // in progress.
  p->SetFloat(0x8013, 3.5);
  EXPECT_EQ(d.tool->X(), 3.5);
  EXPECT_EQ(p->GetFloat(0x8013), 3.5);

  // An unknown id: nothing handled, nothing written.
  clearHome();
  d.test = d.redraw = 0;
  int v = 1;
  // Called directly with a valid value, so it is the id alone that makes the callback answer 0.
  // The options must not be saved for it either.
  EXPECT_EQ(SetRectangle(&d, 0x8999, &v), 0);
  EXPECT_EQ(HomeFiles(), 0);
  EXPECT_EQ(d.test, 0);
  EXPECT_EQ(GetRectangle(&d, 0x8999), nullptr);
  t.End(0);
}

TEST_F(RectangleLibrary, ShapeStretchedIntoTheRectangle) {
  Write("square.s2d", ShapeFile({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  Write("triangle.s2d", ShapeFile({{0, 0}, {1, 0}, {0, 1}}));
  Write("diamond.s2d", ShapeFile({{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}));
  UseRoot();
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  st_RectangleData& d = Rec(t);
  ASSERT_EQ(d.lib->cur, &options.object->lib620);
  // Three files, so that an index can be wrapped and so that the wrong file would give a different
  // number of points or other corners.
  ASSERT_EQ(d.lib->files.count, 3);
  // The order in which the folder is listed is not fixed, so the triangle is looked up by name.
  int k = -1;
  for (int i = 0; i < 3; ++i)
    if (std::string(d.lib->files.items[i]->name) == "triangle.s2d") k = i;
  ASSERT_GE(k, 0);
  // Written past the panel. Adding 6, twice the file count, keeps the remainder at k, so k = 1
  // becomes 7 and must come back as 1.
  options.object->lib620.fileIndex = k + 6;
  Drag(t, V3(0, 0, 0), V3(2, 0, -1));
  EXPECT_EQ(options.object->lib620.fileIndex, k) << "the index taken modulo the file count stays";
  t.End(1);
  const std::vector<V3> pts = LayerPoints();
  // The triangle's unit coordinates map to x = 2u and z = v - 1: (0, 0) goes to (0, 0, -1), (1, 0)
  // to (2, 0, -1) and (0, 1) to (0, 0, 0).
  ASSERT_EQ(pts.size(), 3u) << host.Dump();
  // Corners 0, 1 and 3 of the rectangle.
  for (const V3& w : {V3(0, 0, -1), V3(2, 0, -1), V3(0, 0, 0)})
    EXPECT_TRUE(std::any_of(pts.begin(), pts.end(), [&](const V3& p) { return (p - w).Length() < 1e-9; }))
        << w.x << " " << w.z << "\n" << host.Dump();
  EXPECT_EQ(Curves().size(), 1u);
  t.Done();
}

TEST_F(RectangleLibrary, EmptyFolderWritesNothing) {
  std::filesystem::create_directories(root + "/ShapeLib2D/Basic");
  UseRoot();
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  const double o[3] = {0, 0, 0}, p[3] = {2, 0, -1};
  t.Down(o);
  t.Drag(p);
  t.Pump();
  // The build has run and cleared the code, so an empty library does not leave the tool asking for
  // a build again and again.
  EXPECT_EQ(t.record.test(t.record.instance), 0);
  t.End(1);
  EXPECT_TRUE(host.LivePolygons(0).empty()) << host.Dump();
  EXPECT_TRUE(host.LivePoints(0).empty());
  t.Done();
}

}  // namespace

}  // namespace rectangle_tool_test
