// The element server driven by the stand-in host: a one-pivot column placed by one press, a
// two-pivot beam stretched between two, a three-pivot shape refused, the instance switch, the
// wrap of the stored shape index, the panel and the end.
#include "tools/architecture/ElementTool.h"

#include <gtest/gtest.h>

#include <string>

#include "document/LwScene.h"
#include "host/LwElements.h"
#include "memhost/Panels.h"
#include "tools/architecture/LibraryToolFixture.h"
#include "tools/framework/VectorTool.h"
#include "tools/library/CShapeLibrary.h"

namespace element_tool_test {

using library_tool_fixture::V3;

constexpr const char* kServer = "MENU_KELBO2018_ElementTool";

// The cast holds only after a successful activation: a refused session leaves the instance null,
// so check activateResult before calling this.
st_ElementData& Rec(memhost::ToolSession& t) { return *static_cast<st_ElementData*>(t.record.instance); }

class ElementServer : public library_tool_fixture::LibraryToolBase {
 protected:
  // column, beam, tripod: one, two and three pivots.
  void SaveElements() {
    // The pivot count in the last argument decides how a shape is placed, so these three files
    // cover one press, two presses and refusal.
    SaveShape(8, "a_column.s3d", V3(0.4, 0.4, 3), {V3(0.5, 0.5, 0)});
    // The two pivots differ in x alone, so the beam has a clear long direction to lay between the
    // two presses.
    SaveShape(8, "b_beam.s3d", V3(1, 0.2, 0.3), {V3(0, 0.5, 0.5), V3(1, 0.5, 0.5)});
    SaveShape(8, "c_tripod.s3d", V3(1, 1, 1), {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  }
  // The index of the named file in the tool's library.
  static int FileIndex(memhost::ToolSession& t, const std::string& name) {
    // Going through the session's own library gives an index into the list the tool itself reads,
    // whatever order that list has.
    CShapeLibrary& lib = *Rec(t).lib;
    for (int i = 0; i < lib.files.count; ++i)
      if (name == lib.files.items[i]->name) return i;
    // A missing name gives -1, which the tool takes as no shape at all, so a misspelt file shows
    // up as a build that places nothing.
    return -1;
  }
};

TEST_F(ElementServer, ActivationRefusesOtherVersionsAndOpensTheElementLibrary) {
  SaveElements();
  UseRoot();
  {
    // Version 3 must be turned down with result 1 and no record. The block ends this session
    // before the accepted one opens.
    memhost::ToolSession refused(host, module, kServer, 3);
    EXPECT_EQ(refused.activateResult, 1);
    EXPECT_EQ(refused.record.instance, nullptr);
  }
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  st_ElementData& d = Rec(t);
  // These three callbacks stay null, so the presses and drags of the later tests must work through
  // the other entries.
  EXPECT_EQ(t.funcs.start, nullptr);
  EXPECT_EQ(t.funcs.move, nullptr);
  EXPECT_EQ(t.funcs.up, nullptr);
  EXPECT_EQ(t.record.end, &EndElement);
  // The scene has to use the snap object held in the tool's record, not another one.
  EXPECT_EQ(lw_scene.object->snap.Obj(), d.snap);
  EXPECT_EQ(d.tool->Mode(), 4);
  ASSERT_EQ(d.lib->libTable.count, 1);
  // The library points straight at the block in the options. That is why the other tests can pick
  // a shape by writing lib1140.fileIndex and have the tool see it.
  EXPECT_EQ(d.lib->cur, &options.object->lib1140);
  EXPECT_EQ(d.lib->files.count, 3);
  t.End(0);
  t.Done();
}

TEST_F(ElementServer, OnePivotShapeLandsOnThePress) {
  SaveElements();
  UseRoot();
  memhost::ToolSession t(host, module, kServer);
  // Set after the session opens, because the look-up needs its library, and before the press,
  // because the build reads the index.
  options.object->lib1140.fileIndex = FileIndex(t, "a_column.s3d");
  Press(t, V3(1, 0, 2));
  EXPECT_TRUE(HasPoint(V3(1, 0, 2))) << host.Dump();
  // Mode was 4 after activation; a drop to 0 on the first press shows that no second point is
  // awaited.
  EXPECT_EQ(Rec(t).tool->Mode(), 0) << "a one-pivot shape takes one press";
  t.End(1);
  EXPECT_EQ(Count(LW_FACE), 7);
  // Either no test code was sent, or the last one sent is 0.
  EXPECT_TRUE(t.tests.empty() || t.tests.back() == 0);
  t.Done();
}

TEST_F(ElementServer, TwoPivotShapeSpansTheTwoPresses) {
  SaveElements();
  UseRoot();
  memhost::ToolSession t(host, module, kServer);
  options.object->lib1140.fileIndex = FileIndex(t, "b_beam.s3d");
  Press(t, V3(1, 0, 2));
  // The first press fixes only the start; with two pivots the shape cannot be laid until the end
  // is known.
  EXPECT_EQ(Count(LW_FACE), 0) << "nothing before the end point";
  Press(t, V3(4, 0, 2));
  EXPECT_TRUE(HasPoint(V3(1, 0, 2))) << host.Dump();
  EXPECT_TRUE(HasPoint(V3(4, 0, 2))) << host.Dump();
  // Each drag's edit is taken back before the next build: still one beam.
  Drag(t, V3(4, 0, 2), V3(5, 0, 2));
  // Dragging back to (4, 0, 2) restores the first end point, so the checks below can use the same
  // numbers as before the drags.
  Drag(t, V3(5, 0, 2), V3(4, 0, 2));
  t.End(1);
  // One beam has 8 faces. A drag that failed to take back the earlier build would leave 16 or
  // more.
  EXPECT_EQ(Count(LW_FACE), 8) << host.Dump();
  EXPECT_TRUE(HasPoint(V3(4, 0, 2)));
  t.Done();
}

TEST_F(ElementServer, WhatABuildWritesByShapeAndInstanceSwitch) {
  SaveElements();
  struct Case {
    const char* file;
    int instances;
    int faces, insts;
  };
  const Case cases[] = {
      {"a_column.s3d", 1, 0, 1},  // one instance, none of the shape's polygons
      {"a_column.s3d", 2, 7, 0},  // any other value: polygons
      {"a_column.s3d", 0, 7, 0},
      {"c_tripod.s3d", 0, 0, 0},  // more than two pivots place nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.instances));
    UseRoot();
    // Counted before the session, so that faces or instances already in the host stay out of the
    // expected numbers.
    const int faces = Count(LW_FACE), insts = Count(LW_SHP3);
    memhost::ToolSession t(host, module, kServer);
    options.object->i2040 = c.instances;  // read by each build
    options.object->lib1140.fileIndex = FileIndex(t, c.file);
    Press(t, V3(0, 0, 0));
    // The column is complete after the first press, so this one must add nothing to it. The tripod
    // gets both presses and still places nothing.
    Press(t, V3(2, 0, 0));
    t.End(1);
    EXPECT_EQ(Count(LW_FACE) - faces, c.faces);
    EXPECT_EQ(Count(LW_SHP3) - insts, c.insts);
    t.Done();
  }
  // The switch lives in options shared beyond one session, so it is put back to 0 and saved for
  // whatever runs next.
  options.object->i2040 = 0;
  SaveOptions(options, g_opt);
}

TEST_F(ElementServer, StoredShapeIndexWrapsOrNamesNothing) {
  SaveShape(8, "a.s3d", V3(1, 1, 1), {V3(0.5, 0.5, 0)});
  SaveShape(8, "b.s3d", V3(1, 1, 1), {V3(0.5, 0.5, 0)});
  SaveShape(8, "c.s3d", V3(1, 1, 1), {V3(0.5, 0.5, 0)});
  SaveShape(8, "d.s3d", V3(1, 1, 1), {V3(0.5, 0.5, 0)});
  SaveShape(8, "e.s3d", V3(1, 1, 1), {V3(0.5, 0.5, 0)});
  UseRoot();
  {
    memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
    st_ElementData& d = Rec(t);
    ASSERT_EQ(d.lib->files.count, 5);
    // Five files give the valid indices 0 to 4, so 7 wraps to 7 - 5 = 2.
    options.object->lib1140.fileIndex = 7;
    t.funcs.draw(t.record.instance, nullptr);
    EXPECT_EQ(options.object->lib1140.fileIndex, 2) << "the draw stores the wrapped index";
    // The draw has already stored 2; without setting 7 again the build would have nothing left to
    // wrap.
    options.object->lib1140.fileIndex = 7;
    Press(t, V3(0, 0, 0));
    t.Pump();
    EXPECT_EQ(options.object->lib1140.fileIndex, 2) << "the build too";
    t.End(0);
  }
  {
    UseRoot(-1);
    memhost::ToolSession t(host, module, kServer);
    // A negative index means no shape and is not wrapped: folding -1 into five files would give 4
    // and place e.s3d.
    ASSERT_EQ(options.object->lib1140.fileIndex, -1);
    Press(t, V3(0, 0, 0));
    EXPECT_EQ(Count(LW_FACE), 0);
    EXPECT_EQ(options.object->lib1140.fileIndex, -1);
    // The preset list may have entries, but each must stay null while no shape is chosen.
    for (int i = 0; i < Rec(t).lib->presets.count; ++i)
      EXPECT_EQ(Rec(t).lib->presets.items[i], nullptr) << "no shape loaded, " << i;
    t.End(1);
  }
}

// One expected control. Rows are compared by position, so their order in the table is part of the
// check.
struct PanelRow {
  unsigned long id;
  const char* label;
  const char* ctrl;
};

TEST_F(ElementServer, PanelControlsHintsAndSets) {
  SaveElements();
  UseRoot();
  memhost::ToolSession t(host, module, kServer, HS_TOOL_VERSION, false);
  st_ElementData& d = Rec(t);
  // Planted before the panel opens, so that the later null check proves the opening clears this
  // slot.
  glv.lib[1] = d.lib;
  memhost::XPanel* p = t.Panel();
  ASSERT_NE(p, nullptr);
  const PanelRow rows[] = {{0x8647, "Shape Instances", "iChoice"}, {0x8510, "dThumbnail", "dThumbnail"},
                           {0x8512, "Shape", "iPopChoice"},         {0x8520, "Library", "iPopChoice"},
                           {0x8530, "preview rows", "integer"},     {0x8001, "Start Point", "distance3"},
                           {0x8002, "End Point", "distance3"}};
  ASSERT_EQ(p->controls.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(p->controls[i].id, rows[i].id) << i;
    EXPECT_EQ(p->controls[i].label, rows[i].label) << i;
    EXPECT_EQ(p->controls[i].ctrlClass, rows[i].ctrl) << i;
  }
  const std::vector<std::pair<unsigned long, unsigned long>> wantHints = {
      {0x3D014503, 0x8647}, {0x3D016502, 0x8510}, {0x3D016603, 0x8510}, {0x3D017403, 0x8510},
      {0x3D016203, 0x8512}, {0x3D016203, 0x8520}, {0x3D021481, 0x8530}, {0x3D021481, 0x8647}};
  // The sizes must match first, as the loop indexes both lists together.
  ASSERT_EQ(p->hints.size(), wantHints.size());
  for (size_t i = 0; i < wantHints.size(); ++i) {
    EXPECT_EQ(p->hints[i].code, wantHints[i].first) << i;
    EXPECT_EQ(p->hints[i].args[0], wantHints[i].second) << i;
  }
  EXPECT_EQ(p->thumbSizes[0x8510], std::make_pair(uintptr_t(0), uintptr_t(0xFFFFFFFF80000008ull)));
  EXPECT_EQ(glv.lib[0], d.lib);
  EXPECT_EQ(glv.lib[1], nullptr) << "every other slot cleared";
  EXPECT_NE(xpanfElement, nullptr);
  EXPECT_FALSE(p->Get3(0x8001).has_value()) << "no start before the first press";
  EXPECT_FALSE(p->Get3(0x8002).has_value());

  // Every handled set ends the same way; the shape instances option is the furniture tool's too.
  d.test = d.redraw = 0;
  // A handled set returns 2. Both flags were zeroed just above, so the 1s below come from this
  // call.
  EXPECT_EQ(p->SetInt(0x8647, 1), 2);
  EXPECT_EQ(options.object->i2040, 1);
  EXPECT_EQ(d.test, 1);
  EXPECT_EQ(d.redraw, 1);
  // Zero rows is raised to the minimum of 1.
  EXPECT_EQ(p->SetInt(0x8530, 0), 2);
  EXPECT_EQ(options.object->lib1140.previewRows, 1);
  options.object->lib1140.fileIndex = 0;
  // With three files the last index is 2. The set still counts as handled, and the tag keeps the 9
  // while the block stays at 0.
  EXPECT_EQ(p->SetInt(0x8512, 9), 2);
  EXPECT_EQ(options.object->lib1140.fileIndex, 0) << "beyond the files: the block keeps its index";
  EXPECT_EQ(d.lib->TagAt(BShapeLibrary::TAG_FILE_INDEX)->Int(), 9);

  // The start point typed in work coordinates moves the pivot.
  Press(t, V3(1, 0, 2));
  ASSERT_TRUE(p->Get3(0x8001).has_value());
  // Needs the press before it, since the start point has no value until then.
  EXPECT_EQ(p->Set3(0x8001, 3, 0, 0), 2);
  const auto back = p->Get3(0x8001);
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR((*back)[0], 3, 1e-12);

  // An unknown id: nothing handled, nothing written.
  for (auto& e : std::filesystem::recursive_directory_iterator(host.home))
    if (e.is_regular_file() && e.path().string().find("/presets/") == std::string::npos)
      std::filesystem::remove(e.path());
  d.test = 0;
  int v = 1;
  // Called directly on the record, so the answer for an unknown id comes from the tool's own
  // function.
  EXPECT_EQ(SetElement(&d, 0x8999, &v), 0);
  EXPECT_EQ(GetElement(&d, 0x8999), nullptr);
  EXPECT_EQ(d.test, 0);
  // The loop above cleared the home outside the presets, so a save caused by the unknown id would
  // be counted here.
  EXPECT_EQ(HomeFiles(), 0);
  options.object->i2040 = 0;
  SaveOptions(options, g_opt);
  t.End(0);
  t.Done();
  // Ending the tool must clear the global library slot; the count callback then answers 0.
  EXPECT_EQ(glv.lib[0], nullptr) << "a late thumbnail callback finds no library";
  EXPECT_EQ(PopCnt_preset_F(nullptr), 0);
}

}  // namespace element_tool_test
