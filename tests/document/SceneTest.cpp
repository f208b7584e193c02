/*
 * Drives a scene through focus, choice and mouse events and checks what each step leaves behind:
 * the suggest value, the undo flag, the node lists and the work planes. Most tests follow one
 * path: ReAllocFocus gives the scene a focus, BeginChoice attaches a choice to it, Mouse or Draw
 * acts on both, and ResetFocus ends it. The fixture swaps in a clock the tests set by hand and a
 * system object that records warnings, so timing and messages can be checked exactly. Tools and
 * choices are mostly locals declared after the scene, so the focus is reset before they go out of
 * scope.
 */
#include "document/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocFixtures.h"
#include "document/Util.h"
#include "document/Wrap.h"
#include "foundation/system/SysIO.h"
#include "options/Opt.h"
#include "options/Options.h"
#include "options/SnapOpt.h"
#include "cells/Tag.h"
#include "host/LwSysIO.h"
#include "support/RecordingViewport.h"
#include "tests/mesh/MeshFixtures.h"
#include "view/Ucs.h"

namespace scene_test {

using namespace doctest;

namespace {

// Lets the base undo do its work first, then keeps each Begin and End as "name|text" in call
// order. UndoStarted and UndoEnded are not overridden here, so they leave no entry.
class TextUndo : public BUndo {
 public:
  std::vector<std::string> texts;
  void Begin(Scene& s, const char* name, const char* text) override {
    BUndo::Begin(s, name, text);
    texts.push_back(std::string(name) + "|" + text);
  }
  void End(Scene& s, const char* name, const char* text) override {
    BUndo::End(s, name, text);
    texts.push_back(std::string(name) + "|" + text);
  }
};

// Both accessors return the same recorder, so the flag the scene changes through UndoM is the one
// the tests read.
class TestScene : public LwScene {
 public:
  TextUndo recorder;
  BUndo& UndoM() override { return recorder; }
  const BUndo& UndoC() const override { return recorder; }
};

// A null second text is stored as "(null)", which keeps it distinct from an empty one; a null
// first text becomes empty.
class WarningSys : public LwSysIO {
 public:
  int warnings = 0;
  std::string a, b;
  void MessageWarning(const char* t1, const char* t2) override {
    ++warnings;
    a = t1 ? t1 : "";
    b = t2 ? t2 : "(null)";
  }
};

// The time the scene sees, in seconds. It keeps its value from one test to the next, so a test
// that depends on elapsed time sets it before the reset it measures from.
double g_now = 0;
double Now() { return g_now; }

class SceneTest : public Tables {
 protected:
  void SetUp() override {
    Tables::SetUp();
    savedClock = SysIO::s_steadySeconds;
    SysIO::s_steadySeconds = &Now;
    sys.ResetObj();
    warnings = new WarningSys();
    sys.object = warnings;
  }
  void TearDown() override {
    sys.ResetObj();
    SysIO::s_steadySeconds = savedClock;
    Tables::TearDown();
  }
  // The clock pointer is static and outlives the fixture, so the earlier one is kept here for
  // TearDown to put back.
  double (*savedClock)() = nullptr;
  // A second pointer to the object held by sys, kept for its counters; TearDown resets sys, so it
  // is not used after that.
  WarningSys* warnings = nullptr;
  meshfix::FaceStore store;
};

// One step of the mouse handling: value is the suggest value before the event and next the one
// after it, kind is the event's kind, and result is what Mouse returns. undoActive is the undo
// flag afterwards, 1 while a step is open.
struct MouseCase {
  int value, kind;
  bool necessary, parentLinked;
  int next, result, undoActive;
  bool warning;
};

TEST_F(SceneTest, MouseMachine) {
  const MouseCase cases[] = {
      {0, 0, false, false, 2, 10, 1, false},  // a press of work: the tool's down, an undo step opens
      {0, 2, false, false, 0, 12, 0, false},
      {2, 2, false, false, 2, 12, 0, false},
      {2, 1, false, false, 0, 11, 0, false},  // the release ends the press
      {1, 3, false, false, 1, 6, 0, false},   // hover while picking: the scene answers
      {1, 0, true, false, 3, 6, 1, true},     // a needed parent is missing: warned
      {1, 0, true, true, 3, 6, 1, false},
      {1, 0, false, false, 3, 6, 1, false},
      {3, 2, false, false, 3, 0, 0, false},
      {3, 1, false, false, 0, 11, 0, false},
  };
  for (const MouseCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "value " << k.value << " kind " << k.kind << " needed " << k.necessary
                                    << " parent " << k.parentLinked);
    TestScene scene;
    RecordingTool<CsTool> tool;
    ToolChoice<Choice> c;
    c.tool = &tool;
    c.necessary = k.necessary;
    LwWrap parent(scene);
    scene.ReAllocFocus(Scene::FOCUS_GOBJ);
    SSlave<Choice> ref;
    ref = &c;
    ASSERT_TRUE(scene.BeginChoice(1, ref));
    // The parent is linked after BeginChoice, so the row does not depend on mode 1 keeping a link
    // made earlier.
    if (k.parentLinked) scene.focus.object->parent = &parent;
    c.SetSuggestValue(k.value, false);
    scene.event.kind = k.kind;
    // The warning object is shared by all rows, so its count starts again for each.
    warnings->warnings = 0;
    EXPECT_EQ(scene.Mouse(), k.result);
    EXPECT_EQ(c.SetSuggest(), k.next);
    EXPECT_EQ(scene.UndoM().active, k.undoActive);
    EXPECT_EQ(warnings->warnings, k.warning ? 1 : 0);
    if (k.warning) {
      EXPECT_EQ(warnings->a, "Parent Object must be linked!");
      EXPECT_EQ(warnings->b, "(null)");
    }
    // The scene is declared first and so destroyed last; resetting here ends the focus while the
    // tool, choice and parent still exist.
    scene.ResetFocus();
  }
}

TEST_F(SceneTest, PressOpensAndReleaseClosesTheUndoStep) {
  TestScene scene;
  RecordingTool<CsTool> tool;
  ToolChoice<Choice> c;
  c.tool = &tool;
  EXPECT_EQ(scene.Mouse(), 0) << "no focus";
  scene.ReAllocFocus(Scene::FOCUS_GOBJ);
  SSlave<Choice> ref;
  ref = &c;
  scene.BeginChoice(1, ref);
  // Press, move with the button down, release. The exact comparison with two texts also shows that
  // the move in between opens and closes nothing.
  scene.event.kind = 0;
  scene.Mouse();
  scene.event.kind = 2;
  scene.Mouse();
  scene.event.kind = 1;
  scene.Mouse();
  EXPECT_EQ(scene.recorder.texts, (std::vector<std::string>{"FEATURE DISABLED IN RELEASE!|Scene::Mouse():down",
                                                             "FEATURE DISABLED IN RELEASE!|Scene::Mouse():up"}));
  EXPECT_EQ(scene.recorder.active, 0);
  scene.ResetFocus();
}

TEST_F(SceneTest, ARefocusSoonAfterAResetKeepsTheNodes) {
  TestScene scene;
  // 0.05 s after the reset the nodes are kept and syncs stays the same; 0.2 s after it, one sync
  // runs. The selection is reset once in both rounds.
  for (double later : {0.05, 0.2}) {
    g_now = 100;
    scene.ResetFocus();
    // Read after ResetFocus, so that only what ReAllocFocus adds is counted.
    const int syncs = scene.stats.syncs, sels = scene.stats.selResets;
    g_now = 100 + later;
    scene.ReAllocFocus(Scene::FOCUS_GOBJ);
    EXPECT_EQ(scene.stats.syncs - syncs, later > 0.1 ? 1 : 0) << later;
    EXPECT_EQ(scene.stats.selResets - sels, 1) << later;
  }
  EXPECT_TRUE(scene.IsFocusInherited(Scene::FOCUS_GOBJ));
  scene.ResetFocus();
  EXPECT_EQ(scene.focus.object, nullptr);
}

TEST_F(SceneTest, BeginChoiceClearsTheOneShotFlag) {
  TestScene scene;
  ToolChoice<Choice> c;
  SSlave<Choice> ref;
  ref = &c;
  warnings->oneShotMsg = 1;
  EXPECT_FALSE(scene.BeginChoice(1, ref)) << "no focus";
  EXPECT_EQ(warnings->oneShotMsg, 0);
  // The failed call still counts as begun, and the flag is cleared although there is no focus.
  EXPECT_EQ(scene.choicesBegun, 1);
}

TEST_F(SceneTest, StoredCoordinateSystemIsOneObject) {
  TestScene scene;
  Ucs* made = scene.PrevUcsDefer();
  EXPECT_EQ(scene.PrevUcsDefer(), made);
  Ucs a, b;
  a.cs.O = Vec3<double>(1, 0, 0);
  b.cs.O = Vec3<double>(2, 0, 0);
  scene.StoreUcs(a);
  scene.StoreUcs(b);
  // The second store overwrites the first in place: the pointer is still the one made at the
  // start, while the origin has gone from x = 1 to x = 2.
  EXPECT_EQ(scene.storedUcs.object, made);
  EXPECT_EQ(scene.storedUcs.object->cs.O, Vec3<double>(2, 0, 0));
}

TEST_F(SceneTest, SyncAllDropsNodesThatAreNoLongerValid) {
  TestScene scene;
  auto* kept = new GObj(store);
  auto* gone = new GObj(store);
  scene.MoveWrap(new LwWrap(scene, *kept), 4);
  scene.MoveWrap(new LwWrap(scene, *gone), 4);
  scene.MoveWrap(new LwWrap(scene), 4);  // no object: a platform node here
  EXPECT_EQ(scene.gobjNodes.count, 2);
  EXPECT_EQ(scene.platfNodes.count, 1);
  EXPECT_EQ(scene.allNodes.count, 3);
  // The node stays in the lists with its object gone; SyncAll has to notice this. It also drops
  // the node that never had an object, so 3 nodes become 1.
  delete gone;
  Container<DynamicString<char> > objects, platforms, all, selected;
  scene.SyncAll();
  EXPECT_EQ(scene.gobjNodes.count, 1);
  EXPECT_EQ(scene.platfNodes.count, 0);
  EXPECT_EQ(scene.allNodes.count, 1);
  EXPECT_EQ(scene.stats.syncs, 1);
  EXPECT_EQ(scene.stats.selResets, 0);
  scene.SyncSel();
  EXPECT_EQ(scene.stats.selResets, 1);

  // A reference whose node went reads "empty SL".
  auto* loose = new SSlave<Wrap>();
  {
    // The node dies at the end of this block, which leaves the reference empty but still
    // allocated.
    LwWrap temp(scene);
    *loose = &temp;
  }
  scene.allNodes.AddOwned(loose, 4);
  scene.CalcStatsTexts(objects, platforms, all, selected);
  EXPECT_EQ(objects.count, 1);
  ASSERT_EQ(all.count, 2);
  EXPECT_STREQ(all.items[1]->Text(), "empty SL");

  // After an undo the scene drops the dead reference and forgets its selection.
  scene.selNodes.AddOwned(new SSlave<Wrap>(), 4);
  // One refresh does one sync and one selection reset, taking both counters from 1 to 2.
  scene.RefreshAfterUndo();
  EXPECT_EQ(scene.allNodes.count, 1);
  EXPECT_EQ(scene.selNodes.count, 0);
  EXPECT_EQ(scene.stats.syncs, 2);
  EXPECT_EQ(scene.stats.selResets, 2);
  delete kept;
}

TEST_F(SceneTest, UndoFlagMarksAnOpenStepWhateverOpenedIt) {
  TestScene scene;
  BUndo& u = scene.UndoM();
  // The plain marks open and close a step as Begin and End do, recording no texts.
  u.UndoStarted(scene);
  EXPECT_EQ(u.active, 1);
  u.UndoEnded();
  EXPECT_EQ(u.active, 0);
  // Checked before End and Begin are called below, as those do record texts.
  EXPECT_TRUE(scene.recorder.texts.empty());
  // Opening with one pair and closing with the other must work both ways, since both act on the
  // same flag.
  u.UndoStarted(scene);
  u.End(scene, "a", "b");
  EXPECT_EQ(u.active, 0);
  u.Begin(scene, "a", "b");
  u.UndoEnded();
  EXPECT_EQ(u.active, 0);
  // Cancelling with no step open leaves the flag at 0.
  u.Cancel(scene);
  EXPECT_EQ(u.active, 0);
}

class CountingUtil : public Util {
 public:
  int resets = 0;
  void IniPanel() override {}
  // Counts the call, then runs the base reset so that the normal behaviour stays in place.
  void Reset() override {
    ++resets;
    Util::Reset();
  }
};

void Select(Scene& scene, SSlave<Wrap> node) { scene.selNodes.AddOwned(new SSlave<Wrap>(node), 4); }

TEST_F(SceneTest, AUtilityFocusSyncsAlwaysAndEndsByResettingTheSelectedBuffers) {
  GObj obj(store);
  TestScene scene;
  SSlave<Wrap> node = scene.MoveWrap(new LwWrap(scene, obj), 4);
  g_now = 100;
  scene.ResetFocus();
  // Only 0.05 s after the reset, a gap at which an object focus would skip the sync.
  g_now = 100.05;
  const int syncs = scene.stats.syncs;
  scene.ReAllocFocus(Scene::FOCUS_UTIL);
  EXPECT_EQ(scene.stats.syncs - syncs, 1) << "a utility syncs even right after a reset";
  EXPECT_TRUE(scene.IsFocusInherited(Scene::FOCUS_UTIL));
  EXPECT_FALSE(scene.IsFocusInherited(Scene::FOCUS_GOBJ));

  CountingUtil util;
  SSlave<Choice> ref;
  ref = &util;
  Select(scene, node);
  EXPECT_TRUE(scene.BeginChoice(3, ref));
  EXPECT_EQ(scene.stats.syncs - syncs, 2);
  EXPECT_EQ(scene.selNodes.count, 0) << "the selection is read again";

  // BeginChoice emptied the selection, so the node is selected again; ResetFocus is expected to
  // empty the buffers of selected nodes.
  Select(scene, node);
  node->buff.SetDownCSys(Wrap::CalcWrapCSys());
  // Makes sure the buffer is in use beforehand, otherwise the later check for an inactive one
  // would prove nothing.
  ASSERT_TRUE(node->buff.IsActive());
  scene.ResetFocus();
  EXPECT_EQ(util.resets, 1);
  EXPECT_FALSE(node->buff.IsActive()) << "a selected node's edit buffer is emptied";
  EXPECT_EQ(scene.focus.object, nullptr);
}

TEST_F(SceneTest, AHoveringConstructionToolShowsItsPlaneInAutoModeOnly) {
  StartupOptions();
  struct Case {
    int hover, mode;
    bool csTool, made;
  };
  // Only hover 1 with mode 1 and a construction tool makes a plane; each other row changes one of
  // the three.
  const Case cases[] = {{1, 1, true, true}, {0, 1, true, false}, {1, 0, true, false}, {1, 2, true, false},
                        {1, 1, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "hover " << k.hover << " mode " << k.mode << " cs tool " << k.csTool);
    *g_opt.object->Snap()->TagAt(SnapOpt::TAG_HOVER)->IntM() = k.hover;
    *g_opt.object->Snap()->TagAt(SnapOpt::TAG_MODE)->IntM() = k.mode;
    TestScene scene;
    RecordingTool<CsTool> csTool;
    RecordingTool<EditTool> editTool;
    scene.ReAllocFocus(Scene::FOCUS_GOBJ);
    auto* proto = new ToolChoice<Choice>();
    proto->tool = k.csTool ? static_cast<BTool*>(&csTool) : &editTool;
    // The tool is reached through the focus's proto here, as no choice has been begun.
    scene.focus.object->proto.object = proto;
    // Set beforehand, so a null afterwards shows that hovering removed the old plane.
    scene.ownUcs.object = new Ucs();  // the plane of the last hover goes
    scene.event.kind = 3;
    EXPECT_EQ(scene.Mouse(), 0);
    EXPECT_EQ(scene.ownUcs.object != nullptr, k.made);
    if (k.made) { EXPECT_TRUE(scene.ownUcs.object->allocated); }
    scene.ResetFocus();
  }
  ShutdownOptions();
}

TEST_F(SceneTest, AToolsObjectWithoutAParentStartsAsANewElement) {
  // i & 1 gives y = 0, 1, 0, so the points (0,0), (1,1), (2,0) form a real triangle.
  for (int i = 0; i < 3; ++i) store.inPnts.Add(Vec3<double>(i, i & 1, 0), 4);
  store.AddFace({0, 1, 2});
  for (bool parentLinked : {false, true}) {
    SCOPED_TRACE(parentLinked);
    TestScene scene;
    RecordingTool<CsTool> tool;
    ToolChoice<GObj> obj(store);
    obj.tool = &tool;
    obj.Alloc(OBJ_ALLOC_POLYS);
    ASSERT_EQ(obj.polys.pnts.pnts.count, 3);
    // State 2 marks a new element, so the points must not have it before BeginChoice, or the check
    // below could pass without any change.
    ASSERT_NE(obj.polys.pnts.pnts.items[0].state, 2) << "read from the host";
    LwWrap parent(scene);
    scene.ReAllocFocus(Scene::FOCUS_GOBJ);
    if (parentLinked) scene.focus.object->parent = &parent;
    SSlave<Choice> ref;
    ref = &obj;
    ASSERT_TRUE(scene.BeginChoice(3, ref));  // mode 3 keeps the focus's parent
    for (int i = 0; i < 3; ++i) EXPECT_EQ(obj.polys.pnts.pnts.items[i].state == 2, !parentLinked) << i;
    scene.ResetFocus();
  }
}

TEST_F(SceneTest, DrawShowsTheToolsTheOwnOrTheStoredWorkPlaneByMode) {
  StartupOptions();
  const CSys<double> front{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>()};
  struct Case {
    int mode;
    bool tool;
    int col;  // the axes' colour; -1 none
  };
  // With a tool, modes 1 and 2 both draw its plane in colour 1. Without one, mode 1 draws the
  // scene's own plane in 0 and mode 2 the stored one in 5. Mode 0 draws none, even with a tool.
  const Case cases[] = {{1, false, 0}, {2, false, 5}, {1, true, 1}, {2, true, 1}, {0, true, -1}, {0, false, -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << " tool " << k.tool);
    *g_opt.object->Snap()->TagAt(SnapOpt::TAG_MODE)->IntM() = k.mode;
    TestScene scene;
    RecordingTool<CsTool> tool;
    tool.WorkUcs()->Alloc(front);
    ToolChoice<Choice> c;
    if (k.tool) c.tool = &tool;
    scene.ReAllocFocus(Scene::FOCUS_GOBJ);
    SSlave<Choice> ref;
    ref = &c;
    scene.BeginChoice(3, ref);
    scene.ownUcs.object = new Ucs();
    scene.ownUcs.object->Alloc(front);
    // Stored after Alloc, so the stored plane takes the front axes. All three planes coincide, and
    // only the colour tells which one was drawn.
    scene.StoreUcs(*scene.ownUcs.object);
    RecordingViewport vp(2, 0.1);
    scene.Draw(vp);
    // Also checks that the other colours are absent; a col of -1 matches none, so all three must
    // be missing.
    for (int col : {0, 1, 5}) EXPECT_EQ(vp.CountLines(col) > 0, col == k.col) << "colour " << col;
    scene.ResetFocus();
  }
  ShutdownOptions();
}

}  // namespace

}  // namespace scene_test
