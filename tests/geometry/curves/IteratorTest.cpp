#include "geometry/curves/Iterator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace iterator_test {

namespace {

// Distance of the parabola point (t, t^2) from q, with a range test that keeps everything.
struct Parabola : IterPosDistFunctor<double> {
  Vec3<double> q;
  void Calculate(double at) override {
    t = at;
    pnt = Vec3<double>(at, at * at, 0);
    dist = (pnt - q).Length();
  }
  bool IsInRange(const IterPosDistFunctor<double>&) const override { return true; }
};

struct Drop : Parabola {
  bool IsInRange(const IterPosDistFunctor<double>&) const override { return false; }
};

struct Bowl : IterPosDistFunctor2<double> {
  void Calculate(double u, double v) override {
    uv = Vec2<double>(u, v);
    pnt = Vec3<double>(u, v, 0);
    dist = (u - 0.3) * (u - 0.3) + (v + 0.2) * (v + 0.2);
  }
  double CalculateEdgDist(const IterPosDistFunctor2<double>& o) const override { return dist + o.dist; }
  bool IsInRange(const IterPosDistFunctor2<double>&, const IterPosDistFunctor2<double>&,
                 const IterPosDistFunctor2<double>&, const IterPosDistFunctor2<double>&) const override {
    return true;
  }
};

struct Square : IterValFunctor<double> {
  double Calculate(double x) override {
    t = x;
    valid = x >= 0;
    return value = x * x;
  }
};

}  // namespace

TEST(Iterator, OneIntervalConvergesAndEndsStayEnds) {
  Parabola f[5];
  for (Parabola& p : f) p.q = Vec3<double>(0.5, -1, 0);
  ASSERT_TRUE(Iterator<double>::Iterate5PntMin(f, -2.0, 2.0));
  const double t = f[2].t;  // nearest to (0.5, -1): the root of 4t^3 + 6t - 1
  EXPECT_NEAR(4 * t * t * t + 6 * t - 1, 0, 1e-7);  // distances flatten out near the minimum
  // A minimum at the end: the answer converges on the end.
  for (Parabola& p : f) p.q = Vec3<double>(5, 25, 0);
  ASSERT_TRUE(Iterator<double>::Iterate5PntMin(f, -1.0, 1.0));
  EXPECT_NEAR(f[2].t, 1, 1e-9);
  Drop d[5];
  EXPECT_FALSE(Iterator<double>::Iterate5PntMin(d, -1.0, 1.0));
}

TEST(Iterator, CandidateListKeepsOneOrDropsAll) {
  auto make = [](Container<Container<IterPosDistFunctor<double>>>& c, int n, bool drop) {
    for (int i = 0; i < n; ++i) {
      auto* cand = new Container<IterPosDistFunctor<double>>();
      for (int j = 0; j < 5; ++j) {
        Parabola* p = drop ? new Drop() : new Parabola();
        p->q = Vec3<double>(1, 3, 0);
        cand->AddOwned(p, 5);
      }
      c.AddOwned(cand, 1);
    }
  };
  DynamicArray<double> bounds;
  for (double b : {-3.0, -1.0, 1.0, 3.0}) bounds.Add(b, 4);
  Container<Container<IterPosDistFunctor<double>>> c;
  make(c, 3, false);
  ASSERT_TRUE(Iterator<double>::Iterate5PntMin(c, bounds, 1e-12));
  ASSERT_EQ(c.count, 1);
  const double t = c.items[0]->items[2]->t;
  // Brute force over the parabola.
  double best = 0, bd = 1e300;
  for (int k = 0; k <= 600000; ++k) {
    const double u = -3 + 6.0 * k / 600000;
    const double d = std::hypot(u - 1, u * u - 3);
    if (d < bd) bd = d, best = u;
  }
  EXPECT_NEAR(t, best, 1e-4);
  Container<Container<IterPosDistFunctor<double>>> none;
  make(none, 3, true);
  EXPECT_FALSE(Iterator<double>::Iterate5PntMin(none, bounds, 1e-12));
  EXPECT_EQ(none.count, 0);
}

TEST(Iterator, GridFindsTheBowlFloor) {
  Bowl g[25];
  ASSERT_TRUE(Iterator<double>::IterateGrid25PntMin(g, Vec2<double>(-1, -1), Vec2<double>(1, 1)));
  EXPECT_NEAR(g[12].uv.x, 0.3, 1e-6);
  EXPECT_NEAR(g[12].uv.y, -0.2, 1e-6);
}

TEST(Iterator, ValueBisection) {
  Container<IterValFunctor<double>> f;
  for (int i = 0; i < 3; ++i) f.AddOwned(new Square(), 3);
  ASSERT_TRUE(Iterator<double>::IterateValue(f, 0, 2, 2, 1e-12));
  EXPECT_NEAR(f.items[1]->t, std::sqrt(2.0), 1e-12);
  // The target at the low end: found without sampling the high end.
  ASSERT_TRUE(Iterator<double>::IterateValue(f, 1, 5, 1, 1e-12));
  EXPECT_EQ(f.items[1]->t, 1);
  // No bracket.
  EXPECT_FALSE(Iterator<double>::IterateValue(f, 1, 2, 9, 1e-12));
  // A low end without a value is replaced by the middle once the high end has one.
  ASSERT_TRUE(Iterator<double>::IterateValue(f, -1, 3, 4, 1e-9));
  EXPECT_NEAR(f.items[1]->t, 2, 1e-9);
}

}  // namespace iterator_test
