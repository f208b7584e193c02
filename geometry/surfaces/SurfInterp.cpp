// Surface interpolation, loft and Gordon patch on homogeneous grids.

#include "geometry/surfaces/SurfInterp.h"

#include <cmath>

#include "geometry/curves/BasisFnc.h"
#include "geometry/curves/InterpolateBSpline.h"
#include "geometry/curves/KnotInsert.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/SurfKnotFnc.h"
#include "math/LinearSolver.h"

namespace {

// Averages the parameters of several point lines into one shared list. A line for which
// CalcParamUkEq95 fails is skipped and not counted in the divisor, so it does not pull the mean
// down. When no line succeeds, out keeps what it held; the callers here pass an empty array and
// recognise this by comparing its count with the one they expect.
template <class T, class L>
void AverageParams(DynamicArray<T>& out, const L& line, int lines, bool closed) {
  DynamicArray<T> t, sum;
  int n = 0;
  for (int l = 0; l < lines; ++l) {
    if (!CalcParamUkEq95(t, line(l), closed)) continue;
    if (n == 0) {
      // The first usable line fixes the length of the result. The count is set by hand and the
      // items zeroed here because the loop below accumulates into them.
      if (!sum.ReAlloc(t.count)) return;
      sum.count = t.count;
      for (int k = 0; k < t.count; ++k) sum.items[k] = T(0);
    }
    for (int k = 0; k < sum.count && k < t.count; ++k) sum.items[k] += t.items[k];
    ++n;
  }
  if (n == 0) return;
  const T f = T(1) / T(n);
  for (int k = 0; k < sum.count; ++k) sum.items[k] *= f;
  out = sum;
}

template <class T>
bool IsFinite4(const Vec4<T>& a) {
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && std::isfinite(a.w);
}

// Coordinate c of a homogeneous point, 0 to 2 for x, y, z and any other value for w. It lets the
// solver treat the four coordinates as separate right-hand sides of one matrix; CompM is the
// writable counterpart that takes the solution back.
template <class T>
T Comp(const Vec4<T>& a, int c) {
  return c == 0 ? a.x : (c == 1 ? a.y : (c == 2 ? a.z : a.w));
}

template <class T>
T& CompM(Vec4<T>& a, int c) {
  return c == 0 ? a.x : (c == 1 ? a.y : (c == 2 ? a.z : a.w));
}

// Tells a periodic knot vector from a clamped one by its start. A clamped vector repeats its first
// knot degree + 1 times, so 0 0 0 1 1 1 of degree 2 has items[0] == items[2] and is open, while -2
// -1 0 1 2 3 differs there and is closed. The count test keeps items[degree] inside the array.
template <class T>
bool IsClosedKnot(const BKnot<T>& k) {
  return k.degree > 0 && k.count > k.degree && k.items[0] != k.items[k.degree];
}

template <class T>
void Transpose(DynamicGrid<Vec4<T>>& out, const DynamicGrid<Vec4<T>>& in) {
  if (!out.Alloc(in.nV, in.nU)) return;
  for (int i = 0; i < in.nU; ++i)
    for (int j = 0; j < in.nV; ++j) out[j][i] = in[i][j];
}

// Every item new, at the homogeneous position of the solved grid.
template <class T, class P>
void NetFromPw(DynamicGrid<P>& net, const DynamicGrid<Vec4<T>>& Pw) {
  // The id -1 refers to no stored point; a caller that wants the net to share points with its
  // input curves has to write the ids after this call.
  if (!net.Alloc(Pw.nU, Pw.nV)) return;
  for (int i = 0; i < Pw.nU; ++i)
    for (int j = 0; j < Pw.nV; ++j) {
      P& r = net[i][j];
      r.state = -1;
      r.pntId = -1;
      r.uv = Interval1D();
      r.pw = Pw[i][j];
    }
}

// Degree by count of conditions: 2 -> 1, 3 -> 2, more -> 3 (AllocKnotEq98 chooses it from 0).
constexpr int kDegreeByCount = 0;

// True when each curve exists and has as many control points as the first. The null test comes
// first, so items[0] has been checked at k = 0 before its count serves for the rest. An empty
// container also gives true, so the minimum number of curves is tested separately by the callers.
template <class S>
bool SameCounts(const Container<S>& c) {
  for (int k = 0; k < c.count; ++k)
    if (!c.items[k] || c.items[k]->Count() != c.items[0]->Count()) return false;
  return true;
}

// R[j][k] = homogeneous control point j of curve k, for the first `rows` points.
template <class T, class S>
void CurvesToColumns(DynamicGrid<Vec4<T>>& R, const Container<S>& curves, int rows) {
  if (!R.Alloc(rows, curves.count)) return;
  for (int j = 0; j < rows; ++j)
    for (int k = 0; k < curves.count; ++k) R[j][k] = curves.items[k]->cp.items[j].pw;
}

}  // namespace

// Parameters along U: each column of Q is one line and the columns are averaged. With no rows the
// number of lines is given as 0, so no empty column is evaluated and uk stays as it was.
template <class T, class V>
void CalcParamAverageUkEq95(DynamicArray<T>& uk, const DynamicGrid<V>& Q, bool closed) {
  AverageParams(
      uk, [&](int j) { return GridArrayU<V>(Q, j); }, Q.nU > 0 ? Q.nV : 0, closed);
}

template <class T, class V>
void CalcParamAverageVkEq95(DynamicArray<T>& vk, const DynamicGrid<V>& Q, bool closed) {
  AverageParams(
      vk, [&](int i) { return GridArrayV<V>(Q, i); }, Q.nU, closed);
}

// Second half of a tensor-product interpolation. R already holds control points along U and data
// along V, and each of its rows is solved as a curve in V. The matrix depends on vk and knotV
// alone, so it is factorised once and reused for the four coordinates of each row. A tangent list
// is either empty or holds a vector for each row of R. Pw is assigned at the very end, so a false
// result leaves it untouched.
template <class T>
bool InterpolatePwFromRu(DynamicGrid<Vec4<T>>& Pw, const DynamicArray<T>& vk, const BKnot<T>& knotU,
                         const BKnot<T>& knotV, const DynamicGrid<Vec4<T>>& R,
                         const VectorArray<Vec3<T>, T>& startTan, const VectorArray<Vec3<T>, T>& endTan) {
  const int p = knotU.degree, q = knotV.degree;
  if (p < 1 || p > 3 || q < 1 || q > 3) return false;
  const int nU = knotU.count - p - 1, nV = knotV.count - q - 1;
  if (nU < 1 || nV < q + 1 || R.nU < 1) return false;
  const bool closedU = IsClosedKnot(knotU), closedV = IsClosedKnot(knotV);
  // The solved rows plus the wrapped ones must make up the U count of the knots.
  if (R.nU + (closedU ? p : 0) != nU) return false;
  // d is the number of unknowns per row. A periodic direction solves for the distinct control
  // points alone: 5 data columns at degree 3 give d = 5 and nV = 8, the last 3 being copies of the
  // first 3.
  const int d = closedV ? R.nV : nV;
  if (closedV && d + q != nV) return false;
  const bool hasS = startTan.count > 0, hasE = endTan.count > 0;
  if (d < 2 || vk.count + (hasS ? 1 : 0) + (hasE ? 1 : 0) < d) return false;
  if ((hasS && startTan.count < R.nU) || (hasE && endTan.count < R.nU)) return false;
  // End tangents occupy the second and the second-last equation. With d = 6 and both given, rows 1
  // and 4 are tangents and rows 0, 2, 3, 5 take data 0 to 3. With d = 3 both would claim row 1,
  // which is refused.
  const int rowS = hasS ? 1 : -1, rowE = hasE ? d - 2 : -1;
  if (hasS && hasE && rowS == rowE) return false;
  const int data = d - (hasS ? 1 : 0) - (hasE ? 1 : 0);
  // Data rows read R's items in order: a shorter row would be read past its end.
  if (data > R.nV || data > vk.count) return false;

  SparseRowLu<T> A;
  A.Alloc(d, 2 * q + 2);
  for (int k = 0, c = 0; k < d; ++k) {
    // A tangent equation reads P1 - P0 = startTan, or P[d-1] - P[d-2] = endTan. The vectors are
    // thus used as differences of neighbouring control points, with no scaling by knot spans here;
    // a caller holding derivatives must convert them first.
    if (k == rowS || k == rowE) {
      A.Add(k, k == rowS ? 0 : d - 2, T(-1));
      A.Add(k, k == rowS ? 1 : d - 1, T(1));
      continue;
    }
    // c advances on data rows alone, so the parameters stay in step with the data although tangent
    // rows lie between them. The right-hand side below must skip the same rows.
    const T t = vk.items[c++];
    const int s = knotV.FindSpan(t);
    T b[4];
    BasisFuns(b, s, t, knotV);
    for (int i = 0; i <= q; ++i) {
      // The q + 1 functions that are nonzero in span s belong to control points s - q to s. In the
      // periodic case with d = 5, q = 3 and s = 6, columns 3 4 5 6 become 3 4 0 1.
      int col = s - q + i;
      // The wrapped control points repeat the first ones: their columns fold onto them.
      if (closedV && col >= d) col -= d;
      A.Add(k, col, b[i]);
    }
  }
  if (!A.Decompose()) return false;

  DynamicGrid<Vec4<T>> out;
  if (!out.Alloc(nU, nV)) return false;
  DynamicArray<T> rhs, x;
  if (!rhs.ReAlloc(d)) return false;
  if (!x.ReAlloc(d)) return false;
  for (int j = 0; j < R.nU; ++j) {
    for (int c = 0; c < 4; ++c) {
      // For w the tangent rows get 0, which makes the two control points at that end share one
      // weight.
      for (int k = 0, n = 0; k < d; ++k) {
        if (k == rowS)
          rhs.items[k] = c < 3 ? startTan.items[j][c] : T(0);
        else if (k == rowE)
          rhs.items[k] = c < 3 ? endTan.items[j][c] : T(0);
        else
          rhs.items[k] = Comp(R[j][n++], c);
      }
      A.Solve(x.items, rhs.items);
      for (int k = 0; k < d; ++k) CompM(out[j][k], c) = x.items[k];
    }
    // A nearly singular system can still pass the factorisation and yield infinities or NaN, so
    // each solved row is tested before it is wrapped.
    for (int k = 0; k < d; ++k)
      if (!IsFinite4(out[j][k])) return false;
    if (closedV)
      for (int k = 0; k < q; ++k) out[j][d + k] = out[j][k];
  }
  // The U wrap comes after all rows are solved and copies whole rows, including their wrapped V
  // columns, so the corner block of a surface closed both ways is filled as well.
  if (closedU)
    for (int k = 0; k < p; ++k)
      for (int j = 0; j < nV; ++j) out[R.nU + k][j] = out[k][j];
  Pw = out;
  return true;
}

// Here R has data along U and control points along V, so its rows belong to uk. The tangents count
// per V control point, since these become the rows after transposing.
template <class T>
bool InterpolatePwFromRv(DynamicGrid<Vec4<T>>& Pw, const DynamicArray<T>& uk, const BKnot<T>& knotU,
                         const BKnot<T>& knotV, const DynamicGrid<Vec4<T>>& R,
                         const VectorArray<Vec3<T>, T>& startTan, const VectorArray<Vec3<T>, T>& endTan) {
  // The same system with the directions exchanged: solve the transposed grid along "V".
  DynamicGrid<Vec4<T>> Rt, out;
  Transpose(Rt, R);
  if (!InterpolatePwFromRu(out, uk, knotV, knotU, Rt, startTan, endTan)) return false;
  Transpose(Pw, out);
  return true;
}

// Interpolates a grid of points in two passes: along U into R, then along V from R into the
// control net. Both passes use parameters averaged over the whole grid, because a tensor product
// allows one parameter list per direction. The knots and the net are written after both solves
// have succeeded.
template <class T, class P>
bool GlobalSurfInterp(const DynamicGrid<Vec3<T>>& Q, int p, int q, bool closedU, bool closedV,
                      BKnot<T>& knotU, BKnot<T>& knotV, DynamicGrid<P>& net) {
  // The averaged knots need p + 1 points (open) or p distinct ones (periodic).
  auto fits = [](int n, int deg, bool closed) {
    // At degree 3 this asks for 4 points when open and 3 when closed; at degree 1 the lower limit
    // of 2 decides in both cases.
    return deg >= 1 && deg <= 3 && n >= 2 && n >= deg + (closed ? 0 : 1);
  };
  if (!fits(Q.nU, p, closedU) || !fits(Q.nV, q, closedV)) return false;
  DynamicArray<T> uk, vk;
  CalcParamAverageUkEq95(uk, Q, closedU);
  CalcParamAverageVkEq95(vk, Q, closedV);
  // A closed direction has one more parameter than points, the extra one marking the return to the
  // start. A differing count also catches the case where no line yielded parameters.
  if (uk.count != Q.nU + (closedU ? 1 : 0) || vk.count != Q.nV + (closedV ? 1 : 0)) return false;
  BKnot<T> U, V;
  U.AllocKnotEq98(uk, Q.nU, p, closedU, false, false);
  V.AllocKnotEq98(vk, Q.nV, q, closedV, false, false);
  DynamicGrid<Vec4<T>> R, Pw;
  if (!InterpolateRu(R, uk, U, closedU, Q)) return false;
  const VectorArray<Vec3<T>, T> none;
  if (!InterpolatePwFromRu(Pw, vk, U, V, R, none, none)) return false;
  knotU = U;
  knotV = V;
  NetFromPw<T>(net, Pw);
  return true;
}

// Skins a surface through sections that run along U, by interpolating their matching control
// points along V. Only the first section's knot vector is read, so the caller must bring the
// sections onto a common one beforehand; equal control-point counts are checked, equal knots are
// not.
template <class T, class S>
bool Loft_NSegU(DynamicGrid<PntPw<T>>& net, BKnot<T>& knotU, BKnot<T>& knotV, const Container<S>& sections,
                bool closed, const VectorArray<Vec3<T>, T>& startTan, const VectorArray<Vec3<T>, T>& endTan) {
  const int n = sections.count;
  if (n < 2) return false;
  // Two sections cannot close a loft, so the flag is ignored for them and the loft stays open.
  const bool cl = closed && n > 2;
  // Rows are counted from the first section: another count would be read past its end.
  if (!SameCounts(sections)) return false;
  const S& first = *sections.items[0];
  BKnot<T> U = first.knot;
  const int p = U.degree;
  if (p < 1 || U.count != first.Count() + p + 1) return false;
  // A periodic section stores its first p control points again at the end. They are left out here,
  // as InterpolatePwFromRu appends them itself: 8 control points at degree 3 give 5 rows. Passing
  // all 8 would fail its check against the knot count.
  const int rows = first.Count() - (IsClosedKnot(U) ? p : 0);
  if (rows < 1) return false;
  DynamicGrid<Vec4<T>> R;
  CurvesToColumns(R, sections, rows);
  DynamicArray<T> vk;
  CalcParamAverageVkEq95(vk, R, cl);
  if (vk.count != n + (cl ? 1 : 0)) return false;
  // Decreasing or repeated parameters (two equal neighbouring sections), NaN included.
  for (int k = 1; k < vk.count; ++k)
    if (!(vk.items[k - 1] < vk.items[k])) return false;
  // A closed loft has no ends to hold tangents; its parameters have no room for them either.
  const VectorArray<Vec3<T>, T> none;
  const VectorArray<Vec3<T>, T>& s = cl ? none : startTan;
  const VectorArray<Vec3<T>, T>& e = cl ? none : endTan;
  BKnot<T> V;
  V.AllocKnotEq98(vk, n, kDegreeByCount, cl, s.count > 0, e.count > 0);
  DynamicGrid<Vec4<T>> Pw;
  if (!InterpolatePwFromRu(Pw, vk, U, V, R, s, e)) return false;
  NetFromPw<T>(net, Pw);
  // An open loft begins and ends exactly on its outer sections, so the border columns can take
  // over their point ids. The net has as many rows as a section has control points, wrapped ones
  // included, which keeps the index in range. A closed loft has no such borders.
  if (!cl) {
    const S& last = *sections.items[n - 1];
    for (int j = 0; j < net.nU; ++j) {
      net[j][0].pntId = first.cp.items[j].pntId;
      net[j][net.nV - 1].pntId = last.cp.items[j].pntId;
    }
  }
  knotU = U;
  knotV = V;
  return true;
}

namespace {

// One direction of a Gordon patch: each of the three grids raised to the highest degree of the
// three, then given the knots the others have and it lacks.
template <class T>
void MakeCompatible(DynamicGrid<Vec4<T>>* g[3], BKnot<T>* k[3], int dir) {
  int deg = 0;
  for (int a = 0; a < 3; ++a) deg = k[a]->degree > deg ? k[a]->degree : deg;
  for (int a = 0; a < 3; ++a) {
    if (k[a]->degree >= deg) continue;
    DynamicGrid<Vec4<T>> out;
    BKnot<T> outK;
    const bool ok = dir == 0 ? DegreeElevateSurfaceU(out, outK, *g[a], *k[a], deg)
                             : DegreeElevateSurfaceV(out, outK, *g[a], *k[a], deg);
    if (!ok) continue;
    *g[a] = out;
    *k[a] = outK;
  }
  // Taken after the elevation and before any insertion, so that each grid is compared with the
  // same state of the other two, whatever order they are handled in.
  BKnot<T> before[3] = {*k[0], *k[1], *k[2]};
  for (int a = 0; a < 3; ++a) {
    KnotInsert<T> add;
    add.AddKnot(before[a], before[(a + 1) % 3]);
    add.AddKnot(before[a], before[(a + 2) % 3]);
    if (add.count == 0) continue;
    DynamicGrid<Vec4<T>> out;
    BKnot<T> outK;
    if (dir == 0)
      RefineSurKnotU_Legacy(out, outK, *g[a], before[a], add);
    else
      RefineSurKnotV_Legacy(out, outK, *g[a], before[a], add);
    *g[a] = out;
    *k[a] = outK;
  }
}

// Copies a boundary curve's point ids onto one column (alongU) or one row of the net. If elevation
// or knot insertion gave the net more control points than the curve has, they no longer correspond
// one to one and the ids are left at -1.
template <class T, class S>
void ShareIds(DynamicGrid<PntPw<T>>& net, const S& curve, bool alongU, int line) {
  const int n = alongU ? net.nU : net.nV;
  if (curve.Count() != n) return;
  for (int k = 0; k < n; ++k) (alongU ? net[k][line] : net[line][k]).pntId = curve.cp.items[k].pntId;
}

}  // namespace

// Builds a Gordon surface L1 + L2 - T: one skin through each curve family, less the interpolant of
// their crossings, which both skins contain. All three use the same uk and vk, so that they
// describe the same places before being added. The sum is only meaningful control point by control
// point, hence the work to give the three grids equal degrees and knots.
template <class T, class S>
bool Patch_NSegU_NSegV(DynamicGrid<PntPw<T>>& net, BKnot<T>& knotU, BKnot<T>& knotV,
                       const Container<S>& uCurves, const Container<S>& vCurves,
                       const DynamicGrid<Vec3<T>>& crossings, T tol, bool shareBoundary) {
  const int nu = uCurves.count, nv = vCurves.count;
  if (nu < 2 || nv < 2) return false;
  // Each family is read with its first curve's count: another count would be read past its end.
  if (!SameCounts(uCurves) || !SameCounts(vCurves)) return false;
  // crossings[i][j] belongs to V curve i and U curve j, so its row count is the number of V
  // curves.
  if (crossings.nU != nv || crossings.nV != nu) return false;
  const VectorArray<Vec3<T>, T> none;
  const S& u0 = *uCurves.items[0];
  const S& v0 = *vCurves.items[0];

  // L1: skinned through the U curves.
  DynamicGrid<Vec4<T>> R1, L1;
  CurvesToColumns(R1, uCurves, u0.TpCount());
  DynamicArray<T> vk;
  CalcParamAverageVkEq95(vk, R1, false);
  if (vk.count != nu) return false;
  // The crossings are interpolated over 0..1: a curve cut from a longer one keeps its piece of the
  // parent's range, which no refinement could bring onto 0..1.
  BKnot<T> U1 = u0.knot, V1;
  U1.ScaleParamRange(T(0), T(1), false);
  V1.AllocKnotEq98(vk, nu, kDegreeByCount, false, false, false);
  if (!InterpolatePwFromRu(L1, vk, U1, V1, R1, none, none)) return false;

  // L2: skinned through the V curves.
  DynamicGrid<Vec4<T>> R2, L2;
  // The V curves are laid out as rows, not columns: i runs along U, the direction in which these
  // curves are interpolated.
  if (!R2.Alloc(nv, v0.TpCount())) return false;
  for (int i = 0; i < nv; ++i)
    for (int k = 0; k < R2.nV; ++k) R2[i][k] = vCurves.items[i]->cp.items[k].pw;
  DynamicArray<T> uk;
  CalcParamAverageUkEq95(uk, R2, false);
  if (uk.count != nv) return false;
  BKnot<T> U2, V2 = v0.knot;
  V2.ScaleParamRange(T(0), T(1), false);
  U2.AllocKnotEq98(uk, nv, kDegreeByCount, false, false, false);
  if (!InterpolatePwFromRv(L2, uk, U2, V2, R2, none, none)) return false;

  // T: the tensor-product interpolant of the crossings. Without it L1 + L2 - T is meaningless.
  BKnot<T> UT, VT;
  UT.AllocKnotEq98(uk, nv, kDegreeByCount, false, false, false);
  VT.AllocKnotEq98(vk, nu, kDegreeByCount, false, false, false);
  DynamicGrid<Vec4<T>> RT, TT;
  if (!InterpolateRu(RT, uk, UT, false, crossings)) return false;
  if (!InterpolatePwFromRu(TT, vk, UT, VT, RT, none, none)) return false;

  // This has to precede the merge: knots differing from T's by rounding alone would otherwise
  // count as missing and be inserted next to their near twins.
  U1.RoundNumErr(UT, tol);
  U2.RoundNumErr(UT, tol);
  V1.RoundNumErr(VT, tol);
  V2.RoundNumErr(VT, tol);

  // T stands first and serves as the reference in the check below. UT and VT are changed through
  // these pointers, so by the end they hold the merged knots that are returned.
  DynamicGrid<Vec4<T>>* g[3] = {&TT, &L1, &L2};
  BKnot<T>* ku[3] = {&UT, &U1, &U2};
  BKnot<T>* kv[3] = {&VT, &V1, &V2};
  MakeCompatible(g, ku, 0);
  MakeCompatible(g, kv, 1);
  // Curves of other knot ranges (or periodic ones) cannot be brought onto the crossings' knots.
  for (int a = 1; a < 3; ++a)
    if (g[a]->nU != TT.nU || g[a]->nV != TT.nV || !ku[a]->IsEqualKnot(UT) || !kv[a]->IsEqualKnot(VT))
      return false;

  DynamicGrid<Vec4<T>> sum;
  if (!sum.Alloc(TT.nU, TT.nV)) return false;
  for (int i = 0; i < TT.nU; ++i)
    for (int j = 0; j < TT.nV; ++j) {
      const Vec4<T>& a = L1[i][j];
      const Vec4<T>& b = L2[i][j];
      const Vec4<T>& c = TT[i][j];
      // The combination includes w: three layers of weight 1 give 1 + 1 - 1 = 1.
      sum[i][j] = Vec4<T>(a.x + b.x - c.x, a.y + b.y - c.y, a.z + b.z - c.z, a.w + b.w - c.w);
      if (!IsFinite4(sum[i][j])) return false;
    }
  NetFromPw<T>(net, sum);
  // Each corner is visited by a U curve and a V curve. The V curves are written last, so their id
  // stands where both counts match the net.
  if (shareBoundary) {
    ShareIds(net, u0, true, 0);
    ShareIds(net, *uCurves.items[nu - 1], true, net.nV - 1);
    ShareIds(net, v0, false, 0);
    ShareIds(net, *vCurves.items[nv - 1], false, net.nU - 1);
  }
  knotU = UT;
  knotV = VT;
  return true;
}

// The template bodies are in a .cpp, so other translation units can link only to the
// instantiations listed from here on. A further scalar, point or curve type needs its own entry.
#define KELBO_SURF_INTERP_V(V)                                                                         \
  template void CalcParamAverageUkEq95<double, V>(DynamicArray<double>&, const DynamicGrid<V>&, bool); \
  template void CalcParamAverageVkEq95<double, V>(DynamicArray<double>&, const DynamicGrid<V>&, bool);

// Vec3 is for grids of points such as Q, Vec4 for the homogeneous grids built in the loft and the
// Gordon patch.
KELBO_SURF_INTERP_V(Vec3<double>)
KELBO_SURF_INTERP_V(Vec4<double>)

template bool InterpolatePwFromRu<double>(DynamicGrid<Vec4<double>>&, const DynamicArray<double>&,
                                          const BKnot<double>&, const BKnot<double>&,
                                          const DynamicGrid<Vec4<double>>&,
                                          const VectorArray<Vec3<double>, double>&,
                                          const VectorArray<Vec3<double>, double>&);
template bool InterpolatePwFromRv<double>(DynamicGrid<Vec4<double>>&, const DynamicArray<double>&,
                                          const BKnot<double>&, const BKnot<double>&,
                                          const DynamicGrid<Vec4<double>>&,
                                          const VectorArray<Vec3<double>, double>&,
                                          const VectorArray<Vec3<double>, double>&);
template bool GlobalSurfInterp<double, PntPw<double>>(const DynamicGrid<Vec3<double>>&, int, int, bool, bool,
                                                      BKnot<double>&, BKnot<double>&,
                                                      DynamicGrid<PntPw<double>>&);
template bool Loft_NSegU<double, NurbsSegment<double>>(DynamicGrid<PntPw<double>>&, BKnot<double>&,
                                                       BKnot<double>&, const Container<NurbsSegment<double>>&,
                                                       bool, const VectorArray<Vec3<double>, double>&,
                                                       const VectorArray<Vec3<double>, double>&);
template bool Patch_NSegU_NSegV<double, NurbsSegment<double>>(DynamicGrid<PntPw<double>>&, BKnot<double>&,
                                                              BKnot<double>&,
                                                              const Container<NurbsSegment<double>>&,
                                                              const Container<NurbsSegment<double>>&,
                                                              const DynamicGrid<Vec3<double>>&, double, bool);
