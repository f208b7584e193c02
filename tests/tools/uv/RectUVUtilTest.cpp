// The rectangle UV utility: made from the class table with its rectangle, buttons and panel,
// and its mapping of a node's polygons through a rectangle drawn on the ground: the pick that
// counts only on its own node, the material filter and the material applied, the alignment by
// mode, and a pick index that no longer names a polygon.
#include "tools/uv/RectUVUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "geometry/pick/GeomPick.h"
#include "host/LwSysIO.h"
#include "math/Angles.h"
#include "mesh/Material.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "options/Opt.h"
#include "support/DescribingPanel.h"
#include "tests/document/DocFixtures.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/tools/construction/ToolHarness.h"
#include "tools/construction/RectTool.h"
#include "tools/construction/RectToolSize.h"
#include "tools/uv/RectangleUVTool.h"
#include "tools/uv/UVOpt.h"
#include "view/Buttons.h"
#include "view/Ucs.h"

namespace rect_u_v_util_test {

namespace {

using V3 = Vec3<double>;

// PlainWrap's constructor takes no kind, so it is set afterwards; the mapping test builds both of
// its nodes with kind 4.
class Node : public doctest::PlainWrap {
 public:
  Node(Scene& s, GObj* o, int k) : PlainWrap(s, o) { kind = k; }
};

// Two unit quads on the ground, element 0 of material "Wood" facing +Y and element 1 of
// "Brick" facing -Y, read with a map "old" whose value at each corner is the corner's (x, z);
// every write is noted with each polygon's element, material, corners and "old" values.
class MatStore : public meshfix::RecordingStore {
 public:
  // One polygon as it was handed to WritePolys, copied out so that it can be checked after the
  // call. An elem of -1 marks a new element; old stays empty when the maps hold no "old".
  struct Written {
    int elem, mat;
    std::vector<V3> corners;
    std::vector<Vec2<double>> old;
  };
  // One entry per WritePolys call, so no call at all can be told from a call that wrote nothing.
  std::vector<std::vector<Written>> writes;
  MatStore() {
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1), V3(0, 0, 1), V3(2, 0, 0), V3(3, 0, 0), V3(3, 0, 1),
                        V3(2, 0, 1)})
      inPnts.Add(p, 8);
    // The direction of the loop sets the facing: 0, 3, 2, 1 goes first along +Z and then +X, and Z
    // cross X is +Y. The second loop goes along +X and then +Z, which gives -Y.
    for (const std::vector<int>& loop : {std::vector<int>{0, 3, 2, 1}, std::vector<int>{4, 5, 6, 7}}) {
      DynamicArray<int>& e = inElems.AddEmptyM(2);
      for (int id : loop) e.Add(id, 4);
    }
    // The materials must stand in the order of the elements, because MatI hands back the element
    // number as the material index: 0 is "Wood", 1 is "Brick".
    for (const char* n : {"Wood", "Brick"}) {
      auto* m = new CMaterial();
      m->value.SetString(n);
      mats.AddOwned(m, 4);
    }
  }
  int MatI(int elem) const override { return elem; }
  // Builds the map with one list per polygon and one value per corner, never shared between
  // corners. A null polygon still gets its empty list, which keeps the list index equal to the
  // polygon index.
  void ReadUv(Polys& polys) override {
    polys.uvMaps.Reset();
    auto* map = new UVMapD("old");
    for (int p = 0; p < polys.pols.count; ++p) {
      DynamicArray<int>& list = map->pols.AddEmptyM(polys.pols.count);
      const Pol* pol = polys.pols.items[p];
      for (int k = 0; pol && k < pol->points.count; ++k) {
        const V3 q = pol->pnts->Pos(pol->points.items[k]);
        list.Add(map->AddValue(Vec2<double>(q.x, q.z), 8), 4);
      }
    }
    polys.uvMaps.AddOwned(map, 1);
  }
  // Without a subset every polygon is noted; with one, its items are indices into pols, and the
  // same index picks the polygon's UV list. Both lookups must use it, or a filtered write would
  // pair a polygon with another one's values.
  void WritePolys(Container<Pol>& pols, UVMaps const& maps, DynamicArray<int> const* subset) override {
    std::vector<Written> call;
    const int n = subset ? subset->count : pols.count;
    for (int j = 0; j < n; ++j) {
      const Pol* p = pols.items[subset ? subset->items[j] : j];
      Written w{p->elem, p->mat, {}, {}};
      for (int k = 0; k < p->points.count; ++k) w.corners.push_back(p->pnts->Pos(p->points.items[k]));
      const UVMapD* old = maps.Map(maps.FindMap("old"));
      const DynamicArray<int>* l = old ? old->List(subset ? subset->items[j] : j) : nullptr;
      for (int k = 0; l && k < l->count; ++k) w.old.push_back(old->values.items[l->items[k]]);
      call.push_back(w);
    }
    writes.push_back(call);
  }
};

// The rectangle that the harness drives is the one inside the util, so util has to exist before a
// stroke is drawn. The fixture owns the util and replaces it when a test wants a fresh one.
class RectUVUtilTest : public constrtest::ToolHarness {
 protected:
  std::unique_ptr<RectUVUtil> util;
  void SetUp() override {
    ToolHarness::SetUp();
    // The cast is unchecked, so SKEY has to be registered for this very class. A null result fails
    // the assertion, and gtest then skips the test body.
    util.reset(static_cast<RectUVUtil*>(Cell::CreateByKey(RectUVUtil::SKEY)));
    ASSERT_NE(util, nullptr);
  }
  void TearDown() override {
    // The util goes first, while the system object and the harness's scene are still there; the
    // rest is taken down in the reverse order of SetUp.
    util.reset();
    sys.ResetObj();
    ToolHarness::TearDown();
  }
  CsTool& Driven() override { return *util->Rect(); }
  // SetRect and SetRectFlag write the shared rectangle options, which outlive a util, while
  // SetUtilFlag and SetUtilMat write tags of the one util passed in. A test that replaces the util
  // therefore still has to set the shared options again.
  static void SetRect(int tag, int v) { *RectUVOptTag(tag)->IntM() = v; }
  static void SetRectFlag(int tag, bool v) { RectUVFlagOf(RectUVOptTag(tag))->value = v; }
  static void SetUtilFlag(UVUtil& u, int tag, bool v) { TagValueAs<BoolCell>(u, tag)->value = v; }
  static void SetUtilMat(UVUtil& u, int tag, const char* name) {
    TagValueAs<BMaterial>(u, tag)->value.SetString(name);
  }
  // The rectangle drawn over both quads, the work plane on the ground.
  void Draw() { Stroke(V3(0, 0, 0), V3(4, 0, -2)); }
  // The work plane rests on polygon k of obj.
  void Pick(GObj& obj, int k) { util->Rect()->WorkUcs()->SetObjPick(obj, PolPick<double>(k, V3(0.5, 0, 0.5))); }
  static std::vector<int> Elems(const std::vector<MatStore::Written>& call) {
    std::vector<int> out;
    for (const auto& w : call) out.push_back(w.elem);
    return out;
  }
};

// Checks the parts by identity: the rectangle, its work plane and the size record must be the very
// objects that the panel and the options hold, so a value edited in one place shows in the other.
TEST_F(RectUVUtilTest, MadeWithItsRectangleButtonsAndPanel) {
  RectUVUtil& u = *util;
  EXPECT_STREQ(u.CellName(), "RectUVUtil");
  EXPECT_EQ(u.BaseCellSKey(), UVUtil::SKEY);
  EXPECT_STREQ(u.StartNote(), "Rect UV");
  EXPECT_EQ(u.ModifyFlag(), 0x14u);
  ASSERT_EQ(u.tags.count, 10);
  EXPECT_STREQ(u.TagAt(8)->name.Text(), "RecT");
  EXPECT_STREQ(u.TagAt(9)->name.Text(), "Pan");
  ASSERT_NE(u.Rect(), nullptr);
  EXPECT_TRUE(u.IsTool());
  EXPECT_EQ(u.Rect()->SizeRec(), UVUtilOptTag(UVUtilOpt::TAG_UV_SIZE)->value.object) << "the tile size";
  auto* pan = static_cast<NumPanel*>(u.PanelM());
  ASSERT_EQ(pan->roots.count, 4);
  EXPECT_EQ(pan->roots.items[1]->cell.Obj(), u.Rect());
  EXPECT_EQ(pan->roots.items[2]->cell.Obj(), u.Rect()->WorkUcs());

  // Each row points at the util's own button link; the buttons sit side by side in row 0, in
  // columns 1 to 3.
  const struct {
    SSlave<But>* but;
    const char* name;
    int col;
  } table[] = {{&u.polBut, "Pol", 1}, {&u.planeBut, "Plane", 2}, {&u.projBut, "Proj", 3}};
  for (const auto& row : table) {
    But* b = row.but->Obj();
    ASSERT_NE(b, nullptr) << row.name;
    EXPECT_STREQ(b->name.Text(), row.name);
    EXPECT_EQ(b->cell.min.x, row.col);
    EXPECT_EQ(b->cell.min.y, 0);
  }
  // Shown exactly while the work plane rests on a picked polygon.
  u.Dirty();
  // No pick has been made yet, so this round gives the hidden case; the same two calls after Pick
  // give the shown one.
  u.Refresh();
  EXPECT_FALSE(u.polBut.Obj()->visible);
  MatStore store;
  GObj obj(store);
  obj.Alloc(OBJ_ALLOC_POLYS);
  Pick(obj, 0);
  u.Dirty();
  u.Refresh();
  EXPECT_TRUE(u.polBut.Obj()->visible && u.planeBut.Obj()->visible && u.projBut.Obj()->visible);
}

// Each row runs one Modify on a fresh util and a fresh store, then compares what reached the
// store: which elements were written, how many sources were removed, the material, the other map's
// values and the direction of the loop.
TEST_F(RectUVUtilTest, WhatEachCaseMapsAndWrites) {
  // OWN and OTHER both pick polygon 1, differing only in the object it belongs to. STALE picks
  // index 7 on the right object, which has just polygons 0 and 1.
  enum PickAt { NONE, OWN, OTHER, STALE };
  const struct {
    const char* what;
    int mode;
    PickAt pick;
    bool align;
    const char* only;    // "" no filter
    const char* apply;   // "" no material
    std::vector<int> written;  // elements written, -1 for a new element; empty: no write at all
    bool turned;         // the facing-away quad (element 1) written with its loop reversed
  } table[] = {
      {"a pick on another node: nothing in polygon mode", 0, OTHER, false, "", "", {}, false},
      {"a stale pick index: nothing in polygon mode", 0, STALE, false, "", "", {}, false},
      {"polygon mode maps the pick, aligned", 0, OWN, true, "", "", {1}, true},
      {"plane mode takes both; an unknown preferred material filters nothing", 1, NONE, false, "Stone", "", {0, 1},
       false},
      {"plane mode keeps to the preferred material", 1, NONE, false, "Brick", "", {1}, false},
      {"plane mode aligns", 1, NONE, true, "", "", {0, 1}, true},
      {"projection never aligns", 2, OWN, true, "", "", {0, 1}, false},
      {"an applied material makes new elements", 1, NONE, false, "", "Tile", {-1, -1}, false},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    // A new util starts with no pick and no outlines, so nothing from the row before can reach
    // this one.
    util.reset(static_cast<RectUVUtil*>(Cell::CreateByKey(RectUVUtil::SKEY)));
    RectUVUtil& u = *util;
    Draw();
    ASSERT_TRUE(u.Rect()->IsPhased());
    MatStore store;
    GObj obj(store);
    Node node(*scene, &obj, 4);
    // The link runs both ways: the node is built on the object and the object is told its node.
    // The pick is judged by the node it belongs to, so both objects need theirs set.
    obj.node = *node.ThisSL();
    MatStore elsewhere;
    GObj other(elsewhere);
    Node otherNode(*scene, &other, 4);
    other.node = *otherNode.ThisSL();
    other.Alloc(OBJ_ALLOC_POLYS);
    obj.Alloc(OBJ_ALLOC_POLYS);
    if (row.pick == OWN) Pick(obj, 1);
    if (row.pick == OTHER) Pick(other, 1);
    if (row.pick == STALE) Pick(obj, 7);
    SetRect(RectUVOpt::TAG_UV_MODE, row.mode);
    SetRectFlag(RectUVOpt::TAG_ALIGN, row.align);
    // Back faces are let in for all rows, so the projection row can take element 1, which faces
    // -Y, along with element 0.
    SetRectFlag(RectUVOpt::TAG_BACK, true);
    // An empty name in the table also switches the flag off. "Stone" keeps the filter on with a
    // name that the store does not have, which is how that row differs from the unfiltered ones.
    SetUtilFlag(u, UVUtil::TAG_ONLY, *row.only != 0);
    SetUtilMat(u, UVUtil::TAG_ONLY_MAT, row.only);
    SetUtilFlag(u, UVUtil::TAG_APPLY, *row.apply != 0);
    SetUtilMat(u, UVUtil::TAG_APPLY_MAT, row.apply);
    u.Modify(node, 0, *scene);
    // An empty list stands for no WritePolys call and no removal, so there is no writes[0] to look
    // at and the row ends here.
    if (row.written.empty()) {
      EXPECT_TRUE(store.writes.empty());
      EXPECT_TRUE(store.removed.empty());
      continue;
    }
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(Elems(store.writes[0]), row.written);
    EXPECT_EQ(store.removed.size(), row.written.size()) << "the mapped polygons' sources go";
    EXPECT_EQ(u.outlines.count, int(row.written.size()));
    // "Tile" is not among the store's two materials, so applying it appends a third at index 2,
    // and both written polygons must carry that index.
    if (*row.apply) {
      ASSERT_EQ(store.mats.count, 3);
      EXPECT_STREQ(store.mats.items[2]->NameP(), "Tile");
      for (const auto& w : store.writes[0]) EXPECT_EQ(w.mat, 2);
    }
    for (const auto& w : store.writes[0]) {
      // Equal sizes are asserted first because the loop indexes old by corner; a lost "old" map
      // would leave old empty and stop here.
      ASSERT_EQ(w.old.size(), w.corners.size());
      for (size_t k = 0; k < w.corners.size(); ++k)
        EXPECT_EQ(w.old[k], Vec2<double>(w.corners[k].x, w.corners[k].z)) << "another map's UV stays on its corner";
      // Without an applied material, index 1 is "Brick" and thus element 1, the only quad whose
      // turning is checked. Rows with an applied material are skipped next, since their polygons
      // all carry element -1 and material 2 and cannot be told apart that way.
      if (w.mat != 1 && *row.apply == 0) continue;
      if (*row.apply) continue;
      // Element 1's loop runs (2,0,0) (3,0,0) (3,0,1) (2,0,1); turned, it runs the other way.
      const V3 second = w.corners[1];
      // Looking at the second corner is enough: a reversed loop has (2,0,1) there if it keeps its
      // first corner and (3,0,1) if it starts from the old last one, never (3,0,0).
      const bool reversed = !(second == V3(3, 0, 0));
      EXPECT_EQ(reversed, row.turned) << "element " << w.elem;
    }
  }
}

// Adds nothing to OptionsFixture; the separate name gives the panel test its own suite, without a
// tool or a scene.
class RectUVUtilPanel : public OptionsFixture {};

TEST_F(RectUVUtilPanel, TheRectGroupAndItsConditions) {
  panelfix::DescribingPanel panel;
  s_PanGenHelper gen(panel);
  DescribeRectUVUtilPanel(panel, gen);
  const int group = panel.Find("Rect UV", "group");
  ASSERT_GE(group, 0);
  ASSERT_GE(panel.Find("Prefer", "bool"), 0) << "the material block with Prefer";
  std::vector<std::string> got;
  // Takes everything after the group's header down to the panel's end, so a control added, dropped
  // or moved there changes the expected list below. Separators count as entries too.
  for (size_t i = size_t(group) + 1; i < panel.calls.size(); ++i) got.push_back(panel.calls[i].kind + " " + panel.calls[i].label);
  EXPECT_EQ(got, (std::vector<std::string>{"enum Mapping Type", "dbl Plane Thresh", "dbl Project Angle",
                                           "bool Back Projection", "bool Align Polygons", "sep ", "enum Rect Mode",
                                           "popupcell ", "dbl Size U", "dbl Size V", "sep ", "bool Show Dimension"}));
  EXPECT_EQ(panel.calls[size_t(panel.Find("Mapping Type"))].items,
            (std::vector<std::string>{"Polygon", "Plane", "Project"}));
  EXPECT_EQ(panel.calls[size_t(panel.Find("Rect Mode"))].items, (std::vector<std::string>{"Center", "Corner", "Rotate"}));
  // The angle is held in radians, so the limit of 180 degrees is pi.
  EXPECT_EQ(panel.calls[size_t(panel.Find("Project Angle"))].max, kPi);
  // The enable conditions read "UvMode" through the options root.
  panel.AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  // on is indexed by the mapping mode: 0 polygon, 1 plane, 2 project. Each condition is evaluated
  // again after the mode changes, so the same described panel serves all three rounds.
  const struct {
    const char* label;
    bool on[3];
  } table[] = {
      {"Mapping Type", {true, true, true}},    {"Plane Thresh", {false, true, false}},
      {"Project Angle", {false, false, true}}, {"Back Projection", {false, false, true}},
      {"Align Polygons", {true, true, false}}, {"Show Dimension", {true, true, true}},
  };
  for (int mode = 0; mode < 3; ++mode) {
    *RectUVOptTag(RectUVOpt::TAG_UV_MODE)->IntM() = mode;
    for (const auto& row : table) EXPECT_EQ(panel.Enabled(size_t(panel.Find(row.label))), row.on[mode]) << row.label << mode;
  }
}

}  // namespace

}  // namespace rect_u_v_util_test
