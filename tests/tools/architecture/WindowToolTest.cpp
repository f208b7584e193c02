// The window tool server driven by the stand-in host: a rectangle drawn on the front face of a
// selected box wall writes the window's frame and glass and drills the wall, by drill mode and
// geometry type; the panel's folds, clamps and conditions; the outer frame linked both ways to
// the rectangle's edge switches.
#include "tools/architecture/WindowTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "host/LwElements.h"
#include "hostsdk/globals.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "support/HostBox.h"
#include "support/HostFaces.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/architecture/WindowOpt.h"
#include "tools/construction/RectCorn.h"
#include "tools/construction/RectTool.h"
#include "view/UcsBut.h"

namespace window_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
using Faces = std::vector<const memhost::Polygon*>;
constexpr const char* kServer = "MENU_KELBO2018_WindowTool";

enum : unsigned long {
  ID_DRILL_MODE = 0x8000,
  ID_DRILL_DEPTH = 0x8001,
  ID_PRESET = 0x8010,
  ID_SIZE_PRESET = 0x8900,
  ID_GEOM = 0x8011,
  ID_SIDES = 0x8012,
  ID_GLASS_COLOR = 0x8014,
  ID_FRAME_COLOR = 0x8015,
  ID_H_COUNT = 0x8020,
  ID_V_COUNT = 0x8021,
  ID_TOP = 0x8022,
  ID_TOP_SLOPE = 0x8023,
  ID_OUT_FRAME = 0x8030,
  ID_OUT_FROM = 0x8033,
  ID_GLASS_THICK = 0x8044,
};

const V3 kFrom(1.5, 1.0, 0), kTo(2.5, 2.2, 0);

class WindowServer : public ::testing::Test {
 protected:
  memhost::Module module;
  std::unique_ptr<memhost::Host> host;
  std::vector<st_GCorePolygon*> wall;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    NewHost();
  }
  void TearDown() override { EXPECT_EQ(host->Failures(), ""); }
  // A fresh host with the box wall x 0..4, y 0..3, z -0.3..0, every face selected.
  void NewHost() {
    if (host) EXPECT_EQ(host->Failures(), "");
    host.reset();
    host = std::make_unique<memhost::Host>();
    host->SetLayers(1, {1});
    wall = hostfix::SeedSelectedBox(*host, V3(0, 0, -0.3), V3(4, 3, 0));
  }

  // One activation in the front view: "Polygons", the panel set by more, one rectangle, an end
  // that keeps.
  void Session(const std::function<void(memhost::ToolSession&)>& more, V3 from = kFrom, V3 to = kTo) {
    memhost::ToolSession t(*host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    t.view = memhost::View::Axis(2, 0.01);
    t.Panel()->SetInt(ID_GEOM, 1);
    more(t);
    const double a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    t.Down(a);
    t.Drag(b);
    t.Up(b);
    t.End(1);
  }

  Faces Named(const char* surface) {
    Faces out;
    for (const memhost::Polygon* p : host->LivePolygons(0))
      if (p->type == LW_FACE && p->surface && std::string(p->surface) == surface) out.push_back(p);
    return out;
  }
  Faces WallFaces() {
    Faces out;
    for (const memhost::Polygon* p : host->LivePolygons(0)) {
      const std::string s = p->surface ? p->surface : "";
      if (p->type == LW_FACE && s != "Window Glass" && s != "Window Frame") out.push_back(p);
    }
    return out;
  }
  std::pair<double, double> ZSpan(const Faces& faces) {
    double lo = 1e300, hi = -1e300;
    for (const memhost::Polygon* f : faces)
      for (const V3& p : hostfix::Corners(*host, *f)) {
        lo = std::min(lo, p.z);
        hi = std::max(hi, p.z);
      }
    return {lo, hi};
  }
  // Whether a ray along -Z at (x, y) meets a face of the set.
  bool RayMeets(const Faces& faces, double x, double y) {
    for (const memhost::Polygon* f : faces) {
      const std::vector<V3> p = hostfix::Corners(*host, *f);
      bool inside = false;
      for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
          inside = !inside;
      if (inside) return true;
    }
    return false;
  }
  bool WallUntouched() {
    for (st_GCorePolygon* id : wall)
      if (!host->PolygonOf(id) || !host->PolygonOf(id)->alive) return false;
    return true;
  }
  static st_WindowData& Rec(memhost::ToolSession& t) { return *static_cast<st_WindowData*>(t.record.instance); }
};

}  // namespace

TEST_F(WindowServer, DefaultsDrillTheWallAndWriteFrameAndGlass) {
  Session([](memhost::ToolSession&) {});
  const Faces walls = WallFaces();
  EXPECT_TRUE(hostfix::Closed(walls)) << host->Dump();
  EXPECT_NEAR(hostfix::Volume(*host, walls), 3.6 - 1.0 * 1.2 * 0.3, 1e-9);
  EXPECT_FALSE(RayMeets(walls, 2, 1.6)) << "the opening goes through";
  EXPECT_TRUE(RayMeets(walls, 1, 1.6)) << "beside the opening the wall stays";
  for (int side = 0; side < 4; ++side)
    EXPECT_TRUE(host->PolygonOf(wall[size_t(side)])->alive) << "the faces the opening misses keep their ids";

  const Faces frame = Named("Window Frame"), glass = Named("Window Glass");
  EXPECT_TRUE(hostfix::Closed(frame));
  EXPECT_NEAR(std::fabs(hostfix::Volume(*host, frame)), (1.2 - 0.84 * 1.04) * 0.08, 1e-9);
  EXPECT_EQ(ZSpan(frame), std::make_pair(-0.08, 0.0));
  EXPECT_TRUE(hostfix::Closed(glass));
  EXPECT_NEAR(std::fabs(hostfix::Volume(*host, glass)), 0.84 * 1.04 * 0.004, 1e-12);
  const auto [lo, hi] = ZSpan(glass);
  EXPECT_NEAR(lo, -0.042, 1e-12);
  EXPECT_NEAR(hi, -0.038, 1e-12);
  for (const memhost::Polygon* p : host->LivePolygons(0)) EXPECT_EQ(p->type, LW_FACE);
}

TEST_F(WindowServer, DrillByModeTypeAndPlace) {
  struct Case {
    const char* name;
    std::function<void(memhost::ToolSession&)> more;
    V3 from, to;
    double wallVolume;
    bool framed;  // a "Window Frame" face was written
  };
  const V3 far0(10, 1, 0), far1(11, 2.2, 0);
  const std::vector<Case> cases = {
      {"Nurbs", [](memhost::ToolSession& t) { t.Panel()->SetInt(ID_GEOM, 2); }, kFrom, kTo, 3.24, false},
      {"Off", [](memhost::ToolSession& t) { t.Panel()->SetInt(ID_DRILL_MODE, 0); }, kFrom, kTo, 3.6, true},
      {"User 0",
       [](memhost::ToolSession& t) {
         t.Panel()->SetInt(ID_DRILL_MODE, 2);
         t.Panel()->SetFloat(ID_DRILL_DEPTH, 0);
       },
       kFrom, kTo, 3.6, true},
      {"User 0.1",
       [](memhost::ToolSession& t) {
         t.Panel()->SetInt(ID_DRILL_MODE, 2);
         t.Panel()->SetFloat(ID_DRILL_DEPTH, 0.1);
       },
       kFrom, kTo, 3.6 - 1.2 * 0.11, true},
      {"empty space", [](memhost::ToolSession&) {}, far0, far1, 3.6, true},
      {"Curves", [](memhost::ToolSession& t) { t.Panel()->SetInt(ID_GEOM, 0); }, kFrom, kTo, 3.6, false},
  };
  for (const Case& c : cases) {
    NewHost();
    Session(c.more, c.from, c.to);
    const Faces walls = WallFaces();
    EXPECT_TRUE(hostfix::Closed(walls)) << c.name;
    EXPECT_NEAR(hostfix::Volume(*host, walls), c.wallVolume, 1e-9) << c.name;
    EXPECT_EQ(WallUntouched(), c.wallVolume == 3.6) << c.name;
    EXPECT_EQ(!Named("Window Frame").empty(), c.framed) << c.name;
  }
  // The curves window writes curves only.
  int curves = 0;
  for (const memhost::Polygon* p : host->LivePolygons(0)) curves += p->type != LW_FACE;
  EXPECT_GT(curves, 0);
}

namespace {

// A ring of walls 0.3 thick and 3 high around the square x 0..6, z -6..0 moved by z0 along z,
// every face selected: the far wall stands straight behind the front one.
std::vector<st_GCorePolygon*> SeedSelectedRing(memhost::Host& host, double z0) {
  const double outer[4][2] = {{0, 0}, {6, 0}, {6, -6}, {0, -6}};
  const double inner[4][2] = {{0.3, -0.3}, {5.7, -0.3}, {5.7, -5.7}, {0.3, -5.7}};
  st_GCoreVertex* o[4][2];
  st_GCoreVertex* in[4][2];
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < 2; ++y) {
      o[k][y] = host.AddPoint(outer[k][0], 3.0 * y, outer[k][1] + z0);
      in[k][y] = host.AddPoint(inner[k][0], 3.0 * y, inner[k][1] + z0);
    }
  std::vector<st_GCorePolygon*> out;
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    for (const std::vector<st_GCoreVertex*>& f :
         {std::vector{o[k][0], o[n][0], o[n][1], o[k][1]}, std::vector{in[n][0], in[k][0], in[k][1], in[n][1]},
          std::vector{o[k][1], o[n][1], in[n][1], in[k][1]}, std::vector{o[k][0], in[k][0], in[n][0], o[n][0]}}) {
      out.push_back(host.AddPolygon(LW_FACE, f));
      host.SelectPolygon(out.back(), true);
    }
  }
  return out;
}

}  // namespace

TEST_F(WindowServer, OpeningsDrillOnlyTheWallTheyLieOn) {
  struct Opening {
    V3 from, to;
  };
  struct Case {
    const char* name;
    bool ring;
    double z0;                      // where the wall's front face lies; the openings lie at z 0
    std::vector<Opening> openings;  // each in a session of its own
    int drilled;                    // the first openings that go through the wall
  };
  const Opening a{V3(0.8, 0.9, 0), V3(2.0, 2.1, 0)}, b{V3(2.8, 0.9, 0), V3(4.0, 2.1, 0)},
      door{V3(4.6, 0, 0), V3(5.5, 2.1, 0)};
  const std::vector<Case> cases = {
      {"box, one", false, 0, {{kFrom, kTo}}, 1},
      {"box, two", false, 0, {{kFrom, kTo}, {V3(3, 1, 0), V3(3.6, 2.2, 0)}}, 2},
      {"ring, one", true, 0, {a}, 1},
      {"ring, three", true, 0, {a, b, door}, 3},
      {"ring 1 behind the openings", true, -1, {a, door}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host->Failures(), "");
    host.reset();
    host = std::make_unique<memhost::Host>();
    host->SetLayers(1, {1});
    const std::vector<st_GCorePolygon*> seeded =
        c.ring ? SeedSelectedRing(*host, c.z0) : hostfix::SeedSelectedBox(*host, V3(0, 0, -0.3), V3(4, 3, 0));
    const double whole = c.ring ? (36 - 5.4 * 5.4) * 3 : 3.6;
    // Only the faces of the wall the openings lie on may change.
    std::vector<st_GCorePolygon*> kept;
    for (st_GCorePolygon* id : seeded)
      if (c.drilled == 0 || ZSpan({host->PolygonOf(id)}).first < -0.3 - 1e-9) kept.push_back(id);
    for (const Opening& o : c.openings) Session([](memhost::ToolSession&) {}, o.from, o.to);

    for (st_GCorePolygon* id : kept)
      EXPECT_TRUE(host->PolygonOf(id) && host->PolygonOf(id)->alive) << c.name << ": a face no opening lies on changed";
    const Faces walls = WallFaces();
    EXPECT_TRUE(hostfix::Closed(walls)) << c.name << "\n" << host->Dump();
    double cut = 0;
    Faces front;
    for (const memhost::Polygon* p : walls)
      if (ZSpan({p}).first > c.z0 - 0.3 - 1e-9 && ZSpan({p}).second < c.z0 + 1e-9) front.push_back(p);
    for (size_t k = 0; k < c.openings.size(); ++k) {
      const Opening& o = c.openings[k];
      const bool through = int(k) < c.drilled;
      if (through) cut += (o.to.x - o.from.x) * (o.to.y - o.from.y) * 0.3;
      const double cx = (o.from.x + o.to.x) / 2, cy = (o.from.y + o.to.y) / 2;
      EXPECT_EQ(RayMeets(front, cx, cy), !through) << c.name << ", opening " << k;
      // The reveals: faces square to the wall whose corners all lie on the opening's outline.
      int reveals = 0;
      for (const memhost::Polygon* p : front) {
        const std::vector<V3> q = hostfix::Corners(*host, *p);
        const auto onOutline = [&](const V3& v) {
          const bool inX = v.x > o.from.x - 1e-9 && v.x < o.to.x + 1e-9;
          const bool inY = v.y > o.from.y - 1e-9 && v.y < o.to.y + 1e-9;
          return (inX && (std::fabs(v.y - o.from.y) < 1e-9 || std::fabs(v.y - o.to.y) < 1e-9)) ||
                 (inY && (std::fabs(v.x - o.from.x) < 1e-9 || std::fabs(v.x - o.to.x) < 1e-9));
        };
        const auto [lo, hi] = ZSpan({p});
        reveals += std::all_of(q.begin(), q.end(), onOutline) && hi - lo > 0.3 - 1e-9;
      }
      EXPECT_EQ(reveals, !through ? 0 : o.from.y == 0 ? 3 : 4) << c.name << ", opening " << k;
    }
    EXPECT_NEAR(hostfix::Volume(*host, walls), whole - cut, 1e-9) << c.name;
  }
}

TEST_F(WindowServer, APerspectiveViewStraightAtTheWallDrillsIt) {
  // The wall 8 m out along Z, seen from straight in front: the face under the mouse is the work
  // plane, not the plane through the origin that a front view would take.
  for (double eyeX : {2.0, 2.2}) {
    EXPECT_EQ(host->Failures(), "");
    host.reset();
    host = std::make_unique<memhost::Host>();
    host->SetLayers(1, {1});
    wall = hostfix::SeedSelectedBox(*host, V3(0, 0, 7.85), V3(4, 3, 8.15));
    const double eye[3] = {eyeX, 1.5, 14}, target[3] = {2, 1.5, 8.15};
    Session([&](memhost::ToolSession& t) { t.view = memhost::View::Perspective(eye, target, 800); },
            V3(1.5, 1, 8.15), V3(2.5, 2.2, 8.15));
    // Pressed through a perspective, the corners land on the face within a hair of the aim.
    EXPECT_NEAR(hostfix::Volume(*host, WallFaces()), 3.6 - 1.0 * 1.2 * 0.3, 1e-3) << eyeX;
    const auto [lo, hi] = ZSpan(Named("Window Frame"));
    EXPECT_NEAR(lo, 8.07, 1e-6) << eyeX;
    EXPECT_NEAR(hi, 8.15, 1e-6) << eyeX;
  }
}

TEST_F(WindowServer, PanelFoldsClampsAndConditions) {
  memhost::ToolSession t(*host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  struct Case {
    unsigned long id;
    int set;
    int stored;
  };
  for (const Case& c : {Case{ID_H_COUNT, 0, 1}, {ID_V_COUNT, -5, 1}, {ID_DRILL_MODE, -1, 2}, {ID_TOP, -1, 6},
                        {ID_OUT_FRAME, 1, 1}, {ID_OUT_FROM, -1, 1}, {ID_GEOM, 4, 1}}) {
    EXPECT_EQ(p.SetInt(c.id, c.set), 2) << std::hex << c.id;
    EXPECT_EQ(p.GetInt(c.id), c.stored) << std::hex << c.id;
  }
  // An arch on polygons shows the sides; stored at least 2 and without an upper bound.
  EXPECT_EQ(p.SetInt(ID_TOP, 2), 2);
  for (auto [set, stored] : {std::pair{1, 2}, {1000000000, 1000000000}}) {
    p.SetInt(ID_SIDES, set);
    EXPECT_EQ(p.GetInt(ID_SIDES), stored);
  }
  EXPECT_EQ(p.GetInt(ID_V_COUNT), std::nullopt) << "an arch of one row";
  for (auto [set, stored] : {std::pair{-0.5, 0.0}, {2.0, 1.5707963267948966}}) {
    p.SetFloat(ID_TOP_SLOPE, set);
    EXPECT_EQ(p.GetFloat(ID_TOP_SLOPE), stored);
  }
  p.SetFloat(ID_GLASS_THICK, -1);
  EXPECT_EQ(p.GetFloat(ID_GLASS_THICK), 0.0);
  EXPECT_EQ(p.GetInt(ID_PRESET), -1);
  EXPECT_EQ(p.GetInt(ID_SIZE_PRESET), -1);
  EXPECT_TRUE(p.Get3(ID_GLASS_COLOR).has_value()) << "build 2500";
  EXPECT_EQ(p.SetInt(ID_GEOM, 0), 2);
  EXPECT_EQ(p.GetInt(ID_SIDES), std::nullopt);
  EXPECT_FALSE(p.Get3(ID_GLASS_COLOR).has_value()) << "curves";
  EXPECT_EQ(p.SetInt(0x8fff, 1), 0);
  EXPECT_EQ(p.GetInt(0x8fff), std::nullopt);
}

TEST_F(WindowServer, ColoursBelongToOlderHosts) {
  host->productInfo = HS_PRODUCT_MAKE(15, 3, 2848);
  memhost::ToolSession t(*host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  EXPECT_FALSE(t.Panel()->Get3(ID_GLASS_COLOR).has_value());
  EXPECT_FALSE(t.Panel()->Get3(ID_FRAME_COLOR).has_value());
}

TEST_F(WindowServer, OuterFrameAndEdgeSwitchesFollowEachOther) {
  memhost::ToolSession t(*host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  RectCorn& corn = *Rec(t).tool->Corn();
  EXPECT_EQ(OptTagInt(&corn, RectCorn::TAG_ENABLED, 0), 1);
  WindowOpt& preset = *TagValueAs<WindowOpt>(*WindowToolOpt(), WindowObjOpt::TAG_PRESET);
  for (int v : {1, 0}) {
    t.Panel()->SetInt(ID_OUT_FRAME, v);
    ASSERT_NE(corn.LinkedTag(RectCorn::TAG_EDG), nullptr);
    EXPECT_EQ(corn.LinkedTag(RectCorn::TAG_EDG)->Int(), v);
    for (SSlave<UcsBut>* b : {&corn.leftEdgBut, &corn.rightEdgBut, &corn.upEdgBut, &corn.downEdgBut}) {
      ASSERT_NE(b->Obj(), nullptr);
      EXPECT_EQ(b->Obj()->shown, v == 1) << "the rectangle's edge switches follow at once";
    }
  }
  // The left edge switch of the rectangle is the preset's left side flag.
  Tag* left = corn.LinkedTag(RectCorn::TAG_LEFT_EDG);
  ASSERT_NE(left, nullptr);
  left->Dirty();
  *left->IntM() = 0;
  EXPECT_EQ(preset.TagInt(WindowOpt::TAG_OUT_FRAME_LEFT), 0);
  EXPECT_EQ(preset.TagInt(WindowOpt::TAG_OUT_FRAME_RIGHT), 1);
}

// Every session above ends through the server's own end; it leaves the record ready to test again.
TEST_F(WindowServer, TheHostEndsTheToolThroughEndWindow) {
  memhost::ToolSession t(*host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  EXPECT_EQ(t.record.end, &EndWindow);
  Rec(t).test = 0;
  EndWindow(t.record.instance, 0);
  EXPECT_EQ(Rec(t).test, 1);
  t.End(1);
}

TEST_F(WindowServer, OnlyVersionFourActivates) {
  for (int version : {3, 5}) {
    memhost::ToolSession t(*host, module, kServer, version);
    EXPECT_EQ(t.activateResult, 1) << version;
  }
}

TEST_F(WindowServer, HugeSidesPerSegmentAreHeld) {
  Session([](memhost::ToolSession& t) {
    t.Panel()->SetInt(ID_TOP, 2);
    t.Panel()->SetInt(ID_SIDES, 1000000000);
  });
  const Faces glass = Named("Window Glass");
  size_t most = 0;
  for (const memhost::Polygon* p : glass) most = std::max(most, p->points.size());
  // The arch's two segments at 1024 divisions each and the pane's three lines: a prism of that
  // cap, closed.
  EXPECT_EQ(most, 2u * 1024u + 3u);
  EXPECT_EQ(glass.size(), most + 2);
  EXPECT_TRUE(hostfix::Closed(glass));
}

}  // namespace window_tool_test
