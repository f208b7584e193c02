// The "Convert Curvs" tool in the stand-in host.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "hostsdk/ids.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/edit/CurveConvertTool.h"

namespace curve_convert_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

constexpr const char* kServer = "MENU_KELBO2018_CurveConvert";
constexpr unsigned long ID_MODE = 0x8000, ID_DIVISIONS = 0x8001;

using V3 = std::array<double, 3>;

class CurveConvert : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  LwGlobalFunc oldGlobal = nullptr;

  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no session is opened on a module
    // that did not link.
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    oldGlobal = globalm;
    globalm = &memhost::Host::Global;
  }
  void TearDown() override {
    // The options are shared between tests, so mode 0 and 4 divisions are stored again for
    // whichever test comes next.
    Set(0, 4);
    globalm = oldGlobal;
    EXPECT_EQ(host.Failures(), "");
  }

  // Mode and divisions in the options record, as the next activation loads them.
  void Set(int mode, int divisions) {
    // Loading first makes sure there is a record to change; only the two fields below are altered
    // before it is saved.
    LoadOptions(options, g_opt);
    // ASSERT_NE leaves this helper only; the calling test goes on with the failure noted.
    ASSERT_NE(options.object, nullptr);
    options.object->i1404 = mode;
    options.object->i1408 = divisions;
    SaveOptions(options, g_opt);
  }
  st_GCorePolygon* HostCurve(const std::vector<V3>& at) {
    std::vector<st_GCoreVertex*> ids;
    for (const V3& p : at) ids.push_back(host.AddPoint(p[0], p[1], p[2]));
    st_GCorePolygon* pol = host.AddPolygon(HS_CURV, ids);
    host.SelectPolygon(pol, true);
    return pol;
  }
  // A selected 'CUR2' through the points: a polyline, or one cubic segment.
  st_GCorePolygon* Curve(const std::vector<V3>& at, bool cubic, bool closed = false) {
    // The store writes into this edit, so it stays open until the curve is drawn and is committed
    // before the selection.
    memhost::Edit* edit = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Curs curves;
    VectorArray<Vec3<double>, double> pts;
    for (const V3& p : at) pts.Add(Vec3<double>(p[0], p[1], p[2]), 8);
    // A negative index means that no curve was added: pol is then null, the edit is still
    // committed and the caller gets null.
    const int c = cubic ? curves.AddNCur2(pts, nullptr, 3, closed, 1, 4) : curves.AddPolyLine(pts, closed, 1, 4);
    st_GCorePolygon* pol = c >= 0 ? store.DrawNCur2(*curves.points, curves.C(c)) : nullptr;
    host.CommitEdit(edit);
    if (pol) host.SelectPolygon(pol, true);
    return pol;
  }
  // The samples of the layer's only NURBS curve at 4 divisions, as the tool takes them.
  int Samples(bool closed) {
    memhost::Edit* edit = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    Curs curves;
    curves.AllocCurs(store);
    DynamicArray<Vec3<double>> at;
    // With no curve, or more than one, nothing is sampled. The 4 has to match the divisions given
    // to Set, or the counts expected from the tool would be wrong.
    if (curves.curves.count == 1) BaseSegment<double>::IterateIsoDivPoints(at, curves.C(0).Seg(), 4, closed, false);
    host.CommitEdit(edit);
    return at.count;
  }
  // One activation: built at once, ended with keep.
  void Convert() {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_TRUE(t.Active());
    t.End(1);
  }
  bool Alive(st_GCorePolygon* id) {
    // The flag is checked beside the pointer, since a record that is found does not yet mean a
    // living polygon.
    const memhost::Polygon* p = host.PolygonOf(id);
    return p && p->alive;
  }
  std::vector<const memhost::Polygon*> Live(uint32_t type) {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == type) out.push_back(p);
    return out;
  }
};

// The three curves lie in separate z ranges (0 to 1, 3 to 4, 4 to 8) and no two share an end, so a
// converted curve can be traced back to its source by its end points.
const std::vector<V3> kHostCurve = {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {3, 0, 1}};
const std::vector<V3> kPolyline = {{0, 0, 3}, {1, 0, 3}, {1, 0, 4}, {2, 0, 4}};
const std::vector<V3> kSmooth = {{0, 0, 6}, {1, 0, 8}, {2, 0, 4}, {3, 0, 6}};

TEST_F(CurveConvert, NurbsModeTurnsHostCurvesAndPolylinesIntoCubics) {
  Set(0, 4);
  st_GCorePolygon* host1 = HostCurve(kHostCurve);
  // One point makes no curve to convert, so this polygon has to survive as the single HS_CURV
  // left.
  st_GCorePolygon* lone = HostCurve({{9, 0, 9}});
  Curve(kPolyline, false);
  st_GCorePolygon* smooth = Curve(kSmooth, true);
  Convert();
  EXPECT_FALSE(Alive(host1));
  EXPECT_TRUE(Alive(lone));
  EXPECT_TRUE(Alive(smooth));
  EXPECT_EQ(Live(HS_CURV).size(), 1u);
  const auto curves = Live(HS_CUR2);
  // Three are the curve that was already cubic, the converted host curve and the converted
  // polyline.
  ASSERT_EQ(curves.size(), 3u);
  // The new curves pass through the host curve's ends and the polyline's corners.
  auto passes = [&](const memhost::Polygon* p, const V3& at) {
    // Only x and z are compared, because y is 0 in all the curves here.
    for (st_GCoreVertex* v : p->points) {
      const memhost::Point* q = host.PointOf(v);
      if (std::abs(q->pos[0] - at[0]) < 1e-9 && std::abs(q->pos[2] - at[2]) < 1e-9) return true;
    }
    return false;
  };
  int throughHost = 0, throughPolyline = 0;
  for (const memhost::Polygon* p : curves) {
    if (p->id == smooth) continue;
    EXPECT_GT(p->points.size(), 2u);
    // The bool adds 0 or 1, so a total of 1 at the end means that exactly one new curve holds both
    // ends of that source.
    throughHost += passes(p, kHostCurve.front()) && passes(p, kHostCurve.back());
    throughPolyline += passes(p, kPolyline.front()) && passes(p, kPolyline.back());
  }
  EXPECT_EQ(throughHost, 1);
  EXPECT_EQ(throughPolyline, 1);
}

TEST_F(CurveConvert, LineModeGivesTwoPointPolygonsPerSample) {
  Set(2, 4);
  Curve({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, false, true);
  // Taken before Convert, which leaves no NURBS curve to sample.
  const int n = Samples(true);
  ASSERT_GT(n, 3);
  Convert();
  const auto closedLines = Live(HS_FACE);
  EXPECT_TRUE(Live(HS_CUR2).empty());
  // A closed curve: as many lines as samples, the last closing the loop.
  EXPECT_EQ(closedLines.size(), size_t(n));
  for (const memhost::Polygon* p : closedLines) EXPECT_EQ(p->points.size(), 2u);

  const struct {
    const char* name;
    bool hostCurve;
  } table[] = {{"open polyline of two spans", false}, {"host curve", true}};
  int layer = 1;
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    // Each row gets a layer of its own, 2 and then 3, so lines made earlier are not counted.
    ++layer;
    host.SetLayers(layer, {layer});
    size_t expected = 0;  // one line fewer than the samples
    // Samples() reads NURBS curves only, so the points of a host curve are calculated by the store
    // instead.
    if (row.hostCurve) {
      HostCurve(kHostCurve);
      memhost::Edit* edit = host.BeginEdit(0, false);
      LwElements store;
      store.AddLwMesh(0, 0, 0, &edit->op);
      VectorArray<Vec3<double>, double> samples;
      store.CalculateLWCurvePoints(samples, 0, 4);
      host.CommitEdit(edit);
      // Checked before the subtraction, which would wrap to a huge size_t for a count of 0.
      ASSERT_GT(samples.count, 2);
      expected = size_t(samples.count) - 1;
    } else {
      Curve({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, false);
      const int samples = Samples(false);
      ASSERT_GT(samples, 2);
      expected = size_t(samples) - 1;
    }
    Convert();
    // SetLayers counts layers from 1 and LivePolygons from 0.
    const auto live = host.LivePolygons(layer - 1);
    EXPECT_EQ(live.size(), expected);
    for (const memhost::Polygon* p : live) {
      EXPECT_EQ(p->type, HS_FACE);
      EXPECT_EQ(p->points.size(), 2u);
    }
  }
}

TEST_F(CurveConvert, HostCurveModeSamplesEveryNurbsCurve) {
  Set(1, 4);
  Curve(kSmooth, true);
  const int n = Samples(false);
  Convert();
  EXPECT_TRUE(Live(HS_CUR2).empty());
  const auto made = Live(HS_CURV);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->points.size(), size_t(n));
}

TEST_F(CurveConvert, OtherModesAndSettingsConvertNothingOrStayInRange) {
  Set(5, 4);
  Curve(kPolyline, false);
  HostCurve(kHostCurve);
  const std::string before = host.Dump();
  Convert();
  // Mode 5 is none of the converting modes 0 to 2, so the whole dump of the host has to be
  // unchanged.
  EXPECT_EQ(host.Dump(), before);

  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, HS_XPANEL_VIEW);
  int v = 0;
  // A division count of 0 is accepted but raised to 1, while the mode further down is stored as
  // given, even -3.
  EXPECT_EQ(p->set(p->inst, ID_DIVISIONS, &v), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetInt(ID_DIVISIONS), 1);
  v = -3;
  EXPECT_EQ(p->set(p->inst, ID_MODE, &v), HS_XPRC_DRAW);
  EXPECT_EQ(p->GetInt(ID_MODE), -3);
  EXPECT_EQ(p->set(p->inst, 0x8405, &v), HS_XPRC_NONE);
  t.End(0);
  EXPECT_EQ(t.funcs.down, nullptr);
  EXPECT_EQ(t.funcs.handle, nullptr);
  // Written straight into the record, past the panel's limit, so the reading function has to raise
  // 0 and -2 to 1 by itself.
  for (int stored : {0, -2}) {
    options.object->i1408 = stored;
    EXPECT_EQ(CurveConvertDivisions(), 1) << stored;
  }
}

}  // namespace curve_convert_tool_test
