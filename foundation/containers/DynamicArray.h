#pragma once
// Growable array of plain values: malloc/realloc storage, linear growth by a caller-given step,
// bulk appends to the exact need, capacity never lowered. Items are moved as bytes; no
// constructor or destructor of T ever runs. It owns its buffer exactly when capacity > 0.

#include <cstdlib>

#include "foundation/containers/Cond.h"
#include "foundation/containers/Interval1D.h"
#include "foundation/containers/RawArray.h"
#include "foundation/containers/SMaster.h"
#include "foundation/sorting/SortArray.h"
#include "foundation/stream/MemBlock.h"
#include "foundation/stream/Serialise.h"

template <class T>
class DynamicArray {
 public:
  T* items = nullptr;
  int count = 0;
  int capacity = 0;

  DynamicArray() = default;
  DynamicArray(const DynamicArray& other) {
    AddArrayToArray(items, count, capacity, other.items, other.count);
  }

  // Emptying first and then appending from itself would lose every item.
  DynamicArray& operator=(const DynamicArray& other) {
    if (&other == this) return *this;
    count = 0;
    AddArrayToArray(items, count, capacity, other.items, other.count);
    return *this;
  }

  // An array carries no master of its own.
  virtual bool IsThisSM() const { return false; }
  virtual const SMaster<DynamicArray>* ThisSMC() const { return nullptr; }
  virtual const SSlave<DynamicArray>* ThisSLC() const { return nullptr; }
  virtual SMaster<DynamicArray>* ThisSM() { return nullptr; }
  virtual SSlave<DynamicArray>* ThisSL() { return nullptr; }
  virtual ~DynamicArray() {
    if (capacity > 0) std::free(static_cast<void*>(items));
  }
  virtual void Reset() { count = 0; }
  // The data version is not used by arrays.
  virtual bool Import(MemBlockReader& reader, double version) { return ArrayImport(*this, items, reader); }
  virtual bool Export(MemBlockWriter& writer) const { return ArrayExport(*this, writer); }

  DynamicArray* Clone() const { return new DynamicArray(*this); }

  // ---- size and memory ----

  // Both answer false, the array unchanged, when the buffer cannot grow.
  [[nodiscard]] bool ReAlloc(int n) {
    if (capacity < n && !rawarray_detail::SetCapacity(items, capacity, n)) return false;
    if (capacity > 0) count = n;
    return true;
  }

  [[nodiscard]] bool ReAllocMem(int n) {
    if (n <= 0 || capacity >= n) return true;
    return rawarray_detail::SetCapacity(items, capacity, n);
  }

  // ---- appending ----

  void Add(const T& value, int step) { AddItemToArray(items, count, capacity, value, step); }

  int AddUnique(const T& value, int step) {
    for (int i = 0; i < count; ++i)
      if (items[i] == value) return -1;
    return AddItemToArray(items, count, capacity, value, step);
  }

  void AddArray(const DynamicArray& other) {
    AddArrayToArray(items, count, capacity, other.items, other.count);
  }

  // From any array-like source whose items convert to T.
  template <class S>
  void AddArray(const S& source) {
    const int n = source.count;  // the source may be this array, whose count ReAlloc raises
    if (n == 0) return;
    int old = count;
    if (!ReAlloc(count + n)) return;
    for (int j = 0; j < n; ++j) rawarray_detail::Put(items[old + j], source.items[j]);
  }

  // A full array grows once, by the whole number of indices.
  void AddArray(const DynamicArray& source, const DynamicArray<int>& indices) {
    for (int k = 0; k < indices.count; ++k) {
      int i = AddEmptyItemToArray(items, count, capacity, indices.count);
      if (i < 0) return;
      rawarray_detail::Put(items[i], source.items[indices.items[k]]);
    }
  }

  // ---- searching ----

  bool Find(DynamicArray<int>& out, const T& value) const {
    for (int i = 0; i < count; ++i)
      if (items[i] == value) {
        int k = AddEmptyItemToArray(out.items, out.count, out.capacity, count);
        if (k < 0) break;
        out.items[k] = i;
      }
    return out.count > 0;
  }

  // Callers rely on this exact probe sequence: in a run of equal items it answers the first
  // member it meets, not necessarily the first of the run.
  int FindBinTree(const T& key) const {
    return FindBinTreeBy(key, [](const T& item) -> const T& { return item; });
  }

  // The same search over each item's key (the first field of a key-and-value record).
  template <class K>
  int FindBinTreeU(const K& key) const {
    return FindBinTreeBy(
        key, [](const T& item) -> const auto& { return rawarray_detail::RecordKey(item); });
  }

  // Index i with item i <= key < item i+1. Moving lo to mid (not mid + 1) keeps the last of a run
  // of repeated values; the narrowing guard makes unsorted data end too.
  int FindBinTreeSpan(const T& key) const {
    if (count == 0) return -1;
    if (key >= items[count - 1]) return count - 1;
    if (items[0] > key) return 0;
    int lo = 0, hi = count - 1;
    for (;;) {
      if (hi - lo <= 1) return lo;
      int mid = (lo + hi) / 2;
      if (items[mid] > key)
        hi = mid;
      else if (key >= items[mid + 1])
        lo = mid;
      else
        return mid;
    }
  }

  // First index whose item is greater than x; count-1 when none is (legacy edge rules kept).
  int FindBinTreeFloatHigh_legacy(T x) const {
    if (count == 0) return -1;
    if (count == 1) return items[0] > x ? 0 : -1;
    int lo = 0, hi = count - 1;
    do {
      int mid = (lo + hi) / 2;
      if (items[mid] > x)
        hi = mid;
      else
        lo = mid + 1;
    } while (lo < hi);
    return hi;
  }

  // Runs of items meeting cond over the array read as a closed loop. The walk starts at a run's
  // first item, so a run that crosses the end is reported once, with start + count beyond n.
  void FindConditionIntervals(DynamicArray<Interval1D>& out, const Cond<T>& cond, const Cond<T>& condBefore) {
    int n = count;
    if (n <= 0) return;
    int s = 0;
    for (int j = 0; j < n; ++j)
      if (condBefore.IsCondition(items[(j + n - 1) % n]) && cond.IsCondition(items[j])) {
        s = j;
        break;
      }
    int start = -1, length = 0;
    for (int l = 0; l < n; ++l) {
      int p = (s + l) % n;
      if (cond.IsCondition(items[p])) {
        if (start < 0) start = p;
        ++length;
      } else if (start >= 0) {
        AppendInterval(out, start, length, n);
        start = -1;
        length = 0;
      }
    }
    if (start >= 0) AppendInterval(out, start, length, n);
  }

  // ---- reordering ----

  void Reverse() {
    for (int i = 0, h = count / 2; i < h; ++i) SwapItems(i, count - 1 - i);
  }

  // Reverses a closed loop's orientation while keeping its start item.
  void FlipNorm() {
    for (int i = 0, h = (count - 1) / 2; i < h; ++i) SwapItems(1 + i, count - 1 - i);
  }

  // The listed positions receive the selected values in ascending order, in list order.
  void Sort(const DynamicArray<int>& indices) {
    DynamicArray tmp;
    tmp.AddArray(*this, indices);
    if (tmp.count != indices.count) return;
    if (tmp.count > 1) SortArray<T>(tmp.items, 0, tmp.count - 1);
    for (int j = 0; j < indices.count; ++j) rawarray_detail::Put(items[indices.items[j]], tmp.items[j]);
  }

 private:
  template <class K, class KeyOf>
  int FindBinTreeBy(const K& key, KeyOf keyOf) const {
    if (count == 0 || key < keyOf(items[0]) || keyOf(items[count - 1]) < key) return -1;
    int lo = 0, hi = count - 1;
    for (;;) {
      int mid = (lo + hi) / 2;
      const auto& k = keyOf(items[mid]);
      if (k == key) return mid;
      if (mid == hi) return -1;
      if (key < k)
        hi = mid;
      else
        lo = mid + 1;
    }
  }

  static void AppendInterval(DynamicArray<Interval1D>& out, int start, int length, int step) {
    int k = AddEmptyItemToArray(out.items, out.count, out.capacity, step);
    if (k < 0) return;
    out.items[k].start = start;
    out.items[k].count = length;
  }

  void SwapItems(int a, int b) {
    T t = items[a];
    rawarray_detail::Put(items[a], items[b]);
    rawarray_detail::Put(items[b], t);
  }
};
