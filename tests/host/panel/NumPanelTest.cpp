/*
 * Checks panels whose controls are bound to a tree of tagged cells. A TagPath names a cell by its
 * steps from a root; a panel holds a list of roots and resolves paths against them. A static panel
 * describes the controls, and a dynamic one clones them, binds them and adds hidden controls for
 * the leaves not shown. The tests also cover when controls are enabled, how panel events open and
 * close undo blocks or reach a control, what is streamed, and the class table.
 */
#include "host/panel/NumPanel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cells/Crc64.h"
#include "cells/ListCells.h"
#include "cells/ParamCells.h"
#include "cells/Synapser.h"
#include "cells/ValueCells.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/Util.h"
#include "document/Wrap.h"
#include "support/PanelBinding.h"
#include "support/StreamImage.h"
#include "tests/mesh/MeshFixtures.h"

namespace num_panel_test {

using namespace panelfix;

namespace {

// A root of a class of its own, registered under key with HCell as its parent.
class NamedRoot : public HCell {
 public:
  unsigned long long key;
  // Held by the root because CellName hands out a pointer into it, which is good only while the
  // root lives.
  std::string name;
  NamedRoot(unsigned long long k, std::string n) : key(k), name(std::move(n)) {
    Cell::RegisterCell(key, nullptr, &HCell::BaseCellSKeyStat);
  }
  // The key comes from the instance, not the class, so a test can pick a root that no path built
  // for another class will match.
  unsigned long long CellSKey() const override { return key; }
  const char* CellName() const override { return name.c_str(); }
};

// A path from a node of class key through the named tags (each step's value key taken from the
// live tree, as the descriptions take it from the static tag lists).
void PathTo(TagPath& path, HCell& root, std::vector<const char*> names) {
  HCell* node = &root;
  for (size_t k = 0; k < names.size(); ++k) {
    const int i = node->FindTag(names[k]);
    Tag* t = node->TagAt(i);
    // A name that is not found, or a tag without a value, gives value key 0.
    const unsigned long long vk = t && t->value.object ? t->value.object->CellSKey() : 0;
    path.AddItem(node->CellSKey(), i, vk, names[k]);
    // The last name may lead to a plain value, so the walk steps down only while names remain. An
    // earlier name has to exist and hold an HCell, because its value is cast without a check.
    if (k + 1 < names.size()) node = static_cast<HCell*>(t->value.object);
  }
}

TagPath* g_path = nullptr;  // the path the fill functions hand over
// The function is handed over by its address and carries no data of its own, so g_path has to be
// set before the panel calls it.
void FillFromTest(TagPath& p) { p.Copy(*g_path); }

class PanelBase : public PanelTables {};

TEST_F(PanelBase, UnresolvedPathsGiveOneSharedEmptyCell) {
  LwNumPanel panel;
  TagPath path;
  path.AddItem(IntCell::SKEY, 0, 0, "x");
  g_path = &path;
  // Three failures are compared: no roots at all, a root whose class differs from the path's first
  // step, and no fill function. They must give the very same cell, so a caller gets a reference in
  // each case.
  Cell& a = panel.TagPathToCell(&FillFromTest);
  HCell root;
  root.AddTag("A", new IntCell());
  panel.AddTagsRootPath(root, ROOT_PATH_DATA);
  Cell& b = panel.TagPathToCell(&FillFromTest);  // the first class matches no root
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.CellSKey(), Cell::SKEY);
  EXPECT_EQ(&panel.TagPathToCell(nullptr), &a);
}

TEST_F(PanelBase, FirstRootThatResolvesWinsAndNodesAnswerThemselves) {
  LwNumPanel panel;
  HCell first, second;
  for (HCell* r : {&first, &second}) {
    r->AddTag("A", new IntCell());
    HCell* sub = new HCell();
    sub->AddTag("C", new DblCell());
    r->AddTag("Sub", sub);
  }
  static_cast<IntCell*>(first.TagAt(0)->value.object)->value = 1;
  // Both roots have the same shape and class; the values 1 and 2 show which one a path was
  // resolved against.
  static_cast<IntCell*>(second.TagAt(0)->value.object)->value = 2;
  NamedRoot other(0x7e57000000000100ull, "Other");
  // Stands first in the list, but its class key differs from the path's first step, so the search
  // has to pass over it.
  panel.AddTagsRootPath(other, ROOT_PATH_SETTINGS);
  panel.AddTagsRootPath(first, ROOT_PATH_DATA);
  panel.AddTagsRootPath(second, ROOT_PATH_DATA);
  panel.AddTagsRootPath(first, ROOT_PATH_SETTINGS);  // again: nothing changes
  ASSERT_EQ(panel.roots.count, 3);
  // Adding first again with the other mode neither lengthens the list nor changes the mode it was
  // first added with.
  EXPECT_EQ(panel.roots.items[1]->mode, ROOT_PATH_DATA);

  TagPath toA;
  PathTo(toA, first, {"A"});
  g_path = &toA;
  Cell& a = panel.TagPathToCell(&FillFromTest);
  ASSERT_EQ(a.CellSKey(), IntCell::SKEY);
  EXPECT_EQ(static_cast<IntCell&>(a).value, 1);

  TagPath toSub;  // ends at the node itself: index -1 in the node reached
  PathTo(toSub, first, {"Sub"});
  toSub.AddItem(HCell::SKEY, -1, 0, "");
  g_path = &toSub;
  EXPECT_EQ(&panel.TagPathToCell(&FillFromTest), first.TagAt(1)->value.object);

  SSlave<HCell> node;
  Index index;
  // EvalPath takes the root as an argument, so the same path that TagPathToCell resolved in first
  // leads into second here.
  EXPECT_TRUE(panel.EvalPath(node, index, toA, second));
  EXPECT_EQ(node.Obj(), &second);
  EXPECT_EQ(index.value, 0);

  panel.Reset();
  EXPECT_EQ(panel.roots.count, 0);
}

// One layout, one table: [v0, G1 (keep clear), v1, row{v2}, G2 (keep set), v3, row{v4}].
TEST_F(PanelBase, EnableRuleOverPanelStatePlaceAndCondition) {
  TestPanel panel;
  bool cond = true;
  auto value = [&](HCell& level) {
    PanBoolControl* c = new PanBoolControl(0, TagPath(), "", ConditionWrapper());
    // The condition keeps the address of cond, so changing that one variable later switches the
    // condition of all seven checked controls.
    c->condition.object = new FixedCondition(&cond);
    level.ConnectAdd(c);
    return c;
  };
  auto group = [&](bool keep) {
    PanGroupControl* g = new PanGroupControl(0, TagPath(), keep, "", true);
    g->condition.object = new FixedCondition(&cond);
    panel.ConnectAdd(g);
    return g;
  };
  auto row = [&]() {
    PanHGroupControl* r = new PanHGroupControl();
    panel.ConnectAdd(r);
    return r;
  };
  NumPanelControl* v0 = value(panel);
  NumPanelControl* g1 = group(false);
  NumPanelControl* v1 = value(panel);
  PanHGroupControl* r1 = row();
  NumPanelControl* v2 = value(*r1);
  NumPanelControl* g2 = group(true);
  NumPanelControl* v3 = value(panel);
  PanHGroupControl* r2 = row();
  NumPanelControl* v4 = value(*r2);
  // This loop reaches the panel's direct children; v2 and v4 sit one level down, inside their
  // rows.
  for (int i = 0; i < panel.children.count; ++i) static_cast<NumPanelControl*>(panel.children.items[i])->SetPanel(panel);

  struct Case {
    const char* name;
    NumPanelControl* c;
    bool whileDisabled;  // with the condition true
  };
  // The nearest group before a control at the top level decides, and controls in a row go by the
  // group before the row. A group goes by its own keep flag, and a control with no group before it
  // counts as kept.
  const Case cases[] = {{"before any group", v0, true},   {"group, keep clear", g1, false},
                        {"after keep clear", v1, false},  {"row after keep clear", v2, false},
                        {"group, keep set", g2, true},    {"after keep set", v3, true},
                        {"row after keep set", v4, true}};
  for (bool enabled : {true, false})
    for (bool c : {true, false}) {
      // The condition has to hold in every case; the place matters only when the panel is
      // disabled. With cond true and the panel disabled, v1 after G1 is off while v0 and v3 are
      // on; with cond false all seven are off.
      panel.Enable(enabled);
      cond = c;
      for (const Case& k : cases)
        EXPECT_EQ(k.c->IsEnabled(), c && (enabled || k.whileDisabled))
            << k.name << (enabled ? ", panel enabled" : ", panel disabled") << ", condition " << c;
    }
}

TEST_F(PanelBase, EnableMarksEveryControlDirtyAndRefreshesAtOnce) {
  TestPanel panel;
  s_PanGenHelper gen(panel);
  panel.AddGroup(gen, TagPath(), false, "G", true);
  panel.AddBoolControl(gen, TagPath(), "B", ConditionWrapper());
  // Refreshing clears the dirty marks, so the marks found after Enable must come from Enable.
  panel.Refresh();
  for (int i = 0; i < panel.children.count; ++i) ASSERT_FALSE(panel.children.items[i]->IsDirty());
  auto* g = static_cast<TGroup*>(panel.children.items[0]);
  auto* b = static_cast<TBool*>(panel.children.items[1]);
  panel.Enable(false);
  EXPECT_TRUE(g->IsDirty());
  EXPECT_TRUE(b->IsDirty());
  // The new state is already shown although the control is still marked dirty: Enable does not
  // wait for the next refresh, nor does it clear the mark. The group was added with its keep flag
  // clear, so both controls go off with the panel.
  EXPECT_FALSE(g->shownEnabled);
  EXPECT_FALSE(b->shownEnabled);
  panel.Enable(true);
  EXPECT_TRUE(g->shownEnabled);
  EXPECT_TRUE(b->shownEnabled);
}

// A document object in a host node of a scene whose recorder counts; its panel under "Pan".
class PanelInScene : public PanelTables {
 protected:
  class CountingUndo : public BUndo {
   public:
    int begun = 0, ended = 0;
    std::string lastName, lastText;
    void Begin(Scene& s, const char* name, const char* text) override {
      ++begun;
      lastName = name;
      lastText = text;
      // The call is passed on to BUndo, so the count of active blocks stays real while the test
      // counts the calls.
      BUndo::Begin(s, name, text);
    }
    void End(Scene& s, const char* name, const char* text) override {
      ++ended;
      BUndo::End(s, name, text);
    }
  };
  class UndoScene : public LwScene {
   public:
    CountingUndo counting;
    // Both accessors return the same recorder, so code that takes the scene's undo through either
    // of them is counted.
    BUndo& UndoM() override { return counting; }
    const BUndo& UndoC() const override { return counting; }
  };
};

TEST_F(PanelInScene, EditEventsOpenAndCloseOneUndoBlock) {
  meshfix::FaceStore store;
  GObj obj(store);
  Tag* pan = obj.AddTag("Pan", NumPanel::Create());
  NumPanel& panel = *static_cast<NumPanel*>(pan->value.object);
  NumPanelEvent ev;
  ev.kind = 0;
  EXPECT_TRUE(panel.ProcessPanelEvent(ev));  // no node, no scene: nothing to open
  EXPECT_FALSE(panel.IsPanelParentWrap());
  EXPECT_EQ(panel.PanelParentWrapM(), nullptr);

  UndoScene scene;
  // Building the wrap is what ties the object to the scene; from here on the panel finds both,
  // without being told itself.
  LwWrap node(scene, obj);
  EXPECT_TRUE(panel.IsPanelParentWrap());
  EXPECT_EQ(panel.PanelParentWrapM(), &node);
  EXPECT_EQ(panel.SceneSL().Obj(), &scene);
  EXPECT_TRUE(panel.ProcessPanelEvent(ev));
  EXPECT_TRUE(panel.ProcessPanelEvent(ev));
  // Two events of kind 0 open a single block: the second finds one already open and still reports
  // success.
  EXPECT_EQ(scene.counting.begun, 1);
  EXPECT_EQ(scene.counting.lastName, "FEATURE DISABLED IN RELEASE!");
  EXPECT_EQ(scene.counting.lastText, "NumPanel::ProcessPanelEvent()");
  ev.kind = 3;
  EXPECT_TRUE(panel.ProcessPanelEvent(ev));
  EXPECT_TRUE(panel.ProcessPanelEvent(ev));
  // Kind 3 closes the block, and a second one finds nothing open, so ended stays at 1 and active
  // returns to 0.
  EXPECT_EQ(scene.counting.ended, 1);
  EXPECT_EQ(scene.counting.active, 0);
  ev.kind = 7;
  EXPECT_FALSE(panel.ProcessPanelEvent(ev));
}

TEST_F(PanelInScene, AUtilitysPanelReachesTheUtilitysScene) {
  class PanelUtil : public Util {
   public:
    void IniPanel() override {}
  } util;
  Tag* pan = util.AddTag("Pan", NumPanel::Create());
  NumPanel& panel = *static_cast<NumPanel*>(pan->value.object);
  EXPECT_EQ(panel.SceneSL().Obj(), nullptr) << "no scene set yet";
  UndoScene scene;
  SSlave<Scene> ref;
  ref = &scene;
  // The scene arrives after the panel was added, and the panel finds it all the same, so the scene
  // is looked up when asked for and not fixed when the tag is added.
  util.IniScene(ref);
  EXPECT_EQ(panel.SceneSL().Obj(), &scene);
  EXPECT_FALSE(panel.IsPanelParentWrap()) << "a utility has no wrap";
  NumPanelEvent ev;
  ev.kind = 0;
  EXPECT_TRUE(panel.ProcessPanelEvent(ev));
  // A scene is enough to open the undo block; the missing wrap does not prevent it.
  EXPECT_EQ(scene.counting.begun, 1);
}

TEST_F(PanelInScene, ValueEventsReachTheControlOfTheirItemId) {
  TestPanel panel;
  s_PanGenHelper gen(panel);
  panel.AddBoolControl(gen, TagPath(), "a", ConditionWrapper());
  panel.BeginHGroup(gen);
  panel.AddBoolControl(gen, TagPath(), "b", ConditionWrapper());
  panel.EndHGroup(gen);
  auto* a = static_cast<TBool*>(panel.children.items[0]);
  // The second child of the panel is the row made by BeginHGroup, and b is the row's first child.
  auto* b = static_cast<TBool*>(panel.children.items[1]->children.items[0]);
  a->firstItemId = 3;
  b->firstItemId = 7;
  NumPanelSwitch* sw = new NumPanelSwitch();
  panel.ConnectAdd(sw);
  TBool* hidden = new TBool();
  // This id does exist in the tree, but below a NumPanelSwitch, and the search has to leave such
  // controls out. Id 4 in the cases below belongs to no control at all.
  hidden->firstItemId = 9;
  sw->ConnectAdd(hidden);

  struct Case {
    int id;
    TBool* want;
  };
  for (Case k : {Case{3, a}, Case{7, b}, Case{9, nullptr}, Case{4, nullptr}})
    EXPECT_EQ(panel.FindControlByPanelItemId(k.id).Obj(), k.want) << k.id;
  NumPanelEvent ev;
  ev.kind = 2;
  ev.itemId = 7;
  EXPECT_TRUE(panel.ProcessPanelEvent(ev));
  EXPECT_EQ(b->events, 1);
  ev.itemId = 9;
  // An event for an id that is not found reports false, and the control under the switch is not
  // called.
  EXPECT_FALSE(panel.ProcessPanelEvent(ev));
  EXPECT_EQ(hidden->events, 0);
}

TEST_F(PanelBase, PanTagIsStreamedWithThePanelKeyAndNoBody) {
  HCell holder;
  holder.AddTag("Pan", NumPanel::Create());
  const char* version = "2018.310000";
  streamtest::Image img;
  // The name is written as its length 3 followed by three characters of 16 bits each.
  img.I(1).I(3).Put<int16_t>('P').Put<int16_t>('a').Put<int16_t>('n');
  img.Put<unsigned long long>(NumPanel::SKEY);
  // The size is 4 bytes for the length, 2 * 11 for the characters and 1 for the trailing byte, 27
  // in total; if a panel wrote data of its own, this number and the bytes after it would no longer
  // match.
  img.Put<unsigned long long>(4 + 2 * 11 + 1);  // the version text and the trailing byte only
  img.I(11);
  for (const char* c = version; *c; ++c) img.Put<int16_t>(*c);
  img.Put<unsigned char>(0);
  EXPECT_EQ(streamtest::ExportBytes(holder), img.b);

  HCell back;
  back.AddTag("Pan", NumPanel::Create());
  EXPECT_TRUE(streamtest::ImportBytes(back, img.b, img.b.size(), CELL_DATA_VERSION));
  const NumPanel& p = *static_cast<NumPanel*>(back.TagAt(0)->value.object);
  // Reading back leaves a panel as it was created: no controls, no roots, enabled.
  EXPECT_EQ(p.children.count, 0);
  EXPECT_EQ(p.roots.count, 0);
  EXPECT_TRUE(p.enabled);

  ObjPanel old;
  EXPECT_EQ(streamtest::ExportBytes(old), streamtest::Image().I(0).b);
  // The size given is 0, so the import has to succeed without needing a byte of the image.
  EXPECT_TRUE(streamtest::ImportBytes(old, img.b, 0));
}

TEST_F(PanelBase, ClassTableRowsOfTheFamily) {
  // What CreateByKey is expected to give: null, an object, or an object that is also the host's
  // own NumPanel.
  enum Made { NOTHING, INSTANCE, HOST_PANEL };
  struct Row {
    const char* name;
    unsigned long long key, base;
    Made made;
  };
  const unsigned long long H = HCell::SKEY, C = NumPanelControl::SKEY;
  const Row rows[] = {
      {"NumPanel", 0xa95b31570f770e6full, H, HOST_PANEL},
      {"NumPanelCase", 0x20828915becbd49dull, H, INSTANCE},
      {"NumPanelControl", 0x90eb56fb9b60f886ull, H, NOTHING},
      {"NumPanelSwitch", 0x12e4f03acc45c1a7ull, H, INSTANCE},
      {"ObjPanel", 0xfbd489079604352eull, H, INSTANCE},
      {"PanBoolControl", 0xd34cadf9d8fa442full, C, NOTHING},
      {"PanBtnControl", 0xe599dd434e8a3229ull, C, NOTHING},
      {"PanComboControl", 0xc9fcd54df26c02cull, C, NOTHING},
      {"PanDblControl", 0xfb83575486b15f63ull, C, NOTHING},
      {"PanEnumControl", 0xb41c7b54f90b4e9dull, C, NOTHING},
      {"PanGroupControl", 0x9b55c81ef5242f92ull, C, NOTHING},
      {"PanGxControl_RefreshMesh", 0x879ccb1f722b278full, Cell::SKEY, INSTANCE},
      {"PanHGroupControl", 0x70d0a306a3330c22ull, C, NOTHING},
      {"PanHiddenDataControl", 0x917a1898d3d30b4aull, C, NOTHING},
      {"PanIntControl", 0xe1b3f3b8af1e7544ull, C, NOTHING},
      {"PanIntVec2Control", 0xe85ed94cf8556e66ull, C, NOTHING},
      {"PanLibViewControl", 0x916e3a5f65bd8902ull, C, NOTHING},
      {"PanSeparatorControl", 0xb70db738f1404215ull, C, NOTHING},
      {"PanStaticTextControl", 0x1932c47c2c7a2507ull, C, NOTHING},
      {"PanStringControl", 0x30b8798eeb28531full, C, NOTHING},
  };
  for (const Row& r : rows) {
    // A class key is the Crc64 of the class name, so renaming a class would change its key and
    // with it the streamed data that refers to it.
    EXPECT_EQ(Crc64(r.name), r.key) << r.name;
    const s_CellDesc* d = Cell::FindCellDesc(r.key);
    ASSERT_NE(d, nullptr) << r.name;
    EXPECT_EQ(d->BaseCellSKeyStat(), r.base) << r.name;
    Cell* made = Cell::CreateByKey(r.key);
    EXPECT_EQ(made != nullptr, r.made != NOTHING) << r.name;
    if (made) {
      EXPECT_EQ(made->CellSKey(), r.key) << r.name;
      EXPECT_STREQ(made->CellName(), r.name);
    }
    if (made && r.made == HOST_PANEL) {
      EXPECT_FALSE(static_cast<NumPanel*>(made)->IsPlatfPanelActive());
    }
    // The created object belongs to the caller; for rows that give null, the delete does nothing.
    delete made;
  }
  // LwControl has a key formed from its name like the others, but no row in the class table.
  EXPECT_EQ(Cell::FindCellDesc(LwControl::SKEY), nullptr);
  EXPECT_EQ(Crc64("LwControl"), LwControl::SKEY);
}

TEST_F(PanelBase, HostPanelRealisesNothing) {
  TestPanel stat;
  s_PanGenHelper sg(stat);
  // Gives the static panel a control to clone, so that the count of 0 below shows that the host's
  // panel clones nothing either.
  stat.AddBoolControl(sg, TagPath(), "b", ConditionWrapper());
  LwNumPanel panel;
  HCell root;
  root.AddTag("A", new IntCell());
  panel.AddTagsRootPath(root, ROOT_PATH_DATA);
  s_PanGenHelper gen(panel);
  panel.AddGroup(gen, TagPath(), true, "G", true);
  panel.BeginHGroup(gen);
  panel.AddIntControl(gen, TagPath(), IntParamCell(1, 1, 100), "i", ConditionWrapper());
  panel.EndHGroup(gen);
  panel.AddHiddenDataControlDyn(gen, TagPath());
  panel.Ini_DynNumPan_from_StatNumPan(stat);
  panel.IniHiddenTags();  // the binding adds no control for the hidden path: none is bound
  EXPECT_EQ(panel.children.count, 0);
  EXPECT_FALSE(panel.IsPlatfPanelActive());
  // Accepts an arbitrary number as readily as the key of a real class.
  EXPECT_TRUE(panel.IsConnectable(0x1234));
  EXPECT_TRUE(panel.IsConnectable(IntCell::SKEY));
}

// A data root with a shown value, a node of leaves, a panel, a plain cell and preset files.
class PanelInit : public PanelTables {
 protected:
  std::unique_ptr<NamedRoot> root;
  // A second root whose one leaf, S, must not get a hidden control when it is added in settings
  // mode.
  HCell settings;
  bool cond = true;

  // The order of the tags matters to the tests, which reach them by index: A is 0, Sub 1, Pan 2, F
  // 3 and G 4.
  void MakeRoot(const std::string& name) {
    root = std::make_unique<NamedRoot>(0x7e57000000000200ull, name);
    root->AddTag("A", new IntCell());
    HCell* sub = new HCell();
    sub->AddTag("C", new DblCell());
    sub->AddTag("D", new StringCell());
    root->AddTag("Sub", sub);
    root->AddTag("Pan", NumPanel::Create());
    root->AddTag("F", new Cell());
    root->AddTag("G", new PFileContCell());
    settings.AddTag("S", new IntCell());
  }

  // Only the integer control has a path, so A is the one leaf that counts as shown; the other
  // controls stay unbound.
  void Describe(TestPanel& stat) {
    s_PanGenHelper gen(stat);
    TagPath toA;
    PathTo(toA, *root, {"A"});
    stat.AddGroup(gen, TagPath(), false, "G", true);
    stat.AddIntControl(gen, toA, IntParamCell(1, 1, 100), "a", ConditionWrapper(new FixedCondition(&cond)));
    stat.BeginHGroup(gen);
    stat.AddStaticTextControl(gen, "t", ConditionWrapper());
    stat.AddBoolControl(gen, TagPath(), "b", ConditionWrapper());
    stat.EndHGroup(gen);
  }

  std::string Key(unsigned long long k) {
    char buf[32];
    // Lower-case hex without leading zeros. A 64-bit key takes at most 16 digits, so with brackets
    // and the closing zero 19 of the 32 bytes are used.
    std::snprintf(buf, sizeof(buf), "(%llx)", k);
    return buf;
  }
};

TEST_F(PanelInit, DynamicPanelClonesTheStaticControlsWithTheirRows) {
  MakeRoot("Root");
  TestPanel stat, dyn;
  Describe(stat);
  dyn.AddTagsRootPath(*root, ROOT_PATH_DATA);
  dyn.Ini_DynNumPan_from_StatNumPan(stat);
  const unsigned long long want[] = {TGroup::SKEY, TInt::SKEY, TRow::SKEY};
  // At least three, because the clones come first and hidden controls for the unshown leaves
  // follow them.
  ASSERT_GE(dyn.children.count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dyn.children.items[i]->CellSKey(), want[i]) << i;
    EXPECT_NE(dyn.children.items[i], stat.children.items[i]);
    EXPECT_EQ(static_cast<NumPanelControl*>(dyn.children.items[i])->panel.Obj(), &dyn);
  }
  const HCell& row = *dyn.children.items[2];
  ASSERT_EQ(row.children.count, 2);
  EXPECT_EQ(row.children.items[0]->CellSKey(), TText::SKEY);
  EXPECT_EQ(static_cast<NumPanelControl*>(row.children.items[1])->panel.Obj(), &dyn);

  // The clone keeps the limits and a condition of its own, and is bound to "A".
  auto* a = static_cast<TInt*>(dyn.children.items[1]);
  EXPECT_EQ(a->min, 1);
  EXPECT_EQ(a->max, 100);
  ASSERT_NE(a->condition.object, nullptr);
  // A condition shared by both panels would tie the clone to the static panel's lifetime.
  EXPECT_NE(a->condition.object, static_cast<TInt*>(stat.children.items[1])->condition.object);
  // The new cell holds 0, below the minimum of 1, so reading through the control gives 1 and also
  // writes 1 into the root, as the next check shows.
  EXPECT_EQ(a->ValueFromData(), 1);  // 0 stored: repaired through the bound tag
  EXPECT_EQ(static_cast<IntCell*>(root->TagAt(0)->value.object)->value, 1);
}

TEST_F(PanelInit, EveryUnshownLeafOfADataRootGetsOneHiddenControl) {
  MakeRoot("Root");
  TestPanel stat, dyn;
  Describe(stat);
  dyn.AddTagsRootPath(*root, ROOT_PATH_DATA);
  dyn.AddTagsRootPath(settings, ROOT_PATH_SETTINGS);
  dyn.Ini_DynNumPan_from_StatNumPan(stat);
  const std::string r = "Root" + Key(root->key);
  const std::string sub = r + "->Sub" + Key(HCell::SKEY);
  // The order is that of the tree, with the leaves of Sub before F and G. A is missing because it
  // is shown, Pan because it is a panel, and S because its root was added in settings mode.
  const std::vector<std::string> want = {sub + "->C" + Key(DblCell::SKEY), sub + "->D" + Key(StringCell::SKEY),
                                         r + "->F" + Key(Cell::SKEY), r + "->G" + Key(PFileContCell::SKEY)};
  EXPECT_EQ(dyn.hiddenTexts, want);
  EXPECT_EQ(dyn.platfCalls, 1);
  ASSERT_EQ(dyn.children.count, 3 + 4);

  // Bound: every hidden control is linked from its tag; only real values are held.
  HCell& subNode = *static_cast<HCell*>(root->TagAt(1)->value.object);
  // Same order as the hidden controls; index 2 is left out because it is Pan.
  const Tag* leaves[] = {subNode.TagAt(0), subNode.TagAt(1), root->TagAt(3), root->TagAt(4)};
  for (int k = 0; k < 4; ++k) {
    auto* h = static_cast<THidden*>(dyn.children.items[3 + k]);
    EXPECT_EQ(h->panel.Obj(), &dyn);
    SSlave<Cell> me;
    me = h;
    ASSERT_NE(leaves[k]->connections.object, nullptr) << k;
    EXPECT_TRUE(leaves[k]->connections.object->Find(me)) << k;
    // C and D hold real values, so their controls keep the tag. F and G are linked from their tags
    // as well, but the control's own tag stays empty.
    EXPECT_EQ(h->tag.Obj(), k < 2 ? leaves[k] : nullptr) << k;
  }

  // Shown now: a second collection adds nothing.
  dyn.hiddenTexts.clear();
  // The hidden controls from the first run now count as showing their leaves.
  dyn.IniHiddenTags();
  EXPECT_TRUE(dyn.hiddenTexts.empty());
  EXPECT_EQ(dyn.children.count, 7);
}

TEST_F(PanelInit, HiddenPathTextsAreCutAtTheRootAndBelow) {
  const std::string name(200, 'n');
  MakeRoot(name);
  TestPanel dyn;
  dyn.AddTagsRootPath(*root, ROOT_PATH_DATA);
  dyn.IniHiddenTags();
  // No static panel was described here, so A joins C, D, F and G.
  ASSERT_EQ(dyn.hiddenTexts.size(), 5u);  // "A" is not shown here
  // For a leaf directly under the root the whole text is cut to 128 characters, and the 200-letter
  // name alone fills them, so neither the key nor the leaf's name appears.
  EXPECT_EQ(dyn.hiddenTexts[0], name.substr(0, 128));
  // Below Sub, the text up to the node is cut first and the leaf's part is added afterwards, so
  // the name and key of C survive although those of Sub are lost.
  EXPECT_EQ(dyn.hiddenTexts[1], name.substr(0, 128) + "->C" + Key(DblCell::SKEY));
}

}  // namespace

}  // namespace num_panel_test
