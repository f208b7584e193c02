#include "tools/roofs/RoofPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "host/LwElements.h"
#include "mesh/Polys.h"
#include "mesh/cut/SolidCheck.h"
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
  void Lay(int* budget = nullptr) {
    RoofPolygon rp(s.mesh, s.roof, 0, s.frame, kTol);
    rp.CreateRegLeftRighShingles(out, preset, shapes, kTol, &stat, budget);
    width = rp.width, height = rp.height;
  }
};

// A laid piece's extent across (x) and up (y) the slope.
struct Extent {
  double x0, x1, y0, y1;
};

// The pieces of out, told apart by the points they share (each piece comes with points of its
// own), bottom row first and left to right.
std::vector<Extent> Pieces(const Polys& out) {
  std::vector<int> root(size_t(out.pnts.Count()));
  std::iota(root.begin(), root.end(), 0);
  auto find = [&](int i) {
    while (root[size_t(i)] != i) i = root[size_t(i)] = root[size_t(root[size_t(i)])];
    return i;
  };
  for (int j = 0; j < out.pols.count; ++j) {
    const Pol& p = *out.pols.items[j];
    for (int k = 1; k < p.points.count; ++k) root[size_t(find(p.points.items[k]))] = find(p.points.items[0]);
  }
  std::vector<Extent> pieces;
  std::vector<int> at(root.size(), -1);
  for (int j = 0; j < out.pols.count; ++j) {
    const Pol& p = *out.pols.items[j];
    for (int k = 0; k < p.points.count; ++k) {
      const Vec3<double>& q = out.pnts.Pos(p.points.items[k]);
      // The slope rises along (0, 1, -1); its frame runs along -x, so its left is at x = 4.
      const double x = 4 - q.x, y = (q.y - q.z) / std::sqrt(2.0);
      int& i = at[size_t(find(p.points.items[k]))];
      if (i < 0) {
        i = int(pieces.size());
        pieces.push_back({x, x, y, y});
      }
      Extent& e = pieces[size_t(i)];
      e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x), e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
    }
  }
  std::sort(pieces.begin(), pieces.end(), [](const Extent& a, const Extent& b) {
    return a.y0 < b.y0 - 1e-6 || (a.y0 < b.y0 + 1e-6 && a.x0 < b.x0);
  });
  return pieces;
}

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

// Every piece closed and facing out, whole or cut, so the pieces' volumes add up: 90 whole
// shingles of 0.004, or with the fixed overlap 81 whole and a top row of 9 cut at 0.3 of their 0.4
// height.
TEST(RoofPolygon, SlopeShinglesFillFittedRowsAndCutThePassingTopRow) {
  struct Case {
    int flags;
    int cut0, cut1, cut2;
    double volume;
  } cases[] = {{0, 0, 0, 0, 90 * 0.004}, {ShinglesPreset::FLAG_OVERLAY_Y_FIX, 7, 1, 1, 81 * 0.004 + 9 * 0.003}};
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
    EXPECT_GE(out.pols.count, 6 * 90) << c.flags;
    SolidLoops solid;
    solid.Add(out, nullptr);
    EXPECT_TRUE(solid.Closed()) << c.flags;
    EXPECT_NEAR(solid.Volume(), c.volume, 1e-5) << c.flags;  // the slab is grown by 10 tol
  }
}

// Columns from the left (B), from the right (C) and regular (D, also with a drift) over the slope
// 4 wide, shingles 0.5 wide at a step of 0.45; rows 10 of them, 0.4 - 1 / 9 apart. A piece that
// passes a side of the slope is cut there; one wholly beyond it is dropped.
TEST(RoofPolygon, ColumnsOfEachCaseAndDriftedRowsLieAtTheirPlannedPositions) {
  auto steps = [](double first, int n) {
    std::vector<double> x;
    for (int i = 0; i < n; ++i) x.push_back(first + 0.45 * i);
    return x;
  };
  struct Case {
    const char* why;
    bool left, right;
    double drift;
    std::vector<double> even, odd;  // column starts of rows 0 and 1, before any cut
  } cases[] = {
      {"B: from the left", true, false, 0, steps(0, 9), steps(0, 9)},
      {"C: from the right, the right piece ending at 4", false, true, 0, steps(-0.55, 10), steps(-0.55, 10)},
      {"D: regular", false, false, 0, steps(0, 9), steps(0, 9)},
      {"D: drift 1 adds a column at ox - wS and shifts no row", true, true, 1, steps(-0.45, 10), steps(-0.45, 10)},
      {"D: drift 0.5 shifts every second row by half a step", true, true, 0.5, steps(-0.45, 10), steps(-0.225, 10)},
  };
  const double rowStep = 0.4 - 1.0 / 9;
  for (const Case& c : cases) {
    Laid l(0);
    l.shapes.left = c.left ? &l.shingle : nullptr;
    l.shapes.right = c.right ? &l.shingle : nullptr;
    l.preset.DriftX = c.drift;
    l.Lay();
    const std::vector<Extent> pieces = Pieces(l.out);
    for (int row = 0; row < 2; ++row) {
      std::vector<Extent> want;
      for (double x : row == 0 ? c.even : c.odd)
        if (x + 0.5 > 0) want.push_back({std::max(x, 0.0), std::min(x + 0.5, 4.0), row * rowStep, row * rowStep + 0.4});
      std::vector<Extent> got;
      for (const Extent& e : pieces)
        if (std::fabs(e.y0 - row * rowStep) < 1e-6) got.push_back(e);
      ASSERT_EQ(got.size(), want.size()) << c.why << " row " << row;
      for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x0, want[i].x0, 1e-4) << c.why << " row " << row << " column " << i;
        EXPECT_NEAR(got[i].x1, want[i].x1, 1e-4) << c.why << " row " << row << " column " << i;
        EXPECT_NEAR(got[i].y1, want[i].y1, 1e-9) << c.why << " row " << row << " column " << i;
      }
    }
    int cut = 0;
    for (int k = 0; k < 3; ++k) cut += l.stat.cut.items[k];
    int outside = 0, passing = 0;
    for (double x : c.even) outside += x + 0.5 <= 0, passing += (x < 0 && x + 0.5 > 0) + (x + 0.5 > 4);
    for (double x : c.odd) outside += x + 0.5 <= 0, passing += (x < 0 && x + 0.5 > 0) + (x + 0.5 > 4);
    EXPECT_EQ(int(pieces.size()), 5 * (int(c.even.size() + c.odd.size()) - outside)) << c.why;
    EXPECT_EQ(cut, 5 * passing) << c.why;
  }
}

TEST(RoofPolygon, PlansThatCannotEndOrHaveNoRowLayNothing) {
  struct Case {
    double overlayX, overlayY;
  } cases[] = {{0.5, 0}, {0.6, 0}, {std::nan(""), 0}, {0.5 - 1e-12, 0}, {0, 3}, {0, 3.5}, {0, std::nan("")}};
  for (const Case& c : cases) {
    Laid l(0);
    l.shapes.left = l.shapes.right = nullptr;
    l.preset.OverlayX = c.overlayX;
    l.preset.OverlayY = c.overlayY;
    l.Lay();
    EXPECT_EQ(l.out.pols.count, 0) << c.overlayX << " " << c.overlayY;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(l.stat.placed.items[k], 0) << c.overlayX << " " << c.overlayY;
  }
}

TEST(RoofPolygon, LayingStopsWhenTheBuildsPiecesAreSpent) {
  Laid l(0);
  int budget = 7;
  l.Lay(&budget);
  EXPECT_EQ(budget, 0);
  EXPECT_EQ(l.stat.placed.items[0] + l.stat.placed.items[1] + l.stat.placed.items[2], 7);
  EXPECT_EQ(Pieces(l.out).size(), 7u);
}

}  // namespace roof_polygon_test
