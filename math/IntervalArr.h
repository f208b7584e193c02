#pragma once
// A run of a larger array seen as an array of its own: item k is array[range.start + k].
// Both the range and the array are referred to, never copied; they must outlive the view.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/Interval1D.h"

template <class T>
struct IntervalArr {
  const Interval1D& range;
  const DynamicArray<T>& array;

  IntervalArr(const Interval1D& r, const DynamicArray<T>& a) : range(r), array(a) {}

  int Count() const { return range.count; }
  const T& operator[](int k) const { return array.items[range.start + k]; }
};
