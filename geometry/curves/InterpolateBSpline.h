#pragma once
// Curves through points and near points: chord-length parameters, end-tangent guide points,
// global interpolation of a point list into a segment (InterpolateBSpline) and of the columns
// of a point grid (InterpolateRu), least-squares approximation with fixed ends
// (GlobalCurveAprox) and control points moved along directions for offsets
// (GlobalCurveAproxVn). A singular system is reported as false and leaves every output as it
// was. Instantiated in InterpolateBSpline.cpp; InterpolateBSpline is a template over the segment.

#include <cmath>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/IdxItem.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BasisFnc.h"
#include "geometry/curves/PRef.h"
#include "math/LinearSolver.h"
#include "math/Vec.h"
#include "math/VectorArray.h"

// Chord-length parameters from 0 to exactly 1: c values open, c + 1 closed (the last chord
// returns to the first point). Distances use every component of the item (a weight too).
// False when fewer than 2 parameters arise or all points coincide; params are then not to be used.
template <class T, class L>
bool CalcParamUkEq95(DynamicArray<T>& params, const L& Q, bool closed);

// Chords (chords[0] = 0; c + e of them closed, c open) and their accumulated parameters
// (c + 1 closed, c open), uniform when the chords have no length; the last is not forced to 1.
template <class T>
void CalcParamUkEq95(DynamicArray<T>& params, DynamicArray<T>& chords, const VectorArray<Vec3<T>, T>& Q,
                     int e, bool closed);

// Inserts a guide point next to each end (at least 3 points) that steers the end tangents.
template <class T>
void InterpolateEndTangents(VectorArray<Vec3<T>, T>& Q);

// The control points of the curves through every column of Q (r x s) in the knot vector U,
// weight 1, into R (r x s). False, R unchanged, on a singular system or too few parameters.
template <class T>
bool InterpolateRu(DynamicGrid<Vec4<T>>& R, const DynamicArray<T>& params, const BKnot<T>& U, bool closed,
                   const DynamicGrid<Vec3<T>>& Q);

// Least squares through Q with the ends fixed, n + 1 control points of degree min(p, n),
// appended to P; U and params receive the knots and the data parameters. Needs
// 1 <= p <= n < Q.count - 1; false, nothing written, otherwise or on a singular system.
template <class T, class P>
bool GlobalCurveAprox(const VectorArray<Vec3<T>, T>& Q, int p, int n, BKnot<T>& U, ObjectArray<P>& Pts,
                      DynamicArray<T>& params);

// Moves the control points Pw along Vn so that the curve moves by d[k] at the parameter of each
// item, seen along Vn[k]. One item per distinct control point: q = C (open) or C - p
// (periodic, the wrapped copies folded onto the points they repeat). Returns true when the
// periodic form was used; false also when the sizes do not fit or the system is singular, and
// then out is left as it was.
template <class T>
bool GlobalCurveAproxVn(const VectorArray<Vec3<T>, T>& Vn, const DynamicArray<IdxItem<T>>& items,
                        const BKnot<T>& U, const DynamicArray<T>& d, const VectorArray<Vec4<T>, T>& Pw,
                        ObjectArray<PntPw<T>>& out);

namespace interpfnc {

// The c x c (closed: after folding the wrapped columns) basis matrix of the parameters; the
// grid has c + p columns, of which the solver reads the first c.
template <class T>
void BasisMatrix(DynamicGrid<T>& N, const DynamicArray<T>& params, int c, const BKnot<T>& U, bool closed) {
  const int p = U.degree;
  if (!N.Alloc(c, c + p)) return;
  for (int k = 0; k < c; ++k)
    for (int j = 0; j < c + p; ++j) N[k][j] = T(0);
  T b[4];
  for (int k = 0; k < c; ++k) {
    const int s = U.FindSpan(params.items[k]);
    BasisFuns(b, s, params.items[k], U);
    for (int j = 0; j <= p; ++j) N[k][s - p + j] = b[j];
  }
  if (closed)
    for (int k = 0; k < c; ++k)
      for (int j = 0; j < p; ++j) N[k][j] += N[k][c + j];
}

// The same matrix as sparse rows (the wrapped columns folded when closed), for SparseRowLu.
template <class T>
void BasisRows(SparseRowLu<T>& A, const DynamicArray<T>& params, int c, const BKnot<T>& U, bool closed) {
  const int p = U.degree;
  A.Alloc(c, 2 * p + 2);
  T b[4];
  for (int k = 0; k < c; ++k) {
    const int s = U.FindSpan(params.items[k]);
    BasisFuns(b, s, params.items[k], U);
    for (int j = 0; j <= p; ++j) {
      int col = s - p + j;
      if (col >= c && closed && col - c < p) col -= c;
      if (col < c) A.Add(k, col, b[j]);
    }
  }
}

template <class T>
bool IsFinite(const VectorArray<Vec3<T>, T>& Q) {
  for (int k = 0; k < Q.count; ++k)
    if (!std::isfinite(Q.items[k].x) || !std::isfinite(Q.items[k].y) || !std::isfinite(Q.items[k].z))
      return false;
  return true;
}

// x, y and z of X solving A X = R (c rows) after a successful A.Decompose().
template <class T>
void SolveVec3(const SparseRowLu<T>& A, const VectorArray<Vec3<T>, T>& R, VectorArray<Vec3<T>, T>& X) {
  const int c = R.count;
  DynamicArray<T> b, x;
  if (!b.ReAlloc(c)) return;
  if (!x.ReAlloc(c)) return;
  if (!X.ReAlloc(c)) return;
  X.count = c;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < c; ++k) b.items[k] = R.items[k][i];
    A.Solve(x.items, b.items);
    for (int k = 0; k < c; ++k) X.items[k][i] = x.items[k];
  }
}

}  // namespace interpfnc

// The segment becomes the B-spline of degree min(p, c - 1) through the c points of Q at params
// (c + 1 of them when closed); a closed one gets c + p' control points, the last p' repeating
// the first. The segment offers KnotM(), AllocP(n) and PM(i). False, the segment unchanged,
// when p < 1, fewer than 2 points or parameters, or a singular system (repeated points).
template <class T, class S>
bool InterpolateBSpline(S& seg, const VectorArray<Vec3<T>, T>& Q, const DynamicArray<T>& params, int p,
                        bool closed) {
  const int c = Q.count;
  if (p < 1 || c < 2 || params.count < c + (closed ? 1 : 0)) return false;
  const int pp = p < c - 1 ? p : c - 1;
  BKnot<T> U;
  U.AllocKnotEq98(params, c, pp, closed, false, false);
  VectorArray<Vec3<T>, T> X;
  SparseRowLu<T> A;
  interpfnc::BasisRows(A, params, c, U, closed);
  if (interpfnc::IsFinite(Q) && A.Decompose()) {
    interpfnc::SolveVec3(A, Q, X);
  } else {
    if (A.Finite() && interpfnc::IsFinite(Q)) return false;
    // Not finite: the dense kernel, which spreads NaN over the rows in its own way.
    DynamicGrid<T> N, R;
    interpfnc::BasisMatrix(N, params, c, U, closed);
    if (!R.Alloc(c, 3)) return false;
    for (int k = 0; k < c; ++k)
      for (int i = 0; i < 3; ++i) R[k][i] = Q.items[k][i];
    if (!LinearEquationsSolverVec3(N, R, X)) return false;
  }
  BKnot<T>* knot = seg.KnotM();
  if (!knot) return false;
  *knot = U;
  const int n = c + (closed ? pp : 0);
  seg.AllocP(n);
  for (int k = 0; k < c; ++k) seg.PM(k)->AllocCp(X.items[k], -1);
  if (closed)
    for (int j = 0; j < pp; ++j) seg.PM(c + j)->AllocCp(X.items[j], -1);
  return true;
}
