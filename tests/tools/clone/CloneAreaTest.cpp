// The pick area: bodies extruded from the picked polygon, and copies cut against them.
#include <gtest/gtest.h>

#include <cmath>

#include "document/LwScene.h"
#include "host/LwElements.h"
#include "mesh/cut/CutEdg.h"
#include "support/RecordingViewport.h"
#include "tools/clone/CloneFixture.h"
#include "tools/framework/EditTool.h"
#include "view/Ucs.h"
#include "view/ZoneKinds.h"

namespace clone_area_test {

using clonetest::CloneFixture;
using clonetest::Identity;
using V3 = Vec3<double>;

constexpr double kTol = 1e-7;

void ExpectNear(const V3& a, const V3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class CloneArea : public CloneFixture {
 protected:
  std::unique_ptr<GObj> scene;  // the layer the work plane's polygon is picked on

  void SetUp() override {
    CloneFixture::SetUp();
    obj->SetVec(CloneObj::TAG_SRC, CloneSrcOpt::TAG_PIVOT, V3(0, 0, 0));
    scene = std::make_unique<GObj>(el);
    obj->tool = std::make_unique<CsTool>();
  }
  void TearDown() override {
    obj.reset();
    scene.reset();
    CloneFixture::TearDown();
  }

  static constexpr int kCubeFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  static V3 CubeCorner(int k) { return V3(k & 1, (k >> 1) & 1, (k >> 2) & 1); }

  // The unit cube as the selection: eight points, six faces.
  void SelectCube() {
    for (int k = 0; k < 8; ++k) el.inPnts.Add(CubeCorner(k), 8);
    for (const auto& f : kCubeFaces) {
      auto* pol = new DynamicArray<int>();
      for (int k : f) pol->Add(k, 4);
      el.inElems.AddOwned(pol, 6);
      el.polTypes.Add(LW_FACE, 6);
    }
  }
  // The unit cube as a 3D library preset of origin size (1, 1, 1).
  void WriteCubeShape() {
    const std::string dir = root + libDesc[2].folder + "/F";
    std::filesystem::create_directories(dir);
    Shape3D shape(el, e_LibType(2));
    shape.dimension = V3(1, 1, 1);
    for (int k = 0; k < 8; ++k) shape.polys.pnts.AddNewPoint(CubeCorner(k), 8);
    // Turned against the selection's faces: the scene copy is mirrored by its left-handed source
    // frame, a library copy is not.
    for (const auto& f : kCubeFaces) {
      const int r[4] = {f[3], f[2], f[1], f[0]};
      shape.polys.AddPol(r, 4, 6);
    }
    ASSERT_TRUE(shape.SaveFile((dir + "/cube.s3d").c_str()));
  }
  // A square of that side in z = 0 on the layer, turning about +Z, picked as the work plane.
  void PickSquare(double side) {
    scene->polys.Reset();
    int q[4];
    const V3 c[4] = {V3(0, 0, 0), V3(side, 0, 0), V3(side, side, 0), V3(0, side, 0)};
    for (int k = 0; k < 4; ++k) q[k] = scene->polys.pnts.AddNewPoint(c[k], 4);
    scene->polys.AddPol(q, 4, 1);
    Ucs* u = obj->tool->WorkUcs();
    u->cs = Identity();
    u->allocated = true;
    u->SetObjPick(*scene, PolPick<double>(0, V3(1, 1, 0)));
  }
  // One copy of the cube with its minimum corner at o.
  void Place(const V3& o) {
    SrcCloneDat d;
    d.box.SetAccumStart();
    ASSERT_TRUE(obj->CalcSrcCloneDat(d));
    CSys<double> m = Identity();
    m.O = o;
    obj->AddClone(&m, nullptr, d, nullptr, kTol, 1);
  }
  const CutEdg& Body(int k = 0) const { return *obj->area->volumes.objects.items[k]; }
};

TEST_F(CloneArea, ThePickedPolygonBecomesAClosedBodyAsHighAsTheSource) {
  SelectCube();
  PickSquare(2);
  ASSERT_TRUE(obj->IsAreaPick());
  struct Case {
    int type;
    double scale;
    double height;
  } cases[] = {
      {0, 1, std::sqrt(3.0)},      // the selection's diagonal
      {0, 2, 2 * std::sqrt(3.0)},  // times Src Scale
      {1, 0.5, 3},                 // a library preset: twice its origin height times Src Scale
  };
  WriteShape("F", "tall", V3(1, 1, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.scale);
    if (c.type == 1) OpenLibrary(2);
    obj->SetDbl(CloneObj::TAG_SRC, CloneSrcOpt::TAG_SCALE, c.scale);
    obj->AllocClone(scene.get(), kTol);
    ASSERT_TRUE(obj->area);
    ASSERT_EQ(obj->area->volumes.objects.count, 1);
    obj->area->volumes.CalculateVolumes_bool();
    EXPECT_TRUE(obj->area->volumes.IsObjVolume(0));
    const CutEdg& body = Body();
    BBox<double> box;
    body.CalcBox(box);
    ExpectNear(box.min, V3(0, 0, 0));
    ExpectNear(box.max, V3(2, 2, c.height));
    for (int k = 0; k < body.pnts.Count(); ++k) EXPECT_EQ(body.pnts.pnts.items[k].state, kPntStateNew) << k;
    for (int k = 0; k < body.pols.count; ++k) EXPECT_TRUE(body.pols.items[k]->pol2d.object) << k;
  }
}

TEST_F(CloneArea, EachBuildReplacesTheAreaAndAFormerPickKeepsIt) {
  SelectCube();
  PickSquare(2);
  obj->AllocClone(scene.get(), kTol);
  PickSquare(3);
  obj->AllocClone(scene.get(), kTol);
  ASSERT_EQ(obj->area->volumes.objects.count, 1);
  BBox<double> box;
  Body().CalcBox(box);
  EXPECT_NEAR(box.max.x, 3, 1e-9);
  // Without a picked polygon nothing is rebuilt.
  obj->tool->WorkUcs()->pick.ResetObj();
  ASSERT_FALSE(obj->IsAreaPick());
  const GObj* kept = obj->area.get();
  obj->AllocClone(scene.get(), kTol);
  EXPECT_EQ(obj->area.get(), kept);
}

TEST_F(CloneArea, ACopyOverTheEdgeIsCutAsTheBooleanCutsIt) {
  SelectCube();
  PickSquare(2);
  obj->AllocClone(scene.get(), kTol);
  const V3 at(1.5, 0.5, 0.25);
  Place(at);
  EXPECT_EQ(obj->refs.positions.count, 0);
  ASSERT_GT(obj->polys.pols.count, 0);

  // The same copy cut directly: the points measured in the source frame about the box's minimum.
  SrcCloneDat d;
  d.box.SetAccumStart();
  ASSERT_TRUE(obj->CalcSrcCloneDat(d));
  CSys<double> f = d.frame;
  f.CalcPntCsToWorld(f.O, Vec3<double>(d.box.min));
  Polys copy(el), want(el);
  copy.AddFromElem(true, true, false, false);
  for (int k = 0; k < copy.pnts.Count(); ++k) {
    V3& p = copy.pnts.pnts.items[k].pos;
    f.CalcPntWorldToCs(p, V3(p));
    p += at;
  }
  copy.TransfRightCStoPlatfCS(Identity());
  copy.RefreshBB();
  obj->area->volumes.BooleanRT_UV(want, nullptr, copy, nullptr, e_RTBOOL_INT, kTol);
  ASSERT_EQ(obj->polys.pols.count, want.pols.count);
  for (int k = 0; k < want.pols.count; ++k) {
    const Pol& a = *obj->polys.pols.items[k];
    const Pol& b = *want.pols.items[k];
    ASSERT_EQ(a.points.count, b.points.count) << k;
    for (int i = 0; i < a.points.count; ++i) ExpectNear(a.Pos(i), b.Pos(i));
  }
  BBox<double> box;
  obj->polys.CalcBox(box);
  ExpectNear(box.min, at);
  ExpectNear(box.max, V3(2, 1.5, 1.25));

  // With Boolean 0 the whole cube goes, uncut, into the references.
  obj->ResetGeom();
  *obj->TagAt(CloneObj::TAG_BOOLEAN)->IntM() = 0;
  Place(at);
  EXPECT_EQ(obj->polys.pols.count, 0);
  ASSERT_EQ(obj->refs.positions.count, 8);
  BBox<double> whole;
  whole.Set(obj->refs.positions.items, 8);
  ExpectNear(whole.min, at);
  ExpectNear(whole.max, at + V3(1, 1, 1));
}

TEST_F(CloneArea, AFreshInstallationClonesUncut) {
  SelectCube();
  PickSquare(2);
  obj->IniObj();
  EXPECT_EQ(obj->Boolean(), 0);
  obj->AllocClone(scene.get(), kTol);
  Place(V3(1.5, 0.5, 0.25));
  EXPECT_EQ(obj->polys.pols.count, 0);
  EXPECT_EQ(obj->refs.positions.count, 8);
}

TEST_F(CloneArea, LibraryGeometryIsCutAndInstancesNever) {
  PickSquare(2);
  WriteCubeShape();
  OpenLibrary(2);
  // Half over the square's edge; the area is twice the origin height high.
  const V3 at(1.5, 0.5, 0.5);
  obj->AllocClone(scene.get(), kTol);
  Place(at);
  ASSERT_GT(obj->polys.pols.count, 0);
  BBox<double> box;
  obj->polys.CalcBox(box);
  ExpectNear(box.min, at);
  ExpectNear(box.max, V3(2, 1.5, 1.5));

  obj->ResetGeom();
  obj->area.reset();
  obj->SetInt(CloneObj::TAG_SRC, CloneSrcOpt::TAG_INSTANCE, 1);
  EXPECT_FALSE(obj->IsAreaPick());
  obj->AllocClone(scene.get(), kTol);
  EXPECT_FALSE(obj->area);
  Place(at);
  EXPECT_EQ(obj->polys.pols.count, 0);
  EXPECT_EQ(obj->polys.insts.count, 1);
}

// Some colour-1 line of vp lies on the segment a-b.
bool HasLineOn(const RecordingViewport& vp, const V3& a, const V3& b) {
  const V3 d = b - a;
  auto on = [&](const V3& p) {
    V3 c;
    c.Cross(p - a, d);
    const double t = (p - a).Dot(d) / d.Dot(d);
    return c.Length() < 1e-9 && t > -1e-9 && t < 1 + 1e-9;
  };
  for (const RecordingViewport::Line& l : vp.lines)
    if (l.col == 1 && on(l.a) && on(l.b) && (l.a - l.b).Length() > 1e-9) return true;
  return false;
}

TEST_F(CloneArea, TheAreaIsDrawnWhilePhasedAndCutting) {
  SelectCube();
  PickSquare(2);
  obj->AllocClone(scene.get(), kTol);
  LwScene world;
  RecordingViewport vp(1, 0.1);
  const double h = std::sqrt(3.0);
  const V3 a(0, 0, h), b(2, 0, h);  // an upper edge of the body
  obj->Draw(vp, world);
  EXPECT_FALSE(HasLineOn(vp, a, b)) << "not phased";
  *obj->tool->TagAt(CsTool::TAG_PHASE)->IntM() = 1;
  vp.Clear();
  obj->Draw(vp, world);
  EXPECT_TRUE(HasLineOn(vp, a, b));
  *obj->TagAt(CloneObj::TAG_BOOLEAN)->IntM() = 0;
  vp.Clear();
  obj->Draw(vp, world);
  EXPECT_FALSE(HasLineOn(vp, a, b)) << "copies are not cut";
}

// A clone whose tool is an edit tool with pick zones.
class EditClone : public clonetest::TestClone {
 public:
  EditTool edit;
  explicit EditClone(Elements& s) : TestClone(s, new BShapeLibrary()) {}
  bool IsTool() const override { return true; }
  const BTool* Tool() const override { return &edit; }
  BTool* ToolM() override { return &edit; }
};

TEST_F(CloneArea, EveryPickZoneMakesABodyOfItsPolygonsAndSurfaces) {
  SelectCube();
  // Square 0 at the origin, square 1 further along X, each also as a face surface.
  for (double x0 : {0.0, 5.0}) {
    int q[4];
    const V3 c[4] = {V3(x0, 0, 0), V3(x0 + 1, 0, 0), V3(x0 + 1, 1, 0), V3(x0, 1, 0)};
    for (int k = 0; k < 4; ++k) q[k] = scene->polys.pnts.AddNewPoint(c[k], 8);
    scene->polys.AddPol(q, 4, 2);
  }
  scene->polys.PolysToFSurf(nullptr);
  ASSERT_EQ(scene->polys.surfs.count, 2);

  EditClone clone(el);
  EXPECT_FALSE(clone.IsAreaPick()) << "no zone yet";
  clone.edit.zones.AddOwned(static_cast<Zone*>(new SurfZone(clone.edit, PolPick<double>(0, V3(0.5, 0.5, 0)))),
                            2);
  clone.edit.zones.AddOwned(
      static_cast<Zone*>(new SurfZone(clone.edit, FSurPick<double>(1, V3(5.5, 0.5, 0)))), 2);
  ASSERT_TRUE(clone.IsAreaPick());
  clone.AllocClone(scene.get(), kTol);
  ASSERT_TRUE(clone.area);
  ASSERT_EQ(clone.area->volumes.objects.count, 2);
  const double h = std::sqrt(3.0);
  const V3 lo[2] = {V3(0, 0, 0), V3(5, 0, 0)};
  for (int k = 0; k < 2; ++k) {
    BBox<double> box;
    clone.area->volumes.objects.items[k]->CalcBox(box);
    ExpectNear(box.min, lo[k]);
    ExpectNear(box.max, lo[k] + V3(1, 1, h));
  }
}

}  // namespace clone_area_test
