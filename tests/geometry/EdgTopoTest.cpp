// The edge address is one record for the elements and for the edge list cell: a unit that sees
// both the point store with its segments and the list cells compiles, and the cell keeps its stream.

#include <gtest/gtest.h>

#include "cells/ListCells.h"
#include "foundation/stream/StreamBytes.h"
#include "geometry/EdgTopo.h"
#include "geometry/Points.h"
#include "geometry/curves/LineSegment.h"
#include "tests/cells/CellEq.h"

namespace edg_topo_test {

TEST(EdgTopo, EmptyAddressAndCellStreamWithASegment) {
  EdgTopo none;
  EXPECT_EQ(none, (EdgTopo{-1, 0, 0, -1}));

  Points<double> pts;
  pts.AddNewPoint(Vec3<double>(0, 0, 0), 2);
  pts.AddNewPoint(Vec3<double>(3, 0, 0), 2);
  LineSegment<double> seg(pts, 0, 1);

  EtpsCell picked;
  picked.value.Add(EdgTopo{4, 1, 0, 0}, 2);  // element 4, loop 1, the segment taken reversed
  MemBlock m(5);
  MemBlockWriter w(m);
  ASSERT_TRUE(picked.Export(w));
  Bytes want;
  for (int32_t v : {1, 4, 1, 0, 0}) want.insert(want.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
  EXPECT_EQ(StreamBytes(m), want);

  EtpsCell back;
  MemBlockReader r(m);
  ASSERT_TRUE(back.Import(r, 0));
  ASSERT_EQ(back.value.count, 1);
  const EdgTopo& e = back.value.items[0];
  EXPECT_TRUE(celltest::Eq(back, picked));
  // The address names the segment by edge index; its end points are the store's.
  EXPECT_EQ(e.edg, 0);
  EXPECT_EQ(pts.Pos(seg.Pnt(e.orient == 0 ? 1 : 0)), Vec3<double>(3, 0, 0));
}

}  // namespace edg_topo_test
