// The furniture server driven by the stand-in host: a unit box fitted into a drawn rectangle and
// the depth, the rectangles too small to build, the instance switch, the index wrap only at a
// build, the panel and an end that keeps no work plane.
#include "tools/architecture/FurnitureTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cells/EnumCells.h"
#include "document/LwScene.h"
#include "memhost/Panels.h"
#include "tools/architecture/LibraryToolFixture.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/framework/PrimOpt.h"
#include "tools/library/CShapeLibrary.h"

namespace furniture_tool_test {

using library_tool_fixture::V3;

constexpr const char* kServer = "MENU_KELBO2018_FurnitureTool";

// Dereferences the instance unchecked, so call it only after an activation that returned 0: a
// refused one leaves the instance null.
st_FurnitureData& Rec(memhost::ToolSession& t) { return *static_cast<st_FurnitureData*>(t.record.instance); }

class FurnitureServer : public library_tool_fixture::LibraryToolBase {
 protected:
  // The base must run first, because it creates the preset root and the type folders that
  // SaveShape writes into. The shape has no pivots, so its mesh is the plain box without marker
  // quads.
  void SetUp() override {
    LibraryToolBase::SetUp();
    SaveShape(9, "box.s3d", V3(1, 1, 1), {});
    UseRoot();
    // Corner mode makes the press and the release two opposite corners, so a drag from (0, 0, 0)
    // to (2, 0, 1) spans x 0 to 2 and z 0 to 1.
    int scratch = 0;
    *Opt::OptTag(Opt::StatTagFind910("FurnitureMode", scratch))->IntM() = RectTool::MODE_CORN;
    *PrimOptTag(PrimOpt::TAG_DEPTH_TYPE)->IntM() = 1;
    // 0.8 differs from the shape's own size of 1 and from the drawn sides 2 and 1, so an extent of
    // 0.8 can only come from this option.
    static_cast<DistCell*>(PrimOptTag(PrimOpt::TAG_DEPTH)->value.object)->value = 0.8;
    // UseRoot saved the options before the mode and the depth were set, hence the second save.
    SaveOptions(options, g_opt);
  }
  // The layer's extent along each world axis.
  void Extent(V3& lo, V3& hi) {
    // A failed ASSERT returns from this helper only: the caller goes on with lo and hi as they
    // were.
    const std::vector<V3> pts = LayerPoints();
    ASSERT_FALSE(pts.empty()) << host.Dump();
    // Starting from a real point, not from zero, keeps the origin out of the extent when the mesh
    // lies away from it.
    lo = hi = pts[0];
    for (const V3& p : pts)
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
  }
};

TEST_F(FurnitureServer, ActivationBindsTheRectangleToTheOptions) {
  {
    // 3 stands where the other sessions pass HS_TOOL_VERSION. The block closes the refused session
    // before the real one opens.
    memhost::ToolSession refused(host, module, kServer, 3);
    EXPECT_EQ(refused.activateResult, 1);
    EXPECT_EQ(refused.record.instance, nullptr);
  }
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  st_FurnitureData& d = Rec(t);
  EXPECT_EQ(t.funcs.start, nullptr);
  EXPECT_EQ(t.record.end, &EndFurniture);
  EXPECT_EQ(lw_scene.object->snap.Obj(), d.snap);
  EXPECT_EQ(d.tool->Mode(), RectTool::MODE_CORN);
  EXPECT_EQ(d.tool->shapeLib, static_cast<BShapeLibrary*>(d.lib));
  EXPECT_EQ(d.tool->shapeSrc, nullptr);
  // The library works on the options' own record, not on a copy, which is why the index test below
  // can write lib1172 directly.
  EXPECT_EQ(d.lib->cur, &options.object->lib1172);
  EXPECT_EQ(d.lib->files.count, 1);
  t.End(0);
  t.Done();
}

TEST_F(FurnitureServer, BoxFillsTheRectangleAndTheDepth) {
  memhost::ToolSession t(host, module, kServer);
  Drag(t, V3(0, 0, 0), V3(2, 0, 1));
  t.End(1);
  EXPECT_EQ(Count(LW_FACE), 6);
  V3 lo, hi;
  Extent(lo, hi);
  EXPECT_NEAR(lo.x, 0, 1e-9);
  EXPECT_NEAR(hi.x, 2, 1e-9);
  EXPECT_NEAR(lo.z, 0, 1e-9);
  EXPECT_NEAR(hi.z, 1, 1e-9);
  // Only the length along y is checked, not on which side of the drawing plane y = 0 the box lies.
  EXPECT_NEAR(hi.y - lo.y, 0.8, 1e-9) << "the depth along the view axis";
  t.Done();
}

TEST_F(FurnitureServer, WhatABuildWritesByRectangleAndInstanceSwitch) {
  struct Case {
    const char* name;
    V3 end;
    int instances;
    int faces, insts;
  };
  // Comes to 0.0001. A height of exactly this much builds nothing, so a rectangle has to exceed
  // the tolerance.
  const double t1 = 0.01 * 0.01;  // a hundredth of the session view's pixel size
  const Case cases[] = {
      {"width 0 is a line", V3(0, 0, 1), 0, 0, 0},
      {"height exactly the tolerance", V3(2, 0, t1), 0, 0, 0},
      {"any non-zero switch: one instance", V3(2, 0, 1), 2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one host layer and earlier results stay on it, so each case compares the
    // growth in polygons, not the totals.
    const int faces = Count(LW_FACE), insts = Count(LW_SHP3);
    memhost::ToolSession t(host, module, kServer);
    options.object->i2040 = c.instances;  // read by each build
    Drag(t, V3(0, 0, 0), c.end);
    t.End(1);
    EXPECT_EQ(Count(LW_FACE) - faces, c.faces);
    EXPECT_EQ(Count(LW_SHP3) - insts, c.insts);
    t.Done();
  }
  // The last case leaves the switch at 2. Unless it is reset and saved, later builds from these
  // options would place an instance instead of faces.
  options.object->i2040 = 0;
  SaveOptions(options, g_opt);
}

TEST_F(FurnitureServer, StoredIndexWrapsOnlyAtABuildThatPlaces) {
  // With the box from SetUp this makes five files, so a stored index of 7 wraps to 7 - 5 = 2.
  for (const char* n : {"b.s3d", "c.s3d", "d.s3d", "e.s3d"}) SaveShape(9, n, V3(1, 1, 1), {});
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  ASSERT_EQ(Rec(t).lib->files.count, 5);
  options.object->lib1172.fileIndex = 7;
  t.funcs.draw(t.record.instance, nullptr);
  EXPECT_EQ(options.object->lib1172.fileIndex, 7) << "the draw does not wrap";
  Drag(t, V3(0, 0, 0), V3(2, 0, 1));
  t.Pump();
  EXPECT_EQ(options.object->lib1172.fileIndex, 2);
  // For a negative index the test asks only that the build and the end go through without a host
  // failure; the resulting index is not compared.
  options.object->lib1172.fileIndex = -1;
  t.Pump();
  t.End(1);
  t.Done();
}

TEST_F(FurnitureServer, PanelControlsHintsAndSets) {
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  st_FurnitureData& d = Rec(t);
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  const unsigned long ids[] = {0x8647, 0x8510, 0x8512, 0x8520, 0x8530, 0x8011, 0x8012, 0x8013, 0x8014, 0x8017};
  ASSERT_EQ(p->controls.size(), std::size(ids));
  // Compares by position, so the order of the controls counts too: index 6 below is 0x8012 and
  // index 9 is 0x8017.
  for (size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(p->controls[i].id, ids[i]) << i;
  EXPECT_EQ(p->controls[6].ctrlClass, std::string("distance3"));
  EXPECT_EQ(p->controls[9].label, std::string("Show Dimension"));
  const std::vector<std::pair<unsigned long, unsigned long>> wantHints = {
      {0x3D014503, 0x8647}, {0x3D014503, 0x8011}, {0x3D014002, 0x8013}, {0x3D014002, 0x8014},
      {0x3D016502, 0x8510}, {0x3D016603, 0x8510}, {0x3D017403, 0x8510}, {0x3D016203, 0x8512},
      {0x3D016203, 0x8520}, {0x3D021481, 0x8530}, {0x3D021481, 0x8647}, {0x3D021481, 0x8014}};
  ASSERT_EQ(p->hints.size(), wantHints.size());
  for (size_t i = 0; i < wantHints.size(); ++i) {
    EXPECT_EQ(p->hints[i].code, wantHints[i].first) << i;
    EXPECT_EQ(p->hints[i].args[0], wantHints[i].second) << i;
  }
  EXPECT_EQ(p->items[0x8011], (std::vector<std::string>{"Center", "Corner", "Rotate"}));
  EXPECT_NE(panelFurniture, nullptr);
  EXPECT_FALSE(p->Get3(0x8012).has_value()) << "no centre before the first press";

  // Cleared first, so that the ones expected below can only come from the set call.
  d.test = d.redraw = 0;
  EXPECT_EQ(p->SetInt(0x8011, 2), 2);
  EXPECT_EQ(d.tool->Mode(), RectTool::MODE_ROT);
  int scratch = 0;
  EXPECT_EQ(Opt::OptTag(Opt::StatTagFind910("FurnitureMode", scratch))->Int(), RectTool::MODE_ROT);
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(d.redraw, 1);
  // The 2 is a result code, not the value echoed back: setting 3 here and 1 further down both
  // return it.
  EXPECT_EQ(p->SetFloat(0x8013, 3), 2);
  RectToolSize* size = static_cast<RectToolSize*>(Opt::OptTag(Opt::TAG_RECT_SIZE)->value.object);
  EXPECT_EQ(*PanelDblOf(size->TagAt(RectToolSize::TAG_X)), 3) << "the shared rectangle size";
  EXPECT_EQ(p->SetInt(0x8017, 1), 2);
  EXPECT_EQ(options.object->i2448, 1);
  int v = 1;
  // Cleared again to show that an unknown id leaves the flag alone as well as returning 0 or null.
  d.test = 0;
  EXPECT_EQ(SetFurniture(&d, 0x8999, &v), 0);
  EXPECT_EQ(GetFurniture(&d, 0x8999), nullptr);
  EXPECT_EQ(d.test, 0);
  t.End(0);
  t.Done();
  EXPECT_EQ(glv.lib[0], nullptr) << "a late thumbnail callback finds no library";
}

}  // namespace furniture_tool_test
