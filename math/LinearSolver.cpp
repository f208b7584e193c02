// LU decomposition and substitution kernels.

#include "math/LinearSolver.h"

#include <cmath>
#include <limits>
#include <utility>

// Solves square linear systems by elimination with row pivoting, in a dense form and a sparse one.
// The dense path turns the matrix into U in place, collects the multipliers in L and applies each
// row exchange to the right-hand side, so forward and then backward substitution need no
// permutation. The vector solver factors once and substitutes separately for x, y and z. The
// sparse path is filled by Alloc and then Add, reduced by Decompose, and may be solved for several
// right-hand sides once Decompose has returned true. Both consume their matrix, and both reject a
// pivot that is tiny beside the largest input entry.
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
    // Only row pointers are exchanged. L's row goes along because the multipliers already stored
    // in it belong to that row of a.
    if (p != j) {
      std::swap(a[j], a[p]);
      std::swap(l[j], l[p]);
      if (rhsRows)
        std::swap(rhsRows[j], rhsRows[p]);
      else if (rhs)
        std::swap(rhs[j], rhs[p]);
    }
    // Written as a negation so that a NaN pivot fails too. For doubles with n = 3 and a largest
    // entry of 100, the bound is about 6.7e-14. On false, a, l and the right-hand side are left
    // partly reduced and reordered.
    if (!(std::fabs(a[j][j]) > tiny)) return false;
    for (int k = j + 1; k < n; ++k) {
      if (a[k][j] == T(0)) continue;
      T f = a[k][j] / a[j][j];
      // What remains below the diagonal of a is rounding residue rather than exact zeros;
      // BackwardSolveRows reads only the diagonal and what lies right of it.
      for (int c = 0; c < n; ++c) a[k][c] -= f * a[j][c];
      l[k][j] = f;
    }
  }
  // The unit diagonal waits until the last exchange, since a 1 written earlier would move off the
  // diagonal with its row.
  for (int i = 0; i < n; ++i) {
    l[i][i] = 1;
    for (int c = i + 1; c < n; ++c) l[i][c] = 0;
  }
  return true;
}

// Row j uses only the y values before it. With L rows (1, 0) and (0.5, 1) and b = (4, 5), y
// becomes (4, 5 - 0.5 * 4) = (4, 3). y may be the same array as b, as b[j] is read before y[j] is
// written.
template <class T>
void ForwardSolveRows(T* const* l, T* y, const T* b, int n) {
  for (int j = 0; j < n; ++j) {
    T s = b[j];
    for (int k = 0; k < j; ++k) s -= l[j][k] * y[k];
    y[j] = s / l[j][j];
  }
}

// Runs from the last row up, because row j needs every x after it. The diagonal must be nonzero,
// which a successful decomposition ensures.
template <class T>
void BackwardSolveRows(T* const* u, T* x, const T* y, int n) {
  for (int j = n - 1; j >= 0; --j) {
    T s = y[j];
    for (int k = j + 1; k < n; ++k) s -= u[j][k] * x[k];
    x[j] = s / u[j][j];
  }
}

// The order of the system is taken from l, so l must be allocated before the call. When both
// right-hand sides are given, only rhsGrid is reordered.
template <class T>
bool CalculateLUDecomposition(DynamicGrid<T>& a, DynamicGrid<T>& l, DynamicGrid<T>* rhsGrid,
                              DynamicArray<T>* rhs) {
  return LuDecomposeRows(a.rows, l.rows, l.nU, rhsGrid ? rhsGrid->rows : nullptr,
                         rhsGrid ? nullptr : (rhs ? rhs->items : nullptr));
}

template <class T>
void ForwardSolver(const DynamicGrid<T>& l, DynamicArray<T>& y, const DynamicArray<T>& b) {
  if (!y.ReAlloc(b.count)) return;
  ForwardSolveRows(l.rows, y.items, b.items, b.count);
}

template <class T>
void BackwardSolver(const DynamicGrid<T>& u, DynamicArray<T>& x, const DynamicArray<T>& y) {
  if (!x.ReAlloc(y.count)) return;
  BackwardSolveRows(u.rows, x.items, y.items, y.count);
}

// Overwrites a with U and leaves b in pivot order, so a caller that needs either afterwards must
// keep a copy.
template <class T>
bool LinearEquationsSolver(DynamicGrid<T>& a, DynamicArray<T>& b, DynamicArray<T>& x) {
  int n = b.count;
  DynamicGrid<T> l;
  if (!l.Alloc(n, n)) return false;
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
  if (!l.Alloc(n, n)) return false;
  if (!CalculateLUDecomposition(a, l, &rhs, static_cast<DynamicArray<T>*>(nullptr))) return false;
  if (!x.ReAlloc(n)) return false;
  DynamicArray<T> b, y, col;
  if (!b.ReAlloc(n)) return false;
  for (int c = 0; c < 3; ++c) {
    // The column is copied after the decomposition, when the rows of rhs are already in pivot
    // order.
    for (int r = 0; r < n; ++r) b.items[r] = rhs[r][c];
    ForwardSolver(l, y, b);
    BackwardSolver(a, col, y);
    for (int r = 0; r < n; ++r) x.items[r][c] = col.items[r];
  }
  return true;
}

// Cuts the pool into equal blocks, one per row: with rowCap 3, row 2 starts at entry 6. Earlier
// contents and any earlier factorization are dropped.
template <class T>
void SparseRowLu<T>::Alloc(int size, int rowCap) {
  n = size > 0 ? size : 0;
  finite = true;
  if (rowCap < 1) rowCap = 1;
  if (!rows.ReAlloc(n)) return;
  rows.count = n;
  if (!pool.ReAlloc(n * rowCap)) return;
  pool.count = n * rowCap;
  for (int r = 0; r < n; ++r) {
    rows.items[r].start = r * rowCap;
    rows.items[r].count = 0;
    rows.items[r].cap = rowCap;
  }
  elims.count = 0;
  rowAt.count = 0;
}

// A full row moves to the end of the pool, with at least double its capacity; its old block stays
// unused. Growing the pool can move its storage, so pointers from Items must be fetched again
// after this call.
template <class T>
void SparseRowLu<T>::Reserve(int r, int need) {
  Row& row = rows.items[r];
  if (row.cap >= need) return;
  const int cap = need > 2 * row.cap ? need : 2 * row.cap;
  const int start = pool.count;
  if (!pool.ReAlloc(start + cap)) return;
  pool.count = start + cap;
  Row& moved = rows.items[r];
  for (int i = 0; i < moved.count; ++i) pool.items[start + i] = pool.items[moved.start + i];
  moved.start = start;
  moved.cap = cap;
}

// Keeps a row sorted by column and sums repeated entries. With columns 1, 4, 7, adding to 4
// changes that entry, while adding 5 shifts 7 up one place.
template <class T>
void SparseRowLu<T>::Add(int r, int c, T v) {
  Entry* e = Items(r);
  int k = rows.items[r].count;
  int i = k;
  while (i > 0 && e[i - 1].col > c) --i;
  if (i > 0 && e[i - 1].col == c) {
    e[i - 1].val += v;
    return;
  }
  Reserve(r, k + 1);
  e = Items(r);
  for (int m = k; m > i; --m) e[m] = e[m - 1];
  e[i].col = c;
  // Adding to zero turns -0 into +0, as summing into a zero-filled dense cell would.
  e[i].val = T(0) + v;
  ++rows.items[r].count;
}

template <class T>
bool SparseRowLu<T>::Decompose() {
  elims.count = 0;
  if (!rowAt.ReAlloc(n)) return false;
  rowAt.count = n;
  T scale = 0;
  finite = true;
  for (int r = 0; r < n; ++r) {
    const Entry* e = Items(r);
    for (int i = 0; i < rows.items[r].count; ++i) {
      if (!std::isfinite(e[i].val)) finite = false;
      const T v = std::fabs(e[i].val);
      if (v > scale) scale = v;
    }
  }
  // The finite flag lets a caller tell NaN or infinite input from a singular matrix, as both
  // return false.
  if (!finite) return false;
  if (n < 1) return true;
  const T tiny = std::numeric_limits<T>::epsilon() * T(n) * scale;
  // pos: each row's place in the pivot order. Buckets: the rows by their first column; every
  // row below step j starts at column j or later, so bucket j holds the rows step j eliminates.
  DynamicArray<int32_t> pos, head, next;
  if (!pos.ReAlloc(n)) return false;
  if (!head.ReAlloc(n + 1)) return false;
  if (!next.ReAlloc(n)) return false;
  // Bucket n takes the rows that have no entries left.
  for (int c = 0; c <= n; ++c) head.items[c] = -1;
  auto lead = [&](int r) { return rows.items[r].count > 0 ? Items(r)[0].col : n; };
  auto push = [&](int r) {
    const int c = lead(r);
    next.items[r] = head.items[c];
    head.items[c] = r;
  };
  for (int r = n - 1; r >= 0; --r) {
    rowAt.items[r] = r;
    pos.items[r] = r;
    push(r);
  }
  for (int j = 0; j < n; ++j) {
    // The dense scan keeps the first row, by position, of the largest magnitude in column j.
    const int cur = rowAt.items[j];
    int best = cur;
    // A current row that does not start at column j has a zero there, so any nonzero candidate
    // beats it. On equal magnitudes the current row stays; among the others the lowest position
    // wins.
    T bestVal = lead(cur) == j ? std::fabs(Items(cur)[0].val) : T(0);
    for (int r = head.items[j]; r >= 0; r = next.items[r]) {
      if (r == cur) continue;
      const T v = std::fabs(Items(r)[0].val);
      if (v > bestVal || (v == bestVal && best != cur && pos.items[r] < pos.items[best])) {
        best = r;
        bestVal = v;
      }
    }
    // Rows stay where they are stored; only rowAt and its inverse pos change. The displaced row
    // keeps its bucket, which depends on its first column and not on its position.
    if (best != cur) {
      const int pb = pos.items[best];
      rowAt.items[j] = best;
      rowAt.items[pb] = cur;
      pos.items[cur] = pb;
      pos.items[best] = j;
    }
    const T piv = lead(best) == j ? Items(best)[0].val : T(0);
    if (!(std::fabs(piv) > tiny)) return false;
    const int pc = rows.items[best].count;
    for (int r = head.items[j], nr; r >= 0; r = nr) {
      // The successor is read first because push relinks r into a later bucket.
      nr = next.items[r];
      if (r == best) continue;
      const int rc = rows.items[r].count;
      const T arj = Items(r)[0].val;
      // A stored zero, from Add or from cancellation, is removed without recording an elimination,
      // and the row is filed under its next column.
      if (arj == T(0)) {
        Entry* e = Items(r);
        for (int i = 1; i < rc; ++i) e[i - 1] = e[i];
        rows.items[r].count = rc - 1;
        push(r);
        continue;
      }
      const T f = arj / piv;
      if (!scratch.ReAlloc(rc + pc)) return false;
      Entry* out = scratch.items;
      const Entry* a = Items(r);
      const Entry* b = Items(best);
      // Both merges start past the column j entry, which therefore vanishes exactly. Row columns
      // 2, 5 and pivot columns 2, 3, 5 give 3, 5, where 3 is new fill. The result goes to scratch
      // since it can outgrow the row.
      int ia = 1, ib = 1, m = 0;
      while (ia < rc || ib < pc) {
        if (ib >= pc || (ia < rc && a[ia].col < b[ib].col)) {
          out[m++] = a[ia++];
        } else if (ia >= rc || b[ib].col < a[ia].col) {
          out[m].col = b[ib].col;
          out[m++].val = T(0) - f * b[ib++].val;
        } else {
          out[m].col = a[ia].col;
          out[m++].val = a[ia++].val - f * b[ib++].val;
        }
      }
      Reserve(r, m);
      Entry* e = Items(r);
      for (int i = 0; i < m; ++i) e[i] = out[i];
      rows.items[r].count = m;
      // Records the stored row, not its position, so later exchanges leave the record valid.
      elims.Add(Elim{int32_t(j), int32_t(r), f}, n > 256 ? n : 256);
      push(r);
    }
    head.items[j] = -1;
  }
  return true;
}

// Needs a successful Decompose. b is copied before x is written, so both may be the same array.
template <class T>
void SparseRowLu<T>::Solve(T* x, const T* b) const {
  DynamicArray<T> s;
  if (!s.ReAlloc(n)) return;
  for (int r = 0; r < n; ++r) s.items[r] = b[r];
  // Replays the eliminations in recorded order: a pivot row's value is final before any later step
  // subtracts it.
  for (int i = 0; i < elims.count; ++i) {
    const Elim& e = elims.items[i];
    s.items[e.row] -= e.f * s.items[rowAt.items[e.step]];
  }
  for (int j = n - 1; j >= 0; --j) {
    const int r = rowAt.items[j];
    const Entry* e = Items(r);
    T v = s.items[r];
    // Entry 0 is the pivot in column j; the rest lie in later columns, whose x is already known.
    for (int i = 1; i < rows.items[r].count; ++i) v -= e[i].val * x[e[i].col];
    x[j] = v / e[0].val;
  }
}

// The template bodies live in this source file, so a further scalar type needs its own
// instantiations here.
template class SparseRowLu<double>;
template class SparseRowLu<float>;

template bool LuDecomposeRows(double**, double**, int, double**, double*);
template bool LuDecomposeRows(float**, float**, int, float**, float*);
template void ForwardSolveRows(double* const*, double*, const double*, int);
template void ForwardSolveRows(float* const*, float*, const float*, int);
template void BackwardSolveRows(double* const*, double*, const double*, int);
template void BackwardSolveRows(float* const*, float*, const float*, int);

#define KELBO_SOLVER_INSTANCES(T)                                                                \
  template bool CalculateLUDecomposition(DynamicGrid<T>&, DynamicGrid<T>&, DynamicGrid<T>*,      \
                                         DynamicArray<T>*);                                      \
  template void ForwardSolver(const DynamicGrid<T>&, DynamicArray<T>&, const DynamicArray<T>&);  \
  template void BackwardSolver(const DynamicGrid<T>&, DynamicArray<T>&, const DynamicArray<T>&); \
  template bool LinearEquationsSolver(DynamicGrid<T>&, DynamicArray<T>&, DynamicArray<T>&);      \
  template bool LinearEquationsSolverVec3(DynamicGrid<T>&, DynamicGrid<T>&, VectorArray<Vec3<T>, T>&);

KELBO_SOLVER_INSTANCES(double)
KELBO_SOLVER_INSTANCES(float)
