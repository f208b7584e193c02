/*
 * Exercises the cells that hold a single value: numbers, a flag, an index, texts and paths. Cells
 * are made by key or built directly, after the fixture has started the class table that the keys
 * are looked up in. Payloads put together by hand are compared with what a cell exports and then
 * imported again, so the byte layout is pinned down along with the round trip. Further cases cover
 * equality, values passed between cells through Processing, imports that must fail, and copying.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "ByteImage.h"
#include "CellTestNodes.h"

namespace value_cells_test {

using namespace celltest;

namespace {

class ValueCells : public ::testing::Test {
 protected:
  void SetUp() override { StartupWithTestCells(); }
};

template <class C>
C* Made() {
  return static_cast<C*>(Cell::CreateByKey(C::SKEY));
}

}  // namespace

TEST_F(ValueCells, FactoryValuesAndPayloads) {
  struct Row {
    unsigned long long key;
    std::vector<uint8_t> payload;  // of the cell the factory makes
  };
  const double zero = 0;
  // An index cell starts at -1, hence four 0xFF bytes, while the others start at zero. An empty
  // text or path is just a zero count with nothing after it.
  for (Row r : {Row{IntCell::SKEY, ByteImage().I32(0).b}, Row{BoolCell::SKEY, {0}},
                Row{FloatCell::SKEY, {0, 0, 0, 0}}, Row{DblCell::SKEY, ByteImage().F64(zero).b},
                Row{DistCell::SKEY, ByteImage().F64(zero).b}, Row{AngleCell::SKEY, ByteImage().F64(zero).b},
                Row{U64Cell::SKEY, ByteImage().U64(0).b}, Row{IdxCell::SKEY, {0xFF, 0xFF, 0xFF, 0xFF}},
                Row{StringCell::SKEY, ByteImage().I32(0).b}, Row{PathCell::SKEY, ByteImage().I32(0).b}}) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(r.key));
    ASSERT_NE(c, nullptr) << std::hex << r.key;
    EXPECT_EQ(c->CellSKey(), r.key);
    EXPECT_EQ(PayloadOf(*c), r.payload) << c->CellName();
    // A round trip through the payload keeps the value and reads exactly the payload.
    MemBlock m(2);
    Fill(m, r.payload);
    MemBlockReader rd(m);
    std::unique_ptr<Cell> back(Cell::CreateByKey(r.key));
    EXPECT_TRUE(back->Import(rd, CELL_DATA_VERSION));
    EXPECT_EQ(rd.CalcRemaining(), 0u);
    EXPECT_TRUE(*back == *c) << c->CellName();
  }
}

TEST_F(ValueCells, EqualityNeedsTheExactClass) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  DblCell a, b;
  a.Ini(nan);
  b.Ini(nan);
  // The doubles are compared as numbers, not as bits: a NaN differs from a NaN, while 0.0 and -0.0
  // are equal although their bytes differ.
  EXPECT_FALSE(Eq(a, b));
  a.Ini(0.0);
  b.Ini(-0.0);
  EXPECT_TRUE(Eq(a, b));
  DistCell d;
  d.Ini(0.0);
  // Both cells hold 0.0, so only the class can make them unequal. Both orders are tried, so the
  // answer must not depend on which side comes first.
  EXPECT_FALSE(Eq(a, d));
  EXPECT_FALSE(Eq(d, a));
  AngleCell g;
  EXPECT_FALSE(Eq(d, g));

  IntCell i;
  DerivedInt di;
  EXPECT_FALSE(Eq(i, di));
  StringCell s, t;
  PathCell p;
  t.Ini(DynamicString<char>(""));  // a text with only its terminator
  // The cast selects the comparison of whole cells. A cell that was never given a text differs
  // from one whose text is only a terminator.
  EXPECT_FALSE(s == static_cast<const Cell&>(t));
  EXPECT_FALSE(s == static_cast<const Cell&>(p));
  s.Ini(DynamicString<char>("x"));
  t = s;
  EXPECT_TRUE(s == static_cast<const Cell&>(t));
  // The text comparison alone ignores classes.
  struct OtherString : StringCell {
    // Reports another key while inheriting everything else, so the cell comparison sees a
    // different class and the text comparison still sees equal texts.
    unsigned long long CellSKey() const override { return 1; }
  } o;
  o.Ini(DynamicString<char>("x"));
  EXPECT_TRUE(s == static_cast<const StringCell&>(o));
  EXPECT_FALSE(s == static_cast<const Cell&>(o));
  s.Reset();
  EXPECT_TRUE(s.value.IsEmpty());
}

TEST_F(ValueCells, MessagesOfTheDefiningKind) {
  DistCell dist;
  AngleCell angle;
  angle.Ini(1.25);
  // Unlike equality, Processing accepts a different class of the same kind: the distance takes
  // 1.25 from an angle.
  dist.Processing(angle);
  EXPECT_EQ(dist.value, 1.25);

  IntCell i;
  i.Ini(3);
  DblCell d;
  d.Ini(9);
  // A double is no kind of integer cell, so the message is ignored: the reply is empty and the 3
  // stays.
  EXPECT_EQ(i.Processing(d).Obj(), nullptr);
  EXPECT_EQ(i.value, 3);
  DerivedInt param;
  param.Ini(11);
  i.Processing(param);
  EXPECT_EQ(i.value, 11);
  param.Processing(i);  // IntCell is no kind of the derived class, but the operation is IntCell's
  EXPECT_EQ(param.value, 11);

  IdxCell x, y;
  y.value.value = 5;
  SSlave<Index> weak;
  weak = &x.value;
  x.Processing(y);
  EXPECT_EQ(x.value.value, 5);
  EXPECT_EQ(weak.Obj(), &x.value);  // the identifier moves, not the object

  StringCell s;
  StringCell t;
  t.Ini(DynamicString<char>("m"));
  s.Processing(t);
  EXPECT_STREQ(s.value.Text(), "m");
  PathCell p;
  // A text cell is not taken by a path cell, even though both hold characters.
  p.Processing(t);
  EXPECT_TRUE(p.value.IsEmpty());
}

TEST_F(ValueCells, TextsAreSignExtendedUnits) {
  StringCell s;
  s.Ini(DynamicString<char>("\xE9"));
  // As a signed char 0xE9 is negative, so it widens to 0xFFE9 and is stored low byte first as E9
  // FF. The count before it is 1, without the terminator.
  EXPECT_EQ(PayloadOf(s), (std::vector<uint8_t>{1, 0, 0, 0, 0xE9, 0xFF}));
  MemBlock m(4);
  Fill(m, ByteImage().I32(1).U8(0xE9).U8(0xFF).b);
  MemBlockReader r(m);
  StringCell back;
  back.Ini(DynamicString<char>("old"));
  ASSERT_TRUE(back.Import(r, 5.0));
  EXPECT_STREQ(back.value.Text(), "\xE9");

  // A stored empty text empties; a count the data cannot hold fails with the text unchanged.
  MemBlock e(4);
  Fill(e, ByteImage().I32(0).b);
  MemBlockReader er(e);
  ASSERT_TRUE(back.Import(er, 5.0));
  EXPECT_TRUE(back.value.IsEmpty());
  back.Ini(DynamicString<char>("keep"));
  // A negative count is refused, and so is 3, which would need 6 bytes of units where only 2
  // follow.
  for (int32_t n : {-1, 3}) {
    MemBlock b(4);
    Fill(b, ByteImage().I32(n).U8('a').U8(0).b);
    MemBlockReader br(b);
    EXPECT_FALSE(back.Import(br, 5.0));
    EXPECT_STREQ(back.value.Text(), "keep");
  }
}

TEST_F(ValueCells, ShortDataFails) {
  for (unsigned long long key : {IntCell::SKEY, BoolCell::SKEY, FloatCell::SKEY, DblCell::SKEY, U64Cell::SKEY,
                                 IdxCell::SKEY, StringCell::SKEY}) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(key));
    auto full = PayloadOf(*c);
    // Dropping the last byte hits a different place in each layout. An empty text loses part of
    // its count, so 3 bytes must fail there too.
    std::vector<uint8_t> part(full.begin(), full.end() - 1);
    MemBlock m(8);
    Fill(m, part);
    MemBlockReader r(m);
    EXPECT_FALSE(c->Import(r, CELL_DATA_VERSION)) << c->CellName();
  }
  BoolCell b;
  MemBlock m(8);
  Fill(m, {7});
  MemBlockReader r(m);
  ASSERT_TRUE(b.Import(r, CELL_DATA_VERSION));
  // The stored byte is 7, not 1, and still reads as true.
  EXPECT_TRUE(b.value);
}

TEST_F(ValueCells, CopiesTakeTheValue) {
  U64Cell u, v;
  v.Ini(0xFFFFFFFFFFFFFFFFull);
  u.Copy(v);
  EXPECT_TRUE(Eq(u, v));
  PathCell p, q;
  q.Ini(Path<char>("a/b"));
  p.CopyValue(q);
  EXPECT_STREQ(p.value.Text(), "a/b");
  FloatCell f, g;
  g.Ini(2.5f);
  f.Copy(g);
  EXPECT_EQ(f.value, 2.5f);
}

}  // namespace value_cells_test
