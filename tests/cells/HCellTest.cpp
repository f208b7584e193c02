#include <gtest/gtest.h>

#include "CellTestNodes.h"
#include "cells/Synapser.h"

namespace h_cell_test {

using namespace celltest;

namespace {

class HCellTest : public ::testing::Test {
 protected:
  void SetUp() override { StartupWithTestCells(); }
};

// Counts the Dirty calls that reach it, to see where a climb stops.
struct CountingNode : TestNode {
  int dirtyCalls = 0;
  void Dirty() override {
    ++dirtyCalls;
    HCell::Dirty();
  }
};

void Clean(HCell& n) {
  n.dirty = true;
  n.Refresh();
}

}  // namespace

TEST_F(HCellTest, DirtyClimbsAndStopsAtTheFirstDirtyNode) {
  CountingNode root;
  auto* mid = new TestNode();
  Tag* holder = root.AddTag("Sub", mid);  // the node is the value of a tag of root
  Clean(root);
  EXPECT_FALSE(root.IsDirty());
  EXPECT_FALSE(mid->IsDirty());
  EXPECT_FALSE(holder->IsDirty());

  root.dirtyCalls = 0;
  mid->T(0).Dirty();
  EXPECT_TRUE(mid->T(0).IsDirty());
  EXPECT_TRUE(mid->IsDirty());
  EXPECT_TRUE(holder->IsDirty());
  EXPECT_TRUE(root.IsDirty());
  EXPECT_EQ(root.dirtyCalls, 1);

  // The node is dirty already: the tag is marked, nothing climbs further.
  mid->T(1).Dirty();
  EXPECT_TRUE(mid->T(1).IsDirty());
  EXPECT_EQ(root.dirtyCalls, 1);
}

TEST_F(HCellTest, RefreshRunsThroughDirtyNodesOnly) {
  TestNode root;
  auto* child = new TestNode();
  root.ConnectAdd(child);
  Clean(root);
  child->T(0).Dirty();  // marks the child and root
  root.dirty = false;   // a clean root does not descend
  root.Refresh();
  EXPECT_TRUE(child->IsDirty());
  EXPECT_TRUE(child->T(0).IsDirty());
  root.dirty = true;
  root.Refresh();
  EXPECT_FALSE(child->IsDirty());
  EXPECT_FALSE(child->T(0).IsDirty());

  root.DirtyRecur();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(root.T(i).IsDirty());
}

TEST_F(HCellTest, ConnectAddRefusals) {
  TestNode root;
  auto* a = new TestNode();
  root.ConnectAdd(a);
  root.ConnectAdd(a);  // already a child
  EXPECT_EQ(root.children.count, 1);
  EXPECT_EQ(a->parent.Obj(), &root);

  a->ConnectAdd(&root);  // its own parent
  EXPECT_EQ(a->children.count, 0);

  ClosedNode closed;
  TestNode loose;
  closed.ConnectAdd(&loose);  // the class takes no children; the caller keeps it
  EXPECT_EQ(closed.children.count, 0);

  SSlave<HCell> last = root.ConnectAddSL(new TestNode());
  EXPECT_EQ(last.Obj(), root.children.items[1]);
}

TEST_F(HCellTest, DisconnectFromParent) {
  TestNode root;
  auto* a = new TestNode();
  root.ConnectAdd(a);
  SSlave<HCell> weak;
  weak = root.children.items[0];
  Clean(root);
  a->DisconnectFromParent();
  EXPECT_EQ(root.children.count, 0);
  EXPECT_EQ(weak.Obj(), nullptr);  // destroyed
  EXPECT_TRUE(root.IsDirty());

  // A node that is a tag's value stays where it is.
  auto* inTag = new TestNode();
  root.AddTag("Sub", inTag);
  inTag->DisconnectFromParent();
  EXPECT_EQ(static_cast<Tag*>(root.tags.items[3])->value.object, inTag);
}

TEST_F(HCellTest, DestroyedNodesAndTagsReadEmpty) {
  SSlave<HCell> node;
  SSlave<Cell> tag;
  {
    TestNode n;
    node = &n;
    tag = static_cast<const Cell*>(n.tags.items[0]);
    EXPECT_EQ(node.Obj(), &n);
    EXPECT_EQ(tag.Obj(), n.tags.items[0]);
  }
  EXPECT_EQ(node.Obj(), nullptr);
  EXPECT_EQ(tag.Obj(), nullptr);
}

TEST_F(HCellTest, CopyTagByTag) {
  TestNode a, b;
  b.Val<IntCell>(0).Ini(7);
  b.Val<DblCell>(1).Ini(2.5);
  b.Val<StringCell>(2).Ini(DynamicString<char>("txt"));
  b.T(0).flags = Tag::FLAG_OPT;  // sender clean, option tag
  a.T(0).flags = Tag::FLAG_DIRTY;
  EXPECT_FALSE(Eq(a, b));
  a.Copy(b);
  EXPECT_TRUE(Eq(a, b));
  EXPECT_EQ(a.T(0).flags, Tag::FLAG_DIRTY | Tag::FLAG_OPT);  // own dirty bit, sender's option bit
  b.Val<IntCell>(0).Ini(8);
  EXPECT_FALSE(Eq(a, b));
  a.CopyValue(b);
  EXPECT_EQ(a.Val<IntCell>(0).value, 8);

  // Children take no part in copies and comparisons.
  a.ConnectAdd(new TestNode());
  EXPECT_TRUE(Eq(a, b));
  EXPECT_EQ(a.FindTag("C"), 2);
  EXPECT_EQ(a.FindTag("c"), -1);
  EXPECT_EQ(a.FindTag("D"), -1);
}

TEST_F(HCellTest, IntOnlyForAnExactIntCellOrAnEnumeration) {
  TestNode n;
  Tag& exact = *n.AddTag("I", new IntCell());
  Tag& derived = *n.AddTag("D", new DerivedInt());
  Tag& en = *n.AddTag("E", new TestEnum());
  Tag& other = n.T(1);  // DblCell
  static_cast<IntCell*>(exact.value.object)->Ini(5);
  static_cast<IntCell*>(derived.value.object)->Ini(6);
  EXPECT_EQ(exact.Int(), 5);
  EXPECT_EQ(derived.Int(), 0);
  EXPECT_EQ(derived.IntM(), nullptr);
  EXPECT_EQ(en.Int(), -1);
  *en.IntM() = 2;
  EXPECT_EQ(static_cast<TestEnum*>(en.value.object)->value, 2);
  EXPECT_EQ(other.Int(), 0);
  EXPECT_EQ(other.IntMP(), nullptr);

  Clean(n);
  EXPECT_EQ(other.IntDirt(), nullptr);
  EXPECT_FALSE(other.IsDirty());
  EXPECT_NE(exact.IntDirt(), nullptr);
  EXPECT_TRUE(exact.IsDirty());
  EXPECT_TRUE(n.IsDirty());
}

TEST_F(HCellTest, TagDirtyMarksLinkedCellsAndDropsGoneOnes) {
  TestNode n;
  auto* gone = new TestNode();
  TestNode live1, live2;
  auto& links = n.T(0).connections.ObjDefer()->connections;
  for (HCell* c : {static_cast<HCell*>(gone), static_cast<HCell*>(&live1), static_cast<HCell*>(&live2)}) {
    auto* s = new SSlave<Cell>();
    *s = static_cast<const Cell*>(c);
    links.AddOwned(s, 1);
  }
  delete gone;
  Clean(n);
  Clean(live1);
  Clean(live2);
  n.T(0).Dirty();
  // The dead first entry is replaced by the last, which waits for the next walk.
  EXPECT_EQ(links.count, 2);
  EXPECT_EQ(links.items[0]->Obj(), &live2);
  EXPECT_TRUE(live1.IsDirty());
  EXPECT_FALSE(live2.IsDirty());
  n.T(0).Dirty();
  EXPECT_TRUE(live2.IsDirty());

  // An option tag notifies nobody.
  Clean(live1);
  n.T(0).flags = Tag::FLAG_OPT;
  n.T(0).Dirty();
  EXPECT_FALSE(live1.IsDirty());

  // A copied tag links to the same cells.
  TestNode m;
  m.Copy(n);
  ASSERT_NE(m.T(0).connections.object, nullptr);
  EXPECT_EQ(m.T(0).connections.object->connections.count, 2);
  EXPECT_TRUE(m.T(0).connections.object->Find(*links.items[1]));
}

TEST_F(HCellTest, OptionTagPullsTheFocusedValueOnRefresh) {
  TestNode source, opt;
  source.Val<IntCell>(0).Ini(9);
  opt.T(0).flags = Tag::FLAG_DIRTY | Tag::FLAG_OPT;
  opt.T(0).focus = static_cast<const Cell*>(&source.T(0));
  opt.Refresh();
  EXPECT_EQ(opt.Val<IntCell>(0).value, 9);

  // A focus whose value is of another class is not copied.
  opt.T(1).flags = Tag::FLAG_DIRTY | Tag::FLAG_OPT;
  opt.T(1).focus = static_cast<const Cell*>(&source.T(0));
  opt.Val<DblCell>(1).Ini(1.5);
  opt.dirty = true;
  opt.Refresh();
  EXPECT_EQ(opt.Val<DblCell>(1).value, 1.5);
}

TEST(TagCallIni, TextArgumentsBecomeStrings) {
  StringCell s;
  IntCell i;
  EXPECT_TRUE(TAG_CALL_INI(&s, "abc"));
  EXPECT_TRUE(TAG_CALL_INI(&i, 3));
  EXPECT_STREQ(s.value.Text(), "abc");
  EXPECT_EQ(i.value, 3);
}

}  // namespace h_cell_test
