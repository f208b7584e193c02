// The quad UV utility: made from the class table with its tool, size link, buttons and panel;
// its mapping of a node's 2 x 2 patch through a grid grown on the node's object: the tile size,
// the mirror, the options' Mode not read, the material applied, and the picks that write nothing.
#include "tools/uv/QuadUVUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "geometry/pick/GeomPick.h"
#include "mesh/Material.h"
#include "mesh/Polys.h"
#include "mesh/UVMap.h"
#include "options/Opt.h"
#include "support/DescribingPanel.h"
#include "tests/document/DocFixtures.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/tools/construction/ToolHarness.h"
#include "tools/construction/RectToolSize.h"
#include "tools/uv/QuadUVTool.h"
#include "tools/uv/UVOpt.h"
#include "view/Ucs.h"
#include "view/UcsBut.h"

namespace quad_u_v_util_test {

namespace {

using V3 = Vec3<double>;

// Runs the quad UV utility on nodes whose objects read their polygons from a recording store. A
// test makes the utility from its class key, grows a grid on an object through the utility's own
// tool, then calls Modify with a node and reads back what reached the store. The object must be
// linked to its node and have its polygons allocated before the grid is grown. The remaining tests
// check how the utility is put together and which controls its panel describes. The tile size,
// mirror and stretch settings live in options outside the utility, so they outlast any one
// instance.
class Node : public doctest::PlainWrap {
 public:
  Node(Scene& s, GObj* o, int k) : PlainWrap(s, o) { kind = k; }
};

// A 2 x 2 patch of unit squares on the ground, x and z from 0 to 2; every write is noted with
// each polygon's element, material and its "1" values by corner.
class PatchStore : public meshfix::RecordingStore {
 public:
  // Corners are copied out as positions, so the record can be read after the polygons written are
  // gone.
  struct Written {
    int elem, mat;
    std::vector<V3> corners;
    std::vector<Vec2<double>> uv;
  };
  // One entry per WritePolys call, so its size tells how often the store was written and not how
  // many polygons were.
  std::vector<std::vector<Written>> writes;
  PatchStore() {
    // Returns the index of an equal point if there is one. The four squares therefore share 9
    // points instead of having 16 of their own, and the grid can cross from one to the next.
    auto at = [&](double x, double z) {
      for (int i = 0; i < inPnts.count; ++i)
        if (inPnts.items[i] == V3(x, 0, z)) return i;
      inPnts.Add(V3(x, 0, z), 16);
      return inPnts.count - 1;
    };
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        // Wound so that the square faces +Y, with its first side along Z. That first side decides
        // which way U runs in the expected values below.
        const std::vector<V3> loop = {V3(i, 0, j), V3(i, 0, j + 1), V3(i + 1, 0, j + 1), V3(i + 1, 0, j)};
        DynamicArray<int>& e = inElems.AddEmptyM(4);
        for (const V3& p : loop) e.Add(at(p.x, p.z), 8);
      }
    // The store starts with one material at index 0, which MatI gives for every polygon. A newly
    // applied material therefore lands at index 1.
    auto* m = new CMaterial();
    m->value.SetString("Wood");
    mats.AddOwned(m, 4);
  }
  int MatI(int) const override { return 0; }
  void WritePolys(Container<Pol>& pols, UVMaps const& maps, DynamicArray<int> const* subset) override {
    std::vector<Written> call;
    // Values are looked up in the map named "1"; without such a map each corner is noted as (-1,
    // -1).
    const UVMapD* map = maps.Map(maps.FindMap("1"));
    // Just the polygons named in subset are noted. A call without a subset still adds an entry, an
    // empty one.
    for (int j = 0; subset && j < subset->count; ++j) {
      const Pol* p = pols.items[subset->items[j]];
      Written w{p->elem, p->mat, {}, {}};
      const DynamicArray<int>* l = map ? map->List(subset->items[j]) : nullptr;
      for (int k = 0; k < p->points.count; ++k) {
        w.corners.push_back(p->pnts->Pos(p->points.items[k]));
        // A corner missing from the list or holding a negative index is noted as (-1, -1). The
        // expected values lie between 0 and 4, so it can't pass for a mapped one.
        const int v = l && k < l->count ? l->items[k] : -1;
        w.uv.push_back(v >= 0 ? map->values.items[v] : Vec2<double>(-1, -1));
      }
      call.push_back(w);
    }
    writes.push_back(call);
  }
};

class QuadUVUtilTest : public constrtest::ToolHarness {
 protected:
  std::unique_ptr<QuadUVUtil> util;
  void SetUp() override {
    ToolHarness::SetUp();
    // Made through the class table by key, so the test also covers the registration; the caller
    // owns the result.
    util.reset(static_cast<QuadUVUtil*>(Cell::CreateByKey(QuadUVUtil::SKEY)));
    ASSERT_NE(util, nullptr);
  }
  void TearDown() override {
    util.reset();
    ToolHarness::TearDown();
  }
  CsTool& Driven() override { return *util->Quad(); }
  // The grid grown over the whole patch from a click on polygon 0 of obj.
  void Grid(GObj& obj) {
    QuadTool& t = *util->Quad();
    Ucs* u = t.WorkUcs();
    // The plane lies on the ground with its normal up, X along X and Y along -Z, which keeps the
    // frame right-handed.
    u->cs = CSys<double>{V3(1, 0, 0), V3(0, 0, -1), V3(0, 1, 0), V3()};
    u->allocated = true;
    u->SetObjPick(obj, PolPick<double>(0, V3(0.5, 0, 0.5)));
    t.StartGrid();
    // Polygon 0 is the square at the origin, with neighbours on two of its sides. Every side is
    // tried, so the loop needn't know which two; the others add nothing and the grid ends as 2 x
    // 2.
    for (int s = 0; s < 4; ++s) t._expandGrid(s, 1, true);
    ASSERT_EQ(t.grid.nU * t.grid.nV, 4);
  }
};

TEST_F(QuadUVUtilTest, MadeWithItsToolSizeButtonsAndPanel) {
  QuadUVUtil& u = *util;
  EXPECT_STREQ(u.CellName(), "QuadUVUtil");
  EXPECT_EQ(u.BaseCellSKey(), UVUtil::SKEY);
  EXPECT_STREQ(u.StartNote(), "Quad UV");
  EXPECT_EQ(u.ModifyFlag(), 20u);
  ASSERT_EQ(u.tags.count, 11);
  const char* names[] = {"QuadT", "Size", "Pan"};
  // The utility's own three tags are the last of the 11, at 8 to 10.
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(u.tags.items[8 + i]->name.Text(), names[i]);
  ASSERT_NE(u.Quad(), nullptr);
  // The size tag is a link to the shared UV size option, which is why the mapping test can set the
  // tile size without touching the utility.
  EXPECT_EQ(CsTool::ExTagTarget(u, QuadUVUtil::TAG_SIZE), UVUtilOptTag(UVUtilOpt::TAG_UV_SIZE));
  const struct {
    SSlave<UcsBut>* but;
    const char* label;
    int col, flag;
  } table[] = {{&u.flipUBut, "Flip U", 0, QuadUVOpt::TAG_FLIP_U}, {&u.flipVBut, "Flip V", 1, QuadUVOpt::TAG_FLIP_V}};
  for (const auto& row : table) {
    const UcsBut* b = row.but->Obj();
    ASSERT_NE(b, nullptr) << row.label;
    EXPECT_STREQ(b->label.Text(), row.label);
    EXPECT_EQ(b->row, 2);
    EXPECT_EQ(b->col, row.col);
    EXPECT_EQ(b->type, 0) << "a toggle";
    // The buttons switch the option tags themselves, so a flip set here is the same one the panel
    // shows.
    EXPECT_EQ(b->tag.Obj(), QuadUVOptTag(row.flag));
  }
  auto* pan = static_cast<NumPanel*>(u.PanelM());
  ASSERT_EQ(pan->roots.count, 4);
  EXPECT_EQ(pan->roots.items[1]->cell.Obj(), u.Quad());
  std::unique_ptr<Cell> tool(Cell::CreateByKey(QuadTool::SKEY));
  EXPECT_NE(tool, nullptr);
}

TEST_F(QuadUVUtilTest, WhatEachCaseMapsAndWrites) {
  // OWN grows the grid on the object of the node passed to Modify, OTHER on a second node's
  // object, and GONE on that second object with its node destroyed before Modify runs.
  enum PickAt { OWN, OTHER, GONE };
  const struct {
    const char* what;
    PickAt pick;
    int optMode, flipU;
    const char* apply;  // "" no material
    bool writes;
  } table[] = {
      {"tiles of 0.5", OWN, 0, 0, "", true},
      {"corner to corner whatever the options' Mode", OWN, 1, 0, "", true},
      {"mirrored in U", OWN, 0, 1, "", true},
      {"an applied material makes new elements", OWN, 0, 0, "Tile", true},
      {"a pick on another node", OTHER, 0, 0, "", false},
      {"a pick whose node is gone", GONE, 0, 0, "", false},
  };
  PopupUvSize* size = TagValueAs<PopupUvSize>(UVUtilOptTag(UVUtilOpt::TAG_UV_SIZE));
  ASSERT_NE(size, nullptr);
  // Set once for all cases: the size is held by the options, so remaking the utility in the loop
  // leaves it alone.
  size->SetValDirt(RectToolSize::TAG_X, 0.5);
  size->SetValDirt(RectToolSize::TAG_Y, 0.5);
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    // A new utility for each case, so that no grid or material setting carries over from the one
    // before.
    util.reset(static_cast<QuadUVUtil*>(Cell::CreateByKey(QuadUVUtil::SKEY)));
    QuadUVUtil& u = *util;
    *QuadUVOptTag(QuadUVOpt::TAG_MODE)->IntM() = row.optMode;
    *QuadUVOptTag(QuadUVOpt::TAG_FLIP_U)->IntM() = row.flipU;
    // An empty name switches the material off; the name itself is set in either case.
    TagValueAs<BoolCell>(u, UVUtil::TAG_APPLY)->value = *row.apply != 0;
    TagValueAs<BMaterial>(u, UVUtil::TAG_APPLY_MAT)->value.SetString(row.apply);
    PatchStore store;
    GObj obj(store);
    Node node(*scene, &obj, 4);
    obj.node = *node.ThisSL();
    obj.Alloc(OBJ_ALLOC_POLYS);
    PatchStore elsewhere;
    GObj other(elsewhere);
    auto otherNode = std::make_unique<Node>(*scene, &other, 4);
    other.node = *otherNode->ThisSL();
    other.Alloc(OBJ_ALLOC_POLYS);
    Grid(row.pick == OWN ? obj : other);
    // Destroyed after the grid is grown and before Modify. The object stays alive, so the node is
    // the only thing missing.
    if (row.pick == GONE) otherNode.reset();
    u.Modify(node, 0, *scene);
    if (!row.writes) {
      EXPECT_TRUE(store.writes.empty());
      // A refused pick must not remove polygons either, or the node would lose them with nothing
      // put in their place.
      EXPECT_TRUE(store.removed.empty());
      continue;
    }
    ASSERT_EQ(store.writes.size(), 1u);
    ASSERT_EQ(store.writes[0].size(), 4u);
    EXPECT_EQ(store.removed.size(), 4u) << "the mapped polygons' sources go";
    for (const auto& w : store.writes[0]) {
      if (*row.apply) {
        // Element -1 marks a polygon that belongs to no existing element. The store then holds
        // "Wood" at 0 and the applied "Tile" at 1.
        EXPECT_EQ(w.elem, -1);
        ASSERT_EQ(store.mats.count, 2);
        EXPECT_EQ(w.mat, 1);
      }
      // U runs along the first side of the clicked square (down Z here), V along X; 0.5 tiles
      // over 2 give 0 to 4.
      for (size_t k = 0; k < w.corners.size(); ++k) {
        const V3 p = w.corners[k];
        // Corner (2, 0, 0) gives U = 4 - 0 = 4 and V = 4, and (0, 0, 2) gives (0, 0). Mirrored, U
        // becomes 4 - U, so the first corner moves to (0, 4) and V is unchanged.
        const double uu = 4 - 2 * p.z, vv = 2 * p.x;
        const Vec2<double> want(row.flipU ? 4 - uu : uu, vv);
        EXPECT_NEAR(w.uv[k].x, want.x, 1e-9) << p.x << ", " << p.z;
        EXPECT_NEAR(w.uv[k].y, want.y, 1e-9) << p.x << ", " << p.z;
      }
    }
  }
  *QuadUVOptTag(QuadUVOpt::TAG_MODE)->IntM() = 0;
  *QuadUVOptTag(QuadUVOpt::TAG_FLIP_U)->IntM() = 0;
}

class QuadUVUtilPanel : public OptionsFixture {};

TEST_F(QuadUVUtilPanel, TheQuadGroupAndItsConditions) {
  panelfix::DescribingPanel panel;
  s_PanGenHelper gen(panel);
  DescribeQuadUVUtilPanel(panel, gen);
  const int group = panel.Find("Quad UV", "group");
  ASSERT_GE(group, 0);
  // Find gives a negative index for a control that was never described.
  EXPECT_LT(panel.Find("Prefer", "bool"), 0) << "the material block without Prefer";
  std::vector<std::string> got;
  // Takes every call after the group's own, so the comparison fixes the order and also fails if
  // anything is added behind Flip V. A control without a label leaves a trailing space.
  for (size_t i = size_t(group) + 1; i < panel.calls.size(); ++i) got.push_back(panel.calls[i].kind + " " + panel.calls[i].label);
  EXPECT_EQ(got, (std::vector<std::string>{"popupcell ", "dbl Size U", "dbl Size V", "bool Stretch U", "bool Stretch V",
                                           "sep ", "enum Align UV", "bool Flip U", "bool Flip V"}));
  EXPECT_EQ(panel.calls[size_t(panel.Find("Align UV"))].items, (std::vector<std::string>{"Horizontal", "Vertical"}));
  panel.AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  // Stretching U makes its tile size meaningless, so Size U is enabled at 0 and disabled at 1,
  // while Size V stays enabled in both.
  for (int stretch = 0; stretch < 2; ++stretch) {
    *QuadUVOptTag(QuadUVOpt::TAG_STRETCH_U)->IntM() = stretch;
    EXPECT_EQ(panel.Enabled(size_t(panel.Find("Size U"))), stretch == 0);
    EXPECT_TRUE(panel.Enabled(size_t(panel.Find("Size V"))));
  }
  *QuadUVOptTag(QuadUVOpt::TAG_STRETCH_U)->IntM() = 0;
}

}  // namespace

}  // namespace quad_u_v_util_test
