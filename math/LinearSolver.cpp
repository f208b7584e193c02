// LU decomposition and substitution kernels.

#include "math/LinearSolver.h"

#include <cmath>
#include <limits>
#include <utility>

template <class T>
bool LuDecomposeRows(T** a, T** l, int n, T** rhsRows, T* rhs) {
  if (n < 1) return true;
  T scale = 0;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      l[r][c] = 0;
      T v = std::fabs(a[r][c]);
      if (v > scale) scale = v;
    }
  }
  // Without this bound a zero pivot turns U, L and every solution into inf and NaN.
  T tiny = std::numeric_limits<T>::epsilon() * T(n) * scale;
  for (int j = 0; j < n; ++j) {
    int p = j;
    for (int r = j + 1; r < n; ++r)
      if (std::fabs(a[r][j]) > std::fabs(a[p][j])) p = r;
    if (p != j) {
      std::swap(a[j], a[p]);
      std::swap(l[j], l[p]);
      if (rhsRows)
        std::swap(rhsRows[j], rhsRows[p]);
      else if (rhs)
        std::swap(rhs[j], rhs[p]);
    }
    if (!(std::fabs(a[j][j]) > tiny)) return false;
    for (int k = j + 1; k < n; ++k) {
      if (a[k][j] == T(0)) continue;
      T f = a[k][j] / a[j][j];
      for (int c = 0; c < n; ++c) a[k][c] -= f * a[j][c];
      l[k][j] = f;
    }
  }
  for (int i = 0; i < n; ++i) {
    l[i][i] = 1;
    for (int c = i + 1; c < n; ++c) l[i][c] = 0;
  }
  return true;
}

template <class T>
void ForwardSolveRows(T* const* l, T* y, const T* b, int n) {
  for (int j = 0; j < n; ++j) {
    T s = b[j];
    for (int k = 0; k < j; ++k) s -= l[j][k] * y[k];
    y[j] = s / l[j][j];
  }
}

template <class T>
void BackwardSolveRows(T* const* u, T* x, const T* y, int n) {
  for (int j = n - 1; j >= 0; --j) {
    T s = y[j];
    for (int k = j + 1; k < n; ++k) s -= u[j][k] * x[k];
    x[j] = s / u[j][j];
  }
}

template <class T>
bool CalculateLUDecomposition(DynamicGrid<T>& a, DynamicGrid<T>& l, DynamicGrid<T>* rhsGrid, DynamicArray<T>* rhs) {
  return LuDecomposeRows(a.rows, l.rows, l.nU, rhsGrid ? rhsGrid->rows : nullptr,
                         rhsGrid ? nullptr : (rhs ? rhs->items : nullptr));
}

template <class T>
void ForwardSolver(const DynamicGrid<T>& l, DynamicArray<T>& y, const DynamicArray<T>& b) {
  y.ReAlloc(b.count);
  ForwardSolveRows(l.rows, y.items, b.items, b.count);
}

template <class T>
void BackwardSolver(const DynamicGrid<T>& u, DynamicArray<T>& x, const DynamicArray<T>& y) {
  x.ReAlloc(y.count);
  BackwardSolveRows(u.rows, x.items, y.items, y.count);
}

template <class T>
bool LinearEquationsSolver(DynamicGrid<T>& a, DynamicArray<T>& b, DynamicArray<T>& x) {
  int n = b.count;
  DynamicGrid<T> l;
  l.Alloc(n, n);
  if (!CalculateLUDecomposition(a, l, static_cast<DynamicGrid<T>*>(nullptr), &b)) return false;
  DynamicArray<T> y;
  ForwardSolver(l, y, b);
  BackwardSolver(a, x, y);
  return true;
}

template <class T>
bool LinearEquationsSolverVec3(DynamicGrid<T>& a, DynamicGrid<T>& rhs, VectorArray<Vec3<T>, T>& x) {
  int n = rhs.nU;
  DynamicGrid<T> l;
  l.Alloc(n, n);
  if (!CalculateLUDecomposition(a, l, &rhs, static_cast<DynamicArray<T>*>(nullptr))) return false;
  x.ReAlloc(n);
  DynamicArray<T> b, y, col;
  b.ReAlloc(n);
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < n; ++r) b.items[r] = rhs[r][c];
    ForwardSolver(l, y, b);
    BackwardSolver(a, col, y);
    for (int r = 0; r < n; ++r) x.items[r][c] = col.items[r];
  }
  return true;
}

template bool LuDecomposeRows(double**, double**, int, double**, double*);
template bool LuDecomposeRows(float**, float**, int, float**, float*);
template void ForwardSolveRows(double* const*, double*, const double*, int);
template void ForwardSolveRows(float* const*, float*, const float*, int);
template void BackwardSolveRows(double* const*, double*, const double*, int);
template void BackwardSolveRows(float* const*, float*, const float*, int);

#define KELBO_SOLVER_INSTANCES(T)                                                                             \
  template bool CalculateLUDecomposition(DynamicGrid<T>&, DynamicGrid<T>&, DynamicGrid<T>*, DynamicArray<T>*); \
  template void ForwardSolver(const DynamicGrid<T>&, DynamicArray<T>&, const DynamicArray<T>&);             \
  template void BackwardSolver(const DynamicGrid<T>&, DynamicArray<T>&, const DynamicArray<T>&);            \
  template bool LinearEquationsSolver(DynamicGrid<T>&, DynamicArray<T>&, DynamicArray<T>&);                 \
  template bool LinearEquationsSolverVec3(DynamicGrid<T>&, DynamicGrid<T>&, VectorArray<Vec3<T>, T>&);

KELBO_SOLVER_INSTANCES(double)
KELBO_SOLVER_INSTANCES(float)
