// Utilities: the scene reference, the clone lists, the node to act on and the options' mode.
#include "document/Util.h"

#include <gtest/gtest.h>

#include "DocFixtures.h"
#include "cells/Tag.h"
#include "document/Wrap.h"
#include "geometry/pick/GeomPick.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "tests/mesh/MeshFixtures.h"
#include "view/Ucs.h"

namespace util_test {

using namespace doctest;

namespace {

using V3 = Vec3<double>;

// A utility with a construction tool whose tool question is counted.
class TestUtil : public Util {
 public:
  // A null tool makes IsTool answer false, so clearing this pointer is how a test takes the tool
  // away.
  CsTool* tool = nullptr;
  // Mutable because IsTool is const yet has to count its calls.
  mutable int asked = 0;
  void IniPanel() override {}
  // The comma operator raises the count first and then yields the answer, so calls that answer
  // false are counted too.
  bool IsTool() const override { return ++asked, tool != nullptr; }
  const BTool* Tool() const override { return tool; }
  BTool* ToolM() override { return tool; }
};

// Gives each test a fresh options set, a scene, one triangle object with its node, and a utility
// whose tool has that triangle picked.
class UtilTest : public Tables {
 protected:
  void SetUp() override {
    Tables::SetUp();
    StartupOptions();
    scene = new LwScene();
    obj = new GObj(store);
    int q[3];
    // The expression i == 2 lifts the last point by one, giving (0,0,0), (1,0,0) and (2,1,0), a
    // triangle that is not degenerate.
    for (int i = 0; i < 3; ++i) q[i] = obj->polys.pnts.AddNewPoint(V3(i, i == 2, 0), 4);
    obj->polys.AddPol(q, 3, 1);
    node = new LwWrap(*scene, *obj);
    util.tool = &tool;
    util.scene = scene;
    // The pick names polygon 0 of obj, which is why ActiveWrap can later lead back to node.
    tool.WorkUcs()->SetObjPick(*obj, PolPick<double>(0, V3(0.5, 0.2, 0)));
  }
  // Undoes SetUp backwards: the node goes before the object and the scene it was built on, and the
  // options go before the base tables.
  void TearDown() override {
    util.tool = nullptr;
    delete node;
    delete obj;
    delete scene;
    ShutdownOptions();
    Tables::TearDown();
  }
  // Writes straight into the global options, so the new mode counts from the next question on,
  // without telling the utility.
  void SetUcsMode(int m) { g_opt.object->Snap()->TagAt(SnapOpt::TAG_MODE)->IntM()[0] = m; }

  meshfix::FaceStore store;
  LwScene* scene = nullptr;
  GObj* obj = nullptr;
  LwWrap* node = nullptr;
  CsTool tool;
  TestUtil util;
};

TEST_F(UtilTest, KeysAndFactory) {
  EXPECT_EQ(util.CellSKey(), 0xd1edf351e03028f6ull);
  EXPECT_EQ(util.BaseCellSKey(), Choice::SKEY);
  EXPECT_STREQ(util.CellName(), "Util");
  EXPECT_EQ(Util::Create(), nullptr);
  EXPECT_EQ(util.tags.count, 1) << "SetSuggest only";
}

TEST_F(UtilTest, CloneListsFollowTheCount) {
  util.clones.AddEmpty(1);
  util.RefreshWrapClones(*node, 0, 2, *scene);
  Container<SSlave<Wrap> >& list = *util.clones.items[0];
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.items[0]->Obj(), nullptr) << "host nodes give no clones";
  // Keeping the address of the first reference shows whether the second refresh rebuilds the list
  // or leaves it alone.
  SSlave<Wrap>* first = list.items[0];
  util.RefreshWrapClones(*node, 0, 2, *scene);
  EXPECT_EQ(list.items[0], first) << "the current count changes nothing";
  // A count of -1 empties list 0, but the list itself stays in clones, as the count of 1 below
  // shows.
  util.RefreshWrapClones(*node, 0, -1, *scene);
  EXPECT_EQ(list.count, 0);
  util.RefreshWrapClones(*node, 5, 3, *scene);  // no such list: nothing
  EXPECT_EQ(util.clones.count, 1);
  util.Reset();
  EXPECT_EQ(util.clones.count, 0);
}

TEST_F(UtilTest, ActiveWrapIsThePickedPolygonsNodeWithoutSelection) {
  SetUcsMode(0);
  util.asked = 0;
  EXPECT_FALSE(util.IsUcsPol());
  EXPECT_EQ(util.asked, 0) << "the mode off does not ask the tool";
  EXPECT_EQ(util.ActiveWrap().Obj(), nullptr);

  SetUcsMode(1);
  EXPECT_TRUE(util.IsUcsPol());
  EXPECT_EQ(util.ActiveWrap().Obj(), node);
  SetUcsMode(2);
  EXPECT_EQ(util.ActiveWrap().Obj(), node);

  // This is a reference to the slot inside selNodes, so it must not be used after the Reset below.
  SSlave<Wrap>& sel = scene->selNodes.AddEmptyM(1);
  sel = node;
  EXPECT_EQ(util.ActiveWrap().Obj(), nullptr) << "a selected node wins";
  scene->selNodes.Reset();

  // The mode is still 2 here, so the refusal comes from the missing picked object and not from the
  // option.
  tool.WorkUcs()->pick.ResetObj();
  EXPECT_FALSE(util.IsUcsPol());
  EXPECT_EQ(util.ActiveWrap().Obj(), nullptr);
  util.tool = nullptr;
  EXPECT_FALSE(util.IsUcsPol());
}

TEST_F(UtilTest, SceneAndModeFromTheOptions) {
  SSlave<Scene> same;
  same = scene;
  util.IniScene(same);
  EXPECT_EQ(util.scene.Obj(), scene);
  // This utility has neither scene nor tool at first; IniScene supplies the scene, and without a
  // tool ActiveWrap still finds nothing.
  TestUtil fresh;
  EXPECT_EQ(fresh.scene.Obj(), nullptr);
  fresh.IniScene(same);
  EXPECT_EQ(fresh.scene.Obj(), scene);
  EXPECT_EQ(fresh.ActiveWrap().Obj(), nullptr);

  int scratch = 0;
  // The tag is looked up by name and written directly, so the second check proves that UtilMode
  // reads the option at each call and keeps no copy.
  Tag* mode = g_opt.object->TagAt(Opt::StatTagFind910("UtilMode", scratch));
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(util.UtilMode().value, 0);
  *mode->IntM() = 1;
  EXPECT_EQ(util.UtilMode().value, 1);
}

}  // namespace

}  // namespace util_test
