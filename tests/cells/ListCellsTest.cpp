/*
 * Checks the cells that hold lists, both of plain values and of owned objects. Most cases build a
 * cell, compare its payload with a hand-made byte image and send it through the registry and back.
 * The others show that copies share no items with their source and that an import fails when the
 * count promises more than the bytes hold. Plain values follow the count directly, while owned
 * items each have a presence byte first, so a null entry survives the trip.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ByteImage.h"
#include "CellTestNodes.h"
#include "cells/ListCells.h"

namespace list_cells_test {

using namespace celltest;

namespace {

class ListCells : public ::testing::Test {
 protected:
  void SetUp() override { StartupWithTestCells(); }
};

// Through the registry: a new cell of the key reads the payload and must equal the source.
void ExpectRoundTrip(const Cell& c) {
  MemBlock m(5);
  Fill(m, PayloadOf(c));
  MemBlockReader rd(m);
  std::unique_ptr<Cell> back(Cell::CreateByKey(c.CellSKey()));
  // The assertion returns from this helper only; the calling test goes on with its next step.
  ASSERT_NE(back, nullptr) << c.CellName();
  EXPECT_TRUE(back->Import(rd, CELL_DATA_VERSION)) << c.CellName();
  // Import must use up the whole payload, or whatever is stored behind it would be read from the
  // wrong place.
  EXPECT_EQ(rd.CalcRemaining(), 0u);
  EXPECT_TRUE(*back == c) << c.CellName();
}

}  // namespace

TEST_F(ListCells, FormsAndRoundTrips) {
  StringContCell s;
  s.value.AddOwned(new DynamicString<char>("a"), 1);
  // The cast gives the null a pointer type. The entry still counts, and is written as a lone 0
  // byte.
  s.value.AddOwned((DynamicString<char>*)nullptr, 1);
  EXPECT_EQ(PayloadOf(s), ByteImage().I32(2).U8(1).Str("a").U8(0).b);
  EXPECT_STREQ(s.Name(0), "a");
  EXPECT_STREQ(s.Name(1), "");
  ExpectRoundTrip(s);

  // An empty string comes back without its terminator and still equals the one sent.
  for (int n : {1, 3}) {
    StringContCell blanks;
    for (int i = 0; i < n; ++i) blanks.value.AddOwned(new DynamicString<char>(""), 1);
    ExpectRoundTrip(blanks);
  }

  DAV3DCell d;
  d.value.Add(Vec3<double>(1, 2, 3), 2);
  d.value.Add(Vec3<double>(4, 5, 6), 2);
  // 4 bytes of count and 2 * 24 bytes of doubles, with no presence bytes.
  EXPECT_EQ(PayloadOf(d).size(), 52u);
  ExpectRoundTrip(d);

  EtpsCell e;
  e.value.Add(EdgTopo{1, 2, 3, -1}, 1);
  EXPECT_EQ(PayloadOf(e), ByteImage().I32(1).I32(1).I32(2).I32(3).I32(-1).b);
  ExpectRoundTrip(e);

  MaterialsCell mats;
  CMaterial* m = new CMaterial();
  m->value.SetString("brick");
  m->colour = Vec3<double>(0.5, 0.25, 1);
  mats.value.AddOwned(m, 1);
  EXPECT_STREQ(mats.Name(0), "brick");
  ExpectRoundTrip(mats);

  ContVec4DCell v4;
  v4.value.AddEmpty(1);
  // AddEmpty makes a real item, not a null one: count, presence byte 1 and four doubles, 37 bytes
  // in all.
  EXPECT_EQ(PayloadOf(v4).size(), 4u + 1 + 32);
  ExpectRoundTrip(v4);

  for (unsigned long long key : {StringContCell::SKEY, DAV3DCell::SKEY, PFileContCell::SKEY}) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(key));
    EXPECT_EQ(PayloadOf(*c), ByteImage().I32(0).b);
  }
}

TEST_F(ListCells, CopiesAreDeep) {
  ContVec3DCell a;
  // The list takes ownership below; this raw pointer stays only to change the source after the
  // copy.
  Vec3DCell* v = static_cast<Vec3DCell*>(Cell::CreateByKey(Vec3DCell::SKEY));
  v->Ini(Vec3<double>(1, 2, 3));
  a.value.AddOwned(v, 1);
  a.value.AddOwned((Vec3DCell*)nullptr, 1);
  ContVec3DCell b;
  // Processing a cell of the same class copies it here, unlike in the enumeration cells, which
  // ignore such a message.
  b.Processing(a);
  ASSERT_EQ(b.value.count, 2);
  EXPECT_NE(b.value.items[0], v);
  EXPECT_TRUE(Eq(*b.value.items[0], *v));
  EXPECT_EQ(b.value.items[1], nullptr);
  EXPECT_TRUE(Eq(a, b));
  v->value.x = 9;
  EXPECT_FALSE(Eq(a, b));

  PFileContCell p, q;
  p.value.AddOwned(new PFile("dir", "x.kelbo", e_LibType(0)), 1);
  q.Copy(p);
  ASSERT_EQ(q.value.count, 1);
  EXPECT_STREQ(q.value.items[0]->name.Text(), "x.kelbo");
}

TEST_F(ListCells, LyingCountsAreRefused) {
  struct Row {
    unsigned long long key;
    std::vector<uint8_t> bytes;
  };
  // A count the remaining bytes cannot hold, checked by item size for arrays.
  for (Row r : {Row{StringContCell::SKEY, ByteImage().I32(3).U8(0).U8(0).b},
                Row{DAV3DCell::SKEY, ByteImage().I32(2).F64(1).F64(2).F64(3).b},
                Row{EtpsCell::SKEY, ByteImage().I32(1).I32(1).b}, Row{ContVec2DCell::SKEY, ByteImage().I32(-1).b},
                Row{ContVec2DCell::SKEY, ByteImage().I32(1).U8(1).F64(1).b}}) {
    MemBlock m(3);
    Fill(m, r.bytes);
    MemBlockReader rd(m);
    std::unique_ptr<Cell> c(Cell::CreateByKey(r.key));
    // In row order: 3 strings need at least 3 presence bytes and 2 are left; 2 vectors need 48
    // bytes and 24 are left; one edge record needs 16 and 4 are left; a count of -1; and a count
    // of 1 whose item stops after the first of its two doubles.
    EXPECT_FALSE(c->Import(rd, CELL_DATA_VERSION)) << c->CellName();
  }
}

}  // namespace list_cells_test
