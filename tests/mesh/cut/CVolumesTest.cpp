// Volumes and the real-time boolean, checked against analytic volumes: the layer minus the
// reported polygons plus the added ones must close (every edge used once each way) and enclose
// the union, difference or intersection. Rays and the point-inside test on plain boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../ops/OpsFixtures.h"
#include "SolidCheck.h"
#include "mesh/cut/CVolumes.h"

namespace c_volumes_test {

using namespace opsfix;
using meshfix::FaceStore;

namespace {

// The box [lo, hi] as six outward quads, each listed from the corner first given; elem ids
// numbered from elem0 (-1: none).
void Box(Polys& m, V3 lo, V3 hi, int elem0 = -1) {
  int base = m.pnts.Count();
  for (int k = 0; k < 8; ++k) NewPnt(m, V3(k & 1 ? hi.x : lo.x, (k >> 1) & 1 ? hi.y : lo.y, (k >> 2) & 1 ? hi.z : lo.z));
  int f = 0;
  for (auto q : {std::vector<int>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
    DynamicArray<int> l;
    for (int i : q) l.Add(base + i, 4);
    m.AddPol(l, 8);
    m.pols.items[m.pols.count - 1]->SetElemSketchMat(elem0 < 0 ? -1 : elem0 + f, -1, -1, -1);
    ++f;
  }
}

// An L-shaped prism over z in [z0, z1]: outline (0,0) (4,0) (4,1) (1,1) (1,3) (0,3), caps listed
// from the reflex corner (1, 1).
void LPrism(Polys& m, double z0, double z1, int elem0) {
  const double xy[6][2] = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
  int base = m.pnts.Count();
  for (double z : {z0, z1})
    for (auto& q : xy) NewPnt(m, V3(q[0], q[1], z));
  int f = 0;
  auto add = [&](std::vector<int> ids) {
    DynamicArray<int> l;
    for (int i : ids) l.Add(base + i, 8);
    m.AddPol(l, 8);
    m.pols.items[m.pols.count - 1]->SetElemSketchMat(elem0 < 0 ? -1 : elem0 + f++, -1, -1, -1);
  };
  add({9, 10, 11, 6, 7, 8});  // top, anticlockwise from above, from the reflex corner
  add({3, 2, 1, 0, 5, 4});    // bottom, clockwise from above, from the reflex corner
  for (int k = 0; k < 6; ++k) add({k, (k + 1) % 6, 6 + (k + 1) % 6, 6 + k});
}

struct BoolRun {
  FaceStore store;
  Polys layer{store};
  CVolumes vol;
  Polys out{store};
  DynamicArray<int> ids;

  void Run(V3 lo, V3 hi, e_RTBOOL mode, bool fromMinCorner = true) {
    Box(layer, V3(0, 0, 0), V3(2, 2, 2), 0);
    vol.AddObject(layer, false, 4, nullptr);
    Polys obj(store);
    Box(obj, lo, hi);
    (void)fromMinCorner;
    vol.BooleanRT_UV(out, &ids, obj, nullptr, mode, 1e-7);
  }

  SolidLoops Result() const {
    SolidLoops s;
    std::vector<int> gone(ids.items, ids.items + ids.count);
    s.Add(layer, &gone);
    s.Add(out, nullptr);
    return s;
  }
};

}  // namespace

TEST(CVolumes, BooleansMatchAnalyticVolumesAndClose) {
  struct Case {
    const char* name;
    V3 lo, hi;
    e_RTBOOL mode;
    double volume;
  };
  for (const Case& c : {Case{"crossing one face, union", V3(1, 0.5, 0.5), V3(3, 1.5, 1.5), 1, 9},
                        Case{"crossing one face, difference", V3(1, 0.5, 0.5), V3(3, 1.5, 1.5), 2, 7},
                        Case{"crossing one face, intersection", V3(1, 0.5, 0.5), V3(3, 1.5, 1.5), 3, 1},
                        Case{"sharing two face planes, union", V3(1, 0, 0.5), V3(3, 2, 1.5), 1, 10},
                        Case{"sharing two face planes, difference", V3(1, 0, 0.5), V3(3, 2, 1.5), 2, 6},
                        Case{"sharing two face planes, intersection", V3(1, 0, 0.5), V3(3, 2, 1.5), 3, 2}}) {
    BoolRun r;
    r.Run(c.lo, c.hi, c.mode);
    SolidLoops s = r.Result();
    EXPECT_TRUE(s.Closed()) << c.name;
    EXPECT_NEAR(s.Volume(), c.volume, 1e-9) << c.name;
    EXPECT_GT(r.ids.count, 0) << c.name;
  }
}

// Faces listed from reflex corners, in the layer and in the new object: the pieces classify the
// same and the results still close around the analytic volume.
TEST(CVolumes, FacesFromReflexCornersClassifyAlike) {
  struct Case {
    const char* name;
    bool lInLayer;
    e_RTBOOL mode;
    double volume;
  };
  // L prism (volume 12) and the box [0.5, 1.5]^2 x [1, 3] (volume 2) share 0.75.
  for (const Case& c : {Case{"L layer, union", true, 1, 13.25}, Case{"L layer, difference", true, 2, 11.25},
                        Case{"L layer, intersection", true, 3, 0.75}, Case{"L object, union", false, 1, 13.25},
                        Case{"L object, difference", false, 2, 1.25},
                        Case{"L object, intersection", false, 3, 0.75}}) {
    FaceStore store;
    Polys layer(store), obj(store), out(store);
    if (c.lInLayer) {
      LPrism(layer, 0, 2, 0);
      Box(obj, V3(0.5, 0.5, 1), V3(1.5, 1.5, 3));
    } else {
      Box(layer, V3(0.5, 0.5, 1), V3(1.5, 1.5, 3), 0);
      LPrism(obj, 0, 2, -1);
    }
    CVolumes vol;
    vol.AddObject(layer, false, 4, nullptr);
    DynamicArray<int> ids;
    vol.BooleanRT_UV(out, &ids, obj, nullptr, c.mode, 1e-7);
    SolidLoops s;
    std::vector<int> gone(ids.items, ids.items + ids.count);
    s.Add(layer, &gone);
    s.Add(out, nullptr);
    EXPECT_TRUE(s.Closed()) << c.name;
    EXPECT_NEAR(s.Volume(), c.volume, 1e-9) << c.name;
  }
}

// Windows cut one at a time: after the first, the wall's faces carry holes joined by bridges,
// so later cuts meet faces with reflex corners.
TEST(CVolumes, WallMinusWindowsOneAtATime) {
  FaceStore store;
  auto layer = std::make_unique<Polys>(store);
  Box(*layer, V3(0, 0, 0), V3(4, 0.3, 3), 0);
  int elem = 6;
  const V3 windows[3][2] = {{V3(0.5, -0.1, 1), V3(1.5, 0.4, 2)}, {V3(2.5, -0.1, 1), V3(3.5, 0.4, 2.2)},
                            {V3(1.7, -0.1, 0.5), V3(2.2, 0.4, 2.5)}};
  double want = 4 * 0.3 * 3;
  for (const auto& w : windows) {
    CVolumes vol;
    vol.AddObject(*layer, false, 4, nullptr);
    Polys obj(store), out(store);
    Box(obj, w[0], w[1]);
    DynamicArray<int> ids;
    vol.BooleanRT_UV(out, &ids, obj, nullptr, e_RTBOOL_SUB, 1e-7);
    SolidLoops s;
    std::vector<int> gone(ids.items, ids.items + ids.count);
    s.Add(*layer, &gone);
    s.Add(out, nullptr);
    want -= (w[1].x - w[0].x) * 0.3 * (w[1].z - w[0].z);
    EXPECT_TRUE(s.Closed()) << "window at x " << w[0].x;
    EXPECT_NEAR(s.Volume(), want, 1e-9) << "window at x " << w[0].x;
    auto next = std::make_unique<Polys>(store);
    s.ToPolys(*next, elem);
    layer = std::move(next);
  }
}

// The layer re-read between steps joins a box's corners by position, a corner seen 5e-10 apart
// included, near the origin and far from it (where the cells' numbers are large).
TEST(CVolumes, ReReadJoinsCornersFarFromTheOrigin) {
  for (double at : {0.0, 2e5, 5e8}) {
    FaceStore store;
    Polys box(store), back(store);
    Box(box, V3(at, at, at), V3(at + 1, at + 2, at + 3), 0);
    SolidLoops s;
    s.Add(box, nullptr);
    s.faces[0][0].x += 5e-10;
    int elem = 0;
    s.ToPolys(back, elem);
    EXPECT_EQ(back.pnts.Count(), 8) << "at " << at;
    EXPECT_EQ(back.pols.count, 6) << "at " << at;
    EXPECT_EQ(elem, 6) << "at " << at;
    SolidLoops again;
    again.Add(back, nullptr);
    EXPECT_TRUE(again.Closed()) << "at " << at;
  }
}

// An object added without planar forms builds them where the boolean needs them: every mode hands
// back the polygons, points and planar forms that a layer with all its planar forms built gives,
// with and without the layer's untouched polygons in the result (kept when ids are not asked).
TEST(CVolumes, ObjectWithoutPlanarFormsGivesTheSameResult) {
  auto run = [](e_RTBOOL mode, bool prebuilt, bool withIds) {
    FaceStore store;
    Polys layer(store), obj(store), out(store);
    Box(layer, V3(0, 0, 0), V3(2, 2, 2), withIds ? 0 : -1);
    if (prebuilt) layer.AllocMissing2D();
    Box(obj, V3(1, 0.5, 0.5), V3(3, 1.5, 1.5));
    CVolumes vol;
    vol.AddObject(layer, false, 4, nullptr);
    DynamicArray<int> ids;
    vol.BooleanRT_UV(out, withIds ? &ids : nullptr, obj, nullptr, mode, 1e-7);
    std::ostringstream s;
    s.precision(17);
    for (int k = 0; k < ids.count; ++k) s << "id " << ids.items[k] << "\n";
    for (int j = 0; j < out.pols.count; ++j) {
      const Pol* p = out.pols.items[j];
      if (!p) continue;
      s << "pol " << p->elem << (p->pol2d.object ? " planar" : " bare") << ":";
      for (int k = 0; k < p->points.count; ++k) s << " " << p->Pos(k).x << "," << p->Pos(k).y << "," << p->Pos(k).z;
      s << "\n";
    }
    return s.str();
  };
  for (e_RTBOOL mode : {e_RTBOOL_ADD, e_RTBOOL_SUB, e_RTBOOL_INT, e_RTBOOL_CUT})
    for (bool withIds : {false, true}) {
      std::string lazy = run(mode, false, withIds), eager = run(mode, true, withIds);
      // A cut adds nothing; it only names what it replaces.
      if (mode != e_RTBOOL_CUT || withIds) EXPECT_FALSE(lazy.empty()) << "mode " << mode;
      EXPECT_EQ(lazy, eager) << "mode " << mode << (withIds ? " with ids" : "");
    }
}

TEST(CVolumes, BooleanEdgeCases) {
  struct Case {
    const char* name;
    V3 lo, hi;
    e_RTBOOL mode;
    int added, removed;
  };
  for (const Case& c : {Case{"inside, union", V3(0.5, 0.5, 0.5), V3(1.5, 1.2, 1.4), 1, 0, 0},
                        Case{"inside, difference", V3(0.5, 0.5, 0.5), V3(1.5, 1.2, 1.4), 2, 0, 0},
                        Case{"inside, intersection", V3(0.5, 0.5, 0.5), V3(1.5, 1.2, 1.4), 3, 6, 0},
                        // Concentric and similar, listed from its min corner on the layer's diagonal.
                        Case{"concentric inside, union", V3(0.5, 0.5, 0.5), V3(1.5, 1.5, 1.5), 1, 0, 0},
                        Case{"concentric inside, intersection", V3(0.5, 0.5, 0.5), V3(1.5, 1.5, 1.5), 3, 6, 0},
                        Case{"apart, union", V3(5, 5, 5), V3(6, 6, 6), 1, 6, 0},
                        Case{"apart, difference", V3(5, 5, 5), V3(6, 6, 6), 2, 0, 0},
                        Case{"apart, intersection", V3(5, 5, 5), V3(6, 6, 6), 3, 0, 0},
                        Case{"crossing, off", V3(1, 0.5, 0.5), V3(3, 1.5, 1.5), 0, 6, 0},
                        Case{"crossing, cut", V3(1, 0.5, 0.5), V3(3, 1.5, 1.5), 4, 0, 1}}) {
    BoolRun r;
    r.Run(c.lo, c.hi, c.mode);
    EXPECT_EQ(r.out.pols.count, c.added) << c.name;
    EXPECT_EQ(r.ids.count, c.removed) << c.name;
  }
}

TEST(CVolumes, PointInsideCountsSharedVerticesOnce) {
  FaceStore s;
  Polys m(s);
  Box(m, V3(0, 0, 0), V3(2, 2, 2));
  CVolumes vol;
  vol.AddObject(m, false, 4, nullptr);
  // The centre and the points of the main diagonal send the old far point through a corner.
  for (V3 p : {V3(1, 1, 1), V3(0.5, 0.5, 0.5), V3(1.5, 1.5, 1.5), V3(0.1, 1.9, 1)})
    EXPECT_TRUE(vol.CalcPointInside(0, p, 1e-9)) << p.x << " " << p.y << " " << p.z;
  for (V3 p : {V3(3, 3, 3), V3(-1, 1, 1), V3(1, 1, 2.5)}) EXPECT_FALSE(vol.CalcPointInside(0, p, 1e-9));
  vol.CalculateVolumes_bool();
  EXPECT_TRUE(vol.IsObjVolume(0));
  BBox<double> box;
  vol.CalcBox(box);
  EXPECT_EQ(box.max, V3(2, 2, 2));
}

TEST(CVolumes, RaysAlongAPlaneMissAndHitsOnSharedVerticesAreFound) {
  FaceStore s;
  Polys m(s);
  Box(m, V3(0, 0, 0), V3(2, 2, 2));
  m.AllocMissing2D();
  CRay along(V3(-1, 1, 0), V3(1, 0, 0));  // in the plane z = 0 of the bottom face
  along.CutRay(0, m, 1e-9);
  for (int k = 0; k < along.cuts.count; ++k) EXPECT_NE(along.cuts.items[k].pol, 0);
  CRay through(V3(1, 1, -1), V3(0, 0, 1));
  EXPECT_EQ(through.CutRay(0, m, 1e-9), 2);
  CRay back(V3(1, 1, 1), V3(0, 0, 1));
  EXPECT_EQ(back.CutRay(0, m, 1e-9), 1);  // forward only
  CRay axis(V3(1, 1, 1), V3(0, 0, 1));
  EXPECT_EQ(axis.CutAxis(m, 1e-9), 2);
  CRay corner(V3(-1, -1, -1), V3(1, 1, 1));
  corner.CutRay(0, m, 1e-9);
  ET<double> at;
  ASSERT_GT(corner.cuts.count, 0);
  EXPECT_TRUE(corner.FindPolEdge(at, 0, corner.cuts.items[0].pol));
}

// The same triangle meshes manifold-3d subtracted; its volume is the fixture's last line (it
// rounds positions to single precision, hence the looser bound).
TEST(CVolumes, SphereMinusOffsetSphereMatchesManifold) {
  std::ifstream in(std::string(KELBO_TEST_SOURCE_DIR) + "/mesh/cut/sphere_difference.txt");
  ASSERT_TRUE(in.good());
  std::string word;
  FaceStore store;
  Polys layer(store), obj(store), out(store);
  double want = 0;
  int mesh = 0;
  while (in >> word) {
    if (word == "#") {
      std::getline(in, word);
    } else if (word == "volume") {
      in >> want;
    } else if (word == "case") {
      in >> word >> word;
    } else {
      int nv = std::stoi(word), nt;
      in >> nt;
      Polys& m = mesh++ == 0 ? layer : obj;
      for (int k = 0; k < nv; ++k) {
        V3 p;
        in >> p.x >> p.y >> p.z;
        NewPnt(m, p);
      }
      for (int k = 0; k < nt; ++k) {
        int a, b, c;
        in >> a >> b >> c;
        AddIds(m, {a, b, c});
        if (&m == &layer) m.pols.items[k]->SetElemSketchMat(k, -1, -1, -1);
      }
    }
  }
  ASSERT_EQ(mesh, 2);
  CVolumes vol;
  vol.AddObject(layer, false, 4, nullptr);
  DynamicArray<int> ids;
  vol.BooleanRT_UV(out, &ids, obj, nullptr, e_RTBOOL_SUB, 1e-7);
  SolidLoops s;
  std::vector<int> gone(ids.items, ids.items + ids.count);
  s.Add(layer, &gone);
  s.Add(out, nullptr);
  EXPECT_TRUE(s.Closed());
  EXPECT_NEAR(s.Volume(), want, want * 1e-5);
}

// Objects come from face elements connected through shared points; other elements are skipped.
TEST(CVolumes, ObjectsFromConnectedFacesOfTheStore) {
  FaceStore store;
  for (int k = 0; k < 8; ++k) store.inPnts.Add(V3(k & 1, (k >> 1) & 1, (k >> 2) & 1), 16);
  for (V3 p : {V3(5, 0, 0), V3(6, 0, 0), V3(5, 1, 0), V3(5, 0, 1)}) store.inPnts.Add(p, 16);
  store.AddFace({8, 10, 9});
  for (auto q : {std::vector<int>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}) {
    store.inElems.AddOwned(new DynamicArray<int>(meshfix::Ids({q[0], q[1], q[2], q[3]})), 4);
    store.faces.push_back(true);
  }
  store.AddFace({8, 9, 11});
  store.AddFace({8, 11, 10});
  store.AddFace({9, 10, 11});
  store.AddFace({0, 7});  // too short to be a face
  int notFace = store.AddFace({0, 1, 2});
  store.faces[size_t(notFace)] = false;
  for (int p = 0; p < store.inPnts.count; ++p) store.pntElems.AddEmpty(16);
  for (int e = 0; e < store.inElems.count; ++e)
    for (int k = 0; k < store.inElems.items[e]->count; ++k)
      store.pntElems.items[store.inElems.items[e]->items[k]]->Add(e, 4);
  CVolumes vol;
  vol.AllocVolumesUV(store, true);
  ASSERT_EQ(vol.objects.count, 2);
  ASSERT_EQ(vol.trees.count, 2);
  EXPECT_EQ(vol.objects.items[0]->pols.count, 4);  // the tetrahedron starts at element 0
  EXPECT_EQ(vol.objects.items[1]->pols.count, 6);
  EXPECT_EQ(vol.objects.items[0]->pnts.Count(), 4);
  EXPECT_EQ(store.readUv, 2);
  int obj, pol;
  ASSERT_TRUE(vol.LocateElemPol(obj, pol, 3));
  EXPECT_EQ(obj, 1);
  EXPECT_EQ(pol, 2);
  EXPECT_FALSE(vol.LocateElemPol(obj, pol, notFace));
  EXPECT_EQ(obj, -1);
  vol.CalculateVolumes_bool();
  EXPECT_TRUE(vol.IsObjVolume(0));
  EXPECT_TRUE(vol.IsObjVolume(1));
  EXPECT_TRUE(vol.CalcPointInside(1, V3(0.5, 0.5, 0.5), 1e-9));
  EXPECT_FALSE(vol.CalcPointInside(0, V3(0.5, 0.5, 0.5), 1e-9));
  CVolumes copy;
  copy.Copy(vol, false);
  EXPECT_EQ(copy.objects.count, 2);
  // A cut object goes with its tree; the other stays.
  PNTEDGPARAMPARAM a, b;
  a.p = V3(0.5, -1, 0);
  b.p = V3(0.5, 2, 0);
  copy.objects.items[1]->cutPolygonWithEdge(0, nullptr, -1, a, b, 1e-9);
  ASSERT_GT(copy.objects.items[1]->EdgCount(), 0);
  copy.FreeVolumesWithCuts();
  EXPECT_EQ(copy.objects.count, 1);
  EXPECT_EQ(copy.trees.count, 1);
  EXPECT_EQ(copy.objects.items[0]->pols.count, 4);
}

// An open layer sorts no piece of the new object: the object is added whole, not with its
// crossed faces missing.
TEST(CVolumes, UnionWithAnOpenLayerKeepsTheObjectWhole) {
  FaceStore store;
  Polys layer(store), obj(store), out(store);
  AddLoop(layer, {V3(-1, -1, 1), V3(3, -1, 1), V3(3, 3, 1), V3(-1, 3, 1)});
  layer.pols.items[0]->SetElemSketchMat(0, -1, -1, -1);
  Box(obj, V3(0, 0, 0), V3(2, 2, 2));
  CVolumes vol;
  vol.AddObject(layer, false, 4, nullptr);
  DynamicArray<int> ids;
  vol.BooleanRT_UV(out, &ids, obj, nullptr, e_RTBOOL_ADD, 1e-7);
  EXPECT_EQ(meshfix::Vec(ids), std::vector<int>{0});
  double boxArea = 0, layerArea = 0;
  for (int j = 0; j < out.pols.count; ++j) {
    const Pol& p = *out.pols.items[j];
    V3 a;
    for (int k = 0; k < p.points.count; ++k) a += V3::CrossRight(p.Pos(k), p.Pos((k + 1) % p.points.count));
    bool onLayer = true;
    for (int k = 0; k < p.points.count; ++k) onLayer = onLayer && std::fabs(p.Pos(k).z - 1) < 1e-12;
    (onLayer ? layerArea : boxArea) += a.Length() / 2;
  }
  EXPECT_NEAR(boxArea, 24, 1e-9);     // the six faces of the box, split or not
  EXPECT_NEAR(layerArea, 12, 1e-9);  // the layer outside the box
}

TEST(CVolumes, EdgeNormalWhereARayMeetsAnEdge) {
  FaceStore s;
  Polys m(s);
  Box(m, V3(0, 0, 0), V3(2, 2, 2));
  CVolumes vol;
  vol.AddObject(m, false, 4, nullptr);
  CRay ray(V3(-1, 1, -1), V3(1, 0, 1));  // meets the edge where x = 0 and z = 0
  ray.CutRay(vol, 1e-9);
  ASSERT_GT(ray.cuts.count, 0);
  const RayObjCut& hit = ray.cuts.items[0];
  ASSERT_NE(hit.edg, -1);
  V3 n;
  ASSERT_TRUE(ray.CalcEdgeNorm(n, vol, 0, hit.pol, -1, ray));
  EXPECT_GT(n.Dot(V3(-1, 0, -1)), 0);
  EXPECT_FALSE(ray.CalcEdgeNorm(n, vol, 0, -1, -1, ray));
}

}  // namespace c_volumes_test
