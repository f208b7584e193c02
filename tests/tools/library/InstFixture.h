#pragma once
// The plug-in in the stand-in host over a temporary shape library: the options name the library
// as the preset root, shapes of one unit quad are saved into folder "F" of their type, and shape
// instances are seeded into layer 1 and read back.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/ValueCells.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "memhost/Host.h"
#include "memhost/Module.h"
#include "mesh/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild.h"

extern "C" const st_ModuleDescriptor _mod_descrip;

namespace inst_fixture {

using V = Vec3<double>;

using shape_build::Frame;

inline bool Near(const V& a, const V& b) { return (a - b).Length() < 1e-9; }

class InstHost : public ::testing::Test {
 protected:
  memhost::Module module;
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  std::string root;
  LwElements shapeStore;

  void SetUp() override {
    ASSERT_TRUE(module.Linked(&_mod_descrip)) << module.error;
    old = globalm;
    globalm = &memhost::Host::Global;
    host.SetLayers(2, {1});
    char tmpl[] = "/tmp/kelbo_inst_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    shape_build::MakeTypeFolders(root);
    // Loaded first: the record made at start-up carries no version, and one saved without it
    // reads back as the defaults.
    LoadOptions(options, g_opt);
    GlobalOpt& g = *g_opt.ObjDefer()->Global();
    *g.TagAt(GlobalOpt::TAG_PRESET_PATH_TYPE)->IntDirt() = 1;
    static_cast<StringCell*>(g.PresetPathTag()->value.object)->value.SetString(root.c_str());
    ASSERT_EQ(SaveOptions(options, g_opt), 1);
  }
  void TearDown() override {
    std::system(("rm -rf '" + root + "'").c_str());
    globalm = old;
    EXPECT_EQ(host.Failures(), "");
  }

  // A shape of one unit quad saved as F/name.
  void SaveShape(int type, const char* name, const V& dimension, int partKind = 0, int pivots = 0,
                 const std::vector<ShpInst>& nested = {}) {
    Shape3D s(shapeStore, e_LibType(type));
    shape_build::AddFlatQuad(s.polys, 0, 1, 0, 1, 0);
    s.dimension = dimension;
    s.partKind = partKind;
    for (int k = 0; k < pivots; ++k) s.pivots.Add(V(k, 0, 0), pivots);
    for (const ShpInst& i : nested) s.polys.insts.AddOwned(new ShpInst(i), 1);
    ASSERT_TRUE(s.SaveFile(shape_build::ShapePath(root, type, name).c_str()));
  }

  static ShpInst Inst(int type, const char* part, const CSys<double>& frame, const V& size,
                      const VectorArray<V, double>* points = nullptr) {
    return ShpInst(frame, size, points, nullptr, e_LibType(type), "F", part);
  }

  // Writes the instance into layer 1 in an edit of its own.
  st_GCorePolygon* Seed(ShpInst inst, bool selected) {
    memhost::Edit* e = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &e->op);
    const int i = store.WriteShpInst(inst);
    st_GCorePolygon* id = i >= 0 ? store.outPolIds.items[i] : nullptr;
    host.CommitEdit(e);
    if (id && selected) host.SelectPolygon(id, true);
    return id;
  }

  // The instances of the primary layer, in host order.
  std::vector<ShpInst> Instances() {
    memhost::Edit* e = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, int(LW_SHP3), 0, &e->op);
    Polys read(store, false, false, true);
    std::vector<ShpInst> out;
    for (int i = 0; i < read.insts.count; ++i) out.push_back(*read.insts.items[i]);
    host.CommitEdit(e);
    return out;
  }

  int Faces() {
    int n = 0;
    for (const memhost::Polygon* p : host.LivePolygons(0)) n += p->type == HS_FACE;
    return n;
  }
};

}  // namespace inst_fixture
