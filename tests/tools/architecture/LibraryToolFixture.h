#pragma once
// The element and furniture servers in the stand-in host: a preset root in the host's home named
// by the options, holding ".s3d" shapes of the element and furniture libraries in one folder, and
// the host layer's points and polygons.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "memhost/ToolSession.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace library_tool_fixture {

using V3 = Vec3<double>;

// A closed unit box of real size dim with the given pivots (unit coordinates), each pivot also a
// corner of a flat quad so the placed mesh shows where it went; saved as folder "F", file name.
inline bool SaveBoxShape(Elements& el, const std::string& root, int type, const std::string& name, const V3& dim,
                         const std::vector<V3>& pivots) {
  Shape3D s(el, e_LibType(type));
  shape_build::AddBox(s.polys, V3(0, 0, 0), V3(1, 1, 1));
  for (const V3& p : pivots) {
    // Inside the unit box, so the shape's extent stays the box.
    const double x0 = p.x > 0.5 ? p.x - 0.1 : p.x, y0 = p.y > 0.5 ? p.y - 0.1 : p.y;
    shape_build::AddFlatQuad(s.polys, x0, x0 + 0.1, y0, y0 + 0.1, p.z);
    s.pivots.Add(p, 2);
  }
  s.polys.CalcBox(s.box);
  s.dimension = dim;
  return s.SaveFile(shape_build::ShapePath(root, type, name).c_str());
}

class LibraryToolBase : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  std::string root;
  LwElements el;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    host.SetLayers(1, {1});
    root = host.home + "/presets";
    std::filesystem::create_directories(root);
    shape_build::MakeTypeFolders(root);
  }
  void TearDown() override { EXPECT_EQ(host.Failures(), ""); }

  // The options name root and the shape index; read by the next activation.
  void UseRoot(int element = 0, int furniture = 0) {
    GlobalOpt* g = g_opt.object->Global();
    *g->TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntM() = 1;
    static_cast<StringCell*>(g->PresetPathTag()->value.object)->value.SetString(root.c_str());
    options.object->lib1140.fileIndex = element;
    options.object->lib1172.fileIndex = furniture;
    SaveOptions(options, g_opt);
  }
  void SaveShape(int type, const std::string& name, const V3& dim, const std::vector<V3>& pivots) {
    ASSERT_TRUE(SaveBoxShape(el, root, type, name, dim, pivots));
  }
  std::vector<V3> LayerPoints() {
    std::vector<V3> out;
    for (const memhost::Point* p : host.LivePoints(0)) out.emplace_back(p->pos[0], p->pos[1], p->pos[2]);
    return out;
  }
  bool HasPoint(const V3& w, double tol = 1e-9) {
    for (const V3& p : LayerPoints())
      if ((p - w).Length() <= tol) return true;
    return false;
  }
  int Count(unsigned type) {
    int n = 0;
    for (const memhost::Polygon* p : host.LivePolygons(0)) n += p->type == type;
    return n;
  }
  int HomeFiles() const {
    int n = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
      if (e.is_regular_file() && e.path().string().find("/presets/") == std::string::npos) ++n;
    return n;
  }
  static void Press(memhost::ToolSession& t, const V3& a) {
    const double p[3] = {a.x, a.y, a.z};
    t.Down(p);
    t.Up(p);
  }
  static void Drag(memhost::ToolSession& t, const V3& a, const V3& b) {
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    t.Down(pa);
    t.Drag(pb);
    t.Up(pb);
  }
};

}  // namespace library_tool_fixture
