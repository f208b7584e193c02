#include "geometry/IhHoleCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/IhToLwPolFnc.h"

namespace ih_hole_check_test {

namespace {

using P2 = Vec2<double>;

// Loops in the plane, outline first, read as an island.
struct Loops {
  std::vector<std::vector<P2>> loops;
  int LoopCount() const { return int(loops.size()); }
  int VertCount(int l) const { return int(loops[size_t(l)].size()); }
  int PntId(int, int v) const { return v; }
  P2 Pos2d(int l, int v) const { return loops[size_t(l)][size_t(v)]; }
  void Prepare() {}
  void AlignLoop(DynamicArray<int>&) const {}
};

// n corners about (5, 5), the k-th at angle k * step turns / n, radius r0 and r1 by turns.
std::vector<P2> Star(int n, int step, double r0, double r1) {
  std::vector<P2> v;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * double(k * step % n) / n, r = k % 2 ? r1 : r0;
    v.push_back({5 + r * std::cos(a), 5 + r * std::sin(a)});
  }
  return v;
}

}  // namespace

// One hole in a square of 10, alone, as most faces have it: a hole that winds once about its
// middle is simple however spiky, one that winds twice about it (a pentagram, every edge turning
// the same way) or has two corners out of turn crosses itself and is refused; a hole that winds
// about no point of it is sorted by its edges. Near the origin and at a map place.
TEST(IhCheckHolesFnc, LoneHoleCrossingItselfOrNot) {
  std::vector<P2> swapped = Star(24, 1, 2, 3);
  std::swap(swapped[6], swapped[8]);
  const std::vector<P2> hook = {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 6}, {6, 6}, {6, 4}, {2, 4}};
  const struct {
    const char* name;
    std::vector<P2> hole;
    bool ok;
  } rows[] = {{"square", {{4, 4}, {4, 6}, {6, 6}, {6, 4}}, true},
              {"spiky star", Star(400, 1, 1, 4), true},
              {"pentagram", Star(5, 2, 3, 3), false},
              {"pentagram the other way", Star(5, 3, 3, 3), false},
              {"two corners out of turn", swapped, false},
              {"hook about no point of it", hook, true}};
  for (const P2 at : {P2(0, 0), P2(300000, 6250000)})
    for (const auto& row : rows)
      for (const bool reversed : {false, true}) {
        SCOPED_TRACE(std::string(row.name) + (reversed ? ", reversed" : "") + " at " + std::to_string(at.x));
        Loops island;
        island.loops = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, row.hole};
        if (reversed) std::reverse(island.loops[1].begin(), island.loops[1].end());
        for (auto& loop : island.loops)
          for (P2& p : loop) p = p + at;
        const double tol = IhIslandTolFnc(1e-10, 10.0, std::fabs(at.y) + 10);
        DynamicArray<char> keep;
        EXPECT_EQ(IhCheckHolesFnc(keep, island, tol), row.ok);
      }
}

}  // namespace ih_hole_check_test
