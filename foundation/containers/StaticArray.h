#pragma once
// A count and M items held inside the object: the corners of triangles, quads and boxes, small
// index sets. A new array holds N items.

template <class T, int N, int M>
class StaticArray {
 public:
  int count = N;
  T items[M];

  StaticArray() : items() {}
  StaticArray(const StaticArray& src) : items() { *this = src; }

  // Only the counted items are assigned; the slots beyond keep what they held.
  StaticArray& operator=(const StaticArray& src) {
    count = src.count;
    for (int i = 0; i < count; ++i) items[i] = src.items[i];
    return *this;
  }

  T& operator[](int i) { return items[i]; }
  const T& operator[](int i) const { return items[i]; }
};
