// The generic mesh object: its tags, the raw data cells and their stream forms, the mesh going
// from geometry to tags and back, and writing it into the stand-in host.
#include "document/KelboObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocFixtures.h"
#include "cells/ByteImage.h"
#include "cells/Crc64.h"
#include "cells/ListCells.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "tests/cells/CellEq.h"
#include "tests/mesh/MeshFixtures.h"

namespace kelbo_obj_test {

using namespace doctest;
using celltest::Eq;
using celltest::ByteImage;

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

class KelboObjTest : public Tables {};

std::vector<uint8_t> Payload(const Cell& c) { return celltest::PayloadOf(c); }

// Copies the bytes into a memory block and returns what Import answers. Bytes left unread are not
// noticed here.
bool ImportBytes(Cell& c, const std::vector<uint8_t>& bytes, double version = CELL_DATA_VERSION) {
  MemBlock m(7);
  celltest::Fill(m, bytes);
  MemBlockReader r(m);
  return c.Import(r, version);
}

// Five points, a quad and a triangle with their ids, one UV map over both and two materials.
void FillMesh(KelboObj& k) {
  Polys& p = k.polys;
  // The points get the ids 0 to 4 in this order, which the index lists below rely on. The quad and
  // the triangle share the edge 1-2.
  for (const V3& v : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 1)}) p.pnts.AddNewPoint(v, 5);
  p.AddPol(meshfix::Ids({0, 1, 2, 3}), 2);
  p.AddPol(meshfix::Ids({1, 4, 2}), 2);
  // The two polygons carry different numbers, so a later comparison of mat and spare would notice
  // if they were swapped.
  p.pols.items[0]->SetElemSketchMat(-1, -1, 1, 7);
  p.pols.items[1]->SetElemSketchMat(-1, -1, 0, -1);
  auto* map = new UVMapD("uvA");
  for (const V2& v : {V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1), V2(0.5, 0.5)}) map->values.Add(v, 5);
  // The map has index lists of its own into its values, one per polygon in polygon order. AddOwned
  // hands the new lists over to the map.
  map->pols.AddOwned(new DynamicArray<int>(meshfix::Ids({0, 1, 2, 3})), 2);
  map->pols.AddOwned(new DynamicArray<int>(meshfix::Ids({1, 4, 2})), 2);
  p.uvMaps.AddOwned(map, 1);
  k.store->AddMatRGB(DynamicString<char>("Brick"), V3(0.5, 0.25, 0), 2);
  k.store->AddMatRGB(DynamicString<char>("Glass"), V3(0, 0, 1), 2);
}

TEST_F(KelboObjTest, ClassTableMakesItWithItsSevenTags) {
  // The key constants must equal the checksum of the class name, since streams and the class table
  // find classes by key.
  EXPECT_EQ(Crc64("KelboObj"), KelboObj::SKEY);
  EXPECT_EQ(Crc64("PolysCell"), PolysCell::SKEY);
  EXPECT_EQ(Crc64("UVMapsCell"), UVMapsCell::SKEY);
  SObject<Cell> made;
  made.object = Cell::CreateByKey(KelboObj::SKEY);
  ASSERT_NE(made.object, nullptr);
  auto& k = static_cast<KelboObj&>(*made.object);
  EXPECT_EQ(k.BaseCellSKey(), GObj::SKEY);
  EXPECT_EQ(k.store, &k.elements) << "over its own store";
  const char* names[] = {"SetSuggest", "UV", "Points", "Polys", "UVMaps", "Materials", "Pan"};
  // A 0 here only means that the class of that tag's value is not compared below.
  const unsigned long long keys[] = {0, 0, DAV3DCell::SKEY, PolysCell::SKEY, UVMapsCell::SKEY, MaterialsCell::SKEY,
                                     NumPanel::SKEY};
  ASSERT_EQ(k.tags.count, 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_STREQ(k.tags.items[i]->name.Text(), names[i]);
    // The static lookup by name must give the same index as the position in a made object, as code
    // uses the TAG constants for both.
    EXPECT_EQ(KelboObj::StatTagFind(names[i]), i);
    if (keys[i]) {
      EXPECT_TRUE(IsKindOfKey(k.TagAt(i)->value.object->CellSKey(), keys[i])) << names[i];
    }
  }
  EXPECT_EQ(KelboObj::StatTagFind("Other"), -1);
  EXPECT_EQ(k.PanelM(), k.TagAt(KelboObj::TAG_PAN)->value.object);
  k.AllocTags();
  EXPECT_EQ(k.tags.count, 7) << "a complete object gets nothing more";
  EXPECT_TRUE(k.IsBuild());
  EXPECT_FALSE(k.IsModify());
  EXPECT_FALSE(k.IsLinkMe());
  SObject<Cell> empty;
  empty.object = Cell::CreateByKey(PolysCell::SKEY);
  ASSERT_NE(empty.object, nullptr);
  EXPECT_EQ(static_cast<PolysCell*>(empty.object)->value.count, 0);
}

TEST_F(KelboObjTest, MeshGoesThroughTagsAndTheCellStreamUnchanged) {
  KelboObj src;
  FillMesh(src);
  // Export writes tags, not geometry, so the mesh has to be moved into the tags first.
  src.RefreshTagsFromGeom();
  MemBlock m(5);
  MemBlockWriter w(m);
  ASSERT_TRUE(src.Export(w));

  KelboObj back;
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, CELL_DATA_VERSION));
  EXPECT_TRUE(Eq(*back.PolysData(), *src.PolysData()));
  // Import fills only the tags; this call builds points, polygons and UV maps from them. The
  // checks below compare the result with the source geometry.
  ASSERT_TRUE(back.AllocGeom());

  const Polys& a = src.polys;
  const Polys& b = back.polys;
  ASSERT_EQ(b.pnts.Count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(b.pnts.Pos(i), a.pnts.Pos(i));
    // Rebuilt points belong to no host element: they have state 2 and no element index, just like
    // the polygons with elem and sketch at -1.
    EXPECT_EQ(b.pnts.pnts.items[i].state, 2);
    EXPECT_EQ(b.pnts.pnts.items[i].elemPntI, -1);
  }
  ASSERT_EQ(b.pols.count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(meshfix::Vec(b.pols.items[i]->points), meshfix::Vec(a.pols.items[i]->points));
    EXPECT_EQ(b.pols.items[i]->mat, a.pols.items[i]->mat);
    EXPECT_EQ(b.pols.items[i]->spare, a.pols.items[i]->spare);
    EXPECT_EQ(b.pols.items[i]->elem, -1);
    EXPECT_EQ(b.pols.items[i]->sketch, -1);
  }
  // A raw polygon is made from indices and two numbers only, so the box has to be computed on
  // rebuilding. The quad runs from 0 to 1 in x and y, which gives the maximum (1, 1, 0).
  EXPECT_EQ(b.pols.items[0]->box.max, V3(1, 1, 0));
  ASSERT_EQ(b.uvMaps.count, 1);
  EXPECT_STREQ(b.uvMaps.items[0]->name.Text(), "uvA");
  EXPECT_EQ(b.uvMaps.items[0]->values.count, 5);
  EXPECT_EQ(b.uvMaps.items[0]->values.items[4], V2(0.5, 0.5));
  ASSERT_EQ(b.uvMaps.items[0]->pols.count, 2);
  EXPECT_EQ(meshfix::Vec(*b.uvMaps.items[0]->pols.items[1]), (std::vector<int>{1, 4, 2}));
  ASSERT_EQ(back.store->mats.count, 2);
  EXPECT_STREQ(back.store->mats.items[1]->NameP(), "Glass");
  EXPECT_TRUE(back.store->mats.items[0]->IsEqual(*src.store->mats.items[0]));
}

TEST_F(KelboObjTest, RawCellsWriteTheHandWrittenLayout) {
  UVMapsCell none;
  EXPECT_EQ(Payload(none), ByteImage().I32(0).b);

  PolysCell pointless;
  // An item without indices is still written in full: item count 1, presence byte 1, index count
  // 0, then the two numbers 3 and -2, 17 bytes together.
  pointless.value.AddOwned(new PolygonRawData(DynamicArray<int>(), 3, -2), 1);
  EXPECT_EQ(Payload(pointless), ByteImage().I32(1).U8(1).I32(0).I32(3).I32(-2).b);

  Container<DynamicArray<int> > lists;
  lists.AddOwned(new DynamicArray<int>(meshfix::Ids({0})), 2);
  // A null list keeps its place. It is written as a single presence byte 0, so the list count
  // stays 2 and later lists keep their index.
  lists.AddOwned(static_cast<DynamicArray<int>*>(nullptr), 2);
  VectorArray<V2, double> values;
  values.Add(V2(0.5, -1), 1);
  UVMapsCell one;
  one.value.AddOwned(new UVMapRawData(DynamicString<char>("a\xe9"), values, lists), 1);
  // Order of one map: presence byte, name as a character count and two bytes per character, value
  // count and coordinate pairs, list count, then each list with its own presence byte.
  const ByteImage golden = ByteImage()
                               .I32(1)
                               .U8(1)
                               .I32(2)
                               .Raw("\x61\x00\xe9\xff", 4)  // 0xE9 sign-extended to 0xFFE9
                               .I32(1)
                               .F64(0.5)
                               .F64(-1)
                               .I32(2)
                               .U8(1)
                               .I32(1)
                               .I32(0)
                               .U8(0);
  EXPECT_EQ(Payload(one), golden.b);
  UVMapsCell back;
  // Reading the hand-made bytes, and not the cell's own output, ties the reader to the same layout
  // as the writer, null list included.
  ASSERT_TRUE(ImportBytes(back, golden.b));
  EXPECT_TRUE(Eq(back, one));
  EXPECT_FALSE(Eq(back, none));
}

TEST_F(KelboObjTest, ShortOrLyingStreamsFail) {
  PolysCell polys;
  polys.value.AddOwned(new PolygonRawData(meshfix::Ids({0, 1, 2}), 0, 0), 1);
  const std::vector<uint8_t> good = Payload(polys);
  UVMapsCell maps;
  // This map is built by importing a minimal image: a one-letter name, no values and no lists. Its
  // payload is then the complete form to be cut short.
  ASSERT_TRUE(ImportBytes(maps, ByteImage().I32(1).U8(1).Str("m").I32(0).I32(0).b));
  const std::vector<uint8_t> goodMap = Payload(maps);
  // Every proper prefix must fail, from no bytes up to one byte short. The triangle takes 4 + 1 +
  // 4 + 12 + 8 = 29 bytes, so n runs from 0 to 28.
  for (size_t n = 0; n < good.size(); ++n) {
    PolysCell c;
    EXPECT_FALSE(ImportBytes(c, std::vector<uint8_t>(good.begin(), good.begin() + n))) << n << " bytes";
  }
  for (size_t n = 0; n < goodMap.size(); ++n) {
    UVMapsCell c;
    EXPECT_FALSE(ImportBytes(c, std::vector<uint8_t>(goodMap.begin(), goodMap.begin() + n))) << n << " bytes";
  }
  // Each image breaks one count while the fields before it are valid, so the reader gets as far as
  // that count and must refuse it there.
  const std::vector<std::vector<uint8_t> > bad = {
      ByteImage().I32(-1).b,                                     // negative item count
      ByteImage().I32(1000000).U8(1).b,                          // more items than bytes
      ByteImage().I32(1).U8(1).I32(-3).I32(0).I32(0).b,          // negative index count
      ByteImage().I32(1).U8(1).I32(0x7fffffff).I32(0).I32(0).b,  // lying index count
  };
  for (const auto& b : bad) {
    PolysCell c;
    EXPECT_FALSE(ImportBytes(c, b));
  }
  // The same for maps, one image for each count in stream order: name length, values, lists and
  // the indices of a list.
  const std::vector<std::vector<uint8_t> > badMaps = {
      ByteImage().I32(1).U8(1).I32(-1).b,                                   // negative name length
      ByteImage().I32(1).U8(1).Str("m").I32(0x10000000).F64(0).b,           // lying value count
      ByteImage().I32(1).U8(1).Str("m").I32(0).I32(0x7ffffff0).U8(1).b,     // lying list count
      ByteImage().I32(1).U8(1).Str("m").I32(0).I32(1).U8(1).I32(-2).b,      // negative index count
  };
  for (const auto& b : badMaps) {
    UVMapsCell c;
    EXPECT_FALSE(ImportBytes(c, b));
  }
}

TEST_F(KelboObjTest, PanelOfOlderDataIsReadAndDropped) {
  ByteImage points;
  points.I32(1).F64(1).F64(2).F64(3);
  ByteImage data;
  // Two records in the older form: a panel under a class key the tag no longer has, and behind it
  // a list with one point. The reader has to get past the first at the right length to find the
  // second.
  data.I32(2)
      .Record("Pan", ObjPanel::SKEY, ByteImage().I32(0), "5.500000")
      .Record("Points", DAV3DCell::SKEY, points, "5.500000");
  KelboObj k;
  ASSERT_TRUE(ImportBytes(k, data.b, 5.5));
  EXPECT_EQ(k.tags.count, 7);
  // The object keeps the panel it was made with; the stored one does not replace it.
  EXPECT_TRUE(IsKindOfKey(k.TagAt(KelboObj::TAG_PAN)->value.object->CellSKey(), NumPanel::SKEY));
  ASSERT_EQ(k.Points()->value.count, 1) << "the record after the old panel is read";
  EXPECT_EQ(k.Points()->value.items[0], V3(1, 2, 3));

  // The table of old tags is searched by version and name: "Pan" is entry 1 at 5.5 and is no
  // longer found at 5.5104. The variant with a key also needs the class to match, so the present
  // panel class finds nothing.
  EXPECT_EQ(k.LegacyTagFindByVerName(5.5, "Pan", LEGACY_ANY_DELTA), 1);
  EXPECT_EQ(k.LegacyTagFindByVerName(5.5104, "Pan", LEGACY_ANY_DELTA), -1);
  EXPECT_EQ(k.LegacyTagFindByVerNameKey(5.5, "Pan", ObjPanel::SKEY, LEGACY_ANY_DELTA), 1);
  EXPECT_EQ(k.LegacyTagFindByVerNameKey(5.5, "Pan", NumPanel::SKEY, LEGACY_ANY_DELTA), -1);
  EXPECT_EQ(k.LegacyTagFindByVerName(5.0, "ParentName", LEGACY_ANY_DELTA), 0);
}

TEST_F(KelboObjTest, IndicesOutsideTheirRangeBuildNothingAndKeepTheTags) {
  struct Case {
    const char* what;
    std::vector<int> pol;
    std::vector<int> uv;
  };
  // There are three points and three UV values, so 0 to 2 are valid and 3 is the first index
  // outside. In the last case the polygon is good and only the map is wrong.
  const Case cases[] = {
      {"polygon index beyond the points", {0, 1, 3}, {0, 1, 2}},
      {"negative polygon index", {0, -1, 2}, {0, 1, 2}},
      {"UV index beyond the values", {0, 1, 2}, {0, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KelboObj k;
    DAV3DCell* pts = k.PointsDirtSynap();
    for (const V3& v : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}) pts->value.Add(v, 3);
    PolysCell* polys = k.PolysDirtSynap();
    DynamicArray<int> ids;
    for (int i : c.pol) ids.Add(i, 3);
    polys->value.AddOwned(new PolygonRawData(ids, 0, 0), 1);
    DynamicArray<int> uvIds;
    for (int i : c.uv) uvIds.Add(i, 3);
    Container<DynamicArray<int> > lists;
    lists.AddOwned(new DynamicArray<int>(uvIds), 1);
    VectorArray<V2, double> values;
    for (int i = 0; i < 3; ++i) values.Add(V2(i, 0), 3);
    UVMapsCell* maps = k.UVMapsDirtSynap();
    maps->value.AddOwned(new UVMapRawData(DynamicString<char>("m"), values, lists), 1);
    // A copy taken before the attempt, to show afterwards that the failed build did not alter the
    // tag.
    PolysCell polysBefore;
    polysBefore.Copy(*polys);
    EXPECT_FALSE(k.AllocGeom());
    // No half-built mesh may remain: even when only the UV map is at fault, points and polygons
    // are gone too. The tags still hold the data.
    EXPECT_EQ(k.polys.pnts.Count(), 0);
    EXPECT_EQ(k.polys.pols.count, 0);
    EXPECT_EQ(k.polys.uvMaps.count, 0);
    EXPECT_EQ(k.Points()->value.count, 3);
    EXPECT_TRUE(Eq(*k.PolysData(), polysBefore));
    EXPECT_EQ(k.UVMapsData()->value.count, 1);
  }
}

TEST_F(KelboObjTest, RawCellsTakeMessagesOfTheirOwnClassOnly) {
  PolysCell cell, msg;
  msg.value.AddOwned(new PolygonRawData(meshfix::Ids({4, 5}), 1, 2), 1);
  IntCell other;
  // The returned object is null both for a foreign message and for an accepted one, so only the
  // cell's content shows whether the message was taken.
  EXPECT_EQ(cell.Processing(other).Obj(), nullptr);
  EXPECT_EQ(cell.value.count, 0) << "another class changes nothing";
  EXPECT_EQ(cell.Processing(msg).Obj(), nullptr);
  ASSERT_EQ(cell.value.count, 1);
  EXPECT_TRUE(Eq(cell, msg));
  EXPECT_NE(cell.value.items[0], msg.value.items[0]) << "the items are copies";
  UVMapsCell maps;
  EXPECT_FALSE(Eq(cell, maps)) << "different classes";
  PolysCell changed;
  changed.Copy(msg);
  // A change in one number of one item is enough to make the cells unequal. As the items are
  // copies, msg keeps its old value.
  changed.value.items[0]->spare = 3;
  EXPECT_FALSE(Eq(changed, msg));
}

TEST_F(KelboObjTest, FrameOfTheNodeOrTheFixedOne) {
  KelboObj k;
  CSys<double> cs;
  EXPECT_FALSE(k.CalcObjCSys(cs));
  EXPECT_EQ(cs.I, V3(1, 0, 0));
  EXPECT_EQ(cs.J, V3(0, 0, 1));
  EXPECT_EQ(cs.K, V3(0, 1, 0));
  EXPECT_EQ(cs.O, V3(0, 0, 0));
  LwScene scene;
  LwWrap node(scene, k);
  EXPECT_EQ(node.kind, Wrap::KIND_KELBO);
  // Made afresh so the second call does not start from the result of the first.
  cs = CSys<double>();
  EXPECT_TRUE(k.CalcObjCSys(cs));
  EXPECT_EQ(cs.J, V3(0, 0, 1));
}

TEST_F(KelboObjTest, NotifyingAccessorsDirtyEveryLiveFollowerOnce) {
  KelboObj k;
  Tag* t = k.TagAt(KelboObj::TAG_POINTS);
  EXPECT_EQ(t->connections.object, nullptr);
  ASSERT_NE(k.PointsDirtSynap(), nullptr);
  ASSERT_NE(t->connections.object, nullptr) << "made on first use";

  HCell a, b, c;
  auto* gone = new HCell();
  for (HCell* h : {&a, gone, &b, &c}) {
    // The list owns the link object, but the link only follows its cell and does not keep it
    // alive.
    auto* ref = new SSlave<Cell>();
    *ref = static_cast<Cell*>(h);
    auto& links = t->connections.object->connections;
    links.AddOwned(ref, 4);
    // Cleared by hand, so a flag that is set later can only come from the accessor.
    h->dirty = false;
  }
  // The links are now a, empty, b, c. Removing the empty one moves c into slot 1, giving a, c, b,
  // so the walk must look at slot 1 again before going on or c would be missed.
  delete gone;
  EXPECT_EQ(k.PointsDirtSynap(), k.Points());
  EXPECT_TRUE(a.dirty);
  EXPECT_TRUE(b.dirty);
  EXPECT_TRUE(c.dirty) << "the last link, moved into the gap, is visited too";
  EXPECT_EQ(t->connections.object->connections.count, 3) << "the gone link is removed";
}

TEST_F(KelboObjTest, RefreshBuildsFromTheTagsOnlyWhenDirty) {
  KelboObj src;
  FillMesh(src);
  src.RefreshTagsFromGeom();
  KelboObj k;
  k.PointsDirtSynap()->Copy(*src.Points());
  k.PolysDirtSynap()->Copy(*src.PolysData());
  // Marks the object dirty through one of its tags, so that Refresh has a reason to build.
  k.TagAt(KelboObj::TAG_POLYS)->Dirty();
  ASSERT_TRUE(k.IsDirty());
  k.Refresh();
  EXPECT_EQ(k.polys.pols.count, 2);
  EXPECT_FALSE(k.IsDirty());
  // Emptying the geometry directly does not mark the object dirty. Refresh therefore leaves it
  // empty although the tags still hold two polygons.
  k.polys.Reset();
  k.Refresh();
  EXPECT_EQ(k.polys.pols.count, 0) << "a clean object is not rebuilt";

  k.DefaultTags();
  EXPECT_EQ(k.PolysData()->value.count, 2) << "defaults keep the mesh";
}

TEST_F(KelboObjTest, StaticPanelHasNoControlsAndTheObjectBindsIt) {
  NumPanel& stat = KelboObj_GetNumPanel();
  EXPECT_EQ(&stat, &KelboObj_GetNumPanel());
  EXPECT_EQ(stat.children.count, 0);
  KelboObj k;
  k.IniObj();
  EXPECT_TRUE(k.initialised);
  auto* pan = static_cast<NumPanel*>(k.PanelM());
  // The object is the first root of its own panel, in data mode, so paths in the panel start from
  // its tags.
  ASSERT_GE(pan->roots.count, 1);
  EXPECT_EQ(pan->roots.items[0]->cell.Obj(), &k);
  EXPECT_EQ(pan->roots.items[0]->mode, ROOT_PATH_DATA);
  EXPECT_EQ(pan->children.count, 0);
}

TEST(KelboObjWrite, PolygonsGoToTheHostAndEveryPointBecomesNew) {
  const LwGlobalFunc old = globalm;
  memhost::Host host;
  globalm = &memhost::Host::Global;
  host.SetLayers(1, {1});
  std::vector<st_GCoreVertex*> tri;
  for (int i = 0; i < 3; ++i) tri.push_back(host.AddPoint(i, 0, 0));
  host.AddPolygon(HS_FACE, tri);
  memhost::Edit* edit = host.BeginEdit(0, false);
  {
    // The inner scope ends the object and its store before the edit they write to is committed.
    LwElements store;
    store.AddLwMesh(0, 0, 0, &edit->op);
    KelboObj k(store);
    Polys& p = k.polys;
    int q[4];
    // Three points start out tied to elements of the host and the fourth is new, so the loop after
    // Write shows that the first three lost that tie.
    for (int i = 0; i < 3; ++i) q[i] = p.pnts.AddElemPoint(V3(i, 0, 0), i, 4);
    q[3] = p.pnts.AddNewPoint(V3(0, 1, 0), 4);
    p.AddPol(q, 4, 1);
    k.Write();
    for (int i = 0; i < p.pnts.Count(); ++i) {
      EXPECT_EQ(p.pnts.pnts.items[i].state, 2) << i;
      EXPECT_EQ(p.pnts.pnts.items[i].elemPntI, -1) << i;
    }
  }
  host.CommitEdit(edit);
  EXPECT_EQ(host.LivePolygons(0).size(), 2u) << "the triangle stays, the quad comes";
  globalm = old;
  EXPECT_EQ(host.Failures(), "");
}

}  // namespace

}  // namespace kelbo_obj_test
