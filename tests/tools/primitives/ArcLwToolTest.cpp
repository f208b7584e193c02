// The arc tool server driven by the stand-in host: an arc, a spiral and a helix from typed
// numbers, sector closing against a selected curve, and sweeps too long to build.
#include "tools/primitives/ArcLwTool.h"

#include <gtest/gtest.h>

#include <cmath>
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

namespace arc_lw_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_ArcTool";

struct Piece {
  std::vector<V3> pts;
  bool closed = false;
};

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
    doctest::InLayerEdit(host, [&](LwElements& s) {
      Curs c;
      c.AllocCurs(s);
      for (int i = 0; i < c.curves.count; ++i) {
        Piece p;
        p.closed = c.C(i).closed;
        for (int k = 0; k < c.C(i).segs.count; ++k) {
          const BaseSegment<double>& seg = *c.C(i).segs.items[k];
          for (int j = k == 0 ? 0 : 1; j < seg.Count(); ++j) {
            V3 q;
            seg.CalcCP(q, j);
            p.pts.push_back(q);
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
    t.Down(o);
    t.Up(o);
    for (const auto& [id, v] : ints) ASSERT_EQ(t.Panel()->SetInt(id, v), 2) << std::hex << id;
    for (const auto& [id, v] : floats) ASSERT_EQ(t.Panel()->SetFloat(id, v), 2) << std::hex << id;
    t.End(1);
  }
};

constexpr unsigned long kRadius = 0x8016, kAngle = 0x8017, kDepthType = 0x8018, kDepth = 0x801A, kSpiral = 0x801B,
                        kRadiusEnd = 0x801C, kBoolMode = 0x8407;

TEST_F(ArcServer, QuarterArcFromTypedNumbers) {
  Arc({{kRadius, 2}, {kAngle, kHalfPi}});
  const std::vector<Piece> pieces = ReadCurves();
  ASSERT_EQ(pieces.size(), 1u) << host.Dump();
  const std::vector<V3> want = {V3(2, 0, 0), V3(2, 0, 2), V3(0, 0, 2)};
  ASSERT_EQ(pieces[0].pts.size(), 3u) << host.Dump();
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR((pieces[0].pts[i] - want[i]).Length(), 0, 1e-12) << i;
  EXPECT_FALSE(pieces[0].closed);
}

TEST_F(ArcServer, SpiralAndHelix) {
  Arc({{kRadius, 2}, {kRadiusEnd, 0.5}, {kAngle, 4 * kPi}}, {{kSpiral, 1}});
  std::vector<Piece> pieces = ReadCurves();
  ASSERT_EQ(pieces.size(), 1u) << host.Dump();
  for (const V3& p : pieces[0].pts) EXPECT_EQ(p.y, 0);
  EXPECT_NEAR((pieces[0].pts.front() - V3(2, 0, 0)).Length(), 0, 1e-9);
  EXPECT_NEAR((pieces[0].pts.back() - V3(1, 0, 0)).Length(), 0, 1e-9);

  host.SetLayers(2, {2});
  Arc({{kRadius, 2}, {kAngle, kHalfPi}, {kDepth, 3}}, {{kSpiral, 0}, {kDepthType, 1}});
  pieces = ReadCurves();
  ASSERT_EQ(pieces.size(), 1u) << host.Dump();
  EXPECT_NEAR((pieces[0].pts.back() - V3(0, 3, 2)).Length(), 0, 1e-9) << host.Dump();
}

TEST_F(ArcServer, SweepsTooLongWriteNothing) {
  for (double a : {1e300, 1e6, std::nan("")}) {
    Arc({{kRadius, 2}, {kAngle, a}});
    EXPECT_TRUE(ReadCurves().empty()) << a << host.Dump();
  }
}

TEST_F(ArcServer, SectorClosingOnlyForAnOpenArc) {
  // A selected closed square away from the arc.
  doctest::InLayerEdit(host, [](LwElements& s) {
    Curs c;
    VectorArray<Vec3<double>, double> pts;
    for (const V3& p : {V3(10, 0, 10), V3(12, 0, 10), V3(12, 0, 12), V3(10, 0, 12)}) pts.Add(p, 4);
    c.AddPolyLine(pts, true, -1, 1);
    s.WriteCurs(c.curves, *c.points, nullptr);
  });
  std::vector<const memhost::Polygon*> live = host.LivePolygons(0);
  ASSERT_EQ(live.size(), 1u);
  host.SelectPolygon(live[0]->id, true);
  Arc({{kRadius, 2}, {kAngle, kHalfPi}}, {{kBoolMode, 1}});
  std::vector<Piece> pieces = ReadCurves();
  // The square stays; the arc comes back closed through the centre.
  ASSERT_EQ(pieces.size(), 2u) << host.Dump();
  int closedArcs = 0;
  const std::vector<V3> sector = {V3(2, 0, 0), V3(2, 0, 2), V3(0, 0, 2), V3(0, 0, 0), V3(2, 0, 0)};
  for (const Piece& p : pieces) {
    EXPECT_TRUE(p.closed);
    if (p.pts.size() == sector.size() && (p.pts[0] - sector[0]).Length() < 1e-9) {
      ++closedArcs;
      for (size_t i = 0; i < sector.size(); ++i) EXPECT_NEAR((p.pts[i] - sector[i]).Length(), 0, 1e-9) << i;
    }
  }
  EXPECT_EQ(closedArcs, 1) << host.Dump();
}

}  // namespace

}  // namespace arc_lw_tool_test
