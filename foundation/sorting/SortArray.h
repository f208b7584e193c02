#pragma once
// The program's general sort: runs of up to 15 items go to the fixed networks, longer runs to
// smoothsort. Ascending, in place, not stable, no allocation and no recursion. SortArray sorts
// values, SortCont arrays of object pointers (a container's items) by the objects, moving only
// pointers. RandomizeArray shuffles from the program's shared random state.

#include <cstdint>

#include "foundation/containers/WSwap.h"
#include "foundation/sorting/SortNetwork.h"
#include "foundation/sorting/SortNetworkP.h"
#include "foundation/sorting/SortOrder.h"
#include "math/Rand.h"

// Leonardo numbers L(0) = L(1) = 1, L(k) = L(k-1) + L(k-2) + 1: the sizes of smoothsort's heaps.
// L(44) and L(45) already pass the int range, so no sort reaches the two zero entries.
inline constexpr uint32_t SmoothSortLEONARDO[48] = {
    1,         1,         3,         5,          9,          15,         25,        41,
    67,        109,       177,       287,        465,        753,        1219,      1973,
    3193,      5167,      8361,      13529,      21891,      35421,      57313,     92735,
    150049,    242785,    392835,    635621,     1028457,    1664079,    2692537,   4356617,
    7049155,   11405773,  18454929,  29860703,   48315633,   78176337,   126491971, 204668309,
    331160281, 535828591, 866988873, 1402817465, 2269806339, 3672623805, 0,         0};

// Smoothsort over elements X (values, or object pointers) read through Order (SortOrder.h).
// A heap of order k is its left child (order k-1), its right child (order k-2), then its root.
// The row of heaps is one 64-bit mask, bit i meaning a heap of order `order + i`.
namespace SmoothSortImpl {

// Sifts the held value v down from position p of a heap of order k.
template <class Order, class X>
void SiftHeld(X* p, int k, const X& v) {
  while (k >= 2) {
    X* right = p - 1;
    X* left = right - SmoothSortLEONARDO[k - 2];
    X* child = right;
    int childOrder = k - 2;
    if (Order::Greater(*left, *right)) {
      child = left;
      childOrder = k - 1;
    }
    if (!Order::Less(v, *child)) break;
    *p = *child;
    p = child;
    k = childOrder;
  }
  *p = v;
}

template <class Order, class X>
void Sift(X* p, int k) {
  X v = *p;
  SiftHeld<Order>(p, k, v);
}

// Moves the root at p left along the roots of the heaps to its left, then sifts it.
template <class Order, class X>
void Interheap(X* p, uint64_t m, int k) {
  X v = *p;
  while (m != 1) {
    const X* top = &v;
    if (k >= 2) {
      X* right = p - 1;
      X* left = right - SmoothSortLEONARDO[k - 2];
      if (Order::Less(v, *left)) top = left;
      if (Order::Less(*top, *right)) top = right;
    }
    X* s = p - SmoothSortLEONARDO[k];
    if (!Order::Greater(*s, *top)) break;
    *p = *s;
    do {
      m >>= 1;
      ++k;
    } while (!(m & 1));
    p = s;
  }
  SiftHeld<Order>(p, k, v);
}

template <class Order, class X>
void Sort(X* a, int n) {
  uint64_t mask = 1;
  int order = 1;
  for (int j = 1; j < n; ++j) {
    if (mask & 2) {
      mask >>= 2;
      order += 2;
    } else if (order == 1) {
      mask <<= 1;
      order = 0;
    } else {
      mask <<= (order - 1);
      order = 1;
    }
    const uint64_t e = mask;
    mask |= 1;
    // A heap that will be merged again only needs its own order; a final one joins the row.
    const bool mergedLater =
        (j + 1 < n && (e & 2)) || (order > 0 && int64_t(j) + 1 + SmoothSortLEONARDO[order - 1] < n);
    if (mergedLater)
      Sift<Order>(a + j, order);
    else
      Interheap<Order>(a + j, mask, order);
  }
  for (int k = n - 1; k > 1;) {
    --k;
    if (order <= 1) {
      do {
        mask >>= 1;
        ++order;
      } while (!(mask & 1));
    } else {
      uint64_t m = ((mask & ~uint64_t(1)) << 1) | 1;
      Interheap<Order>(a + k - SmoothSortLEONARDO[order - 2], m, order - 1);
      m = (m << 1) | 1;
      Interheap<Order>(a + k, m, order - 2);
      mask = m;
      order -= 2;
    }
  }
}

}  // namespace SmoothSortImpl

template <class T>
void sortSmoothInterheapSift(T* root, uint64_t mask, int order) {
  SmoothSortImpl::Interheap<SortValueOrder>(root, mask, order);
}

template <class T>
void sortSmoothInterheapSiftP(T** root, uint64_t mask, int order) {
  SmoothSortImpl::Interheap<SortPointerOrder>(root, mask, order);
}

// Smoothsort of a[lo..hi]; nothing when lo >= hi.
template <class T>
void SortSmooth(T* a, int lo, int hi) {
  if (lo >= hi) return;
  SmoothSortImpl::Sort<SortValueOrder>(a + lo, hi - lo + 1);
}

// Smoothsort of p[lo..hi] by the objects pointed to; only the pointers move.
template <class T>
void sortSmoothP(T** p, int lo, int hi) {
  if (lo >= hi) return;
  SmoothSortImpl::Sort<SortPointerOrder>(p + lo, hi - lo + 1);
}

// Sorts a[lo..hi], both ends included; hi <= lo leaves the array untouched.
template <class T>
void SortArray(T* a, int lo, int hi) {
  if (hi - lo > 14)
    SortSmooth<T>(a, lo, hi);
  else
    SortNetwork<T>(a, lo, hi);
}

template <class T>
void sort(T* a, int lo, int hi) {
  SortArray<T>(a, lo, hi);
}

// Sorts the object pointers p[lo..hi] by the objects; the objects stay where they are.
template <class T>
void SortCont(T** p, int lo, int hi) {
  if (hi - lo > 14)
    sortSmoothP<T>(p, lo, hi);
  else
    SortNetworkP<T>(p, lo, hi);
}

// Shuffles a[0..n-1] from the shared random state; n below 2 changes nothing, not even the state.
template <class T>
void RandomizeArray(T* a, int n) {
  for (int i = n - 1; i >= 1; --i) {
    const uint64_t state = Rand::Step();
    const int r = int(uint32_t(state >> 32) % uint32_t(i + 1));
    WSwap(a[i], a[r]);
  }
}
