// The circle tool server driven by the stand-in host: what a press alone answers, the circle of
// the typical request as the host holds it and as the program reads it back, an ellipse without
// a second radius, a curve boolean beside a selected square, the panel and the mode the options
// file brings.
#include "tools/primitives/CircleLwTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "document/LayerFixture.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/construction/CircTool.h"
#include "tools/framework/PrimOpt.h"

namespace circle_tool_test {

// With C linkage this names the one descriptor of the program, although it is declared inside a
// namespace.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_CircleTool";

// The instance is an untyped pointer, so the cast holds only for sessions opened on the circle
// server.
st_CircleData& Rec(memhost::ToolSession& t) { return *static_cast<st_CircleData*>(t.record.instance); }

// Every test gets its own module and host, and TearDown fails it if the host noted any misuse,
// even when the test's own checks passed.
class CircleServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    // If the descriptor cannot be linked, the fatal failure here makes gtest skip the test body,
    // which could not open a session.
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // Only curve polygons are returned. Tests that must rule out stray faces compare this with the
  // count of all live polygons.
  std::vector<const memhost::Polygon*> Curves() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == LW_CUR2) out.push_back(p);
    return out;
  }
  static void Drag(memhost::ToolSession& t, V3 a, V3 b) {
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    t.Down(pa);
    t.Drag(pb);
    t.Up(pb);
  }
  // The curves of the layer as the program reads them.
  std::vector<std::unique_ptr<Cur>> ReadBack(::Points<double>& back) {
    std::vector<std::unique_ptr<Cur>> out;
    memhost::Edit* e = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &e->op);
    DynamicArray<int> map;
    for (int i = 0; i < store.polIds.count; ++i) out.emplace_back(store.AcquireNCur2(back, i, map));
    host.CommitEdit(e);
    return out;
  }
};

}  // namespace

TEST_F(CircleServer, APressAloneWritesNothingAndAnswersTheAPoint) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  const double p[3] = {0, 0, 0};
  t.Down(p);
  t.Up(p);
  bool aPoint = false;
  // The handle is found by its id alone; 2147483647 is the largest 32-bit signed value.
  for (const auto& [id, pos] : t.Handles()) aPoint = aPoint || id == 2147483647;
  EXPECT_TRUE(aPoint) << "the A point's id, held at the largest value";
  // Even an end that keeps the result writes nothing here, because without a drag there is no
  // radius.
  t.End(1);
  EXPECT_TRUE(host.LivePolygons(0).empty()) << host.Dump();
}

TEST_F(CircleServer, TypicalRequestWritesOneClosedCurveOfFourArcs) {
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    Drag(t, V3(0, 0, 0), V3(2, 0, 0));
    t.End(1);
  }
  const std::vector<const memhost::Polygon*> curves = Curves();
  ASSERT_EQ(curves.size(), 1u) << host.Dump();
  ASSERT_EQ(host.LivePolygons(0).size(), 1u);
  const memhost::Polygon& c = *curves[0];
  // Four arcs of three control points each make 12 entries, but neighbouring arcs share their end
  // points, so only 8 distinct points exist in the layer.
  EXPECT_EQ(c.points.size(), 12u);
  ASSERT_EQ(c.tags.count(LW_COLR), 1u);
  EXPECT_EQ(c.tags.at(LW_COLR), "White");
  // The points on the axes lie on the circle of radius 2; the corners, such as (2, 0, -2), are the
  // middle control points where the tangents of two neighbouring ends meet, and lie off it.
  const std::vector<V3> want = {V3(0, 0, -2), V3(2, 0, -2), V3(2, 0, 0),  V3(2, 0, 2),
                                V3(0, 0, 2),  V3(-2, 0, 2), V3(-2, 0, 0), V3(-2, 0, -2)};
  const std::vector<const memhost::Point*> pts = host.LivePoints(0);
  ASSERT_EQ(pts.size(), want.size()) << host.Dump();
  // The order of the points is left open. As the counts are equal and the wanted points all
  // differ, finding each one is enough for a full match.
  for (const V3& w : want) {
    bool found = false;
    for (const memhost::Point* p : pts) found = found || (V3(p->pos[0], p->pos[1], p->pos[2]) - w).Length() < 1e-9;
    EXPECT_TRUE(found) << w.x << " " << w.z << "\n" << host.Dump();
  }

  ::Points<double> back;
  std::vector<std::unique_ptr<Cur>> read = ReadBack(back);
  ASSERT_EQ(read.size(), 1u);
  ASSERT_NE(read[0], nullptr);
  const Cur& cur = *read[0];
  EXPECT_TRUE(cur.closed);
  ASSERT_EQ(cur.segs.count, 4);
  for (int i = 0; i < 4; ++i) {
    const BaseSegment<double>& seg = *cur.segs.items[i];
    EXPECT_EQ(seg.Degree(), 2) << i;
    const BKnot<double>& knot = *seg.Knot();
    // A curve of degree 2 with three control points needs 3 + 2 + 1 = 6 knots; the triple ends
    // make each arc start and stop on its outer control points.
    ASSERT_EQ(knot.count, 6) << i;
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(knot.items[k], knots[k]) << i;
    ASSERT_EQ(seg.Count(), 3) << i;
    EXPECT_EQ(seg.Weight(0), 1.0) << i;
    // The middle weight is the cosine of half the arc's angle: for a quarter circle cos 45
    // degrees, or 0.7071.
    EXPECT_EQ(seg.Weight(1), 0.7071067811865476) << i;
    EXPECT_EQ(seg.Weight(2), 1.0) << i;
    V3 mid;
    seg.CalcPnt(mid, (seg.StartT() + seg.EndT()) / 2);
    // This is what the weight is for. On the arc from (0, -2) to (2, 0) the middle comes out at
    // about (1.414, -1.414), at distance 2; with equal weights it would be (1.5, -1.5), at
    // distance 2.121 and off the circle.
    EXPECT_NEAR(std::hypot(mid.x, mid.z), 2, 1e-9) << "on the circle, " << i;
  }
}

TEST_F(CircleServer, EllipseWithoutASecondRadiusWritesNothing) {
  *CircOptTag(CircObjOpt::TAG_MODE)->IntM() = CircTool::MODE_ELLIPTIC;
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  Drag(t, V3(0, 0, 0), V3(2, 0, 0));
  // The drag alone sets the second radius to 2 as well, so the zero that stops the ellipse can
  // only come from the panel's set below.
  ASSERT_EQ(Rec(t).tool->RadiusB(), 2);
  ASSERT_EQ(t.Panel()->SetFloat(0x8013, 0), 2);
  t.Pump();
  t.End(1);
  EXPECT_TRUE(host.LivePolygons(0).empty()) << host.Dump();
}

TEST_F(CircleServer, AddBesideASelectedSquareKeepsTheSquare) {
  // The square spans 10 to 12 on x and z, well clear of the circle of radius 2 at the origin, so
  // adding has no crossing to resolve and should leave both outlines whole.
  doctest::InLayerEdit(host, [](LwElements& s) {
    Curs c;
    VectorArray<Vec3<double>, double> pts;
    for (const V3& p : {V3(10, 0, 10), V3(12, 0, 10), V3(12, 0, 12), V3(10, 0, 12)}) pts.Add(p, 4);
    c.AddPolyLine(pts, true, -1, 1);
    s.WriteCurs(c.curves, *c.points, nullptr);
  });
  ASSERT_EQ(Curves().size(), 1u);
  // The id is taken before the session so that the same polygon can be looked up afterwards; an
  // equal square written anew would not pass.
  st_GCorePolygon* square = Curves()[0]->id;
  host.SelectPolygon(square, true);
  {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    // The boolean mode is set before the drag, so it already holds when the circle is first made.
    ASSERT_EQ(t.Panel()->SetInt(0x8407, 1), 2);
    Drag(t, V3(0, 0, 0), V3(2, 0, 0));
    t.End(1);
  }
  ASSERT_NE(host.PolygonOf(square), nullptr);
  // A polygon may still be found by its id after it was deleted, so being found is not enough and
  // the alive flag is checked too.
  EXPECT_TRUE(host.PolygonOf(square)->alive) << "the square keeps its polygon";
  ::Points<double> back;
  std::vector<std::unique_ptr<Cur>> read = ReadBack(back);
  ASSERT_EQ(read.size(), 2u) << host.Dump();
  int circles = 0;
  for (const auto& c : read) {
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->closed);
    // Four segments alone would not tell the two apart, as the square has four edges. The degree
    // does: the circle's arcs are of degree 2, the square's edges straight.
    circles += c->segs.count == 4 && c->segs.items[0]->Degree() == 2;
  }
  EXPECT_EQ(circles, 1);
}

TEST_F(CircleServer, PanelControlsAndSets) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  struct Row {
    unsigned long id;
    const char* label;
    const char* ctrl;
  };
  // Controls are compared by position, so this table fixes their order on the panel as well as
  // their ids, labels and classes.
  const Row rows[] = {{0x8400, "Sketch Color", "iPopChoice"},   {0x8406, "Boolean Geometry", "iChoice"},
                      {0x8407, "Boolean Mode", "iChoice"},      {0x8000, "Polygon", "iBoolean"},
                      {0x8010, "Base Mode", "iChoice"},         {0x8409, "max freeze error", "distance"},
                      {0x8011, "Center", "distance3"},          {0x8012, "Radius A", "distance"},
                      {0x8013, "Radius B", "distance"},         {0x8015, "show radius (diameter)", "iBoolean"}};
  ASSERT_EQ(p->controls.size(), std::size(rows));
  ASSERT_EQ(p->data.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(p->controls[i].id, rows[i].id) << i;
    EXPECT_EQ(p->controls[i].label, rows[i].label) << i;
    EXPECT_EQ(p->controls[i].ctrlClass, rows[i].ctrl) << i;
    const std::string k = rows[i].ctrl;
    // The data type follows from the control class: a class starting with i, such as iPopChoice,
    // holds an integer, and the others, such as distance3, use their own name as the type.
    EXPECT_EQ(p->data[i].dataType, k[0] == 'i' ? "integer" : k) << i;
  }
  const std::vector<std::pair<unsigned long, unsigned long>> wantHints = {
      {0x3D014503, 0x8400}, {0x3D014503, 0x8406}, {0x3D014503, 0x8407}, {0x3D014503, 0x8010},
      {0x3D00CB02, 0x8010}, {0x3D021481, 0x8000}, {0x3D021481, 0x8409}, {0x3D021481, 0x8013}};
  ASSERT_EQ(p->hints.size(), wantHints.size());
  for (size_t i = 0; i < wantHints.size(); ++i) {
    EXPECT_EQ(p->hints[i].code, wantHints[i].first) << i;
    // Guards the read of args[0]; only the code and the first argument of each hint are compared.
    ASSERT_FALSE(p->hints[i].args.empty()) << i;
    EXPECT_EQ(p->hints[i].args[0], wantHints[i].second) << i;
  }
  EXPECT_EQ(p->items[0x8010], (std::vector<std::string>{"Radius", "Diameter", "3point", "Elliptic"}));
  EXPECT_EQ(p->items[0x8400].size(), 13u);
  EXPECT_FALSE(p->GetFloat(0x8012).has_value()) << "no radius before the first click";
  EXPECT_FALSE(p->Get3(0x8011).has_value()) << "no centre before the first click";

  st_CircleData& d = Rec(t);
  // Over four modes 7 and -1 both end on 3: 7 lies one full turn of four past it, and -1 is one
  // step before 0. The tool and the panel have to agree on the folded value.
  EXPECT_EQ(p->SetInt(0x8010, 7), 2);
  EXPECT_EQ(d.tool->Mode(), 3);
  EXPECT_EQ(p->GetInt(0x8010), 3);
  EXPECT_EQ(p->SetInt(0x8010, -1), 2);
  EXPECT_EQ(d.tool->Mode(), 3);

  // The freeze error shows only with a boolean mode on polygons.
  for (auto [b, pol, shown] : {std::tuple{3, 1, true}, std::tuple{0, 1, false}, std::tuple{3, 0, false}}) {
    *PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN)->IntM() = b;
    *PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN)->IntM() = pol;
    // The options are changed directly, without a set on the panel, so the getter must look at
    // them on each call. Either a boolean mode of 0 or the polygon switch at 0 is enough to hide
    // the value.
    EXPECT_EQ(p->GetFloat(0x8409).has_value(), shown) << b << pol;
  }

  // "show radius (diameter)" is the cylinder's switch, and the options file keeps it.
  EXPECT_EQ(p->SetInt(0x8015, 1), 2);
  EXPECT_EQ(CylOptTag(CylObjOpt::TAG_SHOW_DIM)->Int(), 1);
  *CylOptTag(CylObjOpt::TAG_SHOW_DIM)->IntM() = 0;
  // Memory was just put back to 0, so the 1 that returns with the load must come from the file.
  // That shows that the panel's set saved the options by itself.
  ASSERT_TRUE(LoadOptions(options, g_opt));
  EXPECT_EQ(CylOptTag(CylObjOpt::TAG_SHOW_DIM)->Int(), 1);

  // An unknown id: nothing handled.
  d.test = d.redraw = 0;
  int v = 1;
  // The handlers are called directly to see their raw answers. The record's test flag was cleared
  // first, so finding it still 0 shows that the unknown id asked for no rebuild.
  EXPECT_EQ(SetCircle(&d, 0x8999, &v), 0);
  EXPECT_EQ(d.test, 0);
  EXPECT_EQ(GetCircle(&d, 0x8999), nullptr);
  t.End(0);
}

// The 7 goes into the file unfolded, so the folding has to happen when the tool takes over the
// stored options: 7 less one turn of four is 3. Without it the tool would start in a mode that
// does not exist.
TEST_F(CircleServer, AModeOutOfRangeInTheOptionsFileIsFolded) {
  *CircOptTag(CircObjOpt::TAG_MODE)->IntM() = 7;
  SaveOptions(options, g_opt);
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  EXPECT_EQ(Rec(t).tool->Mode(), 3);
  EXPECT_EQ(t.Panel()->GetInt(0x8010), 3);
  t.End(0);
}

}  // namespace circle_tool_test
