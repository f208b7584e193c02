#pragma once
// Fixed sorting networks over arrays of object pointers: the short-run half of SortCont. The
// objects are compared through their own order, only the pointers move; see SortOrder.h.

#include "foundation/sorting/SortNetworkTable.h"
#include "foundation/sorting/SortOrder.h"

// Sorts p[lo..hi] (both included) by the objects pointed to when it holds 2 to 15 pointers;
// otherwise reads nothing, neither pointers nor objects.
template <class T>
void SortNetworkP(T** p, int lo, int hi) {
  SortNetworkRun<SortPointerOrder>(p, lo, hi);
}
