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
bool CalculateLUDecomposition(DynamicGrid<T>& a, DynamicGrid<T>& l, DynamicGrid<T>* rhsGrid, DynamicArray<T>* rhs);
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
