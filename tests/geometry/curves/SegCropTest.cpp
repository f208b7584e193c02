/*
 * Crops a chain of three lines to an interval of arc length and checks the pieces that come out.
 * The lines lie end to end along x from 0, so arc length equals x and the expected ends can be
 * read directly.
 */
#include <gtest/gtest.h>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace seg_crop_test {

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;

double Total(const Container<Seg>& c) {
  double l = 0;
  for (int k = 0; k < c.count; ++k) l += c.items[k]->CalcLength();
  return l;
}

}  // namespace

TEST(SegCrop, ChainByArcLength) {
  // Lines of length 2, 3 and 4 along x.
  Container<Seg> in;
  in.AddOwned(new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0)), 4);
  in.AddOwned(new LineSegment<double>(V3(2, 0, 0), V3(5, 0, 0)), 4);
  in.AddOwned(new LineSegment<double>(V3(5, 0, 0), V3(9, 0, 0)), 4);
  struct Case {
    double a, b;
    bool ok;
    int pieces;
    double x0, x1;
  };
  // The interval is first cut to the chain's range 0 to 9, then refused if shorter than the
  // tolerance 0.1. So 8.95 to 12 becomes 0.05 long and fails, as does -1 to 0.05, while 0.5 to 20
  // ends at 9.
  for (Case c : {Case{1, 7, true, 3, 1, 7}, Case{2.5, 4.5, true, 1, 2.5, 4.5}, Case{0.5, 20, true, 3, 0.5, 9},
                 Case{3, 3, false, 0, 0, 0}, Case{3, 3.05, false, 0, 0, 0}, Case{8.95, 12, false, 0, 0, 0},
                 Case{-1, 0.05, false, 0, 0, 0}}) {
    Container<Seg> out;
    EXPECT_EQ(Seg::Crop(out, in, c.a, c.b, 0.1), c.ok) << c.a << " " << c.b;
    ASSERT_EQ(out.count, c.pieces) << c.a << " " << c.b;
    if (!c.ok) continue;
    EXPECT_NEAR(out.items[0]->StartCP().x, c.x0, 1e-12);
    EXPECT_NEAR(out.items[out.count - 1]->EndCP().x, c.x1, 1e-12);
    EXPECT_NEAR(Total(out), c.x1 - c.x0, 1e-12);
  }
}

}  // namespace seg_crop_test
