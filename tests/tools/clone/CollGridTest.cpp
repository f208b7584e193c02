// The grid of kept instances answers as testing every kept instance does.
#include "tools/clone/CollGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace coll_grid_test {

using V3 = Vec3<double>;

// Keeps each instance that collides with none kept before it, by testing all or through a grid.
std::vector<int> Keep(const std::vector<ShpInst>& all, bool grid) {
  Container<ShpInst> kept;
  CollGrid g;
  std::vector<int> out;
  for (int i = 0; i < int(all.size()); ++i) {
    bool hit = false;
    if (grid) {
      hit = g.Collides(all[size_t(i)], kept);
    } else {
      for (int k = 0; k < kept.count && !hit; ++k) hit = all[size_t(i)].CalcCollision(*kept.items[k]);
    }
    if (hit) continue;
    kept.AddOwned(new ShpInst(all[size_t(i)]), 16);
    out.push_back(i);
  }
  return out;
}

TEST(CollGrid, KeepsWhatTestingEveryInstanceKeeps) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> pos(-20, 20), len(0.05, 3), ang(0, 6.283185307179586),
      ratio(0.3, 1.6);
  for (int round = 0; round < 4; ++round) {
    std::vector<ShpInst> all;
    for (int i = 0; i < 600; ++i) {
      CSys<double> f;
      const double a = ang(gen);
      f.I = V3(std::cos(a), std::sin(a), 0);
      f.J = V3(-std::sin(a), std::cos(a), 0);
      f.K = V3(0, 0, 1);
      f.O = V3(pos(gen), pos(gen), pos(gen) * 0.1);
      // Some frames stretched, one instance huge, some without size.
      if (i % 50 == 7) f.I = f.I * 3.0;
      V3 size(len(gen), len(gen), len(gen));
      if (i == 11) size = V3(60, 60, 1);
      if (i % 97 == 3) size = V3(0, 0, 0);
      ShpInst s(f, size, nullptr, nullptr, e_LibType(2), "F", "p");
      s.collType = 1 + i % 3;
      s.collScale = ratio(gen);
      all.push_back(s);
    }
    // Touching boxes side by side.
    for (int k = 0; k < 3; ++k) {
      CSys<double> f{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(100 + k, 0, 0)};
      ShpInst s(f, V3(1, 1, 1), nullptr, nullptr, e_LibType(2), "F", "p");
      s.collType = 2;
      all.push_back(s);
    }
    const std::vector<int> brute = Keep(all, false), grid = Keep(all, true);
    EXPECT_EQ(grid, brute) << round;
    EXPECT_LT(brute.size(), all.size());
    EXPECT_GT(brute.size(), 20u);
  }
}

TEST(CollGrid, AShorterListStartsAgainAndUnboundedInstancesAreTestedAlways) {
  CollGrid g;
  Container<ShpInst> kept;
  CSys<double> f{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0)};
  ShpInst a(f, V3(1, 1, 1), nullptr, nullptr, e_LibType(2), "F", "p");
  a.collType = 2;
  kept.AddOwned(new ShpInst(a), 4);
  EXPECT_TRUE(g.Collides(a, kept));
  kept.Reset();
  EXPECT_FALSE(g.Collides(a, kept));
  ShpInst nan(a);
  nan.cs.O = V3(NAN, 0, 0);
  kept.AddOwned(new ShpInst(nan), 4);
  EXPECT_EQ(g.Collides(a, kept), a.CalcCollision(nan));
  EXPECT_EQ(g.Collides(nan, kept), nan.CalcCollision(nan));
}

}  // namespace coll_grid_test
