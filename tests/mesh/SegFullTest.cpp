/*
 * Creates the cell by its key once the program's tables are set up, checks its identity, starting
 * value and names, then its saved form, which is the value alone as a four-byte integer.
 */
#include "mesh/SegFull.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/ByteImage.h"
#include "plugin/RegisterAllCells.h"

namespace seg_full_test {

using celltest::ByteImage;

TEST(SegFull, IdentityCountAndGoldenBytes) {
  StartupProgramTables();
  std::unique_ptr<Cell> made(Cell::CreateByKey(0x5b07c216ca2fd949ull));
  ASSERT_NE(made, nullptr);
  auto& c = static_cast<ec_SegFull&>(*made);
  EXPECT_STREQ(c.CellName(), "ec_SegFull");
  EXPECT_EQ(c.BaseCellSKey(), 0x4dbae6439c1e6cabull);
  EXPECT_TRUE(IsKindOfKey(c.CellSKey(), EnumICell::SKEY));
  EXPECT_EQ(c.Int(), -1);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_STREQ(ec_SegFull_Names[0], "Segment");
  EXPECT_STREQ(ec_SegFull_Names[1], "Full");
  EXPECT_STREQ(ec_SegFull_Label, "Clone Mode");

  c.IntM() = 1;
  EXPECT_EQ(celltest::PayloadOf(c), ByteImage().I32(1).b);

  // Four bytes read back; three are refused.
  for (size_t n : {size_t(4), size_t(3)}) {
    ByteImage img;
    img.I32(0);
    img.b.resize(n);
    MemBlock m(3);
    celltest::Fill(m, img.b);
    MemBlockReader r(m);
    ec_SegFull back;
    EXPECT_EQ(back.Import(r, 2018.31), n == 4) << n;
    if (n == 4) {
      // A new cell holds -1, so a 0 can only have come from the bytes read.
      EXPECT_EQ(back.Int(), 0);
    }
  }
}

}  // namespace seg_full_test
