/*
 * Checks that a VaultObj takes the keys of its parts from the parts themselves, deletes the cells
 * it owns and keeps to a fixed stored body. Ownership is measured with a counting cell, and the
 * body is compared with an image built by hand and read back.
 */
#include <gtest/gtest.h>

#include "cells/ListCells.h"
#include "cells/VaultObj.h"
#include "nurbs/edits/EditOpt.h"
#include "support/StreamImage.h"

namespace vault_obj_test {

namespace {

// Counts its destructions: the case must delete every part it owns, once.
struct CountedCell : EtpsCell {
  static int alive;
  CountedCell() { ++alive; }
  ~CountedCell() override { --alive; }
};
int CountedCell::alive = 0;

TEST(VaultObj, KeysOfThePartsAndOwnership) {
  {
    VaultObj c(0.25, 0x1234, new ExplodeOpt(), new CountedCell(), new CountedCell(), nullptr);
    EXPECT_EQ(CountedCell::alive, 2);
    EXPECT_EQ(c.optKey, ExplodeOpt::SKEY);
    // CountedCell declares no key of its own, so it reports the one of EtpsCell.
    EXPECT_EQ(c.selKey, EtpsCell::SKEY);
    EXPECT_EQ(c.noCompare, 0);
    EXPECT_STREQ(c.path.Text(), "");
    // A part assigned after construction is owned too: the count of zero after the block includes
    // this third cell.
    c.testTool.object = new CountedCell();
  }
  EXPECT_EQ(CountedCell::alive, 0);
  VaultObj bare(0, 7, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(bare.optKey, 0u);
  EXPECT_EQ(bare.selKey, 0u);
}

TEST(VaultObj, BodyOfThirtySixBytes) {
  VaultObj c(1e-5, 0x749ee8a0c04116b7ull, new JoinOpt(), nullptr, nullptr, nullptr);
  c.noCompare = 5;
  // One 4-byte integer and four 8-byte values give 4 + 4 * 8 = 36 bytes. A missing selection is
  // written as key 0.
  const streamtest::Bytes want = streamtest::Image()
                                     .I(5)
                                     .Put(1e-5)
                                     .Put(0x749ee8a0c04116b7ull)
                                     .Put(JoinOpt::SKEY)
                                     .Put(0ull)
                                     .b;
  ASSERT_EQ(want.size(), 36u);
  EXPECT_EQ(streamtest::ExportBytes(c), want);

  VaultObj in;
  EXPECT_TRUE(streamtest::ImportBytes(in, want, 36, 5.2036));
  EXPECT_EQ(in.noCompare, 5);
  EXPECT_EQ(in.tolerance, 1e-5);
  EXPECT_EQ(in.toolKey, 0x749ee8a0c04116b7ull);
  EXPECT_EQ(in.optKey, JoinOpt::SKEY);
  EXPECT_EQ(in.selKey, 0u);
  VaultObj cut;
  // With 35 bytes the last key lacks one byte, and the import must report it.
  EXPECT_FALSE(streamtest::ImportBytes(cut, want, 35));
}

}  // namespace

}  // namespace vault_obj_test
