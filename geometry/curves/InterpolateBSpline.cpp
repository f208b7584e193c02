// Chord parameters, end tangents, grid interpolation and the least-squares fits.

#include "geometry/curves/InterpolateBSpline.h"

#include <cmath>
#include <new>

#include "foundation/containers/RawArray.h"

namespace {

template <class T>
T Dist(const Vec3<T>& a, const Vec3<T>& b) {
  return (a - b).Length();
}

template <class T>
T Dist(const Vec4<T>& a, const Vec4<T>& b) {
  const T x = a.x - b.x, y = a.y - b.y, z = a.z - b.z, w = a.w - b.w;
  return std::sqrt(x * x + y * y + z * z + w * w);
}

}  // namespace

// params first holds the single chord lengths and is then summed in place, so no second array is
// needed. Points at 0, 3 and 4 on a line give chords 3 and 1, D = 4 and parameters 0, 0.75, 1.
template <class T, class L>
bool CalcParamUkEq95(DynamicArray<T>& params, const L& Q, bool closed) {
  const int c = Q.count;
  const int n = closed ? c + 1 : c;
  if (c < 1 || n < 2) return false;
  if (!params.ReAlloc(n)) return false;
  params.count = n;
  params.items[0] = T(0);
  T D = T(0);
  for (int k = 1; k < n; ++k) {
    // The index wraps only for a closed list, where k = c measures from the last point back to the
    // first.
    const T d = Dist(Q[k % c], Q[(k - 1) % c]);
    params.items[k] = d;
    D += d;
  }
  // Dividing by a zero total would fill params with NaN. By now params already holds chord
  // lengths, so a caller must heed the result.
  if (D == T(0)) return false;
  for (int k = 1; k < n; ++k) params.items[k] = params.items[k - 1] + params.items[k] / D;
  // The running sum can miss 1 by rounding, and the end of the curve must be hit exactly.
  params.items[n - 1] = T(1);
  return true;
}

// Keeps the chords apart from the parameters, unlike the form above, and falls back to even
// spacing instead of failing. On an early return one or both outputs stay unfilled, and nothing
// tells the caller.
template <class T>
void CalcParamUkEq95(DynamicArray<T>& params, DynamicArray<T>& chords, const VectorArray<Vec3<T>, T>& Q,
                     int e, bool closed) {
  const int c = Q.count;
  const int nc = closed ? c + e : c;
  const int np = closed ? c + 1 : c;
  if (c < 1 || nc < 1 || np < 1) return;
  if (!chords.ReAlloc(nc)) return;
  chords.count = nc;
  chords.items[0] = T(0);
  // For a closed list the chords from index c + 1 on repeat those from index 1, because both
  // indices wrap.
  for (int k = 1; k < nc; ++k) chords.items[k] = Dist(Q.items[k % c], Q.items[(k - 1) % c]);
  if (!params.ReAlloc(np)) return;
  params.count = np;
  params.items[0] = T(0);
  T D = T(0);
  // Only the chords that the parameters span enter the total; repeated ones beyond np would push
  // the parameters below their proper share.
  for (int k = 0; k < np && k < nc; ++k) D += chords.items[k];
  if (D != T(0)) {
    T sum = T(0);
    for (int k = 1; k < np; ++k) {
      sum += k < nc ? chords.items[k] : T(0);
      params.items[k] = sum / D;
    }
  } else {
    // Five coincident points of an open list give a step of 0.25 and parameters 0, 0.25, 0.5,
    // 0.75, 1.
    const T step = nc > 1 ? T(1) / T(nc - 1) : T(0);
    for (int k = 1; k < np; ++k) params.items[k] = params.items[k - 1] + step;
  }
}

// Each guide lies a tenth of the end chord L from the end point, aimed at a spot 0.3 L past the
// neighbouring point in the direction in which the curve reaches that neighbour. For (0,0), (1,0),
// (1,1) the last end aims at (1.3, 0), which puts its guide near (1.03, 0.90).
template <class T>
void InterpolateEndTangents(VectorArray<Vec3<T>, T>& Q) {
  const int c = Q.count;
  if (c < 3) return;
  {
    const Vec3<T> t = UnitVec(Q.items[c - 2] - Q.items[c - 3]);
    const T L = (Q.items[c - 2] - Q.items[c - 1]).Length();
    const Vec3<T> v = (Q.items[c - 2] + t * (T(0.3) * L)) - Q.items[c - 1];
    const Vec3<T> g = Q.items[c - 1] + UnitVec(v) * (T(0.1) * L);
    // The far end goes first: inserting before the last point leaves the indices at the front
    // alone. Q.items is assigned anew because the insertion may move the array.
    Q.items = InsertItemToArray(Q.items, Q.count, Q.capacity, c - 1, g, 2);
  }
  {
    // With exactly three input points, Q.items[2] is by now the guide inserted above, so swapping
    // the two blocks would change the result.
    const Vec3<T> t = UnitVec(Q.items[1] - Q.items[2]);
    const T L = (Q.items[1] - Q.items[0]).Length();
    const Vec3<T> v = (Q.items[1] + t * (T(0.3) * L)) - Q.items[0];
    const Vec3<T> g = Q.items[0] + UnitVec(v) * (T(0.1) * L);
    Q.items = InsertItemToArray(Q.items, Q.count, Q.capacity, 1, g, 2);
  }
}

template <class T>
bool InterpolateRu(DynamicGrid<Vec4<T>>& R, const DynamicArray<T>& params, const BKnot<T>& U, bool closed,
                   const DynamicGrid<Vec3<T>>& Q) {
  const int r = Q.nU, s = Q.nV;
  if (r < 1 || params.count < r || U.degree < 1 || U.count < r + U.degree + 1) return false;
  bool finite = true;
  // One bad coordinate anywhere sends the whole grid to the dense solver below, since the sparse
  // path is used for finite data only.
  for (int k = 0; k < r; ++k)
    for (int j = 0; j < s; ++j)
      for (int i = 0; i < 3; ++i) finite = finite && std::isfinite(Q[k][j][i]);
  // Results collect in a separate grid, so R keeps its old content on every false return.
  DynamicGrid<Vec4<T>> out;
  if (!out.Alloc(r, s)) return false;
  VectorArray<Vec3<T>, T> X;
  SparseRowLu<T> L;
  interpfnc::BasisRows(L, params, r, U, closed);
  if (finite && L.Decompose()) {
    // The matrix does not change from column to column: one decomposition serves them all.
    VectorArray<Vec3<T>, T> col;
    if (!col.ReAlloc(r)) return false;
    col.count = r;
    for (int j = 0; j < s; ++j) {
      for (int k = 0; k < r; ++k) col.items[k] = Q[k][j];
      interpfnc::SolveVec3(L, col, X);
      for (int k = 0; k < r; ++k) out[k][j] = Vec4<T>(X.items[k].x, X.items[k].y, X.items[k].z, T(1));
    }
    R = out;
    return true;
  }
  // With finite data and a finite matrix the decomposition can only have failed because the system
  // is singular.
  if (finite && L.Finite()) return false;
  // Not finite: the dense kernel, which spreads NaN over the rows in its own way.
  DynamicGrid<T> N, A, rhs;
  interpfnc::BasisMatrix(N, params, r, U, closed);
  if (!rhs.Alloc(r, 3)) return false;
  for (int j = 0; j < s; ++j) {
    A = N;  // the solver works in place
    for (int k = 0; k < r; ++k)
      for (int i = 0; i < 3; ++i) rhs[k][i] = Q[k][j][i];
    if (!LinearEquationsSolverVec3(A, rhs, X)) return false;
    for (int k = 0; k < r; ++k) out[k][j] = Vec4<T>(X.items[k].x, X.items[k].y, X.items[k].z, T(1));
  }
  R = out;
  return true;
}

// Fixes the first and last control points to the end data points and solves the normal equations
// for the n - 1 points between them. All parameters weigh alike, and x, y and z share one matrix.
template <class T, class P>
bool GlobalCurveAprox(const VectorArray<Vec3<T>, T>& Q, int p, int n, BKnot<T>& U, ObjectArray<P>& Pts,
                      DynamicArray<T>& params) {
  const int m = Q.count - 1;
  // A curve of n + 1 control points cannot have a degree above n, so the degree drops instead of
  // the call failing.
  if (n < p) p = n;
  if (p < 1 || n >= m) return false;
  DynamicArray<T> t, chords;
  CalcParamUkEq95(t, chords, Q, p, false);
  BKnot<T> V;
  V.AllocKnotEq969(t, n, p);
  // Row k of the basis matrix N: the p + 1 values from column first[k]; the rest are zero.
  DynamicArray<T> nv;
  DynamicArray<int> first;
  // Each row takes 4 values whatever p is, which leaves room for degree 3 at most.
  if (!nv.ReAlloc(4 * (m + 1))) return false;
  if (!first.ReAlloc(m + 1)) return false;
  for (int k = 0; k <= m; ++k) {
    const int s = V.FindSpan(t.items[k]);
    BasisFuns(nv.items + 4 * k, s, t.items[k], V);
    first.items[k] = s - p;
  }
  // Reads the compact rows as if they were the full matrix: a column outside the p + 1 stored ones
  // gives zero.
  auto Nkj = [&](int k, int j) {
    const int o = j - first.items[k];
    return o >= 0 && o <= p ? nv.items[4 * k + o] : T(0);
  };
  const Vec3<T> q0 = Q.items[0], qm = Q.items[m];
  VectorArray<Vec3<T>, T> X;
  // With n = 1 there is nothing to solve: the curve is the straight line between the two end
  // points.
  if (n > 1) {
    // N_int^T N_int and N_int^T R_k summed over the data rows in order, skipping the zero
    // products the dense sums add: the same sums.
    SparseRowLu<T> A;
    // Two basis functions share a data row only when their indices differ by at most p, so a
    // matrix row reaches from i - p to i + p, 2p + 1 entries.
    A.Alloc(n - 1, 2 * p + 1);
    VectorArray<Vec3<T>, T> R;
    if (!R.ReAlloc(n - 1)) return false;
    R.count = n - 1;
    for (int i = 0; i < n - 1; ++i) R.items[i] = Vec3<T>();
    bool finite = true;
    for (int k = 1; k < m; ++k) {
      // The end points are known, so their share of the curve at this parameter moves to the
      // right-hand side.
      const Vec3<T> rk = Q.items[k] - q0 * Nkj(k, 0) - qm * Nkj(k, n);
      finite = finite && std::isfinite(rk.x) && std::isfinite(rk.y) && std::isfinite(rk.z);
      for (int a = 0; a <= p; ++a) {
        const int i = first.items[k] + a;
        // Columns 0 and n belong to the fixed ends and are no unknowns; the others shift down by
        // one, so control point 1 is row 0.
        if (i < 1 || i > n - 1) continue;
        const T ni = nv.items[4 * k + a];
        for (int b = 0; b <= p; ++b) {
          const int j = first.items[k] + b;
          if (j < 1 || j > n - 1) continue;
          A.Add(i - 1, j - 1, ni * nv.items[4 * k + b]);
        }
        for (int c = 0; c < 3; ++c) R.items[i - 1][c] += ni * rk[c];
      }
    }
    if (finite && A.Decompose()) {
      interpfnc::SolveVec3(A, R, X);
    } else {
      if (finite && A.Finite()) return false;
      // Not finite: the dense kernel, which spreads NaN over the rows in its own way.
      DynamicGrid<T> Nint, NT, NtN, Rk, Rd;
      if (!Nint.Alloc(m - 1, n - 1)) return false;
      if (!NT.Alloc(n - 1, m - 1)) return false;
      if (!Rk.Alloc(m - 1, 3)) return false;
      for (int k = 1; k < m; ++k) {
        // Fills the matrix and its transpose together, over the same interior rows and columns as
        // the sparse sums.
        for (int j = 1; j < n; ++j) Nint[k - 1][j - 1] = NT[j - 1][k - 1] = Nkj(k, j);
        const Vec3<T> rk = Q.items[k] - q0 * Nkj(k, 0) - qm * Nkj(k, n);
        for (int i = 0; i < 3; ++i) Rk[k - 1][i] = rk[i];
      }
      if (!NtN.DotAB(NT, Nint)) return false;
      if (!Rd.DotAB(NT, Rk)) return false;
      if (!LinearEquationsSolverVec3(NtN, Rd, X)) return false;
    }
  }
  const int step = n + 1;
  // The slot gets a fresh object before AllocCp runs on it. When the array cannot grow, the point
  // is left out silently.
  auto append = [&](const Vec3<T>& v) {
    const int i = AddEmptyItemToArray(Pts.items, Pts.count, Pts.capacity, step);
    if (i < 0) return;
    new (&Pts.items[i]) P();
    Pts.items[i].AllocCp(v, -1);
  };
  append(q0);
  for (int i = 0; i < n - 1; ++i) append(X.items[i]);
  append(qm);
  // The knots and parameters are handed over only after the solve has succeeded, so a singular
  // system leaves the caller's values alone.
  U = V;
  params = t;
  return true;
}

// Solves for one signed distance per distinct control point, along that point's own direction, so
// that together they move the curve by d at the q parameters. The weights stay as they are.
template <class T>
bool GlobalCurveAproxVn(const VectorArray<Vec3<T>, T>& Vn, const DynamicArray<IdxItem<T>>& items,
                        const BKnot<T>& U, const DynamicArray<T>& d, const VectorArray<Vec4<T>, T>& Pw,
                        ObjectArray<PntPw<T>>& out) {
  const int C = Pw.count, q = items.count, p = U.degree;
  // A periodic curve repeats its first p control points at the end, so C = 8 with p = 3 leaves q =
  // 5 unknowns.
  const bool periodic = q == C - p;
  if (p < 1 || q < 1 || (q != C && !periodic) || Vn.count < q || d.count < q || U.count != C + p + 1)
    return false;
  // add(k, l, v): A[k][l] += v, in the order the entries of A are formed.
  auto build = [&](auto&& add) {
    T b[4];
    for (int k = 0; k < q; ++k) {
      const T tk = items.items[k].value;
      const int s = U.FindSpan(tk);
      BasisFuns(b, s, tk, U);
      T den = T(0);
      // The weighted sum turns the plain basis values into rational ones, which add up to 1 over
      // the p + 1 points.
      for (int j = 0; j <= p; ++j) den += b[j] * Pw.items[s - p + j].w;
      for (int j = 0; j <= p; ++j) {
        const int l = s - p + j;
        const T Rkl = b[j] * Pw.items[l].w / den;
        // With q = 5, control point 6 is a copy of point 1 and adds to column 1.
        const int col = l < q ? l : l - q;  // a wrapped copy acts as the point it repeats
        // A point moved along its own direction counts only by the part that lies along Vn[k]:
        // directions 60 degrees apart contribute half.
        add(k, col, Rkl * std::cos(Vn.items[col].Angle(Vn.items[k])));
      }
    }
  };
  SparseRowLu<T> A;
  // A row touches at most p + 1 control points, folded or not.
  A.Alloc(q, p + 1);
  build([&](int k, int l, T v) { A.Add(k, l, v); });
  DynamicArray<T> x;
  if (!x.ReAlloc(q)) return false;
  bool finite = true;
  for (int k = 0; k < q; ++k) finite = finite && std::isfinite(d.items[k]);
  if (finite && A.Decompose()) {
    A.Solve(x.items, d.items);
  } else {
    if (finite && A.Finite()) return false;
    // Not finite: the dense kernel, which spreads NaN over the rows in its own way.
    DynamicGrid<T> Ad;
    if (!Ad.Alloc(q, q)) return false;
    // The entries are added up rather than set, so the grid must start at zero.
    for (int k = 0; k < q; ++k)
      for (int l = 0; l < q; ++l) Ad[k][l] = T(0);
    build([&](int k, int l, T v) { Ad[k][l] += v; });
    DynamicArray<T> rhs;
    if (!rhs.ReAlloc(q)) return false;
    for (int k = 0; k < q; ++k) rhs.items[k] = d.items[k];
    if (!LinearEquationsSolver(Ad, rhs, x)) return false;
  }
  out.count = 0;
  if (!out.ReAlloc(C)) return false;
  for (int l = 0; l < C; ++l) {
    const Vec4<T>& w = Pw.items[l];
    PntPw<T>& o = out.items[l];
    o.state = -1;
    o.pntId = -1;
    o.uv = Interval1D();
    o.pw = w;
    if (l < q) {
      // The shift applies to the real position, so the weight is divided out and multiplied back
      // in. The point (4, 0, 0, 2) lies at x = 2; moved by 0.5 along x it becomes (5, 0, 0, 2).
      const Vec3<T> pos = Vec3<T>(w.x / w.w, w.y / w.w, w.z / w.w) + Vn.items[l] * x.items[l];
      o.pw = Vec4<T>(pos.x * w.w, pos.y * w.w, pos.z * w.w, w.w);
    }
  }
  // Copies the moved points over the repeated ones, which up to here hold their old positions;
  // without this the curve would no longer close.
  if (periodic)
    for (int m = 0; m < p; ++m) out.items[q + m] = out.items[m];
  return periodic;
}

// The template bodies live in this source file, so a type combination missing from these lists
// compiles against the header but does not link.
#define KELBO_INTERP_INSTANCES(T)                                                                           \
  template bool CalcParamUkEq95<T, VectorArray<Vec3<T>, T>>(DynamicArray<T>&,                               \
                                                            const VectorArray<Vec3<T>, T>&, bool);          \
  template void CalcParamUkEq95(DynamicArray<T>&, DynamicArray<T>&, const VectorArray<Vec3<T>, T>&, int,    \
                                bool);                                                                      \
  template void InterpolateEndTangents(VectorArray<Vec3<T>, T>&);                                           \
  template bool InterpolateRu(DynamicGrid<Vec4<T>>&, const DynamicArray<T>&, const BKnot<T>&, bool,         \
                              const DynamicGrid<Vec3<T>>&);                                                 \
  template bool GlobalCurveAprox<T, PntPw<T>>(const VectorArray<Vec3<T>, T>&, int, int, BKnot<T>&,          \
                                              ObjectArray<PntPw<T>>&, DynamicArray<T>&);                    \
  template bool GlobalCurveAproxVn(const VectorArray<Vec3<T>, T>&, const DynamicArray<IdxItem<T>>&,         \
                                   const BKnot<T>&, const DynamicArray<T>&, const VectorArray<Vec4<T>, T>&, \
                                   ObjectArray<PntPw<T>>&);

KELBO_INTERP_INSTANCES(double)
KELBO_INTERP_INSTANCES(float)

template bool CalcParamUkEq95<double, GridArrayU<Vec3<double>>>(DynamicArray<double>&,
                                                                const GridArrayU<Vec3<double>>&, bool);
// The grid row and column views are instantiated for double alone; the Vec4 ones count the weight
// as a fourth coordinate of the distance.
template bool CalcParamUkEq95<double, GridArrayV<Vec3<double>>>(DynamicArray<double>&,
                                                                const GridArrayV<Vec3<double>>&, bool);
template bool CalcParamUkEq95<double, GridArrayU<Vec4<double>>>(DynamicArray<double>&,
                                                                const GridArrayU<Vec4<double>>&, bool);
template bool CalcParamUkEq95<double, GridArrayV<Vec4<double>>>(DynamicArray<double>&,
                                                                const GridArrayV<Vec4<double>>&, bool);
