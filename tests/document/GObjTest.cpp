#include "document/GObj.h"

#include <gtest/gtest.h>

#include <vector>

#include "DocFixtures.h"
#include "cells/Tag.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "tests/mesh/MeshFixtures.h"
#include "tools/uv/UVOpt.h"

namespace g_obj_test {

using namespace doctest;

namespace {

using V3 = Vec3<double>;

// Two curves (0-1, 1-2), a triangle (3 4 5) and a bilinear NURBS patch (6 7 8 9).
class MixedStore : public meshfix::FaceStore {
 public:
  enum Kind { CURVE, FACE, SURFACE };
  std::vector<Kind> kinds;

  MixedStore() {
    for (int i = 0; i < 10; ++i) inPnts.Add(V3(i, i % 3, 0), 16);
    Elem(CURVE, {0, 1});
    Elem(CURVE, {1, 2});
    Elem(FACE, {3, 4, 5});
    Elem(SURFACE, {6, 7, 8, 9});
  }
  bool IsNurbsCurve2(int e) const override { return kinds[e] == CURVE; }
  bool IsNurbsSurface(int e) const override { return kinds[e] == SURFACE; }
  Cur* AcquireNCur2(::Points<double>& pts, int e, DynamicArray<int>& map) const override {
    DynamicArray<int> ids = Take(pts, e, map);
    Cur* c = new Cur(pts);
    c->AllocPolyLine(ids, false);
    c->RefreshBox();
    c->elemIndex = e;
    return c;
  }
  Surf* AcquireSurf(::Points<double>& pts, int e, DynamicArray<int>& map) override {
    DynamicArray<int> ids = Take(pts, e, map);
    DynamicGrid<int> g;
    EXPECT_TRUE(g.Alloc(2, 2));
    g[0][0] = ids.items[0], g[0][1] = ids.items[1], g[1][0] = ids.items[2], g[1][1] = ids.items[3];
    NSurf* n = new NSurf(pts);
    n->surf.object->AllocGrid(g, nullptr);
    n->surf.object->AllocEdg();
    n->elem = e;
    return n;
  }

 private:
  void Elem(Kind k, std::initializer_list<int> ids) {
    AddFace(ids);
    faces.back() = k == FACE;
    kinds.push_back(k);
  }
  DynamicArray<int> Take(::Points<double>& pts, int e, DynamicArray<int>& map) const {
    DynamicArray<int> ids;
    const DynamicArray<int>& el = *inElems.items[e];
    for (int k = 0; k < el.count; ++k) {
      int& m = map.items[el.items[k]];
      if (m == -1) m = pts.AddNewPoint(inPnts.items[el.items[k]], 4);
      ids.Add(m, 4);
    }
    return ids;
  }
};

class GObjTest : public Tables {
 protected:
  MixedStore store;
};

struct AllocCase {
  ObjAllocFlag flags;
  int times, curves, pols, surfs, volumes;
  bool polTopo, surfEdges;
};

TEST_F(GObjTest, AllocReadsWhatTheFlagsAsk) {
  const AllocCase cases[] = {
      {0x02, 1, 0, 0, 0, 0, false, false},  // groups need curves
      {0x20, 1, 0, 0, 0, 0, false, false},  // topology needs polygons
      {0x21, 1, 2, 0, 0, 0, false, false},
      {0x23, 1, 2, 0, 0, 0, false, false},
      {0x24, 1, 0, 1, 1, 0, true, false},  // incidences, but no surface edges in the flag form
      {0x05, 2, 4, 2, 2, 0, false, false},  // reading again appends
      {0x08, 1, 0, 0, 0, 1, false, false},
  };
  for (const AllocCase& c : cases) {
    GObj o(store);
    for (int i = 0; i < c.times; ++i) o.Alloc(c.flags);
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags << " x" << c.times);
    EXPECT_EQ(o.curs.curves.count, c.curves);
    EXPECT_EQ(o.polys.pols.count, c.pols);
    EXPECT_EQ(o.polys.surfs.count, c.surfs);
    EXPECT_EQ(o.volumes.objects.count, c.volumes);
    EXPECT_EQ(o.polys.topoPol.pntPols.count > 0, c.polTopo);
    EXPECT_EQ(o.polys.topoSurf.edges.count > 0, c.surfEdges);
  }
  // The boolean form builds the surface edges as well.
  GObj o(store);
  o.Alloc(false, false, true, false, true, false);
  EXPECT_GT(o.polys.topoPol.pntPols.count, 0);
  EXPECT_EQ(o.polys.topoSurf.edges.count, 4);
  GObj t(store);
  EXPECT_TRUE(t.AllocObjectTopo(false));
  EXPECT_EQ(t.curs.curves.count, 2);
  EXPECT_EQ(t.polys.topoSurf.edges.count, 4);
}

TEST_F(GObjTest, EmptyUntilTheLastPointGoes) {
  GObj o(store);
  EXPECT_TRUE(o.IsEmpty());
  o.Alloc(0x0d);
  EXPECT_FALSE(o.IsEmpty());
  o.ResetGeom();
  EXPECT_TRUE(o.IsEmpty());
  o.polys.pnts.AddNewPoint(V3(1, 2, 3), 4);
  EXPECT_FALSE(o.IsEmpty()) << "one point left";
}

TEST_F(GObjTest, TagsAndCopies) {
  GObj o(store);
  ASSERT_EQ(o.tags.count, 2);
  EXPECT_STREQ(o.TagAt(0)->name.Text(), "SetSuggest");
  EXPECT_STREQ(o.TagAt(1)->name.Text(), "UV");
  EXPECT_EQ(o.TagAt(1)->value.object->CellSKey(), UVOpt::SKEY);
  EXPECT_EQ(static_cast<HCell*>(o.TagAt(1)->value.object)->tags.count, 6);
  o.AllocTags();
  EXPECT_EQ(o.tags.count, 2);
  EXPECT_EQ(UVOpt::StatTagFind273("SizeV"), 4);
  EXPECT_EQ(UVOpt::StatTagFind273("Constr"), -1);

  o.Alloc(0x05);
  GObj copy(o, true);
  EXPECT_EQ(copy.tags.count, 0);
  EXPECT_EQ(copy.curs.curves.count, 0);
  EXPECT_EQ(copy.polys.pols.count, 1);
  EXPECT_EQ(copy.store, o.store);
  EXPECT_EQ(Cell::CreateByKey(GObj::SKEY), nullptr) << "never made from its key";
}

TEST_F(GObjTest, FrameFromTheToolOnlyWhenTheToolOwnsIt) {
  class Owned : public ToolChoice<GObj> {
   public:
    using ToolChoice<GObj>::ToolChoice;
    int owner = 2;
    int CSysOwner() const override { return owner; }
  };
  Owned o(store);
  RecordingTool<CsTool> tool;
  o.tool = &tool;
  CSys<double> out{};
  out.O = V3(7, 7, 7);
  EXPECT_FALSE(o.CalcObjCSys(out));
  EXPECT_EQ(out.O, V3(7, 7, 7)) << "untouched";
  o.owner = 0;
  CSys<double> plane{V3(1, 0, 0), V3(0, 0, 1), V3(0, 1, 0), V3(1, 2, 3)};
  EXPECT_TRUE(o.SyncPlatfCSys(plane, 0));
  EXPECT_TRUE(o.CalcObjCSys(out));
  EXPECT_EQ(out.O, V3(1, 2, 3));
  EXPECT_FALSE(o.Is2d()) << "depth type -1";
  *tool.TagAt(CsTool::TAG_DEPTH_TYPE)->IntM() = 0;
  EXPECT_TRUE(o.Is2d());
  const CSys<double> id = o.ParentCSys();
  EXPECT_EQ(id.I, V3(1, 0, 0));
  EXPECT_EQ(id.J, V3(0, 1, 0));
  EXPECT_EQ(id.K, V3(0, 0, 1));
}

}  // namespace

}  // namespace g_obj_test
