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

  // Called on an empty array.
  void AllocMem(int n) {
    rows = static_cast<T**>(std::calloc(size_t(n > 0 ? n : 1), sizeof(T*)));
    counts = static_cast<int*>(std::calloc(size_t(n > 0 ? n : 1), sizeof(int)));
    capacities = static_cast<int*>(std::calloc(size_t(n > 0 ? n : 1), sizeof(int)));
    capRows = n;
    nRows = 0;
  }

  void ReAllocMem(int n) {
    if (capRows >= n) return;
    if (capRows == 0) {
      FreeTables();
      AllocMem(n);
      return;
    }
    rows = static_cast<T**>(std::realloc(static_cast<void*>(rows), sizeof(T*) * size_t(n)));
    counts = static_cast<int*>(std::realloc(counts, sizeof(int) * size_t(n)));
    capacities = static_cast<int*>(std::realloc(capacities, sizeof(int) * size_t(n)));
    for (int i = capRows; i < n; ++i) {
      rows[i] = nullptr;
      counts[i] = capacities[i] = 0;
    }
    capRows = n;
  }

  void Add(int i, const T& value, int step, int rowStep) {
    if (i >= capRows) ReAllocMem(i + rowStep + 1);
    rows[i] = addItemRefToArray(rows[i], counts[i], capacities[i], value, step);
    if (nRows < i + 1) nRows = i + 1;
  }

  void AddArray(int i, const T* items, int n, int step, int rowStep) {
    if (i >= capRows) {
      ReAllocMem(i + rowStep + 1);
      nRows = i + 1;
    }
    rows[i] = addArrayToArray(rows[i], counts[i], capacities[i], items, n, step);
    if (nRows < i + 1) nRows = i + 1;
  }

  // Row i gets a block of exactly n unwritten items.
  void AllocSlave(int i, int n) {
    if (i >= capRows) ReAllocMem(i + 1);
    if (capacities[i] > 0) std::free(static_cast<void*>(rows[i]));
    rows[i] = n > 0 ? rawarray_detail::AllocItems<T>(n) : nullptr;
    counts[i] = capacities[i] = n > 0 ? n : 0;
    if (nRows < i + 1) nRows = i + 1;
  }

  // Called on an empty array.
  void CopyToNew(const DynamicArray2D& src) {
    if (src.capRows <= 0) return;
    AllocMem(src.capRows);
    nRows = src.nRows;
    for (int i = 0; i < capRows; ++i) {
      counts[i] = src.counts[i];
      capacities[i] = src.capacities[i];
      if (capacities[i] <= 0) continue;
      rows[i] = rawarray_detail::AllocItems<T>(capacities[i]);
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
  void FreeTables() {
    std::free(static_cast<void*>(rows));
    std::free(counts);
    std::free(capacities);
    rows = nullptr;
    counts = capacities = nullptr;
  }
};
