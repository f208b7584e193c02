// The add-to-library servers in the stand-in host over a temporary preset root: shapes taken from
// the layer at each "add shape" press and saved under a typed name, the folder buttons, the
// panel slots after done, and "add to VaviZor"'s library type and its refusals.
#include "tools/library/AddToLib.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "geometry/curves/Curs.h"
#include "memhost/Panels.h"
#include "memhost/ToolSession.h"
#include "tools/library/AddLibTool.h"
#include "tools/library/BShapeLibrary.h"
#include "tools/library/ArchLib.h"
#include "tools/library/CShapeLibrary.h"
#include "tools/library/InstFixture.h"
#include "tools/library/Shape1D2D.h"

namespace add_to_lib_test {

using inst_fixture::V;

// Tests queue dialog answers before the press that would open the dialog, then judge the outcome
// by Errors(), the panel's popups and shapes loaded back from disk.
class AddToLib : public inst_fixture::InstHost {
 protected:
  // A polyline curve written into layer 1, selected: the tools read the selection.
  void SeedCurve(const std::vector<V>& pts, bool closed) {
    memhost::Edit* e = host.BeginEdit(0, false);
    LwElements store;
    store.AddLwMesh(0, 0, 0, &e->op);
    Curs c;
    VectorArray<V, double> a;
    for (const V& p : pts) a.Add(p, 4);
    c.AddPolyLine(a, closed, -1, 1);
    store.WriteCurs(c.curves, *c.points, nullptr);
    host.CommitEdit(e);
    // Selects every live polygon, not just the new one, so a second call leaves both curves
    // selected. The 1D and 2D tests rely on this to offer the tool two curves.
    for (const memhost::Polygon* p : host.LivePolygons(0)) host.SelectPolygon(p->id, true);
  }
  // A selected closed box 2 wide, 1.5 high and 0.2 deep, its front at z = 0.1.
  void SeedBox(const char* surface = nullptr) {
    std::vector<st_GCoreVertex*> p;
    // The bits of k pick the corner: bit 0 the x, bit 1 the y, bit 2 the z. For k = 5 (binary 101)
    // that gives (2, 0, 0.1). The face table depends on this numbering.
    for (int k = 0; k < 8; ++k) p.push_back(host.AddPoint(k & 1 ? 2 : 0, k & 2 ? 1.5 : 0, k & 4 ? 0.1 : -0.1));
    // Each row runs round its face so that the right-hand normal points out of the box; a new row
    // must keep that turn.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
      host.SelectPolygon(host.AddPolygon(HS_FACE, {p[f[0]], p[f[1]], p[f[2]], p[f[3]]}, surface), true);
  }
  // The next string dialog answers text; nullopt cancels.
  void Name(std::optional<std::string> text) {
    // The lambda keeps its own copy of text because it runs later, when a dialog opens. An answer
    // that no dialog took stays in the queue, and the tests count it to show that no name was
    // asked.
    host.postScripts.push_back([text](memhost::XPanel& p) {
      if (!text) return 0;
      p.SetString(0x8000, *text);
      return 1;
    });
  }
  // Joins the two lines of each error with a bar, a missing line counting as empty. The whole list
  // is then cleared, other kinds included, so each call reports just what came since the last one.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& m : host.messages)
      if (m.kind == "error") out.push_back(m.line1.value_or("") + "|" + m.line2.value_or(""));
    host.messages.clear();
    return out;
  }
  bool Exists(int type, const std::string& name) {
    FILE* f = fopen(shape_build::ShapePath(root, type, name).c_str(), "r");
    if (f) fclose(f);
    return f != nullptr;
  }
  // Loads into a fresh shape, so the size comes from the saved file and not from the tool's
  // memory. A failed load is recorded but does not stop the test.
  V Size1D(const std::string& name) {
    Shape1D s(shapeStore, e_LibType(0));
    EXPECT_TRUE(s.LoadFile(root.c_str(), "F", name.c_str())) << name;
    return s.dimension;
  }
};

// Two curves and three presses: the turn goes first curve, second curve, then back to the first,
// so the third file has the size of the first.
TEST_F(AddToLib, OneDPressesTakeTheOpenCurvesInTurnAndSaveThemUnderTheTypedNames) {
  SeedCurve({V(0, 0, 0), V(4, 0, 0), V(4, 2, 0)}, false);
  SeedCurve({V(0, 0, 0), V(1, 0, 0), V(1, 3, 0)}, false);
  {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_lib1d");
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* panel = t.Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->HasControl(ADDLIB_RENAME_ID));
    EXPECT_EQ(panel->items[ADDLIB_SHAPE_TYPE_ID], (std::vector<std::string>{"Aligned", "Freeform"}));
    EXPECT_EQ(panel->SetInt(ADDLIB_SHAPE_TYPE_ID, 1), 2);
    EXPECT_EQ(panel->GetInt(ADDLIB_SHAPE_TYPE_ID), 1);
    t.Pump();
    // The preview outlines the box of the curve the next press takes.
    EXPECT_FALSE(t.lastDraw.empty());
    for (const char* name : {"first", "second", "third"}) {
      Name(name);
      panel->Button(ADDLIB_ADD_ID);
      t.Pump();
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_EQ(panel->Popup(LIB_SHAPE_ID[0]).size(), 3u);
    t.End(1);
  }
  // The sizes are the extents of the seeded points: (0,0), (4,0), (4,2) spans 4 by 2 and (0,0),
  // (1,0), (1,3) spans 1 by 3.
  const V want[] = {V(4, 2, 0), V(1, 3, 0), V(4, 2, 0)};
  const char* names[] = {"first.s1d", "second.s1d", "third.s1d"};
  for (int i = 0; i < 3; ++i) {
    const V got = Size1D(names[i]);
    EXPECT_NEAR(got.x, want[i].x, 1e-6) << names[i];
    EXPECT_NEAR(got.y, want[i].y, 1e-6) << names[i];
  }
}

// A refusal does not move the turn on: with an open and a closed curve selected, three presses
// give the same error three times and nothing is saved, so the closed curve is never reached.
TEST_F(AddToLib, TwoDSingleRefusesTheOpenCurveAtEveryPress) {
  SeedCurve({V(0, 0, 0), V(4, 0, 0), V(4, 2, 0)}, false);
  SeedCurve({V(0, 0, 0), V(1, 0, 0), V(1, 1, 0)}, true);
  memhost::ToolSession t(host, module, "MENU_KELBO2018_lib2d");
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->HasControl(ADDLIB_RENAME_ID));
  EXPECT_EQ(panel->buttons.count(ADDLIB_RENAME_ID), 0u);
  t.Pump();
  for (int i = 0; i < 3; ++i) {
    panel->Button(ADDLIB_ADD_ID);
    t.Pump();
  }
  EXPECT_EQ(Errors(), std::vector<std::string>(3, "2D shape must be closed curve!|"));
  EXPECT_EQ(panel->Popup(LIB_SHAPE_ID[0]).size(), 0u);
  t.End(1);
}

TEST_F(AddToLib, ThreeDDrawsAndAddsNothingBeforeAViewportPress) {
  SeedBox("Brick");
  memhost::ToolSession t(host, module, "MENU_KELBO2018_lib3d");
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->choiceStyles.count(ADDLIB_SHAPE_TYPE_ID), 1u);
  t.Pump();
  EXPECT_TRUE(t.lastDraw.empty());
  Name("never");
  panel->Button(ADDLIB_ADD_ID);
  EXPECT_EQ(host.postScripts.size(), 1u);  // no name was asked
  // Takes out the unused answer, or it would still be waiting when the dialog for cube opens.
  host.postScripts.clear();
  EXPECT_FALSE(Exists(2, "never.s3d"));
  // After a press the preview shows the box and "add shape" saves it with its surface.
  const double at[3] = {0.5, 0.5, 0};
  t.Down(at);
  t.Up(at);
  t.Pump();
  EXPECT_FALSE(t.lastDraw.empty());
  Name("cube");
  panel->Button(ADDLIB_ADD_ID);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  t.End(1);
  Shape3D back(shapeStore, e_LibType(2));
  ASSERT_TRUE(back.LoadFile(root.c_str(), "F", "cube.s3d"));
  EXPECT_EQ(back.polys.pols.count, 6);
  ASSERT_EQ(back.elements, &shapeStore);
  // A polygon stores its surface as an index into shapeStore.mats, not as a name, so the store
  // must hold a surface before the index is followed to Brick.
  ASSERT_GE(shapeStore.mats.count, 1);
  EXPECT_STREQ(shapeStore.mats.items[back.polys.pols.items[0]->mat]->value.Text(), "Brick");
}

TEST_F(AddToLib, FolderButtonsUpdateBothPopupsAndButtonsAfterDoneDoNothing) {
  // Copies of the handlers are kept outside the session's scope so that they can be called once
  // the tool is gone.
  XPButtonFunc add = nullptr, newlib = nullptr;
  {
    memhost::ToolSession t(host, module, "MENU_KELBO2018_lib1d");
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* panel = t.Panel();
    ASSERT_NE(panel, nullptr);
    const size_t folders = panel->Popup(LIB_DIR_ID[0]).size();
    Name("Extra");
    panel->Button(ADDLIB_NEWLIB_ID);
    EXPECT_EQ(panel->Popup(LIB_DIR_ID[0]).size(), folders + 1);
    panel->Button(ADDLIB_DELLIB_ID);
    EXPECT_EQ(panel->Popup(LIB_DIR_ID[0]).size(), folders);
    std::vector<unsigned long> set;
    for (const auto& [id, had] : panel->formSets) set.push_back(id);
    // Each button sets the shape popup before the folder popup; the pair appears twice, once for
    // the new folder and once for its deletion.
    EXPECT_EQ(set, (std::vector<unsigned long>{LIB_SHAPE_ID[0], LIB_DIR_ID[0], LIB_SHAPE_ID[0], LIB_DIR_ID[0]}));
    add = panel->buttons[ADDLIB_ADD_ID];
    newlib = panel->buttons[ADDLIB_NEWLIB_ID];
    t.End(1);
  }
  EXPECT_EQ(lib1d_ref, nullptr);
  ASSERT_TRUE(add && newlib);
  Name("Late");
  // Both handlers run with lib1d_ref already null. The queued answer must still be there
  // afterwards, which shows that neither got as far as its dialog.
  add(nullptr, int(ADDLIB_ADD_ID));
  newlib(nullptr, int(ADDLIB_NEWLIB_ID));
  EXPECT_EQ(host.postScripts.size(), 1u);
  host.postScripts.clear();
}

// A first use with no preset folder, whose request the user cancels: the library says nothing was
// set, and "create library" and "add shape" refuse without asking a name. The names are "proc",
// so that the folder an empty root would give is one nothing can be written into.
TEST_F(AddToLib, WithoutAPresetFolderTheLibraryToolsMakeNothing) {
  GlobalOpt& g = *g_opt.ObjDefer()->Global();
  static_cast<StringCell*>(g.PresetPathTag()->value.object)->value.SetString("");
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  // The 2D server gets a closed curve, because an open one has a refusal of its own that would
  // muddle the errors compared below.
  const struct {
    const char* server;
    bool closed;
  } tools[] = {{"MENU_KELBO2018_lib1d", false}, {"MENU_KELBO2018_lib2d", true}};
  for (const auto& c : tools) {
    SCOPED_TRACE(c.server);
    host.Evaluate("NEW");
    host.SetLayers(2, {1});
    SeedCurve({V(0, 0, 0), V(1, 0, 0), V(1, 1, 0)}, c.closed);
    // One cancelled folder request per server, queued before activation. The check after the loop
    // that no answer is left shows that both were used.
    host.fileAnswers.push_back(std::nullopt);
    memhost::ToolSession t(host, module, c.server);
    ASSERT_EQ(t.activateResult, 0);
    memhost::XPanel* panel = t.Panel();
    ASSERT_NE(panel, nullptr);
    t.Pump();
    EXPECT_EQ(Errors(), (std::vector<std::string>{std::string(SHAPE_LIBRARY_INIT_FAILED) + "|" + SET_PRESET_PATH,
                                                  std::string(PRESET_PATH_NOT_SET) + "|"}));
    EXPECT_STREQ(g.PresetPath(), "");
    for (unsigned long button : {ADDLIB_NEWLIB_ID, ADDLIB_ADD_ID}) {
      Name("proc");
      panel->Button(button);
      t.Pump();
      EXPECT_EQ(Errors(), std::vector<std::string>{std::string(SET_PRESET_PATH) + "|"}) << button;
      EXPECT_EQ(host.postScripts.size(), 1u) << "no name was asked";
      host.postScripts.clear();
    }
    EXPECT_EQ(panel->Popup(LIB_DIR_ID[0]).size(), 0u);
    t.End(1);
  }
  EXPECT_TRUE(host.fileAnswers.empty());
}

// ---- add to VaviZor ----

class ArchLib : public AddToLib {
 protected:
  static constexpr const char* kServer = "MENU_KELBO2018_ArchLib";
};

TEST_F(ArchLib, LibTypeFoldsTheSharedIndexAndGivesEachTypeItsSubTypes) {
  // The value 9 lies beyond the types tried below, which end at 6. It must come back as 2 both in
  // the panel and in the options.
  options.object->i976 = 9;
  SaveOptions(options, g_opt);
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetInt(ARCHLIB_TYPE_ID), 2);
  EXPECT_EQ(options.object->i976, 2);
  struct Case {
    int type;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {0, {"Front Wall", "Front-Back Wall"}},
      {2, {}},
      {3, {}},
      {4, {"Shingle", "Left", "Right", "Top", "Top Start", "Top End", "Slope", "Slope End", "Barge Left",
           "Barge Right", "Connect"}},
      {5, {}},
      {6, {"floor-base", "wall-base"}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(ArchLib_ref, nullptr);
    // The part kind is set to 1 first, so that the 0 read after the change of type shows a real
    // reset.
    ArchLib_ref->tool->partKind = 1;
    EXPECT_EQ(panel->SetInt(ARCHLIB_TYPE_ID, c.type), 2);
    EXPECT_EQ(panel->GetInt(ARCHLIB_SUBTYPE_ID), 0) << c.type;
    EXPECT_EQ(panel->Popup(ARCHLIB_SUBTYPE_ID), c.names) << c.type;
    // Panel types count from 0 while their library types start at 3, so panel type 4 gives library
    // type 7.
    EXPECT_EQ(ArchLib_ref->tool->LibType(), c.type + 3);
  }
  panel->SetInt(ARCHLIB_TYPE_ID, 4);
  t.End(1);
  // The first session is still in scope, so it is ended by hand before the second opens. The
  // second must show type 4 again: the choice outlives the session.
  t.Done();
  memhost::ToolSession again(host, module, kServer);
  ASSERT_EQ(again.activateResult, 0);
  EXPECT_EQ(again.Panel()->GetInt(ARCHLIB_TYPE_ID), 4);
  again.End(1);
}

TEST_F(ArchLib, AddShapeBeforeTheToolIsStartedShowsTheTwoLineError) {
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  Name("never");
  panel->Button(ADDLIB_ADD_ID);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Tool is not active!|Click into base viewport!"});
  host.postScripts.clear();
  t.End(1);
}

TEST_F(ArchLib, AWindowMarkedInTheFrontViewSavesWithItsOutlineAndIntervals) {
  SeedBox();
  memhost::ToolSession t(host, module, kServer);
  ASSERT_EQ(t.activateResult, 0);
  memhost::XPanel* panel = t.Panel();
  ASSERT_NE(panel, nullptr);
  panel->SetInt(ARCHLIB_TYPE_ID, 0);
  t.view = memhost::View::Axis(2, 0.01);
  AddLibTool& tool = *ArchLib_ref->tool;
  const auto click = [&](double x, double y, double z) {
    const double w[3] = {x, y, z};
    t.Down(w);
    t.Up(w);
  };
  // Writes the value into the tool's tag and refreshes the tool, so that the next click is read in
  // the new mode.
  const auto mode = [&](int tag, int v) {
    *tool.TagAt(tag)->IntDirt() = v;
    tool.Refresh();
  };
  // This click only starts the tool. The same point is clicked again as a corner once the
  // rectangle mode is on.
  click(0, 0, 0.1);
  ASSERT_TRUE(tool.IsPhased());
  mode(AddLibTool::TAG_TOOLRECT, 1);
  click(0, 0, 0.1);
  click(2, 1.5, 0.1);
  mode(AddLibTool::TAG_HOLE, 1);
  mode(AddLibTool::TAG_HOLE_RECT_LINE, 0);
  // The opening leaves 0.2 on each side of the 2 by 1.5 rectangle: 0.2 to 1.8 across and 0.2 to
  // 1.3 up.
  click(0.2, 0.2, 0.1);
  click(1.8, 1.3, 0.1);
  mode(AddLibTool::TAG_INT, 1);
  mode(AddLibTool::TAG_INT_AXIS, 0);
  // Interval clicks count in pairs. The four x values give 0 to 0.2 and 1.8 to 2, the two sides of
  // the frame, so the saved file must hold two intervals on axis 0.
  click(0, 0.5, 0.1);
  click(0.2, 0.5, 0.1);
  click(1.8, 0.5, 0.1);
  click(2, 0.5, 0.1);
  mode(AddLibTool::TAG_BASE, 1);
  // The base is a depth, which a view along z cannot show, so the view turns to the x axis for one
  // click at the box's back, z = -0.1, and then returns.
  t.view = memhost::View::Axis(0, 0.01);
  click(1, 0.5, -0.1);
  t.view = memhost::View::Axis(2, 0.01);
  t.Pump();
  Name("window1");
  panel->Button(ADDLIB_ADD_ID);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  t.End(1);
  Shape3D back(shapeStore, e_LibType(3));
  ASSERT_TRUE(back.LoadFile(root.c_str(), "F", "window1.s3d"));
  EXPECT_EQ(back.partKind, 0);
  EXPECT_GE(back.outline.count, 4);
  EXPECT_EQ(back.intervals[0].count, 2);
  EXPECT_NEAR(back.dimension.x, 2, 1e-6);
  EXPECT_NEAR(back.dimension.y, 1.5, 1e-6);
  EXPECT_GT(back.polys.pols.count, 0);
}

TEST_F(ArchLib, SnapStoreReadsTheBackgroundOnlyWithBothSwitches) {
  struct Case {
    int snap, bg, want;
  };
  // Each row needs its own session, because the switches are saved to the options before it opens.
  // The background switch alone changes nothing: layer leaves 0 just for the row with both on.
  for (const Case c : {Case{1, 0, 0}, Case{1, 1, 4}, Case{0, 1, 0}}) {
    options.object->snapOptions.snap = c.snap;
    options.object->snapOptions.snapBg = c.bg;
    SaveOptions(options, g_opt);
    memhost::ToolSession t(host, module, kServer);
    ASSERT_EQ(t.activateResult, 0);
    t.Panel();
    t.Pump();
    ASSERT_NE(ArchLib_ref, nullptr);
    EXPECT_EQ(ArchLib_ref->snapStore->layer, c.want) << c.snap << c.bg;
    t.End(1);
  }
}

}  // namespace add_to_lib_test
