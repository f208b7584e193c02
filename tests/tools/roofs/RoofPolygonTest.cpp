#include "tools/roofs/RoofPolygon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/LwElements.h"
#include "mesh/Polys.h"
#include "tools/library/Shape3D.h"
#include "tools/roofs/RoofShapes.h"
#include "tools/roofs/ShinglesPreset.h"
#include "tools/roofs/ShingleShapes.h"

namespace roof_polygon_test {

using shingle_shapes::MakeBox;

// One rectangle 4 wide and 3 up a 45 degree slope, the only roof polygon of its mesh.
struct Slope {
  LwElements el;
  Polys mesh{el};
  DynamicArray<int> roof;
  CSys<double> frame;
  Slope() {
    const double a = 3 / std::sqrt(2.0);
    for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(0, a, -a), Vec3<double>(4, a, -a), Vec3<double>(4, 0, 0)})
      mesh.pnts.AddNewPoint(p, 4);
    const int ids[4] = {0, 3, 2, 1};  // facing up the slope
    mesh.AddPol(ids, 4, 1);
    roof.Add(0, 1);
    frame.I = Vec3<double>(1, 0, 0);
    frame.J = Vec3<double>(0, 0, -1);
    frame.K = Vec3<double>(0, 1, 0);
  }
};

constexpr double kTol = 1.5873015873015873e-6;

// The slope's shingles of 0.5 by 0.4 by 0.02, the border pieces the same, with the preset's
// overlaps 0.05 across and 0.1 up.
struct Laid {
  Slope s;
  Shape3D shingle{s.el, e_LibType(7)};
  RoofShapes shapes;
  ShinglesPreset preset;
  RoofStatistic stat;
  Polys out{s.el};
  explicit Laid(int flags) {
    MakeBox(shingle, 0.5, 0.4, 0.02);
    shapes.shingle = shapes.left = shapes.right = &shingle;
    preset.OverlayX = 0.05;
    preset.OverlayY = 0.1;
    preset.flags = flags;
  }
  double width = 0, height = 0;  // of the slab the shingles were cut to
  void Lay() {
    RoofPolygon rp(s.mesh, s.roof, 0, s.frame, kTol);
    rp.CreateRegLeftRighShingles(out, preset, shapes, kTol, &stat);
    width = rp.width, height = rp.height;
  }
};

TEST(RoofPolygon, SidesOfALoneSlopeAreBordersOnTheirLines) {
  Slope s;
  RoofPolygon rp(s.mesh, s.roof, 0, s.frame, kTol);
  ASSERT_EQ(rp.SideCount(), 4);
  EXPECT_NEAR(rp.slopeAngle, M_PI / 4, 1e-9);
  EXPECT_EQ(rp.bottomEdges.count, 1);
  EXPECT_EQ(rp.topEdges.count, 1);
  EXPECT_TRUE(rp.HasLeftBorder());
  EXPECT_TRUE(rp.HasRightBorder());
  EXPECT_TRUE(rp.isEdgLeft(0, 1) != rp.isEdgRight(0, 1));
  for (int j = 0; j < 4; ++j) EXPECT_TRUE(rp.edgeFlags.items[j] & RoofPolygon::SIDE_BORDER) << j;
}

TEST(RoofPolygon, SlopeShinglesFillFittedRowsAndCutThePassingTopRow) {
  struct Case {
    int flags;
    int cut0, cut1, cut2;
  } cases[] = {{0, 0, 0, 0}, {ShinglesPreset::FLAG_OVERLAY_Y_FIX, 7, 1, 1}};
  for (const Case& c : cases) {
    Laid l(c.flags);
    l.Lay();
    const RoofStatistic& stat = l.stat;
    const Polys& out = l.out;
    EXPECT_NEAR(l.width, 4, 1e-9);
    EXPECT_NEAR(l.height, 3, 1e-9);
    // 9 columns (7 regular between the two border pieces) by 10 rows.
    EXPECT_EQ(stat.placed.items[0], 70) << c.flags;
    EXPECT_EQ(stat.placed.items[1], 10) << c.flags;
    EXPECT_EQ(stat.placed.items[2], 10) << c.flags;
    EXPECT_EQ(stat.cut.items[0], c.cut0) << c.flags;
    EXPECT_EQ(stat.cut.items[1], c.cut1) << c.flags;
    EXPECT_EQ(stat.cut.items[2], c.cut2) << c.flags;
    EXPECT_GE(out.pols.count, 6 * 90 - 6 * (c.cut0 + c.cut1 + c.cut2)) << c.flags;
  }
}

TEST(RoofPolygon, PlansThatCannotEndLayNothing) {
  for (double overlay : {0.5, 0.6, std::nan(""), 0.5 - 1e-12}) {
    Slope s;
    Shape3D shingle(s.el, e_LibType(7));
    MakeBox(shingle, 0.5, 0.4, 0.02);
    RoofShapes shapes;
    shapes.shingle = &shingle;
    ShinglesPreset preset;
    preset.OverlayX = overlay;
    RoofStatistic stat;
    Polys out(s.el);
    RoofPolygon rp(s.mesh, s.roof, 0, s.frame, kTol);
    rp.CreateRegLeftRighShingles(out, preset, shapes, kTol, &stat);
    EXPECT_EQ(out.pols.count, 0) << overlay;
    EXPECT_EQ(stat.placed.items[0], 0) << overlay;
  }
}

}  // namespace roof_polygon_test
