/*
 * Checks that LwPolToLoopsFnc cuts a list of point ids into separate loops where an id comes back,
 * and that PntIncid sorts by its signed point index. Split runs a plain list through the function
 * and turns the resulting start and count intervals, which all point into one shared array, back
 * into vectors. The cases compare those vectors in order, so the order of the loops is part of
 * what is tested.
 */
#include "nurbs/host/LwPolToLoopsFnc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/sorting/SortArray.h"

namespace lw_pol_to_loops_fnc_test {

namespace {

using Loop = std::vector<int>;

std::vector<Loop> Split(const std::vector<int>& list) {
  DynamicArray<int> pts, loopPoints;
  for (int p : list) pts.Add(p, 16);
  DynamicArray<Interval1D> loops;
  DynamicArray<PntIncid> work;
  LwPolToLoopsFnc(loopPoints, loops, work, pts, Interval1D(0, pts.count));
  std::vector<Loop> out;
  for (int l = 0; l < loops.count; ++l)
    out.emplace_back(loopPoints.items + loops.items[l].start,
                     loopPoints.items + loops.items[l].start + loops.items[l].count);
  return out;
}

struct SplitCase {
  const char* name;
  std::vector<int> list;
  std::vector<Loop> want;
};

// A loop closed inside another comes out first. In {0, 1, 2, 3, 4, 5, 6, 3} the second 3 closes
// {3, 4, 5, 6}, and what is left makes {0, 1, 2, 3}.
TEST(LwPolToLoopsFnc, SplitsAtRepeatedPoints) {
  const SplitCase cases[] = {
      {"no repeat is one loop as it stands", {5, 1, 9, 3, 7}, {{5, 1, 9, 3, 7}}},
      {"keyhole from the outline's start", {0, 1, 2, 3, 0, 4, 6, 5, 4}, {{0, 1, 2, 3}, {4, 6, 5}}},
      // The bridge pair (0, 4) is a loop of two points: dropped.
      {"keyhole entered mid-list", {1, 2, 3, 0, 4, 6, 5, 4, 0}, {{4, 6, 5}, {1, 2, 3, 0}}},
      {"two outlines touching at a corner", {0, 1, 2, 3, 4, 5, 6, 3}, {{3, 4, 5, 6}, {0, 1, 2, 3}}},
      {"nothing but a spike", {0, 1, 0, 2}, {}},
      {"negative ids repeat too", {-3, -1, -2, -3, -5, -4}, {{-3, -1, -2}, {-3, -5, -4}}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(Split(c.list), c.want) << c.name;
}

TEST(LwPolToLoopsFnc, EmptiesItsOutputsFirst) {
  DynamicArray<int> pts, loopPoints;
  // Leftovers in both outputs show that they are cleared even when the range of points is empty.
  loopPoints.Add(42, 1);
  DynamicArray<Interval1D> loops;
  loops.Add(Interval1D(7, 7), 1);
  DynamicArray<PntIncid> work;
  LwPolToLoopsFnc(loopPoints, loops, work, pts, Interval1D(0, 0));
  EXPECT_EQ(loopPoints.count, 0);
  EXPECT_EQ(loops.count, 0);
}

TEST(PntIncid, OrdersBySignedPointIndex) {
  std::vector<PntIncid> v = {{3, 1}, {-1, 4}, {0, 2}, {-7, 1}, {2, 9}, {1, 1}, {-2, 1}, {5, 5}, {4, 4},
                             {6, 1}, {-9, 1}, {8, 1}, {7, 1}, {-4, 1}, {10, 1}, {9, 2}, {-3, 3}};
  for (int n : {2, 5, 15, 17}) {
    std::vector<PntIncid> a(v.begin(), v.begin() + n);
    DynamicArray<PntIncid> d;
    for (const PntIncid& p : a) d.Add(p, n);
    SortArray(d.items, 0, d.count - 1);
    // Only pnt is compared; the ids in v are distinct, so the expected order is unique.
    std::stable_sort(a.begin(), a.end(), [](const PntIncid& x, const PntIncid& y) { return x.pnt < y.pnt; });
    for (int i = 0; i < n; ++i) EXPECT_EQ(d.items[i].pnt, a[size_t(i)].pnt) << n << " items, place " << i;
  }
}

}  // namespace

}  // namespace lw_pol_to_loops_fnc_test
