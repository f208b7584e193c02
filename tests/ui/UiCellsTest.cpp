#include "ui/UiCells.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/Crc64.h"
#include "foundation/stream/MemBlock.h"

TEST(UiCells, PlacementEnumsByKey) {
  StartupCellTables();
  for (unsigned long long key : {ec_LRC::SKEY, ec_DUC::SKEY}) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(key));
    ASSERT_NE(c, nullptr) << std::hex << key;
    EXPECT_EQ(Crc64(c->CellName()), key);
    EXPECT_TRUE(IsKindOfKey(key, EnumICell::SKEY));
    auto& e = static_cast<EnumICell&>(*c);
    EXPECT_EQ(e.Count(), 3);
    EXPECT_EQ(e.Int(), -1);
    e.IntM() = 2;
    MemBlock m(16);
    MemBlockWriter w(m);
    ASSERT_TRUE(c->Export(w));
    std::unique_ptr<Cell> back(Cell::CreateByKey(key));
    MemBlockReader r(m);
    ASSERT_TRUE(back->Import(r, 0));
    EXPECT_EQ(static_cast<EnumICell&>(*back).Int(), 2);
  }
}
