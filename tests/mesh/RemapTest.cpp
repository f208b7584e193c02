/*
 * Checks that a new Remap has one map entry per source point in each of three modes, adds no
 * target point, and in mode 0 starts its entries at -1.
 */
#include "mesh/Remap.h"

#include <gtest/gtest.h>

TEST(Remap, ModesReserveRoomAndStartEntries) {
  Points<double> src;
  for (int i = 0; i < 5; ++i) src.AddNewPoint(Vec3<double>(i, 0, 0), 5);
  struct Case {
    int mode;
    bool reserves, unmapped;
  };
  for (const Case c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, false}}) {
    Points<double> dst;
    dst.AddNewPoint(Vec3<double>(), 1);
    Remap<double> r(dst, src, c.mode);
    ASSERT_EQ(r.map.count, 5) << c.mode;
    // 1 point held and 5 to come make 6.
    EXPECT_EQ(dst.pnts.capacity >= 6, c.reserves) << c.mode;
    EXPECT_EQ(dst.Count(), 1) << c.mode;
    if (c.unmapped) {
      for (int i = 0; i < 5; ++i) EXPECT_EQ(r.map.items[i], -1);
    }
  }
}
