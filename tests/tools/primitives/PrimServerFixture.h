#pragma once
// The polygon primitive tools' servers in the stand-in host: a fresh host with one layer, the
// faces it holds, their signed volume, the files the options wrote into its home, and a drag.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "math/Vec.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace prim_server_fixture {

using V3 = Vec3<double>;

// A closed mesh's volume by the divergence theorem over fan triangles, with the right-hand rule:
// positive when the faces point outward.
inline double HostVolume(memhost::Host& host, const std::vector<const memhost::Polygon*>& faces) {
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

class PrimServerBase : public ::testing::Test {
 protected:
  memhost::Module module;
  std::unique_ptr<memhost::Host> host = std::make_unique<memhost::Host>();
  // A fresh host for the next case of a table; hosts stack, so the old one goes first.
  void NewHost() {
    host.reset();
    host = std::make_unique<memhost::Host>();
    host->SetLayers(1, {1});
  }
  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host->SetLayers(1, {1});
  }
  void TearDown() override { EXPECT_EQ(host->Failures(), ""); }

  std::vector<const memhost::Polygon*> Polygons(unsigned type) {
    std::vector<const memhost::Polygon*> out;
    for (const memhost::Polygon* p : host->LivePolygons(0))
      if (p->type == type) out.push_back(p);
    return out;
  }
  std::vector<const memhost::Polygon*> Faces() { return Polygons(LW_FACE); }
  double Volume() { return HostVolume(*host, Faces()); }
  int HomeFiles() const {
    int n = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(host->home))
      if (e.is_regular_file()) ++n;
    return n;
  }
  static void Drag(memhost::ToolSession& t, V3 a, V3 b) {
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    t.Down(pa);
    t.Drag(pb);
    t.Up(pb);
  }
};

}  // namespace prim_server_fixture
