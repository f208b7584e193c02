/*
 * Checks the enumeration cells: which ones the factory makes for a key, how many choices each has,
 * and how they compare, copy and travel through a byte stream. Cells come either from the key
 * registry or straight from their class, and both ways meet in the shared integer that a fresh
 * cell holds as -1. Bytes go out through a writer and in through a reader over a memory block. The
 * fixture's startup call runs before every test, ahead of any lookup by key.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ByteImage.h"
#include "CellTestNodes.h"
#include "cells/EnumCells.h"
#include "tools/modify/ModifyOpt.h"

namespace enum_cells_test {

using namespace celltest;

namespace {

class EnumCells : public ::testing::Test {
 protected:
  void SetUp() override { StartupWithTestCells(); }
};

}  // namespace

TEST_F(EnumCells, FactoryCountsAndKinds) {
  struct Row {
    unsigned long long key;
    int count;
  };
  for (Row r : {Row{ec_Attach::SKEY, 2}, Row{ec_LineType::SKEY, 3}, Row{ec_RailFillingH::SKEY, 5},
                Row{ec_TVecMode::SKEY, 5}, Row{ec_UVStretchMode::SKEY, 6}, Row{ec_DistUnits::SKEY, 13},
                Row{ec_WinDrill::SKEY, 3}, Row{0x87c5e7ba895239c8ull, 2} /* ec_HV */,
                Row{0x64f16b900d28cd3cull, 3} /* ec_TRectMode */, Row{0x71e7fb38dd9da6aaull, 3} /* ec_SelMode */,
                Row{0xfa09e55203c0a468ull, 2} /* ec_DragRefine */, Row{0x5ef031da3abc744cull, 5} /* ec_DragCtrl */,
                Row{0xb007f63a23505662ull, 3} /* ec_ScaleType */, Row{ec_SceneLib::SKEY, 2},
                Row{ec_CloneSpacing::SKEY, 2}, Row{ec_ClonePriority::SKEY, 2}, Row{ec_CloneAlign::SKEY, 2},
                Row{ec_CloneColl::SKEY, 2}, Row{0x0b7d03d64e6a2ac0ull, 3} /* ec_CutMode */,
                Row{0xa74451f17e7e9a4dull, 3} /* ec_DrillMode */, Row{0x1da1602b1fcc5800ull, 3} /* ec_WinGeom */,
                Row{0x1c28c90a05e777aeull, 2} /* ec_WinAlign */,
                Row{0x43b02ec74f8209faull, 7} /* ec_WindowTopType */,
                Row{0xac7c8580498468f0ull, 3} /* ec_ProfHndPlace */,
                Row{ec_RoofType::SKEY, 3}, Row{ec_RoofTipEdge::SKEY, 2},
                Row{0xee7feaf224ddabaull, 2} /* ec_RadAngMode */}) {
    // The pointer owns the new cell, so each turn frees its own even when an assertion leaves the
    // test early.
    std::unique_ptr<Cell> c(Cell::CreateByKey(r.key));
    ASSERT_NE(c, nullptr) << std::hex << r.key;
    EXPECT_TRUE(IsKindOfKey(r.key, EnumICell::SKEY));
    auto& e = static_cast<EnumICell&>(*c);
    EXPECT_EQ(e.Count(), r.count) << c->CellName();
    EXPECT_EQ(e.Int(), -1);
    MemBlock m(3);
    MemBlockWriter w(m);
    EXPECT_TRUE(c->Export(w));
    // The unset value -1 goes out as a 32-bit integer, which is four bytes of 0xFF.
    EXPECT_EQ(Bytes(m), std::vector<uint8_t>(4, 0xFF));
  }
  // The ec_ prefix does not decide the kind: these two carry it and still do not descend from
  // EnumICell.
  EXPECT_FALSE(IsKindOfKey(ec_Cage9::SKEY, EnumICell::SKEY));
  EXPECT_FALSE(IsKindOfKey(ec_UiSymbol::SKEY, EnumICell::SKEY));
  EXPECT_TRUE(IsKindOfKey(fc_UiButtMode::SKEY, FlagsCell::SKEY));
  // The two base classes have keys for kind tests only; asking the factory for one gives null, so
  // callers must check the result.
  EXPECT_EQ(Cell::CreateByKey(FlagsCell::SKEY), nullptr);
  EXPECT_EQ(Cell::CreateByKey(EnumICell::SKEY), nullptr);
}

TEST_F(EnumCells, EqualityByClassAndNoMessages) {
  ec_LineType a, b;
  a.IntM() = 0;
  b.IntM() = 2;
  // Equality looks at the class and not at the number: 0 and 2 are equal within ec_LineType, while
  // 0 and 0 differ across two classes.
  EXPECT_TRUE(a == b);
  ec_RoundMode r;
  r.IntM() = 0;
  EXPECT_FALSE(a == r);
  ec_TVecMode t, msg;
  t.IntM() = 1;
  msg.IntM() = 3;
  // A message of the same class leaves the value at 1; only Copy carries the 3 over.
  t.Processing(msg);
  EXPECT_EQ(t.Int(), 1);
  t.Copy(msg);
  EXPECT_EQ(t.Int(), 3);
}

TEST_F(EnumCells, ImportTakesAnyValueAndTagRecordSize) {
  MemBlock m(3);
  Fill(m, ByteImage().I32(7).b);
  MemBlockReader rd(m);
  ec_TVecMode t;
  EXPECT_TRUE(t.Import(rd, CELL_DATA_VERSION));
  // ec_TVecMode has 5 choices, yet 7 is accepted: import does no range check, so code that uses
  // the value as an index must check it itself.
  EXPECT_EQ(t.Int(), 7);
  MemBlockReader empty(m);
  ec_TVecMode u;
  MemBlock none(3);
  MemBlockReader rn(none);
  EXPECT_FALSE(u.Import(rn, CELL_DATA_VERSION));

  // Three bytes left are not an integer: the modify choices, the cut mode and the roof type refuse
  // them and keep their value.
  MemBlock short3(3);
  Fill(short3, {1, 2, 3});
  for (unsigned long long key :
       {ec_SelMode::SKEY, ec_DragRefine::SKEY, ec_DragCtrl::SKEY, ec_ScaleType::SKEY, 0x0b7d03d64e6a2ac0ull,
        ec_RoofType::SKEY}) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(key));
    ASSERT_NE(c, nullptr);
    MemBlockReader r3(short3);
    EXPECT_FALSE(c->Import(r3, CELL_DATA_VERSION)) << c->CellName();
  }

  TestNode node;
  Tag* tag = node.AddTag("E", new ec_LineType());
  MemBlock out(5);
  MemBlockWriter w(out);
  ASSERT_TRUE(tag->ExportTagData(w));
  std::vector<uint8_t> b = Bytes(out);
  uint64_t size = 0;
  // The exported tag begins with its record size in 8 bytes. They are copied out because a byte
  // vector promises no alignment for a 64-bit read.
  memcpy(&size, b.data(), 8);
  EXPECT_EQ(size, 31u);
}

}  // namespace enum_cells_test
