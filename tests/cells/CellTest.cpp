/*
 * Covers the base cell: its name and keys, its empty payload, equality by class key, and ownership
 * by a master. Class keys are compared with a local bitwise CRC, which is itself first held to a
 * known check value. Two small subclasses supply a different key and a count of deletions.
 */
#include "cells/Cell.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/containers/SMaster.h"
#include "foundation/stream/MemBlock.h"

namespace cell_test {

namespace {

// Bitwise CRC-64/WE, written from the algorithm's definition: the oracle for class keys.
unsigned long long Crc64Bitwise(const char* s) {
  unsigned long long r = ~0ull;
  for (; *s; ++s) {
    // The byte enters at the top of the register. The cast through unsigned char keeps characters
    // of 0x80 and above from being sign-extended over the lower bits.
    r ^= (unsigned long long)(unsigned char)*s << 56;
    for (int k = 0; k < 8; ++k) r = (r & (1ull << 63)) ? (r << 1) ^ 0x42F0E1EBA9EA3693ull : r << 1;
  }
  return ~r;
}

class OtherCell : public Cell {
 public:
  unsigned long long BaseCellSKey() const override { return Cell::CellSKey(); }
  unsigned long long CellSKey() const override { return Crc64Bitwise("OtherCell"); }
  const char* CellName() const override { return "OtherCell"; }
};

struct CountedCell : Cell {
  static inline int deleted = 0;
  ~CountedCell() override { ++deleted; }
};

}  // namespace

TEST(Cell, IdentityIsThatOfItsName) {
  ASSERT_EQ(Crc64Bitwise("123456789"), 0x62EC59E3F1A4F00Aull);  // the oracle itself
  Cell c;
  EXPECT_STREQ(c.CellName(), "Cell");
  EXPECT_EQ(c.CellSKey(), Crc64Bitwise("Cell"));
  EXPECT_EQ(c.CellSKey(), 0x2531b29ce02fc7ull);
  EXPECT_EQ(c.BaseCellSKey(), 0u);
}

TEST(Cell, PlainCellHasNoMasterAndNoPayload) {
  Cell c;
  const Cell& cc = c;
  EXPECT_FALSE(c.IsThisSM());
  EXPECT_EQ(c.ThisSM(), nullptr);
  EXPECT_EQ(c.ThisSL(), nullptr);
  EXPECT_EQ(cc.ThisSMC(), nullptr);
  EXPECT_EQ(cc.ThisSLC(), nullptr);

  MemBlock s(1024);
  MemBlockWriter w(s);
  EXPECT_TRUE(c.Export(w));
  EXPECT_EQ(s.CalcSize(), 0u);
  // Puts four bytes in the stream so that an Import which wrongly consumed input would show as a
  // position other than 0.
  int32_t v = 7;
  w.WriteNext(v);
  MemBlockReader r(s);
  EXPECT_TRUE(c.Import(r, 2018.31));
  EXPECT_EQ(r.CalcPos(), 0u);
}

TEST(Cell, EqualityComparesClassKeys) {
  Cell a, b;
  OtherCell o, p;
  const Cell& asCell = o;
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(o == p);
  EXPECT_FALSE(a == asCell);
  EXPECT_FALSE(asCell == a);
}

// A plain cell carries no master, so a master made over it owns it and deletes it.
TEST(Cell, MasterOverAPlainCellOwnsIt) {
  CountedCell::deleted = 0;
  SSlave<Cell> slave;
  {
    SMaster<Cell> master(new CountedCell);
    slave = master;
    EXPECT_NE(slave.Obj(), nullptr);
  }
  EXPECT_EQ(slave.Obj(), nullptr);
  EXPECT_EQ(CountedCell::deleted, 1);
}

}  // namespace cell_test
