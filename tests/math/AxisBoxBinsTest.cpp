#include "math/AxisBoxBins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace axis_box_bins_test {

struct Box {
  double lo[2], hi[2];
  bool boxed;
};

std::vector<int> Visits(const AxisBoxBins& bins, double x, double y) {
  std::vector<int> out;
  bins.ForEach(x, y, [&](int k) { out.push_back(k); });
  return out;
}

// Every item whose widened box holds the point, and every item without a box, ascending.
std::vector<int> Reach(const std::vector<Box>& boxes, double pad, double x, double y) {
  std::vector<int> out;
  for (int k = 0; k < int(boxes.size()); ++k) {
    const Box& b = boxes[size_t(k)];
    const bool finite = std::isfinite(b.lo[0]) && std::isfinite(b.hi[0]);
    if (!b.boxed || !finite ||
        (x >= b.lo[0] - pad && x <= b.hi[0] + pad && y >= b.lo[1] - pad && y <= b.hi[1] + pad))
      out.push_back(k);
  }
  return out;
}

// Small boxes, a few covering everything (the bins then coarsen), boxes without extent in one
// coordinate, items without a box or with a NaN one: the visits at points on a lattice through
// box sides and beyond the whole extent are exactly the boxes that reach them, in order.
TEST(AxisBoxBins, VisitsExactlyTheItemsWithinReachInOrder) {
  struct Case {
    int small;  // small boxes on a 1 x 1 area
    int large;  // boxes over the whole area
    bool flat;  // every box without extent in the second coordinate
  };
  for (const Case& c : {Case{0, 0, false}, Case{200, 0, false}, Case{300, 150, false}, Case{50, 3, true}}) {
    std::vector<Box> boxes;
    unsigned s = 7;
    auto next = [&s] {
      s = s * 1103515245u + 12345u;
      return double((s >> 8) & 0xffff) / 65536.0;
    };
    for (int k = 0; k < c.small + c.large; ++k) {
      Box b;
      const double x = next(), y = c.flat ? 0.5 : next(), w = k < c.small ? 0.05 * next() : 2;
      b.lo[0] = k < c.small ? x : -0.5;
      b.lo[1] = k < c.small ? y : (c.flat ? 0.5 : -0.5);
      b.hi[0] = b.lo[0] + w;
      b.hi[1] = c.flat ? b.lo[1] : b.lo[1] + w;
      b.boxed = k % 17 != 5;
      if (k % 23 == 7) b.lo[0] = std::nan("");
      boxes.push_back(b);
    }
    const double pad = 0.01;
    AxisBoxBins bins;
    bins.Alloc(int(boxes.size()), pad, [&](int k, double* lo, double* hi) {
      const Box& b = boxes[size_t(k)];
      lo[0] = b.lo[0], lo[1] = b.lo[1], hi[0] = b.hi[0], hi[1] = b.hi[1];
      return b.boxed;
    });
    for (int i = -3; i <= 43; ++i)
      for (int j = -3; j <= 43; ++j) {
        const double x = i / 40.0, y = j / 40.0;
        ASSERT_EQ(Visits(bins, x, y), Reach(boxes, pad, x, y)) << c.small << " " << x << " " << y;
      }
    for (int k = 0; k < c.small; k += 7) {
      const Box& b = boxes[size_t(k)];
      if (std::isfinite(b.lo[0]))
        EXPECT_EQ(Visits(bins, b.hi[0] + pad, b.hi[1] + pad), Reach(boxes, pad, b.hi[0] + pad, b.hi[1] + pad))
            << k;
    }
    EXPECT_EQ(Visits(bins, std::nan(""), 0.5), Reach(boxes, pad, std::nan(""), 0.5));
  }
}

}  // namespace axis_box_bins_test
