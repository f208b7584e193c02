// The box and cylinder tool servers driven by the stand-in host: the bodies of a press, a drag
// and typed values as the host holds them (points, faces, orientation by their signed volume),
// the polygon booleans against a selected box, library shapes, and the two panels' controls.
#include "tools/primitives/BoxTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "document/DocOpt.h"
#include "foundation/system/SysIO.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/primitives/CylinderTool.h"
#include "tools/primitives/PrimOpt.h"

namespace box_tool_test {

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace {

using V3 = Vec3<double>;
constexpr const char* kBox = "MENU_KELBO2018_BoxTool";
constexpr const char* kCyl = "MENU_KELBO2018_CylinderTool";
constexpr unsigned long kDepthTypeBox = 0x8015, kDepthBox = 0x8016, kPrimBox = 0x8010;
constexpr unsigned long kDepthTypeCyl = 0x8014, kDepthCyl = 0x8015, kPrimCyl = 0x8000;

// A closed mesh's volume by the divergence theorem over fan triangles, with the right-hand rule:
// positive when the faces point outward.
double SignedVolume(memhost::Host& host, const std::vector<const memhost::Polygon*>& faces) {
  double v = 0;
  for (const memhost::Polygon* f : faces) {
    std::vector<V3> p;
    for (st_GCoreVertex* id : f->points) {
      const memhost::Point* q = host.PointOf(id);
      p.emplace_back(q->pos[0], q->pos[1], q->pos[2]);
    }
    for (size_t i = 1; i + 1 < p.size(); ++i) v += p[0].Dot(V3::CrossRight(p[i], p[i + 1])) / 6;
  }
  return v;
}

class PrimPolServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  std::vector<const memhost::Polygon*> Faces() {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type == LW_FACE) out.push_back(p);
    return out;
  }
  double Volume() { return SignedVolume(host, Faces()); }
  static void Drag(memhost::ToolSession& t, V3 a, V3 b) {
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    t.Down(pa);
    t.Drag(pb);
    t.Up(pb);
  }
  // The box of the typical request: a press at the origin, a drag to (2, 0, -1), "3D" and a
  // depth of 3; then what set adds, and an end that keeps it.
  template <class F>
  void Box(F&& more) {
    memhost::ToolSession t(host, module, kBox);
    ASSERT_EQ(t.activateResult, 0);
    Drag(t, V3(0, 0, 0), V3(2, 0, -1));
    t.Panel()->SetInt(kDepthTypeBox, 1);
    t.Panel()->SetFloat(kDepthBox, 3);
    more(t);
    t.End(1);
  }
  template <class F>
  void Cylinder(F&& more) {
    memhost::ToolSession t(host, module, kCyl);
    ASSERT_EQ(t.activateResult, 0);
    Drag(t, V3(0, 0, 0), V3(1, 0, 0));
    t.Panel()->SetInt(kDepthTypeCyl, 1);
    t.Panel()->SetFloat(kDepthCyl, 2);
    more(t);
    t.End(1);
  }
};

}  // namespace

TEST_F(PrimPolServer, BoxRisesAlongTheWorkPlaneNormalFacingOut) {
  Box([](memhost::ToolSession&) {});
  const std::vector<const memhost::Point*> pts = host.LivePoints(0);
  ASSERT_EQ(pts.size(), 8u) << host.Dump();
  for (const memhost::Point* p : pts) {
    EXPECT_TRUE(p->pos[0] == 0 || p->pos[0] == 2) << p->pos[0];
    EXPECT_TRUE(p->pos[1] == 0 || p->pos[1] == 3) << p->pos[1];
    EXPECT_TRUE(p->pos[2] == -1 || p->pos[2] == 0) << p->pos[2];
  }
  const std::vector<const memhost::Polygon*> faces = Faces();
  ASSERT_EQ(faces.size(), 6u);
  for (const memhost::Polygon* f : faces) {
    EXPECT_EQ(f->points.size(), 4u);
    ASSERT_EQ(f->tags.count(LW_COLR), 1u);
    EXPECT_EQ(f->tags.at(LW_COLR), "White");
  }
  EXPECT_NEAR(Volume(), 6, 1e-12);
}

}  // namespace box_tool_test
