// The wall behind an opening on small hand-built walls: depth by drill mode, the faces the rays
// pass through, the direction of a slanted wall end, and the jamb sheared onto it.
#include "tools/architecture/WallDepthEdge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "geometry/surfaces/FSurf.h"
#include "math/Angles.h"
#include "mesh/cut/CVolumes.h"
#include "mesh/ops/OpsFixtures.h"
#include "support/SnapFixtures.h"
#include "tools/architecture/ArchOpt.h"
#include "tools/construction/RectToolSize.h"

namespace wall_depth_edge_test {

using V3 = Vec3<double>;
using opsfix::NewPnt;

constexpr double kThick = 0.25;

// A polygon anticlockwise seen from outside, with its element id; points at equal positions are
// one point, so that neighbouring faces share their edges.
void Face(Polys& m, std::vector<V3> const& pos, int elem) {
  DynamicArray<int> l;
  for (const V3& p : pos) {
    int at = -1;
    for (int i = 0; i < m.pnts.Count() && at < 0; ++i)
      if (m.pnts.Pos(i) == p) at = i;
    l.Add(at >= 0 ? at : NewPnt(m, p), 8);
  }
  ASSERT_TRUE(m.AddPol(l, 8));
  m.pols.items[m.pols.count - 1]->SetElemSketchMat(elem, -1, -1, -1);
}

// A wall slab from x0 to 2 and y -2 to 2, front at z = 0, back at z = -kThick, its left end
// slanted so that the back edge lies at x0 - slant. The front is split at x = splitX or y =
// splitY when given (ids 10 and 11), else one face (id 1); the back has id 0, the left end id 2.
struct Wall {
  meshfix::FaceStore store;
  Polys mesh{store};
  CVolumes volumes;

  Wall(double x0, double slant, double splitX = NAN, double splitY = NAN) {
    const double x1 = 2, y0 = -2, y1 = 2, zb = -kThick, xb = x0 - slant;
    if (!std::isnan(splitX)) {
      Face(mesh, {V3(x0, y0, 0), V3(splitX, y0, 0), V3(splitX, y1, 0), V3(x0, y1, 0)}, 10);
      Face(mesh, {V3(splitX, y0, 0), V3(x1, y0, 0), V3(x1, y1, 0), V3(splitX, y1, 0)}, 11);
    } else if (!std::isnan(splitY)) {
      Face(mesh, {V3(x0, y0, 0), V3(x1, y0, 0), V3(x1, splitY, 0), V3(x0, splitY, 0)}, 10);
      Face(mesh, {V3(x0, splitY, 0), V3(x1, splitY, 0), V3(x1, y1, 0), V3(x0, y1, 0)}, 11);
    } else {
      Face(mesh, {V3(x0, y0, 0), V3(x1, y0, 0), V3(x1, y1, 0), V3(x0, y1, 0)}, 1);
    }
    Face(mesh, {V3(xb, y0, zb), V3(xb, y1, zb), V3(x1, y1, zb), V3(x1, y0, zb)}, 0);
    Face(mesh, {V3(x0, y0, 0), V3(x0, y1, 0), V3(xb, y1, zb), V3(xb, y0, zb)}, 2);
    Face(mesh, {V3(x1, y0, 0), V3(x1, y0, zb), V3(x1, y1, zb), V3(x1, y1, 0)}, 3);
    Face(mesh, {V3(x0, y0, 0), V3(xb, y0, zb), V3(x1, y0, zb), V3(x1, y0, 0)}, 4);
    Face(mesh, {V3(x0, y1, 0), V3(x1, y1, 0), V3(x1, y1, zb), V3(xb, y1, zb)}, 5);
    volumes.AddObject(mesh, false, 1, nullptr);
  }
};

class WallDepth : public OptionsFixture {
 protected:
  // A 1 x 1 opening centred at (x, y) on the front, facing +Z.
  static CSys<double> Opening(double x, double y) {
    CSys<double> cs;
    cs.I = V3(1, 0, 0);
    cs.J = V3(0, 1, 0);
    cs.K = V3(0, 0, 1);
    cs.O = V3(x, y, 0);
    return cs;
  }
  static WallDepthEdge Measure(Wall& wall, CSys<double> const& cs, int mode, double userDepth = 0) {
    WindowObjOpt opt;
    *opt.TagAt(WindowObjOpt::TAG_DRILL_MODE)->IntM() = mode;
    TagValueAs<DblCell>(opt, WindowObjOpt::TAG_DRILL_DEPTH)->value = userDepth;
    RectToolSize size;
    return WallDepthEdge(wall.volumes, cs, opt, size, 1e-9);
  }
};

TEST_F(WallDepth, DepthAndFacesOfASquareWall) {
  struct Case {
    const char* what;
    double splitX, splitY, x;
    int mode;
    double depth;
    int front, back;
  };
  const Case cases[] = {
      {"measured", NAN, NAN, 0, 1, kThick, 1, 0},
      {"user", NAN, NAN, 0, 2, 0.7, 1, 0},
      {"off", NAN, NAN, 0, 0, 0, 1, 0},
      {"other mode", NAN, NAN, 0, 5, 0, 1, 0},
      // Rays alternate between the halves: runs of one, the first wins.
      {"split across", 0.2, NAN, 0, 1, kThick, 10, 0},
      // Two rays below y = -0.2, four above: the longer run wins.
      {"split along", NAN, -0.2, 0, 1, kThick, 11, 0},
      {"missed", NAN, NAN, 10, 1, 0, -1, -1},
      {"missed, user", NAN, NAN, 10, 2, 0.7, -1, -1},
  };
  for (const Case& c : cases) {
    Wall wall(-1.5, 0, c.splitX, c.splitY);
    WallDepthEdge e = Measure(wall, Opening(c.x, 0), c.mode, 0.7);
    EXPECT_NEAR(e.depth, c.depth, 1e-12) << c.what;
    EXPECT_EQ(e.frontPol, c.front) << c.what;
    EXPECT_EQ(e.backPol, c.back) << c.what;
    const bool hit = c.front != -1;
    EXPECT_EQ(e.frontObj, hit ? 0 : -1) << c.what;
    EXPECT_EQ(e.backObj, hit ? 0 : -1) << c.what;
    EXPECT_EQ(e.frontObjPol, hit ? (std::isnan(c.splitX) && std::isnan(c.splitY) ? 0 : c.front - 10) : -1) << c.what;
    EXPECT_EQ(e.backObjPol, hit ? (std::isnan(c.splitX) && std::isnan(c.splitY) ? 1 : 2) : -1) << c.what;
    // The jambs lie inside the front: no wall end there.
    EXPECT_FALSE(e.leftValid) << c.what;
    EXPECT_FALSE(e.rightValid) << c.what;
  }
}

// The opening's own box in its system with Z reversed: x -0.5 .. 0.5, y -0.5 .. 0.5, depth 0 .. d,
// as six flat surfaces.
struct OpeningBox {
  meshfix::FaceStore store;
  Polys polys{store};

  explicit OpeningBox(double d) {
    for (int k = 0; k < 8; ++k) NewPnt(polys, V3(k & 1 ? 0.5 : -0.5, k & 2 ? 0.5 : -0.5, k & 4 ? d : 0));
    for (auto q : {std::vector<int>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
      DynamicArray<int> ids = meshfix::Ids({q[0], q[1], q[2], q[3]});
      FSurf* f = new FSurf(polys.pnts);
      f->AllocPolygon(ids);
      polys.surfs.AddOwned(f, 6);
    }
  }
  std::vector<V3> Points() const {
    std::vector<V3> out;
    for (int i = 0; i < polys.pnts.Count(); ++i) out.push_back(polys.pnts.Pos(i));
    return out;
  }
};

TEST_F(WallDepth, ASlantedWallEndShearsTheJamb) {
  // The wall's left end meets the front at the opening's left jamb and slants out by 45 degrees.
  Wall wall(-0.5, kThick);
  WallDepthEdge e = Measure(wall, Opening(0, 0), 1);
  EXPECT_NEAR(e.depth, kThick, 1e-12);
  ASSERT_TRUE(e.leftValid);
  EXPECT_FALSE(e.rightValid);
  EXPECT_NEAR(e.leftEdge.x, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(e.leftEdge.y, 0, 1e-12);
  EXPECT_NEAR(e.leftEdge.z, -std::sqrt(0.5), 1e-12);

  const double d = 0.2;
  OpeningBox box(d);
  e.BuildCorners(box.polys, 1, 0);
  const std::vector<V3> moved = box.Points();
  for (size_t i = 0; i < moved.size(); ++i) {
    const bool left = i % 2 == 0, deep = i >= 4;
    const V3 want(left ? -0.5 - (deep ? d : 0) : 0.5, i & 2 ? 0.5 : -0.5, deep ? d : 0);
    EXPECT_NEAR((moved[i] - want).Length(), 0, 1e-12) << i;
  }
  // The moved surfaces know their new plane.
  BBox<double> b = box.polys.surfs.items[1]->Box();
  EXPECT_NEAR(b.min.x, -0.5 - d, 1e-12);

  // Side 1 has no edge here, and side 2 is no side: nothing moves.
  for (int side : {1, 2}) {
    OpeningBox still(d);
    e.BuildCorners(still.polys, 1, side);
    EXPECT_EQ(still.Points(), OpeningBox(d).Points()) << side;
  }
}

TEST_F(WallDepth, EdgesThatCannotBoundAnOpeningMoveNothing) {
  struct Case {
    const char* what;
    V3 edge;
    double shift;  // of the deep left points
  };
  const double d = 0.2, h = std::sqrt(0.5);
  for (Case c : {Case{"no depth component", V3(1, 0, 0), 0}, Case{"no width component", V3(0, 0, -1), 0},
                 Case{"45 degrees in", V3(-h, 0, -h), d}, Case{"45 degrees out", V3(h, 0, -h), -d}}) {
    WallDepthEdge e;
    e.leftValid = true;
    e.leftEdge = c.edge;
    OpeningBox box(d);
    e.BuildCorners(box.polys, 1, 0);
    const std::vector<V3> moved = box.Points(), was = OpeningBox(d).Points();
    for (size_t i = 0; i < moved.size(); ++i) {
      const double want = i % 2 == 0 && i >= 4 ? c.shift : 0;
      EXPECT_NEAR(moved[i].x - was[i].x, want, 1e-12) << c.what << " point " << i;
      EXPECT_EQ(moved[i].y, was[i].y) << c.what;
      EXPECT_EQ(moved[i].z, was[i].z) << c.what;
    }
  }
  // The right jamb mirrors the left one.
  WallDepthEdge e;
  e.rightValid = true;
  e.rightEdge = V3(-h, 0, -h);
  OpeningBox box(d);
  e.BuildCorners(box.polys, 1, 1);
  const std::vector<V3> moved = box.Points();
  EXPECT_NEAR(moved[5].x, 0.5 + d, 1e-12);
  EXPECT_NEAR(moved[1].x, 0.5, 1e-12);
  EXPECT_NEAR(moved[4].x, -0.5, 1e-12);
}

// A point whose every edge leaves the jamb's axis by more than a degree slides along the nearest of
// them onto the sheared jamb plane; an edge within a degree of the axis keeps it where the shear
// put it.
TEST_F(WallDepth, PointsOnSlopingEdgesSlide) {
  const double d = 0.2, h = std::sqrt(0.5);
  struct Case {
    const char* what;
    double rise;  // of the edge from the deep jamb point across the opening
    double y;     // where the deep jamb point ends
  };
  for (Case c : {Case{"45 degrees", 1, -d}, Case{"half a degree", std::tan(0.5 * kDeg1), 0}}) {
    meshfix::FaceStore store;
    Polys polys(store);
    NewPnt(polys, V3(-0.5, 0, d));
    NewPnt(polys, V3(0.5, c.rise, d));
    NewPnt(polys, V3(-0.5, 0, 0));
    DynamicArray<int> ids = meshfix::Ids({0, 1, 2});
    FSurf* f = new FSurf(polys.pnts);
    f->AllocPolygon(ids);
    polys.surfs.AddOwned(f, 1);
    WallDepthEdge e;
    e.leftValid = true;
    e.leftEdge = V3(h, 0, -h);  // the jamb moves out by its depth
    e.BuildCorners(polys, 1, 0);
    EXPECT_NEAR(polys.pnts.Pos(0).x, -0.5 - d, 1e-12) << c.what;
    EXPECT_NEAR(polys.pnts.Pos(0).y, c.y, 1e-12) << c.what;
    EXPECT_EQ(polys.pnts.Pos(0).z, d) << c.what;
    EXPECT_EQ(polys.pnts.Pos(1), V3(0.5, c.rise, d)) << c.what;
    EXPECT_EQ(polys.pnts.Pos(2), V3(-0.5, 0, 0)) << c.what;
  }
}

}  // namespace wall_depth_edge_test
