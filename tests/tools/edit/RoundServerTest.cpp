// The "Round" server driven by the stand-in host: a box edge picked in a perspective view and
// chamfered or filleted, written as NURBS or as polygons; curve corners and curve ends rounded in
// the top view; the panel's stored values and the damaged options it mends.
#include "tools/edit/RoundServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "math/Angles.h"
#include "options/Opt.h"
#include "tests/support/HostBox.h"
#include "tests/support/HostFaces.h"
#include "tests/tools/edit/EditToolFixture.h"
#include "tools/edit/RoundTool.h"
#include "view/RoundZone.h"

namespace round_server_test {

using edit_tool_fixture::V3;

constexpr const char* kRound = "MENU_KELBO2018_RoundTool";
constexpr unsigned long ID_MODE = 0x8000, ID_RADIUS = 0x8001, ID_ANGLE = 0x8002, ID_SHOW_HND = 0x8003,
                        ID_SHOW_RADIUS = 0x8004, ID_GEOMETRY = 0x8404, ID_DIVISIONS = 0x8405;

RoundTool& ToolOf(memhost::ToolSession& t) { return *static_cast<st_FilletData*>(t.record.instance)->tool; }

class RoundServer : public edit_tool_fixture::FreshEditServer {
 protected:
  // The box [0,2] x [0,1] x [0,3], unselected, its edge (0,0,0)-(0,0,3) clicked at its middle
  // from (-3,-3,1.5), where no nearer edge covers it; rounded by 0.4 and kept. before runs once
  // the panel is set, before the click.
  template <class Before>
  void RoundBoxEdge(int mode, int geometry, int divisions, Before before) {
    for (st_GCorePolygon* f : hostfix::SeedSelectedBox(Hst(), V3(0, 0, 0), V3(2, 1, 3))) Hst().SelectPolygon(f, false);
    memhost::ToolSession t(Hst(), module, kRound);
    ASSERT_EQ(t.activateResult, 0);
    const double eye[3] = {-3, -3, 1.5}, at[3] = {0, 0, 1.5};
    t.view = memhost::View::Perspective(eye, at, 800);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    p->SetInt(ID_MODE, mode);
    p->SetInt(ID_GEOMETRY, geometry);
    if (geometry == 0) p->SetInt(ID_DIVISIONS, divisions);
    before();
    t.Down(at);
    t.Up(at);
    ASSERT_EQ(ToolOf(t).zones.count, 1);
    p->SetFloat(ID_RADIUS, 0.4);
    t.End(1);
  }
  void RoundBoxEdge(int mode, int geometry, int divisions) {
    RoundBoxEdge(mode, geometry, divisions, [] {});
  }
  std::vector<const memhost::Polygon*> Of(uint32_t type) {
    std::vector<const memhost::Polygon*> f;
    for (const memhost::Polygon* q : Hst().LivePolygons(0))
      if (q->type == type) f.push_back(q);
    return f;
  }
  // The layer's curves read back.
  void ReadCurs(Curs& out) {
    doctest::InLayerEdit(Hst(), [&](LwElements& s) { out.AllocCurs(s); });
  }
  void PutCurs(Curs& c) {
    doctest::InLayerEdit(Hst(), [&](LwElements& s) { s.WriteCurs(c.curves, *c.points, nullptr); });
  }
};

// Whether some curved segment of c has all its samples at r from centre.
bool HasArc(const Curs& c, V3 centre, double r) {
  for (int i = 0; i < c.curves.count; ++i)
    for (int j = 0; j < c.C(i).segs.count; ++j) {
      const BaseSegment<double>& s = *c.C(i).segs.items[j];
      if (s.Count() <= 2) continue;
      bool on = true;
      for (int k = 0; k <= 20; ++k) {
        V3 p;
        s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * k / 20);
        on = on && std::fabs((p - centre).Length() - r) < 1e-6;
      }
      if (on) return true;
    }
  return false;
}

TEST_F(RoundServer, ABoxEdgeIsRoundedInPlace) {
  struct Case {
    const char* name;
    int mode, geometry, divisions;
    double volume, tol;  // of the faces when they close
    size_t faces, surfaces, points;  // a fillet's strip and the two faces its arcs bound stay surfaces
  };
  const double chamfered = 6 - 0.4 * 0.4 * 3 / 4, filleted = 6 - (1 - kPi / 4) * 0.4 * 0.4 * 3;
  for (const Case& c : {Case{"chamfer as nurbs", 1, 1, 0, chamfered, 1e-9, 7, 0, 10},
                        Case{"fillet as polygons", 0, 0, 32, filleted, 1e-3 * 0.4 * 0.4 * 3, 0, 0, 0},
                        Case{"fillet as nurbs", 0, 1, 0, 0, 0, 4, 3, 0}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    RoundBoxEdge(c.mode, c.geometry, c.divisions);
    const std::vector<const memhost::Polygon*> faces = Of(HS_FACE);
    EXPECT_EQ(Of(HS_WSUR).size(), c.surfaces);
    if (c.faces) EXPECT_EQ(faces.size(), c.faces);
    if (c.points) EXPECT_EQ(Hst().LivePoints(0).size(), c.points) << "the two old corners gone";
    if (c.surfaces) continue;
    EXPECT_TRUE(hostfix::Closed(faces, &Hst()));
    EXPECT_NEAR(hostfix::Volume(Hst(), faces), c.volume, c.tol) << "every face facing out";
  }
}

TEST_F(RoundServer, DamagedOptionsStillWriteTheRoundedFaces) {
  // A geometry choice of 3 writes NURBS as 1 does, where it wrote nothing after the faces went.
  RoundBoxEdge(0, 1, 0);
  const size_t faces = Of(HS_FACE).size(), surfaces = Of(HS_WSUR).size();
  Fresh();
  RoundBoxEdge(0, 1, 0, [] {
    if (int* g = Opt::OptTag(Opt::TAG_POLYGONS_NURBS)->IntM()) *g = 3;
  });
  EXPECT_EQ(Of(HS_FACE).size(), faces);
  EXPECT_EQ(Of(HS_WSUR).size(), surfaces);
  EXPECT_GE(faces + surfaces, 7u) << "the picked faces are written again";
  // The division count from the options file is held to what the panel allows.
  for (const auto& [stored, used] : {std::pair{0, 2}, {-7, 2}, {32, 32}, {5000000, 1024}}) {
    options.object->i1400 = stored;
    EXPECT_EQ(RoundDivisions(), used) << stored;
  }
}

TEST_F(RoundServer, CurvesAreRoundedAtCornersAndBetweenEnds) {
  struct Case {
    const char* name;
    double radius;
    bool pair;     // two open lines clicked at their ends, else an L clicked at its corner
    double farX;   // the second line's x: its end ray meets the first's ahead at 3, behind at -1
  };
  for (const Case& c : {Case{"corner of radius 1", 1, false, 0}, Case{"corner of radius 0", 0, false, 0},
                        Case{"ends whose rays meet", 0.5, true, 3}, Case{"ends whose rays part", 0.5, true, -1}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    Curs put;
    if (c.pair) {
      put.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 1);
      put.AddLine(V3(c.farX, 0, 3), V3(c.farX, 0, 2), -1, 1);
    } else {
      const int i = put.AddLine(V3(0, 0, 2), V3(0, 0, 0), -1, 1);
      put.AddLineSeg(i, V3(2, 0, 0), 1);
    }
    PutCurs(put);
    size_t zones = 0;
    double rays[2] = {0, 0};
    {
      memhost::ToolSession t(Hst(), module, kRound);
      ASSERT_EQ(t.activateResult, 0);
      memhost::XPanel* p = t.Panel();
      ASSERT_NE(p, nullptr);
      if (c.pair) {
        const double a[3] = {0.95, 0, 0}, b[3] = {c.farX, 0, 2.05};
        t.Down(a);
        t.Up(a);
        t.Down(b);
        t.Up(b);
      } else {
        const double a[3] = {0.1, 0, 0};
        t.Down(a);
        t.Up(a);
      }
      // A pair whose rays part has lost its zone in the build after the second click.
      p->SetFloat(ID_RADIUS, c.radius);
      zones = size_t(ToolOf(t).zones.count);
      if (zones == 1) {
        const auto& z = static_cast<const RoundZone&>(*ToolOf(t).zones.items[0]);
        EXPECT_EQ(ToolOf(t).pendingSeg.Obj(), nullptr);
        for (int k = 0; k < 2 && c.pair; ++k) {
          const RoundRayHnd* h = (k ? z.ray1 : z.ray0).object;
          rays[k] = h && h->val.ValP() ? *h->val.ValP() : -1;
        }
      }
      t.End(1);
    }
    Curs back;
    ReadCurs(back);
    if (!c.pair) {
      ASSERT_EQ(back.curves.count, 1);
      EXPECT_EQ(HasArc(back, V3(1, 0, 1), 1), c.radius > 0);
      EXPECT_EQ(back.C(0).segs.count, c.radius > 0 ? 3 : 2) << "a radius of 0 keeps the corner sharp";
    } else if (c.farX > 0) {
      EXPECT_EQ(zones, 1u);
      EXPECT_TRUE(HasArc(back, V3(2.5, 0, 0.5), 0.5));
      EXPECT_EQ(back.curves.count, 5) << "the two lines, the arc and the two lines reaching it";
      EXPECT_NEAR(rays[0], 1.5, 1e-9);
      EXPECT_NEAR(rays[1], 1.5, 1e-9);
    } else {
      EXPECT_EQ(zones, 0u) << "the zone goes during the build";
      EXPECT_EQ(back.curves.count, 2);
    }
  }
}

TEST_F(RoundServer, PanelStoresWrappedAndLimitedValues) {
  memhost::ToolSession t(Hst(), module, kRound);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->GetFloat(ID_RADIUS).has_value()) << "no zone";
  struct Row {
    unsigned long id;
    int typed, stored;
  };
  p->SetInt(ID_GEOMETRY, 0);
  for (const Row& r : {Row{ID_DIVISIONS, 1, 2}, Row{ID_DIVISIONS, 5000, 1024}, Row{ID_DIVISIONS, -3, 2},
                       Row{ID_MODE, 3, 0}, Row{ID_MODE, -1, 2}, Row{ID_GEOMETRY, 3, 1}, Row{ID_GEOMETRY, -2, 0}}) {
    SCOPED_TRACE(r.typed);
    p->SetInt(r.id, r.typed);
    EXPECT_EQ(p->GetInt(r.id), r.stored);
  }
  p->SetInt(ID_GEOMETRY, 1);
  EXPECT_FALSE(p->GetInt(ID_DIVISIONS).has_value()) << "no divisions for nurbs";
  p->SetFloat(ID_ANGLE, -0.5);
  EXPECT_EQ(p->GetFloat(ID_ANGLE), 0.0);
  p->SetFloat(ID_ANGLE, std::nan(""));
  EXPECT_EQ(p->GetFloat(ID_ANGLE), 0.0);
  p->SetInt(ID_SHOW_HND, 0);
  EXPECT_FALSE(p->GetInt(ID_SHOW_RADIUS).has_value());
  p->SetInt(ID_SHOW_HND, 1);
  EXPECT_TRUE(p->GetInt(ID_SHOW_RADIUS).has_value());
  p->SetInt(ID_MODE, 1);
  t.End(1);
  t.Done();
  memhost::ToolSession again(Hst(), module, kRound);
  ASSERT_EQ(again.activateResult, 0);
  EXPECT_EQ(again.Panel()->GetInt(ID_MODE), 1) << "the mode reaches the options";
  again.End(1);
}

TEST_F(RoundServer, RaisingTheThresholdDropsFlatCornersForGood) {
  // A polyline with a 90 degree corner at (1,0,0) and a 10 degree one at (2,0,0).
  Curs put;
  const double a = 10 * kPi / 180;
  const int i = put.AddLine(V3(1, 0, 1), V3(1, 0, 0), -1, 1);
  put.AddLineSeg(i, V3(2, 0, 0), 1);
  put.AddLineSeg(i, V3(2 + std::cos(a), 0, std::sin(a)), 1);
  PutCurs(put);
  memhost::ToolSession t(Hst(), module, kRound);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  for (double x : {1.1, 1.9}) {
    const double at[3] = {x, 0, 0};
    t.Down(at);
    t.Up(at);
  }
  EXPECT_EQ(ToolOf(t).zones.count, 2);
  p->SetFloat(ID_ANGLE, 0.5);
  EXPECT_EQ(ToolOf(t).zones.count, 1);
  p->SetFloat(ID_ANGLE, 0);
  EXPECT_EQ(ToolOf(t).zones.count, 1) << "a dropped zone does not come back";
  t.End(1);
}

}  // namespace round_server_test
