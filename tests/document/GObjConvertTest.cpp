// Conversions of the document object: polylines and curve groups into polygons and flat
// surfaces, polygons back into curves, and polygons cut along polylines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/GObj.h"
#include "geometry/surfaces/FSurf.h"
#include "tests/mesh/MeshFixtures.h"

namespace g_obj_convert_test {

namespace {

using V3 = Vec3<double>;

VectorArray<V3, double> Pts(std::initializer_list<V3> l) {
  VectorArray<V3, double> a;
  for (const V3& p : l) a.Add(p, int(l.size()));
  return a;
}

// For a positive side the corners run anticlockwise seen from +z, starting at the lower left one,
// in the plane z = 0.
VectorArray<V3, double> Square(double x0, double y0, double s) {
  return Pts({V3(x0, y0, 0), V3(x0 + s, y0, 0), V3(x0 + s, y0 + s, 0), V3(x0, y0 + s, 0)});
}

int HoleCount(const Pol& p) {
  Container<DynamicArray<int>> rings;
  p.SeparateIh(rings, false, false);
  // The outline is one of the separated rings, so the holes are the rest: two rings mean one hole.
  return rings.count - 1;
}

double Area(const Pol& p) {
  // Shoelace over the whole point list: bridges cancel, holes subtract.
  double a = 0;
  for (int k = 0; k < p.points.count; ++k) {
    // The modulo pairs the last point with the first, which closes the ring.
    const V3 &u = p.Pos(k), &v = p.Pos((k + 1) % p.points.count);
    a += u.x * v.y - v.x * u.y;
  }
  // The sign of the sum depends on the winding, so the absolute value gives the same area for
  // either facing.
  return std::fabs(a) / 2;
}

TEST(GObjConvert, PolyLinesToPolygons) {
  struct Case {
    const char* name;
    VectorArray<V3, double> pts;
    bool closed;
    std::vector<int> segIds;  // empty: none
    int wantPols, wantPoints;
    // One id is expected per corner, combining the ids of the two segments that meet there. In the
    // triangle, corner 0 joins segments 0 and 2, giving 1 and 4 combined to 5; corner 1 gives 1
    // and 2, so 3; corner 2 gives 2 and 4, so 6.
    std::vector<int> wantIds;
  };
  // An open chain of three segments still yields a four-point polygon, its ends joined by the
  // closing side. A single segment spans no area and yields none, yet its two points are still
  // listed in the ids.
  const Case cases[] = {
      {"closed square", Square(0, 0, 1), true, {}, 1, 4, {0, 0, 0, 0}},
      {"open three segments", Pts({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)}), false, {}, 1, 4, {0, 0, 0, 0}},
      {"one segment", Pts({V3(0, 0, 0), V3(1, 0, 0)}), false, {}, 0, 0, {0, 0}},
      {"triangle with ids", Pts({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}), true, {1, 2, 4}, 1, 3, {5, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curs curves;
    curves.AddPolyLine(c.pts, c.closed, 3, 1);
    for (int k = 0; k < int(c.segIds.size()); ++k) curves.C(0).segs.items[k]->segId = c.segIds[size_t(k)];
    meshfix::FaceStore store;
    Polys polys(store);
    DynamicArray<int> ids;
    GObj::CONVERT_PolyLines_Polys(polys, curves, 1e-10, &ids);
    // Stops the case on a wrong count, so that the first polygon is read below only when it
    // exists.
    ASSERT_EQ(polys.pols.count, c.wantPols);
    if (c.wantPols > 0) {
      EXPECT_EQ(polys.pols.items[0]->points.count, c.wantPoints);
      EXPECT_EQ(polys.pols.items[0]->sketch, 3);
    }
    // Checked outside the branch because the ids are filled even when no polygon comes out.
    EXPECT_EQ(meshfix::Vec(ids), c.wantIds);
  }
}

TEST(GObjConvert, GroupsToPolygonsWithHoles) {
  struct Case {
    const char* name;
    std::vector<std::pair<V3, double>> squares;  // corner, side
    bool removeInHoles;
    int wantPols, wantHoles;
    // For the nested squares this is 4 * 4 - 1 * 1 = 15 with either flag; the flag decides only
    // whether the inner square also comes out as a polygon of its own.
    double wantArea;  // of the first polygon
  };
  const Case cases[] = {
      {"square inside a square, inside removed", {{V3(0, 0, 0), 4}, {V3(1, 1, 0), 1}}, true, 1, 1, 15},
      {"inner group's outline a hole of the outer region", {{V3(0, 0, 0), 4}, {V3(1, 1, 0), 1}}, false, 2, 1, 15},
      {"two apart", {{V3(0, 0, 0), 1}, {V3(3, 0, 0), 1}}, false, 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curs curves;
    for (auto& s : c.squares) curves.AddPolyLine(Square(s.first.x, s.first.y, s.second), true, -1, 1);
    CGroups groups(curves, 2, 1e-10);
    meshfix::FaceStore store;
    Polys polys(store);
    GObj::CONVERT_Groups_Polys(polys, groups, 1e-3, c.removeInHoles, V3(0, 0, 1), 1e-10, nullptr);
    ASSERT_EQ(polys.pols.count, c.wantPols);
    int holes = 0;
    // Holes are summed over all polygons, so a hole attached to the wrong polygon shows up in the
    // area check, not here.
    for (int i = 0; i < polys.pols.count; ++i) holes += HoleCount(*polys.pols.items[i]);
    EXPECT_EQ(holes, c.wantHoles);
    EXPECT_NEAR(Area(*polys.pols.items[0]), c.wantArea, 1e-9);
    for (int i = 0; i < polys.pols.count; ++i) EXPECT_GT(polys.PolNormal(i).z, 0) << "aligned to the normal";
  }
}

TEST(GObjConvert, GroupsToSurfacesSkipOpenChains) {
  Curs curves;
  curves.AddPolyLine(Square(0, 0, 1), true, 5, 1);
  curves.AddPolyLine(Pts({V3(3, 0, 0), V3(4, 0, 0), V3(4, 1, 0)}), false, -1, 1);
  CGroups groups(curves, 2, 1e-10);
  // Makes sure the open chain did form a group, so that the single surface below shows the
  // conversion skipping it and not the grouping.
  ASSERT_EQ(groups.groups.count, 2);
  meshfix::FaceStore store;
  Polys polys(store);
  GObj::CONVERT_Groups_Nurbs(polys, groups, false, V3(0, 0, 1), 1e-10);
  ASSERT_EQ(polys.surfs.count, 1) << "the group with the open chain is skipped";
  // Must hold before the cast below, which does no check of its own.
  ASSERT_TRUE(polys.surfs.items[0]->IsFSurf());
  EXPECT_EQ(polys.surfs.items[0]->sketch, 5);
  const FSurf& f = static_cast<const FSurf&>(*polys.surfs.items[0]);
  ASSERT_EQ(f.loops.count, 1);
  // One boundary segment for each side of the square.
  EXPECT_EQ(f.loops.items[0]->segs.count, 4);
}

TEST(GObjConvert, ClosedCurvesToSurfaces) {
  Curs curves;
  curves.AddPolyLine(Square(0, 0, 1), true, 2, 1);
  curves.AddPolyLine(Pts({V3(3, 0, 0), V3(4, 0, 0), V3(4, 1, 0)}), false, -1, 1);
  // A curve flagged as closed but without segments: the flag alone must not produce a surface.
  curves.AddEmptyCurM(1).closed = true;
  meshfix::FaceStore store;
  Polys polys(store);
  GObj::CONVERT_Curs_Nurbs(polys, curves, 0);
  ASSERT_EQ(polys.surfs.count, 1);
  EXPECT_EQ(polys.surfs.items[0]->sketch, 2);
  EXPECT_EQ(polys.pnts.Count(), 4) << "the edge's points re-created in the polygon store";
}

TEST(GObjConvert, QuadrilateralBackToOneClosedCurve) {
  meshfix::FaceStore store;
  Polys polys(store);
  DynamicArray<int> ids;
  // The points go into the store first, because a polygon is built from point indices and not from
  // positions.
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) ids.Add(polys.pnts.AddNewPoint(p, 4), 4);
  polys.AddPol(ids, 1);
  Curs curves;
  GObj::CONVERT_Polys_Curs(curves, polys);
  ASSERT_EQ(curves.curves.count, 1);
  // The four sides come back as four segments of one curve, not as four curves.
  EXPECT_EQ(curves.C(0).segs.count, 4);
  EXPECT_TRUE(curves.C(0).closed);
}

TEST(GObjConvert, PolylineCutSkipsSegmentsOffThePlane) {
  struct Case {
    const char* name;
    double zEnd;  // height of the segment's second end above the square
    bool wantCut;
  };
  const double tol = 1e-6;
  // The limit itself is excluded: an end exactly at the tolerance is off the plane, while one at
  // half of it still cuts.
  for (const Case& c : {Case{"on the plane", 0, true}, Case{"one end off by the tolerance", tol, false},
                        Case{"one end off by half of it", tol / 2, true}}) {
    SCOPED_TRACE(c.name);
    meshfix::FaceStore store;
    Polys square(store);
    DynamicArray<int> ids;
    for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}) ids.Add(square.pnts.AddNewPoint(p, 4), 4);
    square.AddPol(ids, 1);
    CutEdg mesh(square, false, nullptr);
    mesh.ReAllocEdgesMem();
    // The tree is built over the polygons of the cutting mesh, the same ones the cut is given, and
    // not over the source square.
    BBtree<Pol> tree(mesh.pols);
    Curs line;
    // The line runs along x = 1 from y = -1 to y = 3, so it crosses the whole square and
    // overshoots it on both sides. Only its height can keep it from cutting.
    line.AddLine(V3(1, -1, 0), V3(1, 3, c.zEnd), -1, 1);
    GObj obj(store);
    obj.CUT_Polys_PolyLines(mesh, tree, line, tol);
    // The presence of edges in the mesh serves as the sign that a cut was made.
    EXPECT_EQ(mesh.EdgCount() > 0, c.wantCut);
  }
}

}  // namespace

}  // namespace g_obj_convert_test
