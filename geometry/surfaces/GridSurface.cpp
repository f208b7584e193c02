/*
 * Builds and walks the parts that tensor-product surfaces have in common: closed flags, knots, iso
 * parameters, edge segments and the addressing of border points. The two closed flags drive most
 * of it, since the distinct counts, the wrapping of indices and the skipping of glued edges follow
 * from them, so they must agree with the knots and the repeated rows. Knots come first; AllocIso
 * and AllocEdg then derive their lists from them. The kink methods work on new surfaces and leave
 * the source unchanged, reaching the stored grid through the virtual clone, shift and range-copy
 * slots.
 */
#include "geometry/surfaces/GridSurface.h"

#include <algorithm>

#include "foundation/containers/ArrayFnc.h"
#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/SegBuilders.h"
#include "geometry/pick/GeomPick.h"

// One buffer per thread and per T, shared by all surfaces, so a reference is good only until the
// next user on the same thread refills it.
template <class T>
DynamicArray<T>& GridSurface<T>::KnotTUBuffM() {
  thread_local DynamicArray<T> s_tU;
  return s_tU;
}

template <class T>
DynamicArray<T>& GridSurface<T>::KnotTVBuffM() {
  thread_local DynamicArray<T> s_tV;
  return s_tV;
}

// ---- construction, knots and edges ----

template <class T>
void GridSurface<T>::CopyGSur(const GridSurface& s) {
  // The iso lists and edge segments are not carried over here; they keep whatever the target held.
  closedU = s.closedU;
  closedV = s.closedV;
  knotU = s.knotU;
  knotV = s.knotV;
}

// The cast is unchecked, so e has to be a grid surface.
template <class T>
void GridSurface<T>::Copy(const Element<T>& e) {
  this->CopyElem(e);
  CopyGSur(static_cast<const GridSurface&>(e));
}

// A direction counts as closed when its first and last lines hold the same ids throughout. The
// closing line in ids is already the first of the p repeated ones, so p - 1 more are added to the
// count: 5 closed rows give degree 3 and 5 + 2 = 7 control rows, 4 of them distinct.
template <class T>
void GridSurface<T>::AllocKnots(const DynamicGrid<int>& ids) {
  const int nU = ids.nU, nV = nU > 0 ? ids.nV : 0;
  closedU = closedV = true;
  for (int v = 0; v < nV; ++v)
    if (ids[0][v] != ids[nU - 1][v]) closedU = false;
  for (int u = 0; u < nU && nV > 0; ++u)
    if (ids[u][0] != ids[u][nV - 1]) closedV = false;
  auto degree = [](int n) { return n == 2 ? 1 : (n == 3 ? 2 : 3); };
  const int pU = degree(nU), pV = degree(nV);
  knotU.AllocDefKnot(pU, closedU ? e_KnotPeriodic : e_KnotClamped, nU + (closedU ? pU - 1 : 0));
  knotV.AllocDefKnot(pV, closedV ? e_KnotPeriodic : e_KnotClamped, nV + (closedV ? pV - 1 : 0));
}

template <class T>
void GridSurface<T>::AllocEdg() {
  for (int k = 0; k < 4; ++k) {
    BaseSegment<T>* e = CalcGridEdg(k);
    // A negative result means the container did not take ownership, so the segment is freed here.
    if (edges.AddOwned(e, 4) < 0) delete e;  // no room (the refusal is noted)
  }
}

namespace {

// The parameter range runs from item p to item count - p - 1. Requiring 2p + 2 knots keeps the
// second index above the first; a cubic needs at least 8.
template <class T>
bool IsKnotUsable(const BKnot<T>& k) {
  return k.degree >= 1 && k.count >= 2 * k.degree + 2;
}

}  // namespace

template <class T>
void GridSurface<T>::AllocIso(int n) {
  // Both lists are emptied first, so a direction with too few knots ends up with no iso lines
  // rather than old ones.
  isoU.Reset();
  isoV.Reset();
  if (IsKnotUsable(knotU)) knotU.IterateIsoT(isoU, n, closedU, false);
  if (IsKnotUsable(knotV)) knotV.IterateIsoT(isoV, n, closedV, false);
}

// Decides from the knots alone: a clamped vector starts with p + 1 equal values, so items 0 and p
// differ only when it is unclamped. With degree 2, 0 0 0 1 1 1 is open and 0 1 2 3 4 5 is closed.
template <class T>
void GridSurface<T>::RefreshClosed() {
  closedU = knotU.count > knotU.degree && knotU.items[0] != knotU.items[knotU.degree];
  closedV = knotV.count > knotV.degree && knotV.items[0] != knotV.items[knotV.degree];
}

template <class T>
void GridSurface<T>::NormalizeKnot(const EdgTopo& e) {
  if (e.edg & 1)
    knotV.ScaleParamRange(T(0), T(1), closedV);
  else
    knotU.ScaleParamRange(T(0), T(1), closedU);
}

template <class T>
bool GridSurface<T>::IsEqual(const Element<T>& e) const {
  // The type test must precede the cast, since e may be any kind of element.
  if (e.Type() != kElemBezierSurface && e.Type() != kElemNurbsSurface) return false;
  const GridSurface& o = static_cast<const GridSurface&>(e);
  return elemId == o.elemId && closedU == o.closedU && closedV == o.closedV && knotU.IsEqualKnot(o.knotU) &&
         knotV.IsEqualKnot(o.knotV);
}

template <class T>
BaseSegment<T>* GridSurface<T>::CalcGridEdg(int k) const {
  if (k < 0 || k > 3) return nullptr;
  const int n = (k & 1) ? CountV() : CountU();
  ObjectArray<PntPw<T>> cps;
  if (!cps.Alloc(n)) return nullptr;  // memory refused (noted)
  for (int pos = 0; pos < n; ++pos) {
    int u = 0, v = 0;
    GridEdgPntToUV(u, v, *this, CountU(), CountV(), k, pos);
    Pw(cps.items[pos], GP(u, v));
  }
  BaseSegment<T>* s = CreateBNSegFnc(cps, (k & 1) ? knotV : knotU, k);
  // Edges 2 and 3 collect their points against +U and +V, while the knots were taken in surface
  // order. Without the reversal, unevenly spaced knots would belong to the wrong points.
  if (s && k >= 2 && !s->IsLSEG()) s->KnotM()->Reverse();
  return s;
}

template <class T>
void GridSurface<T>::CalcEdgTtUV(T& u, T& v, int edge, T t) const {
  switch (edge) {
    case 0:
      u = t, v = VMin();
      break;
    case 1:
      u = UMax(), v = t;
      break;
    case 2:
      // Edges 2 and 3 run backwards, so t is mirrored within the range: with U from 2 to 5, t = 3
      // on edge 2 gives u = 4.
      u = UMax() - (t - UMin()), v = VMax();
      break;
    case 3:
      u = UMin(), v = VMax() - (t - VMin());
      break;
    default:
      break;
  }
}

// Returns a new surface with the kink knots inserted. In a closed direction the lines are then
// rotated so that the first full run of p + 1 equal knots leads the vector. The run is searched in
// the clone, because the source does not have the inserted knots.
template <class T>
GridSurface<T>* GridSurface<T>::CloneInsertKinks(const DynamicArray<T>& tU, const DynamicArray<T>& tV) const {
  DynamicArray<T>& kU = KnotTUBuffM();
  DynamicArray<T>& kV = KnotTVBuffM();
  knotU.CalcKinksKnots(kU, tU);
  knotV.CalcKinksKnots(kV, tV);
  GridSurface* s = CloneInsertKnot(&kU, &kV);
  // Index of the first m equal knots in a row, or -1; for m = 3, 0 1 2 2 2 3 gives 2.
  auto firstRun = [](const BKnot<T>& k, int m) {
    for (int i = 0; i + m <= k.count; ++i) {
      int j = 1;
      while (j < m && k.items[i + j] == k.items[i]) ++j;
      if (j == m) return i;
    }
    return -1;
  };
  if (closedU) {
    const int i = firstRun(s->knotU, knotU.degree + 1);
    if (i >= 0) s->ShiftClosedU(i);
  }
  if (closedV) {
    const int i = firstRun(s->knotV, knotV.degree + 1);
    if (i >= 0) s->ShiftClosedV(i);
  }
  return s;
}

// Splits the surface at full knot runs into a grid of new surfaces and returns their number. A
// return of 0 means there was nothing to split or the grid could not be allocated.
template <class T>
int GridSurface<T>::CloneExplodeKinks(DynamicGrid<SObject<GridSurface>>& parts) const {
  DynamicArray<int> sU, sV;
  ArrayFindChunksSorted(knotU, sU, knotU.degree + 1);
  ArrayFindChunksSorted(knotV, sV, knotV.degree + 1);
  const int nu = std::max(sU.count - 1, 1), nv = std::max(sV.count - 1, 1);
  // The end runs of a clamped vector alone make one piece: nothing to split.
  if (nu == 1 && nv == 1) return 0;
  if (!parts.Alloc(nu, nv)) return 0;
  auto cut = [](BKnot<T>& out, Interval1D& rows, const BKnot<T>& k, const DynamicArray<int>& starts, int i, int n) {
    if (starts.count < 2) {
      out = k;
      rows = Interval1D(0, n);
      return;
    }
    // A piece spans two neighbouring runs and keeps both, so it is clamped at each end. With
    // degree 2 and knots 0 0 0 1 1 1 2 2 2 the starts are 0, 3, 6; piece 1 takes knots 3 to 8 and
    // the 3 control rows from row 3.
    const int a = starts.items[i], b = starts.items[i + 1];
    out.Reset();
    out.degree = k.degree;
    for (int j = a; j <= b + k.degree; ++j) out.Add(k.items[j], b + k.degree - a + 1);
    rows = Interval1D(a, b - a);
  };
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      GridSurface* s = CloneEmptyGSur();
      Interval1D iu, iv;
      cut(s->knotU, iu, knotU, sU, i, CountU());
      cut(s->knotV, iv, knotV, sV, j, CountV());
      s->AllocIntrP(*this, iu, iv);
      s->RefreshBox();
      // The flags are read from the new knots: a cut direction becomes open, even if the source
      // was closed there.
      s->RefreshClosed();
      parts[i][j].object = s;
    }
  return nu * nv;
}

// An edge without a stored segment counts as not singular.
template <class T>
bool GridSurface<T>::IsEdgOuterNotSing(int e) const {
  if (e < 0 || e > 3 || IsEdgAbsent(e)) return false;
  const BaseSegment<T>* s = EdgAt(e);
  return !(s && s->IsSingularPnt());
}

namespace {

template <class V, class R>
int ConvertEtp(DynamicArray<V>& out, const EdgTopo& e, const IntervalArr<V>& ts, bool reverse, R flip) {
  out.Reset();
  for (int k = 0; k < ts.Count(); ++k) out.Add(reverse ? flip(ts[k]) : ts[k], ts.Count());
  // Mirroring turns an ascending list into a descending one, so the order is restored;
  // CloneRemoveKnotNet, for one, depends on ascending indices.
  std::sort(out.items, out.items + out.count);
  return e.edg & 1;
}

}  // namespace

template <class T>
int GridSurface<T>::ConvertEtpToSurT(DynamicArray<T>& out, const EdgTopo& e, const IntervalArr<T>& ts) const {
  // Two reversals cancel: edge 2 or 3 used against the surface's orientation runs along +U or +V
  // again, and the values pass through unmirrored.
  const bool rev = (e.edg == 2 || e.edg == 3) != (e.orient != Orient());
  const T a = (e.edg & 1) ? VMin() : UMin(), b = (e.edg & 1) ? VMax() : UMax();
  return ConvertEtp(out, e, ts, rev, [&](T t) { return b - (t - a); });
}

template <class T>
int GridSurface<T>::ConvertEtpToSurKnotI(DynamicArray<int>& out, const EdgTopo& e,
                                         const IntervalArr<int>& ks) const {
  const bool rev = (e.edg == 2 || e.edg == 3) != (e.orient != Orient());
  const int m = (e.edg & 1) ? knotV.count : knotU.count;
  // Mirrors the index in the whole vector: of 8 knots, 1 becomes 6.
  return ConvertEtp(out, e, ks, rev, [&](int i) { return m - 1 - i; });
}

// ---- element slots ----

template <class T>
void GridSurface<T>::CalcPT(PntTopo& t, int elem, int ih, int edg, int pnt) const {
  t.elem = elem;
  t.ih = ih;
  t.edg = edg;
  t.pnt = pnt;
  GridEdgPntToUV(t.u, t.v, *this, CountU(), CountV(), (edg + 4) % 4, pnt);
}

template <class T>
void GridSurface<T>::CalcOverlapPT(PntTopo& out, const PntTopo& in) const {
  out = in;
  // The repeated lines map back to their originals: 7 rows of degree 3 have 4 distinct ones, so u
  // = 5 becomes 1. An open direction is unchanged.
  const int dU = DU(), dV = DV();
  if (dU > 0) out.u = in.u % dU;
  if (dV > 0) out.v = in.v % dV;
  GridUvToEdgPnt(out.edg, out.pnt, *this, out.u, out.v);
}

namespace {

// One step of a row-major walk over nU x nV; false (back at the start) after the last.
inline bool StepGrid(PntTopo& t, int nU, int nV) {
  if (++t.v < nV) return true;
  t.v = 0;
  if (++t.u < nU) return true;
  t.u = 0;
  return false;
}

}  // namespace

template <class T>
bool GridSurface<T>::IterElemP(PntTopo& t) const {
  const bool more = StepGrid(t, CountU(), CountV());
  // At an inner point edg and pnt keep the values of the last border point, so only (u, v) can be
  // relied on there.
  GridUvToEdgPnt(t.edg, t.pnt, *this, t.u, t.v);
  return more;
}

template <class T>
bool GridSurface<T>::IterElemPnt(PntTopo& t) const {
  const bool more = StepGrid(t, DU(), DV());
  GridUvToEdgPnt(t.edg, t.pnt, *this, t.u, t.v);
  return more;
}

namespace {

// One step along an edge of n points, forwards or back; false (at the other end) past the last.
inline bool StepEdg(PntTopo& t, int n, bool forwards) {
  if (forwards) {
    if (++t.pnt < n) return true;
    t.pnt = 0;
    return false;
  }
  // The test sees the value before the decrement: from 0 the position drops to -1 and is then set
  // to the last point.
  if (t.pnt-- > 0) return true;
  t.pnt = n - 1;
  return false;
}

}  // namespace

template <class T>
bool GridSurface<T>::StepEdgPnt(PntTopo& t, bool distinct, bool forwards) const {
  const EdgTopo e{-1, 0, t.edg, -1};
  const bool more = StepEdg(t, distinct ? EdgPntTpCount(e) : EdgPntCount(e), forwards);
  // The full counts are used even when stepping over distinct points, so on a closed U edge 2
  // starts in the last repeated row.
  GridEdgPntToUV(t.u, t.v, *this, CountU(), CountV(), t.edg, t.pnt);
  return more;
}

template <class T>
bool GridSurface<T>::IterElemEdgPnt(PntTopo& t) const {
  bool more = true;
  auto nextEdg = [&]() {
    t.pnt = 0;
    if (++t.edg > 3) {
      t.edg = 0;
      more = false;
    }
  };
  if (++t.pnt >= EdgPntCount(EdgTopo{-1, 0, t.edg, -1})) nextEdg();
  // Absent edges are passed over; a surface closed both ways has none to stop on.
  for (int guard = 0; more && IsEdgAbsent(t.edg) && guard < 4; ++guard) nextEdg();
  GridEdgPntToUV(t.u, t.v, *this, CountU(), CountV(), t.edg, t.pnt);
  return more;
}

// Walks the outline so that each corner is met once. An open 4 x 3 grid gives 3 + 2 + 3 + 2 = 10
// points; with U closed, edges 1 and 3 drop out and edges 0 and 2 give all their distinct points.
template <class T>
bool GridSurface<T>::IterElemLpEdgPnt(PntTopo& t) const {
  const int dU = DU(), dV = DV();
  // All points but the last of an open edge, the distinct points of a closed one.
  auto loopCount = [&](int e) {
    if (IsEdgAbsent(e)) return 0;
    const int d = (e & 1) ? dV : dU;
    return ((e & 1) ? closedV : closedU) ? d : d - 1;
  };
  bool more = true;
  ++t.pnt;
  while (t.pnt >= loopCount(t.edg)) {
    t.pnt = 0;
    if (++t.edg > 3) {
      t.edg = 0;
      more = false;
      // Leaving after edge 3 also ends the search when every edge is absent.
      break;
    }
  }
  GridEdgPntToUV(t.u, t.v, *this, dU, dV, t.edg, t.pnt);
  return more;
}

template <class T>
bool GridSurface<T>::IterElemEdg(EdgTopo& e) const {
  if (e.edg < 3) {
    ++e.edg;
    return true;
  }
  e.edg = 0;
  return false;
}

template <class T>
BaseSegment<T>* GridSurface<T>::CalcEdgSeg(const EdgTopo& e) const {
  // This segment is freshly built and belongs to the caller, so reversing it does not touch the
  // stored edge.
  BaseSegment<T>* s = CalcGridEdg((e.edg + 4) % 4);
  if (s && e.orient == 0) s->Reverse();
  return s;
}

template <class T>
BaseSegment<T>* GridSurface<T>::CalcEdgSeg(const GeomPick<T>& pick) const {
  const BaseSegment<T>* s = EdgAt(pick.EdgI());
  return s ? s->Clone() : nullptr;
}

template <class T>
bool GridSurface<T>::IsEdgNone(const EdgTopo& e) const {
  if (IsEdgAbsent(e.edg)) return true;
  return IsPGridEdgSingularFnc(*this, (e.edg + 4) % 4);
}

// Finds the edge by its end point ids among the stored segments, so AllocEdg must have run.
// Orientation is 1 when pA comes first and 0 when it comes last; element -1 means no match.
template <class T>
EdgTopo GridSurface<T>::CalcEdg(const Container<Element<T>>& elems, int elem, int pA, int pB) const {
  for (int k = 0; k < 4; ++k) {
    const BaseSegment<T>* s = EdgAt(k);
    if (!s || s->Count() <= 0) continue;
    const int a = s->Pnt(0), b = s->Pnt(s->Count() - 1);
    if (a == pA && b == pB) return EdgTopo{elem, 0, k, 1};
    if (a == pB && b == pA) return EdgTopo{elem, 0, k, 0};
  }
  return EdgTopo{-1, 0, 0, -1};
}

// Here a counts along the edge and b inwards from it. On a 4 x 3 grid, edge 1 with a = 1, b = 1
// gives (2, 1).
template <class T>
PntTopo GridSurface<T>::CalcGridPT(const EdgTopo& e, int a, int b) const {
  const int nU = CountU(), nV = CountV();
  int u = 0, v = 0;
  switch ((e.edg + 4) % 4) {
    case 0:
      u = a, v = b;
      break;
    case 1:
      u = nU - 1 - b, v = a;
      break;
    case 2:
      u = nU - 1 - a, v = nV - 1 - b;
      break;
    case 3:
      u = b, v = nV - 1 - a;
      break;
    default:
      break;
  }
  return PntTopo{e.elem, -1, 0, 0, 0, u, v};
}

// On a collapsed edge the derivative along it vanishes, so the normal comes from the tangents at
// the two ends of that edge, which differ in direction. The operand order changes between the
// cases to keep the normal on the same side. The comparisons are exact: a parameter slightly
// inside the range returns false.
template <class T>
bool GridSurface<T>::CalcRayNorm(BRay<T>& r, T u, T v) const {
  if (closedU || closedV) return false;
  const int nU = CountU(), nV = CountV();
  if (nU < 2 || nV < 2) return false;
  auto C = [&](int i, int j) { return GridCp(i, j); };
  auto set = [&](const Vec3<T>& o, const Vec3<T>& a, const Vec3<T>& b) {
    r.origin = o;
    r.dir = Vec3<T>::CrossRight(a, b);
    r.dir.Normalize();
    return true;
  };
  if (u == UMin() && IsPGridEdgSingularFnc(*this, 3))
    return set(C(0, 0), C(1, nV - 1) - C(0, nV - 1), C(1, 0) - C(0, 0));
  if (u == UMax() && IsPGridEdgSingularFnc(*this, 1))
    return set(C(nU - 1, 0), C(nU - 1, 0) - C(nU - 2, 0), C(nU - 1, nV - 1) - C(nU - 2, nV - 1));
  if (v == VMin() && IsPGridEdgSingularFnc(*this, 0))
    return set(C(0, 0), C(0, 1) - C(0, 0), C(nU - 1, 1) - C(nU - 1, 0));
  if (v == VMax() && IsPGridEdgSingularFnc(*this, 2))
    return set(C(0, nV - 1), C(nU - 1, nV - 1) - C(nU - 1, nV - 2), C(0, nV - 1) - C(0, nV - 2));
  return false;
}

// The header declares these two as extern templates, so other sources link to the members
// instantiated here; a further T needs a line in both places.
template class GridSurface<double>;
template class GridSurface<float>;
