// The "Terrain Patch" server in the stand-in host: nothing before the activation event, one
// fitted patch after it, and the panel's values.
#include "tools/edit/TerrainPatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cells/Tag.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "nurbs/edits/TerrainPatchNurbs.h"
#include "options/Opt.h"
#include "support/HomeFiles.h"
#include "tools/edit/ProfileServer.h"

namespace terrain_patch_test {

// With C linkage this names the one global module descriptor, although it is declared inside a
// namespace.
extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

constexpr const char* kServer = "MENU_KELBO2018_Terrain Patch";

class TerrainServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1}, {});
    // A bowl of 5 x 5 points over [-2, 2]^2, y = (x^2 + z^2) / 8.
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        // Shifts the indices 0 to 4 to the range -2 to 2. The corner i = j = 0 becomes (-2, 1, -2)
        // and the middle point (0, 0, 0), so the bowl's box is 0 to 1 in y.
        const double x = i - 2.0, z = j - 2.0;
        host.AddPoint(x, (x * x + z * z) / 8, z);
      }
  }
  // Fails a test whose own checks held if the host recorded a failure during it.
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  size_t Count(uint32_t type) {
    size_t n = 0;
    // The comparison adds 1 for a polygon of the wanted type and 0 otherwise.
    for (const memhost::Polygon* p : host.LivePolygons(0)) n += p->type == type;
    return n;
  }
  // The last surface in the host's own order, or null when the layer has none.
  const memhost::Polygon* LastSurface() {
    const memhost::Polygon* last = nullptr;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == HS_WSUR) last = p;
    return last;
  }
  // Points mode in the top view, counts 3 x 3.
  void Start(memhost::ToolSession& t) {
    // A failed ASSERT leaves this helper alone; the calling test runs on after it.
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* p = t.Panel();
    ASSERT_NE(p, nullptr);
    p->SetInt(TERRAIN_MODE, 0);
    p->SetInt(TERRAIN_COUNT_U, 3);
    p->SetInt(TERRAIN_COUNT_V, 3);
    p->SetInt(TERRAIN_GROUND, 1);
  }
};

}  // namespace

TEST_F(TerrainServer, BuildsOnlyAfterTheActivationEventAndRemovesNothing) {
  // The last argument holds back the activation event, which the test sends itself with Event(2)
  // further down.
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  Start(t);
  // The panel values are already set here, so this pump shows that changed settings do not build a
  // patch before the event.
  t.Pump();
  EXPECT_EQ(host.LivePolygons(0).size(), 0u);
  EXPECT_EQ(TerrainPatch_lw_plugin.tool.object, nullptr);
  t.Event(2);
  t.Pump();
  EXPECT_EQ(Count(HS_WSUR), 1u);
  ASSERT_NE(LastSurface(), nullptr);
  // Counts of 3 x 3 give 9 control points. They are added to the 25 points of the bowl, which stay
  // in the layer.
  EXPECT_EQ(LastSurface()->points.size(), 9u);
  EXPECT_EQ(host.LivePoints(0).size(), 25u + 9u);
  ASSERT_NE(TerrainPatch_lw_plugin.tool.object, nullptr);
  EXPECT_EQ(TerrainPatch_lw_plugin.tool.object->PickMask(), 0u);
  t.End(1);
}

TEST_F(TerrainServer, PanelValuesAreKeptInRange) {
  memhost::ToolSession t(host, module, kServer);
  Start(t);
  memhost::XPanel& p = *t.Panel();
  struct Case {
    unsigned long id;
    int set, read;
  };
  // The counts are held at a minimum of 2, so 0 and 1 both read back as 2, while the mode wraps
  // around its two values: -1 becomes 1 and 2 becomes 0.
  for (const Case& c : {Case{TERRAIN_COUNT_U, 0, 2}, Case{TERRAIN_COUNT_V, 1, 2}, Case{TERRAIN_COUNT_U, 5, 5},
                        Case{TERRAIN_MODE, -1, 1}, Case{TERRAIN_MODE, 2, 0}, Case{TERRAIN_SHOW_ISO, 1, 1}}) {
    EXPECT_EQ(p.SetInt(c.id, c.set), HS_XPRC_DRAW);
    EXPECT_EQ(p.GetInt(c.id), c.read) << c.id << " " << c.set;
  }
  int v = 1;
  // An id the panel does not handle: setting it answers 0 and reading it answers null.
  EXPECT_EQ(SetTerrainPatch(&TerrainPatch_lw_plugin, 0x8015, &v), 0);
  EXPECT_EQ(GetTerrainPatch(&TerrainPatch_lw_plugin, 0x8015), nullptr);

  host.AddSurface("A");
  host.AddSurface("B");
  host.AddSurface("C");
  // The panel value is an index into the host's surface list, counted from 0, so 2 picks the third
  // name.
  p.SetInt(TERRAIN_SURFACE, 2);
  EXPECT_STREQ(host.surfaceBuf, "C");
  EXPECT_EQ(p.GetInt(TERRAIN_SURFACE), 2);
  // A name of 2000 letters is cut to 1023 characters, with the terminator after them.
  const std::string longName(2000, 'x');
  host.AddSurface(longName.c_str());
  p.SetInt(TERRAIN_SURFACE, 3);
  EXPECT_EQ(std::strlen(host.surfaceBuf), 1023u);

  // The sketch colour is saved at once, without a rebuild.
  homefiles::Clear(host.home);
  p.SetInt(TERRAIN_SKETCH_COLOR, 4);
  EXPECT_EQ(p.GetInt(TERRAIN_SKETCH_COLOR), 4);
  // The folder was emptied just before the colour was set, so a file found here was written by
  // that call.
  EXPECT_GT(homefiles::Count(host.home), 0);
  t.End(0);
}

TEST_F(TerrainServer, AGroundViewportChangeRebuildsInTheNewView) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  Start(t);
  t.Event(2);
  t.Pump();
  const auto* top = static_cast<const TerrainPatchNurbs<double>*>(TerrainPatch_lw_plugin.drawn.object);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->elems.count, 1);
  const auto& s0 = static_cast<const BezierSurface<double>&>(*top->elems.items[0]);
  // In the top view the grid starts at the low x and low z corner of the bowl.
  EXPECT_NEAR(s0.grid[0][0].pos.x, -2, 1e-12);
  EXPECT_NEAR(s0.grid[0][0].pos.z, -2, 1e-12);
  // Front: the grid starts at the far right and the bottom of the box.
  t.Panel()->SetInt(TERRAIN_GROUND, 2);
  t.Pump();
  const auto* front = static_cast<const TerrainPatchNurbs<double>*>(TerrainPatch_lw_plugin.drawn.object);
  // The rebuild puts a new object in drawn. The earlier pointer is compared by address and not
  // read again.
  ASSERT_NE(front, top);
  ASSERT_EQ(front->elems.count, 1);
  const auto& s1 = static_cast<const BezierSurface<double>&>(*front->elems.items[0]);
  EXPECT_NEAR(s1.grid[0][0].pos.x, 2, 1e-12);
  EXPECT_NEAR(s1.grid[0][0].pos.y, 0, 1e-12);
  // The rebuild takes the earlier patch back: one patch, the new one.
  EXPECT_EQ(Count(HS_WSUR), 1u);

  // A damaged ground axis of -9 wraps to the free view 7: nothing is written.
  *ProfileGroundTag()->IntDirt() = -9;
  t.Pump();
  // The earlier patch is taken back even though the new build has nothing to put in its place;
  // drawn then holds an object without elements.
  EXPECT_EQ(Count(HS_WSUR), 0u);
  EXPECT_EQ(static_cast<const TerrainPatchNurbs<double>*>(TerrainPatch_lw_plugin.drawn.object)->elems.count, 0);
  t.End(0);
}

}  // namespace terrain_patch_test
