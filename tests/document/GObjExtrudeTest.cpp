// Extrusions of the document object: flat polygons and surfaces swept into closed solids, checked
// by edge use, facing and the enclosed volume.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/GObj.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "cells/EnumCells.h"
#include "options/Options.h"
#include "tests/geometry/curves/CurFixtures.h"
#include "tests/geometry/surfaces/SurfaceTestUtil.h"
#include "tests/document/LayerFixture.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/mesh/ops/OpsFixtures.h"

namespace g_obj_extrude_test {

namespace {

using opsfix::V3;

// Removed polygons leave a null slot behind, so the array's count alone would include them.
int LivePols(const Polys& m) {
  int n = 0;
  for (int i = 0; i < m.pols.count; ++i) n += m.pols.items[i] != nullptr;
  return n;
}

VectorArray<V3, double> Pts(std::initializer_list<V3> l) {
  VectorArray<V3, double> a;
  for (const V3& p : l) a.Add(p, int(l.size()));
  return a;
}

}  // namespace

// Runs each base through one extrusion and checks the resulting layout: the bases keep their
// indices, the tops follow in the same order, and the walls come last. Facing, UV lists, closure
// and volume are then checked against that layout.
TEST(GObjExtrudeUV, PolygonsBecomeClosedSolids) {
  struct Case {
    const char* name;
    std::vector<std::vector<V3>> bases;
    V3 vector;
    double tolerance;
    int removeBase;
    bool uv;
    int wantPols;  // live polygons after the call
    // Only outline edges get a wall. Two squares have eight sides, but the shared one counts twice
    // and gets none, which leaves six.
    int wantWalls;
    double area;
  };
  const std::vector<V3> acw{V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
  const std::vector<V3> cw{V3(0, 0, 0), V3(0, 1, 0), V3(1, 1, 0), V3(1, 0, 0)};
  const std::vector<V3> next{V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0)};
  // Live polygons are bases, tops and walls: 2 + 2 + 6 = 10 for the two squares, and 8 when the
  // bases are removed. The two tolerance cases mark the limit: a vector of exactly the tolerance
  // extrudes, one shorter by 1e-12 changes nothing.
  const Case cases[] = {
      {"anticlockwise square", {acw}, V3(0, 0, 2), 1e-6, 0, false, 6, 4, 1},
      {"clockwise square", {cw}, V3(0, 0, 2), 1e-6, 0, true, 6, 4, 1},
      {"two squares sharing an edge", {acw, next}, V3(0, 0, 1.5), 1e-6, 0, true, 10, 6, 2},
      {"slanted vector", {acw}, V3(0.5, 0.25, 1), 1e-6, 0, false, 6, 4, 1},
      {"vector as long as the tolerance", {acw}, V3(0, 0, 0.5), 0.5, 0, false, 6, 4, 1},
      {"vector shorter than the tolerance", {acw}, V3(0, 0, 0.5), 0.5 + 1e-12, 0, true, 1, 0, 1},
      {"base removed", {acw, next}, V3(0, 0, 1), 1e-6, 1, true, 8, 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    meshfix::FaceStore store;
    GObj obj(store);
    Polys& m = obj.polys;
    for (const auto& b : c.bases) {
      DynamicArray<int> ids;
      for (const V3& p : b) {
        // Squares share the points of their common edge.
        int found = -1;
        // Reusing the index matters: with separate points the common edge would not be recognised
        // by its point ids, and the count of walls and points would differ.
        for (int i = 0; i < m.pnts.Count(); ++i)
          if ((m.pnts.Pos(i) - p).Length() < 1e-12) found = i;
        ids.Add(found >= 0 ? found : opsfix::NewPnt(m, p), 4);
      }
      ASSERT_TRUE(m.AddPol(ids, 4));
    }
    // Taken before the call, since the expected indices and counts below are all expressed in the
    // old ones.
    const int P = m.pols.count, N = m.pnts.Count();
    if (c.uv) opsfix::TagUv(m);
    st_UV_OPTIONS opt{};
    opt.Active = c.uv ? 1 : 0;
    // A starting value other than 1, so that a change made by the call can be told from no change.
    opt.StretchMode = 3;
    obj.ExtrudeUV(nullptr, c.vector, c.removeBase, c.tolerance, &opt);

    EXPECT_EQ(LivePols(m), c.wantPols);
    // The vector was too short: points and options must be as before, and there are no tops or
    // walls to look at.
    if (c.wantWalls == 0) {
      EXPECT_EQ(m.pnts.Count(), N);
      EXPECT_EQ(opt.StretchMode, 3);
      continue;
    }
    // Slots are counted here, not live polygons: with the bases removed their null slots remain,
    // so tops still start at P and walls at 2 * P.
    ASSERT_EQ(m.pols.count, 2 * P + c.wantWalls);
    EXPECT_EQ(m.pnts.Count(), 2 * N);
    // The call writes the stretch mode back to the caller's options only when UVs are active and
    // the base is kept.
    EXPECT_EQ(opt.StretchMode, c.uv && !c.removeBase ? 1 : 3);
    const V3 n = c.vector / c.vector.Length();
    for (int i = 0; i < P; ++i) {
      ASSERT_NE(m.pols.items[P + i], nullptr);
      // Tops face along the vector and kept bases against it, whichever way the input was wound;
      // this is why both a clockwise and an anticlockwise square are tried.
      EXPECT_GT(opsfix::Facing(m, P + i).Dot(n), 0) << "top " << i;
      if (c.removeBase) {
        EXPECT_EQ(m.pols.items[i], nullptr);
      } else {
        EXPECT_LT(opsfix::Facing(m, i).Dot(n), 0) << "base " << i;
      }
    }
    if (c.uv) {
      const UVMapD& map = *m.uvMaps.items[0];
      for (int i = 2 * P; i < m.pols.count; ++i) {
        const DynamicArray<int>* l = map.List(i);
        // Each wall has a list of four UV entries, even where the entries are negative because
        // they refer to no UV point.
        ASSERT_TRUE(l && l->count == 4) << "wall " << i;
        // Walls of removed bases keep their empty lists.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(l->items[k] < 0, c.removeBase != 0) << "wall " << i;
      }
    }
    if (!c.removeBase) {
      const opsfix::Closure cl = opsfix::CheckClosed(m);
      EXPECT_TRUE(cl.closed);
      // The bases lie in the plane z = 0, so the height is the vector's z alone. The slanted case
      // gives 1 * 1 = 1, its x and y shifting the solid without changing its volume.
      EXPECT_NEAR(cl.volume, c.area * c.vector.z, 1e-12);
    }
  }
}

// The same loop with a doubled point is extruded twice, once as a separate source and once as the
// object's own polygon. Base and top keep five points in the first case and are reduced to four in
// the second.
TEST(GObjExtrudeUV, SourceIsAppendedAndKeptWhole) {
  meshfix::FaceStore store;
  Polys source(store);
  // A repeated point that the repair of the object's own polygons would merge.
  opsfix::AddLoop(source, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  GObj obj(store);
  obj.ExtrudeUV(&source, V3(0, 0, 1), 0, 1e-6, nullptr);
  ASSERT_GE(obj.polys.pols.count, 2);
  EXPECT_EQ(obj.polys.pols.items[0]->points.count, 5);
  EXPECT_EQ(obj.polys.pols.items[1]->points.count, 5);
  // The source is only read: its polygon is still the only one there.
  EXPECT_EQ(source.pols.count, 1);

  GObj own(store);
  opsfix::AddLoop(own.polys, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  own.ExtrudeUV(nullptr, V3(0, 0, 1), 0, 1e-6, nullptr);
  EXPECT_EQ(own.polys.pols.items[0]->points.count, 4);
  EXPECT_EQ(own.polys.pols.items[1]->points.count, 4);
}

TEST(GObjExtrudeUV, SurfacesGetTopClonesAndRuledStrips) {
  {
    SCOPED_TRACE("NURBS plane");
    meshfix::FaceStore store;
    GObj obj(store);
    NSurf* s = new NSurf(obj.polys.pnts);
    surftest::MakePlane(*s->surf.object, obj.polys.pnts, 2, 2);
    s->ReAllocEdgSeg();
    s->SetElemSketchMat(7, 3, 2);
    obj.polys.surfs.AddOwned(s, 4);
    ASSERT_EQ(s->IhCount(), 1);
    // The number of strips follows from the number of edges, so it is pinned down before the
    // extrusion.
    ASSERT_EQ(s->EdgCount(0), 4);
    obj.ExtrudeUV(nullptr, V3(0, 0, 1), 0, 1e-6, nullptr);
    // The source plane, its top clone and one ruled strip for each of the four edges, in that
    // order.
    ASSERT_EQ(obj.polys.surfs.count, 1 + 1 + 4);
    for (int i = 1; i < obj.polys.surfs.count; ++i) {
      const Surf* t = obj.polys.surfs.items[i];
      ASSERT_NE(t, nullptr);
      EXPECT_TRUE(t->IsNSurf());
      EXPECT_EQ(t->elem, 7);
      EXPECT_EQ(t->mat, 2);
    }
    // The clone at index 1 is flat at the height of the vector, while the strips after it must
    // reach from the base to the top.
    BBox<double> box = obj.polys.surfs.items[1]->Box();
    EXPECT_NEAR(box.min.z, 1, 1e-12);
    EXPECT_NEAR(box.max.z, 1, 1e-12);
    for (int i = 2; i < 6; ++i) {
      box = obj.polys.surfs.items[i]->Box();
      EXPECT_NEAR(box.min.z, 0, 1e-12);
      EXPECT_NEAR(box.max.z, 1, 1e-12);
    }
  }
  {
    SCOPED_TRACE("face with a hole, base removed");
    meshfix::FaceStore store;
    GObj obj(store);
    Points<double>& pts = obj.polys.pnts;
    // Points 0 to 3 form the outline and 4 to 6 the hole; the segments below refer to them by
    // these indices. The outline runs anticlockwise and the hole clockwise.
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0.25, 0.25, 0), V3(0.5, 0.75, 0),
                        V3(0.75, 0.25, 0)})
      pts.AddNewPoint(p, 8);
    Container<BaseSegment<double>> outer, hole;
    for (int k = 0; k < 4; ++k)
      outer.AddOwned(static_cast<BaseSegment<double>*>(new LineSegment<double>(pts, k, (k + 1) % 4)), 4);
    for (int k = 0; k < 3; ++k)
      hole.AddOwned(static_cast<BaseSegment<double>*>(new LineSegment<double>(pts, 4 + k, 4 + (k + 1) % 3)),
                    3);
    FSurf* f = new FSurf(pts, outer);
    f->AddHole(hole, 1);
    f->RefreshBoxRecur();
    obj.polys.surfs.AddOwned(f, 4);
    obj.ExtrudeUV(nullptr, V3(0, 0, 1), 1, 1e-6, nullptr);
    // The slot of the source, the top, and 4 + 3 = 7 strips, since the edges of the hole get walls
    // as well.
    ASSERT_EQ(obj.polys.surfs.count, 2 + 7);
    // The removed base leaves an empty slot, so the top stays at index 1.
    EXPECT_EQ(obj.polys.surfs.items[0], nullptr);
    ASSERT_NE(obj.polys.surfs.items[1], nullptr);
    EXPECT_TRUE(obj.polys.surfs.items[1]->IsFSurf());
    // The outline and one hole: the clone keeps the hole.
    EXPECT_EQ(obj.polys.surfs.items[1]->IhCount(), 2);
    for (int i = 2; i < 9; ++i) EXPECT_TRUE(obj.polys.surfs.items[i] && obj.polys.surfs.items[i]->IsNSurf());
  }
}

namespace {

// Adds a chain of rational cubic segments in which neighbours share their end point. Two open
// segments need 3 * 2 + 1 = 7 points: the first uses 0 to 3, the second 3 to 6. A closed chain
// needs one point fewer, as its last segment ends on the first point.
Cur* AddCubicChain(Curs& c, int segments, bool closed) {
  const int n = 3 * segments + (closed ? 0 : 1);
  const int first = c.points->Count();
  for (int k = 0; k < n; ++k) c.points->AddNewPoint(V3(k, (k % 3) * 0.5, 0), n);
  Cur* cur = &c.C(c.AddEmptyCur(5, -1, 1));
  for (int s = 0; s < segments; ++s) {
    DynamicArray<int> ids;
    DynamicArray<double> w;
    for (int k = 0; k < 4; ++k) {
      // The modulo matters only for a closed chain, where it leads the last control point back to
      // the first.
      ids.Add(first + (3 * s + k) % n, 4);
      // Weights of 1, 1.25, 1.5 and 1.75 differ along the segment, so a lost or reversed weight
      // would be noticed. They belong to the segment: a shared point has 1.75 in one and 1 in the
      // next.
      w.Add(1 + 0.25 * k, 4);
    }
    cur->AddCurSeg(ids, w, 3, false, segments);
  }
  // Called once all segments are in, because whether the chain closes depends on its last segment.
  cur->RefreshClosed();
  return cur;
}

}  // namespace

TEST(GObjExtrudeCurves, PolylinesBecomeWalls) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed anticlockwise square" : "open three segments");
    meshfix::FaceStore store;
    GObj obj(store);
    Curs c;
    c.AddPolyLine(Pts({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}), closed, 4, 1);
    obj.extrudeCurs_Polys(c, 1e-3, V3(0, 0, 2));
    // Each of the four points has a bottom and a top copy, shared by neighbouring walls and by the
    // caps.
    ASSERT_EQ(obj.polys.pnts.Count(), 8);
    EXPECT_EQ(c.points->Count(), 4);  // the given curves stay as they were
    EXPECT_EQ(obj.polys.uvMaps.count, 0);
    // Bottom points even, top points odd.
    if (!closed) {
      ASSERT_EQ(obj.polys.pols.count, 3);
      for (int k = 0; k < 3; ++k) {
        // Wall 0 is 2, 0, 1, 3: it runs back along the bottom edge and then up. The walls of the
        // closed square below start along the edge instead.
        EXPECT_EQ(opsfix::List(obj.polys, k), (std::vector<int>{2 * k + 2, 2 * k, 2 * k + 1, 2 * k + 3})) << k;
        EXPECT_EQ(obj.polys.pols.items[k]->sketch, 4);
      }
      continue;
    }
    // Two caps, the bottom one first, followed by the four walls.
    ASSERT_EQ(obj.polys.pols.count, 6);
    EXPECT_LT(opsfix::Facing(obj.polys, 0).z, 0);
    EXPECT_GT(opsfix::Facing(obj.polys, 1).z, 0);
    for (int k = 0; k < 4; ++k) {
      // The last wall wraps to the first point: for k = 3 the list is 6, 0, 1, 7.
      const int b0 = 2 * k, b1 = 2 * ((k + 1) % 4);
      EXPECT_EQ(opsfix::List(obj.polys, 2 + k), (std::vector<int>{b0, b1, b1 + 1, b0 + 1})) << k;
    }
    const opsfix::Closure cl = opsfix::CheckClosed(obj.polys);
    EXPECT_TRUE(cl.closed);
    EXPECT_NEAR(cl.volume, 2, 1e-12);
  }
}

// The quad's ring fills exactly the buffer the triangle's ring left, so closing it appends the
// ring's own first point to a full array: a read of freed memory until the append copied it first.
TEST(GObjExtrudeCurves, ClosedTriangleThenQuad) {
  meshfix::FaceStore store;
  GObj obj(store);
  Curs c;
  c.AddPolyLine(Pts({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}), true, 4, 1);
  c.AddPolyLine(Pts({V3(3, 0, 0), V3(4, 0, 0), V3(4, 1, 0), V3(3, 1, 0)}), true, 4, 1);
  obj.extrudeCurs_Polys(c, 1e-3, V3(0, 0, 2));
  ASSERT_EQ(obj.polys.pnts.Count(), 6 + 8);
  // Two caps and three walls for the triangle, then two caps and four walls for the quad, which
  // puts the quad's first cap at index 5.
  ASSERT_EQ(obj.polys.pols.count, (2 + 3) + (2 + 4));
  // The quad's caps close on its own first points, not on the triangle's.
  EXPECT_EQ(opsfix::List(obj.polys, 5).size(), 4u);
  // Ids 0 to 5 are the bottom and top points of the triangle.
  for (int id : opsfix::List(obj.polys, 5)) EXPECT_GE(id, 6);
  const opsfix::Closure cl = opsfix::CheckClosed(obj.polys);
  EXPECT_TRUE(cl.closed);
  EXPECT_NEAR(cl.volume, 0.5 * 2 + 1 * 2, 1e-12);
}

TEST(GObjExtrudeCurves, ChainsBecomeRuledStripsSharingAColumn) {
  meshfix::FaceStore store;
  GObj obj(store);
  Curs c;
  AddCubicChain(c, 2, false);
  obj.ExtrudeOpenCurs_Nurbs(c, V3(0, 0, 1));
  // Seven bottom points followed by their seven top copies, unlike the alternating order of the
  // polyline walls. Point 3 and its copy 10 are the column that both strips use.
  ASSERT_EQ(obj.polys.pnts.Count(), 14);
  ASSERT_EQ(obj.polys.surfs.count, 2);
  for (int s = 0; s < 2; ++s) {
    const NSurf& n = *static_cast<const NSurf*>(obj.polys.surfs.items[s]);
    EXPECT_EQ(n.sketch, 5);
    const NurbsSurface<double>& g = *n.surf.object;
    ASSERT_EQ(g.grid.nU, 4);
    // Four control points along the curve and two across, the least a straight ruling needs.
    ASSERT_EQ(g.grid.nV, 2);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(g.grid[k][0].pntId, 3 * s + k);
      EXPECT_EQ(g.grid[k][1].pntId, 7 + 3 * s + k);
      // Both rows carry the curve's weights, so the top edge has the same shape as the bottom one.
      EXPECT_DOUBLE_EQ(g.grid[k][0].pw.w, 1 + 0.25 * k);
      EXPECT_DOUBLE_EQ(g.grid[k][1].pw.w, 1 + 0.25 * k);
      EXPECT_NEAR(obj.polys.pnts.Pos(7 + 3 * s + k).z, 1, 1e-12);
    }
  }
}

TEST(GObjExtrudeCurves, CutterFitsTheVolumes) {
  meshfix::FaceStore store;
  GObj target(store);
  {
    Polys box(store);
    opsfix::Cube(box);
    // Scales by 4 and shifts by -1, which takes coordinates 0 and 1 to -1 and 3. The positions are
    // written directly, so the boxes are refreshed afterwards.
    for (int i = 0; i < box.pnts.Count(); ++i) box.pnts.pnts.items[i].pos = box.pnts.Pos(i) * 4 - V3(1, 1, 1);
    box.RefreshBB();
    target.volumes.AddObject(box, true, 1, nullptr);
  }
  // Half the diagonal of a box with side 4: sqrt(3 * 16) / 2 = sqrt(12). The extrusion is expected
  // to reach this far below and above the box's centre at z = 1.
  const double r = std::sqrt(12.0);
  const CSys<double> world = curfix::World();
  for (bool withVolumes : {true, false}) {
    SCOPED_TRACE(withVolumes);
    GObj empty(store);
    GObj& against = withVolumes ? target : empty;
    // Built anew in each pass, because the call moves the given polygons and curves themselves.
    Polys cutter(store);
    opsfix::AddLoop(cutter, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    Curs line;
    line.AddPolyLine(Pts({V3(0, 0, 0), V3(2, 0, 0)}), false, -1, 1);
    GObj obj(store);
    obj.extrudeCursPolysOnUCStoFitVolumes(&cutter, &line, 1e-3, world, against, 1e-6, nullptr);
    // Without volumes there is nothing to fit: the inputs stay at z = 0 and no polygon is made.
    if (!withVolumes) {
      EXPECT_EQ(cutter.pnts.Pos(0).z, 0);
      EXPECT_EQ(line.points->Pos(0).z, 0);
      EXPECT_EQ(obj.polys.pols.count, 0);
      continue;
    }
    // Both inputs have been moved down to the start of the extrusion, below the box, which itself
    // ends at z = -1.
    EXPECT_NEAR(cutter.pnts.Pos(0).z, 1 - r, 1e-12);
    EXPECT_NEAR(line.points->Pos(0).z, 1 - r, 1e-12);
    // The square's solid (2 caps, 4 walls) and the line's wall.
    ASSERT_EQ(obj.polys.pols.count, 7);
    BBox<double> box;
    obj.polys.CalcBox(box);
    EXPECT_NEAR(box.min.z, 1 - r, 1e-12);
    EXPECT_NEAR(box.max.z, 1 + r, 1e-12);
  }
}

namespace {

class ExtrudeLayer : public doctest::Layer {};

}  // namespace

TEST_F(ExtrudeLayer, ReplacesCurvesAndPolygonsByTheirExtrusionsInOrder) {
  Curs c;
  c.AddPolyLine(Pts({V3(0, 5, 0), V3(1, 5, 0), V3(2, 5, 0), V3(3, 5, 0)}), false, -1, 1);
  c.AddPolyLine(Pts({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}), true, -1, 1);
  PutCurs(c);
  {
    std::vector<st_GCoreVertex*> p;
    for (const V3& q : {V3(10, 0, 0), V3(11, 0, 0), V3(11, 1, 0), V3(10, 1, 0)}) p.push_back(host.AddPoint(q.x, q.y, q.z));
    host.AddPolygon(HS_FACE, {p[0], p[1], p[2], p[3]});
  }
  ec_PolysType asPolygons;
  asPolygons.value = 0;
  st_UV_OPTIONS opt{};
  // The first length is below both 1e-3 and 1e-6 passed to Extrude, so that pass must leave the
  // layer alone. The second pass relies on this: it expects the same two curves and one polygon
  // again.
  for (double length : {1e-7, 1.0}) {
    WithObj(OBJ_ALLOC_CURS | OBJ_ALLOC_GROUPS | OBJ_ALLOC_POLYS, [&](GObj& o) {
      // A failed ASSERT leaves only the lambda, not the test, so the checks after it still run.
      ASSERT_EQ(o.curs.curves.count, 2);
      ASSERT_EQ(o.polys.pols.count, 1);
      o.Extrude(asPolygons, V3(0, 0, length), 1e-3, 8, 1e-6, 0, "uv", opt);
    });
    if (length < 1) { EXPECT_EQ(host.LivePolygons(0).size(), 3u) << "a too short vector changes nothing"; }
  }
  std::vector<const memhost::Polygon*> all = host.LivePolygons(0);
  // Three walls for the open chain of three segments, then two caps and four walls each for the
  // closed curve and for the face. The sources are gone, or the total would be higher.
  ASSERT_EQ(all.size(), 3u + 6u + 6u);
  // Chain walls first, then the region's solid, then the extruded face.
  for (size_t i = 0; i < all.size(); ++i) {
    ASSERT_EQ(all[i]->type, HS_FACE) << i;
    double x = 0, y = 0;
    for (st_GCoreVertex* v : all[i]->points) {
      const double* pos = host.PointOf(v)->pos;
      x = std::max(x, pos[0]);
      y = std::max(y, pos[1]);
    }
    // The expected source by position in the list, compared below with the one read from the
    // coordinates: only the chain reaches y = 5, and only the face lies beyond x = 5.
    const int group = i < 3 ? 0 : (i < 9 ? 1 : 2);
    EXPECT_EQ(group, y > 4 ? 0 : (x < 5 ? 1 : 2)) << "polygon " << i;
  }
}

}  // namespace g_obj_extrude_test
