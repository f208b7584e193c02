// The arc tool server driven by the stand-in host: an arc, a spiral and a helix from typed
// numbers, sector closing against a selected curve, and sweeps too long to build.
#include "tools/primitives/ArcLwTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "document/LayerFixture.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "host/LwElements.h"
#include "math/Angles.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/ToolSize.h"
#include "tools/framework/PrimOpt.h"
#include "tools/framework/ToolSubCells.h"

namespace arc_lw_tool_test {

// Drives the arc tool server through in-memory tool sessions and checks the curves it writes. Arc
// opens a session, presses and releases at the origin, types values into the panel and ends with
// the edit kept; ReadCurves then reads the layer back as control points, weights and degrees.
// Tests that build several shapes move to a fresh layer between them, so that only the current
// shape is read. The last test keeps its own session open to look at the panel's controls, its
// hints and the tool's record.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_ArcTool";

// Neighbouring segments share an end point that is stored once, so a curve holds one point more
// than the sum of its degrees: degrees 2, 1, 1 give 5 points and four quadratic arcs give 9. On a
// closed curve the last point repeats the first.
struct Piece {
  std::vector<V3> pts;
  std::vector<double> weights;  // beside pts
  std::vector<int> degrees;     // of the segments
  bool closed = false;
};

// Valid only for a session of this server, whose record holds an st_ArcData, and only while that
// session lives.
st_ArcData& Rec(memhost::ToolSession& t) { return *static_cast<st_ArcData*>(t.record.instance); }

class ArcServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // The layer's curves, as control points of their segments in order.
  std::vector<Piece> ReadCurves() {
    std::vector<Piece> out;
    // The curves are read inside a layer edit and copied into plain values, so the result stays
    // usable after the edit's objects are gone.
    doctest::InLayerEdit(host, [&](LwElements& s) {
      Curs c;
      c.AllocCurs(s);
      for (int i = 0; i < c.curves.count; ++i) {
        Piece p;
        p.closed = c.C(i).closed;
        for (int k = 0; k < c.C(i).segs.count; ++k) {
          const BaseSegment<double>& seg = *c.C(i).segs.items[k];
          p.degrees.push_back(seg.Degree());
          // From the second segment on, control point 0 is left out, since it is the end point of
          // the segment before. The weight is pushed together with its point, which keeps the two
          // lists parallel.
          for (int j = k == 0 ? 0 : 1; j < seg.Count(); ++j) {
            V3 q;
            seg.CalcCP(q, j);
            p.pts.push_back(q);
            p.weights.push_back(seg.Weight(j));
          }
        }
        out.push_back(p);
      }
    });
    return out;
  }
  // A press at the origin, then the panel's values; the edit kept.
  void Arc(const std::vector<std::pair<unsigned long, double>>& floats,
           const std::vector<std::pair<unsigned long, int>>& ints = {}) {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    const double o[3] = {0, 0, 0};
    // Pressing and releasing on the same spot creates the arc without dragging out a size; the
    // numbers typed below then define its shape.
    t.Down(o);
    t.Up(o);
    // A set that is taken answers 2; an id without a control gives 0 from SetArc. A failed ASSERT
    // leaves this helper before End(1), so the edit is then not kept.
    for (const auto& [id, v] : ints) ASSERT_EQ(t.Panel()->SetInt(id, v), 2) << std::hex << id;
    for (const auto& [id, v] : floats) ASSERT_EQ(t.Panel()->SetFloat(id, v), 2) << std::hex << id;
    t.End(1);
  }
};

// The ids are written as plain numbers, so renumbering a control in the tool shows up as a
// failure. The table in PanelControlsHintsAndIgnoredIds ties each of them to its label.
constexpr unsigned long kRadius = 0x8016, kAngle = 0x8017, kDepthType = 0x8018, kDepth = 0x801A, kSpiral = 0x801B,
                        kRadiusEnd = 0x801C, kBoolMode = 0x8407;

TEST_F(ArcServer, QuarterArcFromTypedNumbers) {
  Arc({{kRadius, 2}, {kAngle, kHalfPi}});
  const std::vector<Piece> pieces = ReadCurves();
  ASSERT_EQ(pieces.size(), 1u) << host.Dump();
  // A quarter circle as one rational quadratic: its ends lie on the circle and the middle point is
  // where the two end tangents cross, at (2, 0, 2).
  const std::vector<V3> want = {V3(2, 0, 0), V3(2, 0, 2), V3(0, 0, 2)};
  ASSERT_EQ(pieces[0].pts.size(), 3u) << host.Dump();
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR((pieces[0].pts[i] - want[i]).Length(), 0, 1e-12) << i;
  // The middle weight is the cosine of half the sweep, here cos(45 degrees), about 0.7071. With a
  // weight of 1 the curve would be a parabola through the same ends.
  EXPECT_NEAR(pieces[0].weights[1], std::cos(kPi / 4), 1e-15);
  EXPECT_FALSE(pieces[0].closed);
  const std::vector<const memhost::Polygon*> live = host.LivePolygons(0);
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0]->type, LW_CUR2);
}

TEST_F(ArcServer, SpiralAndHelix) {
  // The end radius is a fraction of the radius, so 0.5 of 2 ends at radius 1. A sweep of 4 pi is
  // two full turns, which brings the end back to the +x direction, at (1, 0, 0).
  Arc({{kRadius, 2}, {kRadiusEnd, 0.5}, {kAngle, 4 * kPi}}, {{kSpiral, 1}});
  std::vector<Piece> pieces = ReadCurves();
  ASSERT_EQ(pieces.size(), 1u) << host.Dump();
  for (const V3& p : pieces[0].pts) EXPECT_EQ(p.y, 0);
  EXPECT_NEAR((pieces[0].pts.front() - V3(2, 0, 0)).Length(), 0, 1e-9);
  EXPECT_NEAR((pieces[0].pts.back() - V3(1, 0, 0)).Length(), 0, 1e-9);

  // A new layer keeps the spiral out of the next ReadCurves.
  host.SetLayers(2, {2});
  // Spiral is typed as 0 so that the helix does not depend on what the session before left behind.
  // A quarter turn with depth 3 ends above (0, 0, 2), raised by 3 along y.
  Arc({{kRadius, 2}, {kAngle, kHalfPi}, {kDepth, 3}}, {{kSpiral, 0}, {kDepthType, 1}});
  pieces = ReadCurves();
  ASSERT_EQ(pieces.size(), 1u) << host.Dump();
  EXPECT_NEAR((pieces[0].pts.back() - V3(0, 3, 2)).Length(), 0, 1e-9) << host.Dump();
}

// A NaN typed is not taken by the panel at all (HostileInput tells it).
TEST_F(ArcServer, SweepsTooLongWriteNothing) {
  // The panel takes both numbers, yet no curve may appear. Even the smaller one, 1e6 radians, is
  // about 159,155 turns, or more than 600,000 quarter arcs.
  for (double a : {1e300, 1e6}) {
    Arc({{kRadius, 2}, {kAngle, a}});
    EXPECT_TRUE(ReadCurves().empty()) << a << host.Dump();
  }
}

TEST_F(ArcServer, SectorClosingByTheBooleanBesideASelectedSquare) {
  struct Row {
    int boolMode;
    double angle;
    // An empty list marks the full turn, whose points are checked by a rule further down instead
    // of one by one.
    std::vector<V3> pts;  // of the arc's curve as written
    bool closed;
    std::vector<int> degrees;
  };
  const std::vector<V3> quarter = {V3(2, 0, 0), V3(2, 0, 2), V3(0, 0, 2)};
  const Row rows[] = {
      // "add" closes the arc through the centre.
      {1, kHalfPi, {V3(2, 0, 0), V3(2, 0, 2), V3(0, 0, 2), V3(0, 0, 0), V3(2, 0, 0)}, true, {2, 1, 1}},
      // "int" leaves it open.
      {3, kHalfPi, quarter, false, {2}},
      // A full turn is closed already: four arcs, no spike to the centre.
      {1, 2 * kPi, {}, true, {2, 2, 2, 2}},
  };
  // Raised before use, so the rows work on layers 2, 3 and 4 and each finds only its own square
  // and arc.
  int layer = 1;
  for (const Row& r : rows) {
    ++layer;
    host.SetLayers(layer, {layer});
    doctest::InLayerEdit(host, [](LwElements& s) {
      Curs c;
      VectorArray<Vec3<double>, double> pts;
      for (const V3& p : {V3(10, 0, 10), V3(12, 0, 10), V3(12, 0, 12), V3(10, 0, 12)}) pts.Add(p, 4);
      c.AddPolyLine(pts, true, -1, 1);
      s.WriteCurs(c.curves, *c.points, nullptr);
    });
    // LivePolygons counts layers from 0 while SetLayers counts from 1, hence the minus one.
    std::vector<const memhost::Polygon*> live = host.LivePolygons(layer - 1);
    ASSERT_EQ(live.size(), 1u);
    st_GCorePolygon* square = live[0]->id;
    // The square is selected before the tool starts, because the boolean mode works against the
    // selected curve.
    host.SelectPolygon(square, true);
    Arc({{kRadius, 2}, {kAngle, r.angle}}, {{kBoolMode, r.boolMode}});
    ASSERT_NE(host.PolygonOf(square), nullptr);
    EXPECT_TRUE(host.PolygonOf(square)->alive) << "the square keeps its polygon, mode " << r.boolMode;
    const std::vector<Piece> pieces = ReadCurves();
    ASSERT_EQ(pieces.size(), 2u) << host.Dump();
    const Piece* arc = nullptr;
    // The square spans x from 10 to 12 and the arc stays between -2 and 2, so the first point's x
    // tells the two apart whatever order they are read in.
    for (const Piece& p : pieces)
      if (!p.pts.empty() && p.pts[0].x < 5) arc = &p;
    ASSERT_NE(arc, nullptr) << host.Dump();
    EXPECT_EQ(arc->closed, r.closed) << r.boolMode << " " << r.angle;
    EXPECT_EQ(arc->degrees, r.degrees) << r.boolMode << " " << r.angle;
    if (r.pts.empty()) {
      // From (0, 0, -2) round the square of side 4 about the centre.
      ASSERT_EQ(arc->pts.size(), 9u) << host.Dump();
      EXPECT_NEAR((arc->pts[0] - V3(0, 0, -2)).Length(), 0, 1e-9);
      // The product is zero only where the coordinate's size is 0 or 2, which holds for the
      // corners and edge middles of the square round the circle. A point on the circle at 45
      // degrees has 1.414 in both, giving about 0.83, and would fail.
      for (const V3& p : arc->pts)
        for (double c : {p.x, p.z}) EXPECT_NEAR(std::fabs(c) * (2 - std::fabs(c)), 0, 1e-9) << p.x << " " << p.z;
      continue;
    }
    ASSERT_EQ(arc->pts.size(), r.pts.size()) << host.Dump();
    for (size_t i = 0; i < r.pts.size(); ++i) EXPECT_NEAR((arc->pts[i] - r.pts[i]).Length(), 0, 1e-9) << i;
  }
}

TEST_F(ArcServer, PanelControlsHintsAndIgnoredIds) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  struct Row {
    unsigned long id;
    const char* label;
    const char* ctrl;
  };
  // The order counts as well: controls and data are compared position by position with this table,
  // so a control added in the middle shifts the entries after it.
  const Row rows[] = {{0x8400, "Sketch Color", "iPopChoice"}, {0x8406, "Boolean Geometry", "iChoice"},
                      {0x8407, "Boolean Mode", "iChoice"},    {0x8000, "Polygon", "iBoolean"},
                      {0x8014, "Mode", "iChoice"},            {0x8409, "max freeze error", "distance"},
                      {0x8015, "Center", "distance3"},        {0x8016, "Radius", "distance"},
                      {0x8017, "Angle", "angle"},             {0x8018, "", "iChoice"},
                      {0x801A, "Depth", "distance"},          {0x801B, "Spiral", "iBoolean"},
                      {0x801C, "Radius End", "percent"},      {0x8021, "Show Dimension", "iBoolean"},
                      {0x8022, "Show Angle", "iBoolean"}};
  // The sizes are asserted before the loop, which indexes both lists by the table's length.
  ASSERT_EQ(p->controls.size(), std::size(rows));
  ASSERT_EQ(p->data.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(p->controls[i].id, rows[i].id) << i;
    EXPECT_EQ(p->controls[i].label, rows[i].label) << i;
    EXPECT_EQ(p->controls[i].ctrlClass, rows[i].ctrl) << i;
    EXPECT_EQ(p->data[i].id, rows[i].id) << i;
    const std::string k = rows[i].ctrl;
    // Control classes beginning with "i" carry an integer; the others use their class name as the
    // data type. So "iPopChoice" holds "integer" and "distance3" holds "distance3".
    EXPECT_EQ(p->data[i].dataType, k[0] == 'i' ? "integer" : k) << i;
  }
  const std::vector<std::pair<unsigned long, unsigned long>> wantHints = {
      {0x3D014503, 0x8400}, {0x3D014503, 0x8406}, {0x3D014503, 0x8407}, {0x3D014503, 0x8014},
      {0x3D014503, 0x8018}, {0x3D021481, 0x8000}, {0x3D021481, 0x8409}, {0x3D021481, 0x801C}};
  ASSERT_EQ(p->hints.size(), wantHints.size());
  for (size_t i = 0; i < wantHints.size(); ++i) {
    EXPECT_EQ(p->hints[i].code, wantHints[i].first) << i;
    ASSERT_FALSE(p->hints[i].args.empty()) << i;
    EXPECT_EQ(p->hints[i].args[0], wantHints[i].second) << i;
  }
  EXPECT_EQ(p->items[0x8400].size(), 13u);
  EXPECT_EQ(p->items[0x8406], (std::vector<std::string>{"curves", "polygons"}));
  EXPECT_EQ(p->items[0x8407], (std::vector<std::string>{"off", "add", "sub", "int", "cut"}));
  EXPECT_EQ(p->items[0x8014], (std::vector<std::string>{"3point", "tangent", "angle"}));
  EXPECT_EQ(p->items[0x8018], (std::vector<std::string>{"2D", "3D"}));

  st_ArcData& d = Rec(t);
  // Ids without a control of their own answer nothing and change nothing.
  std::vector<unsigned long> ignored = {0x8019, 0x8408, 0x8999};
  for (unsigned long id = 0x801D; id <= 0x8020; ++id) ignored.push_back(id);
  for (unsigned long id = 0x8401; id <= 0x8405; ++id) ignored.push_back(id);
  for (unsigned long id : ignored) {
    d.test = d.redraw = 0;
    double v = 1;
    // Called directly, since the panel has no control that could pass these ids on. The flags are
    // cleared before each id, so a change left by one cannot hide in the next.
    EXPECT_EQ(GetArc(&d, id), nullptr) << std::hex << id;
    EXPECT_EQ(SetArc(&d, id, &v), 0) << std::hex << id;
    EXPECT_EQ(d.test, 0) << std::hex << id;
  }
  // Depth, Radius End and Polygon show nothing while off, and are written all the same.
  *PrimOptTag(PrimOpt::TAG_CUR_UCS_POL)->IntM() = 0;
  ASSERT_NE(CsArea::Of(d.tool), nullptr);
  *CsArea::Of(d.tool)->TagAt(CsArea::TAG_ENABLED)->IntM() = 0;
  EXPECT_FALSE(p->GetFloat(0x801A).has_value());
  EXPECT_FALSE(p->GetFloat(0x801C).has_value());
  EXPECT_FALSE(p->GetInt(0x8000).has_value());
  EXPECT_EQ(p->SetFloat(0x801A, 3), 2);
  EXPECT_EQ(p->SetFloat(0x801C, 0.25), 2);
  EXPECT_EQ(p->SetInt(0x8000, 1), 2);
  // The values typed while the fields were blank are read straight from the cells, which shows
  // that blank fields still store what they are given.
  EXPECT_EQ(static_cast<DblCell*>(d.tool->TagAt(CsTool::TAG_DEPTH)->value.object)->value, 3);
  EXPECT_EQ(static_cast<DblCell*>(d.tool->SizeRec()->TagAt(ArcToolSize::TAG_RADIUS_END)->value.object)->value, 0.25);
  EXPECT_EQ(PrimOptTag(PrimOpt::TAG_CUR_UCS_POL)->Int(), 1);
  // Choices wrap.
  EXPECT_EQ(p->SetInt(0x8014, -1), 2);
  // -1 wraps to the last of the three modes, which is "angle".
  EXPECT_EQ(d.tool->Mode(), ArcTool::MODE_ANGLE);
  EXPECT_EQ(p->SetInt(0x8018, 3), 2);
  // The list has two entries, so 3 wraps to 1, which is "3D".
  EXPECT_EQ(d.tool->DepthType(), 1);
  // With the type now 3D the field shows its value again, and it is the 3 typed while the field
  // was blank.
  EXPECT_EQ(p->GetFloat(0x801A), 3.0);
  t.End(0);
}

}  // namespace

}  // namespace arc_lw_tool_test
