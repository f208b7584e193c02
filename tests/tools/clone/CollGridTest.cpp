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
      // Each draw its own statement: the order of a call's arguments differs between compilers.
      const double oz = pos(gen) * 0.1, oy = pos(gen), ox = pos(gen);
      f.O = V3(ox, oy, oz);
      // Some frames stretched, one instance huge, some without size.
      if (i % 50 == 7) f.I = f.I * 3.0;
      const double sz = len(gen), sy = len(gen), sx = len(gen);
      V3 size(sx, sy, sz);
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

// Pairs whose shapes reach past the centre's sphere of one of them: a cylinder is tested as a
// capsule, whose round end passes its box; a shrunk frame is seen by its partner through projection.
TEST(CollGrid, ShapesReachingPastTheirSphereAreFound) {
  struct Case {
    const char* what;
    int keptType, newType;
    double keptScale;  // of the kept instance's I axis
    V3 keptSize, newCentre;
    double newSize;
  };
  const double r2 = std::sqrt(2.0);
  const Case cases[] = {
      {"cylinder's round end, bubble above", 3, 1, 1.0, V3(r2, r2, 2), V3(r2 / 2, r2 / 2, 2.95), 0.02},
      {"cylinder's round end, box above", 3, 2, 1.0, V3(r2, r2, 2), V3(r2 / 2, r2 / 2, 2.95), 0.02},
      {"shrunk box frame, bubble far along it", 2, 1, 0.1, V3(1, 1, 1), V3(6.5, 0.5, 0.5), 1.0},
  };
  for (const Case& c : cases) {
    CSys<double> kf{V3(c.keptScale, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0)};
    ShpInst k(kf, c.keptSize, nullptr, nullptr, e_LibType(2), "F", "p");
    k.collType = c.keptType;
    const V3 half(c.newSize / 2, c.newSize / 2, c.newSize / 2);
    CSys<double> nf{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), c.newCentre - half};
    ShpInst n(nf, V3(c.newSize, c.newSize, c.newSize), nullptr, nullptr, e_LibType(2), "F", "p");
    n.collType = c.newType;
    ASSERT_TRUE(n.CalcCollision(k)) << c.what;
    // A far instance of the kept one's size sets the grid's cells to about its size.
    CSys<double> ff{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(-50, -50, 0)};
    ShpInst far(ff, c.keptSize, nullptr, nullptr, e_LibType(2), "F", "p");
    far.collType = c.keptType;
    Container<ShpInst> kept;
    kept.AddOwned(new ShpInst(far), 4);
    kept.AddOwned(new ShpInst(k), 4);
    CollGrid g;
    EXPECT_TRUE(g.Collides(n, kept)) << c.what;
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
