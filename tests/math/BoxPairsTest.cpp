#include "math/BoxPairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace box_pairs_test {

using Pairs = std::vector<std::pair<int, int>>;

BBox<double> MakeBox(double x, double y, double z, double w, double h) {
  BBox<double> b;
  b.min = Vec3<double>(x, y, z);
  b.max = Vec3<double>(x + w, y + h, z + w);
  b.valid = true;
  return b;
}

// The double loop the sweep stands for.
Pairs Walk(const std::vector<BBox<double>>& a, const std::vector<BBox<double>>& b, bool same, double tol) {
  Pairs out;
  const int nb = same ? int(a.size()) : int(b.size());
  for (int i = 0; i < int(a.size()); ++i)
    for (int k = same ? i + 1 : 0; k < nb; ++k)
      if ((same ? a : b)[size_t(k)].IsBoxOverlap(a[size_t(i)], tol)) out.emplace_back(i, k);
  return out;
}

// A long thin run of boxes (as a wall's pieces lie), boxes that touch exactly at the tolerance,
// boxes sharing their low side, a box over everything, and a NaN bound (the list then goes pair
// by pair): the pairs are those of the double loop, in its order, for one list and for two.
TEST(BoxPairs, SameAsEveryPairInOrder) {
  struct Case {
    int n;
    bool nan;
    double tol;
  };
  for (const Case c :
       {Case{10, false, 0.01}, Case{200, false, 0.01}, Case{300, true, 0.01}, Case{400, false, 0}}) {
    std::mt19937 gen(uint32_t(c.n));
    std::uniform_real_distribution<double> unit(0, 1);
    auto next = [&] { return unit(gen); };
    std::vector<BBox<double>> a, b;
    for (int i = 0; i < c.n; ++i) {
      const double x = 0.5 * i + 0.3 * next(), y = 0.2 * next(), w = 0.2 + 0.5 * next();
      a.push_back(MakeBox(x, y, 0, w, 0.1));
      b.push_back(MakeBox(x + 0.25, y, 0, 0.3, 0.1));
    }
    a.push_back(MakeBox(a[3].max.x + c.tol, 0, 0, 1, 1));  // touches box 3 at the tolerance
    a.push_back(MakeBox(a[5].min.x, 0, 0, 0, 0));          // shares box 5's low side
    a.push_back(MakeBox(-1, -1, -1, 1e4, 1e4));            // over everything
    if (c.nan) b[7].min.x = std::nan("");
    auto boxA = [&a](int i) -> const BBox<double>& { return a[size_t(i)]; };
    auto boxB = [&b](int k) -> const BBox<double>& { return b[size_t(k)]; };
    Pairs got;
    CalcBoxOverlapPairs<double>(int(a.size()), boxA, int(a.size()), boxA, true, c.tol, got);
    EXPECT_EQ(got, Walk(a, a, true, c.tol)) << c.n << " boxes, one list";
    CalcBoxOverlapPairs<double>(int(a.size()), boxA, int(b.size()), boxB, false, c.tol, got);
    EXPECT_EQ(got, Walk(a, b, false, c.tol)) << c.n << " boxes, two lists";
  }
}

}  // namespace box_pairs_test
