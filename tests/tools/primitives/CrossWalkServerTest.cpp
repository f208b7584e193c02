// The crosswalk server driven by the stand-in host: two presses lay the crossing's stripes, in
// the styles and settings of its panel; the ends follow the snapped sidewalk edges when asked.
#include "tools/primitives/CrossWalkServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "LayerOutlines.h"
#include "document/LayerFixture.h"
#include "document/LwScene.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "tools/framework/CSnap.h"
#include "tools/framework/VectorTool.h"
#include "view/Hnd.h"

namespace cross_walk_server_test {

// Opens the crosswalk server on a simulated host, changes its panel by control id, gives it two
// presses as the ends of the centre line, ends the session and measures the polygons left in the
// layer. The fixture supplies the linked module and a host with one layer; the table tests make a
// new host for each case, so that counts start from nothing. Two tests also read the session's
// record, because the snapped edge directions and the redraw flags are not visible in the
// polygons.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
using layer_outlines::ExpectBox;
using layer_outlines::Outline;
using layer_outlines::Outlines;
constexpr const char* kServer = "MENU_KELBO2018_CrossWalk";
constexpr unsigned long ID_GEOMETRY = 0x8000, ID_FIT = 0x8001, ID_ALIGN = 0x8002, ID_MODE = 0x8003,
                        ID_CROSS_WIDTH = 0x8006, ID_CROSS_SPACE = 0x8007, ID_ZEBRA = 0x8008;
constexpr double kEps = 1e-6;

// The cast is unchecked, so t must be a session of kServer. The reference is to the live record:
// later events change what it shows.
st_CrossWalkData& Rec(memhost::ToolSession& t) { return *static_cast<st_CrossWalkData*>(t.record.instance); }

class CrossWalkServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  static void Click(memhost::ToolSession& t, const V3& p) {
    const double w[3] = {p.x, p.y, p.z};
    t.Down(w);
    t.Up(w);
  }
  // A press at p, a drag there and the release.
  static void PressDrag(memhost::ToolSession& t, const V3& p) {
    const double w[3] = {p.x, p.y, p.z};
    t.Down(w);
    t.Drag(w);
    t.Up(w);
  }
};

TEST_F(CrossWalkServer, StripesOfTheSettings) {
  struct Setting {
    unsigned long id;
    double v;
  };
  // Stripes start half a space in. With the 0.5 stripe and 0.5 space seen here, a length of 2.2
  // holds two, and a third would end at 2.75, which 2.8 can hold. Fitting stretches the two
  // periods from 2 to 2.2, a factor of 1.1, so 0.25 becomes 0.275 and 0.75 becomes 0.825.
  struct Case {
    const char* what;
    std::vector<Setting> set;  // ints are given as doubles
    double L;
    std::vector<std::array<double, 4>> boxes;  // x0 x1 z0 z1 of each outline, a rectangle
  } cases[] = {
      {"continental, fit", {}, 2.2, {{0.275, 0.825, -2, 2}, {1.375, 1.925, -2, 2}}},
      {"continental", {{ID_FIT, 0}}, 2.2, {{0.25, 0.75, -2, 2}, {1.25, 1.75, -2, 2}}},
      {"continental, a third stripe",
       {{ID_FIT, 0}},
       2.8,
       {{0.25, 0.75, -2, 2}, {1.25, 1.75, -2, 2}, {2.25, 2.75, -2, 2}}},
      {"continental, no stripe and no space", {{ID_CROSS_WIDTH, 0}, {ID_CROSS_SPACE, 0}}, 2.2, {}},
      {"zebra, no stripe and no space: the side bands",
       {{ID_MODE, 4}, {ID_CROSS_WIDTH, 0}, {ID_CROSS_SPACE, 0}},
       2.2,
       {{0, 2.2, -2, -1.87}, {0, 2.2, 1.87, 2}}},
      {"ladder, no stripe and no space: the side bands",
       {{ID_MODE, 5}, {ID_CROSS_WIDTH, 0}, {ID_CROSS_SPACE, 0}},
       2.2,
       {{0, 2.2, -2, -1.87}, {0, 2.2, 1.87, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memhost::Host h;
    h.SetLayers(1, {1});
    memhost::ToolSession t(h, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* panel = t.Panel();
    ASSERT_NE(panel, nullptr);
    for (const Setting& s : c.set) {
      // The table keeps every value as a double, so the control's kind picks the setter and an int
      // is cast back. The panel answers 2 when the value is taken.
      const int rc = panel->KindOf(s.id) == memhost::XPKind::Int ? panel->SetInt(s.id, int(s.v))
                                                                 : panel->SetFloat(s.id, s.v);
      EXPECT_EQ(rc, 2);
    }
    Click(t, V3(0, 0, 0));
    Click(t, V3(c.L, 0, 0));
    t.End(1);
    const std::vector<Outline> o = Outlines(h);
    ASSERT_EQ(o.size(), c.boxes.size()) << h.Dump();
    EXPECT_EQ(h.LivePoints(0).size(), 4 * o.size());
    for (size_t i = 0; i < o.size(); ++i) {
      const std::array<double, 4>& b = c.boxes[i];
      // The boxes stand in the order in which Outlines sorts, by x0 and then z0. The two side
      // bands both start at x 0, so the one at z -2 comes first.
      ExpectBox(o[i], b[0], b[1], b[2], b[3]);
      // A slanted or cut shape can fill the same box; the equal area, 0.55 * 4 = 2.2 for a fitted
      // stripe, shows that the outline is the whole rectangle.
      EXPECT_NEAR(o[i].area, (b[1] - b[0]) * (b[3] - b[2]), kEps);
      EXPECT_TRUE(o[i].finite);
      EXPECT_EQ(o[i].type, LW_CUR2);
      EXPECT_EQ(o[i].colour, "White");
    }
  }
}

TEST_F(CrossWalkServer, PolygonsFaceTheViewer) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  ASSERT_EQ(t.Panel()->SetInt(ID_GEOMETRY, 1), 2);
  Click(t, V3(0, 0, 0));
  Click(t, V3(2.2, 0, 0));
  t.End(1);
  const std::vector<const memhost::Polygon*> pols = host.LivePolygons(0);
  ASSERT_EQ(pols.size(), 2u) << host.Dump();
  for (const memhost::Polygon* p : pols) {
    EXPECT_EQ(p->type, HS_FACE);
    EXPECT_STREQ(p->surface, "CrossWalk");
    // Newell's normal by the right-hand rule: toward the top view's viewer.
    double ny = 0;
    for (size_t i = 0; i < p->points.size(); ++i) {
      const double* a = host.PointOf(p->points[i])->pos;
      const double* b = host.PointOf(p->points[(i + 1) % p->points.size()])->pos;
      // The y part of a cross b, summed round the polygon, is twice its signed area, so the choice
      // of first corner does not matter. A fitted stripe of 0.55 by 4 gives 4.4 when it faces up
      // and -4.4 when it is turned over.
      ny += a[2] * b[0] - a[0] * b[2];
    }
    EXPECT_GT(ny, 0);
  }
}

// Zebra bars slant by the offset and are cut at the ends; counts past the bound lay only the side
// bands, at once.
TEST_F(CrossWalkServer, ZebraBarsStayBetweenTheEnds) {
  struct Case {
    double offset;
    bool bars;
  } cases[] = {{1, true}, {1e5, false}, {1e12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    memhost::Host h;
    h.SetLayers(1, {1});
    memhost::ToolSession t(h, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* panel = t.Panel();
    ASSERT_EQ(panel->SetInt(ID_MODE, 4), 2);
    ASSERT_EQ(panel->SetFloat(ID_ZEBRA, c.offset), 2);
    Click(t, V3(0, 0, 0));
    Click(t, V3(2.2, 0, 0));
    t.End(1);
    const std::vector<Outline> o = Outlines(h);
    int bands = 0;
    for (const Outline& x : o) {
      EXPECT_TRUE(x.finite);
      EXPECT_GT(x.x0, -kEps);
      EXPECT_LT(x.x1, 2.2 + kEps);
      // A side band is told from a bar by running the whole length, 0 to 2.2, with a depth of at
      // most 0.13; the true or false result adds one or nothing.
      bands += std::fabs(x.x0) < kEps && std::fabs(x.x1 - 2.2) < kEps && x.z1 - x.z0 < 0.13 + kEps;
    }
    EXPECT_EQ(bands, 2) << h.Dump();
    if (c.bars)
      EXPECT_GT(o.size(), 2u);
    else
      EXPECT_EQ(o.size(), 2u);
  }
}

// With "Align To Sidewalk", each end follows the edge its handle was dragged onto: the start
// onto a curve at 60 degrees to the centre line, the end onto one across it. The edges stay
// through an event's reset.
TEST_F(CrossWalkServer, EndsFollowTheSnappedSidewalks) {
  const double c60 = 0.5, s60 = std::sqrt(3.0) / 2;
  doctest::InLayerEdit(host, [&](LwElements& s) {
    Curs c;
    c.AddLine(V3(-3 * c60, 0, -3 * s60), V3(3 * c60, 0, 3 * s60), -1, 2);
    c.AddLine(V3(2.2, 0, -3), V3(2.2, 0, 3), -1, 2);
    s.WriteCurs(c.curves, *c.points, nullptr);
  });
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  // Snapping is switched on in the shared options, not through the panel; the drags below need it
  // to find the curves.
  options.object->snapOptions.snap = 1;
  options.object->snapOptions.snapBg = 0;
  memhost::XPanel* panel = t.Panel();
  ASSERT_EQ(panel->SetInt(ID_MODE, 0), 2);
  ASSERT_EQ(panel->SetInt(ID_ALIGN, 1), 2);
  // Each point pressed and dragged onto its curve.
  PressDrag(t, V3(0, 0, 0));
  PressDrag(t, V3(2.2, 0, 0));
  st_CrossWalkData& d = Rec(t);
  ASSERT_GT(d.startDir.Length(), 0);
  ASSERT_GT(d.endDir.Length(), 0);
  // Copies, since d is a view of the live record and the event below may change it. The lengths
  // are checked first because a zero vector has no direction.
  const V3 start = UnitVec(d.startDir), end = UnitVec(d.endDir);
  EXPECT_NEAR(std::fabs(start.Dot(V3(c60, 0, s60))), 1, kEps);
  EXPECT_NEAR(std::fabs(end.z), 1, kEps);
  t.Event(0);
  // Here the sign must hold too, while the checks against the curves accept either sense of the
  // edge.
  EXPECT_NEAR(UnitVec(d.startDir).Dot(start), 1, kEps) << "a reset keeps the edges";
  Click(t, V3(0, 0, 0));
  Click(t, V3(2.2, 0, 0));
  t.End(1);

  // The solid outline's corners: 2 / cos 30 from the start along its curve, 2 from the end.
  const std::vector<const memhost::Polygon*> pols = host.LivePolygons(0);
  ASSERT_EQ(pols.size(), 3u) << host.Dump();
  int atStart = 0, atEnd = 0;
  for (st_GCoreVertex* v : pols[2]->points) {
    const double* p = host.PointOf(v)->pos;
    const V3 q(p[0], p[1], p[2]);
    // Half the width, 2, measured across the centre line is 2 / 0.866 = 2.309 along a curve at 60
    // degrees, which puts the corners at (1.155, 0, 2) and its opposite. The length is tested
    // first, so a corner at the origin never reaches UnitVec.
    atStart += std::fabs(q.Length() - 2 / s60) < kEps &&
               std::fabs(std::fabs(UnitVec(q).Dot(V3(c60, 0, s60))) - 1) < kEps;
    atEnd += std::fabs(q.x - 2.2) < kEps && std::fabs(std::fabs(q.z) - 2) < kEps;
  }
  EXPECT_GE(atStart, 2) << host.Dump();
  EXPECT_GE(atEnd, 2) << host.Dump();
}

TEST_F(CrossWalkServer, PanelShowsWhatTheStyleUses) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->controls.size(), 14u);
  for (int style = 0; style < 6; ++style) {
    SCOPED_TRACE(style);
    ASSERT_EQ(panel->SetInt(ID_MODE, style), 2);
    EXPECT_EQ(panel->GetFloat(ID_CROSS_WIDTH).has_value(), style == 2 || style == 4 || style == 5);
    EXPECT_EQ(panel->GetInt(ID_ALIGN).has_value(), style != 4);
  }
  ASSERT_EQ(panel->SetInt(ID_MODE, -1), 2);
  EXPECT_EQ(panel->GetInt(ID_MODE), 5) << "a choice wraps";
  st_CrossWalkData& d = Rec(t);
  // Cleared first, so that the 1 in each can only come from the call below.
  d.test = d.redraw = 0;
  double v = 0.4;
  EXPECT_EQ(SetCrossWalk(&d, ID_CROSS_SPACE, &v), 2);
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(d.redraw, 1);
  EXPECT_EQ(options.object->d2832, 0.4);
  // An id without a value is refused: 0 from the setter and null from the getter.
  EXPECT_EQ(SetCrossWalk(&d, 0x8013, &v), 0);
  EXPECT_EQ(GetCrossWalk(&d, 0x8013), nullptr);
}

}  // namespace

}  // namespace cross_walk_server_test
