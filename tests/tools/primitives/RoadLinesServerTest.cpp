// The road lines server driven by the stand-in host: the selected curve is replaced by the
// outlines of its markings, by the settings of the panel; its draw colours the sketch surfaces.
#include "tools/primitives/RoadLinesServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "LayerOutlines.h"
#include "document/LayerFixture.h"
#include "geometry/curves/Curs.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "mesh/SketchColor.h"
#include "options/Options.h"

namespace road_lines_server_test {

// The extern "C" linkage makes this the module's one global descriptor, although it is declared
// inside a namespace. SetUp passes its address to Linked.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
using layer_outlines::ExpectBox;
using layer_outlines::Outline;
using layer_outlines::Outlines;
constexpr const char* kServer = "MENU_KELBO2018_RoadLines";
constexpr unsigned long ID_MODE = 0x8000, ID_SPACE = 0x8001, ID_OFFSET_ERROR = 0x840A, ID_LINE1 = 0x8002,
                        ID_LINE2 = 0x8003, ID_WIDTH = 0x8004, ID_LENGTH = 0x8005, ID_DASH_SPACE = 0x8006,
                        ID_DOT_SPACE = 0x8007;
constexpr double kEps = 1e-6;

// The cast is unchecked, so use this only on a session opened with kServer, and don't keep the
// reference longer than the session. It still works after End, where the dash test reads built
// once more.
st_RoadLinesData& Rec(memhost::ToolSession& t) { return *static_cast<st_RoadLinesData*>(t.record.instance); }

struct Setting {
  unsigned long id;
  double v;  // ints given as doubles
};

// A selected 'CUR2' polyline through pts in the primary layer; its id.
st_GCorePolygon* Road(memhost::Host& host, const std::vector<V3>& pts) {
  // Returns null unless the layer ends up with exactly one polygon, so call it on an empty layer
  // and assert the result before opening a session.
  doctest::InLayerEdit(host, [&](LwElements& s) {
    Curs c;
    c.AddPolyLine(doctest::PtList(pts), false, -1, 1);
    s.WriteCurs(c.curves, *c.points, nullptr);
  });
  const std::vector<const memhost::Polygon*> pols = host.LivePolygons(0);
  if (pols.size() != 1) return nullptr;
  host.SelectPolygon(pols[0]->id, true);
  return pols[0]->id;
}

// Settings go in list order, and that order matters: ID_MODE must come before ID_SPACE and
// ID_LINE2, which have no value while the mode is single (see PanelValues).
void Apply(memhost::XPanel& panel, const std::vector<Setting>& set) {
  for (const Setting& s : set) {
    // The panel's own control kind picks the setter, so an int control gets its double cut to an
    // int.
    const int rc =
        panel.KindOf(s.id) == memhost::XPKind::Int ? panel.SetInt(s.id, int(s.v)) : panel.SetFloat(s.id, s.v);
    EXPECT_EQ(rc, 2) << s.id;
  }
}

class RoadLinesServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  // Covers the fixture's host only; a test that builds its own host has to ask that one itself.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }
};

TEST_F(RoadLinesServer, DashesReplaceTheSelectedCurve) {
  st_GCorePolygon* road = Road(host, {V3(0, 0, 0), V3(5, 0, 0), V3(5, 0, 5)});
  ASSERT_NE(road, nullptr);
  // Taken before the session opens, because the tool removes these points. Afterwards only the
  // addresses are compared and nothing is read through them.
  const std::vector<const memhost::Point*> source = host.LivePoints(0);
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  EXPECT_EQ(t.funcs.down, nullptr);
  EXPECT_EQ(t.funcs.adjust, nullptr);
  Apply(*t.Panel(), {{ID_LINE1, 1}, {ID_LENGTH, 3}, {ID_DASH_SPACE, 1}, {ID_WIDTH, 0.15}});
  // The outlines are already built while the session is open. End(1) clears the flag but leaves
  // the outlines in the layer, as the checks below show.
  EXPECT_EQ(Rec(t).built, 1);
  t.End(1);
  EXPECT_EQ(Rec(t).built, 0);

  for (const memhost::Polygon* p : host.LivePolygons(0)) EXPECT_NE(p->id, road) << "the source curve is gone";
  for (const memhost::Point* p : source)
    for (const memhost::Point* q : host.LivePoints(0)) EXPECT_NE(p, q) << "with its points";
  // Two dashes of four corners each.
  EXPECT_EQ(host.LivePoints(0).size(), 8u) << host.Dump();
  const std::vector<Outline> o = Outlines(host);
  ASSERT_EQ(o.size(), 2u) << host.Dump();
  // A space comes before each dash. Along the 10 long road the first dash runs from 1 to 4 and the
  // second from 5 to 8, which is 0 to 3 on the second leg. The next would run from 9 to 12, past
  // the end, and is not laid. Width 0.15 gives 0.075 either side, and 3 * 0.15 gives the area
  // 0.45.
  ExpectBox(o[0], 1, 4, -0.075, 0.075);
  ExpectBox(o[1], 4.925, 5.075, 0, 3);
  for (const Outline& x : o) EXPECT_NEAR(x.area, 0.45, kEps);
}

TEST_F(RoadLinesServer, LineKinds) {
  struct Case {
    const char* what;
    std::vector<V3> road;
    std::vector<Setting> set;
    std::vector<std::array<double, 4>> boxes;  // x0 x1 z0 z1; x0 < 0: not looked at
    bool centres = false;                      // the first leg's two centre lines instead
  } cases[] = {
      {"double, both dashed",
       {V3(0, 0, 0), V3(5, 0, 0), V3(5, 0, 5)},
       {{ID_MODE, 1},
        {ID_SPACE, 0.1},
        {ID_LINE1, 1},
        {ID_LINE2, 1},
        {ID_LENGTH, 3},
        {ID_DASH_SPACE, 1},
        {ID_WIDTH, 0.15}},
       {},
       true},
      {"dots",
       {V3(0, 0, 0), V3(0.5, 0, 0), V3(0.5, 0, 0.5)},
       {{ID_LINE1, 2}, {ID_WIDTH, 0.13}, {ID_DOT_SPACE, 0.13}},
       // The second dot turns the corner (not boxed here).
       {{0.13, 0.26, -0.065, 0.065}, {-1, 0, 0, 0}, {0.435, 0.565, 0.15, 0.28}}},
      {"dashes of no length and no space: nothing laid",
       {V3(0, 0, 0), V3(5, 0, 0)},
       {{ID_LINE1, 1}, {ID_LENGTH, 0}, {ID_DASH_SPACE, 0}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new host for each case, so outlines from an earlier case can't be counted.
    memhost::Host h;
    h.SetLayers(1, {1});
    ASSERT_NE(Road(h, c.road), nullptr);
    {
      memhost::ToolSession t(h, module, kServer);
      ASSERT_EQ(t.activateResult, 0);
      Apply(*t.Panel(), c.set);
      t.End(1);
    }
    const std::vector<Outline> o = Outlines(h);
    if (c.centres) {
      // On the first leg the two dashes' centre lines lie either side, 0.125 off the axis.
      std::vector<double> centres;
      // First-leg dashes are 0.15 deep in z, while those on the second leg run along z and are far
      // deeper, so 0.2 separates them.
      for (const Outline& x : o)
        if (x.z1 - x.z0 < 0.2) centres.push_back((x.z0 + x.z1) / 2);
      std::sort(centres.begin(), centres.end());
      ASSERT_EQ(centres.size(), 2u) << h.Dump();
      // Half the space plus half the width: 0.05 + 0.075 = 0.125.
      EXPECT_NEAR(centres[0], -0.125, kEps);
      EXPECT_NEAR(centres[1], 0.125, kEps);
      continue;
    }
    // The corner dot still counts here, though its box is skipped below.
    ASSERT_EQ(o.size(), c.boxes.size()) << h.Dump();
    for (size_t i = 0; i < o.size(); ++i)
      if (c.boxes[i][0] >= 0) ExpectBox(o[i], c.boxes[i][0], c.boxes[i][1], c.boxes[i][2], c.boxes[i][3]);
    EXPECT_EQ(h.Failures(), "");
  }
}

TEST_F(RoadLinesServer, PanelValues) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->controls.size(), 11u);
  EXPECT_FALSE(panel->GetFloat(ID_SPACE).has_value()) << "single";
  EXPECT_FALSE(panel->GetInt(ID_LINE2).has_value()) << "single";
  // Double mode must be on before the loop below, which reads ID_SPACE back.
  ASSERT_EQ(panel->SetInt(ID_MODE, 1), 2);
  EXPECT_TRUE(panel->GetFloat(ID_SPACE).has_value());
  EXPECT_TRUE(panel->GetInt(ID_LINE2).has_value());
  // A size typed negative stores 0; the offset error no less than a tenth of a pixel.
  for (unsigned long id : {ID_WIDTH, ID_SPACE, ID_LENGTH}) {
    ASSERT_EQ(panel->SetFloat(id, -1), 2);
    EXPECT_EQ(panel->GetFloat(id), 0.0) << id;
  }
  ASSERT_EQ(panel->SetFloat(ID_OFFSET_ERROR, 0), 2);
  EXPECT_GT(*panel->GetFloat(ID_OFFSET_ERROR), 0);
  ASSERT_EQ(panel->SetFloat(ID_OFFSET_ERROR, 0.5), 2);
  EXPECT_EQ(panel->GetFloat(ID_OFFSET_ERROR), 0.5);
  st_RoadLinesData& d = Rec(t);
  // Cleared so that the values checked below can come only from the direct SetRoadLines call.
  d.test = d.redraw = 0;
  int v = 6;
  EXPECT_EQ(SetRoadLines(&d, ID_LINE1, &v), 2);
  // The choice lands in the shared options, not in the session's record; 6 comes back as 2, a wrap
  // over four values.
  EXPECT_EQ(options.object->i2752, 2) << "a choice wraps";
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(d.redraw, 1);
  // An id the tool doesn't know gives 0 from the setter and null from the getter.
  EXPECT_EQ(SetRoadLines(&d, 0x8009, &v), 0);
  EXPECT_EQ(GetRoadLines(&d, 0x8009), nullptr);
}

// The draw gives the host's sketch surfaces their colours and leaves other surfaces alone.
TEST_F(RoadLinesServer, DrawColoursTheSketchSurfaces) {
  host.AddSurface("White", 0.1, 0.1, 0.1);
  host.AddSurface("Red", 0.1, 0.1, 0.1);
  // Three different channels, so a changed or swapped one would show.
  host.AddSurface("Other", 0.1, 0.2, 0.3);
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  // Requests a redraw, which Pump then carries out.
  Rec(t).redraw = 1;
  t.Pump();
  EXPECT_GE(t.draws, 1);
  for (const auto& s : host.object().surfaces) {
    const std::string name = s->c_str();
    for (int k = 0; k < 3; ++k) {
      // Compared exactly, since the colours are expected to be the table's own values with no
      // rounding.
      if (name == "White") EXPECT_EQ(s->baseColor[k], sketchCOLOR_RGB[12][k]);
      if (name == "Red") EXPECT_EQ(s->baseColor[k], sketchCOLOR_RGB[9][k]);
      if (name == "Other") EXPECT_EQ(s->baseColor[k], (std::array<double, 3>{0.1, 0.2, 0.3}[k]));
    }
  }
}

}  // namespace

}  // namespace road_lines_server_test
