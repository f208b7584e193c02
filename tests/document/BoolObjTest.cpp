/*
 * Exercises the boolean object, its options cell and its mode cell. The mode lives in a BoolOpt
 * node that exists once in the global options tree and once in each object; IniObj brings the
 * global value into an object, and a focused object can send its own value back. The cases follow
 * that path, then check how the mode decides which parents are acceptable, how a mouse press may
 * switch it off, and what the panel asks for. Class tables and options are started for each test.
 */
#include "document/BoolObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DocFixtures.h"
#include "cells/Crc64.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/ValueCells.h"
#include "foundation/stream/MemBlock.h"
#include "host/panel/NumPanel.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "tests/mesh/MeshFixtures.h"
#include "view/Focus.h"

namespace bool_obj_test {

using namespace doctest;

namespace {

class BoolObjTest : public Tables {
 protected:
  void SetUp() override {
    // The options are built from cells, so the class tables come up first and go down last.
    Tables::SetUp();
    StartupOptions();
  }
  void TearDown() override {
    ShutdownOptions();
    Tables::TearDown();
  }
  static void SetMode(BoolObjOpt& o, int m) { *o.TagAt(BoolObjOpt::TAG_BOOL_MODE)->IntM() = m; }
  // Returns the live node of the global options tree, not a copy, so a change made through it is
  // seen by objects initialised afterwards. The lookup result is used without a check, so the tag
  // must exist.
  static BoolObjOpt& GlobalBoolOpt() {
    int scratch = 0;
    return *static_cast<BoolObjOpt*>(g_opt.object->TagAt(Opt::StatTagFind910("BoolOpt", scratch))->value.object);
  }
};

// A boolean object whose construction tool gives a fixed answer to a press.
class AnswerTool : public CsTool {
 public:
  int answer = 0;
  int MouseDown(BEvent&, Scene&) override { return answer; }
};

// The three tool methods are replaced together, so that the object reports a tool and hands out
// the same one for reading and for changing.
class ToolBoolObj : public BoolObj {
 public:
  using BoolObj::BoolObj;
  AnswerTool tool;
  bool IsTool() const override { return true; }
  const BTool* Tool() const override { return &tool; }
  BTool* ToolM() override { return &tool; }
};

TEST_F(BoolObjTest, CellsKeysAndDefaults) {
  EXPECT_EQ(ec_BoolMode::SKEY, Crc64("ec_BoolMode"));
  EXPECT_EQ(BoolObjOpt::SKEY, Crc64("BoolObjOpt"));
  EXPECT_EQ(BoolObj::SKEY, Crc64("BoolObj"));
  std::unique_ptr<Cell> byKey(Cell::CreateByKey(ec_BoolMode::SKEY));
  ASSERT_NE(byKey, nullptr);
  // Made by key the mode is -1, which is none of the four choices, while direct construction gives
  // 0. Code that creates the cell by key has to set it.
  EXPECT_EQ(static_cast<ec_BoolMode*>(byKey.get())->Int(), -1);
  EXPECT_EQ(ec_BoolMode().Int(), 0);
  EXPECT_EQ(ec_BoolMode().Count(), 4);

  ec_BoolMode m(3), back(0);
  MemBlock s(64);
  MemBlockWriter w(s);
  ASSERT_TRUE(m.Export(w));
  EXPECT_EQ(s.CalcSize(), 4u);
  MemBlockReader r(s);
  EXPECT_TRUE(back.Import(r, 0));
  EXPECT_EQ(back.Int(), 3);
  MemBlock shortStream(64);
  MemBlockWriter w2(shortStream);
  const uint16_t half = 1;
  // Two bytes are too few for the 4-byte value, so the import must fail.
  w2.WriteNext(half);
  MemBlockReader r2(shortStream);
  EXPECT_FALSE(back.Import(r2, 0));

  BoolObjOpt o;
  ASSERT_EQ(o.tags.count, 2);
  EXPECT_STREQ(o.TagAt(0)->name.Text(), "BoolMode");
  EXPECT_STREQ(o.TagAt(1)->name.Text(), "Reduce");
  EXPECT_EQ(o.BoolMode(), 0);
  EXPECT_EQ(o.Reduce(), 1);
  SetMode(o, 2);
  o.DefaultTags();
  EXPECT_EQ(o.BoolMode(), 0);
  // Allocating again adds nothing to tags that are already there, so the call may be repeated.
  o.AllocTags();
  EXPECT_EQ(o.tags.count, 2);
}

TEST_F(BoolObjTest, FreshObjectTagsAndLookup) {
  std::unique_ptr<Cell> made(Cell::CreateByKey(BoolObj::SKEY));
  ASSERT_NE(made, nullptr);
  BoolObj& b = *static_cast<BoolObj*>(made.get());
  // Without a store passed in, the object works on its own elements; the constructor used at the
  // end of this test takes an outside store instead.
  EXPECT_EQ(b.store, &b.elements);
  ASSERT_EQ(b.tags.count, 3);
  EXPECT_STREQ(b.TagAt(0)->name.Text(), "SetSuggest");
  EXPECT_STREQ(b.TagAt(1)->name.Text(), "UV");
  EXPECT_STREQ(b.TagAt(2)->name.Text(), "BoolOpt");
  EXPECT_EQ(b.BoolMode(), 0);
  EXPECT_EQ(b.BoolOpt()->Reduce(), 1);
  EXPECT_TRUE(b.IsBuild());
  EXPECT_FALSE(b.IsModify());
  EXPECT_FALSE(b.IsLinkMe());
  b.AllocTags();
  EXPECT_EQ(b.tags.count, 3);
  EXPECT_EQ(BoolObj::StatTagFind("BoolOpt"), 2);
  EXPECT_EQ(BoolObj::StatTagFind("UV"), 1);
  EXPECT_EQ(BoolObj::StatTagFind("SetSuggest"), 0);
  // Reduce belongs to the options nested under BoolOpt. The lookup covers the object's own three
  // tags and does not descend.
  EXPECT_EQ(BoolObj::StatTagFind("Reduce"), -1);
  EXPECT_STREQ(b.SuggestNoteB(), "Or disable Boolean Mode!");

  meshfix::FaceStore other;
  BoolObj over(other);
  EXPECT_EQ(over.store, &other);
}

TEST_F(BoolObjTest, GlobalModeReachesInitialisedObjects) {
  SetMode(GlobalBoolOpt(), 2);
  BoolObj a, b, loose;
  // IniObj is what brings the global mode in. The loose object never gets the call and so does not
  // become a modifying one. Mode 2 answers yes to both IsModify and IsLinkMe, but no to IsBuild.
  a.IniObj();
  b.IniObj();
  EXPECT_TRUE(a.IsModify());
  EXPECT_TRUE(b.IsLinkMe());
  EXPECT_FALSE(b.IsBuild());
  EXPECT_FALSE(loose.IsModify());
  // The object's own choice reaches the options tree once it is the focus.
  a.FocusOptTags();
  SetMode(*a.BoolOpt(), 3);
  // The value is written first, then the mode tag and the tag that holds the options are marked,
  // from the inside out. Refresh then carries the 3 to the global node.
  a.BoolOpt()->TagAt(BoolObjOpt::TAG_BOOL_MODE)->Dirty();
  a.TagAt(BoolObj::TAG_BOOL_OPT)->Dirty();
  g_opt.object->Refresh();
  EXPECT_EQ(GlobalBoolOpt().BoolMode(), 3);
  SetMode(GlobalBoolOpt(), 0);
}

TEST_F(BoolObjTest, SuggestValidity) {
  BoolObj b;
  SSlave<Wrap> empty;
  EXPECT_TRUE(b.IsSuggestValid(empty));
  LwScene scene;
  BoolObj parentObj;
  SetMode(*parentObj.BoolOpt(), 1);
  // The wrap refers to parentObj itself, so the later change of mode shows through the same
  // suggestion. A parent in mode 1 is refused, one in mode 0 accepted, and an empty suggestion is
  // valid.
  LwWrap node(scene, parentObj);
  SSlave<Wrap> ref;
  ref = static_cast<const Wrap*>(&node);
  EXPECT_FALSE(b.IsSuggestValid(ref));
  SetMode(*parentObj.BoolOpt(), 0);
  EXPECT_TRUE(b.IsSuggestValid(ref));
}

TEST_F(BoolObjTest, FirstClickWithoutParentSwitchesModeOff) {
  struct Case {
    int answer;
    bool linked;
    int modeAfter;
  };
  // The mode starts at 1 and drops to 0 in a single case: the tool answers 7 and the focus has no
  // parent. A linked parent or the answer 8 leaves it alone.
  const Case cases[] = {{7, false, 0}, {7, true, 1}, {8, false, 1}, {8, true, 1}};
  for (const Case& k : cases) {
    LwScene scene;
    meshfix::FaceStore store;
    GObj parentObj(store);
    LwWrap node(scene, parentObj);
    scene.focus.object = new Focus(0);
    if (k.linked) scene.focus.object->parent = static_cast<const Wrap*>(&node);
    ToolBoolObj b;
    b.tool.answer = k.answer;
    SetMode(*b.BoolOpt(), 1);
    // Kind 0 is a press, which is passed on to MouseDown, the one operation AnswerTool replaces.
    scene.EventM().kind = 0;
    EXPECT_EQ(b.Mouse(scene), k.answer);
    EXPECT_EQ(b.BoolMode(), k.modeAfter) << k.answer << " " << k.linked;
  }
}

// A host panel that remembers the groups it was asked for.
class GroupPanel : public LwNumPanel {
 public:
  std::vector<std::string> groups;
  int pathItems = -1;
  // Only the title and the length of the path are kept; nothing is built in a host panel.
  void AddGroup(s_PanGenHelper&, const TagPath& path, bool, const char* title, bool) override {
    groups.emplace_back(title);
    pathItems = path.count;
  }
};

TEST_F(BoolObjTest, PanelGroupAndSuggestMethod) {
  GroupPanel panel;
  s_PanGenHelper gen(panel);
  BoolObj::AddPanel(panel, gen);
  ASSERT_EQ(panel.groups.size(), 1u);
  EXPECT_EQ(panel.groups[0], "Boolean");
  // The group is requested with an empty tag path, not with the path of some tag.
  EXPECT_EQ(panel.pathItems, 0);

  int scratch = 0;
  // The suggestion method is taken from this global setting without IniObj: the object below is
  // only constructed and still answers 2.
  Tag* ap = g_opt.object->TagAt(Opt::StatTagFind910("BoolAutoParent", scratch));
  *static_cast<HCell*>(ap->value.object)->TagAt(AutoParentOpt::TAG_MODE)->IntM() = 2;
  BoolObj b;
  EXPECT_EQ(b.CalcSuggestSelMethod().Int(), 2);
}

}  // namespace

}  // namespace bool_obj_test
