// The extended roof over hand-built sources: which faces it takes, the thickness and the overhang
// it gives them, the merge of coplanar neighbours, the rebuild as a scene node, and its cells.
#include "tools/roofs/ExtendRoofObj.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "RoofCheck.h"
#include "cells/ByteImage.h"
#include "cells/LegacyTag.h"
#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/DocFixtures.h"
#include "mesh/MeshFixtures.h"
#include "mesh/Pol.h"
#include "options/GlobalOpt.h"
#include "support/DescribingPanel.h"
#include "tools/construction/ToolHarness.h"
#include "tools/roofs/RoofOpt.h"

namespace extend_roof_obj_test {

namespace {

using V3 = Vec3<double>;

CSys<double> Ground(int axis) {
  CSys<double> c;
  c.AllocPAxisLeft(axis);
  return c;
}

// A gable roof over x 0 … 4, z 0 … 2 with its ridge at (0, 1, 1)–(4, 1, 1): the two slopes
// (polygons 0 and 1), the gable triangles (2, 3) and the base facing down (4).
const V3 kGablePoints[] = {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, 2), V3(0, 0, 2), V3(0, 1, 1), V3(4, 1, 1)};
const std::vector<std::vector<int>> kGableFaces = {{0, 4, 5, 1}, {3, 2, 5, 4}, {0, 3, 4}, {1, 5, 2}, {0, 1, 2, 3}};
// A hipped roof over the same rectangle, its ridge at (1, 1, 1)–(3, 1, 1).
const V3 kHipPoints[] = {V3(0, 0, 0), V3(4, 0, 0), V3(4, 0, 2), V3(0, 0, 2), V3(1, 1, 1), V3(3, 1, 1)};
const std::vector<std::vector<int>> kHipFaces = {{0, 4, 5, 1}, {3, 2, 5, 4}, {0, 3, 4}, {1, 5, 2}};

void Fill(Polys& m, const V3* points, int n, const std::vector<std::vector<int>>& faces) {
  for (int i = 0; i < n; ++i) m.pnts.AddNewPoint(points[i], n);
  for (const std::vector<int>& f : faces) m.AddPol(f.data(), int(f.size()), 8);
}

int LivePolygons(const Polys& m) {
  int n = 0;
  for (int k = 0; k < m.pols.count; ++k) n += m.pols.items[k] != nullptr;
  return n;
}

double TotalArea(Polys& m) {
  double a = 0;
  for (int k = 0; k < m.pols.count; ++k)
    if (m.pols.items[k]) a += m.CalculatePolygonArea(k);
  return a;
}

class ExtendRoof : public doctest::Tables {
 protected:
  meshfix::FaceStore store;
  GObj source{store};
  ExtendRoofObj roof{store};
  DynamicArray<int> taken;

  void Build(bool reduce, const CSys<double>& ground = Ground(1), double extend = 0.5, double thickness = 0.1) {
    roof.ResetGeom();
    taken.count = 0;
    roof.AllocExtendRoof(taken, source, extend, thickness, reduce, ground);
  }
  std::vector<int> Taken() const { return std::vector<int>(taken.items, taken.items + taken.count); }
  BBox<double> Box() const {
    BBox<double> b;
    roof.polys.CalcBox(b);
    return b;
  }
  // The polygons of the roof whose normal is n, and whose plane lies d along n from the plane of
  // n through on.
  int FacesOnPlane(const V3& n, const V3& on, double d) const {
    int found = 0;
    for (int k = 0; k < roof.polys.pols.count; ++k) {
      const Pol* p = roof.polys.pols.items[k];
      if (!p || (roof.polys.PolNormal(k) - n).Length() > 1e-9) continue;
      bool all = true;
      for (int i = 0; i < p->points.count; ++i)
        all = all && std::fabs((roof.polys.pnts.Pos(p->points.items[i]) - on).Dot(n) - d) < 1e-9;
      found += all;
    }
    return found;
  }
};

}  // namespace

// Only the slopes are taken; they come back 0.1 thick, the eaves 0.5 out along their walls and
// the verges 0.5 out past the gable triangles.
TEST_F(ExtendRoof, GableRoofTakesTheSlopesAndPushesTheVergesOut) {
  Fill(source.polys, kGablePoints, 6, kGableFaces);
  Build(false);
  EXPECT_EQ(Taken(), (std::vector<int>{0, 1}));
  const double s = std::sqrt(0.5);
  EXPECT_GE(FacesOnPlane(V3(0, s, -s), V3(0, 0, 0), 0.1), 1);
  EXPECT_GE(FacesOnPlane(V3(0, s, s), V3(0, 0, 2), 0.1), 1);
  const BBox<double> box = Box();
  EXPECT_NEAR(box.min.x, -0.5, 1e-9);
  EXPECT_NEAR(box.max.x, 4.5, 1e-9);
  // The verge bands are upright walls in the planes x = -0.5 and x = 4.5 after the overhang.
  EXPECT_GE(FacesOnPlane(V3(-1, 0, 0), V3(0, 0, 0), 0.5), 1);
  EXPECT_GE(FacesOnPlane(V3(1, 0, 0), V3(4, 0, 0), 0.5), 1);
  // The eaves hang below the old ones, outside the footprint.
  EXPECT_LT(box.min.y, 0);
  EXPECT_LT(box.min.z, 0);
  EXPECT_GT(box.max.z, 2);
}

// Four hipped faces share their hips: no side wall after the thickness stands upright, so only
// the eave band is pushed out: 4 lifted faces, 4 pushed eave walls and the 8 walls between.
TEST_F(ExtendRoof, HippedRoofPushesOnlyTheEaveBand) {
  Fill(source.polys, kHipPoints, 6, kHipFaces);
  Build(false);
  EXPECT_EQ(Taken(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(LivePolygons(roof.polys), 16);
  for (int k = 0; k < roof.polys.pols.count; ++k)
    if (roof.polys.pols.items[k]) EXPECT_GT(std::fabs(roof.polys.PolNormal(k).y), 1e-3) << k;
}

// Nothing is taken, and nothing built, without a principal ground axis or a sloped face.
TEST_F(ExtendRoof, NothingTakenWithoutPrincipalAxisOrSlopes) {
  Fill(source.polys, kGablePoints, 6, kGableFaces);
  CSys<double> tilted = Ground(1);
  tilted.K = V3(0.6, 0.8, 0);
  Build(true, tilted);
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(roof.polys.pols.count, 0);
  EXPECT_EQ(roof.polys.pnts.Count(), 0);

  GObj flat(store);
  const V3 square[] = {V3(0, 0, 0), V3(0, 0, 1), V3(1, 0, 1), V3(1, 0, 0)};
  Fill(flat.polys, square, 4, {{0, 1, 2, 3}, {3, 2, 1, 0}});
  roof.ResetGeom();
  roof.AllocExtendRoof(taken, flat, 0.5, 0.1, true, Ground(1));
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(roof.polys.pols.count, 0);
}

// Merging leaves fewer polygons over the same surface; without it the emptied slots stay.
TEST_F(ExtendRoof, ReduceMergesNeighboursAndKeepsTheArea) {
  Fill(source.polys, kGablePoints, 6, kGableFaces);
  Build(false);
  const int apart = LivePolygons(roof.polys);
  const double area = TotalArea(roof.polys);
  EXPECT_GT(roof.polys.pols.count, apart) << "the bases stay as empty slots";
  Build(true);
  EXPECT_EQ(roof.polys.pols.count, LivePolygons(roof.polys));
  EXPECT_LT(LivePolygons(roof.polys), apart);
  EXPECT_NEAR(TotalArea(roof.polys), area, 1e-9);
}

// Site plans stand thousands of kilometres from the origin: the gable and the hipped roof there,
// with and without the merge, come out as at the origin, moved there, to the rounding of the
// coordinates.
TEST_F(ExtendRoof, ARoofAtAMapPlaceComesOutAsAtTheOrigin) {
  struct Case {
    const char* name;
    const V3* points;
    const std::vector<std::vector<int>>* faces;
  } cases[] = {{"gable", kGablePoints, &kGableFaces}, {"hipped", kHipPoints, &kHipFaces}};
  for (const Case& c : cases)
    for (bool reduce : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reduce ? " reduced" : ""));
      source.ResetGeom();
      Fill(source.polys, c.points, 6, *c.faces);
      Build(reduce);
      const rooftest::RoofLoops here = rooftest::PolygonLoops(roof.polys);
      const std::vector<int> takenHere = Taken();
      ASSERT_FALSE(here.empty());
      for (Vec2<double> const& at : rooftest::MapPlaces()) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        source.ResetGeom();
        std::vector<V3> moved;
        for (int i = 0; i < 6; ++i) moved.push_back(c.points[i] + V3(at.x, 0, at.y));
        Fill(source.polys, moved.data(), 6, *c.faces);
        Build(reduce);
        EXPECT_EQ(Taken(), takenHere);
        rooftest::MoveBack(roof.polys, at);
        EXPECT_EQ(rooftest::SameLoops(here, rooftest::PolygonLoops(roof.polys), 4e-9 + rooftest::MapRounding(at)), "");
      }
    }
}

// The stored ground axis code read as the panels read it: a code naming no principal axis is Top.
TEST_F(ExtendRoof, StoredAxisCodes) {
  struct Code {
    int stored, axis;
  } codes[] = {{6, 1}, {7, 1}, {-9, 1}, {100, 4}, {2, 2}, {-3, 5}};
  PortAxisOpt* axis = TagValueAs<PortAxisOpt>(*roof.Data(), ExtendRoofObjOpt::TAG_OBJ_PORT_AXIS);
  ASSERT_NE(axis, nullptr);
  for (const Code& c : codes) {
    *axis->TagAt(0)->IntM() = c.stored;
    EXPECT_EQ(roof.Ground().K, Ground(c.axis).K) << c.stored;
  }
}

// ---- the object as a scene node ----

// A node whose host mesh is the gable roof.
class GableNode : public doctest::PlainWrap {
 public:
  meshfix::FaceStore* into = nullptr;
  using PlainWrap::PlainWrap;
  void ExportPlatfMeshToElemIn(Elements&) override {
    for (const V3& p : kGablePoints) into->inPnts.Add(p, 6);
    for (const std::vector<int>& f : kGableFaces) {
      DynamicArray<int>* ids = new DynamicArray<int>();
      for (int i : f) ids->Add(i, 4);
      into->inElems.AddOwned(ids, 4);
      into->faces.push_back(true);
    }
  }
};

// A node under a parent.
class ChildNode : public doctest::PlainWrap {
 public:
  SSlave<Wrap> parent;
  using PlainWrap::PlainWrap;
  bool IsParent() const override { return parent.Obj() != nullptr; }
  SSlave<Wrap> ParentSL() const override { return parent; }
};

class ExtendRoofNode : public doctest::Tables {
 protected:
  meshfix::FaceStore store;
  LwScene scene;
};

TEST_F(ExtendRoofNode, RebuildsFromTheParentAsNewGeometry) {
  GObj parentObj(store);
  GableNode parent(scene, &parentObj);
  parent.into = &store;
  ExtendRoofObj obj(store);
  ChildNode child(scene, &obj);

  obj.TagAt(ExtendRoofObj::TAG_DATA)->Dirty();
  obj.Refresh();
  EXPECT_EQ(obj.polys.pols.count, 0) << "no parent: nothing built";

  child.parent = &parent;
  obj.TagAt(ExtendRoofObj::TAG_DATA)->Dirty();
  obj.Refresh();
  GObj direct(store);
  Fill(direct.polys, kGablePoints, 6, kGableFaces);
  ExtendRoofObj expected(store);
  DynamicArray<int> taken;
  expected.AllocExtendRoof(taken, direct, 0.5, 0.1, true, Ground(1));
  ASSERT_GT(expected.polys.pols.count, 0);
  EXPECT_EQ(LivePolygons(obj.polys), LivePolygons(expected.polys));
  EXPECT_NEAR(TotalArea(obj.polys), TotalArea(expected.polys), 1e-9);
  for (int i = 0; i < obj.polys.pnts.Count(); ++i) {
    EXPECT_EQ(obj.polys.pnts.pnts.items[i].elemPntI, -1) << i;
    EXPECT_EQ(obj.polys.pnts.pnts.items[i].state, kPntStateNew) << i;
  }
  for (int k = 0; k < obj.polys.pols.count; ++k)
    if (obj.polys.pols.items[k]) EXPECT_EQ(obj.polys.pols.items[k]->elem, -1) << k;
}

// ---- the cells ----

class ExtendRoofCells : public doctest::Tables {};

// The harness's reader of hand-built streams, never made.
struct Importer : constrtest::ToolHarness {
  using ToolHarness::ImportAt;
};

TEST_F(ExtendRoofCells, TagsDefaultsAndLookups) {
  ExtendRoofObj obj;
  ASSERT_EQ(obj.tags.count, ExtendRoofObj::TAG_COUNT);
  EXPECT_EQ(obj.CellSKey(), 0x642ae32b0008a5cull);
  EXPECT_EQ(obj.BaseCellSKey(), 0xe5c5a9c57e4526baull);
  EXPECT_STREQ(obj.StartNote(), "Create Roof");
  EXPECT_TRUE(obj.IsBuild());
  EXPECT_FALSE(obj.IsModify());
  EXPECT_EQ(obj.CSysOwner(), 1);
  struct Name {
    const char* name;
    int obj, data;
  } names[] = {{"SetSuggest", 0, -1}, {"UV", 1, -1},        {"Data", 2, -1},     {"Pan", 3, -1},
               {"ObjPortAxis", -1, 0}, {"Extend", -1, 1}, {"Thickness", -1, 2}, {"Reduce", -1, 3},
               {nullptr, -1, -1}};
  for (const Name& n : names) {
    EXPECT_EQ(ExtendRoofObj::StatTagFind(n.name), n.obj) << (n.name ? n.name : "null");
    if (n.name) EXPECT_EQ(ExtendRoofObjOpt::StatTagFind(n.name), n.data) << n.name;
  }

  ExtendRoofObjOpt& data = *obj.Data();
  ASSERT_EQ(data.tags.count, ExtendRoofObjOpt::TAG_COUNT);
  EXPECT_EQ(obj.Extend(), 0.5);
  EXPECT_EQ(obj.Thickness(), 0.1);
  EXPECT_TRUE(obj.Reduce());
  EXPECT_EQ(data.TagAt(ExtendRoofObjOpt::TAG_EXTEND)->value.object->CellSKey(), DistCell::SKEY);
  IntCell* port = TagValueAs<IntCell>(*TagValueAs<PortAxisOpt>(data, ExtendRoofObjOpt::TAG_OBJ_PORT_AXIS), 0);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->value, 1);

  TagValueAs<DblCell>(data, ExtendRoofObjOpt::TAG_EXTEND)->value = -2;
  TagValueAs<DblCell>(data, ExtendRoofObjOpt::TAG_THICKNESS)->value = 3;
  TagValueAs<IntCell>(data, ExtendRoofObjOpt::TAG_REDUCE)->value = 0;
  port->value = 4;
  data.Refresh();
  ASSERT_FALSE(data.TagAt(ExtendRoofObjOpt::TAG_EXTEND)->IsDirty());
  obj.DefaultTags();
  EXPECT_EQ(obj.Extend(), 0.5);
  EXPECT_EQ(obj.Thickness(), 0.1);
  EXPECT_TRUE(obj.Reduce());
  EXPECT_EQ(port->value, 1);
  for (int t : {int(ExtendRoofObjOpt::TAG_EXTEND), int(ExtendRoofObjOpt::TAG_THICKNESS),
                int(ExtendRoofObjOpt::TAG_REDUCE)})
    EXPECT_TRUE(data.TagAt(t)->IsDirty()) << t;
}

// Data before 5.5103 kept the settings flat on the object, beside an older panel.
TEST_F(ExtendRoofCells, OlderFlatTagsLandInData) {
  celltest::ByteImage old;
  old.I32(3)
      .Record("Pan", ObjPanel::SKEY, celltest::ByteImage().I32(0), "5.500000")
      .Record("Extend", DistCell::SKEY, celltest::ByteImage().F64(0.7), "5.500000")
      .Record("Reduce", IntCell::SKEY, celltest::ByteImage().I32(0), "5.500000");
  ExtendRoofObj obj;
  ASSERT_TRUE(Importer::ImportAt(obj, old, 5.5));
  EXPECT_EQ(obj.tags.count, ExtendRoofObj::TAG_COUNT);
  EXPECT_EQ(obj.Extend(), 0.7);
  EXPECT_FALSE(obj.Reduce());
  EXPECT_EQ(obj.Thickness(), 0.1);

  struct Rule {
    const char* name;
    unsigned long long key;
    int entry;
  } rules[] = {{"Pan", ObjPanel::SKEY, 1},         {"ObjPortAxis", PortAxisOpt::SKEY, 2},
               {"Extend", DistCell::SKEY, 3},      {"Thickness", DistCell::SKEY, 4},
               {"Reduce", IntCell::SKEY, 5},       {"SideSlope", DblCell::SKEY, -1}};
  for (const Rule& r : rules) {
    EXPECT_EQ(obj.LegacyTagFindByVerName(5.5, r.name, LEGACY_ANY_DELTA), r.entry) << r.name;
    if (r.entry > 0) {
      EXPECT_EQ(obj.LegacyTagFindByVerNameKey(5.5, r.name, r.key, LEGACY_ANY_DELTA), r.entry) << r.name;
      SObject<LegacyTag> holder;
      obj.AllocLegacyTag(r.entry, holder);
      EXPECT_NE(holder.object, nullptr) << r.name;
    }
    EXPECT_EQ(obj.LegacyTagFindByVerName(2018.1, r.name, LEGACY_ANY_DELTA), -1) << r.name;
  }
  EXPECT_EQ(obj.LegacyTagFindByVerName(5.4, "ParentName", LEGACY_ANY_DELTA), 0);

  // The same tags in data of 2018.1 stay where they are written.
  celltest::ByteImage newer;
  newer.I32(1).Record("Extend", DistCell::SKEY, celltest::ByteImage().F64(0.7), "2018.100000");
  ExtendRoofObj kept;
  Importer::ImportAt(kept, newer, 2018.1);
  EXPECT_EQ(kept.Extend(), 0.5);
}

TEST_F(ExtendRoofCells, PanelDescription) {
  ExtendRoofObj obj;
  panelfix::DescribingPanel p;
  p.AddTagsRootPath(obj, ROOT_PATH_DATA);
  s_PanGenHelper gen(p);
  DescribeExtendRoofObjPanel(p, gen);
  std::vector<std::string> rows;
  for (const panelfix::DescribedCall& c : p.calls) rows.push_back(c.kind + ":" + c.label);
  EXPECT_EQ(rows, (std::vector<std::string>{"combo:Ground Viewport", "group:Extend Roof", "dbl:Extend",
                                            "dbl:Thickness", "bool:Reduce"}));
  EXPECT_EQ(p.calls[0].items, (std::vector<std::string>{"Right", "Top", "Front", "Left", "Bottom", "Back"}));
  EXPECT_EQ(p.calls[0].path,
            "ExtendRoofObj(642ae32b0008a5c)->Data(6ce824d4a40b89da)->ObjPortAxis(c3880130367866e8)->PortAxis("
            "df95f7aa8d070204)");
  EXPECT_FALSE(p.calls[1].flag1);
  EXPECT_TRUE(p.calls[1].flag2);
  const char* const paths[] = {"Extend(c192119123276a27)", "Thickness(c192119123276a27)"};
  for (int i = 2; i < 4; ++i) {
    EXPECT_EQ(p.calls[i].path, std::string("ExtendRoofObj(642ae32b0008a5c)->Data(6ce824d4a40b89da)->") + paths[i - 2]);
    EXPECT_EQ(p.calls[i].unit, UNIT_TYPE_DIST);
    EXPECT_EQ(p.calls[i].min, 0);
    EXPECT_EQ(p.calls[i].max, DBL_MAX);
  }
  EXPECT_EQ(p.calls[4].path, "ExtendRoofObj(642ae32b0008a5c)->Data(6ce824d4a40b89da)->Reduce(df95f7aa8d070204)");
  for (int i = 0; i < int(p.calls.size()); ++i) EXPECT_TRUE(p.Enabled(i)) << i;
}

}  // namespace extend_roof_obj_test
