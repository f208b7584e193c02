#pragma once
// A rectangle of owned heap objects held as rows of pointers (cell (i, j) is pointer j of row i),
// with free functions that allocate, release, insert a column or row, turn the grid a quarter
// and reverse rows. The two counts live with the caller and are updated by the functions.
// Reshaping moves only pointers; the objects stay where they are.

#include <cstdlib>

#include "foundation/system/BuildLimits.h"

namespace container2d_detail {

// Null, nothing held and the refusal noted, when the table or a row cannot be had.
template <class T>
T*** AllocTable(int u, int v) {
  if (u <= 0) return nullptr;
  const size_t row = size_t(v > 0 ? v : 1);
  if (size_t(u) > MaxBufferBytes() / sizeof(T**) || row > MaxBufferBytes() / sizeof(T*)) {
    NoteBuildRefusal(e_BuildRefusal::Memory);
    return nullptr;
  }
  T*** grid = static_cast<T***>(std::malloc(sizeof(T**) * size_t(u)));
  for (int i = 0; grid && i < u; ++i) {
    grid[i] = static_cast<T**>(std::malloc(sizeof(T*) * row));
    if (grid[i]) continue;
    for (int k = 0; k < i; ++k) std::free(static_cast<void*>(grid[k]));
    std::free(static_cast<void*>(grid));
    grid = nullptr;
  }
  if (!grid) NoteBuildRefusal(e_BuildRefusal::Memory);
  return grid;
}

}  // namespace container2d_detail

// A grid that cannot be had comes back null with both counts 0.
template <class T>
T*** AllocRAWContainer2D(int& nU, int& nV, int u, int v) {
  T*** grid = container2d_detail::AllocTable<T>(u, v);
  nU = grid ? u : 0;
  nV = grid ? v : 0;
  return grid;
}

template <class T>
T*** AllocNULLContainer2D(int& nU, int& nV, int u, int v) {
  T*** grid = AllocRAWContainer2D<T>(nU, nV, u, v);
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) grid[i][j] = nullptr;
  return grid;
}

template <class T>
T*** AllocContainer2D(int& nU, int& nV, int u, int v) {
  T*** grid = AllocRAWContainer2D<T>(nU, nV, u, v);
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) grid[i][j] = new T();
  return grid;
}

// Releases the rows and the table; the objects stay alive (they have been handed on).
template <class T>
void FreeRAWContainer2D(T*** grid, int nU) {
  if (!grid) return;
  for (int i = 0; i < nU; ++i) std::free(static_cast<void*>(grid[i]));
  std::free(static_cast<void*>(grid));
}

template <class T>
void FreeContainer2D(T*** grid, int& nU, int& nV) {
  if (grid) {
    for (int i = 0; i < nU; ++i)
      for (int j = 0; j < nV; ++j) delete grid[i][j];
    FreeRAWContainer2D(grid, nU);
  }
  nU = nV = 0;
}

// Inserts a new first-index entry at i made of items[0..nV-1]; the grid takes the objects and
// the items come back null. The fifth argument is not used. Without room the grid and the items
// stay as they were (the same for the functions below).
template <class T>
T*** InsertContainer2D_U_column(T*** grid, int& nU, int& nV, T** items, int, int i) {
  T*** g = container2d_detail::AllocTable<T>(nU + 1, nV);
  if (!g) return grid;
  for (int k = 0; k <= nU; ++k)
    for (int j = 0; j < nV; ++j) {
      if (k < i)
        g[k][j] = grid[k][j];
      else if (k == i)
        g[k][j] = items[j];
      else
        g[k][j] = grid[k - 1][j];
    }
  for (int j = 0; j < nV; ++j) items[j] = nullptr;
  FreeRAWContainer2D(grid, nU);
  ++nU;
  return g;
}

// Inserts a new second-index position at i in every row, row k taking items[k]; the items come
// back null. The fifth argument is not used.
template <class T>
T*** InsertContainer2D_V_row(T*** grid, int& nU, int& nV, T** items, int, int i) {
  T*** g = container2d_detail::AllocTable<T>(nU, nV + 1);
  if (!g) return grid;
  for (int k = 0; k < nU; ++k) {
    for (int j = 0; j < i; ++j) g[k][j] = grid[k][j];
    g[k][i] = items[k];
    for (int j = i; j < nV; ++j) g[k][j + 1] = grid[k][j];
    items[k] = nullptr;
  }
  FreeRAWContainer2D(grid, nU);
  ++nV;
  return g;
}

// With the first index to the right and the second upwards, clockwise turns clockwise.
template <class T>
T*** rotateContainer2D_90(T*** grid, int& nU, int& nV, bool clockwise) {
  T*** g = container2d_detail::AllocTable<T>(nV, nU);
  if (!g) return grid;
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) {
      if (clockwise)
        g[j][nU - 1 - i] = grid[i][j];
      else
        g[nV - 1 - j][i] = grid[i][j];
    }
  FreeRAWContainer2D(grid, nU);
  int t = nU;
  nU = nV;
  nV = t;
  return g;
}

// Reverses the nV items of each of the nU rows in place (int grids and pointer grids).
template <class T>
void ReverseSlaveArray2D(T** rows, int nU, int nV) {
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV / 2; ++j) {
      T t = rows[i][j];
      rows[i][j] = rows[i][nV - 1 - j];
      rows[i][nV - 1 - j] = t;
    }
}

// Owns the grid and every object in it.
template <class T>
class Container2D {
 public:
  T*** grid = nullptr;
  int nU = 0;
  int nV = 0;

  Container2D() = default;
  // Every object is cloned; a cell without an object stays empty.
  Container2D(const Container2D& src) {
    grid = AllocNULLContainer2D<T>(nU, nV, src.nU, src.nV);
    for (int i = 0; i < nU; ++i)
      for (int j = 0; j < nV; ++j)
        if (src.grid[i][j]) grid[i][j] = static_cast<T*>(src.grid[i][j]->Clone());
  }
  Container2D& operator=(const Container2D&) = delete;
  virtual ~Container2D() {
    FreeContainer2D(grid, nU, nV);
    grid = nullptr;
  }
};
