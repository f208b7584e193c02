#pragma once
// Growable array of items of a class with virtual operations (control points), constructed in
// place. Items carry a table of virtual operations but no destructor work, so they are moved
// and copied as bytes and never destroyed one by one.

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/containers/RawArray.h"

template <class T>
class ObjectArray {
 public:
  T* items = nullptr;
  int count = 0;
  int capacity = 0;

  ObjectArray() = default;
  ObjectArray(const ObjectArray& src) { AddArray(src); }
  virtual ~ObjectArray() {
    if (count > 0) count = 0;
    if (capacity > 0) {
      std::free(static_cast<void*>(items));
      items = nullptr;
      capacity = 0;
    }
  }

  // Both answer false, the array as it was and the refusal noted, when the block cannot be had.
  // Called on an empty array.
  bool Alloc(int n) {
    count = 0;
    if (n > capacity && !rawarray_detail::SetCapacity(items, capacity, n)) return false;
    count = n > 0 ? n : 0;
    for (int i = 0; i < count; ++i) new (&items[i]) T();
    return true;
  }

  // Sizes to n: the block grows to exactly n when short and never shrinks; the items between
  // the old and the new count are constructed fresh.
  [[nodiscard]] bool ReAlloc(int n) {
    if (capacity == 0) return Alloc(n);
    if (count < n) {
      if (capacity < n && !rawarray_detail::SetCapacity(items, capacity, n)) return false;
      for (int i = count; i < n; ++i) new (&items[i]) T();
    }
    count = n;
    return true;
  }

  ObjectArray& operator=(const ObjectArray& src) {
    // Emptying first would leave nothing to append from.
    if (this == &src) return *this;
    count = 0;
    AddArrayToArray(items, count, capacity, src.items, src.count);
    return *this;
  }

  void AddArray(const ObjectArray& src) {
    if (this == &src && count > 0) {
      // The source would move with the growth: grow first, then copy within.
      rawarray_detail::GrowToExactNeed(items, count, capacity, count);
      std::memcpy(static_cast<void*>(items + count), static_cast<const void*>(items),
                  sizeof(T) * size_t(count));
      count += count;
      return;
    }
    AddArrayToArray(items, count, capacity, src.items, src.count);
  }

  T& operator[](int i) { return items[i]; }
  const T& operator[](int i) const { return items[i]; }
};
