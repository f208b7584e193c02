#pragma once
// A list that keeps its first N items inside the object and moves to the heap only past them:
// short lists built on a hot path without an allocation each.

#include <cstring>

#include "foundation/containers/DynamicArray.h"

template <class T, int N>
class SmallArray {
 public:
  T* items = local_;
  int count = 0;

  SmallArray() = default;
  SmallArray(const SmallArray&) = delete;
  SmallArray& operator=(const SmallArray&) = delete;

  // The step is DynamicArray's; growth here doubles.
  void Add(const T& value, int = 0) {
    if (count == capacity_) {
      const bool inside = items == local_;
      if (!heap_.ReAllocMem(2 * capacity_)) return;
      if (inside) std::memcpy(static_cast<void*>(heap_.items), static_cast<const void*>(local_), sizeof local_);
      items = heap_.items;
      capacity_ = heap_.capacity;
    }
    items[count++] = value;
  }

 private:
  T local_[N];
  int capacity_ = N;
  DynamicArray<T> heap_;
};
