/*
 * Creates the small value and message cells through the key registry and checks their identity,
 * defaults and stream format. The program tables must be set up before a cell can be made by key,
 * which the fixture does ahead of each test. Export, import and copy are then tried on fresh
 * objects, so a value can only arrive through the call being tested.
 */
#include "ui/UiCells.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/Crc64.h"
#include "foundation/stream/MemBlock.h"
#include "plugin/RegisterAllCells.h"

namespace ui_cells_test {

namespace {

struct UiCells : ::testing::Test {
  void SetUp() override { StartupProgramTables(); }
};

}  // namespace

TEST_F(UiCells, MadeByKeyWithTheirBases) {
  struct Row {
    unsigned long long key, base;
  };
  for (Row r :
       {Row{ec_LRC::SKEY, EnumICell::SKEY}, Row{ec_DUC::SKEY, EnumICell::SKEY},
        Row{ec_LayHV::SKEY, Cell::SKEY}, Row{ec_UiBoxVisibility::SKEY, Cell::SKEY},
        Row{UiBox_SplitTo2_Msg::SKEY, Cell::SKEY}, Row{UiBox_SplitTo3_Msg::SKEY, Cell::SKEY},
        Row{UiBox_Set_ChildLayout_Horizontal_Msg::SKEY, Cell::SKEY},
        Row{UiBox_Set_ChildLayout_Vertical_Msg::SKEY, Cell::SKEY},
        Row{UiBox_DeleteAllChildren_Msg::SKEY, Cell::SKEY}, Row{UiBox_Delete_Msg::SKEY, Cell::SKEY},
        Row{UiBox_Generate_CellsList_Msg::SKEY, Cell::SKEY}, Row{WndGx_CreateNew_Msg::SKEY, Cell::SKEY},
        Row{UiBox_Visibility::SKEY, Cell::SKEY}, Row{UiBox_Process_TimeDelta_Act::SKEY, FloatCell::SKEY},
        Row{UiBox_Title::SKEY, StringCell::SKEY}}) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(r.key));
    ASSERT_NE(c, nullptr) << std::hex << r.key;
    // A cell's key is the checksum of its name, so renaming a cell without changing its key fails
    // here.
    EXPECT_EQ(Crc64(c->CellName()), r.key) << c->CellName();
    EXPECT_EQ(c->BaseCellSKey(), r.base) << c->CellName();
  }
  // The layout value is a plain cell, not an enumeration.
  EXPECT_TRUE(IsKindOfKey(ec_LayHV::SKEY, Cell::SKEY));
  EXPECT_FALSE(IsKindOfKey(ec_LayHV::SKEY, EnumICell::SKEY));
}

TEST_F(UiCells, ValuesStreamAsFourRawBytes) {
  for (unsigned long long key : {ec_LRC::SKEY, ec_DUC::SKEY, ec_LayHV::SKEY, ec_UiBoxVisibility::SKEY}) {
    // One cell is exported, the second reads the full block, and the third is given the short one.
    std::unique_ptr<Cell> c(Cell::CreateByKey(key)), back(Cell::CreateByKey(key)),
        cut(Cell::CreateByKey(key));
    MemBlock m(16);
    MemBlockWriter w(m);
    ASSERT_TRUE(c->Export(w));
    // The size counts the bytes written, not the 16 the block was made with, so 4 leaves no room
    // for a header or a type key.
    EXPECT_EQ(m.CalcSize(), 4u);
    MemBlockReader r(m);
    ASSERT_TRUE(back->Import(r, 0));
    // Three bytes left are refused.
    MemBlock three(16);
    MemBlockWriter w3(three);
    const char bytes[3] = {1, 0, 0};
    w3.WriteNextRaw(bytes, 3);
    MemBlockReader r3(three);
    EXPECT_FALSE(cut->Import(r3, 0)) << c->CellName();
  }
  ec_DUC d;
  EXPECT_EQ(d.Count(), 3);
  // A new ec_DUC holds -1, outside the indices 0 to 2 of its three entries, so callers must expect
  // a value that selects none.
  EXPECT_EQ(d.Int(), -1);
  UiBox_Visibility shown, copy;
  shown.visibility.value = 1;
  copy.Copy(shown);
  EXPECT_EQ(copy.visibility.value, 1);
  MemBlock m(16);
  MemBlockWriter w(m);
  ASSERT_TRUE(shown.Export(w));
  UiBox_Visibility back;
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, 0));
  EXPECT_EQ(back.visibility.value, 1);
}

}  // namespace ui_cells_test
