#pragma once
// The pairs of boxes that overlap within a tolerance (BBox::IsBoxOverlap), found by a sweep along
// the axis where the boxes spread most instead of by testing every pair, and listed in the order a
// walk over every pair meets them: first index ascending, then second. A caller whose work on one
// pair changes no box may walk this list in place of the double loop and do the same work.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "math/BBox.h"

// Lists of this size or less are walked pair by pair: the sweep's sort costs more there.
inline constexpr int kBoxPairsSweepFrom = 24;

// The pairs of a's boxes with b's, (i in a, k in b); with same, b is a and only pairs i < k count.
// boxA(i) and boxB(k) give the boxes.
template <class T, class FA, class FB>
void CalcBoxOverlapPairs(int na, FA boxA, int nb, FB boxB, bool same, T tol,
                         std::vector<std::pair<int, int>>& out) {
  out.clear();
  if (same) nb = na;
  auto test = [&](int i, int k) {
    if (boxB(k).IsBoxOverlap(boxA(i), tol)) out.emplace_back(i, k);
  };
  int axis = 0;
  bool sweep = na + nb > kBoxPairsSweepFrom;
  if (sweep) {
    // A NaN bound has no place in the sort: such lists go pair by pair.
    T lo[3], hi[3];
    for (int c = 0; c < 3; ++c) lo[c] = T(HUGE_VAL), hi[c] = -T(HUGE_VAL);
    auto extend = [&](const BBox<T>& b) {
      for (int c = 0; c < 3; ++c) {
        if (std::isnan(b.min[c]) || std::isnan(b.max[c])) sweep = false;
        lo[c] = std::min(lo[c], b.min[c]);
        hi[c] = std::max(hi[c], b.max[c]);
      }
    };
    for (int i = 0; i < na; ++i) extend(boxA(i));
    if (!same)
      for (int k = 0; k < nb; ++k) extend(boxB(k));
    T widest = -1;
    for (int c = 0; c < 3; ++c)
      if (const T w = hi[c] - lo[c]; w > widest) widest = w, axis = c;
  }
  if (!sweep) {
    for (int i = 0; i < na; ++i)
      for (int k = same ? i + 1 : 0; k < nb; ++k) test(i, k);
    return;
  }
  struct Entry {
    T lo, hi;
    int index;
    bool inB;
  };
  std::vector<Entry> e;
  e.reserve(size_t(same ? na : na + nb));
  for (int i = 0; i < na; ++i) e.push_back({boxA(i).min[axis], boxA(i).max[axis], i, false});
  if (!same)
    for (int k = 0; k < nb; ++k) e.push_back({boxB(k).min[axis], boxB(k).max[axis], k, true});
  std::sort(e.begin(), e.end(), [](const Entry& x, const Entry& y) { return x.lo < y.lo; });
  for (size_t p = 0; p < e.size(); ++p)
    // Rounding keeps lo - tol ascending along the sorted list, so the first box past p's reach
    // ends the walk: every later one lies past it too.
    for (size_t q = p + 1; q < e.size() && !(e[q].lo - tol > e[p].hi); ++q) {
      const Entry &x = e[p], &y = e[q];
      if (same)
        test(std::min(x.index, y.index), std::max(x.index, y.index));
      else if (x.inB != y.inB)
        test(x.inB ? y.index : x.index, x.inB ? x.index : y.index);
    }
  std::sort(out.begin(), out.end());
}
