// The line tool server driven by the stand-in host: the three kinds of line, the closing by the
// lock and by the boolean choice, the curve boolean against a selected curve, and the panel.
#include "tools/primitives/LineTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cells/Tag.h"
#include "document/LayerFixture.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/PrimOpt.h"

namespace line_tool_test {

// Drives the line tool through sessions on a simulated host: points are pressed in, the panel or
// the options choose the kind of line and the closing, and the session's end leaves a curve in the
// layer. The curve is then read back into a Curs, where closing, degree, control points and
// weights can be checked segment by segment. Some options are written directly through their
// static tags, which bypasses the panel's own folding of values. Where a loop makes one curve per
// round, an undo empties the layer before the next.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_LineTool";

enum : unsigned long {
  ID_BOOL_MODE = 0x8407,
  ID_MODE = 0x8001,
  ID_SMOOTH_ENDS = 0x8002,
  ID_DEGREE = 0x8003,
  ID_POINT_INDEX = 0x8804,
  ID_WEIGHT = 0x8808,
  ID_SHOW_WI = 0x8024,
};

class LineServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  static void Press(memhost::ToolSession& t, const V3& p) {
    const double q[3] = {p.x, p.y, p.z};
    t.Down(q);
    t.Up(q);
  }
  static void Presses(memhost::ToolSession& t, const std::vector<V3>& pts) {
    for (const V3& p : pts) Press(t, p);
  }
  std::vector<const memhost::Polygon*> Curves() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == LW_CUR2) out.push_back(p);
    return out;
  }
  // The layer's curves as the program reads them.
  void ReadBack(Curs& c) {
    doctest::InLayerEdit(host, [&](LwElements& s) { c.AllocCurs(s); });
  }
  // The selected closed square x, z in [10, 12] at y = 0.
  st_GCorePolygon* SelectedSquare() {
    doctest::InLayerEdit(host, [](LwElements& s) {
      Curs c;
      VectorArray<V3, double> pts;
      for (const V3& p : {V3(10, 0, 10), V3(12, 0, 10), V3(12, 0, 12), V3(10, 0, 12)}) pts.Add(p, 4);
      c.AddPolyLine(pts, true, -1, 1);
      s.WriteCurs(c.curves, *c.points, nullptr);
    });
    const std::vector<const memhost::Polygon*> curves = Curves();
    if (curves.size() != 1) return nullptr;
    host.SelectPolygon(curves[0]->id, true);
    return curves[0]->id;
  }
};

// Distance from p to the curve, by a dense sampling refined by ternary search.
double DistanceToCurve(const Cur& c, const V3& p) {
  double best = 1e300;
  for (int s = 0; s < c.segs.count; ++s) {
    const BaseSegment<double>& seg = *c.segs.items[s];
    const double t0 = seg.StartT(), t1 = seg.EndT();
    auto d = [&](double t) {
      V3 q;
      seg.CalcPnt(q, t);
      return (q - p).Length();
    };
    const int n = 2000;
    int bi = 0;
    for (int i = 1; i <= n; ++i)
      if (d(t0 + (t1 - t0) * i / n) < d(t0 + (t1 - t0) * bi / n)) bi = i;
    // Clamped to the segment's own range: if the first sample is best, the interval is only its
    // first 1/2000 and no parameter before the start is tried.
    double a = t0 + (t1 - t0) * std::max(bi - 1, 0) / n, b = t0 + (t1 - t0) * std::min(bi + 1, n) / n;
    // Each round keeps two thirds of the interval. After 200 rounds a factor of about 1e-35
    // remains, far below the precision of a double, so no tolerance is needed to stop.
    for (int k = 0; k < 200; ++k) {
      const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
      if (d(m1) < d(m2)) b = m2;
      else a = m1;
    }
    best = std::min(best, d((a + b) / 2));
  }
  return best;
}

TEST_F(LineServer, TriangleLockedByAFourthPressOnItsStart) {
  *Opt::OptTag(Opt::TAG_AUTO_LOCK)->IntM() = 1;
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  Presses(t, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
  // The fourth press begins away from the start and is dragged onto it, so the closing has to come
  // from the drag or the release, not from where the button went down.
  const double a[3] = {1, 0, 1}, start[3] = {0, 0, 0};
  t.Down(a);
  t.Drag(start);
  t.Up(start);
  t.End(1);
  const std::vector<const memhost::Polygon*> curves = Curves();
  ASSERT_EQ(curves.size(), 1u) << host.Dump();
  // Three straight segments with two ends each give six entries, yet neighbours share their host
  // point, so the layer holds only three.
  EXPECT_EQ(curves[0]->points.size(), 6u);
  EXPECT_EQ(host.LivePoints(0).size(), 3u);
  ASSERT_EQ(curves[0]->tags.count(LW_COLR), 1u);
  EXPECT_EQ(curves[0]->tags.at(LW_COLR), "White");
  Curs back;
  ReadBack(back);
  ASSERT_EQ(back.curves.count, 1);
  const Cur& c = back.C(0);
  EXPECT_TRUE(c.closed);
  ASSERT_EQ(c.segs.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.segs.items[i]->Degree(), 1);
}

// Auto-closing a polyline appends no copy of the first point: no zero-length closing segment and
// no duplicate host point reach the boolean.
TEST_F(LineServer, AutoClosedTriangleIsAddedToTheSelectedCurves) {
  st_GCorePolygon* square = SelectedSquare();
  ASSERT_NE(square, nullptr);
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  *Opt::OptTag(Opt::TAG_AUTO_LOCK)->IntM() = 0;
  ASSERT_EQ(t.Panel()->SetInt(ID_BOOL_MODE, 1), 2);
  // The same triangle without a return to its start, and with the lock off: what closes it is the
  // boolean choice.
  Presses(t, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
  t.End(1);
  ASSERT_TRUE(host.PolygonOf(square) && host.PolygonOf(square)->alive) << "apart from the triangle, kept";
  Curs back;
  ReadBack(back);
  int triangles = 0;
  for (int i = 0; i < back.curves.count; ++i) {
    const Cur& c = back.C(i);
    V3 first;
    c.segs.items[0]->CalcPnt(first, c.segs.items[0]->StartT());
    // The square lies at x 10 to 12 and the triangle at 0 to 2, so a first point beyond 5 belongs
    // to the square.
    if (first.x > 5) continue;
    ++triangles;
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(c.segs.count, 3);
    for (int s = 0; s < c.segs.count; ++s) {
      V3 a, b;
      c.segs.items[s]->CalcPnt(a, c.segs.items[s]->StartT());
      c.segs.items[s]->CalcPnt(b, c.segs.items[s]->EndT());
      EXPECT_GT((b - a).Length(), 1e-9) << s;
    }
  }
  EXPECT_EQ(triangles, 1) << host.Dump();
  EXPECT_EQ(host.LivePoints(0).size(), 7u) << "four square points and three triangle points";
}

TEST_F(LineServer, SplineWithSmoothEndsPassesThroughThePoints) {
  for (int n : {4, 3}) {
    SCOPED_TRACE(n);
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    ASSERT_EQ(t.Panel()->SetInt(ID_MODE, 2), 2);
    ASSERT_EQ(t.Panel()->SetInt(ID_SMOOTH_ENDS, 1), 2);
    const std::vector<V3> pts = {V3(0, 0, 0), V3(1, 0, 1), V3(2, 0, 0), V3(3, 0, 1)};
    Presses(t, std::vector<V3>(pts.begin(), pts.begin() + n));
    t.End(1);
    Curs back;
    ReadBack(back);
    ASSERT_EQ(back.curves.count, 1) << host.Dump();
    const Cur& c = back.C(0);
    EXPECT_FALSE(c.closed);
    // The degree is one less than the number of points: 3 for four, and 2 for three, where three
    // control points are the fewest a quadratic can have.
    EXPECT_EQ(c.segs.items[0]->Degree(), n - 1);
    for (int i = 0; i < n; ++i) EXPECT_LT(DistanceToCurve(c, pts[size_t(i)]), 1e-9) << i;
    // Two guide points more make two control points more.
    EXPECT_EQ(c.segs.items[0]->Count(), n == 4 ? 6 : 3);
    ASSERT_TRUE(host.Undo());
  }
}

TEST_F(LineServer, CurveModeDegreeAndWeightFromThePanel) {
  for (int stored : {2, -5}) {
    SCOPED_TRACE(stored);
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    ASSERT_EQ(t.Panel()->SetInt(ID_MODE, 1), 2);
    ASSERT_EQ(t.Panel()->SetInt(ID_DEGREE, 2), 2);
    // An options file may hold any degree: the build keeps it in 2 ... 3.
    *LineOptTag(LineObjOpt::TAG_DEGREE)->IntM() = stored;
    Presses(t, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, -2)});
    // The index picks the point that the weight applies to, so it is set first. It counts from 0:
    // index 1 is the middle point, and the two end weights stay 1.
    ASSERT_EQ(t.Panel()->SetInt(ID_POINT_INDEX, 1), 2);
    ASSERT_EQ(t.Panel()->SetFloat(ID_WEIGHT, 2.0), 2);
    t.Pump();
    t.End(1);
    Curs back;
    ReadBack(back);
    ASSERT_EQ(back.curves.count, 1) << host.Dump();
    const Cur& c = back.C(0);
    ASSERT_EQ(c.segs.count, 1);
    const BaseSegment<double>& seg = *c.segs.items[0];
    EXPECT_EQ(seg.Degree(), 2);
    ASSERT_EQ(seg.Count(), 3);
    EXPECT_DOUBLE_EQ(seg.Weight(0), 1);
    EXPECT_DOUBLE_EQ(seg.Weight(1), 2);
    EXPECT_DOUBLE_EQ(seg.Weight(2), 1);
    ASSERT_TRUE(host.Undo());
  }
}

TEST_F(LineServer, PanelFoldsValuesAndHidesWhatTheModeDoesNotUse) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  ASSERT_EQ(p.SetInt(ID_MODE, 1), 2);
  // 5 comes back as 3 and 0 as 2, the ends of the range. Mode 1 is set first because it is the one
  // that shows the degree.
  for (auto [in, out] : {std::pair{5, 3}, std::pair{0, 2}, std::pair{3, 3}}) {
    ASSERT_EQ(p.SetInt(ID_DEGREE, in), 2);
    EXPECT_EQ(LineOptTag(LineObjOpt::TAG_DEGREE)->Int(), out) << in;
  }
  *PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN)->IntM() = 1;
  ASSERT_EQ(p.SetInt(ID_BOOL_MODE, 4), 2);
  EXPECT_EQ(PrimOptTag(PrimOpt::TAG_CUR_BOOLEAN)->Int(), 0) << "polygons take no cut";
  *PrimOptTag(PrimOpt::TAG_CUR_POL_BOOLEAN)->IntM() = 0;
  // Two points are laid here so that the button further down can take one away and leave one.
  Presses(t, {V3(0, 0, 0), V3(2, 0, 0)});
  for (int mode : {0, 1, 2}) {
    ASSERT_EQ(p.SetInt(ID_MODE, mode), 2);
    EXPECT_EQ(p.Get(ID_DEGREE).has_value(), mode == 1) << mode;
    EXPECT_EQ(p.Get(ID_SHOW_WI).has_value(), mode == 1) << mode;
    EXPECT_EQ(p.Get(ID_WEIGHT).has_value(), mode == 1) << mode;
    EXPECT_EQ(p.Get(ID_SMOOTH_ENDS).has_value(), mode == 2) << mode;
  }
  EXPECT_EQ(p.SetInt(0x8802, 1), 0) << "a button is no value";
  ASSERT_NE(t.funcs.help, nullptr);
  EXPECT_STREQ(t.funcs.help(t.record.instance, &t.lastEvent), "") << "an empty help, not none";
  EXPECT_EQ(p.SetInt(0x9999, 1), 0);
  // The buttons find the record stored on the panel.
  st_LineData& d = *static_cast<st_LineData*>(t.record.instance);
  // Only growth of the build count is tested, so a button that causes more than one build passes
  // too.
  const int builds = t.builds;
  p.Button(0x8803);
  EXPECT_EQ(d.tool->PntCount(), 1);
  EXPECT_GT(t.builds, builds) << "the button asks for a rebuild";
  t.End(1);
  // The global line points at the record of the open tool. It survives End and is cleared by Done.
  ASSERT_EQ(line, static_cast<st_LineData*>(t.record.instance));
  t.Done();
  EXPECT_EQ(line, nullptr);
}

}  // namespace

}  // namespace line_tool_test
