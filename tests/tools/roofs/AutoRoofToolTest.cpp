// The automatic roof tool server driven by the stand-in host over a selected rectangle or boxes:
// the hipped roof it writes, the ground axis of the first press and of the panel, the panel's
// clamps, the settings the next activation finds, and the roofs it cannot complete, which write
// nothing.
#include "tools/roofs/AutoRoofTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/roofs/AutoRoofObj.h"
#include "tools/roofs/RoofOpt.h"
#include "mesh/PolyFixtures.h"
#include "mesh/cut/SolidCheck.h"
#include "support/HostFaces.h"
#include "support/LaidLoops.h"

namespace auto_roof_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;

enum : unsigned long { ID_SURFACE = 0x8402, ID_GROUND = 0x8403, ID_SLOPE = 0x8001, ID_STEPS = 0x8002 };

constexpr double kHalfTurn = 1.5707963267948966;

class AutoRoofServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  st_GCorePolygon* rectangle = nullptr;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    std::vector<st_GCoreVertex*> pts;
    for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, 1), V3(0, 0, 1)}) pts.push_back(host.AddPoint(p.x, p.y, p.z));
    rectangle = host.AddPolygon(LW_FACE, pts);
    host.SelectPolygon(rectangle, true);
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // A box over lo … hi, its faces turned outwards, selected.
  void Box(const V3& lo, const V3& hi) {
    st_GCoreVertex* v[8];
    for (int i = 0; i < 8; ++i) v[i] = host.AddPoint(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    const int faces[6][4] = {{0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) host.SelectPolygon(host.AddPolygon(LW_FACE, {v[f[0]], v[f[1]], v[f[2]], v[f[3]]}), true);
  }
  std::set<st_GCorePolygon*> Present() {
    std::set<st_GCorePolygon*> ids;
    for (const memhost::Polygon* p : host.LivePolygons(0)) ids.insert(p->id);
    return ids;
  }
  std::vector<const memhost::Polygon*> Added(const std::set<st_GCorePolygon*>& before) {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (!before.count(p->id)) out.push_back(p);
    return out;
  }
  static V3 AreaNormal(memhost::Host& h, const memhost::Polygon& f) {
    const std::vector<V3> c = hostfix::Corners(h, f);
    V3 n(0, 0, 0);
    for (size_t i = 0; i < c.size(); ++i) n = n + V3::CrossRight(c[i], c[(i + 1) % c.size()]);
    return n;
  }
  // One press and the tool's end.
  void PressOnce() {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
    ASSERT_EQ(t.activateResult, 0);
    Press(t);
    t.End(1);
  }

  std::vector<const memhost::Polygon*> RoofFaces() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->id != rectangle) out.push_back(p);
    return out;
  }
  // The roof errors shown, each saying why on its second line.
  int RoofErrors(const char* why = "") const {
    int n = 0;
    for (const memhost::MessageRecord& m : host.messages)
      if (m.kind == "error" && m.line1 && *m.line1 == "Roof Error!") {
        ++n;
        EXPECT_EQ(m.line2 ? *m.line2 : "", why);
      }
    return n;
  }
  static void Press(memhost::ToolSession& t, int flags = 0) {
    const double q[3] = {1, 0, 0.5};
    t.Down(q, flags);
    t.Up(q, flags);
  }
};

}  // namespace

TEST_F(AutoRoofServer, OnePressRoofsTheSelectedRectangle) {
  {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
    ASSERT_EQ(t.activateResult, 0);
    t.Pump();
    EXPECT_TRUE(RoofFaces().empty()) << "a build before the press writes nothing";
    Press(t);
    t.End(1);
  }
  const std::vector<const memhost::Polygon*> faces = RoofFaces();
  ASSERT_EQ(faces.size(), 5u);
  int down = 0, triangles = 0;
  for (const memhost::Polygon* f : faces) {
    const std::vector<V3> c = hostfix::Corners(host, *f);
    V3 n(0, 0, 0);
    for (size_t i = 0; i < c.size(); ++i) n = n + V3::CrossRight(c[i], c[(i + 1) % c.size()]);
    if (n.y < 0) ++down;
    if (c.size() == 3) ++triangles;
  }
  EXPECT_EQ(down, 1);
  EXPECT_EQ(triangles, 2);
  EXPECT_NEAR(std::fabs(hostfix::Volume(host, faces)), 0.41667, 1e-5);
  EXPECT_EQ(host.PolygonOf(rectangle)->points.size(), 4u);
  EXPECT_EQ(RoofErrors(), 0);
}

// Each roof the solver cannot finish shows the roof error once, saying why, and leaves the layer
// as it was.
TEST_F(AutoRoofServer, UnfinishedRoofsWriteNothing) {
  struct Case {
    const char* what;
    unsigned long id;
    double value;
    const char* why;
  } cases[] = {{"one step", ID_STEPS, 1, "Too few cycles!"},
               {"upright", ID_SLOPE, kHalfTurn, "Slope out of range!"},
               {"flat", ID_SLOPE, 0, "Slope out of range!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    {
      memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
      ASSERT_EQ(t.activateResult, 0);
      if (c.id == ID_STEPS)
        t.Panel()->SetInt(c.id, int(c.value));
      else
        t.Panel()->SetFloat(c.id, c.value);
      Press(t);
      t.End(1);
    }
    EXPECT_TRUE(RoofFaces().empty());
    EXPECT_EQ(RoofErrors(c.why), 1);
  }
  // The stored settings go back to ones that build for the next test's sessions.
  memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
  t.Panel()->SetFloat(ID_SLOPE, 0.7853981633974483);
  t.Panel()->SetInt(ID_STEPS, 10000);
  t.End(0);
}

TEST_F(AutoRoofServer, PanelClampsAndAxisCodes) {
  memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  struct Slope {
    double in, stored;
  } slopes[] = {{2, kHalfTurn}, {-1, 0}, {0.5, 0.5}};
  for (const Slope& s : slopes) {
    EXPECT_EQ(p.SetFloat(ID_SLOPE, s.in), 2);
    EXPECT_EQ(p.GetFloat(ID_SLOPE), s.stored) << s.in;
  }
  for (int in : {0, -7}) {
    p.SetInt(ID_STEPS, in);
    EXPECT_EQ(p.GetInt(ID_STEPS), 1) << in;
  }
  struct Axis {
    int in, stored;
  } axes[] = {{6, 1}, {7, 1}, {-9, 1}, {100, 4}, {-3, 5}, {2, 2}};
  for (const Axis& a : axes) {
    p.SetInt(ID_GROUND, a.in);
    EXPECT_EQ(p.GetInt(ID_GROUND), a.stored) << a.in;
  }
  // A surface index out of range leaves the current surface as it was.
  const std::string before = host.surfaceBuf;
  p.SetInt(ID_SURFACE, 99);
  EXPECT_EQ(std::string(host.surfaceBuf), before);
  p.SetFloat(ID_SLOPE, 0.7853981633974483);
  p.SetInt(ID_STEPS, 10000);
  t.End(0);
}

TEST_F(AutoRoofServer, AlternatePressAsksForANewRoof) {
  memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
  ASSERT_EQ(t.activateResult, 0);
  const double eye[3] = {5, 4, 6}, target[3] = {1, 0, 0.5};
  t.view = memhost::View::Perspective(eye, target, 800);  // no view axis: the ground axis is Top
  const double q[3] = {1, 0, 0.5};
  t.Down(q, 8);
  EXPECT_EQ(t.Panel()->GetInt(ID_GROUND), 1);
  ASSERT_FALSE(t.tests.empty());
  EXPECT_NE(std::find(t.tests.begin(), t.tests.end(), 4), t.tests.end());
  t.Up(q, 8);
  t.End(1);
}

// Four walls closing a ring: a pyramid over the outer square at the walls' top, and a base over
// the ring only, the inner square left open.
TEST_F(AutoRoofServer, WallRingGetsAPyramidOverABaseWithTheCourtyardOpen) {
  host.SelectPolygon(rectangle, false);
  const double walls[4][4] = {{0, 0, 4, 0.2}, {0, 3.8, 4, 4}, {0, 0.2, 0.2, 3.8}, {3.8, 0.2, 4, 3.8}};
  for (const auto& w : walls) Box(V3(w[0], 0, w[1]), V3(w[2], 3, w[3]));
  const std::set<st_GCorePolygon*> before = Present();
  PressOnce();
  int triangles = 0;
  double base = 0;
  for (const memhost::Polygon* f : Added(before)) {
    const std::vector<V3> c = hostfix::Corners(host, *f);
    const V3 n = AreaNormal(host, *f);
    if (n.y < 0) {
      base += n.y;
      for (const V3& q : c) EXPECT_NEAR(q.y, 3, 1e-9);
      continue;
    }
    ++triangles;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](const V3& q) { return (q - V3(2, 5, 2)).Length() < 1e-6; }));
  }
  EXPECT_EQ(triangles, 4);
  EXPECT_NEAR(base, -2 * (16 - 3.6 * 3.6), 1e-6);
  EXPECT_EQ(RoofErrors(), 0);
}

// A star of 256 corners, alternately at r and 0.9 r, at sizes from a house to a stadium, seen
// whole: its edges all touch one circle, so every face closes at the centre at once. A closed
// roof of one face per edge over its base, never the roof error.
TEST_F(AutoRoofServer, StarOutlineRoofsAtEverySize) {
  host.SelectPolygon(rectangle, false);
  for (double r : {20.0, 50.0, 100.0, 128.0}) {
    SCOPED_TRACE(r);
    host.messages.clear();
    std::vector<st_GCoreVertex*> pts;
    for (int k = 0; k < 256; ++k) {
      const double a = 2 * M_PI * k / 256, rk = k % 2 ? 0.9 * r : r;
      pts.push_back(host.AddPoint(rk * std::cos(a), 0, -rk * std::sin(a)));
    }
    st_GCorePolygon* star = host.AddPolygon(LW_FACE, pts);
    host.SelectPolygon(star, true);
    const std::set<st_GCorePolygon*> before = Present();
    {
      memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
      ASSERT_EQ(t.activateResult, 0);
      t.view = memhost::View::Axis(1, r / 300);  // the star fills the view
      Press(t);
      t.End(1);
    }
    const std::vector<const memhost::Polygon*> faces = Added(before);
    EXPECT_EQ(RoofErrors(), 0);
    EXPECT_EQ(faces.size(), 257u);
    EXPECT_TRUE(hostfix::Closed(faces, &host, 1e-9 * r));
    for (const memhost::Polygon* f : faces) host.SelectPolygon(f->id, false);
    host.SelectPolygon(star, false);
  }
}

// What a roof shows: its faces rising over the base, the volume under them, its top above the
// base, the base's area facing down, and whether faces and base close one shell.
struct RoofSeen {
  int faces = 0, errors = 0;
  double under = 0, top = 0, base = 0;
  bool closed = false;
};

// A face listing in the host: its points, and the loop through them, a point passed more than once
// where the face comes back to it.
struct HostFace {
  std::string name;
  std::vector<V3> points;
  std::vector<int> loop;
};

// Faces listed from every start corner, both ways round, on the ground and at map coordinates, get
// the roof of the face they show: a corner listed twice (the same point again), holes touching the
// outline or each other at a point (courtyards: the roof rises over the outline), a hole along the
// outline (a notch: the roof of the L it leaves), a hole across the face (two roofs), one loop
// meeting itself (two roofs), a bridge out and back to a hole, a spike out or in (no roof of its
// own). A hole crossing the outline has no roof and says why.
TEST_F(AutoRoofServer, FacesRoofAsTheyShow) {
  host.SelectPolygon(rectangle, false);
  int layer = 2;
  // The roof over the faces, each selected in a layer of its own, the press at the first point.
  auto roof = [&](const std::vector<HostFace>& faces) {
    host.SetLayers(layer, {layer});
    host.messages.clear();
    std::set<st_GCorePolygon*> given;
    for (const HostFace& f : faces) {
      std::vector<st_GCoreVertex*> ids, loop;
      for (const V3& q : f.points) ids.push_back(host.AddPoint(q.x, q.y, q.z));
      for (int i : f.loop) loop.push_back(ids[size_t(i)]);
      st_GCorePolygon* id = host.AddPolygon(LW_FACE, loop);
      host.SelectPolygon(id, true);
      given.insert(id);
    }
    const V3 at = faces[0].points[0];
    {
      memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
      EXPECT_EQ(t.activateResult, 0);
      const double q[3] = {at.x, at.y, at.z};
      t.Down(q);
      t.Up(q);
      t.End(1);
    }
    RoofSeen seen;
    std::vector<const memhost::Polygon*> built;
    for (const memhost::Polygon* f : host.LivePolygons(layer - 1)) {
      if (given.count(f->id)) continue;
      built.push_back(f);
      std::vector<V3> c = hostfix::Corners(host, *f);
      for (V3& q : c) q = q - at;
      V3 n(0, 0, 0);
      for (size_t i = 1; i + 1 < c.size(); ++i) n = n + V3::CrossRight(c[i] - c[0], c[i + 1] - c[0]);
      if (n.y < 0) {
        seen.base -= n.y / 2;
        continue;
      }
      ++seen.faces;
      for (size_t i = 1; i + 1 < c.size(); ++i)
        seen.under += V3::CrossRight(c[i] - c[0], c[i + 1] - c[0]).y / 2 * (c[0].y + c[i].y + c[i + 1].y) / 3;
      for (const V3& q : c) seen.top = std::max(seen.top, q.y);
    }
    seen.closed = hostfix::Closed(built);
    seen.errors = RoofErrors("Outline crosses itself!");
    ++layer;
    return seen;
  };
  // A loop of the plane's positions as a face, a place met again as the same point.
  auto face = [](const std::string& name, const std::vector<V3>& pts) {
    HostFace f{name, {}, {}};
    for (const V3& q : pts) {
      const auto was = std::find(f.points.begin(), f.points.end(), q);
      f.loop.push_back(int(was - f.points.begin()));
      if (was == f.points.end()) f.points.push_back(q);
    }
    return f;
  };
  using P2s = std::vector<polyfix::P2>;
  const P2s square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  struct Case {
    const char* name;  // a touching case, or the U with its convex corners twice
    std::vector<P2s> shows;  // the outlines whose roof it shows; none: the roof error
  };
  const Case cases[] = {
      {"U", {polyfix::UShape()}},
      {"corner_on_corner", {square}},
      {"corner_on_corner_square", {{{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}, {0.5, 0.5}}}},
      {"two_holes_share_a_corner", {square}},
      {"two_holes_share_a_corner_b", {square}},
      {"two_holes_share_an_edge", {square}},
      {"hole_splits_face", {{{0, 0}, {0.25, 0}, {0.25, 1}, {0, 1}}, {{0.75, 0}, {1, 0}, {1, 1}, {0.75, 1}}}},
      {"hole_touches_two_edges", {square}},
      {"two_squares_one_loop", {square, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
      {"hole_lobe_one_loop", {square}},
      {"keyhole_square", {square}},
      {"square_with_spike", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}},
      {"square_with_inward_spike", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}},
      {"nested_holes", {square}},
      {"hole_crossing_inside_box", {}},
  };
  for (const polyfix::Plane& plane : {polyfix::kGroundPlane, polyfix::kMapPlane})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + plane.name);
      std::vector<HostFace> shows;
      for (const P2s& o : c.shows) {
        std::vector<V3> pts;
        for (const polyfix::P2& q : o) pts.push_back(plane.At(q));
        shows.push_back(face("shown", pts));
      }
      RoofSeen want;
      if (!shows.empty()) {
        want = roof(shows);
        ASSERT_EQ(want.errors, 0);
        ASSERT_GT(want.faces, 3);
      }
      std::vector<HostFace> listings;
      const bool u = std::string(c.name) == "U";
      if (u) {
        const polyfix::Outline twice{"U, every convex corner twice",
                                     polyfix::WithRepeats(polyfix::UShape(), {2, 2, 2, 2, 1, 1, 2, 2})};
        for (const polyfix::Listing& l : polyfix::EveryListing(twice, {plane})) listings.push_back(face(l.name, l.pts));
      } else {
        const polyfix::Loops& loops = laidloops::Touching().at(c.name);
        for (bool reversed : {false, true})
          for (int start = 0; start < int(loops[0].size()); ++start) {
            const laidloops::Keyhole k = laidloops::MakeKeyhole(loops, start, reversed, plane);
            listings.push_back({laidloops::ListingName(c.name, plane, start, reversed), k.points, k.loop});
          }
      }
      double area = 0;
      for (const laidloops::FaceCase& fc : laidloops::FaceCases())
        if (fc.name == std::string(c.name)) area = fc.area;
      for (const HostFace& l : listings) {
        SCOPED_TRACE(l.name);
        const RoofSeen seen = roof({l});
        if (shows.empty()) {
          EXPECT_EQ(seen.errors, 1);
          EXPECT_EQ(seen.faces + seen.base, 0);
          continue;
        }
        EXPECT_EQ(seen.errors, 0);
        EXPECT_EQ(seen.faces, want.faces);
        EXPECT_NEAR(seen.under, want.under, 1e-9);
        EXPECT_NEAR(seen.top, want.top, 1e-9);
        // A courtyard is left out of the base alone: the shell stays open round it.
        EXPECT_NEAR(seen.base, u ? want.base : area, 1e-9);
        EXPECT_EQ(seen.closed, u || std::fabs(area - want.base) < 1e-9);
      }
    }
}

TEST_F(AutoRoofServer, FrontGroundBuildsAtTheLargestZ) {
  host.SelectPolygon(rectangle, false);
  Box(V3(0, 0, 0), V3(2, 1, 3));
  const std::set<st_GCorePolygon*> before = Present();
  {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
    ASSERT_EQ(t.activateResult, 0);
    Press(t);
    EXPECT_EQ(t.Panel()->SetInt(ID_GROUND, 2), 2);
    t.Pump();
    t.End(1);
  }
  const std::vector<const memhost::Polygon*> faces = Added(before);
  ASSERT_EQ(faces.size(), 5u);
  int base = 0;
  double top = 0;
  for (const memhost::Polygon* f : faces) {
    const V3 n = AreaNormal(host, *f);
    if (n.z < 0) ++base;
    for (const V3& q : hostfix::Corners(host, *f)) {
      EXPECT_GT(q.z, 3 - 1e-9);
      top = std::max(top, q.z);
    }
  }
  EXPECT_EQ(base, 1);
  EXPECT_NEAR(top, 3.5, 1e-9);
}

// The settings saved at the tool's end, not the ones in memory, are what the next activation shows.
TEST_F(AutoRoofServer, SlopeAndCyclesComeBackAtTheNextActivation) {
  {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
    ASSERT_EQ(t.activateResult, 0);
    t.Panel()->SetFloat(ID_SLOPE, 0.6);
    t.Panel()->SetInt(ID_STEPS, 42);
    t.End(0);
  }
  int scratch = 0;
  const int data = Opt::StatTagFind910("AutoRoof", scratch);
  ASSERT_NE(g_opt.object, nullptr);
  ASSERT_GE(data, 0);
  TagValueAs<IntCell>(*TagValueAs<AutoRoofObjOpt>(*g_opt.object, data), AutoRoofObjOpt::TAG_MAX_ITER)->value = 5;
  TagValueAs<DblCell>(*TagValueAs<RoofOpt>(*g_opt.object, Opt::TAG_ROOF), RoofOpt::TAG_SIDE_SLOPE)->value = 0.1;
  memhost::ToolSession t(host, module, "MENU_KELBO2018_AutoRoof");
  ASSERT_EQ(t.activateResult, 0);
  EXPECT_EQ(t.Panel()->GetFloat(ID_SLOPE), 0.6);
  EXPECT_EQ(t.Panel()->GetInt(ID_STEPS), 42);
  t.Panel()->SetFloat(ID_SLOPE, 0.7853981633974483);
  t.Panel()->SetInt(ID_STEPS, 10000);
  t.End(0);
}

}  // namespace auto_roof_tool_test
