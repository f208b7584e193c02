#pragma once
// Boxes seen along a principal axis, binned on a uniform grid of the two other coordinates, so
// that a ray along the axis visits only the boxes it can reach. Items without a finite box are
// visited by every ray. Visits run in ascending item order, as a walk over all items meets them.

#include <algorithm>
#include <cmath>

#include "foundation/containers/DynamicArray.h"

class AxisBoxBins {
 public:
  // box(k, lo, hi) fills item k's extent in the two binned coordinates (lo[0], lo[1]) to
  // (hi[0], hi[1]), or answers false when it has none; each box is widened by pad on every side.
  template <class F>
  void Alloc(int count, double pad, F box) {
    if (!boxes.ReAlloc(4 * count)) return;
    bool any = false;
    double all[4] = {0, 0, 0, 0};
    starts.Reset();
    ids.Reset();
    unboxed.Reset();
    for (int k = 0; k < count; ++k) {
      double l[2] = {0, 0}, h[2] = {0, 0};
      double* e = boxes.items + 4 * k;
      e[0] = std::nan("");
      if (!box(k, l, h)) {
        unboxed.Add(k, count);
        continue;
      }
      const double w[4] = {l[0] - pad, l[1] - pad, h[0] + pad, h[1] + pad};
      if (!std::all_of(w, w + 4, [](double v) { return std::isfinite(v); }) || w[0] > w[2] || w[1] > w[3]) {
        unboxed.Add(k, count);
        continue;
      }
      std::copy(w, w + 4, e);
      for (int c = 0; c < 2; ++c) {
        all[c] = any ? std::min(all[c], w[c]) : w[c];
        all[c + 2] = any ? std::max(all[c + 2], w[c + 2]) : w[c + 2];
      }
      any = true;
    }
    n[0] = n[1] = 0;
    if (!any) return;
    // About one bin per boxed item, square bins where the extent allows.
    const double m = double(count - unboxed.count), wa = all[2] - all[0], wb = all[3] - all[1];
    const double across = wa > 0 ? (wb > 0 ? std::sqrt(m * wa / wb) : m) : 1;
    n[0] = int(std::clamp(std::round(across), 1.0, 1024.0));
    n[1] = wb > 0 ? int(std::clamp(std::round(m / n[0]), 1.0, 1024.0)) : 1;
    for (int c = 0; c < 2; ++c) {
      lo[c] = all[c];
      hi[c] = all[c + 2];
    }
    // Large boxes fill many bins: coarser bins until the lists hold a few entries per item.
    for (;;) {
      for (int c = 0; c < 2; ++c) step[c] = hi[c] > lo[c] ? (hi[c] - lo[c]) / n[c] : 1;
      double entries = 0;
      for (int k = 0; k < count; ++k) {
        const double* e = boxes.items + 4 * k;
        if (!std::isnan(e[0]))
          entries += double(Bin(0, e[2]) - Bin(0, e[0]) + 1) * double(Bin(1, e[3]) - Bin(1, e[1]) + 1);
      }
      if (entries <= 16 * m + 1024 || (n[0] == 1 && n[1] == 1)) break;
      n[0] = (n[0] + 1) / 2;
      n[1] = (n[1] + 1) / 2;
    }
    if (!starts.ReAlloc(n[0] * n[1] + 1)) return;
    std::fill(starts.items, starts.items + starts.count, 0);
    auto each = [&](const double* e, auto f) {
      for (int i = Bin(0, e[0]); i <= Bin(0, e[2]); ++i)
        for (int j = Bin(1, e[1]); j <= Bin(1, e[3]); ++j) f(i * n[1] + j);
    };
    for (int k = 0; k < count; ++k)
      if (!std::isnan(boxes.items[4 * k])) each(boxes.items + 4 * k, [&](int at) { ++starts.items[at + 1]; });
    for (int at = 0; at < n[0] * n[1]; ++at) starts.items[at + 1] += starts.items[at];
    if (!ids.ReAlloc(starts.items[n[0] * n[1]])) return;
    DynamicArray<int> fill;
    fill = starts;
    for (int k = 0; k < count; ++k)
      if (!std::isnan(boxes.items[4 * k]))
        each(boxes.items + 4 * k, [&](int at) { ids.items[fill.items[at]++] = k; });
  }

  // f(k) for every item whose widened box holds (x, y) and every item without a box.
  template <class F>
  void ForEach(double x, double y, F f) const {
    const int* in = nullptr;
    int count = 0;
    if (n[0] > 0 && x >= lo[0] && x <= hi[0] && y >= lo[1] && y <= hi[1]) {
      const int at = Bin(0, x) * n[1] + Bin(1, y);
      in = ids.items + starts.items[at];
      count = starts.items[at + 1] - starts.items[at];
    }
    auto holds = [&](int k) {
      const double* e = boxes.items + 4 * k;
      return x >= e[0] && y >= e[1] && x <= e[2] && y <= e[3];
    };
    int i = 0, j = 0;
    while (i < count || j < unboxed.count)
      if (j == unboxed.count || (i < count && in[i] < unboxed.items[j])) {
        if (holds(in[i])) f(in[i]);
        ++i;
      } else {
        f(unboxed.items[j++]);
      }
  }

 private:
  double lo[2] = {0, 0}, hi[2] = {0, 0}, step[2] = {1, 1};
  int n[2] = {0, 0};
  DynamicArray<double> boxes;  // the widened box of each item, lo then hi; NaN first for none
  DynamicArray<int> starts;    // per bin, where its items begin in ids; one more at the end
  DynamicArray<int> ids;
  DynamicArray<int> unboxed;

  // Monotonic in t, so a box's bins cover every point it holds.
  int Bin(int c, double t) const {
    return int(std::clamp(std::floor((t - lo[c]) / step[c]), 0.0, double(n[c] - 1)));
  }
};
