/*
 * Checks the cell that wraps an item type as an integer: its key is the Crc64 of its name,
 * creation by key gives a value of -1, and the value survives Copy.
 */
#include "host/panel/ParamMapItemType.h"

#include <gtest/gtest.h>

#include "cells/ByteImage.h"
#include "cells/Crc64.h"
#include "foundation/containers/SObject.h"
#include "foundation/stream/MemBlock.h"
#include "plugin/RegisterAllCells.h"

namespace param_map_item_type_test {

namespace {

class ParamMapItemType : public ::testing::Test {
 protected:
  void SetUp() override { StartupProgramTables(); }
  void TearDown() override { ShutdownCellTables(); }
};

TEST_F(ParamMapItemType, ItemTypeCell) {
  EXPECT_EQ(Crc64("ec_ParamMapItemType"), ec_ParamMapItemType::SKEY);
  SObject<Cell> made;
  made.object = Cell::CreateByKey(ec_ParamMapItemType::SKEY);
  ASSERT_NE(made.object, nullptr);
  EXPECT_EQ(static_cast<ec_ParamMapItemType*>(made.object)->value, -1);
  EXPECT_EQ(made.object->BaseCellSKey(), Cell::SKEY);
  ec_ParamMapItemType t(0x01020304);
  // Four different bytes make a swapped or dropped byte show up in the payload.
  EXPECT_EQ(celltest::PayloadOf(t), celltest::ByteImage().I32(0x01020304).b);
  ec_ParamMapItemType back;
  back.Copy(t);
  EXPECT_EQ(back.value, t.value);
  // The payload is one 32-bit integer, so a block one byte short must make Import report failure.
  MemBlock m(3);
  celltest::Fill(m, {1, 2, 3});
  MemBlockReader r(m);
  EXPECT_FALSE(back.Import(r, 0)) << "three bytes are too few";
}

}  // namespace

}  // namespace param_map_item_type_test
