#include "mesh/repair/RepairPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "memhost/Host.h"
#include "mesh/SketchColor.h"
#include "mesh/repair/LegacyElements.h"

namespace repair_passes_test {

namespace {

using V3 = Vec3<double>;

V3 Newell(const std::vector<V3>& p) {
  V3 s;
  for (size_t k = 0; k < p.size(); ++k) s += V3::CrossRight(p[k], p[(k + 1) % p.size()]);
  return s;
}

// One layer seeded outside any edit, then an open edit whose operation the kernel uses.
class RepairKernel : public ::testing::Test {
 protected:
  void SetUp() override { host.SetLayers(1, {1}); }
  void TearDown() override {
    freeElements();
    editm = nullptr;
    EXPECT_EQ(host.Failures(), "");
  }
  st_GCoreVertex* P(double x, double y, double z = 0) { return host.AddPoint(x, y, z); }
  st_GCorePolygon* Face(std::vector<st_GCoreVertex*> v) { return host.AddPolygon(HS_FACE, v, "S"); }
  void Open() {
    edit = host.BeginEdit(HS_OPSEL_ALL, false);
    ASSERT_NE(edit, nullptr);
    editm = &edit->op;
  }
  void Keep() {
    freeElements();
    edit->op.done(edit->op.state, 0, 0);
    editm = nullptr;
  }
  std::vector<std::vector<V3>> Faces() {
    std::vector<std::vector<V3>> out;
    for (const auto* pol : host.LivePolygons()) {
      std::vector<V3> f;
      for (auto* v : pol->points) {
        const auto* p = host.PointOf(v);
        f.push_back(V3(p->pos[0], p->pos[1], p->pos[2]));
      }
      out.push_back(f);
    }
    return out;
  }
  memhost::Host host;
  memhost::Edit* edit = nullptr;
};

}  // namespace

TEST_F(RepairKernel, CheckMergePntSortsThePositions) {
  P(0, 0);
  P(1, 0);
  P(std::nan(""), 0);
  P(2, 0);
  Open();
  allocElements(0, 0, 0, 1, 0);
  EXPECT_FALSE(checkMergePnt());
  Keep();
  P(1, 0);
  Open();
  allocElements(0, 0, 0, 1, 0);
  EXPECT_TRUE(checkMergePnt());
  Keep();
}

TEST_F(RepairKernel, WrittenFaceCarriesItsColourName) {
  auto a = P(0, 0), b = P(1, 0), c = P(0, 1);
  (void)a, (void)b, (void)c;
  Open();
  allocElements(0, 0, 0, 1, 0);
  int list[3] = {0, 1, 2};
  EXPECT_FALSE(addFaceNonIntersectFix(elements.pntIds, list, elements.pntPos, nullptr, 3, 3, 3, V3(0, 0, -1)));
  EXPECT_FALSE(addFaceNonIntersectFix(elements.pntIds, list, elements.pntPos, nullptr, 2, 3, 3, V3(0, 0, 1)));
  Keep();
  const auto pols = host.LivePolygons();
  ASSERT_EQ(pols.size(), 1u);
  EXPECT_EQ(pols[0]->tags.at(kColourTag), sketchCOLOR[3]);
  EXPECT_LT(Newell(Faces()[0]).z, 0) << "turned to face dir";
}

TEST_F(RepairKernel, PinchedFaceIsWrittenInSimpleParts) {
  // A figure-eight through point 0, written whole by the writer in its two triangles.
  std::vector<V3> pos = {V3(0, 0, 0), V3(1, -0.5, 0), V3(1, 0.5, 0), V3(-1, 0.5, 0), V3(-1, -0.5, 0)};
  Open();
  std::vector<st_GCoreVertex*> ids;
  for (const V3& p : pos) {
    const double q[3] = {p.x, p.y, p.z};
    ids.push_back(editm->addPoint(editm->state, q));
  }
  int list[6] = {0, 1, 2, 0, 3, 4};
  EXPECT_TRUE(addFaceNonIntersectFix(ids.data(), list, pos.data(), nullptr, 6, 5, -1, V3(0, 0, 1)));
  Keep();
  const auto faces = Faces();
  ASSERT_EQ(faces.size(), 2u);
  for (const auto& f : faces) {
    EXPECT_EQ(f.size(), 3u);
    EXPECT_GT(Newell(f).z, 0);
  }
}

}  // namespace repair_passes_test
