#pragma once
// A fixed N x M grid held inside the object: derivative tables S[k][l] of surface evaluation.
// The items are value-initialised once; nothing grows.

template <class T, int N, int M>
class StaticGrid {
 public:
  T items[N][M];

  StaticGrid() : items() {}

  T* operator[](int i) { return items[i]; }
  const T* operator[](int i) const { return items[i]; }
  static constexpr int CountU() { return N; }
  static constexpr int CountV() { return M; }
};
