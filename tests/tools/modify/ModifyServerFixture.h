#pragma once
// The stand-in host with quad A (1,0,0), (2,0,0), (2,0,1), (1,0,1) of the primary layer selected,
// for the modify servers driven in the top view; points read back and a frame's own arithmetic
// for the expected places.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "math/CSys.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace modfix {

using V3 = Vec3<double>;

class QuadServer : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  std::vector<st_GCoreVertex*> a;
  st_GCorePolygon* quadA = nullptr;

  // A at height y.
  void MakeA(double y = 0) {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(2, {1}, {2});
    for (V3 p : {V3(1, y, 0), V3(2, y, 0), V3(2, y, 1), V3(1, y, 1)}) a.push_back(host.AddPoint(p.x, p.y, p.z));
    quadA = host.AddPolygon(HS_FACE, a, "S1");
    host.SelectPolygon(quadA, true);
  }
  void SetUp() override { MakeA(); }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  static void Click(memhost::ToolSession& t, V3 p) {
    const double w[3] = {p.x, p.y, p.z};
    t.Down(w);
    t.Up(w);
  }
  // Every live point of the primary layer, in creation order.
  std::vector<V3> Points() {
    std::vector<V3> out;
    for (const memhost::Point* p : host.LivePoints(0)) out.push_back(V3(p->pos[0], p->pos[1], p->pos[2]));
    return out;
  }
  static V3 At(const std::vector<V3>& pts, size_t i) { return i < pts.size() ? pts[i] : V3(NAN, NAN, NAN); }
  static void ExpectNear(const V3& got, const V3& want, const char* what, size_t k) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what << " point " << k;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what << " point " << k;
    EXPECT_NEAR(got.z, want.z, 1e-9) << what << " point " << k;
  }
  // p's components along the frame's axes, by dot products (the axes are unit and upright).
  static V3 Local(const CSys<double>& cs, const V3& p) {
    const V3 d = p - cs.O;
    return V3(d.Dot(cs.I), d.Dot(cs.J), d.Dot(cs.K));
  }
  static V3 World(const CSys<double>& cs, const V3& l) { return cs.O + cs.I * l.x + cs.J * l.y + cs.K * l.z; }
};

}  // namespace modfix
