/*
 * Writes polygon meshes into a QuadElem as triangle records and checks what comes back when those
 * records are read again as polygon elements. A build runs BuildBegin, then WritePolys or Remove,
 * then BuildEnd, which leaves the result in the out arrays; QuadElemOutToIn then turns it into the
 * in arrays, and the element checks depend on that step. Further tests cover UV maps, materials,
 * the bounding box flag, undo notice and copying. The normals, counts and UVs expected are worked
 * out from the source polygons, so the tests do not depend on which diagonals are chosen.
 */
#include "mesh/quad/QuadElem.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

#include "document/BUndo.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "mesh/Polys.h"

namespace quad_elem_test {

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// Counts the notices that a mesh is about to change, so a test can tell how often BuildBegin sent
// one.
class CountingUndo : public BUndo {
 public:
  int meshes = 0;
  void WrapMeshWillBeModified(Wrap&) override { ++meshes; }
};

// Hands out the counting undo through both accessors, so code that reaches the undo through the
// scene meets the counter.
class TestScene : public LwScene {
 public:
  CountingUndo undo;
  BUndo& UndoM() override { return undo; }
  const BUndo& UndoC() const override { return undo; }
};

// Newell normal of positions, not normalised.
template <class F>
V3 Newell(int n, F pos) {
  V3 s;
  // The index wraps so that the closing edge counts too. The sum keeps its direction at reflex
  // corners, where the cross product of a single corner would flip. Results are compared only with
  // others from this function, so the handedness of CrossRight does not matter.
  for (int k = 0; k < n; ++k) s += V3::CrossRight(pos(k), pos((k + 1) % n));
  return s;
}

// Records index the out points and elements the in points, so the two normals need separate
// lookups.
V3 RecordNormal(const QuadElem& q, const PlatfQuad& r) {
  return Newell(r.count, [&](int k) { return q.outPnts.items[r.pnts[k]]; });
}

V3 ElemNormal(const QuadElem& q, int e) {
  const DynamicArray<int>& l = *q.inElems.items[e];
  return Newell(l.count, [&](int k) { return q.inPnts.items[l.items[k]]; });
}

// A polygon over new points of the mesh, listed from corner start.
int AddPolygon(Polys& m, std::initializer_list<V3> pos, int start = 0) {
  const int first = m.pnts.Count();
  for (const V3& p : pos) m.pnts.AddNewPoint(p, 8);
  const int n = int(pos.size());
  DynamicArray<int> l;
  // The points are stored in the order given and only the list is rotated: four points with start
  // 1 are listed as 1, 2, 3, 0 from first on.
  for (int k = 0; k < n; ++k) l.Add(first + (k + start) % n, 8);
  EXPECT_TRUE(m.AddPol(l, 8));
  return m.pols.count - 1;
}

V3 PolNormal(const Polys& m, int pol) {
  const DynamicArray<int>& l = m.pols.items[pol]->points;
  return Newell(l.count, [&](int k) { return m.pnts.Pos(l.items[k]); });
}

// Runs one complete build. The result stays in the out arrays, so a caller that wants elements
// must call QuadElemOutToIn next. With no subset, all polygons of m are written.
void Build(QuadElem& q, Polys& m, DynamicArray<int> const* subset = nullptr) {
  LwScene sceneOfW;
  LwWrap w(sceneOfW);
  q.BuildBegin(w);
  q.WritePolys(m.pols, m.uvMaps, subset);
  q.BuildEnd();
}

}  // namespace

TEST(QuadElem, QuadComesBackAsOneElementFacingItsWay) {
  // A square and an L-hexagon, each listed from every corner (the L's corner 3 is reflex).
  for (int start = 0; start < 6; ++start) {
    for (int shape = 0; shape < 2; ++shape) {
      QuadElem q;
      Polys m(q);
      const int pol = shape == 0 ? AddPolygon(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0.2), V3(0, 1, 0.2)}, start % 4)
                                 : AddPolygon(m, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(1, 2, 0),
                                                  V3(0, 2, 0)},
                                              start);
      const int n = m.pols.items[pol]->points.count;
      const V3 nrm = PolNormal(m, pol);
      Build(q, m);
      SCOPED_TRACE(testing::Message() << "shape " << shape << " from " << start);
      // A polygon of n corners splits into n - 2 triangles: two for the square, four for the L.
      ASSERT_EQ(q.outRecs.count, n - 2);
      int polygonEdges = 0, diagonals = 0;
      for (int r = 0; r < q.outRecs.count; ++r) {
        const PlatfQuad& rec = q.outRecs.items[r];
        EXPECT_EQ(rec.count, 3);
        // An edge flag is set where a triangle side lies on the polygon's outline. Each diagonal
        // borders two triangles and is counted twice, so the L has 4 * 3 = 12 sides: 6 outline
        // edges and 2 * 3 diagonals.
        for (int k = 0; k < 3; ++k) (rec.edges[k] ? polygonEdges : diagonals) += 1;
        // A triangle cut across the L's reflex corner would face the other way and fail here.
        EXPECT_GT(RecordNormal(q, rec).Dot(nrm), 0) << "record " << r;
      }
      EXPECT_EQ(polygonEdges, n);
      EXPECT_EQ(diagonals, 2 * (n - 3));
      // Joins the triangles back into polygons over their unflagged sides and empties the out
      // records.
      q.QuadElemOutToIn();
      ASSERT_EQ(q.inElems.count, 1);
      EXPECT_EQ(q.inElems.items[0]->count, n);
      const V3 back = ElemNormal(q, 0);
      // The cosine between the normals, so a difference in length does not matter.
      EXPECT_NEAR(back.Dot(nrm) / (back.Length() * nrm.Length()), 1, 1e-9);
      EXPECT_EQ(q.outRecs.count, 0);
      EXPECT_EQ(q.MatI(0), 0);
    }
  }
}

TEST(QuadElem, PentagonComesBackAsOneElement) {
  QuadElem q;
  Polys m(q);
  AddPolygon(m, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(1, 3, 0), V3(0, 2, 0)});
  Build(q, m);
  EXPECT_EQ(q.outRecs.count, 3);
  q.QuadElemOutToIn();
  ASSERT_EQ(q.inElems.count, 1);
  // Compared as a set, because the rebuilt element may start from another corner.
  std::set<int> pts(q.inElems.items[0]->items, q.inElems.items[0]->items + 5);
  EXPECT_EQ(pts, (std::set<int>{0, 1, 2, 3, 4}));
  ASSERT_EQ(q.pntElems.count, 5);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(q.pntElems.items[p]->count, 1);
}

// Two unit squares side by side, sharing the edge x = 1.
static void TwoSquares(Polys& m) {
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)}) m.pnts.AddNewPoint(p, 8);
  m.AddPol(std::vector<int>{0, 1, 2, 3}.data(), 4, 8);
  m.AddPol(std::vector<int>{1, 4, 5, 2}.data(), 4, 8);
}

TEST(QuadElem, SharedPointIsWrittenOnce) {
  QuadElem q;
  Polys m(q);
  TwoSquares(m);
  Build(q, m);
  EXPECT_EQ(q.outPnts.count, 6);
  EXPECT_EQ(q.outRecs.count, 4);
  q.QuadElemOutToIn();
  EXPECT_EQ(q.inElems.count, 2);
  EXPECT_EQ(q.pntElems.items[1]->count, 2);  // point 1 belongs to both quads
}

TEST(QuadElem, RemovingAnElementDropsItsRecordsAndLonePoints) {
  QuadElem q;
  {
    Polys m(q);
    TwoSquares(m);
    Build(q, m);
    q.QuadElemOutToIn();
  }
  ASSERT_EQ(q.inElems.count, 2);
  LwScene sceneOfW;
  LwWrap w(sceneOfW);
  q.BuildBegin(w);
  // An index of -1 removes nothing: after both calls just the two records of element 0 are
  // missing.
  q.Remove(-1);
  q.Remove(0);
  q.BuildEnd();
  EXPECT_EQ(q.outRecs.count, 2);
  // Points 0 and 3 belonged to the removed square alone and go with it. Points 1 and 2 are still
  // used by the other square, so 6 - 2 = 4 remain.
  EXPECT_EQ(q.outPnts.count, 4);  // the second quad's points only
  for (int r = 0; r < q.outRecs.count; ++r)
    for (int k = 0; k < 3; ++k) {
      const V3& p = q.outPnts.items[q.outRecs.items[r].pnts[k]];
      EXPECT_GE(p.x, 1) << "a point of the removed quad survived";
    }
  q.QuadElemOutToIn();
  ASSERT_EQ(q.inElems.count, 1);
  EXPECT_EQ(q.inElems.items[0]->count, 4);

  // A rebuild that writes nothing and removes nothing keeps the input whole.
  q.BuildBegin(w);
  q.BuildEnd();
  EXPECT_EQ(q.outRecs.count, 2);
  EXPECT_EQ(q.outPnts.count, 4);
}

TEST(QuadElem, MapFirstMetLaterPadsEarlierTriangles) {
  QuadElem q;
  Polys a(q), b(q);
  AddPolygon(a, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddPolygon(b, {V3(3, 0, 0), V3(4, 0, 0), V3(4, 1, 0)});
  const int mj = b.uvMaps.AddEmptyMap("uv", 0);
  UVMapD& map = *b.uvMaps.items[mj];
  map.AddEmptyUVPol(0, 1);
  for (int k = 0; k < 3; ++k) map.pols.items[0]->Add(map.AddValue(V2(k + 1, 5), 4), 4);
  LwScene sceneOfW;
  LwWrap w(sceneOfW);
  q.BuildBegin(w);
  // The first mesh has no map, so its two triangles are written before the map "uv" exists in the
  // output. The second mesh brings the map in, and entries 0 and 1 must then be filled in so that
  // entry 2 still lines up with record 2.
  q.WritePolys(a.pols, a.uvMaps, nullptr);
  q.WritePolys(b.pols, b.uvMaps, nullptr);
  q.BuildEnd();
  ASSERT_EQ(q.outMaps.count, 1);
  const QuadMap<double>& out = *q.outMaps.items[0];
  ASSERT_EQ(out.quads.count, 3);
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out.quads.items[r].uv[k].LengthSq(), 0) << r;
  // Collected as a set, since a record may list the triangle from any corner.
  std::set<double> us;
  for (int k = 0; k < 3; ++k) us.insert(out.quads.items[2].uv[k].x);
  EXPECT_EQ(us, (std::set<double>{1, 2, 3}));
}

TEST(QuadElem, UvsComeBackThroughTheNextInput) {
  QuadElem q;
  std::vector<V3> corners = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)};
  {
    Polys m(q);
    AddPolygon(m, {corners[0], corners[1], corners[2], corners[3]});
    const int mj = m.uvMaps.AddEmptyMap("uv", 0);
    UVMapD& map = *m.uvMaps.items[mj];
    map.AddEmptyUVPol(0, 1);
    // The UV follows from the position, (2, 1) giving (20, 11), so it can be checked whatever the
    // corner order. As v is at least 1, a corner left at (0, 0) would be noticed.
    for (const V3& c : corners) map.pols.items[0]->Add(map.AddValue(V2(c.x * 10, c.y * 10 + 1), 4), 4);
    Build(q, m);
    q.QuadElemOutToIn();
  }
  Polys back(q, true, false, false);
  ASSERT_EQ(back.pols.count, 1);
  // Polygons and points come from the constructor; the UV maps are read by this separate call.
  q.ReadUv(back);
  ASSERT_EQ(back.uvMaps.count, 1);
  const UVMapD& map = *back.uvMaps.items[0];
  EXPECT_STREQ(map.name.Text(), "uv");
  const DynamicArray<int>* l = map.List(0);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->count, 4);
  for (int k = 0; k < 4; ++k) {
    const V3& p = back.pnts.Pos(back.pols.items[0]->points.items[k]);
    const V2 uv = map.values.items[l->items[k]];
    EXPECT_DOUBLE_EQ(uv.x, p.x * 10);
    EXPECT_DOUBLE_EQ(uv.y, p.y * 10 + 1);
  }
}

TEST(QuadElem, QuadUvsOfAWrittenPolygon) {
  QuadElem q;
  EXPECT_TRUE(q.IsOutQuadValid()) << "the output mesh is taken as valid, even empty";
  q.outMaps.AddEmpty("uv", 2);
  q.outMaps.AddEmpty("other", 2);  // fed by no map of the mesh
  Polys m(q);
  AddPolygon(m, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddPolygon(m, {V3(3, 0, 0), V3(4, 0, 0), V3(4, 1, 0)});
  const int mj = m.uvMaps.AddEmptyMap("uv", 0);
  UVMapD& map = *m.uvMaps.items[mj];
  map.AddEmptyUVPol(0, 1);
  for (int k = 0; k < 3; ++k) map.pols.items[0]->Add(map.AddValue(V2(k + 1, 7), 4), 4);
  map.pols.items[0]->Add(-1, 4);  // the fourth corner has no UV
  // One entry per output map, naming the mesh map that feeds it, or -1 for none.
  DynamicArray<int> remap;
  remap.Add(mj, 2);
  remap.Add(-1, 2);
  q.WritePolQuadUv(remap, m.uvMaps, 0, 4);
  q.WritePolQuadUv(remap, m.uvMaps, 1, 4);  // the triangle has no UV list
  const QuadMap<double>& uv = *q.outMaps.items[0];
  const QuadMap<double>& other = *q.outMaps.items[1];
  ASSERT_EQ(uv.quads.count, 2);
  // A map without a source still gets an entry per polygon, filled with zeros, so the maps stay
  // equally long.
  ASSERT_EQ(other.quads.count, 2);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(uv.quads.items[0].uv[k], V2(k + 1, 7)) << k;
  EXPECT_EQ(uv.quads.items[0].uv[3], V2(0, 0));
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(other.quads.items[r].uv[k], V2(0, 0)) << r;
      if (r == 1) EXPECT_EQ(uv.quads.items[r].uv[k], V2(0, 0)) << k;
    }
  EXPECT_TRUE(q.IsOutQuadValid());
}

TEST(QuadElem, OutBoxValidOnceAPointIsWritten) {
  QuadElem q;
  EXPECT_FALSE(q.IsOutBoxValid());
  Polys m(q);
  AddPolygon(m, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  LwScene sceneOfW;
  LwWrap w(sceneOfW);
  q.BuildBegin(w);
  // Starting a build does not make the box valid; it takes a written point, and ResetOut undoes
  // that.
  EXPECT_FALSE(q.IsOutBoxValid());
  q.WritePolys(m.pols, m.uvMaps, nullptr);
  EXPECT_TRUE(q.IsOutBoxValid());
  q.ResetOut();
  EXPECT_FALSE(q.IsOutBoxValid());
}

TEST(QuadElem, BuildBeginTellsARecordingUndoOnce) {
  TestScene scene;
  LwWrap w(scene);
  QuadElem q;
  // No undo step is open here, nor after End below, so neither call sends a notice.
  q.BuildBegin(w);
  EXPECT_EQ(scene.undo.meshes, 0);
  scene.undo.Begin(scene, "edit", "");
  q.BuildBegin(w);
  EXPECT_EQ(scene.undo.meshes, 1);
  scene.undo.End(scene, "edit", "");
  q.BuildBegin(w);
  EXPECT_EQ(scene.undo.meshes, 1);
}

TEST(QuadElem, ReducedMaterialsAndCopies) {
  QuadElem q;
  q.AddMatNameUniq("a", V3(1, 0, 0), 4);
  q.AddMatNameUniq("b", V3(0, 1, 0), 4);
  q.AddMatNameUniq("c", V3(0, 0, 1), 4);
  Polys m(q);
  AddPolygon(m, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  AddPolygon(m, {V3(5, 0, 0), V3(6, 0, 0), V3(5, 1, 0)});
  m.pols.items[0]->mat = 2;
  m.pols.items[1]->mat = 1;
  Build(q, m);
  DynamicArray<int> map, used;
  // Materials 1 and 2 are in use and 0 is not. The map leads from old index to reduced index in
  // the order of the old ones, 1 to 0 and 2 to 1, although the first polygon uses 2.
  EXPECT_FALSE(q.CalcReducedMat(map, used));
  ASSERT_EQ(map.count, 3);
  EXPECT_EQ(map.items[1], 0);
  EXPECT_EQ(map.items[2], 1);
  ASSERT_EQ(used.count, 2);
  q.QuadElemOutToIn();
  DynamicArray<int> mats, second;
  q.ReadMat(mats, second);
  ASSERT_EQ(mats.count, 2);
  // The elements may come back in either order, so the sum 1 + 2 is checked.
  EXPECT_EQ(mats.items[0] + mats.items[1], 3);

  QuadElem copy;
  copy.CopyIn(q, true);
  EXPECT_EQ(copy.inRecs.count, q.inRecs.count);
  EXPECT_EQ(copy.elemRecs.count, 2);
  EXPECT_EQ(copy.mats.count, 3);
  LwScene sceneOfW;
  LwWrap w(sceneOfW);
  copy.BuildBegin(w);
  // With nothing written or removed, the copied input is carried over, which shows that the copy
  // is complete enough to build from.
  copy.BuildEnd();
  EXPECT_EQ(copy.outRecs.count, 2);
}

}  // namespace quad_elem_test
