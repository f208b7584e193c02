#pragma once
// Splicing of point loops that already share a point into one loop for the host.

#include "foundation/containers/DynamicArray.h"

// Splices loop into out at the first point they share: the loop, rotated to start there, is
// inserted before that point's first place in out. No shared point leaves out unchanged; an
// empty out takes the loop as it is.
template <class L>
void JoinIslandsFnc(DynamicArray<int>& out, const L& loop) {
  int n = loop.Count();
  if (out.count == 0) {
    for (int j = 0; j < n; ++j) out.Add(loop[j], n);
    return;
  }
  if (n < 1) return;
  for (int j = 0; j < n; ++j) {
    int k = -1;
    for (int i = 0; i < out.count && k < 0; ++i)
      if (out.items[i] == loop[j]) k = i;
    if (k < 0) continue;
    DynamicArray<int> joined;
    if (!joined.ReAllocMem(out.count + n)) return;
    for (int i = 0; i < k; ++i) joined.Add(out.items[i], 1);
    for (int i = 0; i < n; ++i) joined.Add(loop[(j + i) % n], 1);
    for (int i = k; i < out.count; ++i) joined.Add(out.items[i], 1);
    out = joined;
    return;
  }
}
