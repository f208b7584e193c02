#pragma once
// The stand-in host with one selected foreground layer for the click and layer-wide edit servers:
// curves written through the layer's store, the layer read back, areas of closed curves in the
// top view's X-Z plane.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/curves/Curs.h"
#include "geometry/curves/NurbsSegment.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "options/Options.h"
#include "tests/document/LayerFixture.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace edit_tool_fixture {

using V3 = Vec3<double>;

// A closed circle of radius r about c in the X-Z plane, of four quarter arcs, its last arc ending
// on its first point as the circle tool writes it.
inline void AddCircleXZ(Curs& c, V3 centre, double r) {
  const V3 e[4] = {V3(r, 0, 0), V3(0, 0, r), V3(-r, 0, 0), V3(0, 0, -r)};
  const int i = c.AddArc(centre + e[0], centre + e[0] + e[1], centre + e[1], -1, 1);
  for (int k = 1; k < 4; ++k) c.AddArcSeg(i, centre + e[k], centre + e[k] + e[(k + 1) % 4], centre + e[(k + 1) % 4], 1);
  Cur& cur = c.C(i);
  auto& last = static_cast<NurbsSegment<double>&>(*cur.segs.items[3]);
  last.cp.items[last.cp.count - 1].pntId = cur.segs.items[0]->Pnt(0);
  cur.closed = true;
}

// The signed area in the X-Z plane of one closed curve, by the shoelace formula on samples.
inline double AreaXZ(const Cur& c) {
  double a = 0;
  for (int j = 0; j < c.segs.count; ++j) {
    const BaseSegment<double>& s = *c.segs.items[j];
    V3 p, q;
    s.CalcPnt(p, s.StartT());
    for (int k = 1; k <= 2000; ++k) {
      s.CalcPnt(q, s.StartT() + (s.EndT() - s.StartT()) * k / 2000);
      a += p.x * q.z - q.x * p.z;
      p = q;
    }
  }
  return a / 2;
}

class EditServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1}, {});
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // The curves written into the layer, selected.
  void PutCurs(Curs& c) {
    doctest::InLayerEdit(host, [&](LwElements& s) { s.WriteCurs(c.curves, *c.points, nullptr); });
    for (const memhost::Polygon* p : host.LivePolygons(0))
      if (p->type != HS_FACE) host.SelectPolygon(p->id, true);
  }
  void ReadCurs(Curs& out) {
    doctest::InLayerEdit(host, [&](LwElements& s) { out.AllocCurs(s); });
  }
  // A selected face over the points.
  st_GCorePolygon* AddFace(const std::vector<V3>& pts, bool selected = true) {
    std::vector<st_GCoreVertex*> ids;
    for (const V3& p : pts) ids.push_back(host.AddPoint(p.x, p.y, p.z));
    st_GCorePolygon* f = host.AddPolygon(HS_FACE, ids);
    host.SelectPolygon(f, selected);
    return f;
  }
  size_t Count(uint32_t type) {
    size_t n = 0;
    for (const memhost::Polygon* p : host.LivePolygons(0)) n += p->type == type;
    return n;
  }
};

// A fixture whose cases start on an empty layer of a host of their own (Fresh), as the rows of a
// table do.
class FreshEditServer : public ::testing::Test {
 protected:
  memhost::Module module;
  std::unique_ptr<memhost::Host> owned;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    Fresh();
  }
  void TearDown() override { EXPECT_EQ(owned->Failures(), ""); }
  // Hosts stack, so the old one goes first.
  void Fresh() {
    if (owned) EXPECT_EQ(owned->Failures(), "");
    owned.reset();
    owned = std::make_unique<memhost::Host>();
    owned->SetLayers(1, {1}, {});
  }
  memhost::Host& Hst() { return *owned; }
};

}  // namespace edit_tool_fixture
