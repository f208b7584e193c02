/*
 * Checks copying a whole tree of nodes, the actions that take a node as a message, and the flat
 * list of chunks a tree is exported to. The trees are small and built by hand, with a distinct
 * value in each node where a copy is compared, so a misplaced node shows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CellTestNodes.h"
#include "cells/Chunk.h"
#include "cells/ExTag.h"
#include "cells/Synapser.h"
#include "cells/TreeActs.h"

namespace tree_copy_test {

using namespace celltest;

namespace {

class TreeCopy : public ::testing::Test {
 protected:
  void SetUp() override { StartupWithTestCells(); }
};

TestNode* Child(HCell& n, int i) { return static_cast<TestNode*>(n.children.items[i]); }

}  // namespace

// The link to b points inside the tree and must lead to the copy of b; the link to outside has no
// copy to lead to and keeps its target. The order of links is kept.
TEST_F(TreeCopy, ShapeValuesAndLinks) {
  TestNode root, outside;
  TestNode* a = new TestNode();
  TestNode* b = new TestNode();
  TestNode* a1 = new TestNode();
  root.ConnectAdd(a);
  root.ConnectAdd(b);
  a->ConnectAdd(a1);
  root.Val<IntCell>(0).value = 1;
  a->Val<IntCell>(0).value = 2;
  b->Val<IntCell>(0).value = 3;
  a1->Val<IntCell>(0).value = 4;
  AddTagLink(a->T(0), *b);
  AddTagLink(a->T(0), outside);

  std::unique_ptr<HCell> copy(HCell::CloneHierarchy(root));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->children.count, 2);
  ASSERT_EQ(Child(*copy, 0)->children.count, 1);
  EXPECT_EQ(Child(*copy, 1)->children.count, 0);
  EXPECT_EQ(static_cast<TestNode&>(*copy).Val<IntCell>(0).value, 1);
  EXPECT_EQ(Child(*copy, 0)->Val<IntCell>(0).value, 2);
  EXPECT_EQ(Child(*copy, 1)->Val<IntCell>(0).value, 3);
  EXPECT_EQ(Child(*Child(*copy, 0), 0)->Val<IntCell>(0).value, 4);
  EXPECT_NE(Child(*copy, 0), a);

  auto& links = Child(*copy, 0)->T(0).connections.object->connections;
  ASSERT_EQ(links.count, 2);
  EXPECT_EQ(links.items[0]->Obj(), Child(*copy, 1));
  EXPECT_EQ(links.items[1]->Obj(), &outside);

  // Independent of the source.
  root.children.Reset();
  EXPECT_EQ(Child(*copy, 0)->Val<IntCell>(0).value, 2);
}

TEST_F(TreeCopy, SingleNodeAndActions) {
  TestNode single;
  single.Val<IntCell>(0).value = 7;
  std::unique_ptr<HCell> copy(HCell::CloneHierarchy(single));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->children.count, 0);
  EXPECT_TRUE(Eq(*copy, single));

  std::unique_ptr<Cell> act(Cell::CreateByKey(HCell_AddChild_Act::SKEY));
  ASSERT_NE(act, nullptr);
  // A message that is no node must leave the action without children.
  IntCell notANode;
  act->Processing(notANode);
  EXPECT_EQ(static_cast<HCell&>(*act).children.count, 0);
  act->Processing(single);
  ASSERT_EQ(static_cast<HCell&>(*act).children.count, 1);
  EXPECT_EQ(Child(static_cast<HCell&>(*act), 0)->Val<IntCell>(0).value, 7);
  std::unique_ptr<Cell> rep(Cell::CreateByKey(HCell_Replace_Act::SKEY));
  rep->Processing(single);
  EXPECT_EQ(static_cast<HCell&>(*rep).children.count, 1);
}

TEST_F(TreeCopy, HierarchyChunksInPreOrder) {
  TestNode root;
  TestNode* a = new TestNode();
  root.ConnectAdd(a);
  a->ConnectAdd(new TestNode());
  root.ConnectAdd(new TestNode());
  Container<Chunk> list;
  ASSERT_TRUE(root.ExportHierarchy(list));
  ASSERT_EQ(list.count, 4);
  // A chunk stores the number of direct children, which with parents listed before children
  // describes the tree's shape: root 2, a 1, then two leaves.
  unsigned int want[] = {2, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.items[i]->childCount, want[i]);
    EXPECT_EQ(list.items[i]->key, TestNode::Key());
    EXPECT_STREQ(list.items[i]->version.Text(), "2018.3100");
  }
}

}  // namespace tree_copy_test
