// Writing objects into the host: the plain write of the tools' writers on the stand-in host, and
// the node build and modifier build over a recording store.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "DocFixtures.h"
#include "document/GObj.h"
#include "document/PrimObj.h"
#include "document/Wrap.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/surfaces/FSurf.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "tests/mesh/MeshFixtures.h"

namespace g_obj_write_test {

using namespace doctest;

namespace {

using V3 = Vec3<double>;

// W reads a layer with one triangle, then holds a quad on three of its points and one new, a face
// surface on four new points and a curve.
void Fill(GObj& w) {
  Polys& p = w.polys;
  int q[4];
  // These positions repeat the corners of the host triangle made in the test, and i names the
  // element point each one comes from.
  for (int i = 0; i < 3; ++i) q[i] = p.pnts.AddElemPoint(V3(i, 0, i == 2 ? 1 : 0), i, 4);
  q[3] = p.pnts.AddNewPoint(V3(0, 0, 1), 4);
  p.AddPol(q, 4, 1);
  FSurf* s = new FSurf(p.pnts);
  s->points = &p.pnts;
  NurbsCurve<double>* loop = s->AddEmptyCurM(1);
  int id[4];
  const double ring[4][2] = {{5, 0}, {6, 0}, {6, 1}, {5, 1}};
  for (int k = 0; k < 4; ++k) id[k] = p.pnts.AddNewPoint(V3(ring[k][0], ring[k][1], 0), 8);
  // The modulo joins the last point to the first: 0-1, 1-2, 2-3, 3-0. RefreshClosed follows once
  // the ring is complete.
  for (int k = 0; k < 4; ++k) loop->AddLineSeg(id[k], id[(k + 1) % 4], 4);
  loop->RefreshClosed();
  p.surfs.AddOwned(static_cast<Surf*>(s), 1);
  Cur& c = w.curs.AddEmptyCurM(1);
  c.MoveSegBB(new LineSegment<double>(V3(0, 5, 0), V3(1, 5, 0)), 1);
  w.curs.RefreshNewPnt(false);
}

TEST(PlainWrite, PolygonsOnNewPointsAndSurfacesWithoutCurves) {
  // Three ways into the writer: WriteLegacy, Draw with its first argument false, and Draw with it
  // true but mode 0. The same expectations hold for all three.
  enum Road { LEGACY, PRIM_NO_BOOLEAN, PRIM_MODE_0 };
  const LwGlobalFunc old = globalm;
  for (Road road : {LEGACY, PRIM_NO_BOOLEAN, PRIM_MODE_0}) {
    SCOPED_TRACE(road);
    // A fresh host for each pass keeps the counts below from adding up across the roads.
    memhost::Host host;
    globalm = &memhost::Host::Global;
    host.SetLayers(1, {1});
    std::vector<st_GCoreVertex*> tri;
    for (int i = 0; i < 3; ++i) tri.push_back(host.AddPoint(i, 0, i == 2 ? 1 : 0));
    host.AddPolygon(HS_FACE, tri);
    memhost::Edit* edit = host.BeginEdit(0, false);
    LwElements store;
    // The store is tied to the open edit before anything is drawn, and the edit is committed
    // before the host's live polygons are looked at.
    store.AddLwMesh(0, 0, 0, &edit->op);
    _PrimObj w(store);
    Fill(w);
    const CSys<double> cs;
    if (road == LEGACY) w.WriteLegacy(0, false, 1.0, 0, nullptr, cs, false, 1e-6, nullptr);
    if (road == PRIM_NO_BOOLEAN) w.Draw(false, 2, 1.0, 0, nullptr, cs, false, 1e-6, nullptr);
    if (road == PRIM_MODE_0) w.Draw(true, 0, 1.0, 0, nullptr, cs, false, 1e-6, nullptr);
    host.CommitEdit(edit);

    std::multiset<uint32_t> types;
    const auto pols = host.LivePolygons(0);
    for (const memhost::Polygon* p : pols) types.insert(p->type);
    EXPECT_EQ(types.count(HS_FACE), 2u) << "the triangle stays, the quad comes";
    EXPECT_EQ(types.count(HS_WSUR), 1u);
    EXPECT_EQ(types.count(HS_CUR2), 0u) << "curves are not written";
    // Two faces and one surface. The triangle was there first, so index 1 is the quad.
    ASSERT_EQ(pols.size(), 3u);
    const memhost::Polygon* quad = pols[1];
    ASSERT_EQ(quad->points.size(), 4u);
    // Three of the quad's corners were read from the triangle's points, yet the host must hold
    // separate vertices for them.
    for (st_GCoreVertex* v : quad->points)
      for (st_GCoreVertex* t : tri) EXPECT_NE(v, t) << "the quad's points are new";
    // Three triangle points, four for the quad and four for the surface ring, 11 in all; the two
    // ends of the curve add none.
    EXPECT_EQ(host.LivePoints(0).size(), 3u + 4u + 4u);
    globalm = old;
    EXPECT_EQ(host.Failures(), "");
  }
}

// A store that counts the writer calls of a build.
class CountingStore : public meshfix::FaceStore {
 public:
  int begins = 0, ends = 0, mats = 0, resets = 0;
  void BuildBegin(Wrap&) override { ++begins; }
  void BuildEnd() override { ++ends; }
  void WriteMat(Wrap&) override { ++mats; }
  void ResetOut() override { ++resets; }
};

// An object counting its writes; it can be made to stay dirty.
class WritingObj : public GObj {
 public:
  using GObj::GObj;
  int writes = 0, modifies = 0;
  bool stuck = false;
  void Write() override { ++writes; }
  void WriteModifier(Wrap&, double) override { ++modifies; }
  // With stuck set the object reports dirty even after its own state was cleared, which stands for
  // a refresh that does not succeed.
  bool IsDirty() const override { return stuck || GObj::IsDirty(); }
};

class NodeBuild : public Tables {
 protected:
  void SetUp() override {
    Tables::SetUp();
    scene = new LwScene();
  }
  void TearDown() override {
    delete scene;
    Tables::TearDown();
  }
  static void AddPoint(GObj& o) { o.polys.pnts.AddNewPoint(V3(1, 2, 3), 1); }
  LwScene* scene = nullptr;
};

TEST_F(NodeBuild, BuildAnswersAndWrites) {
  CountingStore store;
  WritingObj obj(store);
  // The point keeps obj from being empty; an empty object takes the other branch of Build, tested
  // at the end.
  AddPoint(obj);
  EXPECT_FALSE(obj.Build()) << "not initialised";
  obj.IniObj();
  EXPECT_FALSE(obj.Build()) << "no node";
  // Constructing the node with obj is what ties the two together; after this both conditions of
  // Build are met.
  LwWrap node(*scene, obj);
  obj.Dirty();
  EXPECT_TRUE(obj.Build());
  EXPECT_EQ(obj.writes, 1);
  EXPECT_EQ(store.begins, 1);
  EXPECT_EQ(store.ends, 1);
  EXPECT_EQ(store.mats, 1);
  EXPECT_FALSE(obj.IsDirty());

  EXPECT_TRUE(obj.Build()) << "clean";
  EXPECT_EQ(obj.writes, 1) << "writes nothing";
  EXPECT_EQ(store.begins, 1);

  // Refreshing cannot clear this flag, so Build has to give up before it writes, and the count
  // stays at 1.
  obj.stuck = true;
  EXPECT_FALSE(obj.Build()) << "still dirty after its refresh";
  EXPECT_EQ(obj.writes, 1);
  obj.stuck = false;

  // An empty object empties its store instead of writing.
  WritingObj empty(store);
  empty.IniObj();
  LwWrap emptyNode(*scene, empty);
  // The store is shared with obj, so its resets are compared with the count before this build and
  // not with zero.
  const int resets = store.resets;
  EXPECT_TRUE(empty.Build());
  EXPECT_EQ(empty.writes, 0);
  EXPECT_EQ(store.resets, resets + 1);
}

TEST_F(NodeBuild, ModifierNeedsADocumentNode) {
  // Two stores tell the routes apart: the modifier has its own, but a build has to open, fill with
  // materials and close the parent's.
  CountingStore parentStore, store;
  WritingObj parent(parentStore), mod(store);
  LwWrap host(*scene);  // kind 0
  LwWrap doc(*scene, parent);
  // The two refusals are checked one after the other: first nothing to write, then content but the
  // wrong kind of node.
  EXPECT_FALSE(mod.BuildModifier(host, 1e-6)) << "empty";
  AddPoint(mod);
  EXPECT_FALSE(mod.BuildModifier(host, 1e-6)) << "a node of kind 0";
  EXPECT_EQ(mod.modifies, 0);
  EXPECT_EQ(parentStore.begins, 0);
  EXPECT_TRUE(mod.BuildModifier(doc, 1e-6));
  EXPECT_EQ(mod.modifies, 1);
  EXPECT_EQ(parentStore.begins, 1) << "written through the parent's store";
  EXPECT_EQ(parentStore.ends, 1);
  EXPECT_EQ(parentStore.mats, 1);
  EXPECT_EQ(store.begins, 0);
}

}  // namespace

}  // namespace g_obj_write_test
