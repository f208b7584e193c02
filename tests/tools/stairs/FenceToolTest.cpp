// The fence server driven by the stand-in host: activation, the fence a two-point chain writes
// from a library in the host's home, terrain projection, shape instances and the kept scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/LayerFixture.h"
#include "host/LwElements.h"
#include "hostsdk/tool.h"
#include "memhost/Panels.h"
#include "options/Options.h"
#include "support/HostFaces.h"
#include "tools/architecture/LibraryToolFixture.h"
#include "tools/stairs/FenceServer.h"

namespace fence_tool_test {

using library_tool_fixture::V3;
constexpr const char* kServer = "MENU_KELBO2018_FenceTool";

// Drives the whole server through host sessions. The shapes lie in a library folder, and results
// are read from the polygons that the host holds after a session, where y points up.
class FenceTool : public library_tool_fixture::LibraryToolBase {
 protected:
  void SetUp() override {
    LibraryToolBase::SetUp();
    Shape3D column(el, e_LibType(6)), panel(el, e_LibType(5));
    shape_build::AddBox(column.polys, V3(0, 0, 0), V3(1, 1, 1), true);
    column.polys.CalcBox(column.box);
    column.dimension = V3(0.1, 2.0, 0.1);
    // Start, repeat and end of the panel. The middle pair has to agree with the patternRange set
    // below.
    for (const auto& [a, b] : {std::pair(0.0, 0.25), std::pair(0.25, 0.75), std::pair(0.75, 1.0)})
      shape_build::AddBox(panel.polys, V3(a, 0, 0), V3(b, 1, 1), true);
    panel.polys.CalcBox(panel.box);
    panel.dimension = V3(2, 0.8, 0.05);
    panel.patternRange = Vec2<double>(0.25, 0.75);
    ASSERT_TRUE(column.SaveFile(shape_build::ShapePath(root, 6, "col.s3d").c_str()));
    ASSERT_TRUE(panel.SaveFile(shape_build::ShapePath(root, 5, "pan.s3d").c_str()));
    // Comes last, so that both shape files exist when the library starts using the folder.
    UseRoot();
  }
  // The switches the panel turned on stay in the options the next test starts from.
  void TearDown() override {
    // Done before the base class tears down, while the options can still be reached; the pointer
    // is checked because they may not exist.
    if (OPTIONS* o = options.object) o->i2336 = o->i2040 = 0;
    LibraryToolBase::TearDown();
  }
  // Keeps faces and leaves out other polygon types, such as the LW_SHP3 ones that shape instances
  // are written as. The host's order is kept, and the terrain test depends on it.
  std::vector<const memhost::Polygon*> Faces() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == LW_FACE) out.push_back(p);
    return out;
  }
  // The faces written above the given height (the terrain quads lie below).
  double MinY(const std::vector<const memhost::Polygon*>& faces) {
    // An empty list gives 1e300, which can't pass for a real height in the comparisons below.
    double m = 1e300;
    for (const memhost::Polygon* f : faces)
      for (const V3& p : hostfix::Corners(host, *f)) m = std::min(m, p.y);
    return m;
  }
  void Fence(memhost::ToolSession& t, double y = 0) {
    Press(t, V3(0, y, 0));
    Press(t, V3(4, y, 0));
  }
  // A switch of the panel turned on.
  static void SwitchOn(memhost::ToolSession& t, unsigned long id) { ASSERT_EQ(t.Panel()->SetInt(id, 1), 2); }
};

TEST_F(FenceTool, OnlyVersionFourActivates) {
  // The versions on either side of the supported one are refused with 1. The session below gives
  // no version and uses the fixture's default, which is accepted with 0.
  for (int version : {3, 5}) {
    memhost::ToolSession t(host, module, kServer, version);
    EXPECT_EQ(t.activateResult, 1) << version;
  }
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  EXPECT_EQ(t.tests.empty() ? -1 : t.tests.front(), 1);
  EXPECT_EQ(t.funcs.up, nullptr);
  const double at[3] = {6, 0, 0};
  t.Down(at, HS_TOOLF_ALT);
  // The newest answer may be a 0 that follows the one of interest, in which case the answer before
  // it is taken.
  EXPECT_EQ(t.tests.back() == 0 ? t.tests.end()[-2] : t.tests.back(), 4) << "the alternate button";
  t.Up(at, HS_TOOLF_ALT);
  // Ending with 0 drops the work, so nothing is left in the host; the other tests end with 1 to
  // keep it.
  t.End(0);
  EXPECT_TRUE(host.LivePolygons(0).empty());
}

TEST_F(FenceTool, TwoPointsWriteClosedOutwardColumnsAndPanels) {
  {
    // The inner scope closes the session before the host's polygons are examined.
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    Fence(t);
    t.End(1);
  }
  const std::vector<const memhost::Polygon*> faces = Faces();
  // Seven boxes of six faces: 7 * 6 = 42.
  ASSERT_EQ(faces.size(), 42u) << "two columns and five panel boxes";
  EXPECT_TRUE(hostfix::Closed(faces));
  // Columns 2 * 0.012 = 0.024 plus panel 3.9 * 0.05 = 0.195 gives 0.219. A box turned inside out
  // would count as negative, so the sum checks the facing as well as the sizes.
  EXPECT_NEAR(hostfix::Volume(host, faces), 2 * 0.1 * 1.2 * 0.1 + 3.9 * 1.0 * 0.05, 1e-9) << "every box faces out";
  double top = -1e300;
  for (const memhost::Polygon* f : faces)
    for (const V3& p : hostfix::Corners(host, *f)) top = std::max(top, p.y);
  EXPECT_NEAR(top, 1.2, 1e-9);
  EXPECT_NEAR(MinY(faces), 0, 1e-9);
  std::ifstream golden(std::string(KELBO_TEST_SOURCE_DIR) + "/tools/stairs/FenceTypical.dump");
  ASSERT_TRUE(golden.good());
  const std::string want((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
  // Compares the complete dump as text, so a change in the order or number of points or polygons
  // fails here even when the measures above still hold.
  EXPECT_EQ(host.Dump(), want);
}

TEST_F(FenceTool, ProjectsOntoTheHighestPolygon) {
  // Two quads, one above the other, both reaching past the fence, which runs from x = 0 to 4.
  for (double y : {1.0, 2.0}) {
    std::vector<st_GCoreVertex*> c;
    for (const auto& [x, z] : {std::pair(-1.0, -1.0), std::pair(-1.0, 1.0), std::pair(5.0, 1.0), std::pair(5.0, -1.0)})
      c.push_back(host.AddPoint(x, y, z));
    host.AddPolygon(HS_FACE, c);
  }
  // Drawn once below both quads and once above both. Either way the fence must stand on the upper
  // one, at 2, so the height of the clicks plays no part.
  for (double drawnAt : {0.0, 3.0}) {
    SCOPED_TRACE(drawnAt);
    const size_t before = Faces().size();
    {
      memhost::ToolSession t(host, module, kServer);
      SwitchOn(t, 0x8001);  // "Project to terrain"
      Fence(t, drawnAt);
      t.End(1);
    }
    std::vector<const memhost::Polygon*> faces = Faces();
    ASSERT_EQ(faces.size(), before + 42);
    // Drops the faces that were there before, as the lower quad at 1 would otherwise be the
    // minimum. This relies on the host listing new polygons after older ones.
    faces.erase(faces.begin(), faces.begin() + long(before));
    EXPECT_NEAR(MinY(faces), 2, 1e-9);
    // Takes the fence away again, so that the second pass starts from the terrain alone.
    host.Undo();
  }
}

TEST_F(FenceTool, ShapeInstancesReplaceFrozenShapes) {
  {
    memhost::ToolSession t(host, module, kServer);
    SwitchOn(t, 0x8647);  // "Shape Instances"
    Fence(t);
    t.End(1);
  }
  // The switch replaces the frozen polygons instead of adding to them, so no face may be left.
  EXPECT_EQ(Faces().size(), 0u);
  int shapes = 0;
  for (const memhost::Polygon* p : host.LivePolygons(0)) {
    if (p->type != LW_SHP3) continue;
    ++shapes;
    // Each instance has to carry all three tags, not just have the right polygon type.
    for (uint32_t tag : {LW_SDIR, LW_PART, LW_SLIB}) EXPECT_TRUE(p->tags.count(tag)) << tag;
  }
  EXPECT_EQ(shapes, 3) << "two columns and one panel";
}

}  // namespace fence_tool_test
