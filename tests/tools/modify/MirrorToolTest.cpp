// The "Mirror snap" server in the stand-in host: the image beside the selection, the selection
// replaced by its image with a shared neighbour left whole, and two clicks at one place.
#include "tools/modify/MirrorTool.h"

#include <gtest/gtest.h>

#include <vector>

#include "memhost/Panels.h"
#include "tools/modify/ModifyServerFixture.h"

namespace mirror_tool_test {

using modfix::V3;
constexpr const char* kServer = "MENU_KELBO2018_MirrorTool";
constexpr unsigned long ID_CLONED = 0x8000;

// B (2,0,0), (3,0,0), (3,0,1), (2,0,1) beside A, unselected, on A's two points at x = 2.
class MirrorServer : public modfix::QuadServer {
 protected:
  std::vector<st_GCoreVertex*> b;
  st_GCorePolygon* quadB = nullptr;
  void SetUp() override {
    QuadServer::SetUp();
    b = {a[1], host.AddPoint(3, 0, 0), host.AddPoint(3, 0, 1), a[2]};
    quadB = host.AddPolygon(HS_FACE, b, "S1");
  }
  // The corners of every live polygon, in id order.
  std::vector<std::vector<V3>> Quads() {
    std::vector<std::vector<V3>> out;
    for (const memhost::Polygon* p : host.LivePolygons(0)) {
      std::vector<V3> q;
      for (st_GCoreVertex* id : p->points) {
        const memhost::Point* pt = host.PointOf(id);
        q.push_back(pt ? V3(pt->pos[0], pt->pos[1], pt->pos[2]) : V3());
      }
      out.push_back(q);
    }
    return out;
  }
  void Mirror(int cloned, V3 end) {
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    EXPECT_EQ(t.Panel()->SetInt(ID_CLONED, cloned), HS_XPRC_DRAW);
    EXPECT_EQ(t.Panel()->GetInt(ID_CLONED), cloned);
    EXPECT_EQ(t.Panel()->SetInt(0x8001, 1), 0);
    Click(t, V3(0, 0, 0));
    Click(t, end);
    t.End(1);
  }
};

const std::vector<V3> kImageOfA = {V3(-1, 0, 0), V3(-1, 0, 1), V3(-2, 0, 1), V3(-2, 0, 0)};

TEST_F(MirrorServer, ClonedKeepsTheSelectionBesideItsImage) {
  Mirror(1, V3(0, 0, 1));
  EXPECT_EQ(Points().size(), 10u);
  const auto q = Quads();
  ASSERT_EQ(q.size(), 3u);
  ASSERT_EQ(q[2].size(), 4u);
  for (size_t k = 0; k < 4; ++k) ExpectNear(q[2][k], kImageOfA[k], "image", k);
}

TEST_F(MirrorServer, UnclonedReplacesTheSelectionAndKeepsSharedPoints) {
  Mirror(0, V3(0, 0, 1));
  EXPECT_EQ(Points().size(), 8u);
  const auto q = Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(host.PolygonOf(quadA), nullptr);
  const memhost::Polygon* pb = host.PolygonOf(quadB);
  ASSERT_NE(pb, nullptr);
  EXPECT_EQ(pb->points, b);
  for (st_GCoreVertex* id : b) EXPECT_NE(host.PointOf(id), nullptr);
  EXPECT_EQ(host.PointOf(a[0]), nullptr);
  EXPECT_EQ(host.PointOf(a[3]), nullptr);
  for (size_t k = 0; k < 4; ++k) ExpectNear(q[1][k], kImageOfA[k], "image", k);
}

TEST_F(MirrorServer, OnePlaceWritesAndRemovesNothing) {
  for (int cloned : {0, 1}) {
    Mirror(cloned, V3(0, 0, 0));
    EXPECT_EQ(Points().size(), 6u);
    EXPECT_EQ(Quads().size(), 2u);
    EXPECT_NE(host.PolygonOf(quadA), nullptr);
  }
}

}  // namespace mirror_tool_test
