// The rectangle stair server driven by the stand-in host: the stair a drag writes, rebuilds from
// typed values, the 2D outline, the presses that write nothing, and the panel's controls.
#include "tools/stairs/RectangleStairTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "tools/stairs/StairsOpt.h"
#include "tools/stairs/StepsOpt.h"

namespace rectangle_stair_tool_test {

// C linkage makes this declaration, although it sits in a namespace, refer to the one global
// symbol of that name. Without it the name would be a new namespaced variable and the link would
// fail.
extern "C" const st_ModuleDescriptor _mod_descrip;

using V3 = Vec3<double>;
constexpr const char* kServer = "MENU_KELBO2018_RectangleStairTool";

// Each test gets its own module and host. The host is declared after the module, so it is
// destroyed first. Tests open a ToolSession on the two, then check both the polygons in layer 0
// and the option cells that the panel writes.
class RectStairServer : public ::testing::Test {
 protected:
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host->SetLayers(1, {1});
  }
  // gtest runs this after the test body has returned, so the session is already gone and any
  // failure recorded while it closed is counted too.
  void TearDown() override { EXPECT_EQ(host->Failures(), ""); }

  // True picks the LW_FACE polygons, false all the others, which here are curves. The result is a
  // snapshot, so the tests call it again after each panel edit.
  std::vector<const memhost::Polygon*> Of(bool faces) {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host->LivePolygons(0))
      if ((p->type == LW_FACE) == faces) out.push_back(p);
    return out;
  }
  // Signed volume by the right-hand rule: positive when the faces point outward.
  double Volume() {
    double v = 0;
    for (const memhost::Polygon* f : Of(true)) {
      std::vector<V3> p;
      for (st_GCoreVertex* id : f->points) {
        const memhost::Point* q = host->PointOf(id);
        p.emplace_back(q->pos[0], q->pos[1], q->pos[2]);
      }
      // Fans each face from its first corner and adds the signed tetrahedra to the origin, p0 ·
      // (pi × pi+1) / 6. The sum is a true volume only for closed bodies; a quad adds two
      // tetrahedra.
      for (size_t i = 1; i + 1 < p.size(); ++i) v += p[0].Dot(V3::CrossRight(p[i], p[i + 1])) / 6;
    }
    return v;
  }
  static void Drag(memhost::ToolSession& t, V3 a, V3 b) {
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    t.Down(pa);
    t.Drag(pb);
    t.Up(pb);
  }
  // Returns the live option cell, so a test sees what a panel edit stored and can also write to it
  // directly. The lookup's second output, s, is not used.
  static StepsOpt& Steps() {
    int s = 0;
    return *static_cast<StepsOpt*>(Opt::OptTag(Opt::StatTagFind910("Steps", s))->value.object);
  }
  static StairsOpt& Stairs() {
    int s = 0;
    return *static_cast<StairsOpt*>(Opt::OptTag(Opt::StatTagFind910("Stairs", s))->value.object);
  }
};

TEST_F(RectStairServer, OtherVersionsRefuse) {
  for (int v : {3, 5}) {
    memhost::ToolSession t(*host, module, kServer, v);
    EXPECT_EQ(t.activateResult, 1) << v;
  }
  EXPECT_TRUE(host->LivePolygons(0).empty());
}

TEST_F(RectStairServer, DragWritesAnOutwardBoxStairAndTypedValuesRebuildIt) {
  memhost::ToolSession t(*host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  Drag(t, V3(0, 0, 0), V3(3, 0, 1));
  std::vector<const memhost::Polygon*> faces = Of(true);
  // The counts fit one closed body without holes: 150 quads have 300 edges, and 152 - 300 + 150 =
  // 2.
  EXPECT_EQ(host->LivePoints(0).size(), 152u);
  ASSERT_EQ(faces.size(), 150u);
  EXPECT_TRUE(Of(false).empty());
  // Each step is a column down to the ground, so the heights add up to 0.15 · (1 + ... + 10) =
  // 0.15 · 55. Times depth 0.3 and width 1, that is 2.475.
  EXPECT_NEAR(Volume(), 2.475, 1e-9);
  // Ten treads along +X, 0.3 deep, at 0.15 .. 1.5 up.
  std::vector<double> treads;
  for (const memhost::Polygon* f : faces) {
    EXPECT_EQ(f->points.size(), 4u);
    EXPECT_EQ(f->tags.count(LW_COLR), 0u);
    double y = host->PointOf(f->points[0])->pos[1];
    bool level = true;
    for (st_GCoreVertex* p : f->points) level = level && std::fabs(host->PointOf(p)->pos[1] - y) < 1e-9;
    // A face is a tread when all its corners share one height; the second condition drops the
    // level faces lying on the ground.
    if (level && y > 1e-9) treads.push_back(y);
  }
  std::sort(treads.begin(), treads.end());
  ASSERT_EQ(treads.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(treads[size_t(i)], 0.15 * (i + 1), 1e-9);
  memhost::XPanel& p = *t.Panel();
  EXPECT_NEAR(p.GetFloat(0x8036).value_or(0), 1.5, 1e-9) << "the height follows the steps";
  // The ten steps stay and share the new height, so the riser becomes 1.75 / 10 = 0.175. An
  // accepted edit answers 2 throughout these tests.
  EXPECT_EQ(p.SetFloat(0x8036, 1.75), 2);
  EXPECT_NEAR(Steps().Dbl(StepsOpt::TAG_STEP_HEIGHT), 0.175, 1e-12);
  EXPECT_NEAR(Volume(), 0.3 * 1 * 0.175 * 55, 1e-9);

  // Open steps with two beams 0.05 beyond the tread ends.
  EXPECT_EQ(p.SetInt(0x8001, 2), 2);
  EXPECT_EQ(p.SetInt(0x8018, 1), 2);
  EXPECT_EQ(p.SetInt(0x8019, 2), 2);
  EXPECT_EQ(p.SetFloat(0x8020, 0.05), 2);
  // Ten separate slabs of six faces each. The volume below takes each as 0.3 by 1 by 0.05, or 0.15
  // in all; that 0.05 is the slab's thickness, not the beam offset just typed.
  EXPECT_EQ(Of(true).size(), 60u);
  EXPECT_NEAR(Volume(), 10 * 0.3 * 1 * 0.05, 1e-9);
  ASSERT_EQ(Of(false).size(), 2u);
  // The set counts a repeated vertex once. Each beam has one station for each of the ten steps
  // plus its start on the base plane, which makes 11.
  for (const memhost::Polygon* c : Of(false))
    EXPECT_EQ(std::set<st_GCoreVertex*>(c->points.begin(), c->points.end()).size(), 11u);

  // "2D": the outline only, and the controls that need a solid answer nothing.
  EXPECT_EQ(p.SetInt(0x8035, 0), 2);
  EXPECT_TRUE(Of(true).empty());
  EXPECT_FALSE(Of(false).empty());
  for (unsigned long id : {0x8001ul, 0x8002ul, 0x8010ul, 0x8011ul, 0x8012ul, 0x8013ul, 0x8014ul, 0x8015ul, 0x8016ul,
                           0x8017ul, 0x8018ul, 0x8019ul, 0x8020ul, 0x8036ul})
    EXPECT_FALSE(p.Get(id).has_value()) << std::hex << id;
  for (unsigned long id : {0x8008ul, 0x8009ul, 0x8030ul, 0x8900ul, 0x8033ul, 0x8034ul, 0x8035ul, 0x8037ul, 0x8400ul,
                           0x8402ul})
    EXPECT_TRUE(p.Get(id).has_value()) << std::hex << id;
  // Puts the solid, the box type and the missing beams back before the session ends, because these
  // choices live in option cells found by static lookup, not in the session.
  p.SetInt(0x8035, 1);
  p.SetInt(0x8001, 0);
  p.SetInt(0x8018, 0);
  t.End(1);
  EXPECT_NEAR(static_cast<DblCell*>(Stairs().TagAt(StairsOpt::TAG_HEIGHT)->value.object)->value, 1.75, 1e-9)
      << "the stairs options keep the typed height";
}

// A click without movement writes no polygon. After that, autoPump is off, so the test itself
// calls the tool's test callback after an ALT press and expects 4.
TEST_F(RectStairServer, PressesThatWriteNothing) {
  memhost::ToolSession t(*host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  const double at[3] = {0, 0, 0};
  t.Down(at);
  t.Up(at);
  EXPECT_TRUE(host->LivePolygons(0).empty());
  t.autoPump = false;
  t.Down(at, HS_TOOLF_ALT);
  EXPECT_EQ(t.record.test(t.record.instance), 4);
  t.End(0);
}

TEST_F(RectStairServer, PanelFoldsChoicesAndCorrectsDistances) {
  host->AddSurface("A");
  host->AddSurface("B");
  host->AddSurface("C");
  // The buffer holds the current surface name, and the check near the end of the test compares it
  // again after an edit with a large index.
  std::snprintf(host->surfaceBuf, sizeof host->surfaceBuf, "%s", "A");
  memhost::ToolSession t(*host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  struct Case {
    unsigned long id;
    int v, stored;
  };
  // Values outside the list wrap round. 0x8001 has three choices, so 3 gives 0 and -4 gives -4 + 6
  // = 2; 0x8013 has five, so -1 gives 4. The last case must stay last, because it leaves the curve
  // rail on for the checks after the loop.
  for (const Case& c : {Case{0x8001, 3, 0}, Case{0x8001, -4, 2}, Case{0x8013, -1, 4}, Case{0x8013, 1, 1}}) {
    EXPECT_EQ(p.SetInt(c.id, c.v), 2) << std::hex << c.id;
    EXPECT_EQ(p.GetInt(c.id), c.stored) << std::hex << c.id << " " << c.v;
  }
  EXPECT_FALSE(p.Get(0x8016).has_value()) << "no lower edge for a curve rail";
  EXPECT_TRUE(p.Get(0x8015).has_value());
  p.SetInt(0x8013, 0);
  p.SetInt(0x8001, 2);
  // A negative depth is corrected to 0, while the offset typed next may be negative and keeps
  // -0.5.
  EXPECT_EQ(p.SetFloat(0x8008, -0.5), 2);
  EXPECT_EQ(Steps().Dbl(StepsOpt::TAG_STEP_DEPTH), 0);
  EXPECT_EQ(p.SetFloat(0x8012, -0.5), 2);
  EXPECT_EQ(Steps().Dbl(StepsOpt::TAG_STEP_OFFSET), -0.5);
  p.SetFloat(0x8008, 0.3);
  p.SetFloat(0x8012, 0);
  p.SetInt(0x8001, 0);

  // A typed riser height clears the automatic height and lets go of the depth handle.
  static_cast<BoolCell*>(Stairs().TagAt(StairsOpt::TAG_AUTO_HEIGHT)->value.object)->value = true;
  Drag(t, V3(0, 0, 0), V3(3, 0, 1));
  // Ten steps share 1.5, so the riser already stands at 0.15 and typing 0.15 next changes no
  // number. The automatic flag must still be down afterwards.
  EXPECT_EQ(p.SetFloat(0x8036, 1.5), 2);
  EXPECT_EQ(p.SetFloat(0x8010, 0.15), 2);
  EXPECT_FALSE(static_cast<BoolCell*>(Stairs().TagAt(StairsOpt::TAG_AUTO_HEIGHT)->value.object)->value);
  EXPECT_EQ(Steps().tool.Obj() != nullptr, true);

  EXPECT_EQ(p.SetInt(0x8402, 99), 2);
  EXPECT_STREQ(host->surfaceBuf, "A");
  EXPECT_FALSE(p.Get(0x8003).has_value());
  // A control that offers no value also refuses an edit, answering 0 instead of 2.
  EXPECT_EQ(p.SetInt(0x8003, 1), 0);
  t.End(0);
}

// Distance of p from the polyline through pts.
double OffPolyline(const V3& p, const std::vector<V3>& pts) {
  double best = 1e300;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const V3 ab = pts[i + 1] - pts[i];
    const double len2 = ab.Dot(ab);
    // A segment of zero length is measured from its start point, which avoids dividing by zero.
    // The clamp on the next line measures points beyond an end to that end.
    double t = len2 > 0 ? (p - pts[i]).Dot(ab) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    best = std::min(best, (p - (pts[i] + ab * t)).Length());
  }
  return best;
}

// "Preset" rails: each side's rail curve is written, and along it a round tube raised 0.9 and
// extended 0.1 past both ends.
TEST_F(RectStairServer, PresetRailsCarryARailingAlongEachRailCurve) {
  memhost::ToolSession t(*host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel& p = *t.Panel();
  EXPECT_EQ(p.SetInt(0x8013, 3), 2);
  Drag(t, V3(0, 0, 0), V3(3, 0, 1));
  // The rail curves start on the first tread, 0.15 up; the railing's own curves (its profile
  // and end rings) lie about the tube, 0.9 higher.
  std::vector<const memhost::Polygon*> curves;
  for (const memhost::Polygon* c : Of(false)) {
    bool low = false;
    // One low point is enough, since a rail curve starts at 0.15 but climbs well past 0.5. The
    // railing's own curves start near 0.15 + 0.9 = 1.05 and never come this low.
    for (st_GCoreVertex* id : c->points) low = low || host->PointOf(id)->pos[1] < 0.5;
    if (low) curves.push_back(c);
  }
  ASSERT_EQ(curves.size(), 2u) << "the two rail curves";
  // The tube's points: its surfaces' control points, whose circle stands up to 0.02·√2 off the
  // axis, and any faces.
  std::vector<V3> facePoints;
  for (const memhost::Polygon* f : host->LivePolygons(0))
    for (st_GCoreVertex* id : f->points) {
      if (std::find(curves.begin(), curves.end(), f) != curves.end()) continue;
      const memhost::Point* q = host->PointOf(id);
      facePoints.emplace_back(q->pos[0], q->pos[1], q->pos[2]);
    }
  for (const memhost::Polygon* c : curves) {
    std::vector<V3> axis;
    for (st_GCoreVertex* id : c->points) {
      const memhost::Point* q = host->PointOf(id);
      axis.emplace_back(q->pos[0], q->pos[1] + 0.9, q->pos[2]);
    }
    ASSERT_GE(axis.size(), 2u);
    // Both ends are worked out before either is inserted, since an insertion at the front would
    // change what axis[0] and axis[1] mean. Each lies 0.1 beyond its end, away from the
    // neighbouring point, which is why two points are required above.
    const V3 head = axis[0] + UnitVec(axis[0] - axis[1]) * 0.1;
    const V3 tail = axis.back() + UnitVec(axis.back() - axis[axis.size() - 2]) * 0.1;
    axis.insert(axis.begin(), head);
    axis.push_back(tail);
    int near = 0;
    double toHead = 1e9, toTail = 1e9;
    for (const V3& q : facePoints)
      if (OffPolyline(q, axis) < 0.03) {
        // The limit 0.03 sits just above 0.02·√2 ≈ 0.0283. Without the extension the closest
        // points would be about 0.1 from head and tail, so the two distance checks prove that the
        // tube reaches past the curve.
        ++near;
        toHead = std::min(toHead, (q - head).Length());
        toTail = std::min(toTail, (q - tail).Length());
      }
    EXPECT_GT(near, 0);
    EXPECT_LT(toHead, 0.03);
    EXPECT_LT(toTail, 0.03);
  }
  p.SetInt(0x8013, 0);
  t.End(0);
}

}  // namespace rectangle_stair_tool_test
