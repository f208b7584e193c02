#pragma once
// In-place rotation, shifting, reversal and searches over any array-like type with indexed
// access: raw pointers, DynamicArray, ObjectArray, StaticArray and the row and column views of
// a grid. Loop functions read the array as closed (index n-1 is followed by 0); in int loops
// -1 separates chunks of members.

#include <cstdlib>
#include <type_traits>

#include "foundation/containers/Interval1D.h"
#include "foundation/containers/RawArray.h"

namespace arrayfnc_detail {

// Item i of an array object (its items field) or of a raw pointer or view (its operator[]).
template <class A>
decltype(auto) At(A& a, int i) {
  if constexpr (requires { a.items; })
    return (a.items[i]);
  else
    return (a[i]);
}

template <class A>
using ItemOf = std::remove_cvref_t<decltype(At(std::declval<A&>(), 0))>;

// Appends with AddItemToArray on the array's own fields.
template <class B, class V>
void Append(B& out, const V& value, int step) {
  const std::remove_cvref_t<decltype(out.items[0])> held = value;  // value may lie in out, which growth moves
  int i = AddEmptyItemToArray(out.items, out.count, out.capacity, step > 0 ? step : 1);
  if (i < 0) return;
  out.items[i] = held;
}

inline int Mod(int a, int n) {
  int r = a % n;
  return r < 0 ? r + n : r;
}

}  // namespace arrayfnc_detail

// Item i moves to (i + k) mod n; k may be negative or exceed n. Cycle leaders: every item is
// written once through a single temporary, nothing is allocated.
template <class T = void, class A>
void ShiftArrayFnc(A&& array, int n, int k) {
  using arrayfnc_detail::At;
  if (n < 2 || k == 0) return;
  int s = arrayfnc_detail::Mod(-k, n);
  int moved = 0;
  for (int j = 0; moved < n; ++j) {
    arrayfnc_detail::ItemOf<A> tmp = At(array, j);
    int p = j;
    ++moved;
    for (;;) {
      int q = p + s;
      if (q >= n) q -= n;
      if (q == j) break;
      At(array, p) = At(array, q);
      p = q;
      ++moved;
    }
    At(array, p) = tmp;
  }
}

// Rotates by one place towards the end: the last item becomes the first.
template <class T>
void ShiftArrayFnc(T* array, int n) {
  if (n < 2) return;
  T tmp = array[n - 1];
  for (int i = n - 2; i >= 0; --i) array[i + 1] = array[i];
  array[0] = tmp;
}

// Opens a gap of k items at i: the caller raises the count by k first and fills the gap after.
template <class A>
void ShiftArrayRightEnd(A& array, int i, int k) {
  using arrayfnc_detail::At;
  for (int t = array.count - 1; t >= i + k; --t) At(array, t) = At(array, t - k);
}

template <class T>
void ReverseArray(T* array, int n) {
  int h = int(n * 0.5);
  for (int j = 0; j < h; ++j) {
    T tmp = array[j];
    array[j] = array[n - 1 - j];
    array[n - 1 - j] = tmp;
  }
}

// Reverses an array of pointers, then every object it points to.
template <class T>
void ReverseArrayRecur(T* array, int n) {
  ReverseArray(array, n);
  for (int j = 0; j < n; ++j) array[j]->Reverse();
}

// The size of the run of items equal to item i around i (no wrap): a knot's multiplicity.
template <class A>
int ArrayFindNeighbourRedundantCount(const A& array, int i) {
  using arrayfnc_detail::At;
  int r = 1;
  for (int j = i + 1; j < array.count && At(array, j) == At(array, i); ++j) ++r;
  for (int j = i - 1; j >= 0 && At(array, j) == At(array, i); --j) ++r;
  return r;
}

// Appends the start of every run of m equal items; a run of L equal items gives L / m starts.
template <class A, class B>
void ArrayFindChunksSorted(const A& array, B& out, int m) {
  using arrayfnc_detail::At;
  if (m <= 1) return;
  int start = -1, len = 0;
  for (int j = 0; j < array.count; ++j) {
    if (start < 0 || !(At(array, j) == At(array, start))) {
      start = j;
      len = 1;
      continue;
    }
    if (++len == m) {
      arrayfnc_detail::Append(out, start, array.count);
      start = -1;
    }
  }
}

// Appends the value and the length of every run of equal items.
template <class A, class B>
void ArrayFindOccurenceSorted(const A& array, A& values, B& counts) {
  using arrayfnc_detail::At;
  if (array.count <= 0) return;
  arrayfnc_detail::Append(values, At(array, 0), array.count);
  arrayfnc_detail::Append(counts, 1, array.count);
  for (int j = 1; j < array.count; ++j) {
    if (At(array, j) == At(values, values.count - 1))
      ++At(counts, counts.count - 1);
    else {
      arrayfnc_detail::Append(values, At(array, j), array.count);
      arrayfnc_detail::Append(counts, 1, array.count);
    }
  }
}

// The value of the longest run; on ties the first run wins.
template <class A, class T>
bool ArrayFindCommonItemSorted(const A& array, T& out) {
  using arrayfnc_detail::At;
  if (array.count <= 0) return false;
  if (array.count == 1) {
    out = At(array, 0);
    return true;
  }
  int best = 0, bestLen = 0;
  for (int j = 0; j < array.count;) {
    int len = 1;
    while (j + len < array.count && At(array, j + len) == At(array, j)) ++len;
    if (len > bestLen) {
      best = j;
      bestLen = len;
    }
    j += len;
  }
  out = At(array, best);
  return true;
}

// The first chunk of a loop: {-1, 0} when the loop is empty or holds no member, the whole loop
// when it holds no separator.
template <class A>
Interval1D ArrayFindFirstChunkLoop(const A& loop) {
  using arrayfnc_detail::At;
  int n = loop.count;
  if (n <= 0) return Interval1D(-1, 0);
  for (int j = 0; j < n; ++j) {
    if (At(loop, j) < 0 || At(loop, arrayfnc_detail::Mod(j - 1, n)) != -1) continue;
    int k = 1;
    while (At(loop, (j + k) % n) != -1) ++k;
    return Interval1D(j, k);
  }
  // A loop of separators only has no chunk: calling it one would hand out -1 as members.
  for (int j = 0; j < n; ++j)
    if (At(loop, j) >= 0) return Interval1D(0, n);
  return Interval1D(-1, 0);
}

// The chunk that follows prev in loop order, or {-1, 0}.
template <class A>
Interval1D ArrayFindNextChunkLoop(const A& loop, const Interval1D& prev) {
  using arrayfnc_detail::At;
  int n = loop.count, l = prev.count;
  if (n - l < 3) return Interval1D(-1, 0);
  int e = arrayfnc_detail::Mod(prev.start + l - 1, n);
  int p = -1;
  for (int d = 2; d <= n - l - 1; ++d) {
    int q = (e + d) % n;
    if (At(loop, q) >= 0) {
      p = q;
      break;
    }
  }
  if (p < 0) return Interval1D(-1, 0);
  for (int k = 1; k <= n - l - 2; ++k)
    if (At(loop, (p + k) % n) == -1) return Interval1D(p, k);
  return Interval1D(p, 0);
}

// Appends every chunk of the loop in loop order and returns the first one.
template <class A, class B>
Interval1D ArrayCalcChunks(B& out, const A& loop) {
  Interval1D first = ArrayFindFirstChunkLoop(loop);
  if (first.start == -1 || first.count <= 0) return first;
  Interval1D cur = first;
  for (;;) {
    arrayfnc_detail::Append(out, cur, loop.count);
    Interval1D next = ArrayFindNextChunkLoop(loop, cur);
    if (next.start == -1 || next.count <= 0 || next == first) break;
    cur = next;
  }
  return first;
}

// The start of the first run of at least m items equal to v; a run may wrap past the end, and
// a loop made entirely of v has no run start.
template <class A, class T>
int ArrayFindItemsSequenceLoop(const A& loop, const T& v, int m) {
  using arrayfnc_detail::At;
  int n = loop.count;
  if (n < m || n <= 0) return -1;
  for (int r = 0; r < n;) {
    if (!(At(loop, r) == v) || At(loop, arrayfnc_detail::Mod(r - 1, n)) == v) {
      ++r;
      continue;
    }
    int len = 1;
    while (len < m && At(loop, (r + len) % n) == v) ++len;
    if (len >= m) return r;
    r += len;
  }
  return -1;
}

// Where x and y stand side by side in a loop: the index of the pair's first item in loop order.
template <class T>
int ArrayFindTwoItemsNeighbourLoop(const T* loop, int n, const T& x, const T& y) {
  if (n < 2) return -1;
  for (int j = 0; j < n; ++j) {
    if (!(loop[j] == x)) continue;
    if (loop[(j + 1) % n] == y) return j;
    int p = (j - 1 + n) % n;
    if (loop[p] == y) return p;
  }
  return -1;
}

// The index of the first item whose own master shares the block of slave (an SSlave), or -1.
// The slave is taken by value: its copy holds a share of the block during the search.
template <class T, class S>
int ArrayFindSL(const T& container, S slave) {
  for (int i = 0; i < container.count; ++i) {
    if (!container.items[i]) continue;
    auto own = container.items[i]->ThisSLC();
    if (own && own->block && own->block == slave.block) return i;
  }
  return -1;
}

template <class A>
bool ArrayIsUnique(const A& array) {
  for (int i = 0; i < array.count; ++i)
    for (int j = i + 1; j < array.count; ++j)
      if (array[i] == array[j]) return false;
  return true;
}

// Appends the cyclic interval first..last of src (wrapping when last < first).
template <class T>
T* getIntervalFromArray(T* dst, int& count, int& capacity, T* src, int& srcCount, int first, int last) {
  if (last >= first) {
    for (int i = first; i <= last; ++i) dst = addItemRefToArray(dst, count, capacity, src[i], srcCount);
    return dst;
  }
  for (int i = first; i < srcCount; ++i) dst = addItemRefToArray(dst, count, capacity, src[i], srcCount);
  for (int i = 0; i <= last; ++i) dst = addItemRefToArray(dst, count, capacity, src[i], srcCount);
  return dst;
}
