/*
 * Tests the gate that passes cells through a drag-and-drop file in the user's settings folder. A
 * single value cell is written as one chunk and read back with ReadCell; a node tree is written
 * below a gate cell and read back with ReadTree. Each reader must refuse the other's form. The
 * fixture points HOME at a temporary folder, so the tests neither read nor overwrite real
 * settings.
 */
#include "cells/DragDropGate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CellTestNodes.h"
#include "cells/Chunk.h"
#include "cells/GCell.h"

namespace drag_drop_gate_test {

using namespace celltest;
namespace fs = std::filesystem;

namespace {

// The settings folder lives under a temporary HOME for each test.
class DragDrop : public ::testing::Test {
 protected:
  std::string home, oldHome;
  void SetUp() override {
    StartupWithTestCells();
    StartupGCellTable();
    if (const char* h = getenv("HOME")) oldHome = h;
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kelbo_dd_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    home = tmpl;
    setenv("HOME", home.c_str(), 1);
    Path<char> p;
    // Must follow the change of HOME, from which the path is built.
    DragDropGate::GetPath(p);
    fs::create_directories(fs::path(p.Text()).parent_path());
  }
  void TearDown() override {
    ShutdownGCellTable();
    setenv("HOME", oldHome.c_str(), 1);
    fs::remove_all(home);
  }
};

}  // namespace

TEST_F(DragDrop, OneCellRoundTrip) {
  DragDropGate g;
  Path<char> p;
  DragDropGate::GetPath(p);
  EXPECT_EQ(std::string(p.Text()), home + "/Library/Preferences/Ostrelix/LightWave/ver2018.3/drag_drop.kelbo");
  EXPECT_FALSE(g.IsData());  // no file yet
  IntCell c;
  c.Ini(42);
  ASSERT_TRUE(g.WriteCell(c));
  EXPECT_FALSE(g.IsOpen());
  EXPECT_TRUE(g.IsData());
  SMaster<Cell> got;
  ASSERT_TRUE(g.ReadCell(got));
  ASSERT_NE(got.Obj(), nullptr);
  EXPECT_EQ(got.Obj()->CellSKey(), IntCell::SKEY);
  EXPECT_EQ(static_cast<IntCell*>(got.Obj())->value, 42);
  SObject<HCell> tree;
  EXPECT_FALSE(g.ReadTree(tree));  // one chunk is not a tree

  // Opening for writing and closing at once leaves an empty file, which must count as no data.
  ASSERT_TRUE(g.Open(RW_WRITE));
  EXPECT_FALSE(g.Open(RW_READ));
  g.Close();
  EXPECT_FALSE(g.IsData());  // now empty
  // got still holds the IntCell from the first read, and a failed read must replace it.
  EXPECT_FALSE(g.ReadCell(got));
  EXPECT_EQ(got.Obj()->CellSKey(), Cell::SKEY);  // the placeholder
}

TEST_F(DragDrop, TreeGoesUnderAnUnregisteredGateCell) {
  // The registered drag-and-drop gate cell does the write and must survive it.
  GCell* registered = new GCell(DragDropGate::s_key);
  GCellEntry* e = GCell::s_gcelltable.FindMP(DragDropGate::s_key);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->second.object, registered);
  DragDropGate& g = static_cast<DragDropGate&>(*registered->GateP());
  // Equal counts later show that writing and reading leave no temporary gate cell in the table.
  int before = GCell::s_gcelltable.count;

  TestNode root;
  TestNode* a = new TestNode();
  root.ConnectAdd(a);
  a->Val<IntCell>(0).value = 5;
  root.Val<IntCell>(0).value = 3;
  ASSERT_TRUE(g.WriteCell(root));
  EXPECT_EQ(GCell::s_gcelltable.count, before);
  EXPECT_EQ(GCell::s_gcelltable.FindMP(DragDropGate::s_key)->second.object, registered);

  Container<Chunk> list;
  ASSERT_TRUE(g.LoadChunks(list));
  // The gate cell, root and its child a.
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list.items[0]->key, GCell::SKEY);
  EXPECT_EQ(list.items[0]->childCount, 1u);

  SMaster<Cell> cell;
  EXPECT_FALSE(g.ReadCell(cell));  // more than one chunk
  SObject<HCell> tree;
  ASSERT_TRUE(g.ReadTree(tree));
  ASSERT_NE(tree.object, nullptr);
  EXPECT_EQ(tree.object->CellSKey(), TestNode::Key());
  // The tree comes back detached from the gate cell that stood above it in the file.
  EXPECT_EQ(tree.object->parent.Obj(), nullptr);
  EXPECT_EQ(static_cast<TestNode*>(tree.object)->Val<IntCell>(0).value, 3);
  ASSERT_EQ(tree.object->children.count, 1);
  EXPECT_EQ(static_cast<TestNode*>(tree.object->children.items[0])->Val<IntCell>(0).value, 5);
  EXPECT_EQ(GCell::s_gcelltable.count, before);
}

TEST_F(DragDrop, OneNodeChunkIsNoCellResult) {
  // A node carries its own master, which the result cannot own: it is refused, not leaked.
  DragDropGate g;
  TestNode node;
  // SaveCell writes the bare node as one chunk, so the refusal below comes from the kind of cell
  // and not from the number of chunks.
  ASSERT_TRUE(g.SaveCell(node));
  SMaster<Cell> got;
  EXPECT_FALSE(g.ReadCell(got));
  EXPECT_EQ(got.Obj()->CellSKey(), Cell::SKEY);
}

}  // namespace drag_drop_gate_test
