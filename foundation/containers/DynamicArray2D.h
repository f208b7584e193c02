#pragma once
// Ragged two-dimensional array: one growable row of plain items per index, each row with its own
// count and capacity kept in two side tables so rows grow independently. A and B are the row
// step and item step that users pass to Add and AddArray.

#include <cstdlib>
#include <cstring>

#include "foundation/containers/RawArray.h"

template <class T, int A, int B>
class DynamicArray2D {
 public:
  T** rows = nullptr;
  int nRows = 0;
  int capRows = 0;
  int* counts = nullptr;
  int* capacities = nullptr;

  DynamicArray2D() = default;
  // Rows are owned blocks: a shallow copy would free them twice.
  DynamicArray2D(const DynamicArray2D&) = delete;
  DynamicArray2D& operator=(const DynamicArray2D&) = delete;
  virtual ~DynamicArray2D() { Free(); }

  // Row i's items, or none; rows beyond nRows read as empty.
  int Count(int i) const { return i < nRows ? counts[i] : 0; }
  T* operator[](int i) { return rows[i]; }
  const T* operator[](int i) const { return rows[i]; }

  // Growth answers false, the array as it was and the refusal noted, when a buffer cannot be had.
  // Called on an empty array.
  bool AllocMem(int n) {
    const size_t m = size_t(n > 0 ? n : 1);
    if (m > MaxBufferBytes() / sizeof(T*)) return Refused();
    rows = static_cast<T**>(std::calloc(m, sizeof(T*)));
    counts = static_cast<int*>(std::calloc(m, sizeof(int)));
    capacities = static_cast<int*>(std::calloc(m, sizeof(int)));
    nRows = capRows = 0;
    if (!rows || !counts || !capacities) {
      FreeTables();
      return Refused();
    }
    capRows = n;
    return true;
  }

  [[nodiscard]] bool ReAllocMem(int n) {
    if (capRows >= n) return true;
    if (capRows == 0) {
      FreeTables();
      return AllocMem(n);
    }
    if (size_t(n) > MaxBufferBytes() / sizeof(T*)) return Refused();
    // Each table that grew is kept: a larger table serves the old row count as well.
    if (!Grow(rows, n) || !Grow(counts, n) || !Grow(capacities, n)) return Refused();
    for (int i = capRows; i < n; ++i) {
      rows[i] = nullptr;
      counts[i] = capacities[i] = 0;
    }
    capRows = n;
    return true;
  }

  void Add(int i, const T& value, int step, int rowStep) {
    if (i >= capRows && !ReAllocMem(i + rowStep + 1)) return;
    rows[i] = addItemRefToArray(rows[i], counts[i], capacities[i], value, step);
    if (nRows < i + 1) nRows = i + 1;
  }

  void AddArray(int i, const T* items, int n, int step, int rowStep) {
    if (i >= capRows && !ReAllocMem(i + rowStep + 1)) return;
    rows[i] = addArrayToArray(rows[i], counts[i], capacities[i], items, n, step);
    if (nRows < i + 1) nRows = i + 1;
  }

  // Row i gets a block of exactly n unwritten items; false, the row as it was, when it cannot.
  bool AllocSlave(int i, int n) {
    if (i >= capRows && !ReAllocMem(i + 1)) return false;
    T* fresh = nullptr;
    int cap = 0;
    if (n > 0 && !rawarray_detail::SetCapacity(fresh, cap, n)) return false;
    if (capacities[i] > 0) std::free(static_cast<void*>(rows[i]));
    rows[i] = fresh;
    counts[i] = capacities[i] = cap;
    if (nRows < i + 1) nRows = i + 1;
    return true;
  }

  // Called on an empty array. A row whose block cannot be had stays empty.
  void CopyToNew(const DynamicArray2D& src) {
    if (src.capRows <= 0 || !AllocMem(src.capRows)) return;
    nRows = src.nRows;
    for (int i = 0; i < capRows; ++i) {
      if (src.capacities[i] <= 0 || !rawarray_detail::SetCapacity(rows[i], capacities[i], src.capacities[i]))
        continue;
      counts[i] = src.counts[i];
      std::memcpy(static_cast<void*>(rows[i]), static_cast<const void*>(src.rows[i]),
                  sizeof(T) * size_t(counts[i]));
    }
  }

  void Free() {
    if (capRows != 0)
      for (int i = 0; i < capRows; ++i)
        if (capacities[i] > 0) std::free(static_cast<void*>(rows[i]));
    FreeTables();
    nRows = capRows = 0;
  }

 private:
  static bool Refused() {
    NoteBuildRefusal(e_BuildRefusal::Memory);
    return false;
  }

  template <class U>
  static bool Grow(U*& table, int n) {
    U* fresh = static_cast<U*>(std::realloc(static_cast<void*>(table), sizeof(U) * size_t(n)));
    if (!fresh) return false;
    table = fresh;
    return true;
  }

  void FreeTables() {
    std::free(static_cast<void*>(rows));
    std::free(counts);
    std::free(capacities);
    rows = nullptr;
    counts = capacities = nullptr;
  }
};
