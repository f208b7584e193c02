// Editing of the NURBS surface: dragging control and surface points, repositioning control
// points towards iso targets, offsetting along rays, flipping the normal, knot insertion and
// degree elevation in place, and the homogeneous copies kept in step with the store. Double only.
#include <cmath>

#include "geometry/curves/KnotInsert.h"
#include "geometry/curves/BasisFnc.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "math/VectorArray.h"

// Moves one stored control point and then the net's copy of it. An entry whose id lies outside the
// store, or whose point is in a state other than the two tested, is refused with false and nothing
// changes.
template <class T>
bool NurbsSurface<T>::DragCP(Points<T>& store, const GP& g, const Vec3<T>& pos, e_PAxis axis) {
  PntPw<T>& r = grid[g.u][g.v];
  if (r.pntId < 0 || r.pntId >= store.Count()) return false;
  ::Pnt<T>& P = store.pnts.items[r.pntId];
  if (P.state != kPntStateElem && P.state != kPntStateNew) return false;
  if (axis < 0 || axis > 5) {
    P.pos = pos;
  } else {
    // An axis of 0 to 5 keeps coordinate axis % 3 fixed and writes the other two, so the point
    // slides in a plane. Axis 4, for example, picks coordinates 0 and 2, and coordinate 1 keeps
    // its value.
    static const int c0[6] = {2, 0, 0, 2, 0, 0}, c1[6] = {1, 2, 1, 1, 2, 1};
    P.pos[c0[axis]] = pos[c0[axis]];
    P.pos[c1[axis]] = pos[c1[axis]];
  }
  if (P.state == kPntStateElem) P.state = kPntStateMoved;
  // The net holds its own copy of the position, so it must follow the store. Just this entry is
  // updated; others that share the id wait for RefreshP.
  r.ChangeCp(P.pos);
  return true;
}

// Named, not anonymous: the edits below are templates whose lambdas hold these types.
namespace surface_edit_detail {

// The pair of rows (columns) a surface-point drag moves: r and a (the dominant row and its
// index in the acting basis) adjusted in place, r2 and a2 the second one. Boundary rows stay
// where the net has rows to spare.
void FindRepositionP12bestIndexes_legacy(int& r, int& a, int& r2, int& a2, int n, bool single) {
  // The caller has r = span - degree + a, so each branch shifts both by the same amount; changing
  // one alone would pair a row with another row's basis value.
  if (single) {
    r2 = r, a2 = a;
  } else if (n == 2) {
    if (r == 1) r = 0, a = a - 1;
    r2 = r + 1, a2 = a + 1;
  } else if (r == 0) {
    r = 1, a = a + 1, r2 = r, a2 = a;
  } else if (r == n - 1) {
    r = n - 2, a = a - 1, r2 = r, a2 = a;
  } else if (r == 1 || r == n - 2) {
    r2 = r, a2 = a;
  } else if (a == 1) {
    // Away from the ends, with the second basis value largest, the partner is the next row: n = 6,
    // r = 2, a = 1 gives rows 2 and 3 with basis indices 1 and 2.
    r2 = r + 1, a2 = a + 1;
  } else {
    r2 = r, a2 = a;
    r -= 1, a -= 1;
  }
}

// The acting basis of one direction at t: span, values and the index of the largest (the first
// on ties).
template <class T>
struct DirBasis {
  int span = 0;
  T N[4] = {};
  int a = 0;
  DirBasis(const BKnot<T>& k, T t) {
    span = k.FindSpan(t);
    // N[j] belongs to row span - degree + j. At a knot of a uniform cubic the values are 1/6, 2/3,
    // 1/6 and 0, so a ends as 1.
    BasisFuns(N, span, t, k);
    for (int j = 1; j <= k.degree; ++j)
      if (N[j] > N[a]) a = j;
  }
};

// Sum of N_U N_V w over the acting items.
template <class T>
T WeightSum(const NurbsSurface<T>& s, const DirBasis<T>& bu, const DirBasis<T>& bv) {
  const int pU = s.knotU.degree, pV = s.knotV.degree;
  T W = T(0);
  for (int j = 0; j <= pU; ++j)
    for (int k = 0; k <= pV; ++k) W += bu.N[j] * bv.N[k] * s.grid[bu.span - pU + j][bv.span - pV + k].pw.w;
  return W;
}

}  // namespace surface_edit_detail

// Moves the surface point at (u, v) to target by shifting up to four control points along one
// direction. Each shift is s times a bilinear weight b, so the surface point moves by s times the
// sum of R b, and s = L / sum makes that equal to L. With both single flags set the four entries
// are one control point: R = 0.5 and L = 2 move it by 4.
template <class T>
void NurbsSurface<T>::DragFootPnt(DynamicArray<GP>& moved, const Vec3<T>& target, T u, T v, bool singleU,
                                  bool singleV) {
  const int pU = knotU.degree, pV = knotV.degree;
  const surface_edit_detail::DirBasis<T> bu(knotU, u), bv(knotV, v);
  int aU = bu.a, aV = bv.a, rU = bu.span - pU + aU, rV = bv.span - pV + aV, rU2 = 0, aU2 = 0, rV2 = 0, aV2 = 0;
  surface_edit_detail::FindRepositionP12bestIndexes_legacy(rU, aU, rU2, aU2, CountU(), singleU);
  surface_edit_detail::FindRepositionP12bestIndexes_legacy(rV, aV, rV2, aV2, CountV(), singleV);
  Vec3<T> S;
  CalcPnt(S, u, v);
  const Vec3<T> D = target - S;
  const T L = D.Length();
  const Vec3<T> dir = L > T(0) ? D / L : Vec3<T>();
  const T W = surface_edit_detail::WeightSum(*this, bu, bv);
  auto R = [&](int a, int b) {
    return bu.N[a] * bv.N[b] * grid[bu.span - pU + a][bv.span - pV + b].pw.w / W;
  };
  auto frac = [](const BKnot<T>& k, int s, T t) { return (t - k.items[s]) / (k.items[s + 1] - k.items[s]); };
  // The position inside the knot span, from 0 to 1, splits the move between the two rows of a
  // pair: at fu = 0.25 the first row gets 0.75 and the second 0.25.
  const T fu = frac(knotU, bu.span, u), fv = frac(knotV, bv.span, v);
  const T b11 = (1 - fu) * (1 - fv), b21 = fu * (1 - fv), b12 = (1 - fu) * fv, b22 = fu * fv;
  const T sum = R(aU, aV) * b11 + R(aU2, aV) * b21 + R(aU, aV2) * b12 + R(aU2, aV2) * b22;
  // A pair whose basis vanishes here (the end of a degree-1 direction) cannot move the point.
  if (!(sum != T(0))) return;
  const T s = L / sum;
  if (!std::isfinite(s)) return;
  const GP at[4] = {GP(rU, rV), GP(rU2, rV), GP(rU, rV2), GP(rU2, rV2)};
  const T by[4] = {b11, b21, b12, b22};
  // Where a pair has collapsed to one row, that point is moved more than once and the parts add
  // up, matching its repeated terms in sum.
  for (int k = 0; k < 4; ++k) grid[at[k].u][at[k].v].MoveCpLegacy(dir * (s * by[k]));
  for (int k = 0; k < 4; ++k) moved.Add(at[k], 4);
}

// One correction step for AddExtruded: shifts one control point so that the surface at the iso
// parameters lands on target. The result is the distance found before the shift, not the one left
// after it.
template <class T>
T NurbsSurface<T>::ReposCP(const Vec3<T>& target, const IdxItem<T>& iu, const IdxItem<T>& iv,
                           const Vec2<int>& distinct) {
  const surface_edit_detail::DirBasis<T> bu(knotU, iu.value), bv(knotV, iv.value);
  const int pU = knotU.degree, pV = knotV.degree;
  Vec3<T> S;
  CalcPnt(S, iu.value, iv.value);
  const Vec3<T> C = grid[iu.index][iv.index].CalcCp();
  const T W = surface_edit_detail::WeightSum(*this, bu, bv);
  const T R = bu.N[bu.a] * bv.N[bv.a] * grid[bu.span - pU + bu.a][bv.span - pV + bv.a].pw.w / W;
  const T L = (S - target).Length();
  if (!(L > T(0))) return L;
  // Moving a control point by d moves the surface point by R d, so the gap is divided by R: a gap
  // of 0.2 with R = 0.4 needs a shift of 0.5.
  const Vec3<T> p = C + (target - S) * (T(1) / R);
  const int row = iu.index % distinct.x, col = iv.index % distinct.y;
  grid[row][col].ChangeCp(p);
  // In a periodic direction the first rows are repeated after the distinct ones and must stay
  // identical, or the seam opens. With 8 rows, 5 distinct and degree 3, row 1 is also written to
  // row 6, while rows 3 and 4 have no copy.
  const bool wrapU = row < pU && distinct.x != CountU(), wrapV = col < pV && distinct.y != CountV();
  if (wrapU) grid[row + distinct.x][col].ChangeCp(p);
  if (wrapV) grid[row][col + distinct.y].ChangeCp(p);
  if (wrapU && wrapV) grid[row + distinct.x][col + distinct.y].ChangeCp(p);
  return L;
}

// Offsets src by setting one target per iso pair and then calling ReposCP until the surface meets
// the targets or the passes run out. Rays are looked up by stored point id, not by grid position.
template <class T>
void NurbsSurface<T>::AddExtruded(const DynamicArray<BRay<T>>& rays, const NurbsSurface& src, T dist) {
  DynamicArray<IdxItem<T>> iu, iv;
  src.knotU.LegacyIsoIdxT(iu, src.closedU, true);
  src.knotV.LegacyIsoIdxT(iv, src.closedV, true);
  DynamicGrid<Vec3<T>> target;
  if (!target.Alloc(iu.count, iv.count)) return;
  for (int j = 0; j < iu.count; ++j)
    for (int k = 0; k < iv.count; ++k) {
      const int id = src[GP(iu.items[j].index, iv.items[k].index)];
      // A point without a ray stays where the source surface is.
      if (id >= 0 && id < rays.count)
        target[j][k] = rays.items[id].origin + rays.items[id].dir * dist;
      else
        src.CalcPnt(target[j][k], iu.items[j].value, iv.items[k].value);
    }
  Copy(src);
  this->ClearPnt();
  const Vec2<int> distinct(iu.count, iv.count);
  // Neighbouring control points share influence, so correcting one disturbs those already done and
  // the sweep is repeated. The value in worst comes from errors met before each correction, so the
  // loop ends after a pass that found them all within 1e-10; 64 passes bound the work otherwise.
  for (int pass = 0; pass < 64; ++pass) {
    T worst = T(0);
    for (int j = 0; j < iu.count; ++j)
      for (int k = 0; k < iv.count; ++k) {
        const T d = ReposCP(target[j][k], iu.items[j], iv.items[k], distinct);
        if (d > worst) worst = d;
      }
    if (!(worst > T(1e-10))) break;
  }
  for (int e = 0; e < 4; ++e) {
    const BaseSegment<T>* old = src.edges.count > e ? src.edges.items[e] : nullptr;
    if (!src.IsEdgOuterNotSing(e) || !old || old->Count() <= 2) continue;
    BaseSegment<T>* N = this->CalcGridEdg(e);
    if (!N) continue;
    BRay<T> r0, r1;
    old->CalcTan(r0, old->StartT());
    old->CalcTan(r1, old->EndT());
    // The old edge supplies the end directions and the new one the end positions, so the origins
    // are overwritten after CalcTan has filled the rays.
    N->CalcPnt(r0.origin, N->StartT());
    N->CalcPnt(r1.origin, N->EndT());
    N->FixEndNormals(r0, r1);
    MergeEdg(e, *N);
    delete N;
  }
}

// Swapping u and v reverses the cross product of the two partial derivatives, and so the normal,
// without moving a point. A 4 by 7 net becomes 7 by 4 and entry [1][5] goes to [5][1]. The knot
// vectors must swap too, or their lengths would no longer fit the net.
template <class T>
void NurbsSurface<T>::FlipNormal() {
  DynamicGrid<PntPw<T>> t;
  if (!t.Alloc(grid.nV, grid.nU)) return;
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) t[j][i] = grid[i][j];
  grid = t;
  const BKnot<T> k = knotU;
  knotU = knotV;
  knotV = k;
  // Closure is kept per direction, so it is worked out again once net and knots have both changed.
  // Stored edges follow the old directions and are dropped.
  this->RefreshClosed();
  this->edges.Reset();
}

// Empty cells are skipped. An object held by two cells would be flipped twice and keep its normal,
// so each has to appear once.
template <class T>
void NurbsSurface<T>::FlipNormal(DynamicGrid<SObject<NurbsSurface>>& surfs) {
  for (int i = 0; i < surfs.nU; ++i)
    for (int j = 0; j < surfs.nV; ++j)
      if (surfs[i][j].object) surfs[i][j].object->FlipNormal();
}

namespace {

// Refinement of one direction, then the crop the request's flags ask for: only the end flag
// drops the first p lines and knots, only the start flag the last p. False, the outputs
// unused, when nothing could be inserted.
template <class T>
bool InsertCropped(const NurbsSurface<T>& s, DynamicGrid<PntPw<T>>& net, BKnot<T>& knot, const KnotInsert<T>& ins,
                   bool alongU) {
  if (ins.count == 0) return false;
  const BKnot<T>& k = alongU ? s.knotU : s.knotV;
  const bool ok = alongU ? RefineSurKnotU_Legacy(net, knot, s.grid, k, ins)
                         : RefineSurKnotV_Legacy(net, knot, s.grid, k, ins);
  if (!ok) return false;
  const int p = k.degree;
  const bool first = ins.startKinkAdded, second = ins.endKinkAdded;
  if (first == second) return true;
  const int lines = alongU ? net.nU : net.nV;
  if (lines <= p || knot.count <= p) return true;
  const int from = second ? p : 0;
  DynamicGrid<PntPw<T>> cut;
  const bool cutOk = alongU ? cut.AllocINTR(net, Interval1D(from, lines - p), Interval1D(0, net.nV))
                            : cut.AllocINTR(net, Interval1D(0, net.nU), Interval1D(from, lines - p));
  if (!cutOk) return false;
  net = cut;
  BKnot<T> kc;
  kc.degree = knot.degree;
  for (int i = second ? p : 0; i < (second ? knot.count : knot.count - p); ++i) kc.Add(knot.items[i], knot.count);
  knot = kc;
  return true;
}

}  // namespace

template <class T>
bool NurbsSurface<T>::InsertKnotU(DynamicGrid<PntPw<T>>& net, BKnot<T>& knot, const KnotInsert<T>& ins) const {
  return InsertCropped(*this, net, knot, ins, true);
}

template <class T>
bool NurbsSurface<T>::InsertKnotV(DynamicGrid<PntPw<T>>& net, BKnot<T>& knot, const KnotInsert<T>& ins) const {
  return InsertCropped(*this, net, knot, ins, false);
}

namespace {

// The result of one direction's insertion or elevation replaces its net and knots.
template <class T>
bool Replace(NurbsSurface<T>& s, DynamicGrid<PntPw<T>>& net, BKnot<T>& k, bool ok, bool alongU) {
  if (!ok) return false;
  s.grid = net;
  (alongU ? s.knotU : s.knotV) = k;
  return true;
}

// Degree 3 is the highest a surface may have: evaluation and insertion work on four values.
template <class T>
bool Elevate(NurbsSurface<T>& s, int p, bool alongU) {
  const BKnot<T>& k = alongU ? s.knotU : s.knotV;
  // Here p is the wanted degree, not a number of steps, so asking for the current degree is
  // refused.
  if (p <= k.degree || p > 3) return false;
  DynamicGrid<PntPw<T>> net;
  BKnot<T> out;
  const bool ok = alongU ? DegreeElevateSurfaceU(net, out, s.grid, k, p) : DegreeElevateSurfaceV(net, out, s.grid, k, p);
  return Replace(s, net, out, ok, alongU);
}

}  // namespace

template <class T>
bool NurbsSurface<T>::InsertKnotU(const KnotInsert<T>& ins) {
  DynamicGrid<PntPw<T>> net;
  BKnot<T> k;
  // The const overload runs first, as an argument. It fills net and k, which Replace holds by
  // reference, so the surface is overwritten only after the insertion has finished reading it.
  return Replace(*this, net, k, InsertKnotU(net, k, ins), true);
}

template <class T>
bool NurbsSurface<T>::InsertKnotV(const KnotInsert<T>& ins) {
  DynamicGrid<PntPw<T>> net;
  BKnot<T> k;
  return Replace(*this, net, k, InsertKnotV(net, k, ins), false);
}

template <class T>
bool NurbsSurface<T>::DegreeElevateU(int p) {
  return Elevate(*this, p, true);
}

template <class T>
bool NurbsSurface<T>::DegreeElevateV(int p) {
  return Elevate(*this, p, false);
}

// Carries store positions into the net's copies, as is needed after points were moved in the
// store. Entries without a valid id keep the copy they have.
template <class T>
void NurbsSurface<T>::RefreshP() {
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      PntPw<T>& r = grid[i][j];
      if (r.pntId >= 0 && r.pntId < pnts->Count()) r.ChangeCp(pnts->Pos(r.pntId));
    }
}

template <class T>
void NurbsSurface<T>::ExportCP(VectorArray<Vec3<T>, T>& out) const {
  const int n = grid.nU * grid.nV;
  // Points are appended, so room is made for the old contents plus n. In the result v runs
  // fastest: with nV = 3, entry (2, 1) lands 7 places after the old end.
  if (!out.ReAllocMem(out.count + n)) return;
  for (int i = 0; i < grid.nU; ++i)
    for (int j = 0; j < grid.nV; ++j) {
      Vec3<T> p;
      Cp(p, GP(i, j));
      out.Add(p, n);
    }
}

// The template bodies live in this source file, so a method called from elsewhere needs its line
// here or the link fails.
#define KELBO_EDIT_INST(T)                                                                                      \
  template bool NurbsSurface<T>::DragCP(Points<T>&, const GP&, const Vec3<T>&, e_PAxis);                      \
  template void NurbsSurface<T>::DragFootPnt(DynamicArray<GP>&, const Vec3<T>&, T, T, bool, bool);            \
  template T NurbsSurface<T>::ReposCP(const Vec3<T>&, const IdxItem<T>&, const IdxItem<T>&, const Vec2<int>&); \
  template void NurbsSurface<T>::AddExtruded(const DynamicArray<BRay<T>>&, const NurbsSurface<T>&, T);        \
  template void NurbsSurface<T>::FlipNormal();                                                                \
  template void NurbsSurface<T>::FlipNormal(DynamicGrid<SObject<NurbsSurface<T>>>&);                          \
  template bool NurbsSurface<T>::InsertKnotU(const KnotInsert<T>&);                                           \
  template bool NurbsSurface<T>::InsertKnotV(const KnotInsert<T>&);                                           \
  template bool NurbsSurface<T>::InsertKnotU(DynamicGrid<PntPw<T>>&, BKnot<T>&, const KnotInsert<T>&) const;  \
  template bool NurbsSurface<T>::InsertKnotV(DynamicGrid<PntPw<T>>&, BKnot<T>&, const KnotInsert<T>&) const;  \
  template bool NurbsSurface<T>::DegreeElevateU(int);                                                         \
  template bool NurbsSurface<T>::DegreeElevateV(int);                                                         \
  template void NurbsSurface<T>::RefreshP();                                                                  \
  template void NurbsSurface<T>::ExportCP(VectorArray<Vec3<T>, T>&) const;

KELBO_EDIT_INST(double)
