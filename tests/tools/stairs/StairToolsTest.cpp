// The line, arc, spiral and edge stair servers driven by the stand-in host: activation, the
// stair a drawn chain writes, the arc and spiral limits, and the edge stair's picks and edits.
#include "tools/stairs/StairServers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "cells/TagValue.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/construction/ArcTool.h"
#include "tools/construction/NetTool.h"
#include "tools/framework/SegTool.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

namespace stair_tools_test {

// C linkage makes this name the module's own descriptor even though it is declared inside a
// namespace.
extern "C" const st_ModuleDescriptor _mod_descrip;

using V3 = Vec3<double>;
// These names select the server that a ToolSession activates, so they must match the module's own
// entries exactly.
constexpr const char* kLine = "MENU_KELBO2018_LineStairTool";
constexpr const char* kArc = "MENU_KELBO2018_ArcStairTool";
constexpr const char* kSpiral = "MENU_KELBO2018_SpiralStairTool";
constexpr const char* kEdge = "MENU_KELBO2018_EdgToStair";

class StairTools : public ::testing::Test {
 protected:
  memhost::Module module;
  // Held by pointer because the edge stair's test replaces the host between its rounds.
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host->SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host->Failures(), ""); }

  // Leaves out everything that is not a plain face, so the difference to LivePolygons counts the
  // surfaces of other types.
  std::vector<const memhost::Polygon*> Faces() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host->LivePolygons(0))
      if (p->type == LW_FACE) out.push_back(p);
    return out;
  }
  V3 At(st_GCoreVertex* id) {
    const memhost::Point* q = host->PointOf(id);
    return V3(q->pos[0], q->pos[1], q->pos[2]);
  }
  // Signed volume by the right-hand rule: positive when the faces point outward.
  double Volume() {
    // Each face is fanned into triangles from its first point, and each triangle adds the signed
    // volume of its tetrahedron with the origin, a · (b × c) / 6. The sum is the enclosed volume
    // only if the skin is closed, so it is read together with Closed.
    double v = 0;
    for (const memhost::Polygon* f : Faces())
      for (size_t i = 1; i + 1 < f->points.size(); ++i)
        v += At(f->points[0]).Dot(V3::CrossRight(At(f->points[i]), At(f->points[i + 1]))) / 6;
    return v;
  }
  // Every edge between two positions is walked once each way: a closed, consistently turned skin.
  bool Closed() {
    using Key = std::tuple<long, long, long>;
    // Points are matched by position, rounded to a millionth, so separate points at the same place
    // count as one corner.
    const auto key = [](const V3& p) {
      return Key(std::lround(p.x * 1e6), std::lround(p.y * 1e6), std::lround(p.z * 1e6));
    };
    std::map<std::pair<Key, Key>, int> walks;
    for (const memhost::Polygon* f : Faces())
      for (size_t i = 0; i < f->points.size(); ++i)
        ++walks[{key(At(f->points[i])), key(At(f->points[(i + 1) % f->points.size()]))}];
    // A gap shows as an edge without its way back, and a face turned the wrong way as an edge
    // walked twice in one direction.
    for (const auto& [edge, n] : walks) {
      const auto back = walks.find({edge.second, edge.first});
      if (n != 1 || back == walks.end() || back->second != 1) return false;
    }
    // Having no faces at all does not count as closed.
    return !walks.empty();
  }
  // Takes all live points of the layer, so in the edge stair's test the two squares are included.
  BBox<double> Box() {
    BBox<double> b;
    b.SetAccumStart();
    for (const memhost::Point* p : host->LivePoints(0)) b.AddPnt(V3(p->pos[0], p->pos[1], p->pos[2]));
    return b;
  }
  // Press and release at one spot, so the tool sees a click and no drag.
  static void Click(memhost::ToolSession& t, V3 a) {
    const double p[3] = {a.x, a.y, a.z};
    t.Down(p);
    t.Up(p);
  }
  static StepsOpt& Steps() { return *StairOptCell<StepsOpt>("Steps"); }
  static StairsOpt& Stairs() { return *StairOptCell<StairsOpt>("Stairs"); }
};

// Activation returns 0 for version 4 and 1 for its neighbours 3 and 5, for each of the four
// servers.
TEST_F(StairTools, OnlyVersionFourActivates) {
  for (const char* server : {kLine, kArc, kSpiral, kEdge})
    for (int version : {3, 4, 5}) {
      memhost::ToolSession t(*host, module, server, version);
      EXPECT_EQ(t.activateResult, version == 4 ? 0 : 1) << server << " " << version;
      if (version == 4) {
        // The -1 stands in for an empty list, so a session that reported no test fails the check
        // instead of reading past the end.
        EXPECT_EQ(t.tests.empty() ? -1 : t.tests.front(), 1) << server;
        t.End(0);
      }
    }
  EXPECT_TRUE(host->LivePolygons(0).empty());
}

TEST_F(StairTools, LineStairIsAClosedFlightAlongTheChain) {
  memhost::ToolSession t(*host, module, kLine);
  ASSERT_EQ(t.activateResult, 0);
  Click(t, V3(0, 0, 0));
  Click(t, V3(3, 0, 0));
  ASSERT_FALSE(Faces().empty());
  EXPECT_TRUE(Closed());
  // Ten steps of 0.3 by 0.15 rise to 1.5 over a length of 3. Their heights add up to 0.15 * 55 =
  // 8.25, and times the tread 0.3 and the width 1 that is 2.475, the same as 3 * 0.15 * 11 / 2.
  EXPECT_NEAR(Volume(), 3 * 1 * 0.15 * 11 / 2.0, 1e-9);
  const BBox<double> b = Box();
  EXPECT_NEAR(b.min.x, 0, 1e-9);
  EXPECT_NEAR(b.max.x, 3, 1e-9);
  EXPECT_NEAR(b.max.y, 1.5, 1e-9);
  EXPECT_NEAR(b.min.z, 0, 1e-9);
  EXPECT_NEAR(b.max.z, 1, 1e-9) << "left of a chain running right in the top view (+z up the screen)";
  memhost::XPanel& p = *t.Panel();
  EXPECT_NEAR(p.GetFloat(0x8033).value_or(0), 1.5, 1e-9) << "the height follows the steps";

  // Another change rebuilds with the height from the risers.
  EXPECT_EQ(p.SetFloat(0x8031, 2), 2);
  EXPECT_NEAR(Box().max.y, 1.5, 1e-9);
  // Doubling the width doubles the volume to 4.95 while the height above stays at 1.5.
  EXPECT_NEAR(Volume(), 3 * 2 * 0.15 * 11 / 2.0, 1e-9);
  // The width is kept in the shared options, so it is set back to 1 for whatever runs next.
  EXPECT_EQ(p.SetFloat(0x8031, 1), 2);
  t.End(1);
  EXPECT_NEAR(static_cast<DblCell*>(Stairs().TagAt(StairsOpt::TAG_HEIGHT)->value.object)->value, 1.5, 1e-9)
      << "the options keep the stair's height";
}

// Three clicks draw the arc or the spiral about the origin; the angle is then typed.
TEST_F(StairTools, ArcAndSpiralAngleLimits) {
  struct Case {
    const char* server;
    unsigned long angleId;
    double angle;
    bool writes;
  };
  // The arc builds nothing within 0.001 of zero, that value included, nor at 0.001 short of a full
  // turn (2π - 0.001 = 6.28218...), while 0.0011 and 6.28 do build. The spiral refuses only 0
  // here. Negative angles turn the other way and must still give outward faces.
  const Case cases[] = {
      {kArc, 0x8037, 0.001, false},  {kArc, 0x8037, -0.001, false}, {kArc, 0x8037, 0.0011, true},
      {kArc, 0x8037, 6.282185307179586, false}, {kArc, 0x8037, 6.28, true}, {kArc, 0x8037, -1.5, true},
      {kSpiral, 0x8033, 0, false},   {kSpiral, 0x8033, 1.5, true},  {kSpiral, 0x8033, -1.5, true},
  };
  for (const Case& c : cases) {
    memhost::ToolSession t(*host, module, c.server);
    ASSERT_EQ(t.activateResult, 0);
    Click(t, V3(0, 0, 0));
    Click(t, V3(2, 0, 0));
    Click(t, V3(0, 0, 2));
    memhost::XPanel& p = *t.Panel();
    // The set returns 2 even for an angle that builds nothing; only the faces tell the difference.
    EXPECT_EQ(p.SetFloat(c.angleId, c.angle), 2);
    EXPECT_EQ(!Faces().empty(), c.writes) << c.server << " " << c.angle;
    if (c.writes) EXPECT_GT(Volume(), 0) << c.server << " " << c.angle << ": the faces point outward";
    t.End(0);
  }
}

TEST_F(StairTools, DraggedHeightStaysAndSurfacesFollowTheGeometryOption) {
  memhost::ToolSession t(*host, module, kArc);
  ASSERT_EQ(t.activateResult, 0);
  Click(t, V3(0, 0, 0));
  Click(t, V3(2, 0, 0));
  Click(t, V3(0, 0, 2));
  memhost::XPanel& p = *t.Panel();
  // The cast holds because the session was opened with the arc server.
  auto& d = *static_cast<st_ArcStairData*>(t.record.instance);
  ASSERT_NE(d.tool->depthHnd.object, nullptr);
  const double riser = Steps().Dbl(StepsOpt::TAG_STEP_HEIGHT);
  // The step count is taken from the built stair, as its height over the riser, so the test does
  // not depend on the option's value.
  const double steps = std::round(Box().max.y / riser);
  // The height handle held while the height changes, as a drag of it leaves the tool.
  d.tool->hnd = d.tool->depthHnd.object;
  // While the height handle is held, the typed height wins: the number of steps stays and the
  // riser becomes 2.1 / steps.
  EXPECT_EQ(p.SetFloat(0x8039, 2.1), 2);
  EXPECT_NEAR(Box().max.y, 2.1, 1e-9);
  EXPECT_NEAR(Steps().Dbl(StepsOpt::TAG_STEP_HEIGHT), 2.1 / steps, 1e-9);
  d.tool->hnd = static_cast<Hnd*>(nullptr);
  // Any other change: the height from the risers.
  EXPECT_EQ(p.SetFloat(0x8037, -1.5), 2);
  // With the handle released the height is again a whole number of risers, now of the adjusted
  // size. The count is taken from the result, so this checks the multiple and not a particular
  // number of steps.
  EXPECT_NEAR(Box().max.y, std::round(Box().max.y / (2.1 / steps)) * 2.1 / steps, 1e-9);

  const auto surfaces = [&] {
    return host->LivePolygons(0).size() - Faces().size();
  };
  EXPECT_EQ(surfaces(), 0u);
  *Opt::OptTag(Opt::TAG_POLYGONS_NURBS)->IntDirt() = 1;
  // The option was changed behind the panel's back, so an edit of the angle is what brings the
  // rebuild.
  EXPECT_EQ(p.SetFloat(0x8037, -1.4), 2);
  EXPECT_GT(surfaces(), 0u) << "NURBS surfaces written as such";
  *Opt::OptTag(Opt::TAG_POLYGONS_NURBS)->IntDirt() = 0;
  // The held height changed the riser in the shared options; the old value is written back into
  // its cell so that later tests start from it.
  Steps().TagAt(StepsOpt::TAG_STEP_HEIGHT)->Dirty();
  static_cast<DblCell*>(Steps().TagAt(StepsOpt::TAG_STEP_HEIGHT)->value.object)->value = riser;
  t.End(0);
}

// A height typed before the first click must survive the drawing and be built exactly, until a
// step height is typed and the height is counted from the risers again.
TEST_F(StairTools, HeightTypedBeforeDrawingIsBuiltOnClosedSteps) {
  struct Case {
    const char* server;
    unsigned long depthType, height;
    std::vector<V3> clicks;
  };
  const std::vector<Case> cases = {
      {kLine, 0x8032, 0x8033, {V3(0, 0, 0), V3(4, 0, 0)}},
      {kArc, 0x8038, 0x8039, {V3(0, 0, 0), V3(2, 0, 0), V3(0, 0, 2)}},
      {kSpiral, 0x8036, 0x8037, {V3(0, 0, 0), V3(2, 0, 0), V3(0, 0, 2)}},
  };
  // Read before the loop, because each case overwrites the step height and has to put it back.
  const double riser = Steps().Dbl(StepsOpt::TAG_STEP_HEIGHT);
  for (const Case& c : cases) {
    memhost::ToolSession t(*host, module, c.server);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel& p = *t.Panel();
    // The height control gives no value in 2D, so the depth type is switched to 3D before the
    // height is typed.
    EXPECT_EQ(p.SetInt(c.depthType, 1), 2);
    EXPECT_EQ(p.SetFloat(c.height, 2.7), 2);
    for (const V3& at : c.clicks) Click(t, at);
    ASSERT_FALSE(Faces().empty()) << c.server;
    EXPECT_NEAR(Box().max.y, 2.7, 1e-9) << c.server << ": the height typed first";
    EXPECT_NEAR(p.GetFloat(c.height).value_or(0), 2.7, 1e-9) << c.server;
    // "Box" steps: a closed stepped solid, side walls included, whatever the path's shape.
    EXPECT_TRUE(Closed()) << c.server;
    EXPECT_GT(Volume(), 0) << c.server;
    // A typed step height takes the height back.
    EXPECT_EQ(p.SetFloat(0x8010, 0.16), 2);
    // 2.7 is no multiple of 0.16 (it would take 16.875 risers), so a whole number here shows that
    // the typed height was dropped.
    const double top = Box().max.y;
    EXPECT_NEAR(top / 0.16, std::round(top / 0.16), 1e-9) << c.server;
    EXPECT_NEAR(p.GetFloat(c.height).value_or(0), top, 1e-9) << c.server;
    t.End(0);
    // Undone in each round, or the next server would start with the riser of 0.16.
    Steps().TagAt(StepsOpt::TAG_STEP_HEIGHT)->Dirty();
    static_cast<DblCell*>(Steps().TagAt(StepsOpt::TAG_STEP_HEIGHT)->value.object)->value = riser;
  }
}

// A radius of 2 with a scale of 0.5 ends at 1, so the points lie between 1 and 2 from the axis
// through the first click.
TEST_F(StairTools, SpiralEndRadiusIsRadiusTimesScale) {
  memhost::ToolSession t(*host, module, kSpiral);
  ASSERT_EQ(t.activateResult, 0);
  Click(t, V3(0, 0, 0));
  Click(t, V3(2, 0, 0));
  Click(t, V3(0, 0, 2));
  memhost::XPanel& p = *t.Panel();
  EXPECT_EQ(p.SetFloat(0x8034, 2), 2);
  EXPECT_EQ(p.SetFloat(0x8035, 0.5), 2);
  double lo = 1e9, hi = 0;
  for (const memhost::Point* q : host->LivePoints(0)) {
    // The axis stands along y, so the distance is taken in x and z and the height plays no part.
    const double r = std::hypot(q->pos[0], q->pos[2]);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  // Within the frozen curves' chords.
  EXPECT_NEAR(hi, 2, 0.01);
  EXPECT_NEAR(lo, 1, 0.01);
  t.End(0);
}

// Two flat squares, the second 1 higher and 1 further along z: the stair runs between their
// facing edges, picked from above.
class EdgeStairSession : public StairTools {
 protected:
  void SetUp() override {
    StairTools::SetUp();
    // The lower square spans z 0 to 1 at height 0 and the upper one z 2 to 3 at height 1, so the
    // facing edges lie at z 1 and z 2.
    for (double y : {0.0, 1.0}) {
      const double z = y * 2;
      std::vector<st_GCoreVertex*> q = {host->AddPoint(0, y, z, 0), host->AddPoint(1, y, z, 0),
                                        host->AddPoint(1, y, z + 1, 0), host->AddPoint(0, y, z + 1, 0)};
      host->AddPolygon(LW_FACE, q, 0);
    }
    // The count before any stair; whatever exceeds it was built by the tool.
    squares = host->LivePolygons(0).size();
  }
  size_t squares = 0;
  // The stored axis is nested one level down: the global options hold a cell whose first tag is
  // the value itself.
  static Tag* Axis() {
    HCell* pick = TagValueAs<HCell>(g_opt.object->Global()->TagAt(GlobalOpt::TAG_PICK_PORT_AXIS));
    return pick->TagAt(0);
  }
  static bool& StairsBool(int i) { return static_cast<BoolCell*>(Stairs().TagAt(i)->value.object)->value; }
};

// The stored ground axis of a free view or below -8 reads as the top view.
TEST_F(EdgeStairSession, AutomaticHeightAndOneStairAcrossRebuilds) {
  // All three values must lead to the same picks and the same stair: 1 is also the value put back
  // after each round, and -9 lies just below the limit of -8.
  for (int storedAxis : {1, 7, -9}) {
    {
      // The inner block ends the session before the host it runs on is replaced further down.
      memhost::ToolSession t(*host, module, kEdge);
      ASSERT_EQ(t.activateResult, 0);
      // After the activation's option load.
      *Axis()->IntDirt() = storedAxis;
      // Automatic on and forced off, so that a forced height found later must come from the second
      // pick.
      StairsBool(StairsOpt::TAG_AUTO_HEIGHT) = true;
      StairsBool(StairsOpt::TAG_FORCE_HEIGHT) = false;
      auto& d = *static_cast<st_EdgToStairData*>(t.record.instance);
      // The middle of the lower square's edge that faces the upper one.
      Click(t, V3(0.5, 0, 1));
      EXPECT_EQ(d.tool->zones.count, 1) << storedAxis;
      EXPECT_EQ(host->LivePolygons(0).size(), squares) << "one edge builds nothing";
      // Even though nothing is built yet, the pick has been reported as done with a selection of
      // 1.
      ASSERT_NE(t.pending, nullptr);
      EXPECT_TRUE(t.pending->doneCalled);
      EXPECT_EQ(t.pending->doneSel, 1);
      Click(t, V3(0.5, 1, 2));
      ASSERT_EQ(d.tool->zones.count, 2) << storedAxis;
      EXPECT_TRUE(StairsBool(StairsOpt::TAG_FORCE_HEIGHT));
      // The zone's height is the rise between the edges, 1 - 0. The second pick fills it in, as
      // nothing was typed.
      EXPECT_NEAR(CsTool::TagNumber(d.tool->zones.items[1]->TagAt(0)), 1, 1e-9);
      EXPECT_TRUE(t.pending->doneCalled);
      const size_t once = host->LivePolygons(0).size();
      EXPECT_GT(once, squares);
      EXPECT_NEAR(Box().max.y, 1, 1e-9) << storedAxis << ": the stair rises to the upper edge";
      // Switching to type 1 and back forces two rebuilds. The count must then equal the first one,
      // since a stair left behind would raise it.
      EXPECT_EQ(t.Panel()->SetInt(0x8001, 1), 2) << "a slab stair instead";
      EXPECT_EQ(host->LivePolygons(0).size() > squares, true);
      EXPECT_EQ(t.Panel()->SetInt(0x8001, 0), 2);
      EXPECT_EQ(host->LivePolygons(0).size(), once) << "a rebuild replaces the stair";
      t.End(1);
      EXPECT_EQ(host->LivePolygons(0).size(), once) << "kept";
      *Axis()->IntDirt() = 1;
      // The switches live in the shared options and would otherwise carry over into later tests.
      StairsBool(StairsOpt::TAG_AUTO_HEIGHT) = false;
      StairsBool(StairsOpt::TAG_FORCE_HEIGHT) = false;
    }
    // The old host goes first: a host made while another is current falls back to it when it goes.
    host.reset();
    host = std::make_unique<memhost::Host>();
    // The new host is empty, so the module is linked again, the squares are laid out anew and
    // their count is retaken.
    SetUp();
  }
}

}  // namespace stair_tools_test
