// The cut utilities made by class key: their tags, tools and buttons, the knife's curves, the
// showing and forcing of the modes by the shape of the cut, the panel rows and their conditions,
// and the cut of stub scene nodes.
#include "tools/edit/CutUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "cells/ValueCells.h"
#include "document/LwScene.h"
#include "geometry/curves/Curs.h"
#include "host/LwGlobal.h"
#include "host/LwSysIO.h"
#include "memhost/Host.h"
#include "options/Opt.h"
#include "support/DescribingPanel.h"
#include "tests/document/DocFixtures.h"
#include "tests/mesh/MeshFixtures.h"
#include "tests/tools/framework/GroundClicks.h"
#include "tools/edit/CutUtilOpt.h"
#include "tools/framework/PointTool.h"
#include "tools/framework/VectorTool.h"
#include "view/Buttons.h"
#include "view/Hnd.h"
#include "view/Ucs.h"

namespace cut_util_test {

using V3 = Vec3<double>;
using panelfix::DescribingPanel;

CSys<double> Frame(const V3& o) { return CSys<double>{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), o}; }

class Node : public doctest::PlainWrap {
 public:
  CSys<double> cs = Frame(V3(0, 0, 0));
  Node(Scene& s, GObj* o, int k) : PlainWrap(s, o) { kind = k; }
  CSys<double> GetPlatfObjCSys() const override { return cs; }
  void SetPlatfObjCSys(const CSys<double>& c, bool) override { cs = c; }
};

class CutUtilTest : public GroundClicks {
 protected:
  memhost::Host host;
  LwGlobalFunc old = nullptr;
  void SetUp() override {
    GroundClicks::SetUp();
    old = globalm;
    globalm = &memhost::Host::Global;
  }
  void TearDown() override {
    sys.ResetObj();
    globalm = old;
    GroundClicks::TearDown();
    EXPECT_EQ(host.Failures(), "");
  }
  template <class U>
  static std::unique_ptr<U> Make() {
    Cell* c = Cell::CreateByKey(U::SKEY);
    EXPECT_NE(c, nullptr);
    return std::unique_ptr<U>(static_cast<U*>(c));
  }
  static void SetCut(int tag, int v) { *CutOptTag(tag)->IntM() = v; }
  static int CutInt(int tag) { return CutOptTag(tag)->Int(); }
  static void SetBlades(int on, int count, double dist) {
    SetCut(CutUtilOpt::TAG_KNIFE_BLADES, on);
    SetCut(CutUtilOpt::TAG_KNIFE_BLADE_COUNT, count);
    static_cast<DblCell*>(CutOptTag(CutUtilOpt::TAG_KNIFE_BLADE_DIST)->value.object)->value = dist;
  }
  // The knife from p to q on a work plane of normal k.
  void Knife(KnifeUtil& u, const V3& p, const V3& q, const V3& k) {
    auto* t = static_cast<VectorTool*>(u.ToolM());
    At(V3(0, 0, 0));
    ASSERT_EQ(t->MouseDown(e, *scene), 7);
    t->MouseUp(e, *scene);
    At(V3(1, 0, 0));
    t->MouseDown(e, *scene);
    t->MouseMove(e, *scene);
    t->MouseUp(e, *scene);
    ASSERT_TRUE(t->dirHnd.object);
    t->pivotHnd.object->pos = p;
    t->dirHnd.object->pos = q;
    CSys<double> plane = Frame(V3(0, 0, 0));
    plane.K = k;
    t->WorkUcs()->cs = plane;
  }
  size_t ErrorBoxes() const {
    size_t n = 0;
    for (const auto& m : host.messages)
      if (m.kind == "error") ++n;
    return n;
  }
};

// ---------------------------------------------------------------- the class table and buttons

TEST_F(CutUtilTest, EachMemberIsMadeByItsKeyWithItsToolNoteAndRoots) {
  const struct {
    unsigned long long key;
    const char* name;
    const char* toolTag;
    unsigned long long toolKey;
    const char* note;
    int roots;
  } table[] = {
      {KnifeUtil::SKEY, "KnifeUtil", "VecT", VectorTool::SKEY, "Knife", 4},
      {PointCutUtil::SKEY, "PointCutUtil", "PointT", PointTool::SKEY, nullptr, 2},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<Cell> c(Cell::CreateByKey(row.key));
    ASSERT_NE(c, nullptr);
    auto* u = static_cast<CutUtil*>(c.get());
    EXPECT_STREQ(u->CellName(), row.name);
    EXPECT_EQ(u->BaseCellSKey(), CutUtil::SKEY);
    ASSERT_EQ(u->tags.count, 3);
    const char* names[] = {"SetSuggest", row.toolTag, "Pan"};
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(u->TagAt(i)->name.Text(), names[i]);
    ASSERT_NE(u->ToolM(), nullptr);
    EXPECT_EQ(u->ToolM()->CellSKey(), row.toolKey);
    if (row.note) {
      EXPECT_STREQ(u->StartNote(), row.note);
    } else {
      EXPECT_EQ(u->StartNote(), nullptr);
    }
    EXPECT_EQ(u->UtilMode().value, 1);
    auto* pan = static_cast<NumPanel*>(u->PanelM());
    ASSERT_NE(pan, nullptr);
    ASSERT_EQ(pan->roots.count, row.roots);
    EXPECT_EQ(pan->roots.items[0]->cell.Obj(), u);
    EXPECT_EQ(pan->roots.items[row.roots - 1]->cell.Obj(), g_opt.object);
    u->AllocTags();
    EXPECT_EQ(u->tags.count, 3) << "nothing added twice";
  }
  EXPECT_EQ(Cell::CreateByKey(CutUtil::SKEY), nullptr) << "the base is not creatable";
  std::unique_ptr<KnifeUtil> knife = Make<KnifeUtil>();
  EXPECT_EQ(knife->ToolM()->TagAt(VectorTool::TAG_MODE)->Int(), 4);
}

TEST_F(CutUtilTest, IniUtilAddsTheFiveModeButtonsOnce) {
  std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
  // Before the buttons exist the option steps still run.
  SetCut(CutUtilOpt::TAG_SLC_TYPE, 0);
  u->Dirty();
  u->Refresh();
  EXPECT_EQ(CutInt(CutUtilOpt::TAG_SLC_TYPE), 1);

  u->IniUtil();
  u->IniUtil();
  const struct {
    const char* name;
    int tag, choice, col, row;
  } table[] = {
      {"Slc", CutUtilOpt::TAG_CUT_MODE, 0, 1, 2}, {"Sub", CutUtilOpt::TAG_CUT_MODE, 1, 2, 2},
      {"Int", CutUtilOpt::TAG_CUT_MODE, 2, 3, 2}, {"2D", CutUtilOpt::TAG_SLC_TYPE, 0, 2, 0},
      {"3D", CutUtilOpt::TAG_SLC_TYPE, 1, 3, 0},
  };
  for (int i = 0; i < CutUtil::BUT_COUNT; ++i) {
    auto* b = static_cast<ChoiceBut*>(u->buts[i].Obj());
    ASSERT_NE(b, nullptr) << table[i].name;
    EXPECT_STREQ(b->name.Text(), table[i].name);
    EXPECT_EQ(b->tag.Obj(), CutOptTag(table[i].tag)) << table[i].name;
    EXPECT_EQ(b->choice, table[i].choice) << table[i].name;
    EXPECT_EQ(b->cell.min, Vec2<int>(table[i].col, table[i].row)) << table[i].name;
  }
}

// ---------------------------------------------------------------- the knife's curves

TEST_F(CutUtilTest, KnifeGivesItsLineThenTheBladePairsNearestFirst) {
  const struct {
    const char* what;
    int on, count;
    V3 normal;
    std::vector<double> xs;
  } table[] = {
      {"two pairs", 1, 2, V3(0, 0, 1), {0, 0.5, -0.5, 1, -1}},
      {"blades off", 0, 2, V3(0, 0, 1), {0}},
      {"no blade counted", 1, 0, V3(0, 0, 1), {0}},
      {"along the normal", 1, 2, V3(0, 1, 0), {0}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
    Knife(*u, V3(0, 0, 0), V3(0, 10, 0), row.normal);
    SetBlades(row.on, row.count, 0.5);
    Curs curves;
    ASSERT_TRUE(u->CalcCutCurs(curves));
    if (row.normal.y != 0) {
      // Every blade lies on the knife line; coinciding lines are still added.
      EXPECT_EQ(curves.curves.count, 5);
      for (int i = 0; i < curves.points->pnts.count; ++i) EXPECT_EQ(curves.points->Pos(i).x, 0);
      continue;
    }
    ASSERT_EQ(curves.curves.count, int(row.xs.size()));
    for (size_t i = 0; i < row.xs.size(); ++i) {
      const V3 a = curves.points->Pos(int(2 * i)), b = curves.points->Pos(int(2 * i + 1));
      EXPECT_DOUBLE_EQ(a.x, row.xs[i]) << i;
      EXPECT_EQ(a.y, 0);
      EXPECT_EQ(b.y, 10);
      EXPECT_DOUBLE_EQ(b.x, row.xs[i]) << i;
    }
  }
  std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
  Curs curves;
  EXPECT_FALSE(u->CalcCutCurs(curves)) << "no second point";
  std::unique_ptr<PointCutUtil> point = Make<PointCutUtil>();
  EXPECT_FALSE(point->CalcCutCurs(curves));
  EXPECT_EQ(curves.curves.count, 0);
}

// ---------------------------------------------------------------- the modes

TEST_F(CutUtilTest, RefreshHidesWhatAnOpenCutCannotDoAndKeepsTheCutMode) {
  std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
  u->IniUtil();
  SetCut(CutUtilOpt::TAG_CUT_MODE, 1);
  SetCut(CutUtilOpt::TAG_SLC_TYPE, 0);
  CutOptTag(CutUtilOpt::TAG_CUT_MODE)->flags &= ~Tag::FLAG_DIRTY;
  u->Dirty();
  u->Refresh();
  EXPECT_EQ(CutInt(CutUtilOpt::TAG_CUT_MODE), 1) << "kept until the cut";
  EXPECT_TRUE(CutOptTag(CutUtilOpt::TAG_CUT_MODE)->IsDirty());
  EXPECT_EQ(CutInt(CutUtilOpt::TAG_SLC_TYPE), 1) << "flat without a picked polygon: 3D";
  for (int i : {CutUtil::BUT_SUB, CutUtil::BUT_INT, CutUtil::BUT_2D, CutUtil::BUT_3D})
    EXPECT_FALSE(u->buts[i]->visible) << i;
  EXPECT_TRUE(u->buts[CutUtil::BUT_SLC]->visible);

  // Not marked changed: nothing is looked at.
  SetCut(CutUtilOpt::TAG_SLC_TYPE, 0);
  u->Refresh();
  EXPECT_EQ(CutInt(CutUtilOpt::TAG_SLC_TYPE), 0);
}

// ---------------------------------------------------------------- the descriptions

std::string Step(const char* name, unsigned long long key) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "(%llx)", key);
  return name + std::string(buf);
}

TEST_F(CutUtilTest, PanelRowsInOrderWithTheirConditions) {
  const std::string cut = Step("Opt", Opt::SKEY) + "->" + Step("Cut", CutUtilOpt::SKEY) + "->";
  const std::vector<std::string> section = {"group Cutting ", "enum Cut Mode " + cut + "CutMode",
                                            "enum Slice Mode " + cut + "SlcType", "int Curve Division " + cut + "CurDiv"};
  std::vector<std::string> knife = section;
  for (const char* r : {"sep  ", "bool Side Blades ", "int Count ", "dbl Distance "}) knife.push_back(r);
  const struct {
    void (*describe)(NumPanel&, s_PanGenHelper&);
    std::vector<std::string> rows;
  } table[] = {{&DescribeKnifeUtilPanel, knife}, {&DescribePointCutUtilPanel, section}};
  for (const auto& row : table) {
    DescribingPanel snapOnly;
    s_PanGenHelper g0(snapOnly);
    Ucs::AddSnapPanel(snapOnly, g0, true, true);
    DescribingPanel panel;
    s_PanGenHelper gen(panel);
    row.describe(panel, gen);
    ASSERT_EQ(panel.calls.size(), snapOnly.calls.size() + row.rows.size());
    for (size_t i = 0; i < row.rows.size(); ++i) {
      const auto& c = panel.calls[snapOnly.calls.size() + i];
      const std::string got = c.kind + " " + c.label + " " + c.path;
      EXPECT_EQ(got.rfind(row.rows[i], 0), 0u) << got << "\n  wanted " << row.rows[i];
    }
  }
  DescribingPanel panel;
  s_PanGenHelper gen(panel);
  DescribeKnifeUtilPanel(panel, gen);
  EXPECT_EQ(panel.calls[size_t(panel.Find("Cut Mode"))].items, (std::vector<std::string>{"Slice", "Sub", "Int"}));
  EXPECT_EQ(panel.calls[size_t(panel.Find("Slice Mode"))].items, (std::vector<std::string>{"2D", "3D"}));
  const auto& div = panel.calls[size_t(panel.Find("Curve Division"))];
  EXPECT_EQ(div.min, 1);
  EXPECT_EQ(div.max, INT_MAX);
  const auto& dist = panel.calls[size_t(panel.Find("Distance"))];
  EXPECT_EQ(dist.unit, 1);
  EXPECT_EQ(dist.max, DBL_MAX);

  // The conditions against the roots of a knife: linear, no picked polygon, blades by the option.
  std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
  panel.AddTagsRootPath(*u, ROOT_PATH_DATA);
  panel.AddTagsRootPath(*static_cast<CsTool*>(u->ToolM())->WorkUcs(), ROOT_PATH_DATA);
  panel.AddTagsRootPath(*g_opt.object, ROOT_PATH_SETTINGS);
  SetCut(CutUtilOpt::TAG_CUT_MODE, 0);
  EXPECT_FALSE(panel.Enabled(size_t(panel.Find("Slice Mode")))) << "no picked polygon";
  EXPECT_FALSE(panel.Enabled(size_t(panel.Find("Curve Division")))) << "straight lines";
  for (int on : {0, 1}) {
    SetCut(CutUtilOpt::TAG_KNIFE_BLADES, on);
    EXPECT_EQ(panel.Enabled(size_t(panel.Find("Count"))), on == 1);
    EXPECT_EQ(panel.Enabled(size_t(panel.Find("Distance"))), on == 1);
  }
}

// ---------------------------------------------------------------- the cut

TEST_F(CutUtilTest, ANodeThatIsNoMeshShowsTheBoxOncePerChoice) {
  std::unique_ptr<PointCutUtil> u = Make<PointCutUtil>();
  Node node(*scene, nullptr, 3);
  u->Modify(node, 0, *scene);
  u->Modify(node, 1, *scene);
  ASSERT_EQ(ErrorBoxes(), 1u);
  EXPECT_EQ(host.messages.back().line1, std::string("Mesh is not editable!"));
  EXPECT_EQ(host.messages.back().line2, std::string("Cut tools works only with Editable Mesh or Kelbo Objects!"));
  scene->BeginChoice(0, SSlave<Choice>());
  u->Modify(node, 0, *scene);
  EXPECT_EQ(ErrorBoxes(), 2u);
}

// A closed unit box, its faces looking out.
void UnitBox(meshfix::RecordingStore& s) {
  for (int i = 0; i < 8; ++i) s.inPnts.Add(V3(i & 1, (i >> 1) & 1, (i >> 2) & 1), 8);
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    DynamicArray<int>& e = s.inElems.AddEmptyM(4);
    for (int id : f) e.Add(id, 4);
  }
  for (int p = 0; p < s.inPnts.count; ++p) s.pntElems.AddEmpty(16);
  for (int e = 0; e < s.inElems.count; ++e)
    for (int k = 0; k < s.inElems.items[e]->count; ++k) s.pntElems.items[s.inElems.items[e]->items[k]]->Add(e, 4);
}

size_t PolsWritten(const meshfix::RecordingStore& s) {
  size_t n = 0;
  for (const auto& call : s.polWrites) n += call.size();
  return n;
}

TEST_F(CutUtilTest, TheKnifeSlicesABoxAndAnOpenCutFallsBackToASlice) {
  const struct {
    const char* what;
    int mode, slc;
    double y;
    size_t writes;  // the slice writes the cut volume as one set, the primitive's writer one per piece
  } table[] = {{"2D slice on the top face", 0, 0, 1, 1},
               {"3D slice", 0, 1, 0.5, 2},
               {"subtract asked of an open cut", 1, 0, 0.5, 2}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.what);
    meshfix::RecordingStore store;
    UnitBox(store);
    GObj obj(store);
    Node node(*scene, &obj, 4);
    std::unique_ptr<KnifeUtil> u = Make<KnifeUtil>();
    Knife(*u, V3(0.5, row.y, -1), V3(0.5, row.y, 2), V3(0, 1, 0));
    SetBlades(0, 0, 0);
    SetCut(CutUtilOpt::TAG_CUT_MODE, row.mode);
    SetCut(CutUtilOpt::TAG_SLC_TYPE, row.slc);
    u->Modify(node, 0, *scene);
    EXPECT_EQ(CutInt(CutUtilOpt::TAG_CUT_MODE), 0);
    EXPECT_GT(PolsWritten(store), 0u) << "the box is cut";
    EXPECT_EQ(store.polWrites.size(), row.writes);
    EXPECT_EQ(ErrorBoxes(), 0u);
  }
  // The point utility opens and closes an edit and changes nothing.
  meshfix::RecordingStore store;
  UnitBox(store);
  GObj obj(store);
  Node node(*scene, &obj, 4);
  std::unique_ptr<PointCutUtil> u = Make<PointCutUtil>();
  u->Modify(node, 0, *scene);
  EXPECT_EQ(PolsWritten(store), 0u);
  EXPECT_TRUE(store.removed.empty());
  EXPECT_EQ(ErrorBoxes(), 0u);
}

}  // namespace cut_util_test
