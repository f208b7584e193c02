/*
 * Exercises the cells that hold vectors, rays, frames and boxes, and the position node
 * Vec3DIoCell. The fixture starts the class table first, since cells are made from it by key.
 * Expected payloads are built one component at a time, compared with the exported bytes and
 * imported into a second cell. Other cases cover equality, messages between cells, data that ends
 * early and cloning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "ByteImage.h"
#include "CellTestNodes.h"
#include "cells/ParamCells.h"
#include "cells/VecCells.h"

namespace vec_cells_test {

using namespace celltest;

namespace {

class VecCells : public ::testing::Test {
 protected:
  void SetUp() override { StartupWithTestCells(); }
};

}  // namespace

TEST_F(VecCells, FactoryValuesPayloadsAndRoundTrips) {
  struct Row {
    unsigned long long key;
    std::vector<uint8_t> payload;
  };
  ByteImage v4;
  // The vector of four starts as (0, 0, 0, 1), so its last component is the one that is not zero.
  v4.F64(0).F64(0).F64(0).F64(1);
  ByteImage ray, frame, box, io;
  for (int i = 0; i < 6; ++i) ray.F64(0);
  // A frame made by key is twelve zeros, not a unit frame, so it has to be set before it can serve
  // as a coordinate system.
  for (int i = 0; i < 12; ++i) frame.F64(0);
  box.U8(0);
  // The length is passed because the bytes are zeros. Four floats after the flag byte make 1 + 4 *
  // 4 = 17 bytes.
  for (int i = 0; i < 4; ++i) box.Raw("\0\0\0\0", 4);
  io.F64(0).F64(0).F64(0).I32(0);
  for (Row r : {Row{Vec2DCell::SKEY, ByteImage().F64(0).F64(0).b}, Row{Vec2FCell::SKEY, std::vector<uint8_t>(8, 0)},
                Row{Vec2ICell::SKEY, ByteImage().I32(0).I32(0).b}, Row{Vec3DCell::SKEY, ByteImage().F64(0).F64(0).F64(0).b},
                Row{Vec4DCell::SKEY, v4.b}, Row{RayDCell::SKEY, ray.b}, Row{CSysDCell::SKEY, frame.b},
                Row{FltBox2::SKEY, box.b}, Row{Vec3DIoCell::SKEY, io.b}}) {
    std::unique_ptr<Cell> c(Cell::CreateByKey(r.key));
    ASSERT_NE(c, nullptr) << std::hex << r.key;
    EXPECT_EQ(c->CellSKey(), r.key);
    EXPECT_EQ(PayloadOf(*c), r.payload) << c->CellName();
    MemBlock m(5);
    Fill(m, r.payload);
    MemBlockReader rd(m);
    std::unique_ptr<Cell> back(Cell::CreateByKey(r.key));
    EXPECT_TRUE(back->Import(rd, CELL_DATA_VERSION)) << c->CellName();
    EXPECT_EQ(rd.CalcRemaining(), 0u);
  }
}

TEST_F(VecCells, EqualityIsIeeePerComponentAndExactClass) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Vec3DCell a, b;
  a.Ini(Vec3<double>(0.0, 1, 2));
  b.Ini(Vec3<double>(-0.0, 1, 2));
  EXPECT_TRUE(Eq(a, b));
  a.value.z = nan;
  b.value.z = nan;
  // x and y still match, but one NaN component is enough to make the whole vectors unequal.
  EXPECT_FALSE(Eq(a, b));
  Vec3DIoCell io;
  Vec3DCell c;
  // The cast selects the comparison of whole cells, where the position node and the plain vector
  // differ by class.
  EXPECT_FALSE(static_cast<const Cell&>(io) == c);
  RayDCell r1, r2;
  r1.Ini(BRay<double>(Vec3<double>(1, 2, 3), Vec3<double>(0, 0, 1)));
  r2.Copy(r1);
  EXPECT_TRUE(Eq(r1, r2));
  r2.value.dir.z = 2;
  EXPECT_FALSE(Eq(r1, r2));
}

TEST_F(VecCells, MessagesOfTheKindOnly) {
  Vec2DCell v;
  Vec3DCell other;
  other.Ini(Vec3<double>(5, 6, 7));
  v.Processing(other);
  // A vector of three is ignored altogether. Its x and y are not taken as a vector of two.
  EXPECT_EQ(v.value, Vec2<double>(0, 0));
  Vec2DCell src;
  src.Ini(Vec2<double>(3, 4));
  v.Processing(src);
  EXPECT_EQ(v.value, Vec2<double>(3, 4));
  // A number cell takes the value of a parameter of its kind.
  DistCell d;
  DblParamCell p(7.5, 0, 10);
  d.Processing(p);
  EXPECT_EQ(d.value, 7.5);
  IntCell i;
  IntParamCell ip(4, 0, 10);
  i.Processing(ip);
  EXPECT_EQ(i.value, 4);
}

TEST_F(VecCells, ShortStreamKeepsTheComponentsRead) {
  MemBlock m(7);
  Fill(m, ByteImage().F64(1).F64(2).I32(0).b);  // 20 bytes: z cannot be read whole
  MemBlockReader rd(m);
  Vec3DCell v;
  v.value.z = 9;
  // Components go straight into the cell in order: x and y use 16 of the 20 bytes and z finds only
  // 4. After a failed import the cell may therefore hold a mix of new and old components, so
  // callers cannot count on the old value.
  EXPECT_FALSE(v.Import(rd, CELL_DATA_VERSION));
  EXPECT_EQ(v.value.x, 1);
  EXPECT_EQ(v.value.y, 2);
}

TEST_F(VecCells, PlaneBoxWritesItsFlagFirst) {
  FltBox2 b;
  b.value.valid = true;
  b.value.min = Vec2<float>(1, 2);
  b.value.max = Vec2<float>(3, 4);
  std::vector<uint8_t> want{1};
  // The floats are appended as they lie in memory: minimum x and y, then maximum x and y.
  for (float f : {1.f, 2.f, 3.f, 4.f}) want.insert(want.end(), (uint8_t*)&f, (uint8_t*)&f + 4);
  EXPECT_EQ(PayloadOf(b), want);
  MemBlock m(3);
  Fill(m, want);
  MemBlockReader rd(m);
  FltBox2 back;
  EXPECT_TRUE(back.Import(rd, CELL_DATA_VERSION));
  EXPECT_TRUE(back.value.valid);
  EXPECT_EQ(back.value.max, Vec2<float>(3, 4));
}

TEST_F(VecCells, PositionNodeCopiesTagsAndPosition) {
  Vec3DIoCell a;
  a.Ini(Vec3<double>(1, 2, 3));
  std::unique_ptr<Cell> c(a.Clone());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(Eq(*c, a));
  EXPECT_EQ(static_cast<Vec3DIoCell&>(*c).pos, Vec3<double>(1, 2, 3));
  // Only the clone is changed, so the inequality shows that the position takes part in the
  // comparison and that the two cells do not share it.
  static_cast<Vec3DIoCell&>(*c).pos.x = 0;
  EXPECT_FALSE(Eq(*c, a));
}

}  // namespace vec_cells_test
