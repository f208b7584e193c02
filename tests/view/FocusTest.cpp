// The focus of the scene's active choice: its prototype, the parent climb, the phase and class
// tests of the choice, and the hint it draws at the mouse.
#include "view/Focus.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "document/Choice.h"
#include "document/DocFixtures.h"
#include "document/GObj.h"
#include "document/LwScene.h"
#include "document/Wrap.h"
#include "support/RecordingViewport.h"

namespace focus_test {

using namespace doctest;

namespace {

// A node whose parent the test sets.
class ChildWrap : public LwWrap {
 public:
  using LwWrap::LwWrap;
  // Not owned. Null makes the node a root, because ParentSL hands back an empty reference and a
  // climb ends there.
  Wrap* up = nullptr;
  bool IsValid() const override { return true; }
  SSlave<Wrap> ParentSL() const override {
    SSlave<Wrap> r;
    r = up;
    return r;
  }
};

// A choice that suggests the selected node and accepts only the nodes listed.
class PickyChoice : public ToolChoice<Choice> {
 public:
  // Compared by address, so a test lists the very nodes it built on its stack.
  std::set<const Wrap*> accepted;
  ec_Suggest CalcSuggestSelMethod() override { return ec_Suggest(1); }
  bool IsSuggestValid(SSlave<Wrap>& candidate) override { return accepted.count(candidate.Obj()) > 0; }
};

class FocusTest : public Tables {
 protected:
  // Keeps just the strings, in drawing order, so a comparison ignores position and colour.
  static std::vector<std::string> Labels(const RecordingViewport& vp) {
    std::vector<std::string> out;
    for (const auto& t : vp.texts) out.push_back(t.text);
    return out;
  }
};

// Without a prototype, a refresh on an empty choice, both class and phase queries and Draw still
// have to answer without reading through it.
TEST_F(FocusTest, AnUnknownKeyHasNoPrototypeAndDrawsNoLabel) {
  LwScene scene;
  Focus f(0x1234567890abcdefull);
  EXPECT_EQ(f.proto.object, nullptr);
  EXPECT_FALSE(f.Refresh(0, SSlave<Choice>(), scene));
  EXPECT_EQ(f.parent.Obj(), nullptr);
  EXPECT_FALSE(f.IsChoicePhased());
  EXPECT_FALSE(f.IsChoiceInherited(Choice::SKEY));
  RecordingViewport vp;
  f.Draw(vp, scene);
  EXPECT_TRUE(vp.texts.empty());
}

// The chain is leaf, mid, root with only the leaf selected. The climb asks IsSuggestValid about
// the nodes and stops at the first yes, so the accepted set alone decides the result.
TEST_F(FocusTest, TheSelectedNodeClimbsToTheFirstAcceptedAncestor) {
  LwScene scene;
  ChildWrap root(scene), mid(scene), leaf(scene);
  mid.up = &root;
  leaf.up = &mid;
  scene.selNodes.AddEmptyM(1) = &leaf;
  PickyChoice c;
  SSlave<Choice> ref;
  ref = &c;
  Focus f(Choice::SKEY);

  c.accepted = {&root};
  EXPECT_TRUE(f.Refresh(1, ref, scene));
  EXPECT_EQ(f.parent.Obj(), &root);
  // Both ancestors would do now. The climb from the leaf meets mid before root, so the nearer one
  // must win.
  c.accepted = {&mid, &root};
  EXPECT_TRUE(f.Refresh(1, ref, scene));
  EXPECT_EQ(f.parent.Obj(), &mid);
  // The focus still holds mid from the refresh before, so this also shows that a failed climb
  // clears the old parent.
  c.accepted.clear();
  EXPECT_FALSE(f.Refresh(1, ref, scene));
  EXPECT_EQ(f.parent.Obj(), nullptr) << "ends empty above the root";
  EXPECT_TRUE(f.IsChoicePhased()) << "a choice that is not a tool";
  EXPECT_TRUE(f.IsChoiceInherited(Choice::SKEY));
  EXPECT_FALSE(f.IsChoiceInherited(GObj::SKEY));

  scene.selNodes.Reset();
  EXPECT_TRUE(f.Refresh(3, ref, scene) == false) << "mode 3: no selection";
}

TEST_F(FocusTest, PickingAParentWithoutOneDrawsOnlyTheHint) {
  LwScene scene;
  PickyChoice c;
  c.SetSuggestValue(1, false);
  SSlave<Choice> ref;
  ref = &c;
  Focus f(Choice::SKEY);
  // Nothing is selected, so the parent stays empty and the hint is the one text left to draw.
  f.Refresh(1, ref, scene);
  ASSERT_EQ(f.parent.Obj(), nullptr);
  RecordingViewport vp;
  f.Draw(vp, scene);
  ASSERT_EQ(Labels(vp), std::vector<std::string>{"Pick Parent"});
  const Vec2<int> mouse = vp.CalcPntVptToPix(scene.event.EventVpt());
  EXPECT_EQ(vp.texts[0].pix.x, mouse.x);
  // The hint takes the mouse's x unchanged and a pixel y that is 30 less.
  EXPECT_EQ(vp.texts[0].pix.y, mouse.y - 30);
  EXPECT_EQ(vp.texts[0].cage, 4);

  c.SetSuggestValue(0, false);
  // The recorder accumulates texts, so the earlier hint has to go before an empty list can prove
  // anything.
  vp.texts.clear();
  f.Draw(vp, scene);
  EXPECT_TRUE(vp.texts.empty()) << "no hint outside the pick";
}

}  // namespace

}  // namespace focus_test
