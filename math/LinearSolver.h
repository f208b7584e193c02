#pragma once
// Dense square systems by LU decomposition with partial pivoting, then forward and backward
// substitution. The kernels work on row tables (row r at rows[r]); exchanging two rows exchanges
// their pointers, as the grid solvers do with their row arrays. Instantiated for double and float.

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
