/*
 * Writes a container of owned cells to a block stream and reads it back, checking the layout: a
 * 4-byte count, then for each slot a presence byte followed, if it is non-zero, by the cell's own
 * data. Further tests feed damaged streams and failing cells to see where import and export stop
 * and what the target holds afterwards. A count of live cells, reset before each test and checked
 * after it, ties all of them to correct ownership.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/stream/Serialise.h"

#include "StreamBytes.h"

namespace cont_serialise_test {

namespace {

// A cell with a 4-byte payload that counts its deletions and remembers the version it was read with.
struct ValCell : Cell {
  // Raised by both constructors and lowered by the destructor, so containers that own their cells
  // bring it back to zero.
  static inline int alive = 0;
  int32_t value = 0;
  double readVersion = 0;
  bool failExport = false;
  ValCell() { ++alive; }
  explicit ValCell(int32_t v) : value(v) { ++alive; }
  ~ValCell() override { --alive; }
  // With failExport set, && stops before the write, so none of the payload reaches the stream.
  bool Export(MemBlockWriter& w) const override { return !failExport && w.WriteNext(value); }
  bool Import(MemBlockReader& r, double version) override {
    // Stored before the read, so the version is recorded even when the data is refused.
    readVersion = version;
    // A negative stored value stands for data the object refuses.
    return r.ReadNext(value) && value >= 0;
  }
};

// TearDown runs after the test body's locals are destroyed, so by then the containers have
// released their cells.
struct ContSerialise : ::testing::Test {
  void SetUp() override { ValCell::alive = 0; }
  void TearDown() override { EXPECT_EQ(ValCell::alive, 0) << "an object leaked or was deleted twice"; }
};

}  // namespace

TEST_F(ContSerialise, EmptyMiddleSlotByteExactAndBack) {
  MemBlock s(1024);
  {
    Container<ValCell> c;
    c.AddOwned(new ValCell(0x11), 1);
    c.AddOwned(nullptr, 1);
    c.AddOwned(new ValCell(-2), 1);
    MemBlockWriter w(s);
    ASSERT_TRUE(ContExport(c, w));
  }
  EXPECT_EQ(StreamBytes(s),
            (Bytes{0x03, 0, 0, 0, 0x01, 0x11, 0, 0, 0, 0x00, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}));

  Container<ValCell> back;
  // The exported bytes would not import, since the cell refuses the stored -2; a second stream
  // therefore carries a positive value, and 7 as its presence byte.
  MemBlock ok(1024);
  Fill(ok, {0x03, 0, 0, 0, 0x01, 0x11, 0, 0, 0, 0x00, 0x07, 0x22, 0, 0, 0});  // any non-zero byte: present
  MemBlockReader r(ok);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  ASSERT_TRUE((ContImport<Container<ValCell>, ValCell>(back, r, 2018.31)));
  ASSERT_EQ(back.count, 3);
  EXPECT_EQ(back.capacity, 3);
  EXPECT_EQ(back.items[0]->value, 0x11);
  EXPECT_EQ(back.items[1], nullptr);
  EXPECT_EQ(back.items[2]->value, 0x22);
  EXPECT_EQ(back.items[2]->readVersion, 2018.31);
}

TEST_F(ContSerialise, ImportRefusesBadCountsBeforeAllocatingAndEmptiesTheTarget) {
  struct Case {
    const char* what;
    Bytes stream;
  };
  // A slot takes at least its presence byte, so 10 slots cannot lie in 9 bytes. That bound catches
  // an absurd count before memory is requested for it.
  for (const Case& c : {Case{"no count", {1, 0}},
                        Case{"negative", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
                        Case{"10 slots, 9 bytes", {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                        Case{"max count", {0xFF, 0xFF, 0xFF, 0x7F, 0}}}) {
    Container<ValCell> target;
    target.AddOwned(new ValCell(5), 1);
    MemBlock s(1024);
    Fill(s, c.stream);
    MemBlockReader r(s);
    EXPECT_FALSE((ContImport<Container<ValCell>, ValCell>(target, r, 2018.31))) << c.what;
    EXPECT_EQ(target.count, 0) << c.what;
    EXPECT_EQ(target.capacity, 1) << c.what;  // no growth for a refused count
    // The old cell is deleted even though the import is refused.
    EXPECT_EQ(ValCell::alive, 0) << c.what;
  }
}

TEST_F(ContSerialise, FailuresStopAtTheFailingSlot) {
  // Slot 1's object refuses its data; slot 2 is never read.
  MemBlock s(1024);
  // Count 3, then present with value 4, present with value -1, present with value 6.
  Fill(s, {3, 0, 0, 0, 1, 4, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 1, 6, 0, 0, 0});
  MemBlockReader r(s);
  Container<ValCell> c;
  EXPECT_FALSE((ContImport<Container<ValCell>, ValCell>(c, r, 1.0)));
  // The refused cell still counts as a slot, so the container owns it and will delete it.
  ASSERT_EQ(c.count, 2);
  EXPECT_EQ(c.items[0]->value, 4);
  EXPECT_NE(c.items[1], nullptr);

  // A presence byte that is missing.
  MemBlock t(1024);
  // A count of 2 passes the size check, as 5 bytes follow; slot 0 uses them all up and slot 1
  // finds no presence byte.
  Fill(t, {2, 0, 0, 0, 1, 5, 0, 0, 0});
  MemBlockReader rt(t);
  EXPECT_FALSE((ContImport<Container<ValCell>, ValCell>(c, rt, 1.0)));
  EXPECT_EQ(c.count, 1);

  // An export that fails stops the container's export.
  Container<ValCell> out;
  out.AddOwned(new ValCell(1), 1);
  out.AddOwned(new ValCell(2), 1);
  out.items[0]->failExport = true;
  MemBlock u(1024);
  MemBlockWriter w(u);
  EXPECT_FALSE(ContExport(out, w));
  EXPECT_EQ(u.CalcSize(), 5u);  // the count and the first presence byte
}

TEST_F(ContSerialise, RandomRoundTrips) {
  std::mt19937 rng(31);
  for (int round = 0; round < 30; ++round) {
    Container<ValCell> src, dst;
    // The shift keeps values non-negative, which Import demands; about a quarter of the slots are
    // null.
    for (int n = rng() % 300; n > 0; --n)
      src.AddOwned(rng() % 4 ? new ValCell(int32_t(rng() >> 1)) : nullptr, 1);
    // Up to four old cells in the target must be replaced, not added to.
    for (int n = rng() % 5; n > 0; --n) dst.AddOwned(new ValCell(9), 1);
    // Blocks of 1 to 64 bytes make counts and payloads straddle block boundaries.
    MemBlock s(1 + rng() % 64);
    {
      MemBlockWriter w(s);
      ASSERT_TRUE(ContExport(src, w));
    }
    MemBlockReader r(s);
    ASSERT_TRUE((ContImport<Container<ValCell>, ValCell>(dst, r, 2018.31)));
    EXPECT_EQ(r.CalcRemaining(), 0u);
    ASSERT_EQ(dst.count, src.count);
    for (int i = 0; i < src.count; ++i) {
      ASSERT_EQ(dst.items[i] == nullptr, src.items[i] == nullptr) << i;
      if (src.items[i]) {
        EXPECT_EQ(dst.items[i]->value, src.items[i]->value);
      }
    }
  }
}

}  // namespace cont_serialise_test
