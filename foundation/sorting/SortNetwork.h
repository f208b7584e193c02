#pragma once
// Fixed sorting networks over values: the short-run half of SortArray. An element type joins by
// offering its order as operator< or operator>; see SortOrder.h.

#include "foundation/sorting/SortNetworkTable.h"
#include "foundation/sorting/SortOrder.h"

// Sorts a[lo..hi] (both included) ascending when it holds 2 to 15 items; otherwise touches nothing.
template <class T>
void SortNetwork(T* a, int lo, int hi) {
  SortNetworkRun<SortValueOrder>(a, lo, hi);
}
