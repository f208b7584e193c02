/*
 * These tests hold RefDataCell to a byte image written out by hand. Fill and Golden describe the
 * same content, so export, import and copy can all be compared with one image, and damaged images
 * must be refused and leave the cell empty.
 */
#include <gtest/gtest.h>

#include <memory>

#include "nurbs/edits/RefDataCell.h"
#include "support/StreamImage.h"

namespace ref_data_cell_test {

namespace {

using streamtest::Bytes;
using streamtest::Image;
using streamtest::ImportBytes;

// One zone of two edges inserting one knot.
void Fill(RefDataCell<double>& d) {
  // A zone holds three runs of start and count, into edgs, knots and knotsI in that order.
  d.zones.Add(RefEdg{Interval1D(0, 2), Interval1D(0, 1), Interval1D(0, 0)}, 1);
  d.edgs.Add(EdgTopo{3, 0, 1, -1}, 2);
  d.edgs.Add(EdgTopo{4, 0, 2, 1}, 2);
  d.knots.Add(0.25, 1);
}

Bytes Golden() {
  Image g;
  // Each array is its count followed by its items. The zones take 7 * 4 = 28 bytes, the edges 36,
  // the knots 12 and the empty last array 4, 80 in all.
  g.I(1).I(0).I(2).I(0).I(1).I(0).I(0);  // zones: edges (0, 2), knots (0, 1), indices (0, 0)
  g.I(2).I(3).I(0).I(1).I(-1).I(4).I(0).I(2).I(1);
  g.I(1).Put(0.25);
  g.I(0);
  return g.b;
}

Bytes Exported(const Cell& c) {
  MemBlock m(64);
  {
    MemBlockWriter w(m);
    EXPECT_TRUE(c.Export(w));
  }
  Bytes b(m.CalcSize());
  MemBlockReader r(m);
  if (!b.empty()) { EXPECT_TRUE(r.ReadNextRaw(b.data(), b.size())); }
  return b;
}

TEST(RefDataCell, StreamIsTheFourArraysInOrder) {
  RefDataCell<double> d;
  Fill(d);
  EXPECT_EQ(Exported(d), Golden());
  RefDataCell<double> back;
  ASSERT_TRUE(ImportBytes(back, Golden(), Golden().size()));
  EXPECT_EQ(Exported(back), Golden());

  RefDataCell<double> copy;
  copy.Copy(d);
  EXPECT_EQ(Exported(copy), Golden());
  std::unique_ptr<Cell> made(RefDataCell<float>::Create());
  EXPECT_STREQ(made->CellName(), "REFDATAF");
  EXPECT_EQ(made->BaseCellSKey(), Cell::SKEY);
}

TEST(RefDataCell, ShortOrInconsistentStreamsLeaveItEmpty) {
  const Bytes g = Golden();
  // Every cut short of the whole fails, also the one that drops only the last array.
  for (size_t n : {size_t(0), size_t(10), size_t(28), size_t(60), g.size() - 4, g.size() - 1}) {
    RefDataCell<double> d;
    // The cell is filled first, so the zero counts below show that a failed import also clears
    // what was there.
    Fill(d);
    EXPECT_FALSE(ImportBytes(d, g, n)) << n;
    EXPECT_EQ(d.zones.count + d.edgs.count + d.knots.count + d.knotsI.count, 0) << n;
  }
  struct Bad {
    const char* what;
    int zone[6];
  };
  // The data has two edges and one knot, so a run of two edges from 1 ends at 3, past the end. In
  // the last case 1 + 0x7fffffff does not fit a signed 32-bit int, so a check on the plain sum
  // could miss it.
  for (const Bad& c : {Bad{"edges past the end", {1, 2, 0, 1, 0, 0}}, Bad{"negative start", {-1, 1, 0, 1, 0, 0}},
                       Bad{"negative count", {0, 2, 0, -1, 0, 0}},
                       Bad{"sum wrapping 32 bits", {0, 2, 0, 1, 1, 0x7fffffff}}}) {
    Image img;
    img.I(1);
    for (int w : c.zone) img.I(w);
    Bytes b = img.b;
    // The rest of the valid image follows from byte 28, so only the zone is at fault.
    b.insert(b.end(), g.begin() + 28, g.end());
    RefDataCell<double> d;
    EXPECT_FALSE(ImportBytes(d, b, b.size())) << c.what;
    EXPECT_EQ(d.zones.count + d.edgs.count + d.knots.count, 0) << c.what;
  }
}

}  // namespace

}  // namespace ref_data_cell_test
