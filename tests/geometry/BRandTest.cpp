/*
 * Checks random picks, mostly by drawing the same random numbers a second time and working out the
 * expected result from them. A picked index is the slot of the running sums that the scaled draw
 * falls in. Further tests cover interval overlap and copying a functor through its base.
 */
#include "geometry/BRand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "geometry/Points.h"
#include "math/IterValFunctor.h"
#include "math/Range.h"
#include "support/CountingRandom.h"

namespace b_rand_test {

using V3 = Vec3<double>;

TEST(BRand, TriangleIndexFollowsTheDraw) {
  DynamicArray<double> cumul;
  EXPECT_EQ(BRand<double>::RandTriIndex(cumul), -1);
  for (double v : {1.0, 3.0, 6.0}) cumul.Add(v, 3);
  int hits[3] = {0, 0, 0};
  for (int seed = 1; seed <= 300; ++seed) {
    std::srand(seed);
    double v = std::rand() / 2147483647.0 * 6.0;
    // The slots are 1, 2 and 3 wide: v = 2.5 is past the sum 1 but not 3, giving index 1.
    int want = v < 1 ? 0 : (v < 3 ? 1 : 2);
    // Seeding again makes the call see the same draw that v came from.
    std::srand(seed);
    int got = BRand<double>::RandTriIndex(cumul);
    EXPECT_EQ(got, want) << "seed " << seed;
    if (got >= 0) ++hits[got];
  }
  EXPECT_GT(hits[2], hits[0]);  // drawn by area
}

TEST(BRand, TriangleIndexDrawsThroughTheSeam) {
  DynamicArray<double> cumul;
  for (double v : {2.0, 3.0, 7.0, 8.0}) cumul.Add(v, 4);
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SeededSeam seam(seed);
    const double v = CountingRandom::Replay(seed).Next() * 8.0;
    const int want = v < 2 ? 0 : (v < 3 ? 1 : (v < 7 ? 2 : 3));
    EXPECT_EQ(BRand<double>::RandTriIndex(cumul), want) << "seed " << seed;
    EXPECT_EQ(CountingRandom::draws, 1);
  }
}

TEST(BRand, PointsInTriangleAndDisc) {
  Points<double> s;
  s.AddNewPoint(V3(0, 0, 1), 3);
  s.AddNewPoint(V3(4, 0, 1), 3);
  s.AddNewPoint(V3(0, 2, 1), 3);
  std::srand(11);
  for (int k = 0; k < 200; ++k) {
    V3 p;
    BRand<double>::RandTrianglePnt(p, s, Vec3<int>(0, 1, 2));
    EXPECT_NEAR(p.z, 1.0, 1e-15);
    EXPECT_GE(p.x, -1e-12);
    EXPECT_GE(p.y, -1e-12);
    EXPECT_LE(p.x / 4 + p.y / 2, 1 + 1e-12);
  }
  std::srand(12);
  double a = std::rand() / 2147483648.0, u = std::rand() / 2147483648.0;
  std::srand(12);
  V3 c;
  BRand<double>::RandCirclePnt(c, 3);
  // The first draw sets the angle, the second the radius. The root spreads points evenly by area:
  // u = 0.25 gives r = 1.5, a circle holding a quarter of the disc.
  double r = std::sqrt(9 * u), t = -2 * M_PI * a;
  EXPECT_NEAR(c.x, r * std::cos(t), 1e-12);
  EXPECT_NEAR(c.y, r * std::sin(t), 1e-12);
  EXPECT_EQ(c.z, 0.0);
}

TEST(Range, CoveredAndUncoveredLengths) {
  struct Case { double a, b, cov, unc; };
  // Covered and uncovered add up to the range's length of 10; {4, 15} is cut at 10, giving 6 and
  // 4.
  for (auto c : {Case{2, 5, 3, 7}, Case{10, 12, 0, 10}, Case{-5, 20, 10, 0}, Case{-3, 0, 0, 10},
                 Case{4, 15, 6, 4}, Case{-2, 6, 6, 4}, Case{0, 10, 10, 0}}) {
    Range<double> r{0, 10};
    double cov = 1, unc = 1;  // the outputs accumulate
    r.CalculatePivotsIntervals(cov, unc, c.a, c.b);
    EXPECT_EQ(cov, 1 + c.cov) << c.a << ".." << c.b;
    EXPECT_EQ(unc, 1 + c.unc) << c.a << ".." << c.b;
  }
}

namespace {
struct Square : IterValFunctor<double> {
  double x = 0, value = 0;
  double Calculate(double t) override { return value = (x = t) * t; }
  void Copy(const IterValFunctor<double>& o) override {
    x = static_cast<const Square&>(o).x;
    value = static_cast<const Square&>(o).value;
  }
};
}  // namespace

TEST(IterValFunctor, AssignmentThroughBaseCopiesState) {
  Square a, b;
  a.Calculate(3);
  IterValFunctor<double>& base = b;
  // The base's assignment knows nothing of x and value, so they reach b only through Copy.
  base = a;
  EXPECT_EQ(b.x, 3);
  EXPECT_EQ(b.value, 9);
}

}  // namespace b_rand_test
