/*
 * Tests a Polys mesh through reading from its store, copying, merging, exporting, boxing and
 * clean-up. The rule behind most of the checks is that UV lists run parallel to the polygons: list
 * i of a map belongs to polygon i, may be empty, and may be absent at the end, but has to move
 * whenever its polygon does. The helpers store the polygon and corner numbers as the UV value, so
 * a list in the wrong slot reads back the wrong numbers. The last test applies the same rule to
 * random sequences of edits.
 */
#include "mesh/Polys.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "MeshFixtures.h"

namespace polys_test {

using namespace meshfix;
using V2 = Vec2<double>;
using V3 = Vec3<double>;

namespace {

// The axes stay those of the world and the origin alone varies, so a copy through this frame is a
// plain shift.
CSys<double> World(V3 o = V3()) {
  CSys<double> cs;
  cs.I = V3(1, 0, 0);
  cs.J = V3(0, 1, 0);
  cs.K = V3(0, 0, 1);
  cs.O = o;
  return cs;
}

// Four input points of a square and a fifth above it; faces 0 1 2 and 0 2 3 share an edge.
void SquareStore(FaceStore& s) {
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 1)}) s.inPnts.Add(p, 5);
  s.AddFace({0, 1, 2});
  s.AddFace({0, 2, 3});
}

// One map whose value for polygon i, corner k is (i, k).
void GiveUv(Polys& m, const char* name) {
  // Lists are appended in polygon order, which puts list i at slot i of the new map. Each polygon
  // is dereferenced, so no slot may be null when this is called.
  UVMapD& map = *m.uvMaps.Map(m.uvMaps.AddEmptyMap(name, 0));
  for (int i = 0; i < m.pols.count; ++i) {
    map.AddEmptyUVPol(m.pols.items[i]->points.count, 4);
    for (int k = 0; k < m.pols.items[i]->points.count; ++k) map.pols.items[i]->items[k] = map.AddValue(V2(i, k), 8);
  }
}

}  // namespace

TEST(Polys, ReadsItsOwnerOnce) {
  FaceStore s;
  SquareStore(s);
  Polys none(s, false, false, false);
  EXPECT_EQ(none.pols.count, 0);
  EXPECT_EQ(none.pnts.Count(), 0);
  Polys faces(s, true, false, false);
  EXPECT_EQ(faces.pols.count, 2);
  // The two faces name six corners but four distinct input points, 0 to 3.
  EXPECT_EQ(faces.pnts.Count(), 4) << "points shared by two faces enter once; the unused fifth not at all";
  EXPECT_EQ(s.readUv, 0) << "the constructor never reads UV maps";
  EXPECT_EQ(faces.pols.items[1]->points.items[0], faces.pols.items[0]->points.items[0]);
  EXPECT_EQ(faces.pnts.pnts.items[0].elemPntI, 0);
  faces.AddFromElem(true, false, false, false);
  EXPECT_EQ(s.readUv, 1);
  EXPECT_EQ(faces.topoPol.pntPols.count, 0) << "reading builds no topology";
}

TEST(Polys, CopyWithAndWithoutUnlink) {
  FaceStore s;
  SquareStore(s);
  s.AddFace({1, 4, 2});
  Polys src(s, true, false, false);
  src.surfs.AddOwned(static_cast<Surf*>(TestSurf::Lines(src.pnts, {0, 1, 2})), 1);
  GiveUv(src, "m");
  DynamicArray<int> gone = Ids({1});
  // Null only the polygon, so the map still has the slot: the copy must skip it there too.
  SetNullInCont(src.pols.items, src.pols.count, 1);
  for (bool unlink : {false, true}) {
    Polys c(src, unlink, nullptr);
    ASSERT_EQ(c.pols.count, 2) << unlink;
    EXPECT_EQ(c.surfs.count, 0) << "surfaces are not copied";
    EXPECT_EQ(c.pnts.Count(), src.pnts.Count());
    // With polygon 1 null, slot 1 of the copy holds source polygon 2. It keeps element 2 when
    // linked and gets -1 when unlinked, as the points do with their element index.
    EXPECT_EQ(c.pols.items[1]->elem, unlink ? -1 : 2);
    EXPECT_EQ(c.pnts.pnts.items[0].state, unlink ? kPntStateNew : kPntStateElem);
    EXPECT_EQ(c.pnts.pnts.items[0].elemPntI, unlink ? -1 : 0);
    ASSERT_EQ(c.uvMaps.count, 1);
    const UVMapD& m = *c.uvMaps.items[0];
    ASSERT_EQ(m.pols.count, 2);
    EXPECT_EQ(m.values.items[m.pols.items[1]->items[1]], V2(2, 1)) << "the list of source polygon 2";
  }
  // The frame shifts by 10 along x, so point 1 goes from x = 1 to 11. Polygon 0 had its least x at
  // 0, so its box has to start at 10 and not keep the old bounds.
  CSys<double> cs = World(V3(10, 0, 0));
  src.ShrinkPolNull();
  Polys moved(src, false, &cs);
  EXPECT_EQ(moved.pnts.Pos(1), V3(11, 0, 0));
  EXPECT_EQ(moved.pols.items[0]->box.min.x, 10);
}

TEST(Polys, AppendingKeepsUvOnItsPolygons) {
  FaceStore s;
  Polys a(s), b(s);
  for (int i = 0; i < 4; ++i) b.pnts.AddNewPoint(V3(i, i % 2, 0), 4);
  b.AddPol(Ids({0, 1, 2}), 1);
  b.AddPol(Ids({0, 2, 3}), 1);
  GiveUv(b, "m");
  a.pnts.AddPntsAsNew(b.pnts);
  EXPECT_FALSE(a.AddPol(Ids({2}), 1)) << "one point is no polygon";
  EXPECT_EQ(a.pols.count, 0);
  // There are no polygons yet, so this leaves a map m without lists, ready to be matched by name
  // in the merge.
  GiveUv(a, "m");
  a.AddPol(Ids({3, 2, 1}), 1);  // appended without UV: the map stays one list short
  // Both meshes hold the same four points, so the indices of b are valid here unshifted. The map
  // must first be padded for polygon 0; otherwise the lists of b would land in slots 0 and 1
  // instead of 1 and 2. Polygon 1 of b ends in slot 2, hence the value (1, 2) at its corner 2.
  a.AddPolysEqualPntsUV(b);
  const UVMapD& m = *a.uvMaps.items[0];
  ASSERT_EQ(m.pols.count, 3);
  EXPECT_EQ(m.pols.items[0]->count, 0) << "the polygon without UV got an empty list";
  EXPECT_EQ(m.values.items[m.pols.items[2]->items[2]], V2(1, 2));

  Polys empty(s);
  int lists = m.pols.count;
  a.AddPolysNurbsUV(empty, true, true, true);
  EXPECT_EQ(a.pols.count, 3);
  EXPECT_EQ(a.uvMaps.count, 1);
  EXPECT_EQ(a.uvMaps.items[0]->pols.count, lists) << "an empty mesh changes nothing, not even the maps";

  Polys c(s);
  c.pnts.AddNewPoint(V3(5, 5, 5), 1);
  c.AddPol(Ids({0, 0, 0}), 1);
  UVMaps& cm = c.uvMaps;
  cm.AddEmptyMap("other", 1);
  // One point is held already, so b's four bring the count to 5 and its polygon 0 1 2 becomes 1 2
  // 3. Map m is new here and needs an empty list for polygon 0, while other, which b lacks, is
  // filled up to three lists as well.
  c.AddPolysNurbsUV(b, true, false, false);
  EXPECT_EQ(c.pnts.Count(), 5);
  EXPECT_EQ(Vec(c.pols.items[1]->points), (std::vector<int>{1, 2, 3})) << "indices shifted past the points held";
  ASSERT_EQ(cm.count, 2);
  EXPECT_STREQ(cm.items[0]->name.Text(), "m") << "the other mesh's order of maps";
  EXPECT_EQ(cm.items[0]->pols.count, 3);
  EXPECT_EQ(cm.items[0]->pols.items[0]->count, 0);
  EXPECT_EQ(cm.items[1]->pols.count, 3);
  b.surfs.AddOwned(static_cast<Surf*>(TestSurf::Lines(b.pnts, {0, 1, 3})), 1);
  // This brings in b's points a second time, after the 5 already held, so the surface's point 0
  // becomes 5.
  c.AddPolysNurbsUV(b, false, true, false);
  ASSERT_EQ(c.surfs.count, 1);
  EXPECT_EQ(c.surfs.items[0]->operator[](0).items[0]->Pnt(0), 5) << "surface indices shifted past the points held";
  Polys d(s);
  d.AddPolysNurbsUV(b, false, false, false);
  EXPECT_EQ(d.pnts.Count(), 4) << "points come whatever the flags";
  EXPECT_EQ(d.pols.count, 0);

  Polys out(s);
  DynamicArray<int> pick = Ids({1});
  b.ExportPolysUVslow(out, pick);
  ASSERT_EQ(out.pols.count, 1);
  ASSERT_EQ(out.uvMaps.count, 1);
  // The value still names source polygon 1, although its list now sits in slot 0.
  EXPECT_EQ(out.uvMaps.items[0]->values.items[out.uvMaps.items[0]->pols.items[0]->items[1]], V2(1, 1));
}

TEST(Polys, BoxesAndPlanes) {
  FaceStore s;
  Polys m(s);
  for (V3 p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 0, 1e-9), V3(5, 5, 5)}) m.pnts.AddNewPoint(p, 5);
  m.surfs.AddOwned(static_cast<Surf*>(TestSurf::Lines(m.pnts, {0, 1, 2})), 1);
  BBox<double> box;
  // There are no polygons yet, so with the surface left out nothing feeds this box.
  m.CalcBoxCS(box, World());
  EXPECT_FALSE(box.valid) << "surfaces are not in the frame box";
  m.CalcBoxPrecise(box);
  EXPECT_EQ(box.max, V3(5, 5, 5)) << "unused points count";
  // The same box goes from (5, 5, 5) down to (2, 2, 0), so the call has to start afresh and not
  // extend what it is given. Here the surface's points count and the loose ones do not.
  m.CalcBox(box);
  EXPECT_EQ(box.max, V3(2, 2, 0));

  m.AddPol(Ids({0, 1, 2}), 2);
  m.AddPol(Ids({0, 1, 3}), 2);
  Polys flat(s);
  // Polygon 1 uses the point at z = 1e-9, which is off the plane at tolerance 0 but within 1e-6.
  m.ExportSurfOnCS(flat, World(), 0);
  EXPECT_EQ(flat.pols.count, 1) << "only points exactly in the plane with tol 0";
  EXPECT_EQ(flat.surfs.count, 1);
  Polys loose(s);
  m.ExportSurfOnCS(loose, World(), 1e-6);
  EXPECT_EQ(loose.pols.count, 2);
}

TEST(Polys, NullSlotsAndMaterials) {
  FaceStore s;
  Polys m(s);
  for (int i = 0; i < 4; ++i) m.pnts.AddNewPoint(V3(i, i * i, 0), 4);
  m.AddPol(Ids({0, 1, 2}), 1);
  m.AddPol(Ids({0, 1}), 1);
  m.AddPol(Ids({1, 2, 3}), 1);
  GiveUv(m, "m");
  EXPECT_FALSE(m.ShrinkPolNull());
  // AddPol accepted the two-point polygon, and it is dropped here. Its UV list must go with it, so
  // that slot 1 holds the list made for polygon 2, starting with (2, 0).
  EXPECT_EQ(m.FixPOlygons(), 0) << "the surface count after compaction";
  ASSERT_EQ(m.pols.count, 2);
  EXPECT_EQ(m.uvMaps.items[0]->values.items[m.uvMaps.items[0]->pols.items[1]->items[0]], V2(2, 0));

  DynamicArray<int> elemIds;
  m.pols.items[1]->elem = 7;
  m.ExportElemPolys(elemIds, Ids({1, 0}));
  EXPECT_EQ(Vec(elemIds), (std::vector<int>{7, -1}));

  CMaterial red;
  red.value.SetString("red");
  red.colour = V3(1, 0, 0);
  Container<CMaterial> mats;
  mats.AddOwned(red.Clone(), 1);
  m.pols.items[0]->mat = 0;
  m.pols.items[1]->mat = 0;
  // With an empty source container index 0 names no material, so the polygon's index is left as it
  // was.
  m.RemapMat(Interval1D(1, 1), Container<CMaterial>());
  EXPECT_EQ(m.pols.items[1]->mat, 0);
  s.mats.AddOwned(red.Clone(), 1);
  // The store's material is a clone of red with another name, so the colours agree and a match on
  // colour alone would wrongly give index 0.
  s.mats.items[0]->value.SetString("blue");
  m.RemapMat(Interval1D(1, 1), mats);
  EXPECT_EQ(m.pols.items[1]->mat, 1) << "red is added after blue";
  EXPECT_EQ(m.pols.items[0]->mat, 0) << "outside the range";
}

TEST(Polys, RemapPntCopiesUsedPointsOnce) {
  FaceStore s;
  Polys m(s);
  Points<double> src;
  for (int i = 0; i < 5; ++i) src.AddNewPoint(V3(i, 0, 0), 5);
  // These polygons index src and not the mesh's own points, so they are put in directly instead of
  // through AddPol.
  m.pols.AddOwned(new Pol(src, Ids({4, 2, 3})), 1);
  m.pols.AddOwned(new Pol(src, Ids({2, 4, 0})), 1);
  // New indices follow first use: 4, 2, 3 become 0, 1, 2, then point 0 becomes 3. The second list
  // 2, 4, 0 therefore reads 1, 0, 3, and the unused point 1 is not copied.
  m.RemapPnt(src);
  EXPECT_EQ(m.pnts.Count(), 4);
  EXPECT_EQ(Vec(m.pols.items[1]->points), (std::vector<int>{1, 0, 3}));
  EXPECT_EQ(m.pnts.Pos(3), V3(0, 0, 0));
}

// Random edits on a mesh with two maps: no map outgrows the polygons, and every list that is
// there belongs to its polygon: its point count and the UVs the polygon came with.
TEST(Polys, RandomEditsKeepUvListsInStep) {
  // The fixed seed makes a failing round and step repeatable.
  std::mt19937 g(31);
  FaceStore s;
  for (int round = 0; round < 30; ++round) {
    Polys m(s);
    for (int i = 0; i < 12; ++i) m.pnts.AddNewPoint(V3(i, i % 3, i % 5), 12);
    m.uvMaps.AddEmptyMap("a", 0);
    m.uvMaps.AddEmptyMap("b", 0);
    // Each polygon's first point index is its tag; the UV of corner k is (tag, k) in map a.
    int tag = 0;
    auto randomPol = [&](Polys& into, bool withUv) {
      // Both 0 and 1 give a one-point list, which AddPol refuses, so past that check n equals the
      // number of corners. Steps of 3 modulo 12 keep up to four corners distinct.
      int n = int(g() % 5);
      DynamicArray<int> ids;
      ids.Add(tag % 12, 4);
      for (int k = 1; k < n; ++k) ids.Add((tag + 3 * k) % 12, 4);
      ++tag;
      if (!into.AddPol(ids, 4) || !withUv) return;
      for (int j = 0; j < 2; ++j) {
        UVMapD& map = *into.uvMaps.items[j];
        // Polygons added without UV leave the map short, so it is filled up to the slot before the
        // new polygon, and the list appended next lands beside it.
        map.PadTo(into.pols.count - 1);
        map.AddEmptyUVPol(n, 4);
        for (int k = 0; k < n; ++k) map.pols.items[into.pols.count - 1]->items[k] = map.AddValue(V2(ids.items[0], k), 8);
      }
    };
    for (int step = 0; step < 25; ++step) {
      int op = int(g() % 5);
      switch (op) {
        case 0:
          randomPol(m, false);
          break;
        case 1: {
          Polys other(s);
          // The merge takes point indices as they are, so the other mesh needs the same points in
          // the same order.
          other.pnts.AddPntsAsNew(m.pnts);
          other.uvMaps.AddEmptyMap("a", 0);
          other.uvMaps.AddEmptyMap("b", 0);
          for (int k = 0, n = int(g() % 3); k < n; ++k) randomPol(other, true);
          m.AddPolysEqualPntsUV(other);
          break;
        }
        case 2:
          // The guard also keeps the modulo from dividing by zero.
          if (m.pols.count > 0) m.SetPolNull(Ids({int(g() % m.pols.count)}));
          break;
        case 3:
          m.ShrinkPolNull();
          break;
        default:
          m.ShrinkPolNull();
          m.FixPOlygons();
          break;
      }
      for (int j = 0; j < 2; ++j) {
        const UVMapD& map = *m.uvMaps.items[j];
        // A map may be shorter than the polygon list, since polygons added without UV get no list
        // until something pads the map.
        ASSERT_LE(map.pols.count, m.pols.count) << "round " << round << " step " << step;
        for (int i = 0; i < map.pols.count; ++i) {
          const DynamicArray<int>* l = map.pols.items[i];
          const Pol* p = m.pols.items[i];
          // Null slots and the empty lists left by padding carry no UVs to compare.
          if (!l || l->count == 0 || !p) continue;
          ASSERT_EQ(l->count, p->points.count) << "round " << round << " step " << step << " polygon " << i;
          for (int k = 0; k < l->count; ++k)
            ASSERT_EQ(map.values.items[l->items[k]], V2(p->points.items[0], k))
                << "round " << round << " step " << step << " polygon " << i << " map " << j;
        }
      }
    }
  }
}

}  // namespace polys_test
