#pragma once
// Dense square systems by LU decomposition with partial pivoting, then forward and backward
// substitution. The kernels work on row tables (row r at rows[r]); exchanging two rows exchanges
// their pointers, as the grid solvers do with their row arrays. Instantiated for double and float.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "math/VectorArray.h"

// Decomposes the n x n rows of a in place into U, and writes the unit lower factor into l. The
// right-hand side (rhsRows when given, else rhs) is permuted with the rows. The pivot is the
// first row with the largest magnitude in its column. Returns false, and stops, at a pivot no
// larger than epsilon times n times the largest magnitude of a: the system is singular.
template <class T>
bool LuDecomposeRows(T** a, T** l, int n, T** rhsRows, T* rhs);

// y[j] = (b[j] - sum over k < j of l[j][k] y[k]) / l[j][j], for j = 0 .. n-1.
template <class T>
void ForwardSolveRows(T* const* l, T* y, const T* b, int n);

// x[j] = (y[j] - sum over k > j of u[j][k] x[k]) / u[j][j], for j = n-1 .. 0.
template <class T>
void BackwardSolveRows(T* const* u, T* x, const T* y, int n);

// The grid forms. n is the row count of l; rhsGrid is used when given, else rhs. A singular
// system answers false and stops the decomposition part way.
template <class T>
bool CalculateLUDecomposition(DynamicGrid<T>& a, DynamicGrid<T>& l, DynamicGrid<T>* rhsGrid,
                              DynamicArray<T>* rhs);
template <class T>
void ForwardSolver(const DynamicGrid<T>& l, DynamicArray<T>& y, const DynamicArray<T>& b);
template <class T>
void BackwardSolver(const DynamicGrid<T>& u, DynamicArray<T>& x, const DynamicArray<T>& y);

// a x = b. On return a holds U and b the permuted right-hand side. A singular system answers
// false and leaves x unchanged.
template <class T>
bool LinearEquationsSolver(DynamicGrid<T>& a, DynamicArray<T>& b, DynamicArray<T>& x);
// a X = rhs for the three columns of an n x 3 rhs at once; the solutions become the x, y and z of
// the n points of x. A singular system answers false and leaves x unchanged.
template <class T>
bool LinearEquationsSolverVec3(DynamicGrid<T>& a, DynamicGrid<T>& rhs, VectorArray<Vec3<T>, T>& x);

// A square system whose rows hold few non-zero entries: the band of a B-spline basis matrix, and
// for closed curves the band with the rows that reach the wrapped columns. Decompose makes the
// same pivot choices and the same singular test as LuDecomposeRows, and applies the same
// operation to every entry that is not zero, so the factors and solutions equal the dense ones
// (up to the sign of a zero); it keeps no zeros, so the work grows with n, not n * n.
template <class T>
class SparseRowLu {
 public:
  // An n x n system of zeros; rowCap is the expected number of entries per row (rows grow).
  void Alloc(int n, int rowCap);
  // a[r][c] += v; the first addition starts from zero, as on a zeroed grid.
  void Add(int r, int c, T v);
  // False, and no factors, when an entry is not finite (the dense kernel then spreads NaN in its
  // own way) or the system is singular (the dense test: a pivot not above eps * n * max|a|).
  // Finite tells the two apart.
  bool Decompose();
  bool Finite() const { return finite; }
  // x = a^-1 b after a successful Decompose; b is in the rows' original order. x != b.
  void Solve(T* x, const T* b) const;

 private:
  struct Entry {
    int32_t col;
    T val;
  };
  struct Row {
    int32_t start = 0, count = 0, cap = 0;
  };
  struct Elim {
    int32_t step, row;
    T f;
  };
  Entry* Items(int r) { return pool.items + rows.items[r].start; }
  const Entry* Items(int r) const { return pool.items + rows.items[r].start; }
  void Reserve(int r, int n);
  int n = 0;
  bool finite = true;
  DynamicArray<Row> rows;       // by original row
  DynamicArray<Entry> pool;     // the rows' entries, sorted by column
  DynamicArray<int32_t> rowAt;  // pivot order: the original row at each position
  DynamicArray<Elim> elims;     // the lower factor, in the order of the steps
  DynamicArray<Entry> scratch;
};
